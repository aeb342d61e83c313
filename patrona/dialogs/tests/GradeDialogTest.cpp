// The grade dialog bar driven headless: its grid laid out and filled from a point,
// edits typed into the grid committed in one undo step, the refusals of edits that
// cannot be taken, the grid's cell commands and the bar's commands.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "patrona/notches/Notch.h"
#include "patrona/canvas/Board.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/commands/PointAtDistance.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/GradeDialog.h"
#include "patrona/grading/GradeBetween.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/grading/PointSelection.h"
#include "patrona/grading/SizeTableOps.h"
#include "patrona/grading/tests/GradingTestEnv.h"
#include "patrona/grading/tests/TwoPointSpecial.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/notches/Dart.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/EqualSegments.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/testing/PieceBuilder.h"
#include "platform/clipboard.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "platform/profile.h"
#include "platform/resources.h"
#include "resources/patrona_res/patrona_res.h"

namespace {

using namespace gradegrid;
using Range = platform::CellGrid::Range;

// Counts how often the grid control is refilled.
class CountingPeer : public platform::WindowPeer {
public:
    // Only Items changes add to this count, so repaints and other notifications do not disturb it.
    int fills = 0;
    void Changed(platform::Window&, Change what) override { fills += what == Change::Items ? 1 : 0; }
    void Invalidate(const platform::Rect*) override {}
    void Update() override {}
};

// Fixture shared by nearly all tests here. A test calls Build first, then selects a point, and
// compares the undo count before and after an action. Both pointers are plain observers: the piece
// sits on the board and the bar is reached through its own create and destroy functions.
class GradeDialogTest : public GradingTestBase {
protected:
    // A square piece of four grade points over `sizes` sizes, the first point selected,
    // and the bar showing it.
    using Points = std::vector<std::pair<double, double>>;
    // Sizes are set up before the piece and the piece before the bar, so the bar is created over a
    // complete design. The ASSERT inside leaves only this helper, not the calling test. A test
    // that builds more than once calls ResetPatronaState at the end of each round.
    void Build(int sizes, int base, bool createBar = true,
               const Points& points = {{0.0, 0.0}, {0.0, 10.0}, {10.0, 10.0}, {10.0, 0.0}})
    {
        Sizes(sizes, base);
        for (int k = 0; k < sizes; ++k) {
            Design().SizeTable[k].SetName(("s" + std::to_string(k)).c_str());
            Design().SizeTable[k].enabled = 1;
        }
        piece = PieceBuilder(points).OnBoard().Current().Add();  // the current piece is one on the board
        if (createBar) {
            bar = CreateGradeDialogBar(nullptr);
            ASSERT_NE(bar, nullptr);
        }
    }
    // Looks the point up in the piece made by Build. After an undo or redo the tests go through
    // GetCurrentPiece() instead of relying on this pointer.
    CContourPoint* Point(int i) { return piece->GetPointAt(i); }
    // A range that starts and ends at the same point is a single selection. Selecting and
    // refreshing the bar are two separate calls; a test that wants a grid lagging behind the
    // selection makes only the first.
    void Select(int i)
    {
        SelectContourPointRange(Point(i), Point(i));
        bar->UpdateAngleControls();
    }
    // Row 0 is the header, so size k is in row k + 1. Passing size -1 therefore reads the column
    // heading, which the edge offset tests use.
    std::string Cell(int size, int col) { return bar->Grid().GetValueRowCol(size + 1, col); }
    // Key 13 is Enter, which finishes the cell edit. With ApplyImmediately on, the value goes to
    // the point at that moment; otherwise it only waits in the grid.
    void Type(int size, int col, const std::string& text)
    {
        bar->Grid().UserTypeInCell(size + 1, col, text);
        bar->Grid().UserKey(13);
    }
    int UndoSteps() { return GetUndoManager()->GetStepCount(); }

    Celement* piece = nullptr;
    CgradeDialog* bar = nullptr;
};

// With base 2 the base row is grid row 3. Switching size 4 off lowers the shown count to 4 but
// leaves its row in place, so there are still five rows and row numbers keep matching sizes.
TEST_F(GradeDialogTest, GridLaysOutOneRowPerSizeWithTheBaseRowReadOnly)
{
    Build(5, 2);
    // The size is switched off after the bar was built, so the grid has to be formatted again to
    // take notice.
    Design().SizeTable[4].enabled = 0;
    bar->FormatGradeGrid();
    CGridTestControl& g = bar->Grid();
    EXPECT_EQ(g.GetRowCount(), 5);
    EXPECT_EQ(g.GetColWidth(0), 0);
    EXPECT_EQ(bar->ShownSizeCount, 4);
    EXPECT_EQ(g.GetStyle(3, ShownCol).kind, platform::CellGrid::CellKind::Static);
    // The base row's fixed cell carries the size name as its value. The other rows carry a check
    // box, whose value is the on or off state and whose label holds the name.
    EXPECT_EQ(Cell(2, ShownCol), "s2");
    EXPECT_EQ(g.GetStyle(1, ShownCol).kind, platform::CellGrid::CellKind::CheckBox);
    EXPECT_EQ(g.GetStyle(1, ShownCol).label, "s0");
    EXPECT_EQ(Cell(4, ShownCol), "0");
    for (int col = XCol; col <= LengthCol; ++col)
        EXPECT_FALSE(g.IsCellEditable(3, col)) << col;
    // The length is worked out from dx and dy, so it is not editable even in a row that is not the
    // base.
    EXPECT_FALSE(g.IsCellEditable(1, LengthCol));
}

// Grading is a step between sizes. With a single size there is no step, so its row is the base row
// with nothing to type, and the commands tried here are all disabled.
TEST_F(GradeDialogTest, OneSizeDesignHasOnlyTheBaseRowAndNoGradingCommand)
{
    Build(1, 0);
    Select(0);
    EXPECT_EQ(bar->Grid().GetRowCount(), 1);
    for (int col = XCol; col <= LengthCol; ++col)
        EXPECT_FALSE(bar->Grid().IsCellEditable(1, col));
    for (int id :
         {gradebar::MirrorX, gradebar::EqualX, gradebar::Copy, gradebar::Cumulative, gradebar::AngleDisplay})
        EXPECT_FALSE(bar->UpdateCommand(id).enabled) << id;
}

// The point stores one step per size, measured from the neighbouring size nearer the base. With
// base 1, size 3 stores (2, 0) on top of size 2's (1, 0.5), so cumulative display shows (3, 0.5)
// with length sqrt(9.25), written 3.04. Size 4 adds 0.5 and shows 3.5.
TEST_F(GradeDialogTest, RowsShowRelativeCumulativeOrTurnedSteps)
{
    Build(5, 1);
    CContourPoint* p = Point(0);
    for (auto [k, dx, dy] : {std::tuple{0, -1.0, 0.0}, {2, 1.0, 0.5}, {3, 2.0, 0.0}, {4, 0.5, 0.0}}) {
        p->SetDX(k, dx);
        p->SetDY(k, dy);
    }
    // In the quarter turn case the step (2, 0) is expressed in axes turned by 90 degrees, which
    // gives x = 0 and y = -2 while the length stays 2. At 0.0005 radians the turned y would be
    // -0.001, yet the cell must read a plain 0.
    struct Case {
        const char* name;
        int cumulative, angleShown;
        double angle;
        int size;
        const char *x, *y, *length;
    } cases[] = {
        {"relative step", 0, 0, 0, 3, "2", "0", "2"},
        {"next to the base cumulative = relative", 1, 0, 0, 2, "1", "0.5", "1.12"},
        {"two sizes away sums two steps", 1, 0, 0, 3, "3", "0.5", "3.04"},
        {"three sizes away sums three", 1, 0, 0, 4, "3.5", "0.5", "3.54"},
        {"below the base", 1, 0, 0, 0, "-1", "0", "1"},
        {"quarter turn frame", 0, 1, M_PI / 2, 3, "0", "-2", "2"},
        {"angle too small to turn", 0, 1, 0.0005, 3, "2", "0", "2"},
        {"frame not shown", 0, 0, M_PI / 2, 3, "2", "0", "2"},
    };
    for (const Case& c : cases) {
        bar->CumulativeDisplay = c.cumulative;
        bar->ShowGradeAngle = c.angleShown;
        p->SetGradeAngle(c.angle);
        bar->ShowPointGrading(p, 0);
        EXPECT_EQ(Cell(c.size, XCol), c.x) << c.name;
        EXPECT_EQ(Cell(c.size, YCol), c.y) << c.name;
        EXPECT_EQ(Cell(c.size, LengthCol), c.length) << c.name;
        // The base row reads zero in each form of display, since steps are counted from it.
        EXPECT_EQ(Cell(1, XCol), "0") << c.name;
    }
}

// Refilling the control is skipped when the grading to show is unchanged. The skip must compare
// with what the grid holds now, not just with what was shown last, or a value typed in between
// would stay on screen.
TEST_F(GradeDialogTest, ShowingTheSameGradingTwiceWritesTheGridOnceUnlessItWasTypedInto)
{
    Build(4, 1);
    Point(0)->SetDX(2, 1.0);
    auto peer = std::make_unique<CountingPeer>();
    // The window takes over the peer in SetPeer, so a plain pointer is kept to read the count
    // afterwards. It is good only while the control holds that peer.
    CountingPeer* counter = peer.get();
    bar->GetDlgItem(gradebar::GridId)->SetPeer(std::move(peer));
    bar->ShowPointGrading(Point(0), 0);
    // How many fills one showing takes is left open; the test only asks that the second showing
    // adds none.
    const int once = counter->fills;
    EXPECT_GT(once, 0);
    bar->ShowPointGrading(Point(0), 0);
    EXPECT_EQ(counter->fills, once);
    // Row 3 is size 2. The text goes into the grid without reaching the point, so the next showing
    // has to bring back the point's own 1.
    bar->Grid().SetValueRange(3, XCol, "7.00");
    bar->ShowPointGrading(Point(0), 0);
    EXPECT_EQ(Cell(2, XCol), "1");
}

// The spin rounds to whole degrees while the point keeps its exact angle: 0.5 shows as 1 and stays
// 0.5. The exception is an angle that rounds to 0, such as 0.4, which is set to exactly 0 on the
// point.
TEST_F(GradeDialogTest, SpinFollowsTheShownAngleInWholeDegrees)
{
    Build(3, 1);
    bar->ShowGradeAngle = 1;
    struct Case {
        double degrees;
        int spin;
        double stored;
    } cases[] = {{0.5, 1, 0.5}, {0.4, 0, 0.0}, {-179.6, -180, -179.6}, {179.6, 180, 179.6}, {90.0, 90, 90.0}};
    for (const Case& c : cases) {
        // The point stands alone and belongs to no piece, so showing it may not depend on a
        // selection or a neighbour.
        CContourPoint point;
        point.SetGradeAngle(c.degrees * M_PI / 180);
        bar->ShowPointGrading(&point, 1);
        EXPECT_EQ(bar->SpinPosition(), c.spin) << c.degrees;
        EXPECT_NEAR(point.GetGradeAngle() * 180 / M_PI, c.stored, 1e-9) << c.degrees;
    }
}

// Filling the spin and the edit field must not be taken for user input. If it were, the rounded 1
// degree would be written over the point's 0.6 and an undo step would appear from merely selecting
// the point.
TEST_F(GradeDialogTest, ShowingAPointNeitherChangesItsAngleNorRecordsAnUndoStep)
{
    Build(3, 1);
    bar->ShowGradeAngle = 1;
    Point(0)->SetGradeAngle(0.6 * M_PI / 180);
    const int steps = UndoSteps();
    Select(0);
    EXPECT_EQ(bar->SpinPosition(), 1);
    EXPECT_NEAR(Point(0)->GetGradeAngle() * 180 / M_PI, 0.6, 1e-9);
    EXPECT_EQ(UndoSteps(), steps);
}

// A comma is accepted as the decimal sign and the cell is then rewritten in the grid's own form,
// so "1,5" comes back as "1.5". The edit must reach the point, mark the document modified and add
// exactly one step.
TEST_F(GradeDialogTest, TypedStepIsCommittedInOneUndoStepThatUndoesExactly)
{
    platform::SetCurrentResourceModule(LoadPatronaRes());
    Build(4, 1);
    Select(0);
    ASSERT_EQ(bar->ApplyImmediately, 1);
    const int steps = UndoSteps();
    Type(3, XCol, "1,5");
    EXPECT_NEAR(Point(0)->GetDX(3), 1.5, 1e-12);
    EXPECT_EQ(UndoSteps(), steps + 1);
    // The Edit menu names the step for what it did, not for the angle tool.
    EXPECT_EQ(GetUndoManager()->GetUndoName(), "Edit grading");
    EXPECT_EQ(Cell(3, XCol), "1.5");
    EXPECT_EQ(Design().DocumentModified, 1);
    GetUndoManager()->Undo();
    // Read through the current piece, so the check does not depend on the fixture's pointer still
    // naming the piece on the board after the undo.
    EXPECT_NEAR(GetCurrentPiece()->GetPointAt(0)->GetDX(3), 0.0, 1e-12);
    GetUndoManager()->Redo();
    EXPECT_NEAR(GetCurrentPiece()->GetPointAt(0)->GetDX(3), 1.5, 1e-12);
}

// Enters through the dialog control rather than the grid object, to prove that the control's
// columns are mapped. Control column 2 is grid column 3, the dx column, and row 4 is size 3.
TEST_F(GradeDialogTest, CellTypedIntoTheGridControlIsCommitted)
{
    Build(4, 1);
    Select(0);
    platform::Window* control = bar->GetDlgItem(gradebar::GridId);
    control->UserEditCell(4, 2, "0.5");  // the control shows columns 1 to 5 from its column 0
    EXPECT_NEAR(Point(0)->GetDX(3), 0.5, 1e-12);
    control->UserEditCell(4, 0, "");  // the size's box
    EXPECT_EQ(Design().SizeTable[3].enabled, 0);
}

// What is typed must be turned back from the displayed form into a stored step. In cumulative
// display 1.5 at size 3 minus the 0.5 already reached at size 2 leaves a step of 1. In a frame at
// 90 degrees a typed x of 1 is the step (0, 1).
TEST_F(GradeDialogTest, GridEditsAreReadInTheShownForm)
{
    struct Case {
        const char* name;
        int cumulative, angleShown, spin;
        int size;
        const char* text;
        int col;
        double wantDx, wantDy, wantNeighbourDx;
    } cases[] = {
        // Base 1: size 3 is two above the base; its row holds the sum of two steps.
        {"relative", 0, 0, 0, 3, "1", XCol, 1.0, 0.0, 0.5},
        {"cumulative two above the base", 1, 0, 0, 3, "1.5", XCol, 1.0, 0.0, 0.5},
        {"grade frame at 90 degrees", 0, 1, 90, 3, "1", XCol, 0.0, 1.0, 0.5},
    };
    for (const Case& c : cases) {
        Build(4, 1);
        Point(0)->SetDX(2, 0.5);
        Select(0);
        bar->CumulativeDisplay = c.cumulative;
        bar->ShowGradeAngle = c.angleShown;
        // The display flags and the angle change after the selection filled the grid, so the point
        // is shown again before typing. Otherwise the cells would still hold the earlier form.
        Point(0)->SetGradeAngle(c.spin * M_PI / 180);
        bar->ShowPointGrading(Point(0), 1);
        ASSERT_EQ(bar->SpinPosition(), c.spin) << c.name;
        Type(c.size, c.col, c.text);
        EXPECT_NEAR(Point(0)->GetDX(c.size), c.wantDx, 1e-9) << c.name;
        EXPECT_NEAR(Point(0)->GetDY(c.size), c.wantDy, 1e-9) << c.name;
        // Size 2 was not typed into. Its 0.5 has to survive the trip through the displayed form
        // and back.
        EXPECT_NEAR(Point(0)->GetDX(2), c.wantNeighbourDx, 1e-9) << c.name;
        ResetPatronaState();
    }
}

// An edit counts as a change only if its formatted text differs. 1.001 is shown as "1", the same
// as the stored 1.0, so no step is made and the point keeps its exact value instead of picking up
// the 0.001.
TEST_F(GradeDialogTest, ValueThatFormatsAlikeCommitsNothing)
{
    Build(3, 1);
    Point(0)->SetDX(2, 1.0);
    Select(0);
    const int steps = UndoSteps();
    Type(2, XCol, "1.001");
    EXPECT_EQ(UndoSteps(), steps);
    EXPECT_DOUBLE_EQ(Point(0)->GetDX(2), 1.0);
}

// The grid being read-only is the first barrier; this test lifts it to reach the second one, the
// check made when the edit is committed. The refusal shows one message, leaves the point alone and
// puts the old value back in the cell.
TEST_F(GradeDialogTest, EditOfAPointThatIsNoGradePointIsRefusedVisiblyWithoutUndoStep)
{
    Build(3, 1);
    Point(1)->SetGradePoint(0);
    SelectContourPointRange(Point(1), Point(1));
    bar->Grid().SetGridReadOnly(0);  // as a stale grid would be
    const int steps = UndoSteps();
    const size_t boxes = platform::headless::MessageBoxes().size();
    Type(2, XCol, "2");
    EXPECT_EQ(UndoSteps(), steps);
    // Count and open flag are checked separately: a refusal has to leave neither a finished step
    // nor one still open.
    EXPECT_EQ(GetUndoManager()->IsStepOpen(), 0);
    ASSERT_EQ(platform::headless::MessageBoxes().size(), boxes + 1);
    EXPECT_NE(platform::headless::MessageBoxes().back().text.find("not a grade point"), std::string::npos);
    EXPECT_DOUBLE_EQ(Point(1)->GetDX(2), 0.0);
    EXPECT_EQ(Cell(2, XCol), "0");  // the grid shows the point again
}

// The grade flag doubles as the expected number of undo steps. With 1 the edit makes one step and
// no message; with 0 it makes no step and one message.
TEST_F(GradeDialogTest, EditOfAnInternalElementsPointFollowsItsGradeFlag)
{
    for (int grade : {0, 1}) {
        Build(3, 1);
        auto* special = new TwoPointSpecial(nullptr);
        piece->SetSpecialChain(special);
        special->SetSelection(1);
        special->b.SetGradePoint(grade);
        bar->UpdateFromData();
        // Opened by force in both rounds, so that the outcome depends on the point's flag and not
        // on the grid's state.
        bar->Grid().SetGridReadOnly(0);
        const int steps = UndoSteps();
        const size_t boxes = platform::headless::MessageBoxes().size();
        Type(2, XCol, "2");
        EXPECT_EQ(UndoSteps(), steps + grade) << grade;
        EXPECT_EQ(platform::headless::MessageBoxes().size(), boxes + (grade ? 0 : 1)) << grade;
        ResetPatronaState();
    }
}

// A selected dart takes the place of the contour point it hangs on: the grid shows the dart's
// steps and writes back to the dart. The point beneath it keeps its zero grading.
TEST_F(GradeDialogTest, DartGradingIsShownAndEditedInOneUndoStep)
{
    Build(3, 1);
    CDartRecord record;
    record.x.SetAt(1, 5);
    record.y.SetAt(1, 5);
    auto* dart = new Cmatper(record);
    Point(1)->SetFirstAttached(dart);
    dart->SetSelected(Point(1), piece, 1, 1);
    dart->SetDX(2, 0.25);
    bar->UpdateFromData();
    EXPECT_EQ(bar->ShownDart, dart);
    EXPECT_EQ(Cell(2, XCol), "0.25");
    const int steps = UndoSteps();
    Type(2, YCol, "-0.5");
    EXPECT_DOUBLE_EQ(dart->GetDY(2), -0.5);
    // Typing dy writes the whole row back, so dx has to come through unchanged.
    EXPECT_DOUBLE_EQ(dart->GetDX(2), 0.25);
    EXPECT_DOUBLE_EQ(Point(1)->GetDY(2), 0.0);
    EXPECT_EQ(UndoSteps(), steps + 1);
}

// After deselecting, the grid goes on showing the last point's values. Those values have no
// selected point to go to, so Apply must not make an undo step out of them.
TEST_F(GradeDialogTest, RefreshWithoutSelectionKeepsTheGridOnTheWorkPoint)
{
    Build(3, 1);
    Point(0)->SetDX(2, 1.0);
    Select(0);
    DeselectAllContourPoints(1);
    bar->UpdateFromData();
    EXPECT_EQ(Cell(2, XCol), "1");
    const int steps = UndoSteps();
    bar->ApplyImmediately = 0;
    bar->OnApply();
    EXPECT_EQ(UndoSteps(), steps);
}

// Values can be typed only for a single selected grade point. A point that is no grade point locks
// the grid, and so does a range of several points, which also disables the angle controls.
TEST_F(GradeDialogTest, NoGradePointSelectedMakesTheGridReadOnly)
{
    Build(3, 1);
    Point(1)->SetGradePoint(0);
    Select(1);
    EXPECT_TRUE(bar->Grid().IsGridReadOnly());
    Select(0);
    EXPECT_FALSE(bar->Grid().IsGridReadOnly());
    SelectContourPointRange(Point(0), Point(2));  // several points
    bar->UpdateAngleControls();
    EXPECT_TRUE(bar->Grid().IsGridReadOnly());
    EXPECT_FALSE(bar->AngleControlsEnabled());
}

// The angle edit takes whole degrees only: "12x" and "abc" are refused with a message and
// leave the point's angle and the undo list alone; the field shows the angle in force.
// An empty field or a lone minus is a number still being typed.
TEST_F(GradeDialogTest, AnAngleThatIsNoWholeNumberIsRefused)
{
    platform::SetCurrentResourceModule(LoadPatronaRes());
    Build(3, 1);
    bar->ShowGradeAngle = 1;
    Select(0);
    // Puts the text in the field and then sends the change notification itself, as if the user had
    // typed it.
    auto type = [&](const char* text) {
        bar->SetDlgItemText(gradebar::AngleEdit, text);
        bar->SendCommand(gradebar::AngleEdit, platform::EN_CHANGE);
    };
    type("30");
    ASSERT_NEAR(Point(0)->GetGradeAngle() * 180 / M_PI, 30.0, 1e-9);
    // Taken after the 30 was accepted, so everything refused below is measured against an angle
    // already in force.
    const int steps = UndoSteps();
    const size_t boxes = platform::headless::MessageBoxes().size();
    for (const char* text : {"", "-", " + "}) {
        type(text);
        EXPECT_EQ(platform::headless::MessageBoxes().size(), boxes) << '"' << text << '"';
    }
    for (const char* text : {"12x", "abc", "4.5", "--3"}) {
        SCOPED_TRACE(text);
        type(text);
        EXPECT_NEAR(Point(0)->GetGradeAngle() * 180 / M_PI, 30.0, 1e-9);
        EXPECT_EQ(bar->SpinPosition(), 30);
        // The refused text is replaced by the angle in force, so field, spin and point agree
        // again. Putting it back must not count as a new edit, which the unchanged undo count
        // after the loop confirms.
        EXPECT_EQ(bar->GetDlgItemText(gradebar::AngleEdit), "30");
        EXPECT_EQ(platform::headless::MessageBoxes().back().text,
                  "The angle is not a whole number of degrees.");
    }
    EXPECT_EQ(platform::headless::MessageBoxes().size(), boxes + 4);
    EXPECT_EQ(UndoSteps(), steps);
    // Blanks around a number are ignored, and a good value after four refusals is taken as usual
    // in one step.
    type(" -45 ");
    EXPECT_NEAR(Point(0)->GetGradeAngle() * 180 / M_PI, -45.0, 1e-9);
    EXPECT_EQ(UndoSteps(), steps + 1);
}

// Two ways lead into the point, typing with immediate apply and reading the whole grid back on
// Apply. Both keep the old value for unreadable text and show one message.
TEST_F(GradeDialogTest, UnreadableTextKeepsTheOldValueAndSaysSo)
{
    Build(3, 1);
    Point(0)->SetDX(2, 0.75);
    Select(0);
    const int steps = UndoSteps();
    const size_t boxes = platform::headless::MessageBoxes().size();
    Type(2, XCol, "abc");
    EXPECT_EQ(Cell(2, XCol), "0.75");
    EXPECT_DOUBLE_EQ(Point(0)->GetDX(2), 0.75);
    EXPECT_EQ(UndoSteps(), steps);
    EXPECT_EQ(platform::headless::MessageBoxes().size(), boxes + 1);

    // Pasted text meets the same rule when the grid is read back.
    bar->ApplyImmediately = 0;
    bar->Grid().SetValueRange(3, XCol, "1/x");
    bar->Grid().SetValueRange(3, YCol, "0.25");
    bar->OnApply();
    // One bad cell does not reject its row: the x text "1/x" is dropped and 0.75 stays, while the
    // 0.25 beside it is taken.
    EXPECT_DOUBLE_EQ(Point(0)->GetDX(2), 0.75);
    EXPECT_DOUBLE_EQ(Point(0)->GetDY(2), 0.25);
    EXPECT_EQ(platform::headless::MessageBoxes().size(), boxes + 2);
}

// A size that is switched off cannot stay the remembered one, so the memory falls back to the
// base, size 1. Row 4 is size 3.
TEST_F(GradeDialogTest, UncheckingTheRememberedSizeRemembersTheBase)
{
    Build(4, 1);
    RememberedToolSize() = 3;
    const int shown = bar->ShownSizeCount;
    bar->Grid().UserClickCell(4, ShownCol);
    EXPECT_EQ(Design().SizeTable[3].enabled, 0);
    EXPECT_EQ(RememberedToolSize(), 1);
    EXPECT_EQ(bar->ShownSizeCount, shown - 1);
}

// The step next to the base is repeated outwards through the selected rows. Size 3 holds 0.5, so
// size 4 gets a step of 0.5 too, which cumulative display shows as 1. Size 1 lies outside the
// selection and stays 0.
TEST_F(GradeDialogTest, EqualStepsFromTheBaseRowInCumulativeDisplay)
{
    Build(5, 2);
    Select(0);
    bar->ApplyImmediately = 0;
    bar->CumulativeDisplay = 1;
    bar->Grid().SetValueRange(4, XCol, "0.50");
    bar->Grid().SelectRange(Range{3, XCol, 5, XCol});
    bar->Grid().OnGridCommand(EqualSteps);
    EXPECT_EQ(Cell(3, XCol), "0.5");
    EXPECT_EQ(Cell(4, XCol), "1");
    EXPECT_EQ(Cell(2, XCol), "0");
    // With immediate apply off, the command changes only the grid and marks its edits as waiting
    // for Apply.
    EXPECT_EQ(bar->EditsPending, 1);
}

// Selecting the column through all rows, base row included, negates the grading on both sides of
// the base: -1 becomes 1 and 2 becomes -2.
TEST_F(GradeDialogTest, NegatingAWholeColumnMirrorsTheGrading)
{
    Build(3, 1);
    Point(0)->SetDX(0, -1.0);
    Point(0)->SetDX(2, 2.0);
    Select(0);
    bar->Grid().SelectRange(Range{1, XCol, 3, XCol});
    bar->Grid().OnGridCommand(Negate);
    EXPECT_DOUBLE_EQ(Point(0)->GetDX(2), -2.0);
    EXPECT_DOUBLE_EQ(Point(0)->GetDX(0), 1.0);
    // A part of the column is negated cell by cell.
    bar->ApplyImmediately = 0;
    bar->Grid().SelectRange(Range{3, XCol, 3, YCol});
    bar->Grid().OnGridCommand(Negate);
    EXPECT_EQ(Cell(2, XCol), "2");
    // Negating zero must read "0", without a minus sign.
    EXPECT_EQ(Cell(2, YCol), "0");
}

// A notch is placed by its share of the edge, so moving an end point at one size has to move the
// notch at that size as well.
TEST_F(GradeDialogTest, GradingEditedInTheGridCarriesTheNotchesAlong)
{
    Build(3, 1);
    Point(0)->SetDY(2, 2.0);
    Cnotch* notch = AddNotchAtDistance(*piece, Point(0), 4.0);
    ASSERT_NE(notch, nullptr);
    Select(0);
    bar->Grid().SelectRange(Range{1, YCol, 3, YCol});
    bar->Grid().OnGridCommand(Negate);
    ASSERT_DOUBLE_EQ(Point(0)->GetDY(2), -2.0);
    // The notch keeps its place on the edge (4 of its 10) at the edited size.
    const double from = Point(0)->GetYAtSize(2), to = Point(1)->GetYAtSize(2);
    EXPECT_NEAR(notch->FirstSetShape.BaseY.GetAt(2), from + 0.4 * (to - from), 1e-9);
    EXPECT_NEAR(notch->FirstSetShape.BaseY.GetAt(1), 4.0, 1e-9);
}

// The block of four rows and four columns is larger than the space from the first dx cell on. What
// does not fit is dropped instead of adding rows or columns, and the base row is set back to zero
// after the paste has run over it.
TEST_F(GradeDialogTest, PastingALargerBlockKeepsTheGridAndTheBaseRowAtZero)
{
    Build(3, 1);
    Select(0);
    bar->ApplyImmediately = 0;
    platform::SetClipboardText("1\t2\t3\t4\n5\t6\t7\t8\n9\t9\t9\t9\n9\t9\t9\t9\n");
    bar->Grid().SelectRange(Range{1, XCol, 1, XCol});
    bar->Grid().OnGridCommand(Paste);
    EXPECT_EQ(bar->Grid().GetRowCount(), 3);
    EXPECT_EQ(bar->Grid().GetColCount(), ColCount);
    EXPECT_EQ(Cell(0, XCol), "1");
    for (int col = XCol; col <= LengthCol; ++col)
        EXPECT_EQ(Cell(1, col), "0") << col;
    EXPECT_EQ(bar->EditsPending, 1);
    // The clipboard outlives the grid, so it is emptied to keep the text out of later tests.
    platform::EmptyClipboard();
}

// The selection starts on the header row and the check box column. The right click trims it to row
// 1 and the dx column before the menu opens, so menu commands work on value cells only.
TEST_F(GradeDialogTest, RightClickCutsTheSelectionBackToTheValueCells)
{
    Build(3, 1);
    // Starts at a value that is no menu, so the later check also proves that the hook was called.
    int menu = -1;
    GradeDialogHooks().TrackContextMenu = [&](int sub, platform::Window&, platform::Point,
                                              const std::function<bool(int)>& enabled) {
        menu = sub;
        EXPECT_FALSE(enabled(PasteGradingItem));  // the grade clipboard is empty
        // Zero stands for a menu closed without a choice, so no command runs afterwards.
        return 0;
    };
    bar->Grid().SelectRange(Range{0, 1, 2, 4});
    bar->Grid().OnRButtonDown({5, 5});
    EXPECT_EQ(menu, ContextMenu);
    EXPECT_EQ(bar->Grid().GetSelectedRange(), (Range{1, XCol, 2, 4}));
}

TEST_F(GradeDialogTest, MirroringAFoldPointKeepsItsGradingOnTheFold)
{
    // The square halved along its left edge: point 0's partner is point 1 straight above,
    // so point 0 grades only up and down.
    Build(3, 1);
    auto* set = new CEqualSegmentSet("Mirror", EqualSegmentShape);
    auto* q = new CEqualSegment;
    // The two segments describe the same edge from both ends: each names the other's start as its
    // end.
    q->Init(piece->GetId(), 0, Point(0)->GetId(), Point(1)->GetId(), 3, 0, 0, 0, -1.0);
    auto* p = new CEqualSegment;
    p->Init(piece->GetId(), 0, Point(1)->GetId(), Point(0)->GetId(), 3, 1, 0, 0, -1.0);
    set->AppendMember(q);
    set->AppendMember(p);
    Point(0)->SetXAtSize(2, 0.5);
    Point(0)->SetYAtSize(2, 1.0);
    Select(0);
    bar->RunCommand(gradebar::MirrorY);
    // The mirror turns the height 1 into -1. The sideways 0.5 set above lies off the fold, so it
    // is removed rather than kept, and the point ends on x = 0.
    EXPECT_NEAR(Point(0)->GetXAtSize(2), 0.0, 1e-12);
    EXPECT_NEAR(Point(0)->GetYAtSize(2), -1.0, 1e-12);
}

// The name records which axes have been mirrored, and mirroring the same axis again takes its
// letter away. Once both are undone, in whatever order, the slash and the f go too and the bare
// name is left.
TEST_F(GradeDialogTest, MirrorTogglesNameMarksAndIsOneUndoStep)
{
    Build(3, 1);
    Point(0)->SetName("A3");
    Point(0)->SetDX(2, 1.0);
    Select(0);
    const int steps = UndoSteps();
    bar->RunCommand(gradebar::MirrorX);
    EXPECT_EQ(Point(0)->GetName(), "A3/fX");
    EXPECT_DOUBLE_EQ(Point(0)->GetDX(2), -1.0);
    EXPECT_EQ(UndoSteps(), steps + 1);
    bar->RunCommand(gradebar::MirrorY);
    EXPECT_EQ(Point(0)->GetName(), "A3/fXY");
    bar->RunCommand(gradebar::MirrorY);
    bar->RunCommand(gradebar::MirrorX);
    EXPECT_EQ(Point(0)->GetName(), "A3");
    EXPECT_DOUBLE_EQ(Point(0)->GetDX(2), 1.0);
}

// The zero commands stay enabled even with nothing selected, so the command itself has to cope
// with that case. It must change nothing and leave no empty undo step.
TEST_F(GradeDialogTest, ZeroGradingWithoutSelectionDoesNothing)
{
    Build(3, 1);
    Point(0)->SetDX(2, 1.0);
    DeselectAllContourPoints(1);
    EXPECT_TRUE(bar->UpdateCommand(gradebar::ZeroXY).enabled);
    const int steps = UndoSteps();
    bar->RunCommand(gradebar::ZeroXY);
    EXPECT_EQ(UndoSteps(), steps);
    EXPECT_DOUBLE_EQ(Point(0)->GetDX(2), 1.0);
    Select(0);
    bar->RunCommand(gradebar::ZeroX);
    EXPECT_DOUBLE_EQ(Point(0)->GetDX(2), 0.0);
}

// With two sizes there is just one step and nothing to make equal to it. From three sizes on the
// command is enabled, also when the base is the first or the last size.
TEST_F(GradeDialogTest, EqualStepsNeedMoreThanTwoSizes)
{
    struct Case {
        int sizes, base;
        bool enabled;
    } cases[] = {{2, 0, false}, {3, 0, true}, {3, 2, true}};
    for (const Case& c : cases) {
        Build(c.sizes, c.base);
        Select(0);
        EXPECT_EQ(bar->UpdateCommand(gradebar::EqualX).enabled, c.enabled) << c.sizes << " sizes";
        ResetPatronaState();
    }
}

// The command is a toggle: the first run leaves only the base size on, the second turns all the
// others on again. The grid's check boxes and the shown count follow at once.
TEST_F(GradeDialogTest, ShowOnlyBaseHidesAndShowsTheOtherSizes)
{
    Build(5, 2);
    bar->RunCommand(gradebar::ShowOnlyBase);
    EXPECT_EQ(bar->ShownSizeCount, 1);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(Design().SizeTable[k].enabled, k == 2 ? 1 : 0) << k;
    EXPECT_EQ(Cell(0, ShownCol), "0");
    // Run through the bar's id but queried through the main window's id, so both must lead to the
    // same state.
    EXPECT_EQ(bar->UpdateCommand(gradingcmd::ShowOnlyBase).check, 1);
    bar->RunCommand(gradebar::ShowOnlyBase);
    EXPECT_EQ(bar->ShownSizeCount, 5);
    EXPECT_EQ(Design().SizeTable[4].enabled, 1);
}

// Angles are brought back into the range up to 180 degrees on either side: 120 + 90 = 210 becomes
// -150, and -120 - 90 = -210 becomes 150. A typed 200 becomes -160 in the same way.
TEST_F(GradeDialogTest, AngleEditAndQuarterTurnsSetTheReducedAngle)
{
    Build(3, 1);
    Select(0);
    struct Case {
        int start, command;
        int spin;
    } cases[] = {{120, gradebar::AnglePlus90, -150}, {-120, gradebar::AngleMinus90, 150}, {0, 0, 0}};
    for (const Case& c : cases) {
        bar->SetSpinPosition(c.start);
        if (c.command)
            bar->RunCommand(c.command);
        EXPECT_EQ(bar->SpinPosition(), c.spin);
        EXPECT_NEAR(Point(0)->GetGradeAngle() * 180 / M_PI, c.spin, 1e-9);
    }
    bar->SetDlgItemText(gradebar::AngleEdit, "200");
    bar->OnCommand(gradebar::AngleEdit, platform::EN_CHANGE);
    EXPECT_NEAR(Point(0)->GetGradeAngle() * 180 / M_PI, -160, 1e-9);
    // A board whose repaints round the point are recorded.
    InstallBoardHooks();
    CBoard board;
    ASSERT_TRUE(board.Create({0, 0, 240, 240}, nullptr));
    BoardViewState().ViewTransform.SetWorldWindow(0, 0, 30, 30, 1);
    // The stretches told for the board round the point.
    std::vector<platform::Rect> repaints;
    // Keeps only the reported areas that contain the point's device position and adds them to the
    // list, so the result is a running total over all calls, not the number since the last one.
    const auto told = [&] {
        const int x = BoardViewState().ViewTransform.WorldToDeviceX(Point(0)->GetX());
        const int y = BoardViewState().ViewTransform.WorldToDeviceY(Point(0)->GetY());
        for (const platform::Rect& a : TakeBoardAreas())
            if (a.left <= x && x <= a.right && a.top <= y && y <= a.bottom)
                repaints.push_back(a);
        return repaints.size();
    };
    // Throws away what was reported so far, so that counting starts with the spin change.
    TakeBoardAreas();
    bar->SetSpinPosition(10);
    EXPECT_EQ(told(), 2u);  // the old mark away, the new one drawn
    bar->RunCommand(gradebar::AngleDisplay);
    // The total has to be exactly three, as the entries are picked by index below: the second
    // comes from the spin change, the third from switching the angle display on.
    ASSERT_EQ(told(), 3u);
    // Once the bar shows angles the repaint takes in the point's 60-pixel grade-angle mark.
    const auto span = [](const platform::Rect& r) { return std::max(r.right - r.left, r.bottom - r.top); };
    EXPECT_LT(span(repaints[1]), 60);
    EXPECT_GT(span(repaints[2]), 60);
    DeselectAllContourPoints(1);
    const int steps = UndoSteps();
    bar->SetSpinPosition(30);
    EXPECT_EQ(UndoSteps(), steps);  // no point takes the angle
}

// The setting is read when the bar is created, so it has to be in place before Build. A missing
// setting counts as 0 and is written out as such.
TEST_F(GradeDialogTest, BarStartsWithTheAngleControlsTheSettingAsks)
{
    struct Case {
        const char* setting;  // null: missing
        int shown;
        const char* written;
    } cases[] = {{nullptr, 0, "0"}, {"1", 1, "1"}, {"0", 0, "0"}};
    for (const Case& c : cases) {
        if (c.setting)
            platform::WriteProfileString(platform::kVelmoraIni, "Patrona", "GradeAngle", c.setting);
        else
            platform::DeleteProfileKey(platform::kVelmoraIni, "Patrona", "GradeAngle");
        Build(3, 1);
        EXPECT_EQ(bar->ShowGradeAngle, c.shown);
        EXPECT_EQ(bar->GetDlgItem(gradebar::AngleEdit)->IsWindowVisible(), c.shown == 1);
        EXPECT_EQ(platform::GetProfileString(platform::kVelmoraIni, "Patrona", "GradeAngle", ""), c.written);
        ResetPatronaState();
    }
}

// The button steps Point, Piece, Both and back to Point, so after three presses the choice is 0
// again.
TEST_F(GradeDialogTest, RuleKindButtonCyclesThroughItsThreeKinds)
{
    Build(3, 1);
    EXPECT_EQ(bar->GetDlgItemText(gradebar::RuleKind), "Point");
    for (const char* text : {"Piece", "Both", "Point"}) {
        bar->RunCommand(gradebar::RuleKind);
        EXPECT_EQ(bar->GetDlgItemText(gradebar::RuleKind), text);
    }
    EXPECT_EQ(bar->RuleKindChoice(), 0);
    // Without a rule library the rule field looks nothing up and changes nothing.
    Point(0)->SetDX(2, 1.0);
    bar->SetDlgItemText(gradebar::RuleEdit, "WAIST");
    bar->OnCommand(gradebar::RuleEdit, platform::EN_CHANGE);
    bar->RunCommand(gradebar::RuleLookUp);
    bar->OnVScroll(gradebar::RuleScroll, 1);
    // Typing, looking up and scrolling are each tried, and the typed rule name has to stay in the
    // field although nothing matches it.
    EXPECT_EQ(bar->GetDlgItemText(gradebar::RuleKindText), "");
    EXPECT_EQ(bar->GetDlgItemText(gradebar::RuleEdit), "WAIST");
    EXPECT_DOUBLE_EQ(Point(0)->GetDX(2), 1.0);
}

// The main window reaches the bar through free functions that look up the current bar. They have
// to work with a bar that is floating or hidden, and answer sensibly when there is none.
TEST_F(GradeDialogTest, MainWindowCommandsReachTheBar)
{
    Build(3, 1);
    Point(0)->SetDX(2, 1.0);
    Select(0);
    EXPECT_TRUE(GradingCommandUpdate(gradingcmd::MirrorX).enabled);
    GradingCommand(gradingcmd::MirrorX);
    EXPECT_DOUBLE_EQ(Point(0)->GetDX(2), -1.0);
    EXPECT_EQ(GradingCommandUpdate(gradingcmd::DockGradeBar).check, 1);
    GradingCommand(gradingcmd::DockGradeBar);
    EXPECT_TRUE(bar->DockingFlag);
    EXPECT_EQ(GradingCommandUpdate(gradingcmd::DockGradeBar).check, 0);
    EXPECT_TRUE(bar->IsFloating());  // no frame to dock in
    GradingCommand(gradingcmd::HideGradeBarCommand);
    EXPECT_FALSE(bar->IsWindowVisible());
    DestroyGradeDialogBar();
    // From here on only the free functions are used, because the fixture's pointer names a bar
    // that has been destroyed. Without a bar the commands report themselves disabled.
    EXPECT_EQ(GradeDialogBar(), nullptr);
    EXPECT_FALSE(GradingCommandUpdate(gradingcmd::MirrorX).enabled);
}

TEST_F(GradeDialogTest, ValueColumnsHideAndComeBackWithTheirWidths)
{
    Build(3, 1);
    CGridTestControl& g = bar->Grid();
    g.SetColWidth(YCol, YCol, 64);
    g.SetValueColumnsShown(0);
    for (int col = XCol; col <= LengthCol; ++col)
        EXPECT_EQ(g.GetColWidth(col), 0) << col;
    // Hiding columns that are already hidden must not remember their width of 0, or the next
    // showing would bring them back with no width. The 64 set by hand and the default 50 both have
    // to return.
    g.SetValueColumnsShown(0);
    g.SetValueColumnsShown(1);
    EXPECT_EQ(g.GetColWidth(XCol), 50);
    EXPECT_EQ(g.GetColWidth(YCol), 64);
}

// Unlocking the grid is not the same as making every cell editable. With base 1, row 2 stays
// locked, and so does the length column; the grey fill marks the same cells that refuse input.
TEST_F(GradeDialogTest, ReadOnlyOffLeavesTheBaseRowAndTheLengthColumnGrey)
{
    Build(3, 1);
    CGridTestControl& g = bar->Grid();
    g.SetGridReadOnly(1);
    for (int row = 1; row <= 3; ++row)
        for (int col = XCol; col <= LengthCol; ++col) {
            EXPECT_FALSE(g.IsCellEditable(row, col));
            EXPECT_EQ(g.GetStyle(row, col).interior, Grey);
        }
    g.SetGridReadOnly(0);
    EXPECT_TRUE(g.IsCellEditable(1, XCol));
    EXPECT_TRUE(g.IsCellEditable(3, YCol));
    EXPECT_EQ(g.GetStyle(3, YCol).interior, White);
    EXPECT_FALSE(g.IsCellEditable(2, XCol));
    EXPECT_EQ(g.GetStyle(2, XCol).interior, Grey);
    EXPECT_FALSE(g.IsCellEditable(1, LengthCol));
    EXPECT_EQ(g.GetStyle(1, LengthCol).interior, Grey);
}

// With Ctrl and Shift held, the button converts the displayed steps into the shift of each
// adjoining edge. The step (1, 0) slides the corner along its incoming edge, giving 0, and moves
// the outgoing upward edge by 1 against its left normal, giving -1. Ctrl alone converts back.
TEST_F(GradeDialogTest, CtrlTurnsTheGridIntoEdgeOffsetsAndBack)
{
    Build(3, 1);
    Point(0)->SetDX(2, 1.0);
    Select(0);  // the corner (0,0): in from (10,0), out to (0,10)
    unsigned keys = platform::MK_CONTROL | platform::MK_SHIFT;
    // The lambda holds a reference, so changing the variable later changes the keys that seem to
    // be held.
    platform::SetHeldKeyModifiersSource([&keys] { return keys; });
    bar->RunCommand(gradebar::Cumulative);
    // The held keys divert the button from its usual job, so the cumulative setting must not
    // change.
    EXPECT_EQ(bar->CumulativeDisplay, 0);
    EXPECT_EQ(Cell(-1, XCol), "->|");
    EXPECT_EQ(Cell(2, XCol), "0");
    EXPECT_EQ(Cell(2, YCol), "-1");
    EXPECT_DOUBLE_EQ(Point(0)->GetDX(2), 1.0);  // nothing committed
    keys = platform::MK_CONTROL;
    bar->RunCommand(gradebar::Cumulative);
    EXPECT_EQ(Cell(-1, XCol), "dx");
    EXPECT_EQ(Cell(2, XCol), "1");
    EXPECT_EQ(Cell(2, YCol), "0");
}

// Ctrl gives the cells a second reading, as edge offsets, but only if the values are applied on
// demand. With immediate apply the same numbers are plain steps, so (0, -1) is stored as it
// stands.
TEST_F(GradeDialogTest, CtrlWithApplyTakesTypedOffsetsOnlyWhenNotApplyingAtOnce)
{
    struct Case {
        const char* name;
        int immediately;
        double wantDx, wantDy;
    } cases[] = {
        // At the corner (0,0) the offsets (0, -1) are the step (1, 0).
        {"apply at once: the values are steps", 1, 0.0, -1.0},
        {"apply on demand: the values are offsets", 0, 1.0, 0.0},
    };
    for (const Case& c : cases) {
        Build(3, 1);
        Select(0);
        bar->ApplyImmediately = c.immediately;
        platform::SetHeldKeyModifiersSource([] { return unsigned(platform::MK_CONTROL); });
        bar->Grid().SetValueRange(3, XCol, "0");
        bar->Grid().SetValueRange(3, YCol, "-1");
        bar->ApplyGridEdits();
        EXPECT_NEAR(Point(0)->GetDX(2), c.wantDx, 1e-9) << c.name;
        EXPECT_NEAR(Point(0)->GetDY(2), c.wantDy, 1e-9) << c.name;
        ResetPatronaState();
    }
}

// Asking for the command's state has an effect here: when one size is left, the query itself turns
// the angle display off, hides the controls and stores the setting as 0. The query therefore comes
// before the other checks.
TEST_F(GradeDialogTest, AngleDisplaySwitchesOffWhenOneSizeIsLeft)
{
    Build(3, 1);
    bar->RunCommand(gradebar::AngleDisplay);
    ASSERT_EQ(bar->ShowGradeAngle, 1);
    Design().SizeCount = 1;
    EXPECT_FALSE(bar->UpdateCommand(gradebar::AngleDisplay).enabled);
    EXPECT_EQ(bar->ShowGradeAngle, 0);
    EXPECT_FALSE(bar->GetDlgItem(gradebar::AngleEdit)->IsWindowVisible());
    EXPECT_EQ(platform::GetProfileString(platform::kVelmoraIni, "Patrona", "GradeAngle", ""), "0");
}

// Point 1 lies on the straight run from (0,0) to (0,10). Both edges there have the same direction,
// so their offsets say nothing about movement along them and could not be turned back into a step.
// The grid keeps showing steps under the "dx" heading.
TEST_F(GradeDialogTest, NoOffsetsAtAPointBetweenNearlyParallelEdges)
{
    Build(3, 1, true, {{0, 0}, {0, 5}, {0, 10}, {10, 10}, {10, 0}});
    Point(1)->SetDX(2, 1.0);
    Select(1);
    platform::SetHeldKeyModifiersSource([] { return unsigned(platform::MK_CONTROL | platform::MK_SHIFT); });
    bar->RunCommand(gradebar::Cumulative);
    EXPECT_EQ(Cell(2, XCol), "1");
    EXPECT_EQ(Cell(-1, XCol), "dx");
}

// Directions are taken in the sense in which the contour runs. At (0,0) the edge from (10,0)
// arrives heading left, 180 degrees, and the next one leaves upwards, 90. The tangent lies halfway
// between them, at 135.
TEST_F(GradeDialogTest, AngleCommandsTakeTheDirectionAtTheSelectedPoint)
{
    struct Case {
        const char* name;
        int point, command;
        int degrees;
    } cases[] = {
        {"outgoing edge at a corner", 0, gradebar::AngleOut, 90},
        {"incoming edge at a corner, forwards", 0, gradebar::AngleIn, 180},
        {"tangent at a corner", 0, gradebar::AngleTangent, 135},
        {"tangent on a straight run", 1, gradebar::AngleTangent, 90},
    };
    for (const Case& c : cases) {
        Build(3, 1, true, {{0, 0}, {0, 5}, {0, 10}, {10, 10}, {10, 0}});
        Select(c.point);
        bar->RunCommand(c.command);
        EXPECT_EQ(bar->SpinPosition(), c.degrees) << c.name;
        EXPECT_NEAR(Point(c.point)->GetGradeAngle() * 180 / M_PI, c.degrees, 1e-9) << c.name;
        ResetPatronaState();
    }
}

// The grid keeps its top left corner and stretches to 4 pixels short of the bar's right and bottom
// edges, so a bar of 400 by 600 gives 396 and 596. Resizing lays the columns out again and must
// not bring hidden value columns back.
TEST_F(GradeDialogTest, GridFollowsTheBarsSizeAndKeepsHiddenColumnsHidden)
{
    Build(3, 1);
    bar->Grid().SetValueColumnsShown(0);
    const platform::Rect before = bar->GetDlgItem(gradebar::GridId)->GetWindowRect();
    bar->MoveWindow(platform::Rect{0, 0, 400, 600});
    const platform::Rect after = bar->GetDlgItem(gradebar::GridId)->GetWindowRect();
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(after.right, 396);
    EXPECT_EQ(after.bottom, 596);
    EXPECT_EQ(bar->Grid().GetColWidth(ColourCol), 10);
    EXPECT_EQ(bar->Grid().GetColWidth(XCol), 0);
}

// Lengths are stored in centimetres, so a quarter inch is 2.54 / 4 and appears as "1/4". A dot
// separates whole inches from the fraction: "1.1/2" is one and a half inches, stored as 3.81, and
// is written back in the same form.
TEST_F(GradeDialogTest, InchFractionsAreShownAndReadWhereTheUnitSaysSo)
{
    LengthUnits() = {3, 2, 0};
    Build(3, 1);
    Point(0)->SetDX(2, 2.54 / 4);
    Select(0);
    EXPECT_EQ(Cell(2, XCol), "1/4");
    Type(2, YCol, "1.1/2");
    EXPECT_NEAR(Point(0)->GetDY(2), 1.5 * 2.54, 1e-12);
    EXPECT_EQ(Cell(2, YCol), "1.1/2");
}

// Grading needs permission from the caller, a current piece and a piece that is no template. The
// grid window follows the caller's permission alone, so for a template it stays enabled although
// grading is off.
TEST_F(GradeDialogTest, GradingIsEnabledForACurrentPieceThatIsNoTemplate)
{
    Build(3, 1);
    struct Case {
        bool templatePiece;
        int allowed, enabled;
    } cases[] = {{false, 1, 1}, {false, 0, 0}, {true, 1, 0}};
    for (const Case& c : cases) {
        piece->SetTemplate(c.templatePiece ? 1 : 0);
        EXPECT_EQ(bar->EnableGrading(c.allowed), 1);
        EXPECT_EQ(bar->GradingEnabled, c.enabled);
        EXPECT_EQ(bar->GetDlgItem(gradebar::GridId)->IsWindowEnabled(), c.allowed == 1);
    }
    SetCurrentPieceIndex(-1);
    bar->EnableGrading(1);
    EXPECT_EQ(bar->GradingEnabled, 0);
}

// Button states are worked out in EnableGrading, so the test calls it again after each change
// before looking at them.
TEST_F(GradeDialogTest, ButtonsFollowTheirRulesWhenGradingIsRefreshed)
{
    Build(3, 1);
    Select(0);
    bar->EnableGrading(1);
    auto enabled = [this](int id) { return bar->GetDlgItem(id)->IsWindowEnabled(); };
    EXPECT_TRUE(enabled(gradebar::MirrorX));
    EXPECT_TRUE(enabled(gradebar::Copy));
    EXPECT_FALSE(enabled(gradebar::PasteXY));  // nothing copied yet
    bar->RunCommand(gradebar::Copy);
    bar->EnableGrading(1);
    EXPECT_TRUE(enabled(gradebar::PasteXY));
    DeselectAllContourPoints(1);
    bar->EnableGrading(1);
    EXPECT_FALSE(enabled(gradebar::MirrorX));
    EXPECT_TRUE(enabled(gradebar::ZeroX));  // the bar's zero buttons are never disabled
    EXPECT_TRUE(bar->Grid().IsGridReadOnly());
    // Without a selection the value columns are folded to width 0; selecting a point and
    // refreshing opens them again at their usual 50.
    EXPECT_EQ(bar->Grid().GetColWidth(XCol), 0);  // nothing to show values of
    Select(0);
    bar->EnableGrading(1);
    EXPECT_EQ(bar->Grid().GetColWidth(XCol), 50);
}

// Copy and paste between the two side seams of a symmetric piece.
// An internal contour through the points, hung on the piece; the points listed in
// nonGrade follow the grade points around them.
CspContour* HangInternalContour(Celement& piece, const std::vector<std::pair<double, double>>& points,
                                bool closed, const std::vector<int>& nonGrade = {})
{
    // The scratch piece serves only to make the points. It ends with this function, so the
    // pointers collected from it are meant for the contour's constructor alone.
    Celement scratch;
    for (auto [x, y] : points)
        scratch.AppendNewPoint(x, y);
    std::vector<const CContourPoint*> from;
    for (int i = 0; i < scratch.GetPointCount(); ++i)
        from.push_back(scratch.GetPointAt(i));
    // Finds the end of the piece's chain, because the new contour is hung behind the last element.
    // Only when the chain is empty does the contour become its head, so elements already there are
    // not displaced.
    Cspecial_list* last = piece.GetFirstSpecial();
    while (last && last->GetNextSpecial())
        last = last->GetNextSpecial();
    auto* contour = new CspContour(from, closed, last, 1, -1, "inner");
    for (int i : nonGrade)
        contour->SetGradePoint(i, false);
    if (!last)
        piece.SetSpecialChain(contour);
    return contour;
}

using InternalContourGradeTest = GradeDialogTest;

// Selections count points from 1, while GetPointAt counts from 0. Giving (2,6) a dx of 2 while
// (6,6) stays at 0 moves the follower (4,6) halfway between them by 1; editing (6,6) does the same
// from the other side. The follower itself takes no edit.
TEST_F(InternalContourGradeTest, EditAtAnInternalContourPointRegradesTheRunsBesideIt)
{
    // (2,2) (2,6) [4,6] (6,6) (6,2) [4,2]: the bracketed points follow.
    struct Case {
        const char* name;
        int selected;  // point number
        int steps;
        double wantDx1, wantDxFollowing;
    } cases[] = {
        {"grade point: the run after it follows", 2, 1, 2.0, 1.0},
        {"grade point: the run before it follows", 4, 1, 0.0, 1.0},
        {"a point that follows: refused", 3, 0, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        Build(3, 1);
        CspContour* inner =
            HangInternalContour(*piece, {{2, 2}, {2, 6}, {4, 6}, {6, 6}, {6, 2}, {4, 2}}, true, {2, 5});
        inner->SetSelection(c.selected);
        bar->UpdateFromData();
        bar->Grid().SetGridReadOnly(0);
        const int steps = UndoSteps();
        Type(2, XCol, "2");
        EXPECT_EQ(UndoSteps(), steps + c.steps) << c.name;
        EXPECT_NEAR(inner->GetPointAt(c.selected - 1)->GetDX(2), c.steps ? 2.0 : 0.0, 1e-9) << c.name;
        EXPECT_NEAR(inner->GetPointAt(1)->GetDX(2), c.wantDx1, 1e-9) << c.name;
        // The follower (4,6) lies halfway between (2,6) and (6,6).
        EXPECT_NEAR(inner->GetPointAt(2)->GetDX(2), c.wantDxFollowing, 1e-9) << c.name;
        ResetPatronaState();
    }
}

// The selected point is the first of a closed contour, so its incoming neighbour is the last
// point, (6,2). The edges then run as at the piece's own corner, and a step of (1, 0) must give
// the same offsets 0 and -1.
TEST_F(InternalContourGradeTest, EdgeOffsetsAtAnInternalContourPointUseItsNeighbours)
{
    Build(3, 1);
    // The corner (2,2): in from (6,2), out to (2,6), as the piece corner (0,0).
    CspContour* inner = HangInternalContour(*piece, {{2, 2}, {2, 6}, {6, 6}, {6, 2}}, true);
    inner->GetPointAt(0)->SetDX(2, 1.0);
    inner->SetSelection(1);
    bar->UpdateFromData();
    platform::SetHeldKeyModifiersSource([] { return unsigned(platform::MK_CONTROL | platform::MK_SHIFT); });
    bar->RunCommand(gradebar::Cumulative);
    EXPECT_EQ(Cell(-1, XCol), "->|");
    EXPECT_EQ(Cell(2, XCol), "0");
    EXPECT_EQ(Cell(2, YCol), "-1");
}

TEST_F(InternalContourGradeTest, MirrorFlipsTheNameMarksOfTheSelectedInternalElements)
{
    // The selection is a point number counted from 1, or -1 for the range between the two marked
    // points, or -2 for the whole contour. The range from index 2 to index 0 runs through 3 and
    // wraps, leaving out index 1.
    struct Case {
        const char* name;
        int selection, rangeStart, rangeEnd;
        std::vector<std::string> want;
    } cases[] = {
        {"one point", 2, 0, 0, {"P0", "P1/fX", "P2", ""}},
        {"a range wrapping past the last point", -1, 2, 0, {"P0/fX", "P1", "P2/fX", ""}},
        {"every point", -2, 0, 0, {"P0/fX", "P1/fX", "P2/fX", ""}},
    };
    for (const Case& c : cases) {
        Build(3, 1);
        CspContour* inner = HangInternalContour(*piece, {{2, 2}, {2, 6}, {6, 6}, {6, 2}}, true);
        // The fourth point stays unnamed on purpose: even when it is part of the selection, an
        // empty name must not receive a mark.
        for (int i = 0; i < 3; ++i)
            inner->GetPointAt(i)->SetName("P" + std::to_string(i));
        inner->Contour().SetMarkedPointA(inner->GetPointAt(c.rangeStart));
        inner->Contour().SetMarkedPointB(inner->GetPointAt(c.rangeEnd));
        inner->SetSelection(c.selection);
        // The two buttons are chained behind the contour. Only the first is selected, so one
        // command has to mark the contour's points and that button together and pass over the
        // second.
        auto* button = new CspButton(inner->GetPointAt(1), 1, inner, 0.5, -1, "B");
        auto* other = new CspButton(inner->GetPointAt(2), 1, button, 0.5, -1, "C");
        button->SetSelection(1);
        bar->RunCommand(gradebar::MirrorX);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(inner->GetPointAt(i)->GetName(), c.want[static_cast<size_t>(i)]) << c.name << " " << i;
        EXPECT_EQ(button->GetName(), "B/fX") << c.name;
        EXPECT_EQ(other->GetName(), "C") << c.name;
        ResetPatronaState();
    }
}

// The corner (2,2) has the same neighbouring directions as the piece corner in the piece's own
// test, so the same angles are expected. (2,4) is the point on the straight run.
TEST_F(InternalContourGradeTest, AngleCommandsTakeTheDirectionAlongTheInternalContour)
{
    struct Case {
        const char* name;
        int point, command;
        int degrees;
    } cases[] = {
        {"outgoing edge at a corner", 1, gradebar::AngleOut, 90},
        {"incoming edge at a corner, forwards", 1, gradebar::AngleIn, 180},
        {"tangent at a corner", 1, gradebar::AngleTangent, 135},
        {"tangent on a straight run", 2, gradebar::AngleTangent, 90},
    };
    for (const Case& c : cases) {
        Build(3, 1);
        CspContour* inner = HangInternalContour(*piece, {{2, 2}, {2, 4}, {2, 6}, {6, 6}, {6, 2}}, true);
        inner->SetSelection(c.point);
        bar->UpdateFromData();
        ASSERT_TRUE(bar->UpdateCommand(c.command).enabled) << c.name;
        bar->RunCommand(c.command);
        EXPECT_EQ(bar->SpinPosition(), c.degrees) << c.name;
        EXPECT_NEAR(inner->GetPointAt(c.point - 1)->GetGradeAngle() * 180 / M_PI, c.degrees, 1e-9) << c.name;
        ResetPatronaState();
    }
}

// Adds a piece that is symmetric about x = 5 and helpers to carry grading from one point to
// another. Points 1 and 6 face each other at the same height on the two seams, which run in
// opposite directions.
class GradeDialogPasteTest : public GradeDialogTest {
protected:
    // (0,0) (0,5) (0,8) (0,10) (5,10) (10,10) (10,5) (10,0): up the left side, down the right.
    void BuildSymmetric()
    {
        Build(3, 1);
        // The square made by Build is replaced in its own slot of the array, so the current piece
        // index stays valid and the bar and sizes can be kept.
        delete Design().PieceArray->ElementAt(GetCurrentPieceIndex());
        piece = new Celement();
        Design().PieceArray->ElementAt(GetCurrentPieceIndex()) = piece;
        for (auto [x, y] : {std::pair{0.0, 0.0},
                            {0.0, 5.0},
                            {0.0, 8.0},
                            {0.0, 10.0},
                            {5.0, 10.0},
                            {10.0, 10.0},
                            {10.0, 5.0},
                            {10.0, 0.0}})
            piece->AppendNewPoint(x, y);
        // These bounds put the centre at (5, 5), which decides the side a point is on when pasting
        // by centre side.
        piece->SetWorldBounds(0, 0, 10, 10);
    }
    // Copies the grading of point `from` (dx 1 at size 2) and pastes it into `to`.
    void CopyAndPaste(int from, int to, unsigned keys)
    {
        // Set directly on the point, which records no undo step, so callers can count the paste
        // alone.
        Point(from)->SetDX(2, 1.0);
        Point(from)->SetDY(2, 0.5);
        Select(from);
        bar->RunCommand(gradebar::Copy);
        Select(to);
        // The keys are set only after copying, so they act on the paste and not on the copy.
        platform::SetHeldKeyModifiersSource([keys] { return keys; });
        bar->RunCommand(gradebar::PasteXY);
    }
};

// A point on the other side of the centre, or on a seam running the other way when Shift is held,
// receives dx with its sign turned. A point exactly on the centre line belongs to neither side and
// takes the value as it is. With PasteEachObject off nothing is mirrored.
TEST_F(GradeDialogPasteTest, PasteMirrorsByCentreSideOrByContourDirection)
{
    struct Case {
        const char* name;
        int from, to;
        unsigned keys;
        int eachObject;
        double wantDx, wantDy;
    } cases[] = {
        {"right seam to left seam, by centre side", 6, 1, 0, 1, -1.0, 0.5},
        {"right seam to left seam, by contour direction", 6, 1, platform::MK_SHIFT, 1, -1.0, 0.5},
        {"onto the vertical centre line: x kept", 6, 4, 0, 1, 1.0, 0.5},
        {"plain paste never mirrors", 6, 1, 0, 0, 1.0, 0.5},
        {"same side", 6, 6, 0, 1, 1.0, 0.5},
        // Along a vertical seam the height does not flip the y grading.
        {"seam point above the centre, by direction", 6, 2, platform::MK_SHIFT, 1, -1.0, 0.5},
    };
    for (const Case& c : cases) {
        BuildSymmetric();
        bar->PasteEachObject = c.eachObject;
        const int steps = UndoSteps();
        CopyAndPaste(c.from, c.to, c.keys);
        EXPECT_NEAR(Point(c.to)->GetDX(2), c.wantDx, 1e-9) << c.name;
        EXPECT_NEAR(Point(c.to)->GetDY(2), c.wantDy, 1e-9) << c.name;
        EXPECT_EQ(UndoSteps(), steps + 1) << c.name;
        ResetPatronaState();
    }
}

// Two refusals are tried, an empty grade clipboard and a target that is no grade point. The
// command is run directly even while it reports itself disabled, so it must check for itself and
// leave no step, finished or open.
TEST_F(GradeDialogPasteTest, PasteWithoutClipboardOrIntoNoGradePointLeavesNoStep)
{
    BuildSymmetric();
    Select(1);
    const int steps = UndoSteps();
    bar->RunCommand(gradebar::PasteXY);
    EXPECT_EQ(UndoSteps(), steps);
    Point(6)->SetDX(2, 1.0);
    Select(6);
    bar->RunCommand(gradebar::Copy);
    Point(1)->SetGradePoint(0);
    Select(1);
    EXPECT_FALSE(bar->UpdateCommand(gradebar::PasteXY).enabled);
    bar->RunCommand(gradebar::PasteXY);
    EXPECT_EQ(UndoSteps(), steps);
    EXPECT_EQ(GetUndoManager()->IsStepOpen(), 0);
}

TEST_F(GradeDialogPasteTest, InternalContourPointPastesByTheWayItsContourRuns)
{
    // Up the left side through (1,2), down the right side through (4,2); both lie left of
    // and below the piece centre (5,5), so only the contour's direction tells the sides.
    struct Case {
        const char* name;
        bool closed;
        unsigned keys;
        double wantDx;
    } cases[] = {
        {"closed, by direction: x mirrored", true, platform::MK_SHIFT, -1.0},
        {"closed, by centre side: same side", true, 0, 1.0},
        {"open contours paste by centre side", false, platform::MK_SHIFT, 1.0},
    };
    // The source is (4,2), point number 5, and the target (1,2), point number 2. The bar is
    // refreshed after each selection so that copy and paste use the contour's point.
    for (const Case& c : cases) {
        BuildSymmetric();
        CspContour* inner =
            HangInternalContour(*piece, {{1, 1}, {1, 2}, {1, 4}, {4, 4}, {4, 2}, {4, 1}}, c.closed);
        inner->GetPointAt(4)->SetDX(2, 1.0);
        inner->GetPointAt(4)->SetDY(2, 0.5);
        inner->SetSelection(5);
        bar->UpdateFromData();
        bar->RunCommand(gradebar::Copy);
        inner->SetSelection(2);
        bar->UpdateFromData();
        platform::SetHeldKeyModifiersSource([k = c.keys] { return k; });
        ASSERT_TRUE(bar->UpdateCommand(gradebar::PasteXY).enabled) << c.name;
        const int steps = UndoSteps();
        bar->RunCommand(gradebar::PasteXY);
        EXPECT_NEAR(inner->GetPointAt(1)->GetDX(2), c.wantDx, 1e-9) << c.name;
        EXPECT_NEAR(inner->GetPointAt(1)->GetDY(2), 0.5, 1e-9) << c.name;
        EXPECT_EQ(UndoSteps(), steps + 1) << c.name;
        ResetPatronaState();
    }
}

TEST_F(GradeDialogPasteTest, PerpendicularPasteOnAnInternalContourRangeWrapsPastItsLastPoint)
{
    BuildSymmetric();
    CspContour* inner = HangInternalContour(*piece, {{2, 2}, {2, 6}, {6, 6}, {6, 2}}, true);
    // The steps at sizes 0 and 2 are both (0.3, 0.4), which has length 0.5. Only this length is
    // used by the perpendicular paste.
    for (int k : {0, 2}) {
        Point(6)->SetDX(k, 0.3);
        Point(6)->SetDY(k, 0.4);
    }
    Select(6);
    bar->RunCommand(gradebar::Copy);
    // The piece's own marks are cleared first, so the contour's marked range is the only selection
    // left to paste into.
    piece->SetMarkedPointA(nullptr);
    piece->SetMarkedPointB(nullptr);
    inner->Contour().SetMarkedPointA(inner->GetPointAt(3));
    inner->Contour().SetMarkedPointB(inner->GetPointAt(0));
    inner->SetSelection(-1);
    const int steps = UndoSteps();
    EXPECT_TRUE(bar->UpdateCommand(gradingcmd::PasteNormal).enabled);
    bar->RunCommand(gradingcmd::PasteNormal);
    EXPECT_EQ(UndoSteps(), steps + 1);
    // At a square corner the normal halves the angle between the two edge normals, so the length
    // 0.5 splits into equal parts of about 0.354 in x and y.
    const double h = 0.5 / std::sqrt(2.0);
    struct Want {
        int point;
        double dx, dy;
    } wants[] = {
        {0, -h, -h},  // the corner (2,2): outwards, down and to the left
        {3, h, -h},   // the corner (6,2), reached by wrapping
        {1, 0.0, 0.0},
        {2, 0.0, 0.0},
    };
    for (const Want& w : wants) {
        EXPECT_NEAR(inner->GetPointAt(w.point)->GetDX(2), w.dx, 1e-9) << w.point;
        EXPECT_NEAR(inner->GetPointAt(w.point)->GetDY(2), w.dy, 1e-9) << w.point;
        // The source has the same sign at both sizes, but below the base the length is laid the
        // opposite way. The contour then grows outwards above the base and shrinks inwards below
        // it.
        EXPECT_NEAR(inner->GetPointAt(w.point)->GetDX(0), -w.dx, 1e-9) << w.point;
    }
}

// The direction of the copied step is ignored: (0.3, 0.4) and (0, 0.5) both have length 0.5. At
// size 2 this moves the point by -0.5 in x, along the left normal, and at size 0, below the base,
// by +0.5.
TEST_F(GradeDialogPasteTest, PerpendicularPasteLaysTheStepLengthAlongTheNormal)
{
    BuildSymmetric();
    Point(6)->SetDX(2, 0.3);
    Point(6)->SetDY(2, 0.4);
    Point(6)->SetDX(0, 0.0);
    Point(6)->SetDY(0, 0.5);
    Select(6);
    bar->RunCommand(gradebar::Copy);
    Select(1);  // on the left side, running up: the left normal points to -x
    bar->RunCommand(gradingcmd::PasteNormal);
    EXPECT_NEAR(Point(1)->GetDX(2), -0.5, 1e-9);
    EXPECT_NEAR(Point(1)->GetDY(2), 0.0, 1e-9);
    EXPECT_NEAR(Point(1)->GetDX(0), 0.5, 1e-9);
}

}  // namespace
