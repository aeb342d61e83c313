/*
 * Runs the Find page: it carries the criteria between the dialog's controls and the profile, gives
 * them to the results list for a search, and passes selected rows to the host's file callbacks. It
 * also defines the helpers the pages inherit or use, namely the wait cursor, the OK/Cancel
 * question and the message that lists failures. Load fills the controls when the dialog opens and
 * Save writes them back on cancel, while Find reads the controls directly, so a search does not
 * depend on the profile. Commands clear the flag behind m_pStop before they work, and a refused
 * question sets it to 1, which ends the loops that test it.
 */
#include <algorithm>
#include <cctype>
#include <cstdio>

#include "finder/FinderDlg.h"
#include "finder/FinderPages.h"
#include "finder/FinderSheet.h"
#include "lumdialogs/FileSelect.h"
#include "misc/LumCombo.h"
#include "platform/focus.h"
#include "platform/profile.h"

namespace {

constexpr const char* kSection = "Finder";

struct CTextSetting {
    int id;
    const char* key;
    const char* def;
};
// Load and Save both walk this table, so a control added here is restored and remembered without
// further code. The keys are the names under which existing profiles hold the values; after a
// change of key the stored value is no longer found and def is used.
constexpr CTextSetting kTexts[] = {
    {CPropertyPageFind::IDC_NAME, "piece name", ""},
    {CPropertyPageFind::IDC_CODE, "piece code", ""},
    {CPropertyPageFind::IDC_DESCRIPTION, "piece description", ""},
    {CPropertyPageFind::IDC_MATERIAL, "material", ""},
    {CPropertyPageFind::IDC_STYLE_NAME, "style name", ""},
    {CPropertyPageFind::IDC_STYLE_FILE, "style file", ""},
    {CPropertyPageFind::IDC_PATTERN, "file name", "*.dsp"},
    {CPropertyPageFind::IDC_FOLDER, "path name", ""},
};
struct CCheckSetting {
    int id;
    const char* key;
};
constexpr CCheckSetting kChecks[] = {
    {CPropertyPageFind::IDC_SUBFOLDERS, "subdirectories"}, {CPropertyPageFind::IDC_CASE, "case sensetive"},
    {CPropertyPageFind::IDC_WHOLE_WORD, "whole word"},     {CPropertyPageFind::IDC_FILE_ROWS, "show pieces"},
    {CPropertyPageFind::IDC_CONFIRM_SAVE, "confirm save"},
};

// Every space after the first character that is not a space becomes "_".
std::string SpacesAsUnderscores(std::string text)
{
    // Leading spaces can stay because SetCriteria drops them: "  a b" becomes "  a_b" here and
    // "a_b" there. A trailing space does turn into "_", and a text of spaces alone passes
    // unchanged.
    const size_t first = text.find_first_not_of(' ');
    if (first != std::string::npos)
        std::replace(text.begin() + std::ptrdiff_t(first), text.end(), ' ', '_');
    return text;
}

std::string Lower(std::string text)
{
    // The cast matters for bytes above 127: where char is signed they would be negative, and
    // tolower is undefined for negative values other than EOF.
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string Limited(std::string text, size_t size = 255)
{
    if (text.size() > size)
        text.resize(size);
    return text;
}

}  // namespace

CFinderWaitCursor::CFinderWaitCursor(platform::Window* w) : m_w(w)
{
    // A null window makes both constructor and destructor do nothing. Otherwise the cursor found
    // here is put back later, not a fixed one, so a wait cursor nested in another restores Wait
    // and the outer one restores the first cursor.
    if (m_w) {
        m_old = platform::GetWindowCursor(*m_w);
        platform::SetWindowCursor(*m_w, platform::Cursor::Wait);
    }
}

CFinderWaitCursor::~CFinderWaitCursor()
{
    if (m_w)
        platform::SetWindowCursor(*m_w, m_old);
}

bool CFinderPage::OnSetActive()
{
    if (m_pSheet)
        m_pSheet->UpdateButtons(m_pSheet->TabOf(this));
    return platform::PropertyPage::OnSetActive();
}

bool CFinderPage::Confirm(const std::string& text)
{
    const std::string caption = m_pHost ? *m_pHost->m_pTitle : std::string();
    if (platform::MessageBox(m_pSheet, text, caption, platform::MB_OKCANCEL) == platform::IDOK)
        return true;
    // Cancel is recorded in the flag as well as returned, so a caller may ignore the result and
    // still have its loops stop, as FileCommand does with its second question.
    if (m_pStop)
        *m_pStop = 1;
    return false;
}

void CFinderPage::ShowFailures(int headingId, const std::string& argument,
                               const std::vector<std::string>& files)
{
    std::string text = platform::ResText(headingId);
    // Only the first "%s" is replaced, and by plain text substitution, so percent signs in the
    // argument or elsewhere in the heading stay as they are.
    if (const size_t at = text.find("%s"); at != std::string::npos)
        text.replace(at, 2, argument);
    for (size_t i = 0; i < files.size() && i < kListedFailures; ++i)
        text += "\n" + files[i];
    // With 25 failures the loop above lists 20 names and this line reports the other 5; with
    // exactly 20 nothing is added.
    if (files.size() > kListedFailures) {
        char more[200];
        std::snprintf(more, sizeof more, platform::ResText(IDS_MORE_FAILURES).c_str(),
                      int(files.size() - kListedFailures));
        text += "\n";
        text += more;
    }
    const std::string caption = m_pHost ? *m_pHost->m_pTitle : std::string();
    platform::MessageBox(m_pSheet, text, caption, platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

CPropertyPageFind::CPropertyPageFind() : CFinderPage(134) {}
CPropertyPageFind::~CPropertyPageFind() = default;

bool CPropertyPageFind::OnInitDialog()
{
    platform::PropertyPage::OnInitDialog();
    // The index pairs a control with its list, so kComboIds and kComboLists must keep the same
    // order: entry 0 gives IDC_NAME list 100.
    for (size_t i = 0; i < m_combos.size(); ++i) {
        m_combos[i] = std::make_unique<CLumCombo>();
        m_combos[i]->Initialize(kComboIds[i], this, kComboLists[i]);
    }
    if (m_pStop)
        *m_pStop = 0;
    Load();
    EnableControls(true);
    // The host is called last, when the controls already hold the remembered values and are
    // enabled.
    if (m_pHost)
        m_pHost->OnInitDialog(PAGE_FIND);
    return true;
}

void CPropertyPageFind::Load()
{
    // The folder is cut at kMaxFolder, the longest Find accepts, and the other texts at 255, the
    // same limit Limited applies.
    for (const CTextSetting& s : kTexts)
        SetDlgItemText(s.id, platform::GetProfileString(platform::kVelmoraIni, kSection, s.key, s.def)
                                 .substr(0, s.id == IDC_FOLDER ? CFinderResultList::kMaxFolder : 255));
    for (const CCheckSetting& s : kChecks)
        CheckDlgButton(s.id, platform::GetProfileInt(platform::kVelmoraIni, kSection, s.key, 0) ? 1 : 0);
    const int seam = platform::GetProfileInt(platform::kVelmoraIni, kSection, "seam", 2);
    // A stored value outside 0 to 4 falls back to 2, so 7 checks the button for seam 2, which is
    // 4441. The loop below sets all five buttons, leaving exactly one on.
    const int checked = seam >= 0 && seam <= 4 ? seam : 2;
    for (int v = 0; v < 5; ++v)
        CheckDlgButton(kSeamButtons[v], v == checked ? 1 : 0);
}

void CPropertyPageFind::Save()
{
    for (const CTextSetting& s : kTexts)
        platform::WriteProfileString(platform::kVelmoraIni, kSection, s.key, GetDlgItemText(s.id));
    for (const CCheckSetting& s : kChecks)
        platform::WriteProfileString(platform::kVelmoraIni, kSection, s.key,
                                     IsDlgButtonChecked(s.id) ? "1" : "0");
    platform::WriteProfileString(platform::kVelmoraIni, kSection, "show files",
                                 IsDlgButtonChecked(IDC_FILE_ROWS) ? "1" : "0");
    platform::WriteProfileString(platform::kVelmoraIni, kSection, "seam", std::to_string(Seam()));
}

void CPropertyPageFind::OnCancel()
{
    // Without a window there are no controls to read, and the profile keeps what it had.
    if (IsWindow())
        Save();
}

int CPropertyPageFind::Seam() const
{
    // The index in kSeamButtons is the seam value, not the order of the ids: 4439 means 3. With no
    // button checked the result is 2, the same default as in Load.
    for (int v = 0; v < 5; ++v)
        if (IsDlgButtonChecked(kSeamButtons[v]))
            return v;
    return 2;
}

void CPropertyPageFind::EnableControls(bool enable)
{
    // IDC_OPEN and IDC_FILE_COMMAND are not in this list, so their state is not touched here.
    for (int id : {int(IDC_FIND), int(IDC_NAME), int(IDC_CODE), int(IDC_DESCRIPTION), int(IDC_MATERIAL),
                   int(IDC_STYLE_NAME), int(IDC_STYLE_FILE), int(IDC_PATTERN), int(IDC_FOLDER),
                   int(IDC_SUBFOLDERS), int(IDC_WHOLE_WORD), int(IDC_CONFIRM_SAVE), int(IDC_FILE_ROWS),
                   int(IDC_CHOOSE_STYLE), int(IDC_CASE)})
        if (platform::Window* w = GetDlgItem(id))
            w->EnableWindow(enable);
    for (int id : kSeamButtons)
        if (platform::Window* w = GetDlgItem(id))
            w->EnableWindow(enable);
}

bool CPropertyPageFind::OnCommand(int id, int code)
{
    if (code != platform::BN_CLICKED)
        return platform::PropertyPage::OnCommand(id, code);
    switch (id) {
    case IDC_FIND: Find(); return true;
    case IDC_OPEN: Open(); return true;
    case IDC_FILE_COMMAND: FileCommand(); return true;
    case IDC_CHOOSE_STYLE: ChooseStyleFile(); return true;
    default: return platform::PropertyPage::OnCommand(id, code);
    }
}

void CPropertyPageFind::Find()
{
    if (!m_pResults || !IsWindow())
        return;
    const CFinderWaitCursor wait(m_pSheet);
    // The search lets pending events run, so Find could be clicked again while it is busy;
    // disabling it keeps a second search from starting inside the first.
    EnableControls(false);
    std::string texts[5];
    // This order gives texts[0] to texts[4] their meaning in the SetCriteria call below: name,
    // code, description, style name, material.
    const int ids[5] = {IDC_NAME, IDC_CODE, IDC_DESCRIPTION, IDC_STYLE_NAME, IDC_MATERIAL};
    for (int i = 0; i < 5; ++i)
        texts[i] = SpacesAsUnderscores(Limited(GetDlgItemText(ids[i])));
    // The style file and the pattern keep their spaces, since file names may contain them.
    const std::string styleFile = Limited(GetDlgItemText(IDC_STYLE_FILE));
    std::string pattern = Limited(GetDlgItemText(IDC_PATTERN));
    // The folder is searched as typed, or not at all: a folder cut short is another one.
    const std::string folder = GetDlgItemText(IDC_FOLDER);
    if (folder.size() > CFinderResultList::kMaxFolder) {
        char text[300];
        std::snprintf(text, sizeof text, platform::ResText(IDS_FOLDER_TOO_LONG).c_str(), folder.size(),
                      CFinderResultList::kMaxFolder);
        platform::FocusControl(*this, IDC_FOLDER);
        platform::MessageBox(m_pSheet, text, m_pHost ? *m_pHost->m_pTitle : std::string(),
                             platform::MB_OK | platform::MB_ICONEXCLAMATION);
        // This early return must undo the disabling above, or the page would stay unusable.
        EnableControls(true);
        return;
    }
    const int caseSensitive = IsDlgButtonChecked(IDC_CASE);
    // The criteria and the pattern compare in lower case; a folder is a path of this
    // system, whose names keep their case.
    if (!caseSensitive) {
        for (std::string& t : texts)
            t = Lower(t);
        pattern = Lower(pattern);
    }
    // Clears a stop left by an earlier command, so that it does not end this search.
    if (m_pStop)
        *m_pStop = 0;
    m_pResults->SetCriteria(texts[0].c_str(), pattern.c_str(), folder.c_str(), texts[1].c_str(),
                            texts[2].c_str(), texts[3].c_str(), texts[4].c_str(), styleFile.c_str(),
                            IsDlgButtonChecked(IDC_SUBFOLDERS), IsDlgButtonChecked(IDC_WHOLE_WORD),
                            caseSensitive, Seam());
    // The box asks for file rows while Search takes the opposite, piece rows: checked passes 0,
    // unchecked passes 1.
    m_pResults->Search(m_pSheet ? m_pSheet->m_wndEcho : nullptr, IsDlgButtonChecked(IDC_FILE_ROWS) ? 0 : 1);
    EnableControls(true);
    if (m_pSheet)
        m_pSheet->UpdateButtons();
}

void CPropertyPageFind::Apply()
{
    if (!m_pSheet || m_pSheet->CurrentTab() != m_pSheet->m_nTabFind)
        return;
    Find();
    // Events ran during Find, so the window is checked again before it gets the focus.
    if (IsWindow())
        platform::FocusControl(*this, IDC_FIND);
}

void CPropertyPageFind::Open()
{
    const CFinderWaitCursor wait(m_pSheet);
    if (!m_pResults || !m_pHost || m_pResults->GetSelectedCount() != 1)
        return;
    if (m_pStop)
        *m_pStop = 0;
    const int row = m_pResults->SelectedRows().front();
    std::string path;
    m_pResults->GetRowTexts(row, &path, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    m_pHost->FileOpen1(path.c_str());
    // Once opened, the row is deselected, so another Open does nothing until a row is selected
    // again.
    m_pResults->SetSelected(row, false);
    if (m_pStop)
        *m_pStop = 0;
    if (m_pSheet)
        m_pSheet->UpdateButtons();
}

void CPropertyPageFind::FileCommand()
{
    if (!m_pResults || !m_pHost)
        return;
    const int n = m_pResults->GetSelectedCount();
    if (n < 1)
        return;
    const CFinderWaitCursor wait(m_pSheet);
    if (m_pStop)
        *m_pStop = 0;
    // The second question is asked only if the first was accepted and IDC_CONFIRM_SAVE is off.
    // Cancel in either leaves the flag at 1, so both loops below end before their first row.
    if (n > 1) {
        char text[512];
        std::snprintf(text, sizeof text, platform::ResText(1075).c_str(), n);
        if (Confirm(text) && !IsDlgButtonChecked(IDC_CONFIRM_SAVE))
            Confirm(platform::ResText(1076));
    }
    EnableControls(false);
    // SelectedRows returns a list of indices taken once. Removing rows in this loop would shift
    // the later indices, so the rows are refreshed in a separate loop afterwards.
    for (int row : m_pResults->SelectedRows()) {
        if (*m_pStop || m_pResults->Pump())
            break;
        std::string path, t1, t2, t3, t4;
        m_pResults->GetRowTexts(row, &path, &t1, &t2, &t3, &t4, nullptr, nullptr);
        m_pHost->FileOpen2(path.c_str(), t1.c_str(), t2.c_str(), t3.c_str(), t4.c_str());
    }
    // Each pass drops all rows of one file and reads that file again, so two selected rows of the
    // same file cost one pass. The path is copied because RemoveFileRows destroys the row it came
    // from.
    while (m_pResults->GetSelectedCount() > 0 && !*m_pStop) {
        const std::string path = m_pResults->Row(m_pResults->SelectedRows().front()).path;
        m_pResults->RemoveFileRows(path);
        m_pResults->ProcessFile(path.c_str());
    }
    *m_pStop = 0;
    EnableControls(true);
    if (m_pSheet)
        m_pSheet->UpdateButtons();
}

void CPropertyPageFind::ChooseStyleFile()
{
    std::string path;
    const std::string title = platform::ResText(1040);
    // Cancelling the selection clears the control, which drops the style file from the criteria.
    if (SelectFileDsn(1, "", title.c_str(), nullptr, m_pSheet, path) && !path.empty())
        SetDlgItemText(IDC_STYLE_FILE, path);
    else
        SetDlgItemText(IDC_STYLE_FILE, "");
}
