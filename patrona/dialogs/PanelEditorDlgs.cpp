// The panel editor's cell command and size dialogs.

#include "patrona/dialogs/PanelEditorDlgs.h"

#include <cmath>

#include "patrona/dialogs/DialogLength.h"
#include "patrona/dialogs/PromptDlg.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/piece/DesignContext.h"

using platform::ControlKind;

const std::vector<std::string>& PanelCommandNames()
{
    static const std::vector<std::string> names = {
        "Select", "Zoom in",    "Zoom out",     "Zoom all",      "Undo",
        "Redo",   "New piece",  "End piece",    "Grade point",   "Curve point",
        "Notch",  "Button",     "Drill hole",   "Internal line", "Internal contour",
        "Text",   "Grain line", "Delete point", "Close contour", "Cancel",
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
    if (platform::Window* combo = GetDlgItem(CommandCombo)) {
        combo->SetItems(PanelCommandNames());
        combo->SetCurSel(selectionIndex);
    }
    return true;
}

void PanelCellCommandDialog::OnOK()
{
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
    SetWindowText(title);
    SetDlgItemText(WidthEdit, FormatLength(width));
    SetDlgItemText(HeightEdit, FormatLength(height));
    return true;
}

void PanelSizeDialog::OnOK()
{
    double w = width, h = height;
    // A text that is no length keeps the dialog open rather than passing for a size.
    if (!GetDlgItemLength(*this, WidthEdit, w) || !GetDlgItemLength(*this, HeightEdit, h))
        return;
    if (check) {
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
    dialog.title = PromptString(PanelSizeTitle);
    if (dialog.title.empty())
        dialog.title = "Panel size";
    dialog.width = width;
    dialog.height = height;
    dialog.check = true;
    if (dialog.DoModal() != platform::IDOK)
        return false;
    const double tolerance = Design().Tolerance;
    if (dialog.width < tolerance || dialog.height < tolerance)
        return false;
    width = dialog.width;
    height = dialog.height;
    return true;
}
