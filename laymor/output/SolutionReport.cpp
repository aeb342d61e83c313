/*
 * Builds the solution report on top of the shared ReportState(): the same calls place text at the
 * current line of a page or write it to a text file, depending on toFile. PrintSolutionReport
 * fixes the column edges, draws the framed header, then walks styles, sizes and pieces, summing
 * counts and areas into one table row per size. While doing so it feeds a measure tally, which
 * becomes the closing internals table. The line counter in the shared state drives all vertical
 * positions and page breaks, so text, rules and line advances must stay in step.
 */
#include "laymor/output/SolutionReport.h"

#include <algorithm>
#include <cstdio>
#include <sys/stat.h>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/marker/Counting.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/Placing.h"
#include "laymor/markerfile/MarkerFileState.h"
#include "laymor/orders/MeasureTally.h"
#include "laymor/orders/SolutionCheck.h"
#include "laymor/output/ReportInternals.h"
#include "laymor/output/ReportOutput.h"
#include "lumdialogs/LumUnits.h"
#include "platform/resources.h"

namespace laymor {

namespace {

std::string Res(int id, const char* fallback) { return platform::LoadResString(id).value_or(fallback); }

// Arguments must match the format's conversions in number, order and type, also when the format is
// a resource string; a std::string has to go in as c_str(). Results longer than 511 characters are
// cut.
template <class... A>
std::string Format(const std::string& format, A... args)
{
    char text[512];
    std::snprintf(text, sizeof text, format.c_str(), args...);
    return text;
}

// A header line: at x = 5 of the current line (then the next line), or into the file.
void HeaderLine(const std::string& text)
{
    ReportValues& r = ReportState();
    if (r.toFile) {
        ReportText(text, 0, 0);
    } else if (r.printerDc != nullptr) {
        r.printerDc->TextOut({5, r.line * r.lineHeight}, text);
    }
    // The line counter moves only for the printer, where it gives the next y position; in the file
    // ReportLineEnd alone ends the line.
    if (!r.toFile)
        ++r.line;
    ReportLineEnd();
}

}  // namespace

void PrintSolutionHeader(int widthPixels, const SolutionReportInputs& in)
{
    ReportValues& r = ReportState();
    const MarkerState& m = Marker();
    const MarkerFileValues& file = MarkerFile();
    // Back from pixels to characters: PrintSolutionReport passes w * charWidth, so 74 columns at 8
    // pixels arrive as 592 and give 74 again. Both sides guard charWidth with 1, which also avoids
    // a division by zero.
    const int w = widthPixels / std::max(r.charWidth, 1);
    const double lf = GetLinearUnitFactor(), af = GetAreaUnitFactor();
    ReportText(Res(10051, "Laymor"), 1, w);
    ReportNextLine();
    ReportText(Res(10278, "SOLUTION REPORT"), 1, w);
    ReportSeparator();
    ReportDateAndUnits(1, w);
    ReportLineEnd();
    ReportLineEnd();
    // Kept until the end of the header, when its height is known and the frame's sides can be
    // drawn from here. The upper edge is a double rule, 2 pixels apart.
    const int top = LineTop(r.line);
    ReportHRule(2, FrameRight(w), top - 2);
    ReportHRule(2, FrameRight(w), top);
    ++r.line;

    std::string path, when;
    if (in.markerPath.empty()) {
        path = Res(10050, "(Untitled)").substr(0, 19);
    } else {
        // The limit follows the report width up to 50: w = 74 gives 34, w = 100 gives 50.
        path = ShortenPathForDisplay(in.markerPath, std::min(w - 40, 50));
        // When the file can't be queried, the time stays empty and the line shows the path alone.
        struct stat st {};
        if (::stat(in.markerPath.c_str(), &st) == 0)
            when = FormatReportDateTime(st.st_mtime);
    }
    const std::optional<std::string> fileFormat = platform::LoadResString(10111);
    // Right-to-left output keeps the format and swaps its two arguments, so the time takes the
    // first place.
    if (r.rtl)
        std::swap(path, when);
    HeaderLine(Format(fileFormat.value_or(" %s   %s "), path.c_str(), when.c_str()));
    if (HasVisibleText(file.MarkerName)) {
        if (const std::optional<std::string> f = platform::LoadResString(10112))
            HeaderLine(Format(*f, file.MarkerName));
        else
            HeaderLine(file.MarkerName);
    }
    // The garment edition takes the length from the items' rightmost extent, otherwise the
    // marker's own length is used.
    const double length = m.GarmentEdition ? GetItemsMaxRight(0) : m.MarkerLength;
    HeaderLine(Format(Res(10287, "  Marker length: %.2f"), length / lf));
    HeaderLine(Format(Res(10288, "  Marker width: %.2f"), m.MarkerWidth / lf));
    // The lines from the material characteristics on are left out when their string is.
    const auto optional = [](int id) { return platform::LoadResString(id); };
    if (HasVisibleText(file.MarkerMaterialName))
        if (const auto f = optional(10113))
            HeaderLine(Format(*f, file.MarkerMaterialName));
    if (file.NumberOfMarkers > 1)
        if (const auto f = optional(10046))
            HeaderLine(Format(*f, static_cast<int>(file.NumberOfMarkers)));
    if (m.GarmentEdition) {
        // Fold names are consecutive strings from 10091, capped at the fifth: configuration 2
        // reads 10093, 4 and above read 10095. A single layer or a negative configuration prints
        // no fold line.
        if (m.FabricLayers > 1 && m.FoldConfiguration >= 0)
            if (const auto f = optional(10090))
                HeaderLine(Format(*f, Res(10091 + std::min<int>(m.FoldConfiguration, 4), "").c_str()));
        if (const auto f = optional(10110))
            HeaderLine(Format(*f, static_cast<int>(m.FabricLayers)));
    }
    // Without items there is nothing to measure, so efficiency, area and cut length are left out.
    if (m.Items.count > 0) {
        double used = 0, width = 0, area = 0, efficiency = 0, cut = 0;
        GetMarkerStatistics(&used, &width, &area, &efficiency, &cut, 1);
        if (const auto f = optional(10119))
            HeaderLine(Format(*f, efficiency * 100.0));
        if (const auto f = optional(10273))
            HeaderLine(Format(*f, area / af));
        if (const auto f = optional(10136))
            HeaderLine(Format(*f, cut / lf));
    }
    if (in.weightPerAreaUnit > 0.001)
        if (const auto f = optional(10118)) {
            char unit[32] = {};
            getSquareUnitString(Units().AreaUnit, unit, sizeof unit);
            HeaderLine(Format(*f, unit, in.weightPerAreaUnit));
        }
    ++r.line;
    const int bottom = LineTop(r.line);
    ReportHRule(2, FrameRight(w), bottom);
    ReportFrameSides(2, FrameRight(w), top, bottom + 2);
    ReportLineEnd();
}

int PrintSolutionReport(const SolutionReportInputs& in, platform::Window* owner)
{
    ReportValues& r = ReportState();
    // Leaving early also leaves toFile at 0, here after a cancelled dialog and inside
    // OpenReportFile after a failure, so a later report isn't taken for a file report.
    if (r.toFile) {
        if (!AskReportFile(owner)) {
            r.toFile = 0;
            return 0;
        }
        if (!OpenReportFile(owner))
            return 0;
    }
    const MarkerState& m = Marker();
    const double af = GetAreaUnitFactor();
    r.pageNumber = 1;
    // Each edge starts from the one before, so a long heading pushes all later columns right. If
    // no heading exceeds its minimum, the edges are 1, 10, 16, 22, 28, 34, 44, 54, 64 and 74. The
    // minimums 5 and 9 match the "%5d" and "%9.2f" cells.
    const int c0 = 1, c1 = ReportColumnEnd(10279, c0, 8), c2 = ReportColumnEnd(10292, c1, 5),
              c3 = ReportColumnEnd(10281, c2, 5), c4 = ReportColumnEnd(10282, c3, 5),
              c5 = ReportColumnEnd(10284, c4, 5), c6 = ReportColumnEnd(10285, c5, 9),
              c7 = ReportColumnEnd(10286, c6, 9), c8 = ReportColumnEnd(10285, c7, 9),
              c9 = ReportColumnEnd(10286, c8, 9);
    const int w = r.toFile || r.charsPerLine <= 0 ? c9 : std::min(c9, r.charsPerLine);

    MeasureTally tally;
    ResetMeasureTally(tally);
    tally.linearFactor = GetLinearUnitFactor();
    tally.areaFactor = af;
    r.line = 1;
    ReportLineEnd();
    ReportLineEnd();
    PrintSolutionHeader(w * std::max(r.charWidth, 1), in);
    double used = 0, width = 0, area = 0, efficiency = 0, cut = 0;
    GetMarkerStatistics(&used, &width, &area, &efficiency, &cut, 0);
    const int markers = std::max<int>(1, MarkerFile().NumberOfMarkers);

    // The upper heading row groups columns of the lower one: c2 to c4 spans two count columns, c5
    // to c7 and c7 to c9 each span a net and gross pair. That is why 10285 and 10286 occur twice
    // in ids2.
    const std::vector<std::pair<int, int>> spans1 = {{c1, c2}, {c2, c4}, {c4, c5}, {c5, c7}, {c7, c9}};
    const int ids1[] = {10291, 10289, 10290, 10244, 10280};
    const int cols2[] = {c1, c2, c3, c4, c5, c6, c7, c8, c9};
    const int ids2[] = {10292, 10281, 10282, 10284, 10285, 10286, 10285, 10286};
    for (int s = 0; s < m.Styles.count; ++s) {
        const StyleEntry& style = m.Styles.styles[static_cast<std::size_t>(s)];
        if (r.linesPerPage - 6 - r.line <= std::max(style.sizeCount, 0))
            ReportNewPage(w);
        ReportStyleFileLine(w, s);
        ReportStyleLine(w, s);
        // Top of the frame sides on the current page; a page break within the block resets it.
        int blockTop = LineTop(r.line);
        ReportHRule(2, FrameRight(w), blockTop);
        ReportLineEnd();
        ReportSeparator();
        for (std::size_t i = 0; i < spans1.size(); ++i) {
            if (i > 0)
                ReportSeparator();
            ReportItemText(nullptr, ids1[i], spans1[i].first, spans1[i].second, w);
        }
        ++r.line;
        ReportLineEnd();
        ReportLineEnd();
        // The negative end means left-aligned and cut at 99 characters.
        ReportItemText(nullptr, 10279, c0, -100, w);
        for (int i = 0; i < 8; ++i) {
            ReportSeparator();
            ReportItemText(nullptr, ids2[i], cols2[i], cols2[i + 1], w);
        }
        ++r.line;
        ReportLineEnd();
        ReportHRule(2, FrameRight(w), LineTop(r.line));
        ReportLineEnd();
        // A style without sizes still gets one row, with a blank name and the totals of its
        // pieces.
        for (int j = 0; j == 0 || j < style.sizeCount; ++j) {
            int total = 0, placed = 0;
            double netArea = 0;
            for (int k = 0; k < m.Pieces.count; ++k) {
                // The size is compared only when the style has two or more; otherwise every piece
                // of the style counts in the single row, whatever its sizeIndex.
                const PieceRecord* p = m.Pieces.handles[static_cast<std::size_t>(k)];
                if (p == nullptr || IsComposite(p) || p->styleIndex != s ||
                    (style.sizeCount >= 2 && p->sizeIndex != j))
                    continue;
                // Placed pieces are multiplied by the number of markers: 3 placed in 4 markers
                // count as 12, and their area enters 12 times.
                const int n = p->placedCount * markers;
                TallyPieceInternals(tally, p, 1, p->placedCount);
                total += p->quantity;
                placed += n;
                netArea += n * p->area;
            }
            SizeBundleCounts counts;
            GetSizeBundleCounts(s, j, &counts);
            const double net = netArea / af;
            // Gross area spreads the whole marker's waste over the rows by net area: 8.5 net at an
            // efficiency of 0.85 gives 10. An efficiency near zero yields 0 instead of a huge or
            // undefined quotient.
            const double gross = efficiency > 0.001 ? net / efficiency : 0.0;
            const bool isSize = j < style.sizeCount;
            const std::string cells[] = {isSize ? std::string(style.sizes[static_cast<std::size_t>(j)].name)
                                                : std::string(" "),
                                         Format("%5d", counts.ordered),
                                         Format("%5d", total),
                                         Format("%5d", placed),
                                         Format("%5d", std::max(counts.complete, 0)),
                                         Format("%9.2f", net),
                                         Format("%9.2f", gross),
                                         Format("%9.2f", net * in.weightPerAreaUnit),
                                         Format("%9.2f", gross * in.weightPerAreaUnit)};
            const int cols[] = {c0, c1, c2, c3, c4, c5, c6, c7, c8};
            for (int i = 0; i < 9; ++i) {
                if (i > 0)
                    ReportSeparator();
                // Start and end are equal, so nothing is centred; the numbers are already padded
                // to their column width.
                ReportTextInColumn(cells[i], cols[i], cols[i], w);
            }
            ReportLineEnd();
            if (!r.toFile) {
                const int old = r.line++;
                // Breaks when fewer than five lines remain from the row just printed: at line
                // height 50 and page height 3000, row 55 still fits (3000), row 56 turns the page
                // (3050). The sides must be drawn before newPage, while the old page is still
                // open.
                if ((old + 5) * r.lineHeight > r.pageHeight && r.newPage) {
                    ReportVRules(2, FrameRight(w), blockTop, LineTop(r.line));
                    r.newPage();
                    // The fresh page needs the font selected and measured again. This sets the
                    // line to 0, so the assignment of 1 has to follow it.
                    if (r.printerDc != nullptr)
                        StartReportPage(*r.printerDc, r.pageWidth, r.pageHeight);
                    r.line = 1;
                    blockTop = r.lineHeight / 2;
                }
            }
        }
        if (r.toFile)
            ReportLineEnd();
        else
            ReportFrameSides(2, FrameRight(w), blockTop, LineTop(r.line));
    }
    ++r.line;
    // The tally has collected pieces across all styles, so its table can only come after the loop,
    // and it is freed only once printed. Closing the file comes last because it also clears
    // toFile, which would send further output to the printer.
    PrintInternalsTable(tally, 1, w);
    FreeMeasureTally(tally);
    if (r.toFile)
        CloseReportFile();
    return 1;
}

}  // namespace laymor
