// The dart tool making a new dart by scripted presses: two leg ends (existing points or new
// ones on the outline) and the dart point on their bisector, the dart dialog's answer, one
// undo step, and every way of giving up leaving nothing behind.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "patrona/canvas/PieceSnap.h"
#include "patrona/commands/CommandTable.h"
#include "patrona/commands/EditCommands.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/DartDlg.h"
#include "patrona/dialogs/DartRowDlg.h"
#include "patrona/dialogs/RelativePointDlg.h"
#include "patrona/edittools/DartCreate.h"
#include "patrona/edittools/DartTool.h"
#include "patrona/edittools/MovePointTool.h"
#include "patrona/edittools/PointRangeTool.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/DartBuild.h"
#include "patrona/notches/DartConstruct.h"
#include "patrona/notches/NotchKinds.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/testing/BoardEvents.h"
#include "patrona/testing/DialogInput.h"
#include "patrona/testing/PieceBuilder.h"
#include "platform/keys.h"
#include "platform/headless.h"
#include "platform/profile.h"
#include "platform/ui.h"

namespace {

// Presses on the top edge of a six-point piece make the darts. Dialogs are answered by handlers
// that a test queues before the press or command that opens them, and the values the dialogs
// showed are kept in members for checking afterwards.
class DartCreateTest : public BoardEventTest {
protected:
    // 0 (10, 10), 1 (10, 40), 2 (24, 40), 3 (36, 40), 4 (50, 40), 5 (50, 10).
    void SetUp() override
    {
        BoardEventTest::SetUp();
        // The relative point dialog of each range end: confirmed as it opens.
        AnswerEveryDialogOf<CRelativePointDlg>(platform::IDOK);
        Celement* piece = PieceBuilder({{10, 10}, {10, 40}, {24, 40}, {36, 40}, {50, 40}, {50, 10}})
                              .Grade(1)
                              .OnBoard()
                              .Current()
                              .Add();
        piece->RecalcBounds(0);
        ToolHandlers().mainCommand = [](int id) { RunEditCommand(id); };
        SetToolMode(ToolModeDart);
        // The bit starts cleared so that a finished dart can be seen to set it and an abandoned
        // one to leave it alone.
        Design().ShowModeInternal &= ~0x8u;
    }
    // The dart dialog's next showing: the depth it proposes noted, then OK or Cancel.
    void AnswerDartDialog()
    {
        // The handler reads acceptDialog when the dialog opens, not when it is queued. The depth
        // is parsed before the dialog is closed, so it is noted for a cancel too.
        platform::headless::PushDialogHandler([this](platform::Dialog& d) {
            ParseLength(d.GetDlgItemText(CDartDlg::DepthEdit), &shownDepth);
            d.SendCommand(acceptDialog ? platform::IDOK : platform::IDCANCEL);
        });
    }
    // The spread window's answer: the end side's width typed in, or a cancel; the widths
    // it showed are kept.
    void AnswerSpread(double endWidth, bool accept = true)
    {
        // Width and answer are captured by value, since the window opens after this call has
        // returned.
        platform::headless::PushDialogHandler([this, endWidth, accept](platform::Dialog& d) {
            ParseLength(d.GetDlgItemText(1001), &shownSpread[0]);
            ParseLength(d.GetDlgItemText(1002), &shownSpread[1]);
            d.SetDlgItemText(1002, FormatLength(endWidth));
            // The change notice is sent by hand after the text is set, so the dialog handles the
            // width as typed input before OK or Cancel arrives.
            d.OnCommand(1002, platform::EN_CHANGE);
            d.SendCommand(accept ? platform::IDOK : platform::IDCANCEL);
        });
    }
    // Zero after a press or command shows that every queued dialog really came up.
    static int Pending() { return platform::headless::PendingDialogHandlers(); }
    // Looked up on each call, so the helpers do not lean on a pointer taken before an undo.
    static Celement* Piece() { return Design().PieceArray->GetAt(0); }
    static int Steps() { return GetUndoManager()->GetStepCount(); }
    // Walks the attached objects of every outline point. When given, starts receives the index of
    // the point that carries each dart, in the order of the result; entries are appended, so pass
    // an empty list.
    static std::vector<Cmatper*> Darts(std::vector<int>* starts = nullptr)
    {
        std::vector<Cmatper*> out;
        for (int i = 0; i < Piece()->GetPointCount(); ++i)
            for (CAttachedObject* o = Piece()->GetPointAt(i)->GetFirstAttached(); o; o = o->GetNextAttached())
                if (o->IsDart()) {
                    out.push_back(static_cast<Cmatper*>(o));
                    if (starts)
                        starts->push_back(i);
                }
        return out;
    }
    // Nothing of an abandoned interaction is left: the outline, no dart, no step.
    void ExpectUntouched()
    {
        EXPECT_EQ(ToolModeState().ToolSubState, 0);
        // Six is the point count from SetUp, so a leftover leg end or cap point shows up here. The
        // number of undo steps is left to the caller to compare.
        EXPECT_EQ(Piece()->GetPointCount(), 6);
        EXPECT_TRUE(Darts().empty());
        EXPECT_FALSE(GetUndoManager()->IsStepOpen());
    }
    double shownDepth = 0.0;
    // Starts at -1 so that a width of 0 read from the window differs from a window that never
    // opened.
    double shownSpread[2] = {-1, -1};
    bool acceptDialog = true;
};

// One dart by its three presses. The depth is 40 - apexY when the ends are pressed left to right
// and changes sign when they are pressed the other way.
struct ThreeClicks {
    std::string name;
    double x1, x2;    // leg ends on the edge y = 40
    double apexY;     // on the bisector
    double depth;     // handed to the dialog
    int pointsAfter;  // outline points: the cap point replaces those between the ends
};

TEST_F(DartCreateTest, ThreePressesBuildTheDartAsOneUndoStep)
{
    // Ends at 24 and 36 are neighbours, so the cap makes 6 + 1 = 7 points. Ends at 20 and 40 add
    // two points, the cap replaces those at 24 and 36, and 6 + 2 - 2 + 1 is 7 again. A dart point
    // at 46 lies beyond the edge, hence the depth 40 - 46 = -6.
    const std::vector<ThreeClicks> cases = {
        {"existing points", 24, 36, 28, 12, 7},
        {"existing points backwards", 36, 24, 28, -12, 7},
        {"new points on the outline", 20, 40, 30, 10, 7},
        {"dart point outside", 24, 36, 46, -6, 7},
    };
    for (const ThreeClicks& c : cases) {
        SCOPED_TRACE(c.name);
        PieceSnapSettings().SnapToContoursLines = 1;
        const int steps = Steps();
        Click(c.x1, 40);
        ASSERT_EQ(ToolModeState().ToolSubState, DartStepSecondEnd);
        Click(c.x2, 40);
        ASSERT_EQ(ToolModeState().ToolSubState, DartStepApex);
        const double mid = (c.x1 + c.x2) / 2;
        EXPECT_NEAR(DartCreationState().midX, mid, 0.31);  // a device pixel is 0.3 cm
        // Queued before the third press, because that press opens the dialog and needs its answer
        // at once.
        AnswerDartDialog();
        Click(mid, c.apexY);
        EXPECT_EQ(Pending(), 0);
        EXPECT_EQ(ToolModeState().ToolSubState, 0);
        EXPECT_NEAR(shownDepth, c.depth, 0.31);
        std::vector<int> starts;
        const auto darts = Darts(&starts);
        ASSERT_EQ(darts.size(), 1u);
        EXPECT_EQ(Piece()->GetPointCount(), c.pointsAfter);
        const CContourPoint* s = Piece()->GetPointAt(starts[0]);
        // The dart hangs on the leg end that comes first along the outline, the smaller x on this
        // edge, whichever end was pressed first.
        EXPECT_NEAR(s->GetX(), std::min(c.x1, c.x2), 0.31);
        // Later checks use the middle the tool worked out from the snapped ends, not the nominal
        // one, so 1e-6 can hold in spite of pixel rounding.
        const double m = DartCreationState().midX;
        double ax = 0, ay = 0;
        darts[0]->GetPosition(ax, ay, 0, 0);
        EXPECT_NEAR(ax, m, 1e-6);
        EXPECT_NEAR(ay, c.apexY, 0.31);
        const CContourPoint* cap = Piece()->GetNextPoint(s);
        EXPECT_NEAR(cap->GetX(), m, 1e-6);
        EXPECT_NEAR(cap->GetY(), 40, 1e-6);
        // Inserted leg ends and the dart share one step, so the single undo below has to restore
        // the outline for the next case.
        EXPECT_EQ(Steps(), steps + 1);
        EXPECT_FALSE(GetUndoManager()->IsStepOpen());
        EXPECT_NE(Design().ShowModeInternal & 0x8u, 0u);

        RunEditCommand(EditCmdUndo);
        ExpectUntouched();
    }
}

struct Press {
    double x, y;
    unsigned flags = 0;
};
// A run of presses that must end without a dart. The defaults describe a run whose dialogs are all
// confirmed and that is not ended by Escape.
struct GiveUp {
    std::string name;
    std::vector<Press> presses;
    bool acceptDialog = true;
    // Counted from 0. The default 99 is beyond the length of any list here, so the dialog is then
    // never cancelled.
    int pointDialogCancelledFrom = 99;  // the press from which the point dialog is cancelled
    bool escape = false;
};

TEST_F(DartCreateTest, GivingUpLeavesNothingBehind)
{
    const std::vector<GiveUp> cases = {
        {"dart dialog cancelled after two new points", {{20, 40}, {40, 40}, {30, 30}}, false},
        {"Ctrl at the second press after a new first point", {{20, 40}, {40, 40, platform::MK_CONTROL}}},
        {"second press on the first leg end", {{20, 40}, {20, 40}}},
        {"point dialog cancelled at the second press", {{24, 40}, {40, 40}}, true, 1},
        {"point dialog cancelled at the first press", {{20, 40}}, true, 0},
        {"Escape in the dart point step", {{20, 40}, {40, 40}}, true, 99, true},
    };
    for (const GiveUp& c : cases) {
        SCOPED_TRACE(c.name);
        PieceSnapSettings().SnapToContoursLines = 1;
        acceptDialog = c.acceptDialog;
        // Queued just for the case that gets as far as the dart dialog. In the others it would
        // stay unused and the check for pending handlers would fail.
        if (!acceptDialog)
            AnswerDartDialog();
        // Set again on each turn, since an earlier case may have left the answer on Cancel.
        AnswerEveryDialogOf<CRelativePointDlg>(platform::IDOK);
        for (size_t i = 0; i < c.presses.size(); ++i) {
            if (static_cast<int>(i) == c.pointDialogCancelledFrom)
                AnswerEveryDialogOf<CRelativePointDlg>(platform::IDCANCEL);
            Click(c.presses[i].x, c.presses[i].y, c.presses[i].flags);
        }
        if (c.escape)
            CancelToolStep();
        EXPECT_EQ(Pending(), 0);
        ExpectUntouched();
        EXPECT_EQ(Design().ShowModeInternal & 0x8u, 0u);
    }
}

TEST_F(DartCreateTest, WithoutLineSnappingAPressBesidePointsStartsNothing)
{
    PieceSnapSettings().SnapToContoursLines = 0;
    // The press is on the edge but 6 away from the points at 24 and 36, so without line snapping
    // there is nothing to catch.
    Click(30, 40);
    ExpectUntouched();
    EXPECT_EQ(Steps(), 0);
}

TEST_F(DartCreateTest, TheDartPointFollowsTheMouseOnTheBisector)
{
    Click(24, 40);
    Click(36, 40);
    ASSERT_NE(ToolDispatchState().ToolPath, nullptr);
    Send(platform::MouseEvent::Move, 30, 31);
    // Point 1 of the tool's path is the moving dart point. The ends at 24 and 36 put the bisector
    // at x = 30, so the mouse at (30, 31) is already on it.
    EXPECT_NEAR(ToolDispatchState().ToolPath->GetX(1), 30, 0.31);
    EXPECT_NEAR(ToolDispatchState().ToolPath->GetY(1), 31, 0.31);
}

}  // namespace

namespace {

// Adds a scripted Alt key to the dart fixture, and line snapping so that presses between points
// count.
class DartSpreadToolTest : public DartCreateTest {
protected:
    void SetUp() override
    {
        DartCreateTest::SetUp();
        // The member is read each time the modifiers are asked for, so a test can let go of Alt
        // between two presses.
        platform::SetHeldKeyModifiersSource([this] { return alt ? unsigned(platform::MK_ALT) : 0u; });
        PieceSnapSettings().SnapToContoursLines = 1;
    }
    bool alt = true;
};

TEST_F(DartSpreadToolTest, WithAltThePieceIsSpreadAndTheDartPlacedInTheOpening)
{
    // The spread window opens during the second press, so its answer has to be waiting before
    // either press is sent.
    AnswerSpread(4.0);
    // The cut at (30, 40); the second press inside is carried down onto the bottom edge.
    Click(30, 40);
    ASSERT_EQ(ToolModeState().ToolSubState, DartStepSecondEnd);
    // Alt matters at the first press; the second is made without it and the spread still goes
    // ahead.
    alt = false;
    Click(30, 14);
    ASSERT_EQ(ToolModeState().ToolSubState, DartStepApex);
    EXPECT_EQ(shownSpread[0], 0.0);
    EXPECT_EQ(Pending(), 0);
    const CDartCreationState& st = DartCreationState();
    // The pivot (30, 10) lies on the opening's bisector; the dart point 10 from the opening.
    const double ux = 30 - st.midX, uy = 10 - st.midY, l = std::hypot(ux, uy);
    const double bx = st.bisectorX - st.midX, by = st.bisectorY - st.midY;
    // The cross product divided by both lengths is the sine of the angle between the bisector and
    // the direction to the pivot. Zero means they lie on one line, whatever their lengths.
    EXPECT_NEAR((bx * uy - by * ux) / (std::hypot(bx, by) * l), 0.0, 1e-6);
    AnswerDartDialog();
    // (ux / l, uy / l) is the unit vector from the middle of the opening to the pivot, so the
    // press falls 10 into the piece.
    Click(st.midX + 10 * ux / l, st.midY + 10 * uy / l);
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    std::vector<int> starts;
    const auto darts = Darts(&starts);
    ASSERT_EQ(darts.size(), 1u);
    const CContourPoint* s = Piece()->GetPointAt(starts[0]);
    const CContourPoint* e = darts[0]->FindEndPoint(*Piece(), *s);
    ASSERT_NE(e, nullptr);
    // The opening is as wide as the 4.0 typed in. The start stays by the cut at x = 30, so the
    // whole width went to the end side.
    EXPECT_NEAR(std::hypot(s->GetX() - e->GetX(), s->GetY() - e->GetY()), 4.0, 1e-6);
    EXPECT_NEAR(s->GetX(), 30, 0.31);
    EXPECT_FALSE(GetUndoManager()->IsStepOpen());

    RunEditCommand(EditCmdUndo);
    ExpectUntouched();
}

TEST_F(DartSpreadToolTest, ARefusedSpreadLeavesNothingBehind)
{
    for (bool refused : {false, true}) {
        SCOPED_TRACE(refused);
        // The first turn queues no answer for the spread window at all, the second queues a
        // Cancel. Both have to leave the piece as it was.
        if (refused)
            AnswerSpread(4.0, false);
        // The turn before ended with Alt released, and without it the first press would not start
        // a spread.
        alt = true;
        Click(30, 40);
        alt = false;
        Click(30, 14);
        ExpectUntouched();
    }
}

}  // namespace

namespace {

// One run of a range command. Where enabled is false the command is run all the same and must
// change nothing.
struct RangeCommandCase {
    std::string name;
    int command;
    int first, second;  // range ends by point index; -1: none
    bool enabled;
    bool accept;
    int darts;
};

TEST_F(DartSpreadToolTest, TheRangeCommandsPlaceADartAsOneUndoStep)
{
    InstallCommandTable();
    SetToolMode(ToolModeSelect);
    // The stored depth is what the dart dialog should propose; the check on shownDepth below
    // expects this 5.
    platform::WriteProfileString(platform::kVelmoraIni, NotchSettingsSection(), "DartDepth", "5");
    // Indices 2 and 3 are (24, 40) and (36, 40), and 5 is (50, 10) on the bottom edge. The same
    // index twice stands for a single point, which is enough for a spread but not for a plain
    // dart.
    const std::vector<RangeCommandCase> cases = {
        {"dart between two points", DartOnRangeCommand, 2, 3, true, true, 1},
        {"dart dialog cancelled", DartOnRangeCommand, 2, 3, true, false, 0},
        {"one point is no pair", DartOnRangeCommand, 2, 2, false, true, 0},
        {"spread at one point", SpreadDartOnRangeCommand, 2, 2, true, true, 1},
        {"spread about a chosen pivot", SpreadDartOnRangeCommand, 3, 5, true, true, 1},
        {"spread, dart dialog cancelled", SpreadDartOnRangeCommand, 2, 2, true, false, 0},
        {"spread needs both range ends", SpreadDartOnRangeCommand, 2, -1, false, true, 0},
        {"a dart needs both range ends", DartOnRangeCommand, -1, 3, false, true, 0},
    };
    for (const RangeCommandCase& c : cases) {
        SCOPED_TRACE(c.name);
        acceptDialog = c.accept;
        Celement* piece = Piece();
        piece->SetMarkedPointA(c.first < 0 ? nullptr : piece->GetPointAt(c.first));
        piece->SetMarkedPointB(c.second < 0 ? nullptr : piece->GetPointAt(c.second));
        platform::CommandUI ui;
        ASSERT_TRUE(CommandTable().UpdateState(c.command, ui));
        EXPECT_EQ(ui.enabled, c.enabled);
        const int steps = Steps();
        // Answers are queued in the order the windows open, the spread first and then the dart,
        // and not at all for a disabled command, which must open neither.
        if (c.enabled && c.command == SpreadDartOnRangeCommand)
            AnswerSpread(2.0);
        if (c.enabled)
            AnswerDartDialog();
        EXPECT_TRUE(CommandTable().Run(c.command));
        EXPECT_EQ(Pending(), 0);
        EXPECT_EQ(Darts().size(), static_cast<size_t>(c.darts));
        EXPECT_FALSE(GetUndoManager()->IsStepOpen());
        if (c.darts == 0) {
            ExpectUntouched();
            continue;
        }
        EXPECT_EQ(Steps(), steps + 1);
        EXPECT_NEAR(shownDepth, 5.0, 1e-9);
        std::vector<int> starts;
        Cmatper* dart = Darts(&starts)[0];
        const CContourPoint* s = Piece()->GetPointAt(starts[0]);
        const CContourPoint* e = dart->FindEndPoint(*Piece(), *s);
        double x = 0, y = 0;
        dart->GetPosition(x, y, 0, 0);
        const Cpoint_type m{(s->GetX() + e->GetX()) / 2, (s->GetY() + e->GetY()) / 2};
        // Depth is the distance from the middle between the leg ends to the dart point, so it
        // holds even where a spread has tilted the edge.
        EXPECT_NEAR(std::hypot(x - m.x, y - m.y), 5.0, 1e-9);
        EXPECT_LT(y, 40.0);  // into the piece
        RunEditCommand(EditCmdUndo);
        ExpectUntouched();
    }
}

}  // namespace

namespace {

TEST_F(DartSpreadToolTest, TheSelectedDartIsDeletedOrClosedInOneStep)
{
    InstallCommandTable();
    SetToolMode(ToolModeSelect);
    // Each command gets a dart freshly made by the spread command, and the undos at the end
    // restore the plain outline for the next one.
    for (int command : {DeleteDartsCommand, CloseDartsCommand}) {
        SCOPED_TRACE(command);
        Celement* piece = Piece();
        piece->SetMarkedPointA(piece->GetPointAt(2));
        piece->SetMarkedPointB(piece->GetPointAt(2));
        AnswerSpread(2.0);
        AnswerDartDialog();
        ASSERT_TRUE(CommandTable().Run(SpreadDartOnRangeCommand));
        ASSERT_EQ(Darts().size(), 1u);
        const int points = Piece()->GetPointCount();
        platform::CommandUI ui;
        CommandTable().UpdateState(command, ui);
        EXPECT_TRUE(ui.enabled);
        const int steps = Steps();
        ASSERT_TRUE(CommandTable().Run(command));
        EXPECT_TRUE(Darts().empty());
        EXPECT_EQ(Steps(), steps + 1);
        // Closing takes the cap and the end point and adds a pivot; deleting keeps the outline.
        EXPECT_EQ(Piece()->GetPointCount(), command == CloseDartsCommand ? points - 1 : points);
        CommandTable().UpdateState(command, ui);
        EXPECT_FALSE(ui.enabled);
        // The first undo brings the dart back, the second takes the dart and its spread away
        // together.
        RunEditCommand(EditCmdUndo);
        EXPECT_EQ(Darts().size(), 1u);
        RunEditCommand(EditCmdUndo);
        ExpectUntouched();
    }
}

}  // namespace

namespace {

TEST_F(DartSpreadToolTest, ARowOfDartsAlongTheSelectedRunIsOneUndoStep)
{
    InstallCommandTable();
    SetToolMode(ToolModeSelect);
    int asked = 0;
    // The lambda captures by reference, which is fine as the command runs the dialog before this
    // test returns.
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        ++asked;
        for (const auto& [id, text] : {std::pair{int(CDartRowDlg::CountEdit), "2"},
                                       {CDartRowDlg::DepthEdit, "6"},
                                       {CDartRowDlg::WidthEdit, "1"}}) {
            d.SetDlgItemText(id, text);
            d.OnCommand(id, platform::EN_CHANGE);
        }
        d.SendCommand(platform::IDOK);
        // OK closes the dialog only if the typed values are accepted, so this shows that none of
        // the three was refused.
        EXPECT_TRUE(d.ModalEnded());
    });
    Celement* piece = Piece();
    // The run from (24, 40) to (36, 40) is 12 long and has room for two darts 1 wide.
    piece->SetMarkedPointA(piece->GetPointAt(2));
    piece->SetMarkedPointB(piece->GetPointAt(3));
    platform::CommandUI ui;
    CommandTable().UpdateState(DartRowOnRangeCommand, ui);
    EXPECT_TRUE(ui.enabled);
    const int steps = Steps();
    ASSERT_TRUE(CommandTable().Run(DartRowOnRangeCommand));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Darts().size(), 2u);
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_FALSE(GetUndoManager()->IsStepOpen());
    RunEditCommand(EditCmdUndo);
    ExpectUntouched();
}

}  // namespace

namespace {

// The width and depth of a dart at the base size.
std::pair<double, double> Shape(Celement& piece, Cmatper& dart)
{
    for (int i = 0; i < piece.GetPointCount(); ++i) {
        CContourPoint* s = piece.GetPointAt(i);
        for (CAttachedObject* o = s->GetFirstAttached(); o; o = o->GetNextAttached())
            if (o == &dart) {
                const CContourPoint* e = dart.FindEndPoint(piece, *s);
                double x = 0, y = 0;
                dart.GetPosition(x, y, 0, 0);
                return {std::hypot(s->GetX() - e->GetX(), s->GetY() - e->GetY()),
                        std::hypot(x - (s->GetX() + e->GetX()) / 2, y - (s->GetY() + e->GetY()) / 2)};
            }
    }
    return {0, 0};
}

TEST_F(DartSpreadToolTest, ACopiedDartIsPastedAtAPointOrInPlaceOfTheSelectedDart)
{
    InstallCommandTable();
    SetToolMode(ToolModeSelect);
    platform::WriteProfileString(platform::kVelmoraIni, NotchSettingsSection(), "DartDepth", "5");
    Celement* piece = Piece();
    piece->SetMarkedPointA(piece->GetPointAt(2));
    piece->SetMarkedPointB(piece->GetPointAt(2));
    AnswerSpread(2.0);
    AnswerDartDialog();
    ASSERT_TRUE(CommandTable().Run(SpreadDartOnRangeCommand));
    platform::CommandUI ui;
    CommandTable().UpdateState(PasteDartCommand, ui);
    EXPECT_FALSE(ui.enabled);  // nothing copied yet
    // The test selects nothing first: the command finds the dart that was just built.
    ASSERT_TRUE(CommandTable().Run(CopyDartCommand));
    ASSERT_TRUE(CopiedDart().valid);
    EXPECT_NEAR(CopiedDart().width, 2.0, 1e-9);
    EXPECT_NEAR(CopiedDart().depth, 5.0, 1e-9);
    EXPECT_FALSE(CopiedDart().hasCap);

    // At a single point of the top edge: a pivot across the piece, spread, the dart.
    CContourPoint* target = Piece()->GetPointAt(5);  // the old (36, 40), turned a little
    ASSERT_NEAR(target->GetX(), 38, 0.5);
    ASSERT_NEAR(target->GetY(), 40, 1.0);
    piece->SetMarkedPointA(target);
    piece->SetMarkedPointB(target);
    int steps = Steps();
    ASSERT_TRUE(CommandTable().Run(PasteDartCommand));
    ASSERT_EQ(Darts().size(), 2u);
    EXPECT_EQ(Steps(), steps + 1);
    // The first dart is measured along with the pasted one, so the second spread must not have
    // changed its shape.
    for (Cmatper* dart : Darts()) {
        const auto [width, depth] = Shape(*Piece(), *dart);
        EXPECT_NEAR(width, 2.0, 0.01);
        EXPECT_NEAR(depth, 5.0, 1e-6);
    }
    RunEditCommand(EditCmdUndo);
    ASSERT_EQ(Darts().size(), 1u);

    // With nothing in the range the selected dart is closed and the copy built in its place.
    piece = Piece();
    piece->SetMarkedPointA(nullptr);
    piece->SetMarkedPointB(nullptr);
    Darts()[0]->SetSelected(nullptr, piece, 1, 1);
    const int points = piece->GetPointCount();
    steps = Steps();
    ASSERT_TRUE(CommandTable().Run(PasteDartCommand));
    ASSERT_EQ(Darts().size(), 1u);
    EXPECT_EQ(Steps(), steps + 1);
    // The cap and end point go with the closed dart and come back with the pasted one, so the
    // pivot is the sole gain.
    EXPECT_EQ(Piece()->GetPointCount(), points + 1);  // the closing pivot
    const auto [width, depth] = Shape(*Piece(), *Darts()[0]);
    EXPECT_NEAR(width, 2.0, 0.01);
    EXPECT_NEAR(depth, 5.0, 1e-6);
}

}  // namespace

namespace {

TEST_F(DartCreateTest, SelectedDartsOnSeveralPointsAreDeletedInOneStep)
{
    InstallCommandTable();
    SetToolMode(ToolModeSelect);
    Celement* piece = Piece();
    // One dart in the top edge, one in the right edge, both selected.
    ASSERT_NE(BuildDart(piece->GetPointAt(1), piece->GetPointAt(2), DartNoFold, 17, 30, piece, DartDrillNone,
                        0, 0, -1, ""),
              nullptr);
    // The first dart's cap moved the later points up by one: the right edge from (50, 40) to (50,
    // 10) was 4 to 5 and is now 5 to 6.
    ASSERT_NE(BuildDart(piece->GetPointAt(5), piece->GetPointAt(6), DartNoFold, 40, 25, piece, DartDrillNone,
                        0, 0, -1, ""),
              nullptr);
    const auto darts = Darts();
    ASSERT_EQ(darts.size(), 2u);
    for (Cmatper* dart : darts)
        dart->SetSelected(nullptr, piece, 1, 1);
    const int points = piece->GetPointCount();
    const int steps = Steps();
    ASSERT_TRUE(CommandTable().Run(DeleteDartsCommand));
    EXPECT_TRUE(Darts().empty());
    // The count was taken with both darts in place, so it shows that deleting leaves the cap
    // points in the outline.
    EXPECT_EQ(Piece()->GetPointCount(), points);
    EXPECT_EQ(Steps(), steps + 1);
    RunEditCommand(EditCmdUndo);
    EXPECT_EQ(Darts().size(), 2u);
}

TEST_F(DartCreateTest, APasteThatFindsNoRoomDoesNothing)
{
    InstallCommandTable();
    SetToolMode(ToolModeSelect);
    Celement* piece = Piece();
    // A dart 40 wide in the bottom edge, copied.
    ASSERT_NE(BuildDart(piece->GetPointAt(5), piece->GetPointAt(0), DartNoFold, 30, 20, piece, DartDrillNone,
                        0, 0, -1, ""),
              nullptr);
    ASSERT_TRUE(CommandTable().Run(CopyDartCommand));
    ASSERT_TRUE(CopiedDart().valid);
    // The dart spans the whole bottom edge, from x = 50 to x = 10.
    ASSERT_NEAR(CopiedDart().width, 40.0, 1e-9);
    // With the dart still selected, the empty range below would replace it instead of doing
    // nothing.
    UnselectAttachedObjects(piece, 1);
    const int points = piece->GetPointCount();
    struct Row {
        const char* name;
        int first, second;  // -1: none
    };
    // Half the width does not fit between points 14 apart; an empty range without a
    // selected dart is enabled and does nothing.
    for (const Row& r : {Row{"a pair too close", 1, 2}, Row{"nothing selected", -1, -1}}) {
        SCOPED_TRACE(r.name);
        // The cap of the bottom dart comes after point 5, so 1 and 2 are still (10, 40) and (24,
        // 40).
        piece->SetMarkedPointA(r.first < 0 ? nullptr : piece->GetPointAt(r.first));
        piece->SetMarkedPointB(r.second < 0 ? nullptr : piece->GetPointAt(r.second));
        platform::CommandUI ui;
        CommandTable().UpdateState(PasteDartCommand, ui);
        EXPECT_TRUE(ui.enabled);
        const int steps = Steps();
        ASSERT_TRUE(CommandTable().Run(PasteDartCommand));
        EXPECT_EQ(Darts().size(), 1u);
        EXPECT_EQ(piece->GetPointCount(), points);
        // A paste that does nothing must not leave an empty step for the user to undo.
        EXPECT_EQ(Steps(), steps);
        EXPECT_FALSE(GetUndoManager()->IsStepOpen());
    }
}

}  // namespace
