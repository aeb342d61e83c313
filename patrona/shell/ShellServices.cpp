/*
 * Gives out program colours through a replaceable hook, with a small fixed palette behind it.
 */
#include "patrona/shell/ShellServices.h"

#include <algorithm>

#include "patrona/canvas/PieceSnap.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "platform/HookSlots.h"
#include "platform/StateReset.h"

CShellServiceHooks& ShellServiceHooks()
{
    static CShellServiceHooks hooks;
    return hooks;
}
VELMORA_HOOK_TABLE(CShellServiceHooks, ShellServiceHooks, ProgramColor, ReadDisplaySettings);

platform::Color ProgramColor(int entry)
{
    // The hook is looked up on each call, so installing one takes effect from the next call.
    if (const CShellServiceHooks& hooks = ShellServiceHooks(); hooks.ProgramColor)
        return hooks.ProgramColor(entry);
    // Without a hook, entry 8 and unknown or negative entries are black.
    switch (entry) {
    case 0: return platform::RGB(255, 255, 255);
    case 3: return platform::RGB(0, 0, 160);
    case 8: return platform::RGB(0, 0, 0);
    case 9: return platform::RGB(236, 236, 232);
    default: return platform::RGB(0, 0, 0);
    }
}
