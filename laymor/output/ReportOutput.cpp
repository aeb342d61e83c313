/*
 * Writes report texts, rules and page breaks to a printer's device context or to a text file, as
 * toFile in the one shared ReportState decides. On paper ReportText takes a column and the current
 * line, and StartReportPage supplies the font measures that turn them into pixels, so it must run
 * before drawing. In a file positions mean nothing: ReportSeparator and ReportLineEnd lay out the
 * text, and both do nothing on paper, where the line counter must be moved on instead. A file goes
 * through AskReportFile, OpenReportFile and CloseReportFile. ReportPrintJob opens a print document
 * and lends its device context to the state through BeginReportPages until EndReportPages.
 */
#include "laymor/output/ReportOutput.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <filesystem>
#include <sys/stat.h>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/output/MarkerFonts.h"
#include "lumdialogs/LumUnits.h"
#include "platform/StateReset.h"
#include "platform/messagebox.h"
#include "platform/resources.h"

namespace laymor {

ReportValues& ReportState()
{
    static ReportValues state;
    return state;
}
VELMORA_STATE_STRUCT(Drawing, ReportState);

int ScaledReportFontHeight(int height, int charWidth, int pageWidth)
{
    // How many page widths 96 average characters would take. At 50 pixels a character on a page of
    // 2400, q is 2 and a height of 96 becomes 48; at 20 pixels q is 0.8 and the height stays. The
    // shrinking stops at a sixth.
    const double q = std::max(charWidth, 1) * 96.0 / std::max(pageWidth, 1);
    if (q <= 1.0)
        return height;
    return static_cast<int>(std::lround(height / std::min(q, 6.0)));
}

// Selects and measures the report font, shrinks it when the page is too narrow, and derives the
// characters per line and lines per page from the final measures. It also puts the current line
// back to 0.
void StartReportPage(platform::DC& dc, int pageWidth, int pageHeight)
{
    ReportValues& r = ReportState();
    r.printerDc = &dc;
    r.pageWidth = std::max(pageWidth, 1);
    r.pageHeight = std::max(pageHeight, 1);
    platform::Font font =
        MarkerFonts().PrinterFontHandle.value_or(CreateMarkerFont(MarkerFonts().PrinterFontSpec));
    if (font.height == 0)
        font.height = 96;
    dc.SelectFont(font);
    platform::TextMetrics tm = dc.GetTextMetrics();
    const int scaled = ScaledReportFontHeight(std::abs(font.height), tm.aveCharWidth, r.pageWidth);
    if (scaled != std::abs(font.height) && scaled > 0) {
        // The sign is kept because GDI reads a negative height as character height and a positive
        // one as cell height.
        font.height = font.height < 0 ? -scaled : scaled;
        dc.SelectFont(font);
        // Measured again, since the layout below must rest on the font actually selected.
        tm = dc.GetTextMetrics();
    }
    dc.SetBkMode(platform::TRANSPARENT);  // texts leave the rules beside them whole
    r.charWidth = std::max(tm.aveCharWidth, 1);
    r.lineHeight = std::max(tm.height + tm.externalLeading, 1);
    r.charsPerLine = r.pageWidth / r.charWidth - 1;
    if (r.rtl)
        r.charsPerLine = std::min(r.charsPerLine, 80);
    // One line is held back at the foot: 3300 pixels at 50 a line give 65, not 66.
    r.linesPerPage = r.pageHeight / r.lineHeight - 1;
    r.line = 0;
}

// Returns the text's length in every case, even when there is no file or device context to write
// to, so a caller can go on computing columns.
int ReportText(const std::string& text, int column, int rightEdge)
{
    ReportValues& r = ReportState();
    const int length = static_cast<int>(text.size());
    if (r.toFile) {
        if (r.file != nullptr)
            std::fputs(text.c_str(), r.file);
        return length;
    }
    if (r.printerDc == nullptr)
        return length;
    // Right to left mirrors the column within rightEdge: ten characters at column 1 of 80 start at
    // 69 and end one column short of the edge.
    const int c = r.rtl ? rightEdge - length - column : column;
    // The 5 pixels keep the first column clear of a frame's left rule.
    r.printerDc->TextOut({c * r.charWidth + 5, r.line * r.lineHeight}, text);
    return length;
}

int ReportInt(int value, int column, int rightEdge)
{
    char text[32];
    std::snprintf(text, sizeof text, "%5d", value);
    return ReportText(text, column, rightEdge);
}

int ReportReal(double value, int column, int rightEdge, int precise)
{
    char text[64];
    std::snprintf(text, sizeof text, precise ? "%9.4f" : "%9.2f", value);
    return ReportText(text, column, rightEdge);
}

void ReportSeparator()
{
    const ReportValues& r = ReportState();
    if (r.toFile && r.file != nullptr)
        std::fputc('\t', r.file);
}

void ReportLineEnd()
{
    const ReportValues& r = ReportState();
    if (r.toFile && r.file != nullptr)
        std::fputc('\n', r.file);
}

bool ReportNewPage(int width)
{
    ReportValues& r = ReportState();
    if (r.toFile)
        return true;
    if (r.newPage && !r.newPage())
        return false;
    // Sets the font and its measures up again for the new page; it zeroes the line, so the lines
    // below must be set after it.
    if (r.printerDc != nullptr)
        StartReportPage(*r.printerDc, r.pageWidth, r.pageHeight);
    ++r.pageNumber;
    r.line = 1;
    const int rtl = r.rtl;
    // Mirroring is switched off for the number, so it stands ten columns from the right edge in
    // either direction.
    r.rtl = 0;
    ReportText("-" + std::to_string(r.pageNumber) + "-", width - 10, width);
    r.rtl = rtl;
    r.line = 2;
    return true;
}

// x is in pixels but width in characters. Each part takes one line and moves the current line on,
// without a check for the end of the page. Nothing goes to a report file.
void PrintWrappedText(int x, int width, const std::string& text)
{
    ReportValues& r = ReportState();
    if (text.empty() || r.printerDc == nullptr || width < 1)
        return;
    std::string rest = text;
    const auto print = [&](const std::string& part) {
        r.printerDc->TextOut({x, r.line * r.lineHeight + 1}, part);
        ++r.line;
    };
    while (static_cast<int>(rest.size()) > width) {
        // The search starts at index width, so a space just after a full line counts: with a width
        // of 10, ten letters, a space and more text break after the ten letters, and the space is
        // dropped.
        std::size_t cut = rest.rfind(' ', static_cast<std::size_t>(width));
        // With no space, or only a leading one, the word is cut hard at the width. As width is at
        // least 1, each pass shortens the rest and the loop ends.
        if (cut == std::string::npos || cut == 0) {
            print(rest.substr(0, static_cast<std::size_t>(width)));
            rest.erase(0, static_cast<std::size_t>(width));
        } else {
            print(rest.substr(0, cut));
            rest.erase(0, cut + 1);
        }
    }
    if (!rest.empty())
        print(rest);
}

namespace {

std::string Res(int id, const char* fallback) { return platform::LoadResString(id).value_or(fallback); }
std::string Cut(const std::string& text, std::size_t n) { return text.substr(0, n); }
std::string AppTitle() { return Res(10051, "Laymor"); }

}  // namespace

int AskReportFile(platform::Window* owner)
{
    ReportValues& r = ReportState();
    // Cleared first, so a cancelled dialog leaves no path from an earlier report.
    r.filePath.clear();
    platform::FileDialog dialog(false, "txt", "", platform::OFN_HIDEREADONLY | platform::OFN_OVERWRITEPROMPT,
                                "Text files (*.txt)|*.txt|All files (*.*)|*.*||", owner);
    if (const std::optional<std::string> title = platform::LoadResString(61250))
        dialog.m_ofn.title = *title;
    if (dialog.DoModal() != platform::IDOK || dialog.GetPathName().empty())
        return 0;
    r.filePath = Cut(dialog.GetPathName(), 259);
    return 1;
}

// Opening for writing empties an existing file. On failure the user is told and toFile is cleared,
// so a caller must stop on false, or later texts would take the printer's way.
bool OpenReportFile(platform::Window* owner)
{
    ReportValues& r = ReportState();
    r.file = r.filePath.empty() ? nullptr : std::fopen(r.filePath.c_str(), "w");
    if (r.file != nullptr)
        return true;
    char text[400];
    // The resource string is the format itself, so a translated one must keep its single %s.
    std::snprintf(text, sizeof text, Res(61249, "Wrong file name for Report : %s").c_str(),
                  r.filePath.c_str());
    if (owner != nullptr)
        platform::MessageBox(owner, text, AppTitle(), platform::MB_OK | platform::MB_ICONWARNING);
    else
        platform::ShowMessage(text, AppTitle(), platform::MB_OK | platform::MB_ICONWARNING);
    r.toFile = 0;
    return false;
}

// Also valid with no file open; then it just leaves file mode.
void CloseReportFile()
{
    ReportValues& r = ReportState();
    if (r.file != nullptr)
        std::fclose(r.file);
    r.file = nullptr;
    r.toFile = 0;
}

void ReportHRule(int x1, int x2, int y)
{
    const ReportValues& r = ReportState();
    if (r.toFile || r.printerDc == nullptr)
        return;
    r.printerDc->MoveTo({x1, y});
    r.printerDc->LineTo({x2, y});
}

void ReportVRules(int x1, int x2, int y1, int y2)
{
    const ReportValues& r = ReportState();
    if (r.toFile || r.printerDc == nullptr)
        return;
    for (int x : {x1, x2}) {
        r.printerDc->MoveTo({x, y1});
        r.printerDc->LineTo({x, y2});
    }
}

void ReportDottedRule(int x1, int x2, int y)
{
    const ReportValues& r = ReportState();
    // Tested here as well as in ReportHRule, because the pen is selected into the device context
    // before that call.
    if (r.toFile || r.printerDc == nullptr)
        return;
    platform::PenScope penScope(r.printerDc, platform::Pen{platform::PS_DOT, 1, platform::RGB(0, 0, 0)});
    ReportHRule(x1, x2, y);
}

// The top edge is left to the caller, which has usually drawn it as the rule above the heading.
void ReportFrameSides(int x1, int x2, int yTop, int yBottom)
{
    ReportHRule(x1, x2, yBottom);
    ReportVRules(x1, x2, yTop, yBottom);
}

// Texts are drawn from the top of their line, so the rules between lines lie at the lines'
// drawn edges.
int LineTop(int n) { return n * ReportState().lineHeight; }
int LineBottom(int n) { return (n + 1) * ReportState().lineHeight; }
// The 8 pixels pass the 5 that texts are shifted by: 80 columns of 20 pixels end at 1605 and the
// rule stands at 1608.
int FrameRight(int width) { return width * ReportState().charWidth + 8; }

int ReportResText(int stringId, int column, int rightEdge)
{
    return ReportText(Cut(platform::LoadResString(stringId).value_or(""), 99), column, rightEdge);
}

int ReportTextInColumn(const std::string& text, int column, int end, int rightEdge)
{
    // Centres the text between column and end: four characters between 10 and 20 start at 13. A
    // text too long for the space spills to both sides, 14 characters starting at 8. An end not
    // beyond column means no centring.
    if (column < end)
        column += (end - column - static_cast<int>(text.size())) / 2;
    return ReportText(text, column, rightEdge);
}

int ReportItemText(const platform::Window* owner, int id, int column, int end, int rightEdge)
{
    std::string text =
        owner != nullptr ? owner->GetDlgItemText(id) : platform::LoadResString(id).value_or("");
    std::size_t limit = 127;
    // A negative end is a length limit instead of a column: -20 keeps 19 characters. With a column
    // of 0 or more it also turns the centring off.
    if (end < 0 && -end < 128)
        limit = static_cast<std::size_t>(std::max(-end - 1, 0));
    return ReportTextInColumn(Cut(text, limit), column, end, rightEdge);
}

int ReportColumnEnd(int stringId, int start, int minimum)
{
    const int length = static_cast<int>(platform::LoadResString(stringId).value_or("").size());
    // The column fits the longer of heading and minimum plus one blank: start 10, a heading of 6
    // and a minimum of 9 give 20.
    return start + std::max(length, minimum) + 1;
}

// Local time, as 21 characters for a four-digit year; ReportDateAndUnits places its date by that
// length.
std::string FormatReportDateTime(std::time_t when)
{
    std::tm local{};
    localtime_r(&when, &local);
    char text[64];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d   %02d:%02d:%02d", local.tm_mday, local.tm_mon + 1,
                  local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

void ReportNextLine()
{
    ReportLineEnd();
    ++ReportState().line;
}

void ReportDateAndUnits(int withUnits, int width)
{
    ReportValues& r = ReportState();
    // The date continues a line the caller has begun, so in a file a tab parts the two.
    ReportSeparator();
    const std::string date = FormatReportDateTime(std::time(nullptr));
    const int rtl = r.rtl;
    r.rtl = 0;  // the date's column is given for either direction
    // From column width - 22 the 21 characters end one column short of the edge. Right to left,
    // the date goes to the left side instead.
    ReportText(date, rtl ? 1 : width - 22, width);
    r.rtl = rtl;
    if (!r.toFile)
        ++r.line;
    if (withUnits) {
        // Ends the date's line in the file; the call at the end then closes the units' line, or
        // the date's own when no units are asked for.
        ReportLineEnd();
        char linear[32] = {}, area[32] = {};
        getLinearUnitString(Units().LinearUnit, linear, sizeof linear, false);
        getSquareUnitString(Units().AreaUnit, area, sizeof area);
        char text[256];
        std::snprintf(text, sizeof text, Res(10239, "Linear dimensions - %s   Area dimensions - %s").c_str(),
                      linear, area);
        r.rtl = 0;
        ReportText(text, rtl ? 1 : width - static_cast<int>(std::strlen(text)) - 1, width);
        r.rtl = rtl;
        if (!r.toFile)
            ++r.line;
    }
    ReportLineEnd();
}

void ReportStyleFileLine(int width, int styleIndex)
{
    const MarkerState& m = Marker();
    if (!m.GarmentEdition || styleIndex < 0 || styleIndex >= m.Styles.count)
        return;
    const std::string path = m.Styles.styles[static_cast<std::size_t>(styleIndex)].path;
    if (path.empty() || path == "*")  // "*": the style came without a file
        return;
    ReportText(Cut(Res(10237, "Style file:"), 29), 1, width);
    ReportSeparator();
    struct stat st {};
    // When the file cannot be looked up, the date is left out and the path is still printed.
    if (::stat(path.c_str(), &st) == 0)
        ReportText(FormatReportDateTime(st.st_mtime), 30, width);
    ReportNextLine();
    ReportText(path, 2, width);
    ReportNextLine();
}

void ReportStyleNameLine(int width, const std::string& name, const std::string& material)
{
    const std::string undefined = Res(10091, "Undefined");
    char text[256];
    std::snprintf(text, sizeof text, Res(10236, "Style name: %s  Material: %s").c_str(),
                  Cut(name.empty() ? undefined : name, 49).c_str(),
                  Cut(material.empty() || material == "0" ? undefined : material, 29).c_str());
    ReportText(text, 1, width);
    ++ReportState().line;
    ReportLineEnd();
}

void ReportStyleLine(int width, int styleIndex)
{
    const MarkerState& m = Marker();
    // An index outside the list still prints the line, with both names undefined, so the layout
    // below does not shift.
    if (styleIndex < 0 || styleIndex >= m.Styles.count) {
        ReportStyleNameLine(width, "", "");
        return;
    }
    const StyleEntry& s = m.Styles.styles[static_cast<std::size_t>(styleIndex)];
    ReportStyleNameLine(width, s.name, s.materialName);
}

void ReportSizesAndPieces(int width, int sizes, int pieces)
{
    char text[128];
    std::snprintf(text, sizeof text, Res(10238, "Sizes: %d.  Pieces: %d.").c_str(), sizes, pieces);
    ReportText(text, 1, width);
    ++ReportState().line;
    ReportLineEnd();
}

void ReportSideLine(int width, int flags)
{
    if (!Marker().GarmentEdition || (flags & 15) == 0)
        return;
    std::string text = Res(10243, "Side") + "  ";
    // Within each pair one bit wins: 1 before 2, and 8 before 4. Flags 6 give RB, 9 give LY, and 4
    // alone a blank followed by B.
    text += (flags & 1) ? 'L' : (flags & 2) ? 'R' : ' ';
    text += (flags & 8) ? 'Y' : (flags & 4) ? 'B' : ' ';
    ReportText(text, 1, width);
    ++ReportState().line;
    ReportLineEnd();
}

void ReportLabeledValue(int labelId, int width, const std::string& text, int skipEmpty)
{
    if (skipEmpty && text.empty())
        return;
    const std::string label = Cut(platform::LoadResString(labelId).value_or(""), 19);
    ReportText(label, 1, width);
    ReportSeparator();
    // The value starts two columns after the label's end: a label of four characters fills 1 to 4
    // and the value begins at 7.
    ReportText(text, static_cast<int>(label.size()) + 3, width);
    ++ReportState().line;
    ReportLineEnd();
}

void ReportHeaderRow(const std::vector<int>& starts, const std::vector<std::string>& texts, int width,
                     int newPage)
{
    ReportValues& r = ReportState();
    if (newPage)
        ReportNewPage(width);
    ReportLineEnd();
    const int rtl = r.rtl;
    // Stops at the shorter of the two lists, so a text without a start is not printed.
    for (std::size_t i = 0; i < texts.size() && i < starts.size(); ++i) {
        const int length = static_cast<int>(texts[i].size());
        r.rtl = 0;
        // Right to left, a start is the text's right end: 70 with eight characters begins at 62.
        // Mirroring is off for the call, or ReportText would turn the column over again.
        ReportText(texts[i], rtl ? starts[i] - length : starts[i], width);
        r.rtl = rtl;
        ReportSeparator();
    }
    ReportLineEnd();
    ++r.line;
}

// A lone "@" counts as empty, and so does a text made up of blanks or control characters; one byte
// from 33 to 127 is enough for 1.
int HasVisibleText(const std::string& text)
{
    if (text.empty() || text == "@")
        return 0;
    for (unsigned char c : text)
        if (c >= 33 && c <= 127)
            return 1;
    return 0;
}

// Fits a path into n - 1 characters by keeping its start up to the colon and its end.
std::string ShortenPathForDisplay(const std::string& path, int n)
{
    if (n < 1)
        return {};
    const std::size_t keep = static_cast<std::size_t>(std::max(n - 2, 0));
    std::string lower = path;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "clp_dsn")
        return Cut(path, keep);
    // Drops two of the three leading stars, so the result still begins with one.
    if (path.rfind("***", 0) == 0)
        return Cut(path.substr(2), keep);
    if (static_cast<int>(path.size()) < n)
        return path;
    const std::size_t colon = path.rfind(':');
    // k is the index just past the colon and the character after it: 3 for a path beginning C:\.
    const int k = colon == std::string::npos ? 0 : static_cast<int>(colon) + 2;
    std::string out;
    if (2 < k && k < n - 5)
        out = path.substr(0, static_cast<std::size_t>(k - 1)) + "...";
    else if (n >= 6)
        out = "...";
    // The tail fills what is left. For n = 20, C:\markers\spring\jacket.mrk keeps C: and three
    // dots, then its last 14 characters: C:...ing\jacket.mrk, 19 in all. Below n = 6 there are no
    // dots, just the tail.
    const int rest = n - 1 - static_cast<int>(out.size());
    if (rest > 0)
        out += path.substr(path.size() -
                           static_cast<std::size_t>(std::min<int>(rest, static_cast<int>(path.size()))));
    return out;
}

void BeginReportPages(platform::PrintDocument& doc, int width, int height, int* pages)
{
    ReportValues& r = ReportState();
    r.toFile = 0;
    // The callback holds references to the document and the page counter, so both must stay alive
    // until EndReportPages clears it. The first page must already be started by the caller; this
    // ends one page and starts the next.
    r.newPage = [&doc, pages] {
        ++*pages;
        return doc.EndPage() && doc.StartPage();
    };
    StartReportPage(doc.Dc(), width, height);
    doc.Dc().SelectPen({platform::PS_SOLID, 1, platform::RGB(0, 0, 0)});
}

void EndReportPages()
{
    ReportValues& r = ReportState();
    r.newPage = nullptr;
    r.printerDc = nullptr;
}

// On either failure m_doc stays null, which End and the destructor take as no job. While a job is
// open the shared state points to this object's document and page count, so the object must stay
// where it is.
ReportPrintJob::ReportPrintJob(const std::string& title)
{
    const std::optional<platform::PrinterDevice> printer = platform::DefaultPrinter();
    if (!printer) {
        platform::ShowMessage(
            Res(10140, "Printer not configured.\nUse 'Printer setup' or the <Control panel> to configure"),
            AppTitle(), platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    m_doc = platform::StartPrintDocument(*printer, title);
    if (!m_doc || !m_doc->StartPage()) {
        m_doc.reset();
        platform::ShowMessage(Res(10141, "Cannot start print job"), AppTitle(),
                              platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    m_pages = 1;
    BeginReportPages(*m_doc, printer->WidthPixels(), printer->HeightPixels(), &m_pages);
}

// Without a call to End this only detaches the shared state from the document; it does not finish
// the job or report a result.
ReportPrintJob::~ReportPrintJob()
{
    if (m_doc != nullptr)
        EndReportPages();
}

bool ReportPrintJob::End()
{
    if (m_doc == nullptr)
        return false;
    // The state lets go of the device context before the document that owns it is released.
    EndReportPages();
    // EndDoc runs only if the last page ended well. Once m_doc is reset, a second call returns
    // false without a message.
    const bool ok = m_doc->EndPage() && m_doc->EndDoc();
    m_doc.reset();
    // A document the spooler did not take is said here, for every report that prints.
    if (!ok)
        platform::ShowMessage(
            Res(10144, "The report was not printed: the printer cannot take the document. Choose another "
                       "with Printer Setup."),
            AppTitle(), platform::MB_OK | platform::MB_ICONWARNING);
    return ok;
}

}  // namespace laymor
