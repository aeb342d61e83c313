#pragma once
// The application's own commands beside the file commands: about box, help, the maker's
// web pages, mailing the open design and the tip of the day.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "lumdialogs/LumDialog.h"

enum AppCommandId {
    AppCmdAbout = 8211,
    AppCmdWebHome = 646,
    AppCmdWebSupport = 647,
    AppCmdMailDesign = 694,
    AppCmdTipOfTheDay = 590,
    AppCmdHelpIndex = 57666,
    AppCmdHelpUsing = 57668,
    AppCmdContextHelp = 57669,
    AppCmdHelpFinder = 57671,
};

constexpr int MsgNoHelpViewer = 40001;
constexpr int MsgHelpMissing = 61430;
constexpr int MsgMailCopyFailed = 61444;
constexpr const char* HelpFileName = "Patrona80.chm";

// The about box (template 196): field 4152 holds a format for the version and the date.
class CAboutDlg : public CLumDialog {
public:
    explicit CAboutDlg(platform::Window* parent);
    bool OnInitDialog() override;
};
// " 8.4": the version written with two decimals, trailing zeros dropped.
std::string AboutVersionText(double version);

// The context id that the framework's help calls ask for: command 1 (a context) the low
// 16 bits of data, command 4 (help on help) 70000, any other 1.
int HelpContextId(uint32_t data, unsigned command);
void WinHelp(uint32_t data, unsigned command);
// Stands in for the desktop's help viewer: ShowHelp hands it the context id and returns
// its answer (tests; a viewer that can open a topic). Empty: the desktop's viewer.
void SetHelpViewer(std::function<int(int contextId)> viewer);

// The program's folder: from the command line kept in velmora.ini ("Exec", "Pellix"),
// the folder of the program it names; the running executable's folder when it names
// none. Ends without a separator.
std::string GetProgramFolder();

// Mails the saved design: a copy named like the design with "_rcv" before its extension
// goes with the message and is removed afterwards; the held design file is held again.
void OnMailDesign();
// Disabled while the design holds pieces and unsaved changes.
bool CanMailDesign();

// The tip file: "TipFileName" of "TipOfTheDay", else the program folder's tip file.
std::string TipFilePath();
// The tips of a tip file, one a line (empty lines skipped); false when it cannot be read.
bool ReadTipFile(const std::string& path, std::vector<std::string>& tips);
// The tip dialog, opened at tip (CurrentTip + 1), which writes the tip shown last and the
// start-up switch back. Nothing when the tip file cannot be read.
void OnTipOfTheDay();

class CTipOfTheDayDlg : public CLumDialog {
public:
    CTipOfTheDayDlg(platform::Window* parent, std::vector<std::string> tips, int tip, int showAtStartup);
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    // The tip shown (from 1; wraps round) and the state of the start-up box.
    int CurrentTip() const { return m_tip; }
    int ShowAtStartup() const { return m_showAtStartup; }
    void ShowNextTip();

private:
    void ShowTip();
    void ReadBox();
    std::vector<std::string> m_tips;
    int m_tip = 1;
    int m_showAtStartup = 1;
};
