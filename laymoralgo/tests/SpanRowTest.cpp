// Span rows and grids, checked against a plain cell-by-cell model.
#include "laymoralgo/core/NSpanRow.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {

using Spans = std::vector<std::pair<int, int>>;  // [start, end)

NSpanRow RowOf(const Spans& spans)
{
    NSpanRow r;
    for (auto [a, b] : spans)
        r.AddSpan(a, b);
    return r;
}

// Walks the values as gap and length pairs, each gap counted from the end of the span before it,
// and gives absolute spans: the values 0 4 2 4 become {0, 4} and {6, 10}. Zero-length spans are
// dropped and touching ones joined, so a comparison through this function checks which cells are
// covered, not how the row stores them.
Spans SpansOf(const NSpanRow& r)
{
    Spans out;
    long long pos = 0;
    for (int i = 0; i + 1 < r.Count(); i += 2) {
        const long long s = pos + r.Value(i);
        const long long e = s + r.Value(i + 1);
        if (e > s) {
            if (!out.empty() && out.back().second == s)
                out.back().second = static_cast<int>(e);
            else
                out.emplace_back(static_cast<int>(s), static_cast<int>(e));
        }
        // Moves on for a zero-length span too, since the next gap is counted from there.
        pos = e;
    }
    return out;
}

constexpr int L = NSpanRow::kSpanLimit;

// A row of `spans` random spans: gaps of 0 to 6 (touching spans among them) and lengths
// of 0 to 5 (zero-length spans among them).
NSpanRow RandomRow(std::mt19937& gen, int spans)
{
    std::uniform_int_distribution<int> gap(0, 6), len(0, 5);
    std::vector<uint32_t> v;
    for (int k = 0; k < spans; ++k) {
        v.push_back(static_cast<uint32_t>(gap(gen)));
        v.push_back(static_cast<uint32_t>(len(gen)));
    }
    NSpanRow r;
    // The pairs go in raw, so zero gaps and zero lengths reach the row as drawn.
    r.Assign(v.data(), static_cast<int>(v.size()));
    return r;
}

}  // namespace

TEST(SpanRow, SetOperations)
{
    struct Case {
        const char* name;
        Spans a;
        Spans b;
        // The shift put on b before it meets a. In "shifted", {0, 2} moved by 3 is {3, 5}: with
        // {0, 4} it unites to {0, 5} and shares only cell 3.
        int d;
        Spans unite, intersect;
        int overlap;
    } cases[] = {
        {"touching merge", {{0, 5}}, {{5, 8}}, 0, {{0, 8}}, {}, 0},
        {"overlap", {{0, 10}}, {{5, 20}}, 0, {{0, 20}}, {{5, 10}}, 5},
        {"two against one", {{0, 4}, {6, 10}}, {{3, 7}}, 0, {{0, 10}}, {{3, 4}, {6, 7}}, 2},
        {"shifted", {{0, 4}}, {{0, 2}}, 3, {{0, 5}}, {{3, 4}}, 1},
        {"apart", {{0, 2}}, {{0, 2}}, 10, {{0, 2}, {10, 12}}, {}, 0},
        {"negative shift clips at 0", {{5, 6}}, {{0, 4}}, -2, {{0, 2}, {5, 6}}, {}, 0},
        {"into empty", {}, {{2, 3}}, 0, {{2, 3}}, {}, 0},
    };
    for (const Case& c : cases) {
        NSpanRow u = RowOf(c.a);
        u.Union(RowOf(c.b), c.d);
        EXPECT_EQ(SpansOf(u), c.unite) << c.name;
        // Union and Intersect change the row they are called on, so each check starts from a newly
        // built one.
        NSpanRow i = RowOf(c.a);
        i.Intersect(RowOf(c.b), c.d);
        EXPECT_EQ(SpansOf(i), c.intersect) << c.name;
        EXPECT_EQ(RowOf(c.a).OverlapLength(RowOf(c.b), c.d), c.overlap) << c.name;
    }
}

TEST(SpanRow, ComplementClipMirrorShift)
{
    NSpanRow e;
    // An empty row turns into one span over the whole range, up to the span limit.
    e.Complement();
    EXPECT_EQ(SpansOf(e), (Spans{{0, L}}));
    NSpanRow r = RowOf({{2, 4}});
    r.Complement();
    EXPECT_EQ(SpansOf(r), (Spans{{0, 2}, {4, L}}));
    r.Complement();
    EXPECT_EQ(SpansOf(r), (Spans{{2, 4}}));
    // A row that starts at 0 has no free cells in front, so its complement must begin at 3 with no
    // empty span before it.
    NSpanRow z = RowOf({{0, 3}, {5, 6}});
    z.Complement();
    EXPECT_EQ(SpansOf(z), (Spans{{3, 5}, {6, L}}));

    NSpanRow c = RowOf({{0, 4}, {6, 10}});
    c.Clip(3, 7);
    EXPECT_EQ(SpansOf(c), (Spans{{3, 4}, {6, 7}}));

    NSpanRow m = RowOf({{1, 3}, {6, 7}});
    // Mirroring in a width of 10 takes [a, b) to [10 - b, 10 - a): {1, 3} lands on {7, 9} and {6,
    // 7} on {3, 4}, so the order of the spans turns round as well.
    m.Mirror(10);
    EXPECT_EQ(SpansOf(m), (Spans{{3, 4}, {7, 9}}));
    EXPECT_EQ(m.End(), 9);
    NSpanRow none;
    none.Mirror(10);
    EXPECT_TRUE(none.IsEmpty());

    NSpanRow s = RowOf({{1, 3}});
    s.Shift(4);
    EXPECT_EQ(SpansOf(s), (Spans{{5, 7}}));
    // {5, 7} moved by -6 would be {-1, 1}; the cell below 0 is cut off.
    s.Shift(-6);
    EXPECT_EQ(SpansOf(s), (Spans{{0, 1}}));
}

TEST(SpanRow, NextFitSkipsNarrowGaps)
{
    const NSpanRow row = RowOf({{0, 4}, {6, 10}});
    const NSpanRow three = RowOf({{0, 3}});
    // The gap from 4 to 6 is too narrow for a span of 3, so the first free shift is past the last
    // span.
    EXPECT_EQ(row.NextFit(three, 0), 10);
    EXPECT_EQ(row.NextFit(three, 10), 10);
    const NSpanRow two = RowOf({{0, 2}});
    EXPECT_EQ(row.NextFit(two, 0), 4);  // the gap of 2 takes a span of 2
    EXPECT_EQ(row.NextFit(NSpanRow(), 0), 0);
    EXPECT_EQ(NSpanRow().NextFit(three, 7), 7);
    // Zero-length spans are passed over.
    const uint32_t vals[] = {0, 0, 5, 2};
    // The values hold a zero-length span at 0 and then {5, 7}, so a span of 2 fits at 0 at once.
    NSpanRow zeros;
    zeros.Assign(vals, 4);
    EXPECT_EQ(zeros.NextFit(two, 0), 0);
    EXPECT_EQ(row.LengthBefore(2, 3), 6);
    EXPECT_EQ(row.LengthBefore(2, 2), 0);
}

TEST(SpanRow, NextFitResumedFromAHintAnswersAsAFreshWalk)
{
    // Shifts that only grow, as the first-fit search makes them, on random rows with
    // zero-length spans among them: the resumed walk must answer what a fresh one does.
    std::mt19937 gen(5);
    std::uniform_int_distribution<int> count(0, 12), jump(0, 7);
    const auto randomRow = [&](int spans) { return RandomRow(gen, spans); };
    for (int trial = 0; trial < 400; ++trial) {
        const NSpanRow row = randomRow(count(gen));
        const NSpanRow piece = randomRow(1 + trial % 3);
        // One hint serves a single row and piece, and is carried through all the growing shifts of
        // the trial.
        NSpanRow::FitHint hint;
        for (int d = 0; d < 120; d += jump(gen)) {
            const int fresh = row.NextFit(piece, d);
            ASSERT_EQ(row.NextFit(piece, d, &hint), fresh) << "trial " << trial << " shift " << d;
            // Goes on from the fit just found, as a search would. The jump added next may be 0, so
            // the same shift can be asked twice in a row.
            if (fresh > d)
                d = fresh;
        }
    }
}

TEST(SpanRow, UnionInPlaceGivesTheValuesOfAWholeMerge)
{
    // Rows painted piece after piece, as the raster is, with random rows (zero-length
    // spans and touching spans among them) merged in at random shifts, negative ones
    // too: merging in place must leave exactly the values a merge of the whole row does.
    std::mt19937 gen(11);
    std::uniform_int_distribution<int> count(0, 6), shift(-20, 160);
    const auto randomRow = [&](int spans) { return RandomRow(gen, spans); };
    for (int trial = 0; trial < 300; ++trial) {
        NSpanRow inPlace = randomRow(count(gen)), whole = inPlace;
        for (int k = 0; k < 25; ++k) {
            // Now and then the row is turned over first, as the raster's rows are.
            switch (k % 7 == 6 ? trial % 3 : 3) {
            // Reached at k = 6, 13 and 20, with shifts of -4, 3 and 10, so a trial both cuts the
            // row at 0 and moves it right.
            case 0:
                inPlace.Shift(k - 10);
                whole.Shift(k - 10);
                break;
            case 1:
                inPlace.Complement();
                whole.Complement();
                break;
            case 2:
                // Three more than the end, so the mirrored row starts with a gap. Both rows have
                // the same end here, as the check after each merge has made sure.
                inPlace.Mirror(inPlace.End() + 3);
                whole.Mirror(whole.End() + 3);
                break;
            default: break;
            }
            const NSpanRow piece = randomRow(k % 2 ? 1 : count(gen));
            const int d = shift(gen);
            inPlace.Union(piece, d);
            whole.UnionWhole(piece, d);
            // Compares the raw values, since the decoded spans would hide a difference in
            // zero-length or touching spans.
            ASSERT_EQ(inPlace.Values(), whole.Values()) << "trial " << trial << " piece " << k;
            ASSERT_EQ(inPlace.End(), whole.End()) << "trial " << trial << " piece " << k;
        }
    }
}

TEST(SpanRow, GrowsPastManySpansAndLargePositions)
{
    NSpanRow a, b;
    for (int i = 0; i < 300; ++i) {
        a.AddSpan(4 * i, 4 * i + 1);
        b.AddSpan(4 * i + 2, 4 * i + 3);
    }
    a.Union(b, 0);
    // The spans of a and b interleave with a free cell between neighbours, so none merge: 600
    // spans of two values each.
    EXPECT_EQ(a.Count(), 1200);  // 600 spans, past the old 128-span buffer
    EXPECT_EQ(a.OccupiedCells(), 600);
    NSpanRow far = RowOf({{70000, 70010}});
    EXPECT_EQ(SpansOf(far), (Spans{{70000, 70010}}));  // past 16-bit positions
    // {0, 5} shifted by 70008 covers 70008 to 70013, of which the row holds the first two cells.
    EXPECT_EQ(far.OverlapLength(RowOf({{0, 5}}), 70008), 2);
    EXPECT_EQ(RowOf({{0, 100000}}).NextFit(RowOf({{0, 3}}), 0), 100000);
}

TEST(SpanGrid, FirstFitIsTheLeastFreeColumn)
{
    std::mt19937 gen(7);
    std::uniform_int_distribution<int> cell(0, 59), len(1, 6), coin(0, 3);
    for (int trial = 0; trial < 200; ++trial) {
        NSpanGrid region(12, 60);
        for (int r = 0; r < 12; ++r)
            for (int k = 0; k < 4; ++k)
                if (coin(gen)) {
                    // Starts are drawn in no order, so spans may overlap or come before earlier
                    // ones; the last can reach column 65, past the width of 60.
                    const int a = cell(gen);
                    region.Row(r).AddSpan(a, a + len(gen));
                }
        NSpanGrid piece(1 + trial % 5, 6);
        for (int r = 0; r < piece.RowCount(); ++r) {
            const int a = coin(gen);
            piece.Row(r).AddSpan(a, a + 1 + len(gen) % 3);
        }
        const int row = trial % 3, col = trial % 7;
        const int fit = region.FirstFit(piece, row, col, -1);
        int expect = -1;
        // The plain model: tries each column from col while the piece's full width stays inside
        // 60, and leaves -1 when none is free.
        for (int c = col; c + piece.Width() <= 60; ++c)
            if (region.Overlap(piece, row, c) == 0) {
                expect = c;
                break;
            }
        EXPECT_EQ(fit, expect) << "trial " << trial;
    }
}

TEST(SpanGrid, CountsPaintAndRowOperations)
{
    NSpanGrid g(3, 10);
    g.Row(0).AddSpan(0, 4);
    g.Row(2).AddSpan(5, 10);
    // Takes in columns 2 to 6: cells 2 and 3 of row 0, and 5 and 6 of row 2.
    EXPECT_EQ(g.CountInRect(0, 2, 3, 5), 2 + 2);
    EXPECT_EQ(g.CountInRect(-5, 0, 100, 100), 9);
    NSpanGrid p(2, 2);
    p.Row(0).AddSpan(0, 2);
    p.Row(1).AddSpan(0, 2);
    EXPECT_EQ(g.Overlap(p, 1, 5), 2);
    // The piece's first row lies above the grid and counts nothing; its second meets cells 0 and 1
    // of row 0.
    EXPECT_EQ(g.Overlap(p, -1, 0), 2);
    // Only the piece's first row lands in the grid, on row 2; the second would fall below the last
    // row.
    EXPECT_EQ(g.Paint(p, 2, 0), 1);
    EXPECT_EQ(SpansOf(g.Row(2)), (Spans{{0, 2}, {5, 10}}));
    EXPECT_EQ(g.FirstFit(p, 2, 0, -1), -1);  // taller than the room below row 2
    EXPECT_EQ(g.FirstFit(p, 0, 0, 5), -1);   // row 0 is free only from 4 on, maxCol 5 < 4 + 2
    EXPECT_EQ(g.FirstFit(p, 0, 0, -1), 4);
    g.ReverseRows();
    EXPECT_EQ(SpansOf(g.Row(0)), (Spans{{0, 2}, {5, 10}}));
    g.MirrorRows(0, 0);
    EXPECT_EQ(SpansOf(g.Row(0)), (Spans{{0, 5}, {8, 10}}));
    NSpanGrid copy = g;
    copy.ComplementRows();
    // The complement of an empty row runs to the span limit, not to the grid's width of 10.
    EXPECT_EQ(SpansOf(copy.Row(1)), (Spans{{0, L}}));
    // An end of -1 reaches through the last row, while row 0 stays as it was.
    copy.ClearRange(1, -1);
    EXPECT_TRUE(copy.Row(2).IsEmpty());
    EXPECT_FALSE(copy.Row(0).IsEmpty());
    copy.ClearRows();
    EXPECT_TRUE(copy.Row(0).IsEmpty());
    // Clearing empties the rows but keeps their number.
    EXPECT_EQ(copy.RowCount(), 3);
}
