/*
 * Prints a measure tally as a ruled table, with a block for each kind of internal that occurs: a
 * heading row, a row per operation and, where a chain holds them, the distinct values below. Table
 * writes through the report writers and shares their current line; it also keeps the open block's
 * top and the last row, so that sides can be drawn later and rows merged. A block runs through
 * Open, its rows and then Close or Sides, with Need called ahead of rows because it is the step
 * that turns the page. In file mode the rules and page breaks drop out and a row becomes one line
 * of texts with tabs between.
 */
#include "laymor/output/ReportInternals.h"

#include <cstdio>
#include <map>
#include <string>

#include "laymor/output/ReportOutput.h"
#include "platform/resources.h"

namespace laymor {

namespace {

// A summary length at or below this counts as nothing and gets no row.
constexpr double kLengthTol = 0.001;
// The smallest step the four-decimal area format can show; an area at or below it leaves its
// column free.
constexpr double kAreaTol = 0.0001;

std::string Res(int id, const char* fallback)
{
    return platform::LoadResString(id).value_or(fallback).substr(0, 99);
}
std::string Int(int v)
{
    char t[32];
    std::snprintf(t, sizeof t, "%5d", v);
    return t;
}
// Both formats pad to nine characters, so decimals line up down a column in a fixed-pitch font:
// 12.5 gives four spaces and 12.50, or two spaces and 12.5000 when precise.
std::string Real(double v, bool precise = false)
{
    char t[64];
    std::snprintf(t, sizeof t, precise ? "%9.4f" : "%9.2f", v);
    return t;
}

using Row = std::map<int, std::string>;  // column -> text, in column order

// One internals table being printed: the columns, the open block's top and the rows.
class Table {
public:
    // The columns are quarters of the width by integer division: a width of 80 gives q 20, d 40, l
    // 60 and mark 70.
    explicit Table(int width)
        : w(width), q(width / 4), d(width / 2), l(3 * width / 4), mark(3 * width / 4 + 10)
    {}

    const int w, q, d, l, mark;

    void Need(int lines, bool insideBlock)
    {
        ReportValues& r = ReportState();
        if (r.toFile || r.linesPerPage >= r.line + lines)
            return;
        // The sides go first: ReportNewPage resets the current line and moves on to the next page,
        // after which the old block's extent is lost.
        if (insideBlock)
            ReportVRules(2, FrameRight(w), m_top, LineTop(r.line));
        ReportNewPage(w);
        // The open block resumes half a line below the top of the new page. This is read after the
        // page turn, which measures the line height anew.
        m_top = r.lineHeight / 2;
    }
    void Rule() { ReportHRule(2, FrameRight(w), LineTop(ReportState().line)); }
    void DoubleRule()
    {
        const int y = LineTop(ReportState().line);
        ReportHRule(2, FrameRight(w), y - 3);
        ReportHRule(2, FrameRight(w), y);
    }
    // The map hands over the columns from left to right, which the text file relies on, since
    // there only the order of writing places a text. A column left free adds no tab.
    void Print(const Row& row)
    {
        bool first = true;
        for (const auto& [column, text] : row) {
            if (!first)
                ReportSeparator();
            first = false;
            ReportText(text, column, w);
        }
        ReportNextLine();
        m_last = row;
    }
    // A row that may share the page line of the row above: only when it adds texts in
    // columns the row above left free or printed the same.
    void PrintSharing(const Row& row, bool share)
    {
        ReportValues& r = ReportState();
        // A line already written to a file cannot be added to, so there the row goes out on its
        // own.
        if (share && !r.toFile) {
            bool fits = true;
            for (const auto& [column, text] : row)
                if (const auto it = m_last.find(column); it != m_last.end() && it->second != text)
                    fits = false;
            if (fits) {
                // Print has already moved past the row above, so the line steps back for the added
                // texts and forward again afterwards. Example: after label Draw with quantity 3,
                // an entry with quantity 3 and depth 0.50 adds just the depth; with quantity 2 it
                // would not fit and would take its own line.
                --r.line;
                Row rest;
                for (const auto& [column, text] : row)
                    if (!m_last.count(column))
                        rest[column] = text;
                for (const auto& [column, text] : rest)
                    ReportText(text, column, w);
                // The merged texts join the remembered row, so a further sharing row is checked
                // against everything on that line.
                for (const auto& [column, text] : rest)
                    m_last[column] = text;
                ++r.line;
                return;
            }
        }
        Print(row);
    }
    // A block heading: its rule, the heading and column headings, the rule below.
    void Open(int headingId, const char* heading, const Row& columns, int lines, int headingColumn = 1)
    {
        // The room asked for covers the heading and the first rows, so a heading is not left alone
        // at the foot of a page. No block is open yet, hence no sides to finish.
        Need(lines, false);
        Rule();
        // Taken after Need, which may have changed the page and with it the current line.
        m_top = LineTop(ReportState().line);
        Row row = columns;
        row[headingColumn] = Res(headingId, heading);
        Print(row);
        Rule();
    }
    void Close() { ReportFrameSides(2, FrameRight(w), m_top, LineTop(ReportState().line)); }
    // Only the two verticals, for a block whose last row has already drawn its closing rule; Close
    // adds the bottom rule as well.
    void Sides() { ReportVRules(2, FrameRight(w), m_top, LineTop(ReportState().line)); }

    // A group row and its chain's entries; entry(e) gives an entry's texts.
    template <class Entry>
    void Group(int labelColumn, const std::string& label, int count, const double* length, double area,
               const TallyChain* chain, Entry entry, bool shareAbove = false)
    {
        if (count <= 0)
            return;
        Row row{{labelColumn, label}, {q, Int(count)}};
        if (area > kAreaTol)
            row[d] = Real(area, true);
        // A null length means the operation has no cut length: neither the figure nor the # that
        // marks a total is printed.
        if (length != nullptr) {
            row[l] = Real(*length);
            row[mark] = "#";
        }
        // A shared row goes onto the line above, so a rule here would fall below it and not
        // between the two.
        if (!shareAbove)
            Rule();
        PrintSharing(row, shareAbove);
        if (chain == nullptr || chain->empty())
            return;
        // A single entry often repeats the group row and then merges into it. Three lines of 12.50
        // under a total of 37.50 differ in the length column, so that entry gets a line of its
        // own.
        if (chain->size() == 1) {
            PrintSharing(entry(chain->front()), true);
            return;
        }
        Rule();
        for (const TallyValueEntry& e : *chain) {
            // Checked per entry, so a long chain can run over several pages with its sides drawn
            // on each.
            Need(2, true);
            Print(entry(e));
        }
    }

private:
    int m_top = 0;
    Row m_last;
};

// Weights each value by its count: two of 3.5 and one of 4 give 11. Only meaningful for chains
// whose value is an area, as with contours and holes.
double ChainArea(const TallyChain& chain)
{
    double sum = 0;
    for (const TallyValueEntry& e : chain)
        sum += e.count * e.value;
    return sum;
}

}  // namespace

void PrintInternalsTable(const MeasureTally& t, int total, int width)
{
    Table table(width);
    const int q = table.q, d = table.d, l = table.l;
    const std::string quantity = Res(10302, "Quantity"), depth = Res(10301, "Depth"),
                      cutLength = Res(10258, "Cut.Length"), radius = Res(10299, "Radius"),
                      lengthText = Res(61231, "Length"), areaText = Res(10244, "Area");
    const std::string draw = Res(10267, "Draw"), cut = Res(10268, "Cut"), punch = Res(10269, "Punch"),
                      quality = Res(10275, "Quality");
    const auto countValue = [&](const TallyValueEntry& e) {
        return Row{{q, Int(e.count)}, {d, Real(e.value)}};
    };
    const TallyChain* chains = t.chains.data();

    // Each notch kind in use asks for one more line with the title: three kinds ask for 9 lines.
    int kinds = 0;
    for (int k = 1; k <= 6; ++k)
        kinds += t.notchCount[NotchAll][k] > 0;
    const bool any = t.notchCount[NotchAll][0] > 0 || t.buttons > 0 || t.darts > 0 || t.pleats > 0 ||
                     t.circles[TallyAll] > 0 || t.lines[TallyAll] > 0 || t.arcs[TallyAll] > 0 ||
                     t.contours[TallyAll] > 0;
    if (any) {
        table.Need(6 + kinds, false);
        table.Print({{1, total ? Res(10274, "Total internals:") : Res(10251, "Internals:")},
                     {l, Res(10300, "# - Total")}});
    }

    // Index 0 holds the count over the notch kinds together; the kinds themselves are 1 to 6,
    // hence k - 1 into the label arrays.
    if (t.notchCount[NotchAll][0] > 0) {
        table.Open(10260, "Notches:", {{q, quantity}, {d, depth}, {l, cutLength}}, 8);
        static const int kKindIds[] = {10261, 10262, 10263, 10264, 10265, 10266};
        static const char* kKinds[] = {"T", "V", "I", "L", "U", "Box"};
        for (int k = 1; k <= 6; ++k) {
            if (t.notchCount[NotchAll][k] <= 0)
                continue;
            table.Need(7, true);
            table.DoubleRule();
            table.Print({{2, Res(kKindIds[k - 1], kKinds[k - 1])}, {q, Int(t.notchCount[NotchAll][k])}});
            // With one operation in use, its row shares the line of the kind row above; with more,
            // each gets its own line under a rule.
            const int groups = (t.notchCount[NotchDrawn][k] > 0) + (t.notchCount[NotchCutGroup][k] > 0) +
                               (t.notchCount[NotchPunched][k] > 0);
            const struct {
                int group, slot;
                const std::string* label;
            } rows[] = {{NotchDrawn, TallyNotchesDrawn, &draw},
                        {NotchCutGroup, TallyNotchesCut, &cut},
                        {NotchPunched, TallyNotchesPunched, &punch}};
            for (const auto& g : rows) {
                if (t.notchCount[g.group][k] <= 0)
                    continue;
                // The drawn group directly follows the kind row, inside the seven lines just asked
                // for. For a lone cut or punched group this check does not turn a page that had
                // those seven, as the kind row used one and four are wanted, so the shared line is
                // still on the same page.
                if (g.group != NotchDrawn)
                    table.Need(4, true);
                // The chains of one operation lie side by side by kind, so the slot plus k picks
                // the kind's own.
                table.Group(6, *g.label, t.notchCount[g.group][k], &t.notchLength[g.group][k], 0,
                            &chains[g.slot + k], countValue, groups == 1);
            }
        }
        table.Close();
    }

    if (t.buttons > 0) {
        table.Open(10257, "Buttons", {{q, quantity}, {d, radius}, {l, cutLength}}, 6);
        bool later = false;
        const auto next = [&] {
            // The first group printed is covered by the lines Open asked for; only later ones
            // check for room.
            if (later)
                table.Need(3, true);
            later = true;
        };
        if (t.buttonsDrawn > 0) {
            next();
            table.Group(2, draw, t.buttonsDrawn, &t.buttonDrawnLength, 0, &chains[TallyButtonsDrawn],
                        countValue);
        }
        if (t.buttonsDrilled > 0) {
            next();
            table.Group(2, Res(10102, "Drill"), t.buttonsDrilled, nullptr, 0, &chains[TallyButtonsDrilled],
                        countValue);
        }
        if (t.buttonsAuxDrilled > 0) {
            next();
            table.Group(2, Res(10270, "AuxDrill"), t.buttonsAuxDrilled, nullptr, 0,
                        &chains[TallyButtonsAuxDrilled], countValue);
        }
        if (t.buttonsCut > 0) {
            next();
            table.Group(2, cut, t.buttonsCut, &t.buttonCutLength, 0, &chains[TallyButtonsCut], countValue);
        }
        table.Close();
    }

    // Only fills the template parameter: with a null chain Group returns before it would call
    // this.
    const auto none = [](const TallyValueEntry&) { return Row{}; };
    if (t.darts > 0) {
        table.Open(10253, "Darts", {{q, quantity}, {l, cutLength}}, 6);
        table.Group(2, draw, t.darts, &t.dartLength, 0, nullptr, none);
        table.Close();
    }
    if (t.pleats > 0) {
        table.Open(10255, "Pleats", {{q, quantity}, {l, cutLength}}, 6);
        table.Group(2, draw, t.pleats, &t.pleatLength, 0, nullptr, none);
        table.Close();
    }

    // The three operation groups of circles, lines, arcs and contours.
    const auto threeGroups = [&](const int* counts, const double* sums, int cutSlot, auto entry, bool areas) {
        const struct {
            // The chains of a shape lie in the order cut, drawn, quality, starting at cutSlot,
            // while the rows print drawn, quality, cut.
            int group, slot;
            const std::string* label;
        } rows[] = {{TallyDrawn, cutSlot + 1, &draw},
                    {TallyQuality, cutSlot + 2, &quality},
                    {TallyCut, cutSlot, &cut}};
        bool later = false;
        for (const auto& g : rows) {
            if (counts[g.group] <= 0)
                continue;
            if (later)
                table.Need(3, true);
            later = true;
            const TallyChain& chain = chains[g.slot];
            // An area of 0 stays under the tolerance, so for shapes without areas the middle
            // column is left free.
            table.Group(2, *g.label, counts[g.group], &sums[g.group], areas ? ChainArea(chain) : 0.0, &chain,
                        [&](const TallyValueEntry& e) { return entry(e, g.group); });
        }
    };
    if (t.circles[TallyAll] > 0) {
        table.Open(10256, "Circles", {{q, quantity}, {d, radius}, {l, cutLength}}, 6);
        threeGroups(
            t.circles, t.circleLength, TallyCirclesCut,
            [&](const TallyValueEntry& e, int) { return countValue(e); }, false);
        table.Close();
    }
    if (t.lines[TallyAll] > 0) {
        table.Open(61230, "Lines", {{q, quantity}, {l, lengthText}}, 6);
        threeGroups(
            t.lines, t.lineLength, TallyLinesCut,
            [&](const TallyValueEntry& e, int) {
                Row row{{l, Real(e.value)}};
                // A count of one is left out; the length alone then stands for a single line.
                if (e.count > 1)
                    row[q] = Int(e.count);
                return row;
            },
            false);
        table.Close();
    }
    if (t.arcs[TallyAll] > 0) {
        table.Open(10259, "Arcs", {{q, quantity}, {d, radius}, {l, lengthText}}, 5);
        threeGroups(
            t.arcs, t.arcLength, TallyArcsCut,
            [&](const TallyValueEntry& e, int group) {
                // For an arc the entry's value is its length and second its radius, the reverse of
                // the columns' order on paper.
                Row row{{d, Real(e.second)}, {l, Real(e.value)}};
                if (group == TallyDrawn || e.count > 1)
                    row[q] = Int(e.count);
                return row;
            },
            false);
        table.Close();
    }
    // Shared by contours and holes: value is the area, printed in the middle column, and second
    // goes under the cut length.
    const auto areaEntry = [&](const TallyValueEntry& e, int) {
        Row row{{l, Real(e.second)}};
        if (e.count > 1)
            row[q] = Int(e.count);
        if (e.value > kAreaTol)
            row[d] = Real(e.value, true);
        return row;
    };
    if (t.contours[TallyAll] > 0) {
        table.Open(10294, "Contours", {{q, quantity}, {d, areaText}, {l, cutLength}}, 6);
        threeGroups(t.contours, t.contourPerimeter, TallyContoursCut, areaEntry, true);
        table.Close();
    }
    if (t.holes > 0) {
        table.Open(10271, "Holes", {{q, quantity}, {d, areaText}, {l, cutLength}}, 6);
        const TallyChain& chain = chains[TallyHoles];
        table.Group(2, cut, t.holes, &t.holePerimeter, ChainArea(chain), &chain,
                    [&](const TallyValueEntry& e) { return areaEntry(e, TallyCut); });
        table.Close();
    }

    const double totals[] = {t.drawnTotal, t.qualityTotal, t.cutTotal, t.punchedTotal};
    if (t.drawnTotal + t.qualityTotal + t.cutTotal + t.punchedTotal > kLengthTol) {
        table.Open(10312, "Summary Internals", {{l, cutLength}}, 8, 2);
        const std::string* labels[] = {&draw, &quality, &cut, &punch};
        for (int i = 0; i < 4; ++i) {
            if (totals[i] <= kLengthTol)
                continue;
            table.Print({{2, *labels[i]}, {l, Real(totals[i])}, {table.mark, "#"}});
            // Each row draws the rule beneath it, so the block ends with Sides; Close would draw
            // the last rule twice.
            table.Rule();
        }
        table.Sides();
    }
}

}  // namespace laymor
