/*
 * Builds the notch panel from a table of controls and a set of callbacks, and keeps it in step
 * with the selection. The callbacks that need the dialog object fetch it again on every call, then
 * read from it or hand the input over, so the panel keeps no copy of the notch data. Showing goes
 * through the dialog first, because its refilled state decides whether there is anything to show.
 * Later changes of the notches arrive through the subscription made in InstallNotchWindow, which
 * also fills the hooks that open and close the window.
 */
#include "patrona/dialogs/NotchWindow.h"

#include <memory>
#include <string>
#include <vector>

#include "patrona/dialogs/FormWindow.h"
#include "patrona/dialogs/NotchDlg.h"
#include "patrona/edittools/SelectTool.h"
#include "patrona/grading/NotchGrading.h"
#include "patrona/grading/SizeTableOps.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/ModelHooks.h"
#include "platform/ui.h"

namespace {

using platform::ControlKind;
using N = CNotchDlg;

// The id of the By Mouse button, which CNotchDlg does not number. It must differ from every other
// id in the control table, because the click handler tells the buttons apart by id alone.
constexpr int AnglePick = 3;

// The window, made at its first showing.
std::unique_ptr<CFormPanel>& NotchPanel()
{
    // Handed out by reference so that ShowNotchWindow can fill the pointer and DestroyNotchWindow
    // can empty it.
    static std::unique_ptr<CFormPanel> panel;
    return panel;
}

std::vector<CFormControl> Controls()
{
    return {
        FormLabel("Kind", {10, 12, 110, 30}),
        {N::KindCombo, ControlKind::DropList, "", {120, 10, 260, 32}},
        FormLabel("Length", {10, 42, 110, 60}),
        {N::LengthEdit, ControlKind::Edit, "", {120, 40, 220, 62}},
        FormLabel("Width", {10, 70, 110, 88}),
        {N::WidthEdit, ControlKind::Edit, "", {120, 68, 220, 90}},
        FormLabel("Angle", {10, 98, 110, 116}),
        {N::AngleEdit, ControlKind::Edit, "", {120, 96, 220, 118}},
        {AnglePick, ControlKind::Button, "By Mouse", {230, 94, 320, 120}},
        FormLabel("Name", {10, 128, 110, 146}),
        {N::NameEdit, ControlKind::Edit, "", {120, 126, 320, 148}},
        {N::FlagBox, ControlKind::CheckBox, "Switch", {10, 156, 160, 174}},
        FormLabel("Size", {10, 188, 110, 206}),
        {N::SizeCombo, ControlKind::DropList, "", {120, 186, 260, 208}},
        {N::GradePointBox, ControlKind::CheckBox, "Relative to the grade points", {10, 216, 320, 234}},
        {N::ModeProportional, ControlKind::RadioButton, "Proportional", {10, 242, 160, 260}},
        {N::ProportionEdit, ControlKind::Edit, "", {170, 240, 270, 262}},
        {N::ModeFromPrevious, ControlKind::RadioButton, "From the previous point", {10, 270, 160, 288}},
        {N::FromPreviousEdit, ControlKind::Edit, "", {170, 268, 270, 290}},
        {N::ModeToNext, ControlKind::RadioButton, "To the next point", {10, 298, 160, 316}},
        {N::ToNextEdit, ControlKind::Edit, "", {170, 296, 270, 318}},
        {N::BaseRuleToSize, ControlKind::Button, "Base Rule to Size", {10, 330, 140, 358}},
        {N::BaseRuleToAll, ControlKind::Button, "Base Rule to All", {150, 330, 280, 358}},
        {N::BaseModeToAll, ControlKind::Button, "Base Mode to All", {10, 364, 140, 392}},
        {N::KindDefaultsButton, ControlKind::Button, "Kind Defaults", {150, 364, 280, 392}},
        {N::AttributesButton, ControlKind::Button, "Attributes...", {10, 398, 140, 426}},
        {N::MoveToAdjacent, ControlKind::Button, "To Other Segment", {150, 398, 280, 426}},
        {platform::IDOK, ControlKind::DefButton, "Apply", {10, 438, 140, 466}},
        {platform::IDCANCEL, ControlKind::Button, "Close", {150, 438, 280, 466}},
    };
}

bool IsValueEdit(int id)
{
    // These fields show one position in three ways, so a text typed into one goes through
    // OnValueText. The other fields merely keep their text until Apply.
    return id == N::ProportionEdit || id == N::FromPreviousEdit || id == N::ToNextEdit;
}

CFormModel Model()
{
    // Every call asks for the one dialog: it lives as long as the program state.
    auto dlg = [] { return NotchDialog(); };
    CFormModel model;
    model.text = [dlg](int id) { return dlg() ? dlg()->Text(id) : std::string(); };
    model.setText = [dlg](int id, const std::string& text) {
        if (!dlg())
            return;
        if (IsValueEdit(id))
            dlg()->OnValueText(id, text);
        else
            dlg()->SetFieldText(id, text);
    };
    model.checked = [dlg](int id) { return dlg() && dlg()->Checked(id); };
    model.click = [dlg](int id) {
        CNotchDlg* d = dlg();
        if (!d)
            return;
        switch (id) {
        // The dialog holds the state of both check boxes, so a click sends the opposite of what it
        // holds now.
        case N::GradePointBox: d->OnGradePointSwitch(!d->Checked(id)); break;
        case N::FlagBox: d->SetFlag(!d->Checked(id)); break;
        case N::ModeProportional:
        case N::ModeFromPrevious:
        case N::ModeToNext: d->OnMode(id); break;
        case N::BaseRuleToSize: d->OnBaseRuleToSize(); break;
        case N::BaseRuleToAll: d->OnBaseRuleToAll(); break;
        case N::BaseModeToAll: d->OnBaseModeToAll(); break;
        case N::KindDefaultsButton: d->OnKindDefaults(); break;
        case N::AttributesButton: d->OnAttributes(); break;
        // The notch hangs on another point afterwards (or is gone).
        case N::MoveToAdjacent:
            // The move comes first, so that the refill reads the selection as the move left it.
            d->OnMoveToAdjacentSegment();
            RefreshNotchWindow();
            break;
        case AnglePick: StartNotchAnglePick(*d); break;
        default: break;
        }
    };
    model.enabled = [dlg](int id) {
        if (!dlg())
            return false;
        // The listed controls ask the dialog. The rest, among them kind, length, width, angle,
        // Apply and Close, stay enabled as long as the dialog exists.
        switch (id) {
        case N::GradePointBox:
        case N::BaseRuleToSize:
        case N::BaseRuleToAll:
        case N::BaseModeToAll:
        case N::FlagBox:
        case N::ModeProportional:
        case N::ModeFromPrevious:
        case N::ModeToNext:
        case N::SizeCombo:
        case N::NameEdit:
        case N::MoveToAdjacent:
        case N::ProportionEdit:
        case N::FromPreviousEdit:
        case N::ToNextEdit: return dlg()->Enabled(id);
        default: return true;
        }
    };
    model.items = [dlg](int id) {
        std::vector<std::string> items;
        if (id == N::SizeCombo) {
            for (int s = 0; s < Design().SizeCount; ++s)
                items.push_back(Design().SizeTable[s].GetName());
            return items;
        }
        static const char* const kinds[] = {"T", "V", "I", "L", "U", "Box"};
        // The list index is what ChooseKind stores, so the order must not change: V is index 1
        // with text 58501, Box is index 5 with text 58505. The mixed entry, when present, is index
        // 6.
        for (int k = 0; k < 6; ++k)
            items.push_back(LoadResText(58500 + k, kinds[k]));
        // Several notches of different kinds: a seventh entry says so.
        if (dlg() && dlg()->count > 1)
            items.push_back(LoadResText(N::MixedStringId, "*"));
        return items;
    };
    model.selection = [dlg](int id) {
        if (!dlg())
            return -1;
        return id == N::SizeCombo ? dlg()->ChosenSize() : dlg()->KindSelection();
    };
    model.select = [dlg](int id, int index) {
        // A negative index means that no entry is chosen and is dropped. A size goes to the dialog
        // at once, while a kind is only remembered for the commands that use it.
        if (!dlg() || index < 0)
            return;
        if (id == N::SizeCombo)
            dlg()->OnChooseSize(index);
        else
            dlg()->ChooseKind(index);
    };
    model.label = [dlg](int id) {
        const bool creating = dlg() && dlg()->creationMode;
        if (id == platform::IDOK)
            return creating ? LoadResText(60458, "Apply") : LoadResText(60457, "Apply");
        if (id == platform::IDCANCEL)
            return creating ? LoadResText(60456, "Cancel") : LoadResText(60336, "Close");
        return std::string();
    };
    // Apply keeps the window; Close hides it.
    model.ok = [dlg] {
        // The refresh fills the fields again from the notches as Apply left them; returning false
        // is what keeps the panel open.
        if (dlg())
            dlg()->OnApply();
        RefreshNotchWindow();
        return false;
    };
    model.cancel = [dlg] {
        if (dlg())
            dlg()->OnClose();
        return true;
    };
    return model;
}

}  // namespace

void ShowNotchWindow(int creationMode, int reseamOnCancel)
{
    // When the dialog ends up not visible, a panel from an earlier showing is hidden, but none is
    // created just to be hidden.
    CNotchDlg* dlg = ShowNotchDialog(creationMode, reseamOnCancel);
    if (!dlg || !dlg->Visible()) {
        if (NotchPanel())
            NotchPanel()->Hide();
        return;
    }
    if (!NotchPanel())
        NotchPanel() = std::make_unique<CFormPanel>("Notch", Controls(), Model());
    NotchPanel()->Show();
}

void RefreshNotchWindow()
{
    // A missing or hidden panel is left alone, so a change of the notches cannot bring the window
    // up by itself. Refill must precede Refresh, since the panel's callbacks read the refilled
    // values.
    CNotchDlg* dlg = NotchDialog();
    platform::Dialog* window = NotchPanel() ? NotchPanel()->Window() : nullptr;
    if (!dlg || !window || !window->IsWindowVisible())
        return;
    if (!dlg->Refill()) {
        NotchPanel()->Hide();
        return;
    }
    NotchPanel()->Refresh();
}

void CloseNotchWindow()
{
    // Only hides the panel. OnClose is not called, so unlike the Close button this takes back no
    // notch in creation mode.
    if (NotchPanel())
        NotchPanel()->Hide();
}

CFormPanel* NotchWindow() { return NotchPanel().get(); }

void InstallNotchWindow()
{
    static int notchView = 0;
    platform::Changes().Resubscribe(notchView, [](const std::vector<platform::Change>& changes) {
        if (platform::Told(changes, kDesignNotchesChanged))
            RefreshNotchWindow();
    });
    NotchPlacementHooks().OpenNotchDialog = [] { ShowNotchWindow(0, 0); };
    SizeTableHooks().CloseNotchWindow = CloseNotchWindow;
}

// Frees the panel alone; the dialog object has its own DestroyNotchDialog, and a later
// ShowNotchWindow builds a new panel.
void DestroyNotchWindow() { NotchPanel().reset(); }
