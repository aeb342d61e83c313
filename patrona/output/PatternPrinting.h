#pragma once
// The pattern printed at true scale on a printer whose pages are smaller than the
// pattern: the printed area is cut into a grid of pages, each page showing one world
// window of the pattern in the board's display mode, optionally framed by ruler strips
// in the working unit. One printer at a time; the printer state is process-wide.
//
// A job runs from StartPrintJob to EndPrintJob. In the outline mode its pages form one
// document; in the fill modes every page is a document of its own, and the user is asked
// between two pages whether to go on. A cancel (the abort dialog's Cancel, or Cancel on
// that question) stops the page loop at the next page change; the pages done are still
// printed.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "patrona/piece/LogFont.h"
#include "platform/printer.h"
#include "platform/ui.h"

class CViewTransform;
namespace platform {
class DC;
struct Bitmap;
}  // namespace platform

// The most pages one print (of the pattern or of its piece tables) may take; a scale that
// would tile more is refused before anything is printed.
constexpr double MaxPrintedPages = 10000;

// Filled by the print set-up dialog; world centimetres.
struct PrintLayout {
    double xMin = 0.0, yMax = 0.0, xMax = 0.0, yMin = 0.0;
    double pageWidth = 0.0, pageHeight = 0.0;
    int columns = 1, rows = 1;
    int currentPieceOnly = 0;
    int jobOption = 0;  // handed to the job start and the page change, which ignore it
    int pageFrame = 0;  // a 1 cm margin left and top with ruler strips
};

// The modeless dialog of a running job; Cancel sets PrintAborted.
class CPrintAbortDlg : public platform::Dialog {
public:
    static constexpr int PathText = 22780;
    CPrintAbortDlg();
    bool OnInitDialog() override;
    void OnCancel() override;
};

// The printer as the running job sees it.
struct CPrinterState {
    platform::DC* PrinterDC = nullptr;                    // the open printer's page, null when closed
    int PrinterPageWidth = 1, PrinterPageHeight = 1;      // HORZRES, VERTRES; 1 without a printer
    int PrinterPageWidthMm = 1, PrinterPageHeightMm = 1;  // HORZSIZE, VERTSIZE
    int PrinterPixelsPerCm = 1;                           // HORZRES * 10 / HORZSIZE; 1 without a printer
    int PrintAborted = 0;
    CPrintAbortDlg* AbortDialog = nullptr;
    int PrinterChosenInDialog = 0;
    // Called after each printed page with its number from 1 (a watcher; empty by default).
    std::function<void(int)> PrintPageObserver;
};
CPrinterState& PrinterState();

// The program's printer font as the settings describe it (the fonts dialog changes it);
// a fresh description after the program's reset.
CLogFont& PrinterFont();
// The font made from PrinterFont() at six times its height (the description keeps its
// height), replacing the one made before; the printer context takes it when it is opened
// and at every page of an outline-mode job.
const platform::Font& CreatePrinterFont();
// Forgets the font made.
void FreePrinterFont();

// The default printer opened for a document; null when there is none. Sets the page
// metrics (1 without a printer).
platform::DC* OpenDefaultPrinter();
// The page metrics of the default printer without starting a document (the set-up
// dialog); false without a printer.
bool ReadDefaultPrinterPage();
// Selects the system font back and lets an unended document go (nothing of it is
// printed).
void CloseDefaultPrinter();
platform::DC* StartPrintJob(int noAbortDialog, int jobOption);
// Ends the page and the document and closes the abort dialog and the printer; false when
// the document could not be written or handed to the printer (true without a document).
bool EndPrintJob();
void CloseAbortDialog();
// Lets the abort dialog take its messages; 0 when the job was cancelled.
int PrintAbortProc(int error);
// 1 to go on, 0 when the job was cancelled.
int NextPrintPage(int jobOption);
// Ends the page of the running job and starts the next one in the same document; 0 when
// the job was cancelled or the page could not be started.
int NewPrintPage();
// Prints the layout's pages, column by column (each column bottom row first). The
// number of pages printed (in documents the printer took), 0 when none was.
int PrintPattern(const PrintLayout& layout);
// The account of a print's pages, kept by PrintPattern and the reports: begun before the
// print's first StartPrintJob, a page noted as each is drawn, ended with the pages the print
// has. Each EndPrintJob meanwhile counts the pages drawn since the last one printed or
// refused; a page whose document or page could not be started ends the print there.
void BeginPrintAccount();
void NotePrintPageDrawn();
void EndPrintAccount(int pages);
// What the last print keeping its account gave the printer, its pages numbered in print
// order from 1: the pages of the print, those in documents the printer took and those in
// documents it did not take, and the first page whose document (or page) could not be
// started, the print ending there (0: none). A fill mode prints each page as a document of
// its own.
struct PrintOutcome {
    int pages = 0;
    std::vector<int> printed, refused;
    int unstarted = 0;
};
const PrintOutcome& LastPrintOutcome();
// Some pages printed and some not.
bool PrintedInPart(const PrintOutcome& o);
// What a print of some pages and not others gave: which pages were printed, which were not
// and why ("Page 1 of 2 was printed, page 2 was not: ...").
std::string PartlyPrintedText(const PrintOutcome& o);
// One page's content for the world window: the grids (outline and filled modes), the
// fabric fills of the fill modes, then the pieces, clipped to the page. A fill mode
// without a fabric picture falls back to outlines and the page stays empty.
void PrintPageContent(CViewTransform& transform, double x0, double y0, double x1, double y1, int currentOnly);
// A picture laid on paper in tiles of the repeat (w, h) over the world window: tile
// corners lie at world positions congruent to -phase modulo the repeat. Nothing for a
// repeat below 0.001.
void PrintImageTiles(CViewTransform& transform, const platform::Bitmap& image, double phaseX, double phaseY,
                     double w, double h, double x0, double y0, double x1, double y1);
void PrintPageFrame(const PrintLayout& layout, double x0, double y0, double x1, double y1);

// The printer state back to its start values.
void ResetPrintingState();
