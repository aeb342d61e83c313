/*
 * Lets the user choose one of eight plotters, rename them and name the list file that holds them,
 * then stores the choice in [Plotter] of velmora.ini. The file path drives the rest: a new path
 * refills the combo box from that file, or with placeholders when the file can still be made. Name
 * edits live in the combo box items until OnOK writes them to the list file. PlttrSetup decides
 * from UseQMX whether the list or the wizard runs, and records which of the two was used.
 */
#include "plotter/dialogs/PlotterListDlg.h"

#include "plotter/output/TramorQueue.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "lumdialogs/LUMFileDialog.h"
#include "platform/messagebox.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/resources.h"
#include "plotter/dialogs/PlotDialogUtils.h"
#include "plotter/dialogs/PlotterSettingsDlg.h"
#include "plotter/entry/PlotterEntry.h"
#include "resources/plotter_res/plotter_res.h"

namespace {

// Set while the edited name is copied into the list (the copy changes the edit text).
bool g_copyingName = false;

// A list file that is not there but whose folder takes a new file.
bool CanMakeList(const std::string& path)
{
    // A path without a folder part is refused too: its parent path is empty, which is no
    // directory. Making a file in a folder takes both write and search permission on it, hence
    // both access flags.
    if (path.empty() || platform::FileExists(path))
        return false;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    return std::filesystem::is_directory(folder) && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

// A place without a name is shown by its number counted from 1, so the third place reads "[3]".
std::string PlaceholderName(int n)
{
    char text[16];
    std::snprintf(text, sizeof text, "[%d]", n);
    return text;
}

}  // namespace

CPlotterListDlg::CPlotterListDlg(platform::Window* parent)
    : CLumDialog(TemplateId, parent, 0, LoadPlotterRes())
{}

bool CPlotterListDlg::OnInitDialog()
{
    CLumDialog::OnInitDialog();
    m_tramorFile = platform::GetProfileString(platform::kVelmoraIni, "Plotter", "TramorIniFile", "", 259);
    // A new user has no list yet: the settings folder is where it is made.
    m_tramorFile = m_tramorFile.empty() ? NewListPath() : MakeFullPath(m_tramorFile);
    // One number holds both the chosen plotter and the check box. A value of 0 or more is the
    // default plotter's index; a negative one is the complement of an index that is not the
    // default. So 2 gives index 2 checked, -3 gives index 2 unchecked, and a missing key (-1)
    // gives index 0 unchecked.
    const int stored = platform::GetProfileInt(platform::kVelmoraIni, "Plotter", "NumDefPlotter", -1);
    m_default = stored >= 0 ? 1 : 0;
    m_index = stored >= 0 ? stored : ~stored;
    FillPlotterList();
    UpdateData(false);
    return true;
}

void CPlotterListDlg::DoDataExchange(platform::DataExchange& dx)
{
    platform::DDX_Check(dx, DefaultCheck, m_default);
    platform::DDX_Text(dx, FileEdit, m_tramorFile);
    // The name is exchanged by hand, and the text is set only when it differs, so an unchanged
    // edit text is not written again.
    if (platform::Window* combo = GetDlgItem(NameCombo)) {
        if (dx.saveAndValidate)
            m_name = combo->GetWindowText();
        else if (combo->GetWindowText() != m_name)
            combo->SetWindowText(m_name);
    }
}

std::string CPlotterListDlg::NewListPath() { return platform::SettingsFilePath("tramor.ini"); }

// Fills the combo box and sets m_index, m_name and m_default to match, but leaves the showing of
// m_default and the path to the caller's UpdateData(false). The combo box ends up with either all
// eight places or none.
void CPlotterListDlg::FillPlotterList()
{
    platform::Window* combo = GetDlgItem(NameCombo);
    if (!combo)
        return;
    combo->ResetContent();
    char listed[PlotterCount][16];
    m_readable = !m_tramorFile.empty() && om_get_devname_list(m_tramorFile.c_str(), listed) == 0;
    m_newList = !m_readable && CanMakeList(m_tramorFile);
    std::string names[PlotterCount];
    for (int i = 0; i < PlotterCount; ++i)
        names[i] = m_readable ? listed[i] : "";
    if (!m_readable && !m_newList) {
        // No list can be read or made at this path, so nothing is selected and the default check
        // is off and disabled. OnOK then stores -1.
        m_index = -1;
        m_name.clear();
        m_default = 0;
        if (platform::Window* check = GetDlgItem(DefaultCheck))
            check->EnableWindow(false);
        return;
    }
    for (int n = 0; n < PlotterCount; ++n)
        combo->AddString(names[n].empty() ? PlaceholderName(n + 1) : names[n]);
    // An index lost to an unusable path, or a stored one outside 0 to 7, falls back to the first
    // plotter.
    if (m_index < 0 || m_index >= PlotterCount)
        m_index = 0;
    combo->SetCurSel(m_index);
    m_name = combo->GetItemText(m_index);
    if (platform::Window* check = GetDlgItem(DefaultCheck))
        check->EnableWindow(true);
}

void CPlotterListDlg::OnSelChange()
{
    platform::Window* combo = GetDlgItem(NameCombo);
    if (!combo || combo->GetCurSel() < 0)
        return;
    m_index = combo->GetCurSel();
    m_name = combo->GetItemText(m_index);
}

// Copies the typed name into the list item at m_index, so that it is kept when another plotter is
// selected and OnOK finds it there.
void CPlotterListDlg::OnEditName()
{
    platform::Window* combo = GetDlgItem(NameCombo);
    if (g_copyingName || !combo || m_index < 0 || m_index >= combo->GetCount())
        return;
    g_copyingName = true;
    const std::string edited = combo->GetWindowText();
    // The item is replaced by deleting it and inserting it at the same position. That position
    // must stay the same, because it is the plotter's number in the list file. The selection and
    // the edit text are then set again for the new item.
    combo->DeleteString(m_index);
    combo->InsertString(m_index, edited);
    combo->SetCurSel(m_index);
    combo->SetWindowText(edited);
    m_name = edited;
    g_copyingName = false;
}

// Runs on each change of the path text, so a half-typed path may empty the combo box until the
// path becomes usable again.
void CPlotterListDlg::OnPathChanged()
{
    UpdateData(true);
    FillPlotterList();
    UpdateData(false);
}

void CPlotterListDlg::OnBrowse()
{
    UpdateData(true);
    const std::string title = GetDlgItemText(BrowseTitle).substr(0, 79);
    CLUMFileDialog dlg(title.c_str(), 1, "ini", m_tramorFile.c_str(),
                       platform::OFN_HIDEREADONLY | platform::OFN_PATHMUSTEXIST | platform::OFN_FILEMUSTEXIST,
                       "Initialization file (*.ini)|*.ini|All Files (*.*)|*.*||", this, 1, 0, 0, nullptr, 0,
                       0);
    if (dlg.DoModal() != platform::IDOK)
        return;
    m_tramorFile = dlg.GetPathName();
    FillPlotterList();
    UpdateData(false);
}

// Stores the path and the choice in velmora.ini first, then the names in the list file. The dialog
// stays open, with nothing stored, when the exchange or the first path check fails.
void CPlotterListDlg::OnOK()
{
    if (!UpdateData(true))
        return;
    if (!CheckFilePath(m_tramorFile, true))
        return;
    m_tramorFile = MakeFullPath(m_tramorFile);
    // The reverse of the decoding in OnInitDialog: index 2 is stored as 2 when it is the default
    // and as -3 when it is not.
    int stored = m_index;
    if (m_index < 0)
        m_default = 0;
    else if (!m_default)
        stored = ~m_index;
    platform::WriteProfileString(platform::kVelmoraIni, "Plotter", "TramorIniFile", m_tramorFile);
    platform::WriteProfileInt(platform::kVelmoraIni, "Plotter", "NumDefPlotter", stored);
    platform::Window* combo = GetDlgItem(NameCombo);
    // A list file that is there gets the names, and so does a new one, which this makes.
    const bool list = CheckFilePath(m_tramorFile, false) || CanMakeList(m_tramorFile);
    if (list && CheckFilePath(m_tramorFile, true) && combo) {
        for (int n = 1; n <= PlotterCount; ++n) {
            // Sections count from 1 and combo box items from 0. Missing or empty items get their
            // placeholder, so eight names are written in either case.
            std::string name = n - 1 < combo->GetCount() ? combo->GetItemText(n - 1) : std::string();
            if (name.empty())
                name = PlaceholderName(n);
            // A name is cut to 15 characters, which with the terminator fills the 16-byte places
            // FillPlotterList reads the names into.
            platform::WriteProfileString(m_tramorFile, "Pltr" + std::to_string(n), "PltrName",
                                         name.substr(0, 15));
        }
    }
    UpdateData(false);
    EndDialog(platform::IDOK);
}

bool CPlotterListDlg::OnCommand(int id, int code)
{
    switch (id) {
    case NameCombo:
        if (code == platform::CBN_SELCHANGE)
            OnSelChange();
        else if (code == platform::CBN_EDITCHANGE)
            OnEditName();
        return true;
    case FileEdit:
        if (code == platform::EN_CHANGE)
            OnPathChanged();
        return true;
    case BrowseButton: OnBrowse(); return true;
    default: return CLumDialog::OnCommand(id, code);
    }
}

int PlttrSetup(int* plotterIndex, platform::Window* parent)
{
    platform::ResourceScope scope(LoadPlotterRes());
    bool list = true;
    if (!PlttrSettings::UsesQMX()) {
        if (LoadQmxDll() == 1) {
            platform::WriteProfileString(platform::kVelmoraIni, "Plotter", "UseQMX", "NO");
            // The wizard did the set-up, so *plotterIndex keeps the value the caller gave it.
            return 1;
        }
        // The wizard cannot be run (or failed): the plotter list only when the user agrees.
        list = platform::MessageBox(parent, platform::ResText(10216), "",
                                    platform::MB_YESNO | platform::MB_ICONQUESTION) == platform::IDYES;
    }
    if (!list)
        return 0;
    CPlotterListDlg dlg(parent);
    if (dlg.DoModal() != platform::IDOK)
        return 0;
    if (plotterIndex)
        *plotterIndex = dlg.m_index;
    // From now on UsesQMX() holds, so the next set-up goes straight to the list without trying the
    // wizard or asking.
    platform::WriteProfileString(platform::kVelmoraIni, "Plotter", "UseQMX", "Yes");
    return 1;
}
