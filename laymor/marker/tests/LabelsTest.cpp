// Piece labels: fitting, base lines clipped and aligned (the edge cases as tables).
#include <gtest/gtest.h>

#include <cmath>

#include "laymor/marker/Internals.h"
#include "laymor/marker/Labels.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/testing/MarkerTest.h"
#include "misc/Point.h"
#include "platform/profile.h"

using namespace laymor;
using laymortest::MakePiece;
using laymortest::MarkerTest;
using laymortest::Rect;

namespace {

constexpr double kPi = 3.14159265358979323846;

using LabelTest = MarkerTest;

void AddBaseLine(PieceRecord* piece, double x, double y, double x2, double y2)
{
    laymortest::AddInternal(piece, InternalBaseLine, x, y, x2, y2);
}

TEST_F(LabelTest, FittedLabels)
{
    struct Case {
        const char* name;
        double width, height;
        int multiLine, horizontalOnly;
        double expectAngle, expectHeight;  // height < 0: not checked
    };
    // Written out, the height is the smaller of width x 1.66 / characters and height / lines, held
    // between 0.3 and 3. The 20 x 10 case gives min(1.66, 5) = 1.66; eight lines on 40 x 10 give
    // min(2.08, 1.25) = 1.25; the 1 x 1 piece gives 0.05 and is raised to 0.3. An upright label
    // swaps the two sides, so 10 x 60 gives min(4.98, 5), cut to 3.
    const Case cases[] = {
        // c = 10 characters of name + 10, n = 2: min(40 x 1.66 / 20, 10 / 2) = 3.32, limited to 3.
        {"a 40 x 10 rectangle", 40, 10, 0, 0, 0, 3.0},
        {"a 20 x 10 rectangle", 20, 10, 0, 0, 0, 20 * 1.66 / 20},
        {"a tall narrow piece is labelled upright", 10, 60, 0, 0, kPi / 2, 10.0 / 2 > 3 ? 3.0 : 5.0},
        {"with HorizontalDesc every label is horizontal", 10, 60, 0, 1, 0, 10 * 1.66 / 20},
        {"eight lines of 32 characters", 40, 10, 1, 0, 0, std::min(40 * 1.66 / 32, 10.0 / 8)},
        {"a tiny piece gets the smallest text", 1, 1, 1, 0, 0, 0.3},
    };
    for (const Case& c : cases) {
        Marker().MultiLineDescription = c.multiLine;
        Marker().HorizontalDescription = c.horizontalOnly;
        // The corner at (5, 5) separates a label centred on the piece from one centred on its size
        // alone: for 40 x 10 the centre is (25, 10), not (20, 5).
        PieceRecord* piece = MakePiece(Rect(5, 5, 5 + c.width, 5 + c.height));
        SetField(piece->name, "ABCDEFGHIJ");
        FitPieceLabel(piece);
        EXPECT_NEAR(piece->labelAngle, c.expectAngle, 1e-12) << c.name;
        EXPECT_NEAR(piece->labelHeight, c.expectHeight, 0.02) << c.name;
        EXPECT_NEAR(piece->labelX, 5 + c.width / 2, 0.11) << c.name;
        EXPECT_NEAR(piece->labelY, 5 + c.height / 2, 0.11) << c.name;
        FreePieceRecord(piece, 1);
    }
}

TEST_F(LabelTest, AStripAcrossAHoleStillGivesAHorizontalProbe)
{
    // A wide piece with a hole in its middle: the middle strip is two pieces, the strips
    // above and below are whole and win over it; the label stays horizontal, as wide as
    // the piece allows (60 x 1.66 / 20 is more than the largest text).
    Marker().MultiLineDescription = 0;
    PieceRecord* piece = MakePiece(Rect(0, 0, 60, 20));
    piece->holes = new HoleBlock{MakePiece(Rect(25, 7, 35, 13))};
    piece->holeCount = 1;
    UpdatePieceGeometry(piece);
    FitPieceLabel(piece);
    EXPECT_EQ(piece->labelAngle, 0.0);
    EXPECT_NEAR(piece->labelHeight, 3.0, 1e-9);
    // Only x is checked: the strips above and below the hole are equally whole, so either may hold
    // the label.
    EXPECT_NEAR(piece->labelX, 30, 0.11);
    FreePieceRecord(piece, 1);
}

TEST_F(LabelTest, ANetOutlineCarriesTheLabelBack)
{
    PieceRecord* piece = MakePiece(Rect(0, 0, 44, 14));
    piece->netOutline = MakePiece(Rect(2, 2, 42, 12));
    FitPieceLabel(piece);
    EXPECT_NEAR(piece->labelX, 22, 0.11);
    EXPECT_EQ(piece->labelHeight, piece->netOutline->labelHeight);
    FreePieceRecord(piece, 1);
}

TEST_F(LabelTest, LabelSettings)
{
    struct Case {
        const char* maxText;
        const char* minText;
        double expectMax, expectMin;
    };
    // A largest text of 0.05 is refused and gives 3.0, while a smallest of 0.05 is raised to 0.1.
    // A smallest of 2 above a largest of 1 is brought down to 1, so the smallest does not exceed
    // the largest.
    const Case cases[] = {
        {"", "", 3.0, 0.3}, {"2.5", "0.5", 2.5, 0.5}, {"0.05", "0.05", 3.0, 0.1}, {"1.", "2.", 1.0, 1.0}};
    for (const Case& c : cases) {
        platform::WriteProfileString("velmora.ini", kMarkerSettingsSection, "MaxText", c.maxText);
        platform::WriteProfileString("velmora.ini", kMarkerSettingsSection, "MinText", c.minText);
        platform::WriteProfileString("velmora.ini", kMarkerSettingsSection, "HorizontalDesc", "1");
        LoadLabelSettings(kMarkerSettingsSection);
        EXPECT_EQ(Marker().LabelTextMax, c.expectMax) << c.maxText;
        EXPECT_EQ(Marker().LabelTextMin, c.expectMin) << c.minText;
        EXPECT_EQ(Marker().HorizontalDescription, 1);
        EXPECT_EQ(Marker().MultiLineDescription, 1);
    }
    platform::WriteProfileString("velmora.ini", kMarkerSettingsSection, "Interval", "0.5");
    platform::WriteProfileString("velmora.ini", kMarkerSettingsSection, "WithNotchesBump", "0");
    LoadEditingSettings(kMarkerSettingsSection);
    EXPECT_EQ(Marker().PieceGap, 0.5);
    EXPECT_EQ(Marker().WithNotchesBump, 0);
    // A gap of zero is not kept: it becomes 0.001, while the 0.5 above was taken as written.
    platform::WriteProfileString("velmora.ini", kMarkerSettingsSection, "Interval", "0.");
    LoadEditingSettings(kMarkerSettingsSection);
    EXPECT_EQ(Marker().PieceGap, 0.001);
}

TEST_F(LabelTest, ClippedBaseLines)
{
    // A line that fits the box is shifted in at full length, and only a longer one is cut. The
    // line from 30 to 45 is 15 long and moves left by 6, to 24 and 39; the one from -10 to 50 is
    // 60 long and ends at 1 and 39.
    struct Case {
        const char* name;
        double x, y, x2, y2;
        double ex, ey, ex2, ey2;
    };
    // A 40 x 10 rectangle, ButtonSize 2: the inset box runs from (1, 1) to (39, 9).
    const Case cases[] = {
        {"inside stays", 5, 5, 20, 5, 5, 5, 20, 5},
        {"longer than the box is cut to it", -10, 5, 50, 5, 1, 5, 39, 5},
        {"the direction is kept", 50, 5, -10, 5, 39, 5, 1, 5},
        {"sticking out is moved in", 30, 5, 45, 5, 24, 5, 39, 5},
        {"below the box is moved up", 5, 0, 20, 0, 5, 1, 20, 1},
    };
    for (const Case& c : cases) {
        PieceRecord* piece = MakePiece(Rect(0, 0, 40, 10));
        AddBaseLine(piece, c.x, c.y, c.x2, c.y2);
        // The result is 1 even for the line that stays where it is, and 0 for the piece without a
        // base line further down, so it tells that a base line was found, not that one moved.
        EXPECT_EQ(ClipBaseLines(piece), 1) << c.name;
        const InternalObject& line = (*piece->internals)[0];
        EXPECT_NEAR(line.x, c.ex, 0.11) << c.name;
        EXPECT_NEAR(line.y, c.ey, 0.11) << c.name;
        EXPECT_NEAR(line.x2, c.ex2, 0.11) << c.name;
        EXPECT_NEAR(line.y2, c.ey2, 0.11) << c.name;
        FreePieceRecord(piece, 1);
    }
    PieceRecord* plain = MakePiece(Rect(0, 0, 40, 10));
    EXPECT_EQ(ClipBaseLines(plain), 0);
    FreePieceRecord(plain, 1);
}

TEST_F(LabelTest, AlignToABaseLineAtThirtyDegrees)
{
    PieceRecord* piece = MakePiece(Rect(0, 0, 40, 30));
    const double a = kPi / 6;
    AddBaseLine(piece, 10, 10, 10 + 10 * std::cos(a), 10 + 10 * std::sin(a));
    piece->holes = new HoleBlock{MakePiece(Rect(20, 20, 25, 25))};
    piece->holeCount = 1;
    EXPECT_NEAR(AlignToBaseLine(piece), a, 1e-12);
    const InternalObject& line = (*piece->internals)[0];
    EXPECT_NEAR(line.y, line.y2, 1e-9);
    EXPECT_GT(line.x2, line.x);
    // The outline and its hole turned together: the hole's corner keeps its distance.
    const InterfacePoint& corner = (*piece->holes)[0]->points[0];
    // The distance to the line's middle survives any rigid turn, whatever its centre. Before the
    // call the middle is (14.33, 12.5) and the corner (20, 20) lies about 9.40 from it; a hole
    // left behind would change that.
    const double mx = (line.x + line.x2) / 2, my = (line.y + line.y2) / 2;
    EXPECT_NEAR(std::hypot(corner.x - mx, corner.y - my),
                std::hypot(20 - (10 + 5 * std::cos(a)), 20 - (10 + 5 * std::sin(a))), 1e-9);
    PieceRecord* none = MakePiece(Rect(0, 0, 4, 3));
    EXPECT_EQ(AlignToBaseLine(none), 0.0);
    FreePieceRecord(piece, 1);
    FreePieceRecord(none, 1);
}

}  // namespace

namespace {

// A record turned by a half turn about its box centre: outline, label angle, a text's
// angle and point, a stripe adjust method remapped; a quarter turn keeps the method.
TEST_F(LabelTest, RotatePieceRecordTurnsEveryPartByKind)
{
    PieceRecord* piece = MakePiece(Rect(0, 0, 40, 20));
    piece->labelX = 10;
    piece->labelY = 5;
    laymortest::AddInternal(piece, InternalText, 30, 15, 0, 0);
    laymortest::AddInternal(piece, InternalButton, 5, 5, 0, 0);
    (*piece->internals)[1].modeCode = MakeInternalModeCode(1, 5, 0, 0, 0);
    (*piece->internals)[0].x2 = 0.25;
    // Half a turn about the box centre (20, 10) takes (x, y) to (40 - x, 20 - y): the text goes
    // from (30, 15) to (10, 5) and the label's x from 10 to 30. A text keeps its angle in x2, so
    // 0.25 becomes 0.25 + pi; taken as a coordinate it would be 39.75.
    RotatePieceRecord(piece, kPi, 1, 0, 0);
    const InternalObject& t = (*piece->internals)[0];
    const InternalObject& b = (*piece->internals)[1];
    EXPECT_NEAR(t.x, 10.0, 1e-9);
    EXPECT_NEAR(t.y, 5.0, 1e-9);
    EXPECT_NEAR(t.x2, tfNormAngle(0.25 + kPi), 1e-12) << "a text's angle turns, not as a point";
    EXPECT_NEAR(piece->labelX, 30.0, 1e-9);
    EXPECT_NEAR(piece->labelAngle, kPi, 1e-12);
    EXPECT_EQ(GetStripeAdjustMethod(b.modeCode), 6);
    EXPECT_EQ(GetStripeAdjustNumber(b.modeCode), 1);
    double x0, y0, x1, y1;
    GetPieceBounds(piece, &x0, &y0, &x1, &y1);
    // A turn about the origin would give a box from -40 to 0 in x, so unchanged bounds confirm the
    // centre.
    EXPECT_NEAR(x0, 0.0, 1e-9);
    EXPECT_NEAR(y1, 20.0, 1e-9) << "about its box centre";
    RotatePieceRecord(piece, kPi / 2, 1, 0, 0);
    EXPECT_EQ(GetStripeAdjustMethod((*piece->internals)[1].modeCode), 6);
    // Below the tolerance nothing turns.
    const double before = piece->labelAngle;
    RotatePieceRecord(piece, 0.0005, 1, 0, 0);
    // The angle is compared with the one read just before the call, so the check does not depend
    // on how three quarters of a turn is represented.
    EXPECT_DOUBLE_EQ(piece->labelAngle, before);
    FreePieceRecord(piece, 1);
}

}  // namespace
