#include "patrona/output/PatternPrinting.h"

#include <algorithm>
#include <utility>

#include "patrona/canvas/Board.h"
#include "patrona/canvas/DisplayMode.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/designfile/DesignFile.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/output/OutputLayer.h"
#include "patrona/output/PieceDrawing.h"
#include "patrona/output/RulerStrips.h"
#include "patrona/piece/ModelHooks.h"
#include "platform/focus.h"
#include "platform/gdi.h"
#include "platform/messagebox.h"

platform::DC* PrinterDC = nullptr;
int PrinterPageWidth = 1, PrinterPageHeight = 1;
int PrinterPageWidthMm = 1, PrinterPageHeightMm = 1;
int PrinterPixelsPerCm = 1;
int PrintAborted = 0;
CPrintAbortDlg* AbortDialog = nullptr;
int PrinterChosenInDialog = 0;
std::function<void(int)> PrintPageObserver;

namespace {

constexpr int AppTitleStringId = 28719;
constexpr int GoOnQuestionId = 60420;

std::unique_ptr<platform::PrintDocument> g_document;
std::unique_ptr<CPrintAbortDlg> g_abortDialog;
bool g_documentFailed = false;  // a document of the running print could not be printed

std::string Title() { return LoadResText(AppTitleStringId, "Patrona"); }

void SetPageMetrics(const platform::PrinterDevice* printer)
{
    if (!printer) {
        PrinterPageWidth = PrinterPageHeight = 1;
        PrinterPageWidthMm = PrinterPageHeightMm = 1;
        PrinterPixelsPerCm = 1;
        return;
    }
    PrinterPageWidth = printer->WidthPixels();
    PrinterPageHeight = printer->HeightPixels();
    PrinterPageWidthMm = printer->widthMm;
    PrinterPageHeightMm = printer->heightMm;
    PrinterPixelsPerCm = std::max(1, PrinterPageWidth * 10 / std::max(1, PrinterPageWidthMm));
}

CBoard* TheBoard() { return dynamic_cast<CBoard*>(BoardWindow); }

// World values in the working unit.
double InWorkingUnit(double cm)
{
    switch (LengthUnits().linear) {
    case 1: return cm * 10.0;
    case 3: return cm / 2.54;
    default: return cm;
    }
}

}  // namespace

CPrintAbortDlg::CPrintAbortDlg() = default;

bool CPrintAbortDlg::OnInitDialog()
{
    platform::Dialog::OnInitDialog();
    SetDlgItemText(PathText, HeldDesignPath());
    platform::FocusControl(*this, platform::IDCANCEL);
    return false;
}

// The dialog stays until the job closes it.
void CPrintAbortDlg::OnCancel() { PrintAborted = 1; }

platform::DC* OpenDefaultPrinter()
{
    AbortDialog = nullptr;
    PrinterDC = nullptr;
    g_document.reset();
    const std::optional<platform::PrinterDevice> printer = platform::DefaultPrinter();
    if (printer)
        g_document = platform::StartPrintDocument(*printer, Title());
    SetPageMetrics(g_document ? &*printer : nullptr);
    if (!g_document)
        return nullptr;
    PrinterDC = &g_document->Dc();
    return PrinterDC;
}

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
    PrinterDC = nullptr;
    g_document.reset();
}

platform::DC* StartPrintJob(int noAbortDialog, int /*jobOption*/)
{
    if (!OpenDefaultPrinter())
        return nullptr;
    PrintAborted = 0;
    if (!noAbortDialog) {
        g_abortDialog = std::make_unique<CPrintAbortDlg>();
        platform::DialogTemplate t;
        t.caption = Title();
        t.rect = {0, 0, 320, 110};
        t.controls.push_back({-1, platform::ControlKind::Static, "Printing", {10, 10, 310, 28}, 0});
        t.controls.push_back(
            {CPrintAbortDlg::PathText, platform::ControlKind::Static, "", {10, 32, 310, 50}, 0});
        t.controls.push_back(
            {platform::IDCANCEL, platform::ControlKind::Button, "Cancel", {120, 64, 200, 90}, 0});
        if (g_abortDialog->CreateIndirect(t, nullptr)) {
            g_abortDialog->ShowWindow(platform::SW_SHOW);
            AbortDialog = g_abortDialog.get();
        } else {
            g_abortDialog.reset();
        }
    }
    if (!g_document->StartPage()) {
        CloseAbortDialog();
        CloseDefaultPrinter();
        return nullptr;
    }
    SetOutputAspectFromDevice(*PrinterDC);
    return PrinterDC;
}

bool EndPrintJob()
{
    bool ok = true;
    if (g_document) {
        g_document->EndPage();
        ok = g_document->EndDoc();
    }
    if (!ok)
        g_documentFailed = true;
    CloseAbortDialog();
    CloseDefaultPrinter();
    return ok;
}

void CloseAbortDialog()
{
    if (g_abortDialog && g_abortDialog->IsWindow())
        g_abortDialog->DestroyWindow();
    g_abortDialog.reset();
    AbortDialog = nullptr;
}

int PrintAbortProc(int error)
{
    if (!AbortDialog)
        return 1;  // a job without abort dialog cannot be cancelled from it
    if (error)
        PrintAborted = 1;
    if (!PrintAborted)
        platform::PumpMessages();
    if (PrintAborted) {
        PrintingActive = 0;
        ReportPrintingActive = 0;
    }
    return !PrintAborted;
}

int NextPrintPage(int jobOption)
{
    PrintAbortProc(0);
    if (PrintAborted)
        return 0;
    if ((GetDisplayModeFlags() & 3) == 0) {
        g_document->EndPage();
        if (!g_document->StartPage())
            PrintAborted = 1;
        return !PrintAborted;
    }
    // In the fill modes every page is a document of its own.
    EndPrintJob();
    const int answer = CallHook(ModelHooks().AppMessageBox, int(platform::IDCANCEL),
                                LoadResText(GoOnQuestionId, "Print the next page?"),
                                int(platform::MB_OKCANCEL | platform::MB_ICONSTOP));
    if (answer == platform::IDCANCEL)
        PrintAborted = 1;
    if (!PrintAborted && !StartPrintJob(PrinterChosenInDialog, jobOption))
        PrintAborted = 1;
    return !PrintAborted;
}

int NewPrintPage()
{
    PrintAbortProc(0);
    if (PrintAborted || !g_document)
        return 0;
    g_document->EndPage();
    if (!g_document->StartPage())
        PrintAborted = 1;
    return !PrintAborted;
}

int PrintPattern(const PrintLayout& layout)
{
    if (!StartPrintJob(PrinterChosenInDialog, layout.jobOption))
        return 0;
    g_documentFailed = false;
    const int wasPrinting = std::exchange(PrintingActive, 1);
    CViewTransform transform;
    transform.SetPrinting(1);
    const int m = layout.pageFrame ? PrinterPixelsPerCm : 0;
    int pages = 0;
    for (int i = 0; i < layout.columns && !PrintAborted; ++i) {
        for (int j = 0; j < layout.rows; ++j) {
            if (pages > 0 && !NextPrintPage(layout.jobOption))
                break;
            const double x0 = layout.xMin + i * layout.pageWidth, x1 = x0 + layout.pageWidth;
            const double y0 = layout.yMin + j * layout.pageHeight, y1 = y0 + layout.pageHeight;
            // A new document per page in the fill modes: the mapping follows its page.
            transform.SetDeviceRect(m, m, PrinterPageWidth - 1, PrinterPageHeight - 1);
            SetOutputDeviceRect(m, m, PrinterPageWidth - 1, PrinterPageHeight - 1);
            transform.SetDC(PrinterDC, 0);
            SetOutputWorldWindow(x0, y0, x1, y1, 1);
            transform.SetWorldWindow(x0, y0, x1, y1, 1);
            if (layout.pageFrame) {
                double wx0, wy0, wx1, wy1;
                GetOutputWorldWindow(wx0, wy0, wx1, wy1);
                PrintPageFrame(layout, wx0, wy0, wx1, wy1);
            }
            PrintPageContent(transform, x0, y0, x1, y1, layout.currentPieceOnly);
            ++pages;
            if (PrintPageObserver)
                PrintPageObserver(pages);
        }
    }
    EndPrintJob();
    const bool written = !g_documentFailed;
    PrinterChosenInDialog = 0;
    PrintingActive = wasPrinting;
    FitOutputToBoard();
    if (BoardWindow)
        BoardWindow->Invalidate(false);
    return written ? pages : 0;
}

void PrintPageContent(CViewTransform& transform, double /*x0*/, double /*y0*/, double /*x1*/, double /*y1*/,
                      int currentOnly)
{
    CBoard* board = TheBoard();
    if (!board || !PrinterDC)
        return;
    // The board's painting with the printing flag set: grids, fills and pieces without the
    // screen-only marks, clipped to the page.
    int l = 0, t = 0, r = 0, b = 0;
    transform.GetDeviceRect(l, t, r, b);
    PrinterDC->SaveDC();
    PrinterDC->IntersectClipRect({l, t, r + 1, b + 1});
    board->PaintTo(transform, 1, -1, 0, currentOnly ? 1 : 3);
    PrinterDC->RestoreDC();
}

void PrintPageFrame(const PrintLayout& /*layout*/, double x0, double y0, double x1, double y1)
{
    if (!PrinterDC)
        return;
    platform::DC& dc = *PrinterDC;
    const int m = PrinterPixelsPerCm, w = PrinterPageWidth, h = PrinterPageHeight;
    platform::Pen pen{platform::PS_DOT, 1, platform::RGB(128, 128, 128)};
    const platform::Pen old = dc.SelectPen(pen);
    dc.MoveTo({m, m});
    dc.LineTo({0, m});
    dc.LineTo({0, h - 2});
    dc.LineTo({m, h - 2});
    dc.MoveTo({m, m});
    dc.LineTo({m, 0});
    dc.LineTo({w - 2, 0});
    dc.LineTo({w - 2, m});
    dc.SelectPen(old);
    DrawHorzRulerStrip(dc, {m, 0, w, m}, InWorkingUnit(x0), InWorkingUnit(x1));
    DrawVertRulerStrip(dc, {0, m, m, h}, InWorkingUnit(y0), InWorkingUnit(y1));
}

void ResetPrintingState()
{
    CloseAbortDialog();
    CloseDefaultPrinter();
    SetPageMetrics(nullptr);
    PrintAborted = 0;
    PrinterChosenInDialog = 0;
    PrintPageObserver = nullptr;
}
