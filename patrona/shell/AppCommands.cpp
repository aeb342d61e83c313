// The application's own commands: about box, help, the maker's web pages.
#include <filesystem>
#include <memory>

#include "misc/MiscDLL.h"
#include "patrona/shell/MainWindow.h"
#include "patrona/shell/PatternApp.h"
#include "patrona/shell/ShellCommands.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/text.h"

namespace {

constexpr const char* kVersionText = " 8.4";
constexpr const char* kBuildDate = "25-Jul-2001";

std::unique_ptr<CInternetSupportAPI>& WebSupport()
{
    static std::unique_ptr<CInternetSupportAPI> web;
    return web;
}

CInternetSupportAPI& Web()
{
    if (!WebSupport())
        WebSupport() = std::make_unique<CInternetSupportAPI>(MainWindow);
    return *WebSupport();
}

void OnAbout()
{
    std::string text = platform::FillPlaceholder(platform::ResText(4152), kVersionText);
    text = platform::FillPlaceholder(text, kBuildDate);
    AppMessageBox(text, platform::MB_OK | platform::MB_ICONINFORMATION);
}

}  // namespace

int ShowHelp(int contextId)
{
    (void)contextId;
    const std::string file = (std::filesystem::path(platform::ProgramDirectory()) / "Patrona80.chm").string();
    if (platform::ShellOpen(file))
        return 1;
    AppMessageBox(platform::ResText(61430), platform::MB_OK | platform::MB_ICONEXCLAMATION);
    return 0;
}

void RegisterAppCommands()
{
    auto always = [](platform::CommandUI&) {};
    RegisterShellCommand(8211, OnAbout, always);
    RegisterShellCommand(57666, [] { ShowHelp(1); }, always);
    RegisterShellCommand(57669, [] { ShowHelp(70000); }, always);
    RegisterShellCommand(646, [] { Web().OnWebHome(); }, always);
    RegisterShellCommand(647, [] { Web().OnWebSupport(); }, always);
}

void ResetAppCommands() { WebSupport().reset(); }
