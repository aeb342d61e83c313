/*
 * Keeps axes that run from one contour point to another and stay attached to the contour while it
 * is edited. An axis hangs in the chain of attached objects of its first point and stores no
 * second point, just a signed number of steps along the contour. Distances, nearest points and
 * path pieces find both ends anew through GetEndPositions. The step count must therefore be
 * corrected whenever a point is inserted or removed, which GrowAxesAtInsertedPoint and
 * ShrinkAxesAtRemovedPoint do for all axes of a contour.
 */
#include "patrona/piece/Axis.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <typeinfo>

#include "import/designtags/DesignTags.h"
#include "patrona/designfile/records/DesignStream.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/piece/Contour.h"
#include "patrona/piece/DeviceMapping.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PathPieces.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PlaneGeometry.h"

namespace {

// Applied when a name is saved; in memory a name may be longer.
constexpr size_t MaxNameChars = 127;
constexpr unsigned AxisKindStepName = 60108;

}  // namespace

// A size count of zero or less becomes 1.
Caxe::Caxe(int spanValue, int sizes, CListNode* before, int pen, const std::string& text)
    : CAttachedObject(before), span(spanValue), sizeCount(sizes > 0 ? sizes : 1)
{
    plotPen = pen;
    name = text;
}

// The copy takes over the selection too, so a copy of a selected axis is selected as well.
Caxe::Caxe(const Caxe& source)
    : CAttachedObject(source), span(source.span), sizeCount(source.sizeCount), kind(source.kind)
{
    plotPen = source.plotPen;
    name = source.name;
    selected = source.selected;
}

// With no node to stand before, the copy is in no chain and belongs to the caller.
CAttachedObject* Caxe::Clone(CListNode* before) const
{
    auto* copy = new Caxe(*this);
    if (before)
        copy->InsertBefore(before);
    return copy;
}

// Walks |span| steps from the anchor, forwards for a positive span and backwards for a negative
// one: -2 gives the point two before it. A span of 0 gives the anchor itself, and null comes back
// if the contour ends on the way.
CContourPoint* Caxe::GetEndPoint(const CContourPoint& anchor, const Ccont& contour) const
{
    const CContourPoint* p = &anchor;
    for (int i = 0; p && i < std::abs(span); ++i)
        p = span > 0 ? contour.GetNextPoint(p) : contour.GetPrevPoint(p);
    return const_cast<CContourPoint*>(p);
}

int Caxe::GetEndPositions(int size, double& x1, double& y1, double& x2, double& y2, const Ccont& contour,
                          const CContourPoint& anchor) const
{
    if (size < 0 || size >= Design().SizeCount)
        return 0;
    const CContourPoint* end = GetEndPoint(anchor, contour);
    // A walk of no steps, or once round a closed contour, ends on the anchor and leaves no line to
    // speak of. On a 0 return the four outputs are untouched.
    if (!end || end == &anchor)
        return 0;
    anchor.GetXYAtSize(size, &x1, &y1);
    end->GetXYAtSize(size, &x2, &y2);
    return 1;
}

double Caxe::NearestPointOnAxis(double x, double y, int size, const Ccont& contour,
                                const CContourPoint& anchor, double* outX, double* outY) const
{
    double x1, y1, x2, y2;
    // 1e10 means no axis here: larger than a real distance, so a search for the nearest passes
    // over it. The outputs are not written in that case.
    if (!GetEndPositions(size, x1, y1, x2, y2, contour, anchor))
        return 1e10;
    // The projection works in place, so it gets copies and x and y stay for the distance.
    double px = x, py = y;
    ProjectPointOnSegment(&x1, &y1, &x2, &y2, &px, &py);
    if (outX && outY) {
        *outX = px;
        *outY = py;
    }
    return std::hypot(x - px, y - py);
}

void Caxe::NearestPointTo(const Ccont& contour, const CContourPoint& anchor, int size, double x, double y,
                          double& outX, double& outY) const
{
    // Without ends the answer is the far-off position, so such an axis is never picked.
    const Cpoint_type far = GetPosition(size);
    outX = far.x;
    outY = far.y;
    // The distance is not needed. Without ends this call leaves the far-off values set above.
    NearestPointOnAxis(x, y, size, contour, anchor, &outX, &outY);
}

double Caxe::DistanceTo(const Ccont& contour, const CContourPoint& anchor, int size, double x, double y) const
{
    double x1, y1, x2, y2;
    if (!GetEndPositions(size, x1, y1, x2, y2, contour, anchor))
        return 1e10;
    const double d1 = std::hypot(x - x1, y - y1), d2 = std::hypot(x - x2, y - y2);
    // The nearer end counts when the foot of the perpendicular falls outside the segment.
    const double fallback = d2 <= d1 ? d2 : d1;
    // Upright and level axes need no line equation. An axis whose ends coincide also comes this
    // way and never reaches LineCoefficients.
    if (x1 == x2)
        return (y >= std::min(y1, y2) && y <= std::max(y1, y2)) ? std::fabs(x - x1) : fallback;
    if (y1 == y2)
        return (x >= std::min(x1, x2) && x <= std::max(x1, x2)) ? std::fabs(y - y1) : fallback;
    double a, b, c, px = x, py = y;
    LineCoefficients(&x1, &y1, &x2, &y2, &a, &b, &c);
    ProjectPointOnLine(&a, &b, &c, &px, &py);
    // The dot product is zero or less when the foot lies between the ends. For ends (0, 0) and (4,
    // 4) the foot (1, 1) gives -3 - 3 = -6, inside; (5, 5) gives 5 + 5 = 10, outside.
    return (px - x1) * (px - x2) + (py - y1) * (py - y2) <= 0 ? std::hypot(x - px, y - py) : fallback;
}

Cpoint_type Caxe::GetPosition(int) const
{
    // An axis has no point of its own: a position off the visible board.
    const CDeviceMapping& view = BoardMapping();
    // The smaller of two neighbouring pixels is taken because a world axis may run against the
    // device axis.
    const double x0 = std::min(view.DeviceToWorldX(0), view.DeviceToWorldX(1));
    const double y0 = std::min(view.DeviceToWorldY(0), view.DeviceToWorldY(1));
    return {x0 - 100000.0, y0 - 100000.0};
}

void Caxe::SetSelected(CContourPoint*, Ccont*, int on, int)
{
    if (selected == on)
        return;
    selected = on;
}

void Caxe::SyncSizeCount() { sizeCount = Design().SizeCount; }

void Caxe::CopySizeFrom(const CAttachedObject& source, int size)
{
    // Raises the count to hold the given size and never lowers it: size 4 needs at least 5.
    if (typeid(source) == typeid(Caxe))
        sizeCount = std::max(sizeCount, size + 1);
}

// Moves the end away from the anchor in the direction it already has: 3 becomes 4 and -3 becomes
// -4. Zero counts as backwards and becomes -1.
void Caxe::IncreaseSpan(int n) { span = span <= 0 ? span - n : span + n; }

// Moves the end towards the anchor and returns 0 when the span reaches zero, which tells the
// caller to drop the axis. Just zero is tested: taking 2 from a span of 1 gives -1 and returns 1.
int Caxe::DecreaseSpan(int n)
{
    span = span <= 0 ? span + n : span - n;
    return span != 0;
}

int Caxe::ContainsPoint(const CContourPoint* point, const CContourPoint& anchor, const Ccont& contour,
                        int innerOnly, const CContourPoint* second) const
{
    // A backward axis looks for second instead, if one is given.
    const CContourPoint* sought = second && span < 0 ? second : point;
    const int steps = std::abs(span);
    const CContourPoint* p = &anchor;
    // Both ends are visited: a span of 3 looks at four points, i from 0 to 3, and innerOnly leaves
    // out 0 and 3.
    for (int i = 0; p && i <= steps; ++i) {
        if (p == sought && (!innerOnly || (i != 0 && i != steps)))
            return 1;
        p = span > 0 ? contour.GetNextPoint(p) : contour.GetPrevPoint(p);
    }
    return 0;
}

int Caxe::IsEqual(const CAttachedObject* other) const
{
    // The cast gives null for a null pointer or another kind of object, and both count as unequal.
    const auto* axis = dynamic_cast<const Caxe*>(other);
    if (!axis || axis->plotPen != plotPen)
        return 0;
    return axis->span == span;
}

void Caxe::Save(FILE* file) const
{
    WriteDesignByte(PointTagAxis, file);
    WriteDesignInt(span, file);
    // -1 stands for no pen and is not written.
    if (plotPen != -1) {
        WriteDesignByte(PointTagAttachedCode, file);
        WriteDesignInt(plotPen, file);
    }
    // The old point format ends after the span and pen; the id and the name are written in the
    // newer one only.
    if (DesignStreamState().OldPointFormat)
        return;
    WriteDesignByte(PointTagAttachedId, file);
    WriteDesignLong(GetId(), file);
    if (!name.empty()) {
        WriteDesignByte(PointTagAttachedName, file);
        WriteDesignString(name.substr(0, MaxNameChars), file);
    }
}

Caxe* CreateAxisBetween(CContourPoint* start, CContourPoint* end, const Ccont& contour)
{
    if (!start || !end)
        return nullptr;
    const int n = contour.GetPointCount();
    // Counts forwards round the contour, past its start if need be: with 8 points, from index 6 to
    // 1 is (1 - 6 + 8) % 8 = 3. The same point twice gives 0.
    const int span = n > 0 ? (end->GetIndex() - start->GetIndex() + n) % n : 0;
    auto* axis = new Caxe(span, Design().SizeCount, nullptr, -1, "");
    // The new axis goes before the first attached object and then becomes the first itself.
    // Without the second step a walk from the point would miss it.
    if (CAttachedObject* head = start->GetFirstAttached())
        axis->InsertBefore(head);
    start->SetFirstAttached(axis);
    return axis;
}

// The point must already be in the contour, since ContainsPoint looks for it there. The old span
// now ends one point short: on A B X C an axis from A to C with span 2 stops at X, which counts as
// contained, and span 3 reaches C again.
void GrowAxesAtInsertedPoint(const CContourPoint& inserted, Ccont& contour)
{
    for (int i = 0; i < contour.GetPointCount(); ++i) {
        CContourPoint* p = contour.GetPointAt(i);
        for (CAttachedObject* o = p->GetFirstAttached(); o; o = o->GetNextAttached())
            if (auto* axis = dynamic_cast<Caxe*>(o))
                if (axis->ContainsPoint(&inserted, *p, contour, 0, nullptr))
                    axis->IncreaseSpan(1);
    }
}

// Must run while the point is still in the contour, or the walk would not meet it. Axes that lose
// their last step are deleted.
void ShrinkAxesAtRemovedPoint(CContourPoint& removed, Ccont& contour, int innerOnly)
{
    const int half = contour.GetPointCount() / 2;
    for (int i = 0; i < contour.GetPointCount(); ++i) {
        CContourPoint* p = contour.GetPointAt(i);
        for (CAttachedObject* o = p->GetFirstAttached(); o;) {
            CAttachedObject* next = o->GetNextAttached();
            auto* axis = dynamic_cast<Caxe*>(o);
            // An axis over half the contour or more also counts its ends, whatever innerOnly says.
            // With 8 points that starts at a span of 4 either way.
            const int flag = axis && std::abs(axis->GetSpan()) >= half ? 0 : innerOnly;
            // The order matters: DecreaseSpan changes the axis and may run only once the point is
            // known to lie on it.
            if (axis && axis->ContainsPoint(&removed, *p, contour, flag, nullptr) && !axis->DecreaseSpan(1)) {
                // The point must not keep a pointer to the deleted axis; next was read earlier for
                // the same reason.
                if (p->GetFirstAttached() == axis)
                    p->SetFirstAttached(next);
                delete axis;
            }
            o = next;
        }
    }
}

Caxe* FindSelectedAxe(CContourPoint** anchor)
{
    const CDesignContext& d = Design();
    Celement* piece = d.PieceArray ? d.PieceArray->GetAt(d.CurrentPieceIndex) : nullptr;
    // Cleared first, so the caller finds null on every path that finds no axis.
    if (anchor)
        *anchor = nullptr;
    if (!piece)
        return nullptr;
    // The first selected axis in contour order wins if several are selected.
    for (int i = 0; i < piece->GetPointCount(); ++i) {
        CContourPoint* p = piece->GetPointAt(i);
        for (CAttachedObject* o = p->GetFirstAttached(); o; o = o->GetNextAttached())
            if (auto* axis = dynamic_cast<Caxe*>(o); axis && axis->IsSelected()) {
                if (anchor)
                    *anchor = p;
                return axis;
            }
    }
    return nullptr;
}

CPathPieceNode* Caxe::MakePathPieces(int size, const CContourPoint& anchor, const Ccont& contour) const
{
    double x1, y1, x2, y2;
    if (!GetEndPositions(size, x1, y1, x2, y2, contour, anchor))
        return nullptr;
    return PushPathPiece(nullptr, new CPathPiece(0, x1, y1, x2, y2, 0.0));
}

void EditAxisKind(Caxe* axis)
{
    CDesignContext& d = Design();
    Celement* piece = d.PieceArray ? d.PieceArray->GetAt(d.CurrentPieceIndex) : nullptr;
    if (!axis || !piece)
        return;
    // A negative answer leaves the piece alone and opens no undo step.
    const int kind = CallHook(ModelHooks().AxisKindDialog, -1, axis->GetKind());
    if (kind < 0)
        return;
    CUndoManager* undo = GetUndoManager();
    if (undo) {
        undo->BeginStep(AxisKindStepName, 1);
        // The piece is saved before SetKind, so that undoing brings back the old kind. The step
        // stays open until the group has been rebuilt.
        undo->SavePiece(d.CurrentPieceIndex, 0, piece);
    }
    axis->SetKind(kind);
    d.DocumentModified = 1;
    RebuildPieceGroup(d.CurrentPieceIndex, 0);
    if (undo)
        undo->EndStep();
    piece->Recalc(-1, 1);
}
