#pragma once
// Whether a made-to-measure document's geometry is what its dimensions say: each distance
// measures its value (and the value its variables give), a curve's stretch is as long as its
// expression, coincident geometry meets, parallel lines run alike and an equal-distance
// dimension's two distances match. The tests' view of a solved document.
#include <cmath>
#include <string>

#include "datrix/AllData.h"
#include "datrix/Dimension.h"
#include "datrix/DimensionArray.h"
#include "datrix/Line.h"

namespace datrix_testing {

// A curve's stretch is reshaped by a numeric search to this accuracy.
constexpr double kCurveHolds = 2 * CDimCurve::kSolveAccuracy;
constexpr double kHolds = 1e-6;

namespace detail {

inline bool IsLine(CGeometry* g) { return g && g->GetType() == OBJ_LINE; }

inline double Length(double x, double y) { return std::hypot(x, y); }

inline double PointDistance(CGeometry* a, CGeometry* b)
{
    const PointXYZ p = a->GetPosition(), q = b->GetPosition();
    return Length(q.x - p.x, q.y - p.y);
}

// How far a point lies from a line (which runs on without end).
inline double ToLine(CGeometry* point, CLine* line)
{
    const PointXYZ p = point->GetPosition();
    const CPointType& base = line->GetBasePoint();
    const CPointType& dir = line->GetDirection();
    const double n = Length(dir.x, dir.y);
    return n > 0 ? std::fabs((p.x - base.x) * dir.y - (p.y - base.y) * dir.x) / n
                 : PointDistance(point, line);
}

// The sine of the angle between two lines' directions.
inline double Across(CLine* a, CLine* b)
{
    const CPointType &u = a->GetDirection(), &v = b->GetDirection();
    const double n = Length(u.x, u.y) * Length(v.x, v.y);
    return n > 0 ? std::fabs(u.x * v.y - u.y * v.x) / n : 1.0;
}

inline double Distance(CGeometry* a, CGeometry* b)
{
    if (IsLine(a) && IsLine(b)) {
        auto *l = static_cast<CLine*>(a), *m = static_cast<CLine*>(b);
        return Across(l, m) > kHolds ? 0.0 : ToLine(&m->GetBasePoint(), l);
    }
    if (IsLine(a))
        return ToLine(b, static_cast<CLine*>(a));
    if (IsLine(b))
        return ToLine(a, static_cast<CLine*>(b));
    return PointDistance(a, b);
}

inline void Miss(std::string& out, int i, CDimension* d, const char* what, double want, double got)
{
    out += "dimension " + std::to_string(i) + " (kind " + std::to_string(static_cast<int>(d->GetType())) +
           ") " + what + ": wants " + std::to_string(want) + ", measures " + std::to_string(got) + "\n";
}

}  // namespace detail

// The dimensions that do not hold, a line each; empty when every one holds.
inline std::string DimensionsNotHolding(CAllData& doc)
{
    std::string out;
    CDimensionArray* dims = doc.GetDimensionArray();
    for (int i = 0; dims && i < dims->GetSize(); ++i) {
        CDimension* d = dims->GetDimension(i);
        CGeometry *a = d ? d->GetFirstGeom() : nullptr, *b = d ? d->GetSecondGeom() : nullptr;
        if (!a || !b) {
            out += "dimension " + std::to_string(i) + " lacks a geometry\n";
            continue;
        }
        auto check = [&](const char* what, double want, double got, double tolerance) {
            if (!(std::fabs(want - got) <= tolerance))
                detail::Miss(out, i, d, what, want, got);
        };
        switch (d->GetType()) {
        case OBJ_DIMX:
        case OBJ_DIMY:
        case OBJ_DIMXY:
            check("its value", d->GetValueDCM(), d->GetDimLength(), kHolds);
            if (d->GetExpression().GetNumVars() > 0)
                check("its expression", d->Evaluate(), d->GetDimLength(), kHolds);
            break;
        case OBJ_DIMCURVE:
            check("its end points' distance", d->GetValueDCM(), detail::PointDistance(a, b), kHolds);
            check("its expression", d->Evaluate(), d->GetDimLength(), kCurveHolds);
            break;
        case OBJ_DIMCOINCIDENT: check("its coincidence", 0.0, detail::Distance(a, b), kHolds); break;
        case OBJ_DIMPARALLEL:
            if (detail::IsLine(a) && detail::IsLine(b))
                check("its parallels", 0.0, detail::Across(static_cast<CLine*>(a), static_cast<CLine*>(b)),
                      kHolds);
            break;
        case OBJ_DIMEQUALDIST: {
            auto* e = static_cast<CDimEqualDist*>(d);
            if (e->GetThirdGeom() && e->GetFourthGeom())
                check("its equal distances", detail::Distance(a, b),
                      detail::Distance(e->GetThirdGeom(), e->GetFourthGeom()), kHolds);
            break;
        }
        default: break;
        }
    }
    return out;
}

}  // namespace datrix_testing
