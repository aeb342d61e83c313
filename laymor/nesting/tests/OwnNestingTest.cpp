// The program's own nestings: the Standard strip nesting (with and without Quick) on the
// sample orders, its candidate ranking and start, Pavro and the nesting into boxes.
#include <gtest/gtest.h>

#include <geos_c.h>

#include <cmath>

#include "laymor/marker/Counting.h"
#include "laymor/marker/Extents.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/OverlapTest.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/markerfile/MarkerFileState.h"
#include "laymor/nesting/BoxNesting.h"
#include "laymor/nesting/EngineNesting.h"
#include "laymor/nesting/MatchNesting.h"
#include "laymor/nesting/OwnNesting.h"
#include "laymor/testing/MarkerTest.h"
#include "laymor/testing/SampleOrders.h"

namespace {

using namespace laymor;
using laymortest::MarkerTest;

// The largest overlap (cm2) of two placed items, by GEOS (outlines that touch themselves
// made valid first).
double LargestOverlap()
{
    GEOSContextHandle_t h = GEOS_init_r();
    std::vector<GEOSGeometry*> shapes;
    for (const std::vector<InterfacePoint>& o : laymortest::PlacedOutlines()) {
        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h, static_cast<unsigned>(o.size() + 1), 2);
        for (std::size_t i = 0; i <= o.size(); ++i)
            GEOSCoordSeq_setXY_r(h, seq, static_cast<unsigned>(i), o[i % o.size()].x, o[i % o.size()].y);
        GEOSGeometry* polygon = GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, seq), nullptr, 0);
        GEOSGeometry* valid = GEOSMakeValid_r(h, polygon);
        GEOSGeom_destroy_r(h, polygon);
        shapes.push_back(valid);
    }
    double worst = 0.0;
    for (std::size_t a = 0; a < shapes.size(); ++a)
        for (std::size_t b = a + 1; b < shapes.size(); ++b) {
            if (shapes[a] == nullptr || shapes[b] == nullptr)
                continue;
            GEOSGeometry* i = GEOSIntersection_r(h, shapes[a], shapes[b]);
            double area = 0.0;
            if (i != nullptr) {
                GEOSArea_r(h, i, &area);
                GEOSGeom_destroy_r(h, i);
            }
            worst = std::max(worst, area);
        }
    for (GEOSGeometry* g : shapes)
        if (g != nullptr)
            GEOSGeom_destroy_r(h, g);
    GEOS_finish_r(h);
    return worst;
}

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

}  // namespace
