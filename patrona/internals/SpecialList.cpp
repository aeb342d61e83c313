/*
 * Implements the behaviour that the kinds of special share: visibility, selection, redraw, hit
 * tests and mirroring, along with static walks over a chain. It reaches the concrete kinds through
 * calls such as GetAnchor, CollectPositions and GetScreenRect. A redraw runs from Invalidate
 * through GetScreenRectAllSizes to the board's changed area, and does nothing while the
 * BoardTransform hook gives no transform. Size counts, enabled flags and show-mode bits are read
 * from Design() at the time of each call, so results follow the current design.
 */
#include "patrona/internals/SpecialList.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "patrona/grading/PointPosition.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/SpecialDefaults.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/DeviceMapping.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PlaneGeometry.h"
#include "platform/HookSlots.h"
#include "platform/text.h"

CSpecialHooks& SpecialHooks()
{
    static CSpecialHooks hooks;
    return hooks;
}
VELMORA_HOOK_TABLE(CSpecialHooks, SpecialHooks, BoardTransform, GradeAngleDisplayShown, SnapPixels,
                   HitTestContour, ViewSurface, PathInView, DrawPath, DrawPathMarkers);

void ResetSpecialHooks() { SpecialHooks() = CSpecialHooks{}; }

namespace {

bool IsDimension(int kind) { return kind == SpecialKindFixedDim || kind == SpecialKindBlockDim; }

bool GradeAngleShown()
{
    // A hook that is not set counts as "not shown".
    const auto& hook = SpecialHooks().GradeAngleDisplayShown;
    return hook && hook();
}

void InvalidateBoard(const platform::Rect& rect)
{
    if (GetBoardWindow())
        NoteBoardAreaChanged(rect);
}

// Plain minimum and maximum, with no special case for an empty rectangle. The first argument must
// already hold a real rectangle, or its zeros would stretch the result to the origin.
void Unite(platform::Rect& into, const platform::Rect& r)
{
    into.left = std::min(into.left, r.left);
    into.top = std::min(into.top, r.top);
    into.right = std::max(into.right, r.right);
    into.bottom = std::max(into.bottom, r.bottom);
}

}  // namespace

// ---------------------------------------------------------------- construction

Cspecial_list::Cspecial_list(CListNode* before, int code, const std::string& movieName, int layer,
                             const std::string& name)
    : CListNode(before), Code(code), MovieName(movieName), Name(name), Layer(layer)
{}

// The list node is made afresh instead of copied, so the copy does not take over the source's
// neighbours. The object id and the selection do carry over.
Cspecial_list::Cspecial_list(const Cspecial_list& source)
    : CListNode(), ObjectId(source.ObjectId), Code(source.Code), MovieName(source.MovieName),
      Name(source.Name), Selection(source.Selection), Layer(source.Layer)
{}

// Decimal digit of Code, counted from 0 at the right and ignoring the sign. For 20415, digit 1 is
// 1 and digit 4 is 2; digits beyond the number are 0.
int Cspecial_list::ModeDigit(int digit) const
{
    int v = Code < 0 ? -Code : Code;
    for (int i = 0; i < digit; ++i)
        v /= 10;
    return v % 10;
}

// Dimensions are fixed to pass 1. For the rest the fifth digit from the right decides, and only 1
// to 3 count: 30000 gives 3, 50000 gives 0.
int Cspecial_list::GetOutputPass() const
{
    if (IsDimension(GetSpecialKind()))
        return 1;
    const int pass = ModeDigit(4);
    return pass >= 1 && pass <= 3 ? pass : 0;
}

// ---------------------------------------------------------------- shared virtuals

void Cspecial_list::EqualizeGradeSteps(int axis, int pointNumber, int flag)
{
    std::vector<CPointPosition*> positions;
    CollectPositions(positions, 0);
    const int n = static_cast<int>(positions.size());
    // Point numbers start at 1, and a number out of range means all points. With three positions,
    // 2 changes only the middle one, while 0 or 4 changes all three.
    if (pointNumber >= 1 && pointNumber <= n) {
        positions[static_cast<size_t>(pointNumber - 1)]->EqualizeGradeSteps(axis != 0, flag != 0, false);
        return;
    }
    for (CPointPosition* p : positions)
        p->EqualizeGradeSteps(axis != 0, flag != 0, false);
}

// Compares only layer, code and movie name, the last without regard to case. Both tolerances are
// ignored and positions are not compared.
int Cspecial_list::IsEqual(const Cspecial_list* other, double, double) const
{
    if (!other)
        return 0;
    return Layer == other->Layer && Code == other->Code && platform::EqualNoCase(MovieName, other->MovieName);
}

int Cspecial_list::IsDisplayEnabled() const
{
    if (IsDimension(GetSpecialKind()))
        return (Design().ShowModePiece & 0x20000) ? 1 : 0;
    return 1;
}

int Cspecial_list::IsBaseKindVisible(uint32_t mode) const
{
    switch (GetSpecialKind()) {
    case SpecialKindContour: return (mode & 0x40) != 0;
    case SpecialKindBaseLine: return (mode & 0x1) != 0;
    case SpecialKindCircle: return (mode & 0x10) != 0;
    case SpecialKindButton: return (mode & 0x20) != 0;
    case SpecialKindText: return (mode & 0x80) != 0;
    case SpecialKindFixedDim:
    // Dimensions follow the piece's show mode and not the mode passed in.
    case SpecialKindBlockDim: return (Design().ShowModePiece & 0x20000) != 0;
    // Kinds without a switch of their own, such as plain lines, count as visible here; IsVisible
    // can still hide them by type.
    default: return 1;
    }
}

// An element must pass two filters, the switch of its type and then that of its kind. A circle of
// type 8 needs both 0x20000 and 0x10 in the internal show mode. An element of none of the listed
// types is judged by its kind alone.
int Cspecial_list::IsVisible() const
{
    const uint32_t mode = Design().ShowModeInternal;
    if ((IsType1() && !(mode & 0x1000)) || (IsType0() && !(mode & 0x2000)) ||
        (IsType8() && !(mode & 0x20000)) || (IsType6() && !(mode & 0x80000)) ||
        (IsType2() && !(mode & 0x8000)) || (IsType3() && !(mode & 0x10000)) ||
        (IsType9() && !(mode & 0x40000)))
        return 0;
    return IsBaseKindVisible(mode);
}

void Cspecial_list::MirrorAcrossLinePerSize(const CGradedValueArray& x1, const CGradedValueArray& y1,
                                            const CGradedValueArray& x2, const CGradedValueArray& y2)
{
    const int n = Design().SizeCount;
    // Graded values are unpacked into one plain entry per size, the form that MirrorPerSize takes.
    std::vector<double> a(static_cast<size_t>(n)), b(a.size()), c(a.size()), d(a.size());
    for (int i = 0; i < n; ++i) {
        a[static_cast<size_t>(i)] = x1.GetAt(i);
        b[static_cast<size_t>(i)] = y1.GetAt(i);
        c[static_cast<size_t>(i)] = x2.GetAt(i);
        d[static_cast<size_t>(i)] = y2.GetAt(i);
    }
    MirrorPerSize(a.data(), b.data(), c.data(), d.data());
}

namespace {
// Internal contours set their notch angles and order right after a mirror themselves.
void AdjustContourAfterMirror(Cspecial_list& special)
{
    if (auto* contour = dynamic_cast<CspContour*>(&special))
        contour->AdjustAfterMirror();
}
}  // namespace

// Each array must hold one entry per design size, as every size is mirrored across its own line.
void Cspecial_list::MirrorPerSize(const double* x1, const double* y1, const double* x2, const double* y2)
{
    // Sizes are added first, so that no design size is without a position when the mirroring
    // starts.
    if (GetSizeCount() < Design().SizeCount)
        AddSizes(Design().SizeCount - GetSizeCount());
    std::vector<CPointPosition*> positions;
    CollectPositions(positions, 0);
    for (CPointPosition* p : positions)
        p->MirrorPerSize(x1, y1, x2, y2);
    // Has to come last, because it works on the mirrored points.
    AdjustContourAfterMirror(*this);
}

// Takes the same steps as MirrorPerSize, but hands each position a second set of lines as well.
void Cspecial_list::MirrorPerSizeBothSets(const double* x1, const double* y1, const double* x2,
                                          const double* y2, const double* sx1, const double* sy1,
                                          const double* sx2, const double* sy2)
{
    if (GetSizeCount() < Design().SizeCount)
        AddSizes(Design().SizeCount - GetSizeCount());
    std::vector<CPointPosition*> positions;
    CollectPositions(positions, 0);
    for (CPointPosition* p : positions)
        p->MirrorPerSizeBothSets(x1, y1, x2, y2, sx1, sy1, sx2, sy2);
    AdjustContourAfterMirror(*this);
}

// Tests only the anchor, not the whole shape. Angles are measured from the start direction, so a
// sector may cross 0 degrees: from 350 to 20, the end lies at 30 and an anchor at 5 degrees lies
// at 15, which is inside. The start edge counts as inside and the end edge does not. Equal start
// and end directions hold nothing.
int Cspecial_list::IsInSector(const Cpoint_type& centre, const Cpoint_type& start, const Cpoint_type& end,
                              int size) const
{
    Cpoint_type anchor;
    GetAnchor(anchor, size, 0);
    const double a0 = DirectionAngleDegrees(centre.x, centre.y, start.x, start.y);
    auto fromStart = [&](const Cpoint_type& p) {
        double a = DirectionAngleDegrees(centre.x, centre.y, p.x, p.y) - a0;
        a = std::fmod(a, 360.0);
        // fmod keeps the sign of its argument, so a negative remainder is lifted into the range 0
        // to 360.
        return a < 0.0 ? a + 360.0 : a;
    };
    return fromStart(end) > fromStart(anchor) ? 1 : 0;
}

int Cspecial_list::IsLeftOfLine(const Cpoint_type& p1, const Cpoint_type& p2, int size) const
{
    Cpoint_type a;
    GetAnchor(a, size, 0);
    // The sign of the cross product gives the side. From (0, 0) to (0, 10), an anchor at (-1, 0)
    // gives -10 and is left; an anchor on the line gives 0 and is not.
    return (a.x - p1.x) * (p2.y - p1.y) - (a.y - p1.y) * (p2.x - p1.x) < 0.0 ? 1 : 0;
}

// Returns a copy, owned by the caller, when the anchor lies inside the piece in at least one size.
// allInside then tells whether that held for every size: with two of three sizes inside there is a
// copy and allInside is 0.
Cspecial_list* Cspecial_list::CloneIfInside(Celement* piece, int& allInside) const
{
    allInside = 1;
    Cspecial_list* copy = Clone(0);
    if (!copy)
        return nullptr;
    const auto& inside = SpecialHooks().HitTestContour;
    bool any = false;
    for (int s = 0; s < GetSizeCount(); ++s) {
        Cpoint_type a;
        GetAnchor(a, s, 0);
        // Without a piece or a hit-test hook each size counts as outside, so no copy is returned.
        if (piece && inside && inside(*piece, a.x, a.y))
            any = true;
        else
            allInside = 0;
    }
    if (!any) {
        delete copy;
        return nullptr;
    }
    return copy;
}

// ---------------------------------------------------------------- selection and redraw

void Cspecial_list::Select(int on, const Cpoint_type* point)
{
    if (on && point) {
        Cpoint_type out;
        // Starts from the current selection, so a hit test that leaves the number alone keeps it.
        int number = Selection;
        HitTestPoint(out, Design().BaseSizeIndex, *point, number);
        Selection = number;
    } else if (on) {
        Selection = 1;
    } else {
        // Must precede the clearing: Invalidate takes its wide margin only while the special is
        // selected, and the marks to be erased reach that far.
        Invalidate();
        Selection = 0;
        // Also repaints 60 pixels on each side of the base-size anchor. Skipped when the board
        // cannot map the point.
        if (GradeAngleShown()) {
            Cpoint_type a;
            GetAnchor(a, Design().BaseSizeIndex, 0);
            int dx = 0, dy = 0;
            if (BoardWorldToDevice(a.x, a.y, dx, dy))
                InvalidateBoard(platform::Rect{dx - 60, dy - 60, dx + 60, dy + 60});
        }
    }
    Invalidate();
}

void Cspecial_list::SetSelectionRedraw(int selection)
{
    // Called before the change because the repainted margin depends on the old selection.
    Invalidate();
    Selection = selection;
}

// A negative size means the base size. The caller gets the plain rectangle back, while the test
// uses a copy widened by the snap distance, edges included: for left 50, right 60 and a snap of 5,
// x from 45 to 65 hits.
int Cspecial_list::HitTestRect(int dx, int dy, platform::Rect& rect, int size)
{
    if (size < 0)
        size = Design().BaseSizeIndex;
    GetCanvasRect(rect, size);
    int pixels = SpecialHooks().SnapPixels ? SpecialHooks().SnapPixels() : 5;
    // Keeps an odd setting from making elements impossible to hit or letting them catch clicks
    // across the board.
    pixels = std::clamp(pixels, 1, 100);
    platform::Rect r = rect;
    r.Inflate(pixels, pixels);
    return (dx >= r.left && dx <= r.right && dy >= r.top && dy <= r.bottom) ? 1 : 0;
}

void Cspecial_list::Invalidate()
{
    CViewTransform* t = SpecialHooks().BoardTransform ? SpecialHooks().BoardTransform() : nullptr;
    if (!t)
        return;
    platform::Rect r;
    GetScreenRectAllSizes(*t, r, 0);
    // A selected special may show its grade angle well outside its own rectangle, hence 60 pixels
    // instead of 10.
    const int grow = (Selection != 0 && GradeAngleShown()) ? 60 : 10;
    r.Inflate(grow, grow);
    InvalidateBoard(r);
}

void Cspecial_list::InvalidateAtSize(int size)
{
    CViewTransform* t = SpecialHooks().BoardTransform ? SpecialHooks().BoardTransform() : nullptr;
    if (!t)
        return;
    // Held at 0 or more because std::clamp needs its lower bound not to exceed the upper one. With
    // 5 sizes, size 9 becomes 4 and -1 becomes 0.
    const int last = std::max(0, GetSizeCount() - 1);
    platform::Rect r;
    GetScreenRect(*t, r, std::clamp(size, 0, last));
    r.Inflate(7, 7);
    InvalidateBoard(r);
}

// The given size is measured even when it is disabled, which also fills rect before others are
// united with it. The remaining sizes count only if enabled.
void Cspecial_list::GetScreenRectAllSizes(CViewTransform& transform, platform::Rect& rect, int size)
{
    // A named local, so that it lives until the method returns; the default settings are then read
    // once for all sizes.
    const CSpecialDefaultsHeld defaults;
    GetScreenRect(transform, rect, size);
    // Bounded twice, because i indexes both the special's own sizes and the fixed size table.
    for (int i = 0; i < GetSizeCount() && i < SizeTableSlots; ++i) {
        if (i == size || !Design().SizeTable[i].enabled)
            continue;
        platform::Rect r;
        GetScreenRect(transform, r, i);
        Unite(rect, r);
    }
}

// The counterpart of GetScreenRectAllSizes for canvas rectangles, with the same rule for disabled
// sizes.
void Cspecial_list::GetCanvasRectAllSizes(platform::Rect& rect, int size)
{
    const CSpecialDefaultsHeld defaults;
    GetCanvasRect(rect, size);
    for (int i = 0; i < GetSizeCount() && i < SizeTableSlots; ++i) {
        if (i == size || !Design().SizeTable[i].enabled)
            continue;
        platform::Rect r;
        GetCanvasRect(r, i);
        Unite(rect, r);
    }
}

// ---------------------------------------------------------------- chain statics

void Cspecial_list::DeselectAll(Cspecial_list* chain, int size)
{
    for (Cspecial_list* s = chain; s; s = s->GetNextSpecial())
        if (s->Selection) {
            // The redraw inside Select leaves out disabled sizes other than 0, so a size named by
            // the caller is repainted separately, while the special is still selected.
            if (size >= 0)
                s->InvalidateAtSize(size);
            s->Select(0, nullptr);
        }
}

// Returns the first match in chain order. Filter 1 passes over base lines and dimensions, filter 2
// accepts contours only, and other values accept any selected special.
Cspecial_list* Cspecial_list::FindSelected(Cspecial_list* chain, int filter)
{
    for (Cspecial_list* s = chain; s; s = s->GetNextSpecial()) {
        if (!s->Selection)
            continue;
        const int kind = s->GetSpecialKind();
        if (filter == 1 && (kind == SpecialKindBaseLine || IsDimension(kind)))
            continue;
        if (filter == 2 && kind != SpecialKindContour)
            continue;
        return s;
    }
    return nullptr;
}

Cspecial_list* Cspecial_list::FirstSelected(Cspecial_list* chain) { return FindSelected(chain, 0); }

Cspecial_list* Cspecial_list::FindKindOf(Cspecial_list* chain, int kind)
{
    for (Cspecial_list* s = chain; s; s = s->GetNextSpecial()) {
        const int k = s->GetSpecialKind();
        // A base line is a kind of line.
        if (k == kind || (kind == SpecialKindLine && k == SpecialKindBaseLine))
            return s;
    }
    return nullptr;
}

// Asks for no redraw itself, unlike MoveSelectedSpecials.
void Cspecial_list::MoveAll(Cspecial_list* chain, double dx, double dy, int size)
{
    for (Cspecial_list* s = chain; s; s = s->GetNextSpecial())
        s->Move(dx, dy, size, 0);
}

void Cspecial_list::AttachAll(Cspecial_list* chain, Celement* piece)
{
    for (Cspecial_list* s = chain; s; s = s->GetNextSpecial())
        s->SetPiece(piece);
}

bool GetViewSurface(CViewTransform& view, CDrawSurface& surface)
{
    // The surface is overwritten in any case, so after a false result it holds no view.
    surface = SpecialHooks().ViewSurface ? SpecialHooks().ViewSurface(view) : CDrawSurface{};
    return surface.view != nullptr;
}

platform::Rect Cspecial_list::DeviceRect(const CDeviceMapping& view, double x0, double y0, double x1,
                                         double y1)
{
    // Device y grows downwards, so the larger world y becomes the top edge.
    platform::Rect r{view.WorldToDeviceX(x0), view.WorldToDeviceY(y1), view.WorldToDeviceX(x1),
                     view.WorldToDeviceY(y0)};
    // The swaps keep the rectangle upright if the mapping or the given corners run the other way.
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.top > r.bottom)
        std::swap(r.top, r.bottom);
    // Widens thin shapes so that they can still be hit and repainted: a vertical line of width 0
    // becomes 2 wide, and a width of 3 becomes 5. Height is treated separately below.
    if (r.right - r.left < 4)
        r.Inflate(1, 0);
    if (r.bottom - r.top < 4)
        r.Inflate(0, 1);
    return r;
}

platform::Rect Cspecial_list::ExtentsRect(CViewTransform* view, int size)
{
    CDrawSurface surface;
    // Falls back to the board's mapping both without a view and when the view has no surface.
    const CDeviceMapping& mapping = view && GetViewSurface(*view, surface) ? *surface.view : BoardMapping();
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    GetExtents(size, x0, y0, x1, y1);
    return DeviceRect(mapping, x0, y0, x1, y1);
}

void Cspecial_list::BoundsOf(std::span<const Cpoint_type> points, double& x0, double& y0, double& x1,
                             double& y1)
{
    // No points give an all-zero box.
    x0 = y0 = x1 = y1 = 0.0;
    for (size_t i = 0; i < points.size(); ++i) {
        const Cpoint_type& p = points[i];
        // The first point replaces the zeros instead of being compared with them. For (5, 5) and
        // (7, 9) the box is 5, 5 to 7, 9 and does not reach back to the origin.
        x0 = i == 0 ? p.x : std::min(x0, p.x);
        x1 = i == 0 ? p.x : std::max(x1, p.x);
        y0 = i == 0 ? p.y : std::min(y0, p.y);
        y1 = i == 0 ? p.y : std::max(y1, p.y);
    }
}
