// The compact arrangement and the fitting it stands on: free areas on the raster, regions
// fitted by trials, the hole filler (it repeats exactly from its seed), the selection's
// fitting commands, the rotating and settling shots, and whole runs on laid markers judged
// by GEOS (no overlap, the used length never longer, everything inside the window, the
// counts unchanged).
#include <geos_c.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "laymor/marker/Counting.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/OverlapTest.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/markerfile/MarkerFileState.h"
#include "laymor/nesting/OwnNesting.h"
#include "laymor/placement/CompactArrangement.h"
#include "laymor/placement/FitRaster.h"
#include "laymor/placement/FreeAreaFitting.h"
#include "laymor/placement/FreeAreas.h"
#include "laymor/placement/SelectionFitting.h"
#include "laymor/placement/Shooting.h"
#include "laymor/testing/MarkerGeos.h"
#include "laymor/testing/MarkerTest.h"
#include "platform/keys.h"

using namespace laymor;
using laymortest::MakePiece;
using laymortest::Rect;
using Outline = std::vector<InterfacePoint>;

namespace {

constexpr double kPi = 3.14159265358979323846;

using laymortest::Classic;

class PlacementMovesTest : public laymortest::MarkerTest {
public:
    void SetUp() override
    {
        MarkerTest::SetUp();
        MarkerState& m = Marker();
        m.MarkerLength = 200;
        m.MarkerWidth = 100;
        m.FabricLayers = 1;
        m.NestingWindow = {0, 200, 0, 100, 0};
        m.PieceGap = 0.1;
    }
    // The hole filler as a compact arrangement runs it, its strip the 50 x 50 window.
    static void FillWithinTheFrame()
    {
        Marker().NestingBusyState = 4;
        OwnNestingState& f = OwnNesting();
        f.StripX0 = f.GapY0 = 0;
        f.StripX1 = f.GapY1 = 50;
    }
    // A piece of `quantity` copies, one placed at (dx, dy) when asked; the item's index or
    // the piece's.
    int Place(const Outline& outline, double dx, double dy, bool selected = false, int quantity = 1,
              int rotation = 1)
    {
        PieceRecord* piece = MakePiece(outline);
        piece->quantity = quantity;
        piece->rotationAllowance = rotation;
        AppendPiece(piece);
        PlacedItem item;
        item.piece = piece;
        item.transform.dx = dx;
        item.transform.dy = dy;
        item.flags = selected ? ItemSelected : 0;
        const int index = AppendPlacedItem(item);
        UpdateItemBounds(index, 0);
        CountPlacedInstances(FindPieceIndex(piece));
        return index;
    }
    // Four bars round a 30 x 30 hole at (10, 10); the top bar `top` high.
    void Frame(double top)
    {
        Place(Rect(0, 0, 50, 10), 0, 0);
        Place(Rect(0, 0, 50, top), 0, 40);
        Place(Rect(0, 0, 10, 30), 0, 10);
        Place(Rect(0, 0, 10, 30), 40, 10);
    }
    double OverlapArea() const { return geos.OverlapArea(laymortest::PlacedOutlines()); }
    static double UsedLength()
    {
        double used = 0.0;
        for (int i = 0; i < Marker().Items.count; ++i)
            used = std::max<double>(used, ItemAt(i)->maxX);
        return used;
    }
    laymortest::MarkerGeos geos;
};

// A free-area search on a raster of 300 x 300 pixels over a 60 x 60 window.
class FreeAreaTest : public PlacementMovesTest {
public:
    void SetUp() override
    {
        PlacementMovesTest::SetUp();
        Marker().NestingWindow = {0, 60, 0, 60, 0};
        FitRasterState& fit = FitRaster();
        fit.gridMode = 1;
        platform::Rect raster;
        ASSERT_EQ(SetUpFitWorld(&raster, 1, nullptr), 1);
        ASSERT_EQ(raster.right, 300);
    }
};

TEST_F(FreeAreaTest, NarrowStripsAndTinyAreasGoAndContainedAreasMerge)
{
    struct Case {
        const char* name;
        std::vector<platform::Rect> free;  // the free pixels; everything else occupied
        int opening;
        int expectedCount;
        int expectedFirstCells;
    };
    const Case cases[] = {
        {"two rooms", {{10, 10, 60, 60}, {100, 100, 200, 120}}, 2, 2, 50 * 50},
        {"a strip narrower than the opening disappears",
         {{10, 10, 60, 60}, {100, 100, 200, 103}},
         2,
         1,
         2500},
        {"a speck under 3 pixels is dropped", {{10, 10, 60, 60}, {100, 100, 102, 102}}, 0, 1, 2500},
        {"an L whose arms label apart becomes one area",
         {{10, 10, 60, 20}, {10, 20, 20, 60}},
         0,
         1,
         50 * 10 + 10 * 40},
    };
    for (const Case& c : cases) {
        platform::Region free;
        for (const platform::Rect& r : c.free)
            free = free.Union(platform::Region::FromRect(r));
        platform::Rect rect{0, 0, 300, 300};
        platform::Region occupied = platform::Region::FromRect(rect).Subtract(free);
        Marker().NestingBusyState = 4;  // no centre choice
        FindFreeAreas(&occupied, &rect, c.opening, c.opening, 1, 0);
        Marker().NestingBusyState = 0;
        EXPECT_EQ(FreeAreas().count, c.expectedCount) << c.name;
        if (FreeAreas().count > 0) {
            int cells = 0;
            for (int i = 0; i < FreeAreas().count; ++i)
                cells = std::max(cells, FreeAreas().areas[static_cast<std::size_t>(i)].cells);
            EXPECT_EQ(cells, c.expectedFirstCells) << c.name;
        }
    }
}

TEST_F(FreeAreaTest, SmallestAreaFirstAndNoMoreThanTwoHundredLabels)
{
    // 20 x 15 rooms of 6 x 6 pixels: 300 connected pieces, only 200 labelled.
    platform::Region free;
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 15; ++j)
            free = free.Union(platform::Region::FromRect(4 + 12 * i, 4 + 12 * j, 10 + 12 * i, 10 + 12 * j));
    free = free.Union(platform::Region::FromRect(250, 250, 290, 290));
    platform::Rect rect{0, 0, 300, 300};
    LabelFreeAreas(&free, &rect, 1, 0);
    EXPECT_EQ(FreeAreas().count, kFreeAreaRoom);
    for (int i = 1; i < FreeAreas().count; ++i) {
        const FreeArea& a = FreeAreas().areas[static_cast<std::size_t>(i - 1)];
        const FreeArea& b = FreeAreas().areas[static_cast<std::size_t>(i)];
        EXPECT_LE(std::min(a.right - a.left, a.bottom - a.top),
                  std::max(b.right - b.left, b.bottom - b.top) + 2);
    }
    platform::Rect box;
    EXPECT_EQ(GetFreeArea(0, &box, 4, 4, 36, 0), 1);
    EXPECT_EQ(GetFreeArea(0, &box, 20, 4, 36, 0), 0);  // too narrow, the box still given
    EXPECT_EQ(box.right - box.left, 6 + 4);
    EXPECT_EQ(GetFreeArea(kFreeAreaRoom, &box, 1, 1, 1, 0), 0);
}

TEST_F(FreeAreaTest, AnIdleSearchWithoutAnAreaAtTheWindowsCentreFindsNone)
{
    platform::Rect rect{0, 0, 300, 300};
    platform::Region occupied =
        platform::Region::FromRect(rect).Subtract(platform::Region::FromRect(10, 10, 60, 60));
    FindFreeAreas(&occupied, &rect, 0, 0, 1, 0);
    EXPECT_EQ(FreeAreas().count, 0);
    rect = {0, 0, 300, 300};
    occupied = platform::Region::FromRect(rect).Subtract(platform::Region::FromRect(120, 120, 180, 180));
    FindFreeAreas(&occupied, &rect, 0, 0, 1, 0);
    EXPECT_EQ(FreeAreas().count, 1);
    EXPECT_NEAR(rect.left, 120, 1);  // cells on the 2-pixel grid
}

TEST_F(PlacementMovesTest, FitRegionByTrialsScansColumnsFirstAndRefusesATooSmallTarget)
{
    FitRasterState& fit = FitRaster();
    fit.gridMode = 1;
    platform::Rect raster;
    ASSERT_EQ(SetUpFitWorld(&raster, 1, nullptr), 1);
    Place(Rect(0, 0, 10, 10), 50, 50, true);
    const std::unique_ptr<platform::Region> own = CreateItemsRegion(0);
    ASSERT_NE(own, nullptr);
    const int w = own->Box().right - own->Box().left, h = own->Box().bottom - own->Box().top;
    int x, y, cx, cy;
    const platform::Region nothing = platform::Region::FromRect(0, 0, 1, 1);
    // Smaller than the region: nothing.
    EXPECT_EQ(FitRegionByTrials(&nothing, {0, 0, w - 1, h + 5}, &x, &y, &cx, &cy, 0, nullptr, 0), 0);
    // Slack 2 x 2 (n = 0): the full scan, columns first. A blocked corner pixel: the next
    // row of the first column is the place.
    const platform::Region corner = platform::Region::FromRect(100, 100, 101, 101);
    ASSERT_EQ(
        FitRegionByTrials(&corner, {100, 100, 100 + w + 2, 100 + h + 2}, &x, &y, &cx, &cy, 0, nullptr, 0), 1);
    EXPECT_EQ(x - w / 2, 100);
    EXPECT_EQ(y - h / 2, 101);
    // A blocked first column: the second column's first row.
    const platform::Region column = platform::Region::FromRect(100, 100, 101, 100 + h + 2);
    ASSERT_EQ(
        FitRegionByTrials(&column, {100, 100, 100 + w + 2, 100 + h + 2}, &x, &y, &cx, &cy, 0, nullptr, 0), 1);
    EXPECT_EQ(x - w / 2, 101);
    EXPECT_EQ(y - h / 2, 100);
}

// While nesting runs, a fit thins outlines to about a fit pixel (twice the curve tolerance
// at least): a rectangle keeps its corners only, a circle of 720 points a few dozen that
// stay within the tolerance of it, and the region a thinned circle makes differs from the
// full one on its rim alone. Idle, nothing is thinned.
TEST_F(PlacementMovesTest, FitsWhileNestingThinOutlinesToAFitPixel)
{
    FitRasterState& fit = FitRaster();
    fit.gridMode = 1;
    platform::Rect raster;
    ASSERT_EQ(SetUpFitWorld(&raster, 1, nullptr), 1);
    EXPECT_EQ(FitPixels().thinning, 0.0);
    Marker().NestingBusyState = 1;
    const double t = FitPixels().thinning;
    EXPECT_DOUBLE_EQ(t, std::max({fit.pixelX, fit.pixelY, 2 * Marker().FlatteningTolerance}));
    ASSERT_GT(t, 0.1);

    Outline square;
    for (int k = 0; k < 40; ++k)
        square.push_back({k < 10   ? k * 2.0
                          : k < 20 ? 20.0
                          : k < 30 ? (30 - k) * 2.0
                                   : 0.0,
                          k < 10   ? 0.0
                          : k < 20 ? (k - 10) * 2.0
                          : k < 30 ? 20.0
                                   : (40 - k) * 2.0});
    PieceRecord* rect = MakePiece(square);
    EXPECT_EQ(ThinnedOutlinePoints(rect, t), (std::vector<int>{0, 10, 20, 30}));

    Outline round;
    for (int k = 0; k < 720; ++k)
        round.push_back({30 + 10 * std::cos(k * kPi / 360), 30 + 10 * std::sin(k * kPi / 360)});
    PieceRecord* circle = MakePiece(round);
    const std::vector<int> kept = ThinnedOutlinePoints(circle, t);
    EXPECT_GE(kept.size(), 8u);
    EXPECT_LE(kept.size(), 60u);
    // Every point of the circle lies within two tolerances of the kept polygon (its nearest
    // edge): a point is dropped when it lies within one of a chord from the anchor.
    double worst = 0;
    for (const InterfacePoint& p : round) {
        double nearest = 1e9;
        for (std::size_t i = 0; i < kept.size(); ++i) {
            const InterfacePoint& a = round[static_cast<std::size_t>(kept[i])];
            const InterfacePoint& b = round[static_cast<std::size_t>(kept[(i + 1) % kept.size()])];
            const double l2 = (b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y);
            const double u =
                std::clamp(((p.x - a.x) * (b.x - a.x) + (p.y - a.y) * (b.y - a.y)) / l2, 0.0, 1.0);
            nearest = std::min(nearest, std::hypot(p.x - a.x - u * (b.x - a.x), p.y - a.y - u * (b.y - a.y)));
        }
        worst = std::max(worst, nearest);
    }
    EXPECT_LE(worst, 2 * t);
    EXPECT_GT(worst, t / 4) << "the circle is thinned";
    // The regions: the thinned one lies inside the full one but for rim pixels.
    const std::unique_ptr<platform::Region> thin = CreatePieceMinusHolesRegion(circle, -1, FitPixels());
    Marker().NestingBusyState = 0;
    const std::unique_ptr<platform::Region> full = CreatePieceMinusHolesRegion(circle, -1, FitPixels());
    ASSERT_NE(thin, nullptr);
    ASSERT_NE(full, nullptr);
    const long long rim =
        static_cast<long long>(std::ceil(2 * kPi * 10 / std::min(fit.pixelX, fit.pixelY))) * 2;
    EXPECT_LE(full->Subtract(*thin).PixelCount(), rim);
    EXPECT_LE(thin->Subtract(*full).PixelCount(), rim / 2);
    EXPECT_GT(full->PixelCount(), 3 * rim);
    // A piece within three tolerances of its first point gives no region.
    PieceRecord* speck = MakePiece(Rect(0, 0, t, t));
    Marker().NestingBusyState = 1;
    EXPECT_EQ(CreatePieceMinusHolesRegion(speck, -1, FitPixels()), nullptr);
    Marker().NestingBusyState = 0;
    for (PieceRecord* p : {rect, circle, speck})
        FreePieceRecord(p, 1);
}

// Pieces of the order still to place go into the holes of a laid marker; the same marker
// filled twice gives the same places, and nothing overlaps.
TEST_F(PlacementMovesTest, TheHoleFillerRepeatsExactlyWithoutOverlaps)
{
    auto fill = [&]() {
        laymortest::ResetLaymorState();
        SetUp();
        Marker().NestingWindow = {0, 50, 0, 50, 0};
        // A frame of four bars leaves a 30 x 30 hole; three small squares wait.
        Frame(10);
        PieceRecord* small = MakePiece(Rect(0, 0, 8, 8));
        small->quantity = 3;
        AppendPiece(small);
        Marker().NestingBusyState = 4;
        OwnNestingState& f = OwnNesting();
        f.StripX0 = 0;
        f.StripX1 = 50;
        f.GapY0 = 0;
        f.GapY1 = 50;
        int steps = 0, cursor = -1;
        for (int first = 1; FillFreeAreas(first, &cursor, 0, 0) && steps < 20; first = 0)
            ++steps;
        cursor = -99;
        EXPECT_EQ(FillFreeAreas(0, &cursor, 0, 0), 0);
        Marker().NestingBusyState = 0;
        std::vector<double> places;
        for (int i = 0; i < Marker().Items.count; ++i) {
            places.push_back(ItemAt(i)->minX);
            places.push_back(ItemAt(i)->minY);
        }
        return places;
    };
    const std::vector<double> first = fill();
    EXPECT_EQ(Marker().Items.count, 7);  // three squares in the hole
    EXPECT_LT(OverlapArea(), 1e-9);
    for (int i = 4; i < Marker().Items.count; ++i) {
        EXPECT_GT(ItemAt(i)->minX, 10 - 1e-6);
        EXPECT_LT(ItemAt(i)->maxX, 40 + 1e-6);
        EXPECT_GT(ItemAt(i)->minY, 10 - 1e-6);
        EXPECT_LT(ItemAt(i)->maxY, 40 + 1e-6);
    }
    const std::vector<double> second = fill();
    EXPECT_EQ(first, second);
}

TEST_F(PlacementMovesTest, SelectionFittingRefusals)
{
    EXPECT_EQ(ShootIntoWindow(0, 0, 0, 0, 200, 100, 1), -1);  // nothing selected
    EXPECT_EQ(SlideSelectionByRegions(0.0005, 0, 5), -1.0);   // no marker items
    const int a = Place(Rect(0, 0, 10, 10), 20, 20, true);
    EXPECT_EQ(SlideSelectionByRegions(0.0005, 0.0, 5), -1.0);  // no direction
    EXPECT_EQ(PlaceSelectionIntoHole(0), 1);                   // everything selected
    EXPECT_NEAR(ItemAt(a)->minX, 20, 1e-9);
}

TEST_F(PlacementMovesTest, PlaceSelectionIntoHoleFindsTheHole)
{
    Frame(60);
    Place(Rect(0, 0, 150, 100), 50, 0);
    const int s = Place(Rect(0, 0, 12, 12), 20, 3, true);  // overlapping the bottom bar
    ASSERT_EQ(TestItemOverlap(s, 0), 1);
    EXPECT_GE(PlaceSelectionIntoHole(0), 1);
    EXPECT_EQ(TestItemOverlap(s, 0), 0);
    EXPECT_LT(OverlapArea(), 1e-9);
    EXPECT_GT(ItemAt(s)->minX, 10 - 1e-6);
    EXPECT_LT(ItemAt(s)->maxX, 40 + 1e-6);
}

TEST_F(PlacementMovesTest, RotatingShotKeepsToTheAllowedTurns)
{
    // Allowance 3 with mask 0x4: 0 and pi only, never a quarter turn; nothing selected: 0.
    EXPECT_EQ(ShootSelectedItemsRotating(kPi, 0, 0, 0, TrialHalfTurnsOnly, 0, nullptr, 1, 1), 0.0);
    Place(Rect(0, 0, 10, 100), 0, 0);
    const int b = Place(Rect(0, 0, 30, 8), 80, 40, true, 1, 3);
    double score = -1;
    const double d = ShootSelectedItemsRotating(kPi, 0, 0, 0, TrialHalfTurnsOnly, 0, &score, 1, 1);
    EXPECT_GT(d, 0.001);
    const double a = std::fabs(std::remainder(ItemAt(b)->transform.angle, kPi));
    EXPECT_LT(a, 1e-9);
    EXPECT_EQ(TestItemOverlap(b, 0), 0);
    EXPECT_NEAR(ItemAt(b)->minX, 10.1, 0.002);
}

TEST_F(PlacementMovesTest, SettlingShotsMoveAnItemDownAndLeft)
{
    const int a = Place(Rect(0, 0, 10, 10), 50, 50);
    EXPECT_EQ(SettleItemByShots(a, 0, 0, -1, 0, 0, 200, 100, 0), 1);
    EXPECT_LT(ItemAt(a)->minX, 0.2);
    EXPECT_EQ(ItemAt(a)->flags & ItemSelected, 0);
}

// With the busy state 3 the position order is antisymmetric.
TEST_F(PlacementMovesTest, PositionOrderIsAntisymmetric)
{
    Classic rng{3};
    std::vector<PlacedItem> items;
    for (int i = 0; i < 40; ++i) {
        PlacedItem it;
        it.minX = rng.Uniform(0, 100);
        it.minY = rng.Uniform(0, 100);
        it.maxX = it.minX + rng.Uniform(1, 30);
        it.maxY = it.minY + rng.Uniform(1, 30);
        items.push_back(it);
    }
    items.push_back(items[0]);
    Marker().NestingBusyState = 3;
    for (const PlacedItem& l : items)
        for (const PlacedItem& r : items) {
            const int lr = CompareItemsByPosition(l, r), rl = CompareItemsByPosition(r, l);
            EXPECT_EQ(lr, -rl);
            const bool same = l.minX == r.minX && l.maxX == r.maxX && l.minY == r.minY && l.maxY == r.maxY;
            EXPECT_EQ(lr == 0, same);
        }
    Marker().NestingBusyState = 0;
}

TEST_F(PlacementMovesTest, NothingToCompactDoesNotStart)
{
    Marker().NestingWindow = {0, 200, 0, 100, 0};
    Place(Rect(0, 0, 10, 10), -20, 10);  // outside the window: no used length inside
    StartCompactArrangement(1, 0);
    EXPECT_EQ(Marker().NestingBusyState, 0);
}

TEST_F(PlacementMovesTest, OneItemIsSlidOnceRightAndTwiceLeft)
{
    laymor::MarkerFile().NestingMethod = NestStandardQuick;  // straight to the slides
    const int a = Place(Rect(0, 0, 10, 10), 60, 40);
    Marker().NestingBusyState = 3;
    StartCompactArrangement(1, 0);
    ASSERT_EQ(OwnNesting().NestingPhase, 4);
    int steps = 0;
    while (StepCompactArrangement())
        ++steps;
    EXPECT_EQ(steps, 1 + 1 + 2);  // state 4 once (and its end), state 5 twice
    EXPECT_EQ(Marker().NestingBusyState, 0);
    EXPECT_LT(ItemAt(a)->minX, 60);
}

TEST_F(PlacementMovesTest, TheScanningWindowDividesTheHeightIntoEqualRows)
{
    Place(Rect(0, 0, 40, 30), 0, 0);
    Place(Rect(0, 0, 40, 35), 50, 0);
    Marker().NestingBusyState = 3;
    StartCompactArrangement(1, 0);
    ASSERT_EQ(OwnNesting().NestingPhase, 1);
    StepCompactArrangement();
    EXPECT_NEAR(CompactArrangement().windowHeight, 25, 1e-9);
    Marker().NestingBusyState = 0;
    StepCompactArrangement();
}

// Whole runs on three laid markers.
TEST_F(PlacementMovesTest, CompactArrangementNeverLengthensNorOverlaps)
{
    for (int fixture = 0; fixture < 3; ++fixture) {
        laymortest::ResetLaymorState();
        SetUp();
        Classic rng{static_cast<unsigned>(11 + fixture)};
        // A loose grid of rectangles and triangles with gaps between them.
        int count = 0;
        for (int gx = 0; gx < 6; ++gx)
            for (int gy = 0; gy < 4; ++gy) {
                const double w = rng.Uniform(6, 16), h = rng.Uniform(6, 20);
                Outline o = (gx + gy + fixture) % 3 ? Rect(0, 0, w, h) : Outline{{0, 0}, {w, 0}, {0, h}};
                Place(o, 2 + gx * 30 + rng.Uniform(0, 8), 2 + gy * 24 + rng.Uniform(0, 2), false, 1,
                      fixture == 2 ? 3 : 1);
                ++count;
            }
        const double before = UsedLength();
        ASSERT_LT(OverlapArea(), 1e-9);
        Marker().NestingBusyState = 3;
        LockAllPieces();
        StartCompactArrangement(1, 0);
        int steps = 0;
        while (StepCompactArrangement() && steps < 5000)
            ++steps;
        EXPECT_EQ(Marker().NestingBusyState, 0) << fixture;
        EXPECT_EQ(Marker().Items.count, count) << fixture;
        EXPECT_LE(UsedLength(), before + 1e-6) << fixture;
        EXPECT_LT(OverlapArea(), 1e-6) << fixture;
        for (int i = 0; i < Marker().Items.count; ++i) {
            const PlacedItem& it = *ItemAt(i);
            EXPECT_GE(it.minX, -1e-6);
            EXPECT_GE(it.minY, -1e-6);
            EXPECT_LE(it.maxY, 100 + 1e-6);
        }
        std::printf("fixture %d: used length %.2f -> %.2f in %d steps\n", fixture, before, UsedLength(),
                    steps);
    }
}

// Escape during the slides: the run ends with the items as they are, the copies of each
// piece in bundle order.
TEST_F(PlacementMovesTest, StoppingFinishesWithTheTableInPieceAndBundleOrder)
{
    laymor::MarkerFile().NestingMethod = NestStandardQuick;
    PieceRecord* piece = MakePiece(Rect(0, 0, 10, 10));
    piece->quantity = 4;
    AppendPiece(piece);
    for (int k = 0; k < 4; ++k) {
        PlacedItem item;
        item.piece = piece;
        item.transform.dx = 20 + 15 * k;
        item.transform.dy = 30;
        item.bundle = 4 - k;
        UpdateItemBounds(AppendPlacedItem(item), 0);
    }
    Marker().NestingBusyState = 3;
    StartCompactArrangement(1, 0);
    ASSERT_EQ(StepCompactArrangement(), 1);
    Marker().NestingBusyState = 0;  // the stop command
    EXPECT_EQ(StepCompactArrangement(), 0);
    EXPECT_EQ(Marker().NestingBusyState, 0);
    for (int i = 1; i < Marker().Items.count; ++i)
        EXPECT_LE(ItemAt(i - 1)->bundle, ItemAt(i)->bundle);
}

TEST_F(PlacementMovesTest, CompactAreaFillsTheRectanglesHoles)
{
    Frame(10);
    PieceRecord* small = MakePiece(Rect(0, 0, 9, 9));
    small->quantity = 2;
    AppendPiece(small);
    const int steps = CompactAreaCommand(0, 0, 50, 50);
    EXPECT_GE(steps, 2);
    EXPECT_EQ(Marker().Items.count, 6);
    EXPECT_LT(OverlapArea(), 1e-9);
    EXPECT_EQ(Marker().NestingBusyState, 0);
}

}  // namespace

namespace {

// Straight and rotating shots among 200 seeded star outlines: no shot leaves an overlap
// (the model's test and GEOS agree), every piece stays inside the marker, and a straight shot
// stops at the piece gap (GEOS) unless a border stopped it.
TEST_F(PlacementMovesTest, ShotsAmongTwoHundredLeaveNoOverlap)
{
    Marker().MarkerLength = 400;
    Marker().NestingWindow = {0, 400, 0, 100, 0};
    Classic rng{21};
    auto star = [&](double r) { return laymortest::SeededStar(rng, r); };
    for (int gx = 0; gx < 25; ++gx)
        for (int gy = 0; gy < 8; ++gy)
            Place(star(rng.Uniform(2.5, 5)), 8 + gx * 16 + rng.Uniform(-2, 2),
                  7 + gy * 12.3 + rng.Uniform(-1, 1));
    ASSERT_EQ(Marker().Items.count, 200);
    int moved = 0, stoppedAtGap = 0;
    for (int shot = 0; shot < 36; ++shot) {
        const int b = Place(star(2), 16 + (shot % 12) * 32, 13 + (shot / 12) * 37, true, 1, shot % 3 + 1);
        if (DetectIntersections(b, 0, 0) != 0) {
            RemovePlacedItem(b, 0);
            continue;
        }
        const double angle = rng.Uniform(-kPi, kPi);
        const bool straight = shot % 3 == 0;
        const double d = straight ? ShootSelectedItems(WindowShotRequest(angle, 0, 0, 0, 1))
                                  : ShootSelectedItemsRotating(angle, shot % 2, 0, 0, 0, 0, nullptr, 1, 1);
        if (d > 0.001)
            ++moved;
        EXPECT_EQ(TestItemOverlap(b, 0), 0) << "shot " << shot;
        const PlacedItem& it = *ItemAt(b);
        EXPECT_GE(it.minX, -1e-6);
        EXPECT_GE(it.minY, -1e-6);
        EXPECT_LE(it.maxY, 100 + 1e-6);
        // A straight shot ends at the piece gap from what it met, measured along the shot (GEOS:
        // moved on by the gap less 0.001 it is still clear, by the gap plus 0.001 it touches),
        // unless a border stopped it.
        const Outline placed = laymortest::PlacedOutline(b);
        auto movedOn = [&](double by) {
            Outline o = placed;
            for (InterfacePoint& p : o) {
                p.x += by * std::cos(angle);
                p.y += by * std::sin(angle);
            }
            return geos.Polygon(o);
        };
        GEOSGeometry* pb = geos.Polygon(placed);
        GEOSGeometry* shorter = movedOn(Marker().PieceGap - 0.001);
        GEOSGeometry* longer = movedOn(Marker().PieceGap + 0.001);
        double nearShorter = 1e9, nearLonger = 1e9;
        for (int i = 0; i < b; ++i) {
            GEOSGeometry* pa = geos.Polygon(laymortest::PlacedOutline(i));
            EXPECT_LT(geos.IntersectionArea(pa, pb), 1e-9) << "shot " << shot << " against " << i;
            nearShorter = std::min(nearShorter, geos.Distance(pa, shorter));
            nearLonger = std::min(nearLonger, geos.Distance(pa, longer));
            geos.Destroy(pa);
        }
        geos.Destroy(pb);
        geos.Destroy(shorter);
        geos.Destroy(longer);
        const bool atBorder = it.minX < 0.2 || it.minY < 0.2 || it.maxY > 99.8 || it.maxX > 399.8;
        if (straight && d > 0.001 && !atBorder) {
            EXPECT_GT(nearShorter, 0.0) << "shot " << shot;
            EXPECT_EQ(nearLonger, 0.0) << "shot " << shot;
            ++stoppedAtGap;
        }
        RemovePlacedItem(b, 0);
    }
    EXPECT_GT(moved, 15);
    EXPECT_GE(stoppedAtGap, 4);
}

}  // namespace

namespace {

// An area big enough by its box and cells that the piece still does not fit: the call
// says to go on (1, cursor -1), keeps the area list, and the next call takes the next piece.
TEST_F(PlacementMovesTest, AnAreaWithoutAFittingOrientationHandsOnToTheNextPiece)
{
    Marker().NestingWindow = {0, 50, 0, 50, 0};
    Frame(10);
    Place(Rect(0, 0, 18, 18), 22, 22);  // the hole becomes an L with arms 12 wide
    PieceRecord* square = MakePiece(Rect(0, 0, 16, 16));
    square->quantity = 1;
    AppendPiece(square);
    PieceRecord* small = MakePiece(Rect(0, 0, 8, 8));
    small->quantity = 1;
    AppendPiece(small);
    FillWithinTheFrame();
    const int count = Marker().Items.count;
    int cursor = 0;
    EXPECT_EQ(FillFreeAreas(1, &cursor, 0, 0), 1);
    EXPECT_EQ(cursor, -1);
    EXPECT_EQ(FillFreeAreasState().areaCursor, -1);
    EXPECT_EQ(Marker().Items.count, count);
    EXPECT_EQ(FillFreeAreas(0, &cursor, 0, 0), 1);
    ASSERT_EQ(Marker().Items.count, count + 1);
    EXPECT_EQ(ItemAt(count)->piece, small);
    EXPECT_LT(OverlapArea(), 1e-9);
    cursor = -99;
    EXPECT_EQ(FillFreeAreas(0, &cursor, 0, 0), 0);
    EXPECT_EQ(FillFreeAreasState().occupied, nullptr);
    Marker().NestingBusyState = 0;
}

// A piece folded down may only be shot along x: at 100 degrees it goes along -x.
TEST_F(PlacementMovesTest, AFoldedDownPieceShotAtAHundredDegreesGoesLeft)
{
    const int a = Place(Rect(0, 0, 10, 10), 60, 0, true);
    ItemAt(a)->foldCode = DirDown;
    UpdateItemBounds(a, 0);
    const double y0 = ItemAt(a)->minY;
    const double d = ShootSelectedItems(WindowShotRequest(100 * kPi / 180, 65, 5, 0, 1));
    EXPECT_NEAR(d, 60 - 0.1, 1e-6);
    EXPECT_NEAR(ItemAt(a)->minY, y0, 1e-9);
}

}  // namespace

namespace {

// The program's piece bar recounts a piece's copies when it shows it; the trial copy the
// filler shows it for is no copy yet, so the last copy of a piece still finds its hole.
TEST_F(PlacementMovesTest, ThePieceBarShownForATrialLeavesItsPieceACopyToPlace)
{
    Marker().NestingWindow = {0, 50, 0, 50, 0};
    Frame(10);
    PieceRecord* small = MakePiece(Rect(0, 0, 8, 8));
    small->quantity = 1;
    AppendPiece(small);
    const int piece = FindPieceIndex(small);
    int shown = 0;
    DisplayHooks().ShowPieceInBar = [&](int record) {
        CountPlacedInstances(record);
        ++shown;
    };
    FillWithinTheFrame();
    const int count = Marker().Items.count;
    int cursor = 0;
    EXPECT_EQ(FillFreeAreas(1, &cursor, 0, 0), 1);
    DisplayHooks().ShowPieceInBar = nullptr;
    EXPECT_GE(shown, 1);
    ASSERT_EQ(Marker().Items.count, count + 1);
    EXPECT_EQ(ItemAt(count)->piece, small);
    EXPECT_EQ(cursor, count);
    CountPlacedInstances(piece);
    EXPECT_EQ(GetRemainingCount(small), 0);
    EXPECT_LT(OverlapArea(), 1e-9);
    cursor = -99;
    FillFreeAreas(0, &cursor, 0, 0);
}

}  // namespace
