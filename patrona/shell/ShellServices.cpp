#include "patrona/shell/ShellServices.h"

#include <algorithm>

#include "patrona/canvas/PieceSnap.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "platform/HookSlots.h"

namespace {
CShellServiceHooks g_hooks;
}

CShellServiceHooks& ShellServiceHooks() { return g_hooks; }
VELMORA_HOOK_TABLE(CShellServiceHooks, ShellServiceHooks,
    ProgramColor, ReadDisplaySettings);

platform::Color ProgramColor(int entry)
{
    if (g_hooks.ProgramColor)
        return g_hooks.ProgramColor(entry);
    switch (entry) {
    case 0: return platform::RGB(255, 255, 255);
    case 3: return platform::RGB(0, 0, 160);
    case 8: return platform::RGB(0, 0, 0);
    case 9: return platform::RGB(236, 236, 232);
    default: return platform::RGB(0, 0, 0);
    }
}

namespace {

constexpr int CountedContoursPerPiece = 100;
constexpr int MostContoursOfASmallDesign = 299;

bool IsLargeDesign()
{
    const CPieceArray* pieces = Design().PieceArray.get();
    if (!pieces)
        return false;
    int total = 0;
    for (int i = 0; i < pieces->GetSize(); ++i) {
        const Celement* piece = pieces->GetAt(i);
        if (!piece)
            continue;
        int internals = 0;
        for (const Cspecial_list* s = piece->GetFirstSpecial(); s && internals < CountedContoursPerPiece;
             s = s->GetNextSpecial())
            internals += s->GetSpecialKind() == SpecialKindContour ? 1 : 0;
        if (internals >= CountedContoursPerPiece)
            return true;
        total += 1 + internals;
    }
    return total > MostContoursOfASmallDesign;
}

}  // namespace

void LimitIntersectionSnapping(int onlyOff)
{
    const bool large = IsLargeDesign();
    if (large)
        SnapToContoursIntersections = 0;
    else if (!onlyOff)
        SnapToContoursIntersections = 1;
}

void ResetShellServices() { g_hooks = {}; }
