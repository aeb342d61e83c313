/*
 * Binds the print commands and the piece report hooks to the printing code. RegisterPrintCommands
 * puts the handlers into the shell's command table, with update handlers that grey two of them
 * while a print is in progress. Printing the pattern runs in steps: the state is tested, the
 * set-up dialog fills a PrintLayout, PrintPattern consumes it, and the outcome decides which
 * message appears. The report hooks let the caller get a file name first and then pass it on with
 * a piece index.
 */
#include "patrona/shell/PrintCommands.h"

#include "patrona/canvas/Rulers.h"
#include "patrona/commands/DesignSheetReport.h"
#include "patrona/dialogs/PrintSetupDlg.h"
#include "patrona/output/OutputLayer.h"
#include "patrona/output/PatternPrinting.h"
#include "patrona/output/PieceReport.h"
#include "patrona/output/PieceTables.h"
#include "patrona/commands/PieceCommandHooks.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/shell/MainWindow.h"
#include "patrona/shell/ShellCommands.h"
#include "platform/messagebox.h"
#include "platform/ui.h"

namespace {

void OnPrintPattern()
{
    // The update handler of the command tests the same two conditions; here they guard the run
    // itself, and a missing piece is explained instead of being ignored.
    if (PathDrawState().PrintingInProgress)
        return;
    if (!GetCurrentPiece()) {
        AppMessageBox("Choose the piece to print first.", platform::MB_OK | platform::MB_ICONINFORMATION);
        return;
    }
    PrintLayout layout;
    // A ruler window that exists but is hidden counts as 0, the same as no ruler.
    const int rulers =
        RulerWindows().HorizontalRuler && RulerWindows().HorizontalRuler->IsWindowVisible() ? 1 : 0;
    // Leaving the set-up without accepting it ends the command silently, before anything is
    // printed.
    if (!RunPrintSetup(layout, rulers))
        return;
    // Zero means that nothing came out. For another result the outcome of this same run is read,
    // so a print that stopped partway is still reported.
    if (PrintPattern(layout) == 0)
        AppMessageBox("Nothing was printed: no printer is set up, or it cannot take the document. "
                      "Choose one with File > Printer setup.",
                      platform::MB_OK | platform::MB_ICONEXCLAMATION);
    else if (PrintedInPart(LastPrintOutcome()))
        AppMessageBox(PartlyPrintedText(LastPrintOutcome()), platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

}  // namespace

void RegisterPrintCommands()
{
    RegisterShellCommand(PrintPatternCommand, OnPrintPattern, [](platform::CommandUI& ui) {
        // Without a current piece the menu item is greyed, so this state has to follow the piece
        // selection.
        ui.enabled = !PathDrawState().PrintingInProgress && GetCurrentPiece() != nullptr;
    });
    RegisterShellCommand(PrinterSetupCommand, [] { RunPrinterDialog(); });
    RegisterShellCommand(DesignReportCommand, DesignSheetReportCommand);
    RegisterShellCommand(
        PrintPieceTablesCommand,
        [] {
            // The choice lives for one run only. The && keeps a cancelled dialog from printing,
            // and also from showing the message about nothing printed.
            CPieceTableChoice choice;
            if (RunPieceTableDialog(choice) &&
                PrintPieceTables(choice.layoutMode, choice.scale, choice.sizeChoice, choice.pieceChoice) == 0)
                AppMessageBox("No piece table was printed.", platform::MB_OK | platform::MB_ICONINFORMATION);
        },
        [](platform::CommandUI& ui) { ui.enabled = !PathDrawState().PrintingInProgress; });
    // The piece dialog's report: on the printer, or into a text file chosen here.
    PieceCommandHooks().ChooseReportFile = [](std::string& file) {
        const std::string filter = "(*.txt)|*.txt|" + LoadResText(60451, "All files (*.*)|*.*||");
        platform::FileDialog dialog(false, "txt", "",
                                    platform::OFN_HIDEREADONLY | platform::OFN_OVERWRITEPROMPT,
                                    filter.c_str(), ProgramWindows().MainWindow);
        // On cancel or an empty path the caller's string is left as it was, and false tells it
        // that no file was chosen.
        if (dialog.DoModal() != platform::IDOK || dialog.GetPathName().empty())
            return false;
        file = dialog.GetPathName();
        return true;
    };
    PieceCommandHooks().PrintPieceReport = [](int index, const std::string& file) {
        PrintPieceReport(index, file);
    };
}
