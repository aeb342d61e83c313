/*
 * Finds a free place for the selected items and moves them there as one group. The ways differ:
 * shots in six directions inside a narrowed nesting window, region trials in the free areas of a
 * raster, a scan over a rectangle, and a slide by pixels. In the trials and the scan the raster
 * suggests a place, and NudgeSelectedFree decides whether the moved items may stay; if not, they
 * are put back. The nesting window and the fit raster are shared state, which some of the
 * functions change during a search.
 */
#include "laymor/placement/SelectionFitting.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/Extents.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/marker/Counting.h"
#include "laymor/marker/UndoSnapshots.h"
#include "laymor/placement/FitRaster.h"
#include "laymor/placement/FreeAreaFitting.h"
#include "laymor/placement/FreeAreas.h"
#include "laymor/placement/Shooting.h"
#include "misc/DoubleRect.h"
#include "platform/StateReset.h"
#include "platform/keys.h"

namespace laymor {

namespace {

constexpr double kTol = 0.001;
constexpr double kPi = 3.14159265358979323846;

struct Selection {
    int count = 0;
    int first = -1;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// The bounds are a snapshot, so callers survey again after a move. They mean something only with
// count above 0, and selected items without a piece are not counted.
Selection SurveySelection()
{
    Selection s;
    MarkerState& m = Marker();
    for (int i = 0; i < m.Items.count; ++i) {
        const PlacedItem& item = *ItemAt(i);
        if (!(item.flags & ItemSelected) || item.piece == nullptr)
            continue;
        if (s.count == 0) {
            s.first = i;
            s.x0 = item.minX;
            s.y0 = item.minY;
            s.x1 = item.maxX;
            s.y1 = item.maxY;
        } else {
            s.x0 = std::min<double>(s.x0, item.minX);
            s.y0 = std::min<double>(s.y0, item.minY);
            s.x1 = std::max<double>(s.x1, item.maxX);
            s.y1 = std::max<double>(s.y1, item.maxY);
        }
        ++s.count;
    }
    return s;
}

void InvalidateSelection()
{
    MarkerState& m = Marker();
    for (int i = 0; i < m.Items.count; ++i)
        if (ItemAt(i)->flags & ItemSelected)
            NoteBoardChanged(ItemAt(i)->boardRect);
}

// The selected items as they stood, to put back when nothing fits, and their old board
// rectangles to repaint when something did.
struct KeptSelection {
    // Items are kept by index, so Restore holds as long as the item table keeps its order. Whole
    // records are copied, which brings back more than the position, and Restore may be called more
    // than once.
    KeptSelection()
    {
        MarkerState& m = Marker();
        for (int i = 0; i < m.Items.count; ++i)
            if (ItemAt(i)->flags & ItemSelected) {
                items.emplace_back(i, *ItemAt(i));
                rects.push_back(ItemAt(i)->boardRect);
            }
    }
    void Restore() const
    {
        for (const auto& [i, item] : items)
            *ItemAt(i) = item;
    }
    void InvalidateOld() const
    {
        for (const BoardRect& r : rects)
            NoteBoardChanged(r);
    }
    std::vector<std::pair<int, PlacedItem>> items;
    std::vector<BoardRect> rects;
};

// The selection moved from the fit pixel (cx, cy) to (x, y): true when it then lies inside
// `within` (when given) and the overlap test finds it free, after at most `nudges` raster
// steps; otherwise it is moved back.
bool MoveSelectionToFitPixel(int x, int y, int cx, int cy, int nudges, const CDoubleRect* within)
{
    const double dx = FitPixelToWorldX(x) - FitPixelToWorldX(cx);
    const double dy = FitPixelToWorldY(y) - FitPixelToWorldY(cy);
    MoveSelectedItems(dx, dy);
    bool fits = true;
    if (within != nullptr) {
        const Selection s = SurveySelection();
        fits = s.x0 > within->xmin - kTol && s.x1 < within->xmax + kTol && s.y0 > within->ymin - kTol &&
               s.y1 < within->ymax + kTol;
    }
    if (fits && NudgeSelectedFree(-1, nudges))
        return true;
    MoveSelectedItems(-dx, -dy);
    return false;
}

// The block placer's raster: square pixels, 200 along the rectangle's longer side or 16
// across the selection's narrower side when those are finer, never more than 500 x 500 of
// them in all.
double BlockRasterPixel(const CDoubleRect& rect, double selectionWidth, double selectionHeight)
{
    // On a 100 x 50 rectangle a selection 4 wide and 20 high gives min(0.5, 0.25) = 0.25. With one
    // 0.8 wide it would be 0.05, and the floor sqrt(5000) / 500 raises that to about 0.141. The
    // limit is on the product, so one side may have more than 500 pixels.
    const double w = rect.Width(), h = rect.Height();
    const double pixel = std::min(std::max(w, h) / 200, std::min(selectionWidth, selectionHeight) / 16);
    return std::max(pixel, std::sqrt(w * h) / 500);
}
// Places free on the raster that the overlap test refuses before the block placer gives up.
constexpr int kBlockRefusals = 200;

}  // namespace

CZoom& WorldWorkRect()
{
    static CZoom rect;
    return rect;
}
VELMORA_STATE_STRUCT(Tools, WorldWorkRect);

// Returns -1 without a selection, 1 when the items ended up free and 0 when they were put back.
// The first selected item stands for the group: its corner is remembered after the shift, and the
// window test looks at it alone.
int ShootIntoWindow(double dx, double dy, double x0, double y0, double x1, double y1, int testFirst)
{
    MarkerState& m = Marker();
    const Selection sel = SurveySelection();
    if (sel.count == 0)
        return -1;
    const bool moved = std::fabs(dx) > kTol || std::fabs(dy) > kTol;
    if (moved)
        MoveSelectedItems(dx, dy);
    const int ref = sel.first;
    const double right = ItemAt(ref)->maxX, top = ItemAt(ref)->maxY;
    if (testFirst && NudgeSelectedFree(-1, 0))
        return 1;
    // The nesting window is narrowed in the shared state to its overlap with the given rectangle,
    // so it has to be put back right after the shots, whether or not one of them succeeded.
    const NestingWindowValues kept = m.NestingWindow;
    NestingWindowValues& w = m.NestingWindow;
    w.x0 = std::max(w.x0, x0);
    w.y0 = std::max(w.y0, y0);
    w.x1 = std::min(w.x1, x1);
    w.y1 = std::min(w.y1, y1);
    bool stood = false;
    for (int i = 0; i < 6 && !stood; ++i) {
        const PlacedItem& r = *ItemAt(ref);
        // Six directions 60 degrees apart, from 120 up to 420 degrees, which is 60 again.
        ShotRequest request =
            WindowShotRequest((i + 2) * kPi / 3, (r.minX + r.maxX) / 2, (r.minY + r.maxY) / 2, 0, 0);
        request.useBumpLineArea = 1;
        const double d = ShootSelectedItems(request);
        const PlacedItem& after = *ItemAt(ref);
        if (d > -kTol && after.minX > w.x0 - kTol && after.maxX < w.x1 + kTol && after.minY > w.y0 - kTol &&
            after.maxY < w.y1 + kTol) {
            stood = true;
        } else {
            // The remembered corner shows how far the shot carried the group; undoing that lets
            // the next direction start from the same place.
            MoveSelectedItems(right - after.maxX, top - after.maxY);
        }
    }
    m.NestingWindow = kept;
    if (stood)
        return 1;
    if (FitRaster().gridMode && NudgeSelectedFree(-1, 2))
        return 1;
    if (moved)
        MoveSelectedItems(-dx, -dy);
    return 0;
}

// Returns the number of the trial that fitted, counted from 1, also 1 when no search was needed, 0
// when nothing fitted and -1 when the search was stopped. gridMode is on during the search, and
// the exits after that point clear it again.
int PlaceSelectionIntoHole(int mode)
{
    MarkerState& m = Marker();
    FitRasterState& fit = FitRaster();
    const Selection sel = SurveySelection();
    if (sel.count == 0)
        return 0;
    if (sel.count == m.Items.count)
        return 1;
    fit.gridMode = 1;
    platform::Rect raster;
    if (!SetUpFitWorld(&raster, mode, nullptr)) {
        fit.gridMode = 0;
        return 0;
    }
    if (sel.x0 > fit.windowX0 - kTol && sel.x1 < fit.windowX1 + kTol && sel.y0 > fit.windowY0 - kTol &&
        sel.y1 < fit.windowY1 + kTol && NudgeSelectedFree(-1, 0)) {
        fit.gridMode = 0;
        return 1;
    }
    const bool snapshot = PushUndoSnapshot(0) != 0;
    const KeptSelection kept;
    fit.minPieceLength = sel.x1 - sel.x0;
    fit.minPieceWidth = sel.y1 - sel.y0;
    int orientations = 1;
    if (sel.count > 1) {
        fit.minPieceArea = 1.0;
    } else {
        const PieceRecord* piece = ItemAt(sel.first)->piece;
        fit.minPieceArea = std::fabs(piece->area);
        // A piece that may be turned further can lie with either side across, so its narrower side
        // counts for both. The number of trials grows with the allowance: 2 or 4 below 3, 8 at 3,
        // and 40 above.
        if (piece->rotationAllowance > 2)
            fit.minPieceLength = fit.minPieceWidth = std::min(fit.minPieceLength, fit.minPieceWidth);
        if (piece->rotationAllowance < 3)
            orientations = HasTurnedPlacements(piece) ? 4 : 2;
        else
            orientations = piece->rotationAllowance == 3 ? 8 : 40;
    }
    std::unique_ptr<platform::Region> occupied = CreateItemsRegion(-1);
    if (occupied == nullptr) {
        // With nothing else in the way, the selection goes on both axes to the window edge nearer
        // to its centre. In a window from 0 to 100 a selection from 10 to 30 has sx = 50 - 20 = 30
        // and is moved by 0 - 10, to 0 to 20; one already centred stays.
        double sx = fit.centreX - (sel.x0 + sel.x1) / 2, sy = fit.centreY - (sel.y0 + sel.y1) / 2;
        if (sx > kTol)
            sx = fit.windowX0 - sel.x0;
        else if (sx < -kTol)
            sx = fit.windowX1 - sel.x1;
        if (sy > kTol)
            sy = fit.windowY0 - sel.y0;
        else if (sy < -kTol)
            sy = fit.windowY1 - sel.y1;
        kept.InvalidateOld();
        MoveSelectedItems(sx, sy);
        InvalidateSelection();
        fit.gridMode = 0;
        return 1;
    }
    const int nx = std::max(2, static_cast<int>(fit.minPieceLength / fit.pixelX) / 8);
    const int ny = std::max(2, static_cast<int>(fit.minPieceWidth / fit.pixelY) / 8);
    int result = 0;
    bool stopped = false;
    // A place that the overlap test refuses leaves a negative result, which becomes 0 after the
    // rounds but lets mode -1 end its loop at once. A negative answer from the region search sets
    // stopped, which ends both rounds.
    auto tryAt = [&](const platform::Rect& target, int variant, int growth, int number) {
        int x, y, cx, cy;
        const int found =
            FitRegionByTrials(occupied.get(), target, &x, &y, &cx, &cy, variant, nullptr, growth);
        if (found < 0) {
            stopped = true;
            return false;
        }
        if (found == 0)
            return false;
        if (MoveSelectionToFitPixel(x, y, cx, cy, 2, nullptr)) {
            result = number;
            return true;
        }
        result = -number;
        return mode == -1;  // mode -1 ends after the first place found
    };
    if (mode == 0) {
        platform::Rect box = raster;
        FindFreeAreas(occupied.get(), &box, nx, ny, 0, 0);
        for (int v = 0; v < orientations && v < 8 && !stopped; ++v)
            if (tryAt(box, v + 8, 0, v + 1) && result > 0)
                break;
    }
    if (result <= 0 && !stopped) {
        // The second round starts from the items as they were and works in one free area instead
        // of the whole raster. Modes other than 0 come straight here.
        kept.Restore();
        platform::Rect box = raster;
        FindFreeAreas(occupied.get(), &box, nx, ny, 1, 0);
        platform::Rect area;
        if (FreeAreas().count > 0 &&
            GetFreeArea(0, &area, static_cast<int>(fit.minPieceLength / fit.pixelX),
                        static_cast<int>(fit.minPieceWidth / fit.pixelY),
                        static_cast<int>(fit.minPieceArea / (fit.pixelX * fit.pixelY)), orientations > 4)) {
            for (int d = 0; d < orientations && !stopped; ++d)
                if (tryAt(area, d > 7 ? 9999 : d, mode == -1 ? -1 : 0, d + 1))
                    break;
        }
    }
    occupied.reset();
    if (result < 0)
        result = 0;
    if (result > 0) {
        for (int i = 0; i < m.Items.count; ++i) {
            PlacedItem& item = *ItemAt(i);
            if (!(item.flags & ItemSelected))
                continue;
            // Trial numbers start at 1, so an even result stands for an odd variant, such as 4 for
            // variant 3, and these reverse the cut chain. The point count comes from the net
            // outline when there is one.
            if ((result - 1) % 2) {
                const PieceRecord* outline =
                    item.piece->netOutline != nullptr ? item.piece->netOutline : item.piece;
                ReverseCutChain(&item.cutChain, outline->pointCount);
            }
            UpdateItemBounds(i, 0);
        }
        kept.InvalidateOld();
        InvalidateSelection();
    } else {
        kept.Restore();
        // The snapshot pushed above would otherwise remain as an undo step without a change.
        if (snapshot)
            DropUndoSnapshot(Undo().size - 1);
    }
    fit.gridMode = 0;
    return stopped ? -1 : result;
}

void ClipWorkRectToNestingWindow(double* x0, double* y0, double* x1, double* y1, double* cx, double* cy,
                                 int shift)
{
    CZoom& w = WorldWorkRect();
    double a0 = std::min(w.x0, w.x1), a1 = std::max(w.x0, w.x1);
    double b0 = std::min(w.y0, w.y1), b1 = std::max(w.y0, w.y1);
    const CDoubleRect window = GetNestingArea();
    const auto clip = [shift](double& lo, double& hi, double min, double max) {
        // With shift the rectangle keeps its size as long as the window is large enough: -10 to 30
        // in a window from 0 to 100 becomes 0 to 40, and without shift 0 to 30. The result also
        // goes back into WorldWorkRect with its corners in order.
        if (shift) {
            if (lo < min) {
                hi = std::min(hi + (min - lo), max);
                lo = min;
            }
            if (hi > max) {
                lo = std::max(lo - (hi - max), min);
                hi = max;
            }
        }
        lo = std::max(lo, min);
        hi = std::min(hi, max);
    };
    clip(a0, a1, window.xmin, window.xmax);
    clip(b0, b1, window.ymin, window.ymax);
    w = {a0, b0, a1, b1};
    *x0 = a0;
    *y0 = b0;
    *x1 = a1;
    *y1 = b1;
    *cx = (a0 + a1) / 2.0;
    *cy = (b0 + b1) / 2.0;
}

// Returns 1 when the place after the given shift is free, 2 when the scan found another, 0 when
// there is none and -1 when the scan itself ended negative. Without a place the items are back
// where they stood before the shift.
int PlaceSelectionInRect(double dx, double dy, double x0, double y0, double x1, double y1, int mode)
{
    const Selection sel = SurveySelection();
    if (sel.count == 0)
        return 0;
    const CDoubleRect window = GetNestingArea();
    const CDoubleRect rect{std::max(std::min(x0, x1), window.xmin), std::max(std::min(y0, y1), window.ymin),
                           std::min(std::max(x0, x1), window.xmax), std::min(std::max(y0, y1), window.ymax)};
    if (rect.Width() < sel.x1 - sel.x0 - kTol || rect.Height() < sel.y1 - sel.y0 - kTol)
        return 0;
    const KeptSelection kept;
    MoveSelectedItems(dx, dy);
    const Selection moved = SurveySelection();
    if (moved.x0 > rect.xmin - kTol && moved.x1 < rect.xmax + kTol && moved.y0 > rect.ymin - kTol &&
        moved.y1 < rect.ymax + kTol && NudgeSelectedFree(-1, 0)) {
        kept.InvalidateOld();
        InvalidateSelection();
        return 1;
    }
    // The free room: the other pieces' regions on a raster over the rectangle, the
    // selection's grown by a pixel so that a place free there is mostly free outright too.
    FitRasterState& fit = FitRaster();
    // SetUpFitRect overwrites the shared raster, and the pixel conversions in
    // MoveSelectionToFitPixel need the new one during the scan, so this copy goes back only
    // afterwards.
    const FitRasterState keptRaster = fit;
    platform::Rect raster;
    bool placed = false;
    int found = 0;
    if (SetUpFitRect(rect.xmin, rect.ymin, rect.xmax, rect.ymax,
                     BlockRasterPixel(rect, sel.x1 - sel.x0, sel.y1 - sel.y0), &raster)) {
        const std::unique_ptr<platform::Region> occupied = CreateItemsRegion(-1);
        const std::unique_ptr<platform::Region> moving = CreateItemsRegion(0);
        if (moving != nullptr && !moving->IsEmpty()) {
            moving->Inflate(1, 1);
            const platform::Rect box = moving->Box();
            const FreePlaceOrder order{mode < 0 ? -1 : (mode > 0 ? 1 : 0), (box.left + box.right) / 2,
                                       (box.top + box.bottom) / 2};
            // The target is a pixel larger on each side to match the grown region; otherwise a
            // selection as large as the rectangle would find no place.
            const platform::Rect target{raster.left - 1, raster.top - 1, raster.right + 1, raster.bottom + 1};
            int refused = 0;
            platform::EscapeKeyPressed();
            found = ScanFreePlaces(moving.get(), occupied != nullptr ? *occupied : platform::Region{}, target,
                                   order, [&](int left, int top) {
                                       // The distance is measured from the corner of the grown
                                       // box, as left and top say where that corner goes. Zero
                                       // nudges make this a plain test, and the scan ends at the
                                       // first success or after 200 refusals.
                                       placed =
                                           MoveSelectionToFitPixel(left, top, box.left, box.top, 0, &rect);
                                       return placed || ++refused >= kBlockRefusals;
                                   });
        }
    }
    fit = keptRaster;
    if (!placed) {
        kept.Restore();
        return found < 0 ? -1 : 0;
    }
    kept.InvalidateOld();
    InvalidateSelection();
    return 2;
}

int PlaceSelectionInRectByStrategy(int strategy)
{
    double x0, y0, x1, y1, cx, cy;
    ClipWorkRectToNestingWindow(&x0, &y0, &x1, &y1, &cx, &cy, 1);
    return PlaceSelectionInRect(0.0, 0.0, x0, y0, x1, y1, strategy);
}

// Steps the region until it is clear of the obstacles, then moves the selection once by the sum.
// Phase 0 takes full diagonal steps and, on reaching the limits, passes to single pixels along x
// and then along y; phase 3 takes single pixels and phase 4 full steps, and both end at the
// limits. The first step comes before the test, so a region that is already free moves as well.
int SlideRegion(const platform::Region* obstacles, platform::Region* moving, int sx, int sy,
                platform::Rect* box, const platform::Rect& limits, int* mx, int* my, int stepDivisor,
                int flag)
{
    *mx = *my = 0;
    if (obstacles == nullptr || moving == nullptr || (sx == 0 && sy == 0) || stepDivisor <= 0)
        return 0;
    // The travel is bounded by a share of the box: 40 pixels wide with divisor 2 and sx = 5 gives
    // 26, so a slide along x gives up after 27 pixels.
    const int kx = (box->right - box->left) / stepDivisor + std::abs(sx) + 1;
    const int ky = (box->bottom - box->top) / stepDivisor + std::abs(sy) + 1;
    auto sign = [](int v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); };
    int phase = flag ? 4 : (sx != 0 && sy != 0 ? 0 : 3);
    int ax = 0, ay = 0;
    bool found = false;
    for (int guard = 0; guard < 100000; ++guard) {
        int stepX, stepY;
        switch (phase) {
        case 1:
            stepX = sign(sx);
            stepY = 0;
            break;
        case 2:
            stepX = 0;
            stepY = sign(sy);
            break;
        case 3:
            stepX = sign(sx);
            stepY = sign(sy);
            break;
        default:
            stepX = sx;
            stepY = sy;
            break;
        }
        if (stepX == 0 && stepY == 0) {
            if (phase >= 2)
                break;
            ++phase;
            continue;
        }
        const platform::Rect next{box->left + stepX, box->top + stepY, box->right + stepX,
                                  box->bottom + stepY};
        // Leaving the limits counts on the side the step goes to: a selection on the marker's
        // edge (its grown box past it) still slides along that edge.
        if ((stepX < 0 && next.left < limits.left) || (stepY < 0 && next.top < limits.top) ||
            (stepX > 0 && next.right > limits.right) || (stepY > 0 && next.bottom > limits.bottom)) {
            if (phase >= 2)
                break;
            ++phase;
            continue;
        }
        *box = next;
        moving->Offset(stepX, stepY);
        ax += stepX;
        ay += stepY;
        if (moving->Intersect(*obstacles).IsEmpty()) {
            found = true;
            break;
        }
        if (std::abs(ax) > kx || std::abs(ay) > ky)
            break;
    }
    if (!found)
        return 0;
    *mx = ax;
    *my = ay;
    const FitRasterState& fit = FitRaster();
    MoveSelectedItems(ax * fit.pixelX, (FitYUp() ? ay : -ay) * fit.pixelY);
    NudgeSelectedFree(-1, 0);
    return 1;
}

double SlideSelectionByRegions(double dx, double dy, int stepDivisor)
{
    MarkerState& m = Marker();
    const double length = std::hypot(dx, dy);
    if (m.Items.count == 0 || length < kTol)
        return -1.0;
    FitRasterState& fit = FitRaster();
    fit.gridMode = 0;
    platform::Rect limits;
    if (!SetUpFitWorld(&limits, 1, nullptr))
        return -1.0;
    // The direction is scaled to 5 pixels and rounded: (3, 4) gives 3 and 4, the latter negated
    // when raster y runs down. A y share under a tenth of the length rounds to 0 and leaves a
    // slide along x.
    const int sx = static_cast<int>(std::round(5 * dx / length));
    const int sy = (FitYUp() ? 1 : -1) * static_cast<int>(std::round(5 * dy / length));
    std::unique_ptr<platform::Region> moving = CreateItemsRegion(0);
    if (moving == nullptr)
        return -1.0;
    moving->Inflate(2, 2);
    platform::Rect box = moving->Box();
    box = {box.left - 2, box.top - 2, box.right + 2, box.bottom + 2};
    if (sx > 0)
        fit.rectLeft = box.left;
    if (sx < 0)
        fit.rectRight = box.right;
    if (sy > 0)
        fit.rectTop = box.top;
    if (sy < 0)
        fit.rectBottom = box.bottom;
    std::unique_ptr<platform::Region> obstacles = CreateItemsRegion(-1);
    const platform::Rect oldBox = box;
    int mx = 0, my = 0;
    // Taken before SlideRegion, which moves the items itself.
    std::vector<BoardRect> oldRects;
    for (int i = 0; i < m.Items.count; ++i)
        if (ItemAt(i)->flags & ItemSelected)
            oldRects.push_back(ItemAt(i)->boardRect);
    const int moved =
        SlideRegion(obstacles.get(), moving.get(), sx, sy, &box, limits, &mx, &my, stepDivisor, 0);
    (void)oldBox;
    if (!moved)
        return -1.0;
    for (const BoardRect& r : oldRects)
        NoteBoardChanged(r);
    InvalidateSelection();
    return std::hypot(mx * fit.pixelX, my * fit.pixelY);
}

void MoveSelectionToFreePlace()
{
    MarkerState& m = Marker();
    const Selection sel = SurveySelection();
    if (sel.count == 0)
        return;
    for (int i = 0; i < m.Items.count; ++i)
        if ((ItemAt(i)->flags & ItemSelected) && ItemAt(i)->foldCode != 0)
            return;
    // The shots may use the selection's box widened by its own size on each side: 10 to 30 becomes
    // -10 to 50. A selection that is already free stays, and when the shots fail the hole search
    // takes over.
    const double w = sel.x1 - sel.x0, h = sel.y1 - sel.y0;
    if (ShootIntoWindow(0.0, 0.0, sel.x0 - w, sel.y0 - h, sel.x1 + w, sel.y1 + h, 1) != 1)
        PlaceSelectionIntoHole(1);
    NoteBoardChanged();
}

}  // namespace laymor
