// One page of a printed marker: the page the board transform's world window shows, drawn
// into the print job's device context with printer pens (outlines 1 to 3 pixels wide by the
// page's resolution), in black unless colour printing is on, with the border, used-length
// line, nesting window and the marks where pages join when asked.
#pragma once

#include <functional>

#include <string>
#include <vector>

#include "platform/gdi.h"
#include "platform/printer.h"

namespace laymor {

// The print job that pages are drawn for: its device context, printable size in pixels and
// whether it prints in colour. No device context: no page is drawn.
struct MarkerPrintJob {
    platform::DC* dc = nullptr;
    int width = 0;
    int height = 0;
    int colorPrinting = 0;
};
MarkerPrintJob& PrintJob();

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
// printer took no document.
int PrintMarkerDocument(const platform::PrinterDevice& printer, int multiPage, const std::string& title);

// What the Print dialog asks of a marker print: pages along the length or one page, the
// boundary lines, and header lines (word-wrapped in the report font) above the marker.
struct MarkerPrintRequest {
    int multiPage = 0;
    int boundary = 1;
    std::vector<std::string> header;
    // A report printed after the marker's pages, in the same document (its pages counted).
    std::function<void()> report;
};
int PrintMarkerDocument(const platform::PrinterDevice& printer, const MarkerPrintRequest& request,
                        const std::string& title);

}  // namespace laymor
