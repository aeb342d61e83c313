// The tip of the day: a plain text file with one tip a line, shown one tip at a time.
#include <filesystem>
#include <fstream>

#include "patrona/piece/ColorTable.h"
#include "patrona/shell/AppCommands.h"
#include "patrona/shell/MainWindow.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "resources/patrona_res/patrona_res.h"

namespace {

constexpr const char* kSection = "TipOfTheDay";

}  // namespace

// A file name in the profile wins and goes through MapPath; without one, the edition picks a file
// in the program folder.
std::string TipFilePath()
{
    const std::string chosen =
        platform::GetProfileString(platform::kVelmoraIni, kSection, "TipFileName", "", 99);
    if (!chosen.empty())
        return platform::MapPath(chosen);
    const std::string name = MariloEdition() ? "marilo.tip" : "corvena.tip";
    return (std::filesystem::path(GetProgramFolder()) / name).string();
}

// The list is emptied first, so a failed read leaves no old tips behind. A readable file without
// any text still returns true, with an empty list.
bool ReadTipFile(const std::string& path, std::vector<std::string>& tips)
{
    tips.clear();
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec))
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::string line;
    while (std::getline(in, line)) {
        // Binary mode keeps the carriage return of CR LF files, so it is dropped here; a line
        // holding nothing else then counts as blank and is skipped.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            tips.push_back(line);
    }
    return true;
}

// Without a readable file no dialog appears and the profile stays untouched. CurrentTip holds the
// tip shown last, so the dialog starts one further: a stored 4 opens tip 5, and a missing entry
// opens tip 1.
void OnTipOfTheDay()
{
    std::vector<std::string> tips;
    if (!ReadTipFile(TipFilePath(), tips))
        return;
    using platform::GetProfileInt;
    const int current = GetProfileInt(platform::kVelmoraIni, kSection, "CurrentTip", 0);
    const int show = GetProfileInt(platform::kVelmoraIni, kSection, "ShowAtStartup", 1);
    CTipOfTheDayDlg dlg(ProgramWindows().MainWindow, std::move(tips), current + 1, show);
    dlg.DoModal();
    // Both values are stored whichever button closed the dialog, since OnOK and OnCancel each read
    // the check box before ending it.
    platform::WriteProfileString(platform::kVelmoraIni, kSection, "CurrentTip",
                                 std::to_string(dlg.CurrentTip()));
    platform::WriteProfileString(platform::kVelmoraIni, kSection, "ShowAtStartup",
                                 std::to_string(dlg.ShowAtStartup()));
}

// Tip numbers count from 1. Any nonzero showAtStartup becomes 1, so the profile gets back only 0
// or 1.
CTipOfTheDayDlg::CTipOfTheDayDlg(platform::Window* parent, std::vector<std::string> tips, int tip,
                                 int showAtStartup)
    : CLumDialog(IddTipOfTheDay, parent, 0, LoadPatronaRes()), m_tips(std::move(tips)), m_tip(tip),
      m_showAtStartup(showAtStartup ? 1 : 0)
{
    OnCommandId(IdcTipNext, [this] { ShowNextTip(); });
}

bool CTipOfTheDayDlg::OnInitDialog()
{
    CLumDialog::OnInitDialog();
    CheckDlgButton(IdcTipShowAtStartup, m_showAtStartup ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    ShowTip();
    return true;
}

void CTipOfTheDayDlg::ShowTip()
{
    // A number beyond the file's tips starts again at the first.
    const int count = int(m_tips.size());
    // With 10 tips, 11 gives 10 % 10 + 1 = 1 and 13 gives 3. For 0 the remainder is -1, the sum is
    // 0, and the last branch picks 1. The count test keeps an empty list from dividing by zero.
    if (count > 0 && (m_tip < 1 || m_tip > count))
        m_tip = (m_tip - 1) % count + 1 > 0 ? (m_tip - 1) % count + 1 : 1;
    SetDlgItemText(IdcTipText, count > 0 ? m_tips[size_t(m_tip - 1)] : std::string());
}

void CTipOfTheDayDlg::ShowNextTip()
{
    ++m_tip;
    ShowTip();
}

void CTipOfTheDayDlg::ReadBox()
{
    m_showAtStartup = IsDlgButtonChecked(IdcTipShowAtStartup) == platform::BST_CHECKED;
}

void CTipOfTheDayDlg::OnOK()
{
    ReadBox();
    EndDialog(platform::IDOK);
}

// Cancelling still keeps the check box choice, which must be read while the dialog's controls
// exist.
void CTipOfTheDayDlg::OnCancel()
{
    ReadBox();
    EndDialog(platform::IDCANCEL);
}
