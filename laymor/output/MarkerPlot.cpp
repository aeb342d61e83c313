/*
 * Turns the placed items into one plot or cut job. PlotMarkerToRequest opens the job, walks the
 * marker in rows across its width and in pages along its length, and lets PlotPageFrame set up
 * each page and call back for its content, where PlotItem plots label, internals, outline and
 * holes. The helpers find the job and device in the shared PlotJob settings, so both must be
 * stored after StartPlotJob and before any helper runs. Page breaks come from cached item edges,
 * which are renewed when plotting changes an item's box.
 */
#include "laymor/output/MarkerPlot.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "laymor/marker/BlockFusing.h"
#include "laymor/marker/CutOrder.h"
#include "laymor/marker/Extents.h"
#include "laymor/marker/Internals.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/marker/Placement.h"
#include "laymor/output/BumpLineOutput.h"
#include "laymor/output/InternalsPlot.h"
#include "laymor/output/MarkerPainting.h"
#include "laymor/output/PieceLabels.h"
#include "misc/MiscDLL.h"
#include "misc/Point.h"
#include "platform/StateReset.h"
#include "plotter/entry/PlotStartArgs.h"
#include "plotter/job/DeviceCodes.h"
#include "plotter/job/PlotArcs.h"
#include "plotter/job/PlotCutting.h"
#include "plotter/job/PlotMotion.h"
#include "plotter/job/PlotParms.h"
#include "plotter/job/PlotText.h"
#include "plotter/job/PlotToolSelect.h"
#include "plotter/output/DoPrintParms.h"

namespace laymor {

namespace {

constexpr double kTol = 0.001;
constexpr double kPi = 3.14159265358979323846;
// The two bounds lie exactly half a turn apart, so an angle outside them is brought inside by
// adding pi.
constexpr double kUpsideAbove = 1.413716694115407;    // 81 degrees
constexpr double kUpsideBelow = -1.7278759594743864;  // -99 degrees
constexpr int kRecordingDevice = 99;

PlotParms* Job() { return PlotJob().MarkerPlotJob; }
bool OnCutter() { return pIsCutter(PlotJob().MarkerPlotDevice) != 0; }

// The near and far edges of an item along a direction, fold sides applied.
double NearEdge(int index, int direction) { return direction ? GetItemLeft(index) : GetItemBottom(index); }
// Direction 1 measures along the marker's length, 0 across its width.
double FarEdge(int index, int direction) { return direction ? GetItemRight(index) : GetItemTop(index); }

// One taken item: its label (a new part), its internals cut before the outline, the outline
// cut along the item's cut path with the notches cut with it, the internals cut with and after it, and its holes
// with theirs. Handled internals are unmarked when the item is done.
void PlotItem(int index)
{
    PlotParms* job = Job();
    PlacedItem* item = ItemAt(index);
    PieceRecord* piece = item != nullptr ? static_cast<PieceRecord*>(item->piece) : nullptr;
    // Leaves before any part is opened, so an item without an outline adds no empty part to the
    // job.
    if (piece == nullptr || piece->pointCount < 2)
        return;
    PlacementTransform* t = &item->transform;
    double sine, cosine;
    PlacementSinCos(t->angle, &sine, &cosine);
    // PlotPieceLabel opens the part itself and clears this flag when it has text to write.
    // Otherwise the part is opened here, so an item gets exactly one part either way.
    int partPending = 1;
    PlotPieceLabel(index, piece, nullptr, &partPending, 0, sine, cosine);
    if (partPending)
        pPart(job);
    const PlotClip noClip;
    // Group -1 is what comes before the outline, 0 what goes with it and 1 what follows. This
    // helper adds the internal stops to a group; group 0 is plotted directly, without them.
    auto internals = [&](PieceRecord* owner, int group) {
        PlotPieceInternals(job, owner, owner->internals, t, 0, 0, 0, 0, 0, nullptr, group, sine, cosine,
                           noClip, 0);
        PlotInternalStops(job, owner, owner->internals, t, 0, 0, 0, group, sine, cosine, noClip);
    };
    internals(piece, -1);
    // The scratch outline is already in marker coordinates, whereas the internals are passed as
    // stored, together with the transform that places them.
    ScratchPiece outline;
    if (outline.get() != nullptr && GetPlacedOutline(outline.get(), index, 0) &&
        outline.get()->pointCount >= 2) {
        // A buffered outline is cut without the notches of the net one.
        const bool buffered =
            piece->netOutline != nullptr && piece->bufferCode != 100 && std::fabs(piece->bufferSize) > kTol;
        PlotOutlineCuts(job, outline.get(), &item->cutChain, piece->internals, t, sine, cosine,
                        buffered ? 0 : 1, piece);
    }
    PlotPieceInternals(job, piece, piece->internals, t, 0, 0, 0, 0, 0, nullptr, 0, sine, cosine, noClip, 0);
    internals(piece, 1);
    if (HasEntries(piece->holes)) {
        for (PieceRecord* hole : *piece->holes) {
            if (hole == nullptr || hole->pointCount < 2)
                continue;
            // The stored hole stays in piece coordinates; only this copy is placed. If no copy can
            // be made the remaining holes are left, but the marks below are still cleared.
            ScratchPiece copy;
            if (copy.get() == nullptr || !CopyPieceRecord(copy.get(), hole))
                break;
            TransformPieceRecordSinCos(copy.get(), t, 0, sine, cosine);
            internals(hole, -1);
            PlotOutlineCuts(job, copy.get(), &hole->cutChain, hole->internals, t, sine, cosine, 1, hole);
            PlotPieceInternals(job, hole, hole->internals, t, 0, 0, 0, 0, 0, nullptr, 0, sine, cosine, noClip,
                               0);
            internals(hole, 1);
        }
    }
    // The marks sit on the piece record, not on the item, so another item pointing to the same
    // record must find them cleared.
    ClearPlotMarks(piece);
}

}  // namespace

PlotJobSettings& PlotJob()
{
    static PlotJobSettings settings;
    return settings;
}
VELMORA_STATE_STRUCT(Drawing, PlotJob);

// The order of the tests decides: a sewn contour takes the sewing tool whatever its kind or mode,
// and the operation mode counts only for objects that none of the earlier tests caught. Modes not
// listed fall to the drag knife.
int InternalToolCode(const InternalObject& o)
{
    if (IsSewnContour(o))
        return ToolSew;
    if (o.kind == InternalDartPoint)
        return PlotJob().CutDartPoints ? ToolDragKnife : ToolPen;
    if (IsQualityLine(o) || IsDrawOnlyInternal(o))
        return ToolPen;
    switch (GetOperationMode(o.modeCode)) {
    case OpDrill: return ToolDrill;
    case OpAuxDrill: return ToolSecondDrill;
    case OpPunch: return ToolPunch;
    default: return ToolDragKnife;
    }
}

CPlotTool SelectInternalTool(PlotParms* job, const PieceRecord* piece, const InternalObject& o,
                             const CPlotTool* preferred)
{
    const int code = InternalToolCode(o);
    // On a cutter the caller's preferred tool is ignored, and the object's own layer and code
    // decide.
    if (job != nullptr && pIsCutter(job->device))
        preferred = nullptr;
    // An object's own layer wins. A notch cut with the outline otherwise borrows the piece's layer
    // and the cutting tool, so that it matches the outline; the rest use layer 0.
    if (o.toolLayer >= 1)
        return pGetToolClass(job, o.toolLayer, code, preferred);
    if (IsNotchCutWithOutline(o, 0))
        return pGetToolClass(job, piece != nullptr ? piece->toolLayer : 0, ToolCut, preferred);
    return pGetToolClass(job, 0, code, preferred);
}

CPlotTool SelectInternalTool(const PieceRecord* piece, const InternalObject& o, const CPlotTool* preferred)
{
    // This tests the device stored in PlotJob, so the preference is dropped on a cutter even if no
    // job is open, a case in which the other overload would keep it.
    if (OnCutter())
        preferred = nullptr;
    return SelectInternalTool(Job(), piece, o, preferred);
}

// Keeps text from standing on its head. With signed angles, 90 degrees is above 81 and becomes
// 270, that is -90, which lies above -99 and stays.
double ReadableLabelAngle(double angle)
{
    angle = tfNormAngle(angle);
    if (angle > kUpsideAbove || angle < kUpsideBelow)
        angle = tfNormAngle(angle + kPi);
    return angle;
}

// Writes the label centred on the piece's label point. When there is nothing to write it returns
// with partPending untouched, which tells the caller to open the part itself.
void PlotPieceLabel(int itemIndex, PieceRecord* piece, const CPlotTool* labelTool, int* partPending,
                    int textKind, double sine, double cosine)
{
    const PlotJobSettings& plot = PlotJob();
    PlacedItem* item = ItemAt(itemIndex);
    if (plot.CutOnlyOutput || item == nullptr)
        return;
    if (piece == nullptr)
        piece = item->piece;
    if (piece == nullptr)
        return;
    const MarkerState& m = Marker();
    const bool orderMode = MarkerPaint().BoardToolMode == kCutPlotOrderToolMode;
    std::vector<std::string> lines;
    // In these two cases the label is just the item's number counted from 1, so item 0 is marked
    // "1".
    if (orderMode || plot.MarkerPlotDevice == kRecordingDevice) {
        lines.push_back(std::to_string(itemIndex + 1));
    } else if (LabelSettings().MultiLineDescription && item->foldCode <= 0) {
        GetPieceLabelLines(piece, itemIndex, lines);
    } else {
        std::string text;
        GetPieceLabelText(piece, itemIndex, text);
        if (!text.empty())
            lines.push_back(text);
    }
    if (lines.size() > static_cast<std::size_t>(kMaxLabelLines))
        lines.resize(kMaxLabelLines);
    if (lines.empty())
        return;
    PlotParms* job = Job();
    // The part is opened before the tool is chosen and the text drawn, so the label belongs to the
    // new part and not to the item before.
    if (partPending != nullptr && *partPending) {
        pPart(job);
        *partPending = 0;
    }
    if (labelTool != nullptr && !OnCutter())
        pSelectTool(job, labelTool);
    else
        pSelectTool(job, ToolPen);

    double angle = 0.0;
    // A folded item's text runs parallel to its fold edge. Flipping mirrors the piece, which
    // reverses the sense of both angles, hence the two minus signs.
    if (!orderMode) {
        if (IsFoldedLeft(itemIndex) || IsFoldedRight(itemIndex))
            angle = -kPi / 2;
        else if (IsFoldedUp(itemIndex) || IsFoldedDown(itemIndex))
            angle = 0.0;
        else if (item->transform.flipped)
            angle = ReadableLabelAngle(-item->transform.angle - piece->labelAngle);
        else
            angle = ReadableLabelAngle(item->transform.angle + piece->labelAngle);
    }
    const double h = piece->labelHeight >= kTol ? piece->labelHeight : m.DefTextSize;
    double x = piece->labelX, y = piece->labelY;
    // The point must be in marker coordinates before the fold corrections, which compare it with
    // the marker's edges.
    ApplyPlacementSinCos(&x, &y, 1, &item->transform, sine, cosine, 0);
    const int n = static_cast<int>(lines.size());
    if (item->foldCode > 0) {
        // Half the height of the text block plus a tenth: 3 lines of height 2 give 3.3, where the
        // exact half is 3.
        const double half = n * h * 0.55;
        if (IsFoldedRight(itemIndex)) {
            // A label point beyond the fold edge is mirrored back onto the material: with a length
            // of 500, 504 becomes 496. The limit after it then keeps the whole text block inside.
            if (x > m.MarkerLength)
                x = 2 * m.MarkerLength - x;
            x = std::min(x, m.MarkerLength - half);
        } else if (IsFoldedLeft(itemIndex)) {
            // The left fold edge is at 0, so the absolute value does the same mirroring here.
            x = std::max(std::fabs(x), half);
        } else if (IsFoldedUp(itemIndex)) {
            if (y > m.MarkerWidth)
                y = 2 * m.MarkerWidth - y;
            y = std::min(y, m.MarkerWidth - half);
        } else if (IsFoldedDown(itemIndex)) {
            y = std::max(std::fabs(y), half);
        }
    }
    const double s = std::sin(angle), c = std::cos(angle);
    for (int i = 0; i < n; ++i) {
        std::string text = lines[static_cast<std::size_t>(i)].substr(0, 255);
        // The line's offset from the block's centre, first line on top: 3 lines of height 2 get 2,
        // 0 and -2.
        const double t = ((n - 1) / 2.0 - i) * h;
        const double length = static_cast<double>(text.size());
        // Steps back from the centre to the start of the text, counting 0.6 of the height per
        // character. At angle 0, 10 characters of height 2 start 6 to the left and 1 below the
        // line's centre.
        const double tx = x - t * s - h * (0.3 * length * c - 0.5 * s);
        const double ty = y + t * c - h * (0.3 * length * s + 0.5 * c);
        filter_text(text, LabelSettings().RightToLeftLanguage ? 1 : 0);
        pDrawText(job, tx, ty, text.c_str(), textKind, h, angle, 0);
    }
}

// The point is the centre, and w and h are half sizes: (10, 5) with 0.5 and 0.5 gives a box from
// 9.5 to 10.5 by 4.5 to 5.5. The last line is its diagonal, drawn from the corner where the box
// closed.
void PlotRegisterMark(double x, double y, double w, double h)
{
    if (w < kTol || h < kTol)
        return;
    PlotParms* job = Job();
    pSelectTool(job, ToolPen);
    pMoveTo(job, x - w, y - h, 0);
    pLineTo(job, x + w, y - h);
    pLineTo(job, x + w, y + h);
    pLineTo(job, x - w, y + h);
    pLineTo(job, x - w, y - h);
    pLineTo(job, x + w, y + h);
}

int IsItemOutOfPlot(int index, int filter)
{
    const PlacedItem* item = ItemAt(index);
    // These items are left out under every filter, even -1, which otherwise takes everything.
    if (item == nullptr || (item->flags & ItemDoNotCut) || GetItemOutsideSide(index) != 0)
        return 1;
    const bool block = (item->flags & ItemIsBlock) != 0;
    if (filter == -1)
        return 0;
    // Only the blocks themselves drop out; the pieces inside them are still plotted.
    if (filter == 0)
        return block ? 1 : 0;
    if (filter == kPlotAllBlockContents) {
        if (block)
            return 0;
        for (int b = 0; b < Marker().Items.count; ++b)
            if (b != index && (ItemAt(b)->flags & ItemIsBlock) && IsItemInsideBlock(index, b))
                return 0;
        return 1;
    }
    if (filter < -1) {
        // Keeps whatever no other block holds. A block is skipped in its own comparison, so it
        // stays unless it lies in another one.
        for (int b = 0; b < Marker().Items.count; ++b)
            if (b != index && (ItemAt(b)->flags & ItemIsBlock) && IsItemInsideBlock(index, b))
                return 1;
        return 0;
    }
    // A positive filter is a block's item index plus 1. PlotFilterForBlockChoice turns choice 4
    // into filter 3, which names item 2 here.
    const int blockIndex = filter - 1;
    if (index == blockIndex)
        return 0;
    const PlacedItem* holder = ItemAt(blockIndex);
    if (holder == nullptr || !(holder->flags & ItemIsBlock))
        return 1;
    return IsItemInsideBlock(index, blockIndex) ? 0 : 1;
}

int PlotFilterForBlockChoice(int choice)
{
    switch (choice) {
    case 1: return 0;                              // the marker without its block outlines
    case -1: return -1;                            // every nested piece, blocks and their contents
    case -2: return -2;                            // the marker with the block spaces: what no block holds
    case -3: return kPlotAllBlockContents;         // the blocks with what they hold, nothing else
    // Choices 2 and up name items from 0 on, and the result is one more than the index because 0
    // already has its own meaning as a filter.
    default: return choice >= 2 ? choice - 1 : 0;  // block item choice - 2 and its contents
    }
}

namespace {

// What page breaking reads of each item, the same for a whole plot: whether it is left out of
// the plot, and its near and far edges along the pages.
struct ItemEdges {
    std::vector<char> out;
    std::vector<double> lo, hi;
};

ItemEdges ItemEdgesOf(int direction, int filter)
{
    const int n = Marker().Items.count;
    ItemEdges e;
    e.out.resize(static_cast<std::size_t>(n));
    e.lo.resize(static_cast<std::size_t>(n));
    e.hi.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        // Items left out keep edges of 0, so readers must test this flag before using lo or hi.
        e.out[k] = IsItemOutOfPlot(i, filter) ? 1 : 0;
        if (!e.out[k]) {
            e.lo[k] = NearEdge(i, direction);
            e.hi[k] = FarEdge(i, direction);
        }
    }
    return e;
}

// After item i's box changed: its own facts, or, for a block, everyone's (what a block holds
// is read from its box).
void RefreshItemEdges(ItemEdges& e, int i, int direction, int filter)
{
    const PlacedItem* item = ItemAt(i);
    if (item == nullptr || (item->flags & ItemIsBlock)) {
        e = ItemEdgesOf(direction, filter);
        return;
    }
    const std::size_t k = static_cast<std::size_t>(i);
    e.out[k] = IsItemOutOfPlot(i, filter) ? 1 : 0;
    if (!e.out[k]) {
        e.lo[k] = NearEdge(i, direction);
        e.hi[k] = FarEdge(i, direction);
    }
}

// On entry limit is the farthest possible page end. With start 0, limit 100 and items 0 to 60, 50
// to 90 and 80 to 130, the page ends at 90, the last edge that fits, and the next page starts at
// 80 so that the third item is whole there. Neighbouring pages may therefore overlap.
void FindPageBreakIn(const ItemEdges& e, double start, double* limit, double* nextStart)
{
    const MarkerState& m = Marker();
    // Items starting within this distance of the page's start cannot set a break, which would
    // otherwise leave a page of almost no length.
    const double gap = m.DefaultButtonRadius + m.DefaultNotchDepth;
    const std::size_t n = e.out.size();
    double next = start, best = *limit;
    for (std::size_t i = 0; i < n; ++i) {
        if (e.out[i])
            continue;
        const double lo = e.lo[i], hi = e.hi[i];
        if (hi < start + kTol || lo > *limit + kTol)
            continue;
        if (hi > next && hi < *limit + kTol)
            next = hi;
        if (lo < best && lo > start + gap + kTol)
            best = lo;
    }
    if (next - start >= kTol) {
        *limit = next;
        // Looks for items that straddle the new page end and takes the lowest near edge among them
        // as the next start.
        for (std::size_t i = 0; i < n; ++i) {
            if (e.out[i])
                continue;
            const double lo = e.lo[i], hi = e.hi[i];
            if (hi >= start + kTol && lo <= *limit + kTol && lo < next && hi > *limit + kTol &&
                lo > start + gap + kTol)
                next = lo;
        }
        *nextStart = next;
    } else {
        *limit = *nextStart = best;
    }
}

}  // namespace

// Reads all items' edges anew at each call; PlotMarkerToRequest works from its cached edges
// instead.
void FindPageBreak(int direction, double start, double* limit, double* nextStart, int filter)
{
    FindPageBreakIn(ItemEdgesOf(direction, filter), start, limit, nextStart);
}

void PlotPageFrame(const PlotPageArgs& a, const std::function<void(const PlotPageContent&)>& content)
{
    PlotParms* job = Job();
    const CDoubleRect& w = a.window;
    const double hx = a.markWidth / 2, hy = a.markHeight / 2;
    const bool cutter = OnCutter();
    int unused = 0;
    // The caller's flag is both question and answer: it is cleared when the frame is drawn here.
    // Without a flag, the local zero stands for no frame.
    int& u = a.frame != nullptr ? *a.frame : unused;
    const bool frame = u && (cutter || w.Width() * a.scale < 122);
    if (frame)
        u = 0;
    const double r = a.usedLength;
    const double top = std::min(w.ymax, a.ly);
    const bool atLeftEnd = w.xmin - a.ox < kTol;
    pSetShift(job, a.dx0 - a.ox, a.dy0 - a.oy, a.shift);
    // Lays the rows one behind another along the length: a row starting at 300 with rows of 150
    // and a used length of 500 is moved by 2 * 500 = 1000. The tolerance keeps a start exactly on
    // a row boundary in its own row.
    if (a.shift && atLeftEnd && pTypePage(job) && a.rowHeight > kTol)
        pSetShift(job, std::floor((w.ymin - a.oy + kTol) / a.rowHeight) * r + a.dx0 - a.ox, a.dy0 - a.oy, 0);
    pSetPage(job, w.xmin, w.ymin, std::min(w.xmax, a.lx), top);
    // The frame is drawn in two parts, the near edge and left end before the content and the rest
    // after it.
    if (frame && atLeftEnd) {
        pSelectTool(job, ToolPen);
        pMoveTo(job, std::min(a.ox + r, w.xmax), a.oy, 0);
        pLineTo(job, a.ox, w.ymin);
        pLineTo(job, a.ox, top);
    }
    // The marks stand at thirds of the window's height: from 0 to 90 that is 30 and 60.
    const double d = (top - w.ymin) / 3;
    const bool marksFit = !a.noDecoration && a.registerMarks && w.ymin + 4 * hy < a.ly;
    // Left-hand marks appear only where the marker began on an earlier page. Their counterparts
    // below appear only where the used length goes on past this page.
    if (marksFit && a.ox + kTol < w.xmin) {
        PlotRegisterMark(w.xmin + hx, w.ymin + d, hx, hy);
        PlotRegisterMark(w.xmin + hx, w.ymin + 2 * d, hx, hy);
    }
    PlotPageContent c;
    if (!a.noDecoration && a.a == 0 && a.shift && (!cutter || a.registerMarks) &&
        w.xmin + 4 * hx < a.ox + r) {
        c.topNotch = w.ymax < a.ly - a.markHeight - kTol;
        c.bottomNotch = a.oy + a.markHeight + kTol < w.ymin;
    }
    c.cut = a.lx + kTol <= w.xmin ? !a.registerMarks : !frame;
    // A frame that was asked for but not drawn leaves u set, and the content is told of a gap in
    // marker units: 122 at scale 0.5.
    c.frameGap = u ? 61 / a.scale : 0;
    c.markHalfWidth = hx > kTol ? hx : PlotJob().PlotMarkSize / a.scale;
    c.markHalfHeight = hy;
    if (content)
        content(c);
    if (marksFit && w.xmax < a.ox + r) {
        PlotRegisterMark(w.xmax - hx, w.ymin + d, hx, hy);
        PlotRegisterMark(w.xmax - hx, w.ymin + 2 * d, hx, hy);
    }
    // Read after the content has run, since the callback may have moved it. The caller gets it
    // back relative to the window: 340 with a window starting at 200 becomes 140.
    double p = 0;
    if (a.position != nullptr) {
        p = *a.position;
        *a.position = p - w.xmin;
    }
    if (frame) {
        pSelectTool(job, ToolPen);
        if (a.ly - kTol < w.ymax) {
            pMoveTo(job, w.xmin, a.ly, 0);
            pLineTo(job, p, a.ly);
        }
        if (a.ox + r - kTol < w.xmax) {
            pMoveTo(job, a.ox + r, top, 0);
            pLineTo(job, a.ox + r, w.ymin);
        }
        // The page at the marker's start already drew its near edge above, so only later pages
        // draw it here.
        if (w.xmin - a.ox > kTol && w.ymin - a.oy < kTol) {
            pMoveTo(job, p, a.oy, 0);
            pLineTo(job, w.xmin, a.oy);
        }
    }
}

namespace {

struct PlotPageSize {
    double used, lx, ly, px, py;
    bool onePage;
};

PlotPageSize PlotPageSizeOf(const DoPrintParms& request)
{
    const MarkerState& m = Marker();
    PlotPageSize s;
    // A scale of zero or less counts as 1, which also keeps the divisions below valid.
    const double kx = request.scaleX > kTol ? request.scaleX : 1.0;
    const double ky = request.scaleY > kTol ? request.scaleY : 1.0;
    s.used = std::max(GetMarkerUsedLength(1), kTol);
    s.lx = m.MarkerLength > kTol ? m.MarkerLength : s.used;
    s.ly = m.MarkerWidth;
    s.onePage = (request.options & kPlotOnePage) || request.pageLength < kTol;
    // Paper sizes become marker sizes through the scale: a page length of 100 at scale 0.5 covers
    // 200. A single page gets a little more than the marker's length, so nothing at the edge is
    // cut.
    s.px = s.onePage ? std::max(s.lx, s.used) + kTol : request.pageLength / kx;
    s.py = s.onePage || request.pageWidth < kTol ? s.ly + kTol : request.pageWidth / ky;
    return s;
}

}  // namespace

double PlotPageCount(const DoPrintParms& request)
{
    const PlotPageSize s = PlotPageSizeOf(request);
    if (s.onePage)
        return 1;
    // The tolerance keeps an exact fit from adding a page: 400 on pages of 200 gives 2, and 500
    // gives 3. Pages are taken as full here, while whole-piece plotting may end them earlier.
    const double along = std::max(1.0, std::ceil((s.used - kTol) / s.px));
    const double across = std::max(1.0, std::ceil((s.ly - kTol) / s.py));
    return along * across;
}

namespace {

// The status text along the marker's near side, below it from its start: outside the page
// window, so written with the page clipping off.
void PlotStatusText(PlotParms* job, const DoPrintParms& request, const std::string& text)
{
    if (text.find_first_not_of(' ') == std::string::npos || PlotJob().CutOnlyOutput || OnCutter())
        return;
    const MarkerState& m = Marker();
    const double h = request.fontSize >= kTol ? request.fontSize
                     : m.DefTextSize >= kTol  ? m.DefTextSize
                                              : 1.0;
    const std::size_t first = text.find_first_not_of(' ');
    pSelectTool(job, ToolPen);
    // The call returns the former setting, which is put back after the text so that the items that
    // follow are clipped to the page again.
    const int clip = pSetNoPage(job, 0);
    pDrawText(job, 0.0, -1.5 * h, text.substr(first, 255).c_str(),
              (request.options & kPlotBuiltInFont) ? 1 : 0, h, 0.0, 0);
    pSetNoPage(job, clip);
}

// The marker's cut and plot order optimised as Marker > Optimize Marker Cut/Plot Order
// does by default (the order changed, start points and directions kept), frame by frame of
// the plot's pages (none for one page). The marker keeps the new order, undoable.
void OptimiseCutOrder(const DoPrintParms& request, bool onePage)
{
    MarkerState& m = Marker();
    // Indices change when items are reordered, so an item is recognised by its piece and the
    // corner of its box; the corner tells two copies of one piece apart.
    const auto order = [&m] {
        std::vector<std::pair<const void*, std::pair<double, double>>> items;
        for (int i = 0; i < m.Items.count; ++i)
            items.push_back({ItemAt(i)->piece, {ItemAt(i)->minX, ItemAt(i)->minY}});
        return items;
    };
    const auto before = order();
    const double kx = request.scaleX > kTol ? request.scaleX : 1.0;
    const double ky = request.scaleY > kTol ? request.scaleY : 1.0;
    const double pageX = onePage ? 0.0 : request.pageLength / kx;
    const double pageY = onePage ? 0.0 : request.pageWidth / ky;
    ReorderForCutting(CutChangeOrder, 0, m.Items.count, pageX, pageY);
    // An order that was already the best leaves the marker unmodified.
    if (order() != before)
        m.MarkerModified = 1;
}

}  // namespace

int PlotMarkerToRequest(const DoPrintParms& request, int filter, const std::string& statusText)
{
    // Tested first, so a refused request neither changes the cut order nor opens a job.
    if (PlotPageCount(request) > kMaxPlotPages)
        return kPlotTooManyPages;
    // Must come before the item edges are read, as reordering changes which item an index means.
    if (request.options & kPlotOptCutOrder)
        OptimiseCutOrder(request, PlotPageSizeOf(request).onePage);
    PlotJobSettings& plot = PlotJob();
    const MarkerState& m = Marker();
    PlotStartArgs args = PlotStartArgsWithOptions(request);
    args.headerCount = std::max(1, m.Items.count);
    PlotParms* job = StartPlotJob(args);
    if (job == nullptr)
        return -1;
    plot.MarkerPlotJob = job;
    // Only the last three digits name the device: 1099 gives 99.
    plot.MarkerPlotDevice = request.deviceType % 1000;
    plot.CutDartPoints = 0;
    if (plot.PlotMarkSize < kTol)
        plot.PlotMarkSize = 1.0;

    const double kx = request.scaleX > kTol ? request.scaleX : 1.0;
    const PlotPageSize size = PlotPageSizeOf(request);
    const double used = size.used, lx = size.lx, ly = size.ly, px = size.px, py = size.py;
    const bool onePage = size.onePage;
    const bool whole = (request.options & kPlotWholePieces) != 0;
    const bool rulers = (request.options & kPlotRulers) != 0;

    int pages = 0;
    std::vector<char> done;
    ItemEdges edges = ItemEdgesOf(1, filter);
    // The second condition lets a marker of width 0 have its one row. A used length at its floor
    // of 0.001 still yields no page, and the result is then 0.
    for (double y0 = 0.0; y0 < ly - kTol || (pages == 0 && y0 <= ly); y0 += py) {
        double x = 0.0;
        // Cleared for each row, because an item reaching across two rows has to be plotted in
        // both.
        done.assign(static_cast<std::size_t>(m.Items.count), 0);
        while (x < used - kTol) {
            double limit = std::min(x + px, std::max(lx, used)), next = limit;
            if (whole && !onePage) {
                FindPageBreakIn(edges, x, &limit, &next);
                if (limit <= x + kTol) {  // one piece longer than a page: cut it there
                    limit = next = std::min(x + px, std::max(lx, used));
                }
                // The next start must lie beyond x, or the loop would plot the same page again.
                if (next <= x + kTol)
                    next = limit;
            }
            // Feeds only between pages, so there is none before the first or after the last.
            if (pages > 0)
                pFormFeed(job, 0, 0.0);
            double position = limit;
            PlotPageArgs page;
            page.dx0 = -x;
            page.dy0 = -y0;
            page.position = &position;
            page.rowHeight = py;
            page.window = CDoubleRect(x, y0, limit, y0 + py);
            page.markWidth = page.markHeight = plot.PlotMarkSize;
            page.usedLength = used;
            page.scale = kx;
            // Each page asks for its frame: a frame drawn once would leave the later pages
            // of a paged plot without the marker's edges.
            int frameRequest = (request.options & kPlotFrames) ? 1 : 0;
            page.frame = &frameRequest;
            page.lx = lx;
            page.ly = ly;
            page.registerMarks = (request.options & kPlotFrames) ? 1 : 0;
            const double x0 = x, x1 = limit;
            const bool firstPage = pages == 0;
            PlotPageFrame(page, [&](const PlotPageContent&) {
                if (firstPage && (request.options & kPlotStatusLine))
                    PlotStatusText(job, request, statusText);
                for (int i = 0; i < m.Items.count; ++i) {
                    if (done[static_cast<std::size_t>(i)] || edges.out[static_cast<std::size_t>(i)])
                        continue;
                    const PlacedItem* item = ItemAt(i);
                    if (item->maxY < y0 - kTol || item->minY > y0 + py + kTol)
                        continue;
                    if (whole && !onePage) {
                        // Whole pieces: an item goes on the page that holds it, once; one
                        // longer than a page on the page it starts on.
                        const double lo = edges.lo[static_cast<std::size_t>(i)],
                                     hi = edges.hi[static_cast<std::size_t>(i)];
                        // With a page from 0 to 200 and px 200, an item from 150 to 250 waits for
                        // the next page, where it fits. One from 50 to 300 is longer than any page
                        // and is taken now.
                        if (lo < x0 - kTol || (hi > x1 + kTol && (hi - lo <= px || lo >= x1 - kTol)))
                            continue;
                        done[static_cast<std::size_t>(i)] = 1;
                    } else if (item->maxX < x0 - kTol || item->minX > x1 + kTol) {
                        // Without whole pieces an item crossing a break is plotted on both pages,
                        // and each page's window shows its share.
                        continue;
                    }
                    // Plotting an item places its outline anew, which sets its box: a box that
                    // was not up to date changes what the page breaks and filters read.
                    const double box[] = {item->minX, item->minY, item->maxX, item->maxY};
                    PlotItem(i);
                    item = ItemAt(i);
                    if (box[0] != item->minX || box[1] != item->minY || box[2] != item->maxX ||
                        box[3] != item->maxY)
                        RefreshItemEdges(edges, i, 1, filter);
                }
                // The bump and cut lines over the page's stretch of the marker, after the pieces
                // (a cut line is plotted only where no piece lies).
                PlotLines(job, x0, std::max(y0, 0.0), x1, std::min(y0 + py, ly), 0);
                // The ruler hangs from the marker's far side, over the page's stretch of the
                // used length.
                if (rulers && y0 + py > ly - kTol)
                    PlotRuler(job, x0, std::min(x1, used), ly, 0);
            });
            ++pages;
            // The next start may lie before this page's end, so that a piece which did not fit
            // comes out whole; the items already marked done are not repeated in the overlap.
            x = next > x + kTol ? next : limit;
            if (limit <= x0 + kTol)
                break;
        }
        if (onePage)
            break;
    }
    const int ended = pEnd(job, nullptr);
    // Cleared even if ending the job failed, so that no helper can reach a job that is over.
    plot.MarkerPlotJob = nullptr;
    return ended < 0 ? -1 : pages;
}

}  // namespace laymor
