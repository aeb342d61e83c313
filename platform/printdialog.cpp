#include "platform/printdialog.h"

#include <cstdlib>
#include <filesystem>

#include "platform/focus.h"
#include "platform/messagebox.h"
#include "platform/printer.h"

namespace platform {

namespace {

void Warn(Window& dialog, const std::string& text)
{
    ShowMessage(text, dialog.GetWindowText(), MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

int PrinterSetupDialog::DoModal()
{
    DialogTemplate t;
    t.caption = "Printer";
    t.rect = {0, 0, 420, 200};
    t.controls = {
        {0, ControlKind::Static, "Write PDF files to the folder", {10, 10, 200, 28}},
        {FolderEdit, ControlKind::Edit, "", {200, 10, 410, 28}},
        {0, ControlKind::Static, "or print on the queue", {10, 34, 200, 52}},
        {QueueEdit, ControlKind::Edit, "", {200, 34, 410, 52}},
        {0, ControlKind::Static, "Paper width (mm)", {10, 64, 200, 82}},
        {PaperWidthEdit, ControlKind::Edit, "", {200, 64, 280, 82}},
        {0, ControlKind::Static, "Paper height (mm)", {10, 88, 200, 106}},
        {PaperHeightEdit, ControlKind::Edit, "", {200, 88, 280, 106}},
        {0, ControlKind::Static, "Pixels per inch", {10, 112, 200, 130}},
        {ResolutionEdit, ControlKind::Edit, "", {200, 112, 280, 130}},
        {IDOK, ControlKind::Button, "OK", {220, 160, 310, 188}},
        {IDCANCEL, ControlKind::Button, "Cancel", {320, 160, 410, 188}},
    };
    if (!CreateIndirect(t, m_owner))
        return -1;
    return RunCreatedModal();
}

bool PrinterSetupDialog::OnInitDialog()
{
    Dialog::OnInitDialog();
    PrinterDevice p = DefaultPrinter().value_or(PrinterDevice{});
    SetDlgItemText(FolderEdit, p.folder);
    SetDlgItemText(QueueEdit, p.queue);
    SetDlgItemText(PaperWidthEdit, std::to_string(p.widthMm));
    SetDlgItemText(PaperHeightEdit, std::to_string(p.heightMm));
    SetDlgItemText(ResolutionEdit, std::to_string(p.dpi));
    return true;
}

void PrinterSetupDialog::OnOK()
{
    PrinterDevice p;
    p.folder = GetDlgItemText(FolderEdit);
    p.queue = GetDlgItemText(QueueEdit);
    const struct {
        int id, low, high;
        int* value;
        const char* what;
    } numbers[] = {
        {PaperWidthEdit, 20, 5000, &p.widthMm, "The paper width must lie between 20 and 5000 mm."},
        {PaperHeightEdit, 20, 5000, &p.heightMm, "The paper height must lie between 20 and 5000 mm."},
        {ResolutionEdit, 72, 1200, &p.dpi, "The resolution must lie between 72 and 1200 pixels per inch."}};
    for (const auto& n : numbers) {
        const std::string text = GetDlgItemText(n.id);
        char* end = nullptr;
        const long v = std::strtol(text.c_str(), &end, 10);
        if (end == text.c_str() || *end != '\0' || v < n.low || v > n.high) {
            Warn(*this, n.what);
            FocusControl(*this, n.id);
            return;
        }
        *n.value = int(v);
    }
    std::error_code ec;
    if (!p.folder.empty() && !std::filesystem::is_directory(p.folder, ec)) {
        Warn(*this, "The folder " + p.folder + " does not exist.");
        FocusControl(*this, FolderEdit);
        return;
    }
    if (!SaveDefaultPrinter(p)) {
        Warn(*this, "The printer could not be written into the settings.");
        return;
    }
    EndDialog(IDOK);
}

int RunPrinterSetupDialog(Window* owner)
{
    PrinterSetupDialog dialog(owner);
    return dialog.DoModal() == IDOK ? 1 : 0;
}

}  // namespace platform
