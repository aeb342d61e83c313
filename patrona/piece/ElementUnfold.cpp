// Unfolding a half piece at its fold line: a copy is mirrored across the fold line in
// every size and the two halves are joined into one new piece.

#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "misc/Point.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/internals/SpecialTransfer.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PlaneGeometry.h"

namespace {

int SetSize(bool second) { return second ? Design().SecondSetSizeCount : Design().SizeCount; }

// Deep copies of a point's notches.
std::vector<std::unique_ptr<Cnotch>> CopyNotchArray(const CNotchArray& notches)
{
    // The copies are owned by the vector until RestoreNotches releases them into a point, so they
    // are freed on an early exit.
    std::vector<std::unique_ptr<Cnotch>> copies;
    for (const Cnotch* n : notches)
        copies.push_back(std::make_unique<Cnotch>(*n));
    return copies;
}

void RestoreNotches(CContourPoint& point, std::vector<std::unique_ptr<Cnotch>>& kept)
{
    // The point's present notches are deleted first; the kept ones then change owner to the
    // point's array, and the vector is left empty.
    point.DeleteNotches();
    for (auto& n : kept)
        point.GetNotches().Add(n.release());
    kept.clear();
}

// Deletes the first attached object of `point` that is `object` (the head moves on).
void DeleteAttached(CContourPoint& point, CAttachedObject* object)
{
    // The head has to leave the object before the delete, or the point would keep a dangling
    // pointer.
    if (point.GetFirstAttached() == object)
        point.SetFirstAttached(object->GetNextAttached());
    delete object;
}

// An object with a span on a fold end moves to its end point, reaching back.
void MoveSpanToEnd(Ccont& contour, CContourPoint& anchor, CAttachedObject& object)
{
    const int span = object.GetSpan();
    if (span == 0)
        return;
    CContourPoint* end = &anchor;
    // The sign of the span gives the direction: -2 walks two points back, 3 walks three forward.
    for (int i = 0; i < std::abs(span); ++i)
        end = span > 0 ? contour.GetNextPoint(end) : contour.GetPrevPoint(end);
    // A span of a whole round ends on its own anchor, so there is nowhere to move it.
    if (end == &anchor)
        return;
    // The original is reversed and then cloned. ClearFoldAttachments deletes the original right
    // after the call, so only the clone lives on.
    object.ReverseDirection();
    CAttachedObject* copy = object.Clone(nullptr);
    // The clone goes in front of the end point's own objects, which stay chained behind it as the
    // new head.
    if (CAttachedObject* head = end->GetFirstAttached())
        copy->InsertBefore(head);
    end->SetFirstAttached(copy);
}

void DeleteSpecialsOfKinds(Celement& piece, std::initializer_list<int> kinds)
{
    for (Cspecial_list* s = piece.GetFirstSpecial(); s;) {
        bool match = false;
        for (int k : kinds)
            match = match || s->GetSpecialKind() == k;
        // Both branches give the successor, so the element is not touched again after its
        // deletion.
        s = match ? DeleteSpecialFromPiece(&piece, s) : s->GetNextSpecial();
    }
}

}  // namespace

double DistanceToLineThrough(const CContourPoint& p, const CContourPoint& q, const CContourPoint& x)
{
    // Level and upright lines are handled first, because the slope formula divides by both m and
    // the x difference. Two points at the same place also end here.
    if (p.GetY() == q.GetY())
        return std::fabs(x.GetY() - p.GetY());
    if (p.GetX() == q.GetX())
        return std::fabs(x.GetX() - p.GetX());
    const double m = (p.GetY() - q.GetY()) / (p.GetX() - q.GetX());
    // The foot of the perpendicular from x onto the line. For p (0, 0), q (2, 2) and x (2, 0), m
    // is 1, xf is (2 + 0 + 0 - 0) / 2 = 1 and yf is 1, so the distance is about 1.414.
    const double xf = (x.GetX() / m + p.GetX() * m + x.GetY() - p.GetY()) / (1.0 / m + m);
    const double yf = p.GetY() + m * (xf - p.GetX());
    return std::hypot(x.GetX() - xf, x.GetY() - yf);
}

double Ccont::MaxDeviationOfMarkedStretch() const
{
    if (!markedA || !markedB)
        return 0.0;
    double worst = 0.0;
    const CContourPoint* p = markedA;
    // The count caps the walk at one round, in case markedB isn't met on the way forward from
    // markedA.
    for (int i = 0; i < GetPointCount(); ++i) {
        p = GetNextPoint(p);
        worst = std::max(worst, DistanceToLineThrough(*markedA, *markedB, *p));
        if (p == markedB)
            break;
    }
    return worst;
}

int Ccont::IsMarkedStretchStraight() const
{
    if (!markedA || !markedB || markedA == markedB)
        return 0;
    const double h = std::hypot(markedB->GetX() - markedA->GetX(), markedB->GetY() - markedA->GetY());
    // The allowed deviation is a thousandth of the distance between the marks, but at least 0.001:
    // marks 500 apart may deviate by just under 0.5.
    return MaxDeviationOfMarkedStretch() < std::max(h / 1000.0, 0.001) ? 1 : 0;
}

// Prefers a straight marked stretch; otherwise exactly two selected neighbouring points are
// needed. a and b are written only on success.
int Ccont::FindFoldPoints(CContourPoint*& a, CContourPoint*& b) const
{
    if (IsMarkedStretchStraight()) {
        a = markedA;
        b = markedB;
        return 1;
    }
    CContourPoint* kept = nullptr;
    CContourPoint* first = nullptr;
    CContourPoint* second = nullptr;
    for (CContourPoint* p : points) {
        if (!p->IsSelected())
            continue;
        if (!kept) {
            kept = p;
            continue;
        }
        if (second)
            return 0;  // a third selected point
        // The pair is ordered so that the second follows the first along the contour. With points
        // 0 and 4 of a closed five-point contour selected, 4 becomes the first and 0 the second.
        if (GetPrevPoint(p) == kept) {
            first = kept;
            second = p;
        } else if (GetNextPoint(p) == kept) {
            first = p;
            second = kept;
        } else {
            return 0;
        }
    }
    if (!first || !second)
        return 0;
    a = first;
    b = second;
    return 1;
}

// Works in two passes: objects hanging on the fold ends go first, with spanning ones carried over
// to their far point, and then the spans of all points are checked against the fold ends.
void Ccont::ClearFoldAttachments(CContourPoint* a, CContourPoint* b)
{
    for (CContourPoint* end : {a, b}) {
        for (CAttachedObject* o = end->GetFirstAttached(); o;) {
            // Read ahead, since the object is deleted before the loop steps on.
            CAttachedObject* next = o->GetNextAttached();
            if (o->GetSpan() != 0)
                MoveSpanToEnd(*this, *end, *o);
            DeleteAttached(*end, o);
            o = next;
        }
    }
    const int n = GetPointCount();
    for (CContourPoint* p : points) {
        for (CAttachedObject* o = p->GetFirstAttached(); o;) {
            CAttachedObject* next = o->GetNextAttached();
            const int s = o->GetSpan();
            if (s != 0) {
                // j counts how often the span steps on a fold end, and lastOnEnd tells whether its
                // final step does.
                int j = 0;
                bool lastOnEnd = false;
                const CContourPoint* q = p;
                for (int k = 0; k < std::abs(s); ++k) {
                    q = s > 0 ? GetNextPoint(q) : GetPrevPoint(q);
                    lastOnEnd = q == a || q == b;
                    j += lastOnEnd ? 1 : 0;
                }
                // A span that runs over one fold end and beyond is dropped, as is a dart that
                // meets more than one. A span that stops exactly on a single fold end is kept.
                if ((j == 1 && !lastOnEnd) || (j > 1 && o->IsDart()))
                    DeleteAttached(*p, o);
                else if (j == 2)
                    o->SetSpan(s < 0 ? n + s : s - n);
            }
            o = next;
        }
    }
}

// Passes a point's notches on to neighbouring points and corrects their distances so that they
// keep their place on the contour. Notches well inside the segment that follows the point stay
// where they are.
void Ccont::RehangNotchesOfPoint(CContourPoint* point)
{
    const int n = GetPointCount();
    if (n <= 1 || !point)
        return;
    CContourPoint* before = PrevGradePoint(point);
    // Without another grade point before it, the plain predecessor takes the notches that sit on
    // the point itself.
    if (!before || before == point)
        before = GetPrevPoint(point);
    CContourPoint* gradeNext = NextGradePoint(point);
    if (!gradeNext)
        gradeNext = GetPrevPoint(point);  // no other grade point: the walk ends after one round
    CContourPoint* next = GetNextPoint(point);
    const double tol = Design().Tolerance;
    const int base = Design().BaseSizeIndex;
    const double f0 = StraightPolylineLength(*this, point, next, base, false);
    const double t0 = StraightPolylineLength(*this, point, gradeNext, base, false);
    CNotchArray& notches = point->GetNotches();
    // Runs backwards because RemoveAt shifts the entries behind the removed one.
    for (int i = notches.GetSize() - 1; i >= 0; --i) {
        Cnotch* notch = notches.GetAt(i);
        const double d = notch->FirstSetShape.PointDistance.GetAt(base);
        CContourPoint* target = nullptr;
        double sign = -1.0;
        const CContourPoint* from = point;
        const CContourPoint* to = nullptr;
        // With 10 to the next point, 25 to the next grade point and a tolerance of 0.01, a notch
        // at 12 goes to the next point with distance 2, and one at 25 goes to the grade point with
        // distance 0.
        if (std::fabs(d) >= tol && d > f0 - tol) {
            target = d <= t0 - tol ? next : gradeNext;
            // A notch at distance zero moves back instead, and its distance grows by the length
            // from the earlier point.
            to = target;
        } else if (std::fabs(d) < tol) {
            target = before;
            sign = 1.0;
            from = before;
            to = point;
        }
        if (!target)
            continue;
        notches.RemoveAt(i);
        // The target is chosen in the base size alone, but the segment length differs by size, so
        // each size of both sets is corrected with its own.
        for (bool second : {false, true}) {
            CGradedValueArray& dist = notch->Shape(second).PointDistance;
            for (int s = 0; s < SetSize(second); ++s)
                dist[s] += sign * StraightPolylineLength(*this, from, to, s, second);
        }
        target->GetNotches().Add(notch);
    }
}

void Celement::AppendPiece(const Celement& source, std::vector<CContourPoint*>* copies)
{
    // Taken before anything is appended, so a source index maps to offset plus index: after 12 own
    // points, source point 3 becomes point 15.
    const int offset = GetPointCount();
    for (int i = 0; i < source.GetPointCount(); ++i) {
        CContourPoint* copy = AppendPointCopy(*source.GetPointAt(i), 0);
        // The copies are listed in source order, which lets Unfold find the copy of a point by the
        // index it had in the source.
        if (copies)
            copies->push_back(copy);
    }
    // Marks this piece already has win over those of the source.
    if (!markedA && source.markedA)
        markedA = GetPointAt(offset + source.markedA->GetIndex());
    if (!markedB && source.markedB)
        markedB = GetPointAt(offset + source.markedB->GetIndex());
    CopySpecialsFrom(source, 0);
    InvalidatePaths();
}

// Returns a new piece that the caller owns, or null when there is no usable fold or no memory for
// the copy. The half is changed while the work runs; restore gives it back its first point, A's
// notches and seam width, and the curve flags of both ends.
Celement* Celement::Unfold(CContourPoint** join1, CContourPoint** join2, int keepBaseLine)
{
    CContourPoint* a = nullptr;
    CContourPoint* b = nullptr;
    if (!FindFoldPoints(a, b))
        return nullptr;
    const CDesignContext& d = Design();
    CContourPoint* f = GetFirstPoint();
    const int curveA = a->IsCurve(), curveB = b->IsCurve();
    std::vector<std::unique_ptr<Cnotch>> keptNotches = CopyNotchArray(a->GetNotches());

    // The notches of A are re-hung for the copy; the half gets its own back at the end.
    std::vector<Cnotch*> rehung(a->GetNotches().begin(), a->GetNotches().end());
    // rehung still lists the notches A had before this call, so restore can find by address those
    // that landed on other points.
    RehangNotchesOfPoint(a);
    a->DeleteNotches();
    a->SetCurve(0);
    b->SetCurve(0);
    ClearFoldAttachments(a, b);
    const double seamA = a->GetSeamWidth();
    a->SetSeamWidth(GetPrevPoint(a)->GetSeamWidth());
    // With A leading, the copy starts at its own A too, and b's index counts from there in both
    // pieces.
    SetFirstPoint(a);

    // Takes the re-hung notches off the points they were moved to before A gets its saved copies
    // back; otherwise the half would carry them twice.
    auto restore = [&] {
        SetFirstPoint(f);
        for (CContourPoint* p : points)
            for (int i = p->GetNotches().GetSize() - 1; i >= 0; --i)
                for (Cnotch* moved : rehung)
                    if (p->GetNotches().GetAt(i) == moved) {
                        p->GetNotches().RemoveAt(i);
                        delete moved;
                        break;
                    }
        RestoreNotches(*a, keptNotches);
        a->SetCurve(curveA);
        b->SetCurve(curveB);
        a->SetSeamWidth(seamA);
    };
    std::unique_ptr<Celement> c;
    try {
        c = std::make_unique<Celement>(*this, 1, nullptr, 0);
    } catch (const std::bad_alloc&) {
        restore();
        return nullptr;
    }
    c->DeleteLayerSections();
    c->ClearSlotDigits();
    c->SetOnBoard(0, 1);
    c->SetFoldFlags(0);
    DeleteSpecialsOfKinds(*c, {SpecialKindText});
    // Elements with fewer sizes than the design are filled up, so one with 5 sizes in a design of
    // 8 gets 3 more before the per-size moves.
    for (Cspecial_list* s = c->GetFirstSpecial(); s; s = s->GetNextSpecial())
        if (s->GetSizeCount() < d.SizeCount)
            s->AddSizes(d.SizeCount - s->GetSizeCount());

    // Per size: the fold line turned horizontal, the copy mirrored across it, turned back
    // and moved so that its first point (the copy of A) lies on A.
    CGradedValueArray angle, angle2, back, back2, zero, zero2;
    // Grading can tilt the fold differently in each size, so each gets its own angle. A fold
    // rising at 45 degrees gives about -0.785 here and 0.785 for the turn back.
    for (int s = 0; s < d.SizeCount; ++s) {
        const Cpoint_type pa = PositionAt(*a, s), pb = PositionAt(*b, s);
        angle.SetAt(s, -DirectionAngleDegrees(pa.x, pa.y, pb.x, pb.y) * M_PI / 180.0);
        back.SetAt(s, -angle.GetAt(s));
        zero.SetAt(s, 0.0);
    }
    for (int s = 0; s < d.SecondSetSizeCount; ++s) {
        const Cpoint_type pa = PositionAt(*a, s, true), pb = PositionAt(*b, s, true);
        angle2.SetAt(s, -DirectionAngleDegrees(pa.x, pa.y, pb.x, pb.y) * M_PI / 180.0);
        back2.SetAt(s, -angle2.GetAt(s));
        zero2.SetAt(s, 0.0);
    }
    c->RotatePerSize(angle, angle2, zero, zero, zero2, zero2, 1, 1, 1);
    ReplaceNotchesAfterEdit(*c);
    const int bIndex = b->GetIndex();
    CContourPoint* bCopy = c->GetPointAt(bIndex);
    // Removes the copy's points between A and B, which lie along the fold and would end up inside
    // the joined piece. With no points between them the loop doesn't run.
    for (CContourPoint* p = c->GetPrevPoint(bCopy); p != c->GetFirstPoint();) {
        CContourPoint* before = c->GetPrevPoint(p);
        c->RemovePoint(p, 0, 1, 0, 1);
        p = before;
    }
    c->Mirror(1, 1);
    c->RotatePerSize(back, back2, zero, zero, zero2, zero2, 1, 1, 1);
    CGradedValueArray dx, dy, dx2, dy2;
    for (int s = 0; s < d.SizeCount; ++s) {
        const Cpoint_type pa = PositionAt(*a, s), pc = PositionAt(*c->GetFirstPoint(), s);
        dx.SetAt(s, pa.x - pc.x);
        dy.SetAt(s, pa.y - pc.y);
    }
    for (int s = 0; s < d.SecondSetSizeCount; ++s) {
        const Cpoint_type pa = PositionAt(*a, s, true), pc = PositionAt(*c->GetFirstPoint(), s, true);
        dx2.SetAt(s, pa.x - pc.x);
        dy2.SetAt(s, pa.y - pc.y);
    }
    c->MovePerSize(dx, dy, dx2, dy2, 1, 1, 1);
    ReplaceNotchesAfterEdit(*c);

    // Join the halves.
    SetFirstPoint(b);
    WidenAttachedSpans(GetLastPoint(), c->GetPointCount(), 1, GetFirstPoint());
    c->WidenAttachedSpans(c->GetLastPoint(), GetPointCount(), 1, c->GetFirstPoint());
    // Remembered before the append, as it marks where the mirrored half stops and the appended
    // half begins.
    CContourPoint* last = c->GetLastPoint();
    // Done before the append, so the mirrored base lines go while those of the half are not
    // touched.
    DeleteSpecialsOfKinds(*c, {SpecialKindBaseLine});
    const CDoubleLine grain = GetGrainLine();
    const int n = c->GetPointCount();
    std::vector<CContourPoint*> copies;
    c->AppendPiece(*this, &copies);
    // f's index counts from B here, in the same order in which the copies were listed.
    CContourPoint* fCopy = copies[static_cast<size_t>(f->GetIndex())];
    DeleteSpecialsOfKinds(*c, {SpecialKindFixedDim, SpecialKindBlockDim});
    // Cuts off the appended points along the fold. A half of 8 points with 2 of them on the fold
    // gives n = 6, 14 after the append and 12 after this loop; removing both doubled ends leaves
    // 10.
    while (c->GetPointCount() > 2 * n) {
        // The pointer is dropped together with its point, so the later test doesn't follow a
        // deleted one.
        if (c->GetLastPoint() == fCopy)
            fCopy = nullptr;
        c->RemovePoint(c->GetLastPoint(), 0, 1, 0, 1);
    }
    WrapSpans();
    MakeSpansForward();
    if (fCopy == last || fCopy == c->GetLastPoint())
        fCopy = nullptr;  // about to go
    // The neighbour is looked up before the doubled point goes, because it takes over as the
    // visible join.
    if (join1)
        *join1 = c->GetNextPoint(last);
    c->RemovePoint(last, 0, 1, 0, 1);
    CContourPoint* aCopy = c->GetLastPoint();
    aCopy->DeleteNotches();
    if (join2)
        *join2 = c->GetNextPoint(aCopy);
    c->RemovePoint(aCopy, 0, 1, 0, 1);

    // Has to wait until the half has been appended and f's index used, since it sets the first
    // point back to f.
    restore();
    c->MakeSpansForward();
    c->SetGrainLine(grain);
    // The copy of the half's first point leads the new piece when it is still there.
    if (fCopy && fCopy->GetIndex() > 0)
        c->SetFirstPoint(fCopy);
    if (keepBaseLine) {
        c->SetGrainLine(GetGrainLine());
    } else {
        RebuildBaseLine(*c);
        const CDoubleLine g = c->GetGrainLine();
        // Keeps the first extra value and sets the others to the middle and angle of the rebuilt
        // line. A line from (0, 0) to (10, 0) gives 5, 0 and angle 0, or a quarter turn when
        // labels run across it.
        double extra[4] = {c->GetExtraValues()[0], (g.x1 + g.x2) / 2, (g.y1 + g.y2) / 2,
                           myArctan2(g.y2 - g.y1, g.x2 - g.x1)};
        if (LabelsAcrossBaseLine())
            extra[3] += 1.5707963267948966;
        c->SetExtraValues(extra);
    }
    // The copied positions may carry marks from the half, and marks stand for membership in an
    // equal-point set, so the new piece starts without them.
    std::vector<CPointPosition*> positions;
    c->CollectAllPositions(positions);
    for (CPointPosition* p : positions)
        p->SetMarked(0);
    c->InvalidatePaths();
    return c.release();
}
