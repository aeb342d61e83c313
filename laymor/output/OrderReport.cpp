/*
 * Writes two text reports through the shared report state and its column-and-rule helpers: a
 * marker order with a size table and a piece table, and a four-column list read straight from a
 * dialog's controls. The two job functions open a print job, set the line counter to 1, run the
 * matching report body and turn the job's outcome into a return value. The bodies advance that
 * shared counter as they write, and frame positions and page breaks are worked out from it, so
 * rules and text must be issued in order. Page-break checks apply when the report is not going to
 * a file.
 */
#include "laymor/output/OrderReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <memory>

#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/output/ReportOutput.h"
#include "platform/resources.h"
#include "platform/text.h"

namespace laymor {

namespace {

std::string Text(int id, const char* fallback) { return platform::LoadResString(id).value_or(fallback); }

// Both values are passed even when the format uses one, since printf ignores surplus arguments.
// Output beyond 127 characters is cut off.
std::string Format(const char* format, double a, double b = 0.0)
{
    char text[128];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// Blocks and composites are left out, so areas and perimeters are summed from plain piece records
// alone. A null handle simply doesn't match.
bool StylePiece(const PieceRecord* p, int style)
{
    return p != nullptr && p->styleIndex == style && !p->isBlock && !IsComposite(p);
}

// The counter has to move together with the line end, because LineTop(r.line) places the rules and
// the page-break tests compare the same number.
void NextLine()
{
    ReportLineEnd();
    ++ReportState().line;
}

}  // namespace

// Expects the caller to have set the state's line already. The position of an entry in sizes must
// equal the sizeIndex of its piece records, as the table matches them by that number.
void PrintOrderReport(const std::string& styleName, const std::string& material, int styleIndex,
                      const std::vector<OrderReportSize>& sizes, const std::vector<OrderReportPiece>& pieces,
                      double linearFactor, double areaFactor)
{
    ReportValues& r = ReportState();
    const MarkerState& m = Marker();
    const int w = std::max(r.charsPerLine, 60);
    // The factors are used as divisors below, so zero or a negative value falls back to 1 and
    // leaves the figures unconverted.
    const double lf = linearFactor > 0 ? linearFactor : 1.0, af = areaFactor > 0 ? areaFactor : 1.0;
    r.pageNumber = 1;
    ReportText(Text(10051, "Laymor").substr(0, 49), 1, w);
    ++r.line;
    ReportText(Text(61234, "ORDER FOR MARKER MAKING").substr(0, 49), 1, w);
    ReportDateAndUnits(1, w);
    // An index outside the style table gives null here, and the heading then reports 0 sizes
    // instead of reading past the array.
    const StyleEntry* style = styleIndex >= 0 && styleIndex < m.Styles.count
                                  ? &m.Styles.styles[static_cast<std::size_t>(styleIndex)]
                                  : nullptr;
    char line[256];
    const int right = FrameRight(w);
    // Holds the upper edge of the frame being drawn. Each table, and each restart on a new page,
    // moves it before the sides are drawn down from it.
    int top = LineTop(r.line);
    ReportHRule(2, right, top - 2);
    ReportHRule(2, right, top);
    ReportStyleFileLine(w, styleIndex);
    ReportStyleNameLine(w, styleName, material);
    ReportSizesAndPieces(w, style != nullptr ? style->sizeCount : 0, static_cast<int>(pieces.size()));
    ReportHRule(2, right, LineTop(r.line));
    ReportHRule(2, right, LineTop(r.line) + 2);
    ReportFrameSides(2, right, top, LineTop(r.line) + 2);
    ++r.line;

    // The size table.
    const std::string sizeName = Text(10310, "Size name"), bundles = Text(10248, "Bundles"),
                      perArea = Text(10249, "Area/Bundle"), perPerimeter = Text(10250, "Perimeter/Bundle");
    const int a = 5;
    int b = a + std::max<int>(static_cast<int>(sizeName.size()), 9) + 1;
    int c = b + std::max<int>(static_cast<int>(bundles.size()), 5) + 1;
    int d = c + std::max<int>(static_cast<int>(perArea.size()), 11) + 1;
    // The columns are spread to quarters of the width only if all three fit. With the fallback
    // texts b, c and d are 15, 23 and 35, so a width of 80 moves them to 20, 40 and 60; otherwise
    // they all keep their tight positions.
    if (b <= w / 4 && c <= w / 2 && d <= 3 * w / 4) {
        b = w / 4;
        c = w / 2;
        d = 3 * w / 4;
    }
    // With newPage set, the sides of the part already printed are drawn before the heading row,
    // while top and the line still describe the old page. Afterwards top is taken from the line
    // just before the current one, so the next sides start at the repeated heading.
    const auto sizeHeadings = [&](int newPage) {
        if (newPage)
            ReportFrameSides(2, right, top, LineTop(r.line));
        // Centres the headings over 11-character columns. A longer text moves left: the 16
        // characters of "Perimeter/Bundle" give (11 - 16) / 2 = -2, two columns before d.
        ReportHeaderRow({a, b, c + (11 - static_cast<int>(perArea.size())) / 2,
                         d + (11 - static_cast<int>(perPerimeter.size())) / 2},
                        {sizeName, bundles, perArea, perPerimeter}, w - 10, newPage);
        if (newPage)
            top = LineTop(r.line - 1);
        ReportHRule(2, right, LineTop(r.line));
    };
    top = LineTop(r.line);
    ReportHRule(2, right, top);
    sizeHeadings(0);
    // A piece number that isn't in the order yields 0, so its records add nothing to the sums. If
    // a number occurs twice, the first entry counts.
    const auto quantityOf = [&pieces](int number) {
        for (const OrderReportPiece& p : pieces)
            if (p.pieceNumber == number)
                return p.quantityPerBundle;
        return 0;
    };
    int totalBundles = 0;
    double totalArea = 0, totalPerimeter = 0;
    for (int i = 0; i < static_cast<int>(sizes.size()); ++i) {
        if (!r.toFile && r.linesPerPage - 3 < r.line)
            sizeHeadings(1);
        double area = 0, perimeter = 0;
        // Sums one bundle of this size: each matching record counts as often as its piece occurs
        // in a bundle, converted by the divisors.
        for (int k = 0; k < m.Pieces.count; ++k) {
            const PieceRecord* p = m.Pieces.handles[static_cast<std::size_t>(k)];
            if (!StylePiece(p, styleIndex) || p->sizeIndex != i)
                continue;
            const int q = quantityOf(p->pieceNumber);
            area += q * p->area / af;
            perimeter += q * p->perimeter / lf;
        }
        const OrderReportSize& s = sizes[static_cast<std::size_t>(i)];
        ReportText(s.name, a + 1, w);
        ReportSeparator();
        std::snprintf(line, sizeof line, "%2d", s.bundles);
        ReportText(line, b + 1, w);
        ReportSeparator();
        ReportText(Format("%9.4f", area), c + 1, w);
        ReportSeparator();
        ReportText(Format("%9.2f", perimeter), d + 1, w);
        NextLine();
        totalBundles += s.bundles;
        // The rows show values per bundle but the totals are weighted: 3 bundles with an area of
        // 1.2 add 3.6. The total is therefore not the sum of the column above it.
        totalArea += s.bundles * area;
        totalPerimeter += s.bundles * perimeter;
    }
    if (sizes.size() > 1) {
        ReportHRule(2, right, LineTop(r.line));
        ReportText(Text(10240, "Total:"), a + 1, w);
        ReportSeparator();
        std::snprintf(line, sizeof line, "%2d", totalBundles);
        ReportText(line, b + 1, w);
        ReportSeparator();
        ReportText(Format("%9.4f", totalArea), c + 1, w);
        ReportSeparator();
        ReportText(Format("%9.2f", totalPerimeter), d + 1, w);
        NextLine();
    }
    ReportFrameSides(2, right, top, LineTop(r.line));
    // The size table is complete at this point. Leaving here also protects pieces.front() below,
    // which needs at least one entry.
    if (pieces.empty())
        return;

    // The piece table, grouped by material.
    ++r.line;
    const std::string name = Text(61233, "Piece Name"), q = Text(10247, "Q/Bundle"),
                      side = Text(10243, "Side"), areaText = Text(10244, "Area"),
                      perimeterText = Text(61232, "Perimeter"), materialLabel = Text(10293, "Material:");
    int pc = 4 + std::max<int>(static_cast<int>(name.size()), 20) + 1;
    int sc = pc + std::max<int>(static_cast<int>(q.size()), 5) + 1;
    int rc = sc + std::max<int>(static_cast<int>(side.size()), 5) + 1;
    int mc = rc + std::max<int>(static_cast<int>(areaText.size()), 19) + 1;
    // Unlike in the size table, each column is moved on its own. With the fallback texts and a
    // width of 120, mc goes from 60 to 90, rc from 40 to 60 and pc from 25 to 30.
    if (mc <= 3 * w / 4)
        mc = 3 * w / 4;
    if (rc <= w / 2)
        rc = w / 2;
    if (pc <= w / 4) {
        // The side column moves by the same distance as the quantity column, which keeps the
        // quantity's width. This must come before pc is overwritten.
        sc += w / 4 - pc;
        pc = w / 4;
    }
    // Starts a new frame by resetting top, so the sides of the previous part must be drawn before
    // this is called. It also writes the material line, which callers then needn't repeat.
    const auto pieceHeadings = [&](const std::string& currentMaterial) {
        top = LineTop(r.line);
        ReportHRule(2, right, top);
        ReportHeaderRow({4, pc, sc, rc + (19 - static_cast<int>(areaText.size())) / 2,
                         mc + (19 - static_cast<int>(perimeterText.size())) / 2},
                        {name, q, side, areaText, perimeterText}, w - 10, 0);
        ReportHRule(2, right, LineTop(r.line));
        ReportText(materialLabel, 1, w);
        ReportSeparator();
        ReportText(currentMaterial, static_cast<int>(materialLabel.size()) + 2, w);
        NextLine();
    };
    if (!r.toFile && r.linesPerPage - 3 < r.line)
        ReportNewPage(w - 10);
    // Grouping follows the given order without sorting: a material that returns after another one
    // gets its line again. Names differing only in case stay in one group.
    std::string current = pieces.front().material;
    pieceHeadings(current);
    for (int i = 0; i < static_cast<int>(pieces.size()); ++i) {
        const OrderReportPiece& p = pieces[static_cast<std::size_t>(i)];
        if (!r.toFile && r.linesPerPage - 3 < r.line) {
            // The sides have to be drawn before the page changes, since top and the current line
            // refer to the page being left.
            ReportFrameSides(2, right, top, LineTop(r.line));
            ReportNewPage(w - 10);
            current = p.material;
            pieceHeadings(current);
        } else if (!platform::EqualNoCase(p.material, current)) {
            current = p.material;
            ReportText(materialLabel, 1, w);
            ReportSeparator();
            ReportText(current, static_cast<int>(materialLabel.size()) + 2, w);
            NextLine();
        }
        // Finds the smallest and largest value over all sizes of the piece. The minimum starts at
        // the largest double and the maximum at 0, so a0 > a1 afterwards means that no record
        // matched, and zeros are printed.
        double a0 = std::numeric_limits<double>::max(), a1 = 0, p0 = std::numeric_limits<double>::max(),
               p1 = 0;
        for (int k = 0; k < m.Pieces.count; ++k) {
            const PieceRecord* rec = m.Pieces.handles[static_cast<std::size_t>(k)];
            if (!StylePiece(rec, styleIndex) || rec->pieceNumber != p.pieceNumber)
                continue;
            a0 = std::min(a0, rec->area / af);
            a1 = std::max(a1, rec->area / af);
            p0 = std::min(p0, rec->perimeter / lf);
            p1 = std::max(p1, rec->perimeter / lf);
        }
        if (a0 > a1)
            a0 = a1 = p0 = p1 = 0;
        std::snprintf(line, sizeof line, "%3d", i + 1);
        ReportText(line, 0, w);
        ReportSeparator();
        ReportText(p.pieceName, 4, w);
        ReportSeparator();
        std::snprintf(line, sizeof line, "%3d", p.quantityPerBundle);
        ReportText(line, pc, w);
        ReportSeparator();
        // Bit 1 wins over bit 2 and bit 8 over bit 4, with a blank where neither is set. Flags 9
        // print "LY", 6 print "RB" and 0 prints two blanks.
        std::snprintf(line, sizeof line, "%c%c",
                      (p.sideFlags & 1)   ? 'L'
                      : (p.sideFlags & 2) ? 'R'
                                          : ' ',
                      (p.sideFlags & 8)   ? 'Y'
                      : (p.sideFlags & 4) ? 'B'
                                          : ' ');
        ReportText(line, sc, w);
        ReportSeparator();
        // A range is printed only when the sizes differ noticeably: 0.1234 and 0.1238 appear as
        // the single value 0.1234, while 0.1200 and 0.1300 appear as a range.
        ReportText(a1 - a0 > 0.001 ? Format("%9.4f-%9.4f", a0, a1) : Format("%9.4f", a0), rc, w);
        ReportSeparator();
        ReportText(p1 - p0 > 0.01 ? Format("%9.2f-%9.2f", p0, p1) : Format("%9.2f", p0), mc, w);
        NextLine();
    }
    ReportHRule(2, right, LineTop(r.line));
    ReportFrameSides(2, right, top, LineTop(r.line));
}

// Returns the page count, or 0 both when the job doesn't start and when ending it fails. The count
// is fetched before End().
int PrintOrderReportJob(const std::string& title, const std::string& styleName, const std::string& material,
                        int styleIndex, const std::vector<OrderReportSize>& sizes,
                        const std::vector<OrderReportPiece>& pieces, double linearFactor, double areaFactor)
{
    ReportPrintJob job(title);
    if (!job.Started())
        return 0;
    ReportState().line = 1;
    PrintOrderReport(styleName, material, styleIndex, sizes, pieces, linearFactor, areaFactor);
    const int pages = job.Pages();
    return job.End() ? pages : 0;
}

void PrintPieceList(const platform::Window& dialog)
{
    ReportValues& r = ReportState();
    r.pageNumber = 1;
    r.framed = 0;
    const int headingIds[] = {4232, 4225, 4236, 4238};
    const int listIds[] = {4231, 4239, 4240, 4242};
    std::string headings[4];
    for (int i = 0; i < 4; ++i)
        headings[i] = dialog.GetDlgItemText(headingIds[i]);
    // The minimum widths 17, 7, 10 and 10 give a width of 46 and column starts 1, 18, 25 and 35.
    // Longer headings widen their column, with the whole line capped at 99.
    const int w1 = std::max(static_cast<int>(headings[0].size()) + 2, 17);
    const int w2 = std::max(static_cast<int>(headings[1].size()) + 2, 7);
    const int w3 = std::max(static_cast<int>(headings[2].size()) + 2, 10);
    const int w4 = std::max(static_cast<int>(headings[3].size()), 10);
    const int w = std::min(w1 + w2 + w3 + w4 + 2, 99);
    const int right = FrameRight(w);
    const int starts[] = {1, 1 + w1, 1 + w1 + w2, 1 + w1 + w2 + w3};
    // rtl: from column W - 1 leftwards, each text ending at its position.
    const auto at = [&](int i, const std::string& text) {
        // In the mirrored case the column is computed here, so the text is written with rtl
        // switched off and the flag is set again afterwards. At width 46 the second column ends at
        // 45 - 17 = 28, and a five-character text starts at 23.
        if (!r.rtl) {
            ReportText(text, starts[i], w);
            return;
        }
        const int end = i == 0 ? w - 1 : w - 1 - (starts[i] - 1);
        r.rtl = 0;
        ReportText(text, end - static_cast<int>(text.size()), w);
        r.rtl = 1;
    };

    // The title is cut to leave 12 columns for the date, which starts at w - 10. It is centred in
    // the remainder: 10 characters at width 46 start at column 12.
    std::string title = dialog.GetWindowText().substr(0, static_cast<std::size_t>(std::max(w - 12, 0)));
    const int length = static_cast<int>(title.size());
    ReportText(title, length > w - 12 ? 0 : (w - length - 12) / 2, w);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[32];
    std::snprintf(date, sizeof date, "%02d.%02d.%02d", local.tm_mday, local.tm_mon + 1, local.tm_year % 100);
    ReportSeparator();
    ReportText(date, w - 10, w);
    ReportNextLine();
    const int top = LineTop(r.line);
    ReportHRule(2, right, top);
    for (int i = 0; i < 4; ++i) {
        if (i > 0)
            ReportSeparator();
        at(i, headings[i]);
    }
    ReportNextLine();
    ReportHRule(2, right, LineTop(r.line));
    int frameTop = top;

    const platform::Window* lists[4] = {};
    for (int i = 0; i < 4; ++i)
        lists[i] = dialog.GetDlgItem(listIds[i]);
    // The first list decides the number of rows. A shorter or absent other list supplies empty
    // cells, which count as 0 in the totals.
    const int rows = lists[0] != nullptr ? lists[0]->GetCount() : 0;
    unsigned long totalQuantity = 0;
    double totalArea = 0;
    for (int row = 0; row < rows; ++row) {
        // The finished part gets its vertical rules and a closing rule before the page changes.
        // The frame then restarts half a line down the new page, without repeating the headings.
        if (!r.toFile && r.linesPerPage - 3 < r.line) {
            r.framed = 1;
            ReportVRules(2, right, frameTop, LineTop(r.line));
            ReportHRule(2, right, LineTop(r.line) + 2);  // where the page is cut
            ReportNewPage(w);
            frameTop = r.lineHeight / 2;
            ReportHRule(2, right, frameTop);
        }
        std::string cells[4];
        for (int i = 0; i < 4; ++i) {
            cells[i] = lists[i] != nullptr && row < lists[i]->GetCount() ? lists[i]->GetItemText(row) : "";
            if (i > 0)
                ReportSeparator();
            at(i, cells[i]);
        }
        ReportNextLine();
        // The totals are computed from the displayed text: the second column is the quantity, the
        // fourth the area it multiplies. Conversion stops at the first character that isn't part
        // of a number.
        const long quantity = std::strtol(cells[1].c_str(), nullptr, 10);
        totalQuantity += static_cast<unsigned long>(std::max(quantity, 0L));
        totalArea += quantity * std::strtod(cells[3].c_str(), nullptr);
    }
    ReportHRule(2, right, LineTop(r.line));
    char text[64];
    std::snprintf(text, sizeof text, "%5lu", totalQuantity);
    // Uses the same position as the second column's cells, in both writing directions, so the
    // total lines up beneath them.
    if (r.rtl) {
        r.rtl = 0;
        ReportText(text, w - w1 - 1 - static_cast<int>(std::strlen(text)), w);
        r.rtl = 1;
    } else {
        ReportText(text, w1 + 1, w);
    }
    ReportSeparator();
    // The second separator skips the third column, which has no total, so that the area lands in
    // the fourth.
    ReportSeparator();
    std::snprintf(text, sizeof text, "%9.4f", totalArea);
    if (r.rtl) {
        r.rtl = 0;
        ReportText(text, w - w1 - w2 - w3 - 1 - static_cast<int>(std::strlen(text)), w);
        r.rtl = 1;
    } else {
        ReportText(text, w1 + w2 + w3 + 1, w);
    }
    ReportNextLine();
    ReportHRule(2, right, LineTop(r.line));
    ReportHRule(2, right, LineTop(r.line) + 2);
    r.framed = 1;
    ReportVRules(2, right, frameTop, LineTop(r.line) + 2);
}

// Returns 1 for success rather than a page count, and 0 if the job can't be started or ended.
// Clearing toFile first turns on the page breaks in the list.
int PrintPieceListJob(const platform::Window& dialog)
{
    ReportState().toFile = 0;
    ReportPrintJob job(Text(10051, "Laymor"));
    if (!job.Started())
        return 0;
    ReportState().line = 1;
    PrintPieceList(dialog);
    return job.End() ? 1 : 0;
}

}  // namespace laymor
