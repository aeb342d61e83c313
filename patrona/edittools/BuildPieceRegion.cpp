#include "patrona/edittools/BuildPieceRegion.h"

#include <algorithm>
#include <cmath>

#include "patrona/edittools/BuildPieceNotches.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/CurvePiece.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PathIntersection.h"
#include "patrona/piece/PathPieces.h"

CSampledOutline* ToolPathOutline = nullptr;

void ResetBuildPieceRegion()
{
    delete ToolPathOutline;
    ToolPathOutline = nullptr;
}

double RegionSpacing(double radius) { return std::min(radius, Design().Tolerance); }

namespace {

double SegmentDistance(double ax, double ay, double bx, double by, double x, double y)
{
    const double vx = bx - ax, vy = by - ay;
    const double len2 = vx * vx + vy * vy;
    double t = len2 > 0 ? ((x - ax) * vx + (y - ay) * vy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(ax + t * vx - x, ay + t * vy - y);
}

}  // namespace

CSampledOutline::CSampledOutline(CContourPath& path, double spacing)
{
    const int n = path.GetCount();
    const double step = spacing > 0 ? spacing : Design().Tolerance;
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        const double ax = path.WorldX[size_t(i)], ay = path.WorldY[size_t(i)];
        xs.push_back(ax);
        ys.push_back(ay);
        if (!path.CurveFlags[size_t(i)] && !path.CurveFlags[size_t(j)])
            continue;
        const CCurveSegment* curve = path.GetCurveSegment(i);
        if (!curve)
            continue;
        const double chord = std::hypot(path.WorldX[size_t(j)] - ax, path.WorldY[size_t(j)] - ay);
        // A curve is at most about half as long again as its chord; 4096 samples bound a
        // huge outline sampled at a tiny spacing.
        const int m = int(std::min(4096.0, std::ceil(1.5 * chord / step)));
        for (int k = 1; k < m; ++k) {
            double px = 0, py = 0;
            curve->PointAtFraction(double(k) / m, &px, &py);
            xs.push_back(px);
            ys.push_back(py);
        }
    }
}

int CSampledOutline::TestPoint(double x, double y, double radius) const
{
    const size_t n = xs.size();
    if (n == 0)
        return 0;
    bool inside = false;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        if (SegmentDistance(xs[j], ys[j], xs[i], ys[i], x, y) < radius)
            return 2;
        if ((ys[i] > y) != (ys[j] > y) && x < (xs[j] - xs[i]) * (y - ys[i]) / (ys[j] - ys[i]) + xs[i])
            inside = !inside;
    }
    return inside ? 1 : 0;
}

namespace {

struct Crossing {
    double x = 0, y = 0;
    int segment = 0;       // region segment
    double along = 0;      // straight distance from the segment's start point
    double cutter = 0;     // position along the cutter
    int vertex = -1;       // the region point it takes the place of, or -1
    double fraction = 0;  // along / segment length
};

struct Side {
    std::vector<double> x, y;
    std::vector<int> curve;
    Celement* scratch = nullptr;
};

void CopySeam(CContourPoint& to, const CContourPoint& from)
{
    to.SetCornerType(from.GetCornerType());
    to.SetSeamWidth(from.GetSeamWidth());
    to.SetCornerParam(from.GetCornerParam());
    to.SetSeamOption(from.GetSeamOption());
    to.SetHasSecondSeamWidth(from.HasSecondSeamWidth());
    to.SetSecondSeamWidth(from.GetSecondSeamWidth());
}

void Append(Side& side, CContourPoint* point)
{
    side.x.push_back(point->GetX());
    side.y.push_back(point->GetY());
    side.curve.push_back(point->IsCurve());
}

// The crossing as a point of the side: the region point it falls on, as a corner, or a new
// corner waiting to be graded.
CContourPoint* AddCrossing(Side& side, const Crossing& c, Celement& region, bool starts)
{
    CContourPoint* made = nullptr;
    if (c.vertex >= 0) {
        const CContourPoint& source = *region.GetPointAt(c.vertex);
        made = side.scratch->AppendPointCopy(source, 0);
        made->SetCurve(0);
        made->SetPendingGradePoint(source.GetPendingGradePoint());
        made->SetGradePoint(source.GetPendingGradePoint() ? 0 : 1);
    } else {
        const CContourPoint* before = side.scratch->GetPointCount() > 0 ? side.scratch->GetLastPoint() : nullptr;
        made = side.scratch->AppendNewPoint(c.x, c.y);
        made->SyncSizes();
        made->SetGradePoint(0);
        made->SetPendingGradePoint(1);
        if (before)
            CopySeam(*made, *before);
        if (starts)
            CarryNotchesForward(*made, *region.GetPointAt(c.segment));
    }
    Append(side, made);
    return made;
}

bool CurvedSegment(const Celement& region, int segment, int n)
{
    return region.GetPointAt(segment)->IsCurve() || region.GetPointAt((segment + 1) % n)->IsCurve();
}

// A curve point that keeps a cut curved stretch in shape, at a distance along the path's
// straight segments from point `from`.
void AddSupport(Side& side, CContourPath& path, int from, double distance)
{
    const Cpoint_type at = path.PointAtPolylineDistance(from, distance);
    const CContourPoint* before = side.scratch->GetLastPoint();
    CContourPoint* made = side.scratch->AppendNewPoint(at.x, at.y);
    made->SyncSizes();
    made->SetCurve(1);
    made->SetGradePoint(0);
    if (before)
        CopySeam(*made, *before);
    Append(side, made);
}

// Side from crossing a forward along the region to crossing b, closed along the chord.
Side BuildLineSide(const Crossing& a, const Crossing& b, Celement& region, CContourPath& path, int n)
{
    Side side;
    side.scratch = CreateNewPiece(0);
    if (!side.scratch)
        return side;
    // The base line of the piece the region was first found in goes with every side.
    if (const Cspecial_list* base = region.FindBaseLine()) {
        std::unique_ptr<Cspecial_list> clone(base->Clone(0));
        if (clone)
            side.scratch->AddSpecial(clone.get(), 0, 0, 0, 0);
    }
    AddCrossing(side, a, region, true);
    // Support points only where a crossing falls inside a curved segment.
    const bool supportAfter = a.vertex < 0 && CurvedSegment(region, a.segment, n);
    const bool supportBefore = b.vertex < 0 && CurvedSegment(region, b.segment, n);
    const double lengthA = a.fraction > 0 ? a.along / a.fraction : a.along;
    const bool oneSegment = a.vertex < 0 && b.vertex < 0 && a.segment == b.segment && b.along > a.along;
    if (supportAfter && supportBefore && oneSegment) {
        AddSupport(side, path, a.segment, (a.along + b.along) / 2);
    } else if (supportAfter) {
        AddSupport(side, path, a.segment, a.along + (lengthA - a.along) / 2);
    }
    const double p1 = a.vertex >= 0 ? a.vertex : a.segment + a.fraction;
    double p2 = b.vertex >= 0 ? b.vertex : b.segment + b.fraction;
    if (p2 <= p1)
        p2 += n;
    for (int j = int(std::floor(p1)) + 1; j < p2; ++j) {
        const CContourPoint& source = *region.GetPointAt(j % n);
        CContourPoint* copy = side.scratch->AppendPointCopy(source, 0);
        copy->SetPendingGradePoint(source.GetPendingGradePoint());
        Append(side, copy);
    }
    if (supportBefore && !(supportAfter && oneSegment))
        AddSupport(side, path, b.segment, b.along / 2);
    CContourPoint* last = side.scratch->GetLastPoint();
    CContourPoint* end = AddCrossing(side, b, region, false);
    if (last)
        DropNotchesBeyond(*last, end);
    return side;
}

}  // namespace

int SplitRegionByLine(CContourPath*& region, CPathPieceNode* regionPieces, CPathPieceNode* cutterPieces, double x,
                      double y, double radius)
{
    if (!region || !regionPieces || !cutterPieces || !cutterPieces->piece || !ToolScratchPiece || !ToolPathOutline)
        return 0;
    const int n = region->GetCount();
    if (n < 3 || ToolScratchPiece->GetPointCount() != n)
        return 0;
    const double sigma = RegionSpacing(radius);
    const CPathPiece& line = *cutterPieces->piece;
    const double lx = line.xEnd - line.xStart, ly = line.yEnd - line.yStart;
    const double ll = std::max(1e-12, std::hypot(lx, ly));

    CPathIntersection* chain = IntersectPieceLists(regionPieces, cutterPieces);
    std::vector<Crossing> crossings;
    for (CPathIntersection* r = chain; r; r = r->Next()) {
        Crossing c;
        c.x = r->GetX();
        c.y = r->GetY();
        c.segment = ((r->GetOtherIndex() % n) + n) % n;
        const int next = (c.segment + 1) % n;
        const double sx = region->WorldX[size_t(c.segment)], sy = region->WorldY[size_t(c.segment)];
        const double ex = region->WorldX[size_t(next)], ey = region->WorldY[size_t(next)];
        const double length = std::hypot(ex - sx, ey - sy);
        c.along = std::hypot(c.x - sx, c.y - sy);
        c.fraction = length > 0 ? std::min(c.along / length, 0.999999) : 0.0;
        if (std::hypot(c.x - ex, c.y - ey) < sigma)
            c.vertex = next;
        else if (c.along < sigma)
            c.vertex = c.segment;
        c.cutter = ((c.x - line.xStart) * lx + (c.y - line.yStart) * ly) / ll;
        crossings.push_back(c);
    }
    if (chain)
        chain->DeleteChain();
    if (crossings.size() < 2)
        return 0;
    std::stable_sort(crossings.begin(), crossings.end(),
                     [](const Crossing& a, const Crossing& b) { return a.cutter < b.cutter; });
    for (size_t k = 0; k + 1 < crossings.size(); ++k) {
        const Crossing& c1 = crossings[k];
        const Crossing& c2 = crossings[k + 1];
        if (std::hypot(c2.x - c1.x, c2.y - c1.y) < 2 * radius)
            continue;
        if (ToolPathOutline->TestPoint((c1.x + c2.x) / 2, (c1.y + c2.y) / 2, 2 * radius) != 1)
            continue;
        for (int which = 0; which < 2; ++which) {
            Side side = which == 0 ? BuildLineSide(c1, c2, *ToolScratchPiece, *region, n)
                                   : BuildLineSide(c2, c1, *ToolScratchPiece, *region, n);
            if (!side.scratch)
                continue;
            std::unique_ptr<CContourPath> path = CContourPath::FromWorld(side.x, side.y, 1, side.curve.data());
            auto outline = std::make_unique<CSampledOutline>(*path, sigma);
            if (path->GetCount() < 3 || outline->TestPoint(x, y, radius) != 1) {
                delete side.scratch;
                continue;
            }
            delete region;
            region = path.release();
            delete ToolScratchPiece;
            ToolScratchPiece = side.scratch;
            delete ToolPathOutline;
            ToolPathOutline = outline.release();
            return 1;
        }
    }
    return 0;
}

int GradeMarkedPoints(Celement& piece)
{
    int count = 0;
    for (int i = 0; i < piece.GetPointCount(); ++i) {
        CContourPoint* p = piece.GetPointAt(i);
        if (p->GetPendingGradePoint()) {
            p->SetPendingGradePoint(0);
            p->SetGradePoint(1);
            ++count;
        }
    }
    return count;
}

Celement* MakeScratchFromContour(const Ccont& contour)
{
    Celement* scratch = CreateNewPiece(0);
    if (!scratch)
        return nullptr;
    for (int i = 0; i < contour.GetPointCount(); ++i)
        scratch->AppendPointCopy(*contour.GetPointAt(i), 0)->SetMarked(0);
    NormalizeScratchNotches(*scratch);
    return scratch;
}

int PathBoxesApart(CContourPath& a, CContourPath& b, double margin)
{
    if (a.GetCount() == 0 || b.GetCount() == 0)
        return 0;
    double ax0, ay0, ax1, ay1, bx0, by0, bx1, by1;
    a.GetBounds(ax0, ay0, ax1, ay1);
    b.GetBounds(bx0, by0, bx1, by1);
    return (ax0 + margin > bx1 || ax1 - margin < bx0 || ay0 + margin > by1 || ay1 - margin < by0) ? 1 : 0;
}

int PathsCoincide(const CContourPath& a, const CContourPath& b, double distance)
{
    if (a.GetCount() != b.GetCount())
        return 0;
    for (int i = 0; i < a.GetCount(); ++i)
        if (std::hypot(a.WorldX[size_t(i)] - b.WorldX[size_t(i)], a.WorldY[size_t(i)] - b.WorldY[size_t(i)]) >
            distance)
            return 0;
    return 1;
}
