/*
 * Compares the stretches of an equal-segment set with the set's reference and brings those that
 * differ to its shape or length. Each comparison or change takes its own copy of the reference,
 * and shapes are matched by a rigid transform laid from chord to chord. PropagateEqualSegments
 * drives the rest: a member on the edited piece that no longer matches rewrites the reference, and
 * the other members that then differ are changed through ApplyToMember. That method chooses the
 * way by the set's kind and by whether the stretch lies on the piece's outline or on an internal
 * contour. Stretches are index ranges that may wrap past the contour's last point.
 */
#include "patrona/geomops/EqualSegmentCompare.h"

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "patrona/designfile/UndoManager.h"
#include "patrona/geomops/ContourLength.h"
#include "patrona/geomops/EqualSegmentUpkeep.h"
#include "patrona/grading/NotchGrading.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/notches/SeamBuilder.h"
#include "patrona/notches/SeamValues.h"
#include "patrona/piece/Axis.h"
#include "patrona/piece/Contour.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/EqualPoints.h"
#include "patrona/piece/EqualSegments.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"

namespace {

constexpr int DartDrillNone = 9;
// Lengths below this count as no length at all.
constexpr double DegenerateLength = 0.001;

double Tolerance() { return Design().Tolerance; }

// rot of the rigid transform: the reference chord's direction onto the member's.
Cpoint_type Turn(double dx, double dy, double angle)
{
    // Turns by minus the angle, because the angle is the reference's direction less the member's.
    // With the reference at 90 degrees and the member at 0, the step (0, 1) becomes (1, 0).
    const double c = std::cos(angle), s = std::sin(angle);
    return {dx * c + dy * s, -dx * s + dy * c};
}

Cpoint_type Transform(const Cpoint_type& p, double angle, const Cpoint_type& referenceAnchor,
                      const Cpoint_type& memberAnchor)
{
    // Turning happens about the reference anchor, so that anchor lands exactly on the member's and
    // any difference in length shows up at the other end.
    const Cpoint_type d = Turn(p.x - referenceAnchor.x, p.y - referenceAnchor.y, angle);
    return {memberAnchor.x + d.x, memberAnchor.y + d.y};
}

// The grade-step blocks of both size sets with their counts and base sizes.
template <class F>
void ForEachStepBlock(F&& visit)
{
    // The visitor gets a flag for the second set, the number of sizes and the base index. It
    // cannot stop the visit, so callers keep a result flag and test it in their own loops.
    const CDesignContext& d = Design();
    visit(false, d.SizeCount, d.BaseSizeIndex);
    if (d.SecondSizeSetEnabled)
        visit(true, d.SecondSetSizeCount, d.SecondSetBaseIndex);
}

const CPointPositionData& Block(const CPointPosition& p, bool second)
{
    return second ? p.GetSecondSetData() : static_cast<const CPointPositionData&>(p);
}
CPointPositionData& Block(CPointPosition& p, bool second)
{
    return second ? p.GetSecondSetData() : static_cast<CPointPositionData&>(p);
}

// The rigid transform of a member against its reference copy.
struct CStretchTransform {
    double angle = 0.0;
    Cpoint_type referenceAnchor;
    Cpoint_type memberAnchor;
};

CStretchTransform StretchTransform(const Ccont& copy, const Ccont& contour, int start, int end, bool atEnd)
{
    const Cpoint_type cf = BasePosition(*copy.GetPointAt(0));
    const Cpoint_type cl = BasePosition(*copy.GetPointAt(copy.GetPointCount() - 1));
    const Cpoint_type mf = BasePosition(*contour.GetPointAt(start));
    const Cpoint_type ml = BasePosition(*contour.GetPointAt(end));
    CStretchTransform t;
    // Taken from the chords between first and last point. A stretch whose ends coincide has no
    // usable direction, which is why callers test the chord first.
    t.angle = std::atan2(cl.y - cf.y, cl.x - cf.x) - std::atan2(ml.y - mf.y, ml.x - mf.x);
    // With chords of equal length both ends fit whichever anchor is taken. With unequal ones only
    // the anchored end lands on its partner.
    t.referenceAnchor = atEnd ? cl : cf;
    t.memberAnchor = atEnd ? ml : mf;
    return t;
}

double BaseOffset(const Cnotch& notch)
{
    return notch.FirstSetShape.PointDistance.GetAt(Design().BaseSizeIndex);
}

bool NotchesEqual(const Cnotch& a, const Cnotch& b)
{
    const double tol = Tolerance();
    if (a.Kind != b.Kind || a.NotchFlag != b.NotchFlag || std::fabs(a.Angle - b.Angle) > tol ||
        std::fabs(a.Width - b.Width) > tol || std::fabs(a.Length - b.Length) > tol)
        return false;
    bool equal = true;
    // Beyond the common values, the shape must be the same at each size and the distance from the
    // point must agree within the tolerance, in the second set too when it is enabled.
    ForEachStepBlock([&](bool second, int count, int) {
        const CNotchShape& sa = second ? a.SecondSetShape : a.FirstSetShape;
        const CNotchShape& sb = second ? b.SecondSetShape : b.FirstSetShape;
        for (int s = 0; s < count && equal; ++s)
            equal = sa.GetAt(s) == sb.GetAt(s) &&
                    std::fabs(sa.PointDistance.GetAt(s) - sb.PointDistance.GetAt(s)) <= tol;
    });
    return equal;
}

// The first dart on the point at position t of a stretch of k points whose end point lies
// inside the stretch: only those belong to the stretch's shape (the reference keeps no
// other).
const Cmatper* FirstDartInside(const CContourPoint& point, int t, int k)
{
    for (const CAttachedObject* o = point.GetFirstAttached(); o; o = o->GetNextAttached())
        if (const auto* dart = dynamic_cast<const Cmatper*>(o)) {
            // The offset counts points from the dart's own point to its end point. At position 1
            // of a stretch of 5, the offsets -1 and 1 to 3 stay inside, while 4 would reach past
            // the last point.
            const int d = dart->GetPointOffset();
            if ((d < 0 && -t <= d) || (d > 0 && d < k - t))
                return dart;
        }
    return nullptr;
}

bool DartsEqual(const CContourPoint& reference, const CContourPoint& member, const CStretchTransform& t,
                int position, int k)
{
    const Cmatper* a = FirstDartInside(reference, position, k);
    const Cmatper* b = FirstDartInside(member, position, k);
    // Two points without a dart inside the stretch agree; a dart on one side only is a difference.
    if (!a || !b)
        return !a && !b;
    if (a->GetPointOffset() != b->GetPointOffset() || a->GetDrillMode() != b->GetDrillMode())
        return false;
    // Distance and radius of the drill are compared only when the mode has a drill at all.
    if (a->GetDrillMode() != DartDrillNone &&
        (std::fabs(a->GetDrillDistance() - b->GetDrillDistance()) > Tolerance() ||
         std::fabs(a->GetDrillRadius() - b->GetDrillRadius()) > Tolerance()))
        return false;
    // The dart's point carries a position and grade steps of its own, so it goes through the same
    // transform as the contour points.
    return IsPointTransformedEqual(a->DartPoint(), b->DartPoint(), t.angle, t.referenceAnchor,
                                   t.memberAnchor) != 0;
}

std::vector<const Caxe*> AxesOf(const CContourPoint& point)
{
    std::vector<const Caxe*> out;
    for (const CAttachedObject* o = point.GetFirstAttached(); o; o = o->GetNextAttached())
        if (const auto* axis = dynamic_cast<const Caxe*>(o))
            out.push_back(axis);
    return out;
}

bool AxesEqual(const CContourPoint& reference, const CContourPoint& member, int n, int k, int t)
{
    const std::vector<const Caxe*> ours = AxesOf(reference);
    const std::vector<const Caxe*> theirs = AxesOf(member);
    // The reference's spans are compared as stored, while the member's are first converted to the
    // stretch, because the member's contour has a different number of points.
    auto memberHas = [&](int kind, int span) {
        for (const Caxe* a : theirs)
            if (a->GetKind() == kind && StretchRelativeSpan(a->GetSpan(), n, k, t) == span)
                return true;
        return false;
    };
    // Checked both ways: first each axis of the reference must be on the member, then each axis of
    // the member inside the stretch must be on the reference.
    for (const Caxe* a : ours)
        if (!memberHas(a->GetKind(), a->GetSpan()))
            return false;
    for (const Caxe* a : theirs) {
        const int span = StretchRelativeSpan(a->GetSpan(), n, k, t);
        // An axis of the member that leaves the stretch is its own affair. At position 1 of 5
        // points, only spans from -1 to 3 are looked up in the reference.
        if (span < -t || span >= k - t)
            continue;
        bool found = false;
        for (const Caxe* b : ours)
            found = found || (b->GetKind() == a->GetKind() && b->GetSpan() == span);
        if (!found)
            return false;
    }
    return true;
}

double PathLength(Ccont& contour, int size, int from, int to)
{
    // The size may be a complemented index of the second set. A contour without a path counts as
    // having no length.
    CContourPath* path = contour.GetSizePath(size);
    return path ? path->LengthBetween(from, to) : 0.0;
}

int StretchCount(const Ccont& contour, int start, int end)
{
    // Counts both ends and wraps past the last point: on 10 points, a stretch from 8 to 1 has (1 -
    // 8 + 10) % 10 + 1 = 4 points, namely 8, 9, 0 and 1.
    const int n = contour.GetPointCount();
    return (end - start + n) % n + 1;
}

// The set's reference, copied; turned the member's way for the shape kinds.
std::unique_ptr<Celement> ReferenceCopy(const CEqualSegmentSet& set, const CEqualSegment& member)
{
    if (!set.Reference)
        return nullptr;
    // Each use works on a copy, since turning and scaling it for one member must not change the
    // reference the others are held to.
    auto copy = std::make_unique<Celement>(*set.Reference, 0, nullptr, 0);
    // Length does not depend on mirroring or direction, so the length kinds take the copy as it
    // is.
    if (!IsLengthKind(set.Kind)) {
        if (member.Mirrored)
            MirrorPieceX(*copy);
        if (member.Reversed)
            ReversePiece(*copy);
    }
    return copy;
}

bool ValidStretch(const Ccont* contour, int start, int end)
{
    if (!contour || start == end || start < 0 || end < 0)
        return false;
    return start < contour->GetPointCount() && end < contour->GetPointCount();
}

int ShapeEqual(const Celement& copy, Ccont& contour, int start, int end, bool withAttached)
{
    const int n = contour.GetPointCount();
    const int k = copy.GetPointCount();
    // Point counts have to agree first, because the loop below pairs points by their position in
    // the stretch.
    if (k == 0 || StretchCount(contour, start, end) != k)
        return 0;
    const double tol = Tolerance();
    const double copyChord =
        Distance(BasePosition(*copy.GetPointAt(0)), BasePosition(*copy.GetPointAt(k - 1)));
    // Without a chord there is no direction to turn by; such a reference counts as equal, so that
    // it never starts a change.
    if (copyChord < tol)
        return 1;
    // A rigid transform cannot alter the length of the chord, so a difference here settles the
    // matter before any point is compared.
    const double memberChord = BaseDistance(*contour.GetPointAt(start), *contour.GetPointAt(end));
    if (std::fabs(memberChord - copyChord) > tol)
        return 0;
    const CStretchTransform tr = StretchTransform(copy, contour, start, end, false);
    for (int t = 0; t < k; ++t) {
        const CContourPoint& r = *copy.GetPointAt(t);
        const CContourPoint& m = *contour.GetPointAt((start + t) % n);
        if (r.IsCurve() != m.IsCurve() || r.IsGradePoint() != m.IsGradePoint())
            return 0;
        if (!IsPointTransformedEqual(r, m, tr.angle, tr.referenceAnchor, tr.memberAnchor))
            return 0;
        // Seam, corner, notches and darts of a point describe the segment after it. The last
        // point's segment lies outside the stretch, so they are left out there.
        if (t < k - 1) {
            if (r.GetCornerType() != m.GetCornerType() || r.GetSeamOption() != m.GetSeamOption() ||
                r.HasSecondSeamWidth() != m.HasSecondSeamWidth() ||
                std::fabs(r.GetSeamWidth() - m.GetSeamWidth()) > DegenerateLength ||
                std::fabs(r.GetCornerParam() - m.GetCornerParam()) > DegenerateLength ||
                std::fabs(r.GetSecondSeamWidth() - m.GetSecondSeamWidth()) > DegenerateLength)
                return 0;
            // At the first point, notches at or before it belong to the segment in front of the
            // stretch and are ignored.
            if (!ArePointNotchesEqual(r, m, t == 0, false))
                return 0;
            if (withAttached && !DartsEqual(r, m, tr, t, k))
                return 0;
        }
        if (withAttached && !AxesEqual(r, m, n, k, t))
            return 0;
    }
    return 1;
}

// The sizes a length kind compares: the base size, or every size of both sets (the
// second set's as complemented indices, the form the paths take).
std::vector<int> LengthSizes(int kind)
{
    const CDesignContext& d = Design();
    // The base kinds compare one size only; grading may differ between their members.
    if (kind == EqualSegmentBaseLength || kind == EqualSegmentBaseProportion)
        return {d.BaseSizeIndex};
    std::vector<int> sizes;
    for (int s = 0; s < d.SizeCount; ++s)
        sizes.push_back(s);
    if (d.SecondSizeSetEnabled)
        for (int s = 0; s < d.SecondSetSizeCount; ++s)
            sizes.push_back(~s);
    return sizes;
}

int LengthEqual(const CEqualSegmentSet& set, CEqualSegment& member, Celement& copy, Ccont& contour, int start,
                int end)
{
    const int k = copy.GetPointCount();
    if (k < 2)
        return 1;
    // Lengths are compared only between grade points. A stretch with any other end counts as
    // different.
    if (!contour.GetPointAt(start)->IsGradePoint() || !contour.GetPointAt(end)->IsGradePoint() ||
        !copy.GetPointAt(0)->IsGradePoint() || !copy.GetPointAt(k - 1)->IsGradePoint())
        return 0;
    const int base = Design().BaseSizeIndex;
    if (IsProportionalKind(set.Kind) && set.ReferenceLength > 0.0) {
        // A negative factor means that the member's proportion is not yet known, so this
        // comparison fixes it and stores it in the member. With a reference length of 200, a copy
        // of 200 and a member of 300, it becomes 300 / 200 x 200 = 300.
        if (member.Factor < 0.0) {
            const double copyLength = PathLength(copy, base, 0, k - 1);
            if (copyLength < Tolerance())
                return 0;
            member.Factor = PathLength(contour, base, start, end) / copyLength * set.ReferenceLength;
        }
        // The copy is scaled to the member's proportion, after which both kinds are compared
        // alike. A factor of 300 against 200 enlarges it by 50 percent.
        copy.ScaleByPercent((member.Factor / set.ReferenceLength - 1.0) * 100.0);
    }
    for (int size : LengthSizes(set.Kind))
        if (std::fabs(PathLength(copy, size, 0, k - 1) - PathLength(contour, size, start, end)) > Tolerance())
            return 0;
    return 1;
}

// A member's stretch against the set: its shape (with darts and axes on a piece's own
// contour) or its length; equal when there is nothing to compare.
int StretchEqual(const CEqualSegmentSet& set, CEqualSegment& member, Ccont* contour, int start, int end,
                 bool withAttached)
{
    // A stretch that cannot be compared counts as equal, so callers that act on differences leave
    // it alone.
    if (!ValidStretch(contour, start, end))
        return 1;
    std::unique_ptr<Celement> copy = ReferenceCopy(set, member);
    if (!copy || copy->GetPointCount() == 0)
        return 1;
    if (IsLengthKind(set.Kind))
        return LengthEqual(set, member, *copy, *contour, start, end);
    return ShapeEqual(*copy, *contour, start, end, withAttached);
}

// The internal contour whose points are `contour`, on the piece.
CspContour* InternalContourOf(Celement* piece, const Ccont* contour)
{
    if (!piece)
        return nullptr;
    // Found by the identity of the contour object, not by comparing ids or points.
    for (CspContour* c : InternalContoursOf(*piece))
        if (&c->Contour() == contour)
            return c;
    return nullptr;
}

// What the shape transfer needs from the contour it works on.
struct CShapeTarget {
    // A piece and an internal contour insert and remove points in their own ways. The two
    // callbacks hide this from CarryShape, which does the rest on the plain contour.
    Ccont* contour = nullptr;
    bool withAttached = false;
    std::function<void(int index)> removeAt;
    // A new point inserted after `after`; returns its index.
    std::function<int(int after)> insertAfter;
};

// The attached objects of the stretch as a shape transfer leaves them: the end point
// keeps its darts, the ends keep the axes that reach outside the stretch.
void ClearStretchAttached(Ccont& contour, int start, int count)
{
    // Inner points lose everything attached to them. What stays is cloned first, then the old
    // chain is deleted and the clones are linked again in their order.
    const int n = contour.GetPointCount();
    for (int v = 0; v < count; ++v) {
        CContourPoint& point = *contour.GetPointAt((start + v) % n);
        std::vector<CAttachedObject*> kept;
        for (CAttachedObject* o = point.GetFirstAttached(); o; o = o->GetNextAttached()) {
            const bool end = v == count - 1;
            if (o->IsDart()) {
                if (end)
                    kept.push_back(o->Clone(nullptr));
            } else if (v == 0 || end) {
                const int s = o->GetSpan();
                // Keeps an axis whose far end lies outside the stretch, counted in either
                // direction round the contour. With 10 points and a stretch of 4, the first point
                // keeps spans -5 to -1 and 4 to 9, while 1 to 3 end inside and go.
                if ((count - n - v < s && s < -v) || (count - v <= s && s < n - v))
                    kept.push_back(o->Clone(nullptr));
            }
        }
        point.DeleteAttached();
        CAttachedObject* last = nullptr;
        for (CAttachedObject* o : kept) {
            if (last)
                o->InsertAfter(last);
            else
                point.SetFirstAttached(o);
            last = o;
        }
    }
}

// Carries the reference shape onto start..end; returns the stretch's new end index.
void CarryShape(const CEqualSegment& member, Celement& copy, CShapeTarget& target, int& start, int& end)
{
    // First makes the point counts equal, then overwrites the points one by one. Both index
    // references are kept up to date as points come and go, so the caller's copies describe the
    // changed contour.
    Ccont& contour = *target.contour;
    const int k = copy.GetPointCount();
    if (k < 2)
        return;
    // Removes the point before the end, so the two end points themselves survive. On 10 points
    // with a stretch from 8 to 1, point 0 goes and the range becomes 7 to 0 on 9 points: 7, 8 and
    // 0.
    while (StretchCount(contour, start, end) > k) {
        const int n = contour.GetPointCount();
        const int removed = (end - 1 + n) % n;
        target.removeAt(removed);
        if (removed < start)
            --start;
        if (removed < end)
            --end;
    }
    // New points go in before the end point. On 10 points with a stretch from 8 to 1, one goes in
    // at index 1 and the range becomes 9 to 2 on 11 points. Their place does not matter yet, as
    // the loop below positions each point.
    while (StretchCount(contour, start, end) < k) {
        const int n = contour.GetPointCount();
        const int inserted = target.insertAfter((end - 1 + n) % n);
        if (inserted <= start)
            ++start;
        if (inserted <= end)
            ++end;
    }
    // Done once the counts agree, because the spans are judged by the final number of points. It
    // must come before the reference's objects are copied, or those would be deleted again.
    if (target.withAttached)
        ClearStretchAttached(contour, start, k);
    // A closed or collapsed reference gives no direction, so the member keeps its positions
    // although its point count has already been matched.
    if (Distance(BasePosition(*copy.GetPointAt(0)), BasePosition(*copy.GetPointAt(k - 1))) < Tolerance())
        return;
    // Here the member's own anchor counts: that end keeps its base position, and the other one
    // moves when the chords differ in length.
    const CStretchTransform tr = StretchTransform(copy, contour, start, end, member.AnchorAtEnd != 0);
    const int n = contour.GetPointCount();
    for (int t = 0; t < k; ++t) {
        const CContourPoint& r = *copy.GetPointAt(t);
        CContourPoint& m = *contour.GetPointAt((start + t) % n);
        if (m.IsCurve() != r.IsCurve())
            m.SetCurve(r.IsCurve());
        if (m.IsGradePoint() != r.IsGradePoint())
            m.SetGradePoint(r.IsGradePoint());
        SetPointTransformed(r, m, tr.angle, tr.referenceAnchor, tr.memberAnchor);
        // The last point keeps its own corner, seam and notches, which belong to the segment
        // following the stretch.
        if (t < k - 1) {
            CopyPointNotches(r, m, t == 0);
            m.SetCornerType(r.GetCornerType());
            m.SetCornerParam(r.GetCornerParam());
            m.SetSeamOption(r.GetSeamOption());
            m.SetHasSecondSeamWidth(r.HasSecondSeamWidth());
            m.SetSecondSeamWidth(r.GetSecondSeamWidth());
            m.SetSeamWidth(r.GetSeamWidth());
        }
        if (target.withAttached)
            CopyPointAttachedObjects(r, m, tr.angle, tr.referenceAnchor, tr.memberAnchor);
    }
}

// Stretches start..end at the base size to the reference length: scaled about the anchor
// when straight enough, else part by part between grade corners, each part by moving its
// inner points sideways. setLength sets one part; false when one could not be set.
bool BringToBaseLength(const CEqualSegment& member, Celement& copy, Ccont& contour, int start, int end,
                       const std::function<int(int from, int to, double target)>& setLength)
{
    const int n = contour.GetPointCount();
    const int count = StretchCount(contour, start, end);
    const int k = copy.GetPointCount();
    const int base = Design().BaseSizeIndex;
    // Both ends count as corners for the lengths compared.
    copy.GetPointAt(0)->SetCurve(0);
    // Written to the copy for good, as it is thrown away afterwards. The contour's own ends get
    // their curve flags back below.
    copy.GetPointAt(k - 1)->SetCurve(0);
    copy.InvalidatePaths();
    const double referenceLength = PathLength(copy, base, 0, k - 1);
    CContourPoint& first = *contour.GetPointAt(start);
    CContourPoint& last = *contour.GetPointAt(end);
    const int firstCurve = first.IsCurve(), lastCurve = last.IsCurve();
    first.SetCurve(0);
    last.SetCurve(0);
    contour.InvalidatePaths();
    bool ok = true;
    const double length = PathLength(contour, base, start, end);
    // A member of no length gives no ratio and is left unchanged, which still counts as success.
    if (std::fabs(length) >= DegenerateLength) {
        const double ratio = referenceLength / length;
        const double chord = BaseDistance(first, last);
        // With fixed ends a stretch cannot become shorter than its chord. For a chord of 100, a
        // wanted length of 95 has to be scaled, while 120 can be reached by bending. Two points
        // have nothing between them to bend, so they are scaled as well.
        if (chord >= referenceLength || count == 2) {
            ScaleStretchAboutAnchor(contour, start, end, ratio, base, false, member.AnchorAtEnd != 0);
        } else {
            // Lengths along the stretch as it was, from its start.
            std::vector<double> along(static_cast<size_t>(count), 0.0);
            // Measured before any part changes, since the targets below are shares of the original
            // lengths.
            for (int v = 1; v < count; ++v)
                along[static_cast<size_t>(v)] = PathLength(contour, base, start, (start + v) % n);
            for (int v = 0; v < count - 1;) {
                int a = v + 1;
                for (; a < count - 1; ++a) {
                    const CContourPoint& p = *contour.GetPointAt((start + a) % n);
                    // A part needs an inner point to move, so no part may end right after its
                    // start or leave just one segment for the last part.
                    if (a == v + 1 || a == count - 2 || !p.IsGradePoint() || p.IsCurve())
                        continue;
                    // Splits only where the new length can be reached between the two corners.
                    // With 20 and 70 along the stretch and a ratio of 1.1, the target is 55, and
                    // the corner is taken when its chord from the part's start is at most 55.
                    const double target =
                        (along[static_cast<size_t>(a)] - along[static_cast<size_t>(v)]) * ratio;
                    if (Distance(BasePosition(*contour.GetPointAt((start + v) % n)), BasePosition(p)) <=
                        target)
                        break;
                }
                // Computed again because the search may have run on to the stretch's end without
                // finding a corner.
                const double target = (along[static_cast<size_t>(a)] - along[static_cast<size_t>(v)]) * ratio;
                // A part that fails is only noted; the remaining ones are still brought to their
                // lengths.
                if (!setLength((start + v) % n, (start + a) % n, target))
                    ok = false;
                v = a;
            }
        }
    }
    // The flags have to be restored after the last measurement, and the paths dropped once more,
    // because both were based on corner ends.
    first.SetCurve(firstCurve);
    last.SetCurve(lastCurve);
    contour.InvalidatePaths();
    return ok;
}

void ReportLengthFailure()
{
    CallHook(ModelHooks().AppMessageBox, 0,
             LoadResText(EqualLengthFailedStringId,
                         "A part of the stretch could not be brought to its length; it keeps its shape."),
             0);
}

// Every size of both sets scaled by the reference length over the member length.
void BringToGradedLengths(const CEqualSegment& member, Celement& copy, Ccont& contour, int start, int end)
{
    const int k = copy.GetPointCount();
    // All ratios are taken before the first scaling, so that none of them rests on a stretch
    // already changed. Sizes where the member has no length are left out.
    std::vector<std::pair<int, double>> ratios;
    for (int size : LengthSizes(EqualSegmentAllLengths)) {
        const double length = PathLength(contour, size, start, end);
        if (std::fabs(length) >= DegenerateLength)
            ratios.emplace_back(size, PathLength(copy, size, 0, k - 1) / length);
    }
    // Splits the coded size again into index and set: -4 becomes size 3 of the second set.
    for (const auto& [size, ratio] : ratios)
        ScaleStretchAboutAnchor(contour, start, end, ratio, size < 0 ? ~size : size, size < 0,
                                member.AnchorAtEnd != 0);
    contour.InvalidatePaths();
}

// Notches of the stretch's grade span kept at their graded places across a length change.
template <class Change>
void KeepingNotches(Ccont& contour, int start, int end, Change&& change)
{
    // Both ends become grade points and stay so, which the length comparison also requires of
    // them.
    CContourPoint* first = contour.GetPointAt(start);
    CContourPoint* last = contour.GetPointAt(end);
    first->SetGradePoint(1);
    last->SetGradePoint(1);
    CContourPoint* from = nullptr;
    CContourPoint* to = nullptr;
    const bool notches = FindNotchRange(contour, first, last, from, to);
    // The notches' places have to be recorded while the old lengths still stand; after the change
    // they are put back from that record.
    if (notches)
        StoreNotchParameters(contour, from, to);
    change();
    if (notches)
        PlaceNotchesPerSize(contour, from, to);
}

std::unique_ptr<Celement> ScaledReferenceCopy(const CEqualSegmentSet& set, const CEqualSegment& member,
                                              bool proportional)
{
    std::unique_ptr<Celement> copy = ReferenceCopy(set, member);
    // A factor of 150 against a reference length of 100 enlarges the copy by 50 percent. Without a
    // positive factor it keeps the reference's own length.
    if (copy && proportional && member.Factor > 0.0 && set.ReferenceLength > 0.0)
        copy->ScaleByPercent((member.Factor / set.ReferenceLength - 1.0) * 100.0);
    return copy;
}

CPieceArray& Pieces() { return *Design().PieceArray; }

}  // namespace

// ---- points ---------------------------------------------------------------------------

int IsPointTransformedEqual(const CPointPosition& referencePoint, const CPointPosition& memberPoint,
                            double angle, const Cpoint_type& referenceAnchor, const Cpoint_type& memberAnchor)
{
    const double tol = Tolerance();
    // The base position goes through the whole transform, but the grade steps below are
    // differences and are only turned; moving them with the anchors would be wrong.
    if (Distance(Transform(BasePosition(referencePoint), angle, referenceAnchor, memberAnchor),
                 BasePosition(memberPoint)) > tol)
        return 0;
    bool equal = true;
    ForEachStepBlock([&](bool second, int count, int base) {
        const CPointPositionData& r = Block(referencePoint, second);
        const CPointPositionData& m = Block(memberPoint, second);
        for (int s = 0; s < count && equal; ++s) {
            // No step is compared at the base size; SetPointTransformed writes zero there.
            if (s == base)
                continue;
            const Cpoint_type turned = Turn(r.GetDX(s), r.GetDY(s), angle);
            equal = Distance(turned, {m.GetDX(s), m.GetDY(s)}) <= tol;
        }
    });
    return equal ? 1 : 0;
}

void SetPointTransformed(const CPointPosition& referencePoint, CPointPosition& memberPoint, double angle,
                         const Cpoint_type& referenceAnchor, const Cpoint_type& memberAnchor)
{
    // The writing counterpart of IsPointTransformedEqual: a point set here with the same angle and
    // anchors passes that comparison.
    const Cpoint_type at = Transform(BasePosition(referencePoint), angle, referenceAnchor, memberAnchor);
    memberPoint.SetX(at.x);
    memberPoint.SetY(at.y);
    ForEachStepBlock([&](bool second, int count, int base) {
        const CPointPositionData& r = Block(referencePoint, second);
        CPointPositionData& m = Block(memberPoint, second);
        for (int s = 0; s < count; ++s) {
            const Cpoint_type turned =
                s == base ? Cpoint_type{0.0, 0.0} : Turn(r.GetDX(s), r.GetDY(s), angle);
            m.SetDX(s, turned.x);
            m.SetDY(s, turned.y);
        }
    });
}

int ArePointNotchesEqual(const CContourPoint& a, const CContourPoint& b, bool atStart, bool atEnd)
{
    const CNotchArray& la = a.GetNotches();
    const CNotchArray& lb = b.GetNotches();
    // The sizes can be compared up front only for an inner point. At the ends, notches outside the
    // stretch may make the lists differ without any meaning.
    if (!atStart && !atEnd && la.GetSize() != lb.GetSize())
        return 0;
    const double tol = Tolerance();
    // Outside the stretch: at or before its start, at or after its end.
    auto outside = [&](const Cnotch& n) {
        // A positive offset lies after the point. With a tolerance of 0.01, offsets of -5 and 0
        // are ignored at the start and 5 is compared; at the end it is the other way round.
        return (atStart && BaseOffset(n) < tol) || (atEnd && BaseOffset(n) > -tol);
    };
    auto skip = [&](const CNotchArray& list, int i) {
        while (i < list.GetSize() && outside(*list[i]))
            ++i;
        return i;
    };
    int i = 0, j = 0;
    // Walks both lists side by side, passing over outside notches, so the remaining ones must
    // agree in number and in order.
    for (;;) {
        i = skip(la, i);
        j = skip(lb, j);
        if (i >= la.GetSize() || j >= lb.GetSize())
            break;
        if (!NotchesEqual(*la[i], *lb[j]))
            return 0;
        ++i;
        ++j;
    }
    // One list may run out first, so a notch still left inside the stretch in the other makes the
    // points differ.
    return skip(la, i) >= la.GetSize() && skip(lb, j) >= lb.GetSize() ? 1 : 0;
}

void CopyPointNotches(const CContourPoint& referencePoint, CContourPoint& memberPoint, bool atStart)
{
    CNotchArray& notches = memberPoint.GetNotches();
    // Runs backwards so that removing an entry does not shift the ones still to be looked at.
    for (int i = notches.GetSize() - 1; i >= 0; --i) {
        // At the stretch's first point, notches at or before it belong to the previous segment and
        // survive.
        if (atStart && BaseOffset(*notches[i]) <= Tolerance())
            continue;
        Cnotch* dropped = notches[i];
        notches.RemoveAt(i);
        delete dropped;
    }
    for (const Cnotch* source : referencePoint.GetNotches()) {
        auto* copy = new Cnotch(*source, false);
        copy->Selected = 0;
        notches.Add(copy);
    }
}

void CopyPointAttachedObjects(const CContourPoint& referencePoint, CContourPoint& memberPoint, double angle,
                              const Cpoint_type& referenceAnchor, const Cpoint_type& memberAnchor)
{
    // The copies are appended behind whatever the point still carries, such as the outside axes
    // left by ClearStretchAttached.
    CAttachedObject* last = memberPoint.GetFirstAttached();
    while (last && last->GetNextAttached())
        last = last->GetNextAttached();
    for (const CAttachedObject* o = referencePoint.GetFirstAttached(); o; o = o->GetNextAttached()) {
        CAttachedObject* copy = o->Clone(nullptr);
        // A dart has a point of its own which must be turned and moved with the shape; any other
        // object is taken over as cloned.
        if (auto* dart = dynamic_cast<Cmatper*>(copy))
            SetPointTransformed(static_cast<const Cmatper&>(*o).DartPoint(), dart->DartPoint(), angle,
                                referenceAnchor, memberAnchor);
        if (last)
            copy->InsertAfter(last);
        else
            memberPoint.SetFirstAttached(copy);
        last = copy;
    }
}

void ScaleStretchAboutAnchor(Ccont& contour, int start, int end, double ratio, int size, bool secondSet,
                             bool anchorAtEnd)
{
    const int n = contour.GetPointCount();
    if (n == 0)
        return;
    const int code = secondSet ? ~size : size;
    const int anchor = anchorAtEnd ? end : start;
    const int other = anchorAtEnd ? start : end;
    // Adding n - 1 modulo n steps one point back: from 2 on 10 points, (2 + 9) % 10 = 1. The same
    // loop can then walk away from either end.
    const int step = anchorAtEnd ? n - 1 : 1;
    // The anchor itself is never moved. With the anchor at x = 10 and a ratio of 1.1, a point at
    // 30 goes to 32.
    const Cpoint_type p0 = PositionAt(*contour.GetPointAt(anchor), code);
    // The guard ends the walk after one round if the other end is never met.
    for (int i = (anchor + step) % n, guard = 0; guard < n; i = (i + step) % n, ++guard) {
        CContourPoint& point = *contour.GetPointAt(i);
        const Cpoint_type p = PositionAt(point, code);
        point.SetXYAtSize(code, p0.x + (p.x - p0.x) * ratio, p0.y + (p.y - p0.y) * ratio);
        if (i == other)
            break;
    }
    contour.InvalidatePaths();
}

// ---- the set's comparison and equalising ------------------------------------------------

int CEqualSegmentSet::IsMemberEqual(CEqualSegment& member, Celement* piece, Ccont* contour, int startIndex,
                                    int endIndex)
{
    // A contour id of 0 stands for the piece's own outline. The member is not const because the
    // comparison may fill in its proportion factor.
    if (member.ContourId != 0)
        return IsContourStretchEqual(member, contour, startIndex, endIndex);
    return IsPieceStretchEqual(member, piece, startIndex, endIndex);
}

int CEqualSegmentSet::IsPieceStretchEqual(CEqualSegment& member, Celement* piece, int startIndex,
                                          int endIndex)
{
    return StretchEqual(*this, member, piece, startIndex, endIndex, true);
}

int CEqualSegmentSet::IsContourStretchEqual(CEqualSegment& member, Ccont* contour, int startIndex,
                                            int endIndex)
{
    // Darts and axes are compared only on a piece's outline, so they are left out for an internal
    // contour.
    return StretchEqual(*this, member, contour, startIndex, endIndex, false);
}

void CEqualSegmentSet::ApplyToMember(CEqualSegment& member, Celement* piece, Ccont* contour, int startIndex,
                                     int endIndex)
{
    // Any missing part makes the call do nothing; in particular the document is not marked as
    // modified.
    if (member.PieceId < 0 || !piece || !ValidStretch(contour, startIndex, endIndex))
        return;
    const bool onPiece = member.ContourId == 0;
    const bool proportional = IsProportionalKind(Kind);
    // The base kinds change the base size only, the other length kinds change each size by a ratio
    // of its own, and what remains carries the whole shape.
    if (Kind == EqualSegmentBaseLength || Kind == EqualSegmentBaseProportion) {
        if (onPiece)
            EqualizeBaseLength(member, piece, startIndex, endIndex, proportional);
        else
            EqualizeContourBaseLength(member, piece, contour, startIndex, endIndex, proportional);
    } else if (IsLengthKind(Kind)) {
        if (onPiece)
            EqualizeGradedLength(member, piece, startIndex, endIndex, proportional);
        else
            EqualizeContourGradedLength(member, contour, startIndex, endIndex, proportional);
    } else if (onPiece) {
        TransferShape(member, piece, startIndex, endIndex);
    } else {
        TransferContourShape(member, piece, contour, startIndex, endIndex);
    }
    // A piece off the board gets neither recalculation nor a new seam here.
    if (piece->IsOnBoard()) {
        piece->Recalc(-1, 0);
        if (onPiece && (AutoReseamFlags() & AutoReseamRebuild))
            ReseamPiece(piece, -1, 0);
        piece->Recalc(-1, 1);
    }
    Design().DocumentModified = 1;
}

void CEqualSegmentSet::TransferShape(CEqualSegment& member, Celement* piece, int startIndex, int endIndex)
{
    std::unique_ptr<Celement> copy = ReferenceCopy(*this, member);
    if (!piece || !copy || !ValidStretch(piece, startIndex, endIndex))
        return;
    CShapeTarget target;
    target.contour = piece;
    target.withAttached = true;
    target.removeAt = [piece](int index) { piece->RemovePoint(piece->GetPointAt(index), 0, 1, 0, 1); };
    target.insertAfter = [piece](int after) {
        const CContourPoint* at = piece->GetPointAt(after);
        // The new point starts on top of its neighbour; CarryShape gives it its real position
        // afterwards.
        const CContourPoint fresh(at->GetX(), at->GetY(), 0, 0);
        return piece->InsertPoint(fresh, at, 1, 1)->GetIndex();
    };
    // No nested rebuild of the cut-line piece while points come and go.
    int& reseam = AutoReseamFlags();
    // The flags are a shared global, so the old value must be put back after the transfer, or
    // automatic reseaming would stay switched off.
    const int savedReseam = reseam;
    reseam = 0;
    CarryShape(member, *copy, target, startIndex, endIndex);
    reseam = savedReseam;
    piece->InvalidatePaths();
    ReplacePieceNotches(*piece, 0, 0);
}

void CEqualSegmentSet::TransferContourShape(CEqualSegment& member, Celement* piece, Ccont* contour,
                                            int startIndex, int endIndex)
{
    std::unique_ptr<Celement> copy = ReferenceCopy(*this, member);
    // The plain contour is not enough: points have to be removed and inserted through the internal
    // contour that owns it.
    CspContour* internal = InternalContourOf(piece, contour);
    if (!copy || !internal || !ValidStretch(contour, startIndex, endIndex))
        return;
    CShapeTarget target;
    target.contour = contour;
    target.removeAt = [internal](int index) { internal->DeletePoint(index, true); };
    target.insertAfter = [internal](int after) {
        const CContourPoint* at = internal->GetPointAt(after);
        internal->InsertPointAt(after + 1, new CContourPoint(at->GetX(), at->GetY(), 0, 0));
        return after + 1;
    };
    CarryShape(member, *copy, target, startIndex, endIndex);
    const int n = internal->GetPointCount();
    // The ends of an open contour must be corners and grade points, whatever flags the reference
    // has just given them.
    if (!internal->IsClosed() && n > 0) {
        for (CContourPoint* end : {internal->GetPointAt(0), internal->GetPointAt(n - 1)}) {
            end->SetCurve(0);
            end->SetGradePoint(1);
        }
    }
    internal->InvalidateCaches();
    internal->UpdateContourNotches();
}

int CEqualSegmentSet::EqualizeBaseLength(CEqualSegment& member, Celement* piece, int startIndex, int endIndex,
                                         bool proportional)
{
    std::unique_ptr<Celement> copy = ScaledReferenceCopy(*this, member, proportional);
    // Nothing to work on is reported as 1, the same as success, so no message appears for it.
    if (!piece || !copy || copy->GetPointCount() < 2 || !ValidStretch(piece, startIndex, endIndex))
        return 1;
    bool ok = true;
    KeepingNotches(*piece, startIndex, endIndex, [&] {
        // The parts are changed through SetContourLength, which here moves inner points only in
        // depth. KeepingNotches wraps the whole change, so the notches are placed once and not
        // after each part.
        ok = BringToBaseLength(member, *copy, *piece, startIndex, endIndex,
                               [piece](int from, int to, double target) {
                                   return SetContourLength(*piece, piece->GetPointAt(from),
                                                           piece->GetPointAt(to), target, AdjustDepth, -1);
                               });
    });
    if (!ok)
        ReportLengthFailure();
    return ok ? 1 : 0;
}

int CEqualSegmentSet::EqualizeContourBaseLength(CEqualSegment& member, Celement* piece, Ccont* contour,
                                                int startIndex, int endIndex, bool proportional)
{
    std::unique_ptr<Celement> copy = ScaledReferenceCopy(*this, member, proportional);
    CspContour* internal = InternalContourOf(piece, contour);
    if (!copy || copy->GetPointCount() < 2 || !internal || !ValidStretch(contour, startIndex, endIndex))
        return 1;
    bool ok = true;
    KeepingNotches(*contour, startIndex, endIndex, [&] {
        ok = BringToBaseLength(member, *copy, *contour, startIndex, endIndex,
                               [internal, contour](int from, int to, double target) {
                                   // Each part becomes the selected range; the last one stays so.
                                   contour->SetMarkedPointA(contour->GetPointAt(from));
                                   contour->SetMarkedPointB(contour->GetPointAt(to));
                                   return SetInternalContourLength(internal, target, AdjustDepth, -1);
                               });
    });
    if (!ok)
        ReportLengthFailure();
    return ok ? 1 : 0;
}

void CEqualSegmentSet::EqualizeGradedLength(CEqualSegment& member, Celement* piece, int startIndex,
                                            int endIndex, bool proportional)
{
    std::unique_ptr<Celement> copy = ScaledReferenceCopy(*this, member, proportional);
    if (!piece || !copy || copy->GetPointCount() < 2 || !ValidStretch(piece, startIndex, endIndex))
        return;
    // The graded lengths are reached by scaling alone. Nothing here can fail part by part, so
    // there is no result to report.
    KeepingNotches(*piece, startIndex, endIndex,
                   [&] { BringToGradedLengths(member, *copy, *piece, startIndex, endIndex); });
}

void CEqualSegmentSet::EqualizeContourGradedLength(CEqualSegment& member, Ccont* contour, int startIndex,
                                                   int endIndex, bool proportional)
{
    std::unique_ptr<Celement> copy = ScaledReferenceCopy(*this, member, proportional);
    if (!contour || !copy || copy->GetPointCount() < 2 || !ValidStretch(contour, startIndex, endIndex))
        return;
    KeepingNotches(*contour, startIndex, endIndex,
                   [&] { BringToGradedLengths(member, *copy, *contour, startIndex, endIndex); });
}

// ---- propagation ------------------------------------------------------------------------

int PropagateEqualSegments(int pieceIndex, int movedPointId)
{
    // Spreads a change on one piece to the other members of its sets. movedPointId, when not 0,
    // names the point just moved and decides which end of the other members stays fixed.
    if (pieceIndex < 0 || pieceIndex >= Pieces().GetCount(1))
        return 0;
    Celement* p = Pieces().GetAt(pieceIndex);
    if (!p)
        return 0;
    bool saved = false;
    // For a piece with a negative seam side that has a linked piece, the sets are looked up on the
    // linked one.
    if (p->GetSeamSide() < 0 && p->GetLinkedPiece()) {
        if (p->HasEqualSegments()) {
            ModelSaveEqualSegmentsForUndo();
            saved = true;
            UpdateEqualSegments(0);
        }
        p = p->GetLinkedPiece();
    }
    if (!p->HasEqualSegments())
        return 0;
    // The piece's flag may have outlived its last member. It is cleared here, so that later calls
    // return early.
    bool holds = false;
    for (CEqualSegmentSet* set = EqualSegmentSets(); set && !holds; set = set->Next)
        for (CEqualSegment* m = set->Members; m && !holds; m = m->Next)
            holds = m->PieceId == p->GetId();
    if (!holds) {
        p->SetEqualSegments(0);
        return 0;
    }
    // The sets are saved for undo once only, and before the first change to them; the branch above
    // may have done it already.
    if (!saved)
        ModelSaveEqualSegmentsForUndo();
    RefreshGroupMemberIds(pieceIndex);
    UpdateEqualSegments(0);

    for (CEqualSegmentSet* set = EqualSegmentSets(); set; set = set->Next) {
        for (CEqualSegment* r = set->Members; r; r = r->Next) {
            Ccont* contour = nullptr;
            int start = 0, end = 0;
            // Members still equal to the reference are passed over, so only a stretch that really
            // changed takes over the set.
            if (r->PieceId != p->GetId() || !r->LocateInPiece(*p, contour, start, end) ||
                set->IsMemberEqual(*r, p, contour, start, end))
                continue;
            // Gives 1 when the moved point is this member's start, -1 when it is its end, and 0
            // when neither is known to have moved.
            const int c = movedPointId == 0                 ? 0
                          : movedPointId == r->StartPointId ? 1
                          : movedPointId == r->EndPointId   ? -1
                                                            : 0;
            // The changed stretch becomes the new reference, turned back by its own mirroring and
            // direction. This must come before the loop below, which compares the other members
            // with it.
            if (set->Reference)
                CopyStretchToReference(*set->Reference, *contour, start, end, set->Kind, r->Mirrored,
                                       r->Reversed, r->ContourId == 0);
            // The proportions are now counted from this member, so its factor becomes the common
            // base.
            if (IsProportionalKind(set->Kind))
                set->ReferenceLength = r->Factor;
            for (CEqualSegment* s = set->Members; s; s = s->Next) {
                Celement* piece = nullptr;
                Ccont* on = nullptr;
                int i = 0, j = 0;
                if (s == r || s->PieceId < 0 || !s->Locate(piece, on, i, j) ||
                    set->IsMemberEqual(*s, piece, on, i, j))
                    continue;
                const int index = Pieces().IndexOfExact(piece);
                // The piece is saved before ApplyToMember touches it, so that undo brings back its
                // old shape.
                if (index >= 0)
                    GetUndoManager()->SavePiece(index, 0, piece);
                const int savedAnchor = s->AnchorAtEnd;
                // The end matching the moved one should move too, so the opposite end is held. If
                // the start moved, a member of the same direction is anchored at its end; one
                // running the other way is anchored at its start.
                const int e = s->Reversed == r->Reversed ? c : -c;
                if (e != 0)
                    s->AnchorAtEnd = e > 0 ? 1 : 0;
                set->ApplyToMember(*s, piece, on, i, j);
                if (index >= 0)
                    EnforceEqualPoints(index);
                // The anchor was borrowed for this one change; the member's own setting comes
                // back.
                s->AnchorAtEnd = savedAnchor;
                if (s->ContourId == 0 && (AutoReseamFlags() & AutoReseamRebuild))
                    ReseamPiece(piece, -1, 0);
                CallHook(ModelHooks().SnapToSkewGrid, *piece);
                p->Recalc(-1, 1);
            }
        }
    }
    return EnforceEqualPoints(pieceIndex);
}

namespace {
// Passes over empty slots and pieces with a quantity of 0. No moved point is named, so each member
// is changed about its own stored anchor.
template <class Want>
void PropagateOverPieces(Want&& want)
{
    for (int i = 0; i < Pieces().GetCount(1); ++i) {
        Celement* piece = Pieces().GetAt(i);
        if (piece && piece->GetQuantity() != 0 && want(*piece))
            PropagateEqualSegments(i, 0);
    }
}
}  // namespace

void PropagateEqualSegmentsOnBoard()
{
    PropagateOverPieces([](const Celement& piece) { return piece.IsOnBoard() != 0; });
}

void PropagateEqualSegmentsSelected()
{
    PropagateOverPieces([](const Celement& piece) { return piece.IsSelected() != 0; });
}

void PropagateEqualSegmentsAll()
{
    PropagateOverPieces([](const Celement&) { return true; });
}
