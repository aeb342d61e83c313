// Pixel regions: the pinned fill rule, the combinations, growing and shrinking, kinds.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include <random>

#include "platform/region.h"

using namespace platform;

namespace {

TEST(RegionTest, ARectanglesPolygonCoversWhatItsRectangleRegionCovers)
{
    const std::vector<Point> square{{2, 3}, {12, 3}, {12, 8}, {2, 8}};
    const Region polygon = Region::FromPolygon(square);
    EXPECT_EQ(polygon, Region::FromRect(2, 3, 12, 8));
    EXPECT_EQ(polygon.PixelCount(), 50);
    EXPECT_TRUE(polygon.Contains(2, 3));
    EXPECT_FALSE(polygon.Contains(12, 3));
    EXPECT_FALSE(polygon.Contains(2, 8));
    EXPECT_EQ(polygon.Kind(), RegionSimple);
    // The same corners walked the other way round give the same pixels.
    const std::vector<Point> reversed{{2, 3}, {2, 8}, {12, 8}, {12, 3}};
    EXPECT_EQ(Region::FromPolygon(reversed), polygon);
}

TEST(RegionTest, TwoRectanglesSharingAnEdgeCoverEachPixelOnce)
{
    // Neighbouring polygons share no pixel and leave none out (the left-top rule).
    const std::vector<Point> left{{0, 0}, {7, 0}, {3, 9}, {0, 9}};
    const std::vector<Point> right{{7, 0}, {20, 0}, {20, 9}, {3, 9}};
    const Region a = Region::FromPolygon(left);
    const Region b = Region::FromPolygon(right);
    EXPECT_TRUE(a.Intersect(b).IsEmpty());
    EXPECT_EQ(a.Union(b), Region::FromRect(0, 0, 20, 9));
}

TEST(RegionTest, WindingFillCountsAFigureEightsOverlapOnce)
{
    // Two squares drawn as one outline, the second loop the same way round: winding 2
    // inside the overlap, which is still covered.
    const std::vector<Point> twice{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {5, 0}, {5, 5}, {0, 5}};
    const Region r = Region::FromPolygon(twice);
    EXPECT_EQ(r, Region::FromRect(0, 0, 10, 10));
}

TEST(RegionTest, CombinationsAddUp)
{
    std::mt19937 random(7);
    for (int trial = 0; trial < 50; ++trial) {
        auto polygon = [&]() {
            std::vector<Point> p;
            for (int k = 0; k < 6; ++k)
                p.push_back({static_cast<int>(random() % 40), static_cast<int>(random() % 40)});
            return Region::FromPolygon(p);
        };
        const Region a = polygon(), b = polygon();
        const long long both = a.Intersect(b).PixelCount();
        EXPECT_EQ(a.Union(b).PixelCount(), a.PixelCount() + b.PixelCount() - both);
        EXPECT_EQ(a.Subtract(b).PixelCount(), a.PixelCount() - both);
        for (int y = -1; y < 41; ++y)
            for (int x = -1; x < 41; ++x)
                ASSERT_EQ(a.Intersect(b).Contains(x, y), a.Contains(x, y) && b.Contains(x, y));
        // Meeting is a shared pixel, at every offset of one against the other.
        Region moved = b;
        moved.Offset(-45, -45);
        for (int dy = -45; dy <= 45; dy += 3) {
            for (int dx = -45; dx <= 45; dx += 3) {
                ASSERT_EQ(a.Meets(moved), !a.Intersect(moved).IsEmpty()) << dx << " " << dy;
                moved.Offset(3, 0);
            }
            moved.Offset(-93, 3);
        }
    }
}

TEST(RegionTest, TheBoxWithinAClipIsTheBoxOfTheIntersection)
{
    std::mt19937 random(11);
    std::vector<Region> shapes = {Region{}, Region::FromRect(2, 3, 12, 9),
                                  Region::FromRect(0, 0, 5, 5).Union(Region::FromRect(5, 0, 9, 5)),
                                  Region::FromRect(0, 0, 10, 4).Union(Region::FromRect(0, 6, 10, 9))};
    for (int trial = 0; trial < 40; ++trial) {
        std::vector<Point> p;
        for (int k = 0; k < 7; ++k)
            p.push_back({static_cast<int>(random() % 40), static_cast<int>(random() % 40)});
        shapes.push_back(Region::FromPolygon(p));
    }
    for (const Region& shape : shapes)
        for (int trial = 0; trial < 200; ++trial) {
            const int l = static_cast<int>(random() % 46) - 3, t = static_cast<int>(random() % 46) - 3;
            const Rect clip{l, t, l + static_cast<int>(random() % 20) - 2,
                            t + static_cast<int>(random() % 20) - 2};
            const Region meet = shape.Intersect(Region::FromRect(clip));
            RegionKind kind = RegionError;
            const Rect box = shape.BoxWithin(clip, &kind);
            const Rect expected = meet.Box();
            ASSERT_EQ(kind, meet.Kind())
                << clip.left << " " << clip.top << " " << clip.right << " " << clip.bottom;
            ASSERT_TRUE(box.left == expected.left && box.top == expected.top && box.right == expected.right &&
                        box.bottom == expected.bottom);
        }
}

TEST(RegionTest, ShrinkingRemovesNarrowStripsAndGrowingWidens)
{
    // A 10 x 10 square with a strip 3 pixels high on its right.
    Region r = Region::FromRect(0, 0, 10, 10).Union(Region::FromRect(10, 4, 30, 7));
    EXPECT_EQ(r.Kind(), RegionComplex);
    Region shrunk = r;
    shrunk.Inflate(-1, -1);
    EXPECT_EQ(shrunk.Box(), (Rect{1, 1, 29, 9}));
    shrunk.Inflate(0, -1);  // the strip is now 1 pixel high and goes
    EXPECT_EQ(shrunk, Region::FromRect(1, 2, 9, 8));
    Region grown = Region::FromRect(5, 5, 6, 6);
    grown.Inflate(2, 1);
    EXPECT_EQ(grown, Region::FromRect(3, 4, 8, 7));
}

// Growing by n is the union of the copies shifted by every offset from -n to n, for
// regions of scattered rectangles (gaps narrower and wider than the growth) and any n.
TEST(RegionTest, GrowingUnitesTheShiftedCopies)
{
    std::mt19937 random(11);
    for (int trial = 0; trial < 20; ++trial) {
        Region r;
        for (int k = 0; k < 12; ++k) {
            const int x = static_cast<int>(random() % 60), y = static_cast<int>(random() % 40);
            r = r.Union(Region::FromRect(x, y, x + 1 + static_cast<int>(random() % 6),
                                         y + 1 + static_cast<int>(random() % 4)));
        }
        for (const int n : {1, 2, 3, 4, 5, 9, 14}) {
            for (const bool alongX : {true, false}) {
                Region expected = r;
                for (int k = -n; k <= n; ++k) {
                    Region copy = r;
                    copy.Offset(alongX ? k : 0, alongX ? 0 : k);
                    expected = expected.Union(copy);
                }
                Region grown = r;
                grown.Inflate(alongX ? n : 0, alongX ? 0 : n);
                EXPECT_EQ(grown, expected) << "trial " << trial << " n " << n << (alongX ? " x" : " y");
            }
        }
    }
}

// The union of the copies shifted by every offset from -n to n along one axis.
Region UnitedCopies(const Region& r, int n, bool alongX)
{
    Region united = r;
    for (int k = -n; k <= n; ++k) {
        Region copy = r;
        copy.Offset(alongX ? k : 0, alongX ? 0 : k);
        united = united.Union(copy);
    }
    return united;
}

// Growing along x then y is the union of the shifted copies along x, then along y: for
// growths wider than the region, x and y growths apart, rows left empty inside, regions
// opened first (shrunk, then grown, as free space is), and at negative coordinates. Taller
// than any board it gives no region, as such a union does.
TEST(RegionTest, GrowingIsTheUnionOfTheShiftedCopiesInEveryCase)
{
    const Region scattered = Region::FromRect(0, 0, 4, 2)
                                 .Union(Region::FromRect(10, 0, 12, 1))
                                 .Union(Region::FromRect(3, 7, 9, 9))
                                 .Union(Region::FromRect(30, 12, 31, 13));
    Region opened = Region::FromRect(0, 0, 60, 40).Subtract(Region::FromRect(10, 5, 25, 30));
    opened.Inflate(-6, -4);
    struct Case {
        const char* what;
        Region region;
        int nx, ny;
        bool empty;  // taller than any board
    };
    const Case cases[] = {
        {"scattered, rows empty between", scattered, 3, 2, false},
        {"growth wider than the region", Region::FromRect(5, 5, 8, 7), 40, 25, false},
        {"x only", scattered, 7, 0, false},
        {"y only", scattered, 0, 9, false},
        {"opened free space", opened, 6, 4, false},
        {"negative coordinates",
         Region::FromRect(-50, -40, -45, -38).Union(Region::FromRect(-30, -20, -29, -10)), 2, 14, false},
        {"one pixel", Region::FromRect(0, 0, 1, 1), 1, 1, false},
        {"as tall as a board may grow", Region::FromRect(0, 0, 10, Region::kMaxPolygonRows - 20), 0, 10,
         false},
        {"taller than any board", Region::FromRect(0, 0, 10, Region::kMaxPolygonRows - 20), 0, 11, true},
    };
    for (const Case& c : cases) {
        Region grown = c.region;
        grown.Inflate(c.nx, c.ny);
        if (c.empty) {
            EXPECT_TRUE(grown.IsEmpty()) << c.what;
            continue;
        }
        const Region expected = UnitedCopies(UnitedCopies(c.region, c.nx, true), c.ny, false);
        EXPECT_FALSE(expected.IsEmpty()) << c.what;
        EXPECT_EQ(grown, expected) << c.what;
    }
}

TEST(RegionTest, EmptyRegionsAndOffsets)
{
    EXPECT_EQ(Region().Kind(), RegionNull);
    EXPECT_TRUE(Region::FromRect(3, 3, 3, 9).IsEmpty());
    const std::vector<Point> line{{0, 0}, {10, 0}, {20, 0}};
    EXPECT_TRUE(Region::FromPolygon(line).IsEmpty());
    Region r = Region::FromRect(0, 0, 4, 4);
    r.Offset(-10, 5);
    EXPECT_EQ(r.Box(), (Rect{-10, 5, -6, 9}));
    EXPECT_TRUE(r.Intersect(Region::FromRect(0, 0, 4, 4)).IsEmpty());
}

// Outlines from damaged files reach the board at absurd coordinates: beyond any board they
// make no region (and neither a crash nor a memory bomb).
TEST(RegionTest, AnEdgeWiderThanAnIntRunsTrue)
{
    // A few rows tall but wider than an int can measure: each edge still meets its rows
    // where it lies.
    const std::vector<Point> wide = {{-2000000000, 0}, {2000000000, 10}, {-2000000000, 10}};
    const Region r = Region::FromPolygon(wide);
    ASSERT_FALSE(r.IsEmpty());
    EXPECT_TRUE(r.Contains(0, 5));
    EXPECT_TRUE(r.Contains(-1999999000, 9));
    EXPECT_FALSE(r.Contains(500000000, 5));
    EXPECT_FALSE(r.Contains(1000000000, 2));
}

TEST(RegionTest, ShapesTallerThanAnyBoardMakeNoRegion)
{
    const std::vector<Point> huge = {{0, INT_MIN}, {10, INT_MIN}, {10, INT_MAX}, {0, INT_MAX}};
    EXPECT_TRUE(Region::FromPolygon(huge).IsEmpty());
    const std::vector<Point> tall = {{0, 0}, {10, 0}, {10, 1 << 20}, {0, 1 << 20}};
    EXPECT_TRUE(Region::FromPolygon(tall).IsEmpty());
    EXPECT_TRUE(Region::FromRect(0, INT_MIN, 10, INT_MAX).IsEmpty());
    EXPECT_FALSE(Region::FromRect(0, 0, 10, 1000).IsEmpty());

    // Two small regions far apart (outlines of a damaged file): the intersection is empty,
    // the difference the first region, and the union, taller than any board, not made.
    const Region low = Region::FromRect(0, -2000000000, 10, -1999999990);
    const Region high = Region::FromRect(0, 2000000000, 10, 2000000010);
    EXPECT_TRUE(low.Intersect(high).IsEmpty());
    EXPECT_EQ(low.Subtract(high).PixelCount(), low.PixelCount());
    EXPECT_TRUE(low.Union(high).IsEmpty());
    // Near ones still unite and meet.
    const Region next = Region::FromRect(5, -1999999995, 20, -1999999980);
    EXPECT_EQ(low.Union(next).PixelCount(), 100 + 225 - 25);
    EXPECT_EQ(low.Intersect(next).PixelCount(), 25);
}

// Whether the polygon covers the pixel by the pinned rule: the windings of the edges that
// cross the pixel's row centre at or left of its centre do not sum to 0.
bool CoversByWinding(const std::vector<Point>& p, int x, int y)
{
    const double yc = y + 0.5, xc = x + 0.5;
    int winding = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Point& a = p[i];
        const Point& b = p[(i + 1) % p.size()];
        if (a.y == b.y || yc < std::min(a.y, b.y) || yc >= std::max(a.y, b.y))
            continue;
        const double cx =
            a.x + (yc - a.y) * (static_cast<double>(b.x) - a.x) / static_cast<double>(b.y - a.y);
        if (std::ceil(cx - 0.5) <= x && cx <= xc)
            winding += a.y < b.y ? 1 : -1;
    }
    return winding != 0;
}

// A polygon's rows, kept as crossings, answer as its region: the same pixels (by the
// rule itself), emptiness, and box and kind within any clip; outlines small and large,
// crossing themselves, with repeated and level points.
TEST(RegionTest, APolygonsRowsAnswerAsItsRegion)
{
    std::mt19937 random(5);
    std::vector<std::vector<Point>> polygons = {
        {{3, 3}, {3, 3}, {3, 3}},
        {{0, 0}, {10, 0}, {20, 0}},
        {{0, 0}, {8, 0}, {8, 8}, {0, 8}, {0, 0}, {8, 0}, {8, 8}, {0, 8}}};
    for (int trial = 0; trial < 60; ++trial) {
        const int n =
            trial % 3 == 0 ? 3 + static_cast<int>(random() % 8) : 33 + static_cast<int>(random() % 90);
        const int spread = trial % 2 == 0 ? 12 : 50;
        std::vector<Point> p;
        for (int k = 0; k < n; ++k) {
            if (k > 0 && random() % 5 == 0)
                p.push_back(random() % 2 ? p.back() : Point{static_cast<int>(random() % spread), p.back().y});
            else
                p.push_back({static_cast<int>(random() % spread), static_cast<int>(random() % spread)});
        }
        polygons.push_back(p);
    }
    // A zigzag star as outlines on the label raster are.
    std::vector<Point> star;
    for (int i = 0; i < 400; ++i) {
        const double a = 2 * M_PI * i / 400, r = i % 2 ? 90.0 : 100.0;
        star.push_back({static_cast<int>(std::lround(100 + r * std::cos(a))),
                        static_cast<int>(std::lround(100 + r * std::sin(a)))});
    }
    polygons.push_back(star);
    for (const std::vector<Point>& p : polygons) {
        const Region region = Region::FromPolygon(p);
        const PolygonRows rows(p);
        EXPECT_EQ(rows.IsEmpty(), region.IsEmpty());
        EXPECT_TRUE(rows.ToRegion() == region);
        int extent = 0;
        for (const Point& q : p)
            extent = std::max({extent, q.x + 2, q.y + 2});
        for (int y = -2; y < extent; ++y)
            for (int x = -2; x < extent; ++x)
                ASSERT_EQ(region.Contains(x, y), CoversByWinding(p, x, y)) << x << " " << y;
        std::vector<Rect> clips;
        for (int trial = 0; trial < 100; ++trial) {
            const int l = static_cast<int>(random() % (extent + 6)) - 3,
                      t = static_cast<int>(random() % (extent + 6)) - 3;
            const Rect clip{l, t, l + static_cast<int>(random() % (extent + 4)) - 2,
                            t + static_cast<int>(random() % (extent + 4)) - 2};
            RegionKind kind = RegionError, expectedKind = RegionError;
            const Rect box = rows.BoxWithin(clip, &kind);
            const Rect expected = region.BoxWithin(clip, &expectedKind);
            ASSERT_EQ(kind, expectedKind)
                << clip.left << " " << clip.top << " " << clip.right << " " << clip.bottom;
            ASSERT_TRUE(box.left == expected.left && box.top == expected.top && box.right == expected.right &&
                        box.bottom == expected.bottom);
            clips.push_back(clip);
        }
        // Many clips in one walk answer as each alone.
        std::vector<Rect> boxes(clips.size());
        std::vector<RegionKind> kinds(clips.size());
        rows.BoxesWithin(clips.data(), static_cast<int>(clips.size()), boxes.data(), kinds.data());
        for (std::size_t i = 0; i < clips.size(); ++i) {
            RegionKind kind = RegionError;
            const Rect box = region.BoxWithin(clips[i], &kind);
            ASSERT_EQ(kinds[i], kind);
            ASSERT_TRUE(box.left == boxes[i].left && box.top == boxes[i].top && box.right == boxes[i].right &&
                        box.bottom == boxes[i].bottom);
        }
    }
    const std::vector<Point> tall = {{0, 0}, {10, 0}, {10, 1 << 20}, {0, 1 << 20}};
    EXPECT_TRUE(PolygonRows(tall).IsEmpty());
    EXPECT_EQ(PolygonRows(tall).BoxWithin({0, 0, 10, 10}).Width(), 0);
}

}  // namespace
