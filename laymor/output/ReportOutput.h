// Report output: the page state of printed reports and the line writers that put texts at
// character columns of the current line of the print job's page, or into a tab-separated
// text file instead ("Report to File"). The report font is the printer font, scaled so
// that about 96 average characters fit across the page (never below a sixth of it).
#pragma once

#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>
#include <functional>
#include <string>

#include "platform/gdi.h"
#include "platform/printer.h"
#include "platform/ui.h"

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
    int framed = 0;        // the piece list has drawn the frame of its header
    std::string filePath;  // the report text file (AskReportFile)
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

// The save-file dialog of a report text file ("txt"); 1 with filePath filled, 0 cancelled.
int AskReportFile(platform::Window* owner);
// Opens filePath for the report ("w"); on failure says 61249, clears toFile and gives false.
bool OpenReportFile(platform::Window* owner);
// Closes the report file and clears toFile.
void CloseReportFile();

// Printer only: a line (x1, y) to (x2, y); sides at x1 and x2 from y1 to y2; a frame's
// bottom edge at yBottom with both sides from yTop.
void ReportHRule(int x1, int x2, int y);
void ReportVRules(int x1, int x2, int y1, int y2);
void ReportFrameSides(int x1, int x2, int yTop, int yBottom);
// Printer only: a dotted line, where a framed table is cut by a page break.
void ReportDottedRule(int x1, int x2, int y);
// The heights of line n's upper and lower edge on the page.
int LineTop(int n);
int LineBottom(int n);
// The right pixel of a frame W columns wide (from x = 2).
int FrameRight(int width);

int ReportResText(int stringId, int column, int rightEdge);
// Centred between column and end when column < end; the length.
int ReportTextInColumn(const std::string& text, int column, int end, int rightEdge);
// The text of the owner's item id (or string id without an owner), at most 127 characters,
// or -end - 1 when end is negative (then never centred).
int ReportItemText(const platform::Window* owner, int id, int column, int end, int rightEdge);
// start + max(length of string id, minimum) + 1.
int ReportColumnEnd(int stringId, int start, int minimum);
// "%02d.%02d.%04d   %02d:%02d:%02d" of the local time.
std::string FormatReportDateTime(std::time_t when);
void ReportDateAndUnits(int withUnits, int width);
void ReportStyleFileLine(int width, int styleIndex);
void ReportStyleNameLine(int width, const std::string& name, const std::string& material);
void ReportStyleLine(int width, int styleIndex);
void ReportSizesAndPieces(int width, int sizes, int pieces);
void ReportSideLine(int width, int flags);
void ReportLabeledValue(int labelId, int width, const std::string& text, int skipEmpty);
// Each text at its start column with exactly its length, separated; line + 1.
void ReportHeaderRow(const std::vector<int>& starts, const std::vector<std::string>& texts, int width,
                     int newPage);
// A line end in the file and line + 1.
void ReportNextLine();

// 1 when the text holds a character from 33 to 127 (not the lone "@" of an unset text).
int HasVisibleText(const std::string& text);
// The path shortened to fewer than n characters: drive, "..." and its tail.
std::string ShortenPathForDisplay(const std::string& path, int n);

// Report pages on a document already open at a fresh page (the open page counted in *pages):
// newPage turns the document's pages, the report page state measured; EndReportPages lets
// the document go.
void BeginReportPages(platform::PrintDocument& doc, int width, int height, int* pages);
void EndReportPages();

// A printed report's document on the default printer: pages through newPage, the report
// page state measured. Messages 10140 (no printer) and 10141 (no document) are shown.
class ReportPrintJob {
public:
    explicit ReportPrintJob(const std::string& title);
    ~ReportPrintJob();
    ReportPrintJob(const ReportPrintJob&) = delete;
    ReportPrintJob& operator=(const ReportPrintJob&) = delete;
    bool Started() const { return m_doc != nullptr; }
    // Ends the document; false, said to the user, when it could not be written or printed.
    bool End();
    int Pages() const { return m_pages; }

private:
    std::unique_ptr<platform::PrintDocument> m_doc;
    int m_pages = 0;
};

}  // namespace laymor
