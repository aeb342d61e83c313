#include "tailora/shell/PrintCommands.h"

#include <optional>

#include "platform/messagebox.h"
#include "platform/printdialog.h"
#include "platform/printer.h"
#include "platform/printpreview.h"
#include "platform/resources.h"
#include "resources/tailora_res/tailora_res.h"
#include "tailora/document/TailoraDoc.h"
#include "tailora/shell/MainFrame.h"
#include "tailora/view/TailoraView.h"

namespace tailora {

namespace {

void Tell(int text)
{
    platform::ShowMessage(platform::ResText(text), platform::ResText(IdsAppName),
                          platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

// The view's page on the printer; a printer that takes nothing is told.
void PrintOn(CTailoraView& view, const std::optional<platform::PrinterDevice>& printer)
{
    if (!printer)
        Tell(IdsNoPrinter);
    else if (!view.PrintPage(*printer))
        Tell(IdsPrintFailed);
}

// The print dialog first; its Cancel prints nothing.
void Print(CMainFrame& frame, CTailoraView& view)
{
    if (const std::optional<platform::PrinterDevice> chosen = platform::ChoosePrinter(&frame))
        PrintOn(view, chosen);
}

}  // namespace

void AddPrintCommands(platform::CommandTable& table, CMainFrame& frame)
{
    auto printable = [&frame](int, platform::CommandUI& ui) {
        const CTailoraView* view = frame.ActiveView();
        ui.enabled = view != nullptr && view->GetDocument() != nullptr && view->GetDocument()->IsValid();
    };
    table.AddRow(
        CmdPrint,
        [&frame](int) {
            if (CTailoraView* view = frame.ActiveView())
                Print(frame, *view);
            return true;
        },
        printable);
    table.AddRow(
        CmdPrintDirect,
        [&frame](int) {
            if (CTailoraView* view = frame.ActiveView())
                PrintOn(*view, platform::DefaultPrinter());
            return true;
        },
        printable);
    table.AddRow(
        CmdPrintPreview,
        [&frame](int) {
            CTailoraView* view = frame.ActiveView();
            if (view == nullptr)
                return true;
            // The pages are laid out on the default printer's paper.
            const std::optional<platform::PrinterDevice> printer = platform::DefaultPrinter();
            if (!printer) {
                Tell(IdsNoPrinter);
                return true;
            }
            if (platform::RunPrintPreview(&frame, *printer, view->PrintedPages()) ==
                platform::PrintPreviewWindow::EndPrint)
                Print(frame, *view);
            return true;
        },
        printable);
    table.AddRow(
        CmdPrintSetup,
        [&frame](int) {
            platform::RunPrinterSetupDialog(&frame);
            return true;
        },
        nullptr);
}

}  // namespace tailora
