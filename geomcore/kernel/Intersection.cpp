// The segment-pair entry, the export over records, and the helpers shared by the
// curve intersections. The line and arc cases live in IntersectionLineArc.cpp.

#include "geomcore/kernel/Intersection.h"

#include <memory>
#include <typeinfo>

#include "geomcore/kernel/GeomArc.h"
#include "geomcore/kernel/GeomBezier3.h"
#include "geomcore/kernel/GeomLine.h"
#include "geomcore/kernel/IntersectLineBezier.h"
#include "geomcore/kernel/TempSegments.h"

namespace {

template <typename T>
T* CastOrThrow(GeomSegment* s)
{
    // Most segments are exactly of the class asked: the complete object is then
    // the one asked for, found from the vtable without a search of the classes.
    if (s && typeid(*s) == typeid(T))
        return static_cast<T*>(dynamic_cast<void*>(s));
    // A class derived from T is found here; a null pointer or a class that does not fit gives null
    // and throws.
    T* t = dynamic_cast<T*>(s);
    if (!t)
        ThrowAlgoException(AlgoNoMemory);
    return t;
}

}  // namespace

short IntersectSegments(IntersectionRecord* out, GeomSegment* a, GeomSegment* b, double tol)
{
    if (!a || !b)
        return 0;
    // Boxes are compared before any casting or solving; on this return out is left untouched.
    if (!GeomBoundBox::Overlaps(a->GetBoundBox(), b->GetBoundBox(), tol))
        return 0;
    const int ka = a->kind, kb = b->kind;
    if (ka == GeomKindLine && kb == GeomKindLine)
        return IntersectLineLine(out, CastOrThrow<GeomLine>(a), CastOrThrow<GeomLine>(b), tol);
    if (ka == GeomKindArc && kb == GeomKindArc)
        return IntersectArcArc(out, CastOrThrow<GeomArc>(a), CastOrThrow<GeomArc>(b), tol);
    if (ka == GeomKindBezier3 && kb == GeomKindBezier3)
        return IntersectBezierBezier(out, CastOrThrow<GeomBezier3>(a), CastOrThrow<GeomBezier3>(b), tol);
    // A mixed pair matches in either order and is passed on unswapped, so that ratio1 stays with
    // a.
    auto pair = [&](int k1, int k2) { return (ka == k1 && kb == k2) || (ka == k2 && kb == k1); };
    if (pair(GeomKindLine, GeomKindArc))
        return IntersectLineArc(out, a, b, tol);
    if (pair(GeomKindLine, GeomKindBezier3))
        return IntersectLineBezier(out, a, b, tol);
    if (pair(GeomKindArc, GeomKindBezier3))
        return IntersectArcBezier(out, a, b, tol);
    return 0;
}

int HasNearPoint(int n, const InterfacePoint* points, const InterfacePoint& p, double tol)
{
    for (int i = 0; i < n; ++i)
        if (PointsEqual(points[i], p, tol))
            return 1;
    return 0;
}

bool SwapIfOutOfOrder(int i, int j, double* keys, double* values, InterfacePoint* points)
{
    // The comparison is strict: equal keys are not exchanged, which makes SortByParameter stable.
    // All three arrays move together so that a contact keeps its values.
    if (!(keys[j] < keys[i]))
        return false;
    std::swap(keys[i], keys[j]);
    std::swap(values[i], values[j]);
    std::swap(points[i], points[j]);
    return true;
}

void SortByParameter(int n, double* keys, double* values, InterfacePoint* points)
{
    // Each pass carries the greatest remaining key to position end; n of 0 or 1 does nothing. Keys
    // 0.9, 0.2, 0.5 become 0.2, 0.5, 0.9 in the first pass.
    for (int end = n - 1; end >= 1; --end)
        for (int j = 0; j < end; ++j)
            SwapIfOutOfOrder(j, j + 1, keys, values, points);
}

short Segment_Segment_Intersection(const InterfaceSegment& first, const InterfaceSegment& second, double tol,
                                   double* ratios1, double* ratios2, InterfacePoint* points)
{
    // Owned here, so both temporaries are released also when a case routine throws.
    std::unique_ptr<GeomSegment> a(CreateTempSegment(first));
    std::unique_ptr<GeomSegment> b(CreateTempSegment(second));
    // Contacts must start at 0: the arc routines set them to 1 for tangential records and do not
    // clear them. The mark itself is not exported.
    IntersectionRecord records[IntersectionCapacity] = {};
    const short count = IntersectSegments(records, a.get(), b.get(), tol);
    for (int i = 0; i < count; ++i) {
        points[i] = records[i].point;
        ratios1[i] = records[i].ratio1;
        ratios2[i] = records[i].ratio2;
    }
    return count;
}
