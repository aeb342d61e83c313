// Command 604 on a 40 x 40 square: notches, buttons and lines by spacing or by equal
// division, per size, one undo step per run and none when nothing was placed; and the
// dialog's rules between its choices.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "patrona/commands/InsertAlongSegment.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/grading/PointSelection.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/testing/DialogInput.h"
#include "patrona/testing/PatronaTest.h"
#include "patrona/testing/PieceBuilder.h"
#include "platform/ui.h"

namespace {

using P = std::pair<double, double>;
using platform::Dialog;

// The insert-along window's controls.
enum : int {
    NotchesRadio = 1467,
    ButtonsRadio = 1480,
    LinesRadio = 1468,
    PointsRadio = 1481,
    CurvePointsRadio = 1483,
    CountEdit = 1470,
    DivideBox = 1471,
    SpacingEdit = 1473,
    BackwardRadio = 1308,
    LengthEdit = 1476,
    AngleEdit = 1478,
    ReverseLineRadio = 1312,
};

int TypeRadio(int type)
{
    switch (type) {
    case InsertButtons: return ButtonsRadio;
    case InsertLines: return LinesRadio;
    case InsertContourPoints: return PointsRadio;
    case InsertCurvePoints: return CurvePointsRadio;
    default: return NotchesRadio;
    }
}

void SetDivide(Dialog& d, bool on)
{
    // The command toggles the box, so it is sent only when the present state differs; sending it
    // regardless would undo a setting that was already right.
    if (DlgChecked(d, DivideBox) != on)
        d.SendCommand(DivideBox);
}

// Each test changes only the answers it cares about in the members below and calls Run(), which
// types them into the window and starts the command. Results are then read back from the piece.
class InsertAlongSegmentTest : public PatronaTest {
protected:
    void SetUp() override
    {
        PatronaTest::SetUp();
        // Two sizes of different width make the loop 160 long at size 0 and 180 at size 1, so a
        // place worked out once for all sizes would show up as wrong.
        Design().SizeCount = 2;
        Design().BaseSizeIndex = 0;
        // Clockwise from (10, 10) up the left side; at size 1 the right side stands at x = 60.
        m_piece = PieceBuilder()
                      .Box(10, 10, 50, 50)
                      .SyncSizes()
                      .At(2, 1, 60, 50)
                      .At(3, 1, 60, 10)
                      .OnBoard()
                      .Current()
                      .Add();
    }
    static std::vector<P> NotchPlaces()
    {
        // Places are those of size 0, listed by outline point and not by the order of the walk, so
        // tests with several notches sort them first. Reading the current piece keeps this usable
        // after an undo.
        std::vector<P> out;
        Celement* piece = GetCurrentPiece();
        for (int i = 0; i < piece->GetPointCount(); ++i)
            for (Cnotch* n : piece->GetPointAt(i)->GetNotches())
                out.emplace_back(n->FirstSetShape.BaseX.GetAt(0), n->FirstSetShape.BaseY.GetAt(0));
        return out;
    }
    std::vector<Cspecial_list*> Specials() const
    {
        // Follows the piece's own list; the line test relies on the newest special being last.
        std::vector<Cspecial_list*> out;
        for (Cspecial_list* s = m_piece->GetFirstSpecial(); s; s = s->GetNextSpecial())
            out.push_back(s);
        return out;
    }
    static int Steps() { return GetUndoManager()->GetStepCount(); }
    // The command with the fixture's answers typed into its window (Cancel when not m_ok).
    void Run()
    {
        // The answer is registered before the command starts, because the window is opened and
        // closed within the call at the end.
        AnswerDialog([this](Dialog& d) {
            // Read before anything is typed, so it records the window's own opening choice and not
            // the fixture's.
            m_divideShown = DlgChecked(d, DivideBox);
            if (!m_ok) {
                d.SendCommand(platform::IDCANCEL);
                return;
            }
            d.SendCommand(TypeRadio(m_type));
            DlgType(d, CountEdit, std::to_string(m_count));
            SetDivide(d, m_divide != 0);
            DlgType(d, SpacingEdit, FormatLength(m_distance));
            DlgType(d, LengthEdit, FormatLength(2.0));
            char angle[32];
            // The member holds radians and the window takes degrees; twelve digits let a quarter
            // turn arrive as 90 without a rounding tail.
            std::snprintf(angle, sizeof angle, "%.12g", m_angle * 180.0 / 3.14159265358979323846);
            DlgType(d, AngleEdit, angle);
            if (m_reverse)
                d.SendCommand(ReverseLineRadio);
            d.SendCommand(platform::IDOK);
            // Input the window refuses would keep it open, so this catches a bad answer before the
            // results are looked at.
            EXPECT_TRUE(d.ModalEnded());
        });
        OnInsertAlongSegment();
    }

    Celement* m_piece = nullptr;
    // The defaults ask for four equally divided notches; the spacing matters once a test turns
    // division off.
    int m_type = InsertNotches, m_count = 4, m_divide = 1, m_reverse = 0;
    double m_distance = 0.0, m_angle = 0.0;
    bool m_ok = true;
    bool m_divideShown = false;  // the window opened dividing equally (a range of points)
};

void ExpectPlaces(const std::vector<P>& actual, const std::vector<P>& expected)
{
    // Stops this helper on a length mismatch, so the loop cannot index past the shorter list.
    // Entries are compared in order.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].first, expected[i].first, 1e-6) << i;
        EXPECT_NEAR(actual[i].second, expected[i].second, 1e-6) << i;
    }
}

TEST_F(InsertAlongSegmentTest, EqualDivisionOnceRoundFromASelectedPoint)
{
    SelectContourPointRange(m_piece->GetPointAt(1), m_piece->GetPointAt(1), 0, 1, 0);
    const int steps = Steps();
    Run();
    // A single selected point marks a start, not a range, so the window opens without equal
    // division.
    EXPECT_FALSE(m_divideShown);
    EXPECT_EQ(Steps(), steps + 1);
    // A quarter of the loop each from (10, 50); the last lies on the selected point.
    std::vector<P> places = NotchPlaces();
    std::sort(places.begin(), places.end());
    // Four shares of 160 are 40 each, one side of the square, so every corner gets a notch. A
    // closed loop is divided by the count itself.
    ExpectPlaces(places, {{10, 10}, {10, 50}, {50, 10}, {50, 50}});
    for (Cnotch* n : m_piece->GetPointAt(0)->GetNotches())
        EXPECT_EQ(n->ModeCode, 20010);
    // Passes when either of the two bits in the mask is on.
    EXPECT_NE(Design().ShowModeInternal & 0x1002u, 0u);
}

TEST_F(InsertAlongSegmentTest, ARangeIsSharedOutStrictlyInsideAndABackwardWalkStartsAtItsEnd)
{
    SelectContourPointRange(m_piece->GetPointAt(0), m_piece->GetPointAt(2), 0, 1, 0);
    m_count = 3;
    Run();
    EXPECT_TRUE(m_divideShown);
    std::vector<P> places = NotchPlaces();
    std::sort(places.begin(), places.end());
    // The range is 80 long and its ends stay free, so three notches make four parts of 20: at 20,
    // 40 and 60 from (10, 10).
    ExpectPlaces(places, {{10, 30}, {10, 50}, {30, 50}});
    GetUndoManager()->Undo();
    // The pointer is fetched again after the undo before points are selected through it.
    m_piece = GetCurrentPiece();
    SelectContourPointRange(m_piece->GetPointAt(0), m_piece->GetPointAt(2), 0, 1, 0);
    AnswerDialog([](Dialog& d) {
        // A range opens with equal division on, so it has to be switched off for the spacing to
        // count. Walking back 5 from the range's end at (50, 50) gives (45, 50).
        SetDivide(d, false);
        d.SendCommand(BackwardRadio);
        DlgType(d, SpacingEdit, FormatLength(5.0));
        DlgType(d, CountEdit, "1");
        d.SendCommand(platform::IDOK);
        EXPECT_TRUE(d.ModalEnded());
    });
    OnInsertAlongSegment();
    ExpectPlaces(NotchPlaces(), {{45, 50}});
}

TEST_F(InsertAlongSegmentTest, ButtonsFollowEachSizesOwnLength)
{
    m_type = InsertButtons;
    m_count = 2;
    Run();  // the whole outline: 160 at size 0, 180 at size 1, halves
    const std::vector<Cspecial_list*> made = Specials();
    ASSERT_EQ(made.size(), 2u);
    Cpoint_type at;
    // With nothing selected the walk starts at point 0, (10, 10).
    made[0]->GetPointPosition(at, 0, 1);  // 80 along: (50, 50)
    EXPECT_NEAR(at.x, 50, 1e-6);
    EXPECT_NEAR(at.y, 50, 1e-6);
    made[0]->GetPointPosition(at, 1, 1);  // 90 along: 40 up, 50 across, at (60, 50)
    EXPECT_NEAR(at.x, 60, 1e-6);
    EXPECT_NEAR(at.y, 50, 1e-6);
    EXPECT_EQ(made[0]->GetCode(), 10010);
    EXPECT_NEAR(static_cast<CspButton*>(made[0])->GetSize(), 4.0, 1e-9);
}

TEST_F(InsertAlongSegmentTest, LinesStandOutToTheRightOfTravel)
{
    m_type = InsertLines;
    m_count = 1;
    m_divide = 0;
    // Measured from (10, 10), as nothing is selected.
    m_distance = 20;  // (10, 30) going up: right of travel is +x
    struct Case {
        int reverse;
        double angleDegrees;
        P first, second;
    };
    // Lines are 2 long, the length Run() types. Reversing swaps the two ends but keeps the line in
    // place; 90 degrees turns it from pointing right of travel to pointing along it.
    const Case cases[] = {
        {0, 0, {10, 30}, {12, 30}}, {1, 0, {12, 30}, {10, 30}}, {0, 90, {10, 30}, {10, 32}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angleDegrees + c.reverse);
        m_reverse = c.reverse;
        m_angle = c.angleDegrees * 3.14159265358979323846 / 180.0;
        // The cases share one piece and their lines pile up, so each checks for one more special
        // and then looks at the last.
        const size_t before = Specials().size();
        Run();
        ASSERT_EQ(Specials().size(), before + 1);
        auto* line = dynamic_cast<CspContour*>(Specials().back());
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->GetCode(), 10001);
        double x = 0, y = 0;
        line->GetPointBaseXY(0, &x, &y);
        EXPECT_NEAR(x, c.first.first, 1e-6);
        EXPECT_NEAR(y, c.first.second, 1e-6);
        line->GetPointBaseXY(1, &x, &y);
        EXPECT_NEAR(x, c.second.first, 1e-6);
        EXPECT_NEAR(y, c.second.second, 1e-6);
    }
}

TEST_F(InsertAlongSegmentTest, ASelectedOpenInternalContourIsSharedOutAsARun)
{
    CContourPoint a(10, 20, 0, 0), b(50, 20, 0, 0);
    const CContourPoint* points[] = {&a, &b};
    CspContour line(points, false, nullptr, 10001, -1, "");
    line.SetSizeCount(2);
    // The piece's own contour is the one to select; the local line only served as the pattern for
    // it.
    auto* contour = static_cast<CspContour*>(m_piece->AddSpecial(&line, 0, 0, 0, 0));
    contour->SetSelection(-2);
    m_type = InsertButtons;
    m_count = 3;
    const int steps = Steps();
    Run();
    EXPECT_FALSE(m_divideShown);
    EXPECT_EQ(Steps(), steps + 1);
    std::vector<P> places;
    for (Cspecial_list* s : Specials())
        if (dynamic_cast<CspButton*>(s)) {
            Cpoint_type at;
            s->GetPointPosition(at, 0, 1);
            places.emplace_back(at.x, at.y);
        }
    // An open run keeps its ends free, like a range: 40 divided by 3 + 1 puts the buttons 10
    // apart.
    ExpectPlaces(places, {{20, 20}, {30, 20}, {40, 20}});
}

TEST_F(InsertAlongSegmentTest, ContourPointsGoIntoTheOutlineAsPlainPoints)
{
    SelectContourPointRange(m_piece->GetPointAt(0), m_piece->GetPointAt(0), 0, 1, 0);
    m_type = InsertContourPoints;
    m_count = 2;
    m_divide = 0;
    m_distance = 15;
    Run();
    ASSERT_EQ(m_piece->GetPointCount(), 6);
    // Steps of 15 up from (10, 10) give y = 25 and 40. The new points take indices 1 and 2, ahead
    // of the old corner at (10, 50).
    EXPECT_NEAR(m_piece->GetPointAt(1)->GetY(), 25, 1e-6);
    EXPECT_NEAR(m_piece->GetPointAt(2)->GetY(), 40, 1e-6);
    EXPECT_FALSE(m_piece->GetPointAt(1)->IsGradePoint());
}

TEST_F(InsertAlongSegmentTest, RunsThatPlaceNothingLeaveNoStep)
{
    const int steps = Steps();
    m_ok = false;
    Run();
    // Accepting again is needed for the second run to test the zero count; otherwise it would just
    // cancel once more.
    m_ok = true;
    m_count = 0;
    Run();
    EXPECT_EQ(Steps(), steps);
    // Neither way out may leave a step begun but unfinished.
    EXPECT_FALSE(GetUndoManager()->IsStepOpen());
    EXPECT_TRUE(NotchPlaces().empty());
}

TEST(InsertAlongSegmentDialog, KindsThatDoNotFitTheTypeGoBackToDraw)
{
    // Works on the dialog object directly, without opening a window.
    CInsertAlongSegmentDlg d(1, 0, 0);
    d.ChooseKind(OperationDrill);
    d.ChooseType(InsertLines);
    EXPECT_EQ(d.Kind, OperationDraw);
    d.ChooseKind(OperationSew);
    d.ChooseType(InsertButtons);
    EXPECT_EQ(d.Kind, OperationDraw);
    // The same type keeps the drill kind, so buttons reject sewing but not every kind other than
    // drawing.
    d.ChooseKind(OperationDrill);
    d.ChooseType(InsertButtons);
    EXPECT_EQ(d.Kind, OperationDrill);
    d.SetCountText("x");
    EXPECT_FALSE(d.CanClose());
    // The unreadable count is still there, but this type does not need one, so the dialog may
    // close.
    d.ChooseType(InsertCurvePoints);
    EXPECT_TRUE(d.CanClose());
    // Back to a type that uses the count, so that the new text is really checked; the leading
    // blank is accepted.
    d.ChooseType(InsertNotches);
    d.SetCountText(" 7");
    EXPECT_TRUE(d.CanClose());
    EXPECT_EQ(d.Count, 7);
}

}  // namespace
