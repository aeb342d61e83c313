/*
 * Measures a run of contour points and deforms it to a requested length by searching for one
 * parameter p. The two set functions wrap a piece or an internal contour in a run object and solve
 * on a copy, so a failed solve leaves the original as it was. The solver doubles p until the
 * length passes the target, then narrows that interval, measuring each trial on a fresh copy.
 * Failures are thrown and become a return value of 0 in the set functions. Only a solved shape is
 * written back, and on a piece the notches are then placed again on the new outline.
 */
#include "patrona/geomops/ContourLength.h"

#include <cmath>
#include <memory>
#include <vector>

#include "patrona/grading/GradeBetween.h"
#include "patrona/grading/NotchGrading.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/piece/Contour.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/EqualSegments.h"
#include "patrona/piece/PlaneGeometry.h"
#include "platform/StateReset.h"

namespace {

// Solver failures are thrown as this and caught by the entry functions.
constexpr int SolveFailed = 0;

double SolveTolerance() { return Design().Tolerance / 10.0; }

// A negative size means the base size throughout and reads the point's own coordinates; zero or
// more reads its position at that size.
Cpoint_type PointAt(const CContourPoint& point, int size)
{
    if (size < 0)
        return {point.GetX(), point.GetY()};
    return PositionAt(point, size);
}

// At the base size every point moves with all its sizes; at a size only grade points
// move, the others are graded afterwards.
void MovePoint(CContourPoint& point, int size, const Cpoint_type& to)
{
    if (size < 0) {
        point.SetX(to.x);
        point.SetY(to.y);
    } else if (point.IsGradePoint()) {
        point.SetXYAtSize(size, to.x, to.y);
    }
}

bool SameSpot(const Cpoint_type& a, const Cpoint_type& b)
{
    return CompareWithTolerance(a.x, b.x) == 0 && CompareWithTolerance(a.y, b.y) == 0;
}

// What the solver deforms: a piece's contour or an internal contour, with the run given
// by point indices. Every trial works on a copy.
class CLengthRun {
public:
    CLengthRun(int fromIndex, int toIndex, int size) : from(fromIndex), to(toIndex), m_size(size) {}
    virtual ~CLengthRun() = default;
    // A plain copy would point at the same geometry, so a trial would deform the original. Copy()
    // duplicates the geometry as well.
    CLengthRun(const CLengthRun&) = delete;
    CLengthRun& operator=(const CLengthRun&) = delete;

    virtual std::unique_ptr<CLengthRun> Copy() const = 0;
    virtual Ccont& Points() = 0;
    virtual double Length() = 0;
    // The non-grade points follow the grade points after a change at a size.
    virtual void Regrade() = 0;
    // The size whose end positions give the normal of the depth nudge.
    virtual int NudgeSize() const { return m_size; }

    int Size() const { return m_size; }
    // Indices of the run, `from` first and `to` last.
    std::vector<int> RunIndices()
    {
        std::vector<int> out;
        const int n = Points().GetPointCount();
        if (n == 0)
            return out;
        // Wraps past the last point: with 4 points, from 3 and to 1 give 3, 0, 1. Equal ends give
        // one index. The step count ends the loop even if `to` is not an index of the contour.
        for (int i = from, steps = 0; steps <= n; i = (i + 1) % n, ++steps) {
            out.push_back(i);
            if (i == to)
                break;
        }
        return out;
    }
    CContourPoint& Point(int index) { return *Points().GetPointAt(index); }

    // Kept as indices, not pointers, because a copy has point objects of its own and the same
    // indices name the matching points there.
    int from;
    int to;

protected:
    int m_size;
};

class CPieceRun : public CLengthRun {
public:
    CPieceRun(Celement& piece, int fromIndex, int toIndex, int size)
        : CLengthRun(fromIndex, toIndex, size), m_piece(&piece)
    {}
    std::unique_ptr<CLengthRun> Copy() const override
    {
        // The new run works on the duplicate through m_piece and owns it through m_owned. A run
        // made over the caller's piece leaves m_owned empty, so it doesn't delete that piece.
        auto copy = std::make_unique<CPieceRun>(*new Celement(*m_piece, 0, nullptr, 0), from, to, m_size);
        copy->m_owned.reset(copy->m_piece);
        return copy;
    }
    Ccont& Points() override { return *m_piece; }
    double Length() override
    {
        return GetContourDistance(*m_piece, m_size, m_piece->GetPointAt(from), m_piece->GetPointAt(to));
    }
    void Regrade() override { GradeIntermediatePoints(*m_piece, 0); }
    Celement& Piece() { return *m_piece; }

private:
    Celement* m_piece;
    std::unique_ptr<Celement> m_owned;
};

class CInternalRun : public CLengthRun {
public:
    CInternalRun(CspContour& contour, int fromIndex, int toIndex, int size)
        : CLengthRun(fromIndex, toIndex, size), m_contour(&contour)
    {}
    std::unique_ptr<CLengthRun> Copy() const override
    {
        auto copy = std::make_unique<CInternalRun>(*new CspContour(*m_contour), from, to, m_size);
        copy->m_owned.reset(copy->m_contour);
        return copy;
    }
    Ccont& Points() override { return m_contour->Contour(); }
    double Length() override
    {
        // A path is chosen by size index, so the negative base size is translated first. Without a
        // path the length counts as 0.
        CContourPath* path = m_contour->Contour().GetSizePath(m_size < 0 ? Design().BaseSizeIndex : m_size);
        return path ? path->LengthBetween(from, to) : 0.0;
    }
    void Regrade() override { m_contour->GradeIntermediatePoints(); }
    // The bend's normal comes from the base positions even when another size is being solved.
    int NudgeSize() const override { return -1; }

private:
    CspContour* m_contour;
    std::unique_ptr<CspContour> m_owned;
};

// Method 7: the inner points' distances from the chord scaled by p; both ends stay.
void ScaleRunAcrossChord(CLengthRun& run, double p)
{
    // Each inner point is split into a part along the chord, which stays, and a part across it,
    // which is scaled. With the chord from (0, 0) to (10, 0) and p = 3, (4, 2) goes to (4, 6); p =
    // 0 puts it on the chord at (4, 0). The chord must have a length, which DeformContourRun
    // checks beforehand.
    const int size = run.Size();
    const Cpoint_type o = PointAt(run.Point(run.from), size);
    const Cpoint_type e = PointAt(run.Point(run.to), size);
    const double length = std::hypot(e.x - o.x, e.y - o.y);
    const double ux = (e.x - o.x) / length, uy = (e.y - o.y) / length;
    for (int i : run.RunIndices()) {
        if (i == run.from || i == run.to)
            continue;
        CContourPoint& point = run.Point(i);
        const Cpoint_type at = PointAt(point, size);
        const double along = (at.x - o.x) * ux + (at.y - o.y) * uy;
        const double across = -(at.x - o.x) * uy + (at.y - o.y) * ux;
        MovePoint(point, size, {o.x + along * ux - across * p * uy, o.y + along * uy + across * p * ux});
    }
}

// Methods 8 to 13: the moving end's offset from the fixed end scaled by p, the run
// carried along as on a stretched base.
void MoveRunEnd(CLengthRun& run, int method, double p)
{
    const int size = run.Size();
    const bool moveFirst = method == MoveFirstX || method == MoveFirstY || method == MoveFirstAlong;
    // q is the fixed end, m the moving end and r its new place. They are held as values because
    // the loop below moves the run's points, the end included. With q (0, 0), m (10, 0) and p =
    // 1.5 along the vector, r is (15, 0) and an inner point (4, 2) goes to (6, 2).
    const Cpoint_type q = PointAt(run.Point(moveFirst ? run.to : run.from), size);
    const Cpoint_type m = PointAt(run.Point(moveFirst ? run.from : run.to), size);
    Cpoint_type r = m;
    if (method != MoveFirstY && method != MoveLastY)
        r.x = q.x + (m.x - q.x) * p;
    if (method != MoveFirstX && method != MoveLastX)
        r.y = q.y + (m.y - q.y) * p;
    // When the end lands on the fixed end, as with p = 0 along the vector, the new base has no
    // direction and the mapping would return points unmoved. The whole run is put on q instead,
    // which gives the shortest form.
    const bool collapse = SameSpot(r, q);
    for (int i : run.RunIndices()) {
        CContourPoint& point = run.Point(i);
        MovePoint(point, size, collapse ? q : MapPointToNewBase(q, m, r, PointAt(point, size)));
    }
}

double DeformContourRun(CLengthRun& run, int method, double p)
{
    // Ends on one spot give neither a chord nor a base to work from.
    if (SameSpot(PointAt(run.Point(run.from), run.Size()), PointAt(run.Point(run.to), run.Size())))
        throw SolveFailed;
    if (method == AdjustDepth)
        ScaleRunAcrossChord(run, p);
    else if (method >= MoveFirstX && method <= MoveLastAlong)
        MoveRunEnd(run, method, p);
    else
        throw SolveFailed;
    // The cached paths still describe the old points and must go before the length is measured.
    run.Points().InvalidatePaths();
    if (run.Size() >= 0)
        run.Regrade();
    return run.Length();
}

double TrialContourLength(const CLengthRun& run, int method, double p)
{
    std::unique_ptr<CLengthRun> copy = run.Copy();
    return DeformContourRun(*copy, method, p);
}

// A run that the deformation cannot lengthen (a straight run under method 7, an end on
// the fixed end's line under 8 to 11) is bent or shifted once so that it can.
void NudgeRun(CLengthRun& run, int method)
{
    const std::vector<int> indices = run.RunIndices();
    if (indices.size() < 2)
        return;
    switch (method) {
    case AdjustDepth: {
        const int size = run.NudgeSize();
        const Cpoint_type a = PointAt(run.Point(run.from), size);
        const Cpoint_type b = PointAt(run.Point(run.to), size);
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        if (length <= 0.0)
            return;
        const double nx = -(b.y - a.y) / length, ny = (b.x - a.x) / length;
        // Pairs from both ends outwards by 1, 2, 4, ... cm; a middle point left alone
        // takes the next step.
        size_t first = 1, end = indices.size() - 1;
        // With five indices in the run, entries 1 and 3 move by 1 and the middle entry 2 by 2; the
        // inner break keeps the middle from moving twice. SetX and SetY are used directly, so
        // points that are not grade points bend as well.
        for (double step = 1.0; first < end; step *= 2.0) {
            for (size_t k : {first, end - 1}) {
                CContourPoint& point = run.Point(indices[k]);
                point.SetX(point.GetX() + nx * step);
                point.SetY(point.GetY() + ny * step);
                if (first + 1 == end)
                    break;
            }
            ++first;
            if (first < end)
                --end;
        }
        break;
    }
    // Ends with the same x have a horizontal offset of 0, which stays 0 for every p. A shift by 1
    // gives p something to scale; the cases below do the same for the other end and for y.
    case MoveFirstX: run.Point(run.from).SetX(run.Point(run.from).GetX() + 1.0); break;
    case MoveLastX: run.Point(run.to).SetX(run.Point(run.to).GetX() - 1.0); break;
    case MoveFirstY: run.Point(run.from).SetY(run.Point(run.from).GetY() + 1.0); break;
    case MoveLastY: run.Point(run.to).SetY(run.Point(run.to).GetY() - 1.0); break;
    default: return;
    }
    run.Points().InvalidatePaths();
}

// Expects the length at lo to be no more than the target and the length at hi to be above it, with
// the length growing in between.
double FindLengthParameter(const CLengthRun& run, int method, double target, double lo, double hi)
{
    const double tol = SolveTolerance();
    double lengthLo = TrialContourLength(run, method, lo);
    double lengthHi = TrialContourLength(run, method, hi);
    bool secant = true;
    for (int step = 0; step < LengthSearchStepLimit; ++step) {
        double mid = (lo + hi) / 2.0;
        // Interpolated and halving steps alternate, so a strongly bent length curve can't stall
        // the search at one end. Lengths 30 at p = 1 and 40 at p = 2 with target 33 give 1.3.
        // Nearly equal lengths are halved instead, which avoids dividing by almost nothing.
        if (secant && std::fabs(lengthHi - lengthLo) > 0.001)
            mid = lo + (hi - lo) * (target - lengthLo) / (lengthHi - lengthLo);
        secant = !secant;
        const double length = TrialContourLength(run, method, mid);
        if (length > lengthHi + tol || length < lengthLo - tol)
            throw SolveFailed;  // not monotonic in p
        if (length > target + tol) {
            hi = mid;
            lengthHi = length;
        } else if (length < target - tol) {
            lo = mid;
            lengthLo = length;
        } else {
            return mid;
        }
    }
    throw SolveFailed;
}

// Solves on `run` itself (the caller hands in a working copy); throws on failure.
void SolveContourLength(CLengthRun& run, double target, int method)
{
    const double tol = SolveTolerance();
    if (run.from == run.to)
        throw SolveFailed;
    const double shortest = TrialContourLength(run, method, 0.0);
    if (std::fabs(target - shortest) < tol)
        return;
    // Nothing shorter than the form at p = 0 can be reached, and more than ten times the present
    // length is refused.
    if (target < shortest - tol || target > 10.0 * run.Length())
        throw SolveFailed;
    const bool canNudge = method != MoveFirstAlong && method != MoveLastAlong;
    bool degenerateTest = true;
    double lo = 0.0, p = 0.5;
    // Tries p = 0.5, 1, 2 and so on. If p = 2 is the first to exceed the target, the search runs
    // between 1 and 2. The last trial is p = 1024; if that is still too short, the solve fails.
    for (;;) {
        const double length = TrialContourLength(run, method, p);
        if (length > target)
            break;
        if (p > 1000.0)
            throw SolveFailed;
        // A length that hasn't moved from the shortest shows that p has no effect. The flag allows
        // one nudge per solve, and the nudge changes the run itself, so later trials start from
        // the bent shape.
        if (degenerateTest && canNudge && std::fabs(length - shortest) < 0.0001) {
            NudgeRun(run, method);
            degenerateTest = false;
            TrialContourLength(run, method, p);
        }
        lo = p;
        p *= 2.0;
    }
    DeformContourRun(run, method, FindLengthParameter(run, method, target, lo, p));
}

// The run's points of the solved copy written back into the original.
void CommitRun(CLengthRun& original, CLengthRun& solved)
{
    // Only the position part of each point is assigned; whatever else the original point holds
    // stays. The indices match because the solved run is a copy of the original.
    for (int i : original.RunIndices())
        static_cast<CPointPosition&>(original.Point(i)) = static_cast<const CPointPosition&>(solved.Point(i));
    original.Points().InvalidatePaths();
    if (original.Size() >= 0)
        original.Regrade();
}

}  // namespace

// One setting shared by all callers. GetContourDistance reads it, so it also affects the lengths
// the solver sees for pieces.
int& WalkingSkipDart()
{
    static int skip = 0;
    return skip;
}
VELMORA_STATE_STRUCT(Drawing, WalkingSkipDart);

Cpoint_type MapPointToNewBase(const Cpoint_type& q, const Cpoint_type& m, const Cpoint_type& r,
                              const Cpoint_type& point)
{
    // With q (0, 0), m (10, 0) and r (0, 20), the point (5, 2) is 5 along and 2 across; 5 becomes
    // 10 on the longer base, giving (-2, 10). A base without length has no direction, so the point
    // is returned unmoved.
    const double baseLength = std::hypot(m.x - q.x, m.y - q.y);
    const double newLength = std::hypot(r.x - q.x, r.y - q.y);
    if (baseLength <= 0.0 || newLength <= 0.0)
        return point;
    const double ux = (m.x - q.x) / baseLength, uy = (m.y - q.y) / baseLength;
    const double vx = (r.x - q.x) / newLength, vy = (r.y - q.y) / newLength;
    const double along = (point.x - q.x) * ux + (point.y - q.y) * uy;
    const double across = -(point.x - q.x) * uy + (point.y - q.y) * ux;
    const double scaled = along * newLength / baseLength;
    return {q.x + scaled * vx - across * vy, q.y + scaled * vy + across * vx};
}

double GetContourDistance(Celement& piece, int size, const CContourPoint* from, const CContourPoint* to)
{
    if (!from || !to)
        return 0.0;
    const Cpoint_type start = PointAt(*from, size);
    // Looks for a point of the run away from the start. Equal `from` and `to` stop at the first
    // point and give 0, not the length of the whole outline. The walk also ends where there is no
    // next point.
    bool allOnStart = true;
    const int n = piece.GetPointCount();
    const CContourPoint* point = from;
    for (int steps = 0; steps <= n && point; ++steps) {
        if (!SameSpot(PointAt(*point, size), start)) {
            allOnStart = false;
            break;
        }
        if (point == to)
            break;
        point = piece.GetNextPoint(point);
    }
    if (allOnStart)
        return 0.0;
    return piece.LengthBetweenPoints(size < 0 ? Design().BaseSizeIndex : size, from, to, WalkingSkipDart());
}

int SetContourLength(Celement& piece, CContourPoint* from, CContourPoint* to, double target, int method,
                     int size)
{
    if (!from || !to)
        return 0;
    CPieceRun original(piece, from->GetIndex(), to->GetIndex(), size);
    std::unique_ptr<CLengthRun> work = original.Copy();
    try {
        SolveContourLength(*work, target, method);
    } catch (...) {
        // Catches any exception, not just SolveFailed. The piece is still untouched because the
        // work was done on the copy.
        return 0;
    }
    CContourPoint* notchFrom = nullptr;
    CContourPoint* notchTo = nullptr;
    const bool notches = FindNotchRange(piece, from, to, notchFrom, notchTo);
    // The notches' parameters come from the shape before the change.
    if (notches)
        StoreNotchParameters(piece, notchFrom, notchTo);
    // The order matters from here: positions first, then the grading partners, and the notches
    // last, when the points have reached their final places.
    CommitRun(original, *work);
    if (Design().SizeCount > 1) {
        for (int i : original.RunIndices())
            ConstrainGradingToPartner(piece, original.Point(i));
    }
    if (notches)
        PlaceNotchesPerSize(piece, notchFrom, notchTo);
    return 1;
}

double GetInternalContourDistance(CspContour* contour, int size)
{
    int first = 0, last = 0;
    if (!contour || !SelectedContourRange(*contour, first, last))
        return 0.0;
    return CInternalRun(*contour, first - 1, last - 1, size).Length();
}

int SetInternalContourLength(CspContour* contour, double target, int method, int size)
{
    int first = 0, last = 0;
    if (!contour || !SelectedContourRange(*contour, first, last))
        return 0;
    const int n = contour->GetPointCount();
    if (n == 0)
        return 0;
    // The selected range counts from 1. The remainder brings an end past the count back to the
    // start: with 4 points, 5 becomes index 0. The check for 0 points above keeps the division
    // valid.
    CInternalRun original(*contour, (first - 1) % n, (last - 1) % n, size);
    std::unique_ptr<CLengthRun> work = original.Copy();
    try {
        SolveContourLength(*work, target, method);
    } catch (...) {
        return 0;
    }
    CommitRun(original, *work);
    return 1;
}
