// The application's own commands: about box, help, the maker's web pages, mail.
#include "patrona/shell/AppCommands.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include "misc/EmailSupport.h"
#include "misc/MiscDLL.h"
#include "patrona/designfile/DesignFile.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/shell/MainWindow.h"
#include "patrona/shell/PatternApp.h"
#include "patrona/shell/ShellCommands.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "resources/patrona_res/patrona_res.h"
#include "platform/StateReset.h"

namespace fs = std::filesystem;

namespace {

constexpr double kVersion = 8.4;
constexpr const char* kBuildDate = "25-Jul-2001";

// Holds the replacement viewer for the whole run. While it is empty, ShowHelp uses the desktop's
// viewer.
std::function<int(int)>& HelpViewer()
{
    static std::function<int(int)> viewer;
    return viewer;
}

// Told once a run that no help is installed: later requests pass without a message.
bool& ToldHelpMissing()
{
    static bool told = false;
    return told;
}
// ResetAppCommands does not clear this flag; it is registered for state handling here instead.
VELMORA_STATE_STRUCT(Shell, ToldHelpMissing);

// Null until RegisterAppCommands has run and again after ResetAppCommands, so the web commands
// test it before use.
std::unique_ptr<CInternetSupportAPI>& WebSupport()
{
    static std::unique_ptr<CInternetSupportAPI> web;
    return web;
}

void OnAbout()
{
    CAboutDlg dlg(ProgramWindows().MainWindow);
    dlg.DoModal();
}

// Keeps a message from being blank when the resource text is missing. The fallback must carry the
// same placeholder as the resource, because the caller fills it in afterwards.
std::string ResTextOr(int id, const char* fallback)
{
    const std::string text = platform::ResText(id);
    return text.empty() ? std::string(fallback) : text;
}

}  // namespace

CAboutDlg::CAboutDlg(platform::Window* parent) : CLumDialog(IddAbout, parent, 0, LoadPatronaRes()) {}

bool CAboutDlg::OnInitDialog()
{
    CLumDialog::OnInitDialog();
    // The control's own text is the template, so the base class must have set up the dialog first.
    // Version and date fill its placeholders in that order; swapping the calls would swap them on
    // screen.
    std::string text = platform::FillPlaceholder(GetDlgItemText(IdcAboutVersion), AboutVersionText(kVersion));
    SetDlgItemText(IdcAboutVersion, platform::FillPlaceholder(text, kBuildDate));
    return true;
}

std::string AboutVersionText(double version)
{
    char text[32];
    std::snprintf(text, sizeof text, " %.2f", version);
    std::string s = text;
    // Two decimals are printed and then trimmed: 8.4 gives " 8.40" and then " 8.4", while 8.0 ends
    // as " 8". The zeros stop at the point, so 10 keeps its own zero. The leading blank stays.
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    return s;
}

// Command 1 carries the topic in the low 16 bits of data, so 0x00120005 gives 5. The fixed 70000
// is above 65535 and cannot clash with such a topic; other commands fall back to topic 1.
int HelpContextId(uint32_t data, unsigned command)
{
    switch (command) {
    case 1: return int(data & 0xFFFFu);
    case 4: return 70000;
    default: return 1;
    }
}

void WinHelp(uint32_t data, unsigned command) { ShowHelp(HelpContextId(data, command)); }

std::string HelpPageName(int contextId, const std::string& place)
{
    std::string name = place;
    // A place given by the caller wins over the id. Without one, id 1 reads as "Contents" (topic
    // 1), and ids with no name of their own show the program's name.
    if (name.empty())
        name = contextId == 1 ? "Contents" : contextId == 70000 ? "Using Help" : "Patrona";
    return "\"" + name + "\" (topic " + std::to_string(contextId) + ")";
}

void SetHelpViewer(std::function<int(int contextId)> viewer) { HelpViewer() = std::move(viewer); }

// The help file is handed to the desktop's viewer for its kind of file. A viewer that
// takes a topic number from another program is not to be had that way, so every request
// opens the file at its first topic; the context id only tells which request it was.
int ShowHelp(int contextId, const std::string& place)
{
    // An installed viewer takes over completely: no file is looked for, and place is not passed
    // on.
    if (HelpViewer())
        return HelpViewer()(contextId);
    const std::string file = (fs::path(GetProgramFolder()) / HelpFileName).string();
    std::error_code ec;
    // With the error code the check does not throw; a path that cannot be examined counts as
    // missing help.
    if (!fs::is_regular_file(file, ec)) {
        if (!ToldHelpMissing()) {
            // Set before the box opens, so a further request made while it is up passes silently.
            ToldHelpMissing() = true;
            AppMessageBox(
                platform::FillPlaceholder(platform::ResText(MsgHelpMissing), HelpPageName(contextId, place)),
                platform::MB_OK | platform::MB_ICONINFORMATION);
        }
        return 0;
    }
    if (platform::ShellOpen(file))
        return 1;
    // Unlike the missing file, this is reported at each request.
    AppMessageBox(platform::ResText(MsgNoHelpViewer), platform::MB_OK | platform::MB_ICONEXCLAMATION);
    return 0;
}

std::string GetProgramFolder()
{
    const std::string line = platform::GetProfileString(platform::kVelmoraIni, "Exec", "Pellix", "", 255);
    // The command line starts with the program: quoted when its path holds a blank.
    std::string program;
    if (!line.empty() && line[0] == '"') {
        const size_t end = line.find('"', 1);
        // Takes the text between the quotes, blanks included. If the closing quote is missing, the
        // rest of the line is used.
        program = line.substr(1, end == std::string::npos ? std::string::npos : end - 1);
    } else {
        program = line.substr(0, line.find(' '));
    }
    const platform::PathParts parts = platform::SplitPath(program);
    std::string folder = parts.drive + parts.dir;
    // The length test keeps a lone root slash from being stripped to nothing, which would look
    // like a program without a folder.
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\'))
        folder.pop_back();
    // A program found through PATH names no folder: it is where the executable lies.
    return folder.empty() ? platform::ProgramDirectory() : platform::MapPath(folder);
}

// What gets mailed is the file on disk, so a design with pieces and unsaved changes is held back.
// A design without pieces may pass even when modified, and a missing piece array counts as no
// pieces.
bool CanMailDesign()
{
    const CDesignContext& d = Design();
    const int pieces = d.PieceArray ? d.PieceArray->GetCount(1) : 0;
    return !(pieces > 0 && d.DocumentModified);
}

void OnMailDesign()
{
    // The command's enabled state uses the same test; repeating it here covers a call that does
    // not come through that state.
    if (!CanMailDesign())
        return;
    CEmailSupportApi mail(ProgramWindows().MainWindow);
    const std::string path = DesignPath();
    std::error_code ec;
    // A design that has no file yet still opens a message, just without a copy of the design.
    if (path.empty() || !fs::is_regular_file(path, ec)) {
        mail.NewMessage(1);
        return;
    }
    // The copy lies beside the design with "_rcv" before the extension, so coat.abc gives
    // coat_rcv.abc. A file already bearing that name is overwritten.
    const fs::path design(path);
    const fs::path copy =
        design.parent_path() / (design.stem().string() + "_rcv" + design.extension().string());
    // The held file stays locked while it is copied: its lock is its open file's.
    const bool copied = fs::copy_file(design, copy, fs::copy_options::overwrite_existing, ec) && !ec;
    if (!copied) {
        AppMessageBox(platform::FillPlaceholder(
                          ResTextOr(MsgMailCopyFailed, "The design could not be copied for mailing: %s"),
                          copy.string()),
                      platform::MB_OK | platform::MB_ICONEXCLAMATION);
        // A failed copy may leave part of a file behind. The error code keeps the removal from
        // throwing when there is nothing to remove.
        fs::remove(copy, ec);
        return;
    }
    mail.NewMessage(copy.string(), 1);
    // The copy exists only for the length of the NewMessage call.
    fs::remove(copy, ec);
}

void RegisterAppCommands()
{
    // The window is taken at this moment, so the main window has to exist before the commands are
    // registered. OnAbout, in contrast, looks it up at each call.
    WebSupport() = std::make_unique<CInternetSupportAPI>(ProgramWindows().MainWindow);
    // An update handler that changes nothing, for commands that have no condition of their own.
    auto always = [](platform::CommandUI&) {};
    RegisterShellCommand(AppCmdAbout, OnAbout, always);
    for (int id : {AppCmdHelpIndex, AppCmdHelpFinder})
        RegisterShellCommand(
            id, [] { ShowHelp(1); }, always);
    for (int id : {AppCmdHelpUsing, AppCmdContextHelp})
        RegisterShellCommand(
            id, [] { ShowHelp(70000); }, always);
    RegisterShellCommand(
        AppCmdWebHome,
        [] {
            if (WebSupport())
                WebSupport()->OnWebHome();
        },
        always);
    RegisterShellCommand(
        AppCmdWebSupport,
        [] {
            if (WebSupport())
                WebSupport()->OnWebSupport();
        },
        always);
    RegisterShellCommand(AppCmdMailDesign, OnMailDesign,
                         [](platform::CommandUI& ui) { ui.enabled = CanMailDesign(); });
    // The tip file is read at each update of the command, so the command follows the file's
    // presence without a restart.
    RegisterShellCommand(AppCmdTipOfTheDay, OnTipOfTheDay, [](platform::CommandUI& ui) {
        std::vector<std::string> tips;
        ui.enabled = ReadTipFile(TipFilePath(), tips);
    });
}

// The registered commands are not removed here, so a web command called afterwards finds no
// support object and does nothing.
void ResetAppCommands()
{
    WebSupport().reset();
    HelpViewer() = nullptr;
}
VELMORA_STATE_RESET(Shell, ResetAppCommands);
