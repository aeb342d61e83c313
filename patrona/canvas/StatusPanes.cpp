#include "patrona/canvas/StatusPanes.h"

#include <map>

#include "patrona/piece/ModelHooks.h"
#include "platform/HookSlots.h"
#include "platform/StateReset.h"

namespace {

std::map<int, std::string>& Panes()
{
    static std::map<int, std::string> panes;
    return panes;
}

}  // namespace

CStatusPaneHooks& StatusPaneHooks()
{
    static CStatusPaneHooks hooks;
    return hooks;
}
VELMORA_HOOK_TABLE(CStatusPaneHooks, StatusPaneHooks, ShowPaneText);

void SetStatusPaneText(int pane, const std::string& text)
{
    Panes()[pane] = text;
    CallHook(StatusPaneHooks().ShowPaneText, pane, text);
}

void SetStatusPaneTextId(int pane, int id)
{
    SetStatusPaneText(pane, CallHook(ModelHooks().LoadResString, std::string(), id));
}

std::string GetStatusPaneText(int pane)
{
    const auto it = Panes().find(pane);
    return it == Panes().end() ? std::string() : it->second;
}

void ResetStatusPanes()
{
    Panes().clear();
    StatusPaneHooks() = CStatusPaneHooks();
}
VELMORA_STATE_RESET(Drawing, ResetStatusPanes);
