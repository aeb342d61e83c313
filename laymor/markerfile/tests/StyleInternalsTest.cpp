// Point records and internal records of style data: arcs and attached darts and pleats,
// notches placed by point and distance, buttons for notches without a place, text heights
// of old files, converted notch codes, internal contours.
#include <gtest/gtest.h>

#include <cmath>

#include "laymor/marker/Internals.h"
#include "laymor/markerfile/MarkerFileState.h"
#include "laymor/markerfile/MarkerStream.h"
#include "laymor/markerfile/StyleInternals.h"
#include "laymor/testing/MarkerTest.h"
#include "laymor/testing/StreamBytes.h"

using namespace laymor;
using laymortest::ByteFile;
using laymortest::Expect;
using laymortest::MakePiece;
using laymortest::Rect;

namespace {

class StyleInternalsTest : public laymortest::MarkerTest {
protected:
    void SetUp() override
    {
        MarkerTest::SetUp();
        MarkerStream() = MarkerStreamState{};
        MarkerStream().wideInts = true;
        MarkerStream().doubleReals = true;
        MarkerFile() = MarkerFileValues{};
        MarkerFile().MarkerFileVersion = 8.0;
    }
    void TearDown() override
    {
        MarkerStream() = MarkerStreamState{};
        MarkerFile() = MarkerFileValues{};
        MarkerTest::TearDown();
    }

    // Reads an internal record against the record's outline.
    InternalObject ReadInternal(PieceRecord* record, const Expect& e, int expectResult = 1)
    {
        ByteFile f(e.bytes);
        InternalObject o;
        EXPECT_EQ(ReadInternalObject(record, o, 1, f.get()), expectResult);
        return o;
    }
};

}  // namespace

TEST_F(StyleInternalsTest, ANotchGivenByPointAndDistanceLiesOnItsEdgeAndPointsInside)
{
    // Point 3 to 4 runs 5 long along the top edge (10,5) to (5,5).
    PieceRecord* piece = MakePiece({{0, 0}, {10, 0}, {10, 5}, {10, 5}, {5, 5}, {0, 5}});
    piece->points[3] = {10, 5};
    piece->points[2] = {10, 2};
    UpdatePieceGeometry(piece);
    InternalObject o = ReadInternal(piece, Expect().B(1).I(NotchT).B(11).I(3).B(9).D(2.0).B(10).D(1.0).B(0));
    EXPECT_EQ(o.kind, NotchT);
    EXPECT_NEAR(o.x, 8.0, 1e-12);
    EXPECT_NEAR(o.y, 5.0, 1e-12);
    EXPECT_NEAR(o.x2, 8.0, 1e-12);
    EXPECT_NEAR(o.y2, 4.0, 1e-12);  // the depth, into the piece
    EXPECT_EQ(PointInPieceOutline(piece, o.x2, o.y2), 2);

    // An L notch on an outline point (no distance) is an I notch.
    o = ReadInternal(piece, Expect().B(1).I(NotchL).B(11).I(1).B(0));
    EXPECT_EQ(o.kind, NotchI);
    EXPECT_NEAR(o.x, 10.0, 1e-12);
    EXPECT_NEAR(o.y, 0.0, 1e-12);
    FreePieceRecord(piece, 1);
}

TEST_F(StyleInternalsTest, PlacelessNotchesBecomeButtonsAndOldTextsTakeTheirHeight)
{
    PieceRecord* piece = MakePiece(Rect(0, 0, 10, 10));
    InternalObject o = ReadInternal(piece, Expect().B(1).I(NotchV).B(2).D(3).D(3).B(3).D(3).D(3).B(0));
    EXPECT_EQ(o.kind, InternalButton);
    EXPECT_EQ(o.x2, Marker().ButtonSetting);

    MarkerFile().MarkerFileVersion = -1.0;
    o = ReadInternal(piece,
                     Expect().B(1).I(InternalText).B(4).S("A1").B(2).D(1).D(1).B(3).D(4).D(1).B(8).D(2).B(0));
    EXPECT_EQ(o.size, 0.5);
    EXPECT_EQ(o.x2, 0.0);
    ASSERT_NE(o.text, nullptr);
    EXPECT_EQ(*o.text, "A1");
    delete o.text;
    FreePieceRecord(piece, 1);
}

TEST_F(StyleInternalsTest, PointRecordsGiveArcsDartsAndPleats)
{
    PieceRecord* piece = NewPieceRecord();
    InitPieceRecord(piece, 4);
    PointReadState state;
    state.record = piece;
    auto point = [&](const Expect& e) {
        ByteFile f(e.bytes);
        return ReadPointRecord(f.get(), state);
    };
    // Point 0 fills every point until their own records come.
    ASSERT_EQ(point(Expect().B(1).D(1).D(2).B(8).D(5).D(5).I(0).B(0)), 1);  // dart with h = 0: nothing
    EXPECT_EQ(piece->points[3].x, 1.0);
    ASSERT_EQ(point(Expect().B(1).D(4).D(2).B(2).D(3.0).B(9).I(1).B(0)), 1);  // radius; pleat 1 -> 2
    ASSERT_EQ(point(Expect().B(1).D(4).D(6).B(14).D(9).D(9).I(1).I(~0).D(0.4).D(0.2).B(0)), 1);
    ASSERT_EQ(point(Expect().B(1).D(1).D(6).B(0)), 1);
    ASSERT_EQ(state.arcs.size(), 1u);
    EXPECT_EQ(state.arcs[0].from, 1);
    EXPECT_EQ(state.arcs[0].to, 2);
    EXPECT_EQ(state.arcs[0].radius, 3.0);
    ASSERT_EQ(piece->internalCount, 2);
    CompleteInternals(piece, 1);
    const InternalObject& pleat = (*piece->internals)[0];
    EXPECT_EQ(pleat.kind, InternalPleat);
    EXPECT_EQ(pleat.x, 4.0);   // point 1
    EXPECT_EQ(pleat.x2, 4.0);  // point 2
    EXPECT_EQ(pleat.y2, 6.0);
    const InternalObject& dart = (*piece->internals)[1];
    EXPECT_EQ(dart.kind, InternalDartPoint);
    EXPECT_EQ(dart.size, 0.4);
    EXPECT_EQ(dart.size2, 0.2);
    EXPECT_EQ(dart.dartX, 1.0);  // point 3
    EXPECT_EQ(dart.toolLayer, -1);

    // A radius after explicit sections fails the piece.
    state.explicitArcs = true;
    state.pointsRead = 0;
    EXPECT_EQ(point(Expect().B(2).D(3.0).B(0)), 0);
    FreePieceRecord(piece, 1);
}

TEST_F(StyleInternalsTest, OldNotchCodesAreConverted)
{
    MarkerFile().MarkerFileVersion = 7.0;
    PieceRecord* piece = MakePiece(Rect(0, 0, 10, 10));
    piece->internals = new InternalBlock(1);
    InternalObject& notch = (*piece->internals)[0];
    notch.kind = NotchT;
    notch.modeCode = MakeInternalModeCode(7, 1, 0, 0, 2);
    piece->internalCount = 1;
    CompleteInternals(piece, 1);
    EXPECT_EQ(GetStripeAdjustNumber(notch.modeCode), 3);
    EXPECT_EQ(GetStripeAdjustMethod(notch.modeCode), 8);
    FreePieceRecord(piece, 1);
}

TEST_F(StyleInternalsTest, InternalContoursAndTheirLimit)
{
    Expect contour;
    contour.B(1).I(InternalContour).I(4).I(1);
    const double pts[4][2] = {{0, 0}, {4, 0}, {4, 2}, {0, 2}};
    for (const auto& p : pts)
        contour.D(p[0]).D(p[1]).I(0).D(0);
    contour.B(99).I(0).I(4).I(3).B(0);
    InternalObject o = ReadInternal(nullptr, contour);
    EXPECT_EQ(o.kind, InternalContour);
    ASSERT_NE(o.contour, nullptr);
    EXPECT_EQ(o.contour->pointCount, 4);
    EXPECT_EQ(o.contour->cutChain.count, 4);
    EXPECT_EQ(o.x, 2.0);  // the box's centre
    EXPECT_EQ(o.y, 1.0);
    FreePieceRecord(o.contour, 1);

    // A contour of more points than an outline may hold is refused, not cut short.
    Expect big;
    big.B(1).I(InternalContour).I(2500).I(1);
    for (int i = 0; i < 2500; ++i)
        big.D(i).D(i % 7).I(0).D(0);
    big.B(0);
    o = ReadInternal(nullptr, big, 0);
    EXPECT_EQ(o.contour, nullptr);
}

TEST_F(StyleInternalsTest, ARecordThatFailsThePieceLeavesNothingBehind)
{
    // A text, then a tag the reader does not know (TryReadAll 0 fails the piece).
    InternalObject o = ReadInternal(nullptr, Expect().B(1).I(InternalText).B(4).S("lost").B(200).B(0), 0);
    EXPECT_EQ(o.text, nullptr);
    // ... and a contour read before the failing tag goes too.
    Expect contour;
    contour.B(1).I(InternalContour).I(3).I(1);
    for (int i = 0; i < 3; ++i)
        contour.D(i).D(i * i).I(0).D(0);
    contour.B(200).B(0);
    o = ReadInternal(nullptr, contour, 0);
    EXPECT_EQ(o.contour, nullptr);
}

TEST_F(StyleInternalsTest, ABlockLengthThatRunsBackwardsFailsThePiece)
{
    // Tag 120 carries an Int block; a negative length would seek back over the same bytes
    // for ever.
    PieceRecord* piece = NewPieceRecord();
    InitPieceRecord(piece, 2);
    PointReadState state;
    state.record = piece;
    ByteFile f(Expect().B(1).D(1).D(1).B(120).I(-9).B(0).bytes);
    EXPECT_EQ(ReadPointRecord(f.get(), state), 0);
    ByteFile g(Expect().B(120).I(1000).B(0).bytes);  // past the end
    state.pointsRead = 0;
    EXPECT_EQ(ReadPointRecord(g.get(), state), 0);
    FreePieceRecord(piece, 1);
}
