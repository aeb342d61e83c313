/*
 * Plots through the job calls for device 86 and compares the bytes of the finished file with the
 * block layout: a length, the data and a six-byte footer with a checksum. The first test builds
 * the whole expected file from the helpers Sum, Footer and Point. The second draws a polyline too
 * long for one block and walks the file from length to length. In both, a form feed closes the
 * frame, and the file ends in an open block whose length is still 0.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/testing/Bytes.h"
#include "platform/testing/TestEnv.h"
#include "plotter/job/PlotCutting.h"
#include "plotter/job/PlotMotion.h"
#include "plotter/job/PlotParms.h"
#include "plotter/job/PlotText.h"

namespace {

using namespace platform::testing;

// The sum starts at 137, not 0, and wraps at 32 bits, so the footer of an empty block would hold
// 137.
uint32_t Sum(const Bytes& b)
{
    uint32_t s = 137;
    for (uint8_t v : b)
        s += v;
    return s;
}

// The sum is stored high byte first. These six bytes are part of the block's length, which is why
// 6 is added to the data size in the expected file.
Bytes Footer(const Bytes& data)
{
    const uint32_t s = Sum(data);
    return {0x30, uint8_t(s >> 24), uint8_t(s >> 16), uint8_t(s >> 8), uint8_t(s), 0x9F};
}

// Three bytes for each coordinate, high byte first: 300 is written as 0, 1, 44.
Bytes Point(int x, int y)
{
    return {uint8_t(x >> 16), uint8_t(x >> 8), uint8_t(x), uint8_t(y >> 16), uint8_t(y >> 8), uint8_t(y)};
}

TEST(LectraPlot, BlocksOfRecordsWithChecksums)
{
    TestEnv env{"velmora-lectra"};
    const std::string out = env.Path("out.lec");
    char name[] = "None";
    // Page 2 cm wide: frame size 200 steps; the first feed is followed by a new header.
    PlotParms* job = pStart(out.c_str(), 86, 1, 0, 0, 0, 0, 0, 0, 0, 1, 2, 100, 1, 1, 1, "", 0, name, nullptr,
                            0.01, 0, 0, 0, 1);
    ASSERT_NE(job, nullptr);
    pMoveTo(job, 1, 1, 0);
    pLineTo(job, 2, 1);
    pLineTo(job, 2, 3);
    pDrawText(job, 1, 2, "AB", 0, 1, 0, 0);
    pFormFeed(job, 0, 0);
    EXPECT_EQ(pEnd(job, nullptr), 0);

    const Bytes header = Cat({Bytes{70, 158, 49, 255, 255, 255, 255, 0, 0, 0, 1, 0, 0}, Bytes{0, 200},
                              Bytes{0, 0, 70, 80, 136, 132, 134, 128, 158, 0}});
    // The first move follows the header, so it needs no end marker; the text's move does.
    const Bytes data = Cat({header, Bytes{0, 1}, Point(100, 100), Bytes{129, 0}, Bytes{0, 2}, Point(200, 100),
                            Point(200, 300), Bytes{128, 0}, Bytes{0, 1}, Point(100, 200),
                            Bytes{138, 64, 1, 65, 0, 8}, Text("AB"), Bytes{32, 4, 0}});
    const Bytes frameEnd = {70, 47, 0, 0, 200};
    const Bytes expected =
        Cat({U32(uint32_t(data.size() + 6)), data, Footer(data), U32(uint32_t(frameEnd.size() + 6)), frameEnd,
             Footer(frameEnd), U32(0), header});
    const Bytes actual = ReadAll(out);
    // The sizes must agree before the loop, which indexes expected up to the size of actual.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_EQ(int(actual[i]), int(expected[i])) << "byte " << i;
}

TEST(LectraPlot, LongPolylinesNeverOverrunTheBuffer)
{
    TestEnv env{"velmora-lectra2"};
    const std::string out = env.Path("long.lec");
    char name[] = "None";
    PlotParms* job = pStart(out.c_str(), 86, 1, 0, 0, 0, 0, 0, 0, 0, 1, 100, 100, 1, 1, 1, "", 0, name,
                            nullptr, 0.01, 0, 0, 0, 1);
    pMoveTo(job, 0.5, 0.5, 0);
    for (int i = 0; i < 5000; ++i)
        pLineTo(job, 1 + (i % 2) * 0.5, 1 + i * 0.01);
    pPenUp(job, 0);
    pFormFeed(job, 0, 0);
    EXPECT_GE(pEnd(job, nullptr), 0);
    // Every block's length field matches the bytes that follow it up to its footer.
    const Bytes file = ReadAll(out);
    size_t at = 0, blocks = 0;
    while (at + 4 <= file.size()) {
        // The length is stored low byte first. The top byte is widened before the shift so that it
        // cannot run into the sign bit of an int.
        const uint32_t length =
            file[at] | file[at + 1] << 8 | file[at + 2] << 16 | uint32_t(file[at + 3]) << 24;
        if (length == 0)
            break;  // the open block after the last feed
        // Stops the test before a wrong length makes the footer checks read past the end of the
        // file.
        ASSERT_LE(at + 4 + length, file.size());
        EXPECT_EQ(file[at + 4 + length - 6], 0x30);
        EXPECT_EQ(file[at + 4 + length - 1], 0x9F);
        at += 4 + length;
        ++blocks;
    }
    // One feed alone gives two finished blocks, the data and the frame end, as in the test above.
    // More than three show that the polyline itself was split.
    EXPECT_GT(blocks, 3u);
}

}  // namespace
