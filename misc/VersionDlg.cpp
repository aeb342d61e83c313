// The versions dialog: the history as a table; versions are deleted, opened,
// stripped of their copies and their comments shown.
#include <algorithm>
#include <exception>

#include "misc/VersionDlg.h"

namespace {

// Builds one list row with a tab between cells and none at the end: the cells "a" and "b", line
// end, "c" give "a", tab, "b c".
std::string JoinRow(const std::vector<std::string>& cells)
{
    std::string row;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i)
            row += '\t';
        std::string cell = cells[i];
        // A tab or line end in a comment must not split the row.
        std::replace_if(
            cell.begin(), cell.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
        row += cell;
    }
    return row;
}

}  // namespace

// The history is used in place, not copied, so edits reach the caller's object at once. It may be
// null: the methods test it, and the list then shows just its titles.
CVersionsDlgWnd::CVersionsDlgWnd(CVersionsData* history, platform::Window* parent)
    : CLumDialog(IDD_MISC_VERSIONS, parent), m_pVersions(history)
{}

bool CVersionsDlgWnd::OnInitDialog()
{
    CLumDialog::OnInitDialog();
    // Must precede RefreshAsList, which takes the titles row from m_columns.
    CreateColumns();
    RefreshAsList();
    CheckDlgButton(IDC_VER_AUTOSAVE, m_pVersions && m_pVersions->GetAutomaticSaveVersion()
                                         ? platform::BST_CHECKED
                                         : platform::BST_UNCHECKED);
    OnCommandId(IDC_VER_OPEN, [this] { OnOpen(); });
    OnCommandId(IDC_VER_DELETE, [this] { OnDelete(); });
    OnCommandId(IDC_VER_REMOVECOPY, [this] { OnRemoveCopy(); });
    OnCommandId(IDC_VER_COMMENTS, [this] { OnViewComments(); });
    OnCommandId(IDC_VER_AUTOSAVE, [this] { OnAutoSave(); });
    OnCommandId(IDC_VER_CLOSE, [this] { EndDialog(m_changed); });
    UpdateButtons();
    // The owner's hook runs last, when the list is filled and the buttons are bound; its zero or
    // nonzero answer becomes the result.
    return m_pOwner ? m_pOwner->OnInitDialog() != 0 : true;
}

// OK, Cancel and the close button end alike: edits have already been made in the history, so there
// is nothing to confirm or undo, just the change flag to report.
void CVersionsDlgWnd::OnOK() { EndDialog(m_changed); }

void CVersionsDlgWnd::OnCancel() { EndDialog(m_changed); }

bool CVersionsDlgWnd::OnCommand(int id, int code)
{
    if (id == IDC_VER_LIST) {
        OnListChanged(code);
        return true;
    }
    const bool handled = CLumDialog::OnCommand(id, code);
    // The command may have ended the dialog, so the buttons are touched only while the window
    // exists.
    if (IsWindow())
        UpdateButtons();
    return handled;
}

void CVersionsDlgWnd::CreateColumns()
{
    static const int kTitles[] = {IDS_VER_COL_DATE, IDS_VER_COL_SAVEDBY, IDS_VER_COL_COPY,
                                  IDS_VER_COL_COMMENTS};
    m_columns.clear();
    for (int i = 0; i < 4; ++i) {
        Column c;
        c.title = platform::ResText(kTitles[i]);
        const int len = static_cast<int>(c.title.size());
        // The width grows with the title's length: a title of 4 characters gives 89, 77, 81 or 258
        // for columns 0 to 3.
        c.width = i == 0 ? len + 85 : i == 1 ? len + 73 : i == 2 ? 2 * len + 73 : 2 * len + 250;
        c.index = i;
        m_columns.push_back(std::move(c));
    }
}

std::vector<std::string> CVersionsDlgWnd::RowTexts(int index) const
{
    const CVersionDetail* v = m_pVersions ? m_pVersions->GetAt(index) : nullptr;
    // No cells make an empty row, so a missing version still takes its place and the row numbers
    // below it hold.
    if (!v)
        return {};
    return {FormatVersionTime(v->GetDateAndTime()), v->GetSavedBy(),
            platform::ResText(v->GetContaineFile() ? IDS_VER_HASCOPY : IDS_VER_NOCOPY), v->GetComments()};
}

// The list's first row carries the column titles; version i is row i + 1.
void CVersionsDlgWnd::RefreshAsList()
{
    const int count = m_pVersions ? m_pVersions->GetItemCount() : 0;
    // Sized before the list is looked up, so the flags match the history even without a list. Each
    // refresh therefore drops the selection.
    m_selected.assign(static_cast<std::size_t>(count), 0);
    platform::Window* list = List();
    if (!list)
        return;
    list->ResetContent();
    std::vector<std::string> titles;
    for (const Column& c : m_columns)
        titles.push_back(c.title);
    list->AddString(JoinRow(titles));
    for (int i = 0; i < count; ++i)
        list->AddString(JoinRow(RowTexts(i)));
    list->SetCurSel(-1);
    // With the selection gone, the buttons that need one must be disabled again.
    UpdateButtons();
}

void CVersionsDlgWnd::SetItemSelected(int index, bool selected)
{
    if (index < 0 || index >= static_cast<int>(m_selected.size()))
        return;
    // The flags are the real selection and can mark several versions, while the list highlights
    // one row: the last one selected here.
    m_selected[static_cast<std::size_t>(index)] = selected ? 1 : 0;
    if (platform::Window* list = List()) {
        if (selected)
            list->SetCurSel(index + 1);
        else if (list->GetCurSel() == index + 1)
            list->SetCurSel(-1);
    }
    UpdateButtons();
}

void CVersionsDlgWnd::SelectOnly(int index)
{
    // An index out of range leaves no version selected. SetItemSelected then returns before it
    // updates the buttons, which is why they are updated again below.
    std::fill(m_selected.begin(), m_selected.end(), 0);
    SetItemSelected(index, true);
    UpdateButtons();
}

bool CVersionsDlgWnd::IsItemSelected(int index) const
{
    return index >= 0 && index < static_cast<int>(m_selected.size()) &&
           m_selected[static_cast<std::size_t>(index)];
}

std::vector<int> CVersionsDlgWnd::GetSelectedItems() const
{
    std::vector<int> out;
    for (std::size_t i = 0; i < m_selected.size(); ++i)
        if (m_selected[i])
            out.push_back(static_cast<int>(i));
    return out;
}

int CVersionsDlgWnd::SingleSelection() const
{
    const std::vector<int> sel = GetSelectedItems();
    // None and several both give -1, so opening and comments need exactly one selected version.
    return sel.size() == 1 ? sel[0] : -1;
}

void CVersionsDlgWnd::UpdateButtons()
{
    if (!IsWindow() || !m_pVersions)
        return;
    // Rules for the buttons: opening needs one version with a copy, comments one version, deletion
    // at least one, and removing copies at least one selected version that has a copy.
    const std::vector<int> sel = GetSelectedItems();
    const int single = SingleSelection();
    bool anyCopy = false;
    for (int i : sel)
        if (const CVersionDetail* v = m_pVersions->GetAt(i); v && v->GetContaineFile())
            anyCopy = true;
    const CVersionDetail* one = single >= 0 ? m_pVersions->GetAt(single) : nullptr;
    auto enable = [this](int id, bool on) {
        if (platform::Window* w = GetDlgItem(id))
            w->EnableWindow(on);
    };
    enable(IDC_VER_OPEN, one && one->GetContaineFile());
    enable(IDC_VER_DELETE, !sel.empty());
    enable(IDC_VER_REMOVECOPY, anyCopy);
    enable(IDC_VER_COMMENTS, one != nullptr);
}

void CVersionsDlgWnd::OnListChanged(int code)
{
    // The list on screen selects one row at a time; the titles row selects none.
    if (code == platform::LBN_SELCHANGE) {
        // Replaces a multiple selection made through SetItemSelected by the row picked on screen.
        std::fill(m_selected.begin(), m_selected.end(), 0);
        if (platform::Window* list = List()) {
            const int row = list->GetCurSel();
            // Refuses -1, no row, and 0, the titles; row 3 marks version 2.
            if (row >= 1 && row - 1 < static_cast<int>(m_selected.size()))
                m_selected[static_cast<std::size_t>(row - 1)] = 1;
        }
    } else if (code == platform::LBN_DBLCLK) {
        const int single = SingleSelection();
        const CVersionDetail* v = single >= 0 && m_pVersions ? m_pVersions->GetAt(single) : nullptr;
        // The same condition as the open button's, so a double click on a version without a copy
        // does nothing.
        if (v && v->GetContaineFile())
            OnOpen();
    }
    if (IsWindow())
        UpdateButtons();
}

void CVersionsDlgWnd::OnOpen()
{
    const int single = SingleSelection();
    if (single < 0 || !m_pOwner)
        return;
    // A result of 0 closes the dialog. Any other result, or an exception from the owner, leaves it
    // open for another choice.
    int result = 1;
    try {
        result = m_pOwner->OpenFile(single);
    } catch (const std::exception&) {
        result = 1;
    }
    if (result == 0)
        EndDialog(m_changed);
    RefreshAsList();
}

void CVersionsDlgWnd::OnDelete()
{
    if (!m_pVersions)
        return;
    // A copy of the indexes in ascending order, which the reverse walk below relies on. With
    // versions 1 and 3 selected, 3 goes first and 1 still names the same version.
    const std::vector<int> sel = GetSelectedItems();
    if (sel.empty())
        return;
    // From the last: the indexes still to delete stay valid.
    for (auto it = sel.rbegin(); it != sel.rend(); ++it)
        m_pVersions->Delete(*it);
    m_changed = 1;
    // Needed after a deletion: the rows and selection flags still have the old count.
    RefreshAsList();
}

void CVersionsDlgWnd::OnRemoveCopy()
{
    if (!m_pVersions)
        return;
    const std::vector<int> sel = GetSelectedItems();
    if (sel.empty())
        return;
    // The versions themselves stay in the history, so the indexes do not shift and the order does
    // not matter.
    for (int i : sel)
        if (CVersionDetail* v = m_pVersions->GetAt(i))
            v->SetContaineFile(0);
    m_changed = 1;
    RefreshAsList();
}

void CVersionsDlgWnd::OnViewComments()
{
    const int single = SingleSelection();
    if (single < 0 || !m_pOwner)
        return;
    // Nonzero from the owner means that the history changed; an exception counts as no change. The
    // flag is never cleared here, so earlier edits are still reported.
    int result = 0;
    try {
        result = m_pOwner->ViewComments(single);
    } catch (const std::exception&) {
        result = 0;
    }
    if (result)
        m_changed = 1;
}

void CVersionsDlgWnd::OnAutoSave()
{
    if (!m_pVersions)
        return;
    // Flips the setting in the history first and then sets the box from it, so the box shows what
    // is stored.
    m_pVersions->SetAutomaticSaveVersion(m_pVersions->GetAutomaticSaveVersion() ? 0 : 1);
    CheckDlgButton(IDC_VER_AUTOSAVE,
                   m_pVersions->GetAutomaticSaveVersion() ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    m_changed = 1;
}

// --- CVersionsDlg --------------------------------------------------------------

CVersionsDlg::CVersionsDlg(CVersionsData* history, platform::Window* parent)
    : m_pDlg(std::make_shared<CVersionsDlgWnd>(history, parent)), m_pVersions(history)
{}

CVersionsDlg::~CVersionsDlg() = default;

int CVersionsDlg::DoModal()
{
    if (!m_pDlg)
        return 0;
    // The window reaches OpenFile, ViewComments and the start hook through this pointer, so it
    // must be set before the dialog runs. It is cleared afterwards, and the handlers that need an
    // owner then do nothing.
    m_pDlg->m_pOwner = this;
    // Cleared for each run, so that a second run does not report the changes of the first.
    m_pDlg->m_changed = 0;
    const int result = m_pDlg->DoModal();
    m_pDlg->m_pOwner = nullptr;
    // However the dialog was closed, what the caller needs is whether the history changed.
    return result < 0 ? 0 : m_pDlg->m_changed;
}

void CVersionsDlg::RefreshAsList()
{
    // Does nothing while the dialog is not on screen; OnInitDialog fills the list when it opens.
    if (m_pDlg && m_pDlg->IsWindow())
        m_pDlg->RefreshAsList();
}

int CVersionsDlg::OnInitDialog() { return 1; }

// The default opens nothing, and its 1 keeps the dialog open.
int CVersionsDlg::OpenFile(int) { return 1; }

// The default shows nothing and reports no change.
int CVersionsDlg::ViewComments(int) { return 0; }

void CVersionsDlg::put_str(const char*, FILE*) {}
void CVersionsDlg::put_char(int, FILE*) {}
void CVersionsDlg::put_long(long, FILE*) {}
