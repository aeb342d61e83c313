// Report output: the page state of printed reports and the line writers that put texts at
// character columns of the current line of the print job's page, or into a tab-separated
// text file instead ("Report to File"). The report font is the printer font, scaled so
// that about 96 average characters fit across the page (never below a sixth of it).
#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "platform/gdi.h"

namespace laymor {

struct ReportValues {
    int toFile = 0;
    std::FILE* file = nullptr;
    platform::DC* printerDc = nullptr;
    int pageWidth = 1, pageHeight = 1;
    int charWidth = 1, lineHeight = 1;
    int charsPerLine = 0, linesPerPage = 0;
    int line = 0;
    int pageNumber = 1;
    int rtl = 0;
    // Ends the page and starts the next; false when printing stops.
    std::function<bool()> newPage;
};
ReportValues& ReportState();

// The report font's height for a page: height / min(q, 6), q = charWidth × 96 / pageWidth,
// when q > 1, rounded half away from zero; else the height itself.
int ScaledReportFontHeight(int height, int charWidth, int pageWidth);
// Selects the (scaled) printer font into the job's device and measures the page:
// charWidth, lineHeight, charsPerLine, linesPerPage; line 0.
void StartReportPage(platform::DC& dc, int pageWidth, int pageHeight);

// A text at a column of the current line (file: the text alone); its length.
int ReportText(const std::string& text, int column, int rightEdge);
int ReportInt(int value, int column, int rightEdge);                   // "%5d"
int ReportReal(double value, int column, int rightEdge, int precise);  // "%9.4f" or "%9.2f"
void ReportSeparator();
void ReportLineEnd();
// Printer: the next page, line 2, its number "-%d-" at column width - 10 of line 1.
bool ReportNewPage(int width);
// Prints the text word-wrapped at pixel x in lines of at most width characters.
void PrintWrappedText(int x, int width, const std::string& text);

}  // namespace laymor
