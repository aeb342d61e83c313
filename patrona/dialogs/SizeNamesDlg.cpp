// The size-names dialog and its grid.

#include "patrona/dialogs/SizeNamesDlg.h"

#include <algorithm>

#include "patrona/grading/RuleSizeTable.h"
#include "patrona/piece/ModelHooks.h"
#include "platform/profile.h"

using platform::ControlKind;

namespace {
constexpr int MessageBoxExclamation = 8240;
constexpr int SizeNamesDeleteKey = 0x2E;
constexpr int SectionNamesBuffer = 256;  // section names, each with its terminator

void Warn(int id, const char* fallback)
{
    CallHook(ModelHooks().AppMessageBox, 0, LoadResText(id, fallback), MessageBoxExclamation);
}

// The set names as far as they fit the buffer the dialog reads them into.
std::vector<std::string> SetNames()
{
    std::vector<std::string> names;
    size_t used = 1;  // the closing terminator
    for (const std::string& name : platform::GetProfileSections(SulmarIniFile)) {
        if (used + name.size() + 1 > static_cast<size_t>(SectionNamesBuffer))
            break;
        used += name.size() + 1;
        names.push_back(name);
    }
    return names;
}
}  // namespace

// ---- the grid ----

void CSizesNamesGrid::SetModified(bool modified)
{
    if (m_modified == modified)
        return;
    m_modified = modified;
    if (onModifiedChanged)
        onModifiedChanged();
}

void CSizesNamesGrid::Fill()
{
    LockUpdate(true);
    SetRowCount(m_lists.GetCount() + 1);
    SetColCount(m_lists.GetLongestList() + 1);
    for (int r = 1; r <= GetRowCount(); ++r)
        for (int c = 1; c <= GetColCount(); ++c)
            SetValueRange(r, c, "");
    for (int i = 0; i < m_lists.GetCount(); ++i) {
        const CSizeNameList& list = m_lists.GetList(i);
        for (size_t j = 0; j < list.size(); ++j)
            SetValueRange(i + 1, static_cast<int>(j) + 1, list[j]);
    }
    LockUpdate(false);
}

void CSizesNamesGrid::RebuildListsFromGrid()
{
    m_lists.RemoveAll();
    for (int r = 1; r <= GetRowCount(); ++r) {
        CSizeNameList list;
        for (int c = 1; c <= GetColCount(); ++c)
            if (std::string name = GetValueRowCol(r, c); !name.empty())
                list.push_back(std::move(name));
        if (!list.empty())
            m_lists.AddList(std::move(list));
    }
}

bool CSizesNamesGrid::OtherCellHolds(int row, int col, const std::string& name) const
{
    for (int r = 1; r <= GetRowCount(); ++r)
        for (int c = 1; c <= GetColCount(); ++c)
            if ((r != row || c != col) && GetValueRowCol(r, c) == name)
                return true;
    return false;
}

bool CSizesNamesGrid::HasDuplicateName(int* row, int* col) const
{
    for (int r = 1; r <= GetRowCount(); ++r)
        for (int c = 1; c <= GetColCount(); ++c) {
            const std::string name = GetValueRowCol(r, c);
            if (!name.empty() && OtherCellHolds(r, c, name)) {
                if (row)
                    *row = r;
                if (col)
                    *col = c;
                return true;
            }
        }
    return false;
}

bool CSizesNamesGrid::OnValidateCell(int row, int col, const std::string& text)
{
    if (m_validating || text.empty() || row < 1 || col < 1)
        return true;
    m_validating = true;
    bool accepted = true;
    if (m_lists.AddName(text, row - 1)) {
        SetModified(true);
        if (row == GetRowCount())
            SetRowCount(row + 1);
        if (col == GetColCount())
            SetColCount(col + 1);
    } else if (OtherCellHolds(row, col, text)) {
        SetValueRange(row, col, "");
        Warn(SizeNameTakenStringId, "This size name is already in a list.");
        accepted = false;
    }
    m_validating = false;
    return accepted;
}

bool CSizesNamesGrid::ProcessKeys(int vk, unsigned flags)
{
    if (vk == SizeNamesDeleteKey && !IsEditing()) {
        SetModified(true);
        int row = 0, col = 0;
        const bool current = GetCurrentCell(row, col);
        if (current && row >= 1 && col >= 1)
            SetValueRange(row, col, "");
        RebuildListsFromGrid();
        Fill();
        return true;
    }
    return CLumGXGridWnd::ProcessKeys(vk, flags);
}

void RegisterSizesNamesGridClass()
{
    RegisterGridWindowClass(CSizesNamesGrid::ClassName, [] { return std::make_unique<CSizesNamesGrid>(); });
}

// ---- the dialog ----

CSizeNameListsDlg::CSizeNameListsDlg(platform::Window* parent) : CInMemoryDialog() { SetOwner(parent); }

CSizeNameListsDlg::~CSizeNameListsDlg() = default;

platform::DialogTemplate CSizeNameListsDlg::BuildTemplate() const
{
    platform::DialogTemplate t;
    t.caption = "Size names";
    t.rect = {0, 0, 520, 360};
    t.controls.push_back({-1, ControlKind::Static, "Set of lists", {10, 12, 100, 30}});
    t.controls.push_back({SetCombo, ControlKind::ComboBox, "", {105, 10, 330, 200}});
    t.controls.push_back({GridId, ControlKind::Grid, CSizesNamesGrid::ClassName, {10, 40, 510, 310}});
    t.controls.push_back({platform::IDOK, ControlKind::DefButton, "OK", {330, 320, 415, 350}});
    t.controls.push_back({platform::IDCANCEL, ControlKind::Button, "Cancel", {425, 320, 510, 350}});
    return t;
}

bool CSizeNameListsDlg::OnInitDialog()
{
    CInMemoryDialog::OnInitDialog();
    if (!IsGridWindowClassRegistered(CSizesNamesGrid::ClassName))
        RegisterSizesNamesGridClass();
    std::unique_ptr<CLumGXGridWnd> made =
        CreateRegisteredGrid(CSizesNamesGrid::ClassName, GetDlgItem(GridId));
    if (auto* grid = dynamic_cast<CSizesNamesGrid*>(made.get())) {
        made.release();
        m_grid.reset(grid);
    } else {
        m_grid = std::make_unique<CSizesNamesGrid>();
        m_grid->Attach(GetDlgItem(GridId));
    }
    m_grid->SetUndoRecording(false);
    m_grid->SetColWidth(0, 0, 0);   // no header column
    m_grid->SetRowHeight(0, 0, 0);  // no header row
    m_grid->SetRowCount(2);
    m_grid->SetColCount(2);
    m_grid->onModifiedChanged = [this] { UpdateComboState(); };

    platform::Window* combo = GetDlgItem(SetCombo);
    const std::vector<std::string> names = SetNames();
    combo->SetItems(names);
    const std::string inUse =
        platform::GetProfileString(PatronaProfileFile, PreferenceSection, SizesNameListKey);
    int selected = combo->FindStringExact(-1, inUse);
    if (selected < 0 && !names.empty())
        selected = 0;
    if (selected >= 0) {
        combo->SetCurSel(selected);
        combo->SetWindowText(names[static_cast<size_t>(selected)]);
        LoadSet(names[static_cast<size_t>(selected)]);
    }
    UpdateComboState();
    return true;
}

void CSizeNameListsDlg::LoadSet(const std::string& section)
{
    m_grid->Lists().Load(section);
    m_grid->Fill();
}

void CSizeNameListsDlg::UpdateComboState()
{
    if (platform::Window* combo = GetDlgItem(SetCombo))
        combo->EnableWindow(!m_grid->IsModified());
}

bool CSizeNameListsDlg::OnCommand(int id, int code)
{
    if (id == SetCombo && code == platform::CBN_SELCHANGE) {
        platform::Window* combo = GetDlgItem(SetCombo);
        const std::string name = combo->GetCurSel() >= 0 ? combo->GetItemText(combo->GetCurSel()) : "";
        if (!name.empty()) {
            combo->SetWindowText(name);
            LoadSet(name);
        }
        return true;
    }
    if (id == GridId && code == platform::GN_CELLEDIT) {
        m_grid->OnControlNotify(code);
        return true;
    }
    return CInMemoryDialog::OnCommand(id, code);
}

void CSizeNameListsDlg::OnOK()
{
    m_grid->TransferCurrentCell();
    const std::string set = GetDlgItemText(SetCombo);
    if (set.empty()) {
        Warn(SizeNameSetEmptyStringId, "Enter a name for the set of lists.");
        return;
    }
    // The set's name is its section in Sulmar.ini: one the file cannot hold is refused here,
    // saying why, before anything is written.
    if (const std::string problem = platform::SettingsSectionNameProblem(set); !problem.empty()) {
        CallHook(ModelHooks().AppMessageBox, 0,
                 "The set name \"" + set + "\" cannot be used: " + problem + ". Choose another name.",
                 MessageBoxExclamation);
        return;
    }
    if (m_grid->HasDuplicateName()) {
        Warn(SizeNameTwiceStringId, "A size name stands in two places.");
        return;
    }
    m_grid->RebuildListsFromGrid();
    // The settings file that refuses the lists is told here alone, with why.
    bool saved = false;
    const std::string unsaved = platform::CatchSettingsNotSaved([&] { saved = m_grid->Lists().Save(set); });
    if (!saved) {
        CallHook(ModelHooks().AppMessageBox, 0,
                 unsaved.empty() ? std::string("Sulmar.ini could not be written; nothing was saved.")
                                 : "The size name lists were not saved.\n" + unsaved,
                 MessageBoxExclamation);
        return;
    }
    SetCurrentSizeNameLists(m_grid->Lists(), set);
    ReloadRuleTable(GetCurrentRuleTable(), nullptr, 0);
    EndDialog(platform::IDOK);
}

int RunSizeNamesDialog(platform::Window* parent)
{
    CSizeNameListsDlg dialog(parent);
    return dialog.DoModal() == platform::IDOK ? 1 : 0;
}
