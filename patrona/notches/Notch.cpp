/*
 * Keeps a notch's data for two size sets, in parallel arrays where index i means the same size
 * throughout, and changes those arrays together when sizes are swapped, reordered, added or moved.
 * Size counts, base sizes and tolerance come from the shared Design(), which must be up to date
 * before these methods run. A size needs its base point before SetShapeAtSize can derive the end,
 * and GetSymbolCorners then builds the outline from both. The two functions at the end turn a
 * contour distance into a grading parameter and back.
 */
#include "patrona/notches/Notch.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "patrona/notches/NotchPicking.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/ModelHooks.h"

namespace {

void SwapEntries(CGradedValueArray& a, int i, int j)
{
    const double t = a.GetAt(i);
    a.SetAt(i, a.GetAt(j));
    a.SetAt(j, t);
}

// p turned counter-clockwise about c by an angle in radians.
Cpoint_type TurnAbout(const Cpoint_type& p, const Cpoint_type& c, double angle)
{
    const double s = std::sin(angle), co = std::cos(angle);
    const double dx = p.x - c.x, dy = p.y - c.y;
    return Cpoint_type(c.x + dx * co - dy * s, c.y + dx * s + dy * co);
}

}  // namespace

// ---------------------------------------------------------------- CNotchShape

void CNotchShape::CopyFrom(const CNotchShape& other)
{
    if (this == &other)
        return;
    static_cast<CGradedIntArray&>(*this) = other;
    GradeParam = other.GradeParam;
    BaseX = other.BaseX;
    BaseY = other.BaseY;
    EndX = other.EndX;
    EndY = other.EndY;
    PointDistance = other.PointDistance;
}

bool CNotchShape::IsEqual(const CNotchShape& other, bool secondSet) const
{
    const int n = secondSet ? Design().SecondSetSizeCount : Design().SizeCount;
    for (int i = 0; i < n; ++i)
        if (GetModeAt(i) != other.GetModeAt(i))
            return false;
    // Counts are capped at the set's size count first. With 8 sizes, arrays of 10 and 12 entries
    // both count as 8 and go on to the values, while 6 entries against 8 already differ. Base and
    // end points take no part.
    const int ca = std::min(PointDistance.GetCount(), n);
    const int cb = std::min(other.PointDistance.GetCount(), n);
    if (ca != cb)
        return false;
    for (int i = 0; i < ca; ++i)
        if (PointDistance.GetAt(i) != other.PointDistance.GetAt(i))
            return false;
    return true;
}

void CNotchShape::SwapSizes(int a, int b)
{
    if (a < 0 || b < 0 || a == b)
        return;
    const int t = GetAt(a);
    SetAt(a, GetAt(b));
    SetAt(b, t);
    SwapEntries(BaseX, a, b);
    SwapEntries(BaseY, a, b);
    SwapEntries(EndX, a, b);
    SwapEntries(EndY, a, b);
    SwapEntries(PointDistance, a, b);
}

void CNotchShape::SetCountAll(int n)
{
    SetCount(n);
    BaseX.SetCount(n);
    BaseY.SetCount(n);
    EndX.SetCount(n);
    EndY.SetCount(n);
    PointDistance.SetCount(n);
}

// ---------------------------------------------------------------- Cnotch

Cnotch::Cnotch() { Reset(); }

void Cnotch::Reset()
{
    IndexInPoint = -1;
    Angle = 0.0;
    Kind = NotchKindT;
    ModeCode = NotchModeDefault;
    Width = Length = 0.0;
    Selected = 0;
    SecondSetPending = 1;
    LayerIndex = -1;
    Name.clear();
    NotchFlag = 0;
}

// IndexInPoint is not taken over: it stays at the -1 from Reset, so a copy starts without a place
// at a point.
Cnotch::Cnotch(const Cnotch& source, bool clearStripe)
{
    Reset();
    FirstSetShape.CopyFrom(source.FirstSetShape);
    SecondSetShape.CopyFrom(source.SecondSetShape);
    Angle = source.Angle;
    Kind = source.Kind;
    // Subtracting the remainder clears the units digit and keeps the others: 20013 becomes 20010.
    ModeCode = clearStripe ? source.ModeCode - source.ModeCode % 10 : source.ModeCode;
    Width = source.Width;
    Length = source.Length;
    Selected = source.Selected;
    SecondSetPending = source.SecondSetPending;
    LayerIndex = source.LayerIndex;
    Name = source.Name;
    NotchFlag = source.NotchFlag;
    if (Design().KeepObjectIds)
        Id.SetId(source.Id.GetId());
}

Cnotch::Cnotch(const NotchSpec& spec)
{
    Reset();
    Name = spec.name;
    Kind = spec.kind;
    ModeCode = spec.modeCode;
    LayerIndex = spec.layerIndex;
    NotchFlag = spec.notchFlag;
    // Entry 0 gets the position even without fillSizes; the other sizes are then left for the
    // caller to fill.
    FirstSetShape.BaseX.SetAt(0, spec.x);
    FirstSetShape.BaseY.SetAt(0, spec.y);
    SelectCurrentNotchKind(Kind);
    const CNotchKindDefaults& d = NotchKindDefaults(Kind);
    Width = Kind == NotchKindI ? 0.0 : d.Width;
    Length = d.Length;
    Angle = d.Angle;
    if (spec.fillSizes) {
        FirstSetShape.SetAt(0, GetNotchDefaultGrading());
        FirstSetShape.InitFromPoint(spec.point, Design().SizeCount, spec.x, spec.y);
        SecondSetShape.InitFromPoint(spec.point, Design().SecondSetSizeCount, spec.x, spec.y);
        // Made while the second set is on, the notch has that set filled: put first, it
        // keeps its own sizes there.
        SecondSetPending = Design().SecondSizeSetEnabled ? 0 : 1;
    }
}

// Angle, Width and Length may differ by up to the tolerance, while codes, modes and distances must
// match exactly. Position, Name, NotchFlag and Id are not compared.
bool Cnotch::IsEqual(const Cnotch& other) const
{
    const double tol = Design().Tolerance;
    if (std::fabs(Angle - other.Angle) > tol || std::fabs(Width - other.Width) > tol ||
        std::fabs(Length - other.Length) > tol)
        return false;
    if (Kind != other.Kind || LayerIndex != other.LayerIndex || ModeCode != other.ModeCode)
        return false;
    if (!FirstSetShape.IsEqual(other.FirstSetShape, false))
        return false;
    if (Design().SecondSizeSetEnabled && !SecondSetShape.IsEqual(other.SecondSetShape, true))
        return false;
    return true;
}

// Bit 0x2 switches notches on as a whole, then the tens digit of ModeCode picks a further bit:
// 20000 needs 0x2000, 20010 needs 0x1000. A digit without a case needs 0x2 alone.
bool Cnotch::IsShown() const
{
    const uint32_t mode = Design().ShowModeInternal;
    if (!(mode & 0x2))
        return false;
    switch (NotchOperation(ModeCode)) {
    case 1: return (mode & 0x1000) != 0;
    case 0: return (mode & 0x2000) != 0;
    case 4: return (mode & 0x4000) != 0;
    case 9: return (mode & 0x40000) != 0;
    default: return true;
    }
}

void Cnotch::SwapSizes(int a, int b, bool secondSet) { Shape(secondSet).SwapSizes(a, b); }

void Cnotch::ReorderSizes(const std::vector<int>& newIndex, bool secondSet)
{
    CNotchShape& shape = Shape(secondSet);
    // Values are read from this copy because targets overlap sources: with newIndex {1, 2, 0},
    // writing size 0 to 1 in place would destroy size 1 before it reaches 2. A size that is
    // nobody's target keeps its values.
    CNotchShape old;
    old.CopyFrom(shape);
    const int limit = secondSet ? Design().SecondSetSizeCount : Design().SizeCount;
    const int n = std::min<int>(static_cast<int>(newIndex.size()), limit);
    for (int i = 0; i < n; ++i) {
        const int to = newIndex[static_cast<size_t>(i)];
        if (to < 0 || to >= limit)
            continue;
        shape.SetAt(to, old.GetAt(i));
        shape.BaseX.SetAt(to, old.BaseX.GetAt(i));
        shape.BaseY.SetAt(to, old.BaseY.GetAt(i));
        shape.EndX.SetAt(to, old.EndX.GetAt(i));
        shape.EndY.SetAt(to, old.EndY.GetAt(i));
        shape.PointDistance.SetAt(to, old.PointDistance.GetAt(i));
    }
}

// Extends the first set by repeating the mode and distance of its last size. Base and end points
// of the new sizes are not worked out here, so they must be placed afterwards. Nothing happens
// when the new count would reach MaxSizeCount.
void Cnotch::ExtendSizes(int n)
{
    CNotchShape& s = FirstSetShape;
    const int m = s.BaseX.GetCount();
    if (n < 1 || m + n >= MaxSizeCount)
        return;
    const int mode = s.GetAt(m - 1);
    const double dist = s.PointDistance.GetAt(m - 1);
    s.SetCountAll(m + n);
    s.GradeParam.SetCount(std::max(s.GradeParam.GetCount(), m + n));
    for (int i = m; i < m + n; ++i) {
        s.SetAt(i, mode);
        s.PointDistance.SetAt(i, dist);
    }
}

// The exchanged first set is tied to the former one at the base size. The former first set is read
// at SecondSetBaseIndex, so the design's base indices must already describe the exchanged sets
// when this runs.
void Cnotch::SwapSizeSets()
{
    std::swap(FirstSetShape, SecondSetShape);
    CNotchShape& first = FirstSetShape;
    const CNotchShape& second = SecondSetShape;
    const int base = Design().BaseSizeIndex;
    const int secondBase = Design().SecondSetBaseIndex;
    first.BaseX.SetAt(base, second.BaseX.GetAt(secondBase));
    first.BaseY.SetAt(base, second.BaseY.GetAt(secondBase));
    first.EndX.SetAt(base, second.EndX.GetAt(secondBase));
    first.EndY.SetAt(base, second.EndY.GetAt(secondBase));
    const double oldDist = second.PointDistance.GetAt(secondBase);
    const double newDist = first.PointDistance.GetAt(base);
    // One common shift gives the base size its old distance and keeps the differences between
    // sizes: with 12 before and 10 now, distances 10 and 11 become 12 and 13.
    if (oldDist != newDist) {
        const int count = std::max(first.PointDistance.GetCount(), base + 1);
        for (int i = 0; i < count; ++i)
            first.PointDistance.SetAt(i, first.PointDistance.GetAt(i) + (oldDist - newDist));
    }
    if (SecondSetPending) {
        // The set was never filled: every size takes the old base-size notch.
        const int mode = second.GetModeAt(secondBase);
        const double bx = first.BaseX.GetAt(base), by = first.BaseY.GetAt(base);
        const double ex = first.EndX.GetAt(base), ey = first.EndY.GetAt(base);
        const double dist = first.PointDistance.GetAt(base);
        const int count = std::max(Design().SizeCount, base + 1);
        first.SetCountAll(count);
        for (int i = 0; i < count; ++i) {
            first.SetAt(i, mode);
            first.BaseX.SetAt(i, bx);
            first.BaseY.SetAt(i, by);
            first.EndX.SetAt(i, ex);
            first.EndY.SetAt(i, ey);
            first.PointDistance.SetAt(i, dist);
        }
        SecondSetPending = 0;
    }
    DeselectPieceNotches(nullptr, false);
}

void Cnotch::Translate(const CGradedValueArray& dx, const CGradedValueArray& dy, const CGradedValueArray& dx2,
                       const CGradedValueArray& dy2)
{
    auto shift = [](CNotchShape& s, int count, const CGradedValueArray& ax, const CGradedValueArray& ay) {
        for (int i = 0; i < count; ++i) {
            s.BaseX.SetAt(i, s.BaseX.GetAt(i) + ax.GetAt(i));
            s.EndX.SetAt(i, s.EndX.GetAt(i) + ax.GetAt(i));
            s.BaseY.SetAt(i, s.BaseY.GetAt(i) + ay.GetAt(i));
            s.EndY.SetAt(i, s.EndY.GetAt(i) + ay.GetAt(i));
        }
    };
    shift(FirstSetShape, Design().SizeCount, dx, dy);
    if (Design().SecondSizeSetEnabled)
        shift(SecondSetShape, Design().SecondSetSizeCount, dx2, dy2);
}

// Angles are radians here, unlike the member Angle in degrees. That member stays, being measured
// against the contour normal, which is expected to turn along with the notch.
void Cnotch::Rotate(const CGradedValueArray& angle, const CGradedValueArray& angle2,
                    const CGradedValueArray& cx, const CGradedValueArray& cy, const CGradedValueArray& cx2,
                    const CGradedValueArray& cy2)
{
    auto turn = [](CNotchShape& s, int count, const CGradedValueArray& a, const CGradedValueArray& ax,
                   const CGradedValueArray& ay) {
        for (int i = 0; i < count; ++i) {
            const Cpoint_type c(ax.GetAt(i), ay.GetAt(i));
            const Cpoint_type b = TurnAbout(Cpoint_type(s.BaseX.GetAt(i), s.BaseY.GetAt(i)), c, a.GetAt(i));
            const Cpoint_type e = TurnAbout(Cpoint_type(s.EndX.GetAt(i), s.EndY.GetAt(i)), c, a.GetAt(i));
            s.BaseX.SetAt(i, b.x);
            s.BaseY.SetAt(i, b.y);
            s.EndX.SetAt(i, e.x);
            s.EndY.SetAt(i, e.y);
        }
    };
    turn(FirstSetShape, Design().SizeCount, angle, cx, cy);
    if (Design().SecondSizeSetEnabled)
        turn(SecondSetShape, Design().SecondSetSizeCount, angle2, cx2, cy2);
}

// Needs the size's base point in place and a direction of unit length, or the depth would not
// equal Length. With base (0, 0), direction (1, 0) and Length 5 the end first lies at (0, -5); an
// Angle of 90 then turns it to (5, 0).
void Cnotch::SetShapeAtSize(int size, const Cpoint_type& direction, bool secondSet)
{
    if (size < 0)
        return;
    CNotchShape& s = Shape(secondSet);
    const Cpoint_type b(s.BaseX.GetAt(size), s.BaseY.GetAt(size));
    // A right-hand normal points into a clockwise piece.
    const Cpoint_type e(b.x + Length * direction.y, b.y - Length * direction.x);
    const Cpoint_type t = TurnAbout(e, b, Angle * std::numbers::pi / 180.0);
    s.EndX.SetAt(size, t.x);
    s.EndY.SetAt(size, t.y);
}

void Cnotch::GetSymbolCorners(int size, Cpoint_type corners[4]) const
{
    const CNotchShape& s = FirstSetShape;
    const Cpoint_type b(s.BaseX.GetAt(size), s.BaseY.GetAt(size));
    const Cpoint_type e(s.EndX.GetAt(size), s.EndY.GetAt(size));
    // A notch without depth has no axis to measure its width across.
    const Cpoint_type u = std::fabs(Length) > 1e-12 ? (b - e) * (Width / (2.0 * Length)) : Cpoint_type();
    // n is half the width across the axis. Base (0, 0), end (0, -4), Width 2 and Length 4 give u =
    // (0, 1) and n = (-1, 0), so the corners run (-1, 0), (1, 0), (1, -4), (-1, -4).
    Cpoint_type n(-u.y, u.x);
    corners[0] = b + n;
    corners[1] = b - n;
    corners[2] = e - n;
    corners[3] = e + n;
    // Kind L has one long side on the axis instead of lying astride it: the shift puts corner 0 on
    // the base point and corner 3 on the end.
    if (Kind == NotchKindL)
        for (int i = 0; i < 4; ++i)
            corners[i] -= n;
    // The stored end already includes Angle, so the two outer corners came out square to the
    // slanted axis. Turning them back by Angle lays them along the contour.
    const double back = -Angle * std::numbers::pi / 180.0;
    corners[0] = TurnAbout(corners[0], b, back);
    corners[1] = TurnAbout(corners[1], b, back);
}

// ---------------------------------------------------------------- grading rules

double NotchGradeParam(int mode, double prev, double seg, double next, double s)
{
    // With prev 10, seg 20, next 30 and s 5 the result is 15 from the previous grade point, 45 to
    // the next, or the share 15 / 60 = 0.25. A section shorter than 0.001 gives 0 to avoid
    // dividing by almost nothing.
    switch (mode) {
    case NotchGradeFromPrevious: return prev + s;
    case NotchGradeToNext: return seg + next - s;
    default: {
        const double total = prev + seg + next;
        return total < 0.001 ? 0.0 : (prev + s) / total;
    }
    }
}

// Undoes NotchGradeParam for the same mode; given another size's lengths it carries the notch
// over. The share 0.25 with lengths 20, 40 and 60 gives 120 * 0.25 - 20 = 10. A negative result
// lies before the point.
double NotchDistanceFromParam(int mode, double prev, double seg, double next, double param)
{
    switch (mode) {
    case NotchGradeFromPrevious: return param - prev;
    case NotchGradeToNext: return seg + next - param;
    default: return (prev + seg + next) * param - prev;
    }
}
