// The basic shape pieces: their geometry against the closed forms, the dialogs' checks
// of what is typed, and each command as one undo step.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "patrona/commands/CommandTable.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/BasicShapeDlgs.h"
#include "patrona/dialogs/MaterialSummaryDlg.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/tests/PieceTestEnv.h"
#include "patrona/testing/DialogInput.h"
#include "platform/headless.h"
#include "platform/profile.h"

namespace {

constexpr double Pi = std::numbers::pi;

// Commands in these tests open modal dialogs, so an answer is always set up before the command
// runs. The helpers do that and read back the piece that was made.
class BasicShapeTest : public PieceModelFixture {
protected:
    static int Buttons(Celement& piece)
    {
        int n = 0;
        for (Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial())
            n += dynamic_cast<CspButton*>(s) != nullptr;
        return n;
    }
    // Null while there is no piece, so tests check the result before they read from it.
    static Celement* Newest()
    {
        CPieceArray& pieces = *Design().PieceArray;
        return pieces.GetCount(1) > 0 ? pieces.GetAt(pieces.GetCount(1) - 1) : nullptr;
    }
    static int PieceCount() { return Design().PieceArray->GetCount(1); }
    // Types the values into the next dialog and presses OK; `stays` tells whether the
    // dialog must stay open (then it is cancelled), and `after` reads its fields then.
    static std::shared_ptr<bool> Answer(std::vector<std::pair<int, std::string>> values, bool stays,
                                        std::vector<std::pair<int, std::string>>* after = nullptr)
    {
        // Only registers the answer; it runs when the next dialog opens, and the returned flag
        // tells the test that one did. The values are copied into the callback, but `after` is
        // kept as a pointer, so its vector must live until the command has returned.
        return AnswerDialog([=](platform::Dialog& d) {
            for (const auto& [id, text] : values)
                d.SetDlgItemText(id, text);
            d.SendCommand(platform::IDOK);
            EXPECT_EQ(d.ModalEnded(), !stays);
            if (after)
                for (auto& [id, text] : *after)
                    text = d.GetDlgItemText(id);
            // A refused dialog would stay open and the command would not return. The fields are
            // read before this point, while they still show what the refusal left in them.
            if (!d.ModalEnded())
                d.SendCommand(platform::IDCANCEL);
        });
    }
    // The sector dialog answered with its five fields; it must close.
    static std::shared_ptr<bool> AnswerSector(const char* outerCount, const char* innerCount,
                                              const char* outerRadius, const char* innerRadius,
                                              const char* angle)
    {
        // The fields are passed as text, so that signs and swapped radii reach the dialog just as
        // a user would type them.
        return Answer({{CSectorDlg::OuterCountEdit, outerCount},
                       {CSectorDlg::InnerCountEdit, innerCount},
                       {CSectorDlg::OuterRadiusEdit, outerRadius},
                       {CSectorDlg::InnerRadiusEdit, innerRadius},
                       {CSectorDlg::AngleEdit, angle}},
                      false);
    }
};

// The closed forms: a rectangle's and a ring sector's area and perimeter exactly (their
// straight sides and circular arcs), a circle's within what its curve through the points
// gives away to the true circle.
TEST_F(BasicShapeTest, AreasAndPerimetersMatchTheClosedForms)
{
    Celement* rect = CreateRectanglePiece(30, 12.5, 0);
    EXPECT_NEAR(PieceArea(*rect, 0), 30 * 12.5, 1e-9);
    EXPECT_NEAR(PiecePerimeter(*rect, 0), 2 * (30 + 12.5), 1e-9);

    struct SectorCase {
        int outer, inner;
        double R, r, degrees, tolerance;
    };
    // The tolerance is relative. In the first case the angle is 1.0472 rad, so the area is 0.5236
    // * (400 - 64) = 175.9 and the perimeter 1.0472 * 28 + 24 = 53.3, each allowed 0.2 percent.
    // The second case has inner radius 0 and so is a pie slice; the third spans more than half a
    // turn.
    for (const SectorCase& c : {SectorCase{25, 25, 20, 8, 60, 0.002}, SectorCase{37, 1, 15, 0, 90, 0.002},
                                SectorCase{61, 31, 10, 5, 300, 0.002}}) {
        Celement* sector = CreateSectorPiece(c.outer, c.inner, c.R, c.r, c.degrees, 0);
        const double t = c.degrees * Pi / 180.0;
        const double area = t / 2.0 * (c.R * c.R - c.r * c.r);
        const double perimeter = t * (c.R + c.r) + 2.0 * (c.R - c.r);
        EXPECT_NEAR(PieceArea(*sector, 0), area, area * c.tolerance) << c.degrees;
        EXPECT_NEAR(PiecePerimeter(*sector, 0), perimeter, perimeter * c.tolerance) << c.degrees;
    }
    // More points follow the circle more closely: 12 points may miss the area of 1256.6 by 1
    // percent, about 12.6, but 36 points by only 0.2 percent, about 2.5.
    for (const int n : {12, 36}) {
        Celement* circle = CreatePolygonPiece(n, 20, 0, 1, 0);
        EXPECT_NEAR(PieceArea(*circle, 0), Pi * 400, Pi * 400 * (n == 12 ? 0.01 : 0.002)) << n;
        EXPECT_NEAR(PiecePerimeter(*circle, 0), 40 * Pi, 40 * Pi * (n == 12 ? 0.01 : 0.002)) << n;
    }
    // A polygon with corners: its sides are chords.
    Celement* hexagon = CreatePolygonPiece(6, 10, 0, 0, 0);
    // In a regular hexagon the side equals the radius, here 10, which gives the perimeter 60 and
    // the area 259.8. Straight sides allow the tight absolute tolerance.
    EXPECT_NEAR(PieceArea(*hexagon, 0), 1.5 * std::sqrt(3.0) * 100, 1e-9);
    EXPECT_NEAR(PiecePerimeter(*hexagon, 0), 60, 1e-9);
}

TEST_F(BasicShapeTest, SectorArcsRunOverTheTopAndOnlyTheirEndsAreGradeCorners)
{
    Celement* sector = CreateSectorPiece(5, 3, 20, 10, 60, 1);
    ASSERT_EQ(sector->GetPointCount(), 8);
    // A sector of 60 degrees is centred on 90, so it runs from 120 down to 60. Five outer points
    // give steps of 15 degrees; the three inner ones come back from 60 to 120 in steps of 30,
    // which closes the outline in one direction.
    const double angles[] = {120, 105, 90, 75, 60, 60, 90, 120};
    for (int i = 0; i < 8; ++i) {
        const CContourPoint* p = sector->GetPointAt(i);
        const double r = i < 5 ? 20 : 10, a = angles[i] * Pi / 180.0;
        EXPECT_NEAR(p->GetX(), r * std::cos(a), 1e-9) << i;
        EXPECT_NEAR(p->GetY(), r * std::sin(a), 1e-9) << i;
        // Indices 0 and 4 end the outer arc, 5 and 7 the inner one. A point is either a grade
        // corner or a curve point here, never both.
        const bool end = i == 0 || i == 4 || i == 5 || i == 7;
        EXPECT_EQ(p->IsGradePoint() != 0, end) << i;
        EXPECT_EQ(p->IsCurve() != 0, !end) << i;
    }
    EXPECT_EQ(Buttons(*sector), 1);
    // A pie slice: the tip is one grade corner at the centre, and no centre button.
    Celement* slice = CreateSectorPiece(4, 1, 20, 0, 90, 1);
    // Four outer points and the tip, which comes last at index 4. The button is asked for here
    // too, yet none is expected.
    ASSERT_EQ(slice->GetPointCount(), 5);
    EXPECT_NEAR(slice->GetPointAt(4)->GetX(), 0, 1e-12);
    EXPECT_NEAR(slice->GetPointAt(4)->GetY(), 0, 1e-12);
    EXPECT_TRUE(slice->GetPointAt(4)->IsGradePoint());
    EXPECT_EQ(Buttons(*slice), 0);
}

TEST_F(BasicShapeTest, PolygonVerticesTurnClockwiseFromTheStartAngle)
{
    Celement* triangle = CreatePolygonPiece(3, 10, 90, 0, 0);
    ASSERT_EQ(triangle->GetPointCount(), 3);
    // Three corners lie 120 degrees apart, and falling angles mean clockwise: 90, -30, -150.
    const double angles[] = {90, -30, -150};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(triangle->GetPointAt(i)->GetX(), 10 * std::cos(angles[i] * Pi / 180), 1e-9);
        EXPECT_NEAR(triangle->GetPointAt(i)->GetY(), 10 * std::sin(angles[i] * Pi / 180), 1e-9);
        EXPECT_FALSE(triangle->GetPointAt(i)->IsCurve());
    }
    Celement* circle = CreatePolygonPiece(4, 10, 0, 1, 0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(circle->GetPointAt(i)->IsCurve());
        EXPECT_NEAR(std::hypot(circle->GetPointAt(i)->GetX(), circle->GetPointAt(i)->GetY()), 10, 1e-9);
    }
    // Four curve points make a circle, not a square.
    EXPECT_GT(PieceArea(*circle, 0), 250.0);
}

TEST_F(BasicShapeTest, EachCommandIsOneUndoStepAndCancelLeavesNone)
{
    InstallCommandTable();
    // As the program connects the model's undo records.
    ModelHooks().SavePieceForUndo = [](int index, int kind, Celement* piece) {
        GetUndoManager()->SavePiece(index, kind, piece);
    };
    CUndoManager& undo = *GetUndoManager();
    // Steps are counted from here, so the checks do not depend on what the fixture has already
    // recorded.
    const int steps = undo.GetStepCount();
    auto ran = AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDCANCEL); });
    ASSERT_TRUE(CommandTable().Run(RectanglePieceCommand));
    EXPECT_TRUE(*ran);
    // Cancel must leave neither a piece nor a step, and no step left open that would swallow the
    // next command's changes.
    EXPECT_EQ(PieceCount(), 0);
    EXPECT_EQ(undo.GetStepCount(), steps);
    EXPECT_FALSE(undo.IsStepOpen());

    struct Case {
        int command;
        std::vector<std::pair<int, std::string>> values;
        int points;
    };
    // Fields not listed keep the values the dialog offers, so each row types just enough to fix
    // the point count.
    const Case cases[] = {
        {RectanglePieceCommand, {{CRectangleDlg::WidthEdit, "40"}, {CRectangleDlg::HeightEdit, "25"}}, 4},
        {PolygonPieceCommand, {{CPolygonDlg::CountEdit, "5"}}, 5},
        {CirclePieceCommand, {{CPolygonDlg::CountEdit, "16"}}, 16},
        {SectorPieceCommand,
         {{CSectorDlg::OuterCountEdit, "7"}, {CSectorDlg::InnerCountEdit, "4"}},
         8},  // no inner radius: a pie slice of 7 + 1 points
    };
    int made = 0;
    for (const Case& c : cases) {
        // Every command needs its own answer, since one serves the next dialog only.
        ran = Answer(c.values, false);
        ASSERT_TRUE(CommandTable().Run(c.command));
        EXPECT_TRUE(*ran);
        ASSERT_NE(Newest(), nullptr);
        EXPECT_EQ(Newest()->GetPointCount(), c.points) << c.command;
        // The expected count grows by one per command, so a command that recorded two steps would
        // fail as surely as one that recorded none.
        EXPECT_EQ(undo.GetStepCount(), steps + ++made) << c.command;
        EXPECT_FALSE(undo.IsStepOpen());
    }
    EXPECT_EQ(PieceCount(), 4);
    EXPECT_EQ(Design().DocumentModified, 1);
    // One undo takes back the last shape alone, leaving three of the four pieces.
    ASSERT_EQ(undo.Undo(), 1);
    EXPECT_EQ(PieceCount(), 3);
}

// Input that cannot make the shape resets the field and keeps the dialog open; the
// values of an accepted dialog are offered the next time.
TEST_F(BasicShapeTest, DialogsResetBadFieldsAndRememberAcceptedValues)
{
    InstallCommandTable();
    const std::string tiny = "0.02";  // below the tolerance of 1/30 cm
    using Values = std::vector<std::pair<int, std::string>>;
    // `typed` goes into the dialog, then `field` is read after the refused OK and compared with
    // `reset`.
    struct Case {
        int command;
        Values typed;
        int field;
        std::string reset;  // the field's text afterwards
    };
    // The rows show two kinds of refusal: bad counts and angles go back to 6 and 90.0, while bad
    // widths, heights and radii keep the typed text.
    const Case cases[] = {
        {RectanglePieceCommand,
         {{CRectangleDlg::WidthEdit, tiny}, {CRectangleDlg::HeightEdit, "5"}},
         CRectangleDlg::WidthEdit,
         tiny},
        {RectanglePieceCommand,
         {{CRectangleDlg::WidthEdit, "5"}, {CRectangleDlg::HeightEdit, "wide"}},
         CRectangleDlg::HeightEdit,
         "wide"},
        {PolygonPieceCommand, {{CPolygonDlg::CountEdit, "2"}}, CPolygonDlg::CountEdit, "6"},
        {PolygonPieceCommand, {{CPolygonDlg::CountEdit, "301"}}, CPolygonDlg::CountEdit, "6"},
        {CirclePieceCommand, {{CPolygonDlg::RadiusEdit, "0"}}, CPolygonDlg::RadiusEdit, "0"},
        {SectorPieceCommand, {{CSectorDlg::AngleEdit, "358"}}, CSectorDlg::AngleEdit, "90.0"},
        {SectorPieceCommand, {{CSectorDlg::AngleEdit, "2.5"}}, CSectorDlg::AngleEdit, "90.0"},
        {SectorPieceCommand, {{CSectorDlg::OuterCountEdit, "-2"}}, CSectorDlg::OuterCountEdit, "6"},
        {SectorPieceCommand, {{CSectorDlg::InnerCountEdit, "100000000"}}, CSectorDlg::InnerCountEdit, "6"},
        {SectorPieceCommand, {{CSectorDlg::OuterRadiusEdit, "0"}}, CSectorDlg::OuterRadiusEdit, "0"},
    };
    for (const Case& c : cases) {
        // Names the field to read; Answer fills in the empty text before it cancels the dialog.
        std::vector<std::pair<int, std::string>> after = {{c.field, ""}};
        auto ran = Answer(c.typed, true, &after);
        ASSERT_TRUE(CommandTable().Run(c.command));
        EXPECT_TRUE(*ran);
        EXPECT_EQ(after[0].second, c.reset) << c.command << " " << c.field;
    }
    // Checked once after all the rows: no refused dialog may have made a piece or an undo step.
    EXPECT_EQ(PieceCount(), 0);
    EXPECT_EQ(GetUndoManager()->GetStepCount(), 0);

    // Radii typed the wrong way round are swapped; a negative angle counts by its size.
    auto ran = AnswerSector("-9", "1", "5", "12", "-120");
    ASSERT_TRUE(CommandTable().Run(SectorPieceCommand));
    EXPECT_TRUE(*ran);
    // The stored values are the corrected ones: -9 becomes 9, the radii 5 and 12 change places,
    // and -120 becomes 120. The inner count of 1 is raised to 2, because an inner radius of 5
    // needs an arc with two ends.
    const CBasicShapeValues& v = BasicShapeValues();
    EXPECT_EQ(v.sectorOuterCount, 9);
    EXPECT_EQ(v.sectorInnerCount, 2);
    EXPECT_DOUBLE_EQ(v.sectorOuterRadius, 12);
    EXPECT_DOUBLE_EQ(v.sectorInnerRadius, 5);
    EXPECT_DOUBLE_EQ(v.sectorAngle, 120);
    ASSERT_NE(Newest(), nullptr);
    // Nine outer and two inner points.
    EXPECT_EQ(Newest()->GetPointCount(), 11);
    // The next sector dialog starts from these values.
    std::vector<std::pair<int, std::string>> shown = {{CSectorDlg::OuterCountEdit, ""},
                                                      {CSectorDlg::AngleEdit, ""}};
    // The lambda works on `shown` by reference, which is sound because the dialog opens and closes
    // inside the Run call below. It reads the fields before anything is typed, then cancels.
    ran = AnswerDialog([&](platform::Dialog& d) {
        for (auto& [id, text] : shown)
            text = d.GetDlgItemText(id);
        d.SendCommand(platform::IDCANCEL);
    });
    ASSERT_TRUE(CommandTable().Run(SectorPieceCommand));
    EXPECT_EQ(shown[0].second, "9");
    EXPECT_EQ(shown[1].second, "120.0");
}

// A radius of 0 and an inner count that no piece could hold are refused with a message
// (the dialog stays open); an inner arc of more than 300 points is a ring sector like any
// other.
TEST_F(BasicShapeTest, ShapeDialogsSayWhyTheyRefuseAndTakeLongInnerArcs)
{
    InstallCommandTable();
    using Values = std::vector<std::pair<int, std::string>>;
    // Counts are taken by their size, but -2147483648 has no positive counterpart in a 32-bit int.
    // The row checks that it is refused as too many and does not slip through as a negative
    // number.
    const struct {
        int command;
        Values typed;
        const char* message;
    } refused[] = {
        {PolygonPieceCommand, {{CPolygonDlg::RadiusEdit, "0"}}, "The radius must be larger than 0."},
        {CirclePieceCommand, {{CPolygonDlg::RadiusEdit, "-0.01"}}, "The radius must be larger than 0."},
        {SectorPieceCommand,
         {{CSectorDlg::InnerCountEdit, "10001"}},
         "The inner arc can have at most 10000 points."},
        {SectorPieceCommand,
         {{CSectorDlg::InnerCountEdit, "-2147483648"}},
         "The inner arc can have at most 10000 points."},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.message);
        // Taken before the command so that exactly one new message is proved; without that, back()
        // could return the message of the row before.
        const size_t boxes = platform::headless::MessageBoxes().size();
        auto ran = Answer(c.typed, true);
        ASSERT_TRUE(CommandTable().Run(c.command));
        EXPECT_TRUE(*ran);
        ASSERT_EQ(platform::headless::MessageBoxes().size(), boxes + 1);
        EXPECT_EQ(platform::headless::MessageBoxes().back().text, c.message);
    }
    EXPECT_EQ(PieceCount(), 0);

    auto ran = AnswerSector("13", "-400", "20", "8", "90");
    ASSERT_TRUE(CommandTable().Run(SectorPieceCommand));
    EXPECT_TRUE(*ran);
    EXPECT_EQ(BasicShapeValues().sectorInnerCount, 400);
    ASSERT_NE(Newest(), nullptr);
    // The 13 outer points and 400 inner ones; the minus sign typed before 400 is dropped.
    EXPECT_EQ(Newest()->GetPointCount(), 413);
    // Half the angle of a quarter turn, Pi / 4, times the difference of the squared radii 20 and
    // 8: about 263.9, with 0.5 allowed.
    const double area = Pi / 4 * (400 - 64);
    EXPECT_NEAR(PieceArea(*Newest(), 0), area, area * 0.002);
}

TEST_F(BasicShapeTest, TheCentreButtonSettingAddsAButtonToEveryShape)
{
    InstallCommandTable();
    // The commands take this setting from the profile, unlike the direct Create calls above, which
    // get it as an argument. It must be written before the first command runs.
    platform::WriteProfileString(platform::kVelmoraIni, LoadResText(28719, "Patrona"), "CreateCenterButton",
                                 "1");
    Answer({{CRectangleDlg::WidthEdit, "10"}, {CRectangleDlg::HeightEdit, "6"}}, false);
    ASSERT_TRUE(CommandTable().Run(RectanglePieceCommand));
    ASSERT_NE(Newest(), nullptr);
    EXPECT_EQ(Buttons(*Newest()), 1);
    // Nothing is typed: the values the circle dialog offers must be acceptable as they stand.
    Answer({}, false);
    ASSERT_TRUE(CommandTable().Run(CirclePieceCommand));
    EXPECT_EQ(Buttons(*Newest()), 1);
}

}  // namespace
