/*
 * Paints the marker board: background or fabric, coloured areas, border and frame lines, then
 * outlines with their labels and internals. PaintMarkerBoard sets the transform, clips to the
 * marker, lays the fabric and hands over to DrawPlacedItems, which paints in layers so that later
 * ones cover earlier ones. The passes share the marker's item list, the paint state and a skip
 * list indexed like the items. FillPieces, PenForItem and FillPiecesWithFabric each decide from
 * the fabric view mode which items carry fabric, so a change to that choice has to be made in all
 * three. Fold copies are drawn by altering the item itself for a moment and then restoring it.
 */
#include "laymor/output/MarkerPainting.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/canvas/BoardWindow.h"
#include "laymor/marker/Extents.h"
#include "laymor/marker/Internals.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/output/BumpLineOutput.h"
#include "laymor/output/DrawColors.h"
#include "laymor/output/MarkerFonts.h"
#include "laymor/output/PieceInternalsDrawing.h"
#include "laymor/output/PieceLabels.h"
#include "laymor/output/PieceOutlineDrawing.h"
#include "laymor/output/StripesAndFabric.h"
#include "laymor/placement/StripeMatching.h"
#include "platform/StateReset.h"
#include "platform/ui.h"

namespace laymor {

MarkerPaintState& MarkerPaint()
{
    static MarkerPaintState state;
    return state;
}
VELMORA_STATE_STRUCT(Drawing, MarkerPaint);

namespace {

// Slack for lengths, widths and stripe angles: a difference up to this counts as none.
constexpr double kTol = 0.001;
constexpr double kPi = 3.14159265358979323846;

std::uint32_t ShowBits() { return static_cast<std::uint32_t>(Marker().MarkerDisplayFlags); }
bool CutOrderMode() { return MarkerPaint().BoardToolMode == kCutPlotOrderToolMode; }

using Scratch = ScratchPiece;

// The pixel polygon of a placed outline.
std::vector<platform::Point> PixelOutline(const PieceRecord* piece)
{
    std::vector<platform::Point> pts;
    if (piece == nullptr)
        return pts;
    WorldToScreenPoints(piece->Points(), piece->pointCount, pts);
    return pts;
}

// Fills the polygon with the brush and no pen, giving the DC's pen and brush back.
void FillOutline(platform::DC& dc, const std::vector<platform::Point>& pts, const platform::Brush& brush)
{
    // Fewer than three points enclose no area; this also catches the empty list PixelOutline
    // returns for a null piece.
    if (pts.size() < 3)
        return;
    platform::PenScope penScope(&dc, platform::Pen{platform::PS_NULL, 0, 0});
    penScope.SelectBrush(brush);
    dc.Polygon(pts);
}

platform::Brush SolidBrush(platform::Color c) { return platform::Brush{platform::BS_SOLID, c, 0}; }
platform::Brush HatchBrush(int hatch, platform::Color c)
{
    return platform::Brush{platform::BS_HATCHED, c, hatch};
}

bool RectsMeet(const BoardRect& a, const platform::Rect& b)
{
    // The comparisons are strict, so rectangles that only share an edge do not meet: 0..10 and
    // 10..20 fail at 10 < 10.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool ItemOutsideClip(const PlacedItem& item, const platform::Rect* clip, int overview)
{
    if (clip == nullptr)
        return false;
    // The overview converts the world bounds with the transform now in force instead of using the
    // stored boardRect. World y grows upwards, so maxY gives the top pixel and minY the bottom
    // one.
    if (overview) {
        const int l = WorldToScreenX(item.minX), r = WorldToScreenX(item.maxX);
        const int t = WorldToScreenY(item.maxY), b = WorldToScreenY(item.minY);
        return r < clip->left || l > clip->right || b < clip->top || t > clip->bottom;
    }
    return !RectsMeet(item.boardRect, *clip);
}

// A picture's items must show within the context's clip.
bool VisibleInContext(const platform::DC& dc, const PlacedItem& item)
{
    const platform::Rect* clip = dc.GetClipRect();
    return clip == nullptr || RectsMeet(item.boardRect, *clip);
}

// Both parts are needed: a buffer code without a net outline leaves nothing separate to fill, and
// the piece is then treated as unbuffered.
bool IsBuffered(const PieceRecord* piece)
{
    return piece->bufferCode != DirNone && piece->netOutline != nullptr;
}

// A colour the background would swallow becomes the background's inverse.
platform::Color Contrast(platform::Color c, platform::Color background)
{
    // Only an exact match is changed, within the 24 colour bits: white on white (0xFFFFFF) turns
    // into 0, while a nearly equal colour stays as it is.
    return c == background ? (~background & 0xFFFFFFu) : c;
}

// Blocks are filled in a pass of their own ahead of FillPieces, which leaves them out, so the
// pieces lying on a block are painted over its area and not hidden by it.
void FillBlockAreas(platform::DC& dc, const std::vector<char>& skip)
{
    const MarkerState& m = Marker();
    for (int i = 0; i < m.Items.count; ++i) {
        const PlacedItem& item = m.Items.items[static_cast<std::size_t>(i)];
        if (skip[static_cast<std::size_t>(i)] || item.piece == nullptr || !(item.flags & ItemIsBlock))
            continue;
        Scratch scratch;
        if (scratch.get() == nullptr || !GetPlacedOutline(scratch.get(), i, 0))
            continue;
        FillOutline(dc, PixelOutline(scratch.get()), SolidBrush(GetDrawColor(ColorBlockFuse)));
    }
}

// Fills the pieces with colour, hatched on the board to show their state and solid in a picture. A
// buffered piece can be filled twice, first its own outline and then the net outline on top.
void FillPieces(platform::DC& dc, const std::vector<char>& skip, int picture, int overview)
{
    const MarkerState& m = Marker();
    const MarkerPaintState& p = MarkerPaint();
    const std::uint32_t show = ShowBits();
    const bool nesting = m.NestingBusyState != 0;
    // With fabric over the whole background nothing is filled, except in a picture, during nesting
    // or in cut order mode, so the fabric stays visible.
    if (!(picture || nesting || CutOrderMode() || p.FabricViewMode != FabricViewBackground))
        return;
    if (!overview && !(show & kShowFillWithColor))
        return;
    for (int i = 0; i < m.Items.count; ++i) {
        const PlacedItem& item = m.Items.items[static_cast<std::size_t>(i)];
        if (skip[static_cast<std::size_t>(i)] || item.piece == nullptr || (item.flags & ItemIsBlock) ||
            GetItemOutsideSide(i) != 0)
            continue;
        if (picture && !VisibleInContext(dc, item))
            continue;
        if (item.flags & ItemDoNotCut)
            continue;
        // Pieces in an illegal overlap stay unfilled outside the overview; PenForItem repeats this
        // test to choose a pen that suits an unfilled piece.
        if (!overview && (item.flags & ItemOverlaps) && !(item.flags & ItemLegalIntersection))
            continue;
        const bool selected = (item.flags & ItemSelected) != 0;
        // Leaves out the pieces that show fabric: the selected ones in FabricViewSelected, the
        // unselected ones from FabricViewAllPieces on. Nesting and cut order mode paint no fabric,
        // so there the second test is bypassed and colour is used.
        if (!overview && !picture) {
            if (p.FabricViewMode == FabricViewBackground && !selected)
                continue;
            if (!nesting && !CutOrderMode() &&
                ((p.FabricViewMode == FabricViewSelected && selected) ||
                 (p.FabricViewMode >= FabricViewAllPieces && !selected)))
                continue;
        }
        const PieceRecord* piece = item.piece;
        const platform::Color color = GetPlacedPieceColor(i);
        const bool buffered = IsBuffered(piece);
        const bool original = (show & ShowOriginalContour) != 0;
        const bool bufferedShown = (show & ShowBufferedContour) != 0;
        // The brush of the net outline: forward diagonal, cross or solid.
        platform::Brush first = SolidBrush(color);
        // Selection wins over the stop mark, and a picture overrides both with a solid fill.
        if (selected)
            first = HatchBrush(platform::HS_FDIAGONAL, color);
        else if (item.flags & ItemStopBeforeMarked)
            first = HatchBrush(platform::HS_CROSS, color);
        if (picture)
            first = SolidBrush(color);

        // An unbuffered piece always has its own outline filled. For a buffered one the display
        // flags decide: normally the buffered contour flag, but during nesting the own outline is
        // filled only when the original contour is not shown.
        const bool fillOwn = !buffered || (nesting ? !original : bufferedShown);
        if (fillOwn) {
            platform::Brush brush = SolidBrush(color);
            if (!picture) {
                // The hatches differ from those of the net outline so both areas can be told
                // apart: a selected buffered piece gets backward lines here and forward lines on
                // the net outline, which cross where the two overlap.
                if (!buffered && original)
                    brush = first;
                else if (selected)
                    brush = HatchBrush(platform::HS_BDIAGONAL, color);
                else if (item.flags & ItemStopBeforeMarked)
                    brush = HatchBrush(platform::HS_VERTICAL, color);
                else
                    brush = HatchBrush(platform::HS_DIAGCROSS, color);
            }
            Scratch scratch;
            if (scratch.get() != nullptr && GetPlacedOutline(scratch.get(), i, 0))
                FillOutline(dc, PixelOutline(scratch.get()), brush);
        }
        // In a picture that shows the buffered contour, the solid fill above already stands for
        // the piece, so the net outline is left out.
        if (buffered && original && !(picture && bufferedShown)) {
            Scratch scratch;
            if (scratch.get() != nullptr && GetPlacedOutline(scratch.get(), i, 1))
                FillOutline(dc, PixelOutline(scratch.get()), first);
        }
    }
}

void DrawMarkerBorder(platform::DC& dc)
{
    const MarkerState& m = Marker();
    // A clip length above the tolerance replaces the marker length, so the border closes where the
    // clipped picture ends: with a marker of 500 and a clip length of 200 the right side is drawn
    // at 200.
    const double r =
        MarkerPaint().MetafileClipLength > kTol ? MarkerPaint().MetafileClipLength : m.MarkerLength;
    platform::PenScope penScope(&dc, platform::Pen{platform::PS_SOLID, 3, GetDrawColor(ColorMarkerBorders)});
    WorldMoveTo(dc, 0, 0);
    WorldLineTo(dc, 0, m.MarkerWidth);
    WorldLineTo(dc, r, m.MarkerWidth);
    WorldLineTo(dc, r, 0);
    WorldLineTo(dc, 0, 0);
}

// The pen of one item, and whether fabric shows inside it; DrawItemOutlines uses the second to
// leave the colour on fabric unadjusted.
struct ItemPen {
    platform::Pen pen;
    bool showsFabric = false;
};

// Picks the pen by the first state that applies: fabric, selection, illegal overlap, stop mark,
// then the plain piece colour. It reads the item as it stands and changes nothing.
ItemPen PenForItem(int index, int picture, int overview, int batchFree)
{
    const MarkerState& m = Marker();
    const MarkerPaintState& p = MarkerPaint();
    const PlacedItem& item = m.Items.items[static_cast<std::size_t>(index)];
    const std::uint32_t show = ShowBits();
    const bool selected = (item.flags & ItemSelected) != 0;
    const bool fill = (show & kShowFillWithColor) != 0;
    ItemPen out;
    // Matches the pieces that FillPieces leaves to the fabric, so that their contour is drawn in
    // the wide pen.
    out.showsFabric =
        !picture && !overview && m.NestingBusyState == 0 && batchFree && !CutOrderMode() &&
        (p.FabricViewMode == FabricViewBackground || (p.FabricViewMode == FabricViewSelected && selected) ||
         (p.FabricViewMode > FabricViewSelected && !selected));
    const bool illegalOverlap = (item.flags & ItemOverlaps) && !(item.flags & ItemLegalIntersection);
    // Whether the item has a colour fill under its outline. If so the contour colour is used, as a
    // line in the piece's own colour would vanish in a fill of that colour.
    const bool filled =
        overview || (!out.showsFabric && fill && !(item.flags & ItemDoNotCut) &&
                     ((item.flags & (ItemLegalIntersection | ItemIsBlock)) || !(item.flags & ItemOverlaps)));
    platform::Pen pen{platform::PS_SOLID, picture ? 2 : 1, 0};
    if (out.showsFabric) {
        pen = {platform::PS_SOLID, 3, GetDrawColor(ColorFilledContours)};
    } else if (selected && !picture) {
        // Line styles carry the state when there is no fill: dotted for selected, dashed for
        // overlapping and dash-dotted for stop pieces; on filled pieces the line is solid.
        pen.style = fill || CutOrderMode() ? platform::PS_SOLID : platform::PS_DOT;
        pen.color = GetDrawColor(filled ? ColorFilledContours : ColorSelectedPieces);
    } else if (illegalOverlap && !(item.flags & ItemIsBlock) && !CutOrderMode()) {
        pen.style = filled ? platform::PS_SOLID : platform::PS_DASH;
        pen.color = GetDrawColor(ColorIntersectedPieces);
    } else if ((item.flags & ItemStopBeforeMarked) && !picture && !CutOrderMode()) {
        pen.style = fill ? platform::PS_SOLID : platform::PS_DASHDOT;
        pen.color = GetDrawColor(ColorStopPieces);
    } else {
        pen.color = filled ? GetDrawColor(ColorFilledContours) : GetPlacedPieceColor(index);
    }
    out.pen = pen;
    return out;
}

// Draws each item's outline and, on the board, its internals, label and cut chain. A folded item
// is drawn once per copy, each copy being written into the item record because the drawing calls
// look it up by index.
void DrawItemOutlines(platform::DC& dc, const std::vector<char>& skip, int picture, int overview,
                      int batchFree)
{
    MarkerState& m = Marker();
    const platform::Color background = GetDrawColor(ColorMarkerBackground);
    for (int i = 0; i < m.Items.count; ++i) {
        PlacedItem& item = m.Items.items[static_cast<std::size_t>(i)];
        if (skip[static_cast<std::size_t>(i)] || item.piece == nullptr)
            continue;
        if (picture && (GetItemOutsideSide(i) != 0 || !VisibleInContext(dc, item)))
            continue;
        const bool block = (item.flags & ItemIsBlock) != 0 || item.piece->isBlock;
        // Pictures and the overview show only the item itself; the lower limit of 1 makes sure it
        // is drawn whatever the fold factor is.
        const int copies = picture || overview ? 1 : std::max(1, GetFoldFactor(i));
        // Taken before any copy is made: each MakeFoldCopy starts from this state, and each
        // EndFoldCopy returns to it.
        const PlacedItem saved = item;
        // Counting down draws the real item last, on top of its copies: a factor of 4 gives copies
        // 3, 2, 1 and then 0.
        for (int j = copies - 1; j >= 0; --j) {
            if (j >= 1)
                MakeFoldCopy(i, j, saved);
            ItemPen look = PenForItem(i, picture, overview, batchFree);
            platform::Color color = look.pen.color;
            // Without fabric the line lies against the background colour, so an equal colour has
            // to be changed to remain visible.
            if (!look.showsFabric)
                color = Contrast(color, background);
            look.pen.color = color;
            platform::PenScope penScope(&dc, look.pen);
            const double sine = std::sin(item.transform.angle), cosine = std::cos(item.transform.angle);
            // The outline placed in a scratch record; internals, notches and the label are
            // placed by the item's transform as they are drawn.
            Scratch placed;
            PieceRecord* piece = placed.get();
            if (piece == nullptr || !GetPlacedOutline(piece, i, 0)) {
                // The item has to be restored on this path too, or the next copy would start from
                // an already altered one.
                EndFoldCopy(i, j, saved);
                continue;
            }
            DrawPieceContoursSinCos(dc, piece, &item.transform, !(picture || overview || block), color, sine,
                                    cosine, 0);
            if (!picture && !overview) {
                // Only the real item is labelled, so a folded piece does not repeat its text on
                // every copy.
                if (j == 0 && !block)
                    DrawPieceLabelSinCos(dc, piece, i, color, sine, cosine);
                DrawPieceInternalsSinCos(dc, piece, &item.transform, color, sine, cosine);
            }
            ShowAllInternals(item.piece, nullptr);
            if (!picture && !overview && CutOrderMode() && !block)
                DrawCutChainSinCos(dc, piece, &item.transform, &item.cutChain, i + 1, sine, cosine);
            EndFoldCopy(i, j, saved);
        }
    }
}

void DrawUsedLengthLine(platform::DC& dc, const platform::Rect& clip)
{
    const MarkerState& m = Marker();
    const NestingWindowValues& w = m.NestingWindow;
    const double x = GetMarkerUsedLength(1);
    const int px = WorldToScreenX(x) + 1;
    // Drawn only strictly between the left side of the nesting window and the right end of the
    // marker. If x0 falls on pixel 40, the line needs px of at least 42, so a used length that
    // ends at x0 shows nothing.
    if (px < clip.left || px > clip.right || px >= WorldToScreenX(m.MarkerLength) ||
        px <= WorldToScreenX(w.x0) + 1)
        return;
    const bool background = MarkerPaint().FabricViewMode == FabricViewBackground;
    platform::PenScope penScope(&dc, platform::Pen{background ? platform::PS_SOLID : platform::PS_DASHDOTDOT,
                                                   background ? 2 : 1, GetDrawColor(ColorRightLimit)});
    WorldMoveTo(dc, x, w.y0);
    WorldLineTo(dc, x, w.y1);
}

}  // namespace

// Matched fabric needs stripes that are not tilted; otherwise the mode falls back to all pieces.
// The result is stored, not just returned, so code that reads FabricViewMode later in the same
// paint sees the same mode. Straightening the stripes does not bring the matched mode back here.
int EffectiveFabricViewMode()
{
    MarkerPaintState& p = MarkerPaint();
    const StripeValues& s = Marker().Stripes;
    if (p.FabricViewMode == FabricViewMatched &&
        (std::fabs(s.angleFromVertical) > kTol || std::fabs(s.angleFromHorizontal) > kTol))
        p.FabricViewMode = FabricViewAllPieces;
    return p.FabricViewMode;
}

int DrawLinesOverMarker(platform::DC& dc)
{
    return DrawLines(dc, 0, 0, Marker().MarkerLength, Marker().MarkerWidth);
}

// Draws only the sides of the nesting window that lie inside the marker by more than the
// tolerance, since the others would fall on the border. With a width of 150 and a window from y 0
// to 148, the line at 148 is drawn and the one at 0 is not.
void DrawNestingWindowFrame(platform::DC& dc)
{
    const MarkerState& m = Marker();
    const NestingWindowValues& w = m.NestingWindow;
    const double clip = MarkerPaint().MetafileClipLength;
    const double r = clip > kTol ? clip : m.MarkerLength;
    const bool background = MarkerPaint().FabricViewMode == FabricViewBackground;
    platform::PenScope penScope(&dc, platform::Pen{background ? platform::PS_SOLID : platform::PS_DASH,
                                                   background ? 2 : 1, GetDrawColor(ColorSelectedPieces)});
    // In a clipped picture the horizontal sides run to the clip length instead of the window's own
    // end.
    const double xEnd = clip > kTol ? clip : w.x1;
    if (w.x0 > kTol) {
        WorldMoveTo(dc, w.x0, w.y0);
        WorldLineTo(dc, w.x0, w.y1);
    }
    if (r - w.x1 > kTol) {
        WorldMoveTo(dc, w.x1, w.y0);
        WorldLineTo(dc, w.x1, w.y1);
    }
    if (w.y0 > kTol) {
        WorldMoveTo(dc, w.x0, w.y0);
        WorldLineTo(dc, xEnd, w.y0);
    }
    if (m.MarkerWidth - w.y1 > kTol) {
        WorldMoveTo(dc, w.x0, w.y1);
        WorldLineTo(dc, xEnd, w.y1);
    }
}

// Turns the item in place into its fold copy j, where j is at least 1. Pair each call with
// EndFoldCopy using the same j and saved, because the changes here would otherwise stay on the
// marker.
void MakeFoldCopy(int index, int j, const PlacedItem& saved)
{
    PlacedItem& item = Marker().Items.items[static_cast<std::size_t>(index)];
    // Copies 1 and 2 are mirrored and copies from 2 on are turned by half a turn, so copy 2 gets
    // both and copy 3 is only turned. A fold to the left or right turns copy 1 as well.
    if (j < 3)
        item.transform.flipped = !item.transform.flipped;
    if (j > 1 || item.foldCode == DirRight || item.foldCode == DirLeft)
        item.transform.angle += kPi;
    // The bounds must be computed for the new position first, as the shift is taken from them. It
    // brings the upper right corner back to where it was: a saved maxX of 80 and a new one of 95
    // move the item by -15.
    UpdateItemBounds(index, 0);
    MoveItem(index, saved.maxX - item.maxX, saved.maxY - item.maxY);
    // Mirroring reverses the direction round the outline, so copies 1 and 2 get a reversed chain
    // of their own. Duplicating first keeps the original chain, still referred to by saved,
    // unchanged.
    if (j <= 2 && item.piece != nullptr && DuplicateCutChain(&item.cutChain, nullptr) >= 0)
        ReverseCutChain(&item.cutChain, item.piece->pointCount);
}

void EndFoldCopy(int index, int j, const PlacedItem& saved)
{
    if (j < 1)
        return;
    // The copy's chain is freed before the assignment, which puts the original chain back; the
    // other way round the original would be freed and the copy lost.
    PlacedItem& item = Marker().Items.items[static_cast<std::size_t>(index)];
    if (j <= 2)
        FreeCutChain(&item.cutChain);
    item = saved;
}

// Lays fabric inside each piece by making its outline the clip polygon while the tiles are drawn
// over its bounding box. It selects by the same view mode as FillPieces, and blocks get none.
void FillPiecesWithFabric(platform::DC& dc, const platform::Rect* rect,
                          const std::vector<platform::Point>* clip)
{
    const MarkerState& m = Marker();
    const int mode = EffectiveFabricViewMode();
    // Matched fabric: each item's stripe-matching offset, from the grid's start.
    std::vector<std::array<double, 2>> matching;
    if (mode == FabricViewMatched && m.Items.count > 0) {
        matching.resize(static_cast<std::size_t>(m.Items.count));
        // Fills one x, y pair per item in item order, so the vector has to be sized to the item
        // count beforehand.
        ComputeAllStripeOffsets(reinterpret_cast<double(*)[2]>(matching.data()));
        for (auto& offset : matching) {
            offset[0] -= m.Stripes.xStart;
            offset[1] -= m.Stripes.yStart;
        }
    }
    for (int i = 0; i < m.Items.count; ++i) {
        const PlacedItem& item = m.Items.items[static_cast<std::size_t>(i)];
        if (item.piece == nullptr || (item.flags & ItemIsBlock) || GetItemOutsideSide(i) != 0)
            continue;
        const bool selected = (item.flags & ItemSelected) != 0;
        // In FabricViewAllPieces the selected pieces are left without fabric, in
        // FabricViewSelected the unselected ones; matched fabric covers both.
        if ((mode == FabricViewAllPieces && selected) || (mode == FabricViewSelected && !selected))
            continue;
        if (rect != nullptr && !RectsMeet(item.boardRect, *rect))
            continue;
        Scratch scratch;
        if (scratch.get() == nullptr || !GetPlacedOutline(scratch.get(), i, 0))
            continue;
        std::vector<platform::Point> region = PixelOutline(scratch.get());
        if (region.size() < 3)
            continue;
        int material = MarkerMaterials().find_material(item.piece->material);
        // A piece whose material is not in the list is shown with the first one.
        if (material < 0)
            material = 0;
        const double* origin =
            mode == FabricViewMatched ? matching[static_cast<std::size_t>(i)].data() : nullptr;
        const std::vector<platform::Point>* oldPolygon = dc.GetClipPolygon();
        // Kept as a copy, so restoring it does not rely on the DC's pointer remaining valid once
        // another polygon is selected.
        const std::optional<std::vector<platform::Point>> keep =
            oldPolygon != nullptr ? std::optional<std::vector<platform::Point>>(*oldPolygon) : std::nullopt;
        // The clip region given limits the item's region: both must hold, so the item's
        // outline clips inside the caller's clip rectangle (an outside item was skipped).
        (void)clip;
        dc.SelectClipPolygon(&region);
        // The scaled image is tiled when there is one; otherwise the tiles are drawn by the
        // clipped routine, with the same bounds and origin.
        if (std::optional<platform::Bitmap> bitmap = ScaleFabricImage(material, mode == FabricViewMatched))
            DrawFabricTiles(*bitmap, dc, material, item.minX, item.minY, item.maxX, item.maxY, origin);
        else
            DrawFabricTilesClipped(dc, material, 0, item.minX, item.minY, item.maxX, item.maxY, origin);
        dc.SelectClipPolygon(keep ? &*keep : nullptr);
    }
}

// Paints all layers for the board, a picture or the overview, and gives the font and background
// colour back afterwards. A null clip means that no item is skipped.
void DrawPlacedItems(platform::DC& dc, const platform::Rect* clip, int picture, int overview)
{
    MarkerState& m = Marker();
    const bool usedLengthAllowed = m.NestingBusyState == 0 && m.GarmentEdition;
    // Without a marker font the current one is selected again, which changes nothing but still
    // yields the font to restore at the end.
    const platform::Font oldFont =
        dc.SelectFont(MarkerFonts().MarkerFontHandle ? *MarkerFonts().MarkerFontHandle : dc.GetFont());
    const platform::Color oldBk = dc.SetBkColor(GetDrawColor(ColorMarkerBackground));
    // The overview must keep the transform its caller set for the view; resetting it here would
    // draw the items at board scale.
    if (!overview)
        UpdateBoardTransform(nullptr);
    // One entry per item, decided once and used by all passes, so the item list must not grow or
    // be reordered while painting.
    std::vector<char> skip(static_cast<std::size_t>(m.Items.count), 0);
    for (int i = 0; i < m.Items.count; ++i)
        skip[static_cast<std::size_t>(i)] =
            ItemOutsideClip(m.Items.items[static_cast<std::size_t>(i)], clip, overview) ? 1 : 0;

    FillBlockAreas(dc, skip);
    FillPieces(dc, skip, picture, overview);
    DrawMarkerBorder(dc);
    if (!picture && !overview) {
        platform::PenScope penScope(&dc,
                                    platform::Pen{platform::PS_SOLID, 3, GetDrawColor(ColorMarkerBorders)});
        DrawLinesOverMarker(dc);
    }
    if (!picture)
        DrawNestingWindowFrame(dc);
    if (!overview && m.StripeAdjust)
        DrawStripes(dc, 1);
    // Outlines come after every fill and after the stripes, so none of these cover them.
    DrawItemOutlines(dc, skip, picture, overview, !MarkerPaint().paintingInBatch);
    if (clip != nullptr && !picture && !overview && usedLengthAllowed && m.Items.count > 0)
        DrawUsedLengthLine(dc, *clip);
    dc.SetBkColor(oldBk);
    dc.SelectFont(oldFont);
}

// Paints one requested rectangle, the part beyond the marker included. The clipping is undone at
// the end, but the board transform stays as set.
void PaintMarkerBoard(platform::DC& dc, const PaintRequest& request, int overview, const platform::Rect* view)
{
    const MarkerState& m = Marker();
    // A marker without length or width has no area to show, so the call returns before the
    // transform or the DC is touched.
    if (m.MarkerLength <= kTol || m.MarkerWidth <= kTol)
        return;
    MarkerPaintState& p = MarkerPaint();
    const int mode = EffectiveFabricViewMode();
    // During nesting, batch runs and cut order mode, and in the overview, no fabric is laid; the
    // plain background is filled instead.
    const bool fabric =
        !overview && m.NestingBusyState == 0 && !request.batchRunning && mode > 0 && !CutOrderMode();
    UpdateBoardTransform(view);
    const platform::Rect marker{WorldToScreenX(0), WorldToScreenY(m.MarkerWidth),
                                WorldToScreenX(m.MarkerLength), WorldToScreenY(0)};
    const platform::Rect& paint = request.rect;
    platform::Rect visible{std::max(paint.left, marker.left), std::max(paint.top, marker.top),
                           std::min(paint.right, marker.right), std::min(paint.bottom, marker.bottom)};
    // When the paint rectangle misses the marker, the intersection comes out reversed; it is made
    // empty here. Paint 0..100 and a marker at 150..400 give 150..100, which becomes 150..150.
    if (visible.right < visible.left)
        visible.right = visible.left;
    if (visible.bottom < visible.top)
        visible.bottom = visible.top;
    const int saved = dc.SaveDC();
    if (!(visible == paint)) {
        // The part of the window beyond the marker in the workspace colour.
        const platform::Color workspace = platform::GetSysColor(platform::COLOR_BTNFACE);
        // The top and bottom bands take the full width and the side bands only the height between
        // them, so they do not overlap. Bands without area are skipped below.
        const platform::Rect bands[] = {{paint.left, paint.top, paint.right, visible.top},
                                        {paint.left, visible.bottom, paint.right, paint.bottom},
                                        {paint.left, visible.top, visible.left, visible.bottom},
                                        {visible.right, visible.top, paint.right, visible.bottom}};
        for (const platform::Rect& band : bands)
            if (band.right > band.left && band.bottom > band.top)
                dc.FillRect(band, workspace);
        dc.IntersectClipRect(visible);
    }
    // Fabric over the whole background replaces this fill; fabric on pieces still needs it between
    // them.
    if (!(fabric && mode == FabricViewBackground))
        dc.FillRect(visible, GetDrawColor(ColorMarkerBackground));
    if (fabric) {
        dc.IntersectClipRect(visible);
        if (mode == FabricViewBackground) {
            // Pixel y grows downwards, so the lower world limit comes from the bottom edge. Only
            // the visible part is tiled.
            const double x0 = ScreenToWorldX(visible.left), x1 = ScreenToWorldX(visible.right);
            const double y0 = ScreenToWorldY(visible.bottom), y1 = ScreenToWorldY(visible.top);
            if (std::optional<platform::Bitmap> bitmap = ScaleFabricImage(0, 0))
                DrawFabricTiles(*bitmap, dc, 0, x0, y0, x1, y1, nullptr);
            else
                DrawFabricTilesClipped(dc, 0, 0, x0, y0, x1, y1, nullptr);
        } else {
            FillPiecesWithFabric(dc, &visible, nullptr);
        }
    }
    // PenForItem depends on this flag through DrawItemOutlines, so it has to be set before the
    // items are drawn; the former value is put back for an enclosing paint.
    const int oldBatch = std::exchange(p.paintingInBatch, request.batchRunning);
    DrawPlacedItems(dc, &visible, 0, overview);
    p.paintingInBatch = oldBatch;
    // Drops the clip rectangles set since SaveDC; without it the next paint on this DC would still
    // be limited to them.
    dc.RestoreDC(saved);
}

}  // namespace laymor
