// Nesting through the engine: the world the drivers build (quantities per variant, fixed
// instances, fold masks), runs and passes with a recording stand-in for the engine, and
// runs of the real engine whose stored layouts are checked against GEOS.
#include <gtest/gtest.h>

#include <geos_c.h>

#include <cmath>
#include <fstream>
#include <regex>
#include <map>
#include <string>
#include <vector>

#include "laymor/internals/BumpLines.h"
#include "laymor/marker/Counting.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/OverlapTest.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/markerfile/MarkerFileState.h"
#include "laymor/nesting/EngineNesting.h"
#include "laymor/nesting/RowPlacing.h"
#include "laymor/testing/MarkerTest.h"
#include "platform/testing/SourceTree.h"
#include "laymoralgo/core/NComp.h"
#include "laymoralgo/core/NWorld.h"

namespace {

using namespace laymor;
using laymortest::MakePiece;
using laymortest::Rect;

constexpr double kPi = 3.14159265358979323846;

// What the drivers asked of the engine, and the results it hands back.
struct Recorder {
    // One entry per Init, Reinit and AutoNest, in call order, so a test can tell a rebuilt world
    // from a reused one by position.
    std::vector<std::string> calls;
    // Ids run four to a piece: piece index * 4 + variant, so the second piece as cut is 4 and its
    // variant 3 is 7.
    std::map<int, int> quantities;  // component id -> quantity
    std::map<int, int> foldMasks;
    // Serves both directions: what AddInst received, and what AutoNest hands back. The coordinates
    // are centres, not corners.
    struct Inst {
        int id;
        double x, y, angle;
        int flip, fold;
    };
    std::vector<Inst> insts;
    std::vector<int> seconds;
    std::vector<double> efficiencies;
    // Just its sign is read: zero or more lets AutoNest succeed, and the number of instances
    // returned is the size of result.
    int resultCount = -1;  // -1: write nothing (no result)
    std::vector<Inst> result;
    double resultLength = 0.0;
};
// The engine's entries below are lambdas without captures, so they reach the current test's
// recorder through this pointer. It is good only while that Recorder lives, hence a UseRecorder
// call for each new one.
Recorder* rec = nullptr;

// Replaces the engine's entry points by ones that note their arguments in r and compute nothing.
// Whatever r.result holds at the time of AutoNest is the layout the drivers get.
void UseRecorder(Recorder& r)
{
    rec = &r;
    NestingEngineEntry& e = NestingEngine();
    // A new world starts without components or instances, so both are dropped here. The fold masks
    // and the call list keep adding up over the runs.
    e.Init = [](double l, double w, int layers, int) {
        rec->calls.push_back("init " + std::to_string(static_cast<int>(l)) + "x" +
                             std::to_string(static_cast<int>(w)) + " " + std::to_string(layers));
        rec->quantities.clear();
        rec->insts.clear();
        return 1;
    };
    // Drops the fixed instances but keeps the quantities, as a reused world keeps its components
    // and the drivers need not hand them again.
    e.Reinit = [] {
        rec->calls.push_back("reinit");
        rec->insts.clear();
    };
    e.AddComp = [](int id, NPoint**, int*, int, int q, int, int, int, int, int fold, int, int, int) {
        rec->quantities[id] = q;
        rec->foldMasks[id] = fold;
        return 1;
    };
    e.AddInst = [](int id, NPoint* c, double a, int flip, int fold) {
        rec->insts.push_back({id, c->x, c->y, a, flip, fold});
        return 1;
    };
    e.SetUpdateCB = [](NUpdateCB) {};
    e.SetProgressCB = [](NProgressCB) {};
    e.SetTraceCB = [](NTraceCB) {};
    // The time and efficiency are noted before the result is looked at, so a run without a result
    // still shows up in seconds and efficiencies.
    e.AutoNest = [](int, int seconds, double eff, int, double* length, int* ids, NPoint* centres,
                    double* angles, int* flips, int* folds, int* count) {
        rec->calls.push_back("nest " + std::to_string(seconds));
        rec->seconds.push_back(seconds);
        rec->efficiencies.push_back(eff);
        if (rec->resultCount < 0)
            return 0;
        // Ids are passed on unchecked, so a test can hand back -1 or a position outside the marker
        // and see how the driver treats it.
        for (std::size_t i = 0; i < rec->result.size(); ++i) {
            ids[i] = rec->result[i].id;
            centres[i] = {rec->result[i].x, rec->result[i].y};
            angles[i] = rec->result[i].angle;
            flips[i] = rec->result[i].flip;
            folds[i] = rec->result[i].fold;
        }
        *count = static_cast<int>(rec->result.size());
        *length = rec->resultLength;
        return 1;
    };
}

class EngineNestingTest : public laymortest::MarkerTest {
protected:
    // Also called by hand inside the tests that loop over cases, after ResetLaymorState, so it
    // must leave a complete empty marker with its style each time.
    void SetUp() override
    {
        MarkerTest::SetUp();
        MarkerState& m = Marker();
        m.MarkerLength = 400;
        m.MarkerWidth = 150;
        m.FabricLayers = 1;
        m.NestingWindow = {0, 400, 0, 150, 1};
        style = laymortest::AddStyle("S", 2, 4, 0);
    }
    // Appends a piece of the fixture's style. The order of the calls fixes the engine ids: the
    // first piece gets 0 to 3, the second 4 to 7. The default rotation of 2 permits a half turn; 1
    // permits none.
    PieceRecord* AddPiece(const std::vector<InterfacePoint>& outline, int quantity, int rotation = 2,
                          int flipAllowance = 0, int flags = 0)
    {
        PieceRecord* p = MakePiece(outline);
        p->quantity = quantity;
        p->rotationAllowance = rotation;
        p->flipAllowance = flipAllowance;
        p->flags = flags;
        p->styleIndex = style;
        p->sizeIndex = 0;
        // Counted before the append, so numbers start at 1 while table indices start at 0.
        p->pieceNumber = Marker().Pieces.count + 1;
        AppendPiece(p);
        return p;
    }
    int style = 0;
};

// A mask is a sum of sides (left 1, right 2, up 4, down 8): 5 is left and up. Each single side and
// each corner must survive the way to a code and back.
TEST_F(EngineNestingTest, FoldMasksAndFoldCodesMapBothWays)
{
    const int table[][2] = {{0, 0},           {1, DirLeft},    {2, DirRight},
                            {4, DirUp},       {8, DirDown},    {5, DirLeftUp},
                            {9, DirLeftDown}, {6, DirRightUp}, {10, DirRightDown}};
    for (const auto& row : table) {
        EXPECT_EQ(FoldMaskToCode(row[0]), row[1]);
        EXPECT_EQ(FoldCodeToMask(row[1]), row[0]);
    }
    // Masks with two opposite sides have no code: 3 is left and right, 12 is up and down, and 7
    // and 15 contain such a pair. They read as no fold.
    for (int odd : {3, 7, 12, 15, -1})
        EXPECT_EQ(FoldMaskToCode(odd), 0) << odd;
    // Negative codes, which placed items can carry, give no mask either; the fixed instances rely
    // on that.
    for (int odd : {-3, 100, 200, 205})
        EXPECT_EQ(FoldCodeToMask(odd), 0) << odd;
}

// Quantities per variant (as cut, mirrored, turned, turned and mirrored).
TEST_F(EngineNestingTest, OppositeAndTurnedPiecesSplitTheirQuantityOverVariants)
{
    // q holds the expected quantity of variants 0 to 3. In the second case 5 pieces split into 3
    // and 2 for the two sides; with half the bundles turned, the 3 become 2 as cut and 1 turned
    // (variant 2), and the 2 become 1 in variant 3 and 1 in variant 1. Each row adds up to its
    // ordered quantity.
    struct Case {
        int flags, rotation, bundles, turned, quantity;
        int q[4];
    } cases[] = {
        {0x8, 1, 4, 0, 5, {3, 0, 0, 2}},  // left/right opposite, 1-Way: the other side in variant 3
        {0x8, 1, 4, 2, 5, {2, 1, 1, 1}},  // two of four bundles turned: half of each turns
        {0x4, 1, 4, 0, 5, {3, 2, 0, 0}},  // up/down opposite: variant 1
        {0x4, 2, 4, 0, 6, {3, 3, 0, 0}}, {0x0, 1, 4, 4, 4, {0, 0, 4, 0}},  // every bundle turned
        {0x0, 2, 4, 0, 7, {7, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // Packs the case into one number for the failure text: flags 8 with two turned bundles and
        // rotation 1 reads 8021.
        SCOPED_TRACE(c.flags * 1000 + c.turned * 10 + c.rotation);
        // Without a fresh state the pieces of earlier cases would stay in the table, and this
        // case's piece would no longer own ids 0 to 3.
        laymortest::ResetLaymorState();
        SetUp();
        Marker().Styles.styles[static_cast<std::size_t>(style)].sizes[0].bundles = c.bundles;
        Marker().Styles.styles[static_cast<std::size_t>(style)].sizes[0].rotatedBundles = c.turned;
        AddPiece(Rect(0, 0, 20, 10), c.quantity, c.rotation, 0, c.flags);
        Recorder r;
        UseRecorder(r);
        EXPECT_EQ(AddNestingComponents(false, false), 1);
        for (int v = 0; v < 4; ++v) {
            // On an empty marker only the variants with a quantity are handed.
            EXPECT_EQ(r.quantities.count(v), c.q[v] > 0 ? 1u : 0u) << v;
            // Presence is tested through count first because operator[] on the map would itself
            // create a missing variant with quantity 0.
            if (c.q[v] > 0) {
                EXPECT_EQ(r.quantities[v], c.q[v]) << v;
            }
        }
    }
}

// The order of 12 is larger than either result, so the numbers below come from the bundle rule and
// not from the order running out.
TEST_F(EngineNestingTest, ByBundlesOffersOneBundleBeyondWhatIsPlaced)
{
    // Two plies make each placement count as two pieces, which is why the single placement of p
    // contributes 2.
    Marker().FabricLayers = 2;
    PieceRecord* p = AddPiece(Rect(0, 0, 20, 10), 12);
    p->quantityPerGarment = 2;
    PieceRecord* q = AddPiece(Rect(0, 0, 20, 10), 12, 1, 0, 0x8);
    q->quantityPerGarment = 4;
    laymortest::PlacePiece(p, 10, 10);  // appends again: take it back out of the table
    // Only the table's count goes back; the placed item still points to p. With a third entry left
    // in, p would be offered a second time under ids from 8 on.
    Marker().Pieces.count = 2;
    UpdateItemBounds(0, 0);
    Recorder r;
    UseRecorder(r);
    AddNestingComponents(false, true);
    // p: one placement (2 plies) placed, one bundle of 2 x 2 beyond it.
    EXPECT_EQ(r.quantities[0], 6);
    // q: opposite, pieces per bundle 4 split 2 + 2, so 2 plies x 2 on each side.
    EXPECT_EQ(r.quantities[4 + 0], 4);
    EXPECT_EQ(r.quantities[4 + 3], 4);
    // With items on the marker every variant is known to the engine.
    for (int v = 0; v < 4; ++v)
        EXPECT_EQ(r.quantities.count(4 + v), 1u) << v;
}

// Instances already on the marker must reach the engine under the variant they were ordered as. A
// mirrored piece that may flip keeps variant 0 and carries the flip; one without the allowance is
// mirrored through its variant instead.
TEST_F(EngineNestingTest, FixedInstancesKeepFoldsFlipsAndGroups)
{
    PieceRecord* flipper = AddPiece(Rect(0, 0, 20, 10), 4, 2, 1);
    PieceRecord* opposite = AddPiece(Rect(0, 0, 20, 10), 4, 1, 0, 0x8);
    MarkerState& m = Marker();
    // The box is brought up to date after the append, since the centre handed to the engine is
    // compared with the box of the item.
    auto place = [&](PieceRecord* p, double dx, double dy, double angle, int flipped, int fold) {
        PlacedItem item;
        item.piece = p;
        item.transform = {dx, dy, 0, angle, flipped};
        item.foldCode = fold;
        const int n = AppendPlacedItem(item);
        UpdateItemBounds(n, 0);
    };
    place(flipper, 10, 10, 0, 1, 0);        // mirrored, flip allowance: variant 0, engine flip
    place(flipper, 60, 30, kPi, 1, DirUp);  // folded up
    place(opposite, 100, 10, 0, 1, -2);     // opposite mirrored: variant 1 (a group member: mask 0)
    Recorder r;
    UseRecorder(r);
    EXPECT_EQ(AddFixedInstances(), 3);
    EXPECT_EQ(EngineNesting().FixedItemCount, 3);
    ASSERT_EQ(r.insts.size(), 3u);
    EXPECT_EQ(r.insts[0].id, 0);
    EXPECT_EQ(r.insts[0].flip, 1);
    // DirUp as a mask is 4. The group member further down has code -2, which maps to mask 0, so
    // the engine sees it unfolded.
    EXPECT_EQ(r.insts[1].fold, 4);
    EXPECT_EQ(r.insts[1].id, 0);  // no turned bundles: a half turn stays variant 0
    // The second piece's ids start at 4, and mirrored is variant 1. The flip stays 0 there because
    // the variant already holds the mirroring.
    EXPECT_EQ(r.insts[2].id, 4 + 1);
    EXPECT_EQ(r.insts[2].flip, 0);
    EXPECT_EQ(r.insts[2].fold, 0);
    // Centres are box centres in world coordinates from the window corner.
    EXPECT_NEAR(r.insts[0].x, (m.Items.items[0].minX + m.Items.items[0].maxX) / 2, 1e-9);
}

TEST_F(EngineNestingTest, FoldMaskOfAComponentFollowsTheLayout)
{
    // Layout 2 offers the left and right sides, layout 3 up and down, layout 4 both pairs; the
    // allowance has bit 1 for left/right and bit 2 for up/down. Only pairs in both count: layout 3
    // with allowance 1 gives 0. One side of a pair is offered unless both is set: layout 4 with
    // allowance 3 gives 1 + 4 = 5, or 15 with both.
    struct Case {
        int layout, allowance, both, mask;
    } cases[] = {{1, 3, 0, 0},  {2, 1, 0, 1}, {2, 1, 1, 3},  {3, 2, 0, 4},
                 {3, 2, 1, 12}, {4, 3, 0, 5}, {4, 3, 1, 15}, {3, 1, 0, 0}};
    for (const Case& c : cases) {
        laymortest::ResetLaymorState();
        SetUp();
        Marker().FoldConfiguration = c.layout;
        EngineNesting().FoldBothSides = c.both;
        PieceRecord* p = AddPiece(Rect(0, 0, 20, 10), 2);
        p->foldAllowance = c.allowance;
        Recorder r;
        UseRecorder(r);
        AddNestingComponents(false, false);
        EXPECT_EQ(r.foldMasks[0], c.mask) << c.layout << " " << c.allowance << " " << c.both;
    }
}

// A negative code is seconds, a small one minutes: -30 runs 30 seconds, 5 runs 300. Code 150
// carries 50 minutes (3000 seconds) and 305 carries 5; no composite exists here, so each has just
// its plain run. 750 is taken whole, 750 * 60 = 45000, and 3333 never calls the engine.
TEST_F(EngineNestingTest, TimeCodesChooseThePasses)
{
    AddPiece(Rect(0, 0, 20, 10), 2);
    struct Case {
        int code;
        std::vector<int> seconds;
    } cases[] = {{-30, {30}}, {5, {300}}, {150, {3000}}, {305, {300}}, {3333, {}}, {750, {45000}}};
    // The pieces pile up over the cases while the recorder is new in each, so seconds holds the
    // runs of one code only.
    for (const Case& c : cases) {
        Recorder r;
        UseRecorder(r);
        AddPiece(Rect(0, 0, 15, 10), 1);  // two piece types: no short run
        RunNestingPasses(0, c.code, 100.0);
        EXPECT_EQ(r.seconds, c.seconds) << c.code;
        EXPECT_EQ(EngineNesting().CompositePass, 0);
    }
}

TEST_F(EngineNestingTest, OnePieceTypeGetsATwoSecondRun)
{
    AddPiece(Rect(0, 0, 20, 10), 2);
    Recorder r;
    UseRecorder(r);
    // Five minutes are asked for, yet the single piece type cuts the run to 2 seconds. The tests
    // that check other times therefore add a second type first.
    RunEngineNesting(0, 5, 100.0, true);
    EXPECT_EQ(r.seconds, std::vector<int>{2});
}

// The dialog's texts are minutes and percent. A blank field, spaces included, makes OK return
// false without starting a run.
TEST_F(EngineNestingTest, VorelTimesAndEmptyFields)
{
    AddPiece(Rect(0, 0, 20, 10), 2);
    AddPiece(Rect(0, 0, 15, 10), 2);
    Recorder r;
    UseRecorder(r);
    std::string t, e;
    VorelDialogTexts(&t, &e);
    EXPECT_EQ(t, "5");
    EXPECT_EQ(e, "100");
    EXPECT_FALSE(VorelDialogOk("  ", "90"));
    EXPECT_FALSE(VorelDialogOk("2", ""));
    EXPECT_TRUE(r.seconds.empty());
    // The run takes the typed value, 2.5 * 60 = 150 seconds, while the remembered time is a whole
    // number, 3. The order of these two steps matters: running on the stored time would give 180.
    EXPECT_TRUE(VorelDialogOk("2.5", "90"));
    EXPECT_EQ(r.seconds.back(), 150);
    EXPECT_EQ(r.efficiencies.back(), 90.0);
    EXPECT_EQ(EngineNesting().VorelTime, 3);
    EXPECT_TRUE(VorelDialogOk("12", "95x"));  // trailing text reads as 0
    EXPECT_EQ(r.seconds.back(), 720);
    EXPECT_EQ(EngineNesting().VorelEfficiency, 0.0);
    Marker().NestingBusyState = 1;
    VorelDialogCancel();
    EXPECT_EQ(Marker().NestingBusyState, 0);
}

// The recorder returns no layout, so the marker stays empty between the runs, which is the
// condition for reuse. Expected calls: init, nest, reinit, nest, and after the stale mark init
// again.
TEST_F(EngineNestingTest, APlainRunOnAnEmptyMarkerReusesItsWorld)
{
    AddPiece(Rect(0, 0, 20, 10), 2);
    AddPiece(Rect(0, 0, 15, 10), 2);
    Recorder r;
    UseRecorder(r);
    RunEngineNesting(0, -5, 100.0, true);
    EXPECT_EQ(EngineNesting().NestingWorldStale, 0);
    RunEngineNesting(0, -5, 100.0, true);
    ASSERT_EQ(r.calls.size(), 4u);
    // rfind with position 0 is a prefix test: the entry also carries the size and the layers,
    // which are not the point here.
    EXPECT_EQ(r.calls[0].rfind("init", 0), 0u);
    EXPECT_EQ(r.calls[2], "reinit");
    // Marking the world stale is what forces the next run to build it anew, although neither
    // pieces nor marker changed.
    SetNestingWorldStale(1);
    RunEngineNesting(0, -5, 100.0, true);
    EXPECT_EQ(r.calls[4].rfind("init", 0), 0u);
}

// AutoNest returns 0 and leaves its output arrays untouched, so the driver must not take the old
// items off for good. It must also end the run: busy state back to 0 and progress to -1.
TEST_F(EngineNestingTest, NoEngineResultKeepsTheItems)
{
    PieceRecord* a = AddPiece(Rect(0, 0, 20, 10), 2);
    AddPiece(Rect(0, 0, 15, 10), 2);
    PlacedItem item;
    item.piece = a;
    item.transform.dx = 5;
    item.transform.dy = 5;
    UpdateItemBounds(AppendPlacedItem(item), 0);
    Recorder r;
    UseRecorder(r);
    RunEngineNesting(0, -5, 100.0, true);
    EXPECT_EQ(Marker().Items.count, 1);
    EXPECT_EQ(Marker().Items.items[0].piece, a);
    EXPECT_EQ(Marker().NestingBusyState, 0);
    EXPECT_EQ(EngineNesting().NestingProgress, -1);
}

// Four results go in and two items come out. Variant 3 means turned and mirrored, so the second
// item gets both the flip and a half turn. The third has its centre at 399 and is 20 wide, so it
// would reach 409 on a marker of 400.
TEST_F(EngineNestingTest, ResultsDecodeVariantsAndRefuseWhatLeavesTheMarker)
{
    AddPiece(Rect(0, 0, 20, 10), 4, 1, 0, 0x8);
    Recorder r;
    UseRecorder(r);
    r.resultCount = 3;
    r.result = {{0, 50, 50, 0, 0, 0}, {3, 100, 50, 0, 0, 0}, {1, 399, 50, 0, 0, 0}, {-1, 10, 10, 0, 0, 0}};
    RunEngineNesting(0, -5, 100.0, true);
    MarkerState& m = Marker();
    ASSERT_EQ(m.Items.count, 2);  // the third would leave the marker, the fourth has no id
    EXPECT_EQ(m.Items.items[0].transform.flipped, 0);
    EXPECT_EQ(m.Items.items[1].transform.flipped, 1);
    // Compared without its sign, because a half turn may be stored as plus or minus pi.
    EXPECT_NEAR(std::fabs(m.Items.items[1].transform.angle), kPi, 1e-9);  // -(0 + pi)
    // The engine's centre becomes a transform, so the check is made on the box: its middle must be
    // back at the 100 handed in.
    EXPECT_NEAR((m.Items.items[1].minX + m.Items.items[1].maxX) / 2, 100, 1e-9);
}

TEST_F(EngineNestingTest, UnlimitedLengthRoundsUpToTheUnit)
{
    MarkerFile().UnlimitedLength = 1;
    // Unit 2 rounds up to a whole centimetre, 152.31 to 153, and a whole value stays. Unit 3
    // rounds up to a whole inch: 60 * 2.54 = 152.4. The last length, below 0.001, is returned as
    // it came.
    struct Case {
        int unit;
        double in, out;
    } cases[] = {{2, 152.31, 153}, {2, 153.0, 153}, {3, 152.31, 2.54 * 60}, {6, 0.0005, 0.0005}};
    for (const Case& c : cases) {
        // The call shortens both the window and the marker to the rounded length, so each case has
        // to put them back.
        Marker().MarkerLength = 400;
        Marker().NestingWindow.x1 = 400;
        EngineNesting().NestingOrigin = {0, 0};
        // The unit is copied into the lambda because the hook outlasts this turn of the loop.
        NestingHooks().LinearUnit = [u = c.unit] { return u; };
        const double got = RoundNestedLength(c.in);
        EXPECT_NEAR(got, c.out, 1e-9) << c.unit << " " << c.in;
        if (c.in > 0.001) {
            EXPECT_NEAR(Marker().NestingWindow.x1, c.out, 1e-9);
            EXPECT_NEAR(Marker().MarkerLength, c.out, 1e-9);
        }
    }
}

// The rectangle lies at the origin, so the used length is 20 and the line falls just behind it. A
// second call must find that line and not add another.
TEST_F(EngineNestingTest, SectionCutLineAfterTheUsedLength)
{
    PieceRecord* a = AddPiece(Rect(0, 0, 20, 10), 2);
    PlacedItem item;
    item.piece = a;
    UpdateItemBounds(AppendPlacedItem(item), 0);
    AddSectionCutLine(1);
    ASSERT_EQ(BumpLines().GetSize(), 1);
    EXPECT_NEAR(BumpLines()[0].GetPosition(), 20 + 0.001 + 0.001, 1e-9);
    AddSectionCutLine(1);  // a line before the window end now: none added
    EXPECT_EQ(BumpLines().GetSize(), 1);
}

// The real engine: every stored layout is a valid marker.
struct Geos {
    Geos() : h(GEOS_init_r()) {}
    ~Geos() { GEOS_finish_r(h); }
    GEOSGeometry* Item(int n) const
    {
        // The scratch piece is borrowed between this call and ReleaseScratchPiece; the points are
        // copied into the sequence before it is given back.
        PieceRecord* scratch = AllocScratchPiece();
        GetPlacedOutline(scratch, n, 0);
        // A ring has to end on its first point, so one more coordinate is made and the index
        // wraps: with 4 points, i = 4 reads point 0 again.
        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h, static_cast<unsigned>(scratch->pointCount + 1), 2);
        for (int i = 0; i <= scratch->pointCount; ++i) {
            const InterfacePoint& q = scratch->points[static_cast<std::size_t>(i % scratch->pointCount)];
            GEOSCoordSeq_setXY_r(h, seq, static_cast<unsigned>(i), q.x, q.y);
        }
        ReleaseScratchPiece();
        // The ring takes over the sequence and the polygon takes over the ring, so destroying the
        // polygon frees all three.
        GEOSGeometry* g = GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, seq), nullptr, 0);
        // Compared with 1 because the call can also return 2 when GEOS itself fails.
        if (GEOSisValid_r(h, g) == 1)
            return g;
        // A sample outline that crosses itself (sharp.json's bow tie): its valid area.
        GEOSGeometry* valid = GEOSMakeValid_r(h, g);
        // GEOSMakeValid_r built a new geometry, so the crossing one is still ours to destroy.
        GEOSGeom_destroy_r(h, g);
        return valid;
    }
    double OverlapArea(GEOSGeometry* a, GEOSGeometry* b) const
    {
        GEOSGeometry* i = GEOSIntersection_r(h, a, b);
        if (i == nullptr) {
            // A robustness failure on near-touching edges: the intersection on a fine grid.
            i = GEOSIntersectionPrec_r(h, a, b, 1e-6);
        }
        // Both attempts failed. The test is marked as failed here, so the 0 returned does not pass
        // for a pair without overlap. The reason texts are allocated by GEOS and go back through
        // GEOSFree_r.
        if (i == nullptr) {
            char* ra = GEOSisValidReason_r(h, a);
            char* rb = GEOSisValidReason_r(h, b);
            ADD_FAILURE() << "GEOS could not intersect two outlines: " << ra << " / " << rb;
            GEOSFree_r(h, ra);
            GEOSFree_r(h, rb);
            return 0.0;
        }
        double area = 0;
        GEOSArea_r(h, i, &area);
        GEOSGeom_destroy_r(h, i);
        return area;
    }
    GEOSContextHandle_t h;
};

// Checks the marker in two independent ways: the program's own overlap test for each item, and
// GEOS areas for each pair. The checks are non-fatal, so the loop that destroys the geometries is
// still reached.
void ExpectValidMarker()
{
    MarkerState& m = Marker();
    Geos geos;
    std::vector<GEOSGeometry*> g;
    for (int n = 0; n < m.Items.count; ++n) {
        const PlacedItem& it = m.Items.items[static_cast<std::size_t>(n)];
        EXPECT_GE(it.minX, -0.001) << n;
        EXPECT_GE(it.minY, -0.001) << n;
        EXPECT_LE(it.maxX, m.MarkerLength + 0.001) << n;
        EXPECT_LE(it.maxY, m.MarkerWidth + 0.001) << n;
        EXPECT_EQ(TestItemOverlap(n, 0), 0) << n;
        if (it.piece->rotationAllowance <= 2) {
            // The remainder is the distance to the nearest multiple of pi: 0 and a half turn give
            // about 0, a quarter turn about 1.57 and fails.
            const double a = std::fabs(std::remainder(it.transform.angle, kPi));
            EXPECT_LT(a, 1e-6) << n;  // 0 or a half turn
        }
        if (it.piece->rotationAllowance <= 1) {
            // Measured against a full turn, a half turn leaves pi, so a one-way piece has to lie
            // exactly as cut.
            EXPECT_LT(std::fabs(std::remainder(it.transform.angle, 2 * kPi)), 1e-6) << n;
        }
        g.push_back(geos.Item(n));
    }
    // Each pair once. The 0.01 allows for edges that touch within rounding.
    for (std::size_t i = 0; i < g.size(); ++i)
        for (std::size_t j = i + 1; j < g.size(); ++j)
            EXPECT_LT(geos.OverlapArea(g[i], g[j]), 0.01) << i << " " << j;
    for (GEOSGeometry* x : g)
        GEOSGeom_destroy_r(geos.h, x);
}

// placedCount is only current after CountAllPlacedInstances. Equality catches a copy too many as
// well as one missing.
void ExpectOrderPlaced()
{
    MarkerState& m = Marker();
    CountAllPlacedInstances(0);
    for (int i = 0; i < m.Pieces.count; ++i)
        EXPECT_EQ(m.Pieces.handles[static_cast<std::size_t>(i)]->placedCount,
                  m.Pieces.handles[static_cast<std::size_t>(i)]->quantity)
            << i;
}

// UseRecorder is not called in these tests, so the drivers talk to the engine itself.
class RealEngineTest : public EngineNestingTest {
protected:
    void SetUp() override
    {
        EngineNestingTest::SetUp();
        NSetSearch(NSearch::ByTime, 2);  // a round limit: the same marker on every machine
    }
    // Thirteen pieces of four types, enough to escape the 2 second run for a single type. The
    // rectangle must stay third, since a test below fetches it by index 2; the last type is
    // one-way.
    void AddGarments()
    {
        AddPiece({{0, 0}, {28, 0}, {28, 30}, {24, 40}, {26, 48}, {22, 61}, {14, 58}, {8, 62}, {0, 60}}, 3);
        AddPiece({{0, 0}, {40, 0}, {38, 40}, {32, 47}, {26, 52}, {20, 54}, {14, 52}, {8, 47}, {2, 40}}, 3);
        AddPiece(Rect(0, 0, 45, 12), 4);
        AddPiece({{0, 0}, {30, 0}, {30, 20}, {15, 28}, {0, 20}}, 3, 1);
    }
};

TEST_F(RealEngineTest, ARunPlacesTheWholeOrderWithoutOverlaps)
{
    AddGarments();
    RunNestingPasses(0, -1, 100.0);
    ASSERT_GT(Marker().Items.count, 0);
    ExpectValidMarker();
    ExpectOrderPlaced();
    EXPECT_TRUE(HasStoredNestResults());
}

// Rows are numbered from 1 under a header. Each stored layout is put on the marker in turn and
// must be complete and valid by itself, not just the best one.
TEST_F(RealEngineTest, StoredResultsListAndApply)
{
    AddGarments();
    RunNestingPasses(0, -1, 100.0);
    const std::vector<NestResultRow> rows = CollectNestResults(2.54);
    ASSERT_FALSE(rows.empty());
    EXPECT_LE(rows.size(), 5u);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // The text is the length in the unit passed above, with two decimals: 2.54 makes it
        // inches.
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", rows[r].length / 2.54);
        EXPECT_EQ(rows[r].lengthText, text);
        ChooseNestResultRow(static_cast<int>(r) + 1);
        ExpectValidMarker();
        ExpectOrderPlaced();
    }
    const int before = Marker().Items.count;
    ChooseNestResultRow(0);  // the header row
    EXPECT_EQ(Marker().Items.count, before);
    ApplyStoredNestResult(99);  // none held: nothing changes
    EXPECT_EQ(Marker().Items.count, before);
}

// One of the four rectangles is on the marker already. ExpectOrderPlaced still wants exactly 4, so
// the engine may add only three.
TEST_F(RealEngineTest, ARunWithFixedItemsKeepsThemAndFillsTheRest)
{
    AddGarments();
    PieceRecord* rect = Marker().Pieces.handles[2];
    PlacedItem item;
    item.piece = rect;
    item.transform = {100, 60, 0, 0, 0};
    item.foldCode = -3;
    const int n = AppendPlacedItem(item);
    UpdateItemBounds(n, 0);
    // Taken before the run, because the items are written anew from the engine's result.
    const double x0 = Marker().Items.items[0].minX, y0 = Marker().Items.items[0].minY;
    RunNestingPasses(0, -1, 100.0);
    ASSERT_GT(Marker().Items.count, 1);
    EXPECT_EQ(Marker().Items.items[0].piece, rect);
    EXPECT_NEAR(Marker().Items.items[0].minX, x0, 1e-6);
    EXPECT_NEAR(Marker().Items.items[0].minY, y0, 1e-6);
    EXPECT_EQ(Marker().Items.items[0].foldCode, -3);
    ExpectValidMarker();
    ExpectOrderPlaced();
}

TEST_F(RealEngineTest, StopDuringARunKeepsTheBestMarker)
{
    AddGarments();
    // Static so that the lambda can use it without a capture; set to 0 separately because a static
    // keeps its value when the test is repeated in one process.
    static int updates = 0;
    updates = 0;
    // Stop is simulated from inside the run, at the first message pump, by clearing the busy state
    // the drivers look at.
    NestingHooks().PumpMessages = [] {
        if (++updates == 1)
            Marker().NestingBusyState = 0;  // Stop pressed
    };
    NSetSearch(NSearch::ByTime, 0);
    RunNestingPasses(0, 5, 100.0);  // five minutes, ended by Stop
    EXPECT_GT(updates, 0);
    EXPECT_EQ(Marker().NestingBusyState, 0);
    ExpectValidMarker();
    // Stop may come before any layout is held, so an empty marker is accepted; a layout that was
    // kept has to be the whole order.
    if (Marker().Items.count > 0) {
        ExpectOrderPlaced();
    }
}

// Code 3333 lays rows and shows the cut line, 4444 lays rows, hands over to the engine and hides
// the line.
TEST_F(EngineNestingTest, RowPlacingCodesGoThroughTheRowPlacer)
{
    Marker().NestingWindow = {0, 200, 0, 100, 1};
    AddPiece(Rect(0, 0, 20, 10), 2);
    AddPiece(Rect(0, 0, 15, 10), 2);
    Recorder r;
    UseRecorder(r);
    BumpLines().AddLine(190, true, 0);
    RunNestingPasses(0, 3333, 100.0);
    CountAllPlacedInstances(0);
    EXPECT_EQ(Marker().Items.count, 4);  // every copy laid in rows, no engine run
    EXPECT_TRUE(r.seconds.empty());
    EXPECT_TRUE(BumpLines()[0].IsShown());
    // The first run placed the whole order, so the marker is cleared to give the second one
    // something to place.
    RemoveItemsFrom(0, true);
    RunNestingPasses(0, 4444, 100.0);
    // The recorder is shared by both runs and was empty after the first, so this one entry comes
    // from the second.
    EXPECT_EQ(r.seconds, std::vector<int>{30});  // the engine gets the rest for 30 seconds
    EXPECT_FALSE(BumpLines()[0].IsShown());
    EXPECT_EQ(Marker().NestingBusyState, 0);
}

}  // namespace

namespace {

using namespace laymor;

class PassesTest : public EngineNestingTest {
protected:
    // A composite of a block and a piece, both still to place.
    void AddBlockComposite()
    {
        // Puts three entries into the table: block, part and the composite, whose 20 x 10 outline
        // is the two squares side by side, the part moved 10 to the right.
        PieceRecord* block = AddPiece(laymortest::Rect(0, 0, 10, 10), 1);
        block->isBlock = 1;
        PieceRecord* part = AddPiece(laymortest::Rect(0, 0, 10, 10), 1);
        PieceRecord* composite = laymortest::MakePiece(laymortest::Rect(0, 0, 20, 10));
        composite->components = new ComponentBlock(2);
        (*composite->components)[0].piece = block;
        (*composite->components)[1].piece = part;
        (*composite->components)[1].transform.dx = 10;
        // Has to match the size of the component block allocated above.
        composite->componentCount = 2;
        AppendPiece(composite);
    }
};

TEST_F(PassesTest, PassCodesWithASuitableComposite)
{
    AddBlockComposite();
    AddPiece(laymortest::Rect(0, 0, 30, 10), 2);
    // One set of the composite fits, as the composite geometry would count it.
    NestingHooks().CountCompositeSets = [](PieceRecord*, int, double) { return 1; };
    // The composite pass offers one composite only: a short run of 2 seconds, at 100 %.
    struct Case {
        // With a composite, 305 and 405 run the 5 minutes at 90 % first and the composite pass
        // after it, 505 the other way round. 150 makes only the short composite run, at the
        // efficiency given, and 250 only the plain 50 minutes.
        int code;
        std::vector<int> seconds;
        std::vector<double> efficiencies;
    } cases[] = {{305, {300, 2}, {90, 100}},
                 {405, {300, 2}, {90, 100}},
                 {505, {2, 300}, {100, 90}},
                 {150, {2}, {90}},
                 {250, {3000}, {90}}};
    for (const Case& c : cases) {
        Recorder r;
        UseRecorder(r);
        RunNestingPasses(0, c.code, 90.0);
        EXPECT_EQ(r.seconds, c.seconds) << c.code;
        EXPECT_EQ(r.efficiencies, c.efficiencies) << c.code;
        EXPECT_EQ(EngineNesting().CompositePass, 0);
        // The last pass may have built its world from other components, so the next run must not
        // reuse it.
        EXPECT_EQ(EngineNesting().NestingWorldStale, 1);
    }
}

TEST_F(PassesTest, ReNestingOffersWhatLiesOnTheMarker)
{
    PieceRecord* a = AddPiece(laymortest::Rect(0, 0, 20, 10), 5);
    PieceRecord* b = AddPiece(laymortest::Rect(0, 0, 15, 10), 5);
    // Two copies of a and one of b, 30 apart so that they do not overlap. Of the 5 ordered each,
    // only these may be offered again.
    for (int i = 0; i < 3; ++i) {
        PlacedItem item;
        item.piece = i < 2 ? a : b;
        item.transform.dx = 30.0 * i;
        UpdateItemBounds(AppendPlacedItem(item), 0);
    }
    Recorder r;
    UseRecorder(r);
    EngineNesting().ReNestMode = 1;
    RunEngineNesting(0, -5, 100.0, true);
    EXPECT_EQ(r.quantities[0], 2);  // two copies of a lie on the marker
    EXPECT_EQ(r.quantities[4], 1);
    EXPECT_TRUE(r.insts.empty());  // every item was taken off before the run
    // The mode holds for one run; left set, the next run would clear the marker again.
    EXPECT_EQ(EngineNesting().ReNestMode, 0);
}

TEST_F(PassesTest, FixedItemsKeepTheirCutChainsThroughARun)
{
    PieceRecord* a = AddPiece(laymortest::Rect(0, 0, 20, 10), 3);
    a->cutChain.count = 4;
    a->cutChain.tool = 7;
    PlacedItem item;
    item.piece = a;
    item.transform.dx = 5;
    item.transform.dy = 5;
    item.foldCode = -4;
    const int n = AppendPlacedItem(item);
    UpdateItemBounds(n, 0);
    // Differs from the piece's 7 on purpose: only then does the 9 after the run prove that the
    // item's chain was kept and not fetched from the piece.
    Marker().Items.items[0].cutChain.tool = 9;  // its own chain, not the piece's
    Recorder r;
    UseRecorder(r);
    r.resultCount = 2;
    // The first result is the fixed item itself: moved by 5, a 20 x 10 piece has its centre at
    // (15, 10). The second is new and gets the piece's chain and no fold.
    r.result = {{0, 15, 10, 0, 0, 0}, {0, 60, 30, 0, 0, 0}};
    RunEngineNesting(0, -5, 100.0, true);
    ASSERT_EQ(Marker().Items.count, 2);
    EXPECT_EQ(Marker().Items.items[0].cutChain.tool, 9);
    EXPECT_EQ(Marker().Items.items[0].foldCode, -4);
    EXPECT_EQ(Marker().Items.items[1].cutChain.tool, 7);
    EXPECT_EQ(Marker().Items.items[1].foldCode, 0);
}

}  // namespace

namespace {

using namespace laymor;

// A sample order (samples/markers, one item a line) opened as a marker: one piece per
// item with its demand ordered; the strip's height is the marker's width.
void OpenSampleOrder(const std::string& name)
{
    std::ifstream in(platform::testing::SourceFolder("samples/markers") / name);
    std::string line;
    const std::regex height("\"strip_height\": ([0-9.]+)"), demand("\"demand\": ([0-9]+)"),
        turns("\"allowed_orientations\": \\[([^\\]]*)\\]"), data("\"data\": \\[\\[(.*)\\]\\]"),
        point("(-?[0-9.]+), (-?[0-9.]+)");
    double width = 0, reach = 0;
    std::smatch m;
    while (std::getline(in, line)) {
        if (std::regex_search(line, m, height))
            width = std::stod(m[1]);
        // A line without a demand describes no item; the line with the strip height may be one of
        // these, so it is read first.
        if (!std::regex_search(line, m, demand))
            continue;
        const int quantity = std::stoi(m[1]);
        std::regex_search(line, m, turns);
        const std::string angles = m[1];
        // 90 is looked for before 180 because a list with quarter turns names 180 too and would
        // otherwise be taken for half turns only.
        const int rotation = angles.find("90") != std::string::npos    ? 4
                             : angles.find("180") != std::string::npos ? 2
                                                                       : 1;
        std::regex_search(line, m, data);
        // Kept as a named string: the iterator below points into it, and m is tied to the current
        // line.
        const std::string points = m[1];
        std::vector<InterfacePoint> outline;
        for (std::sregex_iterator it(points.begin(), points.end(), point), end; it != end; ++it)
            outline.push_back({std::stod((*it)[1]), std::stod((*it)[2])});
        PieceRecord* p = laymortest::MakePiece(outline);
        p->quantity = quantity;
        p->rotationAllowance = rotation;
        AppendPiece(p);
        // Adds each piece's width plus 100 for every copy, so the length does not limit the run: a
        // piece 30 wide ordered 3 times adds 390.
        reach += (p->Points()[p->maxXIndex].x - p->Points()[p->minXIndex].x + 100) * quantity;
    }
    MarkerState& mk = Marker();
    mk.MarkerLength = reach;
    mk.MarkerWidth = width;
    mk.FabricLayers = 1;
    mk.NestingWindow = {0, reach, 0, width, 1};
}

class SampleOrderTest : public laymortest::MarkerTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SampleOrderTest, TheEnginePlacesTheWholeOrderValidly)
{
    OpenSampleOrder(GetParam());
    // A file that cannot be opened just yields no lines, and the checks below would pass on an
    // empty marker; this stops the test instead.
    ASSERT_GT(Marker().Pieces.count, 0);
    // This fixture does not derive from RealEngineTest, so it sets the round limit itself.
    NSetSearch(NSearch::ByTime, 2);
    RunNestingPasses(0, -1, 100.0);
    ExpectValidMarker();
    ExpectOrderPlaced();
}
INSTANTIATE_TEST_SUITE_P(Samples, SampleOrderTest,
                         ::testing::Values("garments.json", "sharp.json", "interlock.json"));

}  // namespace
