// The per-thread reserve of freed blocks of segment records: blocks kept by size
// class within the bound, small and huge ones left to the heap, threads with
// reserves of their own, and an offset's freed result serving the next one.
#include <gtest/gtest.h>

#include <cstddef>
#include <deque>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "geomcore/boolean/ShapeFunctions.h"
#include "geomcore/kernel/InterfaceRecords.h"
#include "geomcore/shapelist/ShapeListOffset.h"
#include "geomcore/shapelist/tests/GarmentOutlines.h"

namespace {

struct SegmentBlockReserveTest : testing::Test {
    void SetUp() override { SegmentBlockReserve::Release(); }
    void TearDown() override { SegmentBlockReserve::Release(); }
};

// A contour with a block of count records, each written.
std::unique_ptr<InterfaceContour> BlockContour(std::size_t count)
{
    auto contour = std::make_unique<InterfaceContour>();
    InterfaceSegment* first = contour->NewSegmentBlock(count);
    for (std::size_t i = 0; i < count; ++i) {
        first[i] = InterfaceSegment{};
        first[i].end.x = static_cast<double>(i);
        contour->segments.push_back(first + i);
    }
    return contour;
}

TEST_F(SegmentBlockReserveTest, KeepsFreedBlocksBySizeClassWithinItsBound)
{
    struct Case {
        std::size_t made, asked;  // records a contour
        bool held, reused;
    };
    constexpr std::size_t bytes = sizeof(InterfaceSegment);
    const Case cases[] = {
        {1000, 1000, true, true},                                         // the same size
        {1000, 980, true, true},                                          // the same quarter step
        {1000, 1300, true, false},                                        // the next step
        {SegmentBlockReserve::MinBytes / bytes - 1, 40, false, false},    // small: the heap's
        {SegmentBlockReserve::MaxBytes / bytes + 1, 1000, false, false},  // above the bound
    };
    for (const Case& c : cases) {
        auto contour = BlockContour(c.made);
        const InterfaceSegment* block = contour->segments.front();
        contour.reset();
        EXPECT_EQ(SegmentBlockReserve::HeldBytes() > 0, c.held) << c.made;
        auto again = BlockContour(c.asked);
        if (c.held) {  // the heap may give a freed block back as well
            EXPECT_EQ(again->segments.front() == block, c.reused) << c.made << " then " << c.asked;
        }
        EXPECT_EQ(again->segments.back()->end.x, static_cast<double>(c.asked - 1));
        again.reset();
        SegmentBlockReserve::Release();
        EXPECT_EQ(SegmentBlockReserve::HeldBytes(), 0u);
    }
    // Contours of 1 MB each until the bound is passed: the reserve stays within it.
    std::vector<std::unique_ptr<InterfaceContour>> many;
    const std::size_t count = (std::size_t{1} << 20) / bytes;
    for (std::size_t i = 0; i < SegmentBlockReserve::MaxBytes / (count * bytes) + 8; ++i)
        many.push_back(BlockContour(count));
    for (auto& contour : many) {
        contour.reset();
        EXPECT_LE(SegmentBlockReserve::HeldBytes(), SegmentBlockReserve::MaxBytes);
    }
    EXPECT_GT(SegmentBlockReserve::HeldBytes(), SegmentBlockReserve::MaxBytes / 2);
}

TEST_F(SegmentBlockReserveTest, ThreadsKeepReservesOfTheirOwn)
{
    // A contour freed on another thread joins that thread's reserve, which goes with it.
    auto contour = BlockContour(2000);
    std::size_t heldThere = 0;
    std::thread([&] {
        contour.reset();
        heldThere = SegmentBlockReserve::HeldBytes();
        auto again = BlockContour(2000);  // served from the block just freed
        again->segments.clear();
        heldThere -= SegmentBlockReserve::HeldBytes();
        thread_local std::unique_ptr<InterfaceContour> late;  // freed as the thread ends
        late = BlockContour(2000);
    }).join();
    EXPECT_GE(heldThere, 2000 * sizeof(InterfaceSegment));
    EXPECT_EQ(SegmentBlockReserve::HeldBytes(), 0u);
}

// The blocks of the contours of shapes.
std::set<const InterfaceSegment*> Blocks(const std::deque<InterfaceShape*>& shapes)
{
    std::set<const InterfaceSegment*> blocks;
    for (const InterfaceShape* s : shapes)
        for (const InterfaceContour* c : s->contours)
            blocks.insert(c->segments.front());
    return blocks;
}

TEST_F(SegmentBlockReserveTest, AFreedOffsetServesTheNext)
{
    // Outlines apart and overlapping, grown: the second result, once the first is
    // freed, is written into the first one's blocks and is the same.
    for (const double spacing : {120.0, 25.0}) {
        std::deque<InterfaceShape*> in;
        for (unsigned k = 0; k < 12; ++k) {
            const auto pts = garmentoutline::Outline(500 + k, 400, spacing * (k % 4), spacing * (k / 4));
            auto* contour = new InterfaceContour;
            contour->closed = 1;
            for (std::size_t i = 0; i < pts.size(); ++i) {
                auto* segment = new InterfaceSegment;
                segment->start = pts[i];
                segment->end = pts[(i + 1) % pts.size()];
                contour->segments.push_back(segment);
            }
            in.push_back(new InterfaceShape);
            in.back()->contours.push_back(contour);
        }
        std::deque<InterfaceShape*> first, second;
        ASSERT_EQ(ShapeListOffset(in, first, 0.5, -1.0, 0.01, true, nullptr, {}), 0);
        const auto firstBlocks = Blocks(first);
        std::vector<InterfaceSegment> firstRecords;
        for (const InterfaceShape* s : first)
            for (const InterfaceContour* c : s->contours)
                for (const InterfaceSegment* g : c->segments)
                    firstRecords.push_back(*g);
        AlgoShapesDelete(first);
        const std::size_t held = SegmentBlockReserve::HeldBytes();
        EXPECT_GE(held, firstRecords.size() * sizeof(InterfaceSegment) / 2) << spacing;
        ASSERT_EQ(ShapeListOffset(in, second, 0.5, -1.0, 0.01, true, nullptr, {}), 0);
        EXPECT_LT(SegmentBlockReserve::HeldBytes(), held) << spacing;
        std::size_t reused = 0;
        for (const InterfaceSegment* b : Blocks(second))
            reused += firstBlocks.count(b);
        EXPECT_GT(reused, 0u) << spacing;
        std::size_t i = 0;
        for (const InterfaceShape* s : second)
            for (const InterfaceContour* c : s->contours)
                for (const InterfaceSegment* g : c->segments) {
                    ASSERT_LT(i, firstRecords.size());
                    const InterfaceSegment& f = firstRecords[i++];
                    EXPECT_TRUE(g->kind == f.kind && g->start.x == f.start.x && g->start.y == f.start.y &&
                                g->end.x == f.end.x && g->end.y == f.end.y && g->bulge == f.bulge);
                }
        EXPECT_EQ(i, firstRecords.size());
        AlgoShapesDelete(second);
        AlgoShapesDelete(in);
    }
}

}  // namespace
