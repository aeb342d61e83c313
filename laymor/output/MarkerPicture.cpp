/*
 * Draws the marker through DrawPlacedItems onto surfaces other than the screen: an SVG and a PNG
 * for the clipboard, and a bitmap 100 pixels high for the preview. The clipboard picture uses the
 * board's own transform and only shifts the origin, while the preview swaps that shared transform
 * for its own and must put it back. A picture the clipboard does not take is parked in
 * PictureState until the next copy or shutdown.
 */
#include "laymor/output/MarkerPicture.h"

#include <algorithm>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/canvas/BoardWindow.h"
#include "laymor/marker/Extents.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/Placing.h"
#include "laymor/output/DrawColors.h"
#include "laymor/output/MarkerPainting.h"
#include "laymor/output/StripesAndFabric.h"
#include "lumdialogs/LumUnits.h"
#include "platform/StateReset.h"
#include "platform/clipboard.h"
#include "platform/image.h"
#include "platform/picture.h"

namespace laymor {

namespace {

constexpr double kTol = 0.001;

struct MarkerPictureState {
    // A picture the clipboard did not take; let go on the next copy.
    std::optional<MarkerPicture> kept;
};

MarkerPictureState& PictureState()
{
    static MarkerPictureState state;
    return state;
}

// Holds MetafileClipLength at the picture's right edge while it is drawn.
class ClipLengthScope {
public:
    // The destructor writes 0.0 rather than the earlier value, so these scopes must not be nested.
    explicit ClipLengthScope(double length) { MarkerPaint().MetafileClipLength = length; }
    ~ClipLengthScope() { MarkerPaint().MetafileClipLength = 0.0; }
    ClipLengthScope(const ClipLengthScope&) = delete;
    ClipLengthScope& operator=(const ClipLengthScope&) = delete;
};

}  // namespace

std::optional<MarkerPicture> MakeMarkerPicture(double rightEdge)
{
    const MarkerState& m = Marker();
    if (m.MarkerLength <= kTol || m.MarkerWidth <= kTol)
        return std::nullopt;
    // The origin and size below are read through the transform, so it has to be current first.
    UpdateBoardTransform(nullptr);
    const platform::Point origin{WorldToScreenX(0.0), WorldToScreenY(m.MarkerWidth)};
    MarkerPicture picture;
    // Both edge pixels belong to the picture: edges at pixels 10 and 110 give a width of 101.
    picture.size = {WorldToScreenX(rightEdge) - origin.x + 1, WorldToScreenY(0.0) - origin.y + 1};
    if (picture.size.cx <= 0 || picture.size.cy <= 0)
        return std::nullopt;
    const ClipLengthScope clipLength(rightEdge);
    // Every item in the board's pixels, moved so that the marker's top left is the picture's.
    const auto draw = [&](platform::DC& dc) {
        dc.SetWindowOrg(origin);
        DrawPlacedItems(dc, nullptr, 0, 0);
    };
    std::optional<std::vector<uint8_t>> svg = platform::DrawVectorPicture(picture.size, draw);
    if (!svg)
        return std::nullopt;
    std::optional<platform::Bitmap> raster =
        platform::DrawRasterPicture(picture.size, GetDrawColor(ColorMarkerBackground), draw);
    if (!raster)
        return std::nullopt;
    std::optional<std::vector<uint8_t>> png = platform::EncodePngImage(*raster);
    if (!png)
        return std::nullopt;
    picture.svg = std::move(*svg);
    picture.png = std::move(*png);
    return picture;
}

std::vector<unsigned char> MarkerPreviewPictureBytes()
{
    const MarkerState& m = Marker();
    NestingWindowValues w = m.NestingWindow;
    if (w.x1 - w.x0 < kTol || w.y1 - w.y0 < kTol)
        w = {0.0, m.MarkerLength, 0.0, m.MarkerWidth, 0};
    // Items ending at 200 in a window reaching to 500 give 210; a window ending at 205 would cut
    // that to 205.
    const double length = std::min(1.05 * GetItemsMaxRight(0), w.x1);
    if (length - w.x0 < kTol || w.y1 - w.y0 < kTol)
        return {};
    // The height is fixed at 100 and the width follows the proportions: 210 by 150 gives 140
    // pixels.
    const int width = roundReal((length - w.x0) * 100.0 / (w.y1 - w.y0));
    if (width <= 2)
        return {};
    BoardWindowState& board = Board();
    // From here to the restore there must be no early return, or the board would keep the
    // preview's scale.
    const BoardTransformState savedTransform = BoardTransform();
    const bool savedHold = board.holdTransform;
    board.holdTransform = true;
    SetViewportRect(0, 0, width, 100);
    SetWorldWindow(w.x0, w.y0, length, w.y1, 1);
    RefreshItemScreenRects();
    const auto draw = [&](platform::DC& dc) {
        platform::PenScope penScope(
            &dc, platform::Pen{platform::PS_SOLID, 3, GetDrawColor(ColorMarkerBorders)},
            platform::Brush{platform::BS_SOLID, GetDrawColor(ColorMarkerBackground), 0});
        dc.Rectangle(
            {WorldToScreenX(w.x0), WorldToScreenY(w.y1), WorldToScreenX(length), WorldToScreenY(w.y0)});
        DrawPlacedItems(dc, nullptr, 1, 0);
    };
    // The viewport keeps its full width, so a long marker is cut off, not squeezed: at 400 pixels
    // the right-hand 100 fall outside the bitmap.
    const std::optional<platform::Bitmap> bitmap =
        platform::DrawRasterPicture({std::min(width, 300), 100}, GetDrawColor(ColorMarkerBackground), draw);
    // Restored before the bitmap is tested, so a failed drawing also leaves the board as it was.
    // The items' screen rectangles depend on the transform and are refreshed after it.
    board.holdTransform = savedHold;
    BoardTransform() = savedTransform;
    RefreshItemScreenRects();
    if (!bitmap)
        return {};
    return PreviewPictureBytes(*bitmap);
}

int CopyMarkerPicture(int freeOnly)
{
    MarkerPictureState& s = PictureState();
    s.kept.reset();
    if (freeOnly)
        return 1;
    std::optional<MarkerPicture> picture = MakeMarkerPicture(GetMarkerUsedLength(0));
    if (!picture)
        return 0;
    if (!platform::IsClipboardAvailable()) {
        // Parked, not queued: the next call drops it and draws the marker afresh.
        s.kept = std::move(picture);
        return 0;
    }
    // Both formats of one copy: the first replaces what the clipboard held.
    const bool vector = platform::SetClipboardData(platform::kClipboardVectorFormat, picture->svg, true);
    const bool raster =
        vector && platform::SetClipboardData(platform::kClipboardPictureFormat, picture->png, false);
    if (!raster) {
        s.kept = std::move(picture);
        return 0;
    }
    return 1;
}

bool MarkerPictureKept() { return PictureState().kept.has_value(); }

VELMORA_STATE_STRUCT(Drawing, PictureState);

}  // namespace laymor
