/*
 * Hands the files of the selected result rows to the host, either for export to a text file or for
 * a temporary report. Export and Report both take the first selected row, pass its file on and
 * deselect it until none is left, so the selection is their work queue. They share one stop flag
 * and let events run between files, which is how a press can end a run. The target and its append
 * choice come from the profile when the page opens and go back when it is left or cancelled.
 */
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "finder/FinderDlg.h"
#include "finder/FinderPages.h"
#include "finder/FinderSheet.h"
#include "lumdialogs/FileSelect.h"
#include "platform/focus.h"
#include "platform/paths.h"
#include "platform/profile.h"

namespace {

constexpr const char* kSection = "Finder";

}  // namespace

bool CPropertyPageReport::OnInitDialog()
{
    platform::PropertyPage::OnInitDialog();
    SetDlgItemText(
        IDC_TARGET,
        platform::GetProfileString(platform::kVelmoraIni, kSection, "database name", "").substr(0, 255));
    CheckDlgButton(IDC_APPEND,
                   platform::GetProfileInt(platform::kVelmoraIni, kSection, "database append", 0) ? 1 : 0);
    // Called last, so the host finds the stored settings already in the controls.
    if (m_pHost)
        m_pHost->OnInitDialog(PAGE_REPORT);
    return true;
}

void CPropertyPageReport::Save()
{
    platform::WriteProfileString(platform::kVelmoraIni, kSection, "database name",
                                 GetDlgItemText(IDC_TARGET).substr(0, 255));
    platform::WriteProfileString(platform::kVelmoraIni, kSection, "database append",
                                 IsDlgButtonChecked(IDC_APPEND) ? "1" : "0");
}

bool CPropertyPageReport::OnKillActive()
{
    Save();
    return platform::PropertyPage::OnKillActive();
}

void CPropertyPageReport::OnCancel()
{
    // Without a window there are no controls whose values could be stored.
    if (IsWindow())
        Save();
}

bool CPropertyPageReport::OnCommand(int id, int code)
{
    if (code == platform::BN_CLICKED) {
        switch (id) {
        case IDC_EXPORT: Export(); return true;
        case IDC_REPORT: Report(); return true;
        case 1081:
        case 1082:
            if (m_pSheet)
                m_pSheet->UpdateButtons();
            return true;
        case IDC_BROWSE: {
            std::string path, extension;
            const std::string title = platform::ResText(1098), filter = platform::ResText(1096);
            // The control is set just when the call returns true; otherwise the old target stays.
            if (SelectAllFile(0, GetDlgItemText(IDC_TARGET).c_str(), title.c_str(), filter.c_str(), "txt",
                              m_pSheet, path, extension))
                SetDlgItemText(IDC_TARGET, path);
            return true;
        }
        default: break;
        }
    }
    return platform::PropertyPage::OnCommand(id, code);
}

void CPropertyPageReport::EnableControls(bool enable)
{
    for (int id : {int(IDC_TARGET), int(IDC_APPEND), int(IDC_REPORT), int(IDC_EXPORT), int(IDC_BROWSE)})
        if (platform::Window* w = GetDlgItem(id))
            w->EnableWindow(enable);
}

// Tests by opening, without changing what is there. An existing file is opened for append, which
// keeps its contents; a missing one is created and removed again. A missing parent folder makes
// the creating open fail.
bool CPropertyPageReport::Writable(const std::string& path)
{
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f)
            return false;
        const bool closed = std::fclose(f) == 0;
        return std::remove(path.c_str()) == 0 && closed;
    }
    FILE* f = std::fopen(path.c_str(), "ab");
    return f && std::fclose(f) == 0;
}

void CPropertyPageReport::Export()
{
    if (!m_pHost || !m_pResults || !m_pStop)
        return;
    *m_pStop = 0;
    const std::string target = platform::MapPath(GetDlgItemText(IDC_TARGET).substr(0, 259));
    const std::string caption = *m_pHost->m_pTitle;
    if (target.empty()) {
        platform::FocusControl(*this, IDC_TARGET);
        platform::MessageBox(m_pSheet, platform::ResText(1071), caption, platform::MB_OK);
    } else if (!Writable(target)) {
        platform::MessageBox(m_pSheet, platform::ResText(1093), caption, platform::MB_OK);
    } else if (m_pResults->GetSelectedCount() > 0) {
        EnableControls(false);
        // Without the append choice the first file written replaces the target; every
        // later one follows it, so the target holds the report of every file exported.
        const int append = IsDlgButtonChecked(IDC_APPEND);
        int written = 0;
        std::vector<std::string> failed;
        // The flag and the pump are asked before each file, so a stop takes effect between files
        // and leaves the remaining rows selected.
        while (m_pResults->GetSelectedCount() > 0 && !*m_pStop && !m_pResults->Pump()) {
            const int row = m_pResults->SelectedRows().front();
            const std::string path = m_pResults->Row(row).path;
            // The count covers successes alone: with three files, no append choice and a failure
            // on the first, the calls get 0, 0 and 1.
            if (m_pHost->FileOpen3(path.c_str(), target.c_str(), append || written ? 1 : 0))
                ++written;
            else
                failed.push_back(path);
            // A failed file is deselected too; otherwise the loop would take the same row again
            // for ever.
            m_pResults->SetSelected(row, false);
        }
        *m_pStop = 0;
        // Every file that failed is named; success is told only when none did.
        if (!failed.empty()) {
            ShowFailures(IDS_EXPORT_FAILED, target, failed);
        } else if (written) {
            char text[600];
            std::snprintf(text, sizeof text, platform::ResText(1092).c_str(), target.c_str());
            platform::MessageBox(m_pSheet, text, caption, platform::MB_OK);
        }
        EnableControls(true);
    }
    if (m_pSheet)
        m_pSheet->UpdateButtons();
}

// One button starts and stops, and its caption tells which. During a run it shows the running
// text, so a second press, let in by the pump, sets the flag that the loop of the first call
// reads.
void CPropertyPageReport::Report()
{
    if (!m_pHost || !m_pResults || !m_pStop)
        return;
    const std::string running = platform::ResText(1074);
    if (GetDlgItemText(IDC_REPORT) == running) {
        // A run is going on: this press stops it.
        SetDlgItemText(IDC_REPORT, m_strReportCaption);
        *m_pStop = 1;
        return;
    }
    // Kept in a member because the stopping press is a call of its own and must put the caption
    // back too.
    m_strReportCaption = GetDlgItemText(IDC_REPORT);
    SetDlgItemText(IDC_REPORT, running);
    *m_pStop = 0;
    std::string name = platform::TempDirectory();
    if (!name.empty() && name.back() != '/')
        name += '/';
    name += "prnXXXXXX";
    // mkstemp fills in the X's and creates the file, so the name is unique. The descriptor is not
    // needed, as the host gets the file by name.
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        platform::MessageBox(m_pSheet, platform::ResText(1072), *m_pHost->m_pTitle, platform::MB_OK);
        SetDlgItemText(IDC_REPORT, m_strReportCaption);
        return;
    }
    ::close(fd);
    while (m_pResults->GetSelectedCount() > 0 && !*m_pStop && !m_pResults->Pump()) {
        const int row = m_pResults->SelectedRows().front();
        const std::string path = m_pResults->Row(row).path;
        m_pHost->FileOpen1(path.c_str());
        m_pHost->AddToLog(path.c_str(), name.c_str());
        m_pResults->SetSelected(row, false);
    }
    *m_pStop = 0;
    // A stopped run, or one with nothing selected, still hands over what was gathered. The file is
    // removed right after this call, so the host must be done with it on return.
    m_pHost->OnReport(this, name.c_str());
    std::remove(name.c_str());
    *m_pStop = 0;
    SetDlgItemText(IDC_REPORT, m_strReportCaption);
    if (m_pSheet)
        m_pSheet->UpdateButtons();
}
