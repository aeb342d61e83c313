// Range edits of internal contours: paste and copy of a segment, a range laid on a line,
// smoothing and thinning, stretches around a moved point or run, and a turned run. Each
// works on base positions (the paste and the turn on every size), then regrades the
// non-grade points so that the contour keeps its grading, and places its notches again.

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "algolum/AlgoLum.h"
#include "patrona/geomops/ContourLength.h"
#include "patrona/geomops/SegmentBuffer.h"
#include "patrona/grading/NotchGrading.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PlaneGeometry.h"

namespace {

// Below this distance two points coincide for the stretches.
constexpr double CoincideDistance = 1.0 / 30.0;
// Length of the line laid through the anchor point in AlignRangeOnLine. Just its direction counts,
// since points are projected on the line through both ends and may land beyond them.
constexpr double AlignLineLength = 100.0;
// Kinds the curve fit gives each point.
constexpr int KindRemovable = 0;
constexpr int KindSmooth = 1;
constexpr int KindCorner = 2;

// Takes out of `target` (the contour smoothed or a copy of it) the taken points `index`
// whose kind lets them go, from the back so that the indices in front stay valid, and
// gives the others the curve flag of their kind. A closed whole loop keeps three real
// points (the appended copy of point 0 does not count), an open run two. Answers the
// taken positions of the points taken out, in order.
std::vector<int> ApplySmoothKinds(CspContour& target, std::vector<int> index, const std::vector<int>& kinds,
                                  bool closedWhole, bool removeGradePoints)
{
    const int taken = static_cast<int>(index.size());
    std::vector<int> out;
    int remaining = closedWhole ? target.GetPointCount() : taken;
    const int floor = closedWhole ? 3 : 2;
    // A closed loop of 8 points has 9 taken entries; starting at taken - 2 = 7 skips the copy at
    // the end, which could otherwise have the same point removed twice.
    for (int k = closedWhole ? taken - 2 : taken - 1; k >= 0 && remaining > floor; --k) {
        CContourPoint* p = target.GetPointAt(index[size_t(k)]);
        const bool grade = p->IsGradePoint() != 0;
        if (kinds[size_t(k)] == KindRemovable) {
            // A point carrying notches stays whatever the fit says, because the notches hang on
            // it.
            if ((grade && !removeGradePoints) || p->GetNotches().GetSize() > 0)
                continue;
            // With the range 8, 9, 0, 1 of 10 points, removing point 0 turns the entries 8 and 9
            // in front into 7 and 8. The copy of index held by this call takes the change; the
            // caller's stays as it was.
            const int i = index[size_t(k)];
            // RemoveAt takes the point out of the list without freeing it, so it is deleted here;
            // p was fetched before the index went stale.
            target.Contour().RemoveAt(i);
            delete p;
            --remaining;
            out.push_back(k);
            // Taken points beyond i (wrapped ones of a range past the end) move down.
            for (int j = 0; j < k; ++j)
                if (index[size_t(j)] > i)
                    --index[size_t(j)];
        } else if (!(grade && kinds[size_t(k)] == KindSmooth)) {
            p->SetCurve(kinds[size_t(k)] == KindSmooth ? 1 : 0);
        }
    }
    target.Contour().InvalidatePaths();
    // Collected from the back, then turned round so that neighbours follow each other upwards,
    // which SmoothRange needs to find runs.
    std::reverse(out.begin(), out.end());
    return out;
}

// p moved by d in proportion to its distance from the line a-b against the moved point
// m's distance from it (negative on the other side); along the line from the nearer
// anchor when m lies on the line.
Cpoint_type StretchPoint(const Cpoint_type& a, const Cpoint_type& m, const Cpoint_type& moved,
                         const Cpoint_type& p, const Cpoint_type& b)
{
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    if (length < CoincideDistance)
        return p;
    const double dx = moved.x - m.x, dy = moved.y - m.y;
    const double mDistance = Cross(a, b, m) / length;
    double ratio = 0.0;
    if (std::fabs(mDistance) >= CoincideDistance) {
        // Cross divided by the length is the signed distance from the line. With a = (0, 0), b =
        // (10, 0) and m = (5, 4) moved by (0, 2), a point at (2, 1) has the ratio 1 / 4 and goes
        // to (2, 1.5). The anchors have ratio 0 and stay; m has 1.
        ratio = (Cross(a, b, p) / length) / mDistance;
    } else {
        // Along the line: the share of the way from the nearer anchor towards m.
        const double ux = (b.x - a.x) / length, uy = (b.y - a.y) / length;
        const double tm = (m.x - a.x) * ux + (m.y - a.y) * uy;
        const double tp = (p.x - a.x) * ux + (p.y - a.y) * uy;
        // With anchors 10 apart and m at 4, a point at 2 gets 2 / 4 and a point at 7 gets 3 / 6,
        // so both move by half. The tests against 1e-12 keep an m that sits on an anchor from
        // dividing by zero.
        if (tp <= tm)
            ratio = tm > 1e-12 ? tp / tm : 0.0;
        else
            ratio = length - tm > 1e-12 ? (length - tp) / (length - tm) : 0.0;
    }
    return {p.x + dx * ratio, p.y + dy * ratio};
}

}  // namespace

void CspContour::SelectRange(int first, int last)
{
    const int n = GetPointCount();
    if (n == 0)
        return;
    // first and last are 1-based and wrap round: on 10 points, 11 becomes 1. The start may lie
    // after the end; the range then runs on through point 1.
    first = CContourPath::Wrap(first - 1, n) + 1;
    last = CContourPath::Wrap(last - 1, n) + 1;
    Selection = -1;
    m_rangeStart = first;
    m_rangeEnd = last;
    contour.SetMarkedPointA(contour.GetPointAt(first - 1));
    contour.SetMarkedPointB(contour.GetPointAt(last - 1));
}

// ---- paste and copy ---------------------------------------------------------------------

void CspContour::PasteSegment()
{
    const int s0 = GetSelection();
    int n = GetPointCount();
    if (s0 == 0 || n == 0)
        return;
    int first = m_rangeStart, last = m_rangeEnd;
    if (s0 > 0) {
        first = s0;
        last = (s0 % n) + 1;
    } else if (s0 == -1 && first == last) {
        last = (first % n) + 1;
    } else if (s0 != -1) {
        return;  // the whole contour: no chord to paste onto
    }
    if (first < 1 || first > n || last < 1 || last > n)
        return;

    // The points strictly between the ends go; the ends' indices follow.
    int fi = first - 1, li = last - 1;
    // Each deletion moves the indices behind it down, so the next point is found anew from fi.
    // With 8 points, fi = 6 and li = 2, the deletions at 7, 0 and 0 leave fi = 4 and li = 0.
    for (int k = CContourPath::Wrap(fi + 1, n); k != li; k = CContourPath::Wrap(fi + 1, n)) {
        DeletePoint(k, true);
        if (k < fi)
            --fi;
        if (k < li)
            --li;
        n = GetPointCount();
    }
    SelectRange(fi + 1, li + 1);
    // Set after SelectRange, which puts Selection to -1; the range marks stay while the selection
    // becomes the first end.
    Selection = fi + 1;

    const CContourSegmentBuffer& buffer = ContourSegmentBuffer();
    if (!buffer.previewPath || !buffer.piece) {
        InvalidateCaches();
        return;
    }
    const CContourPath& path = *buffer.previewPath;
    const Celement& copied = *buffer.piece;
    const int m = std::min(path.GetCount(), copied.GetPointCount());
    const Cpoint_type q = GetPointAtSize(fi, ClampSize(Design().BaseSizeIndex));
    const Cpoint_type r = GetPointAtSize(li, ClampSize(Design().BaseSizeIndex));
    const double chord = std::hypot(r.x - q.x, r.y - q.y);
    if (m < 2 || CompareWithTolerance(chord, 0.0) == 0) {
        InvalidateCaches();
        return;
    }
    // h scales the buffer to the chord: 30 against a buffer chord of 20 gives 1.5. A buffer chord
    // without length leaves the scale at 1.
    const double h = CompareWithTolerance(buffer.chordLength, 0.0) == 0 ? 1.0 : chord / buffer.chordLength;
    const double theta = -AngleBetweenRays(q.x + buffer.chordX, q.y + buffer.chordY, q.x, q.y, r.x, r.y);
    const double c = std::cos(theta), s = std::sin(theta);
    // The buffer's first point is the pivot and lands on q. With h = 2 and a quarter turn (c = 0,
    // s = 1), a point offset by (5, 1) lands at q + (-2, 10).
    const double p0x = path.WorldX[0], p0y = path.WorldY[0];
    auto mapped = [&](double px, double py) {
        const double ox = h * (px - p0x), oy = h * (py - p0y);
        return Cpoint_type(q.x + ox * c - oy * s, q.y + ox * s + oy * c);
    };

    // Has to come before the ends and inner points change, since PlaceNotchesPerSize puts the
    // notches back from what is stored here.
    StoreNotchParameters(contour, nullptr, nullptr);
    const int sizes = std::max(GetSizeCount(), 1);
    const CDesignContext& design = Design();
    const bool graded = buffer.graded && buffer.useGrading;
    // Buffer point u at a size (its own last size when it holds fewer).
    auto bufferAt = [&](int u, int size) {
        double x = 0.0, y = 0.0;
        const CContourPoint* p = copied.GetPointAt(u);
        p->GetXYAtSize(std::min(size, std::max(p->GetSizeCount() - 1, 0)), &x, &y, nullptr, false);
        return mapped(x, y);
    };
    // A graded paste takes over the buffer's grading at the ends too. Their base places are left
    // alone, because the mapping was worked out from them.
    if (graded) {
        SetGradePoint(fi, true);
        SetGradePoint(li, true);
        for (int size = 0; size < sizes; ++size) {
            if (size == design.BaseSizeIndex)
                continue;
            const Cpoint_type a = bufferAt(0, size), b = bufferAt(m - 1, size);
            SetPointXYAtSize(fi, size, a.x, a.y, false, false);
            SetPointXYAtSize(li, size, b.x, b.y, false, false);
        }
    }

    std::vector<int> inserted;
    int at = fi;
    // The ends of the buffer fall on fi and li, so points 1 to m - 2 are inserted, one after the
    // other behind fi. li is not moved along, and is therefore used before this loop and not after
    // it.
    for (int u = 1; u < m - 1; ++u) {
        auto point = std::make_unique<CContourPoint>(*GetPointAt(fi), 1, 1);
        point->SetName("");
        point->SetSizeCount(sizes);
        CGradedValueArray xs, ys;
        for (int size = 0; size < sizes; ++size) {
            const Cpoint_type t =
                graded ? bufferAt(u, size) : mapped(path.WorldX[size_t(u)], path.WorldY[size_t(u)]);
            xs.SetAt(size, t.x);
            ys.SetAt(size, t.y);
        }
        point->SetArray(xs, true, true, true);
        point->SetArray(ys, false, true, true);
        point->SetCurve(copied.GetPointAt(u)->IsCurvePoint());
        point->SetGradePoint(graded ? copied.GetPointAt(u)->IsGradePoint() : 0);
        at = at + 1;
        contour.InsertAt(at, point.release());
        inserted.push_back(at);
    }
    contour.InvalidatePaths();
    // Without grading the new points go in as non-grade points, get their sizes from the grade
    // points around them and receive the buffer's grade flags afterwards. Set earlier, the flags
    // would make GradeIntermediatePoints take them as anchors and leave them at one place in every
    // size.
    if (!graded) {
        GradeIntermediatePoints();
        for (size_t k = 0; k < inserted.size(); ++k)
            GetPointAt(inserted[k])
                ->SetGradePoint(copied.GetPointAt(static_cast<int>(k) + 1)->IsGradePoint());
    } else {
        GradeIntermediatePoints();
    }

    // The contour's own notches go back to their places; the pasted ones keep the
    // distances they bring, scaled to the new chord.
    PlaceNotchesPerSize(contour, nullptr, nullptr);
    if (buffer.hasNotches && buffer.useNotches) {
        n = GetPointCount();
        const int end = CContourPath::Wrap(fi + m - 1, n);
        // Buffer point k belongs to contour point fi + k, wrapped. The last buffer point is left
        // out, so its notches are not added to the second end.
        for (int k = 0, i = fi; i != end && k < m - 1; ++k, i = CContourPath::Wrap(i + 1, n)) {
            CContourPoint* target = GetPointAt(i);
            for (const Cnotch* notch : copied.GetPointAt(k)->GetNotches()) {
                Cnotch* copy = CopyNotchToPoint(target, notch, false);
                if (!copy)
                    continue;
                for (bool second : {false, true}) {
                    CGradedValueArray& distance = copy->Shape(second).PointDistance;
                    // Distances grow with the chord: 4 at h = 1.5 becomes 6, in both size sets.
                    for (int size = 0; size < distance.GetCount(); ++size)
                        distance.SetAt(size, distance.GetAt(size) * h);
                }
            }
        }
        contour.InvalidatePaths();
    }
    UpdateContourNotches();
}

void CspContour::CopySegment()
{
    if (GetSelection() != -1 || m_rangeStart == m_rangeEnd)
        return;
    const int n = GetPointCount();
    if (m_rangeStart < 1 || m_rangeStart > n || m_rangeEnd < 1 || m_rangeEnd > n)
        return;
    CopyContourSegment(contour, GetPointAt(m_rangeStart - 1), GetPointAt(m_rangeEnd - 1));
}

// ---- align and smooth ---------------------------------------------------------------------

void CspContour::AlignRangeOnLine(double angle, bool fromFirst)
{
    const int n = GetPointCount();
    if (GetSelection() != -1 || m_rangeStart == m_rangeEnd || n < 2)
        return;
    const int fi = m_rangeStart - 1, li = m_rangeEnd - 1;
    double ax = 0.0, ay = 0.0;
    GetPointBaseXY(fromFirst ? fi : li, &ax, &ay);
    const double bx = ax + AlignLineLength * std::cos(angle), by = ay + AlignLineLength * std::sin(angle);
    StoreNotchParameters(contour, nullptr, nullptr);
    // The anchor keeps its place and the others drop onto the line through it: anchor (0, 0) and
    // angle 0 bring (3, 2) to (3, 0). Base positions are written here; GradeIntermediatePoints
    // then regrades the non-grade points.
    auto project = [&](int i) {
        CContourPoint* p = GetPointAt(i);
        double x = p->GetX(), y = p->GetY();
        ProjectPointOnLineThrough(ax, ay, bx, by, &x, &y);
        p->SetX(x);
        p->SetY(y);
    };
    if (fromFirst) {
        for (int i = CContourPath::Wrap(fi + 1, n);; i = CContourPath::Wrap(i + 1, n)) {
            project(i);
            if (i == li)
                break;
        }
    } else {
        for (int i = CContourPath::Wrap(li - 1, n);; i = CContourPath::Wrap(i - 1, n)) {
            project(i);
            if (i == fi)
                break;
        }
    }
    contour.InvalidatePaths();
    GradeIntermediatePoints();
    PlaceNotchesPerSize(contour, nullptr, nullptr);
    UpdateContourNotches();
}

void CspContour::SmoothRange(double tolerance, bool removeGradePoints, double minDistance, int first,
                             int last)
{
    const int n = GetPointCount();
    if (n < 3)
        return;
    if (first < 0)
        first = 0;
    if (last < 0)
        last = n;
    CContourPoint* from = nullptr;
    CContourPoint* to = nullptr;
    const bool notches = FindNotchRange(contour, GetPointAt(0), GetPointAt(n - 1), from, to);
    if (notches)
        StoreNotchParameters(contour, nullptr, nullptr);

    // With 8 points, first = 6 and last = 1 give -5, then 3, then 4 points: 6, 7, 0 and 1. The
    // defaults 0 and n give 9, cut to 8.
    int m = last - first;
    if (m < 0)
        m += n;
    m = std::min(m + 1, n);
    if (m < 3)
        return;
    const bool closedWhole = IsClosed() && m == n;
    // A whole closed loop repeats its first point at the end, so that the fit also covers the
    // closing side.
    const int taken = closedWhole ? n + 1 : m;
    std::vector<InterfacePoint> pts(static_cast<size_t>(taken));
    std::vector<int> kinds(static_cast<size_t>(taken));
    std::vector<int> index(static_cast<size_t>(taken));
    for (int k = 0; k < taken; ++k) {
        const int i = (first + k) % n;
        const CContourPoint* p = GetPointAt(i);
        index[size_t(k)] = i;
        pts[size_t(k)] = {p->GetX(), p->GetY()};
        kinds[size_t(k)] = p->IsCurvePoint() ? KindSmooth : KindCorner;
    }
    try {
        PtsToHermite(pts.data(), taken, tolerance, kinds.data());
    } catch (AlgoException) {
        // Points the curve library refuses are left as they were.
        return;
    }
    // At this stage a point drawn as a curve stays one even when the fit calls it a corner.
    for (int k = 0; k < taken; ++k)
        if (kinds[size_t(k)] == KindCorner && GetPointAt(index[size_t(k)])->IsCurvePoint())
            kinds[size_t(k)] = KindSmooth;

    auto distance = [&](int a, int b) { return Distance(pts[size_t(b)], pts[size_t(a)]); };
    // keep is the last point that stays, and distances are measured from it, not from the direct
    // neighbour. With points at 0, 3 and 7 and a minDistance of 5, 3 goes and 7 stays. Protected
    // grade points are passed over and do not become keep.
    int keep = 0;
    while (keep < taken && kinds[size_t(keep)] == KindRemovable)
        ++keep;
    bool droppedCorner = false;
    for (int k = keep + 1; k < taken && keep < taken; ++k) {
        if (kinds[size_t(k)] == KindRemovable)
            continue;
        if (!removeGradePoints && GetPointAt(index[size_t(k)])->IsGradePoint())
            continue;
        if (distance(keep, k) < minDistance) {
            droppedCorner = droppedCorner || kinds[size_t(k)] == KindCorner;
            kinds[size_t(k)] = KindRemovable;
            continue;
        }
        // A corner lost to the distance test passes to the next point that stays, unless the point
        // before it is a corner already; otherwise the bend would be rounded off.
        if (kinds[size_t(keep)] != KindCorner && droppedCorner && kinds[size_t(k)] == KindSmooth)
            kinds[size_t(k)] = KindCorner;
        keep = k;
        droppedCorner = false;
    }
    if (closedWhole && keep != 0 && keep < taken - 1 && distance(keep, 0) < minDistance)
        kinds[size_t(taken - 1)] = KindRemovable;

    // The fit measures its own spline, not the curve the contour then draws through the
    // points that stay (an open contour's ends least of all): each point taken out is to
    // lie within the tolerance of what the contour draws in every size. Where one does
    // not, the worst of its run of taken points stays, until none is missed.
    // The trial copies take object ids of their own: the counter goes back once they are gone.
    const int ids = GetObjectIdCounter();
    for (int round = 0; round < taken; ++round) {
        CspContour trial(*this);
        const std::vector<int> out = ApplySmoothKinds(trial, index, kinds, closedWhole, removeGradePoints);
        trial.GradeIntermediatePoints();
        std::vector<int> worstOf(out.size(), -1);  // per run of taken points, its worst
        // Starting at the tolerance means that a point is recorded when it lies farther off than
        // that; worstOf stays -1 for a run without one.
        std::vector<double> worst(out.size(), tolerance);
        int run = -1;
        for (std::size_t j = 0; j < out.size(); ++j) {
            // out = 2, 3, 4, 7 forms the runs 2-4 and 7, and the worst point of each comes back.
            // One per run is put back in a round, not every missed point, since its neighbours may
            // then lie within the tolerance.
            if (j == 0 || out[j] != out[j - 1] + 1)
                ++run;
            for (int size = 0; size < std::max(GetSizeCount(), 1); ++size) {
                CContourPath* path = trial.Contour().GetSizePath(size);
                if (!path)
                    continue;
                double x = 0, y = 0;
                // The place is read from this contour, which still has all its points, and
                // measured against the trial's path.
                GetPointXYAtSize(index[size_t(out[j])], size, &x, &y);
                if (const double d = path->NearestPoint(x, y); d > worst[size_t(run)]) {
                    worst[size_t(run)] = d;
                    worstOf[size_t(run)] = out[j];
                }
            }
        }
        bool kept = false;
        for (const int k : worstOf)
            if (k >= 0) {
                kinds[size_t(k)] = GetPointAt(index[size_t(k)])->IsCurvePoint() ? KindSmooth : KindCorner;
                kept = true;
            }
        if (!kept)
            break;
    }
    SetObjectIdCounter(ids);
    ApplySmoothKinds(*this, index, kinds, closedWhole, removeGradePoints);
    GradeIntermediatePoints();
    if (GetSelection() != 0)
        SelectPoint(1);
    if (notches)
        PlaceNotchesPerSize(contour, nullptr, nullptr);
    UpdateContourNotches();
}

// ---- stretches and turns --------------------------------------------------------------------

void CspContour::StretchMovePoint(int a, int b, double dx, double dy, int moved, bool uniform)
{
    const int n = GetPointCount();
    if (n < 3 || moved < 0 || moved >= n)
        return;
    bool twoSided = uniform || a == b || (!IsClosed() && (moved == 0 || moved == n - 1));
    int start = 0, firstAnchor = 0, secondAnchor = 0;
    if (b < 0) {
        a = 1;
        start = 0;
        firstAnchor = 1;
        secondAnchor = n - 2;
    } else {
        start = CContourPath::Wrap(a + 1, n);
        firstAnchor = CContourPath::Wrap(a, n);
        secondAnchor = CContourPath::Wrap(b, n);
    }
    auto base = [&](int i) { return Cpoint_type(GetPointAt(i)->GetX(), GetPointAt(i)->GetY()); };
    Cpoint_type A = (a >= 0 && a < n) ? base(a) : (b >= 0 && b < n ? base(b) : base(1));
    CContourPoint* from = nullptr;
    CContourPoint* to = nullptr;
    const bool notches = FindNotchRange(contour, GetPointAt(firstAnchor), GetPointAt(secondAnchor), from, to);
    if (notches)
        StoreNotchParameters(contour, from, to);
    const Cpoint_type B = base(secondAnchor);
    const Cpoint_type P = base(moved);
    const Cpoint_type Pd(P.x + dx, P.y + dy);
    CContourPoint* mp = GetPointAt(moved);
    mp->SetX(Pd.x);
    mp->SetY(Pd.y);

    auto between = [&](auto&& visit) {
        for (int i = start, guard = 0; i != secondAnchor && guard < n;
             i = CContourPath::Wrap(i + 1, n), ++guard)
            if (i != moved)
                visit(i);
    };
    // One stretch for all points works when they bulge to the same side as the moved point. With
    // that point 4 off the line A-B, a point on the other side would move against it and one 9 off
    // by more than twice as much, so each side is then mapped by itself.
    if (!twoSided) {
        const double I = Cross(A, B, P);
        bool bulge = true;
        between([&](int i) {
            const double M = Cross(A, B, base(i));
            if ((M < 0.0) != (I < 0.0) || std::fabs(M) > 2.0 * std::fabs(I))
                bulge = false;
        });
        twoSided = !bulge;
    }
    auto set = [&](int i, const Cpoint_type& p) {
        GetPointAt(i)->SetX(p.x);
        GetPointAt(i)->SetY(p.y);
    };
    // The points before the moved one follow the change of A to P, those after it the change of B
    // to P, so both sides meet at Pd.
    if (twoSided) {
        int i = start;
        for (int guard = 0; i != moved && i != secondAnchor && guard < n;
             i = CContourPath::Wrap(i + 1, n), ++guard)
            set(i, MapPointToNewBase(A, P, Pd, base(i)));
        if (i == moved) {
            for (int k = CContourPath::Wrap(secondAnchor - 1, n), guard = 0;
                 k != moved && k != firstAnchor && guard < n; k = CContourPath::Wrap(k - 1, n), ++guard)
                set(k, MapPointToNewBase(B, P, Pd, base(k)));
        }
    } else {
        between([&](int i) { set(i, StretchPoint(A, P, Pd, base(i), B)); });
    }
    contour.InvalidatePaths();
    GradeIntermediatePoints();
    if (notches)
        PlaceNotchesPerSize(contour, from, to);
    UpdateContourNotches();
}

void CspContour::StretchMoveRun(int a, int b, double dx, double dy, int e, int f)
{
    const int n = GetPointCount();
    if (n < 3)
        return;
    int rangeStart = 0, rangeEnd = n - 1;
    if (b < 0) {
        a = 0;
    } else {
        // a, b and e, f are bounds that stay outside their ranges. On 10 points, a = 1, b = 8, e =
        // 3 and f = 6 give the range 2 to 7, with the run 4 to 5 shifted, 2 and 3 stretched before
        // it and 6 and 7 after it.
        rangeStart = CContourPath::Wrap(a + 1, n);
        rangeEnd = CContourPath::Wrap(b - 1, n);
    }
    a = std::clamp(a, 0, n - 1);
    int runStart = 0, runEnd = n - 1;
    if (f >= 0) {
        runStart = CContourPath::Wrap(e + 1, n);
        runEnd = CContourPath::Wrap(f - 1, n);
    }
    CContourPoint* from = nullptr;
    CContourPoint* to = nullptr;
    const bool notches = FindNotchRange(contour, GetPointAt(rangeStart), GetPointAt(rangeEnd), from, to);
    if (notches)
        StoreNotchParameters(contour, from, to);
    auto base = [&](int i) { return Cpoint_type(GetPointAt(i)->GetX(), GetPointAt(i)->GetY()); };
    auto set = [&](int i, const Cpoint_type& p) {
        GetPointAt(i)->SetX(p.x);
        GetPointAt(i)->SetY(p.y);
    };
    auto shift = [&](int i) { set(i, {GetPointAt(i)->GetX() + dx, GetPointAt(i)->GetY() + dy}); };
    const Cpoint_type A = base(a);
    const bool noSecondAnchor = b < 0 || b >= n;
    const Cpoint_type B = noSecondAnchor ? base(0) : base(b);

    if (rangeStart == rangeEnd && runStart == runEnd && rangeStart == runStart) {
        int grades = 0;
        for (int i = 0; i < n; ++i)
            grades += GetPointAt(i)->IsGradePoint() ? 1 : 0;
        if (grades < 2)
            shift(runStart);
        else
            for (int i = 0; i < n; ++i)
                if (i != runStart)
                    shift(i);
    } else {
        // Both ends of the run are read before shift moves them, since the stretches compare old
        // and new places.
        const Cpoint_type C1 = base(runStart), C2 = base(runEnd);
        const Cpoint_type C1d(C1.x + dx, C1.y + dy), C2d(C2.x + dx, C2.y + dy);
        int i = rangeStart, guard = 0;
        // i carries on through the three loops, so each takes up where the one before stopped.
        // Without a second anchor there is no line A-B, and the points are mapped from A and the
        // run's start alone.
        for (; i != runStart && guard < n; i = CContourPath::Wrap(i + 1, n), ++guard)
            set(i, noSecondAnchor ? MapPointToNewBase(A, C1, C1d, base(i))
                                  : StretchPoint(A, C1, C1d, base(i), B));
        for (guard = 0;; i = CContourPath::Wrap(i + 1, n), ++guard) {
            shift(i);
            if (i == runEnd || guard >= n)
                break;
        }
        if (i != rangeEnd)
            for (i = CContourPath::Wrap(i + 1, n), guard = 0; guard < n;
                 i = CContourPath::Wrap(i + 1, n), ++guard) {
                set(i, StretchPoint(A, C2, C2d, base(i), B));
                if (i == rangeEnd)
                    break;
            }
    }
    contour.InvalidatePaths();
    GradeIntermediatePoints();
    if (notches)
        PlaceNotchesPerSize(contour, from, to);
    UpdateContourNotches();
}

void CspContour::RotateRun(double angle, double cx, double cy, int d, int e)
{
    const int n = GetPointCount();
    if (n == 0)
        return;
    std::vector<int> run;
    if (e < 0) {
        for (int i = 0; i < n; ++i)
            run.push_back(i);
    } else {
        // Takes the points strictly between d and e: on 8 points, 6 and 1 give 7 and 0.
        for (int i = CContourPath::Wrap(d + 1, n), guard = 0; i != CContourPath::Wrap(e, n) && guard < n;
             i = CContourPath::Wrap(i + 1, n), ++guard)
            run.push_back(i);
    }
    for (int i : run) {
        CContourPoint* p = GetPointAt(i);
        const int sizes = p->GetSizeCount();
        // All sizes are turned before any is written, so that a write cannot change a place still
        // to be read.
        std::vector<Cpoint_type> turned(static_cast<size_t>(sizes));
        for (int size = 0; size < sizes; ++size) {
            double x = 0.0, y = 0.0;
            p->GetXYAtSize(size, &x, &y, nullptr, false);
            const Cpoint_type v = RotateVector({x - cx, y - cy}, angle);
            turned[size_t(size)] = {v.x + cx, v.y + cy};
        }
        // Each size set on its own keeps the others where they are.
        for (int size = 0; size < sizes; ++size) {
            p->SetXAtSize(size, turned[size_t(size)].x);
            p->SetYAtSize(size, turned[size_t(size)].y);
        }
        // The grade angle turns with the point, so its direction keeps its relation to the
        // contour.
        p->SetGradeAngle(p->GetGradeAngle() + angle);
    }
    contour.InvalidatePaths();
    GradeIntermediatePoints();
    UpdateContourNotches();
}
