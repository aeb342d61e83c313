// One page of a printed marker: the page the board transform's world window shows, drawn
// into the print job's device context with printer pens (outlines 1 to 3 pixels wide by the
// page's resolution), in black unless colour printing is on, with the border, used-length
// line, nesting window and the marks where pages join when asked.
#pragma once

#include <functional>

#include <string>
#include <vector>

#include "laymor/marker/MarkerRecords.h"
#include "platform/gdi.h"
#include "platform/printer.h"
#include "platform/ui.h"

namespace laymor {

// The print job that pages are drawn for: its device context, printable size in pixels and
// whether it prints in colour (PrintInColour). No device context: no page is drawn.
struct MarkerPrintJob {
    platform::DC* dc = nullptr;
    int width = 0;
    int height = 0;
    int colorPrinting = 0;
    int dpi = 0;
    int PrintJobActive = 0;  // a document is open; another print waits for it to end
    int PrintAborted = 0;    // Cancel in the abort dialog: the pages stop, those done print
    int PrintRefused = 0;    // the last job started, but the printer did not take its document
    platform::Dialog* AbortDialogWindow = nullptr;
    // Called with the page number after each page is drawn (to look in on a running job).
    std::function<void(int)> pageObserver;
};
MarkerPrintJob& PrintJob();

// PrintInColour for a printer: PrintColor set and the printer shows more than 7 colours
// (or reports full colour).
int PrintInColourFor(const platform::PrinterDevice& printer, int printColor);

// The modeless ABORTDLG of a running job: the marker's path in field 2300; Cancel sets
// PrintAborted.
class CPrintAbortDlg : public platform::Dialog {
public:
    explicit CPrintAbortDlg(std::string path) : m_path(std::move(path)) {}
    bool OnInitDialog() override;
    void OnCancel() override;

private:
    std::string m_path;
};

// The abort procedure: pumps the waiting messages (the abort dialog stays live); 1 unless
// the job was cancelled.
int PrintAbortProc();

// A register mark on paper at (x, y) cm: a square of PlotMarkSize (1 cm when unset) with
// one diagonal.
void PrintRegisterMark(double x, double y);

// The outline pen width of a page: 1 + min(smaller side / 1000, 2), plus 2 with fabric shown.
int PrintOutlinePenWidth(int printableWidth, int printableHeight, int fabricShown);

// Draws the page the current world window shows; pageJoin: dash-dot marks on page edges
// inside the marker; frame: border, used-length line and the nesting window.
void PrintMarkerPage(int pageJoin, int frame);

// Prints the marker into the job in pages along its length (one page across the width),
// each page's world window set in turn, and puts the board transform back afterwards.
// pageLength: the marker length (cm) one page shows, 0 or less for the whole marker on one
// page (then with no page-join marks). newPage starts each page after the first; false
// stops. The number of pages drawn.
// top: pixels above the marker kept for header lines; boundary: the border, used-length
// line and nesting window drawn.
int PrintMarkerPages(double pageLength, const std::function<bool()>& newPage, int top = 0, int boundary = 1);

// Prints the marker on a printer in pages along its length, each page showing the whole
// width (multiPage), or the whole marker on one page; the number of pages, 0 when the
// printer took no document (PrintRefused set when the job had started).
int PrintMarkerDocument(const platform::PrinterDevice& printer, int multiPage, const std::string& title);

// Prints the marker at fixed scale factors (paper cm per marker cm, 1 is true size) on
// pages that tile its used length and width, below top pixels, along the length first
// (xFirst) or across the width first; register marks where four pages meet. The pages.
int PrintMarkerTiles(double kx, double ky, int xFirst, const std::function<bool()>& newPage, int top = 0,
                     int boundary = 1);

// What the Print dialog asks of a marker print: pages along the length or one page, the
// boundary lines, and header lines (word-wrapped in the report font) above the marker.
struct MarkerPrintRequest {
    int multiPage = 0;
    int boundary = 1;
    // Fixed scale: the factors, paper cm per marker cm, and the order of the pages.
    int fixedScale = 0;
    double scaleX = 1.0, scaleY = 1.0;
    int xDirection = 1;
    // Continuous paper (fixed scale): the sheets along the marker's length are one page, as
    // long as the marker at the scale; pages follow across its width.
    int continuous = 0;
    // The piece records printed after the marker, each alone (at the fixed scale or fitted).
    std::vector<PieceRecord*> pieces;
    int marker = 1;
    // The abort dialog's owner (disabled while the job runs) and the path it shows; no
    // owner: no abort dialog.
    platform::Window* owner = nullptr;
    std::string path;
    std::vector<std::string> header;
    // A report printed after the marker's pages, in the same document (its pages counted).
    std::function<void()> report;
};
int PrintMarkerDocument(const platform::PrinterDevice& printer, const MarkerPrintRequest& request,
                        const std::string& title);
// The most sheets one print may take, and the sheets a fixed-scale request takes at least
// on the printer (the marker's tiles and each piece's; the header lines only add to them).
// 0 for a request not at a fixed scale.
inline constexpr double kMaxPrintPages = 10000;
double FixedScalePrintPages(const platform::PrinterDevice& printer, const MarkerPrintRequest& request);

// A hardcopy of what the window shows (the marker window), in black and white, stretched
// over one page: on a printer of fewer than 4 colours the light colours go white first
// (each channel of 128 or more at full), then every pixel not white is black. No abort
// dialog. 1 when printed; 0 when no job could start (a job is open, no document), the
// window kept no pixels, it was cancelled, or the printer did not take the document
// (PrintRefused).
int PrintScreenCopy(const platform::PrinterDevice& printer, platform::Window& window,
                    const std::string& title);

// The scale factor (paper cm per marker cm) the marker prints at with the request on the
// printer: the fixed factor, or the fit of Single page and Multiple pages (the header
// measured as the print measures it). 0 when the marker is not defined.
double MarkerPrintScale(const platform::PrinterDevice& printer, const MarkerPrintRequest& request);

}  // namespace laymor
