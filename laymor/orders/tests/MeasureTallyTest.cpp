// The measurements of pieces for the reports: equal sizes merged within 0.01, the lengths
// of buttons, notches, arcs, darts and pleats, the operation groups, holes that vanished
// left out, copies counted, and the job log's tally lines.
#include <gtest/gtest.h>

#include <cmath>

#include "laymor/marker/Internals.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/orders/MeasureTally.h"
#include "laymor/testing/MarkerTest.h"
#include "resources/laymor_res/laymor_res.h"

using namespace laymor;

namespace {

// Checks how the internals and holes of a piece become counts and lengths in a MeasureTally, and
// from there job log lines. The fixture makes one 20 x 20 cm piece per test and Add puts internals
// on it. TallyPieceInternals then adds them to the tally, multiplied by the number of copies,
// while JobLogTallyLines takes its pieces and their placed counts from the marker's table.
class MeasureTallyTest : public laymortest::MarkerTest {
protected:
    PieceRecord* piece = nullptr;
    void SetUp() override
    {
        MarkerTest::SetUp();
        piece = laymortest::MakePiece(laymortest::Rect(0, 0, 20, 20));
    }
    void TearDown() override
    {
        // The last test appends the piece to the marker's table, so it must not be freed here as
        // well.
        laymortest::FreeUnlessInTable(piece);
        MarkerTest::TearDown();
    }
    InternalObject& Add(int kind, int mode, double x, double y, double x2, double y2, double size = 0)
    {
        InternalObject& o = laymortest::AddInternal(piece, kind, x, y, x2, y2, size);
        // The operation is stored in the tens of modeCode, hence the factor 10.
        o.modeCode = mode * 10;
        return o;
    }
};

TEST_F(MeasureTallyTest, SizesWithinAHundredthShareAnEntry)
{
    TallyChain chain;
    // 1.004 and 1.012 differ by 0.008 and share an entry of count 2; 1.03 is too far from either.
    // The chain stays sorted by value, so 0.5 comes first although it was added third.
    AddTallyValue(chain, 1.004, 0, 0.01, 1);
    AddTallyValue(chain, 1.012, 0, 0.01, 1);
    AddTallyValue(chain, 0.5, 0, 0.01, 5);
    AddTallyValue(chain, 1.03, 0, 0.01, 1);
    ASSERT_EQ(chain.size(), 3u);
    EXPECT_DOUBLE_EQ(chain[0].value, 0.5);
    EXPECT_EQ(chain[1].count, 2);
    EXPECT_DOUBLE_EQ(chain[2].value, 1.03);
}

TEST_F(MeasureTallyTest, InternalsCountByKindAndOperationTimesTheCopies)
{
    Add(InternalButton, OpDrill, 5, 5, 1.0, 0);  // drilled: counted, no length
    Add(InternalButton, OpCut, 6, 6, 1.0, 0);    // cut: circle of radius 0.5
    // For an arc, 5.5 and 0.5 are the start and end angles in radians and 2.0 is the radius. The
    // end lies below the start, so a full turn is added: 0.5 - 5.5 + 6.283 = 1.283, times 2 gives
    // about 2.57 per copy.
    Add(InternalArc, OpCut, 10, 10, 5.5, 0.5, 2.0);
    Add(NotchT, OpCut, 0, 5, 1, 5, 0.4);
    Add(NotchV, OpDrill, 0, 8, 1, 8, 0.4);  // no operation group
    Add(InternalDartPoint, OpDraw, 10, 10, 12, 10, 0).dartX = 10;
    piece->internals->back().dartY = 13;
    piece->internalCount = static_cast<int>(piece->internals->size());
    MeasureTally t;
    ResetMeasureTally(t);
    TallyPieceInternals(t, piece, 1, 3);
    EXPECT_EQ(t.buttons, 6);
    EXPECT_EQ(t.buttonsDrilled, 3);
    EXPECT_NEAR(t.buttonCutLength, 3 * 2 * M_PI * 0.5, 1e-9);
    EXPECT_NEAR(t.arcLength[TallyCut], 3 * (0.5 - 5.5 + 2 * M_PI) * 2, 1e-9);
    // Index 0 sums over the notch kinds, 1 is T and 2 is V. The drilled V notch is in the NotchAll
    // group but in none of the three operation groups.
    EXPECT_EQ(t.notchCount[NotchAll][0], 6);
    EXPECT_EQ(t.notchCount[NotchCutGroup][1], 3);
    EXPECT_NEAR(t.notchLength[NotchCutGroup][1], 3 * 1.4, 1e-9) << "T: depth + width";
    EXPECT_EQ(t.notchCount[NotchCutGroup][2] + t.notchCount[NotchDrawn][2] + t.notchCount[NotchPunched][2],
              0);
    // A V notch has two sides, each spanning the depth 1 and half the width 0.4, so about 2.04 per
    // copy.
    EXPECT_NEAR(t.notchLength[NotchAll][2], 3 * 2 * std::hypot(1.0, 0.2), 1e-9);
    EXPECT_EQ(t.darts, 3);
    // The two dart legs run from (10,10) to (12,10) and to (10,13): 2 + 3 = 5.
    EXPECT_NEAR(t.dartLength, 3 * 5.0, 1e-9);
    ASSERT_EQ(t.chains[TallyButtonsDrilled].size(), 1u);
    EXPECT_EQ(t.chains[TallyButtonsDrilled][0].count, 3);
    FreeMeasureTally(t);
}

TEST_F(MeasureTallyTest, AVanishedHoleIsNotCountedAndLengthsAreInTheWorkingUnit)
{
    piece->holes = new HoleBlock;
    PieceRecord* kept = laymortest::MakePiece(laymortest::Rect(2, 2, 4, 4));
    PieceRecord* gone = laymortest::MakePiece(laymortest::Rect(6, 6, 8, 8));
    gone->bufferCode = DirHoleClosed;
    piece->holes->push_back(kept);
    piece->holes->push_back(gone);
    // The count includes the closed hole; it is the DirHoleClosed code that keeps it out of the
    // tally.
    piece->holeCount = 2;
    MeasureTally t;
    t.linearFactor = 10;  // decimetres: 8 cm of perimeter is 0.8
    TallyPieceInternals(t, piece, 1, 1);
    EXPECT_EQ(t.holes, 1);
    EXPECT_NEAR(t.holePerimeter, 0.8, 1e-9);
}

TEST_F(MeasureTallyTest, TheJobLogGetsItsTallyLinesForThePlacedPieces)
{
    LoadLaymorRes();
    platform::ResourceScope scope(LoadLaymorRes());
    Add(InternalPleat, OpDraw, 0, 0, 0, 4);
    Add(NotchI, OpCut, 0, 5, 0.5, 5);
    piece->placedCount = 2;
    AppendPiece(piece);
    const std::string lines = JobLogTallyLines(1.0, 1.0);
    // The pleat is 4 cm long and the piece is placed twice, which gives 2 pleats and 8.0000. The
    // 0.5 cm notch gives 1.0000 in the same way.
    EXPECT_NE(lines.find("-J  Pleats  2  8.0000\r\n"), std::string::npos) << lines;
    EXPECT_NE(lines.find("-V  I  Cut  2  1.0000\r\n"), std::string::npos) << lines;
    EXPECT_EQ(lines.find("Darts"), std::string::npos) << "no darts, no line";
}

}  // namespace
