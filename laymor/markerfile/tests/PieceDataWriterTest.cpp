// The piece-part writers' bytes: cut chains, points, arcs in both formats, internal
// objects and contours, net outlines, components and placements.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "laymor/marker/Internals.h"
#include "laymor/markerfile/MarkerStream.h"
#include "laymor/markerfile/PieceDataWriter.h"
#include "laymor/testing/MarkerTest.h"
#include "laymor/testing/StreamBytes.h"

using namespace laymor;
using laymortest::MakePiece;
using laymortest::Rect;

namespace {

using laymortest::Bytes;
using laymortest::Expect;
using laymortest::Written;

// Counts how many point entries a contour record holds (Int n comes after tag 1 and the kind).
std::int32_t IntAt(const Bytes& b, std::size_t at)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | b[at + static_cast<std::size_t>(i)];
    return static_cast<std::int32_t>(v);
}

using PieceDataWriterTest = laymortest::MarkerTest;

}  // namespace

TEST_F(PieceDataWriterTest, ChainsPointsAndArcsByteForByte)
{
    CutSegment tail{5, 2, 3, nullptr};
    CutSegment head{~1, 4, 0, &tail};
    EXPECT_EQ(Written([&](std::FILE* f) { WriteCutChain(&head, 99, f); }),
              Expect().B(99).I(~1).I(4).I(0).B(99).I(5).I(2).I(3).bytes);

    PieceRecord* piece = MakePiece({{1, 2}, {3, 4}});
    EXPECT_EQ(Written([&](std::FILE* f) { WritePointList(piece, 10, f); }),
              Expect().B(10).B(1).D(1).D(2).B(0).B(10).B(1).D(3).D(4).B(0).bytes);

    piece->arcs = new ArcBlock{{0, 1, 0.0005}};
    piece->arcCount = 1;
    for (bool older : {false, true}) {
        PieceWriting().olderFormat = older;
        Expect e;
        e.B(16).B(1).I(0).B(2).I(1).B(3).D(0.0005);
        if (older)
            e.B(4).I(1);  // straight
        e.B(0);
        EXPECT_EQ(Written([&](std::FILE* f) { WriteArcSections(piece, f); }), e.bytes) << older;
    }
    PieceWriting() = PieceWriteOptions{};
    FreePieceRecord(piece, 1);
}

TEST_F(PieceDataWriterTest, InternalObjectsByKind)
{
    InternalObject notch;
    notch.kind = -NotchV;  // hidden: written and left visible
    notch.modeCode = 20000;
    notch.x = 0;
    notch.y = 0;
    notch.x2 = 3;
    notch.y2 = 4;
    notch.size = 0.6;
    notch.value = 7;
    notch.toolLayer = 2;
    EXPECT_EQ(Written([&](std::FILE* f) { WriteInternalObject(f, notch); }), Expect()
                                                                                 .B(1)
                                                                                 .I(NotchV)
                                                                                 .B(2)
                                                                                 .D(0)
                                                                                 .D(0)
                                                                                 .B(3)
                                                                                 .D(3)
                                                                                 .D(4)
                                                                                 .B(38)
                                                                                 .I(20000)
                                                                                 .B(10)
                                                                                 .D(5)
                                                                                 .B(7)
                                                                                 .D(0.6)
                                                                                 .B(13)
                                                                                 .I(7)
                                                                                 .B(15)
                                                                                 .I(2)
                                                                                 .bytes);
    EXPECT_EQ(notch.kind, NotchV);

    InternalObject text;
    text.kind = InternalText;
    text.text = new TextBlock("A1");
    text.size = 1.5;
    EXPECT_EQ(Written([&](std::FILE* f) { WriteInternalObject(f, text); }), Expect()
                                                                                .B(1)
                                                                                .I(InternalText)
                                                                                .B(2)
                                                                                .D(0)
                                                                                .D(0)
                                                                                .B(3)
                                                                                .D(0)
                                                                                .D(0)
                                                                                .B(38)
                                                                                .I(0)
                                                                                .B(8)
                                                                                .D(1.5)
                                                                                .B(4)
                                                                                .S("A1")
                                                                                .B(15)
                                                                                .I(-1)
                                                                                .bytes);
    delete text.text;

    InternalObject dart;
    dart.kind = InternalDartPoint;
    dart.dartX = 1;
    dart.dartY = 2;
    dart.size2 = 0.3;
    Bytes bytes = Written([&](std::FILE* f) { WriteInternalObject(f, dart); });
    Bytes start = Expect().B(1).I(7).B(2).D(0).D(0).B(3).D(0).D(0).B(42).D(1).D(2).D(0.3).bytes;
    ASSERT_GE(bytes.size(), start.size());
    EXPECT_TRUE(std::equal(start.begin(), start.end(), bytes.begin()));
}

TEST_F(PieceDataWriterTest, AContourWritesAnArcByItsFirstPoint)
{
    std::vector<InterfacePoint> ten;
    for (int i = 0; i < 10; ++i)
        ten.push_back({static_cast<double>(i), static_cast<double>(i % 3)});
    PieceRecord* contour = MakePiece(ten);
    contour->arcs = new ArcBlock{{2, 6, 4.0}};
    contour->arcCount = 1;
    InternalObject object;
    object.kind = InternalContour;
    object.contour = contour;
    Bytes bytes = Written([&](std::FILE* f) { WriteInternalObject(f, object); });
    // Tag 1, the kind, then the point count and the closed flag.
    ASSERT_GT(bytes.size(), 13u);
    EXPECT_EQ(IntAt(bytes, 5), 7);  // points 0, 1, 2 (radius 4), 6, 7, 8, 9
    EXPECT_EQ(IntAt(bytes, 9), 1);
    // The third point record carries the radius: x, y, flags, radius.
    const std::size_t third = 13 + 2 * 28;
    double x, radius;
    std::memcpy(&x, &bytes[third], 8);
    std::memcpy(&radius, &bytes[third + 20], 8);
    EXPECT_EQ(x, 2.0);
    EXPECT_EQ(radius, 4.0);
    double fourth;
    std::memcpy(&fourth, &bytes[third + 28], 8);
    EXPECT_EQ(fourth, 6.0);

    (*contour->arcs)[0].radius = 0.0;  // a section of no radius: every point plainly
    bytes = Written([&](std::FILE* f) { WriteInternalObject(f, object); });
    EXPECT_EQ(IntAt(bytes, 5), 10);
    FreePieceRecord(contour, 1);
}

TEST_F(PieceDataWriterTest, NetOutlinesComponentsAndPlacements)
{
    PieceRecord* piece = MakePiece(Rect(0, 0, 2, 2));
    EXPECT_TRUE(Written([&](std::FILE* f) { WriteNetOutline(piece, f); }).empty());
    piece->netOutline = MakePiece({{1, 1}});
    EXPECT_TRUE(Written([&](std::FILE* f) { WriteNetOutline(piece, f); }).empty());  // no buffer code
    piece->bufferCode = 200;
    EXPECT_EQ(Written([&](std::FILE* f) { WriteNetOutline(piece, f); }),
              Expect().B(40).I(1).B(21).D(1).D(1).B(45).I(0).bytes);

    PieceRecord* part = MakePiece(Rect(0, 0, 1, 1));
    AppendPiece(MakePiece(Rect(0, 0, 1, 1)));
    AppendPiece(part);
    PieceRecord* composite = MakePiece(Rect(0, 0, 3, 3));
    ComponentEntry entry;
    entry.piece = part;
    entry.transform.dx = 5;
    entry.transform.angle = 0.5;
    entry.transform.flipped = 1;
    composite->components = new ComponentBlock{entry};
    composite->componentCount = 1;
    EXPECT_EQ(Written([&](std::FILE* f) { WriteComponents(composite, f); }), Expect()
                                                                                 .B(14)
                                                                                 .B(1)
                                                                                 .I(1)
                                                                                 .B(2)
                                                                                 .B(1)
                                                                                 .I(1)
                                                                                 .B(2)
                                                                                 .B(4)
                                                                                 .D(5)
                                                                                 .D(0)
                                                                                 .B(3)
                                                                                 .D(0.5)
                                                                                 .B(2)
                                                                                 .I(1)
                                                                                 .B(0)
                                                                                 .B(0)
                                                                                 .B(0)
                                                                                 .bytes);
    FreePieceRecord(piece, 1);
    FreePieceRecord(composite, 1);
}
