/*
 * Prints one page whose parts share a cursor, the report state's line number. The table comes
 * first because the row where it ends decides whether the bars go beside or below it. That choice
 * gives the left offset, the offset gives the scale, and the marker then follows at the same scale
 * from the same offset. Bars are measured in working units and the marker in cm, with the linear
 * factor joining the two. The board's transform is borrowed for the marker and put back before the
 * document is closed.
 */
#include "laymor/output/SplicingPrint.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/canvas/BoardWindow.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/Placing.h"
#include "laymor/output/PrintPage.h"
#include "laymor/output/ReportOutput.h"
#include "platform/resources.h"

namespace laymor {

int PrintSplicingTable(const platform::PrinterDevice& printer, const std::string& title,
                       const std::string& heading, const std::vector<std::string>& lines, double maximum,
                       double linearFactor)
{
    const MarkerState& m = Marker();
    const double used = GetItemsMaxRight(0);
    if (used < 0.001)
        return 0;
    std::unique_ptr<platform::PrintDocument> doc = platform::StartPrintDocument(printer, title);
    if (!doc || !doc->StartPage())
        return 0;
    platform::DC& dc = doc->Dc();
    ReportValues& r = ReportState();
    r.toFile = 0;
    StartReportPage(dc, printer.WidthPixels(), printer.HeightPixels());
    r.line = 1;
    ReportText(platform::LoadResString(10307).value_or("SPLICING").substr(0, 49), 1, r.charsPerLine);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[64];
    std::snprintf(date, sizeof date, "%02d.%02d.%04d   %02d:%02d:%02d", local.tm_mday, local.tm_mon + 1,
                  local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
    ReportText(date, r.charsPerLine - 22, r.charsPerLine);
    r.line += 2;
    dc.TextOut({r.charWidth, r.line * r.lineHeight}, heading);
    ++r.line;
    // Pixel column just right of the heading, counting one character of margin on each side: 20
    // characters of 10 pixels give 219.
    int p = (static_cast<int>(heading.size()) + 2) * r.charWidth - 1;
    const int firstEntry = ++r.line;
    for (const std::string& line : lines) {
        dc.TextOut({2 * r.charWidth, r.line * r.lineHeight}, line);
        ++r.line;
    }
    // The bars beside the table when it ends in the page's lower half, else below it.
    if (r.pageHeight / 2 < r.line * r.lineHeight) {
        r.line = firstEntry;
        p = p > 3 * r.pageWidth / 4 ? 0 : p + 5;
    } else {
        ++r.line;
        p = 0;
    }
    const double f = linearFactor > 0 ? linearFactor : 1.0;
    // Pixels per working unit. With 1000 pixels free, 200 cm used and a factor of 100 this is 1000
    // / 200 * 100 = 500, so position 1.5 lands 750 pixels right of p.
    const double scale = (r.pageWidth - p - 1) / used * f;
    const double maxUnits = maximum / f;
    const auto x = [&](double v) { return static_cast<int>(std::lround(v * scale)) + p; };
    const int barsTop = r.line;
    for (int pass = 0; pass < 2; ++pass) {
        r.line = barsTop;
        dc.SelectPen({platform::PS_SOLID, pass == 0 ? 4 : 1, platform::RGB(0, 0, 0)});
        for (const std::string& line : lines) {
            char* end = nullptr;
            // strtod leaves end just behind the first number, and the second call reads the back
            // point from there.
            const double position = std::strtod(line.c_str(), &end);
            const double back = std::strtod(end, nullptr);
            const int top = r.line * r.lineHeight, mid = top + r.lineHeight / 2, bottom = top + r.lineHeight;
            // With back 1.00, position 1.08 and a limit of 0.05, the thick part covers 1.00 to
            // 1.05 and the second pass adds the thin rest up to 1.08.
            const double thickEnd = std::min(position, back + maxUnits);
            if (pass == 0) {
                dc.MoveTo({x(back), top});
                dc.LineTo({x(back), bottom});
                dc.MoveTo({x(back), mid});
                dc.LineTo({x(thickEnd), mid});
                dc.MoveTo({x(thickEnd), top});
                dc.LineTo({x(thickEnd), bottom});
            } else if (position > back + maxUnits) {
                dc.MoveTo({x(back + maxUnits), mid});
                dc.LineTo({x(position), mid});
                dc.MoveTo({x(position), top});
                dc.LineTo({x(position), bottom});
            }
            ++r.line;
        }
    }
    // The marker at the bars' scale, below them.
    MarkerPrintJob& job = PrintJob();
    job.dc = &dc;
    job.width = r.pageWidth;
    job.height = r.pageHeight;
    const BoardTransformState kept = BoardTransform();
    BoardWindowState& board = Board();
    const bool held = board.holdTransform;
    board.holdTransform = true;
    BoardTransform().printJobActive = true;
    const int top = r.line * r.lineHeight + r.lineHeight / 2;
    // Dividing by f turns the scale back into pixels per cm, the same as across the page: at 5
    // pixels per cm a width of 150 cm takes 750 pixels, cut at the page's last row.
    const int bottom = std::min(r.pageHeight - 1, top + static_cast<int>(m.MarkerWidth / f * scale));
    SetViewportRect(p, top, r.pageWidth - 1, std::max(bottom, top + 1));
    SetWorldWindow(0.0, 0.0, used, m.MarkerWidth, 0);
    PrintMarkerPage(0, 1);
    BoardTransform() = kept;
    board.holdTransform = held;
    // The context belongs to doc, which is destroyed on return, so a pointer kept in the shared
    // job would dangle.
    job.dc = nullptr;
    r.printerDc = nullptr;
    return doc->EndPage() && doc->EndDoc() ? 1 : 0;
}

}  // namespace laymor
