/*
 * Loads the stored settings into the controls, lets the user pick a workbook, and on OK checks the
 * input before any setting is stored. OnCommand catches the browse button and passes other
 * commands to the base class. OnOK has several early returns that keep the dialog open; past them
 * it fills m_path, writes the profiles and closes with IDOK. The caller reads the public fields
 * after that, as CExcelSupp::Dialog does.
 */
#include "tablix/ExcelSettingsDialog.h"

#include <cstdio>

#include "platform/messagebox.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "platform/text.h"
#include "resources/tablix_res/tablix_res.h"
#include "tablix/ExcelSupp.h"
#include "tablix/ExcelSuppImpl.h"

namespace {

constexpr const char* kSection = "Excell";

}  // namespace

CExcelSettingsDialog::CExcelSettingsDialog(platform::Window* parent)
    : CLumDialog(IDD_TABLIX_SETTINGS, parent, 0, LoadTablixRes())
{}

bool CExcelSettingsDialog::OnInitDialog()
{
    CLumDialog::OnInitDialog();
    const std::string profile = TablixProgramProfile();
    SetDlgItemText(IDC_TABLIX_PATH,
                   platform::GetProfileString(platform::kVelmoraIni, kSection, "ExcellPath", "", 259));
    // Any stored value but 0 ticks the box; OnOK writes back 0 or 1.
    CheckDlgButton(IDC_TABLIX_APPEND, platform::GetProfileInt(profile, kSection, "ExcellAppend", 0) != 0);
    CheckDlgButton(IDC_TABLIX_VISIBLE, platform::GetProfileInt(profile, kSection, "ExcellVisible", 0) != 0);
    CheckDlgButton(IDC_TABLIX_MAIL, platform::GetProfileInt(profile, kSection, "MailExcellFile", 0) != 0);
    return true;
}

bool CExcelSettingsDialog::OnCommand(int id, int code)
{
    if (id == IDC_TABLIX_BROWSE && code == platform::BN_CLICKED) {
        OnBrowse();
        return true;
    }
    return CLumDialog::OnCommand(id, code);
}

void CExcelSettingsDialog::OnBrowse()
{
    const std::string filter = platform::ResText(IDS_TABLIX_FILE_FILTER);
    const std::string current = GetDlgItemText(IDC_TABLIX_PATH);
    platform::FileDialog dialog(false, "xlsx", current.c_str(), platform::OFN_HIDEREADONLY, filter.c_str(),
                                this);
    // Cancelling leaves the typed path in the field.
    if (dialog.DoModal() == platform::IDOK)
        SetDlgItemText(IDC_TABLIX_PATH, dialog.GetPathName());
}

void CExcelSettingsDialog::OnOK()
{
    // These fields change even when a check below returns, so they count only after IDOK.
    visible = IsDlgButtonChecked(IDC_TABLIX_VISIBLE) ? 1 : 0;
    append = IsDlgButtonChecked(IDC_TABLIX_APPEND) ? 1 : 0;
    mail = IsDlgButtonChecked(IDC_TABLIX_MAIL) ? 1 : 0;
    std::string path = GetDlgItemText(IDC_TABLIX_PATH);
    path = platform::Trim(path);
    if (path.empty()) {
        TablixMessage(IDS_TABLIX_NO_WORKBOOK_NAME, platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return;
    }
    // The extension goes on before the existence test, so that the test and the deletion see the
    // final name: " report " becomes "report.xlsx".
    if (platform::SplitPath(path).ext.empty())
        path += ".xlsx";
    if (!append && platform::FileExists(path)) {
        if (TablixMessage(IDS_TABLIX_REPLACE_WORKBOOK,
                          platform::MB_OKCANCEL | platform::MB_ICONEXCLAMATION) != platform::IDOK)
            return;
        // The file goes now, before the connection writes anything: if nothing is saved later, the
        // old workbook is still gone.
        if (std::remove(path.c_str()) != 0) {
            TablixMessage(IDS_TABLIX_CANNOT_DELETE, platform::MB_OK | platform::MB_ICONEXCLAMATION);
            return;
        }
    }
    m_path = path;
    const std::string profile = TablixProgramProfile();
    platform::WriteProfileString(platform::kVelmoraIni, kSection, "ExcellPath", path);
    platform::WriteProfileInt(profile, kSection, "ExcellAppend", append);
    platform::WriteProfileInt(profile, kSection, "ExcellVisible", visible);
    platform::WriteProfileInt(profile, kSection, "MailExcellFile", mail);
    EndDialog(platform::IDOK);
}
