/*
 * Places components by searching a raster of the marker, in which region holds the occupied cells,
 * rows running along x and cells along y. The constructor sets the world's raster scale first,
 * because the rasters made afterwards depend on it. RunWorld orders the components and RunComps
 * passes them to RunComp, which takes a place from FindPlace and FitAt, tests it exactly, adds the
 * instance to the world and only then paints it. Turned rasters are cached in the component, and
 * off-grid ones in the instance. The region can be cleared by rows and painted again from the
 * world's instances.
 */
#include "laymoralgo/core/NCompRun.h"

#include "laymoralgo/core/EngineServices.h"
#include "laymoralgo/core/NScores.h"

#include <algorithm>
#include <cmath>

namespace {

// The component's outline turned by the orientation about its box centre, mirrored rings
// turned back, and folded.
NShape TurnedOutline(const NComp& comp, int orient, int fold, double scale)
{
    const NBox& b = comp.GetRect();
    NTransform t = OrientTransform(NPos((b.minx + b.maxx) / 2, (b.miny + b.maxy) / 2), orient);
    t.Scale(scale, scale);
    NShape s = comp.GetOutline();
    s.Transform(t);
    if (t.IsMirrored())
        s.ReverseAll();
    // Folding comes after the turn, as in NComp::GetBox, so that a fold code means the same marker
    // direction at any orientation.
    FoldOutline(s.Outer(), fold);
    return s;
}

// The cache slot of a fold code; a code outside the caches is reported and rasterised
// unfolded.
int CacheFold(int fold)
{
    if (NComp::IsFoldIndex(fold))
        return fold;
    EngineFaultAt(1, "raster of a fold code outside the caches");
    return 0;
}

void MakeRaster(NComp& comp, const NWorld& world, int orient, int fold)
{
    // An entry already present is kept as it is, whatever scale it was made at.
    if (comp.Raster(orient, fold))
        return;
    const NShape s = TurnedOutline(comp, orient, fold, world.GetRasterScale());
    auto grid = std::make_unique<NSpanGrid>();
    NPos origin;
    RasterOutline(s, *grid, origin, false);
    const NPos centre = s.Outer().OutlineCentre();
    // What is stored as the origin is the outline's centre measured from the grid's own origin, in
    // cells.
    comp.SetRaster(orient, fold, std::move(grid), centre - origin);
}

int RoundHalfAway(double v) { return static_cast<int>(std::lround(v)); }

}  // namespace

// The component owns the raster, so the reference lasts until its cache entry is cleared or
// replaced. The fold is mapped once, before making and fetching, so both use the same slot and the
// fetch cannot return null.
NSpanGrid& GetRaster(NComp& comp, const NWorld& world, int orient, int fold)
{
    fold = CacheFold(fold);
    MakeRaster(comp, world, orient, fold);
    return *comp.Raster(orient, fold);
}

NPos GetRasterOrigin(NComp& comp, const NWorld& world, int orient, int fold)
{
    fold = CacheFold(fold);
    MakeRaster(comp, world, orient, fold);
    return comp.RasterOrigin(orient, fold);
}

NCompRun::NCompRun(NWorld& world, int cells, int step) : m_world(world)
{
    if (cells < 0) {
        // A negative cells chooses the resolution from the quantity: 30 instances give 5 * 400 =
        // 2000 cells, 200 give 5600, cut to 4096, and none give 256.
        cells = static_cast<int>(std::trunc(std::sqrt(static_cast<double>(world.GetTotalQuantity())))) * 400;
        cells = std::clamp(cells, 256, 4096);
        step = 1;
    } else if (cells < 1 || cells > kMaxCells) {
        EngineFaultAt(1, "component run resolution out of range");
        cells = std::clamp(cells, 1, kMaxCells);
    }
    double width = Bounds().Width();
    // Written as a negation so that a width that is not a number is caught too.
    if (!(width >= 0.001)) {
        // A marker of no length has no raster frame; one unit stands in for it.
        EngineFaultAt(1, "component run over a marker of no length");
        width = 1.0;
    }
    world.SetRasterScale(cells / (width + 0.001));
    m_step = std::max(1, step);
    // Without a bounds instance region stays as it was constructed, and Bounds answers a box of
    // zero size.
    if (NInst* b = world.GetBoundsInst()) {
        NPos origin;
        MakeOutlineRaster(*b->GetComponent(), NPos(0, 0), 0, 0, region, origin);
    }
}

NBox NCompRun::Bounds() const
{
    const NInst* b = m_world.GetBoundsInst();
    return b ? b->GetPlacedBox() : NBox(0, 0, 0, 0);
}

// Higher is better, so places near the low x and y ends win. While m_scoring is set, x is weighted
// by the piece's cells per row: 20 rows of width 10 at (4, 3) score -(0.5 * 4 + 3) = -5, against
// -23 with the fixed weight of 5. An empty raster falls back to the fixed weight, which avoids a
// division by zero.
double NCompRun::Score(const NSpanGrid& piece, const NPos& p)
{
    if (m_scoring) {
        if (piece.RowCount() > 0)
            return -((static_cast<double>(piece.Width()) / piece.RowCount()) * p.x + p.y);
        EngineFaultAt(1, "score of an empty raster");
    }
    return -(5 * p.x + p.y);
}

double NCompRun::ColumnBound(const NSpanGrid& piece, const NPos& offset, int row, double best)
{
    // The score falls by one per column; two columns of slack keep every column that
    // rounding might still let score best.
    const double perRow =
        m_scoring && piece.RowCount() > 0 ? static_cast<double>(piece.Width()) / piece.RowCount() : 5.0;
    // Solves Score for the column where a place in this row would merely equal best. With best
    // -30, weight 5, row 4 and no offset, column 10 ties, and the bound is 12. The weight must
    // stay the same as in Score.
    return -best - perRow * (row + offset.x) - offset.y + 2;
}

void NCompRun::SetRegion(double from, double to)
{
    const double s = RasterScale();
    // The start is rounded down and the end gets one row more, so partly covered rows are
    // included: at scale 10, 2.35 to 4 gives rows 23 to 41. A bound of zero or less means that end
    // of the region.
    const int d = from > 0 ? static_cast<int>(std::trunc(from * s)) : 0;
    const int e = to > 0 ? static_cast<int>(std::trunc(to * s)) + 1 : region.RowCount() - 1;
    region.ClearRange(d, e);
    for (int i = 0; i < m_world.GetNofInsts(); ++i) {
        const NInst* inst = m_world.GetInst(i);
        if (d > s * inst->GetPlacedBox().maxx)
            continue;
        // Clearing wiped these instances' cells too, so those touching the rows are painted again,
        // whole.
        if (e >= s * inst->GetPlacedBox().minx)
            AddToRegion(*inst);
    }
}

int NCompRun::RunWorld(double from, double to, double maxArea, int family, int flags)
{
    // Components come repeated once per instance to place, each run of repeats together:
    // order the distinct components, then give each its repeats.
    std::vector<NComp*> distinct;
    std::vector<int> repeats;
    for (NComp* c : m_world.GetInstsToPlace()) {
        // The family counts only together with a maxArea above zero; otherwise the components pass
        // unfiltered.
        if (maxArea > 0 && !(c->GetArea() < maxArea && c->IsInFamily(family)))
            continue;
        // Only neighbours are joined, so a component that returns after another one becomes a
        // second entry.
        if (!distinct.empty() && distinct.back() == c) {
            ++repeats.back();
            continue;
        }
        distinct.push_back(c);
        repeats.push_back(1);
    }
    // Insertion sort: the order has a tolerance, which a library sort may not be given.
    for (size_t i = 1; i < distinct.size(); ++i)
        for (size_t j = i; j > 0 && CompareAreaDesc(distinct[j - 1], distinct[j]) > 0; --j) {
            // Swapping only on a positive answer keeps equal components in their incoming order;
            // the repeats move along to stay paired.
            std::swap(distinct[j - 1], distinct[j]);
            std::swap(repeats[j - 1], repeats[j]);
        }
    std::vector<NComp*> list;
    for (size_t i = 0; i < distinct.size(); ++i)
        list.insert(list.end(), static_cast<size_t>(repeats[i]), distinct[i]);
    return RunComps(list.data(), static_cast<int>(list.size()), from, to, flags);
}

int NCompRun::RunComps(NComp* const* comps, int count, double from, double to, int flags)
{
    int added = 0;
    for (int i = 0; i < count; ++i)
        added += RunComp(*comps[i], from, to, flags);
    return added;
}

int NCompRun::RunComp(NComp& comp, double from, double to, int flags)
{
    // Asked once before the loop, so this is the most instances one call can place.
    const int n = m_world.GetInstsWanted(comp);
    int added = 0;
    for (int k = 0; k < n; ++k) {
        NPos point;
        int o = 0;
        if (!FindPlace(comp, from, to, point, o, flags))
            break;
        // The raster answers in whole cells and is only as good as its sampling: the place
        // it found gets the exact test before the piece goes in, and the piece enters the
        // raster only once it is in the world.
        auto* inst = new NInst(&comp);
        inst->PlaceAt(point, o, 0);
        // The exact test comes first, and AddInst is not tried if it fails. A refused instance is
        // still owned here and must be deleted. The loop then stops, because region has not
        // changed and another pass would search the same raster.
        if (!IsPlaceFree(m_world, *inst) || m_world.AddInst(inst, false) < 0) {
            delete inst;
            break;
        }
        AddToRegion(*inst);
        ++added;
    }
    return added;
}

bool NCompRun::FindPlace(NComp& comp, double from, double to, NPos& point, int& orient, int flags)
{
    double best = -1e10;
    // The widening uses the orient passed in, not the ones tried below; RunComp passes 0, so it is
    // the unturned width. With from 100 and a width of 30, bit 1 starts the search at 70; bit 2
    // extends the end likewise.
    if (flags & 1)
        from -= comp.GetOrientWidth(orient, 0);
    if (flags & 2)
        to += comp.GetOrientWidth(orient, 0);
    NBox area = Bounds();
    area.minx = from;
    area.maxx = to;
    NPos bestPoint;
    int bestOrient = orient;
    for (int a : m_world.GetAllowedOrients(comp, 1)) {
        NPos p;
        const double s = FitAt(comp, a, false, best, area, p);
        // FitAt hands best back when it finds nothing better. The margin lets an earlier
        // orientation keep a tie.
        if (s > best + 0.001) {
            best = s;
            bestOrient = a;
            bestPoint = p;
        }
    }
    // An untouched starting value means that no orientation fitted, and point and orient stay as
    // the caller set them.
    if (!(best > -1e10))
        return false;
    point = bestPoint;
    orient = bestOrient;
    return true;
}

double NCompRun::FitAt(NComp& comp, int orient, bool mirror, double best, const NBox& area, NPos& point)
{
    const double s = RasterScale();
    const int rowLo = static_cast<int>(std::trunc(s * area.minx));
    const int rowHi = static_cast<int>(std::trunc(s * area.maxx));
    const int colLo = static_cast<int>(std::trunc(s * area.miny));
    const int colHi = static_cast<int>(std::trunc(s * area.maxy));
    // A piece longer or wider than the region never fits: no raster is made for it.
    if (comp.GetOrientWidth(orient, 0) * s > region.RowCount() + 1 ||
        comp.GetOrientHeight(orient, 0) * s > region.Width() + 1)
        return best;
    NSpanGrid& P = GetRaster(comp, m_world, orient, 0);
    const NPos offset = GetRasterOrigin(comp, m_world, orient, 0);
    const bool old = m_scoring;
    // Score and ColumnBound both read this flag, so it must hold for the whole search and be put
    // back afterwards.
    m_scoring = true;
    double score = best;
    NPos cell(-1, -1);
    FitSearch(*this, P, offset, mirror, cell, score, rowLo, colLo, rowHi, colHi, m_step);
    m_scoring = old;
    // A cell still at -1 means the search found nothing, and point is left alone. Otherwise cells
    // go back to marker units: cell (50, 30) at scale 20 gives (2.5, 1.5).
    if (cell.x >= 0)
        point = NPos(cell.x / s, cell.y / s);
    return score;
}

// Paints without an exact test and does not add the instance to the world. The caller owns the
// result, and unless it enters the world, SetRegion and RepaintRows will not paint it again after
// clearing.
NInst* NCompRun::MakeInst(NComp& comp, const NPos& point, int orient)
{
    NInst* inst = new NInst(&comp);
    inst->PlaceAt(point, orient, 0);
    AddToRegion(*inst);
    return inst;
}

const NSpanGrid& NCompRun::RegionRaster(const NInst& inst, int& row, int& cell)
{
    NComp& comp = *inst.GetComponent();
    const NPos p = inst.GetPlacedBox().MinCorner();
    const int orient = inst.GetOrient(), fold = inst.GetFold();
    // On whole cells the component's cached raster serves for any position. Off the grid the
    // outline cuts the cells differently, so the instance keeps a raster of its own, made again
    // when the component, position, orientation, fold, scale or frame no longer matches.
    if (OnGrid(p, row, cell))
        return GetRaster(comp, m_world, orient, fold);
    const double scale = RasterScale();
    const NPos frame = Bounds().MinCorner();
    const NInstRaster* r = inst.offGridRaster.get();
    if (!r || !r->Matches(&comp, p, orient, fold, scale, frame)) {
        auto made = std::make_shared<NInstRaster>();
        made->comp = &comp;
        made->at = p;
        made->orient = orient;
        made->fold = fold;
        made->scale = scale;
        made->frame = frame;
        MakeOutlineRaster(comp, p, orient, fold, made->grid, made->origin);
        r = made.get();
        // Moving the shared pointer hands over ownership without moving the raster, so r stays
        // valid.
        inst.offGridRaster = std::move(made);
    }
    row = static_cast<int>(std::trunc(r->origin.x));
    cell = static_cast<int>(std::trunc(r->origin.y));
    return r->grid;
}

void NCompRun::AddToRegion(const NInst& inst)
{
    int row = 0, cell = 0;
    const NSpanGrid& raster = RegionRaster(inst, row, cell);
    region.Paint(raster, row, cell);
}

bool NCompRun::RegionRows(const NWorld& world, int first, int& from, int& to)
{
    // Starting with an inverted range makes the result false when there are no instances from
    // first on.
    from = region.RowCount();
    to = -1;
    for (int i = std::max(first, 0); i < world.GetNofInsts(); ++i) {
        int row = 0, cell = 0;
        const NSpanGrid& raster = RegionRaster(*world.GetInst(i), row, cell);
        from = std::min(from, row);
        to = std::max(to, row + raster.RowCount() - 1);
    }
    // Clipping keeps the range within the region: a raster of 20 rows at row 90 in a region of 100
    // gives 90 to 99.
    from = std::max(from, 0);
    to = std::min(to, region.RowCount() - 1);
    return from <= to;
}

void NCompRun::RepaintRows(int from, int to)
{
    region.ClearRange(from, to);
    for (int i = 0; i < m_world.GetNofInsts(); ++i) {
        const NInst& inst = *m_world.GetInst(i);
        int row = 0, cell = 0;
        const NSpanGrid& raster = RegionRaster(inst, row, cell);
        // Both ends are inclusive: 5 rows from row 8 reach row 12, so a range starting at 12
        // includes the instance and one starting at 13 does not. It is painted whole, also beyond
        // the cleared rows, where its cells are already set.
        if (row <= to && row + raster.RowCount() - 1 >= from)
            region.Paint(raster, row, cell);
    }
}

bool NCompRun::OnGrid(const NPos& p, int& ix, int& iy) const
{
    const double s = RasterScale();
    const NBox b = Bounds();
    const double xs = s * (p.x - b.minx), ys = s * (p.y - b.miny);
    // The nearest cell is set even when the answer is false. At scale 20 from a zero corner, 1.25
    // is cell 25 and on the grid, while 1.26 gives 25.2 and is not.
    ix = RoundHalfAway(xs);
    iy = RoundHalfAway(ys);
    return std::fabs(xs - ix) < 0.001 && std::fabs(ys - iy) < 0.001;
}

// Paints a component that has no instance, so an off-grid raster is used once and dropped. Nothing
// records the painting, and clearing those rows loses it.
void NCompRun::AddCompRaster(NComp& comp, const NPos& p, int orient, int fold)
{
    int ix = 0, iy = 0;
    if (!OnGrid(p, ix, iy)) {
        NSpanGrid grid;
        NPos g;
        MakeOutlineRaster(comp, p, orient, fold, grid, g);
        region.Paint(grid, static_cast<int>(std::trunc(g.x)), static_cast<int>(std::trunc(g.y)));
        return;
    }
    region.Paint(GetRaster(comp, m_world, orient, fold), ix, iy);
}

void NCompRun::MakeOutlineRaster(const NComp& comp, const NPos& p, int orient, int fold, NSpanGrid& grid,
                                 NPos& origin)
{
    NShape s = TurnedOutline(comp, orient, fold, 1.0);
    const NBox box = s.BoundingBox();
    // Puts the lower left corner of the turned and folded box at p. This comes before scaling
    // because p is in marker units.
    s.Translate(p.x - box.minx, p.y - box.miny);
    const double scale = RasterScale();
    NTransform t;
    t.Scale(scale, scale);
    s.Transform(t);
    const NBox scaled = s.BoundingBox();
    const NBox bounds = Bounds();
    if (scaled.minx < bounds.minx)
        s.Translate(bounds.minx - scaled.minx, 0);
    if (scaled.miny < bounds.miny)
        s.Translate(0, bounds.miny - scaled.miny);
    RasterOutline(s, grid, origin, true);
}

double NCompRun::OccupiedArea(const NBox& rect) const
{
    const double s = RasterScale();
    const NBox b = Bounds();
    const int c = RoundHalfAway(s * (rect.minx - b.minx));
    const int f = RoundHalfAway(s * (rect.miny - b.miny));
    // Taking off 0.001 first stops rounding noise from adding a cell: at scale 10 a width of 2
    // gives 19.99, hence 20 cells, where 2.0000001 would otherwise give 21.
    const int w = static_cast<int>(std::ceil(s * (rect.Width() - 0.001)));
    const int h = static_cast<int>(std::ceil(s * (rect.Height() - 0.001)));
    const double m = region.CountInRect(c, f, w, h);
    // Dividing twice by the scale turns cells into area, so 300 cells at scale 10 are 3 units. The
    // cap is needed because partly covered cells count whole.
    return std::min(m / s / s, rect.Width() * rect.Height());
}
