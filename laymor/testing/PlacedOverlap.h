#pragma once
// The outside check of a nested marker: the placed outlines of the marker in memory, none
// over another (GEOS). Touching pieces may share a sliver of the geometric tolerance
// (0.001 cm) along an edge of up to 50 cm, hence the default allowance.

#include <gtest/gtest.h>

#include <vector>

#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/testing/MarkerGeos.h"

namespace laymortest {

inline void ExpectPlacedItemsApart(const std::string& what, double allowance = 0.05)
{
    SCOPED_TRACE(what);
    MarkerGeos geos;
    std::vector<GEOSGeometry*> shapes;
    laymor::PieceRecord* scratch = laymor::AllocScratchPiece();
    ASSERT_NE(scratch, nullptr);
    for (int i = 0; i < laymor::Marker().Items.count; ++i) {
        ASSERT_TRUE(laymor::GetPlacedOutline(scratch, i, 0));
        shapes.push_back(geos.Polygon(
            std::vector<InterfacePoint>(scratch->Points(), scratch->Points() + scratch->pointCount)));
    }
    laymor::ReleaseScratchPiece();
    for (std::size_t a = 0; a < shapes.size(); ++a)
        for (std::size_t b = a + 1; b < shapes.size(); ++b)
            EXPECT_LT(geos.IntersectionArea(shapes[a], shapes[b]), allowance) << a << " and " << b;
    for (GEOSGeometry* g : shapes)
        geos.Destroy(g);
}

}  // namespace laymortest
