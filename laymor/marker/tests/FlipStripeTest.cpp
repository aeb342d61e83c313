// Flipping the selection and stripe adjustment: the edge cases of both as tables and
// small scenes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "laymor/marker/Flipping.h"
#include "laymor/marker/Internals.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/OverlapTest.h"
#include "laymor/marker/StripeAdjust.h"
#include "laymor/marker/UndoSnapshots.h"
#include "laymor/testing/MarkerTest.h"

using namespace laymor;
using laymortest::MakePiece;
using laymortest::MarkerTest;
using laymortest::PlacePiece;
using laymortest::Rect;

namespace {

constexpr double kPi = 3.14159265358979323846;

class EditTest : public laymortest::EditingMarkerTest {
public:
    void SetUp() override
    {
        EditingMarkerTest::SetUp();
        Marker().FabricLayers = 4;
    }
    // A right triangle with its right angle at the bottom left, placed and selected.
    int PlaceSelected(double dx, double dy, double size = 10)
    {
        PieceRecord* piece = MakePiece({{0, 0}, {size, 0}, {0, size}});
        piece->flipAllowance = 1;
        piece->quantity = 10;
        int index = PlacePiece(piece, dx, dy);
        UpdateItemBounds(index, 0);
        ItemAt(index)->flags |= ItemSelected;
        return index;
    }
};

TEST_F(EditTest, TwoItemsFlippedLeftRightWithinTheirBoxExchangePlaces)
{
    int a = PlaceSelected(20, 20);
    int b = PlaceSelected(40, 20);
    ASSERT_EQ(FlipSelectedItems(0, 1, 1, 0), 1);
    EXPECT_NEAR(ItemAt(a)->minX, 40, 1e-9);
    EXPECT_NEAR(ItemAt(b)->minX, 20, 1e-9);
    EXPECT_NEAR(ItemAt(a)->minY, 20, 1e-9);
    EXPECT_EQ(ItemAt(a)->transform.flipped, 1);
    EXPECT_NEAR(ItemAt(a)->transform.angle, kPi, 1e-12);
    EXPECT_EQ(Marker().MarkerModified, 1);
    // In place each stays where it is, mirrored.
    ASSERT_EQ(FlipSelectedItems(0, 1, 1, 1), 1);
    EXPECT_NEAR(ItemAt(a)->minX, 40, 1e-9);
    EXPECT_NEAR(ItemAt(b)->minX, 20, 1e-9);
    EXPECT_EQ(ItemAt(a)->transform.flipped, 0);
}

TEST_F(EditTest, TopBottomWithinTheBoxReflectsAboutItsMiddle)
{
    int a = PlaceSelected(20, 20);
    int b = PlaceSelected(20, 50);
    ASSERT_EQ(FlipSelectedItems(1, 0, 0, 0), 1);
    EXPECT_NEAR(ItemAt(a)->minY, 50, 1e-9);
    EXPECT_NEAR(ItemAt(b)->minY, 20, 1e-9);
    EXPECT_NEAR(ItemAt(a)->maxX, 30, 1e-9);  // the right edge stays
}

TEST_F(EditTest, RefusedFlips)
{
    struct Case {
        const char* name;
        int foldA, foldB, selectB, vertical, limitRotation, flipAllowance, expected;
    };
    const Case cases[] = {
        {"a single item folded up flips top to bottom", DirUp, 0, 0, 1, 0, 1, 1},
        {"two items, one folded up, do not flip top to bottom", DirUp, 0, 1, 1, 0, 1, 0},
        {"two items, one folded up, flip left to right", DirUp, 0, 1, 0, 0, 1, 1},
        {"two items, one folded left, do not flip left to right", DirLeft, 0, 1, 0, 0, 1, 0},
        {"a corner fold refuses a single flip", DirLeftUp, 0, 0, 1, 0, 1, 0},
        {"a corner fold in the selection refuses", 0, DirRightDown, 1, 0, 0, 1, 0},
        {"Limit Rotation and a piece that may not be flipped", 0, 0, 0, 1, 1, 0, 0},
        {"without Limit Rotation it flips", 0, 0, 0, 1, 0, 0, 1},
        {"nothing selected", 0, 0, -1, 1, 0, 1, 0},
    };
    for (const Case& c : cases) {
        laymortest::ResetLaymorState();
        SetUp();
        int a = PlaceSelected(0, 0);
        int b = PlaceSelected(50, 50);
        ItemAt(a)->foldCode = c.foldA;
        ItemAt(b)->foldCode = c.foldB;
        if (c.selectB <= 0)
            ItemAt(b)->flags &= ~ItemSelected;
        if (c.selectB < 0)
            ItemAt(a)->flags &= ~ItemSelected;
        ItemAt(a)->piece->flipAllowance = c.flipAllowance;
        Marker().LimitRotation = c.limitRotation;
        const PlacementTransform before = ItemAt(a)->transform;
        EXPECT_EQ(FlipSelectedItems(c.vertical, 1, 1, 0), c.expected) << c.name;
        if (c.expected == 0) {
            EXPECT_EQ(ItemAt(a)->transform.flipped, before.flipped) << c.name;
            EXPECT_EQ(ItemAt(a)->transform.dx, before.dx) << c.name;
        }
    }
}

TEST_F(EditTest, AFlippedItemsCutChainRunsBackwardsFromTheMirroredPoint)
{
    std::vector<InterfacePoint> decagon;
    for (int i = 0; i < 10; ++i)
        decagon.push_back({5 + 5 * std::cos(2 * kPi * i / 10), 5 + 5 * std::sin(2 * kPi * i / 10)});
    int index = PlacePiece(MakePiece(decagon), 30, 30);
    UpdateItemBounds(index, 0);
    ItemAt(index)->flags |= ItemSelected;
    ItemAt(index)->cutChain = {3, 10, 1, nullptr};
    ASSERT_EQ(FlipSelectedItems(1, 0, 0, 0), 1);
    EXPECT_EQ(ItemAt(index)->cutChain.start, ~7);
}

TEST_F(EditTest, StripeCandidatesAreTakenInOrderWithinTheWindow)
{
    // Two items; the candidates: one 0.002 beyond the window, one onto the other item, one free.
    MarkerState& m = Marker();
    m.Stripes.yStep = 5;
    m.Stripes.xStep = 5;
    m.StripeAdjust = 1;
    int a = PlaceSelected(0, 0);
    int b = PlaceSelected(30, 0);
    ItemAt(b)->flags &= ~ItemSelected;
    double candidates[kStripeCandidates][2] = {{-0.002, 0}, {30, 0}, {5, 5}};
    for (int k = 3; k < kStripeCandidates; ++k)
        candidates[k][0] = candidates[k][1] = 1000;
    EXPECT_EQ(ApplyStripeOffsets(candidates, 1), 1);  // the candidate past the window is never taken
    EXPECT_NEAR(ItemAt(a)->minX, 5, 1e-9);
    EXPECT_NEAR(ItemAt(a)->minY, 5, 1e-9);
    // Through the command: one undo level and the move onto the piece's stripe relation
    // (the point 1, 1 from the grid's origin; the item's centre is at 10, 10).
    PieceRecord* piece = ItemAt(a)->piece;
    piece->stripeMatchMode = 100;
    piece->stripeOffsetX = 1;
    piece->stripeOffsetY = 1;
    EXPECT_EQ(AdjustSelectionToStripes(), 1);
    EXPECT_NEAR(ItemAt(a)->minX, 6, 1e-9);
    EXPECT_NEAR(ItemAt(a)->minY, 6, 1e-9);
    EXPECT_EQ(Undo().size, 1);
}

TEST_F(EditTest, AllCandidatesBlocked)
{
    struct Case {
        const char* name;
        double xStep, yStep;
        int slid;
        double expectX, expectY;  // where the item stays when it did not slide
    };
    // Every candidate lands on the blocker's corner; with one stripe direction the selection
    // slides along it to the nearest free place (a short way only: there is one along x,
    // none along y); where none is near, the free item stays where it was.
    const Case cases[] = {
        {"horizontal stripes only: slides along them to the free place", 0, 5, 1, 0, 0},
        {"vertical stripes only: no free place near along them, stays put", 5, 0, 0, 0, 0},
        {"both directions: stays put rather than onto the blocker", 5, 5, 0, 0, 0},
    };
    for (const Case& c : cases) {
        laymortest::ResetLaymorState();
        SetUp();
        MarkerState& m = Marker();
        m.Stripes.xStep = c.xStep;
        m.Stripes.yStep = c.yStep;
        int a = PlaceSelected(0, 0);
        int b = PlaceSelected(38, 0);
        ItemAt(b)->flags &= ~ItemSelected;
        double candidates[kStripeCandidates][2];
        for (auto& k : candidates) {
            k[0] = 30;
            k[1] = 0;
        }
        EXPECT_EQ(ApplyStripeOffsets(candidates, 1), 1) << c.name;
        EXPECT_EQ(TestItemOverlap(a, 0), 0) << c.name;
        EXPECT_NEAR(ItemAt(a)->minY, c.expectY, 1e-9) << c.name;
        if (c.slid) {
            // Moved back along the stripes, off the blocker, not farther than it had to.
            EXPECT_LT(ItemAt(a)->maxX, 38.0) << c.name;
            EXPECT_GT(ItemAt(a)->maxX, 36.5) << c.name;
            EXPECT_EQ(TestItemOverlap(a, 0), 0) << c.name;
        } else {
            EXPECT_NEAR(ItemAt(a)->minX, c.expectX, 1e-9) << c.name;
        }
    }
}

TEST_F(EditTest, RelatePieceToStripesNeedsStripeAdjust)
{
    Marker().Stripes.xStep = 5;
    int a = PlaceSelected(0, 0);
    int opened = -1;
    DisplayHooks().RelatePieceToStripesDialog = [&](int item) { opened = item; };
    RelatePieceToStripes();
    EXPECT_EQ(opened, -1);
    Marker().StripeAdjust = 1;
    RelatePieceToStripes();
    EXPECT_EQ(opened, a);
}

TEST_F(EditTest, NotchesOfAnEdge)
{
    PieceRecord* piece = MakePiece(Rect(0, 0, 10, 5));
    InternalBlock internals(5);
    const double at[][2] = {{10, 0}, {6, 0}, {0, 0}, {3, 0.0015}, {3, 0.5}};
    for (int k = 0; k < 5; ++k) {
        internals[static_cast<std::size_t>(k)].kind = NotchT;
        internals[static_cast<std::size_t>(k)].x = at[k][0];
        internals[static_cast<std::size_t>(k)].y = at[k][1];
    }
    int indices[kMaxEdgeNotches];
    // The edge from point 0 (0, 0) to point 1 (10, 0): its start in, its end out, sorted.
    ASSERT_EQ(CollectEdgeNotches(piece, 0, &internals, nullptr, indices), 3);
    EXPECT_EQ(indices[0], 2);
    EXPECT_EQ(indices[1], 3);
    EXPECT_EQ(indices[2], 1);
    // The next edge starts at (10, 0): the notch there is its own.
    ASSERT_EQ(CollectEdgeNotches(piece, 1, &internals, nullptr, indices), 1);
    EXPECT_EQ(indices[0], 0);
    FreePieceRecord(piece, 1);
}

}  // namespace

namespace {

// Vertical stripes only: the selection slides up and down them. Near the top of the marker,
// its way to free fabric would leave the marker: it stays where it was instead.
TEST_F(EditTest, TheSlideAlongTheStripesNeverLeavesTheMarker)
{
    MarkerState& m = Marker();
    m.Stripes.xStep = 5;
    const int a = PlaceSelected(0, 136);
    // A band across the whole width, right of a and onto the candidate's place.
    const int band = PlacePiece(MakePiece(Rect(12, 0, 40, 150)), 0, 0);
    UpdateItemBounds(band, 0);
    ASSERT_EQ(TestItemOverlap(a, 0), 0);
    double candidates[kStripeCandidates][2];
    for (auto& k : candidates) {
        k[0] = 5;
        k[1] = 0;
    }
    EXPECT_EQ(ApplyStripeOffsets(candidates, 1), 1);
    EXPECT_NEAR(ItemAt(a)->minX, 0, 1e-9);
    EXPECT_NEAR(ItemAt(a)->minY, 136, 1e-9);
    EXPECT_LE(ItemAt(a)->maxY, m.MarkerWidth + 1e-9);
    EXPECT_EQ(TestItemOverlap(a, 0), 0);
}

}  // namespace
