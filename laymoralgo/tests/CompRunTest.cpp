// Fit search, best list, gap areas and the raster component run (checked with GEOS).
#include "GeosOracle.h"

#include "laymoralgo/core/EngineServices.h"
#include "laymoralgo/core/FitSearch.h"
#include "laymoralgo/core/NCompRun.h"
#include "laymoralgo/core/NScores.h"

#include "EngineTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using laymortest::Geos;

namespace {

using laymortest::Rect;

// Lower x first, then lower y.
struct LeftFirst : NGridFitter {
    double Score(const NSpanGrid&, const NPos& p) override { return -(1000 * p.x + p.y); }
};

NSpanGrid Block(int rows, int width)
{
    NSpanGrid g(rows, width);
    for (int r = 0; r < rows; ++r)
        g.Row(r).AddSpan(0, width);
    return g;
}

// A garment-like outline: a clockwise polygon with a waist and a curved hem.
NShape Garment(std::mt19937& gen, double w, double h)
{
    std::uniform_real_distribution<double> v(0.75, 1.0);
    std::vector<NPos> top, bottom;
    const int n = 12;
    const double waist = v(gen);
    for (int i = 0; i <= n; ++i) {
        const double x = w * i / n;
        const double t = static_cast<double>(i) / n;
        const double bulge = 1 - (1 - waist) * std::sin(t * std::acos(-1.0));
        top.emplace_back(x, h * (0.5 + 0.5 * bulge * v(gen)));
        bottom.emplace_back(x, h * (0.5 - 0.5 * bulge * v(gen)));
    }
    std::vector<NPos> ring(top.begin(), top.end());
    ring.insert(ring.end(), bottom.rbegin(), bottom.rend());
    NShape s(NPolygon(ring.data(), static_cast<int>(ring.size())));
    s.Normalise();
    return s;
}

}  // namespace

TEST(FitSearch, TableCases)
{
    struct Case {
        const char* name;
        int obstacleRows;  // rows 0.. of the region fully occupied up to column 6
        int step;
        bool mirror;
        double best;
        NPos expect;
        double score;
    } cases[] = {
        {"free region, step 1", 0, 1, false, -1e10, {0, 0}, 0},
        {"blocked rows pushed up", 3, 1, false, -1e10, {0, 6}, -6},
        {"step 3 same answer", 3, 3, false, -1e10, {0, 6}, -6},
        {"mirrored fits at the top", 0, 1, true, -1e10, {0, 8}, -0},
        {"nothing beats best", 0, 1, false, 1.0, {-1, -1}, 1.0},
    };
    for (const Case& c : cases) {
        LeftFirst f;
        f.region = NSpanGrid(6, 10);
        for (int r = 0; r < c.obstacleRows; ++r)
            f.region.Row(r).AddSpan(0, 6);
        NSpanGrid piece = Block(2, 2);
        NPos out(-1, -1);
        double best = c.best;
        const double s = FitSearch(f, piece, NPos(0, 0), c.mirror, out, best, -1, -1, -1, -1, c.step);
        EXPECT_EQ(out.x, c.expect.x) << c.name;
        EXPECT_EQ(out.y, c.expect.y) << c.name;
        if (c.expect.x >= 0) {
            EXPECT_DOUBLE_EQ(s, -(1000 * c.expect.x + (c.mirror ? 0 : c.expect.y))) << c.name;
        } else {
            EXPECT_EQ(s, c.score) << c.name;
        }
        // The region and piece come back unmirrored.
        EXPECT_EQ(piece.Row(0).Value(0), 0u) << c.name;
        if (c.obstacleRows > 0) {
            EXPECT_EQ(f.region.Row(0).Value(0), 0u) << c.name;
        }
    }
}

TEST(FitSearch, RowLimitIsStrict)
{
    // A region of 4 rows and a piece of 2: row 2 would fit (2 + 2 = 4) but is not tried.
    LeftFirst f;
    f.region = NSpanGrid(4, 4);
    f.region.Row(0).AddSpan(0, 4);
    f.region.Row(1).AddSpan(0, 4);
    NSpanGrid piece = Block(2, 2);
    NPos out(-1, -1);
    double best = -1e10;
    FitSearch(f, piece, NPos(0, 0), false, out, best, 0, 0, -1, -1, 1);
    EXPECT_EQ(out.x, -1);
    f.region = NSpanGrid(5, 4);
    f.region.Row(0).AddSpan(0, 4);
    f.region.Row(1).AddSpan(0, 4);
    f.Fit(piece, NPos(0, 0), out, -1e10, 0, -1, 1);
    EXPECT_EQ(out.x, 2);
}

TEST(BestList, RoomAndWouldEnter)
{
    NWorld w;
    w.SetBounds(NBox(0, 0, 100, 50));
    NComp* c = new NComp(Rect(0, 0, 5, 5));
    c->owned = 1;
    c->quantity = 5;
    w.AddComp(c);
    NInst* i = new NInst(c);
    i->PlaceAt(NPos(0, 0), 0, 0);
    w.AddInst(i, false);

    NBestList best(2);
    EXPECT_TRUE(best.HasRoom(-5));
    auto* snap = new NInstList;
    w.CopyInstsFrom(*snap, 0);
    best.Insert(snap, 10);
    EXPECT_FALSE(best.WouldEnter(w, 10.0005));  // the same layout at nearly the same score
    EXPECT_TRUE(best.WouldEnter(w, 11));
    EXPECT_EQ(w.GetNofInsts(), 1);  // put back
    auto* other = new NInstList;
    other->Add(new NInst(c));
    best.Insert(other, 20);
    EXPECT_EQ(best.Score(0), 20);
    EXPECT_FALSE(best.HasRoom(10));  // full, equal to the last: no room
    EXPECT_FALSE(best.WouldEnter(w, 10));
    EXPECT_TRUE(best.HasRoom(10.5));
    best.Insert(new NInstList, 15);
    EXPECT_EQ(best.Count(), 2);
    EXPECT_EQ(best.Score(1), 15);
    w.FreeAll(true);
}

TEST(GapAreas, BetweenOutlineAndBox)
{
    double bottom = -1, top = -1;
    SweepGapAreas(Rect(0, 0, 4, 2), bottom, top);
    EXPECT_NEAR(bottom, 0, 1e-12);
    EXPECT_NEAR(top, 0, 1e-12);
    // A clockwise triangle with its apex up: the waste lies above it.
    const NPos tri[] = {{0, 0}, {2, 3}, {4, 0}};
    SweepGapAreas(NShape(NPolygon(tri, 3)), bottom, top);
    EXPECT_NEAR(bottom, 0, 1e-9);
    EXPECT_NEAR(top, 6, 1e-9);
    SweepGapAreas(NShape(), bottom, top);
    EXPECT_EQ(bottom, 0);
    EXPECT_EQ(top, 0);
}

TEST(CompRun, RasterScaleFromCells)
{
    struct Case {
        int cells, quantity;
        double scale;
    } cases[] = {
        {4000, 1, 4000 / 100.001},
        {-1, 10, 1200 / 100.001},
        {-1, 0, 256 / 100.001},
        {-1, 200, 4096 / 100.001},
    };
    for (const Case& k : cases) {
        NWorld w;
        w.SetBounds(NBox(0, 0, 100, 20));
        NComp* c = new NComp(Rect(0, 0, 1, 1));
        c->owned = 1;
        c->quantity = k.quantity;
        w.AddComp(c);
        NCompRun run(w, k.cells, 1);
        EXPECT_DOUBLE_EQ(w.GetRasterScale(), k.scale) << k.cells << "/" << k.quantity;
        EXPECT_GE(run.region.RowCount(), static_cast<int>(100 * k.scale) - 1);
    }
}

TEST(CompRun, AreaOrderAndFilter)
{
    NComp a(Rect(0, 0, 10.0005, 1)), b(Rect(0, 0, 10, 1));
    a.itsID = 1;
    b.itsID = 2;
    EXPECT_EQ(CompareAreaDesc(&a, &b), 1);  // equal areas: the larger id first
    EXPECT_EQ(CompareAreaDesc(&b, &a), -1);
    EXPECT_EQ(CompareHeightDesc(&a, &a), 0);
    for (int n : {0, 1, 10}) {
        for (int k = 0; k < 200; ++k) {
            const int r = RandomInt(n);
            EXPECT_GE(r, 0);
            EXPECT_LE(r, n == 0 ? 0 : n - 1);
        }
    }

    NWorld w;
    w.SetBounds(NBox(0, 0, 100, 20));
    const double sides[] = {std::sqrt(40.0), std::sqrt(50.0), std::sqrt(60.0)};
    for (double s : sides) {
        NComp* c = new NComp(Rect(0, 0, s, s));
        c->owned = 1;
        c->quantity = 1;
        w.AddComp(c);
    }
    NCompRun run(w, 1000, 1);
    run.region.ClearRows();
    EXPECT_EQ(run.RunWorld(0, 100, 50, -1, 0), 1);
    ASSERT_EQ(w.GetNofInsts(), 1);
    EXPECT_EQ(w.GetInst(0)->GetComponent(), w.GetComp(0));
    EXPECT_EQ(run.RunWorld(0, 100, 0, -1, 0), 2);
    EXPECT_EQ(w.GetInst(1)->GetComponent(), w.GetComp(2));  // larger first
    w.FreeAll(true);
}

TEST(CompRun, CachedAndFreshRastersPaintTheSame)
{
    laymortest::TestWorld t(99.999, 20);  // rasterScale 4 with 400 cells
    NWorld& w = t.w;
    NComp* c = t.Comp(2, 1.5);
    NCompRun run(w, 400, 1);
    ASSERT_DOUBLE_EQ(w.GetRasterScale(), 4.0);
    run.region.ClearRows();
    run.AddCompRaster(*c, NPos(1.25, 0), 0, 0);  // on the grid: the cached raster at row 5
    EXPECT_FALSE(run.region.Row(4).IsSet(0));
    EXPECT_TRUE(run.region.Row(5).IsSet(0));
    EXPECT_TRUE(run.region.Row(12).IsSet(5));
    EXPECT_FALSE(run.region.Row(13).IsSet(0));
    const double cached = run.OccupiedArea(NBox(0, 0, 99.999, 20));
    run.region.ClearRows();
    run.AddCompRaster(*c, NPos(1.3, 0), 0, 0);  // off the grid: rasterised afresh
    EXPECT_TRUE(run.region.Row(5).IsSet(0));
    EXPECT_TRUE(run.region.Row(13).IsSet(0));
    EXPECT_GE(run.OccupiedArea(NBox(0, 0, 99.999, 20)), cached);
    EXPECT_DOUBLE_EQ(cached, 3.0);
    // Never more than the rectangle asked about.
    EXPECT_LE(run.OccupiedArea(NBox(1.3, 0, 1.4, 0.1)), 0.1 * 0.1 + 1e-12);
    w.FreeAll(true);
}

TEST(CompRun, FillsAnEmptyMarkerWithoutOverlap)
{
    std::mt19937 gen(17);
    std::uniform_real_distribution<double> size(4, 14);
    NWorld w;
    w.SetBounds(NBox(0, 0, 120, 60));
    for (int k = 0; k < 12; ++k) {
        NComp* c = new NComp(Garment(gen, size(gen), size(gen) * 0.7));
        c->owned = 1;
        c->itsID = k;
        c->quantity = 3;
        c->rotations = k % 3 == 0 ? 4 : 2;
        c->flipAllowance = k % 2;
        w.AddComp(c);
    }
    NCompRun run(w, 1200, 1);
    run.region.ClearRows();
    const int placed = run.RunWorld(0, 120, 0, -1, 0);
    EXPECT_EQ(placed, 36);  // the marker has room for every piece
    EXPECT_EQ(placed, w.GetNofInsts());
    EXPECT_TRUE(w.IsAllPlaced());

    Geos geos;
    const NPolygon bounds(NBox(0, 0, 120, 60));
    for (int i = 0; i < w.GetNofInsts(); ++i) {
        const NShape& a = w.GetInst(i)->GetPlacedOutline();
        EXPECT_TRUE(geos.Within(a, bounds, 1e-6)) << i;
        EXPECT_NEAR(geos.Area(a), w.GetInst(i)->GetComponent()->GetArea(), 1e-6);
        for (int j = i + 1; j < w.GetNofInsts(); ++j) {
            const NShape& b = w.GetInst(j)->GetPlacedOutline();
            GEOSGeometry* ga = geos.Polygon(a);
            GEOSGeometry* gb = geos.Polygon(b);
            GEOSContextHandle_t h = GEOS_init_r();
            GEOSGeometry* both = GEOSIntersection_r(h, ga, gb);
            double shared = 0;
            GEOSArea_r(h, both, &shared);
            GEOSGeom_destroy_r(h, both);
            GEOS_finish_r(h);
            geos.Destroy(ga);
            geos.Destroy(gb);
            EXPECT_LT(shared, 1e-3) << i << " and " << j;
        }
    }
    w.FreeAll(true);
}

TEST(CompRun, RepaintingTheRowsOfATakenBandGivesAFullRepaint)
{
    // A band laid after the first pieces (some of them off the raster grid) is taken out
    // again: clearing and repainting only its rows must leave every row as painting the
    // whole region afresh does, value for value.
    std::mt19937 gen(23);
    std::uniform_real_distribution<double> size(4, 14);
    for (int trial = 0; trial < 4; ++trial) {
        NWorld w;
        w.SetBounds(NBox(0, 0, 150, 60));
        for (int k = 0; k < 8; ++k) {
            NComp* c = new NComp(Garment(gen, size(gen), size(gen) * 0.7));
            c->owned = 1;
            c->itsID = k;
            c->quantity = 4;
            c->rotations = 2;
            w.AddComp(c);
        }
        NCompRun run(w, 1500, 1);
        run.region.ClearRows();
        for (int k = 0; k < 2 + trial; ++k)
            run.RunComp(*w.GetComp(k), 0, 150, 0);
        // One piece laid off the grid, painted with its own raster.
        NInst* off = run.MakeInst(*w.GetComp(trial), NPos(60.03 + trial, 1.07), 0);
        ASSERT_GE(w.AddInst(off, false), 0);
        const int first = w.GetNofInsts();
        for (int k = 2 + trial; k < 8; ++k)
            run.RunComp(*w.GetComp(k), 0, 150, 0);
        ASSERT_GT(w.GetNofInsts(), first) << trial;
        int from = 0, to = -1;
        ASSERT_TRUE(run.RegionRows(w, first, from, to)) << trial;
        w.DeleteLooseInstsFrom(first);
        run.RepaintRows(from, to);
        std::vector<std::vector<uint32_t>> rows;
        for (int r = 0; r < run.region.RowCount(); ++r)
            rows.push_back(run.region.Row(r).Values());
        run.region.ClearRows();
        for (int i = 0; i < w.GetNofInsts(); ++i)
            run.AddToRegion(*w.GetInst(i));
        for (int r = 0; r < run.region.RowCount(); ++r)
            ASSERT_EQ(rows[static_cast<size_t>(r)], run.region.Row(r).Values()) << trial << " row " << r;
        int a = 0, b = 0;
        EXPECT_FALSE(run.RegionRows(w, w.GetNofInsts(), a, b)) << "no instances, no rows";
        w.FreeAll(true);
    }
}

TEST(CompRun, FoldedInstancesOfEveryCodePaintTheirKeptPart)
{
    laymortest::TestWorld t(99.999, 20);  // rasterScale 4 with 400 cells
    NWorld& w = t.w;
    NComp* c = t.Comp(4, 4, 20);
    c->foldMask = 15;
    NCompRun run(w, 400, 1);
    int x = 0;
    for (int fold : {0, 1, 2, 4, 8, 5, 6, 9, 10}) {
        t.Place(c, x, 0, 0, fold);
        x += 5;
    }
    run.SetRegion(0, 99);
    x = 0;
    for (int fold : {0, 1, 2, 4, 8, 5, 6, 9, 10}) {
        const double kept = 16.0 / FoldLayerCount(fold);
        EXPECT_DOUBLE_EQ(run.OccupiedArea(NBox(x, 0, x + 4.9, 20)), kept) << fold;
        x += 5;
    }
    w.FreeAll(true);
}

TEST(FitSearch, StepOneFindsTheBestFirstFitOfAnyRow)
{
    // A score that prefers low rows and, within a row, low columns: the search must
    // find what trying the first fit of every row finds, mirrored or not.
    struct Weighted : NGridFitter {
        double Score(const NSpanGrid&, const NPos& p) override { return -(3 * p.x + p.y); }
    };
    std::mt19937 gen(13);
    std::uniform_int_distribution<int> cell(0, 39), len(1, 9), coin(0, 2);
    for (int trial = 0; trial < 150; ++trial) {
        Weighted f;
        f.region = NSpanGrid(30, 40);
        for (int r = 0; r < 30; ++r)
            for (int k = 0; k < 3; ++k)
                if (coin(gen)) {
                    const int a = cell(gen);
                    f.region.Row(r).AddSpan(a, std::min(40, a + len(gen)));
                }
        NSpanGrid piece(1 + trial % 4, 4);
        for (int r = 0; r < piece.RowCount(); ++r)
            piece.Row(r).AddSpan(trial % 2, 4);
        const bool mirror = trial % 3 == 0;
        NPos out(-1, -1);
        double best = -1e10;
        FitSearch(f, piece, NPos(0, 0), mirror, out, best, 0, 0, -1, -1, 1);

        // Oracle: every row's first fit (last column first when mirrored), best score.
        double want = -1e10;
        NPos wantAt(-1, -1);
        for (int r = 0; r < 30 - piece.RowCount(); ++r) {
            for (int i = 0; i <= 40 - 4; ++i) {
                const int c = mirror ? 40 - 4 - i : i;
                NSpanGrid shifted = piece;
                if (f.region.Overlap(shifted, r, c) != 0)
                    continue;
                // Scores are taken in the searched frame: mirrored columns count from
                // the top.
                const double s = -(3 * r + (mirror ? 40 - 4 - c : c));
                if (s >= want) {
                    want = s;
                    wantAt = NPos(r, c);
                }
                break;
            }
        }
        EXPECT_EQ(best, want) << "trial " << trial;
        EXPECT_EQ(out.x, wantAt.x) << "trial " << trial;
        EXPECT_EQ(out.y, wantAt.y) << "trial " << trial;
    }
}

TEST(FitSearch, ColumnBoundLeavesTheAnswerAlone)
{
    // A fitter that tells the search where a row's columns stop beating the best (here
    // exactly, no slack) must get what the same fitter without the bound gets, for any
    // step, offset and mirroring.
    struct Weighted : NGridFitter {
        bool bounded = false;
        double Score(const NSpanGrid&, const NPos& p) override { return -(3 * p.x + p.y); }
        double ColumnBound(const NSpanGrid& piece, const NPos& offset, int row, double best) override
        {
            return bounded ? -best - 3 * (row + offset.x) - offset.y
                           : NGridFitter::ColumnBound(piece, offset, row, best);
        }
    };
    std::mt19937 gen(29);
    std::uniform_int_distribution<int> cell(0, 59), len(1, 12), coin(0, 3), width(2, 9);
    for (int trial = 0; trial < 300; ++trial) {
        NSpanGrid region(40, 60);
        for (int r = 0; r < 40; ++r)
            for (int k = 0; k < 4; ++k)
                if (coin(gen)) {
                    const int a = cell(gen);
                    region.Row(r).AddSpan(a, std::min(60, a + len(gen)));
                }
        const int w = width(gen);
        NSpanGrid piece(1 + trial % 5, w);
        for (int r = 0; r < piece.RowCount(); ++r)
            piece.Row(r).AddSpan((r + trial) % 2, w - r % 2);
        const NPos offset(trial % 3, 0.5 * (trial % 4));
        const int step = 1 + trial % 3;
        const bool mirror = trial % 4 == 0;
        const int colLo = trial % 5 == 0 ? 7 : 0, colHi = trial % 7 == 0 ? 50 : -1;
        NPos out[2] = {NPos(-1, -1), NPos(-1, -1)};
        double best[2] = {-1e10, trial % 6 == 0 ? -40.0 : -1e10};
        best[0] = best[1];
        for (int k = 0; k < 2; ++k) {
            Weighted f;
            f.bounded = k == 1;
            f.region = region;
            FitSearch(f, piece, offset, mirror, out[k], best[k], 0, colLo, -1, colHi, step);
        }
        EXPECT_EQ(best[1], best[0]) << "trial " << trial;
        EXPECT_EQ(out[1].x, out[0].x) << "trial " << trial;
        EXPECT_EQ(out[1].y, out[0].y) << "trial " << trial;
    }
}

TEST(CompRun, AbsurdSizesAreRefusedWithoutRasterising)
{
    ResetEngineFaults();
    NWorld w;
    w.SetBounds(NBox(0, 0, 10, 5));
    NComp* huge = new NComp(Rect(0, 0, 1e6, 3));  // far longer than the marker
    huge->owned = 1;
    huge->quantity = 1;
    huge->rotations = 4;
    w.AddComp(huge);
    NCompRun run(w, 1000000000, 1);  // an absurd resolution is cut, and reported
    EXPECT_EQ(EngineFaultCount(), 1);
    EXPECT_LE(run.region.RowCount(), NCompRun::kMaxCells);
    run.region.ClearRows();
    EXPECT_EQ(run.RunWorld(0, 10, 0, -1, 0), 0);
    for (int o = 0; o < 8; ++o)
        EXPECT_EQ(huge->Raster(o, 0), nullptr) << o;
    w.FreeAll(true);
    ResetEngineFaults();
}

TEST(World, InstanceArraysAreFilledWithinTheirCapacity)
{
    ResetEngineFaults();
    laymortest::TestWorld t(100, 50);
    NComp* c = t.Comp(2, 2);
    for (int k = 0; k < 5; ++k)
        t.Place(c, 3 * k, 0);
    NInst* few[3] = {nullptr, nullptr, nullptr};
    int count = -1;
    t.w.GetInsts(few, 3, count, true);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(few[2], t.w.GetInst(2));
    EXPECT_EQ(EngineFaultCount(), 1);
    NInst* all[6];
    t.w.GetInsts(all, 6, count, true);
    EXPECT_EQ(count, 6);
    EXPECT_EQ(all[5], t.w.GetBoundsInst());
    EXPECT_EQ(EngineFaultCount(), 1);
    ResetEngineFaults();
}

TEST(CompRun, APlaceTheRasterTakesForFreeIsRefusedWhenThePieceWouldOverlap)
{
    // The region knows nothing of the piece the world holds at the marker's start: the
    // raster finds the start free, the exact test refuses it, and neither the world nor
    // the region takes anything.
    laymortest::TestWorld t(40, 10);
    NWorld& w = t.w;
    NComp* c = t.Comp(8, 8, 3);
    t.Place(c, 0, 1);
    NCompRun run(w, 400, 1);
    run.region.ClearRows();
    EXPECT_EQ(run.RunComp(*c, 0, 40, 0), 0);
    EXPECT_EQ(w.GetNofInsts(), 1);
    EXPECT_EQ(run.OccupiedArea(NBox(0, 0, 40, 10)), 0.0);

    // Painted, the piece is seen, and the pieces still wanted go in beside it, clear of it.
    run.AddToRegion(*w.GetInst(0));
    EXPECT_EQ(run.RunComp(*c, 0, 40, 0), 2);
    ASSERT_EQ(w.GetNofInsts(), 3);
    for (int i = 1; i < 3; ++i)
        EXPECT_TRUE(IsPlaceFree(w, *w.GetInst(i))) << i;
}
