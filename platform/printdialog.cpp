/*
 * Builds two modal dialogs from templates in code and turns their edit fields into a
 * PrinterDevice. In both, DoModal creates the controls, OnInitDialog fills them from the default
 * printer, and OnOK checks the numbers and the folder before it keeps anything, staying open when
 * one is refused. The set-up dialog writes its result into the settings; the print dialog holds it
 * in m_chosen, from where ChoosePrinter returns it.
 */
#include "platform/printdialog.h"

#include <cstdlib>
#include <filesystem>

#include "platform/focus.h"
#include "platform/messagebox.h"
#include "platform/printer.h"
#include "platform/profile.h"

namespace platform {

namespace {

void Warn(Window& dialog, const std::string& text)
{
    ShowMessage(text, dialog.GetWindowText(), MB_OK | MB_ICONEXCLAMATION);
}

// The whole text as a number in low..high, or nothing.
std::optional<int> ReadPrinterNumber(const std::string& text, int low, int high)
{
    // strtol leaves end at the start when there are no digits and short of the terminator when
    // something follows them, so "" and "12x" both fail. An overflowing number comes back as the
    // largest or smallest long, which lies outside low..high, so the cast to int loses nothing.
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != '\0' || v < low || v > high)
        return std::nullopt;
    return int(v);
}

// An empty folder is no error, as the queue is used then. With the error_code a path that cannot
// be examined counts as missing and does not throw.
bool PrinterFolderMissing(const std::string& folder)
{
    std::error_code ec;
    return !folder.empty() && !std::filesystem::is_directory(folder, ec);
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
    // -1 is not IDOK, so RunPrinterSetupDialog reports a failed creation as no change.
    if (!CreateIndirect(t, m_owner))
        return -1;
    return RunCreatedModal();
}

bool PrinterSetupDialog::OnInitDialog()
{
    Dialog::OnInitDialog();
    // Without a default printer the fields start from the struct's own values, so the dialog can
    // also set up the first one.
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
    // A fresh device is enough: SaveDefaultPrinter writes neither colors nor copies, so the Colors
    // entry stays as it was.
    PrinterDevice p;
    p.folder = GetDlgItemText(FolderEdit);
    p.queue = GetDlgItemText(QueueEdit);
    // Each row ties a field to its range, its target and its message. The ranges equal those
    // DefaultPrinter accepts; a wider one here would save a value that is replaced at the next
    // read.
    const struct {
        int id, low, high;
        int* value;
        const char* what;
    } numbers[] = {
        {PaperWidthEdit, 20, 5000, &p.widthMm, "The paper width must lie between 20 and 5000 mm."},
        {PaperHeightEdit, 20, 5000, &p.heightMm, "The paper height must lie between 20 and 5000 mm."},
        {ResolutionEdit, 72, 1200, &p.dpi, "The resolution must lie between 72 and 1200 pixels per inch."}};
    // Stops at the first refused field and puts the focus there. Nothing has been saved at this
    // point.
    for (const auto& n : numbers) {
        const std::optional<int> v = ReadPrinterNumber(GetDlgItemText(n.id), n.low, n.high);
        if (!v) {
            Warn(*this, n.what);
            FocusControl(*this, n.id);
            return;
        }
        *n.value = *v;
    }
    if (PrinterFolderMissing(p.folder)) {
        Warn(*this, "The folder " + p.folder + " does not exist.");
        FocusControl(*this, FolderEdit);
        return;
    }
    // A settings file that refuses the printer is told here alone, with why.
    bool saved = false;
    // The text can be empty although the save failed, so saved alone decides and the text only
    // adds the reason.
    const std::string unsaved = CatchSettingsNotSaved([&] { saved = SaveDefaultPrinter(p); });
    if (!saved) {
        Warn(*this, "The printer could not be written into the settings." +
                        (unsaved.empty() ? std::string() : "\n" + unsaved));
        return;
    }
    EndDialog(IDOK);
}

int RunPrinterSetupDialog(Window* owner)
{
    PrinterSetupDialog dialog(owner);
    return dialog.DoModal() == IDOK ? 1 : 0;
}

int PrintDialog::DoModal()
{
    DialogTemplate t;
    t.caption = "Print";
    t.rect = {0, 0, 420, 130};
    t.controls = {
        {0, ControlKind::Static, "Write a PDF file to the folder", {10, 10, 200, 28}},
        {FolderEdit, ControlKind::Edit, "", {200, 10, 410, 28}},
        {0, ControlKind::Static, "or print on the queue", {10, 34, 200, 52}},
        {QueueEdit, ControlKind::Edit, "", {200, 34, 410, 52}},
        {0, ControlKind::Static, "Number of copies", {10, 64, 200, 82}},
        {CopiesEdit, ControlKind::Edit, "", {200, 64, 260, 82}},
        {IDOK, ControlKind::DefButton, "OK", {220, 94, 310, 122}},
        {IDCANCEL, ControlKind::Button, "Cancel", {320, 94, 410, 122}},
    };
    if (!CreateIndirect(t, m_owner))
        return -1;
    return RunCreatedModal();
}

bool PrintDialog::OnInitDialog()
{
    Dialog::OnInitDialog();
    // DefaultPrinter leaves copies at 1, so the count starts there each time.
    m_chosen = DefaultPrinter().value_or(PrinterDevice{});
    SetDlgItemText(FolderEdit, m_chosen.folder);
    SetDlgItemText(QueueEdit, m_chosen.queue);
    SetDlgItemText(CopiesEdit, std::to_string(m_chosen.copies));
    return true;
}

void PrintDialog::OnOK()
{
    // Works on a copy, so a refused field leaves m_chosen as it was. Paper, resolution and colors
    // have no field here and come along from OnInitDialog.
    PrinterDevice p = m_chosen;
    p.folder = GetDlgItemText(FolderEdit);
    p.queue = GetDlgItemText(QueueEdit);
    const std::optional<int> copies = ReadPrinterNumber(GetDlgItemText(CopiesEdit), 1, 999);
    if (!copies) {
        Warn(*this, "The number of copies must lie between 1 and 999.");
        FocusControl(*this, CopiesEdit);
        return;
    }
    p.copies = *copies;
    if (PrinterFolderMissing(p.folder)) {
        Warn(*this, "The folder " + p.folder + " does not exist.");
        FocusControl(*this, FolderEdit);
        return;
    }
    m_chosen = p;
    EndDialog(IDOK);
}

std::optional<PrinterDevice> ChoosePrinter(Window* owner)
{
    PrintDialog dialog(owner);
    // A failed creation counts as a cancel, so Chosen is read only after OnOK has accepted the
    // fields.
    if (dialog.DoModal() != IDOK)
        return std::nullopt;
    return dialog.Chosen();
}

}  // namespace platform
