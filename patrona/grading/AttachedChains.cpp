/*
 * Works on the linked chains of darts, axes and other objects that hang on contour points, each
 * with a span that counts the contour steps to its far end. The chain helpers copy, delete,
 * transform and save such chains and adjust their spans. Deleting or cloning can change the head,
 * so those functions return it for the caller to store, while ShrinkSpans updates the point
 * itself. Both picking functions walk the points, objects and sizes through one shared search and
 * supply their own filter and distance.
 */
#include "patrona/grading/AttachedChains.h"

#include <cmath>
#include <cstdlib>

#include "patrona/internals/SpecialDrawing.h"
#include "patrona/notches/Dart.h"
#include "patrona/piece/Axis.h"
#include "patrona/piece/Contour.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/DeviceMapping.h"
#include "patrona/piece/DrawTarget.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"

namespace {

// The plot option of an object without a tool of its own in the job's table.
constexpr int OtherPlotToolCode = 260;

bool IsKind(const CAttachedObject& o, AttachedKind kind)
{
    switch (kind) {
    case AttachedKind::Any: return true;
    case AttachedKind::Dart: return o.IsDart() != 0;
    case AttachedKind::Axis: return dynamic_cast<const Caxe*>(&o) != nullptr;
    }
    return false;
}

// The pick radius in world units. A missing hook gives 5 pixels, and so does one that answers zero
// or less. Taking the difference of two converted positions cancels the view's origin, and the
// absolute value covers an axis that runs backwards.
double PickRadius()
{
    const int pixels = ModelHooks().PickMarginPixels ? ModelHooks().PickMarginPixels() : 5;
    const CDeviceMapping& view = BoardMapping();
    return std::fabs(view.DeviceToWorldX(pixels > 0 ? pixels : 5) - view.DeviceToWorldX(0));
}

}  // namespace

// An axis needs bit 0x4 first, and kinds 1 and 9 need a bit of their own as well: kind 9 shows
// only with 0x4 and 0x40000 both set. Objects that are neither darts nor axes are visible in any
// mode.
bool IsAttachedObjectVisible(const CAttachedObject& object)
{
    const uint32_t mode = Design().ShowModeInternal;
    if (object.IsDart())
        return (mode & 0x8) != 0;
    if (const auto* axis = dynamic_cast<const Caxe*>(&object)) {
        if (!(mode & 0x4))
            return false;
        if (axis->GetKind() == 1)
            return (mode & 0x1000) != 0;
        if (axis->GetKind() == 9)
            return (mode & 0x40000) != 0;
    }
    return true;
}

// Returns the head to use from now on, which the caller must store because the old one may be
// deleted. The head is tested last, so that by then its next link leads to the first survivor.
CAttachedObject* DeleteAttachedOfKind(CAttachedObject* head, AttachedKind kind)
{
    if (!head)
        return nullptr;
    for (CAttachedObject* o = head->GetNextAttached(); o;) {
        CAttachedObject* next = o->GetNextAttached();
        if (IsKind(*o, kind)) {
            o->Unlink();
            delete o;
        }
        o = next;
    }
    if (IsKind(*head, kind)) {
        CAttachedObject* next = head->GetNextAttached();
        head->Unlink();
        delete head;
        return next;
    }
    return head;
}

// Without front the clones form a chain of their own. With it they go ahead of front in source
// order, so cloning A, B before C gives A, B, C. An empty source returns front, which may be null.
CAttachedObject* CloneChain(const CAttachedObject* head, CAttachedObject* front)
{
    CAttachedObject* first = nullptr;
    CAttachedObject* last = nullptr;
    for (const CAttachedObject* o = head; o; o = o->GetNextAttached()) {
        CAttachedObject* clone = o->Clone(nullptr);
        if (front)
            clone->InsertBefore(front);
        else if (last)
            clone->InsertAfter(last);
        last = clone;
        if (!first)
            first = clone;
    }
    return first ? first : front;
}

void GrowSpans(CAttachedObject* head, int n)
{
    for (CAttachedObject* o = head; o; o = o->GetNextAttached())
        o->IncreaseSpan(n);
}

// An object whose DecreaseSpan fails is removed and deleted. If it is the head, the point must
// move on to the next object first, or it would keep a pointer to freed memory.
void ShrinkSpans(CContourPoint& point, int n)
{
    for (CAttachedObject* o = point.GetFirstAttached(); o;) {
        CAttachedObject* next = o->GetNextAttached();
        if (!o->DecreaseSpan(n)) {
            if (point.GetFirstAttached() == o)
                point.SetFirstAttached(next);
            o->Unlink();
            delete o;
        }
        o = next;
    }
}

void GrowSpansReaching(CContourPoint& anchor, const CContourPoint* point, const Ccont& contour,
                       bool strictlyInside, const CContourPoint* alternativeAnchor, int n)
{
    for (CAttachedObject* o = anchor.GetFirstAttached(); o; o = o->GetNextAttached())
        if (o->ContainsPoint(point, anchor, contour, strictlyInside ? 1 : 0,
                             alternativeAnchor ? alternativeAnchor : &anchor))
            o->IncreaseSpan(n);
}

namespace {
// The object nearest (x, y) within the pick radius over the contour's chains, among the
// objects and sizes `take` lets through; `measure` gives an object's place at a size and
// answers its distance. The outputs are written only when something was found.
template <class Take, class Measure>
CAttachedObject* PickNearestAttached(Ccont& contour, Take&& take, Measure&& measure, Cpoint_type* outPosition,
                                     CContourPoint** outPoint, int* outSize)
{
    // Starting at the pick radius makes it the outer limit; an object exactly that far away is not
    // found. On equal distances the strict comparison keeps the one met first.
    double best = PickRadius();
    CAttachedObject* found = nullptr;
    for (int i = 0; i < contour.GetPointCount(); ++i) {
        CContourPoint* point = contour.GetPointAt(i);
        for (CAttachedObject* o = point->GetFirstAttached(); o; o = o->GetNextAttached())
            for (int s = 0; s < Design().SizeCount; ++s) {
                if (!take(*o, s))
                    continue;
                Cpoint_type at;
                const double d = measure(*o, *point, s, at);
                if (d < best) {
                    best = d;
                    found = o;
                    if (outPosition)
                        *outPosition = at;
                    if (outPoint)
                        *outPoint = point;
                    if (outSize)
                        *outSize = s;
                }
            }
    }
    return found;
}
}  // namespace

CAttachedObject* PickAttachedObject(AttachedKind kind, double x, double y, Ccont* contour,
                                    Cpoint_type* outPosition, CContourPoint** outPoint, int* outSize)
{
    if (!contour)
        return nullptr;
    return PickNearestAttached(
        *contour, [&](const CAttachedObject& o, int) { return IsKind(o, kind); },
        [&](const CAttachedObject& o, const CContourPoint&, int s, Cpoint_type& at) {
            double d = 0.0;
            at = o.GetPositionDistance(s, d, x, y);
            return d;
        },
        outPosition, outPoint, outSize);
}

// The mode packs two choices. Values 4 to 7 skip selected objects, and the remainder by 4 picks
// the sizes: 0 the enabled ones, 2 the base size, 1 or 3 every size. Mode 6 thus skips selected
// objects and looks at the base size alone.
CAttachedObject* PickAttachedObjectAt(double x, double y, Ccont* contour, Cpoint_type* outPosition,
                                      CContourPoint** outPoint, int* outSize, int mode, bool dartsOnly)
{
    if (!contour)
        return nullptr;
    const CDesignContext& design = Design();
    const bool skipSelected = mode / 4 == 1;
    const int sizes = mode % 4;
    auto take = [&](const CAttachedObject& o, int s) {
        if ((dartsOnly && !o.IsDart()) || (skipSelected && o.IsSelected()))
            return false;
        return !(sizes == 0 && !design.SizeTable[s].IsEnabled()) &&
               !(sizes == 2 && s != design.BaseSizeIndex);
    };
    auto measure = [&](const CAttachedObject& o, const CContourPoint& point, int s, Cpoint_type& at) {
        o.NearestPointTo(*contour, point, s, x, y, at.x, at.y);
        return std::hypot(at.x - x, at.y - y);
    };
    CAttachedObject* found = PickNearestAttached(*contour, take, measure, outPosition, outPoint, outSize);
    // Only a picked dart updates the shared pick result; another object or no hit leaves the
    // earlier value in place.
    if (found && found->IsDart())
        PickResults().PickedPosition = dynamic_cast<CPointPosition*>(found);
    return found;
}

void CopyAttachedChain(CContourPoint* dst, CContourPoint* src, const Ccont& contour, bool grow)
{
    if (!dst || !src || !src->GetFirstAttached())
        return;
    // Clones in front of dst's own objects, in src's order.
    dst->SetFirstAttached(CloneChain(src->GetFirstAttached(), dst->GetFirstAttached()));
    // The steps along the contour from src to dst.
    const int count = contour.GetPointCount();
    // A C++ remainder keeps the sign of the dividend, hence the added count: from point 8 to point
    // 1 of ten, -7 becomes 3. The same point or an empty contour gives 0, and the spans stay as
    // cloned.
    const int n = count > 0 ? ((dst->GetIndex() - src->GetIndex()) % count + count) % count : 0;
    if (n <= 0)
        return;
    if (grow)
        GrowSpans(dst->GetFirstAttached(), n);
    else
        ShrinkSpans(*dst, n);
}

// A point counts if it holds an attached object itself or if the span of one ends on it.
bool IsAttachedEndPoint(const Ccont& contour, const CContourPoint* point)
{
    const int count = contour.GetPointCount();
    for (int i = 0; i < count; ++i) {
        const CContourPoint* holder = contour.GetPointAt(i);
        for (const CAttachedObject* o = holder->GetFirstAttached(); o; o = o->GetNextAttached()) {
            if (holder == point)
                return true;
            const int span = o->GetSpan();
            // Wraps in both directions: on ten points a span of 3 from point 8 ends at 1, and a
            // span of -3 from point 1 ends at 8.
            const int end = ((i + span) % count + count) % count;
            if (contour.GetPointAt(end) == point)
                return true;
        }
    }
    return false;
}

namespace {
// The next link is read before the call, so f may unlink or delete the object it is given. A null
// head does nothing.
template <class F>
void EachOf(CAttachedObject* head, F&& f)
{
    for (CAttachedObject* o = head; o;) {
        CAttachedObject* next = o->GetNextAttached();
        f(*o);
        o = next;
    }
}
}  // namespace

void SyncSizesOfChain(CAttachedObject* head)
{
    EachOf(head, [](CAttachedObject& o) { o.SyncSizeCount(); });
}

void RotateChain(CAttachedObject* head, double angle, double cx, double cy, int size, int flag)
{
    EachOf(head, [&](CAttachedObject& o) { o.Rotate(angle, cx, cy, size, flag); });
}

void MirrorAxisChain(CAttachedObject* head, int axis, int secondSet)
{
    EachOf(head, [&](CAttachedObject& o) { o.Mirror(axis, secondSet); });
}

void ScaleChain(CAttachedObject* head, double fx, double fy, int flag)
{
    EachOf(head, [&](CAttachedObject& o) { o.Scale(fx, fy, flag); });
}

void ScaleXYChain(CAttachedObject* head, double fx, double fy) { ScaleChain(head, fx, fy, 0); }

void MoveChain(CAttachedObject* head, double dx, double dy, int size, int flag)
{
    EachOf(head, [&](CAttachedObject& o) { o.MoveBy(dx, dy, size, flag); });
}

// Objects that are neither dart nor axis write nothing, and the size arguments reach darts alone.
void SaveAttachedChain(const CAttachedObject* head, FILE* file, int size, int secondSetSize)
{
    for (const CAttachedObject* o = head; o; o = o->GetNextAttached()) {
        if (const auto* dart = dynamic_cast<const Cmatper*>(o))
            dart->Save(file, size, secondSetSize);
        else if (const auto* axis = dynamic_cast<const Caxe*>(o))
            axis->Save(file);
    }
}

// Outside a plot the current tool is left alone. A tool from the job's table wins; failing that,
// the hook gets the object's own pen with the general code.
void SelectAttachedPlotTool(const CAttachedObject& object, int toolIndex)
{
    if (!PathDrawState().PlottingInProgress)
        return;
    if (!SelectTableTool(toolIndex))
        CallHook(SpecialDrawHooks().SelectTool, object.GetPlotPen(), OtherPlotToolCode);
}

void ExportChain(CAttachedObject* head, CExportBlock& block, double dx, double dy, const char* layer,
                 int size, CContourPoint& anchor, const Ccont& contour)
{
    EachOf(head, [&](CAttachedObject& o) { o.ExportToBlock(block, dx, dy, layer, size, anchor, contour); });
}
