// The inner section of a piece: element types, codes and the parts of long polylines.
#include <gtest/gtest.h>

#include <cstdio>

#include "import/pipeline/DesignStreamWriter.h"
#include "import/pipeline/ImportContour.h"
#include "import/tests/ImportTesting.h"

namespace {

using namespace importtest;

// Builds recognition items and polylines by hand, writes them with WriteInnerRecords as the
// content of a single piece and decodes the bytes with StreamReader. The tests therefore check
// what reaches the stream, not the state the writer leaves behind.
class InnerRecords : public StoreTest {
protected:
    // Constructed after the base class's settingsHome and destroyed before it. It holds both the
    // ini file of the stop code test and inner.bin.
    platform::testing::TestEnv env{"import-inner"};

    RecognitionItem& Item(int kind, int pen = -1)
    {
        RecognitionItem* item = AppendRecognitionItem(ctx);
        item->kind = kind;
        item->pen = pen;
        return *item;
    }
    // A zigzag with one unit step in x per segment: 3 segments run through (0,0), (1,1), (2,0) and
    // (3,1). The store owns the polyline and an item only points at it, so it must stay in the
    // store until the section is written.
    ImportPrimitive& Polyline(int segments, bool closed)
    {
        auto p = std::make_unique<ImportPrimitive>();
        p->kind = PrimJoined;
        for (int k = 0; k < segments; ++k) {
            auto seg = std::make_unique<ImportPrimitive>();
            seg->kind = PrimLine;
            seg->x1 = k;
            seg->y1 = k % 2;
            seg->x2 = k + 1;
            seg->y2 = (k + 1) % 2;
            p->segments.push_back(std::move(seg));
        }
        p->x1 = 0;
        p->y1 = 0;
        p->x2 = segments;
        p->y2 = segments % 2;
        // Only the sign of the count marks the polyline as closed. The geometry still ends at
        // (segments, segments % 2) and does not return to its start.
        p->segmentCount = closed ? -segments : segments;
        store.primitives.push_back(std::move(p));
        return *store.primitives.back();
    }
    // The section as a piece of its own, read back.
    StreamPiece Written(int outlinePen = -1)
    {
        const std::string path = env.Path("inner.bin");
        FILE* out = std::fopen(path.c_str(), "wb");
        // The 4 opens a piece record for StreamReader. After the section the first 0 ends the
        // piece and the second ends the stream; ok is set only if that second 0 is also the last
        // byte.
        std::fputc(4, out);
        WriteInnerRecords(ctx, 1.0, out, 0, outlinePen);
        std::fputc(0, out);
        std::fputc(0, out);
        std::fclose(out);
        const Stream s = StreamReader(ReadBytes(path)).Read();
        EXPECT_TRUE(s.ok);
        return s.pieces.empty() ? StreamPiece{} : s.pieces[0];
    }
};

// The first case expects 293, which is 2 * 100 + 90 + 3. With OpStop 0 the code stays 90 although
// StripeAdjust is 12, and with no settings 25 passes through unchanged.
TEST_F(InnerRecords, GerberStopCodesFollowOpStopAndStripeAdjust)
{
    store.format = ImportFormatGerber;
    struct Case {
        const char* settings;
        double pointCode;
        int code;
    } cases[] = {
        {"OpStop=2\nStripeAdjust=3\n", 90, 293},
        {"OpStop=0\nStripeAdjust=12\n", 90, 90},
        {"OpStop=-2\nStripeAdjust=1\n", 90, 491},
        {"", 25, 25},
    };
    for (const Case& c : cases) {
        env.Write("velmora.ini", std::string("[Import]\n") + c.settings);
        store.stopCodeRead = false;  // each case a run of its own: the settings are read again
        // Items of the previous case would be written again and break the count of one element.
        DeleteRecognitionItems(ctx);
        Item(ItemPoint).size = c.pointCode;
        const StreamPiece p = Written();
        ASSERT_EQ(p.elements.size(), 1u);
        EXPECT_EQ(p.elements[0].type, 1);
        EXPECT_EQ(p.elements[0].code, c.code) << c.settings;
        EXPECT_FLOAT_EQ(p.elements[0].size, static_cast<float>(c.code)) << c.settings;
    }
}

TEST_F(InnerRecords, LongPolylinesAreWrittenInPartsOf990Segments)
{
    Item(ItemPolylineRef).source = &Polyline(2000, false);
    const StreamPiece p = Written();
    // The section's count is of records written, not of items: this one item counts three times.
    EXPECT_EQ(p.elementCount, 3);
    ASSERT_EQ(p.elements.size(), 3u);
    // 2000 segments split into 990, 990 and 20, and each part has one point more than it has
    // segments.
    const size_t points[3] = {991, 991, 21};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(p.elements[k].type, 9);
        EXPECT_EQ(p.elements[k].closed, 0);
        EXPECT_EQ(p.elements[k].points.size(), points[k]);
    }
    // The parts join end to start.
    EXPECT_EQ(p.elements[0].points.back(), p.elements[1].points.front());
    EXPECT_EQ(p.elements[1].points.back(), p.elements[2].points.front());
    // Exact comparison works here because the stream's floats hold whole numbers of this size
    // without rounding.
    EXPECT_EQ(p.elements[2].points.back(), (std::pair<double, double>{2000, 0}));
}

TEST_F(InnerRecords, OpenPolylinesEndWithTheirLastPointAndACode)
{
    Item(ItemPolylineRef).source = &Polyline(3, true);
    Item(ItemPolylineRef, 5).source = &Polyline(3, false);
    const StreamPiece p = Written();
    ASSERT_EQ(p.elements.size(), 2u);
    EXPECT_EQ(p.elements[0].closed, 1);
    // A closed polyline writes just the start point of each segment, 3 for 3. The open one below
    // needs a fourth point for the end of its last segment.
    EXPECT_EQ(p.elements[0].points.size(), 3u);
    EXPECT_EQ(p.elements[0].code, -1) << "a closed polyline has no code";
    EXPECT_EQ(p.elements[1].closed, 0);
    ASSERT_EQ(p.elements[1].points.size(), 4u);
    // The last point starts no segment, so it carries neither a flag nor a radius.
    EXPECT_EQ(p.elements[1].flags.back(), 0);
    EXPECT_EQ(p.elements[1].radius.back(), 0);
    EXPECT_EQ(p.elements[1].code, 1) << "its pen is not the outline's: a line, its kind in the last digit";
}

TEST_F(InnerRecords, NotchCodesOfOutlinesAndPolylines)
{
    struct Case {
        int format, onOutline, code;
    } cases[] = {
        {ImportFormatDxf, 1, 20000},
        {ImportFormatDxf, 0, 10000},
        {ImportFormatAama, 1, 0},
    };
    for (const Case& c : cases) {
        store.format = c.format;
        DeleteRecognitionItems(ctx);
        // The notch has the same pen 3 that Written passes as the outline's, so the cases differ
        // only in format and onOutline.
        RecognitionItem& v = Item(ItemVNotch, 3);
        v.onOutline = c.onOutline;
        v.x2 = 1;
        const StreamPiece p = Written(3);
        ASSERT_EQ(p.elements.size(), 1u);
        EXPECT_EQ(p.elements[0].code, c.code);
    }
    // A slit of code 0 on a polyline of a line's code is written with code 10.
    store.format = ImportFormatDxf;
    DeleteRecognitionItems(ctx);
    RecognitionItem& poly = Item(ItemPolylineRef, 5);
    poly.source = &Polyline(3, false);
    ImportFeature* slit = AppendItemFeature(poly);
    slit->kind = ItemSlitNotch;
    // The slit shares the outline's pen while its polyline does not. It is read back from the
    // sub-records inside the polyline's element, so the piece still has one element.
    slit->pen = 3;
    slit->x2 = 1;
    const StreamPiece p = Written(3);
    ASSERT_EQ(p.elements.size(), 1u);
    EXPECT_EQ(p.elements[0].code, 1);
    ASSERT_EQ(p.elements[0].features.size(), 1u);
    EXPECT_EQ(p.elements[0].features[0].type, ItemSlitNotch);
    EXPECT_EQ(p.elements[0].features[0].code, 10);
}

}  // namespace
