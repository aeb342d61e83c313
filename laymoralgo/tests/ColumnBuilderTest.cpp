/*
 * Exercises the column builder, which gathers pieces whose length lies in a band, stacks them
 * across the fabric and lays the stack into a world. Most tests set the column with SetColumn,
 * collect entries with GetComps, let Init count how many stack, and lay them with Put; others let
 * Build choose the entries or fill the column by hand. The entries sit in an NCol, whose first
 * nofInsts entries are the stacked ones and whose remainder are spare. World, region and builder
 * are made afresh in each test, since Put adds instances to the world. Laid pieces are checked
 * against a separate geometry oracle as well as by their boxes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "EngineTestUtil.h"
#include "GeosOracle.h"
#include "laymoralgo/core/EngineServices.h"
#include "laymoralgo/core/NInst.h"
#include "laymoralgo/core/NLaymorCol.h"
#include "laymoralgo/core/NScores.h"

using laymortest::Geos;
using laymortest::TestWorld;

// Both ends of the length band and the cross limit are inclusive: 8 and 12 fit a band of 8 to 12
// and a cross size of 6 fits a limit of 6, while 7.99, 12.01 and 6.01 are refused.
TEST(ColumnBuilder, CompFitBand)
{
    struct Case {
        double a, b, lo, hi, maxCross;
        bool fit;
    } cases[] = {
        {10, 5, 8, 12, 6, true},    {8, 5, 8, 12, 6, true},      {12, 6, 8, 12, 6, true},
        {7.99, 5, 8, 12, 6, false}, {12.01, 5, 8, 12, 6, false}, {10, 6.01, 8, 12, 6, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NLaymorCol::IsCompFit(c.a, c.b, c.lo, c.hi, c.maxCross), c.fit) << c.a << " " << c.b;
}

// With a band of 18 to 22 and a cross limit of 30, one entry remains of the 20 long component, as
// one of its two pieces is laid. The 6 by 19 component adds two, because a turn brings its 19 into
// the band. The other three components add none, so the total is 3.
TEST(ColumnBuilder, GathersOneEntryPerWantedPieceInTheBand)
{
    TestWorld t(200, 100);
    NComp* shortPiece = t.Comp(10, 8, 3, 1);
    NComp* fits = t.Comp(20, 8, 2, 2);
    NComp* crosswise = t.Comp(6, 19, 2, 3);
    crosswise->rotations = 4;
    NComp* crossButFixed = t.Comp(6, 21, 2, 4);  // lengthwise 6 and no quarter turn
    NComp* tooWide = t.Comp(20, 40, 1, 5);       // cross size beyond the limit
    t.Place(fits, 150, 0);                       // one of the two already laid
    NLaymorCol builder(&t.w, NBox(0, 0, 200, 100), 128);
    NCol col;
    builder.GetComps(col, -1, 18, 22, 30);
    ASSERT_EQ(col.nofComps, 3);
    EXPECT_EQ(col.comp[0], fits);
    EXPECT_EQ(col.orient[0], 0);
    EXPECT_EQ(col.orientKind[0], 0);
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(col.comp[i], crosswise);
        EXPECT_EQ(col.orientKind[i], 2);
        EXPECT_EQ(col.orient[i], 1);  // lies with its 19 along the marker
    }
    (void)shortPiece;
    (void)crossButFixed;
    (void)tooWide;

    // A narrower band in PrepareCol leaves the crosswise pieces without a fitting turn.
    builder.PrepareCol(col, 19.5, 22, 30);
    // Neither 6 nor 19 reaches the new lower bound of 19.5, so the turn chosen earlier has to be
    // cleared. A leftover orient of 1 would keep the piece crosswise in a band it no longer fits.
    EXPECT_EQ(col.orientKind[1], 0);
    EXPECT_EQ(col.orient[1], 0);
}

// The two components ask for 300 entries together. The checks hold only while kCapacity is above
// 150 and at most 300: then the record fills up and its last entry comes from the second
// component.
TEST(ColumnBuilder, EntriesStopAtTheRecordCapacity)
{
    TestWorld t(2000, 100);
    t.Comp(10, 2, 150, 1);
    t.Comp(10, 3, 150, 2);
    NLaymorCol builder(&t.w, NBox(0, 0, 2000, 100), 128);
    NCol col;
    builder.GetComps(col, -1, 5, 15, 10);
    EXPECT_EQ(col.nofComps, NCol::kCapacity);
    EXPECT_EQ(col.comp[NCol::kCapacity - 1]->itsID, 2);
}

TEST(ColumnBuilder, InitCountsTheEntriesThatStackWithinTheSpan)
{
    // The pieces are 10 across the fabric. A ratio of 1 keeps the stack within the span, so 35
    // takes three, yet a span of 5 still gets one piece. A larger ratio may let the stack overrun:
    // at 1.2 a span of 48 takes five pieces, 50 in all. Span times ratio is not the whole rule,
    // since 46 at 1.2 gives 55.2 and still takes four.
    struct Case {
        double span, ratio;
        int insts;
    } cases[] = {{35, 1.0, 3}, {40, 1.0, 4}, {5, 1.0, 1}, {44, 1.1, 4}, {46, 1.2, 4}, {48, 1.2, 5}};
    for (const Case& c : cases) {
        TestWorld t(200, 100);
        t.Comp(20, 10, 6, 1);
        NLaymorCol builder(&t.w, NBox(0, 0, 200, 100), 128);
        builder.SetColumn(false, 20, c.span, c.ratio);
        NCol col;
        builder.GetComps(col, -1, 15, 25, 100);
        ASSERT_EQ(col.nofComps, 6);
        builder.Init(col);
        EXPECT_EQ(col.nofInsts, c.insts) << c.span << " " << c.ratio;
        EXPECT_NEAR(col.avgWidth, 10, 1e-9);
        EXPECT_NEAR(col.gapFactor, 1, 1e-6);  // rectangles stack without a gap
    }
}

namespace {

// Tests each unordered pair once, starting j after i. Pieces may share an edge, as only meeting
// interiors count as overlap, and an outline may pass the marker's edge by the tolerance of 1e-6.
void ExpectInsideWithoutOverlap(const NWorld& w, const NBox& marker)
{
    Geos geos;
    const NPolygon bounds(marker);
    for (int i = 0; i < w.GetNofInsts(); ++i) {
        const NShape& a = w.GetInst(i)->GetPlacedOutline();
        EXPECT_TRUE(geos.Within(a, bounds, 1e-6)) << i;
        for (int j = i + 1; j < w.GetNofInsts(); ++j)
            EXPECT_FALSE(geos.InteriorsMeet(a, w.GetInst(j)->GetPlacedOutline())) << i << " and " << j;
    }
}

}  // namespace

TEST(ColumnBuilder, PutStacksTheColumnFromEitherEdge)
{
    for (bool top : {false, true}) {
        TestWorld t(200, 100);
        NComp* c = t.Comp(20, 10, 6, 1);
        // It fills the full width from 0 to 30, so the region starts exactly where it ends. It
        // also accounts for the fifth instance counted after Put has laid four.
        t.Place(t.Comp(30, 100, 1, 2), 0, 0);  // a piece across the fabric behind the region
        NLaymorCol builder(&t.w, NBox(30, 0, 200, 100), 128);
        builder.SetColumn(top, 20, 45, 1.0);
        NCol col;
        builder.GetComps(col, 1, 15, 25, 100);
        builder.GetComps(col, -1, 15, 25, 100);
        builder.Init(col);
        ASSERT_EQ(col.nofInsts, 4);
        double used = 0;
        ASSERT_TRUE(builder.Put(col, used)) << top;
        EXPECT_EQ(t.w.GetNofInsts(), 5);
        EXPECT_NEAR(used, 40, 0.1) << top;
        for (int i = 0; i < 4; ++i) {
            ASSERT_NE(col.inst[i], nullptr);
            EXPECT_EQ(col.inst[i]->GetComponent(), c);
            // Put hands back where each piece ended up, so the recorded x has to agree with the
            // left side of the placed box, slide included.
            EXPECT_NEAR(col.pos[i].x, col.inst[i]->GetPlacedBox().minx, 1e-9);
        }
        // The slide pushes the column against the piece behind it.
        EXPECT_LT(col.inst[0]->GetPlacedBox().minx, 30.1);
        // Entries run from the bottom up whichever edge the column starts from. The piece that
        // touches the edge is therefore entry 0 for the lower edge and entry 3, the last of four,
        // for the upper one.
        const NBox first = col.inst[top ? 3 : 0]->GetPlacedBox();
        if (top)
            EXPECT_NEAR(first.maxy, 100, 0.1);
        else
            EXPECT_NEAR(first.miny, 0, 0.1);
        ExpectInsideWithoutOverlap(t.w, NBox(0, 0, 200, 100));
    }
}

// Put is all or nothing: on failure the world keeps just the piece that was there before, and
// every instance pointer in the column is null, so no caller can follow one to a piece that was
// not laid.
TEST(ColumnBuilder, FailedPutLeavesTheWorldAsItWas)
{
    TestWorld t(200, 50);
    t.Comp(20, 10, 8, 1);
    t.Place(t.Comp(30, 15, 1, 2), 0, 0);
    NLaymorCol builder(&t.w, NBox(0, 0, 200, 50), 128);
    // It lets Init accept all eight pieces, a stack of 80 on a fabric only 50 wide, which makes
    // Put fail.
    builder.SetColumn(false, 20, 200, 1.0);  // a span beyond the marker's width
    NCol col;
    builder.GetComps(col, 1, 15, 25, 100);
    builder.Init(col);
    ASSERT_EQ(col.nofInsts, 8);
    double used = -1;
    EXPECT_FALSE(builder.Put(col, used));
    EXPECT_EQ(t.w.GetNofInsts(), 1);
    for (int i = 0; i < col.nofInsts; ++i)
        EXPECT_EQ(col.inst[i], nullptr) << i;
}

TEST(ColumnBuilder, InterlockingPiecesStackIntoEachOther)
{
    TestWorld t(200, 100);
    // The roof has shoulders at 2 and its peak at 4; the notched piece has a matching notch, 2
    // deep, in its underside. Laid on the roof, it can sink by 2 before the outlines touch.
    const NPos roof[] = {{0, 0}, {0, 2}, {5, 4}, {10, 2}, {10, 0}};
    const NPos notched[] = {{0, 0}, {0, 4}, {10, 4}, {10, 0}, {5, 2}};
    NComp* lower = nullptr;
    NComp* upper = nullptr;
    for (auto* pts : {roof, notched}) {
        NShape s(NPolygon(pts, 5));
        s.Normalise();
        auto* c = new NComp(s);
        c->owned = 1;
        c->quantity = 1;
        t.w.AddComp(c);
        (pts == roof ? lower : upper) = c;
    }
    NLaymorCol builder(&t.w, NBox(0, 0, 200, 100), 128);
    // A gap is measured against boxes stacked edge to edge, so a negative value means
    // interlocking. The order of the pair matters: with the notched piece below, its flat top
    // meets the flat base of the roof and the notch gives nothing.
    EXPECT_NEAR(builder.PairGap(*lower, 0, *upper, 0), -2, 0.01);
    EXPECT_LE(builder.PairGap(*upper, 0, *lower, 0), 0.0);
    // The column is filled by hand, so the order stays roof below notched; both entries are
    // stacked and none is spare.
    NCol col;
    col.nofComps = col.nofInsts = 2;
    col.comp[0] = lower;
    col.comp[1] = upper;
    col.orient[0] = col.orient[1] = col.fold[0] = col.fold[1] = 0;
    // Two heights of 4 less the 2 by which they interlock make 6, which is also the span given to
    // SetColumn below.
    EXPECT_NEAR(builder.StackHeight(col, 2), 6, 0.01);
    builder.SetColumn(false, 10, 6, 1.0);
    double used = 0;
    ASSERT_TRUE(builder.Put(col, used));
    EXPECT_NEAR(used, 6, 0.05);
    ExpectInsideWithoutOverlap(t.w, NBox(0, 0, 200, 100));
}

// The builder keeps every pair's gap once worked out: asked again, in any order, over more
// pairs than its first table holds, each pair answers as a builder asked it alone does.
TEST(ColumnBuilder, PairGapsKeptAnswerAsWorkedOutAlone)
{
    TestWorld t(200, 100);
    std::vector<NComp*> comps;
    for (int k = 0; k < 12; ++k) {
        // Peak height and notch depth grow from 0.25 to 3 in steps of 0.25, even k giving roofs
        // and odd k notched pieces, so the twelve outlines all differ and a gap kept under the
        // wrong pair is likely to show.
        const double d = 0.25 + 0.25 * k;
        const NPos roof[] = {{0, 0}, {0, 2}, {5, 2 + d}, {10, 2}, {10, 0}};
        const NPos notched[] = {{0, 0}, {0, 4}, {10, 4}, {10, 0}, {5, d}};
        NShape s(NPolygon(k % 2 == 0 ? roof : notched, 5));
        s.Normalise();
        auto* c = new NComp(s);
        c->owned = 1;
        c->quantity = 1;
        t.w.AddComp(c);
        comps.push_back(c);
    }
    struct Pair {
        int a, oa, b, ob;
    };
    // Twelve by twelve components in four by four orientations make 2304 ordered pairs, a piece
    // paired with itself included.
    std::vector<Pair> pairs;
    for (int a = 0; a < 12; ++a)
        for (int b = 0; b < 12; ++b)
            for (int oa = 0; oa < 4; ++oa)
                for (int ob = 0; ob < 4; ++ob)
                    pairs.push_back({a, oa, b, ob});
    const auto gap = [&comps](NLaymorCol& builder, const Pair& p) {
        return builder.PairGap(*comps[static_cast<std::size_t>(p.a)], p.oa,
                               *comps[static_cast<std::size_t>(p.b)], p.ob);
    };
    NLaymorCol builder(&t.w, NBox(0, 0, 200, 100), 128);
    std::vector<double> first;
    for (const Pair& p : pairs)
        first.push_back(gap(builder, p));
    int interlocking = 0;
    // Asking in reverse means a pair is not simply answered from the latest request. The
    // comparison is exact, because a kept gap must be the very value first returned.
    for (std::size_t k = pairs.size(); k-- > 0;) {
        const Pair& p = pairs[k];
        EXPECT_EQ(gap(builder, p), first[k]) << p.a << " " << p.oa << " " << p.b << " " << p.ob;
        interlocking += first[k] < -0.01 ? 1 : 0;
    }
    // Without some truly negative gaps, a builder that answered zero throughout would pass.
    EXPECT_GT(interlocking, 0);
    // A fresh builder for each sampled pair has no earlier gaps to draw on. A step of 37 shares no
    // factor with 2304, so the 63 samples vary in both pieces and both turns.
    for (std::size_t k = 0; k < pairs.size(); k += 37) {
        NLaymorCol alone(&t.w, NBox(0, 0, 200, 100), 128);
        EXPECT_EQ(gap(alone, pairs[k]), first[k]) << k;
    }
}

// The improvement remembers the changes it judged against its column as it stands: the
// column it ends with is the one the same changes judged afresh one by one give, from each
// seed, with copies of the same piece (changes proposed again and again) and turns.
TEST(ColumnBuilder, ImprovementEndsAsChangesJudgedOneByOne)
{
    TestWorld t(300, 100);
    // Cross sizes are 9, 11 and 13. Against the band of 10 to 40, a quarter turn suits the pieces
    // of 11 and 13 but not those of 9, so the entries differ in the turns open to them.
    for (int k = 0; k < 6; ++k) {
        NComp* c = t.Comp(18 + k, 9 + 2 * (k % 3), 3, k + 1);
        c->rotations = 4;
    }
    for (const std::uint32_t seed : {1u, 7u, 23u, 91u}) {
        SCOPED_TRACE(seed);
        NLaymorCol builder(&t.w, NBox(0, 0, 300, 100), 128);
        builder.SetColumn(false, 20, 100, 1.0);
        NCol start;
        builder.GetComps(start, -1, 10, 40, 40);
        builder.PrepareCol(start, 10, 40, 40);
        builder.Init(start);
        ASSERT_GE(start.nofInsts, 2);
        // Spare entries are needed, or a change could only reorder the stacked pieces and never
        // bring in another one.
        ASSERT_GT(start.nofComps, start.nofInsts);
        const double span = 90, x = 20;
        NCol improved = start;
        EngineSeed(seed);
        ASSERT_TRUE(builder.Improve(improved, span, x));

        // The improvement's own steps, each change judged by the column's score.
        NCol judged = start;
        // Both runs must start from the same random state; the comparison means nothing unless
        // they propose the same changes in the same order.
        EngineSeed(seed);
        double value = 0;
        judged.score = builder.ColScore(judged, span, value);
        // The search stops after n failures in a row. With 18 entries and 8 stacked, n is 18 * 8 *
        // 3 = 432 and q is 43, so f is about 0.918: h would fall from 0.2 to 0.005 in 43 steps,
        // but is set to 0 once below 0.01, after 35.
        const int n = judged.nofComps * judged.nofInsts * std::min(judged.nofInsts, 3);
        const int q = n / 10;
        const double f = q == 0 ? 0.0 : std::exp(std::log(0.005 / 0.2) / q);
        double h = 0.2;
        int taken = 0;
        for (int fails = 0, count = 1; fails < n; ++count) {
            // Nine rounds in ten shrink h, which narrows the span towards its true value. The
            // score has to be worked out again each time, since CheckSwap compares against it and
            // a score for the wider span would misjudge the next change.
            if (count % 10 != 0 && h > 0) {
                h *= f;
                if (h < 0.01)
                    h = 0;
                judged.score = builder.ColScore(judged, span + x * h, value);
            }
            // The stacked position is drawn before the entry. Swapping the two draws would give
            // each the other's random number and part this run from Improve.
            const int i = RandomInt(judged.nofInsts), j = RandomInt(judged.nofComps);
            if (builder.CheckSwap(judged, span + x * h, i, j)) {
                fails = 0;
                ++taken;
            } else {
                ++fails;
            }
        }
        builder.ColLength(judged);
        // Guards against an empty comparison: if no change were accepted, both columns would just
        // be the starting one.
        EXPECT_GT(taken, 0);
        EXPECT_EQ(improved.score, judged.score);
        EXPECT_EQ(improved.usedSpan, judged.usedSpan);
        for (int k = 0; k < start.nofComps; ++k) {
            EXPECT_EQ(improved.comp[k], judged.comp[k]) << k;
            EXPECT_EQ(improved.orient[k], judged.orient[k]) << k;
            EXPECT_EQ(improved.fold[k], judged.fold[k]) << k;
        }
        for (int k = 0; k < start.nofInsts; ++k) {
            EXPECT_EQ(improved.pos[k].x, judged.pos[k].x) << k;
            EXPECT_EQ(improved.pos[k].y, judged.pos[k].y) << k;
        }
    }
}

// The pieces in the band add up to 4 * 12 + 4 * 9 + 3 * 15 = 129 across, more than the 100
// available, so Build must leave some out. Build receives edge, length and span itself, hence no
// SetColumn before Put.
TEST(ColumnBuilder, BuildChoosesAColumnThatFitsTheSpan)
{
    for (bool top : {false, true}) {
        TestWorld t(300, 100);
        t.Comp(20, 12, 4, 1);
        t.Comp(19, 9, 4, 2);
        t.Comp(22, 15, 3, 3);
        t.Comp(60, 10, 3, 4);  // far outside the band
        NLaymorCol builder(&t.w, NBox(0, 0, 300, 100), 128);
        NCol col;
        ASSERT_EQ(builder.Build(col, -1, top, 20, 100, 300, 1.0), 1) << top;
        ASSERT_GE(col.nofInsts, 2);
        double span = 0;
        for (int i = 0; i < col.nofInsts; ++i) {
            EXPECT_NE(col.comp[i]->itsID, 4);
            span += col.comp[i]->GetOrientHeight(col.orient[i], col.fold[i]);
        }
        EXPECT_LE(span, 100 + 0.001);
        EXPECT_GT(span, 80);  // the column uses most of the fabric
        double used = 0;
        ASSERT_TRUE(builder.Put(col, used));
        EXPECT_EQ(t.w.GetNofInsts(), col.nofInsts);
        ExpectInsideWithoutOverlap(t.w, NBox(0, 0, 300, 100));
    }
}

// A refusal shows in three places: Build returns 0, the column has no stacked entries and the
// world stays empty. A lone entry is refused although the piece itself would fit the region.
TEST(ColumnBuilder, NothingToChooseLeavesTheWorldAlone)
{
    struct Case {
        int quantity;
        double maxLength;
    } cases[] = {{5, 10}, {1, 300}};  // region shorter than every piece; a single entry
    for (const Case& c : cases) {
        TestWorld t(300, 100);
        t.Comp(20, 12, c.quantity, 1);
        NLaymorCol builder(&t.w, NBox(0, 0, 300, 100), 128);
        NCol col;
        EXPECT_EQ(builder.Build(col, -1, false, 20, 100, c.maxLength, 1.0), 0) << c.quantity;
        EXPECT_EQ(col.nofInsts, 0);
        EXPECT_EQ(t.w.GetNofInsts(), 0);
    }
}

// Build chooses pieces without laying them, so the placed counts and the eight counts per
// orientation must read zero afterwards, whether or not balancing goes by sets. Anything left
// behind would be counted on top of the pieces Put lays next.
TEST(ColumnBuilder, OrientationBalanceLeavesTheCountsAsTheyWere)
{
    for (bool bySets : {false, true}) {
        TestWorld t(300, 100);
        NComp* a = t.Comp(20, 12, 6, 1);
        NComp* b = t.Comp(19, 9, 6, 2);
        for (NComp* c : {a, b}) {
            c->rotations = 2;
            c->flipAllowance = 1;
        }
        t.w.SetBySetsOrient(bySets);
        NLaymorCol builder(&t.w, NBox(0, 0, 300, 100), 128);
        NCol col;
        ASSERT_EQ(builder.Build(col, -1, false, 20, 100, 300, 1.0), 1) << bySets;
        for (const NComp* c : {a, b}) {
            EXPECT_EQ(c->placedInsts, 0) << bySets;
            EXPECT_EQ(c->placedPieces, 0) << bySets;
            for (int o = 0; o < 8; ++o)
                EXPECT_EQ(c->orientPieces[o], 0) << bySets << " " << o;
        }
        for (int i = 0; i < col.nofInsts; ++i)
            EXPECT_EQ(col.orient[i] % 2, 0) << i;  // no quarter turn is allowed
        double used = 0;
        ASSERT_TRUE(builder.Put(col, used));
        ExpectInsideWithoutOverlap(t.w, NBox(0, 0, 300, 100));
    }
}

TEST(ColumnBuilder, PutAsBlockLaysTheStackedColumnOrNothing)
{
    // Four pieces of 10 make a block 40 high: it fits a width of 100 from either edge, while a
    // width of 35 refuses it and leaves only the piece laid beforehand.
    struct Case {
        bool top;
        double worldWidth;
        bool laid;
    } cases[] = {{false, 100, true}, {true, 100, true}, {false, 35, false}, {true, 35, false}};
    for (const Case& c : cases) {
        TestWorld t(200, c.worldWidth);
        NComp* comp = t.Comp(20, 10, 4, 1);
        t.Place(t.Comp(30, c.worldWidth, 1, 2), 0, 0);
        NLaymorCol builder(&t.w, NBox(30, 0, 200, c.worldWidth), 128);
        builder.SetColumn(c.top, 20, 40, 1.0);
        NCol col;
        builder.GetComps(col, 1, 15, 25, 100);
        // Set by hand, as Init is not called here; it makes all four gathered entries part of the
        // block.
        col.nofInsts = 4;
        double used = 0;
        ASSERT_EQ(builder.PutAsBlock(col, used), c.laid) << c.top << " " << c.worldWidth;
        if (!c.laid) {
            EXPECT_EQ(t.w.GetNofInsts(), 1);
            continue;
        }
        EXPECT_EQ(t.w.GetNofInsts(), 5);
        EXPECT_NEAR(used, 40, 0.1);
        for (int i = 0; i < 4; ++i) {
            ASSERT_NE(col.inst[i], nullptr);
            EXPECT_EQ(col.inst[i]->GetComponent(), comp);
        }
        const NBox bottom = col.inst[0]->GetPlacedBox(), top = col.inst[3]->GetPlacedBox();
        if (c.top)
            EXPECT_NEAR(top.maxy, c.worldWidth, 0.1);
        else
            EXPECT_NEAR(bottom.miny, 0, 0.1);
        EXPECT_LT(bottom.minx, 30.1);
        ExpectInsideWithoutOverlap(t.w, NBox(0, 0, 200, c.worldWidth));
    }
}
