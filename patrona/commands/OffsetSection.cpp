// Offsetting a contour section.

#include "patrona/commands/OffsetSection.h"

#include <cmath>
#include <limits>
#include <vector>

#include "patrona/commands/PieceCommandSupport.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/PromptDlg.h"
#include "patrona/grading/NotchGrading.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PlaneGeometry.h"

namespace {

enum : int { DistancePrompt = 60486, UndoOffsetSection = 60590 };
// Smallest cosine of half the turn for which a corner is mitred. At 0.05 the corner moves 20 times
// the distance, which is a turn of about 174 degrees, nearly straight back.
constexpr double MiterLimit = 0.05;

// Q merged into K: K takes Q's grade flag and becomes a corner when Q is one; Q goes.
void MergeInto(Ccont& c, CContourPoint* k, CContourPoint* q)
{
    if (q->IsGradePoint())
        k->SetGradePoint(1);
    if (k->IsCurvePoint() && !q->IsCurvePoint())
        k->SetCurve(0);
    // The qualified call runs the contour's own removal even when the contour is a whole piece.
    // The point that stays keeps its position.
    c.Ccont::RemovePoint(q, 1, 0, 0);
}

// The angle lies between -pi and pi, so two nearly equal directions can differ by almost a full
// turn; the corner formula below copes with that.
double Dir(const Cpoint_type& a, const Cpoint_type& b) { return std::atan2(b.y - a.y, b.x - a.x); }

void MergeNearDuplicates(Ccont& c, CContourPoint* s, CContourPoint*& e)
{
    const double tol = Design().Tolerance;
    auto close = [&](const CContourPoint* a, const CContourPoint* b) { return BaseDistance(*a, *b) < tol; };
    // Neighbours outside the section are merged into its ends first, stopping at the opposite end
    // and while three points are left.
    for (CContourPoint* p = c.GetPrevPoint(s); c.GetPointCount() > 3 && p != e && p != s && close(p, s);
         p = c.GetPrevPoint(s))
        MergeInto(c, s, p);
    for (CContourPoint* p = c.GetNextPoint(e); c.GetPointCount() > 3 && p != s && p != e && close(p, e);
         p = c.GetNextPoint(e))
        MergeInto(c, e, p);
    CContourPoint* x = s;
    // Inside the section x stands still while it swallows close points and moves on only when the
    // next one is far enough away. The two ends are never the point removed; the guard bounds the
    // walk in case e is not reached.
    for (int guard = 0; x != e && guard <= 2 * c.GetPointCount() + 2; ++guard) {
        CContourPoint* y = c.GetNextPoint(x);
        while (y != x && close(x, y) && c.GetPointCount() > 2) {
            if (y == e) {
                if (x == s)
                    return;  // the section has shrunk to one place
                MergeInto(c, e, x);
                x = e;
                break;
            }
            if (x == s) {
                MergeInto(c, s, y);
            } else {
                CContourPoint* z = c.GetNextPoint(y);
                // A point between two inner ones goes to the nearer of them. When the point after
                // it is the section's end, it goes into the end whichever is nearer.
                if (z != e && BaseDistance(*z, *y) >= BaseDistance(*y, *x))
                    MergeInto(c, x, y);
                else
                    MergeInto(c, z, y);
            }
            y = c.GetNextPoint(x);
        }
        if (x == e)
            break;
        x = c.GetNextPoint(x);
    }
}

// The hit of the polyline with the segment a-b nearest to `near`: its point and the
// index of the polyline segment it lies on; false without one.
bool NearestHit(const std::vector<Cpoint_type>& poly, const Cpoint_type& a, const Cpoint_type& b,
                const Cpoint_type& near, Cpoint_type& hit, int& segment)
{
    // Starting from infinity lets the first hit win, and of two equally near hits the earlier
    // segment stays. Without a hit the outputs are left untouched.
    double best = std::numeric_limits<double>::infinity();
    bool found = false;
    for (size_t i = 0; i + 1 < poly.size(); ++i) {
        double x = 0.0, y = 0.0;
        if (!IntersectSegmentPair(poly[i].x, poly[i].y, poly[i + 1].x, poly[i + 1].y, a.x, a.y, b.x, b.y, &x,
                                  &y))
            continue;
        const double d = Distance(near, Cpoint_type(x, y));
        if (d < best) {
            best = d;
            hit = {x, y};
            segment = static_cast<int>(i);
            found = true;
        }
    }
    return found;
}

}  // namespace

bool FindOffsetSection(Celement& piece, Ccont*& contour, CContourPoint*& start, CContourPoint*& end)
{
    CContourPoint* a = piece.GetMarkedPointA();
    CContourPoint* b = piece.GetMarkedPointB();
    if (a && b && a != b) {
        contour = &piece;
        start = a;
        end = b;
        return true;
    }
    CspContour* found = nullptr;
    for (Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial())
        if (auto* c = dynamic_cast<CspContour*>(s); c && c->GetSelection() == -1) {
            // A second selected contour makes the choice ambiguous, so none is taken. Marked
            // points on the piece itself were given precedence above.
            if (found)
                return false;
            found = c;
        }
    if (!found)
        return false;
    contour = &found->Contour();
    start = contour->GetPointAt(found->GetRangeStart() - 1);
    end = contour->GetPointAt(found->GetRangeEnd() - 1);
    return start && end && start != end;
}

// Shifts the section sideways by d in the base size, then trims or extends both ends to meet the
// lines of the neighbouring segments. With a positive d a section running along +x moves towards
// +y. Points that the trimming cuts off are merged into the section's ends.
void OffsetSection(Ccont& c, CContourPoint* s, CContourPoint* e, double d)
{
    const double tol = Design().Tolerance;
    // Comes first because points lying almost on each other give no dependable direction for the
    // offsets.
    MergeNearDuplicates(c, s, e);
    if (s == e || c.GetPointCount() < 2)
        return;
    // The section's points and their offsets.
    std::vector<CContourPoint*> points;
    for (CContourPoint* p = s;; p = c.GetNextPoint(p)) {
        points.push_back(p);
        // The size test ends the walk if e is never reached.
        if (p == e || static_cast<int>(points.size()) > c.GetPointCount())
            break;
    }
    const int n = static_cast<int>(points.size());
    std::vector<Cpoint_type> w(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        CContourPoint* p = points[static_cast<size_t>(i)];
        const Cpoint_type here = BasePosition(*p);
        const Cpoint_type prev = BasePosition(*c.GetPrevPoint(p)), next = BasePosition(*c.GetNextPoint(p));
        double a1 = Dir(prev, here), a2 = Dir(here, next);
        // The ends use only the section's own segment, so they move square to it; the neighbours
        // are dealt with further down.
        if (i == 0)
            a1 = a2;
        if (i == n - 1)
            a2 = a1;
        // A corner moves along its bisector by d / cw to keep both sides at distance d: a right
        // angle gives 1.41 d. Angles wrapped by a full turn do no harm: for 170 and -170 degrees
        // both the cosine and the bisector direction change sign, and the two cancel.
        const double cw = std::cos((a1 - a2) / 2.0);
        if (std::fabs(cw) >= MiterLimit) {
            const double mid = (a1 + a2) / 2.0;
            w[static_cast<size_t>(i)] = {here.x - std::sin(mid) * d / cw, here.y + std::cos(mid) * d / cw};
        } else {
            // The mitre would shoot far out here, so the point moves by d square to the line
            // joining its neighbours, or stays where it is when those coincide.
            const double cx = next.x - prev.x, cy = next.y - prev.y, len = std::hypot(cx, cy);
            w[static_cast<size_t>(i)] =
                len > 0.0 ? Cpoint_type(here.x - cy / len * d, here.y + cx / len * d) : here;
        }
    }
    // Kept from before the trimming: they decide which of several crossings is the right one.
    const Cpoint_type f0 = w.front(), f1 = w.back();
    // The moved section extended at both ends, to meet the neighbours' lines.
    std::vector<Cpoint_type> ext;
    int front = 0;
    if (n >= 2 && Distance(w[0], w[1]) > tol) {
        // Lengthens the first segment backwards by 20 times its own length. At the other end the
        // factor 21 counts from the last point but one, which again adds 20 lengths. Segments
        // within the tolerance are not extended.
        ext.push_back({w[0].x - 20.0 * (w[1].x - w[0].x), w[0].y - 20.0 * (w[1].y - w[0].y)});
        front = 1;
    }
    ext.insert(ext.end(), w.begin(), w.end());
    if (n >= 2 && Distance(w[n - 2], w[n - 1]) > tol)
        ext.push_back(
            {w[n - 2].x + 21.0 * (w[n - 1].x - w[n - 2].x), w[n - 2].y + 21.0 * (w[n - 1].y - w[n - 2].y)});
    const Cpoint_type sp = BasePosition(*s), ep = BasePosition(*e);
    const double t1a = Dir(BasePosition(*c.GetPrevPoint(s)), sp);
    const double t2a = Dir(ep, BasePosition(*c.GetNextPoint(e)));
    // The neighbour's line may be met at most twice the distance back along the neighbour, 20 for
    // an offset of 10, but far out on the other side.
    const double back = 2.0 * std::fabs(d);
    const Cpoint_type l1a{sp.x - back * std::cos(t1a), sp.y - back * std::sin(t1a)};
    const Cpoint_type l1b{sp.x + 50000.0 * std::cos(t1a), sp.y + 50000.0 * std::sin(t1a)};
    const Cpoint_type l2a{ep.x - 50000.0 * std::cos(t2a), ep.y - 50000.0 * std::sin(t2a)};
    const Cpoint_type l2b{ep.x + back * std::cos(t2a), ep.y + back * std::sin(t2a)};
    Cpoint_type i1, i2;
    int k1 = 0, k2 = 0;
    // An open contour has no neighbour before its first point nor after its last.
    const bool openStart = !c.IsClosed() && s == c.GetFirstPoint();
    const bool openEnd = !c.IsClosed() && e == c.GetLastPoint();
    const bool has1 = !openStart && NearestHit(ext, l1a, l1b, f0, i1, k1);
    const bool has2 = !openEnd && NearestHit(ext, l2a, l2b, f1, i2, k2);
    // Segment indexes of the working path (the front extension's segment is -1).
    k1 -= front;
    k2 -= front;
    int count = n;
    if (has1) {
        w.front() = i1;
        // The neighbour crosses a later segment, so the points before the crossing are dropped.
        // With five points and k1 = 2, the two after s merge into it and w shrinks to three
        // entries, the first being the crossing. The test against k2 rules out crossings in the
        // wrong order.
        if (k1 > 0 && k1 < count - 1 && (!has2 || k2 >= k1)) {
            for (int i = 0; i < k1; ++i) {
                MergeInto(c, s, c.GetNextPoint(s));
                w.erase(w.begin());
            }
            count -= k1;
            // The path has lost its first k1 entries, so the other hit's index moves down with
            // them.
            k2 -= k1;
            k1 = 0;
            w.front() = i1;
        }
    }
    if (has2) {
        w.back() = i2;
        // Counts the points between the hit segment and e: five points with a hit on segment 1
        // give 2. A hit on the last segment gives 0 and one on the back extension -1, so nothing
        // is dropped.
        const int m = count - k2 - 2;
        if (m > 0 && (!has1 || k2 >= k1)) {
            // Stopping at s keeps at least the two end points, also when the hit lies on the front
            // extension.
            for (int i = 0; i < m && c.GetPrevPoint(e) != s; ++i) {
                MergeInto(c, e, c.GetPrevPoint(e));
                w.pop_back();
            }
            w.back() = i2;
        }
    }
    c.InvalidatePaths();
    CContourPoint* p = s;
    // Points and positions are walked side by side, which works because each merge above also took
    // one entry out of w.
    for (size_t i = 0; i < w.size() && p; ++i, p = c.GetNextPoint(p)) {
        p->SetX(w[i].x);
        p->SetY(w[i].y);
        if (p == e)
            break;
    }
    c.InvalidatePaths();
}

bool OffsetSectionEnabled()
{
    Celement* piece = CurrentEditablePiece();
    Ccont* contour = nullptr;
    CContourPoint *s = nullptr, *e = nullptr;
    // A section whose ends meet within the tolerance keeps the command off.
    return piece && FindOffsetSection(*piece, contour, s, e) && BaseDistance(*s, *e) >= Design().Tolerance;
}

void OffsetContourSection()
{
    Celement* piece = CurrentEditablePiece();
    CUndoManager* undo = GetUndoManager();
    Ccont* contour = nullptr;
    CContourPoint *s = nullptr, *e = nullptr;
    if (!piece || !undo || !FindOffsetSection(*piece, contour, s, e))
        return;
    double distance = 0.0;
    CPromptDlg prompt;
    // Cancelling, or a distance too small to matter, leaves before the undo step opens. Negative
    // distances are accepted and move the section to the other side.
    if (!prompt.AskLength(DistancePrompt, &distance) || std::fabs(distance) < Design().Tolerance)
        return;
    undo->BeginStep(UndoOffsetSection, 1);
    undo->SavePiece(GetCurrentPieceIndex(), 0);
    piece->Recalc(-1, 0);
    CContourPoint *from = nullptr, *to = nullptr;
    // The notch parameters have to be stored while the contour still has its old shape; after the
    // offset they serve to put the notches back in each size.
    const bool notches = FindNotchRange(*contour, s, e, from, to);
    if (notches)
        StoreNotchParameters(*contour, from, to);
    OffsetSection(*contour, s, e, distance);
    if (notches)
        PlaceNotchesPerSize(*contour, from, to);
    UpdateContourNotches(*contour, 0);
    piece->Recalc(-1, 1);
    Design().DocumentModified = 1;
    // Done before the step is closed, so the rebuilt group belongs to the same undo step.
    RebuildPieceGroup(GetCurrentPieceIndex(), 0);
    undo->EndStep();
}
