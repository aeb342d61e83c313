// The grade table's dialogs and the main window's commands on the table.

#include "patrona/dialogs/GradeTableDlg.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "lumdialogs/FileSelect.h"
#include "patrona/canvas/Board.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/dialogs/GradeDialog.h"
#include "patrona/dialogs/GradeRecords.h"
#include "patrona/grading/GradeTable.h"
#include "patrona/grading/RuleLibrary.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/ModelHooks.h"

using platform::ControlKind;

namespace {

// Runs the dialogs that create and edit the grade table, and the commands that open, create, edit
// or release it. The dialogs work straight on the shared table rather than on a copy; only the
// write to disk waits for OK. WriteTable takes its target from CurrentRuleFilePath, so that path
// has to be set before the call. In the editing dialog one position, the first size shown, drives
// the captions, the record lines and the scroll bar together, and a record is addressed by its
// line in the list.
int Message(const std::string& text, int flags)
{
    return CallHook(ModelHooks().AppMessageBox, 0, text, flags);
}

bool Readable(const std::string& path)
{
    // Tests just that the file opens; its content is judged by ReadGradeTableFile.
    std::ifstream in(path, std::ios::binary);
    return in.good();
}

// Writes the table to CurrentRuleFilePath; says so when it cannot.
bool WriteTable()
{
    const CBoardWaitCursor wait;
    if (WriteGradeTableFile(CurrentRuleFilePath()))
        return true;
    Message(LoadResText(GradeFileNotWrittenStringId, "The file could not be created.") + "\n" +
                CurrentRuleFilePath(),
            platform::MB_OK | platform::MB_ICONEXCLAMATION | platform::MB_TASKMODAL);
    return false;
}

// The trailing pair of bars ends the filter list, so anything put in front has to end in a single
// bar.
std::string AllFilesFilter() { return LoadResText(60451, "All files (*.*)|*.*||"); }

}  // namespace

// ---- NEW_RULIB ----------------------------------------------------------------------------

CNewGradeTableDlg::CNewGradeTableDlg(platform::Window* parent) { SetOwner(parent); }

platform::DialogTemplate CNewGradeTableDlg::BuildTemplate() const
{
    platform::DialogTemplate t;
    t.caption = "New grade table";
    t.rect = {0, 0, 380, 160};
    AddControl(t, 0, ControlKind::Static, "File name:", {10, 14, 100, 32});
    AddControl(t, FileNameEdit, ControlKind::Edit, "", {110, 10, 370, 32});
    AddControl(t, FolderText, ControlKind::Static, "", {110, 40, 370, 58});
    AddControl(t, 0, ControlKind::Static, "Table name:", {10, 72, 100, 90});
    AddControl(t, TableNameEdit, ControlKind::Edit, "", {110, 68, 370, 90});
    AddControl(t, platform::IDOK, ControlKind::DefButton, "OK", {200, 120, 280, 146},
               platform::kStyleDisabled);
    AddControl(t, platform::IDCANCEL, ControlKind::Button, "Cancel", {290, 120, 370, 146});
    return t;
}

bool CNewGradeTableDlg::OnInitDialog()
{
    const bool result = CInMemoryDialog::OnInitDialog();
    std::error_code ec;
    // The error_code overload does not throw; if the folder cannot be determined, the text is
    // empty.
    SetDlgItemText(FolderText, std::filesystem::current_path(ec).string());
    if (platform::Window* ok = GetDlgItem(platform::IDOK))
        ok->EnableWindow(false);
    return result;
}

bool CNewGradeTableDlg::OnCommand(int id, int code)
{
    if (id == FileNameEdit && code == platform::EN_CHANGE) {
        if (platform::Window* ok = GetDlgItem(platform::IDOK))
            ok->EnableWindow(!GetDlgItemText(FileNameEdit).empty());
        return true;
    }
    return CInMemoryDialog::OnCommand(id, code);
}

// The cut to 79 characters comes before the extension is added, so the result can be four longer.
// The full stop is looked for behind the last backslash, so that one in a folder name does not
// count: C:\v1.2\coat becomes C:\v1.2\coat.rul, while coat.txt stays as typed.
std::string CNewGradeTableDlg::FileNameFor(const std::string& typed)
{
    std::string name = typed.substr(0, FileNameMaxLength);
    const size_t cut = name.find_last_of('\\');
    const std::string part = cut == std::string::npos ? name : name.substr(cut + 1);
    if (part.find('.') == std::string::npos)
        name += ".rul";
    return name;
}

void CNewGradeTableDlg::OnOK()
{
    const std::string file = FileNameFor(GetDlgItemText(FileNameEdit));
    // An empty name comes back as the bare extension, and the dialog then stays open.
    if (file == ".rul")
        return;
    const size_t cut = file.find_last_of('\\');
    const std::string part = cut == std::string::npos ? file : file.substr(cut + 1);
    if (Readable(file)) {
        std::string question =
            LoadResText(GradeFileExistsQuestion, "The file %s already exists. Replace it?");
        if (const size_t at = question.find("%s"); at != std::string::npos)
            question.replace(at, 2, part);
        // Any answer but Yes closes the dialog as cancelled, before the table in memory is
        // cleared.
        if (Message(question, platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_TASKMODAL) !=
            platform::IDYES) {
            EndDialog(platform::IDCANCEL);
            return;
        }
    }
    const CBoardWaitCursor wait;
    ClearGradeTable();
    if (CgradeDialog* bar = GradeDialogBar())
        bar->SetDlgItemText(gradebar::RuleEdit, "");
    CGradeTable& table = GradeTable();
    // Names are appended, so the table must have been cleared first. The size count and base index
    // are taken over along with them, so that table size i stands for design size i.
    for (int i = 0; i < Design().SizeCount; ++i)
        table.sizeNames.push_back(
            std::string(Design().SizeTable[i].GetName()).substr(0, GradeSizeNameMaxLength));
    RuleDataSizes().RuleSizeCount = Design().SizeCount;
    RuleDataSizes().RuleBaseIndex = Design().BaseSizeIndex;
    // WriteTable reads its target from here, so the path is set first. If the write fails, the
    // dialog stays open with the new table already in memory.
    CurrentRuleFilePath() = file;
    table.name = GetDlgItemText(TableNameEdit).substr(0, GradeTableNameMaxLength);
    if (WriteTable())
        EndDialog(platform::IDOK);
}

// ---- RULIB ------------------------------------------------------------------------------

CGradeTableDlg::CGradeTableDlg(platform::Window* parent) { SetOwner(parent); }

platform::DialogTemplate CGradeTableDlg::BuildTemplate() const
{
    platform::DialogTemplate t;
    t.caption = "Grade table";
    // The size scroll bar runs along the bottom edge, below the buttons.
    t.rect = {0, 0, 520, 400};
    AddControl(t, 0, ControlKind::Static, "File:", {10, 14, 90, 32});
    AddControl(t, PathEdit, ControlKind::Edit, "", {100, 10, 510, 32}, platform::kStyleReadOnly);
    AddControl(t, 0, ControlKind::Static, "Table name:", {10, 44, 90, 62});
    AddControl(t, NameEdit, ControlKind::Edit, "", {100, 40, 300, 62});
    for (int k = 0; k < ShownSizes; ++k)
        AddControl(t, FirstSizeCaption + k, ControlKind::Static, "", {140 + 90 * k, 74, 225 + 90 * k, 92});
    AddControl(t, RecordList, ControlKind::ListBox, "", {10, 96, 510, 330});
    AddControl(t, DeleteButton, ControlKind::Button, "Delete", {10, 340, 100, 366}, platform::kStyleDisabled);
    AddControl(t, ApplyRecord, ControlKind::Button, "Apply", {110, 340, 200, 366});
    AddControl(t, platform::IDOK, ControlKind::DefButton, "OK", {340, 340, 420, 366});
    AddControl(t, platform::IDCANCEL, ControlKind::Button, "Cancel", {430, 340, 510, 366});
    return t;
}

int CGradeTableDlg::ScrolledPosition(int p, int code, int thumb)
{
    // The upper limit is applied first and 0 last, so a table with fewer than 3 sizes, whose limit
    // is negative, still gives 0. With 8 sizes the limit is 5: a page right from 3 asks for 6 and
    // gets 5, and a page left from 2 asks for -1 and gets 0. An unknown code keeps p, brought into
    // the range.
    const int limit = RuleDataSizes().RuleSizeCount - 3;
    int q = p;
    switch (code) {
    case platform::SB_LINELEFT: q = p - 1; break;
    case platform::SB_LINERIGHT: q = p + 1; break;
    case platform::SB_PAGELEFT: q = p - 3; break;
    case platform::SB_PAGERIGHT: q = p + 3; break;
    case platform::SB_THUMBPOSITION: q = thumb; break;
    case platform::SB_LEFT: q = 0; break;
    case platform::SB_RIGHT: q = limit; break;
    default: break;
    }
    return std::max(std::min(q, limit), 0);
}

void CGradeTableDlg::FillList()
{
    const CGradeTable& table = GradeTable();
    // At the last position three sizes remain, so the fourth caption has to be blanked: with 6
    // sizes and position 3, the captions show the sizes at indices 3, 4 and 5, then nothing.
    for (int k = 0; k < ShownSizes; ++k) {
        const int size = m_position + k;
        SetDlgItemText(FirstSizeCaption + k,
                       size < static_cast<int>(table.sizeNames.size()) ? table.sizeNames[size_t(size)] : "");
    }
    if (platform::Window* list = GetDlgItem(RecordList)) {
        list->ResetContent();
        for (const CGradeTableRecord& record : table.records)
            list->AddString(FormatGradeRecordLine(record, m_position));
    }
    // This range must stay equal to the limit in ScrolledPosition, or the bar and the captions
    // would part.
    SetScrollBar(false, std::max(RuleDataSizes().RuleSizeCount - 3, 0), m_position);
}

bool CGradeTableDlg::OnInitDialog()
{
    const bool result = CInMemoryDialog::OnInitDialog();
    m_position = 0;
    m_changed = false;
    SetDlgItemText(PathEdit, CurrentRuleFilePath());
    SetDlgItemText(NameEdit, GradeTable().name);
    if (platform::Window* remove = GetDlgItem(DeleteButton))
        remove->EnableWindow(false);
    FillList();
    return result;
}

void CGradeTableDlg::OnScroll(bool vertical, int code, int pos)
{
    if (vertical)
        return;
    const int next = ScrolledPosition(m_position, code, pos);
    // An unchanged position returns early, because refilling the list would drop its selection.
    if (next == m_position)
        return;
    m_position = next;
    FillList();
}

bool CGradeTableDlg::OnCommand(int id, int code)
{
    platform::Window* list = GetDlgItem(RecordList);
    if (id == RecordList) {
        if (platform::Window* remove = GetDlgItem(DeleteButton))
            remove->EnableWindow(list && list->GetCurSel() >= 0);
        // ApplySelectedGradeRecord looks the list up by GradeRecordList, which has to stay the
        // same id as RecordList.
        if (code == platform::LBN_DBLCLK)
            ApplySelectedGradeRecord(*this);
        return true;
    }
    if (id == DeleteButton) {
        const int line = list ? list->GetCurSel() : -1;
        if (line < 0)
            return true;
        // Line and record are deleted together, so that list lines remain indices into the table's
        // records. The table in memory changes at once; m_changed has OnOK write it to the file.
        list->DeleteString(line);
        DeleteGradeRecord(line);
        const CGradeTable& table = GradeTable();
        if (CgradeDialog* bar = GradeDialogBar())
            bar->SetDlgItemText(gradebar::RuleEdit, table.current >= 0
                                                        ? table.records[size_t(table.current)].name
                                                        : std::string());
        if (platform::Window* remove = GetDlgItem(DeleteButton))
            remove->EnableWindow(false);
        m_changed = true;
        return true;
    }
    if (id == ApplyRecord) {
        ApplySelectedGradeRecord(*this);
        return true;
    }
    return CInMemoryDialog::OnCommand(id, code);
}

void CGradeTableDlg::OnOK()
{
    const std::string name = GetDlgItemText(NameEdit).substr(0, GradeTableNameMaxLength);
    // Without a deletion or a new name the file is left alone.
    if (m_changed || name != GradeTable().name) {
        GradeTable().name = name;
        if (!WriteTable())
            return;
    }
    EndDialog(platform::IDOK);
}

// ---- the main window's commands ---------------------------------------------------------

void NewGradeTableCommand()
{
    CNewGradeTableDlg dialog(BoardViewState().BoardWindow);
    dialog.DoModal();
}

void OpenGradeTableCommand()
{
    const std::string filter = "(*.rul)|*.rul|" + AllFilesFilter();
    std::string path, extension;
    if (!SelectAllFile(1, "*.rul", nullptr, filter.c_str(), "rul", BoardViewState().BoardWindow, path,
                       extension))
        return;
    std::string error;
    // A file that does not open leaves error empty, so the message then has no second line.
    if (!Readable(path) || !ReadGradeTableFile(path, &error)) {
        std::string text =
            LoadResText(NotAGradeTableStringId, "The file could not be read as a grade table.");
        if (!error.empty())
            text += "\n" + error;
        Message(text, platform::MB_OK | platform::MB_ICONEXCLAMATION | platform::MB_TASKMODAL);
        return;
    }
    // The path is taken over after a successful read, so a failed one does not redirect later
    // writes.
    CurrentRuleFilePath() = path;
}

void EditGradeTableCommand()
{
    CGradeTableDlg dialog(BoardViewState().BoardWindow);
    dialog.DoModal();
}

void ReleaseGradeTableCommand() { FreeGradeTable(); }
