// Contour upkeep shared by the operations that change a point ring: loops cut off at
// self-intersections, points inserted with their references kept valid, copies of
// points appended, and the graded positions of a piece gathered in a fixed order.

#include <algorithm>
#include <cmath>
#include <vector>

#include "patrona/grading/GradeBetween.h"
#include "patrona/internals/Dimensions.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/piece/Contour.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PlaneGeometry.h"

namespace {

struct SegmentEnds {
    double ax, ay, a1x, a1y, bx, by, b1x, b1y;
};

// Rules out two segments joined by a third that is too short to matter, then leaves the geometry
// to IntersectSegmentPair. x and y are written only when the answer is true.
bool CrossAt(const Ccont& contour, int i, int j, const SegmentEnds& e, double& x, double& y, double tolerance)
{
    const int n = contour.GetPointCount();
    if (n == 0)
        return false;
    const double limit = 2.0 * CurrentTolerance();
    // Segments one short segment apart meet at that segment, which is no crossing.
    if (((i + 2) % n) == j % n && std::hypot(e.bx - e.a1x, e.by - e.a1y) < limit)
        return false;
    // The same test with segment j in front of the short one and segment i behind it, as with i =
    // 0 and j = 4 in a ring of six points.
    if (i % n == (j + 2) % n && std::hypot(e.b1x - e.ax, e.b1y - e.ay) < limit)
        return false;
    double cx = 0.0, cy = 0.0;
    if (!IntersectSegmentPair(&e.ax, &e.ay, &e.a1x, &e.a1y, &e.bx, &e.by, &e.b1x, &e.b1y, &cx, &cy,
                              tolerance))
        return false;
    x = cx;
    y = cy;
    return true;
}

// The crossing point C after point i: position (x, y) at the base size, its other sizes
// where the segment i lands at the same fraction, seam width and corner type of point i.
CContourPoint* InsertCrossingPoint(Ccont& contour, int i, double x, double y)
{
    const int n = contour.GetPointCount();
    CContourPoint* a = contour.GetPointAt(i);
    CContourPoint* b = contour.GetPointAt((i + 1) % n);
    const double length = std::hypot(b->GetX() - a->GetX(), b->GetY() - a->GetY());
    // Fraction of the way from a to b, measured at the base size. With a at (0, 0), b at (10, 0)
    // and the crossing at (4, 0) it is 0.4, so a size whose ends lie at x 0 and 20 gets x 8. A
    // segment of no length gives 0, which puts the point on a.
    const double t = length > 0.0 ? std::hypot(x - a->GetX(), y - a->GetY()) / length : 0.0;
    auto* c = new CContourPoint(x, y, 0, 0);
    c->SetSeamWidth(a->GetSeamWidth());
    c->SetCornerType(a->GetCornerType());
    contour.InsertAt(i + 1, c);
    const CDesignContext& d = Design();
    for (int s = 0; s < d.SizeCount; ++s) {
        if (s == d.BaseSizeIndex)
            continue;
        c->SetXAtSize(s, a->GetXAtSize(s) + t * (b->GetXAtSize(s) - a->GetXAtSize(s)));
        c->SetYAtSize(s, a->GetYAtSize(s) + t * (b->GetYAtSize(s) - a->GetYAtSize(s)));
    }
    contour.InvalidatePaths();
    return c;
}

// What the removed points of a loop leave to the crossing point.
struct RemovedPoints {
    int count = 0;
    bool anyGrade = false;
    bool firstCurve = false;
    bool lastCurve = false;
    double seamWidth = 0.0, secondSeamWidth = 0.0;
    int seamFlag = 0, hasSecondWidth = 0, cornerType = 0;

    // Reads what the point carries before RemovePoint, as the point may not outlive that call.
    // Seam values and corner type are overwritten each time, so those of the point removed last
    // remain.
    void Remove(Ccont& contour, int index)
    {
        CContourPoint* p = contour.GetPointAt(index);
        anyGrade = anyGrade || p->IsGradePoint();
        if (count == 0)
            firstCurve = p->IsCurvePoint() != 0;
        lastCurve = p->IsCurvePoint() != 0;
        seamWidth = p->GetSeamWidth();
        secondSeamWidth = p->GetSecondSeamWidth();
        seamFlag = p->GetSeamFlag();
        hasSecondWidth = p->HasSecondSeamWidth();
        cornerType = p->GetCornerType();
        ++count;
        contour.RemovePoint(p, 1, 0, 0);
    }
};

// One crossing between segments i and j (j > i + 1) at (x, y); true when the outer part
// went and the scan must start again.
bool CutLoop(Ccont& contour, int i, int j, double x, double y)
{
    // The new point splits the ring into two loops that both pass through it, and one of them is
    // dropped. With i = 1 and j = 4 it lands at index 2, and the old points 2 to 4 move to 3 to 5
    // as the inner loop.
    const CDesignContext& d = Design();
    struct SizeCrossing {
        bool crossed = false;
        double x = 0.0, y = 0.0;
    };
    // Crossings at the other sizes are sought before the insertion, while i and j still name the
    // two segments.
    std::vector<SizeCrossing> sizes(static_cast<size_t>(d.SizeCount));
    for (int s = 0; s < d.SizeCount; ++s) {
        if (s == d.BaseSizeIndex)
            continue;
        SizeCrossing& c = sizes[static_cast<size_t>(s)];
        c.crossed = contour.SegmentsCrossAtSize(i, j, c.x, c.y, s, d.Tolerance);
    }
    CContourPoint* c = InsertCrossingPoint(contour, i, x, y);
    for (int s = 0; s < d.SizeCount; ++s) {
        const SizeCrossing& sc = sizes[static_cast<size_t>(s)];
        // Sizes where the segments cross as well take their own crossing. The others, and the base
        // size, whose entry stays unset, keep what InsertCrossingPoint gave them.
        if (sc.crossed) {
            c->SetXAtSize(s, sc.x);
            c->SetYAtSize(s, sc.y);
        }
    }
    c->SetCurve(0);

    const double outer = contour.LoopAreaSum(j + 2, i + 1);
    const double inner = contour.LoopAreaSum(i + 1, j + 1);
    RemovedPoints removed;
    // The sums are signed, so a loop running against a positive one goes whatever its size. Equal
    // sums let the outer part go.
    const bool innerGoes = inner < outer;
    if (innerGoes) {
        // Each removal moves the next loop point down to i + 2, so the index stands still: for i =
        // 1 and j = 4, three removals at index 3 take the whole loop.
        for (int k = 0; k < j - i; ++k)
            removed.Remove(contour, i + 2);
        c->SetSeamWidth(removed.seamWidth);
        c->SetSecondSeamWidth(removed.secondSeamWidth);
        c->SetSeamFlag(removed.seamFlag);
        c->SetHasSecondSeamWidth(removed.hasSecondWidth);
        c->SetCornerType(removed.cornerType);
    } else {
        // The tail goes before the head, since removals at the front would shift j. The new point
        // ends at index 0 and keeps the seam width and corner type of point i.
        while (contour.GetPointCount() > j + 2)
            removed.Remove(contour, j + 2);
        for (int k = 0; k <= i; ++k)
            removed.Remove(contour, 0);
    }
    if (removed.count > 0) {
        // One grade point among those removed is enough to make the new point one. It is a curve
        // point only where the first and the last removed were both curve points.
        c->SetGradePoint(removed.anyGrade ? 1 : 0);
        c->SetCurve(removed.firstCurve && removed.lastCurve ? 1 : 0);
    }
    contour.InvalidatePaths();
    return !innerGoes;
}

// Tries the pairs of segments that are not neighbours and cuts wherever two cross. Each cut adds
// one point and takes out at least two, so the restarts come to an end. The notches are updated
// once, after the last cut.
bool RemoveLoopsOf(Ccont& contour)
{
    if (contour.GetPointCount() < 4)
        return false;
    const double tolerance = Design().Tolerance;
    bool handled = false;
    for (int i = 0; i < contour.GetPointCount() - 2; ++i) {
        const int n = contour.GetPointCount();
        const CContourPoint* a = contour.GetPointAt(i);
        const CContourPoint* a1 = contour.GetPointAt((i + 1) % n);
        // Widened by the tolerance, so that segments which only come that close still reach the
        // exact test.
        const double ax0 = std::min(a->GetX(), a1->GetX()) - tolerance,
                     ax1 = std::max(a->GetX(), a1->GetX()) + tolerance;
        const double ay0 = std::min(a->GetY(), a1->GetY()) - tolerance,
                     ay1 = std::max(a->GetY(), a1->GetY()) + tolerance;
        // For i = 0 the last segment is a neighbour, as it ends at point 0, so j starts one lower.
        // Counting down finds the crossing farthest along the ring first.
        for (int j = (i == 0 ? n - 2 : n - 1); j >= i + 2; --j) {
            // Segments whose boxes lie apart cannot cross.
            const CContourPoint* b = contour.GetPointAt(j);
            const CContourPoint* b1 = contour.GetPointAt((j + 1) % n);
            if (std::max(b->GetX(), b1->GetX()) < ax0 || std::min(b->GetX(), b1->GetX()) > ax1 ||
                std::max(b->GetY(), b1->GetY()) < ay0 || std::min(b->GetY(), b1->GetY()) > ay1)
                continue;
            double x = 0.0, y = 0.0;
            if (!contour.SegmentsCross(i, j, x, y, tolerance))
                continue;
            handled = true;
            if (CutLoop(contour, i, j, x, y))
                i = -1;
            break;
        }
        if (contour.GetPointCount() < 4)
            break;
    }
    if (handled)
        UpdateContourNotches(contour, 0);
    return handled;
}

}  // namespace

namespace {

// Segments i and j at a size (-1: the base size).
bool SegmentsCrossOf(const Ccont& contour, int i, int j, double& x, double& y, int size, double tolerance)
{
    const int n = contour.GetPointCount();
    if (n == 0)
        return false;
    auto at = [&](int k) { return contour.GetPointAt(CContourPath::Wrap(k, n)); };
    auto px = [&](const CContourPoint* p) { return size < 0 ? p->GetX() : p->GetXAtSize(size); };
    auto py = [&](const CContourPoint* p) { return size < 0 ? p->GetY() : p->GetYAtSize(size); };
    const CContourPoint *a = at(i), *a1 = at(i + 1), *b = at(j), *b1 = at(j + 1);
    const SegmentEnds e{px(a), py(a), px(a1), py(a1), px(b), py(b), px(b1), py(b1)};
    return CrossAt(contour, i, j, e, x, y, tolerance);
}

}  // namespace

bool Ccont::SegmentsCross(int i, int j, double& x, double& y, double tolerance) const
{
    return SegmentsCrossOf(*this, i, j, x, y, -1, tolerance);
}

bool Ccont::SegmentsCrossAtSize(int i, int j, double& x, double& y, int size, double tolerance) const
{
    return SegmentsCrossOf(*this, i, j, x, y, size, tolerance);
}

// Twice the signed area of the loop that runs forwards between the two points and is closed by a
// chord; clockwise is positive with y upwards. The square (0, 0), (0, 1), (1, 1), (1, 0) gives 2.
// It uses base size positions and takes curves as their chords.
double Ccont::LoopAreaSum(int from, int to) const
{
    const int n = GetPointCount();
    if (n == 0)
        return 0.0;
    from = CContourPath::Wrap(from, n);
    to = CContourPath::Wrap(to, n);
    auto edge = [&](int k, int l) {
        const CContourPoint* p = GetPointAt(k);
        const CContourPoint* q = GetPointAt(l);
        return (q->GetX() - p->GetX()) * (q->GetY() + p->GetY());
    };
    double sum = 0.0;
    int k = from;
    // The body runs before the test, so equal ends go once round the whole ring and the closing
    // edge adds 0.
    do {
        const int next = (k + 1) % n;
        sum += edge(k, next);
        k = next;
    } while (k != to);
    return sum + edge(to, from);
}

void Ccont::RemoveLoops() { RemoveLoopsOf(*this); }

void Celement::RemoveLoops() { RemoveLoopsOf(*this); }

// Answers the number of points appended. Without keepIds the copies stay with the ids that
// AppendPointCopy leaves them.
int Ccont::AppendPointsOf(const Ccont& other, int withoutAttached, int keepIds)
{
    for (int i = 0; i < other.GetPointCount(); ++i) {
        const CContourPoint* source = other.GetPointAt(i);
        CContourPoint* copy = AppendPointCopy(*source, withoutAttached);
        if (keepIds)
            copy->SetId(source->GetId());
    }
    return other.GetPointCount();
}

int Ccont::CountSelectedPoints(int gradePointsOnly) const
{
    int count = 0;
    for (const CContourPoint* p : points)
        if (p->IsSelected() && (!gradePointsOnly || p->IsGradePoint()))
            ++count;
    return count;
}

int Ccont::RemoveTraceMarkedPoints()
{
    // The index moves on only past a point that stays, since a removal brings the next one to i.
    // The result is the number of points left, not of those removed.
    for (int i = 0; i < GetPointCount();) {
        CContourPoint* p = GetPointAt(i);
        if (p->GetTraceMark())
            RemovePoint(p, 1, 0, 0);
        else
            ++i;
    }
    return GetPointCount();
}

namespace {

// Collects in carrier order, then in order of attachment. The list holds addresses of the darts'
// own points, so it must not be used once the darts are gone.
template <typename Points>
void CollectDartPoints(std::vector<CPointPosition*>& positions, const Points& carriers)
{
    for (CContourPoint* p : carriers)
        for (CAttachedObject* o = p->GetFirstAttached(); o; o = o->GetNextAttached())
            if (auto* dart = dynamic_cast<Cmatper*>(o))
                positions.push_back(&dart->DartPoint());
}

}  // namespace

// Dart points come in even when only grade points are asked for. The list may hold entries
// beforehand, so the answer compares its size before and after.
bool Celement::CollectPositions(std::vector<CPointPosition*>& positions, int gradePointsOnly,
                                int skipInternalContours)
{
    const size_t before = positions.size();
    Ccont::CollectPositions(positions, gradePointsOnly);
    CollectDartPoints(positions, points);
    CollectInternalPositions(positions, gradePointsOnly, skipInternalContours);
    return positions.size() > before;
}

// Adds the same tail in the same order as CollectPositions, for carriers the caller picks; the
// carriers' own positions are left out.
void Celement::CollectPositionsAfterPoints(std::vector<CPointPosition*>& positions,
                                           const std::vector<CContourPoint*>& carriers, int gradePointsOnly,
                                           int skipInternalContours)
{
    CollectDartPoints(positions, carriers);
    CollectInternalPositions(positions, gradePointsOnly, skipInternalContours);
}

void Celement::CollectInternalPositions(std::vector<CPointPosition*>& positions, int gradePointsOnly,
                                        int skipInternalContours)
{
    // Base lines drop out when only grade points are wanted, and internal contours apply the
    // filter themselves. The other kinds are asked without it, hence the 0.
    for (Cspecial_list* s = GetFirstSpecial(); s; s = s->GetNextSpecial()) {
        const int kind = s->GetSpecialKind();
        if (kind == SpecialKindBaseLine && gradePointsOnly)
            continue;
        if (kind == SpecialKindContour) {
            if (!skipInternalContours)
                s->CollectPositions(positions, gradePointsOnly);
            continue;
        }
        s->CollectPositions(positions, 0);
    }
}

// The copy enters the ring first, because spans and dimensions are then adjusted to its place and
// index there. Without shiftReferences neither is touched.
CContourPoint* Celement::InsertPoint(const CContourPoint& source, const CContourPoint* after,
                                     int withoutAttached, int shiftReferences)
{
    CContourPoint* point = InsertPointCopyAfter(source, after, withoutAttached);
    if (!shiftReferences)
        return point;
    // Axes spanning the new point take it in; darts keep their own spans.
    for (CContourPoint* anchor : points)
        for (CAttachedObject* o = anchor->GetFirstAttached(); o; o = o->GetNextAttached())
            if (!dynamic_cast<Cmatper*>(o) && o->ContainsPoint(point, *anchor, *this, 0, point))
                o->IncreaseSpan(1);
    // Elements that refer to points by index move on past the new point.
    ShiftBlockDimensionsAfterInsert(point->GetIndex(), this);
    ShiftFixedDimensionsAfterInsert(point->GetIndex(), this);
    return point;
}
