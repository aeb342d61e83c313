/*
 * Prints a grid of cells at a size given in centimetres, spread over as many pages as it takes.
 * The size is converted to printer units from the page's extent in units and in millimetres, and
 * each page draws the whole grid with the origin moved to its own part. What a cell says and
 * whether it is framed come from two callbacks, so the drawing knows nothing of panels;
 * PrintPanelGrid supplies them from a CPanelGrid. A job that was started is ended even when a page
 * failed.
 */
#include "patrona/digitizer/PanelPrint.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

#include "patrona/digitizer/PanelFile.h"
#include "patrona/output/PatternPrinting.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/output/PieceTextFont.h"
#include "platform/gdi.h"
#include "platform/ui.h"

namespace {

constexpr int NoPrinterStringId = 28702;
constexpr int PanelNotPrintedStringId = 60449;

}  // namespace

std::vector<std::string> WrappedLines(platform::DC& dc, const std::string& text, int width)
{
    std::vector<std::string> lines;
    std::istringstream words(text);
    std::string word, line;
    // Extraction splits at any whitespace, so runs of blanks and line breaks in the text shrink to
    // single spaces, and a blank text gives no lines.
    while (words >> word) {
        const std::string longer = line.empty() ? word : line + " " + word;
        // The check for an empty line lets a word wider than the cell through; without it an empty
        // line would be stored ahead of such a word.
        if (!line.empty() && dc.GetTextExtent(longer).cx > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = longer;
        }
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

// Both callbacks run again for each cell on each page, so they must give the same answers
// throughout the job.
int PrintCellGrid(int rows, int columns, double widthCm, double heightCm,
                  const std::function<std::string(int, int)>& text,
                  const std::function<bool(int, int)>& framed)
{
    // Rows and columns are divisors further down, so an empty grid is refused before a job is
    // opened.
    if (rows < 1 || columns < 1)
        return 0;
    platform::DC* dc = StartPrintJob(0, 0);
    if (!dc) {
        CallHook(ModelHooks().AppMessageBox, 0, LoadResText(NoPrinterStringId, "No printer is set up."),
                 static_cast<int>(platform::MB_OK | platform::MB_ICONQUESTION | platform::MB_TASKMODAL));
        return 0;
    }
    // Tenths of millimetres, then device units of the printer.
    const long w01 = std::lround(widthCm * 100), h01 = std::lround(heightCm * 100);
    // At least 1, because both values are divided by below.
    const int mmX = std::max(1, PrinterState().PrinterPageWidthMm),
              mmY = std::max(1, PrinterState().PrinterPageHeightMm);
    // Rounds up to whole pages: 30 cm on a 210 mm page is 3000 / 210 / 10 = 1.43, plus 0.999 gives
    // 2. An overrun below a thousandth of a page adds no sheet.
    const int across = static_cast<int>(static_cast<double>(w01) / mmX / 10 + 0.999);
    const int down = static_cast<int>(static_cast<double>(h01) / mmY / 10 + 0.999);
    // A page of 4800 units over 200 mm has 24 units to the millimetre, so 30 cm becomes 480 * 3000
    // / 200 = 7200 units.
    const long width = (PrinterState().PrinterPageWidth / 10) * w01 / mmX;
    const long height = (PrinterState().PrinterPageHeight / 10) * h01 / mmY;
    platform::Font font = PieceTextFont();
    font.height *= 6;
    int ok = 1;
    for (int pr = 0; pr < std::max(1, down) && ok; ++pr) {
        for (int pc = 0; pc < std::max(1, across) && ok; ++pc) {
            // The first page is drawn without asking for a new one. A refusal clears ok, which
            // stops the outer loop too, and control still reaches EndPrintJob.
            if ((pr || pc) && !NewPrintPage()) {
                ok = 0;
                break;
            }
            // Cell coordinates stay the same on every page and only the origin moves: with 4800
            // units to a page, the second page across starts at x = 4800, so a cell cut by the
            // edge goes on there.
            dc->SetWindowOrg({pc * PrinterState().PrinterPageWidth, pr * PrinterState().PrinterPageHeight});
            dc->SelectFont(font);
            dc->SelectPen(platform::Pen{platform::PS_SOLID, 1, platform::RGB(0, 0, 0)});
            // Each edge is computed from its index instead of by adding a step, so rounding does
            // not pile up: width 100 in 3 columns gives 0, 33, 66, 100. Neighbouring cells share
            // exactly the same edge.
            auto X = [&](int c) { return static_cast<int>(width * c / columns); };
            auto Y = [&](int r) { return static_cast<int>(height * r / rows); };
            for (int r = 0; r <= rows; ++r)
                dc->Line({0, Y(r)}, {static_cast<int>(width), Y(r)});
            for (int c = 0; c <= columns; ++c)
                dc->Line({X(c), 0}, {X(c), static_cast<int>(height)});
            const int lineHeight = std::max(1, dc->GetTextExtent("Xg").cy);
            for (int r = 0; r < rows; ++r) {
                for (int c = 0; c < columns; ++c) {
                    // The text keeps 5 units from the cell's edge, or 15 in a framed cell, whose
                    // frame lies at 10. The wrap width loses the inset on both sides: a framed
                    // cell 200 units wide leaves 170.
                    int inset = 5;
                    if (framed(r, c)) {
                        dc->Line({X(c) + 10, Y(r) + 10}, {X(c + 1) - 10, Y(r) + 10});
                        dc->Line({X(c + 1) - 10, Y(r) + 10}, {X(c + 1) - 10, Y(r + 1) - 10});
                        dc->Line({X(c + 1) - 10, Y(r + 1) - 10}, {X(c) + 10, Y(r + 1) - 10});
                        dc->Line({X(c) + 10, Y(r + 1) - 10}, {X(c) + 10, Y(r) + 10});
                        inset = 15;
                    }
                    int y = Y(r) + inset;
                    for (const std::string& line :
                         WrappedLines(*dc, text(r, c), X(c + 1) - X(c) - 2 * inset)) {
                        dc->TextOut({X(c) + inset, y}, line);
                        y += lineHeight;
                    }
                }
            }
        }
    }
    if (!EndPrintJob()) {
        // The printer took no document (its spooler refused it): said, as the pattern's print says it.
        CallHook(ModelHooks().AppMessageBox, 0,
                 LoadResText(PanelNotPrintedStringId, "The panel or menu strip was not printed: the printer "
                                                      "cannot take the document. Choose another with File > "
                                                      "Printer setup."),
                 static_cast<int>(platform::MB_OK | platform::MB_ICONEXCLAMATION));
        ok = 0;
    }
    return ok;
}

int PrintPanelGrid(const CPanelGrid& grid, double widthCm, double heightCm)
{
    // The lambdas hold the grid by reference, which is enough because PrintCellGrid calls them
    // only before it returns.
    return PrintCellGrid(
        grid.Rows(), grid.Columns(), widthCm, heightCm,
        [&grid](int r, int c) { return grid.Cell(r, c).text; },
        [&grid](int r, int c) { return !grid.Cell(r, c).IsText(); });
}
