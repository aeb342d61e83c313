/*
 * Lays a pixel raster over part of the marker, turns placed items into pixel regions on it and
 * nudges selected items until they overlap nothing. The raster's window, pixel size and outer
 * rectangle live in one shared state that the set-up functions write and the mapping, region and
 * nudge functions read, so a set-up has to come first. A negative variant builds the region of the
 * unselected items, zero or a positive one that of the selected items. Coordinates go through the
 * fit grid or through the display hooks, and one test decides which for the whole code.
 */
#include "laymor/placement/FitRaster.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PlacementRules.h"
#include "laymor/markerfile/MarkerFileState.h"
#include "laymor/nesting/OwnNesting.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/OverlapTest.h"
#include "laymor/marker/PlacedItem.h"
#include "platform/StateReset.h"

namespace laymor {

// One instance serves the whole program, so setting up a raster replaces the previous one, and a
// mapping taken earlier no longer matches FitPixelToWorldX and FitPixelToWorldY.
FitRasterState& FitRaster()
{
    static FitRasterState state;
    return state;
}

VELMORA_STATE_STRUCT(Document, FitRaster);

namespace {
constexpr double kTol = 0.001;
constexpr double kPi = 3.14159265358979323846;
}  // namespace

void SeedFitRandom(unsigned seed) { FitRaster().randomState = seed; }

// Linear congruential step whose overflow wraps, which unsigned arithmetic defines. Bits 16 to 30
// are returned, so the range is 0 to 32767 and equal seeds repeat the same sequence. Seed 1 gives
// the state 2745024 and the result 41.
int FitRandom()
{
    unsigned& state = FitRaster().randomState;
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFF);
}

namespace {

bool BoardUsable()
{
    MarkerDisplayHooks& hooks = DisplayHooks();
    return hooks.WorldToScreenX && hooks.WorldToScreenY && hooks.ScreenToWorldX && hooks.ScreenToWorldY;
}

// A single missing display hook is enough to choose the grid, which is why code on the board
// branch may call the four hooks without testing them.
bool GridMapping() { return FitRaster().gridMode != 0 || !BoardUsable(); }

}  // namespace

PixelMapping FitPixels()
{
    const MarkerState& m = Marker();
    // While nesting runs, outlines are thinned to about a fit pixel: the fits of a run then
    // cost region work on a few hundred pixels.
    const double flat = m.FlatteningTolerance;
    if (!GridMapping()) {
        PixelMapping board = BoardPixels();
        if (m.NestingBusyState != 0 && board.Usable()) {
            const MarkerDisplayHooks& hooks = DisplayHooks();
            if (hooks.ScreenToWorldX && hooks.ScreenToWorldY) {
                const double wx = std::fabs(hooks.ScreenToWorldX(1) - hooks.ScreenToWorldX(0));
                const double wy = std::fabs(hooks.ScreenToWorldY(1) - hooks.ScreenToWorldY(0));
                // On the board the finer of the two pixel sizes sets the thinning, with the
                // flattening tolerance as its lower bound; the grid below takes the coarser one
                // and at least twice the tolerance.
                board.thinning = std::max(std::min(wx, wy), flat);
            }
        }
        return board;
    }
    const FitRasterState& r = FitRaster();
    // Copied into locals so that the lambdas capture values: the returned mapping keeps working on
    // its own numbers when the shared state is set up anew.
    const double x0 = r.windowX0, y0 = r.windowY0, px = r.pixelX, py = r.pixelY;
    // Written as a negated test so that a NaN pixel size is refused too; the caller gets an empty
    // mapping and has to check Usable().
    if (!(px > 0.0 && py > 0.0))
        return {};
    // Rounds to the nearest grid line, not down to a cell: with x0 = 10 and px = 0.5, x = 11.3
    // gives 2.6 and so 3, which FitPixelToWorldX turns back into 11.5.
    PixelMapping grid{[=](double x) { return static_cast<int>(std::round((x - x0) / px)); },
                      [=](double y) { return static_cast<int>(std::round((y - y0) / py)); }};
    if (m.NestingBusyState != 0)
        grid.thinning = std::max(std::max(px, py), 2 * flat);
    return grid;
}

double FitPixelToWorldX(int px)
{
    const FitRasterState& r = FitRaster();
    return GridMapping() ? r.windowX0 + px * r.pixelX : DisplayHooks().ScreenToWorldX(px);
}

double FitPixelToWorldY(int py)
{
    const FitRasterState& r = FitRaster();
    return GridMapping() ? r.windowY0 + py * r.pixelY : DisplayHooks().ScreenToWorldY(py);
}

// Chooses the world area, stores it and derives the raster from it. The result is 0 when the
// raster is too small to use, but the shared state and *raster have been overwritten by then.
// columnOpen may be null and is written only while nesting runs.
int SetUpFitWorld(platform::Rect* raster, int mode, int* columnOpen)
{
    MarkerState& m = Marker();
    FitRasterState& r = FitRaster();
    const NestingWindowValues& w = m.NestingWindow;
    double x0 = w.x0, y0 = w.y0, x1 = w.x1, y1 = w.y1;
    if (m.NestingBusyState != 0) {
        // A compaction step fits in the strip; the own nesting in the gap of its column,
        // which also says whether the column is still open (the filler may trim it then).
        int open = 0;
        if (m.NestingBusyState == 4)
            GetStripSearchArea(&x0, &y0, &x1, &y1);
        else
            GetGapSearchArea(&x0, &y0, &x1, &y1, &open);
        if (columnOpen != nullptr)
            *columnOpen = open;
        // A rest at the right end shorter than minPieceLength could hold no further piece, so the
        // area takes it in. The same test pulls an x1 beyond the window back to its edge.
        if (w.x1 - x1 < r.minPieceLength)
            x1 = w.x1;
    } else if (mode >= 1 && r.gridMode == 0) {
        // Limits the area to the occupied length plus room for the selection: unselected items
        // reaching to 80 and a widest selected item of 10 give 80 + 15 = 95, or the window's end
        // if that is nearer.
        double right = w.x0, widest = 0.0;
        for (int i = 0; i < m.Items.count; ++i) {
            const PlacedItem& item = *ItemAt(i);
            if (item.piece == nullptr)
                continue;
            if (item.flags & ItemSelected)
                widest = std::max(widest, item.maxX - item.minX);
            else
                right = std::max<double>(right, item.maxX);
        }
        x1 = std::min(w.x1, right + 1.5 * widest);
    }
    r.windowX0 = x0;
    r.windowY0 = y0;
    r.windowX1 = x1;
    r.windowY1 = y1;
    r.centreX = (x0 + x1) / 2;
    r.centreY = (y0 + y1) / 2;
    const double width = x1 - x0, height = y1 - y0;
    if (GridMapping()) {
        int nx, ny;
        // Rows follow the share of the marker width, less 10 for an unselected item in the area
        // and 40 for a folded one, which costs extra regions. A height of 120 on a width of 150
        // gives 480; three plain items and one folded leave 410. A length of 60 then gives 205
        // columns, raised to 300, so pixels need not be square.
        if (mode < 1) {
            ny = (m.NestingBusyState != 0 || height >= m.MarkerWidth || mode < 0 || m.MarkerWidth <= 0.0)
                     ? 600
                     : static_cast<int>(600 * height / m.MarkerWidth);
            for (int i = 0; i < m.Items.count && ny > 300; ++i) {
                const PlacedItem& item = *ItemAt(i);
                if (item.piece == nullptr || (item.flags & ItemSelected))
                    continue;
                if (item.maxX > x0 && item.minX < x1 && item.maxY > y0 && item.minY < y1)
                    ny -= item.foldCode > 0 ? 40 : 10;
            }
            // A height near zero would blow up the quotient, so the column count falls back to the
            // row count.
            nx = height < kTol ? ny : static_cast<int>(ny * width / height);
            nx = std::clamp(nx, 300, 500);
            ny = std::clamp(ny, 300, 500);
        } else {
            nx = ny = 300;
        }
        // Doubling comes after the clamp, so this case can reach 1000 pixels a side. It applies
        // when the area spans the full height of the nesting window.
        if (y0 > w.y0 - kTol && y0 < w.y0 + kTol && y1 > w.y1 - kTol && y1 < w.y1 + kTol &&
            MarkerFile().NestingMethod != NestStandardQuick && m.NestingBusyState == 1) {
            nx *= 2;
            ny *= 2;
        }
        r.pixelX = width / nx;
        r.pixelY = height / ny;
        // The outer rectangle is a little larger than the raster because MeetsFitRect compares
        // strictly: an item whose right edge falls on pixel 0 still counts.
        r.rectLeft = -1;
        r.rectTop = -1;
        r.rectRight = nx + 2;
        r.rectBottom = ny + 2;
        *raster = {0, 0, nx, ny};
        return r.pixelX > kTol && r.pixelY > kTol ? 1 : 0;
    }
    MarkerDisplayHooks& hooks = DisplayHooks();
    const int left = hooks.WorldToScreenX(x0), right = hooks.WorldToScreenX(x1);
    // Screen y may run against world y, so the two ends are sorted; x is taken to grow to the
    // right.
    const int top = std::min(hooks.WorldToScreenY(y0), hooks.WorldToScreenY(y1));
    const int bottom = std::max(hooks.WorldToScreenY(y0), hooks.WorldToScreenY(y1));
    r.rectLeft = left - 1;
    r.rectTop = top - 1;
    r.rectRight = right + 2;
    r.rectBottom = bottom + 2;
    platform::Rect rect{r.rectLeft, r.rectTop, r.rectRight, r.rectBottom};
    auto insideX = [&](int px) {
        const double x = hooks.ScreenToWorldX(px);
        return x >= x0 && x <= x1;
    };
    auto insideY = [&](int py) {
        const double y = hooks.ScreenToWorldY(py);
        return y >= y0 && y <= y1;
    };
    // Rounding can put border pixels outside the area, so each side moves inwards until its pixel
    // maps back inside. The comparison of opposite sides ends the walk when no pixel qualifies,
    // and the collapsed rectangle then fails the size test at the end.
    while (rect.left < rect.right && !insideX(rect.left))
        ++rect.left;
    while (rect.right > rect.left && !insideX(rect.right))
        --rect.right;
    while (rect.top < rect.bottom && !insideY(rect.top))
        ++rect.top;
    while (rect.bottom > rect.top && !insideY(rect.bottom))
        --rect.bottom;
    r.pixelX = std::fabs(hooks.ScreenToWorldX(1) - hooks.ScreenToWorldX(0));
    r.pixelY = std::fabs(hooks.ScreenToWorldY(1) - hooks.ScreenToWorldY(0));
    *raster = rect;
    return rect.right - rect.left > 2 && rect.bottom - rect.top > 2 ? 1 : 0;
}

// Sets up a grid of square pixels of a given size. Bad input, or more than a million pixels along
// a side, returns 0 and leaves the state untouched. Success switches gridMode on, and it stays on
// after the return.
int SetUpFitRect(double x0, double y0, double x1, double y1, double pixel, platform::Rect* raster)
{
    FitRasterState& r = FitRaster();
    if (!(pixel > 1e-6) || !(x1 > x0) || !(y1 > y0) || (x1 - x0) / pixel > 1e6 || (y1 - y0) / pixel > 1e6)
        return 0;
    // Rounds up to whole pixels, so the window may outgrow the request: 10.3 at a pixel of 0.5
    // gives 21 pixels and a window of 10.5. The small deduction keeps a quotient like
    // 20.0000000001 at 20. The centre stays that of the requested rectangle.
    const int nx = std::max(1, static_cast<int>(std::ceil((x1 - x0) / pixel - 1e-9)));
    const int ny = std::max(1, static_cast<int>(std::ceil((y1 - y0) / pixel - 1e-9)));
    r.gridMode = 1;
    r.windowX0 = x0;
    r.windowY0 = y0;
    r.windowX1 = x0 + nx * pixel;
    r.windowY1 = y0 + ny * pixel;
    r.centreX = (x0 + x1) / 2;
    r.centreY = (y0 + y1) / 2;
    r.pixelX = r.pixelY = pixel;
    r.rectLeft = -1;
    r.rectTop = -1;
    r.rectRight = nx + 2;
    r.rectBottom = ny + 2;
    *raster = {0, 0, nx, ny};
    return 1;
}

namespace {

// Cheap box test that spares the region work for items off the raster. An unusable grid mapping
// counts as no contact.
bool MeetsFitRect(const PlacedItem& item)
{
    const FitRasterState& r = FitRaster();
    int left, top, right, bottom;
    if (GridMapping()) {
        const PixelMapping map = FitPixels();
        if (!map.Usable())
            return false;
        left = map.toX(item.minX);
        right = map.toX(item.maxX);
        top = map.toY(item.minY);
        bottom = map.toY(item.maxY);
    } else {
        left = item.boardRect.left;
        right = item.boardRect.right;
        top = item.boardRect.top;
        bottom = item.boardRect.bottom;
    }
    return left < r.rectRight && right > r.rectLeft && top < r.rectBottom && bottom > r.rectTop;
}

}  // namespace

// Grid rows grow with world y, starting at windowY0.
bool FitYUp() { return GridMapping(); }

namespace {

// Null when no outline can be had. The scratch piece has to go back on that path too, so there is
// no early return between taking and releasing it.
std::unique_ptr<platform::Region> PlacedRegion(int index, bool holesFree)
{
    PieceRecord* scratch = AllocScratchPiece();
    std::unique_ptr<platform::Region> region;
    // On the fit grid a hole no piece still to place could use is no free space.
    const FitRasterState& r = FitRaster();
    HoleFilter usable;
    if (r.gridMode)
        usable = [&r](const PieceRecord& hole) {
            // The box starts inverted, so a hole without points gets a hugely negative extent and
            // fails the size tests.
            double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
            for (int i = 0; i < hole.pointCount && i < static_cast<int>(hole.points.size()); ++i) {
                const InterfacePoint& p = hole.points[static_cast<std::size_t>(i)];
                x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x),
                y1 = std::max(y1, p.y);
            }
            return std::fabs(hole.area) >= r.minPieceArea - kTol && x1 - x0 >= r.minPieceLength &&
                   y1 - y0 >= r.minPieceWidth;
        };
    if (GetPlacedOutline(scratch, index, 0))
        region = CreatePieceMinusHolesRegion(scratch, holesFree ? index : -1, FitPixels(), usable);
    ReleaseScratchPiece();
    return region;
}

}  // namespace

// Positive variants turn the item itself and add to the angle left by the variant before, so they
// must run in order from 0, which records the base pose. Even numbers set the angle and odd ones
// mirror it: 0 to 7 give turns of 0, 180, 270 and 90 degrees, each unflipped and flipped relative
// to the base.
std::unique_ptr<platform::Region> CreateItemRegion(int index, int variant)
{
    MarkerState& m = Marker();
    PlacedItem* item = ItemAt(index);
    if (item == nullptr || item->piece == nullptr)
        return nullptr;
    if (variant < 0 && !MeetsFitRect(*item))
        return nullptr;
    FitRasterState& r = FitRaster();
    if (variant == 0) {
        r.variantFlipped = item->transform.flipped;
        r.variantCentreX = (item->minX + item->maxX) / 2;
        r.variantCentreY = (item->minY + item->maxY) / 2;
    } else if (variant > 0) {
        if (variant == 9999) {
            // Maps 0 to 32767 onto -pi to pi, both ends included.
            item->transform.angle = FitRandom() * 2 * kPi / 32767 - kPi;
        } else {
            item->transform.flipped = (variant % 2) ? !r.variantFlipped : r.variantFlipped;
            if (variant == 2)
                item->transform.angle += kPi;
            else if (variant == 4)
                item->transform.angle += kPi / 2;
            else if (variant == 6)
                item->transform.angle -= kPi;
        }
        // Turning shifts the bounding box, so the bounds are renewed first and the box centre is
        // then brought back to the one recorded for variant 0.
        UpdateItemBounds(index, 0);
        MoveItem(index, r.variantCentreX - (item->minX + item->maxX) / 2,
                 r.variantCentreY - (item->minY + item->maxY) / 2);
        // The item keeps its turned pose when null is returned, and the next variant counts on
        // from it.
        if (m.NestingBusyState == 0 &&
            !PlacementAllowed(item->piece, index, item->transform.flipped, item->transform.angle, 1))
            return nullptr;
    }
    std::unique_ptr<platform::Region> region = PlacedRegion(index, variant < 0);
    // A folded item also blocks the space of its mirrored copies. A corner fold adds three: turned
    // by 180 degrees, turned and flipped, and flipped alone. An edge fold adds one. Each copy is
    // posed in the item itself, lined up on the saved maxX and maxY, and the item is restored
    // before the next.
    if (variant == -1 && region != nullptr && item->foldCode > 0) {
        const PlacedItem saved = *item;
        const bool corner = item->foldCode >= DirLeftUp && item->foldCode <= DirRightDown;
        const int copies = corner ? 3 : 1;
        for (int k = 0; k < copies; ++k) {
            if (corner) {
                item->transform.flipped = k == 0 ? saved.transform.flipped : !saved.transform.flipped;
                item->transform.angle = saved.transform.angle + (k < 2 ? kPi : 0.0);
            } else {
                item->transform.flipped = !saved.transform.flipped;
                if (saved.foldCode == DirLeft || saved.foldCode == DirRight)
                    item->transform.angle = saved.transform.angle + kPi;
            }
            UpdateItemBounds(index, 0);
            MoveItem(index, saved.maxX - item->maxX, saved.maxY - item->maxY);
            std::unique_ptr<platform::Region> copy = PlacedRegion(index, true);
            *item = saved;
            if (copy != nullptr)
                *region = region->Union(*copy);
        }
    }
    return region;
}

// Null means that no item gave a region. Variant 0 joins all selected items, whereas a positive
// one returns at the first region made, since the state holds the base pose of a single item.
std::unique_ptr<platform::Region> CreateItemsRegion(int variant)
{
    MarkerState& m = Marker();
    if (!GridMapping())
        CallDisplay(DisplayHooks().UpdateBoardTransform);
    std::unique_ptr<platform::Region> result;
    for (int i = 0; i < m.Items.count; ++i) {
        const bool selected = (ItemAt(i)->flags & ItemSelected) != 0;
        if (selected != (variant >= 0))
            continue;
        std::unique_ptr<platform::Region> one = CreateItemRegion(i, variant);
        if (one == nullptr)
            continue;
        if (result == nullptr) {
            result = std::move(one);
            if (variant > 0)
                return result;
        } else {
            *result = result->Union(*one);
        }
    }
    return result;
}

namespace {

// With testAll the loop goes on after the first overlap so that every selected item gets tested;
// the result is the same.
bool SelectionFree(int testAll)
{
    MarkerState& m = Marker();
    bool free = true;
    for (int i = 0; i < m.Items.count; ++i) {
        if (!(ItemAt(i)->flags & ItemSelected))
            continue;
        if (TestItemOverlap(i, 0)) {
            free = false;
            if (!testAll)
                break;
        }
    }
    return free;
}

}  // namespace

int NudgeSelectedFree(int index, int steps)
{
    MarkerState& m = Marker();
    if (index >= 0) {
        if (ItemAt(index) == nullptr)
            return 0;
        SelectOnlyItem(index);
    }
    // The nudges mostly leave the selection over the piece it lay over.
    std::optional<OverlapRetestScope> retest;
    if (steps >= 1)
        retest.emplace();
    const bool free = SelectionFree(steps < 1);
    if (free || steps < 1)
        return free ? 1 : 0;
    for (int i = 0; i < m.Items.count; ++i)
        if ((ItemAt(i)->flags & ItemSelected) && GetFoldFactor(i) > 2)
            return 0;
    // Inside the nesting window first.
    const NestingWindowValues& w = m.NestingWindow;
    // One common shift is built up for the selection, so its items keep their relative positions.
    // Each item is tested with the shift so far: in a window from 0 to 100, a minX of -3 makes it
    // 3, and a later maxX of 99 cuts it to 1.
    double cx = 0.0, cy = 0.0;
    for (int i = 0; i < m.Items.count; ++i) {
        const PlacedItem& item = *ItemAt(i);
        if (!(item.flags & ItemSelected))
            continue;
        if (item.minX + cx < w.x0)
            cx = w.x0 - item.minX;
        else if (item.maxX + cx > w.x1)
            cx = w.x1 - item.maxX;
        if (item.minY + cy < w.y0)
            cy = w.y0 - item.minY;
        else if (item.maxY + cy > w.y1)
            cy = w.y1 - item.maxY;
    }
    if (cx != 0.0 || cy != 0.0)
        MoveSelectedItems(cx, cy);
    const FitRasterState& raster = FitRaster();
    for (int i = -steps; i <= steps; ++i) {
        for (int j = -steps; j <= steps; ++j) {
            const double dx = 0.9 * i * raster.pixelX, dy = 0.9 * j * raster.pixelY;
            MoveSelectedItems(dx, dy);
            // Index -1 leaves the selection alone and steps 0 makes this a pure test, so the
            // recursion ends after one level.
            if (NudgeSelectedFree(-1, 0))
                return 1;
            MoveSelectedItems(-dx, -dy);
        }
    }
    return 0;
}

// Lends the caller's step sizes to NudgeSelectedFree through the shared pixel size and puts the
// old values back afterwards, as region building relies on them. Steps below twice the flattening
// tolerance are raised to it. A stepX of 1 with steps = 3 searches up to 2.7 either way.
int ResolveSelectedOverlap(int index, int steps, double stepX, double stepY)
{
    FitRasterState& raster = FitRaster();
    const double keptX = raster.pixelX, keptY = raster.pixelY;
    const double least = 2.0 * Marker().FlatteningTolerance;
    raster.pixelX = std::max(stepX, least);
    raster.pixelY = std::max(stepY, least);
    const int result = NudgeSelectedFree(index, steps);
    raster.pixelX = keptX;
    raster.pixelY = keptY;
    return result;
}

}  // namespace laymor
