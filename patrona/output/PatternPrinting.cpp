/*
 * Prints the pattern as a grid of pages and holds the printer document, the abort dialog and the
 * account of which pages came out. PrintPattern opens a job, sets both mappings for each page,
 * draws frame and content, and moves on through NextPrintPage until the job is ended. The plain
 * display mode puts the pages into one document, while the fill modes end and open a document for
 * each page, so the printer context must be fetched again after each page change. Pages count as
 * printed or refused only once their document has ended. A cancel is just a flag, looked at
 * between pages.
 */
#include "patrona/output/PatternPrinting.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "patrona/canvas/Board.h"
#include "patrona/canvas/DisplayMode.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/designfile/DesignFile.h"
#include "patrona/grading/LengthUnits.h"
#include "misc/Material.h"
#include "patrona/output/BoardGrids.h"
#include "patrona/output/BoardPaint.h"
#include "patrona/output/MaterialFill.h"
#include "patrona/output/OutputLayer.h"
#include "patrona/output/PieceDrawing.h"
#include "patrona/output/PiecePolygon.h"
#include "patrona/output/RulerStrips.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/CurrentMaterial.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PlacementGroups.h"
#include "platform/focus.h"
#include "platform/gdi.h"
#include "platform/image.h"
#include "platform/messagebox.h"
#include "platform/StateReset.h"

CPrinterState& PrinterState()
{
    static CPrinterState state;
    return state;
}

CLogFont& PrinterFont()
{
    static CLogFont font;
    return font;
}
VELMORA_STATE_STRUCT(Shell, PrinterFont);

namespace {

constexpr int AppTitleStringId = 28719;
constexpr int GoOnQuestionId = 60420;

// What the running print holds.
struct CPrintRun {
    // Owns the device context that PrinterState().PrinterDC points into, so that pointer is
    // cleared before the document is released.
    std::unique_ptr<platform::PrintDocument> document;
    std::unique_ptr<CPrintAbortDlg> abortDialog;
    // The account of the pages of a print that keeps one (the pattern, a report): drawn so
    // far, and those whose document has ended (printed or refused).
    bool accountKept = false;
    // pagesEnded never passes pagesDrawn; the pages between them belong to the document still
    // open.
    int pagesDrawn = 0, pagesEnded = 0;
    // Stays readable after the print, until the next BeginPrintAccount clears it.
    PrintOutcome outcome;
    std::optional<platform::Font> printerFont;
};
CPrintRun& PrintRun()
{
    static CPrintRun run;
    return run;
}

std::string Title() { return LoadResText(AppTitleStringId, "Patrona"); }

void SetPageMetrics(const platform::PrinterDevice* printer)
{
    // Without a printer the sizes are 1 rather than 0, so that code dividing by them still works.
    if (!printer) {
        PrinterState().PrinterPageWidth = PrinterState().PrinterPageHeight = 1;
        PrinterState().PrinterPageWidthMm = PrinterState().PrinterPageHeightMm = 1;
        PrinterState().PrinterPixelsPerCm = 1;
        return;
    }
    PrinterState().PrinterPageWidth = printer->WidthPixels();
    PrinterState().PrinterPageHeight = printer->HeightPixels();
    PrinterState().PrinterPageWidthMm = printer->widthMm;
    PrinterState().PrinterPageHeightMm = printer->heightMm;
    // Multiplied before dividing to keep the precision: 4960 pixels over 210 mm give 49600 / 210 =
    // 236 pixels per centimetre. The two lower limits of 1 keep out a zero divisor and a zero
    // result.
    PrinterState().PrinterPixelsPerCm =
        std::max(1, PrinterState().PrinterPageWidth * 10 / std::max(1, PrinterState().PrinterPageWidthMm));
}

// Null when there is no board window or when it is of another class; callers have to test for it.
CBoard* TheBoard() { return dynamic_cast<CBoard*>(BoardViewState().BoardWindow); }

// World values in the working unit.
double InWorkingUnit(double cm)
{
    // 5.08 cm becomes 50.8 in unit 1 and 2 in unit 3; any other setting stays in centimetres.
    switch (LengthUnits().linear) {
    case 1: return cm * 10.0;
    case 3: return cm / 2.54;
    default: return cm;
    }
}

void SelectPrinterFont()
{
    if (PrinterState().PrinterDC)
        PrinterState().PrinterDC->SelectFont(CreatePrinterFont());
}

}  // namespace

// Builds the font from the stored settings at six times their height; a weight of 0 or less
// becomes 400, and an empty face keeps the platform font's own. The reference points into the
// print run: the next call overwrites the font, and FreePrinterFont ends it.
const platform::Font& CreatePrinterFont()
{
    platform::Font font;
    font.height = PrinterFont().height * 6;
    font.weight = PrinterFont().weight > 0 ? PrinterFont().weight : 400;
    font.italic = PrinterFont().italic != 0;
    if (!PrinterFont().face.empty())
        font.face = PrinterFont().face;
    PrintRun().printerFont = font;
    return *PrintRun().printerFont;
}

void FreePrinterFont() { PrintRun().printerFont.reset(); }

CPrintAbortDlg::CPrintAbortDlg() = default;

bool CPrintAbortDlg::OnInitDialog()
{
    platform::Dialog::OnInitDialog();
    SetDlgItemText(PathText, HeldDesignPath());
    platform::FocusControl(*this, platform::IDCANCEL);
    // False tells the dialog code that the focus has been set here; true would let it choose the
    // control itself.
    return false;
}

// The dialog stays until the job closes it.
void CPrintAbortDlg::OnCancel() { PrinterState().PrintAborted = 1; }

platform::DC* OpenDefaultPrinter()
{
    // The pointers go first, because the reset below destroys the document they may lead into.
    PrinterState().AbortDialog = nullptr;
    PrinterState().PrinterDC = nullptr;
    PrintRun().document.reset();
    const std::optional<platform::PrinterDevice> printer = platform::DefaultPrinter();
    if (printer)
        PrintRun().document = platform::StartPrintDocument(*printer, Title());
    // Runs on failure too: the metrics then all become 1 instead of keeping those of an earlier
    // printer.
    SetPageMetrics(PrintRun().document ? &*printer : nullptr);
    if (!PrintRun().document)
        return nullptr;
    PrinterState().PrinterDC = &PrintRun().document->Dc();
    SelectPrinterFont();
    return PrinterState().PrinterDC;
}

// Reads the page size without starting a document. When there is no printer, the earlier metrics
// stay.
bool ReadDefaultPrinterPage()
{
    const std::optional<platform::PrinterDevice> printer = platform::DefaultPrinter();
    if (!printer)
        return false;
    SetPageMetrics(&*printer);
    return true;
}

void CloseDefaultPrinter()
{
    // The font is put back while the context still exists; after that the pointer is cleared, and
    // only then does the document go.
    if (PrinterState().PrinterDC)
        PrinterState().PrinterDC->SelectFont(platform::Font{});
    PrinterState().PrinterDC = nullptr;
    PrintRun().document.reset();
}

namespace {

// The page a print keeping its account could not start: the print ends before it.
void NoteUnstartedPage()
{
    // Only the first failure is recorded, 0 meaning none so far. With 3 pages drawn the page that
    // failed is number 4.
    if (CPrintRun& run = PrintRun(); run.accountKept && run.outcome.unstarted == 0)
        run.outcome.unstarted = run.pagesDrawn + 1;
}

}  // namespace

// Opens the printer, shows the abort dialog if wanted and starts the first page. On failure it
// returns null with everything closed again, so the caller has no job to end. The cancel flag is
// cleared only once the printer is open.
platform::DC* StartPrintJob(int noAbortDialog, int /*jobOption*/)
{
    if (!OpenDefaultPrinter()) {
        NoteUnstartedPage();
        return nullptr;
    }
    PrinterState().PrintAborted = 0;
    if (!noAbortDialog) {
        PrintRun().abortDialog = std::make_unique<CPrintAbortDlg>();
        platform::DialogTemplate t;
        t.caption = Title();
        t.rect = {0, 0, 320, 110};
        t.controls.push_back({-1, platform::ControlKind::Static, "Printing", {10, 10, 310, 28}, 0});
        t.controls.push_back(
            {CPrintAbortDlg::PathText, platform::ControlKind::Static, "", {10, 32, 310, 50}, 0});
        t.controls.push_back(
            {platform::IDCANCEL, platform::ControlKind::Button, "Cancel", {120, 64, 200, 90}, 0});
        // A dialog that cannot be created does not stop the print. AbortDialog then stays null,
        // and PrintAbortProc lets the job run on.
        if (PrintRun().abortDialog->CreateIndirect(t, nullptr)) {
            PrintRun().abortDialog->ShowWindow(platform::SW_SHOW);
            PrinterState().AbortDialog = PrintRun().abortDialog.get();
        } else {
            PrintRun().abortDialog.reset();
        }
    }
    if (!PrintRun().document->StartPage()) {
        CloseAbortDialog();
        CloseDefaultPrinter();
        NoteUnstartedPage();
        return nullptr;
    }
    // The output window is fitted with this aspect, so it has to be the printer's before the first
    // page's window is set.
    SetOutputAspectFromDevice(*PrinterState().PrinterDC);
    return PrinterState().PrinterDC;
}

bool EndPrintJob()
{
    bool ok = true;
    if (PrintRun().document) {
        PrintRun().document->EndPage();
        ok = PrintRun().document->EndDoc();
    }
    if (CPrintRun& run = PrintRun(); run.accountKept) {
        // EndDoc answers for the whole document, so all its pages share one result. With 3 pages
        // drawn and 2 ended, only page 3 is entered here.
        for (int page = run.pagesEnded + 1; page <= run.pagesDrawn; ++page)
            (ok ? run.outcome.printed : run.outcome.refused).push_back(page);
        // After this a second call finds no open pages. PrintPattern relies on that when a later
        // page could not be started and the job has already been ended.
        run.pagesEnded = run.pagesDrawn;
    }
    CloseAbortDialog();
    CloseDefaultPrinter();
    return ok;
}

void CloseAbortDialog()
{
    // The window is destroyed before its object is released, and the shared pointer is cleared
    // last, so that PrintAbortProc no longer sees a dialog.
    if (PrintRun().abortDialog && PrintRun().abortDialog->IsWindow())
        PrintRun().abortDialog->DestroyWindow();
    PrintRun().abortDialog.reset();
    PrinterState().AbortDialog = nullptr;
}

// Returns nonzero to go on and 0 to stop. A click on Cancel arrives only while messages are
// pumped, which is why the flag is tested again after the pump.
int PrintAbortProc(int error)
{
    if (!PrinterState().AbortDialog)
        return 1;  // a job without abort dialog cannot be cancelled from it
    if (error)
        PrinterState().PrintAborted = 1;
    if (!PrinterState().PrintAborted)
        platform::PumpMessages();
    if (PrinterState().PrintAborted) {
        // A cancelled print no longer counts as printing; PrintPattern later puts back the value
        // it found at its start.
        PathDrawState().PrintingInProgress = 0;
        PieceDrawingState().ReportPrintingActive = 0;
    }
    return !PrinterState().PrintAborted;
}

namespace {

// Pages by number, runs joined: "2", "1 and 3", "1, 3 and 5 to 7".
std::string PageNumbers(const std::vector<int>& pages)
{
    std::vector<std::string> runs;
    for (std::size_t i = 0; i < pages.size();) {
        std::size_t j = i;
        // Joins only neighbours that rise by one, so the list has to be in ascending order. It
        // must not be empty either, or the text would name no page.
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

}  // namespace

// Has to run before StartPrintJob, or a first page that cannot be started would go unrecorded.
void BeginPrintAccount()
{
    CPrintRun& run = PrintRun();
    run.outcome = {};
    run.pagesDrawn = run.pagesEnded = 0;
    run.accountKept = true;
}

// Called once a page is fully drawn and before its document ends, because EndPrintJob shares out
// the pages counted here.
void NotePrintPageDrawn()
{
    if (CPrintRun& run = PrintRun(); run.accountKept)
        ++run.pagesDrawn;
}

// Belongs after EndPrintJob, which enters pages only while the account is kept.
void EndPrintAccount(int pages)
{
    CPrintRun& run = PrintRun();
    run.outcome.pages = std::max(pages, 0);
    run.accountKept = false;
}

const PrintOutcome& LastPrintOutcome() { return PrintRun().outcome; }

bool PrintedInPart(const PrintOutcome& o)
{
    // Needs at least one page printed and one missed. A print the user cancelled has neither
    // refused nor unstarted pages and does not count as partial.
    return !o.printed.empty() && (!o.refused.empty() || o.unstarted > 0);
}

// Meant for an outcome that PrintedInPart accepts, as both page lists need an entry. With 5 pages,
// 1 and 2 printed and page 3 not started, it gives "Pages 1 to 2 of 5 were printed, pages 3 to 5
// were not: page 3 could not be started and the print ended there", followed by the advice.
std::string PartlyPrintedText(const PrintOutcome& o)
{
    std::vector<int> missed = o.refused;
    // A page that could not be started takes all later ones with it. An unstarted value of 0 fails
    // the first test, so the loop adds nothing.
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
    // toupper is undefined for negative values, hence the cast to unsigned char first.
    text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

// Ends the current page and starts the next; 0 means the print is over. A job must be open, since
// the document is used without a test. The context may be a different one afterwards.
int NextPrintPage(int jobOption)
{
    PrintAbortProc(0);
    if (PrinterState().PrintAborted)
        return 0;
    if ((GetDisplayModeFlags() & 3) == 0) {
        PrintRun().document->EndPage();
        if (!PrintRun().document->StartPage()) {
            PrinterState().PrintAborted = 1;
            NoteUnstartedPage();
        }
        // Selected anew because starting a page may put the context's settings back to their
        // defaults.
        SelectPrinterFont();
        return !PrinterState().PrintAborted;
    }
    // In the fill modes every page is a document of its own.
    EndPrintJob();
    // Asked only after the finished page's document has ended, so cancelling here does not lose
    // that page.
    const int answer = CallHook(ModelHooks().AppMessageBox, int(platform::IDCANCEL),
                                LoadResText(GoOnQuestionId, "Print the next page?"),
                                int(platform::MB_OKCANCEL | platform::MB_ICONSTOP));
    if (answer == platform::IDCANCEL)
        PrinterState().PrintAborted = 1;
    // PrinterChosenInDialog goes in as noAbortDialog, so a printer picked in the dialog prints
    // without the abort window, here as for the first page.
    if (!PrinterState().PrintAborted && !StartPrintJob(PrinterState().PrinterChosenInDialog, jobOption))
        PrinterState().PrintAborted = 1;
    return !PrinterState().PrintAborted;
}

// Stays in the same document in any display mode and asks no question, unlike NextPrintPage.
int NewPrintPage()
{
    PrintAbortProc(0);
    if (PrinterState().PrintAborted || !PrintRun().document)
        return 0;
    PrintRun().document->EndPage();
    if (!PrintRun().document->StartPage())
        PrinterState().PrintAborted = 1;
    return !PrinterState().PrintAborted;
}

int PrintPattern(const PrintLayout& layout)
{
    // Negative counts are taken as 0, so two of them cannot multiply into a positive number of
    // pages. 3 columns and 2 rows make 6.
    const int layoutPages = std::max(layout.columns, 0) * std::max(layout.rows, 0);
    BeginPrintAccount();
    if (!StartPrintJob(PrinterState().PrinterChosenInDialog, layout.jobOption)) {
        EndPrintAccount(layoutPages);
        return 0;
    }
    // The old value is kept for the end, because a cancel clears the flag along the way.
    const int wasPrinting = std::exchange(PathDrawState().PrintingInProgress, 1);
    CViewTransform transform;
    transform.SetPrinting(1);
    // With a page frame, one centimetre at the left and top is kept free for the ruler strips;
    // without one the pattern uses the whole page.
    const int m = layout.pageFrame ? PrinterState().PrinterPixelsPerCm : 0;
    int pages = 0;
    // Pages run through the rows of a column from yMin upwards, then go to the next column. The
    // break below leaves only the inner loop, so the flag is tested here as well.
    for (int i = 0; i < layout.columns && !PrinterState().PrintAborted; ++i) {
        for (int j = 0; j < layout.rows; ++j) {
            // StartPrintJob has already started the first page; only the later ones need a page
            // change.
            if (pages > 0 && !NextPrintPage(layout.jobOption))
                break;
            // With xMin 0 and a page width of 20, column 1 covers 20 to 40. Neighbouring pages
            // share their edge value, so no strip is lost between them.
            const double x0 = layout.xMin + i * layout.pageWidth, x1 = x0 + layout.pageWidth;
            const double y0 = layout.yMin + j * layout.pageHeight, y1 = y0 + layout.pageHeight;
            // A new document per page in the fill modes: the mapping follows its page. The
            // window spans the paper to its far edges, as the ruler strips do: a last pixel
            // short, a print at scale 1 would come out a pixel a page small.
            transform.SetDeviceRect(m, m, PrinterState().PrinterPageWidth, PrinterState().PrinterPageHeight);
            SetOutputDeviceRect(m, m, PrinterState().PrinterPageWidth, PrinterState().PrinterPageHeight);
            // Fetched for each page, since in the fill modes the previous context went with its
            // document.
            transform.SetDC(PrinterState().PrinterDC, 0);
            SetOutputWorldWindow(x0, y0, x1, y1, 1);
            transform.SetWorldWindow(x0, y0, x1, y1, 1);
            if (layout.pageFrame) {
                double wx0, wy0, wx1, wy1;
                // The rulers need the window after widening, which may reach beyond the page's own
                // range.
                GetOutputWorldWindow(wx0, wy0, wx1, wy1);
                PrintPageFrame(layout, wx0, wy0, wx1, wy1);
            }
            PrintPageContent(transform, x0, y0, x1, y1, layout.currentPieceOnly);
            ++pages;
            NotePrintPageDrawn();
            if (PrinterState().PrintPageObserver)
                PrinterState().PrintPageObserver(pages);
        }
    }
    // Ends the document before the account is closed, so that its last pages are still entered.
    EndPrintJob();
    EndPrintAccount(layoutPages);
    // The choice holds for one print; the next one has the abort dialog again unless the flag is
    // set anew.
    PrinterState().PrinterChosenInDialog = 0;
    PathDrawState().PrintingInProgress = wasPrinting;
    // The output mapping still belongs to the last page and must go back to the board before
    // anything is drawn there.
    FitOutputToBoard();
    if (BoardViewState().BoardWindow)
        BoardViewState().BoardWindow->Invalidate(false);
    // Counts the pages whose document ended well, not the pages drawn, so a refused document adds
    // nothing.
    return static_cast<int>(LastPrintOutcome().printed.size());
}

namespace {

// Tiles beyond this many on one page are a repeat too small to print (and would take
// the printer's memory); such a fill is left out.
constexpr double MaxPrintedTiles = 100000.0;

bool RectsOverlap(const platform::Rect& a, const platform::Rect& b)
{
    // Right and bottom are exclusive: a rectangle ending at 10 does not overlap one that starts at
    // 10.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Clips the context to the rectangle and the piece's outline polygon (winding rule,
// from its first contour point); false, with nothing selected, when that leaves nothing.
bool ClipToPiece(CViewTransform& t, platform::DC& dc, int index, const platform::Rect& rect,
                 CPiecePolygon& polygon)
{
    if (!polygon.BuildFromFirstTo(t, index) || polygon.Points().size() < 3)
        return false;
    const platform::Rect b = polygon.GetBounds();
    // The polygon's bounds include their last pixel, so 1 is added to fit the exclusive edges. A
    // piece off the page is refused here, before any clip is set.
    if (!RectsOverlap({b.left, b.top, b.right + 1, b.bottom + 1}, rect))
        return false;
    // Both clips stay in force after a true result, so the caller must call RemoveClip once it has
    // drawn.
    dc.SelectClipRect(&rect);
    dc.SelectClipPolygon(&polygon.Points());
    return true;
}

void RemoveClip(platform::DC& dc)
{
    dc.SelectClipPolygon(nullptr);
    dc.SelectClipRect(nullptr);
}

// The pieces a fill covers: those on the board, or the current piece only.
template <class F>
void ForPrintedPieces(int currentOnly, F&& visit)
{
    CPieceArray* array = Design().PieceArray.get();
    for (int i = 0; array && i < array->GetSize(); ++i) {
        Celement* p = array->GetAt(i);
        // A piece without a first point, or with fewer than two points, has no outline to fill.
        if (!p || !p->IsOnBoard() || !p->GetFirstPoint() || p->GetPointCount() < 2)
            continue;
        if (currentOnly && i != GetCurrentPieceIndex())
            continue;
        visit(i, *p);
    }
}

// The fabric lies on paper where the board shows it: tiles on the world grid of the
// repeat shifted by the material's offset (the phase is minus that anchor), the same
// grid on every page of the layout so that the pages join.
void PrintMaterialFills(CViewTransform& t, platform::DC& dc, int mode, double x0, double y0, double x1,
                        double y1, int currentOnly)
{
    const platform::Rect page = PrintedPageRect(t, x0, y0, x1, y1);
    const CMaterialArray& materials = Design().Materials;
    // Mode 1 covers the whole page with the first material, so neither the outlines nor
    // currentOnly matter here.
    if (mode == 1) {
        if (materials.GetSize() == 0 || materials[0].m_hPicture == kNoMaterialPicture)
            return;
        const CMaterialBlock& m = materials[0];
        const platform::Bitmap* picture = GetMaterialPicture(m.m_hPicture);
        if (!picture || picture->IsNull())
            return;
        dc.SelectClipRect(&page);
        PrintImageTiles(t, *picture, -m.m_offsetX, -m.m_offsetY, m.m_sizeX, m.m_sizeY, x0, y0, x1, y1);
        dc.SelectClipRect(nullptr);
        return;
    }
    CPiecePolygon polygon;
    ForPrintedPieces(currentOnly, [&](int i, Celement& piece) {
        const CMaterialBlock* m = ChooseFillMaterial(piece.GetMaterial(), true);
        if (!m || !ClipToPiece(t, dc, i, page, polygon))
            return;
        // The tiles on the grid of the page window, laid only where the piece can show
        // them: the clip leaves nothing else.
        const platform::Rect b = polygon.GetBounds();
        // Narrowed to the piece with one pixel to spare for rounding. The smaller window does not
        // shift the fabric, because PrintImageTiles counts its grid from the world origin.
        const double px0 = std::max(x0, t.DeviceToWorldX(b.left - 1)),
                     px1 = std::min(x1, t.DeviceToWorldX(b.right + 1));
        const double py0 = std::max(y0, t.DeviceToWorldY(b.bottom + 1)),
                     py1 = std::min(y1, t.DeviceToWorldY(b.top - 1));
        PrintImageTiles(t, *GetMaterialPicture(m->m_hPicture), -m->m_offsetX, -m->m_offsetY, m->m_sizeX,
                        m->m_sizeY, px0, py0, px1, py1);
        RemoveClip(dc);
    });
}

// The graded nest on paper: the current material's picture fixed to each piece, laid in
// its nest rectangle, turned with its nest angle and moved with its first point.
void PrintGradedNestFills(CViewTransform& t, platform::DC& dc, double x0, double y0, double x1, double y1,
                          int currentOnly)
{
    const CCurrentMaterial& material = *GetCurrentMaterial();
    const double w = material.placement[0], h = material.placement[1];
    const double ox = material.placement[2], oy = material.placement[3];
    std::optional<platform::Bitmap> picture;
    bool loaded = false;
    CPiecePolygon polygon;
    ForPrintedPieces(currentOnly, [&](int i, Celement& piece) {
        const CGradedNestData& n = piece.GetNestData();
        // A nest rectangle that misses the page is skipped before the picture is loaded, so a page
        // without such pieces never reads the file.
        if (!(n.left < x1 && n.right > x0 && n.bottom < y1 && n.top > y0))
            return;
        // Read once for the page; a picture that does not load leaves the pieces unfilled.
        if (!loaded) {
            loaded = true;
            if (material.pictureFile[0])
                picture = platform::LoadImageFile(material.pictureFile);
        }
        if (!picture || picture->IsNull())
            return;
        const double cx0 = std::max(x0, n.left), cx1 = std::min(x1, n.right);
        const double cy0 = std::max(y0, n.bottom), cy1 = std::min(y1, n.top);
        // A copy for each piece: turning the shared picture would carry one piece's angle over to
        // the next.
        platform::Bitmap image = *picture;
        if (std::fabs(n.angle) > 0.001) {
            // The turn in whole hundredths of a degree.
            const double hundredths = std::trunc(n.angle * 180.0 / std::numbers::pi * 100.0);
            image = platform::RotateBitmap(image, hundredths / 100.0 * std::numbers::pi / 180.0);
        }
        const Cpoint_type f = PositionAt(*piece.GetFirstPoint(), Design().BaseSizeIndex);
        if (!ClipToPiece(t, dc, i, PrintedPageRect(t, cx0, cy0, cx1, cy1), polygon))
            return;
        // The negated shift makes the fabric follow the piece: a first point 2 to the right of
        // originX moves the tiles 2 to the right.
        PrintImageTiles(t, image, -(f.x - n.originX + ox), -(f.y - n.originY + oy), w, h, cx0, cy0, cx1, cy1);
        RemoveClip(dc);
    });
}

}  // namespace

// Fills the window with copies of the picture on a grid fixed in world coordinates. With phase -3,
// repeat 4 and a window from 10 to 20, the first tile starts at 10 - 3 = 7 and four tiles, at 7,
// 11, 15 and 19, reach across.
void PrintImageTiles(CViewTransform& t, const platform::Bitmap& image, double phaseX, double phaseY, double w,
                     double h, double x0, double y0, double x1, double y1)
{
    platform::DC* dc = t.GetDC();
    if (!dc || image.IsNull() || !(w >= 0.001) || !(h >= 0.001))
        return;
    // Where the first tile starts left of (below) the window: 0 <= s <= the repeat.
    const auto start = [](double phase, double from, double repeat) {
        // fmod keeps the sign of its first argument, so a negative remainder is raised by one
        // repeat; otherwise the first tile would start inside the window and leave a gap.
        double s = std::fmod(phase + from, repeat);
        if (s < 0.0)
            s += repeat;
        return s;
    };
    const double xs = x0 - start(phaseX, x0, w), ys = y0 - start(phaseY, y0, h);
    const int tw = std::abs(t.LengthToDeviceX(w)), th = std::abs(t.LengthToDeviceY(h));
    const double across = std::ceil((x1 - xs) / w), down = std::ceil((y1 - ys) / h);
    // The counts are checked as doubles, before the casts to int below, so a tiny repeat cannot
    // overflow them.
    if (tw < 1 || th < 1 || !(across > 0.0 && down > 0.0) || across * down > MaxPrintedTiles)
        return;
    for (int i = 0; i < int(across); ++i) {
        // Worked out from the first tile each time, so that pixel rounding does not build up over
        // the page.
        const double x = xs + i * w;
        const int left = t.WorldToDeviceX(x);
        for (int j = 0; j < int(down); ++j) {
            // The bitmap is placed by its top edge, which in world units is one repeat above the
            // tile's lower edge.
            const int top = t.WorldToDeviceY(ys + j * h + h);
            dc->DrawBitmap(image, {left, top, left + tw, top + th});
        }
    }
}

// Draws from back to front: grids, fabric, then the pieces, as later drawing covers earlier.
// Nothing is drawn without a context.
void PrintPageContent(CViewTransform& transform, double x0, double y0, double x1, double y1, int currentOnly)
{
    CBoard* board = TheBoard();
    platform::DC* dc = transform.GetDC();
    if (!dc)
        return;
    const int mode = int(GetDisplayModeFlags() & 3);
    if (mode != 0 && NoFabricPicture()) {
        SetDisplayModeWith(transform, 0);
        return;
    }
    // The page's clip goes with it: the next page's frame draws in the margin.
    dc->SaveDC();
    if (mode == 0 || mode == 2) {
        if (IsDrawingGridActive())
            DrawPrintedGridDots(transform, x0, y0, x1, y1);
        if (IsSnapGridActive())
            DrawPrintedSkewedGrid(transform, x0, y0, x1, y1);
    }
    if (mode == 3)
        PrintGradedNestFills(transform, *dc, x0, y0, x1, y1, currentOnly);
    else if (mode != 0)
        PrintMaterialFills(transform, *dc, mode, x0, y0, x1, y1, currentOnly);
    const platform::Rect page = PrintedPageRect(transform, x0, y0, x1, y1);
    // Set only now, because the fill routines remove the clip when they finish.
    dc->SelectClipRect(&page);
    // In a fill mode the pieces are drawn over the fabric only when the full drawing bit is set.
    if (board && ((GetDisplayModeFlags() & FullPieceDrawingBit) || mode == 0))
        board->DrawPiecesTo(transform, 1, 0, 0, currentOnly, 0);
    dc->RestoreDC();
}

void PrintPageFrame(const PrintLayout& /*layout*/, double x0, double y0, double x1, double y1)
{
    if (!PrinterState().PrinterDC)
        return;
    platform::DC& dc = *PrinterState().PrinterDC;
    // The margin is one centimetre in pixels, the same value PrintPattern uses for the device
    // rectangle, so the strips meet the drawing at its edge.
    const int m = PrinterState().PrinterPixelsPerCm, w = PrinterState().PrinterPageWidth,
              h = PrinterState().PrinterPageHeight;
    {
        // The inner block ends the dotted pen before the ruler strips are drawn.
        platform::PenScope penScope(&dc, platform::Pen{platform::PS_DOT, 1, platform::RGB(128, 128, 128)});
        dc.MoveTo({m, m});
        dc.LineTo({0, m});
        dc.LineTo({0, h - 2});
        dc.LineTo({m, h - 2});
        dc.MoveTo({m, m});
        dc.LineTo({m, 0});
        dc.LineTo({w - 2, 0});
        dc.LineTo({w - 2, m});
    }
    DrawHorzRulerStrip(dc, {m, 0, w, m}, InWorkingUnit(x0), InWorkingUnit(x1));
    DrawVertRulerStrip(dc, {0, m, m, h}, InWorkingUnit(y0), InWorkingUnit(y1));
}

void ResetPrintingState()
{
    // Both close calls work through the pointers in PrinterState, so they come before it is
    // overwritten; the font is freed after the context that used it.
    CloseAbortDialog();
    CloseDefaultPrinter();
    PrinterState() = CPrinterState();
    FreePrinterFont();
}
VELMORA_STATE_RESET(Drawing, ResetPrintingState);
