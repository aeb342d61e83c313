// The merge command.

#include "patrona/commands/MergeDesign.h"

#include "patrona/grading/RuleSizeTable.h"
#include "patrona/grading/SizeMatching.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "platform/HookSlots.h"

namespace {
constexpr int PieceListWindowCommand = 8223;
constexpr int SizesWindowCommand = 8227;

CMergeDesignHooks& HookStore()
{
    static CMergeDesignHooks hooks;
    return hooks;
}

// After no file was chosen or a read took place: the design's lock, the rule table and
// library, the snapping limit.
void CloseMerge()
{
    const CMergeDesignHooks& hooks = HookStore();
    CallHook(hooks.RelockDesignFile);
    ReloadRuleTable(GetCurrentRuleTable(), nullptr, 0);
    const std::string library = CallHook(hooks.DesignRuleLibraryPath, std::string());
    if (!library.empty())
        CallHook(hooks.OpenRuleLibrary, library);
    CallHook(hooks.UpdateSnapLimit);
}
}  // namespace

CMergeDesignHooks& MergeDesignHooks() { return HookStore(); }
VELMORA_HOOK_TABLE(CMergeDesignHooks, MergeDesignHooks,
    SelectDesignFile, ReadDesignSizeNames, ReadDesignForMerge, CloseCommandWindow, RelockDesignFile,
    OpenRuleLibrary, DesignRuleLibraryPath, UpdateSnapLimit, WaitCursor);
void ResetMergeDesign() { HookStore() = CMergeDesignHooks{}; }

bool CanMergeDesign()
{
    const CPieceArray* pieces = Design().PieceArray.get();
    return pieces && pieces->GetCount(1) > 0 && HookStore().ReadDesignForMerge;
}

void OnMergeDesign()
{
    const CMergeDesignHooks& hooks = HookStore();
    if (!CanMergeDesign())
        return;
    const std::string title = LoadResText(MergeDesignTitleStringId, "Merge design");
    CallHook(hooks.CloseCommandWindow, PieceListWindowCommand);
    CallHook(hooks.CloseCommandWindow, SizesWindowCommand);
    const std::string path = CallHook(hooks.SelectDesignFile, std::string(), title);
    if (path.empty()) {
        CloseMerge();
        return;
    }
    CSizeMatchLists lists;
    if (!CallHook(hooks.ReadDesignSizeNames, false, path, lists))
        return;
    CallHook(hooks.WaitCursor, true);
    const SizeMatchRun run = MergeWithSizeMatching(lists, [&](bool identical) {
        return CallHook(hooks.ReadDesignForMerge, 1, path, identical);
    });
    CallHook(hooks.WaitCursor, false);
    if (run == SizeMatchRun::Merged || run == SizeMatchRun::ReadFailed)
        CloseMerge();
}
