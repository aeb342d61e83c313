#include "tailora/shell/PrintCommands.h"

#include <cstdio>
#include <optional>
#include <string>

#include "platform/StateReset.h"
#include "platform/messagebox.h"
#include "platform/paths.h"
#include "platform/printdialog.h"
#include "platform/printer.h"
#include "platform/printpreview.h"
#include "platform/resources.h"
#include "renderix/devices/PlotterDraw.h"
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

std::string& PlotterLibraryPath()
{
    static std::string path;
    return path;
}
VELMORA_STATE_STRUCT(Document, PlotterLibraryPath);

// The set-up dialog of a plotter device that bound the library. A library that does not
// load is named; one that loads without its entries the device has told about itself.
void PlotterSetup()
{
    const std::string library =
        PlotterLibraryPath().empty() ? platform::ProgramDirectory() + "/libplotter.so" : PlotterLibraryPath();
    CPlotterDraw plotter(library);
    if (plotter.CheckInitialize() == 1) {
        plotter.PlotSetupDialog();
        return;
    }
    if (plotter.LibraryLoaded())
        return;
    char text[2048];
    std::snprintf(text, sizeof text, platform::ResText(IdsPlotterLibraryMissing).c_str(), library.c_str(),
                  plotter.LibraryError().c_str());
    platform::ShowMessage(text, platform::ResText(IdsAppName),
                          platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

// The view's page on the printer; a printer that takes nothing is told. A value typed in
// place is applied before any page is drawn: the label under the editor is not drawn while
// it is open, and the page is to show what was typed.
void PrintOn(CTailoraView& view, const std::optional<platform::PrinterDevice>& printer)
{
    if (!printer) {
        Tell(IdsNoPrinter);
        return;
    }
    // Why, on a line of its own: the print folder gone, the file that could not be written.
    std::string problem;
    if (!view.PrintPage(*printer, nullptr, &problem))
        platform::ShowMessage(platform::ResText(IdsPrintFailed) + (problem.empty() ? "" : "\n" + problem),
                              platform::ResText(IdsAppName), platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

// The print dialog first; its Cancel prints nothing.
void Print(CMainFrame& frame, CTailoraView& view)
{
    view.EndDimEditing();
    if (const std::optional<platform::PrinterDevice> chosen = platform::ChoosePrinter(&frame))
        PrintOn(view, chosen);
}

}  // namespace

void SetPlotterLibrary(std::string path) { PlotterLibraryPath() = std::move(path); }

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
            if (CTailoraView* view = frame.ActiveView()) {
                view->EndDimEditing();
                PrintOn(*view, platform::DefaultPrinter());
            }
            return true;
        },
        printable);
    table.AddRow(
        CmdPrintPreview,
        [&frame](int) {
            CTailoraView* view = frame.ActiveView();
            if (view == nullptr)
                return true;
            view->EndDimEditing();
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
    table.AddRow(
        CmdPlotterSetup,
        [](int) {
            PlotterSetup();
            return true;
        },
        printable);
}

}  // namespace tailora
