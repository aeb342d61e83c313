#include "tailora/shell/PrintCommands.h"

#include <optional>

#include "platform/messagebox.h"
#include "platform/printdialog.h"
#include "platform/printer.h"
#include "platform/resources.h"
#include "resources/tailora_res/tailora_res.h"
#include "tailora/shell/MainFrame.h"
#include "tailora/view/TailoraView.h"

namespace tailora {

void AddPrintCommands(platform::CommandTable& table, CMainFrame& frame)
{
    auto print = [&frame](int) {
        CTailoraView* view = frame.ActiveView();
        if (view == nullptr)
            return true;
        const std::optional<platform::PrinterDevice> printer = platform::DefaultPrinter();
        if (!printer || !view->PrintPage(*printer))
            platform::ShowMessage(platform::ResText(printer ? IdsPrintFailed : IdsNoPrinter),
                                  platform::ResText(IdsAppName),
                                  platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return true;
    };
    auto bound = [&frame](int, platform::CommandUI& ui) { ui.enabled = frame.ActiveView() != nullptr; };
    table.AddRow(CmdPrint, print, bound);
    table.AddRow(CmdPrintDirect, print, bound);
    table.AddRow(
        CmdPrintSetup,
        [&frame](int) {
            platform::RunPrinterSetupDialog(&frame);
            return true;
        },
        nullptr);
}

}  // namespace tailora
