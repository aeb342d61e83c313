/*
 * Finds the world position of the selected item on the current piece and maps it to device
 * coordinates. The first hit wins: the marked point, then along the contour each point's notches
 * followed by its attached darts, and last the special chain. All positions are read at one size
 * index, obtained through the replaceable CurrentSize hook. A result of 0 leaves the caller's
 * point untouched.
 */
#include "patrona/piece/PlaneGeometrySelection.h"

#include "patrona/internals/SpecialList.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/DeviceMapping.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "platform/HookSlots.h"

// The table is built on the first call, so it can be used during static initialisation whatever
// the order of the source files.
CPlaneShellHooks& PlaneShellHooks()
{
    static CPlaneShellHooks hooks;
    return hooks;
}
VELMORA_HOOK_TABLE(CPlaneShellHooks, PlaneShellHooks, CurrentSize);

// Assigns a fresh table into the same object, so references handed out earlier stay valid but lose
// their installed hooks.
void ResetPlaneShellHooks() { PlaneShellHooks() = CPlaneShellHooks{}; }

// Both ends count, so 3 to 7 gives 5.
int TracePointCount(int firstIndex, int lastIndex) { return lastIndex - firstIndex + 1; }

namespace {

int CurrentSize() { return CallHook(PlaneShellHooks().CurrentSize, Design().BaseSizeIndex); }

bool NotchPosition(const Cnotch& notch, int size, Cpoint_type* point)
{
    // A negative size selects the second shape and carries its index as the complement: -1 means
    // index 0, -3 means index 2.
    const bool second = size < 0;
    const int index = second ? ~size : size;
    const CNotchShape& shape = notch.Shape(second);
    point->x = shape.BaseX.GetAt(index);
    point->y = shape.BaseY.GetAt(index);
    return true;
}

}  // namespace

int SelectedElementPosition(Cpoint_type* point)
{
    const CPieceArray* pieces = Design().PieceArray.get();
    const int index = Design().CurrentPieceIndex;
    if (!pieces || index < 0 || index >= pieces->GetSize())
        return 0;
    Celement* piece = pieces->GetAt(index);
    if (!piece)
        return 0;
    const int size = CurrentSize();
    double x = 0.0, y = 0.0;
    if (const CContourPoint* marked = piece->GetMarkedPointA()) {
        marked->GetXYAtSize(size, &x, &y);
        *point = Cpoint_type(x, y);
        return 1;
    }
    // A notch on an early contour point wins over a dart on a later one, since both kinds are
    // checked point by point.
    for (int i = 0; i < piece->GetPointCount(); ++i) {
        const CContourPoint* p = piece->GetPointAt(i);
        if (!p)
            continue;
        const CNotchArray& notches = p->GetNotches();
        for (int n = 0; n < notches.GetCount(); ++n) {
            const Cnotch* notch = notches.GetAt(n);
            if (notch && notch->Selected)
                return NotchPosition(*notch, size, point) ? 1 : 0;
        }
        for (CAttachedObject* a = p->GetFirstAttached(); a; a = a->GetNextAttached()) {
            const auto* dart = dynamic_cast<const Cmatper*>(a);
            if (dart && dart->IsSelected()) {
                dart->DartPoint().GetXYAtSize(size, &x, &y);
                *point = Cpoint_type(x, y);
                return 1;
            }
        }
    }
    for (CListNode* node = piece->GetSpecialChain(); node; node = node->GetNext()) {
        const auto* special = dynamic_cast<const Cspecial_list*>(node);
        if (special && special->GetSelection() != 0) {
            Cpoint_type anchor;
            special->GetAnchor(anchor, size, 0);
            *point = anchor;
            return 1;
        }
    }
    return 0;
}

int SelectedElementDevicePosition(platform::Point* point)
{
    Cpoint_type world;
    if (!SelectedElementPosition(&world))
        return 0;
    // The mapping writes into locals, so the caller's point changes only after both steps have
    // succeeded.
    int dx = 0, dy = 0;
    if (!BoardWorldToDevice(world.x, world.y, dx, dy))
        return 0;
    point->x = dx;
    point->y = dy;
    return 1;
}
