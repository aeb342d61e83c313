/*
 * Keeps notches at their intended places along a contour when its sizes or points change. For each
 * size, a notch's place is turned into one number by its mode: a share of the span between the
 * grade points round it, or a length from the previous or to the next one. StoreNotchParameters
 * takes that number and PlaceNotchesPerSize turns it back into a place on the path as it then is,
 * so both need the same range and segmentOnly. Creating a notch runs both halves at once, from the
 * base size to the others, and AddNotchCommand wraps that in an undo step.
 */
#include "patrona/grading/NotchGrading.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "patrona/notches/DartBuild.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/grading/PointSelection.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchPicking.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/notches/NotchKinds.h"
#include "patrona/notches/SeamBuilder.h"
#include "patrona/piece/Contour.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/DeviceMapping.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PlaneGeometry.h"
#include "patrona/piece/StatusPanes.h"
#include "platform/HookSlots.h"
#include "platform/profile.h"

CNotchPlacementHooks& NotchPlacementHooks()
{
    static CNotchPlacementHooks hooks;
    return hooks;
}
VELMORA_HOOK_TABLE(CNotchPlacementHooks, NotchPlacementHooks, ActivatePieceAt, SnapDevicePoint,
                   OpenNotchDialog);

void ResetNotchPlacementHooks() { NotchPlacementHooks() = CNotchPlacementHooks{}; }

namespace {

// Length of the segment from point i to the point after it.
double SegmentAfter(const CContourPath& path, int i)
{
    // Stored lengths are indexed by the point a segment ends at, hence the i + 1.
    // StoreSegmentLengths fills them and must have run on this path since its last change.
    return path.GetStoredSegmentLength(CContourPath::Wrap(i + 1, path.GetCount()));
}

double Chord(const CContourPath& path, int i, int j)
{
    return std::hypot(path.GetX(j) - path.GetX(i), path.GetY(j) - path.GetY(i));
}

// Every size of the first set, then of the second while it is on, with its path.
template <class Visit>
void ForEachSizePath(Ccont& contour, Visit&& visit)
{
    const CDesignContext& design = Design();
    const int n = contour.GetPointCount();
    for (int set = 0; set < 2; ++set) {
        const bool second = set == 1;
        if (second && !design.SecondSizeSetEnabled)
            break;
        const int count = second ? design.SecondSetSizeCount : design.SizeCount;
        for (int s = 0; s < count; ++s) {
            // Paths of the second set have negative numbers: size 0 is -1, size 1 is -2. The
            // visitor gets the plain size with the flag, since the notch values are indexed by
            // size within their own set.
            CContourPath* path = contour.GetSizePath(second ? -s - 1 : s);
            // A path that does not match the points (or has no segment) leaves the size.
            if (!path || path->GetCount() < 2 || path->GetCount() != n)
                continue;
            path->StoreSegmentLengths();
            visit(*path, s, second);
        }
    }
}

struct Range {
    int from = 0;
    int to = 0;
};

// A missing end falls back so that the range stays usable: no from means point 0, and no to means
// to equals from, which IsNotchInRange takes as the whole contour.
Range RangeOf(const Ccont& contour, const CContourPoint* from, const CContourPoint* to)
{
    Range r;
    r.from = from ? from->GetIndex() : 0;
    r.to = to ? to->GetIndex() : r.from;
    if (r.from < 0)
        r.from = 0;
    if (r.to < 0)
        r.to = r.from;
    (void)contour;
    return r;
}

// Visits every notch of every point affected by the range in one size, starting at from.
template <class Visit>
void ForEachAffectedNotch(const Ccont& contour, const CContourPath& path, const Range& range, int size,
                          bool second, bool segmentOnly, Visit&& visit)
{
    const int n = contour.GetPointCount();
    for (int k = 0; k < n; ++k) {
        const int i = CContourPath::Wrap(range.from + k, n);
        CContourPoint* point = contour.GetPointAt(i);
        if (!point || point->GetNotches().GetSize() == 0)
            continue;
        // With segmentOnly both stay 0, so the modes measure within the notch's own segment alone
        // and not between grade points.
        double before = 0.0, after = 0.0;
        if (!segmentOnly)
            GradeSpanLengths(contour, *point, path, before, after);
        const double e = SegmentAfter(path, i);
        for (Cnotch* notch : point->GetNotches()) {
            CNotchShape& shape = notch->Shape(second);
            if (!IsNotchInRange(contour, path, i, shape.PointDistance.GetAt(size), range.from, range.to))
                continue;
            visit(*notch, shape, i, before, e, after);
        }
    }
}

// The value of a notch's mode at a size from its place; false for a mode without one.
bool ModeValue(CContourPath& path, const CNotchShape& shape, int size, int i, double before, double e,
               double after, double& value)
{
    // h is the length along the path from point i. With before 10, a segment of 20, after 30 and h
    // 5, the share is 15 / 60 = 0.25, the length from the previous grade point 15 and the length
    // to the next one 45.
    const double h = path.LocateDistance(i, shape.PointDistance.GetAt(size));
    switch (shape.GetModeAt(size)) {
    case NotchGradeProportional: {
        const double span = before + e + after;
        value = std::fabs(span) < 0.001 ? 0.0 : (before + h) / span;
        return true;
    }
    case NotchGradeFromPrevious: value = before + h; return true;
    case NotchGradeToNext: value = e + after - h; return true;
    default: return false;
    }
}

// Puts a notch at a size a length along the path from point i: its place, its distance
// along the straight segments and its symbol.
void PlaceAtLength(CContourPath& path, Cnotch& notch, bool second, int size, int i, double length,
                   bool bisector)
{
    CNotchShape& shape = notch.Shape(second);
    double walked = 0.0;
    Cpoint_type direction;
    const Cpoint_type place = path.PointAtDistance(i, length, &walked, nullptr, &direction, bisector);
    // The distance walked on the straight segments is stored, not the length along the path,
    // because IsNotchInRange walks chords and LocateDistance is given this form.
    shape.PointDistance.SetAt(size, walked);
    shape.BaseX.SetAt(size, place.x);
    shape.BaseY.SetAt(size, place.y);
    notch.SetShapeAtSize(size, direction, second);
}

// Places a notch at a size from the stored value of its mode; false when the mode has none.
bool PlaceFromValue(CContourPath& path, Cnotch& notch, bool second, int size, int i, double before, double e,
                    double after, bool bisector)
{
    CNotchShape& shape = notch.Shape(second);
    const double value = shape.GradeParam.GetAt(size);
    double r = 0.0;
    // The inverse of ModeValue on the present lengths. A share of 0.25 in a size with before 12, a
    // segment of 24 and after 36 gives r = 72 * 0.25 - 12 = 6. r may be negative or beyond e; the
    // notch still stays attached to point i.
    switch (shape.GetModeAt(size)) {
    case NotchGradeProportional: r = (before + e + after) * value - before; break;
    case NotchGradeFromPrevious: r = value - before; break;
    case NotchGradeToNext: r = (after + e) - value; break;
    default: return false;
    }
    // Places within the tolerance of the segment's ends go onto the ends.
    if (CompareWithTolerance(r, 0.0) == 0)
        r = 0.0;
    else if (CompareWithTolerance(r, e) == 0)
        r = e;
    PlaceAtLength(path, notch, second, size, i, r, bisector);
    return true;
}

}  // namespace

// Walks both ways from the notch's segment to the nearest grade points. With grade points 0 and 3
// and segments of 10, 20 and 30, point 1 gets before 10 and after 30; its own segment of 20
// belongs to neither and is added by the callers. A grade point gets before 0. The stored lengths
// must be current.
void GradeSpanLengths(const Ccont& contour, const CContourPoint& point, const CContourPath& path,
                      double& before, double& after)
{
    before = after = 0.0;
    const int n = contour.GetPointCount();
    const int i = point.GetIndex();
    if (n == 0 || i < 0 || i >= n)
        return;
    auto isGrade = [&](int k) { return contour.GetPointAt(CContourPath::Wrap(k, n))->IsGradePoint() != 0; };
    if (!point.IsGradePoint()) {
        bool found = false;
        for (int k = i, steps = 0; steps < n; ++steps) {
            before += path.GetStoredSegmentLength(k);  // the segment ending at k
            k = CContourPath::Wrap(k - 1, n);
            if (k == i)
                break;
            if (isGrade(k)) {
                found = true;
                break;
            }
        }
        // With no grade point anywhere both lengths are 0, so the span is the notch's own segment.
        if (!found) {
            before = 0.0;
            return;
        }
    }
    // Ends at the latest at the grade point found above, or at the point itself when it is one. A
    // sole grade point thus gets the whole rest of the contour as after.
    for (int k = CContourPath::Wrap(i + 1, n), steps = 0; steps < n && !isGrade(k); ++steps) {
        after += SegmentAfter(path, k);
        k = CContourPath::Wrap(k + 1, n);
    }
}

bool IsNotchInRange(const Ccont& contour, const CContourPath& path, int pointIndex, double distance, int from,
                    int to)
{
    const int n = contour.GetPointCount();
    if (n == 0 || from == to || pointIndex == from || pointIndex == to)
        return true;
    // Offsets from the start handle a range that passes point 0: with 10 points and the range 8 to
    // 2, point 1 has offset 3 against 4 and is inside, while point 5 has offset 7 and is not.
    if (CContourPath::Wrap(pointIndex - from, n) < CContourPath::Wrap(to - from, n))
        return true;
    // Walk the straight segments by the distance and see whether the walk reaches the
    // near end of the range.
    const bool forward = distance >= 0.0;
    const int target = forward ? from : to;
    const double length = std::fabs(distance);
    double walked = 0.0;
    for (int k = pointIndex, steps = 0; steps < n; ++steps) {
        const int next = CContourPath::Wrap(k + (forward ? 1 : -1), n);
        walked += Chord(path, k, next);
        // The length is checked before the target, so the end must be reached within the distance:
        // with the end one chord of 10 away, a distance of 15 reaches it and one of 8 does not.
        if (walked > length)
            return false;
        if (next == target)
            return true;
        k = next;
    }
    return false;
}

// Takes the present places as the truth and writes only GradeParam, so it has to run before the
// points or lengths change; PlaceNotchesPerSize then works from these values. A notch whose mode
// has no value is left alone.
void StoreNotchParameters(Ccont& contour, const CContourPoint* from, const CContourPoint* to,
                          bool segmentOnly)
{
    if (contour.GetPointCount() == 0)
        return;
    const Range range = RangeOf(contour, from, to);
    ForEachSizePath(contour, [&](CContourPath& path, int size, bool second) {
        ForEachAffectedNotch(contour, path, range, size, second, segmentOnly,
                             [&](Cnotch&, CNotchShape& shape, int i, double before, double e, double after) {
                                 double value = 0.0;
                                 if (ModeValue(path, shape, size, i, before, e, after, value))
                                     shape.GradeParam.SetAt(size, value);
                             });
    });
}

void PlaceNotchesPerSize(Ccont& contour, const CContourPoint* from, const CContourPoint* to, bool segmentOnly)
{
    if (contour.GetPointCount() == 0)
        return;
    const Range range = RangeOf(contour, from, to);
    const bool bisector = NotchAngleDirectionOn();
    bool selectedMoved = false;
    ForEachSizePath(contour, [&](CContourPath& path, int size, bool second) {
        ForEachAffectedNotch(
            contour, path, range, size, second, segmentOnly,
            [&](Cnotch& notch, CNotchShape&, int i, double before, double e, double after) {
                // The placing stands first in the condition, so it is done for unselected notches
                // too. The flag lets the change be reported once instead of for each notch and
                // size.
                if (PlaceFromValue(path, notch, second, size, i, before, e, after, bisector) &&
                    notch.Selected)
                    selectedMoved = true;
            });
    });
    if (selectedMoved)
        NoteDesignChanged(kDesignNotchesChanged);
}

// Widens the given stretch to the grade points round it and tells whether a notch lies in it or
// reaches into it. from and to are set even when the answer is false, except for a contour without
// points. When a walk brings both ends together, the range has become the whole contour.
bool FindNotchRange(Ccont& contour, CContourPoint* first, CContourPoint* last, CContourPoint*& from,
                    CContourPoint*& to)
{
    const int n = contour.GetPointCount();
    if (n == 0)
        return false;
    if (first && last) {
        to = last;
        from = contour.GetPrevPoint(first);
    } else {
        from = to = contour.GetFirstPoint();
        if (!contour.IsClosed())
            to = contour.GetLastPoint();
    }
    if (from != to && last)
        to = contour.GetNextPoint(to);
    if (from != to) {
        // Out to the corners, then out to the grade points; each walk at most one round.
        for (int steps = 0; steps < n && from != to && from->IsCurvePoint(); ++steps)
            from = contour.GetPrevPoint(from);
        for (int steps = 0; steps < n && from != to && to->IsCurvePoint(); ++steps)
            to = contour.GetNextPoint(to);
        for (int steps = 0; steps < n && from != to && !from->IsGradePoint(); ++steps)
            from = contour.GetPrevPoint(from);
        for (int steps = 0; steps < n && from != to && !to->IsGradePoint(); ++steps)
            to = contour.GetNextPoint(to);
    }
    const int a = from->GetIndex();
    const int b = to->GetIndex();
    // Points inside the range (the whole contour when its ends meet).
    const int inside = a == b ? n : CContourPath::Wrap(b - a, n);
    // from is included and to is not, since a notch belongs to the segment that starts at its
    // point: the range 8 to 2 of 10 points checks 8, 9, 0 and 1.
    for (int k = 0; k < inside; ++k)
        if (contour.GetPointAt(CContourPath::Wrap(a + k, n))->GetNotches().GetSize() > 0)
            return true;
    if (a == b)
        return false;
    for (int size = 0; size < Design().SizeCount; ++size) {
        CContourPath* path = contour.GetSizePath(size);
        if (!path || path->GetCount() != n)
            continue;
        // The remaining points run from to round to the one before from. Their notches count when
        // the distance at some size carries them into the range, and those at to itself count
        // without a walk. Only the first set is asked.
        for (int k = b; k != a; k = CContourPath::Wrap(k + 1, n))
            for (Cnotch* notch : contour.GetPointAt(k)->GetNotches())
                if (IsNotchInRange(contour, *path, k, notch->FirstSetShape.PointDistance.GetAt(size), a, b))
                    return true;
    }
    return false;
}

// Mode 0 means not set. Sizes without a mode take the mode and distance of the first size that has
// one: modes 0, 0, 2 become 2 throughout, with the third size's distance in the first two. A notch
// without any mode becomes proportional at distance 0. Only the first set is filled, and places
// are not recalculated.
bool FillNotchModes(Ccont& contour)
{
    const int count = Design().SizeCount;
    bool changed = false;
    for (int i = 0; i < contour.GetPointCount(); ++i)
        for (Cnotch* notch : contour.GetPointAt(i)->GetNotches()) {
            CNotchShape& shape = notch->FirstSetShape;
            int k = 0;
            while (k < count && shape.GetModeAt(k) == 0)
                ++k;
            const int mode = k < count ? shape.GetModeAt(k) : NotchGradeProportional;
            const double distance = k < count ? shape.PointDistance.GetAt(k) : 0.0;
            for (int s = 0; s < count; ++s)
                if (shape.GetModeAt(s) == 0) {
                    shape.SetAt(s, mode);
                    shape.PointDistance.SetAt(s, distance);
                    changed = true;
                }
        }
    return changed;
}

// Shifts the distances alone: BaseX, BaseY and the stored value of the mode stay as they were. A
// delta within the tolerance counts as none.
void ShiftNotchDistances(CContourPoint& point, double delta, int size, bool secondSet)
{
    if (CompareWithTolerance(delta, 0.0) == 0)
        return;
    for (Cnotch* notch : point.GetNotches()) {
        CGradedValueArray& d = notch->Shape(secondSet).PointDistance;
        d.SetAt(size, d.GetAt(size) + delta);
    }
}

Cnotch* CreateNotchWithSettings(Ccont& contour, CContourPoint* point, double x, double y)
{
    if (!point)
        return nullptr;
    int kind = NotchKindFromLetter(NotchDefaults().CurrentNotchType);
    if (!kind)
        kind = NotchKindT;
    const CDesignContext& design = Design();
    Cnotch* notch = CreateNotch(point, kind, NewNotchModeCode(kind), x, y, design.SizeCount);
    if (!notch)
        return nullptr;
    // The base-size place gives the value of the notch's mode; every size of both sets
    // takes that value and is placed from it. The other notches stay as they are.
    const int i = point->GetIndex();
    CContourPath* basePath = contour.GetSizePath(design.BaseSizeIndex);
    if (i >= 0 && basePath && basePath->GetCount() == contour.GetPointCount() && basePath->GetCount() >= 2) {
        const int base = design.BaseSizeIndex;
        basePath->StoreSegmentLengths();
        double before = 0.0, after = 0.0, value = 0.0;
        GradeSpanLengths(contour, *point, *basePath, before, after);
        CNotchShape& first = notch->FirstSetShape;
        // This straight distance is provisional: ModeValue needs it to find the length along the
        // path, and the placing below replaces it in each size it visits.
        first.PointDistance.SetAt(base, std::hypot(x - basePath->GetX(i), y - basePath->GetY(i)));
        if (ModeValue(*basePath, first, base, i, before, SegmentAfter(*basePath, i), after, value)) {
            const int mode = first.GetModeAt(base);
            const bool bisector = NotchAngleDirectionOn();
            // The base value is carried over as it is: a notch 3 cm before the next grade point in
            // the base size is put 3 cm before it in the others. The span lengths are taken anew
            // on each path, since they differ by size.
            ForEachSizePath(contour, [&](CContourPath& path, int size, bool second) {
                CNotchShape& shape = notch->Shape(second);
                shape.SetAt(size, mode);
                shape.GradeParam.SetAt(size, value);
                double b = 0.0, a = 0.0;
                GradeSpanLengths(contour, *point, path, b, a);
                PlaceFromValue(path, *notch, second, size, i, b, SegmentAfter(path, i), a, bisector);
            });
        }
    }
    Design().DocumentModified = 1;
    return notch;
}

Cnotch* CreateNotchAt(Ccont& contour, CContourPoint* point, double x, double y)
{
    if (!point)
        return nullptr;
    const int base = Design().BaseSizeIndex;
    CContourPoint* next = contour.GetNextPoint(point);
    double px = x, py = y;
    CContourPath* path = contour.GetSizePath(base);
    if (next && (point->IsCurvePoint() || next->IsCurvePoint()) && path &&
        path->GetCount() == contour.GetPointCount()) {
        const Cpoint_type on = path->ProjectOnSegment(point->GetIndex(), x, y);
        px = on.x;
        py = on.y;
    } else if (next) {
        double x1 = point->GetX(), y1 = point->GetY(), x2 = next->GetX(), y2 = next->GetY();
        ProjectPointOnSegment(&x1, &y1, &x2, &y2, &px, &py);
    }
    return CreateNotchWithSettings(contour, point, px, py);
}

bool FindNotchSegment(Celement& piece, double x, double y, Ccont*& found, CContourPoint*& start)
{
    found = nullptr;
    start = nullptr;
    const bool toNext = GetNotchDefaultGrading() == NotchGradeToNext;
    std::vector<Ccont*> contours{&piece};
    for (Ccont* c : InternalContourContainers(piece))
        if (c)
            contours.push_back(c);
    double best = 0.0;
    for (Ccont* c : contours) {
        const int n = c->GetPointCount();
        for (int i = 0; i < n; ++i) {
            // A click on a point.
            const CContourPoint* p = c->GetPointAt(i);
            // A hit within 0.001 of a point ends the search at once, even when a segment of an
            // earlier contour was nearest so far. For notches measured to the next grade point the
            // segment before the point is taken, so the notch lies at its end.
            if (std::hypot(p->GetX() - x, p->GetY() - y) <= 0.001) {
                found = c;
                start = toNext ? c->GetPrevPoint(p) : c->GetPointAt(i);
                return true;
            }
        }
        CContourPath* path = c->GetSizePath(Design().BaseSizeIndex);
        if (!path || path->GetCount() != n)
            continue;
        const int segments = c->IsClosed() ? n : n - 1;
        for (int i = 0; i < segments; ++i) {
            const int j = CContourPath::Wrap(i + 1, n);
            if (Chord(*path, i, j) < 1e-9)
                continue;
            const Cpoint_type on = path->ProjectOnSegment(i, x, y);
            const double d = std::hypot(on.x - x, on.y - y);
            // Strictly nearer is required, so at equal distance the first one found stays; the
            // outline is first in the list and wins over an internal contour.
            if (!start || d < best) {
                best = d;
                found = c;
                start = c->GetPointAt(i);
            }
        }
    }
    return start != nullptr;
}

bool AddNotchAtCursor(double x, double y)
{
    Celement* piece = GetCurrentPiece();
    if (!piece)
        return false;
    // The piece is saved before anything is changed; when no segment or notch comes of it,
    // AddNotchCommand cancels the step that holds this copy.
    GetUndoManager()->SavePiece(GetCurrentPieceIndex(), 0);
    Ccont* contour = nullptr;
    CContourPoint* point = nullptr;
    if (!FindNotchSegment(*piece, x, y, contour, point))
        return false;
    Cnotch* notch = CreateNotchAt(*contour, point, x, y);
    if (!notch)
        return false;
    // Everything else deselected; the notch's internal contour selects its point and notch.
    DeselectAllContourPoints(1, piece);
    DeselectPieceNotches(piece, false);
    UnselectAttachedObjects(piece, 0);
    Cspecial_list::DeselectAll(piece->GetFirstSpecial(), Design().BaseSizeIndex);
    CspContour* owner = nullptr;
    for (CspContour* c : InternalContoursOf(*piece))
        if (&c->Contour() == contour)
            owner = c;
    if (owner) {
        if (owner->GetSelection() == 0)
            owner->Invalidate();
        owner->SetSelection(point->GetIndex() + 1);
        owner->SelectedNotch = notch;
    }
    SelectNotch(notch, true, owner, point->GetIndex());
    // The notch's kind is shown from now on.
    const bool wasShown = notch->IsShown();
    uint32_t& mode = Design().ShowModeInternal;
    mode |= 0x2;
    switch (NotchOperation(notch->ModeCode)) {
    case 0: mode |= 0x2000; break;
    case 1: mode |= 0x1000; break;
    case 4: mode |= 0x4000; break;
    case 9: mode |= 0x40000; break;
    default: break;
    }
    InvalidateNotchAllSizes(*notch);
    // A notch of the outline is carried onto the cut line as the settings have it.
    if (!owner)
        ReseamAfterEdit(*piece);
    // The answer was taken before the mode bits were set. The bits belong to the whole design, so
    // showing a hidden kind can concern other pieces too, and all are recalculated.
    if (!wasShown)
        Design().PieceArray->RecalcAll(1);
    return true;
}

bool AddNotchCommand(unsigned flags, int x, int y)
{
    const CNotchPlacementHooks& hooks = NotchPlacementHooks();
    constexpr int NoPieceStringId = 60216;
    constexpr int AddingStringId = 60217;
    constexpr unsigned AddNotchUndoStringId = 60048;
    const bool picked = CallHook(hooks.ActivatePieceAt, false, x, y);
    if (!picked && !GetCurrentPiece()) {
        SetStatusPaneTextId(1, NoPieceStringId);
        return false;
    }
    // This branch works on an existing notch. It leaves before BeginStep, so it starts no undo
    // step here, and it answers false because no notch was added.
    if (flags & 4) {
        if (PickNotch(nullptr, x, y, false, nullptr, false, nullptr, nullptr, nullptr))
            CallHook(hooks.OpenNotchDialog);
        return false;
    }
    CUndoManager* undo = GetUndoManager();
    // Opened before AddNotchAtCursor saves the piece, so that the copy belongs to this step; from
    // here each way out must end or cancel it.
    undo->BeginStep(AddNotchUndoStringId, 1);
    double wx = 0.0, wy = 0.0;
    if ((flags & 8) || !hooks.SnapDevicePoint) {
        const CDeviceMapping& view = BoardMapping();
        wx = view.DeviceToWorldX(x);
        wy = view.DeviceToWorldY(y);
    } else {
        hooks.SnapDevicePoint(x, y, wx, wy);
    }
    SetStatusPaneTextId(1, AddingStringId);
    if (!AddNotchAtCursor(wx, wy)) {
        undo->CancelStep();
        return false;
    }
    RebuildPieceGroup(GetCurrentPieceIndex(), 0);
    undo->EndStep();
    return true;
}

void FillNotchModesOfPieces(int first, int count)
{
    CPieceArray& pieces = *Design().PieceArray;
    for (int i = std::max(first, 0); i < count && i < pieces.GetSize(); ++i) {
        Celement* piece = pieces.GetAt(i);
        if (!piece)
            continue;
        bool changed = FillNotchModes(*piece);
        const std::vector<Ccont*> inner = InternalContourContainers(*piece);
        // The call stands left of the ||, so each inner contour is filled even after changed is
        // already true.
        for (Ccont* c : inner)
            changed = (c && FillNotchModes(*c)) || changed;
        if (!changed)
            continue;
        if (!DeferNotchPlacement(*piece))
            ReplacePieceNotches(*piece, 0, 0);
    }
}

// Turns each first-set distance from the point into the distance to the segment's far end: on a
// straight segment of 20 a notch at 5 becomes 15. Only PointDistance is rewritten; BaseX, BaseY
// and the stored mode value stay, and the notches remain in this point's list.
void ReReferenceNotchesToSegmentEnd(Ccont& contour, CContourPoint& point)
{
    const int i = point.GetIndex();
    if (i < 0)
        return;
    for (int size = 0; size < Design().SizeCount; ++size) {
        CContourPath* path = contour.GetSizePath(size);
        if (!path || path->GetCount() != contour.GetPointCount() || path->GetCount() < 2)
            continue;
        path->StoreSegmentLengths();
        const double segment = SegmentAfter(*path, i);
        for (Cnotch* notch : point.GetNotches()) {
            CGradedValueArray& d = notch->FirstSetShape.PointDistance;
            d.SetAt(size, segment - path->LocateDistance(i, d.GetAt(size)));
        }
    }
}
