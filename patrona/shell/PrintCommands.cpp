#include "patrona/shell/PrintCommands.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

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

// Pages by number, runs joined: "2", "1 and 3", "1, 3 and 5 to 7".
std::string PageNumbers(const std::vector<int>& pages)
{
    std::vector<std::string> runs;
    for (std::size_t i = 0; i < pages.size();) {
        std::size_t j = i;
        while (j + 1 < pages.size() && pages[j + 1] == pages[j] + 1)
            ++j;
        runs.push_back(std::to_string(pages[i]) + (j > i ? " to " + std::to_string(pages[j]) : ""));
        i = j + 1;
    }
    std::string text;
    for (std::size_t k = 0; k < runs.size(); ++k)
        text += (k == 0 ? "" : k + 1 == runs.size() ? " and " : ", ") + runs[k];
    return (pages.size() == 1 ? "page " : "pages ") + text;
}

// What a print of some pages and not others gave: which pages were printed, which were
// not and why.
std::string PartlyPrintedText(const PatternPrintOutcome& o)
{
    std::vector<int> missed = o.refused;
    for (int page = o.unstarted; page >= 1 && page <= o.pages; ++page)
        missed.push_back(page);
    std::sort(missed.begin(), missed.end());
    std::string text = PageNumbers(o.printed) + " of " + std::to_string(o.pages) +
                       (o.printed.size() == 1 ? " was" : " were") + " printed, " + PageNumbers(missed) +
                       (missed.size() == 1 ? " was" : " were") + " not: ";
    std::vector<std::string> why;
    if (!o.refused.empty())
        why.push_back("the printer did not take " + PageNumbers(o.refused));
    if (o.unstarted > 0)
        why.push_back("page " + std::to_string(o.unstarted) +
                      " could not be started and the print ended there");
    for (std::size_t k = 0; k < why.size(); ++k)
        text += (k == 0 ? "" : "; ") + why[k];
    text += ". Check the printer with File > Printer setup.";
    text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

void OnPrintPattern()
{
    if (PathDrawState().PrintingInProgress)
        return;
    if (!GetCurrentPiece()) {
        AppMessageBox("Choose the piece to print first.", platform::MB_OK | platform::MB_ICONINFORMATION);
        return;
    }
    PrintLayout layout;
    const int rulers =
        RulerWindows().HorizontalRuler && RulerWindows().HorizontalRuler->IsWindowVisible() ? 1 : 0;
    if (!RunPrintSetup(layout, rulers))
        return;
    if (PrintPattern(layout) == 0)
        AppMessageBox("Nothing was printed: no printer is set up, or it cannot take the document. "
                      "Choose one with File > Printer setup.",
                      platform::MB_OK | platform::MB_ICONEXCLAMATION);
    else if (const PatternPrintOutcome& o = LastPatternPrint(); !o.refused.empty() || o.unstarted > 0)
        AppMessageBox(PartlyPrintedText(o), platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

}  // namespace

void RegisterPrintCommands()
{
    RegisterShellCommand(PrintPatternCommand, OnPrintPattern, [](platform::CommandUI& ui) {
        ui.enabled = !PathDrawState().PrintingInProgress && GetCurrentPiece() != nullptr;
    });
    RegisterShellCommand(PrinterSetupCommand, [] { RunPrinterDialog(); });
    RegisterShellCommand(DesignReportCommand, DesignSheetReportCommand);
    RegisterShellCommand(
        PrintPieceTablesCommand,
        [] {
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
        if (dialog.DoModal() != platform::IDOK || dialog.GetPathName().empty())
            return false;
        file = dialog.GetPathName();
        return true;
    };
    PieceCommandHooks().PrintPieceReport = [](int index, const std::string& file) {
        PrintPieceReport(index, file);
    };
}
