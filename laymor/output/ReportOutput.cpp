#include "laymor/output/ReportOutput.h"

#include <algorithm>
#include <cmath>

#include "laymor/output/MarkerFonts.h"
#include "platform/StateReset.h"

namespace laymor {

ReportValues& ReportState()
{
    static ReportValues state;
    return state;
}
VELMORA_STATE_STRUCT(Drawing, ReportState);

int ScaledReportFontHeight(int height, int charWidth, int pageWidth)
{
    const double q = std::max(charWidth, 1) * 96.0 / std::max(pageWidth, 1);
    if (q <= 1.0)
        return height;
    return static_cast<int>(std::lround(height / std::min(q, 6.0)));
}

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
        font.height = font.height < 0 ? -scaled : scaled;
        dc.SelectFont(font);
        tm = dc.GetTextMetrics();
    }
    r.charWidth = std::max(tm.aveCharWidth, 1);
    r.lineHeight = std::max(tm.height + tm.externalLeading, 1);
    r.charsPerLine = r.pageWidth / r.charWidth - 1;
    if (r.rtl)
        r.charsPerLine = std::min(r.charsPerLine, 80);
    r.linesPerPage = r.pageHeight / r.lineHeight - 1;
    r.line = 0;
}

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
    const int c = r.rtl ? rightEdge - length - column : column;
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
    if (r.printerDc != nullptr)
        StartReportPage(*r.printerDc, r.pageWidth, r.pageHeight);
    ++r.pageNumber;
    r.line = 1;
    const int rtl = r.rtl;
    r.rtl = 0;
    ReportText("-" + std::to_string(r.pageNumber) + "-", width - 10, width);
    r.rtl = rtl;
    r.line = 2;
    return true;
}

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
        std::size_t cut = rest.rfind(' ', static_cast<std::size_t>(width));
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

}  // namespace laymor
