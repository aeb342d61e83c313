/*
 * Holds a dart's tip in graded positions and finds the rest of its shape from the contour. The
 * start point is passed in and FindEndPoint counts PointOffset steps from it on each call, so
 * legs, drill hole and picking follow the contour as it stands at that moment. Transforms change
 * the tip and, where they scale, the drill measures, but not the contour points. The per-size
 * overloads that take spans pad their input and hand it to the pointer versions.
 * RebuildDartsAfterRead works on a whole contour and leaves it with positive offsets only.
 */
#include "patrona/notches/Dart.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "patrona/notches/Notch.h"
#include "patrona/piece/Contour.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PlaneGeometry.h"
#include "platform/HookSlots.h"

CDartHooks& DartHooks()
{
    // Built on the first call, so the slots can be filled from static initialisers in other source
    // files, whatever their order.
    static CDartHooks hooks;
    return hooks;
}
VELMORA_HOOK_TABLE(CDartHooks, DartHooks, GradeBarExists, GradeBarShowsAxes, ShowObjectGrading, SelectSize,
                   MoveCursorToWorld, ColourModeEntry);

// Assigning a fresh object empties every slot, which puts the hooks back to the unset state.
void ResetDartHooks() { DartHooks() = CDartHooks{}; }

namespace {

// A span as a zero-padded table of at least n entries.
std::vector<double> Padded(std::span<const double> values, int n)
{
    std::vector<double> out(values.begin(), values.end());
    // Only ever lengthens: 3 values with n = 5 get two zeros at the end, while a span longer than
    // n keeps its extra entries.
    if (static_cast<int>(out.size()) < n)
        out.resize(static_cast<size_t>(n), 0.0);
    return out;
}

// The larger of the two size counts, so one length serves the tables of both size sets. The 1
// keeps the tables from being empty, so their data() can be read.
int TableLength() { return std::max({Design().SizeCount, Design().SecondSetSizeCount, 1}); }

}  // namespace

// ---------------------------------------------------------------- construction

Cmatper::Cmatper(const CDartRecord& record) : CAttachedObject(record.before)
{
    // The shorter array decides how many sizes the tip has: 5 x values with 4 y values make 4
    // sizes. Empty arrays still leave one size, which the clamping below relies on.
    const int n = std::max(1, std::min(record.x.GetCount(), record.y.GetCount()));
    CPointPosition::SetSizeCount(n);
    SetArray(record.x, true, true, false);
    SetArray(record.y, false, true, false);
    PointOffset = record.pointOffset;
    DrillMode = record.drillMode;
    DrillDistance = record.drillDistance;
    DrillRadius = record.drillRadius;
    // The size index lives in the plotPen field; GetSizeIndex and IsEqual reach it through
    // GetPlotPen.
    plotPen = record.sizeIndex;
    name = record.name;
    selected = 0;
}

Cmatper::Cmatper(const Cmatper& source, CListNode* before) : CAttachedObject(before)
{
    CPointPosition::CopyFrom(source);
    // A copy keeps the selection state of its source, whereas a dart built from a record starts
    // unselected.
    selected = source.selected;
    PointOffset = source.PointOffset;
    DrillMode = source.DrillMode;
    DrillDistance = source.DrillDistance;
    DrillRadius = source.DrillRadius;
    plotPen = source.plotPen;
    name = source.name;
}

CAttachedObject* Cmatper::Clone(CListNode* before) const { return new Cmatper(*this, before); }

// ---------------------------------------------------------------- geometry

CContourPoint* Cmatper::FindEndPoint(const Ccont& contour, const CContourPoint& start) const
{
    const CContourPoint* p = &start;
    // The walk wraps round the contour: an offset of many rounds (as a damaged file may
    // give) lands where its remainder does.
    const int n = contour.GetSize();
    // Widened before the sign is dropped, because the absolute value of the lowest int does not
    // fit in an int.
    long long steps = std::llabs(static_cast<long long>(PointOffset));
    // Cuts whole rounds off but never down to 0: with n = 10, 23 steps become 3 and 20 steps
    // become 10. A full round thus still walks back to the start and is turned down below.
    if (n > 0 && steps > n)
        steps = (steps - 1) % n + 1;
    for (long long i = 0; i < steps && p; ++i)
        p = PointOffset > 0 ? contour.GetNextPoint(p) : contour.GetPrevPoint(p);
    // Offset 0 and whole rounds both end on the start point. Such a dart has no mouth, so callers
    // get null and must check for it.
    if (!p || p == &start)
        return nullptr;
    return const_cast<CContourPoint*>(p);
}

// A negative size stands for the base size. Anything past the tip's own last size takes that last
// one: with 4 sizes, size 7 gives 3.
int Cmatper::ClampSize(int size) const
{
    const int count = std::max(1, CPointPosition::GetSizeCount());
    if (size < 0)
        size = Design().BaseSizeIndex;
    return std::clamp(size, 0, count - 1);
}

int Cmatper::GetPosition(double& x, double& y, int size, int secondSet) const
{
    // Here a negative size is refused and x and y stay as they were, while the overload that takes
    // only a size answers with the base size.
    if (size < 0)
        return 0;
    if (secondSet) {
        const int count = std::max(1, Design().SecondSetSizeCount);
        // The second set is limited by the design's count, not by the tip's own size count that
        // ClampSize uses.
        const int s = std::min(size, count - 1);
        GetXYAtSize(s, &x, &y, nullptr, true);
    } else {
        const int s = ClampSize(size);
        x = GetXAtSize(s);
        y = GetYAtSize(s);
    }
    return 1;
}

Cpoint_type Cmatper::GetPosition(int size) const
{
    const int s = ClampSize(size);
    return Cpoint_type(GetXAtSize(s), GetYAtSize(s));
}

int Cmatper::GetLineSegments(int size, double xa[2], double ya[2], double xb[2], double yb[2],
                             const Ccont& contour, const CContourPoint& start) const
{
    // The size must be a real design size because the contour points below are read at it
    // directly. Callers that allow a negative size clamp it first, as PickDistance does.
    if (size < 0 || size >= Design().SizeCount)
        return 0;
    const CContourPoint* end = FindEndPoint(contour, start);
    if (!end)
        return 0;
    // Only the tip's index is clamped, so a tip with fewer sizes than the design lends its last
    // position to the larger sizes.
    const int s = ClampSize(size);
    const Cpoint_type d = GetPosition(s);
    double sx, sy, ex, ey;
    start.GetXYAtSize(size, &sx, &sy);
    end->GetXYAtSize(size, &ex, &ey);
    xa[0] = sx;
    ya[0] = sy;
    xa[1] = d.x;
    ya[1] = d.y;
    xb[0] = d.x;
    yb[0] = d.y;
    xb[1] = ex;
    yb[1] = ey;
    return 2;
}

int Cmatper::GetEndPositions(int size, double& x1, double& y1, double& x2, double& y2, const Ccont& contour,
                             const CContourPoint& anchor) const
{
    double xa[2], ya[2], xb[2], yb[2];
    if (!GetLineSegments(size, xa, ya, xb, yb, contour, anchor))
        return 0;
    // The mouth's two ends are the outer ends of the legs; the tip, which the legs share, is left
    // out.
    x1 = xa[0];
    y1 = ya[0];
    x2 = xb[1];
    y2 = yb[1];
    return 1;
}

int Cmatper::GetDrillPosition(const CContourPoint& start, const Ccont& contour, double& x, double& y,
                              int size) const
{
    if (DrillMode == DartDrillNone)
        return 0;
    const CContourPoint* end = FindEndPoint(contour, start);
    if (!end)
        return 0;
    // Resolved here because the contour points need a real index as well, not just the tip.
    if (size < 0)
        size = Design().BaseSizeIndex;
    const Cpoint_type d = GetPosition(size);
    double sx, sy, ex, ey;
    start.GetXYAtSize(size, &sx, &sy);
    end->GetXYAtSize(size, &ex, &ey);
    const double dS = Distance(d.x, d.y, sx, sy), dE = Distance(d.x, d.y, ex, ey);
    // A leg of no length would divide by zero below, and a closed mouth has no inside to drill, so
    // these give no hole.
    if (Distance(sx, sy, ex, ey) < 0.001 || dE < 0.001 || dS < 0.001)
        return 0;
    // One unit is stepped from the tip along each leg, and the middle of those two points gives
    // the bisector, whatever the leg lengths. With the tip at (0,0) and ends at (3,4) and (-3,4),
    // the steps reach (0.6,0.8) and (-0.6,0.8), with their middle at (0,0.8).
    const double mx = ((d.x + (sx - d.x) / dS) + (d.x + (ex - d.x) / dE)) / 2.0;
    const double my = ((d.y + (sy - d.y) / dS) + (d.y + (ey - d.y) / dE)) / 2.0;
    const double md = Distance(d.x, d.y, mx, my);
    // Legs in opposite directions leave no bisector to put the hole on.
    if (md < 1e-9)
        return 0;
    // Stretches the bisector step to the drill distance: a step of 0.8 and a distance of 2 give t
    // = 2.5, so the middle (0,0.8) becomes a hole at (0,2).
    const double t = DrillDistance / md;
    x = d.x + (mx - d.x) * t;
    y = d.y + (my - d.y) * t;
    return 1;
}

void Cmatper::SetPositionsAndOffset(const CGradedValueArray& x, const CGradedValueArray& y, int offset)
{
    // Both arrays hold absolute positions, as in the constructor. The drill settings stay as they
    // are.
    SetArray(x, true, true, false);
    SetArray(y, false, true, false);
    PointOffset = offset;
}

// ---------------------------------------------------------------- picking

Cpoint_type Cmatper::PickDistance(int size, double px, double py, const Ccont& contour,
                                  const CContourPoint& start, double& distance) const
{
    const Cpoint_type d = GetPosition(size);
    double xa[2], ya[2], xb[2], yb[2];
    // Without legs there is no centre line, so only the distance to the tip counts.
    if (!GetLineSegments(ClampSize(size), xa, ya, xb, yb, contour, start)) {
        distance = Distance(px, py, d.x, d.y);
        return d;
    }
    // The centre line runs from the tip to the middle of the mouth.
    const double mx = (xa[0] + xb[1]) / 2.0, my = (ya[0] + yb[1]) / 2.0;
    double qx = px, qy = py;
    double dx = d.x, dy = d.y;
    ProjectPointOnSegment(&dx, &dy, &mx, &my, &qx, &qy);
    distance = (Distance(px, py, d.x, d.y) + Distance(px, py, qx, qy)) / 2.0;
    return d;
}

Cpoint_type Cmatper::GetPositionDistance(int size, double& distance, double x, double y) const
{
    Ccont* contour = nullptr;
    // The interface passes no contour here, so the start point is searched for in the current
    // piece. A dart that is not found there is measured by its tip alone.
    const CContourPoint* start = FindAttachedObjectPoint(this, &contour);
    if (start && contour)
        return PickDistance(size, x, y, *contour, *start, distance);
    const Cpoint_type d = GetPosition(size);
    distance = Distance(x, y, d.x, d.y);
    return d;
}

void Cmatper::NearestPointTo(const Ccont& contour, const CContourPoint& anchor, int size, double x, double y,
                             double& outX, double& outY) const
{
    const Cpoint_type d = GetPosition(size);
    outX = d.x;
    outY = d.y;
    double hx, hy;
    // hx and hy are set only when there is a hole, so the call has to stay first in the condition.
    // On a tie the tip wins.
    if (GetDrillPosition(anchor, contour, hx, hy, ClampSize(size)) &&
        Distance(x, y, hx, hy) < Distance(x, y, d.x, d.y)) {
        outX = hx;
        outY = hy;
    }
}

double Cmatper::DistanceTo(const Ccont& contour, const CContourPoint& anchor, int size, double x,
                           double y) const
{
    const Cpoint_type d = GetPosition(size);
    double result = Distance(x, y, d.x, d.y);
    double hx, hy;
    // Measured to the rim of the hole, not its centre: 5 units from the centre with radius 2 gives
    // 3, and a point inside the hole gives 0.
    if (GetDrillPosition(anchor, contour, hx, hy, ClampSize(size)))
        result = std::min(result, std::max(0.0, Distance(x, y, hx, hy) - std::fabs(DrillRadius)));
    return result;
}

// ---------------------------------------------------------------- span

void Cmatper::IncreaseSpan(int n) { PointOffset += PointOffset > 0 ? n : -n; }

// Moves the offset towards zero from either side, so -3 less 1 becomes -2. The result is 0 once
// start and end fall together, which tells the caller that no dart is left.
int Cmatper::DecreaseSpan(int n)
{
    PointOffset += PointOffset > 0 ? -n : n;
    return PointOffset != 0;
}

int Cmatper::ContainsPoint(const CContourPoint* point, const CContourPoint& anchor, const Ccont& contour,
                           int innerOnly, const CContourPoint* second) const
{
    // For a dart that runs backwards, the second point is tested in place of the first when the
    // caller gives one.
    const CContourPoint* tested = (second && PointOffset < 0) ? second : point;
    if (!tested)
        return 0;
    const int steps = std::abs(PointOffset);
    const CContourPoint* p = &anchor;
    for (int i = 0; i <= steps && p; ++i) {
        // Both ends count unless innerOnly is set: with offset 3 the walk covers steps 0 to 3, and
        // innerOnly accepts just 1 and 2.
        if (p == tested && (!innerOnly || (i > 0 && i < steps)))
            return 1;
        if (i < steps)
            p = PointOffset > 0 ? contour.GetNextPoint(p) : contour.GetPrevPoint(p);
    }
    return 0;
}

// ---------------------------------------------------------------- transforms

void Cmatper::Rotate(double angle, double cx, double cy, int size, int flag)
{
    CPointPosition::Rotate(angle, cx, cy, size, flag != 0);
}

// MirrorAxis takes its first flag the other way round, so axis 0 is passed on as true.
void Cmatper::Mirror(int axis, int secondSet) { MirrorAxis(!axis, false, secondSet != 0, false); }

void Cmatper::Scale(double fx, double fy, int baseOnly) { ScaleAxes(fx, fy, baseOnly); }

void Cmatper::ScaleAxes(double sx, double sy, int baseOnly)
{
    // The second set has its own arrays and is scaled apart from the first; baseOnly leaves it
    // out.
    if (!baseOnly && Design().SecondSizeSetEnabled) {
        CGradedValueArray ax, ay;
        GetArraySecondSet(ax, true, true);
        GetArraySecondSet(ay, false, true);
        for (int i = 0; i < Design().SecondSetSizeCount; ++i) {
            ax.SetAt(i, ax.GetAt(i) * sx);
            ay.SetAt(i, ay.GetAt(i) * sy);
        }
        SetArraySecondSet(ax, true, true, false);
        SetArraySecondSet(ay, false, true, false);
    }
    if (baseOnly) {
        SetX(GetX() * sx);
        SetY(GetY() * sy);
    } else {
        CGradedValueArray ax, ay;
        // The arrays are taken out as absolute positions, so multiplying each entry scales about
        // the origin.
        GetArray(ax, true, true);
        GetArray(ay, false, true);
        const int n = CPointPosition::GetSizeCount();
        for (int i = 0; i < n; ++i) {
            ax.SetAt(i, ax.GetAt(i) * sx);
            ay.SetAt(i, ay.GetAt(i) * sy);
        }
        SetArray(ax, true, true, false);
        SetArray(ay, false, true, false);
    }
    // The drill measures need a single factor: the size of sx, or of sy when sx is 0, or 1 when
    // both are. With sx = -2 and sy = 1 they double, and the mirroring sign does not reach them.
    // This happens with baseOnly too.
    const double f = sx != 0.0 ? std::fabs(sx) : sy != 0.0 ? std::fabs(sy) : 1.0;
    DrillDistance *= f;
    DrillRadius *= f;
}

void Cmatper::ScaleUniform(double f)
{
    SetX(GetX() * f);
    SetY(GetY() * f);
    // Multiplies the stored DX and DY tables in place, rather than taking absolute arrays out and
    // writing them back as ScaleAxes does.
    auto scaleBlock = [f](CPointPositionData& block) {
        for (int i = 0; i < block.DX().GetCount(); ++i)
            block.DX().SetAt(i, block.DX().GetAt(i) * f);
        for (int i = 0; i < block.DY().GetCount(); ++i)
            block.DY().SetAt(i, block.DY().GetAt(i) * f);
    };
    scaleBlock(*this);
    if (Design().SecondSizeSetEnabled)
        scaleBlock(GetSecondSetData());
    DrillDistance *= f;
    DrillRadius *= f;
}

void Cmatper::MoveBy(double dx, double dy, int size, int secondSet)
{
    // A negative size shifts the base position itself and needs none of the tables below.
    if (size < 0) {
        SetX(GetX() + dx);
        SetY(GetY() + dy);
        return;
    }
    const bool both = Design().SecondSizeSetEnabled != 0;
    // A second-set size counts only while that set is enabled and holds it; a size out of range
    // changes nothing.
    const bool applies =
        secondSet ? (both && size < Design().SecondSetSizeCount) : size < CPointPosition::GetSizeCount();
    if (!applies)
        return;
    CGradedValueArray fx, fy, sx, sy;
    GetArray(fx, true, true);
    GetArray(fy, false, true);
    if (both) {
        GetArraySecondSet(sx, true, true);
        GetArraySecondSet(sy, false, true);
    }
    CGradedValueArray& ex = secondSet ? sx : fx;
    CGradedValueArray& ey = secondSet ? sy : fy;
    // The edit has to come before the base entries are matched below, or a move of the base size
    // would not reach the other set.
    ex.SetAt(size, ex.GetAt(size) + dx);
    ey.SetAt(size, ey.GetAt(size) + dy);
    if (both) {
        // The two sets share one base position.
        const int b1 = Design().BaseSizeIndex, b2 = Design().SecondSetBaseIndex;
        // The edited set is the one copied from. With b1 = 2 and b2 = 0, a move of size 2 in the
        // first set also lands in entry 0 of the second.
        if (secondSet) {
            fx.SetAt(b1, sx.GetAt(b2));
            fy.SetAt(b1, sy.GetAt(b2));
        } else {
            sx.SetAt(b2, fx.GetAt(b1));
            sy.SetAt(b2, fy.GetAt(b1));
        }
        SetArraySecondSet(sx, true, true, false);
        SetArraySecondSet(sy, false, true, false);
    }
    SetArray(fx, true, true, false);
    SetArray(fy, false, true, false);
}

// Mirrors each size of the first set over its own line, from (x1[i], y1[i]) to (x2[i], y2[i]).
// Each table must hold at least SizeCount entries; if one is null, the dart stays unchanged.
void Cmatper::MirrorPerSize(const double* x1, const double* y1, const double* x2, const double* y2)
{
    if (!x1 || !y1 || !x2 || !y2)
        return;
    const int n = Design().SizeCount;
    // Grows the tip to the design's sizes before the arrays are taken out, so that every mirrored
    // entry has a place. It never shrinks it.
    if (CPointPosition::GetSizeCount() < n)
        CPointPosition::SetSizeCount(n);
    CGradedValueArray ax, ay;
    GetArray(ax, true, true);
    GetArray(ay, false, true);
    for (int i = 0; i < n; ++i) {
        double mx, my;
        MirrorPointOverLine(x1[i], y1[i], x2[i], y2[i], ax.GetAt(i), ay.GetAt(i), &mx, &my);
        ax.SetAt(i, mx);
        ay.SetAt(i, my);
    }
    SetArray(ax, true, true, false);
    SetArray(ay, false, true, false);
}

void Cmatper::MirrorPerSize(std::span<const double> x1, std::span<const double> y1,
                            std::span<const double> x2, std::span<const double> y2)
{
    // The pointer version reads SizeCount entries without checking, so short spans are filled up
    // first.
    const int n = TableLength();
    const auto a = Padded(x1, n), b = Padded(y1, n), c = Padded(x2, n), d = Padded(y2, n);
    MirrorPerSize(a.data(), b.data(), c.data(), d.data());
}

void Cmatper::ShiftPerSize(const double* dxs, const double* dys, const double* secondDxs,
                           const double* secondDys)
{
    CPointPosition::ShiftPerSize(dxs, dys, secondDxs, secondDys);
}

void Cmatper::ShiftPerSize(std::span<const double> dx, std::span<const double> dy,
                           std::span<const double> dx2, std::span<const double> dy2)
{
    // Zeros shift nothing, so a size without an entry, or a set whose spans are empty, stays in
    // place.
    const int n = TableLength();
    const auto a = Padded(dx, n), b = Padded(dy, n), c = Padded(dx2, n), d = Padded(dy2, n);
    ShiftPerSize(a.data(), b.data(), c.data(), d.data());
}

void Cmatper::RotatePerSize(const double* angles, const double* secondAngles, const double* cxs,
                            const double* cys, const double* secondCxs, const double* secondCys)
{
    CPointPosition::RotatePerSize(angles, secondAngles, cxs, cys, secondCxs, secondCys);
}

void Cmatper::RotatePerSize(std::span<const double> angles, std::span<const double> angles2,
                            std::span<const double> cx, std::span<const double> cy,
                            std::span<const double> cx2, std::span<const double> cy2)
{
    // All six tables get the same length, enough for either set; a size without an angle is turned
    // by 0.
    const int n = TableLength();
    const auto a = Padded(angles, n), b = Padded(angles2, n), c = Padded(cx, n), d = Padded(cy, n),
               e = Padded(cx2, n), f = Padded(cy2, n);
    RotatePerSize(a.data(), b.data(), c.data(), d.data(), e.data(), f.data());
}

// ---------------------------------------------------------------- sizes, equality

void Cmatper::SyncSizeCount() { CPointPosition::SetSizeCount(Design().SizeCount); }

void Cmatper::CopySizeFrom(const CAttachedObject& source, int size)
{
    // An object of another kind has no tip to copy, so the dart is left as it was.
    const auto* other = dynamic_cast<const Cmatper*>(&source);
    if (!other || size < 0)
        return;
    // Takes the source's base position, not its position at the given size, and writes it into
    // that one size here.
    SetXAtSize(size, other->GetX());
    SetYAtSize(size, other->GetY());
}

int Cmatper::IsEqual(const Cmatper* other, double dx, double dy) const
{
    if (!other)
        return 0;
    if (GetPlotPen() != other->GetPlotPen() || PointOffset != other->PointOffset ||
        DrillMode != other->DrillMode)
        return 0;
    const double tol = Design().Tolerance;
    // Distance and radius matter only when something is drilled, so two darts in mode None match
    // even if their unused measures differ.
    if (DrillMode != DartDrillNone && (std::fabs(DrillDistance - other->DrillDistance) > tol ||
                                       std::fabs(DrillRadius - other->DrillRadius) > tol))
        return 0;
    return IsSameAs(*other, dx, dy) ? 1 : 0;
}

int Cmatper::IsEqual(const CAttachedObject* other) const
{
    // The cast yields null for another kind of object and for a null argument, and the overload
    // answers 0 to both.
    return IsEqual(dynamic_cast<const Cmatper*>(other), 0.0, 0.0);
}

void RebuildDartsAfterRead(Ccont& contour)
{
    // The darts are gathered first because the second loop relinks and deletes them, which would
    // break a walk along the same chains.
    std::vector<std::pair<CContourPoint*, Cmatper*>> misplaced;
    for (int i = 0; i < contour.GetPointCount(); ++i) {
        CContourPoint* p = contour.GetPointAt(i);
        for (CAttachedObject* o = p->GetFirstAttached(); o; o = o->GetNextAttached())
            if (auto* dart = dynamic_cast<Cmatper*>(o); dart && dart->GetPointOffset() < 1)
                misplaced.emplace_back(p, dart);
    }
    for (auto [point, dart] : misplaced) {
        const int offset = dart->GetPointOffset();
        // Point 7 with offset -2 has its end at point 5, so the copy goes there with offset 2 and
        // covers the same span. Offset 0, or a walk that finds no end, makes no copy, and the dart
        // is just deleted.
        if (CContourPoint* end = offset < 0 ? dart->FindEndPoint(contour, *point) : nullptr) {
            auto* copy = static_cast<Cmatper*>(dart->Clone(nullptr));
            copy->SetPointOffset(-offset);
            // The copy was made without a neighbour, so it is linked in front of the present head
            // before it becomes the head itself.
            if (CAttachedObject* head = end->GetFirstAttached())
                copy->InsertBefore(head);
            end->SetFirstAttached(copy);
        }
        // The point must let go of the dart before the delete, or its chain would begin with a
        // dangling pointer.
        if (point->GetFirstAttached() == dart)
            point->SetFirstAttached(dart->GetNextAttached());
        delete dart;
    }
}
