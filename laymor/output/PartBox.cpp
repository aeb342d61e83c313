/*
 * Paints a box in layers, each over the last: window-colour background, edge, picture, inversion
 * for a selected piece, then the text rows. The picture goes through the shared board transform,
 * which is pointed at the box for that step and put back afterwards. Text rows are measured up
 * from the bottom edge, and the picture gets the space left above them.
 */
#include "laymor/output/PartBox.h"

#include <cstdio>
#include <string>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/marker/Internals.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/output/PieceLabels.h"
#include "laymor/output/PieceOutlineDrawing.h"
#include "platform/profile.h"
#include "platform/resources.h"
#include "platform/ui.h"

namespace laymor {

namespace {

constexpr int kBlockString = 10331;
constexpr int kGroupString = 10058;

// Each line starts where the one before it ended and the last returns to the first point, so no
// corner pixel depends on whether a line paints its own end. Swapping the two colours turns the
// raised look into a sunken one.
void Edge(platform::DC& dc, const platform::Rect& r, bool sunken)
{
    const platform::Color light = platform::RGB(255, 255, 255);
    const platform::Color dark = platform::GetSysColor(platform::COLOR_BTNSHADOW);
    platform::PenScope penScope(&dc, platform::Pen{platform::PS_SOLID, 1, sunken ? dark : light});
    dc.Line({r.left, r.bottom - 1}, {r.left, r.top});
    dc.Line({r.left, r.top}, {r.right - 1, r.top});
    dc.SelectPen(platform::Pen{platform::PS_SOLID, 1, sunken ? light : dark});
    dc.Line({r.right - 1, r.top}, {r.right - 1, r.bottom - 1});
    dc.Line({r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1});
}

}  // namespace

void DrawPartBox(platform::DC& dc, const platform::Rect& box, int index)
{
    const MarkerState& m = Marker();
    PieceRecord* piece = PieceAt(index);
    // Leaves before the device context or the shared transform has been touched, so there is
    // nothing to restore here.
    if (piece == nullptr || piece->styleIndex >= m.Styles.count)
        return;
    const int showStyle = platform::GetProfileInt("velmora.ini", kMarkerSettingsSection, "ShowStyleInBox", 0);
    const platform::TextMetrics tm = dc.GetTextMetrics();
    const int line = tm.height + tm.externalLeading;
    const bool selected = piece->selected > 0;
    const platform::Color window = platform::GetSysColor(platform::COLOR_WINDOW);
    const platform::Color text = platform::GetSysColor(platform::COLOR_WINDOWTEXT);

    {
        platform::PenScope penScope(&dc, platform::Pen{platform::PS_NULL, 0, 0},
                                    platform::Brush{platform::BS_SOLID, window, 0});
        // With no pen the fill stops a pixel short at the right and bottom; the edge drawn next
        // covers that last column and row.
        dc.Rectangle(box);
    }
    Edge(dc, box, selected);

    // One scale for all boxes: the largest single (or composite) piece; a block its own.
    double x0, y0, x1, y1;
    GetPieceBounds(piece, &x0, &y0, &x1, &y1);
    double w = m.MaxSingleWidth, h = m.MaxSingleHeight;
    if (IsComposite(piece)) {
        w = m.MaxCompositeWidth;
        h = m.MaxCompositeHeight;
    }
    // A block, or a maximum that is still near zero, falls back to the piece's own bounds.
    // Otherwise a piece 30 wide against a maximum of 60 spans half of the world window.
    if (piece->isBlock || w < 0.001 || h < 0.001) {
        w = x1 - x0;
        h = y1 - y0;
    }
    const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    const platform::Rect picture{box.left + 2, box.top + 2, box.right - 2, box.bottom - 2 * line - 3};
    // Copied before the viewport and world window are changed, because other drawing uses the same
    // transform object.
    const BoardTransformState saved = BoardTransform();
    if (picture.right > picture.left && picture.bottom > picture.top && w > 0.001 && h > 0.001) {
        SetViewportRect(picture.left, picture.top, picture.right, picture.bottom);
        SetWorldWindow(cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2, 0);
        {
            platform::PenScope penScope(&dc, platform::Pen{platform::PS_SOLID, 1, text});
            if (IsComposite(piece))
                DrawCompositePiece(dc, piece->components, piece->componentCount);
            else
                DrawPieceContours(dc, piece, nullptr, 0, 0, 1);
            ShowAllInternals(piece, nullptr);
        }
        if (selected) {
            // A fill takes no raster mode: the rectangle's interior does, and without a
            // frame it ends a pixel short, hence the one added.
            platform::PenScope penScope(&dc, platform::Pen{platform::PS_NULL, 0, 0},
                                        platform::Brush{platform::BS_SOLID, 0, 0});
            penScope.SetROP2(platform::R2_NOT);
            dc.Rectangle({box.left + 2, box.top + 2, box.right + 1, box.bottom - 2 * line - 2});
        }
    }
    BoardTransform() = saved;

    const int oldMode = dc.SetBkMode(platform::TRANSPARENT);
    const platform::Color oldText = dc.SetTextColor(text);
    const int oldAlign = dc.SetTextAlign(platform::TA_LEFT | platform::TA_TOP);
    // The default of 0 shows no style name; it takes a negative setting and at least two loaded
    // styles. The row lies over the foot of the picture, which shows through the transparent text
    // background.
    if (m.Styles.count >= 2 && showStyle < 0)
        dc.TextOut({box.left + 2, box.bottom - 3 * line - 2}, GetPieceStyleName(piece));
    std::string label;
    GetPieceLabelText(piece, -1, label);
    dc.TextOut({box.left + 2, box.bottom - 2 * line - 2}, label);
    char number[64];
    const int y = box.bottom - line - 2;
    if (piece->isBlock) {
        std::snprintf(number, sizeof number, "%d %.11s", index + 1, platform::ResText(kBlockString).c_str());
        dc.TextOut({box.left + 2, y}, number);
    } else {
        std::string letters;
        GetPieceFlagLetters(piece, letters);
        const int count = static_cast<int>(letters.size());
        // The start is estimated from the average character width, not measured: three letters at
        // width 6 start 3 * 7 + 3 = 24 pixels left of the box's right side.
        dc.TextOut({box.right - count * (tm.aveCharWidth + 1) - 3, y}, letters);
        const int remaining = GetRemainingCount(piece);
        // Piece index 4 with 3 left gives "5:3 ", with the word added for a composite. The
        // precision of 11 keeps a long translation from filling the row.
        std::snprintf(number, sizeof number, "%d:%d %.11s", index + 1, remaining,
                      IsComposite(piece) ? platform::ResText(kGroupString).c_str() : "");
        // Zero left is shown on grey and a negative count, more placed than ordered, on the
        // highlight colour. A positive count keeps the plain text colour set above.
        if (remaining < 0 || remaining == 0) {
            const platform::Color back =
                platform::GetSysColor(remaining < 0 ? platform::COLOR_HIGHLIGHT : platform::COLOR_GRAYTEXT);
            const platform::Color fore = remaining < 0 ? platform::GetSysColor(platform::COLOR_HIGHLIGHTTEXT)
                                                       : platform::GetSysColor(platform::COLOR_WINDOW);
            const platform::Size extent = dc.GetTextExtent(number);
            dc.FillRect({box.left + 2, y, box.left + 2 + extent.cx, y + extent.cy}, back);
            dc.SetTextColor(fore);
        }
        dc.TextOut({box.left + 2, y}, number);
    }
    dc.SetTextAlign(oldAlign);
    dc.SetTextColor(oldText);
    dc.SetBkMode(oldMode);
}

}  // namespace laymor
