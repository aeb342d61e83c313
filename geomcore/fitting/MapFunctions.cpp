/*
 * Maps points of a domain rectangle into a region bounded by four curves. MapFunction turns a
 * point into fractions u and v, CoonPatch asks the four boundary functions for points at those
 * fractions and blends them, and BoundaryContour turns a fraction of its length into one segment
 * and a ratio on it. A map needs a bound domain and a loaded shape before it can evaluate. The
 * segments of all four boundaries point into one shared point store, so boundaries are freed
 * before it. Binding can also build the axis table, whose lines stand where a boundary passes from
 * one segment to the next.
 */
#include "geomcore/fitting/MapFunctions.h"

#include <algorithm>
#include <new>
#include <set>
#include <utility>

#include "geomcore/kernel/ContourLoading.h"
#include "geomcore/kernel/TempSegments.h"

namespace {

// Takes the pointer by reference and nulls it, so a second call on the same owner does nothing.
// Null entries in the list are harmless to delete, which GetAxis relies on when it fails halfway.
void FreeTable(InterfaceList*& table)
{
    if (table == nullptr)
        return;
    for (InterfaceSegment* r : *table)
        delete r;
    delete table;
    table = nullptr;
}

// Below 0 or not a number: 0; above 1: 1 (the order of the tests matters for NaN).
double ClampUnit(double w)
{
    if (w > 1.0)
        w = 1.0;
    // NaN fails both comparisons, and the negation sends it to 0; a plain test for w < 0.0 would
    // let it through.
    if (!(w >= 0.0))
        w = 0.0;
    return w;
}

InterfaceSegment* LineRecord(const InterfacePoint& a, const InterfacePoint& b)
{
    auto* r = new InterfaceSegment();
    r->kind = InterfaceKindLine;
    r->start = a;
    r->end = b;
    return r;
}

}  // namespace

// ---- MapFunctionBase --------------------------------------------------------------

MapFunctionBase::MapFunctionBase(MapFunctionBase&& other) noexcept
    : domain(other.domain), range(other.range), axisTableSet(other.axisTableSet), axisTable(other.axisTable)
{
    // Ownership of the table moves here; without the reset both destructors would free the same
    // list. The domain and range are only borrowed, so the source may keep its pointers.
    other.axisTable = nullptr;
    other.axisTableSet = 0;
}

MapFunctionBase& MapFunctionBase::operator=(MapFunctionBase&& other) noexcept
{
    if (this != &other) {
        // The table held so far is freed before its pointer is overwritten, and the
        // self-assignment test above keeps this from destroying the table being moved.
        FreeTable(axisTable);
        domain = other.domain;
        range = other.range;
        axisTableSet = other.axisTableSet;
        axisTable = other.axisTable;
        other.axisTable = nullptr;
        other.axisTableSet = 0;
    }
    return *this;
}

MapFunctionBase::~MapFunctionBase() { FreeTable(axisTable); }

InterfaceList* MapFunctionBase::GetAxis(DomainType*) { return nullptr; }

void MapFunctionBase::Bind(DomainType* d, RangeType* r, int buildAxis)
{
    domain = d;
    range = r;
    if (buildAxis != 0) {
        // The new table is built before the old one is dropped, so an exception from GetAxis
        // leaves the old table in place, although domain and range are already replaced.
        InterfaceList* table = GetAxis(d);
        DeleteAxisTable();
        axisTable = table;
        axisTableSet = 1;
    } else {
        DeleteAxisTable();
    }
}

void MapFunctionBase::setMapping(DomainType* d, RangeType* r, int buildAxis)
{
    Bind(d, r, buildAxis);
    // Null arguments are accepted: the binding stands and only the corners are left unwritten.
    if (d == nullptr || r == nullptr)
        return;
    // The two missing corners mix coordinates of the given ones: bottomLeft (0, 0) and topRight
    // (4, 3) give topLeft (0, 3) and bottomRight (4, 0).
    r->topLeft = {d->bottomLeft.x, d->topRight.y};
    r->topRight = d->topRight;
    r->bottomLeft = d->bottomLeft;
    r->bottomRight = {d->topRight.x, d->bottomLeft.y};
}

void MapFunctionBase::InitMapping(DomainType* d, RangeType* r, int buildAxis) { Bind(d, r, buildAxis); }

// The map later frees both the list and its records with delete, so they must come from new and
// have no other owner.
void MapFunctionBase::LoadAxisTable(InterfaceList* table)
{
    DeleteAxisTable();
    axisTable = table;
    axisTableSet = 1;
}

void MapFunctionBase::DeleteAxisTable()
{
    if (axisTable == nullptr)
        return;
    FreeTable(axisTable);
    axisTableSet = 0;
}

// ---- CoonMapFunctionBase ----------------------------------------------------------

InterfacePoint CoonMapFunctionBase::MapFunction(double x, double y)
{
    if (domain == nullptr)
        ThrowAlgoException(AlgoInvalidInput);
    // With an origin of 10 and a width of 40, x = 20 gives u = 0.25. A zero width gives NaN or an
    // infinity, which the clamp still turns into 0 or 1.
    double u = ClampUnit((x - domain->bottomLeft.x) / domain->width);
    double v = ClampUnit((y - domain->bottomLeft.y) / domain->height);
    return CoonPatch(u, v);
}

InterfacePoint CoonMapFunctionBase::CoonPatch(double& u, double& v)
{
    const InterfacePoint c1v = c1(v), c10 = c1(0.0), c11 = c1(1.0);
    const InterfacePoint c2v = c2(v), c20 = c2(0.0), c21 = c2(1.0);
    const InterfacePoint d1u = d1(u), d2u = d2(u);
    // Works on one coordinate. Each side curve contributes only its departure from the straight
    // line between its own ends, and the bottom and top curves are added in full. At v = 0 the
    // side terms cancel and d1(u) remains; at u = 0 the result is c1(v) only if the curves meet at
    // the corners.
    auto blend = [&](double a, double a0, double a1, double b, double b0, double b1, double e, double f) {
        return (1.0 - u) * (a - (1.0 - v) * a0 - v * a1) + u * (b - (1.0 - v) * b0 - v * b1) + (1.0 - v) * e +
               v * f;
    };
    return {blend(c1v.x, c10.x, c11.x, c2v.x, c20.x, c21.x, d1u.x, d2u.x),
            blend(c1v.y, c10.y, c11.y, c2v.y, c20.y, c21.y, d1u.y, d2u.y)};
}

// Takes the corners from the ends of c1 and c2 alone; d1 and d2 are not asked. At u = v = 0.5 the
// result is the mean of the four corners.
InterfacePoint CoonMapFunctionBase::Bilinear(double& u, double& v)
{
    const InterfacePoint c10 = c1(0.0), c11 = c1(1.0), c20 = c2(0.0), c21 = c2(1.0);
    return {(1.0 - u) * ((1.0 - v) * c10.x + v * c11.x) + u * ((1.0 - v) * c20.x + v * c21.x),
            (1.0 - u) * ((1.0 - v) * c10.y + v * c11.y) + u * ((1.0 - v) * c20.y + v * c21.y)};
}

// ---- BoundaryContour --------------------------------------------------------------

void BoundaryContour::Load(const InterfaceList& list, PointDeque* points)
{
    ClearSegments();
    BuildGeomContour(list, 0, segments, points, nullptr, -1.0, 1);
}

// Lengths, fractions and running sums keep their old values here, so a Load must be followed by
// Parametrise before points are asked for.
void BoundaryContour::ClearSegments()
{
    DeleteSegmentRange(segments.begin(), segments.end());
    segments.clear();
}

double BoundaryContour::ComputeLengths(double tolerance)
{
    totalLength = 0.0;
    lengths.clear();
    for (auto it = segments.begin(); it != segments.end();) {
        const double L = (*it)->CalculateLength(tolerance);
        // The negated test also drops a NaN length. The size is read anew each time, so lengths 0,
        // 5, 0 leave the 5 and lengths 0, 0 leave the last one: the contour is not emptied.
        if (segments.size() > 1 && !(L > 0.0)) {
            delete *it;
            it = segments.erase(it);
            continue;
        }
        totalLength += L;
        lengths.push_back(L);
        ++it;
    }
    return totalLength;
}

// Lengths 2, 3 and 5 give fractions 0.2, 0.3, 0.5 and running sums 0.2, 0.5, 1.0.
void BoundaryContour::Parametrise(double tolerance)
{
    fractions.clear();
    runningSums.clear();
    const double total = ComputeLengths(tolerance);
    if (total > 0.0) {
        double s = 0.0;
        for (double L : lengths) {
            const double f = L / total;
            fractions.push_back(f);
            s += f;
            runningSums.push_back(s);
        }
    } else {
        // A boundary without length gets one fraction and no running sums; PointAtFraction answers
        // for a single segment before it looks at either.
        fractions.push_back(0.0);
    }
}

InterfacePoint BoundaryContour::PointAtFraction(double t)
{
    if (segments.empty())
        ThrowAlgoException(AlgoDegenerate);
    if (segments.size() == 1 || t == 0.0)
        return segments.front()->EvaluateAtRatio(t);
    if (t >= 1.0)
        return segments.back()->EvaluateAtRatio(1.0);
    if (fractions.empty() || runningSums.size() != segments.size() || fractions.size() != segments.size())
        ThrowAlgoException(AlgoDegenerate);
    // Finds the first segment whose running sum reaches t. With sums 0.2, 0.5, 1.0, t = 0.35 picks
    // the second segment, which starts at 0.2, and gives the ratio 0.15 / 0.3 = 0.5. A t exactly
    // on a joint gives the end of the earlier segment.
    auto found = std::lower_bound(runningSums.begin(), runningSums.end(), t);
    // Rounding can leave the final sum slightly below 1, so a t just under 1 may lie past it and
    // belongs to the last segment.
    std::size_t i = found == runningSums.end() ? segments.size() - 1
                                               : static_cast<std::size_t>(found - runningSums.begin());
    const double start = runningSums[i] - fractions[i];
    double r = 0.0;
    const double rest = 1.0 - start;
    // A segment starting within 1e-12 of the end has almost no share to divide by; its start point
    // is used instead.
    if (!(rest > -1e-12 && rest < 1e-12))
        r = (t - start) / fractions[i];
    if (!(r >= 0.0))
        r = 0.0;
    if (r > 1.0)
        r = 1.0;
    return segments[i]->EvaluateAtRatio(r);
}

// ---- ShapeMapFunctionBase ---------------------------------------------------------

ShapeMapFunctionBase::ShapeMapFunctionBase()
{
    try {
        pointStore = std::make_unique<PointDeque>();
    } catch (const std::bad_alloc&) {
        ThrowAlgoException(AlgoNoMemory);
    }
}

ShapeMapFunctionBase::ShapeMapFunctionBase(const InterfaceList* topList, const InterfaceList* bottomList,
                                           const InterfaceList* leftList, const InterfaceList* rightList,
                                           double tolerance)
    : ShapeMapFunctionBase()
{
    // The delegated constructor has finished by now, so if loading throws, the destructor still
    // runs and frees what was made.
    LoadShape(topList, bottomList, leftList, rightList, tolerance);
}

ShapeMapFunctionBase& ShapeMapFunctionBase::operator=(ShapeMapFunctionBase&& other) noexcept
{
    if (this != &other) {
        // The boundaries point into the point store: they go before it.
        top.reset();
        bottom.reset();
        left.reset();
        right.reset();
        // Moves only the base part of the source; its boundaries and store are still intact for
        // the lines below.
        CoonMapFunctionBase::operator=(std::move(other));
        pointStore = std::move(other.pointStore);
        shapeLoaded = other.shapeLoaded;
        top = std::move(other.top);
        bottom = std::move(other.bottom);
        left = std::move(other.left);
        right = std::move(other.right);
    }
    return *this;
}

ShapeMapFunctionBase::~ShapeMapFunctionBase() { DeleteShape(); }

BoundaryContour& ShapeMapFunctionBase::Existing(const std::unique_ptr<BoundaryContour>& boundary)
{
    // A map whose boundaries were never made (or were freed) has no curve to give.
    if (!boundary)
        ThrowAlgoException(AlgoDegenerate);
    return *boundary;
}

InterfacePoint ShapeMapFunctionBase::c1(double v) { return Existing(left).PointAtFraction(v); }
InterfacePoint ShapeMapFunctionBase::c2(double v) { return Existing(right).PointAtFraction(v); }
InterfacePoint ShapeMapFunctionBase::d1(double u) { return Existing(bottom).PointAtFraction(u); }
InterfacePoint ShapeMapFunctionBase::d2(double u) { return Existing(top).PointAtFraction(u); }

void ShapeMapFunctionBase::LoadShape(const InterfaceList* topList, const InterfaceList* bottomList,
                                     const InterfaceList* leftList, const InterfaceList* rightList,
                                     double tolerance)
{
    // Drops the old boundaries and the old axis table; a table for the new shape comes with the
    // next binding that asks for one.
    NewShape();
    LoadTopContour(topList, tolerance);
    LoadBottomContour(bottomList, tolerance);
    LoadLeftContour(leftList, tolerance);
    LoadRightContour(rightList, tolerance);
    shapeLoaded = 1;
}

void ShapeMapFunctionBase::LoadBoundary(BoundaryContour* boundary, const InterfaceList* list,
                                        double tolerance)
{
    // The boundary is null until NewShape has run, so a single contour cannot be loaded before
    // that.
    if (list == nullptr || boundary == nullptr)
        ThrowAlgoException(AlgoInvalidInput);
    boundary->Load(*list, pointStore.get());
    boundary->Parametrise(tolerance);
}

void ShapeMapFunctionBase::LoadTopContour(const InterfaceList* list, double tolerance)
{
    LoadBoundary(top.get(), list, tolerance);
}
void ShapeMapFunctionBase::LoadBottomContour(const InterfaceList* list, double tolerance)
{
    LoadBoundary(bottom.get(), list, tolerance);
}
void ShapeMapFunctionBase::LoadLeftContour(const InterfaceList* list, double tolerance)
{
    LoadBoundary(left.get(), list, tolerance);
}
void ShapeMapFunctionBase::LoadRightContour(const InterfaceList* list, double tolerance)
{
    LoadBoundary(right.get(), list, tolerance);
}

void ShapeMapFunctionBase::NewShape()
{
    DeleteShape();
    try {
        top = std::make_unique<BoundaryContour>();
        bottom = std::make_unique<BoundaryContour>();
        left = std::make_unique<BoundaryContour>();
        right = std::make_unique<BoundaryContour>();
    } catch (const std::bad_alloc&) {
        // Boundaries already made are dropped, so after a failure there are none rather than some.
        DeleteShape();
        ThrowAlgoException(AlgoNoMemory);
    }
}

void ShapeMapFunctionBase::DeleteShape()
{
    // The grid lines were derived from the boundaries, so they go with them.
    DeleteAxisTable();
    top.reset();
    bottom.reset();
    left.reset();
    right.reset();
}

InterfaceList* ShapeMapFunctionBase::GetAxis(DomainType* d)
{
    if (shapeLoaded == 0 || d == nullptr || !top || !bottom || !left || !right)
        return nullptr;
    // Collects the positions where segments end. Top fractions 0.5, 0.5 and bottom fractions 0.25,
    // 0.75 give 0.25, 0.5 and 1.0: the set sorts them and merges equal sums. On a domain from x =
    // 0 to 8 the lines stand at 2, 4 and 8.
    auto sums = [](std::set<double>& into, const BoundaryContour& b) {
        double s = 0.0;
        for (double f : b.fractions) {
            s += f;
            into.insert(s);
        }
    };
    std::set<double> across, up;
    sums(across, *top);
    sums(across, *bottom);
    sums(up, *left);
    sums(up, *right);
    auto table = std::make_unique<InterfaceList>();
    try {
        for (double w : across) {
            const double x = (1.0 - w) * d->bottomLeft.x + w * d->topRight.x;
            // The slot exists before the record is made, so a failing push_back cannot lose a
            // record that nothing points to yet.
            table->push_back(nullptr);
            table->back() = LineRecord({x, d->bottomLeft.y}, {x, d->topRight.y});
        }
        for (double w : up) {
            const double y = (1.0 - w) * d->bottomLeft.y + w * d->topRight.y;
            table->push_back(nullptr);
            table->back() = LineRecord({d->bottomLeft.x, y}, {d->topRight.x, y});
        }
    } catch (const std::bad_alloc&) {
        // The unique_ptr would delete the list but not its records, so the list is released and
        // freed with them.
        InterfaceList* made = table.release();
        FreeTable(made);
        ThrowAlgoException(AlgoNoMemory);
    }
    if (table->empty())
        return nullptr;
    return table.release();
}
