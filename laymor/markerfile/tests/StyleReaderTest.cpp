// Style streams read into the marker: sizes and pieces, the point limit, pending and
// applied buffers, seam contours, orphan holes, a full piece table, counts the input
// cannot hold, object records passed over, and cut paths found again on new outlines.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "laymor/marker/Internals.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/markerfile/MarkerFileState.h"
#include "laymor/markerfile/MarkerStream.h"
#include "laymor/markerfile/StyleReadHooks.h"
#include "laymor/markerfile/StyleReader.h"
#include "laymor/testing/StyleReadTest.h"
#include "laymor/testing/StreamBytes.h"
#include "platform/testing/TestEnv.h"

using namespace laymor;
using laymortest::ByteFile;
using laymortest::Expect;

namespace {

// A style stream in wide ints and double reals, as the tests write them.
Expect Style() { return Expect().B(TagDoubleReals).B(TagWideInts); }

// A piece record (tag given) with its outline and further fields before its end.
Expect& Piece(Expect& e, int tag, const std::vector<InterfacePoint>& outline, const Expect& fields = Expect())
{
    e.B(tag).B(8).I(static_cast<int>(outline.size()));
    for (const InterfacePoint& p : outline)
        e.B(10).B(1).D(p.x).D(p.y).B(0);
    e.B(2).S("Front");
    e.bytes.insert(e.bytes.end(), fields.bytes.begin(), fields.bytes.end());
    return e.B(0);
}

class StyleReaderTest : public laymortest::StyleReadTest {
protected:
    int Read(const Expect& e, int seamChoice = SeamBoth, int applyBuffers = 1)
    {
        ByteFile f(e.bytes);
        return ReadStyleFromStream(f.get(), seamChoice, applyBuffers);
    }
};

}  // namespace

TEST_F(StyleReaderTest, SizesAndAFourPointPiece)
{
    Expect e = Style();
    e.B(1).S("Blouse").B(3).S("S").B(3).S("M").B(3).S("L");
    Piece(e, 4, laymortest::Rect(0, 0, 10, 5), Expect().B(26).S("F1").B(66).S("Cotton")).B(0);
    ASSERT_EQ(Read(e), 1);
    const MarkerState& m = Marker();
    const StyleEntry& style = m.Styles.styles[0];
    EXPECT_STREQ(style.name, "Blouse");
    ASSERT_EQ(style.sizeCount, 3);
    const char* names[] = {"S", "M", "L"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_STREQ(style.sizes[i].name, names[i]);
        EXPECT_EQ(style.sizes[i].bundles, 0);
        EXPECT_EQ(style.sizes[i].rotatedBundles, 0);
    }
    ASSERT_EQ(m.Pieces.count, 1);
    const PieceRecord* piece = m.Pieces.handles[0];
    EXPECT_STREQ(piece->name, "Front");
    EXPECT_STREQ(piece->code, "F1");
    EXPECT_STREQ(piece->material, "Cotton");
    EXPECT_EQ(piece->quantity, 0);
    EXPECT_EQ(piece->bufferCode, 100);
    EXPECT_EQ(piece->styleIndex, 0);
    ASSERT_EQ(piece->pointCount, 4);
    EXPECT_DOUBLE_EQ(piece->points[2].x, 10.0);
    EXPECT_DOUBLE_EQ(piece->points[2].y, 5.0);
    EXPECT_NEAR(piece->area, 50.0, 1e-9);
}

TEST_F(StyleReaderTest, AnOutlineOf1999PointsIsTakenAnd2000Refused)
{
    for (int n : {1999, 2000}) {
        ResetMarkerState();
        std::vector<InterfacePoint> circle;
        for (int i = 0; i < n; ++i)
            circle.push_back({10 * std::cos(i * 2 * M_PI / n), 10 * std::sin(i * 2 * M_PI / n)});
        Expect e = Style();
        Piece(e, 4, laymortest::Rect(0, 0, 4, 4));
        Piece(e, 4, circle).B(0);
        const int ok = Read(e);
        EXPECT_EQ(ok, n < 2000 ? 1 : 0) << n;
        // A refused read leaves no piece of its own behind.
        EXPECT_EQ(Marker().Pieces.count, n < 2000 ? 2 : 0) << n;
        // Taken, then cleaned of the points that lie within 0.001 of the circle's chords.
        if (ok && Marker().Pieces.count == 2) {
            EXPECT_LE(Marker().Pieces.handles[1]->pointCount, n);
            EXPECT_NEAR(Marker().Pieces.handles[1]->area, M_PI * 100.0, 0.01 * M_PI * 100.0);
        }
    }
}

TEST_F(StyleReaderTest, BuffersStayPendingOrAreApplied)
{
    Expect e = Style();
    Piece(e, 4, laymortest::Rect(0, 0, 10, 10), Expect().B(15).D(1.5)).B(0);

    ASSERT_EQ(Read(e, SeamBoth, 0), 1);
    EXPECT_DOUBLE_EQ(Marker().Pieces.handles[0]->bufferSize, 1.5);
    EXPECT_EQ(Marker().Pieces.handles[0]->bufferCode, -200);

    // Applied on reading: the net outline keeps the piece, the outline grows round it.
    ResetMarkerState();
    ASSERT_EQ(Read(e, SeamBoth, 1), 1);
    const PieceRecord* piece = Marker().Pieces.handles[0];
    EXPECT_EQ(piece->bufferCode, 200);
    EXPECT_DOUBLE_EQ(piece->bufferSize, 1.5);
    ASSERT_NE(piece->netOutline, nullptr);
    EXPECT_NEAR(piece->netOutline->area, 100.0, 1e-9);
    EXPECT_GT(piece->area, 13.0 * 13.0 - 1.0);
}

TEST_F(StyleReaderTest, SeamContoursByTheSeamChoice)
{
    // A piece of area 100, then its seam contour of area 120.
    Expect e = Style();
    Piece(e, 4, laymortest::Rect(0, 0, 10, 10));
    Piece(e, 72, laymortest::Rect(0, 0, 10, 12)).B(0);

    ASSERT_EQ(Read(e, SeamExternalOnly), 1);
    ASSERT_EQ(Marker().Pieces.count, 1);
    EXPECT_NEAR(Marker().Pieces.handles[0]->area, 120.0, 1e-9);
    EXPECT_EQ(Marker().Pieces.handles[0]->internalCount, 0);

    ResetMarkerState();
    ASSERT_EQ(Read(e, SeamInternalOnly), 1);
    ASSERT_EQ(Marker().Pieces.count, 1);
    EXPECT_NEAR(Marker().Pieces.handles[0]->area, 100.0, 1e-9);

    ResetMarkerState();
    ASSERT_EQ(Read(e, SeamBoth), 1);
    ASSERT_EQ(Marker().Pieces.count, 1);
    const PieceRecord* larger = Marker().Pieces.handles[0];
    EXPECT_NEAR(larger->area, 120.0, 1e-9);
    ASSERT_EQ(larger->internalCount, 1);
    const InternalObject& sewn = (*larger->internals)[0];
    EXPECT_EQ(sewn.kind, InternalContour);
    EXPECT_EQ(GetOperationMode(sewn.modeCode), 6);
    ASSERT_NE(sewn.contour, nullptr);
    EXPECT_NEAR(sewn.contour->area, 100.0, 1e-9);
    EXPECT_DOUBLE_EQ(sewn.x, 0.0);
}

TEST_F(StyleReaderTest, OrphanHolesOfOddGroupsArePiecesAndOfEvenGroupsAreFreed)
{
    for (int group : {3, 2}) {
        ResetMarkerState();
        Expect e = Style();
        Piece(e, 4, laymortest::Rect(2, 2, 4, 4), Expect().B(69).I(1).B(70).I(group)).B(0);
        ASSERT_EQ(Read(e), 1) << group;
        EXPECT_EQ(Marker().Pieces.count, group == 3 ? 1 : 0) << group;
    }
}

// A record of another hole group that is no hole has no place: it is dropped (and freed,
// which the sanitizer build checks), and the read goes on with the next piece.
TEST_F(StyleReaderTest, ARecordOfAnotherGroupThatIsNoHoleIsDropped)
{
    for (int group : {4, -2}) {
        ResetMarkerState();
        Expect e = Style();
        Piece(e, 4, laymortest::Rect(0, 0, 10, 10), Expect().B(70).I(group));
        Piece(e, 4, laymortest::Rect(0, 0, 5, 5), Expect()).B(0);
        ASSERT_EQ(Read(e), 1) << group;
        ASSERT_EQ(Marker().Pieces.count, 1) << group;
        EXPECT_NEAR(Marker().Pieces.handles[0]->area, 25.0, 1e-9) << group;
    }
}

// A record of group 1 becomes the net outline of the piece before it and shares that
// piece's description and cut path; its own are freed (the sanitizer build checks it).
TEST_F(StyleReaderTest, ANetOutlineSharesItsPiecesDescription)
{
    Expect e = Style();
    Piece(e, 4, laymortest::Rect(0, 0, 10, 10), Expect().B(25).S("front"));
    Piece(e, 4, laymortest::Rect(1, 1, 9, 9),
          Expect().B(25).S("its own").B(99).I(0).I(2).I(0).B(99).I(2).I(2).I(0).B(70).I(1))
        .B(0);
    ASSERT_EQ(Read(e), 1);
    ASSERT_EQ(Marker().Pieces.count, 1);
    const PieceRecord* piece = Marker().Pieces.handles[0];
    ASSERT_NE(piece->netOutline, nullptr);
    EXPECT_EQ(piece->netOutline->description, piece->description);
    ASSERT_NE(piece->description, nullptr);
    EXPECT_EQ(*piece->description, "front");
}

TEST_F(StyleReaderTest, HolesHangInTheirPiece)
{
    Expect e = Style();
    Piece(e, 4, laymortest::Rect(0, 0, 10, 10), Expect().B(60).I(1));
    Piece(e, 4, laymortest::Rect(2, 2, 4, 4), Expect().B(69).I(1).B(70).I(3)).B(0);
    ASSERT_EQ(Read(e), 1);
    ASSERT_EQ(Marker().Pieces.count, 1);
    const PieceRecord* piece = Marker().Pieces.handles[0];
    ASSERT_EQ(piece->holeCount, 1);
    ASSERT_TRUE(HasEntries(piece->holes));
    ASSERT_NE((*piece->holes)[0], nullptr);
    EXPECT_NEAR((*piece->holes)[0]->area, 4.0, 1e-9);
}

TEST_F(StyleReaderTest, AFullPieceTableFailsTheReadAndRemovesWhatItAdded)
{
    MarkerState& m = Marker();
    while (m.Pieces.count < kMaxPieces - 2)
        AppendPiece(laymortest::MakePiece(laymortest::Rect(0, 0, 1, 1)));
    Expect e = Style();
    Piece(e, 4, laymortest::Rect(0, 0, 10, 10));
    Piece(e, 4, laymortest::Rect(0, 0, 20, 10)).B(0);
    EXPECT_EQ(Read(e), 0);
    EXPECT_EQ(m.Pieces.count, kMaxPieces - 2);
    // A sound style too large for the marker is no damaged file: the text names the limit.
    EXPECT_EQ(MarkerDamageText(),
              "more pieces than the " + std::to_string(kMaxPieces - 1) + " a marker holds")
        << MarkerDamageText();
}

TEST_F(StyleReaderTest, CountsTheInputCannotHoldAreRefused)
{
    const Expect cases[] = {
        Style().B(41).I(0x7fffffff).B(0),                      // list entries
        Style().B(121).I(1).I(0x7ffffff0).B(0),                // object record length
        Style().B(48).I(0x7ffffff0).B(0),                      // skip position
        Style().B(4).B(8).I(-1).B(0).B(0),                     // point room
        Style().B(4).B(8).I(4).B(9).I(0x7fffffff).B(0).B(0),   // new point count
        Style().B(4).B(8).I(4).B(14).B(1).I(7000).B(0).B(0),   // components
        Style().B(4).B(8).I(4).B(60).I(0x7fffffff).B(0).B(0),  // holes
        Style().B(4).B(2).S("Early").B(8).I(4).B(0).B(0),      // a field before the record
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        ResetMarkerState();
        EXPECT_EQ(Read(cases[i]), 0) << i;
        EXPECT_EQ(Marker().Pieces.count, 0) << i;
    }
}

TEST_F(StyleReaderTest, ObjectRecordsArePassedOver)
{
    Expect e = Style();
    e.B(121).I(230).I(3).B(9).B(9).B(9);
    Piece(e, 4, laymortest::Rect(0, 0, 10, 10), Expect().B(122).I(240).I(2).B(7).B(7).B(23).I(5)).B(0);
    ASSERT_EQ(Read(e), 1);
    ASSERT_EQ(Marker().Pieces.count, 1);
    EXPECT_EQ(Marker().Pieces.handles[0]->quantity, 5);
}

TEST_F(StyleReaderTest, CutPathsAreFoundAgainOnARenumberedOutline)
{
    PieceRecord* piece = laymortest::MakePiece({{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}});
    piece->cutChain = {1, 2, 7, nullptr};                      // (5,0) to (10,10) forward
    piece->cutChain.next = new CutSegment{~3, 1, 7, nullptr};  // (10,10) back to (10,0)
    const std::vector<CutChainEnd> ends = SaveCutChainEnds(piece);
    ASSERT_EQ(ends.size(), 2u);
    // The outline now starts at its third point.
    std::vector<InterfacePoint> turned;
    for (int i = 0; i < 5; ++i)
        turned.push_back(piece->points[static_cast<std::size_t>((i + 2) % 5)]);
    piece->points = turned;
    RestoreCutChainEnds(ends, piece);
    EXPECT_EQ(piece->cutChain.start, 4);
    EXPECT_EQ(piece->cutChain.count, 2);
    EXPECT_EQ(piece->cutChain.next->start, ~1);
    EXPECT_EQ(piece->cutChain.next->count, 1);
    FreePieceRecord(piece, 1);
}

TEST_F(StyleReaderTest, ArcsOfPointRecordsBecomeChordPoints)
{
    Expect e = Style();
    e.B(4).B(8).I(4);
    e.B(10).B(1).D(0).D(0).B(0);
    e.B(10).B(1).D(10).D(0).B(2).D(5.0).B(0);
    e.B(10).B(1).D(10).D(10).B(0);
    e.B(10).B(1).D(0).D(10).B(0);
    e.B(0).B(0);

    Marker().FlatteningTolerance = 0.02;
    ASSERT_EQ(Read(e), 1);
    const PieceRecord* piece = Marker().Pieces.handles[0];
    // The semicircle of radius 5 from (10,0) to (10,10) takes 18 chords of about 10 degrees.
    EXPECT_EQ(piece->pointCount, 4 + 17);
    ASSERT_EQ(piece->arcCount, 1);
    EXPECT_DOUBLE_EQ((*piece->arcs)[0].radius, 5.0);
    EXPECT_EQ((*piece->arcs)[0].from, 1);
    EXPECT_EQ((*piece->arcs)[0].to, 19);
    EXPECT_EQ(piece->points[0].x, 0);
    EXPECT_EQ(piece->points[19].x, 10);
    EXPECT_EQ(piece->points[19].y, 10);
    for (int i = 1; i <= 19; ++i)
        EXPECT_NEAR(std::hypot(piece->points[static_cast<std::size_t>(i)].x - 10,
                               piece->points[static_cast<std::size_t>(i)].y - 5),
                    5.0, 1e-9)
            << i;
}

TEST_F(StyleReaderTest, CuttingOrSewingContourOnly)
{
    Expect e = Style();
    Piece(e, 4, laymortest::Rect(0, 0, 10, 10));
    Piece(e, 72, laymortest::Rect(0, 0, 10, 12)).B(0);
    const struct {
        int choice;
        double area;
    } cases[] = {{SeamCuttingOnly, 120.0}, {SeamSewingOnly, 100.0}};
    for (const auto& c : cases) {
        ResetMarkerState();
        ASSERT_EQ(Read(e, c.choice), 1) << c.choice;
        ASSERT_EQ(Marker().Pieces.count, 1) << c.choice;
        EXPECT_NEAR(Marker().Pieces.handles[0]->area, c.area, 1e-9) << c.choice;
    }
}

TEST_F(StyleReaderTest, AFailedReadTakesBackWhatItPutAside)
{
    Expect good = Style();
    Piece(good, 109, laymortest::Rect(0, 0, 10, 10));
    Piece(good, 4, laymortest::Rect(0, 0, 5, 5)).B(0);
    ASSERT_EQ(Read(good), 1);
    EXPECT_EQ(Marker().RemovedPieces.count, 1);
    EXPECT_EQ(Marker().Pieces.count, 1);

    ResetMarkerState();
    Expect bad = Style();
    Piece(bad, 109, laymortest::Rect(0, 0, 10, 10));
    Piece(bad, 4, laymortest::Rect(0, 0, 5, 5));
    bad.B(4).B(8).I(2000).B(0).B(0);
    EXPECT_EQ(Read(bad), 0);
    EXPECT_EQ(Marker().RemovedPieces.count, 0);
    EXPECT_EQ(Marker().Pieces.count, 0);
}

// A net outline with fewer holes than its piece takes copies of the piece's holes, and
// the piece keeps its own (the fuzzer found the copy leaking its first block).
TEST_F(StyleReaderTest, ANetOutlineTakesCopiesOfItsPiecesHoles)
{
    PieceRecord* piece = laymortest::MakePiece(laymortest::Rect(0, 0, 20, 20));
    PieceRecord* hole = laymortest::MakePiece(laymortest::Rect(5, 5, 8, 8));
    hole->holeSlot = 1;
    piece->holes = new HoleBlock{hole};
    piece->holeCount = 1;
    PieceRecord* net = laymortest::MakePiece(laymortest::Rect(-1, -1, 21, 21));
    piece->netOutline = net;
    piece->bufferCode = 200;
    FinishReadPiece(piece, 0);
    ASSERT_EQ(piece->holeCount, 1);
    EXPECT_EQ((*piece->holes)[0], hole);
    ASSERT_EQ(net->holeCount, 1);
    ASSERT_TRUE(HasEntries(net->holes));
    EXPECT_NE(net->holes, piece->holes);
    EXPECT_NE((*net->holes)[0], hole);
    EXPECT_EQ((*net->holes)[0]->points[0].x, 5);
    FreePieceRecord(piece, 1);
}

// A piece at coordinates beyond any board (the fuzzer's input) reads without its label
// fitted into an outline no board holds.
TEST_F(StyleReaderTest, APieceBeyondAnyBoardReadsWithoutFittingItsLabel)
{
    const char* root = std::getenv("VELMORA_SOURCE_DIR");
    const std::string found =
        std::string(root != nullptr ? root : "..") + "/fuzz/corpus/marker_style/outline-beyond-any-board";
    std::FILE* file = std::fopen(found.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    ReadStyleFromStream(file, 1, 1);
    std::fclose(file);
    for (int i = 0; i < Marker().Pieces.count; ++i)
        EXPECT_NE(Marker().Pieces.handles[static_cast<std::size_t>(i)], nullptr);
}

// A piece taller or wider than any board (a damaged file) reads without a label: on the
// label's raster its pixels would pass the int's edge.
TEST_F(StyleReaderTest, APieceTallerOrWiderThanAnyBoardReadsWithoutALabel)
{
    struct Case {
        std::vector<InterfacePoint> outline;
        bool labelled;
    };
    const Case cases[] = {{laymortest::Rect(0, 0, 10, 5), true},
                          {laymortest::Rect(25, 61, 26, 9.66e10), false},
                          {laymortest::Rect(-3e9, 0, 4, 5), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        ResetMarkerState();
        Expect e = Style();
        e.B(1).S("Blouse").B(3).S("M");
        Piece(e, 4, c.outline).B(0);
        ASSERT_EQ(Read(e), 1);
        ASSERT_EQ(Marker().Pieces.count, 1);
        EXPECT_EQ(Marker().Pieces.handles[0]->labelHeight > 0.0, c.labelled);
    }
}
