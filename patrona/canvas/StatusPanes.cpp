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
VELMORA_HOOK_TABLE(CStatusPaneHooks, StatusPaneHooks, ShowPaneText, SetPaneWidth);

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

void SetStatusPaneWidth(int pane, int width) { CallHook(StatusPaneHooks().SetPaneWidth, pane, width); }

void ShowSeamSidePane(int seamSide)
{
    if (seamSide == 0)
        SetStatusPaneText(0, " ");
    else
        SetStatusPaneTextId(0, seamSide > 0 ? StringSeamSidePositive : StringSeamSideNegative);
}

namespace {
std::string& PieceLockSavedText()
{
    static std::string text;
    return text;
}
}  // namespace

void ShowPieceLockPane(bool on)
{
    if (on) {
        PieceLockSavedText() = GetStatusPaneText(2);
        SetStatusPaneWidth(2, PieceLockPaneWidth);
        SetStatusPaneTextId(2, StringPieceLockOn);
    } else {
        SetStatusPaneWidth(2, 0);
        SetStatusPaneText(2, PieceLockSavedText());
    }
}

void ResetStatusPanes()
{
    Panes().clear();
    PieceLockSavedText().clear();
    StatusPaneHooks() = CStatusPaneHooks();
}
VELMORA_STATE_RESET(Drawing, ResetStatusPanes);
