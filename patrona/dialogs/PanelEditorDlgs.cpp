// The panel editor's cell command and size dialogs.

#include "patrona/dialogs/PanelEditorDlgs.h"

#include <cmath>

#include "patrona/dialogs/DialogLength.h"
#include "patrona/dialogs/PromptDlg.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/piece/DesignContext.h"

using platform::ControlKind;

// A cell stores its command as an index into this list, so entries must not be inserted, removed
// or sorted: "Quantity" is entry 14 and thus panel command 30, and the last entry, 65, is command
// 81. The buffer modes show that the order is not numeric, with 204 at entry 62 before 203 at 63.
// The list is built once and lives until the program ends, so the reference stays valid.
const std::vector<std::string>& PanelCommandNames()
{
    // Entry i is the panel command i + 16 of the digitizing dialog.
    static const std::vector<std::string> names = {
        "Piece name",
        "Piece code",
        "Piece annotation",
        "No flip",
        "Flip",
        "Rotation 1",
        "Rotation 2",
        "Rotation 3",
        "Rotation 15",
        "Orientation across 2",
        "Orientation across 1",
        "Orientation across 0",
        "Orientation along 1",
        "Orientation along 0",
        "Quantity",
        "Material",
        "Buffer width",
        "Style name",
        "End entry",
        "Directed notch",
        "T notch",
        "V notch",
        "L notch",
        "I notch",
        "U notch",
        "Box notch",
        "Internal contour",
        "Notch grading 1",
        "Notch grading 2",
        "Notch grading 3",
        "Grade rule",
        "Grade rule again",
        "Tool: cut",
        "Tool: draw",
        "Tool 6",
        "Tool 8",
        "Mirror half",
        "Tilt",
        "Tool: drill",
        "Tool: aux drill",
        "Tool 4",
        "Tool: none",
        "Class: first, before",
        "Class: second, before",
        "Class: after",
        "Default tool",
        "Default class",
        "Notch length",
        "Notch width",
        "Notch angle",
        "Button radius",
        "Dart drill distance",
        "Dart drill: drill",
        "Dart drill: aux drill",
        "Dart drill: none",
        "Dart drill: cut",
        "Dart drill: draw",
        "Orientation along 2",
        "Flip both ways",
        "Buffer mode 200",
        "Buffer mode 201",
        "Buffer mode 202",
        "Buffer mode 204",
        "Buffer mode 203",
        "Point name",
        "Name the point",
    };
    return names;
}

PanelCellCommandDialog::PanelCellCommandDialog(platform::Window* parent) { SetOwner(parent); }

platform::DialogTemplate PanelCellCommandDialog::BuildTemplate() const
{
    platform::DialogTemplate t;
    t.caption = "Panel cell";
    t.rect = {0, 0, 300, 120};
    AddControl(t, -1, ControlKind::Static, "Command", {10, 12, 90, 32});
    AddControl(t, CommandCombo, ControlKind::ComboBox, "", {95, 10, 290, 200});
    AddControl(t, ClearButton, ControlKind::Button, "No command", {10, 80, 110, 108});
    AddControl(t, platform::IDOK, ControlKind::DefButton, "OK", {120, 80, 200, 108});
    AddControl(t, platform::IDCANCEL, ControlKind::Button, "Cancel", {210, 80, 290, 108});
    return t;
}

bool PanelCellCommandDialog::OnInitDialog()
{
    // The entries go in before the selection, because an index can only be chosen in a filled
    // list. The caller sets selectionIndex before DoModal; -1, the value of a new cell, names no
    // entry.
    if (platform::Window* combo = GetDlgItem(CommandCombo)) {
        combo->SetItems(PanelCommandNames());
        combo->SetCurSel(selectionIndex);
    }
    return true;
}

void PanelCellCommandDialog::OnOK()
{
    // Both results are read before EndDialog, while the controls still exist. Without a combo box
    // the index becomes -1.
    platform::Window* combo = GetDlgItem(CommandCombo);
    selectionText = GetDlgItemText(CommandCombo);
    selectionIndex = combo ? combo->GetCurSel() : -1;
    // A combo box that shows its chosen entry's text without having it as its own text.
    if (selectionText.empty() && combo && selectionIndex >= 0)
        selectionText = combo->GetItemText(selectionIndex);
    EndDialog(platform::IDOK);
}

bool PanelCellCommandDialog::OnCommand(int id, int code)
{
    // Ends with a result of its own, so that the caller can tell clearing from OK and Cancel. The
    // selection members keep their values, and other commands go on to the base class.
    if (id == ClearButton) {
        EndDialog(ClearedResult);
        return true;
    }
    return CInMemoryDialog::OnCommand(id, code);
}

PanelSizeDialog::PanelSizeDialog(platform::Window* parent) { SetOwner(parent); }

platform::DialogTemplate PanelSizeDialog::BuildTemplate() const
{
    platform::DialogTemplate t;
    t.caption = "Panel size";
    t.rect = {0, 0, 260, 120};
    AddControl(t, -1, ControlKind::Static, "Width", {10, 12, 90, 32});
    AddControl(t, WidthEdit, ControlKind::Edit, "", {95, 10, 250, 32});
    AddControl(t, -1, ControlKind::Static, "Height", {10, 44, 90, 64});
    AddControl(t, HeightEdit, ControlKind::Edit, "", {95, 42, 250, 64});
    AddControl(t, platform::IDOK, ControlKind::DefButton, "OK", {80, 80, 160, 108});
    AddControl(t, platform::IDCANCEL, ControlKind::Button, "Cancel", {170, 80, 250, 108});
    return t;
}

bool PanelSizeDialog::OnInitDialog()
{
    // The title replaces the template's caption even when it is empty, so the caller has to set
    // it, like width and height, before DoModal.
    SetWindowText(title);
    SetDlgItemText(WidthEdit, FormatLength(width));
    SetDlgItemText(HeightEdit, FormatLength(height));
    return true;
}

void PanelSizeDialog::OnOK()
{
    // The texts are read into locals, and the members change only after all tests have passed. A
    // refused entry therefore leaves the old size in place.
    double w = width, h = height;
    // A text that is no length keeps the dialog open rather than passing for a size.
    if (!GetDlgItemLength(*this, WidthEdit, w) || !GetDlgItemLength(*this, HeightEdit, h))
        return;
    if (check) {
        // Refuses a negative side, or two sides that are both below the tolerance. One side near
        // zero passes here: 0 by 30 closes the dialog with OK, and EditPanelSize then turns it
        // down.
        const double tolerance = Design().Tolerance;
        if (w < 0.0 || h < 0.0 || (std::abs(w) < tolerance && std::abs(h) < tolerance))
            return;
    }
    width = w;
    height = h;
    EndDialog(platform::IDOK);
}

bool EditPanelCellCommand(PanelCell& cell, platform::Window* parent)
{
    PanelCellCommandDialog dialog(parent);
    // OK counts as a change even when the same command was chosen again, and it writes index and
    // text together. Clearing sets only the command to -1 and leaves the cell's name. Any other
    // result leaves the cell untouched and answers false.
    dialog.selectionIndex = cell.command;
    const int result = dialog.DoModal();
    if (result == platform::IDOK) {
        cell.command = dialog.selectionIndex;
        cell.name = dialog.selectionText;
        return true;
    }
    if (result == PanelCellCommandDialog::ClearedResult) {
        cell.command = -1;
        return true;
    }
    return false;
}

bool EditPanelSize(double& width, double& height, platform::Window* parent)
{
    PanelSizeDialog dialog(parent);
    // The resource text is preferred, with a fixed title when it is empty.
    dialog.title = PromptString(PanelSizeTitle);
    if (dialog.title.empty())
        dialog.title = "Panel size";
    dialog.width = width;
    dialog.height = height;
    dialog.check = true;
    if (dialog.DoModal() != platform::IDOK)
        return false;
    // Here each side must reach the tolerance on its own. The caller's width and height are
    // written only after this test, so an answer of false means that both are unchanged.
    const double tolerance = Design().Tolerance;
    if (dialog.width < tolerance || dialog.height < tolerance)
        return false;
    width = dialog.width;
    height = dialog.height;
    return true;
}
