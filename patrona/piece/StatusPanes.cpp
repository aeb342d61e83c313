/*
 * Keeps the last text and width told for each pane in one map and notifies the change channel only
 * when a new value differs from the kept one. The seam side and piece lock displays go through the
 * same setters, so they share that check.
 */
#include "patrona/piece/StatusPanes.h"

#include <map>

#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/ModelHooks.h"
#include "platform/StateReset.h"

namespace {

// An unset member means nothing was told, which differs from an empty text or a width of 0.
struct CStatusPane {
    std::optional<std::string> text;
    std::optional<int> width;
};

std::map<int, CStatusPane>& Panes()
{
    static std::map<int, CStatusPane> panes;
    return panes;
}

}  // namespace

void SetStatusPaneText(int pane, const std::string& text)
{
    // The pieces' frames tell their seam side at every paint: only a new text is a change.
    std::optional<std::string>& told = Panes()[pane].text;
    if (told == text)
        return;
    // Stored before the notice, so a listener that reads the pane back gets the new text.
    told = text;
    platform::Changes().Notify(kStatusPaneChanged, pane);
}

void SetStatusPaneTextId(int pane, int id)
{
    SetStatusPaneText(pane, CallHook(ModelHooks().LoadResString, std::string(), id));
}

std::optional<std::string> ToldStatusPaneText(int pane)
{
    const auto it = Panes().find(pane);
    return it == Panes().end() ? std::nullopt : it->second.text;
}

std::string GetStatusPaneText(int pane) { return ToldStatusPaneText(pane).value_or(std::string()); }

void SetStatusPaneWidth(int pane, int width)
{
    std::optional<int>& told = Panes()[pane].width;
    // A first width of 0 still counts as a change, since an unset value equals no number.
    if (told == width)
        return;
    told = width;
    platform::Changes().Notify(kStatusPaneChanged, pane);
}

std::optional<int> ToldStatusPaneWidth(int pane)
{
    const auto it = Panes().find(pane);
    return it == Panes().end() ? std::nullopt : it->second.width;
}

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
        // Must be read before the lock text replaces it; a pane never told is saved as empty.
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
}
VELMORA_STATE_RESET(Drawing, ResetStatusPanes);
