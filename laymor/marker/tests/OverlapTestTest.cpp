// The overlap test of placed items: its edge cases as a table, the outline crossing and
// segment tests, and agreement with GEOS on random placed pieces with holes, folds,
// plies, blocks and notches.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <random>
#include <vector>

#include "laymor/marker/Internals.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/OverlapGeometry.h"
#include "laymor/marker/OverlapTest.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/Placement.h"
#include "laymor/testing/MarkerGeos.h"
#include "laymor/testing/MarkerTest.h"

using namespace laymor;
using laymortest::HoledSquare;
using laymortest::MakePiece;
using laymortest::MarkerTest;
using laymortest::PlacePiece;
using laymortest::Rect;

namespace {

constexpr double kPi = 3.14159265358979323846;

// The editing marker with its repaints and flashes recorded.
class OverlapTest : public laymortest::EditingMarkerTest {
public:
    void SetUp() override
    {
        EditingMarkerTest::SetUp();
        MarkerDisplayHooks& hooks = DisplayHooks();
        hooks.FlashRect = [this](const BoardRect&, int times) { flashes += times; };
        hooks.GetVisibleWindow = [](double* x0, double* y0, double* x1, double* y1) {
            *x0 = 0;
            *y0 = 0;
            *x1 = 200;
            *y1 = 150;
        };
    }
    int Place(const std::vector<InterfacePoint>& outline, double dx, double dy, double angle = 0,
              int flipped = 0)
    {
        int index = PlacePiece(MakePiece(outline), dx, dy, angle, flipped);
        UpdateItemBounds(index, 0);
        return index;
    }
    // The board's parts told to be painted again since the last look.
    static int Repaints()
    {
        const BoardDamage damage = TakeBoardDamage();
        return static_cast<int>(damage.rects.size()) + (damage.whole ? 1 : 0);
    }
    int flashes = 0;
};

TEST_F(OverlapTest, EdgeCases)
{
    struct Case {
        const char* name;
        std::function<int(OverlapTest&)> build;  // returns the item to test
        int expected;
    };
    const Case cases[] = {
        {"right edge 0.0005 beyond the marker is inside",
         [](OverlapTest& t) { return t.Place(Rect(0, 0, 10, 10), 190.0005, 0); }, 0},
        {"right edge 0.002 beyond the marker is outside",
         [](OverlapTest& t) { return t.Place(Rect(0, 0, 10, 10), 190.002, 0); }, 1},
        {"two items of 2 plies on a spread of 4 never overlap",
         [](OverlapTest& t) {
             Marker().FabricLayers = 4;
             int a = t.Place(Rect(0, 0, 10, 10), 20, 20);
             int b = t.Place(Rect(0, 0, 10, 10), 25, 25);
             ItemAt(a)->layers = 2;
             ItemAt(b)->layers = 2;
             return a;
         },
         0},
        {"2 and 3 plies reserved on a spread of 4 are tested",
         [](OverlapTest& t) {
             Marker().FabricLayers = 4;
             int a = t.Place(Rect(0, 0, 10, 10), 20, 20);
             int b = t.Place(Rect(0, 0, 10, 10), 25, 25);
             ItemAt(a)->layers = 2;
             ItemAt(b)->layers = 3;
             return a;
         },
         1},
        {"a piece inside the hole of another is free",
         [](OverlapTest& t) {
             PlacePiece(HoledSquare(30, 5), 10, 10);
             UpdateItemBounds(0, 0);
             return t.Place(Rect(0, 0, 10, 10), 20, 20);
         },
         0},
        {"the holed piece itself is free of a piece in its hole",
         [](OverlapTest& t) {
             PlacePiece(HoledSquare(30, 5), 10, 10);
             UpdateItemBounds(0, 0);
             t.Place(Rect(0, 0, 10, 10), 20, 20);
             return 0;
         },
         0},
        {"a piece over the holed piece's material overlaps",
         [](OverlapTest& t) {
             PlacePiece(HoledSquare(30, 5), 10, 10);
             UpdateItemBounds(0, 0);
             return t.Place(Rect(0, 0, 4, 4), 10.5, 10.5);
         },
         1},
        {"a piece exactly on top of an identical piece overlaps",
         [](OverlapTest& t) {
             t.Place(Rect(0, 0, 10, 10), 20, 20);
             return t.Place(Rect(0, 0, 10, 10), 20, 20);
         },
         1},
        {"side by side, touching, no overlap",
         [](OverlapTest& t) {
             t.Place(Rect(0, 0, 10, 10), 20, 20);
             return t.Place(Rect(0, 0, 10, 10), 30, 20);
         },
         0},
        {"a small piece inside a large one overlaps",
         [](OverlapTest& t) {
             t.Place(Rect(0, 0, 30, 30), 20, 20);
             return t.Place(Rect(0, 0, 5, 5), 30, 30);
         },
         1},
    };
    for (const Case& c : cases) {
        laymortest::ResetLaymorState();
        SetUp();
        const int index = c.build(*this);
        EXPECT_EQ(TestItemOverlap(index, 0), c.expected) << c.name;
        EXPECT_EQ((ItemAt(index)->flags & ItemOverlaps) != 0, c.expected == 1) << c.name;
    }
}

TEST_F(OverlapTest, LegalIntersectionIsIgnoredByOthersAndKeptOnlyWhileOverlapping)
{
    int a = Place(Rect(0, 0, 10, 10), 20, 20);
    int b = Place(Rect(0, 0, 10, 10), 25, 25);
    ASSERT_EQ(TestItemOverlap(b, 0), 1);
    ItemAt(b)->flags |= ItemLegalIntersection;
    EXPECT_EQ(TestItemOverlap(a, 0), 0);  // b does not count for others
    EXPECT_EQ(TestItemOverlap(b, 0), 1);
    EXPECT_TRUE(ItemAt(b)->flags & ItemLegalIntersection);  // kept while it overlaps
    MoveItemAndRetest(b, 0, 20, 0, 1);
    EXPECT_FALSE(ItemAt(b)->flags & ItemOverlaps);
    EXPECT_FALSE(ItemAt(b)->flags & ItemLegalIntersection);  // lost once free
    EXPECT_EQ(Marker().MarkerModified, 1);
}

TEST_F(OverlapTest, AnUnmarkedItemLosesItsLegalMarkWhenTested)
{
    int a = Place(Rect(0, 0, 10, 10), 20, 20);
    Place(Rect(0, 0, 10, 10), 25, 25);
    ItemAt(a)->flags |= ItemLegalIntersection;
    EXPECT_EQ(TestItemOverlap(a, 0), 1);
    EXPECT_FALSE(ItemAt(a)->flags & ItemLegalIntersection);
}

TEST_F(OverlapTest, FoldedItemsAreTestedInTheirMirroredVariants)
{
    // An L at the marker's bottom-left corner, folded there: its mirror images fill the
    // notch of the L. A square in the notch overlaps only a mirror image.
    const std::vector<InterfacePoint> ell{{0, 0}, {20, 0}, {20, 5}, {5, 5}, {5, 20}, {0, 20}};
    Marker().FabricLayers = 4;
    int folded = Place(ell, 0, 0);
    int square = Place(Rect(0, 0, 4, 4), 15.5, 15.5);
    EXPECT_EQ(TestItemOverlap(square, 0), 0);
    EXPECT_EQ(TestItemOverlap(folded, 0), 0);
    for (int fold : {DirLeftDown, DirDown, DirLeft}) {
        ItemAt(folded)->foldCode = fold;
        EXPECT_EQ(TestItemOverlap(square, 0), 1) << fold;
        EXPECT_EQ(TestItemOverlap(folded, 0), 1) << fold;
        // The item is left as it was placed.
        EXPECT_EQ(ItemAt(folded)->transform.flipped, 0);
        EXPECT_EQ(ItemAt(folded)->transform.angle, 0.0);
        EXPECT_NEAR(ItemAt(folded)->maxX, 20, 1e-9);
    }
    // Folded down, the image is the L mirrored top to bottom: a square in the lower right
    // lies beside both the L and its image.
    ItemAt(folded)->foldCode = DirDown;
    ItemAt(square)->transform.dx = 15.5;
    ItemAt(square)->transform.dy = 5.5;
    UpdateItemBounds(square, 0);
    EXPECT_EQ(TestItemOverlap(square, 0), 0);
    ItemAt(folded)->foldCode = DirLeft;  // mirrored left to right it is covered
    EXPECT_EQ(TestItemOverlap(square, 0), 1);
}

TEST_F(OverlapTest, ACornerFoldIsTestedInFourVariantsAndStopsAtTheFirstOverlap)
{
    // Each variant other than the item as placed is made by recomputing the item's
    // bounds, which brings the board transform up to date: count those.
    const std::vector<InterfacePoint> ell{{0, 0}, {20, 0}, {20, 5}, {5, 5}, {5, 20}, {0, 20}};
    Marker().FabricLayers = 4;
    int folded = Place(ell, 0, 0);
    ItemAt(folded)->foldCode = DirLeftDown;
    int square = Place(Rect(0, 0, 4, 4), 60, 60);
    int updates = 0;
    DisplayHooks().UpdateBoardTransform = [&] { ++updates; };
    EXPECT_EQ(TestItemOverlap(folded, 0), 0);
    EXPECT_EQ(updates, 4);  // the test's own, then the variants 3, 2 and 1
    ItemAt(square)->transform.dx = 15.5;
    ItemAt(square)->transform.dy = 15.5;
    UpdateItemBounds(square, 0);
    updates = 0;
    EXPECT_EQ(TestItemOverlap(folded, 0), 1);
    EXPECT_EQ(updates, 2);  // the half turn, tested first, overlaps: no more variants
}

TEST_F(OverlapTest, WhileNestingAnItemBeyondTheWindowOverlapsAndNothingIsRedrawn)
{
    MarkerState& m = Marker();
    m.NestingWindow = {0, 100, 0, 150, 1};
    int a = Place(Rect(0, 0, 10, 10), 120, 20);
    m.NestingBusyState = 2;
    Repaints();
    EXPECT_EQ(TestItemOverlap(a, 1), 1);
    EXPECT_EQ(Repaints(), 0);
    // Idle, the same item is parked beside the window and not tested: its mark goes.
    m.NestingBusyState = 0;
    EXPECT_EQ(TestItemOverlap(a, 1), 0);
    EXPECT_FALSE(ItemAt(a)->flags & ItemOverlaps);
    EXPECT_EQ(Repaints(), 1);
}

TEST_F(OverlapTest, AnItemThatHitsAnUnselectedOneIsFlashed)
{
    Place(Rect(0, 0, 10, 10), 20, 20);
    int b = Place(Rect(0, 0, 10, 10), 25, 25);
    ItemAt(b)->flags |= ItemSelected;
    EXPECT_EQ(TestItemOverlap(b, 1), 1);
    EXPECT_EQ(flashes, 4);
    Marker().MarkerDisplayFlags |= DisplayNoOverlapFlash;
    TestItemOverlap(b, 1);
    EXPECT_EQ(flashes, 4);
}

TEST_F(OverlapTest, ProtrudingNotchesCount)
{
    // A notch standing 1 cm out of the right side of a square reaches into its neighbour.
    PieceRecord* notched = MakePiece(Rect(0, 0, 10, 10));
    InternalObject& notch = laymortest::AddInternal(notched, NotchT, 10, 5, 11, 5);
    int a = PlacePiece(notched, 20, 20);
    UpdateItemBounds(a, 0);
    int b = Place(Rect(0, 0, 10, 10), 30.5, 20);
    EXPECT_EQ(TestItemOverlap(a, 0), 1);
    EXPECT_EQ(TestItemOverlap(b, 0), 1);
    Marker().WithNotchesBump = 0;
    EXPECT_EQ(TestItemOverlap(a, 0), 0);
    // A V notch whose point stands beyond the marker leaves it (a T notch's segment
    // starts on the outline).
    Marker().WithNotchesBump = 1;
    ItemAt(b)->transform.dx = 100;
    UpdateItemBounds(b, 0);
    MoveItemAndRetest(a, 1, 189.5 - 20, 0, 0);
    EXPECT_EQ(TestItemOverlap(a, 0), 0);
    notch.kind = NotchV;
    notch.size = 0.6;
    EXPECT_EQ(TestItemOverlap(a, 0), 1);
}

TEST_F(OverlapTest, DetectIntersectionsMarksEveryItem)
{
    Place(Rect(0, 0, 10, 10), 20, 20);
    Place(Rect(0, 0, 10, 10), 25, 25);
    Place(Rect(0, 0, 10, 10), 60, 20);
    ItemAt(2)->flags |= ItemSelected | ItemOverlaps;
    EXPECT_EQ(DetectIntersections(0, 0, 1), 1);
    EXPECT_TRUE(ItemAt(0)->flags & ItemOverlaps);
    EXPECT_TRUE(ItemAt(1)->flags & ItemOverlaps);
    EXPECT_FALSE(ItemAt(2)->flags & (ItemOverlaps | ItemSelected));
    EXPECT_EQ(DetectIntersections(2, 0, 0), 0);
}

TEST_F(OverlapTest, TheWholeMarkerCheckFindsWhatEachItemsTestFinds)
{
    // 150 random pieces (the check indexes the neighbours from 64 items on) of all sizes.
    std::mt19937 random(99);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int k = 0; k < 150; ++k) {
        const double w = 1 + 12 * unit(random) * unit(random), h = 1 + 12 * unit(random);
        Place(Rect(0, 0, w, h), 180 * unit(random), 130 * unit(random), 2 * kPi * unit(random));
    }
    DetectIntersections(0, 0, 0);
    std::vector<int> marked;
    for (int k = 0; k < Marker().Items.count; ++k)
        marked.push_back((ItemAt(k)->flags & ItemOverlaps) != 0);
    int overlapping = 0;
    for (int k = 0; k < Marker().Items.count; ++k) {
        EXPECT_EQ(TestItemOverlap(k, 0), marked[static_cast<std::size_t>(k)]) << k;
        overlapping += marked[static_cast<std::size_t>(k)];
    }
    EXPECT_GT(overlapping, 10);
    EXPECT_LT(overlapping, 140);
}

// The marks after each edit, with nothing tested by the edit itself: both items of an
// overlap marked, an item left by the other or no longer seeing it (a legal mark) free, an
// edit while nesting runs caught up after it; an item far from every edit keeps even a stale
// mark (the first call took the marks as they stood), also when it takes another place in
// the table.
TEST_F(OverlapTest, MarksAroundChangedItemsFollowEachEdit)
{
    MarkerState& m = Marker();
    const int a = Place(Rect(0, 0, 10, 10), 20, 20);
    const int far = Place(Rect(0, 0, 10, 10), 150, 100);
    const int b = Place(Rect(0, 0, 10, 10), 40, 20);
    ItemAt(far)->flags |= ItemOverlaps;
    EXPECT_EQ(MarkOverlapsAroundChangedItems(), 0);
    const struct {
        const char* what;
        std::function<void()> edit;
        int items;
        bool a, b;
    } cases[] = {
        {"a moved over b", [&] { MoveItem(a, 15, 0); }, 3, true, true},
        {"a moved off b", [&] { MoveItem(a, -15, 0); }, 3, false, false},
        {"b turned over a",
         [&] {
             MoveItem(b, -12, 0);
             ItemAt(b)->transform.angle += 0.5;
             UpdateItemBounds(b, 0);
         },
         3, true, true},
        {"b marked legal", [&] { ItemAt(b)->flags |= ItemLegalIntersection; }, 3, false, true},
        {"b's legal mark taken", [&] { ItemAt(b)->flags &= ~ItemLegalIntersection; }, 3, true, true},
        {"b moved off while nesting",
         [&] {
             m.NestingBusyState = 1;
             MoveItem(b, 30, 0);
             EXPECT_EQ(MarkOverlapsAroundChangedItems(), 0);
             EXPECT_TRUE(ItemAt(a)->flags & ItemOverlaps);
             m.NestingBusyState = 0;
         },
         3, false, false},
        {"b put back over a and taken away",
         [&] {
             MoveItem(b, -30, 0);
             EXPECT_EQ(MarkOverlapsAroundChangedItems(), 1);
             RemovePlacedItem(b, 0);
         },
         2, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.edit();
        MarkOverlapsAroundChangedItems();
        ASSERT_EQ(m.Items.count, c.items);
        EXPECT_EQ((ItemAt(a)->flags & ItemOverlaps) != 0, c.a);
        if (c.items > b) {
            EXPECT_EQ((ItemAt(b)->flags & ItemOverlaps) != 0, c.b);
        }
        EXPECT_TRUE(ItemAt(far)->flags & ItemOverlaps);
    }
    RemovePlacedItem(a, 0);
    EXPECT_EQ(MarkOverlapsAroundChangedItems(), 0);
    EXPECT_TRUE(ItemAt(0)->flags & ItemOverlaps) << "the far item, now first in the table";
}

// The marks after changes that move no item, with nothing tested by the change itself: a
// piece's outline edited where it lies within the same box, a notch standing into another
// item counted or not, the marker narrowed under an item and widened again, the plies
// (two items on plies of their own lie on one again when the marker has one ply).
// An item none of them can reach keeps even a stale mark, until the notch settings change,
// which reach every item.
TEST_F(OverlapTest, MarksAroundChangedItemsFollowChangesThatMoveNoItem)
{
    MarkerState& m = Marker();
    m.WithNotchesBump = 1;
    // An L whose corner stays free for the square placed in it.
    const std::vector<InterfacePoint> ell = {{0, 0}, {10, 0}, {10, 3}, {3, 3}, {3, 10}, {0, 10}};
    const int l = Place(ell, 20, 20);
    const int square = Place(Rect(0, 0, 2, 2), 26.5, 26.5);
    const int top = Place(Rect(0, 0, 10, 10), 100, 135);
    const int notched = Place(Rect(0, 0, 10, 10), 60, 60);
    const int met = Place(Rect(0, 0, 10, 10), 71, 60);
    laymortest::AddInternal(ItemAt(notched)->piece, NotchV, 10, 5, 11.5, 5, 0.4);
    const int far = Place(Rect(0, 0, 10, 10), 150, 80);
    DetectIntersections(0, 0, 0);
    ItemAt(far)->flags |= ItemOverlaps;
    EXPECT_EQ(MarkOverlapsAroundChangedItems(), 0);
    ASSERT_TRUE(ItemAt(notched)->flags & ItemOverlaps);
    ASSERT_FALSE(ItemAt(square)->flags & ItemOverlaps);
    const auto turnEll = [&](bool over) {
        PieceRecord* piece = ItemAt(l)->piece;
        for (int k = 0; k < piece->pointCount; ++k)
            piece->points[static_cast<std::size_t>(k)] =
                over ? InterfacePoint{10 - ell[static_cast<std::size_t>(k)].x,
                                      10 - ell[static_cast<std::size_t>(k)].y}
                     : ell[static_cast<std::size_t>(k)];
        UpdatePieceGeometry(piece);
    };
    const struct {
        const char* what;
        std::function<void()> change;
        std::vector<std::pair<int, bool>> marks;
        bool farKept;
    } cases[] = {
        {"the L turned a half turn within its box, over the square",
         [&] { turnEll(true); },
         {{l, true}, {square, true}, {top, false}},
         true},
        {"the L turned back", [&] { turnEll(false); }, {{l, false}, {square, false}}, true},
        {"the marker narrowed under the top item",
         [&] { m.MarkerWidth = 144; },
         {{top, true}, {l, false}},
         true},
        {"the marker widened again", [&] { m.MarkerWidth = 150; }, {{top, false}}, true},
        {"the L turned over the square, each on a ply of its own of two",
         [&] {
             m.FabricLayers = 2;
             ItemAt(l)->layers = 1;
             ItemAt(square)->layers = 1;
             turnEll(true);
         },
         {{l, false}, {square, false}},
         true},
        {"one ply again", [&] { m.FabricLayers = 1; }, {{l, true}, {square, true}}, true},
        {"the notches counted no more",
         [&] { m.WithNotchesBump = 0; },
         {{notched, false}, {met, false}},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        MarkOverlapsAroundChangedItems();
        for (const auto& [item, marked] : c.marks)
            EXPECT_EQ((ItemAt(item)->flags & ItemOverlaps) != 0, marked) << item;
        EXPECT_EQ((ItemAt(far)->flags & ItemOverlaps) != 0, c.farKept);
        if (!c.farKept) {
            for (int k = 0; k < m.Items.count; ++k)
                EXPECT_EQ(TestItemOverlap(k, 0), (ItemAt(k)->flags & ItemOverlaps) != 0) << k;
        }
    }
}

// Random edits of 150 random pieces (moves, turns, removals, additions, a third of the
// marker moved at once, which tests through the neighbour grid): after each, every item's
// mark is what its own test finds.
TEST_F(OverlapTest, MarksAroundChangedItemsAgreeWithEachItemsTest)
{
    MarkerState& m = Marker();
    m.WithNotchesBump = 1;
    std::mt19937 random(5);
    std::uniform_real_distribution<double> unit(0, 1);
    const auto place = [&] {
        const double w = 1 + 12 * unit(random) * unit(random), h = 1 + 12 * unit(random);
        Place(Rect(0, 0, w, h), 180 * unit(random), 130 * unit(random), 2 * kPi * unit(random));
    };
    for (int k = 0; k < 150; ++k)
        place();
    DetectIntersections(0, 0, 0);
    MarkOverlapsAroundChangedItems();
    const auto pick = [&] { return static_cast<int>(unit(random) * m.Items.count); };
    const auto shift = [&](int i) { MoveItem(i, 30 * unit(random) - 15, 30 * unit(random) - 15); };
    int marked = 0;
    for (int round = 0; round < 60; ++round) {
        switch (round % 5) {
        case 0: shift(pick()); break;
        case 1: {
            const int i = pick();
            ItemAt(i)->transform.angle += 1.0;
            UpdateItemBounds(i, 0);
            break;
        }
        case 2: RemovePlacedItem(pick(), 0); break;
        case 3: place(); break;
        default:
            for (int i = 0; i < m.Items.count; i += 3)
                shift(i);
        }
        MarkOverlapsAroundChangedItems();
        std::vector<int> marks;
        for (int k = 0; k < m.Items.count; ++k)
            marks.push_back((ItemAt(k)->flags & ItemOverlaps) != 0);
        for (int k = 0; k < m.Items.count; ++k) {
            EXPECT_EQ(TestItemOverlap(k, 0), marks[static_cast<std::size_t>(k)])
                << "round " << round << " item " << k;
            marked += marks[static_cast<std::size_t>(k)];
        }
    }
    EXPECT_GT(marked, 60 * 10);
}

// Small moves of one item over its neighbours, as the nudges after a shot make them, each
// place tested twice: inside a retest scope (the edges that crossed last tried first, the
// places found free known) every answer and every item's placing come out as without one,
// also where another item was laid over the place meanwhile; and the crossing the first
// tests name proves each outline pair crossing while it holds.
TEST_F(OverlapTest, RetestsInsideAScopeAnswerAsWithout)
{
    auto CentreX = [](const PlacedItem& it) { return (it.minX + it.maxX) / 2; };
    auto CentreY = [](const PlacedItem& it) { return (it.minY + it.maxY) / 2; };
    auto wavy = [](double w, double h, int points, double waves) {
        std::vector<InterfacePoint> outline;
        for (int i = 0; i < points; ++i) {
            const double t = 2 * kPi * i / points, r = 1 + 0.08 * std::sin(waves * t);
            outline.push_back({w * (1 + r * std::cos(t)), h * (1 + r * std::sin(t))});
        }
        return outline;
    };
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int k = 0; k < 24; ++k)
        Place(wavy(3 + 6 * unit(random), 2 + 5 * unit(random), 40 + 20 * (k % 4), 5 + k % 3),
              8 + 150 * unit(random), 8 + 110 * unit(random), 2 * kPi * unit(random), k % 2);
    // The scope counts while nesting runs (the window holds the whole marker here).
    MarkerState& m = Marker();
    m.NestingWindow = {0, 200, 0, 150, 1};
    m.NestingBusyState = 1;
    const std::vector<PlacedItem> start(m.Items.items.begin(), m.Items.items.begin() + m.Items.count);
    struct Trace {
        std::vector<int> answers;
        std::vector<double> places;
    };
    auto nudge = [&](bool scoped) {
        std::copy(start.begin(), start.end(), Marker().Items.items.begin());
        Trace trace;
        for (int item = 0; item < m.Items.count; ++item) {
            std::optional<OverlapRetestScope> scope;
            if (scoped)
                scope.emplace();
            // The moves twice over (the second time the places found free are known), then
            // once more with another item laid over this one's place (they are not).
            const int other = (item + 1) % m.Items.count;
            const PlacedItem otherKept = *ItemAt(other);
            for (int pass = 0; pass < 3; ++pass) {
                if (pass == 2)
                    MoveItem(other, CentreX(*ItemAt(item)) - CentreX(otherKept),
                             CentreY(*ItemAt(item)) - CentreY(otherKept));
                for (int i = -2; i <= 2; ++i)
                    for (int j = -2; j <= 2; ++j) {
                        MoveItem(item, 0.3 * i, 0.3 * j);
                        trace.answers.push_back(TestItemOverlap(item, 0));
                        trace.answers.push_back(TestItemOverlap(item, 0));
                        MoveItem(item, -0.3 * i, -0.3 * j);
                    }
            }
            *ItemAt(other) = otherKept;
            const PlacedItem& it = *ItemAt(item);
            trace.places.insert(trace.places.end(),
                                {it.minX, it.minY, it.maxX, it.maxY, it.transform.dx, it.transform.dy,
                                 it.transform.mirrorY, it.transform.angle});
        }
        return trace;
    };
    const Trace plain = nudge(false), scoped = nudge(true);
    EXPECT_EQ(plain.answers, scoped.answers);
    ASSERT_EQ(plain.places.size(), scoped.places.size());
    EXPECT_EQ(std::memcmp(plain.places.data(), scoped.places.data(), plain.places.size() * sizeof(double)),
              0);
    int overlaps = 0;
    for (const int a : plain.answers)
        overlaps += a;
    EXPECT_GT(overlaps, 50);
    EXPECT_LT(overlaps, static_cast<int>(plain.answers.size()) - 50);
    m.NestingBusyState = 0;

    // The crossing named proves a crossing wherever it holds, whatever else moved.
    PieceRecord* a = MakePiece(wavy(6, 4, 60, 5));
    PieceRecord* b = MakePiece(wavy(5, 5, 48, 7));
    for (int i = 0; i < b->pointCount; ++i)
        b->points[static_cast<std::size_t>(i)].x += 9;
    UpdatePieceGeometry(b);
    OutlineCrossing crossing;
    ASSERT_EQ(PieceOutlinesCrossAt(a, b, 0, &crossing), 1);
    EXPECT_GE(crossing.edgeA, 0);
    PieceRecord* moved = MakePiece(wavy(6, 4, 60, 5));
    int held = 0;
    for (int k = 0; k < 200; ++k) {
        const double dx = 3 * unit(random) - 1.5, dy = 3 * unit(random) - 1.5;
        for (int i = 0; i < moved->pointCount; ++i)
            moved->points[static_cast<std::size_t>(i)] = {a->points[static_cast<std::size_t>(i)].x + dx,
                                                          a->points[static_cast<std::size_t>(i)].y + dy};
        UpdatePieceGeometry(moved);
        if (OutlineCrossingHolds(moved, crossing)) {
            ++held;
            EXPECT_EQ(PieceOutlinesCross(moved, b, 0), 1) << dx << " " << dy;
        }
    }
    EXPECT_GT(held, 20);
    EXPECT_LT(held, 200);
    for (PieceRecord* r : {a, b, moved})
        FreePieceRecord(r, 1);
}

TEST_F(OverlapTest, PieceOutlinesCross)
{
    auto square = [](double x0, double y0, double size) {
        PieceRecord* r = MakePiece(Rect(x0, y0, x0 + size, y0 + size));
        return r;
    };
    struct Case {
        const char* name;
        double ax, ay, as, bx, by, bs;
        int edgeOnly, expected;
    };
    const Case cases[] = {
        {"0.0005 apart: the box test", 0, 0, 10, 10.0005, 0, 10, 0, 0},
        {"sharing a whole edge", 0, 0, 10, 10, 0, 10, 0, 0},
        {"touching along part of an edge", 0, 0, 10, 10, 2, 3, 0, 0},
        {"touching along part of an edge, edges only", 0, 0, 10, 10, 2, 3, 1, 0},
        {"overlapping by half", 0, 0, 10, 5, 0, 10, 0, 1},
        {"overlapping by half, crossing off the corner", 0, 0, 10, 5, 3, 10, 0, 1},
        {"wholly inside", 0, 0, 10, 2, 2, 3, 0, 0},
        {"meeting at a corner", 0, 0, 10, 10, 10, 10, 0, 0},
    };
    for (const Case& c : cases) {
        PieceRecord* a = square(c.ax, c.ay, c.as);
        PieceRecord* b = square(c.bx, c.by, c.bs);
        EXPECT_EQ(PieceOutlinesCross(a, b, c.edgeOnly), c.expected) << c.name;
        FreePieceRecord(a, 1);
        FreePieceRecord(b, 1);
    }
}

TEST_F(OverlapTest, OutlinesAlongEachOtherAreDecidedWithoutABoardAndInDoubtCross)
{
    PieceRecord* big = MakePiece(Rect(0, 0, 10, 10));
    PieceRecord* touching = MakePiece(Rect(10, 2, 13, 5));
    PieceRecord* overlapping = MakePiece(Rect(8, 2, 10, 5));  // shares part of the right edge
    // A two-point record along a triangle's long edge: it has no region, so no answer but
    // "crossing".
    PieceRecord* triangle = MakePiece({{0, 0}, {10, 0}, {0, 10}});
    PieceRecord* line = MakePiece({{2, 8}, {5, 5}});
    DisplayHooks().WorldToScreenX = nullptr;  // no board: the regions use pixels of their own
    EXPECT_EQ(PieceOutlinesCross(big, touching, 0), 0);
    EXPECT_EQ(PieceOutlinesCross(big, overlapping, 0), 1);
    EXPECT_EQ(PieceOutlinesCross(triangle, line, 0), 1);
    EXPECT_EQ(PieceOutlinesCross(triangle, line, 1), 0);  // edges only: runs along never count
    for (PieceRecord* r : {big, touching, overlapping, triangle, line})
        FreePieceRecord(r, 1);
}

TEST_F(OverlapTest, SegmentCrossings)
{
    const std::vector<InterfacePoint> across{{0, 0}, {10, 10}};
    const std::vector<InterfacePoint> other{{0, 10}, {10, 0}};
    const std::vector<InterfacePoint> endTouch{{10, 10}, {20, 0}};
    const std::vector<InterfacePoint> parallel{{0, 1}, {10, 11}};
    EXPECT_EQ(SegmentsCrossSegments(across.data(), 2, other.data(), 2), 1);
    EXPECT_EQ(SegmentsCrossSegments(across.data(), 2, endTouch.data(), 2), 0);
    EXPECT_EQ(SegmentsCrossSegments(across.data(), 2, parallel.data(), 2), 0);
    PieceRecord* square = MakePiece(Rect(0, 0, 10, 10));
    const std::vector<InterfacePoint> poking{{12, 5}, {8, 5}};
    const std::vector<InterfacePoint> insideEnd{{5, 5}, {6, 6}, {20, 20}, {30, 30}};
    const std::vector<InterfacePoint> outside{{12, 5}, {15, 5}};
    EXPECT_EQ(SegmentsCrossOutline(poking.data(), 2, square), 1);
    EXPECT_EQ(SegmentsCrossOutline(outside.data(), 2, square), 0);
    EXPECT_EQ(SegmentsCrossOutline(insideEnd.data(), 4, square), 1);  // point 1 lies inside
    square->isBlock = 1;
    EXPECT_EQ(SegmentsCrossOutline(insideEnd.data(), 4, square), 0);
    FreePieceRecord(square, 1);
}

// --- Agreement with GEOS -------------------------------------------------------------

using Geos = laymortest::MarkerGeos;

// A star-shaped outline about (0, 0) of n points, radius between r0 and r1.
std::vector<InterfacePoint> Star(std::mt19937& random, int n, double r0, double r1)
{
    std::uniform_real_distribution<double> radius(r0, r1);
    std::vector<InterfacePoint> p;
    for (int i = 0; i < n; ++i) {
        const double t = 2 * kPi * i / n;
        const double r = radius(random);
        p.push_back({r * std::cos(t), r * std::sin(t)});
    }
    return p;
}

struct RandomItem {
    std::vector<InterfacePoint> shell;
    std::vector<InterfacePoint> hole;  // empty: none
    InterfacePoint notchBase{}, notchEnd{};
    bool notch = false;
    bool block = false;
    int layers = 0;
    int fold = 0;
};

// The placed outline of an item as the model has it now, and its fold images.
std::vector<std::vector<InterfacePoint>> PlacedImages(int index, const std::vector<InterfacePoint>& stored)
{
    const PlacedItem& item = *ItemAt(index);
    std::vector<InterfacePoint> placed = stored;
    PlacementTransform t = item.transform;
    ApplyPlacementToPoints(placed.data(), static_cast<int>(placed.size()), &t, 0);
    std::vector<std::vector<InterfacePoint>> images{placed};
    const double cx = item.minX + item.maxX, cy = item.minY + item.maxY;
    auto mirror = [&](bool x, bool y) {
        std::vector<InterfacePoint> m = placed;
        for (InterfacePoint& q : m) {
            if (x)
                q.x = cx - q.x;
            if (y)
                q.y = cy - q.y;
        }
        return m;
    };
    const int f = item.foldCode;
    if (f >= DirLeftUp && f <= DirRightDown) {
        images.push_back(mirror(true, false));
        images.push_back(mirror(false, true));
        images.push_back(mirror(true, true));
    } else if (f == DirLeft || f == DirRight) {
        images.push_back(mirror(true, false));
    } else if (f == DirUp || f == DirDown) {
        images.push_back(mirror(false, true));
    }
    return images;
}

TEST_F(OverlapTest, AgreesWithGeosOnRandomPlacedPieces)
{
    Geos geos;
    std::mt19937 random(106);
    std::uniform_real_distribution<double> unit(0, 1);
    MarkerState& m = Marker();
    laymortest::SetSheet(400, 150);
    m.FabricLayers = 4;
    int tested = 0, overlapping = 0, inHoles = 0;
    for (int pair = 0; tested < 500 && pair < 5000; ++pair) {
        laymortest::ResetLaymorState();
        SetUp();
        laymortest::SetSheet(400, 150);
        m.FabricLayers = 4;
        RandomItem spec[2];
        for (RandomItem& s : spec) {
            const double size = 5 + 15 * unit(random);
            s.shell = Star(random, 6 + static_cast<int>(random() % 15), size * 0.6, size);
            if (unit(random) < 0.3)
                s.hole = Star(random, 5 + static_cast<int>(random() % 5), size * 0.2, size * 0.45);
            s.block = unit(random) < 0.1;
            s.layers = unit(random) < 0.2 ? 1 + static_cast<int>(random() % 3) : 0;
            if (!s.block && unit(random) < 0.3) {
                const InterfacePoint& base = s.shell[0];
                const double len = std::hypot(base.x, base.y);
                s.notch = true;
                s.notchBase = base;
                const double out = 0.5 + 1.5 * unit(random);
                s.notchEnd = {base.x + base.x / len * out, base.y + base.y / len * out};
            }
        }
        // Now and then a small second piece goes into the first one's hole.
        const bool intoHole = !spec[0].hole.empty() && unit(random) < 0.6;
        if (intoHole) {
            spec[1].shell = Star(random, 6 + static_cast<int>(random() % 6), 0.5, 2.0);
            spec[1].hole.clear();
            spec[1].notch = false;
        }
        // The first item at the marker's bottom-left, sometimes folded there; the second near it.
        const double r0 = 25;
        const double x1 = 40 + 30 * unit(random), y1 = 40 + 30 * unit(random);
        for (int k = 0; k < 2; ++k) {
            RandomItem& s = spec[k];
            PieceRecord* piece = MakePiece(s.shell);
            piece->isBlock = s.block ? 1 : 0;
            if (!s.hole.empty()) {
                piece->holes = new HoleBlock{MakePiece(s.hole)};
                piece->holeCount = 1;
                UpdatePieceGeometry(piece);
            }
            if (s.notch) {
                laymortest::AddInternal(piece, NotchT, s.notchBase.x, s.notchBase.y, s.notchEnd.x,
                                        s.notchEnd.y);
            }
            const double angle = unit(random) < 0.5 ? 2 * kPi * unit(random) : kPi / 2 * (random() % 4);
            const int flipped = unit(random) < 0.3 ? 1 : 0;
            const double x = k == 0 ? r0 : x1 + 20 * (unit(random) - 0.5);
            const double y = k == 0 ? r0 : y1 + 20 * (unit(random) - 0.5);
            int index = PlacePiece(piece, x, y, angle, flipped);
            ItemAt(index)->layers = s.layers;
            UpdateItemBounds(index, 0);
            if (k == 0) {
                // Folded items lie against the fabric edge they are folded at.
                const int folds[] = {0, 0, DirLeft, DirDown, DirLeftDown};
                const int fold = s.block ? 0 : folds[random() % 5];
                if (fold != 0) {
                    const PlacedItem& it = *ItemAt(index);
                    MoveItem(index, -it.minX, -it.minY);
                    ItemAt(index)->foldCode = fold;
                }
            }
            if (k == 1 && intoHole) {
                // At the hole's centre, give or take a little.
                std::vector<InterfacePoint> centre{{0, 0}};
                PlacementTransform t = ItemAt(0)->transform;
                ApplyPlacementToPoints(centre.data(), 1, &t, 0);
                const PlacedItem& it = *ItemAt(index);
                MoveItem(index, centre[0].x + 4 * (unit(random) - 0.5) - (it.minX + it.maxX) / 2,
                         centre[0].y + 4 * (unit(random) - 0.5) - (it.minY + it.maxY) / 2);
            } else if (k == 1) {
                // The second item near the first one's reach.
                const PlacedItem& first = *ItemAt(0);
                const PlacedItem& it = *ItemAt(index);
                const double tx =
                    first.minX + (first.maxX - first.minX) * unit(random) - (it.maxX - it.minX) / 2;
                const double ty =
                    first.minY + (first.maxY - first.minY) * unit(random) - (it.maxY - it.minY) / 2;
                MoveItem(index, std::max(tx, 0.0) + 30 * unit(random) * unit(random) - it.minX,
                         std::max(ty, 0.0) + 30 * unit(random) * unit(random) - it.minY);
            }
        }
        // What GEOS says: the material of each (fold images united, holes out) shares
        // more than a film; blocks count only when their outlines cross; a protruding
        // notch counts when it reaches into the other's outline.
        const bool plies = spec[0].layers > 0 && spec[1].layers > 0 && spec[0].layers + spec[1].layers <= 4;
        GEOSGeometry* material[2] = {nullptr, nullptr};
        GEOSGeometry* shells[2] = {nullptr, nullptr};
        std::vector<std::vector<InterfacePoint>> notchLines[2];
        for (int k = 0; k < 2; ++k) {
            const auto images = PlacedImages(k, spec[k].shell);
            std::vector<std::vector<InterfacePoint>> holeImages;
            if (!spec[k].hole.empty())
                holeImages = PlacedImages(k, spec[k].hole);
            for (std::size_t v = 0; v < images.size(); ++v) {
                GEOSGeometry* g = geos.Polygon(images[v], holeImages.empty() ? nullptr : &holeImages[v]);
                GEOSGeometry* s = geos.Polygon(images[v], nullptr);
                material[k] = material[k] == nullptr ? g : geos.Union(material[k], g);
                shells[k] = shells[k] == nullptr ? s : geos.Union(shells[k], s);
            }
            if (spec[k].notch) {
                const auto bases = PlacedImages(k, {spec[k].notchBase});
                const auto ends = PlacedImages(k, {spec[k].notchEnd});
                for (std::size_t v = 0; v < bases.size(); ++v) {
                    InterfacePoint b = bases[v][0], e = ends[v][0];
                    notchLines[k].push_back({b, {b.x + (e.x - b.x) * 0.9, b.y + (e.y - b.y) * 0.9}});
                }
            }
        }
        const double shared = geos.IntersectionArea(material[0], material[1]);
        const double gap = geos.Distance(material[0], material[1]);
        bool expected, ambiguous;
        if (spec[0].block || spec[1].block) {
            // Image by image: two outlines cross when they share area and neither holds
            // the other.
            expected = false;
            ambiguous = false;
            const auto images0 = PlacedImages(0, spec[0].shell);
            const auto images1 = PlacedImages(1, spec[1].shell);
            for (const auto& i0 : images0)
                for (const auto& i1 : images1) {
                    GEOSGeometry* g0 = geos.Polygon(i0, nullptr);
                    GEOSGeometry* g1 = geos.Polygon(i1, nullptr);
                    GEOSGeometry* edge0 = geos.Boundary(g0);
                    GEOSGeometry* edge1 = geos.Boundary(g1);
                    const bool inside = geos.Contains(g0, g1) || geos.Contains(g1, g0);
                    const double area = geos.IntersectionArea(g0, g1);
                    if (!inside && area > 0.01)
                        expected = true;
                    if (geos.Distance(edge0, edge1) < 0.05 && !(!inside && area > 0.05))
                        ambiguous = true;
                    for (GEOSGeometry* g : {g0, g1, edge0, edge1})
                        geos.Destroy(g);
                }
        } else {
            expected = shared > 0.01;
            ambiguous = (shared > 0 && shared < 0.05) || (!expected && gap < 0.3);
            for (int k = 0; k < 2 && !expected; ++k)
                for (const auto& line : notchLines[k]) {
                    GEOSGeometry* l = geos.Line(line[0], line[1]);
                    const double reach = geos.IntersectionLength(l, shells[1 - k]);
                    const double near = geos.Distance(l, shells[1 - k]);
                    geos.Destroy(l);
                    if (reach > 0.01)
                        expected = true;
                    else if (reach > 0 || near < 0.05)
                        ambiguous = true;
                }
            if (!expected)  // notch against notch is not modelled here
                ambiguous = ambiguous || (!notchLines[0].empty() && !notchLines[1].empty());
        }
        if (plies)
            expected = false, ambiguous = false;
        for (GEOSGeometry* g : {material[0], material[1], shells[0], shells[1]})
            geos.Destroy(g);
        if (ambiguous)
            continue;
        ++tested;
        overlapping += expected ? 1 : 0;
        inHoles += intoHole && !expected ? 1 : 0;
        const int got = TestItemOverlap(1, 0);
        EXPECT_EQ(got, expected ? 1 : 0)
            << "pair " << pair << " blocks " << spec[0].block << spec[1].block << " holes "
            << !spec[0].hole.empty() << !spec[1].hole.empty() << " notches " << spec[0].notch << spec[1].notch
            << " fold " << ItemAt(0)->foldCode << " plies " << spec[0].layers << spec[1].layers << " shared "
            << shared << " gap " << gap;
        EXPECT_EQ(TestItemOverlap(0, 0), got) << "pair " << pair << " the other way";
    }
    EXPECT_EQ(tested, 500);
    EXPECT_GT(inHoles, 20);  // pieces lying free in a hole
    EXPECT_GT(overlapping, 100);
    EXPECT_LT(overlapping, 400);
}

}  // namespace
