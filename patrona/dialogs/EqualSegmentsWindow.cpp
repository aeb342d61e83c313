/*
 * Lays out the equal segments window and the modal settings form as tables of controls and joins
 * each to its state through the callbacks of a CFormModel. A click or choice goes from the form to
 * CEqualSegmentsDlg, and the form then shows the dialog's state again. The dialog, the panel and
 * the colour choice live in one static holder that these functions share. The dialog must exist
 * before the panel, because the panel's callbacks keep a reference to it. A hook run after undo
 * steps refills the list when the shown set or member has gone.
 */
#include "patrona/dialogs/EqualSegmentsWindow.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/EqualSegmentsDlg.h"
#include "patrona/dialogs/FormWindow.h"
#include "patrona/dialogs/SizesSheet.h"
#include "patrona/piece/EqualPoints.h"
#include "patrona/piece/EqualSegments.h"
#include "platform/ui.h"

namespace {

using platform::ControlKind;
using E = CEqualSegmentsDlg;

enum : int { SetList = 1568, ColourCombo = 1375, OrdinalText = 1637, FactorText = 1638 };

// The window, made at its first showing, and the colour its combo shows.
struct CEqualSegmentsWindow {
    // The panel's callbacks refer to this object, so it must not be replaced or freed while the
    // panel exists. Declared first, it is also destroyed after the panel at program end.
    std::unique_ptr<CEqualSegmentsDlg> dialog;
    std::unique_ptr<CFormPanel> panel;
    // Index into the size palette. It is kept here because the dialog takes a colour only when
    // ApplyColour is clicked, not when the combo changes.
    int colourChoice = 0;
};
CEqualSegmentsWindow& SegmentsWindow()
{
    static CEqualSegmentsWindow window;
    return window;
}

std::vector<CFormControl> Controls()
{
    using K = ControlKind;
    // The Close button carries IDCANCEL, which keeps CFormWindow from adding its own OK and Cancel
    // row. The ordinal and factor texts have real ids so that the label callback can fill them;
    // the FormLabel entries have -1 and stay fixed.
    return {
        {SetList, K::ListBox, "", {10, 10, 250, 160}},
        FormLabel("Name", {10, 172, 80, 190}),
        {E::NameEdit, K::Edit, "", {90, 170, 250, 192}},
        {E::LengthBox, K::CheckBox, "Length only", {10, 200, 130, 218}},
        {E::ProportionalBox, K::CheckBox, "Proportional", {140, 200, 260, 218}},
        {E::CreateSet, K::Button, "Create", {10, 226, 90, 254}},
        {E::DeleteSet, K::Button, "Delete", {100, 226, 180, 254}},
        {ColourCombo, K::DropList, "", {260, 10, 380, 32}},
        {E::ApplyColour, K::Button, "Colour", {390, 8, 470, 36}},
        FormLabel("Member", {260, 50, 330, 68}),
        {OrdinalText, K::Static, "", {340, 50, 380, 68}},
        {E::PreviousMember, K::Button, "<", {390, 46, 425, 72}},
        {E::NextMember, K::Button, ">", {435, 46, 470, 72}},
        FormLabel("Factor", {260, 80, 330, 98}),
        {FactorText, K::Static, "", {340, 80, 470, 98}},
        {E::MirroredBox, K::CheckBox, "Mirrored", {260, 108, 470, 126}},
        {E::ReversedBox, K::CheckBox, "Reversed", {260, 130, 470, 148}},
        {E::AnchorBox, K::CheckBox, "Anchor at the end", {260, 152, 470, 170}},
        {E::ApplyFlags, K::Button, "Apply", {390, 178, 470, 206}},
        {E::AddMember, K::Button, "Add", {260, 226, 340, 254}},
        {E::RemoveMember, K::Button, "Remove", {350, 226, 430, 254}},
        {platform::IDCANCEL, K::Button, "Close", {390, 266, 470, 294}},
    };
}

std::string ColourName(uint32_t colour)
{
    char buffer[16];
    // Red 255, green 128 and blue 0 give "#FF8000".
    std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X", platform::GetRValue(colour),
                  platform::GetGValue(colour), platform::GetBValue(colour));
    return buffer;
}

CFormModel Model()
{
    // The callbacks outlive this function inside the panel. They capture the dialog object itself,
    // not the unique_ptr, so the dialog has to be made before this call.
    CEqualSegmentsDlg& dlg = *SegmentsWindow().dialog;
    CFormModel model;
    // The id is ignored here and in setText because the name is the one text field in the table.
    model.text = [&dlg](int) { return dlg.Name(); };
    model.setText = [&dlg](int, const std::string& text) { dlg.OnNameChange(text); };
    model.checked = [&dlg](int id) { return dlg.Checked(id); };
    model.enabled = [&dlg](int id) {
        // The colour choice goes with a shown set.
        return id == ColourCombo ? dlg.CurrentSet != nullptr : dlg.Enabled(id);
    };
    // A box passes the opposite of what the dialog holds, not what the control shows: with Checked
    // false, OnLengthClicked gets true. The form then reads Checked again, so a click the dialog
    // refuses is put back.
    model.click = [&dlg](int id) {
        switch (id) {
        case E::LengthBox: dlg.OnLengthClicked(!dlg.Checked(id)); break;
        case E::ProportionalBox: dlg.OnProportionalClicked(!dlg.Checked(id)); break;
        case E::MirroredBox: dlg.OnMirrorClicked(!dlg.Checked(id)); break;
        case E::ReversedBox: dlg.OnReverseClicked(!dlg.Checked(id)); break;
        case E::AnchorBox: dlg.OnAnchorClicked(!dlg.Checked(id)); break;
        case E::CreateSet: dlg.OnCreateSet(); break;
        case E::DeleteSet: dlg.OnDeleteSet(); break;
        case E::AddMember: dlg.OnAddMember(); break;
        case E::RemoveMember: dlg.OnRemoveMember(); break;
        case E::ApplyFlags: dlg.OnApply(); break;
        case E::NextMember: dlg.OnNextMember(); break;
        case E::PreviousMember: dlg.OnPreviousMember(); break;
        case E::ApplyColour: dlg.OnApplyColour(SizePaletteColour(SegmentsWindow().colourChoice)); break;
        default: break;
        }
    };
    model.items = [&dlg](int id) {
        std::vector<std::string> items;
        if (id == ColourCombo) {
            for (int i = 0; i < SizePaletteCount; ++i)
                items.push_back(ColourName(SizePaletteColour(i)));
            return items;
        }
        // Names and counts are parallel, one entry per set; a set "Sleeve" with two members reads
        // "Sleeve  2". As the count is part of the text, a changed count makes the form refill the
        // list.
        for (size_t i = 0; i < dlg.SetNames().size(); ++i)
            items.push_back(dlg.SetNames()[i] + "  " + std::to_string(dlg.SetMemberCounts()[i]));
        return items;
    };
    model.selection = [&dlg](int id) {
        return id == ColourCombo ? SegmentsWindow().colourChoice : dlg.CurrentSetIndex;
    };
    model.select = [&dlg](int id, int index) {
        if (id == ColourCombo)
            SegmentsWindow().colourChoice = index;
        else
            dlg.OnSelectSet(index);
    };
    // Push buttons are asked for a label too; the empty answer leaves their template text
    // standing.
    model.label = [&dlg](int id) {
        if (id == OrdinalText)
            return std::to_string(dlg.MemberOrdinal);
        return id == FactorText ? dlg.FactorText() : std::string();
    };
    // Close hides the window; the dialog stays for the next showing.
    model.cancel = [] { return true; };
    return model;
}

// The list, the shown set and member are still the document's (an undo or redo may have
// replaced the sets under the window).
bool StillListed(const CEqualSegmentsDlg& dlg)
{
    // The shown set may already be freed, so its address is only compared with the sets in the
    // list and not followed until it has been found there. With no shown set, the number of sets
    // alone decides: three names against two sets means the list is stale.
    size_t count = 0;
    bool found = dlg.CurrentSet == nullptr;
    for (const CEqualSegmentSet* s = EqualSegmentSets(); s; s = s->Next, ++count)
        found = found || s == dlg.CurrentSet;
    if (!found || count != dlg.SetNames().size())
        return false;
    const CEqualSegmentSet* set = dlg.CurrentSet;
    if (!dlg.CurrentMember)
        return true;
    // Reading the members is allowed now, since the set was found above. A member without a set
    // counts as gone.
    const CEqualSegment* member = set ? set->Members : nullptr;
    while (member && member != dlg.CurrentMember)
        member = member->Next;
    return member != nullptr;
}

// After every undo step the window shows the sets again while it is shown; a set or member
// that went away is dropped for the list as it now stands.
void FollowUndoSteps()
{
    // The hook installed before is kept and called first, so this one adds to it; without one, the
    // equal points are resolved here.
    auto before = UndoHooks().resolveEqualPoints;
    UndoHooks().resolveEqualPoints = [before](bool refreshDialogs) {
        if (before)
            before(refreshDialogs);
        else
            ResolveAllEqualPoints();
        // The window is looked up at each call, not captured, so the hook still works after
        // DestroyEqualSegmentsWindow. A hidden window is skipped, as the next showing runs Init
        // anyway.
        platform::Dialog* window = SegmentsWindow().panel ? SegmentsWindow().panel->Window() : nullptr;
        if (!SegmentsWindow().dialog || !window || !window->IsWindowVisible())
            return;
        if (!StillListed(*SegmentsWindow().dialog)) {
            // As on showing: with sets but none at the index, the first one.
            SegmentsWindow().dialog->FillSetList();
            if (!SegmentsWindow().dialog->CurrentSet && EqualSegmentSets()) {
                SegmentsWindow().dialog->CurrentSetIndex = 0;
                SegmentsWindow().dialog->FillSetList();
            }
        }
        // Shown again even when the list still holds, because an undo step can change a member's
        // flags without removing anything.
        SegmentsWindow().panel->Refresh();
    };
}

}  // namespace

void ShowEqualSegmentsWindow()
{
    // Model() dereferences the dialog, so it is made before the panel. Init runs at each showing,
    // on a kept dialog too.
    if (!SegmentsWindow().dialog)
        SegmentsWindow().dialog = std::make_unique<CEqualSegmentsDlg>();
    SegmentsWindow().dialog->Init();
    SegmentsWindow().colourChoice = 0;
    if (!SegmentsWindow().panel) {
        SegmentsWindow().panel = std::make_unique<CFormPanel>("Equal Segments", Controls(), Model());
        FollowUndoSteps();
    }
    SegmentsWindow().panel->Show();
}

CEqualSegmentsDlg* EqualSegmentsDialog() { return SegmentsWindow().dialog.get(); }
CFormPanel* EqualSegmentsPanel() { return SegmentsWindow().panel.get(); }

void DestroyEqualSegmentsWindow()
{
    // The panel goes first, as its callbacks refer to the dialog.
    SegmentsWindow().panel.reset();
    SegmentsWindow().dialog.reset();
    SegmentsWindow().colourChoice = 0;
}

bool RunEqualSegmentSettingsWindow()
{
    // Each group's radio buttons in the order yes, length, no.
    constexpr int MirrorRadios[] = {1577, 1578, 1005};
    // Ids need to differ only within one form: 1577 and 1578 are also boxes of the equal segments
    // window, which does no harm as each form has its own table.
    constexpr int CutRadios[] = {1575, 1576, 1004};
    using K = ControlKind;
    const std::vector<CFormControl> controls = {
        FormLabel("Sets when mirroring pieces", {10, 10, 250, 28}),
        {MirrorRadios[0], K::RadioButton, "Yes", {26, 32, 250, 50}},
        {MirrorRadios[1], K::RadioButton, "Length only", {26, 54, 250, 72}},
        {MirrorRadios[2], K::RadioButton, "No", {26, 76, 250, 94}},
        FormLabel("Sets when cutting pieces", {10, 104, 250, 122}),
        {CutRadios[0], K::RadioButton, "Yes", {26, 126, 250, 144}},
        {CutRadios[1], K::RadioButton, "Length only", {26, 148, 250, 166}},
        {CutRadios[2], K::RadioButton, "No", {26, 170, 250, 188}},
    };
    CEqualSegmentSettings settings = ReadEqualSegmentSettings();
    // Finds the setting a radio button belongs to and returns the button's place in its group,
    // which is the value stored. Id 1576 points value at settings.cut and returns 1; an id in
    // neither group gives null and -1.
    auto group = [&](int id, int*& value) {
        for (int i = 0; i < 3; ++i) {
            if (MirrorRadios[i] == id)
                return (value = &settings.mirror), i;
            if (CutRadios[i] == id)
                return (value = &settings.cut), i;
        }
        return (value = nullptr), -1;
    };
    CFormModel model;
    model.checked = [&](int id) {
        int* value = nullptr;
        const int choice = group(id, value);
        return value && *value == choice;
    };
    model.click = [&](int id) {
        int* value = nullptr;
        const int choice = group(id, value);
        if (value)
            *value = choice;
    };
    // Clicks change only the local copy, so Cancel leaves the stored settings as they were.
    model.ok = [&] {
        WriteEqualSegmentSettings(settings);
        return true;
    };
    return RunFormWindow("Equal Segment Settings", controls, model);
}
