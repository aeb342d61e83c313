// Grading of internal contours: keeping every point at the contour's size count, the
// size-table edits, and placing the non-grade points from the grade points around them.

#include <algorithm>
#include <cmath>

#include "patrona/grading/ContourPointGrading.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/PlaneGeometry.h"

namespace {

// Above the tolerance: a length that counts.
bool Counts(double length) { return CompareWithTolerance(length, 0.0) != 0; }

Cpoint_type Polar(const Cpoint_type& origin, double length, double angle)
{
    return {origin.x + length * std::cos(angle), origin.y + length * std::sin(angle)};
}

}  // namespace

// ---- sizes ------------------------------------------------------------------------------

int CspContour::GetSizeCount() const
{
    if (GetPointCount() == 0)
        return -1;
    // Point 0 speaks for the whole contour, so an edit that changes the count has to change it on
    // every point alike. The cap keeps loops over this count inside the design's sizes even when a
    // point holds more.
    return std::min(GetPointAt(0)->GetSizeCount(), Design().SizeCount);
}

void CspContour::SetSizeCount(int n)
{
    if (n == GetSizeCount())
        return;
    for (int i = 0; i < GetPointCount(); ++i) {
        CContourPoint* p = GetPointAt(i);
        p->SetSizeCount(n);
        // Notches hold a mode and a distance per size of their own. The missing entries repeat the
        // last one held, and a notch with none starts at mode 2 and distance 0: with k = 3 and n =
        // 5, entries 3 and 4 take entry 2. Entries beyond n are left in place.
        for (Cnotch* notch : p->GetNotches()) {
            CNotchShape& shape = notch->FirstSetShape;
            const int k = shape.GetCount();
            const int mode = k > 0 ? shape.GetAt(k - 1) : 2;
            const double distance = k > 0 ? shape.PointDistance.GetAt(k - 1) : 0.0;
            for (int s = k; s < n; ++s) {
                shape.SetAt(s, mode);
                shape.PointDistance.SetAt(s, distance);
            }
        }
    }
}

void CspContour::AddSizes(int n)
{
    if (n < 1 || GetPointCount() == 0)
        return;
    Contour().InvalidatePaths();
    // b is point 0's own count, read before the loop raises it; from then on it would already
    // include the new sizes. With b = 5 and n = 2, indices 5 and 6 take the values of index 4.
    const int b = GetPointAt(0)->GetSizeCount();
    // The new sizes continue the last grading step.
    for (int i = 0; i < GetPointCount(); ++i) {
        CContourPoint* p = GetPointAt(i);
        p->SetSizeCount(b + n);
        for (int j = b; j < b + n; ++j) {
            p->DX()[j] = p->GetDX(b - 1);
            p->DY()[j] = p->GetDY(b - 1);
        }
    }
    SetSizeCount(b + n);
}

void CspContour::InsertSizes(int at, int n)
{
    if (n < 1)
        n = 1;
    if (GetPointCount() == 0 || at > GetSizeCount())
        return;
    for (int i = 0; i < GetPointCount(); ++i)
        GetPointAt(i)->InsertSizes(at, n, false);
    SetSizeCount(GetPointAt(0)->GetSizeCount());
    Contour().InvalidatePaths();
}

void CspContour::DeleteSize(int size)
{
    Contour().InvalidatePaths();
    if (GetPointCount() == 0 || size >= GetSizeCount())
        return;
    for (int i = 0; i < GetPointCount(); ++i)
        GetPointAt(i)->DeleteSize(size, true);
    SetSizeCount(GetPointAt(0)->GetSizeCount());
}

void CspContour::CopySizeGrading(int dst, int src)
{
    Contour().InvalidatePaths();
    if (dst == src || dst >= GetSizeCount())
        return;
    OnCopySize(dst, src);
    for (int i = 0; i < GetPointCount(); ++i) {
        CContourPoint* p = GetPointAt(i);
        p->SetDX(dst, p->GetDX(src));
        p->SetDY(dst, p->GetDY(src));
    }
}

void CspContour::CopyGradingFrom(const Cspecial_list& source)
{
    Contour().InvalidatePaths();
    const auto* other = dynamic_cast<const CspContour*>(&source);
    if (!other || other->GetPointCount() != GetPointCount() || GetPointCount() == 0) {
        // Keeps in step with a size added for the other element.
        AddSizes(1);
        return;
    }
    for (int i = 0; i < GetPointCount(); ++i)
        GetPointAt(i)->AppendSizesFrom(*other->GetPointAt(i));
    SetSizeCount(GetPointAt(0)->GetSizeCount());
}

void CspContour::CopyGradingFrom(const Cspecial_list& source, int size, int absolute)
{
    Contour().InvalidatePaths();
    const auto* other = dynamic_cast<const CspContour*>(&source);
    if (!other || other->GetPointCount() != GetPointCount() || GetPointCount() == 0) {
        AddSizes(1);
        return;
    }
    for (int i = 0; i < GetPointCount(); ++i) {
        CContourPoint* p = GetPointAt(i);
        const CContourPoint* q = other->GetPointAt(i);
        p->SetSizeFromBase(*q, size, absolute != 0);
        const int notches = std::min(p->GetNotches().GetSize(), q->GetNotches().GetSize());
        for (int j = 0; j < notches; ++j) {
            Cnotch* mine = p->GetNotches()[j];
            const Cnotch* theirs = q->GetNotches()[j];
            mine->FirstSetShape.SetAt(size, theirs->FirstSetShape.GetAt(size));
            mine->FirstSetShape.PointDistance.SetAt(size, theirs->FirstSetShape.PointDistance.GetAt(size));
            // Angle is one value for the whole notch, not one per size, so it is taken when the
            // base size is copied and left alone for the others.
            if (size == Design().BaseSizeIndex)
                mine->Angle = theirs->Angle;
        }
    }
}

void CspContour::PasteGrading(const CPointPosition& source, int pasteX, int pasteY, int number)
{
    if (!pasteX && !pasteY)
        return;
    Contour().InvalidatePaths();
    // Fills up missing sizes before pasting: 5 sizes in a design of 8 get 3 more. The max turns
    // the -1 of an empty contour into 0, and AddSizes then returns at once.
    if (GetSizeCount() < Design().SizeCount)
        AddSizes(Design().SizeCount - std::max(0, GetSizeCount()));
    const int n = GetPointCount();
    if (number > n)
        return;
    for (int i = 0; i < n; ++i) {
        // number is 1-based and picks one point; 0 or less pastes to all of them. With number = 3
        // the loop passes over everything but index 2.
        if (number >= 1 && i != number - 1)
            continue;
        CContourPoint* p = GetPointAt(i);
        if (pasteX)
            p->PasteAxisGrading(source, true);
        if (pasteY)
            p->PasteAxisGrading(source, false);
        p->SetGradeChanged(1);
    }
}

void CspContour::SwapSizeSets()
{
    for (int i = 0; i < GetPointCount(); ++i)
        ContourPointSwapSizeSets(*GetPointAt(i));
}

void CspContour::ReorderSizes(const std::vector<int>& map)
{
    // ContourPointReorderSizes gets a bare pointer without a length, so a map shorter than the
    // design's sizes is refused here, before it could be read past its end.
    if (static_cast<int>(map.size()) < Design().SizeCount)
        return;
    for (int i = 0; i < GetPointCount(); ++i)
        ContourPointReorderSizes(*GetPointAt(i), map.data(), false);
    Contour().InvalidatePaths();
}

// ---- non-grade points ---------------------------------------------------------------------

void CspContour::GradeIntermediatePoints()
{
    const int n = GetPointCount();
    if (n < 2)
        return;
    const CDesignContext& design = Design();
    std::vector<int> grade;
    for (int i = 0; i < n; ++i)
        if (IsGradePoint(i))
            grade.push_back(i);

    if (grade.size() < 2) {
        // None: every size shows the base; one: the contour moves with that point.
        const CContourPoint* g = grade.empty() ? nullptr : GetPointAt(grade[0]);
        for (int i = 0; i < n; ++i) {
            CContourPoint* p = GetPointAt(i);
            if (p == g)
                continue;
            for (int s = 0; s < design.SizeCount; ++s)
                if (s != design.BaseSizeIndex) {
                    p->SetDX(s, g ? g->GetDX(s) : 0.0);
                    p->SetDY(s, g ? g->GetDY(s) : 0.0);
                }
            if (design.SecondSizeSetEnabled) {
                CPointPositionData& block = p->GetSecondSetData();
                for (int s = 0; s < design.SecondSetSizeCount; ++s)
                    if (s != design.SecondSetBaseIndex) {
                        block.SetDX(s, g ? g->GetSecondSetData().GetDX(s) : 0.0);
                        block.SetDY(s, g ? g->GetSecondSetData().GetDY(s) : 0.0);
                    }
            }
        }
        Contour().InvalidatePaths();
        return;
    }

    // The modulo closes the ring: grade points 0, 3 and 6 of 8 give the runs 0-3, 3-6 and 6-0, the
    // last holding point 7. When the first and last points are grade points the closing run is
    // empty, so an open contour with graded ends is not graded across its gap.
    for (size_t k = 0; k < grade.size(); ++k)
        GradeRunBetween(grade[k], grade[(k + 1) % grade.size()]);
    // The notches once, after every point has its places.
    UpdateContourNotches();
}

void CspContour::GradeRunAfter(int i)
{
    const int n = GetPointCount();
    if (i < 0 || i >= n)
        return;
    // Counting first guarantees that both searches below end and that they find two different
    // points. With a single grade point g0 and g1 would be the same, and the run would go right
    // round the contour.
    int grades = 0;
    for (int k = 0; k < n; ++k)
        grades += IsGradePoint(k) ? 1 : 0;
    if (grades < 2) {
        GradeIntermediatePoints();
        return;
    }
    // Point i itself may be the start, but the end is searched from i + 1. With grade points 0 and
    // 4 of 6, i = 2 gives the run 0-4 and i = 4 gives the run 4-0.
    int g0 = i;
    while (!IsGradePoint(g0))
        g0 = (g0 - 1 + n) % n;
    int g1 = (i + 1) % n;
    while (!IsGradePoint(g1))
        g1 = (g1 + 1) % n;
    GradeRunBetween(g0, g1);
}

// Places the points strictly between g0 and g1 by length and direction from g0, relative to the
// chord. With the reference chord (0, 0)-(10, 0) and a size's chord (0, 0)-(20, 0), a point at (5,
// 2) goes to (10, 4). The two anchors are read, not written, so neighbouring runs can be graded in
// any order.
void CspContour::GradeRunBetween(int g0, int g1)
{
    const int n = GetPointCount();
    const int sizes = GetSizeCount();
    const int r = std::min(Design().BaseSizeIndex, sizes - 1);
    const Cpoint_type a = GetPointAtSize(g0, r);
    const Cpoint_type b = GetPointAtSize(g1, r);
    const double chord = Distance(a, b);
    const double alpha = Direction(a, b);
    for (int i = (g0 + 1) % n; i != g1; i = (i + 1) % n) {
        const Cpoint_type p = GetPointAtSize(i, r);
        const double d = Distance(a, p);
        // A chord without length has no direction and would divide by zero, and a point lying on
        // g0 has no direction either; in those cases the point goes to g0's place in the size.
        const bool polar = Counts(chord) && Counts(d);
        const double beta = Direction(a, p);
        for (int s = 0; s < sizes; ++s) {
            if (s == r)
                continue;
            const Cpoint_type as = GetPointAtSize(g0, s);
            const Cpoint_type bs = GetPointAtSize(g1, s);
            const double ls = Distance(as, bs);
            // The similarity that carries the reference chord onto this size's chord.
            const Cpoint_type to =
                polar && Counts(ls) ? Polar(as, d / chord * ls, Direction(as, bs) + beta - alpha) : as;
            SetPointXYAtSize(i, s, to.x, to.y, false, false);
        }
    }
}

void CspContour::GradeAroundPoint(int i, bool noRedraw, bool updateNotches)
{
    RegradeAroundPoint(i, updateNotches);
    if (!noRedraw)
        Invalidate();
}

void CspContour::RegradeAroundPoint(int i, bool updateNotches)
{
    const int n = GetPointCount();
    const int sizes = GetSizeCount();
    if (i < 0 || sizes < 1 || i >= n)
        return;
    Contour().InvalidatePaths();
    const CDesignContext& design = Design();
    const int r = std::min(design.BaseSizeIndex, sizes - 1);

    int q = i;
    for (int k = (i + 1) % n; k != i; k = (k + 1) % n)
        if (IsGradePoint(k)) {
            q = k;
            break;
        }
    int p = i;
    for (int k = (i - 1 + n) % n; k != i; k = (k - 1 + n) % n)
        if (IsGradePoint(k)) {
            p = k;
            break;
        }
    // p == q means one other grade point at most, so the two sides of i share a single neighbour
    // and the whole contour is regraded instead.
    if (q == i || q == (i - 1 + n) % n || p == q) {
        GradeIntermediatePoints();
        return;
    }

    const bool grade = IsGradePoint(i) != 0;
    const Cpoint_type A = GetPointAtSize(i, r);
    const Cpoint_type Q = GetPointAtSize(q, r);
    const Cpoint_type P = GetPointAtSize(p, r);
    const double lq = Distance(Q, A);
    const double thetaQ = Counts(lq) ? Direction(A, Q) : 0.0;
    double lp = Distance(P, A);
    double thetaP = Counts(lp) ? Direction(A, P) : 0.0;
    // When i is no grade point it cannot act as a hinge. The arm becomes Q to P, and i moves along
    // with the other points between p and q.
    if (!grade) {
        lp = Distance(Q, P);
        thetaP = Counts(lp) ? Direction(Q, P) : 0.0;
    }
    // Reference places of the points to move, read before any size is written.
    std::vector<Cpoint_type> reference(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k)
        reference[static_cast<size_t>(k)] = GetPointAtSize(k, r);

    auto run = [&](int s, bool second) {
        auto at = [&](int k) {
            double x = 0, y = 0;
            GetPointXYAtSize(k, s, &x, &y, second);
            return Cpoint_type(x, y);
        };
        const Cpoint_type As = at(i), Qs = at(q), Ps = at(p);
        // Points strictly between from and to (forward, wrapping), moved about a hinge.
        auto move = [&](int from, int to, const Cpoint_type& hinge, const Cpoint_type& hingeS,
                        const Cpoint_type& far, const Cpoint_type& farS, double l, double theta, double ls,
                        double thetaS) {
            for (int k = (from + 1) % n; k != to; k = (k + 1) % n) {
                const Cpoint_type x = reference[static_cast<size_t>(k)];
                Cpoint_type to_;
                // With both arms measurable the point turns and scales with its arm: an arm of 10
                // at angle 0 becoming 20 at a right angle takes a point 5 along it to 10 along the
                // new one. Otherwise it shifts by the mean of both ends' shifts, so ends moved by
                // (2, 0) and (4, 0) shift it by (3, 0).
                if (Counts(l) && Counts(ls))
                    to_ = Polar(hingeS, Distance(x, hinge) * ls / l, thetaS - theta + Direction(hinge, x));
                else
                    to_ = Cpoint_type(x.x + ((hingeS.x + farS.x) - (hinge.x + far.x)) / 2.0,
                                      x.y + ((hingeS.y + farS.y) - (hinge.y + far.y)) / 2.0);
                SetPointXYAtSize(k, s, to_.x, to_.y, second, false);
            }
        };
        if (grade) {
            const double lqs = Distance(Qs, As);
            const double thetaQs = Counts(lqs) ? Direction(As, Qs) : 0.0;
            const double lps = Distance(Ps, As);
            const double thetaPs = Counts(lps) ? Direction(As, Ps) : 0.0;
            // i is the hinge of both sides, so the sides stay joined at its place in the size,
            // while q and p, which move leaves out, keep theirs.
            move(i, q, A, As, Q, Qs, lq, thetaQ, lqs, thetaQs);
            move(p, i, A, As, P, Ps, lp, thetaP, lps, thetaPs);
        } else {
            const double lps = Distance(Ps, Qs);
            const double thetaPs = Counts(lps) ? Direction(Qs, Ps) : 0.0;
            move(p, q, Q, Qs, P, Ps, lp, thetaP, lps, thetaPs);
        }
    };
    for (int s = 0; s < sizes; ++s)
        if (s != r)
            run(s, false);
    if (design.SecondSizeSetEnabled)
        for (int s = 0; s < design.SecondSetSizeCount; ++s)
            if (s != design.SecondSetBaseIndex)
                run(s, true);
    if (updateNotches)
        UpdateContourNotches();
}
