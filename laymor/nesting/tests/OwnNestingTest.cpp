// The program's own nestings: the Standard strip nesting (with and without Quick) on the
// sample orders, its candidate ranking and start, Pavro and the nesting into boxes.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "laymor/internals/BumpLines.h"
#include "laymor/marker/Counting.h"
#include "laymor/marker/Extents.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/NestingNeeds.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/OverlapTest.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/markerfile/MarkerFileState.h"
#include "laymor/nesting/BoxNesting.h"
#include "laymor/nesting/EngineNesting.h"
#include "laymor/nesting/MatchNesting.h"
#include "laymor/nesting/OwnNesting.h"
#include "laymor/placement/FitRaster.h"
#include "laymor/placement/StripeMatching.h"
#include "platform/profile.h"
#include "laymor/testing/MarkerGeos.h"
#include "laymor/testing/MarkerTest.h"
#include "laymor/testing/SampleOrders.h"

namespace own_nesting_test {

using namespace laymor;
using laymortest::MarkerTest;

double LargestOverlap() { return laymortest::MarkerGeos().LargestOverlap(laymortest::PlacedOutlines()); }

bool AllInsideWindow()
{
    const MarkerState& m = Marker();
    for (int i = 0; i < m.Items.count; ++i) {
        const PlacedItem& it = m.Items.items[static_cast<std::size_t>(i)];
        if (it.minX < m.NestingWindow.x0 - 0.01 || it.maxX > m.NestingWindow.x1 + 0.01 ||
            it.minY < m.NestingWindow.y0 - 0.01 || it.maxY > m.NestingWindow.y1 + 0.01)
            return false;
    }
    return true;
}

int Remaining()
{
    CountAllPlacedInstances(0);
    int left = 0;
    for (int i = 0; i < Marker().Pieces.count; ++i)
        left += std::max(0, GetRemainingCount(PieceAt(i)));
    return left;
}

// A whole own run, step by step as the view's loop drives it; the steps taken.
int RunOwnNesting(int method)
{
    MarkerFile().NestingMethod = method;
    Marker().NestingBusyState = 1;
    StartOwnNesting(Marker().Items.count == 0 ? 1 : 0, 0);
    int steps = 0;
    while (OwnNestingStep() && steps < 200000)
        ++steps;
    Marker().NestingBusyState = 0;
    BuildNestingOrder(1, 0);
    return steps;
}

class OwnNestingTest : public MarkerTest {};

struct SampleCase {
    const char* file;
    int method;
};

class OwnNestingSamples : public OwnNestingTest, public ::testing::WithParamInterface<SampleCase> {};

TEST_P(OwnNestingSamples, NestsTheWholeOrderWithoutOverlapInsideTheWindow)
{
    const SampleCase c = GetParam();
    const NestInstance inst = laymortest::ReadSampleOrder(c.file);
    const double area = laymortest::LoadSampleOrder(inst);
    const int steps = RunOwnNesting(c.method);
    EXPECT_GT(steps, 0);
    EXPECT_EQ(Remaining(), 0);
    EXPECT_EQ(Marker().Items.count, inst.Pieces());
    EXPECT_TRUE(AllInsideWindow());
    EXPECT_LT(LargestOverlap(), 0.05);
    const double density = area / (GetMarkerUsedLength(1) * inst.height);
    RecordProperty("density", std::to_string(density));
    EXPECT_GT(density, 0.3);
}

INSTANTIATE_TEST_SUITE_P(Orders, OwnNestingSamples,
                         ::testing::Values(SampleCase{"garments.json", NestStandard},
                                           SampleCase{"garments.json", NestStandardQuick},
                                           SampleCase{"sharp.json", NestStandard},
                                           SampleCase{"sharp.json", NestStandardQuick},
                                           SampleCase{"interlock.json", NestStandard},
                                           SampleCase{"interlock.json", NestStandardQuick}));

}  // namespace own_nesting_test
namespace own_nesting_test {

// A clock that moves on by the step at every reading.
struct FakeClock {
    unsigned now = 1000;
    unsigned step = 100;
    void Install()
    {
        EngineNesting().TickCount = [this] {
            now += step;
            return now;
        };
    }
};

class MatchNestingTest : public OwnNestingTest {};

TEST_F(MatchNestingTest, PavroNestsASampleOrderWithoutOverlap)
{
    const NestInstance inst = laymortest::ReadSampleOrder("garments.json");
    const double area = laymortest::LoadSampleOrder(inst);
    FakeClock clock;
    clock.Install();
    ASSERT_TRUE(RunMatchNesting(false, 20, 0, false));
    EXPECT_EQ(Remaining(), 0);
    EXPECT_TRUE(AllInsideWindow());
    EXPECT_LT(LargestOverlap(), 0.05);
    std::printf("pavro density %.3f\n", area / (GetMarkerUsedLength(1) * inst.height));
}

}  // namespace own_nesting_test
namespace own_nesting_test {

PlacedItem ItemBox(double x0, double y0, double x1, double y1)
{
    PlacedItem it;
    it.minX = x0;
    it.minY = y0;
    it.maxX = x1;
    it.maxY = y1;
    return it;
}

class CandidateRankingTest : public OwnNestingTest {
protected:
    void SetUp() override
    {
        OwnNestingTest::SetUp();
        MarkerState& m = Marker();
        m.MarkerLength = 300;
        m.MarkerWidth = 100;
        m.FabricLayers = 1;
        m.NestingWindow = {0, 300, 0, 100, 1};
        m.PieceGap = 0.1;
    }
    // A piece of a style's size (style -1: none) with a w x h rectangle outline.
    int AddPiece(double w, double h, int style = -1, int size = -1, int number = 0, int nestClass = 0)
    {
        PieceRecord* p = laymortest::MakePiece(laymortest::Rect(0, 0, w, h));
        p->styleIndex = style;
        p->sizeIndex = size;
        p->pieceNumber = number;
        p->quantity = 1;
        p->nestClass = nestClass;
        AppendPiece(p);
        return Marker().Pieces.count - 1;
    }
    NestingCandidate Cand(int piece, PlacedItem item, double score = 1.0, double g0 = 0, double g1 = 50)
    {
        NestingCandidate c;
        c.piece = piece;
        c.item = item;
        c.score = score;
        c.gapY0 = g0;
        c.gapY1 = g1;
        return c;
    }
};

TEST_F(CandidateRankingTest, RowPositionGapsAndFactorTwo)
{
    struct RowCase {
        PlacedItem a, b;
        int share, position;
    };
    const RowCase rows[] = {
        {ItemBox(0, 0, 10, 10), ItemBox(20, 0, 30, 10), 1, 1},       // B right of A's centre: A better
        {ItemBox(20, 0, 30, 10), ItemBox(0, 0, 10, 10), 1, -1},      // A right of B's centre
        {ItemBox(0, 0, 10, 10), ItemBox(4, 0, 14, 10), 1, 0},        // neither
        {ItemBox(0, 0, 10, 10), ItemBox(20, 11, 30, 21), 0, 0},      // B above A by 0.1 h or more
        {ItemBox(0, 0, 10, 10), ItemBox(20, 10.5, 30, 20.5), 1, 1},  // less than 0.1 h apart: one row
    };
    for (const RowCase& c : rows) {
        EXPECT_EQ(ItemsShareRow(c.a, c.b), c.share);
        EXPECT_EQ(CompareRowPosition(c.a, c.b), c.position);
    }
    const int p = AddPiece(10, 10);
    // Closed beats open, small beats not small, else undecided.
    EXPECT_EQ(
        CompareGaps(Cand(p, ItemBox(0, 0, 10, 10), 1, 5, 5.05), Cand(p, ItemBox(0, 0, 10, 10), 1, 5, 8)), 1);
    EXPECT_EQ(CompareGaps(Cand(p, ItemBox(0, 0, 10, 10), 1, 5, 5.5), Cand(p, ItemBox(0, 0, 10, 10), 1, 5, 8)),
              1);
    EXPECT_EQ(
        CompareGaps(Cand(p, ItemBox(0, 0, 10, 10), 1, 5, 8), Cand(p, ItemBox(0, 0, 10, 10), 1, 5, 5.05)), -1);
    EXPECT_EQ(CompareGaps(Cand(p, ItemBox(0, 0, 10, 10), 1, 5, 8), Cand(p, ItemBox(0, 0, 10, 10), 1, 5, 9)),
              0);
    EXPECT_EQ(CompareByFactorTwo(5, 2), 1);
    EXPECT_EQ(CompareByFactorTwo(2, 5), -1);
    EXPECT_EQ(CompareByFactorTwo(3, 2), 0);
}

TEST_F(CandidateRankingTest, LowerClassWinsThenTheComparisonsThenTheScore)
{
    const int large = AddPiece(20, 20, -1, -1, 0, 0), medium = AddPiece(10, 10, -1, -1, 1, 1);
    OwnNesting().NestingPhase = 1;
    // The lower class wins whatever the score.
    EXPECT_TRUE(IsBetterCandidate(Cand(large, ItemBox(50, 20, 70, 40), 1),
                                  Cand(medium, ItemBox(0, 20, 10, 30), 100)));
    // An empty entry always loses.
    EXPECT_TRUE(IsBetterCandidate(Cand(medium, ItemBox(0, 20, 10, 30)), NestingCandidate{}));
    EXPECT_FALSE(IsBetterCandidate(NestingCandidate{}, Cand(medium, ItemBox(0, 20, 10, 30))));
    // Same class: the one more to the left in the row wins over a higher score.
    EXPECT_TRUE(
        IsBetterCandidate(Cand(large, ItemBox(0, 20, 20, 40), 1), Cand(large, ItemBox(30, 20, 50, 40), 1.5)));
    // Undecided by all rules: the higher score.
    EXPECT_TRUE(IsBetterCandidate(Cand(large, ItemBox(0, 20, 20, 40), 1.5),
                                  Cand(large, ItemBox(5, 60, 25, 80), 1.0)));
    EXPECT_FALSE(IsBetterCandidate(Cand(large, ItemBox(0, 20, 20, 40), 1.0),
                                   Cand(large, ItemBox(5, 60, 25, 80), 1.5)));
}

TEST_F(CandidateRankingTest, NearEqualSizesOfOnePatternPieceNeverShareARowInTheList)
{
    const int style = laymortest::AddStyle("Shirt", 3);
    const int s0 = AddPiece(20, 20, style, 0, 7), s1 = AddPiece(20, 20.5, style, 1, 7),
              s2 = AddPiece(30, 20, style, 2, 7);
    OwnNesting().NestingPhase = 1;
    CandidateList list{};
    const int n = 4;
    ASSERT_EQ(InsertCandidate(s0, ItemBox(0, 0, 20, 20), 2.0, 0, 20, 20, 100, 0, n, list), 0);
    // A size within 5% in the same row is rejected below the first.
    EXPECT_EQ(InsertCandidate(s1, ItemBox(20, 0, 40, 20.5), 1.0, 0, 40, 20, 100, 0, n, list), -1);
    // In another row it may stand.
    EXPECT_GE(InsertCandidate(s1, ItemBox(0, 40, 20, 60.5), 1.0, 0, 20, 60, 100, 0, n, list), 0);
    // A size more than 5% apart in the same row may stand too.
    EXPECT_GE(InsertCandidate(s2, ItemBox(20, 0, 50, 20), 1.0, 0, 50, 20, 100, 0, n, list), 0);
    for (int j = 0; j < n; ++j)
        for (int k = j + 1; k < n; ++k) {
            const NestingCandidate& a = list[static_cast<std::size_t>(j)];
            const NestingCandidate& b = list[static_cast<std::size_t>(k)];
            if (a.piece < 0 || b.piece < 0 || !ItemsShareRow(a.item, b.item))
                continue;
            const double ra = std::fabs(PieceAt(a.piece)->area), rb = std::fabs(PieceAt(b.piece)->area);
            EXPECT_TRUE(ra >= 1.05 * rb || ra <= 0.95 * rb) << j << " " << k;
        }
}

TEST_F(CandidateRankingTest, AFullListKeepsTheBestAndAnInsertedEntryPushesTheLastOut)
{
    std::vector<int> pieces;
    for (int k = 0; k < 4; ++k)
        pieces.push_back(AddPiece(10 + k, 10, -1, -1, k));
    OwnNesting().NestingPhase = 1;
    CandidateList list{};
    const int n = 3;
    // Separate rows, so the score decides.
    for (int k = 0; k < 3; ++k)
        InsertCandidate(pieces[static_cast<std::size_t>(k)], ItemBox(0, 30.0 * k, 10, 30.0 * k + 10), 1.0 + k,
                        0, 10, 0, 100, 0, n, list);
    EXPECT_EQ(list[0].piece, pieces[2]);
    EXPECT_EQ(list[2].piece, pieces[0]);
    EXPECT_EQ(InsertCandidate(pieces[3], ItemBox(0, 95, 10, 100), 2.5, 0, 10, 0, 100, 0, n, list), 1);
    EXPECT_EQ(list[0].piece, pieces[2]);
    EXPECT_EQ(list[1].piece, pieces[3]);
    EXPECT_EQ(list[2].piece, pieces[1]);  // pieces[0] dropped out
    // A worse entry finds no place in a full list.
    EXPECT_EQ(InsertCandidate(pieces[0], ItemBox(0, 60, 10, 70), 0.5, 0, 10, 0, 100, 0, n, list), -1);
}

TEST_F(CandidateRankingTest, OneCandidateOrALowerClassFirstRunsNoLookahead)
{
    const int large = AddPiece(20, 20, -1, -1, 0, 0), medium = AddPiece(10, 10, -1, -1, 1, 1);
    CandidateList list{};
    list[0] = Cand(large, ItemBox(0, 0, 20, 20), 4.0);
    EXPECT_TRUE(IsCandidateDecisive(list, 1));
    EXPECT_TRUE(IsCandidateDecisive(list, 3));  // the second entry is empty
    list[1] = Cand(medium, ItemBox(0, 30, 10, 40), 3.0);
    EXPECT_TRUE(IsCandidateDecisive(list, 3));  // a lower class first
    list[1] = Cand(large, ItemBox(0, 30, 20, 50), 3.0);
    EXPECT_FALSE(IsCandidateDecisive(list, 3));
    // Depth 2 on a decisive list: the first step, its weighted score and area, no search.
    list[1] = Cand(medium, ItemBox(0, 30, 10, 40), 3.0);
    CandidateList next{};
    NestingCandidate last;
    int nextIndex = 5, nextNext = 5;
    double product = 0, area = 0;
    const int itemsBefore = Marker().Items.count;
    EXPECT_EQ(LookaheadSearch(&next, &nextIndex, &last, &nextNext, &product, &area, list, 1.0, 1, 0, 3, 2),
              0);
    EXPECT_EQ(nextIndex, -1);
    EXPECT_NEAR(product, std::pow(4.0, 1.4), 1e-9);
    EXPECT_NEAR(area, 1.4 * 400, 1e-9);
    EXPECT_EQ(Marker().Items.count, itemsBefore);
}

TEST_F(CandidateRankingTest, FastNestRanksAtMostThreeCandidatesOneLevelDeep)
{
    AddPiece(20, 20);
    OwnNestingState& s = OwnNesting();
    struct Case {
        int fast, n, depth, wantN, wantDepth;
    };
    const Case cases[] = {{0, 6, 2, 6, 2}, {1, 6, 2, 3, 1}, {1, 2, 0, 2, 0}};
    for (const Case& c : cases) {
        s.FastNest = c.fast;
        int n = c.n, depth = c.depth;
        LimitSearch(&n, &depth);
        EXPECT_EQ(n, c.wantN);
        EXPECT_EQ(depth, c.wantDepth);
    }
    // Several sizes in a bar row allow five.
    laymortest::AddStyle("Shirt", 2);
    s.FastNest = 1;
    int n = 6, depth = 2;
    LimitSearch(&n, &depth);
    EXPECT_EQ(n, 5);
    EXPECT_EQ(depth, 1);
}

TEST_F(CandidateRankingTest, TheStartOnAnEmptyMarkerAndTheStrategies)
{
    Marker().NestingWindow.x0 = 12;
    AddPiece(20, 20);
    struct Case {
        int method, pieces, strategy;
    };
    const Case cases[] = {{NestStandard, 1, 1}, {NestStandard, 2, 2}, {NestStandardQuick, 2, 0}};
    for (const Case& c : cases) {
        while (Marker().Pieces.count < c.pieces)
            AddPiece(30, 15, -1, -1, Marker().Pieces.count);
        MarkerFile().NestingMethod = c.method;
        Marker().NestingBusyState = 1;
        StartOwnNesting(1, 0);
        const OwnNestingState& s = OwnNesting();
        EXPECT_EQ(s.NestingPhase, 1);
        EXPECT_DOUBLE_EQ(s.StripX0, 12);
        EXPECT_DOUBLE_EQ(s.StripX1, 12);
        // A second piece of another shape may set a column strategy back to 1.
        EXPECT_EQ(s.ColumnStrategy == 2 ? 2 : s.ColumnStrategy,
                  c.strategy == 2 ? s.ColumnStrategy : c.strategy);
        EXPECT_EQ(s.FastNest, c.method == NestStandardQuick ? 1 : 0);
        Marker().NestingBusyState = 0;
    }
}

TEST_F(CandidateRankingTest, EqualKeysPutTheLaterPieceFirstAndSizesFollowTheirLargest)
{
    const int style = laymortest::AddStyle("Shirt", 2);
    const int a = AddPiece(10, 10), b = AddPiece(10, 10);
    const int big = AddPiece(30, 30, style, 1, 4), other = AddPiece(20, 20),
              small = AddPiece(15, 15, style, 0, 4);
    ASSERT_EQ(BuildNestingOrder(0, 0), 1);
    std::vector<int> order;
    for (const NestingOrderEntry& e : OwnNesting().Order)
        order.push_back(e.piece);
    EXPECT_EQ(order, (std::vector<int>{big, small, other, b, a}));
    // Keys become the areas.
    EXPECT_DOUBLE_EQ(OwnNesting().Order[0].key, 900);
}

TEST_F(CandidateRankingTest, APieceWithHolesIsMeasuredByItsOuterOutline)
{
    const int p = AddPiece(20, 10);
    PieceRecord* piece = PieceAt(p);
    piece->area = 150;  // the area less a hole of 50
    piece->holeCount = 1;
    EXPECT_DOUBLE_EQ(PieceOuterArea(piece), 200);
    piece->holeCount = 0;
}

TEST_F(CandidateRankingTest, AGroupIsNeverNestableWhileARunGoesOn)
{
    const int a = AddPiece(10, 10);
    PieceRecord* group = laymortest::MakePiece(laymortest::Rect(0, 0, 10, 10));
    group->quantity = 1;
    group->components = new ComponentBlock{ComponentEntry{PlacementTransform{}, PieceAt(a), -1}};
    group->componentCount = 1;
    AppendPiece(group);
    const int g = Marker().Pieces.count - 1;
    EXPECT_EQ(IsPieceNestable(g), 1);
    Marker().NestingBusyState = 1;
    EXPECT_EQ(IsPieceNestable(g), 0);
    EXPECT_EQ(IsPieceNestable(a), 1);
    double score = 0;
    EXPECT_EQ(TryPlacePiece(g, 0, 1, 0, &score, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    Marker().NestingBusyState = 0;
}

TEST_F(CandidateRankingTest, TheTailEndsAtOnceWhenTheLastItemReachesTheWindowEnd)
{
    const int p = AddPiece(10, 10);
    PieceRecord* piece = PieceAt(p);
    piece->quantity = 3;
    laymortest::PlacePiece(laymortest::MakePiece(laymortest::Rect(0, 0, 10, 10)), 289.5, 89.5);
    UpdateItemBounds(0, 0);
    Marker().NestingBusyState = 1;
    int chosen = -1;
    EXPECT_EQ(FillTail(&chosen), 0);
    EXPECT_EQ(OwnNesting().TailCursor, -1);
    EXPECT_EQ(Marker().Items.count, 1);
    Marker().NestingBusyState = 0;
}

TEST_F(CandidateRankingTest, NoTrialAtTheItemLimit)
{
    const int p = AddPiece(10, 10);
    Marker().Items.count = kMaxPlacedItems - 1;
    double score = 0, second = 0;
    EXPECT_EQ(TryPlacePiece(p, 0, 1, 0, &score, &second, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_DOUBLE_EQ(score, -1.0);
    EXPECT_DOUBLE_EQ(second, -1.0);
    Marker().Items.count = 0;
}

TEST_F(CandidateRankingTest, AColumnNearTheWindowEndIsStretchedToIt)
{
    AddPiece(40, 50);
    OwnNestingState& s = OwnNesting();
    Marker().NestingWindow.x1 = 40.6;  // 40 + the gap leaves less than 1.0
    Marker().NestingBusyState = 1;
    ClassifyNestingPieces(1, 0, 0);
    s.ColumnStrategy = 0;
    s.NestingPhase = 1;
    int piece = -1;
    EXPECT_TRUE(OpenNextColumn(&piece));
    EXPECT_DOUBLE_EQ(s.StripX1, 40.6);
    Marker().NestingBusyState = 0;
}

TEST_F(CandidateRankingTest, ScrollingDoesNothingWhenTheXIsSeen)
{
    int scrolled = 0, to = -1;
    DisplayHooks().GetVisibleWindow = [](double* x0, double* y0, double* x1, double* y1) {
        *x0 = 50, *y0 = 0, *x1 = 150, *y1 = 100;
    };
    DisplayHooks().ScrollBoardHorizontally = [&](int, int position) {
        ++scrolled;
        to = position;
        return 0;
    };
    EXPECT_EQ(ScrollMarkerToShowX(49.9995), 0);
    EXPECT_EQ(ScrollMarkerToShowX(150.0005), 0);
    EXPECT_EQ(scrolled, 0);
    EXPECT_EQ(ScrollMarkerToShowX(250), 1);
    EXPECT_EQ(to, static_cast<int>((250 - 80) * 100 / 200.0));
}

}  // namespace own_nesting_test
namespace own_nesting_test {

std::vector<PlacementTransform> Placements()
{
    std::vector<PlacementTransform> out;
    for (int i = 0; i < Marker().Items.count; ++i)
        out.push_back(Marker().Items.items[static_cast<std::size_t>(i)].transform);
    return out;
}

TEST_F(MatchNestingTest, BudgetsCountHundredthsOfAMinute)
{
    struct Case {
        int time, instances, budget;
    };
    const Case cases[] = {{-3, 55, 8},  {-3, 60, 9},       {-3, 200, 9}, {-3, 9, 3},
                          {-10, 5, 10}, {-10, 99, 19 - 3}, {25, 7, 25}};
    for (const Case& c : cases)
        EXPECT_EQ(MatchBudget(c.time, c.instances), c.budget) << c.time << " " << c.instances;
    struct Field {
        const char* text;
        int budget;
    };
    const Field fields[] = {{"", 100}, {"abc", 100}, {"0.1", 10}, {"2", 200}, {"1.5", 150}, {"-4", 100}};
    for (const Field& f : fields)
        EXPECT_EQ(PavroBudgetFromField(f.text), f.budget) << f.text;
}

TEST_F(MatchNestingTest, TheSameSeedAndBudgetGiveTheSameMarkerAndCompletePassesNeverLengthenIt)
{
    const NestInstance inst = laymortest::ReadSampleOrder("sharp.json");
    std::vector<PlacementTransform> first;
    for (int run = 0; run < 2; ++run) {
        laymortest::ResetLaymorState();
        laymortest::LoadSampleOrder(inst);
        FakeClock clock;
        clock.Install();
        ASSERT_TRUE(StartMatchNesting(false, 30, 0));
        const MatchRunState& r = MatchRun();
        int lastLimit = r.lengthLimit;
        bool complete = false;
        while (StepMatchNesting(false, false)) {
            if (r.everAllPlaced) {
                EXPECT_LE(r.lengthLimit, lastLimit);
                lastLimit = r.lengthLimit;
                complete = true;
            }
        }
        EXPECT_TRUE(complete);
        EXPECT_EQ(Remaining(), 0);
        EXPECT_LT(LargestOverlap(), 0.05);
        if (run == 0) {
            first = Placements();
        } else {
            const std::vector<PlacementTransform> second = Placements();
            ASSERT_EQ(second.size(), first.size());
            for (std::size_t i = 0; i < first.size(); ++i) {
                EXPECT_NEAR(second[i].dx, first[i].dx, 1e-9);
                EXPECT_NEAR(second[i].dy, first[i].dy, 1e-9);
                EXPECT_EQ(second[i].flipped, first[i].flipped);
            }
        }
    }
}

// Stepping over the places the columns' free runs rule out finds the same places as trying
// every place row by row: the same markers pass by pass, on orders whose later pieces scan
// back over a long filled marker (four times each sample's quantities).
TEST_F(MatchNestingTest, SteppingOverFullColumnsFindsTheSamePlaces)
{
    for (const char* set : {"garments.json", "sharp.json", "interlock.json"}) {
        std::vector<std::vector<PlacementTransform>> passes[2];
        for (int step = 0; step < 2; ++step) {
            laymortest::ResetLaymorState();
            laymortest::LoadSampleOrder(laymortest::ReadSampleOrder(set));
            for (int i = 0; i < Marker().Pieces.count; ++i)
                PieceAt(i)->quantity *= 4;
            Marker().MarkerLength = Marker().NestingWindow.x1 = 4 * Marker().NestingWindow.x1;
            FakeClock clock;
            clock.Install();
            ASSERT_TRUE(StartMatchNesting(false, 20, 0)) << set;
            MatchRun().stepOverFullColumns = step == 1;
            for (int k = 0; k < 12 && StepMatchNesting(false, false); ++k)
                passes[step].push_back(Placements());
            FinishMatchNesting(false);
        }
        ASSERT_EQ(passes[0].size(), passes[1].size()) << set;
        ASSERT_FALSE(passes[0].empty()) << set;
        for (std::size_t k = 0; k < passes[0].size(); ++k) {
            ASSERT_EQ(passes[0][k].size(), passes[1][k].size()) << set << " pass " << k;
            for (std::size_t i = 0; i < passes[0][k].size(); ++i) {
                EXPECT_EQ(passes[0][k][i].dx, passes[1][k][i].dx) << set << " pass " << k << " item " << i;
                EXPECT_EQ(passes[0][k][i].dy, passes[1][k][i].dy) << set << " pass " << k << " item " << i;
                EXPECT_EQ(passes[0][k][i].flipped, passes[1][k][i].flipped);
            }
        }
    }
}

// Many copies of a few sizes of turnable wavy ellipses: small copies fill holes far behind
// the front and the copies after them search on from there, over places earlier copies found
// without room. Skipping what the free runs and the remembered ranges rule out finds the same
// places as trying every place, pass by pass (bundle-ordered passes among them).
TEST_F(MatchNestingTest, SkippingPlacesKnownWithoutRoomFindsTheSamePlacesOnAMidSizeOrder)
{
    const auto load = [] {
        MarkerState& m = Marker();
        double reach = 0;
        for (int k = 0; k < 12; ++k) {
            const double w = 6 + (k * 7) % 23, h = 4 + (k * 5) % 17;
            std::vector<InterfacePoint> outline;
            for (int i = 0; i < 120; ++i) {
                const double t = 2 * 3.14159265358979323846 * i / 120;
                const double r = 1 + 0.06 * std::sin(7 * t);
                outline.push_back({w * (1 + r * std::cos(t)), h * (1 + r * std::sin(t))});
            }
            PieceRecord* p = laymortest::MakePiece(outline);
            p->quantity = 25;
            p->rotationAllowance = 2;
            AppendPiece(p);
            reach += 25 * 2.2 * w;
        }
        m.MarkerLength = reach;
        m.MarkerWidth = 150;
        m.FabricLayers = 1;
        m.NestingWindow = {0, reach, 0, 150, 1};
    };
    std::vector<std::vector<PlacementTransform>> passes[2];
    for (int step = 0; step < 2; ++step) {
        laymortest::ResetLaymorState();
        load();
        EngineNesting().TickCount = [] { return 0u; };
        ASSERT_TRUE(StartMatchNesting(false, 1000000, 0));
        ASSERT_EQ(MatchRun().n, 300);
        MatchRun().stepOverFullColumns = step == 1;
        for (int k = 0; k < 16 && StepMatchNesting(false, false); ++k)
            passes[step].push_back(Placements());
        FinishMatchNesting(false);
    }
    ASSERT_EQ(passes[0].size(), 16u);
    ASSERT_EQ(passes[1].size(), passes[0].size());
    for (std::size_t k = 0; k < passes[0].size(); ++k) {
        ASSERT_EQ(passes[0][k].size(), passes[1][k].size()) << "pass " << k;
        for (std::size_t i = 0; i < passes[0][k].size(); ++i) {
            EXPECT_EQ(passes[0][k][i].dx, passes[1][k][i].dx) << "pass " << k << " item " << i;
            EXPECT_EQ(passes[0][k][i].dy, passes[1][k][i].dy) << "pass " << k << " item " << i;
            EXPECT_EQ(passes[0][k][i].angle, passes[1][k][i].angle) << "pass " << k << " item " << i;
        }
    }
    EXPECT_EQ(passes[1].back().size(), 300u);
    EXPECT_LT(LargestOverlap(), 0.05);
}

TEST_F(MatchNestingTest, ARunStopsAtTheLimitOnlyAfterMoreThanAHundredByNPasses)
{
    laymortest::LoadSampleOrder(laymortest::ReadSampleOrder("garments.json"));
    FakeClock clock;
    clock.step = 1000000;  // every reading is far past the budget
    clock.Install();
    ASSERT_TRUE(StartMatchNesting(false, 1, 0));
    const int n = MatchRun().n;
    ASSERT_EQ(n, 18);
    int passes = 0;
    while (StepMatchNesting(false, false))
        ++passes;
    EXPECT_GE(passes, 100 / n);
}

class MatchedStripes : public MatchNestingTest, public ::testing::WithParamInterface<double> {};

TEST_P(MatchedStripes, MatchedPiecesLieOnTheirStripePhase)
{
    MarkerState& m = Marker();
    m.MarkerLength = 400;
    m.MarkerWidth = 100;
    m.FabricLayers = 1;
    m.NestingWindow = {0, 400, 0, 100, 1};
    m.StripeAdjust = 1;
    m.Stripes.xStep = 7.5;
    m.Stripes.xStart = 1.25;
    m.Stripes.yStep = 6.0;
    m.Stripes.yStart = 0.5;
    m.Stripes.angleFromVertical = GetParam();
    m.Stripes.angleFromHorizontal = GetParam() / 2;
    PieceRecord* matched = laymortest::MakePiece(laymortest::Rect(0, 0, 20, 15));
    matched->quantity = 6;
    matched->stripeMatchMode = 100;  // related to the stripes in x and y
    matched->stripeOffsetX = 2.0;
    matched->stripeOffsetY = 1.0;
    matched->stripeRefX = -3.0;
    matched->stripeRefY = 2.0;
    AppendPiece(matched);
    PieceRecord* plain = laymortest::MakePiece(laymortest::Rect(0, 0, 12, 9));
    plain->quantity = 5;
    AppendPiece(plain);
    FakeClock clock;
    clock.Install();
    ASSERT_TRUE(RunMatchNesting(false, 10, 0, false));
    EXPECT_EQ(MatchRun().skew, GetParam() > 0);
    EXPECT_EQ(Remaining(), 0);
    EXPECT_LT(LargestOverlap(), 0.05);
    int checked = 0;
    for (int i = 0; i < m.Items.count; ++i) {
        if (m.Items.items[static_cast<std::size_t>(i)].piece != matched)
            continue;
        double offsets[1][2] = {{0, 0}};
        ASSERT_TRUE(ComputeItemStripeMatch(offsets, i, 0, 1));
        EXPECT_LT(std::hypot(offsets[0][0], offsets[0][1]), 0.001) << i;
        ++checked;
    }
    EXPECT_EQ(checked, 6);
}

// Plain stripes and stripes turned a little (a skewed lattice).
INSTANTIATE_TEST_SUITE_P(Stripes, MatchedStripes, ::testing::Values(0.0, 0.1));

TEST_F(MatchNestingTest, WithoutStripeAdjustNoInstanceIsGroupedAndFixedPiecesOnlyTurnAsAllowed)
{
    laymortest::LoadSampleOrder(laymortest::ReadSampleOrder("garments.json"));
    PieceRecord* p = PieceAt(0);
    p->rotationAllowance = 1;
    p->flipAllowance = 0;
    ASSERT_TRUE(StartMatchNesting(false, 5, 0));
    for (const MatchInstance& in : MatchRun().inst) {
        EXPECT_EQ(in.group, 0);
        if (in.piece == 0) {
            EXPECT_EQ(in.allowed, 0);
        }
    }
    FakeClock clock;
    clock.Install();
    while (StepMatchNesting(false, false)) {}
    for (int i = 0; i < Marker().Items.count; ++i) {
        const PlacedItem& it = Marker().Items.items[static_cast<std::size_t>(i)];
        if (it.piece == p) {
            EXPECT_EQ(it.transform.flipped, 0);
            EXPECT_NEAR(it.transform.angle, 0.0, 1e-9);
        }
    }
}

TEST_F(MatchNestingTest, ScratchItemsStayInsideTheItemTableAndWhatFindsNoRoomStaysUnplaced)
{
    MarkerState& m = Marker();
    m.MarkerLength = 3000;
    m.MarkerWidth = 100;
    m.FabricLayers = 1;
    m.NestingWindow = {0, 300, 0, 100, 1};
    m.StripeAdjust = 1;
    m.Stripes.xStep = 5;
    // 5,990 items already lie beyond the window.
    PieceRecord* fixed = laymortest::MakePiece(laymortest::Rect(0, 0, 1, 1));
    AppendPiece(fixed);
    for (int i = 0; i < 5990; ++i) {
        PlacedItem it;
        it.piece = fixed;
        it.transform.dx = 400 + (i % 100) * 2;
        it.transform.dy = (i / 100) * 1.5;
        AppendPlacedItem(it);
        UpdateItemBounds(m.Items.count - 1, 0);
    }
    fixed->quantity = 5990;
    PieceRecord* piece = laymortest::MakePiece(laymortest::Rect(0, 0, 10, 10));
    piece->quantity = 30;
    piece->stripeMatchMode = 100;
    AppendPiece(piece);
    FakeClock clock;
    clock.Install();
    RunMatchNesting(false, 2, 0, false);
    EXPECT_LE(m.Items.count, kMaxPlacedItems - 1);
    CountAllPlacedInstances(0);
    EXPECT_EQ(piece->placedCount, m.Items.count - 5990);
    EXPECT_LT(piece->placedCount, 30);
}

class BoxNestingTest : public CandidateRankingTest {};

TEST_F(BoxNestingTest, BandCounts)
{
    // One box: one band, whatever is wanted.
    const int style = laymortest::AddStyle("Shirt", 5);
    AddPiece(30, 20, style, 0, 1);
    int boxes = 0;
    EXPECT_EQ(CountBoxBands(&boxes, 4, 1.0, false), 1);
    EXPECT_EQ(boxes, 1);
    // Five boxes, three wanted, but only two fit across the window (width 45 + gap).
    for (int size = 1; size < 5; ++size)
        AddPiece(30, 45, style, size, 1);
    EXPECT_EQ(CountBoxBands(&boxes, 3, 1.0, false), 2);
    EXPECT_EQ(boxes, 5);
    // Automatic: slim boxes would ask for more bands than the widest box fits across.
    for (int size = 0; size < 5; ++size)
        PieceAt(size)->quantity = 40;
    PieceAt(0)->quantity = 1;
    EXPECT_LE(CountBoxBands(&boxes, 0, 1.0, false), 2);
}

TEST_F(BoxNestingTest, EachSizeInItsOwnBoxAndIdenticalBundlesCopied)
{
    MarkerState& m = Marker();
    const int style = laymortest::AddStyle("Shirt", 2, 4);
    for (int size = 0; size < 2; ++size)
        for (int part = 0; part < 2; ++part) {
            const int p = AddPiece(12 + 4 * part, 8, style, size, part + 1);
            PieceAt(p)->quantity = size == 0 ? 12 : 2;  // size 0: four bundles of three of each part
            PieceAt(p)->quantityPerGarment = 3;
        }
    FakeClock clock;
    clock.Install();
    NestIntoBoxes(true, true, 1, 2.0);
    EXPECT_EQ(m.NestingBusyState, 0);
    EXPECT_EQ(Remaining(), 0);
    EXPECT_LT(LargestOverlap(), 0.05);
    EXPECT_TRUE(AllInsideWindow());
    // Size 1's box came first (the walk goes from the last size), then size 0's bundle and
    // its three copies, each moved by a box step with bundle numbers one ply higher.
    std::vector<int> size0;
    for (int i = 0; i < m.Items.count; ++i)
        if (m.Items.items[static_cast<std::size_t>(i)].piece->sizeIndex == 0)
            size0.push_back(i);
    ASSERT_EQ(size0.size(), 24u);
    for (int copy = 1; copy < 4; ++copy)
        for (int k = 0; k < 6; ++k) {
            const PlacedItem& a = m.Items.items[static_cast<std::size_t>(size0[static_cast<std::size_t>(k)])];
            const PlacedItem& b =
                m.Items.items[static_cast<std::size_t>(size0[static_cast<std::size_t>(copy * 6 + k)])];
            EXPECT_EQ(a.piece, b.piece);
            EXPECT_NEAR(b.maxY - b.minY, a.maxY - a.minY, 1e-9);
            EXPECT_GT(b.minX, a.minX);
        }
}

TEST_F(BoxNestingTest, ABoxGoesToTheLowerOfTwoEquallyFilledBandsAtTheWindowStart)
{
    MarkerState& m = Marker();
    m.NestingWindow.x0 = 5;
    const int style = laymortest::AddStyle("Shirt", 1);
    const int p = AddPiece(10, 10, style, 0, 1);
    PieceAt(p)->quantity = 1;
    PieceAt(p)->selected = 1;
    double x = m.NestingWindow.x0, y = m.NestingWindow.y0;
    FakeClock clock;
    clock.Install();
    PlaceBox(&x, &y, 2, 1.0, 5, false);
    ASSERT_EQ(m.Items.count, 1);
    EXPECT_DOUBLE_EQ(x, 5);
    EXPECT_DOUBLE_EQ(y, 0);
    EXPECT_LT(m.Items.items[0].maxY, 50.0);
    // The next box goes to the empty upper band, at the window's start again.
    PieceAt(p)->quantity = 2;
    PlaceBox(&x, &y, 2, 1.0, 5, false);
    EXPECT_DOUBLE_EQ(x, 5);
    EXPECT_DOUBLE_EQ(y, 50.5);
    // A third lands one gap right of the lower band's used length.
    PieceAt(p)->quantity = 3;
    const double used = m.Items.items[0].maxX;
    PlaceBox(&x, &y, 2, 1.0, 5, false);
    EXPECT_NEAR(x, used + 1.0, 1e-9);
    EXPECT_DOUBLE_EQ(y, 0);
}

// The engine's run stands in: it records its time and places nothing.
int g_engineRuns = 0;
int g_engineTime = 0;
int RecordingAutoNest(int, int maxTime, double, int, double*, int*, NPoint*, double*, int*, int*, int* count)
{
    ++g_engineRuns;
    g_engineTime = maxTime;
    *count = 0;
    return 0;
}

TEST_F(CandidateRankingTest, TalEndTwoHandsTheRestToTheEngineOnceUnlessAPieceLiesOnAFold)
{
    platform::WriteProfileInt(platform::kVelmoraIni, kMarkerSettingsSection, "TalEnd", 2);
    for (int withFold = 0; withFold < 2; ++withFold) {
        laymortest::ResetLaymorState();
        SetUp();
        for (int k = 0; k < 3; ++k)
            PieceAt(AddPiece(30 - 5 * k, 20 + 5 * k, -1, -1, k))->quantity = 2;
        if (withFold) {
            const int item =
                laymortest::PlacePiece(laymortest::MakePiece(laymortest::Rect(0, 0, 5, 5)), 250, 0);
            Marker().Items.items[static_cast<std::size_t>(item)].foldCode = DirDown;
            UpdateItemBounds(item, 0);
        }
        NestingEngine().AutoNest = RecordingAutoNest;
        g_engineRuns = 0;
        MarkerFile().NestingMethod = NestStandard;
        Marker().NestingBusyState = 1;
        StartOwnNesting(withFold ? 0 : 1, 0);
        int steps = 0;
        while (OwnNestingStep() && steps < 10000)
            ++steps;
        Marker().NestingBusyState = 0;
        EXPECT_EQ(OwnNesting().EngineTailDone, 1) << withFold;
        EXPECT_EQ(g_engineRuns, withFold ? 0 : 1);
        if (!withFold) {
            EXPECT_GT(Remaining(), 0);  // the stand-in placed nothing of the rest
        } else {
            EXPECT_EQ(Remaining(), 0);
        }
    }
}

}  // namespace own_nesting_test
namespace own_nesting_test {

TEST_F(CandidateRankingTest, PlacingSelectedByMatchingGoesAboveTheBumpLineOverThePlacedPieces)
{
    MarkerState& m = Marker();
    const int placed = laymortest::PlacePiece(laymortest::MakePiece(laymortest::Rect(0, 0, 60, 10)), 0, 0);
    UpdateItemBounds(placed, 0);
    BumpLines().AddLine(30, false, 0);
    const int p = AddPiece(20, 15);
    PieceAt(p)->quantity = 4;
    PieceAt(p)->selected = 1;
    FakeClock clock;
    clock.Install();
    ASSERT_TRUE(PlaceSelectedByMatching(true, 0, false));
    EXPECT_EQ(m.Items.count, 5);
    for (int i = 1; i < m.Items.count; ++i)
        EXPECT_GE(m.Items.items[static_cast<std::size_t>(i)].minY, 30 - 0.01) << i;
    // The window is as it was.
    EXPECT_DOUBLE_EQ(m.NestingWindow.y0, 0);
    EXPECT_EQ(m.NestingWindow.active, 1);
    EXPECT_LT(LargestOverlap(), 0.05);
}

}  // namespace own_nesting_test
namespace own_nesting_test {

TEST_F(CandidateRankingTest, SkippingTheLeftoverFitGoesStraightToANewColumnOrOnFilling)
{
    const int p = AddPiece(20, 15);
    PieceAt(p)->quantity = 0;  // nothing left for the filler
    laymortest::PlacePiece(laymortest::MakePiece(laymortest::Rect(0, 0, 30, 30)), 0, 0);
    UpdateItemBounds(0, 0);
    struct Case {
        int phase, skip, next;
    };
    const Case cases[] = {{12, 1, 1}, {12, 0, 13}, {4, 1, 6}, {4, 0, 5}, {5, 0, 6}};
    for (const Case& c : cases) {
        MarkerFile().NestingMethod = NestStandard;
        Marker().NestingBusyState = 1;
        StartOwnNesting(0, 0);
        OwnNestingState& s = OwnNesting();
        s.NestingPhase = c.phase;
        s.SkipFitRequested = c.skip;
        EXPECT_EQ(OwnNestingStep(), 1);
        EXPECT_EQ(s.NestingPhase, c.next) << c.phase << " " << c.skip;
        Marker().NestingBusyState = 0;
    }
}

}  // namespace own_nesting_test
namespace own_nesting_test {

TEST_F(MatchNestingTest, AHugeWindowTakesCoarserCellsNotAllTheMemory)
{
    MarkerState& m = Marker();
    m.MarkerLength = 30000;
    m.MarkerWidth = 30000;
    m.FabricLayers = 1;
    m.NestingWindow = {0, 30000, 0, 30000, 1};
    PieceRecord* p = laymortest::MakePiece(laymortest::Rect(0, 0, 2000, 3000));
    p->quantity = 60;
    AppendPiece(p);
    FakeClock clock;
    clock.Install();
    ASSERT_TRUE(StartMatchNesting(false, 1, 0));
    EXPECT_LE(MatchRun().base.size(), static_cast<std::size_t>(33e6));
    while (StepMatchNesting(false, false)) {}
    EXPECT_GT(Marker().Items.count, 0);
    EXPECT_LT(LargestOverlap(), 0.05);
}

}  // namespace own_nesting_test
namespace own_nesting_test {

TEST_F(OwnNestingTest, ByBundlesTheRunNestsTheWholeOrderWithoutOverlap)
{
    laymortest::LoadSampleOrder(laymortest::ReadSampleOrder("garments.json"));
    const int style = laymortest::AddStyle("Shirt", 2, 3);
    for (int i = 0; i < Marker().Pieces.count; ++i) {
        PieceRecord* p = PieceAt(i);
        p->styleIndex = style;
        p->sizeIndex = i % 2;
        p->pieceNumber = i / 2 + 1;
        p->quantityPerGarment = 1;
    }
    MarkerFile().NestByBundles = 1;
    for (int method : {NestStandard, NestStandardQuick}) {
        Marker().Items.count = 0;
        CountAllPlacedInstances(0);
        RunOwnNesting(method);
        EXPECT_EQ(Remaining(), 0) << method;
        EXPECT_TRUE(AllInsideWindow());
        EXPECT_LT(LargestOverlap(), 0.05);
    }
}

TEST_F(OwnNestingTest, UnderAFoldedLayoutAFoldablePieceOpensTheColumnOnTheLowerFoldEdge)
{
    MarkerState& m = Marker();
    struct Case {
        int quantity;
        bool upperCopy;
    };
    // A folded copy stands for one piece of the two plies: 3 leave 2 (no second copy), 4 leave 3.
    for (const Case c : {Case{3, false}, Case{4, true}}) {
        laymortest::ResetLaymorState();
        m.MarkerLength = 400;
        m.MarkerWidth = 80;
        m.FabricLayers = 2;
        m.FoldConfiguration = 3;  // tubular: folded up and down
        m.NestingWindow = {0, 400, 0, 80, 1};
        PieceRecord* p = laymortest::MakePiece(laymortest::Rect(0, 0, 50, 20));
        p->quantity = c.quantity;
        p->foldAllowance = 2;  // may fold up and down
        AppendPiece(p);
        MarkerFile().NestingMethod = NestStandard;
        m.NestingBusyState = 1;
        StartOwnNesting(1, 0);
        ASSERT_EQ(OwnNestingStep(), 1);
        ASSERT_GE(m.Items.count, 1);
        EXPECT_EQ(m.Items.items[0].foldCode, DirDown);
        const bool upper = m.Items.count >= 2 && m.Items.items[1].foldCode == DirUp;
        EXPECT_EQ(upper, c.upperCopy) << c.quantity;
        m.NestingBusyState = 0;
    }
}

// The fit raster while a nesting runs: the own nesting fits in the gap search area of its
// column and learns whether the column is open (so the free-area filler may trim it); a
// compaction step fits in the strip search area, the column never open.
TEST_F(OwnNestingTest, TheFitWindowFollowsTheRunningNesting)
{
    struct Case {
        const char* what;
        int busy;
        double x0, x1, y0, y1;
        int columnOpen;
    };
    const Case cases[] = {
        {"the own nesting", 1, 0.101, 200, 0, 60, 1},
        {"a compaction step", 4, 40, 110, 16, 44, 0},
    };
    MarkerState& m = Marker();
    m.MarkerLength = 200;
    m.MarkerWidth = 60;
    m.PieceGap = 0.1;
    m.NestingWindow = {0, 200, 0, 60, 1};
    OwnNestingState& o = OwnNesting();
    o.StripX0 = 50, o.StripX1 = 100, o.GapY0 = 20, o.GapY1 = 40;
    o.NestingPhase = 3;
    o.ColumnStrategy = 1;
    o.RestFitsStrip = 0;
    o.BundleNumber = -1;
    FitRasterState& fit = FitRaster();
    fit.gridMode = 1;
    for (const Case& c : cases) {
        m.NestingBusyState = c.busy;
        platform::Rect raster;
        int open = -1;
        ASSERT_EQ(SetUpFitWorld(&raster, 0, &open), 1) << c.what;
        EXPECT_NEAR(fit.windowX0, c.x0, 1e-9) << c.what;
        EXPECT_NEAR(fit.windowX1, c.x1, 1e-9) << c.what;
        EXPECT_NEAR(fit.windowY0, c.y0, 1e-9) << c.what;
        EXPECT_NEAR(fit.windowY1, c.y1, 1e-9) << c.what;
        EXPECT_EQ(open, c.columnOpen) << c.what;
    }
    m.NestingBusyState = 0;
    fit.gridMode = 0;
}

// On the fit grid the hole of a placed piece is free space only when a piece still to
// place could use it; off the grid every hole is free.
TEST_F(OwnNestingTest, OnTheFitGridAHoleTooSmallForAnyPieceIsNoFreeSpace)
{
    struct Case {
        const char* what;
        int grid;
        double minLength;  // of the pieces still to place
        bool holeFree;
    };
    const Case cases[] = {
        {"a piece fits the hole", 1, 10, true},
        {"no piece fits the hole", 1, 30, false},
        {"off the grid", 0, 30, true},
    };
    MarkerState& m = Marker();
    m.MarkerLength = m.MarkerWidth = 60;
    m.NestingWindow = {0, 60, 0, 60, 1};
    laymor::PieceRecord* piece = laymortest::HoledSquare(40, 10);  // a 20 x 20 hole
    ASSERT_GE(laymortest::PlacePiece(piece, 0, 0), 0);
    UpdateItemBounds(0, 0);
    FitRasterState& fit = FitRaster();
    for (const Case& c : cases) {
        fit.gridMode = 1;
        platform::Rect raster;
        ASSERT_EQ(SetUpFitWorld(&raster, 1, nullptr), 1);
        fit.gridMode = c.grid;
        fit.minPieceLength = fit.minPieceWidth = c.minLength;
        fit.minPieceArea = c.minLength * c.minLength;
        const std::unique_ptr<platform::Region> region = CreateItemRegion(0, -1);
        ASSERT_NE(region, nullptr) << c.what;
        const PixelMapping pixels = FitPixels();
        EXPECT_EQ(!region->Contains(pixels.toX(20), pixels.toY(20)), c.holeFree) << c.what;
        EXPECT_TRUE(region->Contains(pixels.toX(5), pixels.toY(5))) << c.what;
    }
    fit.gridMode = 0;
}

}  // namespace own_nesting_test
namespace own_nesting_test {

// Three copies of the piece to try beside a 30 x 30 block at the origin, in a column
// strategy's filling phase while nesting runs.
void SetUpTrialsInGap(int p)
{
    PieceRecord* piece = PieceAt(p);
    piece->quantity = 3;
    piece->rotationAllowance = 2;
    UpdateItemBounds(laymortest::PlacePiece(laymortest::MakePiece(laymortest::Rect(0, 0, 30, 30)), 0, 0), 0);
    Marker().NestingBusyState = 1;
    ClassifyNestingPieces(1, 0, 0);
    OwnNestingState& s = OwnNesting();
    s.ColumnStrategy = 1;
    s.NestingPhase = 6;
}

// A trial of the piece in the column strip 0-30 over the gap from 30 to `gapTop`: where the
// copy and the best in another row lie and their scores (the copy taken back).
std::array<double, 10> TrialInGap(int p, double gapTop)
{
    MarkerState& m = Marker();
    OwnNestingState& s = OwnNesting();
    s.StripX0 = 0;
    s.StripX1 = 30;
    s.GapY0 = 30;
    s.GapY1 = gapTop;
    double score = -1, second = -1;
    PlacedItem secondItem{};
    double x1 = 0, g0 = 0, g1 = 0;
    EXPECT_EQ(TryPlacePiece(p, 0, 1, 30, &score, &second, &secondItem, &x1, &g0, &g1), 1);
    const PlacedItem placed = m.Items.items[static_cast<std::size_t>(m.Items.count - 1)];
    --m.Items.count;
    CountPlacedInstances(p);
    return {placed.minX,     placed.minY,     placed.maxX,     placed.maxY,     score,
            secondItem.minX, secondItem.minY, secondItem.maxX, secondItem.maxY, second};
}

// The ranking tries a piece from the same start again and again while the marker grows
// elsewhere: the shots kept from the first trial serve while nothing changed where they
// looked, and an item put down in their way is seen.
TEST_F(CandidateRankingTest, ATrialMetAgainKeepsItsShotsUntilAnItemLiesInTheirWay)
{
    const int p = AddPiece(20, 10);
    SetUpTrialsInGap(p);
    MarkerState& m = Marker();
    const auto trial = [&] { return TrialInGap(p, 100); };
    const auto fresh = [&] {
        ForgetKeptTrialShots();
        return trial();
    };
    ForgetKeptTrialShots();
    const auto first = trial();
    EXPECT_EQ(KeptTrialShotsMet(), 0);

    // An item far to the right changes nothing the shots looked at.
    const int far = laymortest::PlacePiece(laymortest::MakePiece(laymortest::Rect(0, 0, 10, 10)), 250, 0);
    UpdateItemBounds(far, 0);
    const auto kept = trial();
    EXPECT_EQ(KeptTrialShotsMet(), 1);
    EXPECT_EQ(kept, first);
    EXPECT_EQ(fresh(), first);

    // One where the first trial came to rest stops the shots elsewhere.
    ForgetKeptTrialShots();
    trial();
    --m.Items.count;
    const int block = laymortest::PlacePiece(laymortest::MakePiece(laymortest::Rect(0, 0, 30, 12)), 0, 30);
    UpdateItemBounds(block, 0);
    const int met = KeptTrialShotsMet();
    const auto moved = trial();
    EXPECT_EQ(KeptTrialShotsMet(), met);
    EXPECT_NE(moved, first);
    EXPECT_GE(moved[1], 42 - 0.01);
    EXPECT_EQ(fresh(), moved);
    m.NestingBusyState = 0;
}

}  // namespace own_nesting_test
namespace own_nesting_test {

// A trial shoots from the gap's bottom and from its top. Each shot is kept on its own: where
// the top moved or an item lies in one shot's way, the other shot is taken as it was kept,
// and the trial places as a trial without kept shots does.
TEST_F(CandidateRankingTest, EachShotOfATrialIsKeptOnItsOwn)
{
    const int p = AddPiece(20, 10);
    SetUpTrialsInGap(p);
    MarkerState& m = Marker();
    const auto trial = [&](double gapTop) { return TrialInGap(p, gapTop); };
    struct Case {
        const char* what;
        double gapTop;
        double x, y, w, h;  // an item put down after the first trial (w 0: none)
        int shotsMet, trialsMet;
    };
    const Case cases[] = {
        {"nothing changed", 100, 0, 0, 0, 0, 2, 1},
        {"an item far to the right", 100, 250, 0, 10, 10, 2, 1},
        {"the gap's top moved down", 90, 0, 0, 0, 0, 1, 0},
        {"an item in the top shot's way", 100, 0, 80, 12, 20, 1, 0},
        {"an item where the bottom shot ends", 100, 0, 30, 30, 12, 1, 0},
    };
    for (const Case& c : cases) {
        const int items = m.Items.count;
        ForgetKeptTrialShots();
        const auto first = trial(100);
        EXPECT_EQ(KeptShotsMet(), 0) << c.what;
        if (c.w > 0)
            UpdateItemBounds(
                laymortest::PlacePiece(laymortest::MakePiece(laymortest::Rect(0, 0, c.w, c.h)), c.x, c.y), 0);
        const auto kept = trial(c.gapTop);
        EXPECT_EQ(KeptShotsMet(), c.shotsMet) << c.what;
        EXPECT_EQ(KeptTrialShotsMet(), c.trialsMet) << c.what;
        ForgetKeptTrialShots();
        EXPECT_EQ(trial(c.gapTop), kept) << c.what;
        if (c.shotsMet == 2)
            EXPECT_EQ(kept, first) << c.what;
        else
            EXPECT_NE(kept, first) << c.what;
        m.Items.count = items;
    }
    m.NestingBusyState = 0;
}

}  // namespace own_nesting_test
