// A pattern maker drafts a new piece from nothing on the drawing board: the drawing grid set
// in Settings > Grid... in centimetres or in inches, each corner put on a grid dot with F7,
// the piece ended with a right double click and saved; read back, its corners lie on the
// dots themselves, not on the pixels nearest them. On the sample, a tool chosen while
// another is half way through a step gives that step up as Escape does: the point Fullness
// put on the front with its first click, the rubber circle of Add circle and the draft line
// under way are gone, the undo history and the saved front are as they were; Edit > Undo
// then, which names the step under way, takes back that step and not the one before too, and
// File > Save as then writes the front without the point the step put in; a press on the
// pieces bar then that puts the back on the board leaves no Fullness behind either. A draft line
// locked upright with Shift+V stays on its line while the view is zoomed with the wheel or
// scrolled: the rubber band shows the next point where the click puts it, and the coordinate
// window measures from the last point where it lies, not from the pixel it had. A line drafted
// across the front from beside its centre front to beside its side seam starts and ends on
// the outline, as the snap settings have it, and is saved so; one begun beside the place
// where a guide dragged out of the ruler crosses the centre front begins on that crossing.
// With Settings > Draft points... set to make them, the ends of such a line become points of
// the outline too (asked at each end when it is set to ask), and are saved so.
// The drafting here runs with Settings > Coordinate entry unchecked: each click puts its point
// where it falls, without the placement sheet.
#include <cmath>
#include <string>
#include <vector>

#include "patrona/canvas/BoardMouse.h"
#include "patrona/canvas/Guides.h"
#include "patrona/canvas/Rulers.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/dialogs/SnapGridDlg.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/testing/ProgramTest.h"
#include "platform/profile.h"
#include "platform/qt/QtBackend.h"
#include "platform/ui.h"

namespace {

class ProgramScenarioDraftingBoard : public ProgramScreenTest {
protected:
    // Settings > Grid...: the drawing grid on at the spacing typed in the current unit.
    void SetDrawingGrid(const std::string& spacing)
    {
        AnswerDialog([spacing](platform::Dialog& d) {
            d.CheckDlgButton(CSnapGridDlg::DrawOn, platform::BST_CHECKED);
            d.SendCommand(CSnapGridDlg::DrawOn, platform::BN_CLICKED);
            for (int id : {CSnapGridDlg::DrawX, CSnapGridDlg::DrawY}) {
                d.SetDlgItemText(id, spacing);
                d.SendCommand(id, platform::EN_CHANGE);
            }
            d.SendCommand(platform::IDOK);
        });
        ASSERT_TRUE(Choose({"Settings", "Grid..."}));
    }
};

struct GridCase {
    const char* unit;
    const char* spacing;  // as typed, in the unit
    double cm;            // the spacing in centimetres
};

class ProgramScenarioDraftingOnTheGrid : public ProgramScenarioDraftingBoard,
                                         public testing::WithParamInterface<GridCase> {};

TEST_P(ProgramScenarioDraftingOnTheGrid, CornersPutOnTheGridWithF7LieOnItsDots)
{
    const GridCase& c = GetParam();
    platform::WriteProfileString(platform::kVelmoraIni, "Units", "Linear", c.unit);
    platform::WriteProfileString(platform::kVelmoraIni, "Units", "decimal_inch", "1");
    Start("");
    ASSERT_TRUE(NewEmptyDesign());
    SwitchOffCoordinateEntry();
    SetDrawingGrid(c.spacing);
    ASSERT_TRUE(Choose({"Tools", "Draft"}));
    // The cursor beside the dots (k, m) of the grid, none of which lies on a pixel's place.
    for (const auto& [k, m] : {std::pair{1, 1}, std::pair{7, 1}, std::pair{7, 5}, std::pair{1, 5}}) {
        Mouse(platform::MouseEvent::Move, (k + 0.2) * c.cm, (m - 0.3) * c.cm);
        Pump();
        ASSERT_TRUE(Key(VkF7));
    }
    ASSERT_EQ(ToolDispatchState().ToolPathPointCount, 4);
    RightDoubleClick(1.2 * c.cm, 4.7 * c.cm);
    ASSERT_EQ(Design().PieceArray->GetCount(1), 1);

    const std::string path = env.Path("grid.dsn");
    ASSERT_TRUE(SaveAs(path));
    ASSERT_TRUE(NewEmptyDesign());
    ASSERT_TRUE(Open(path));
    ASSERT_EQ(Design().PieceArray->GetCount(1), 1);
    const Celement& piece = *Design().PieceArray->GetAt(0);
    ASSERT_EQ(piece.GetPointCount(), 4);
    // On the dots to the file's single-precision reals, where a pixel is some hundredth of a dot.
    for (int i = 0; i < 4; ++i) {
        const double x = piece.GetPointAt(i)->GetX() / c.cm, y = piece.GetPointAt(i)->GetY() / c.cm;
        EXPECT_NEAR(x, std::round(x), 1e-5) << "point " << i << " at dots " << x << ", " << y;
        EXPECT_NEAR(y, std::round(y), 1e-5) << "point " << i << " at dots " << x << ", " << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Units, ProgramScenarioDraftingOnTheGrid,
                         testing::Values(GridCase{"cm", "1.5", 1.5}, GridCase{"inch", "0.5", 1.27}),
                         [](const testing::TestParamInfo<GridCase>& info) {
                             return std::string(info.param.unit);
                         });

struct SwitchCase {
    const char* name;
    std::vector<std::string> tool, next;
    bool confirm;               // the first click opens a window, confirmed
    double x, y;                // the first click (world)
    double x2 = 0.0, y2 = 0.0;  // a second click of a step that takes more, with Ctrl
};

class ProgramScenarioToolSwitch : public ProgramScenarioDraftingBoard,
                                  public testing::WithParamInterface<SwitchCase> {};

TEST_P(ProgramScenarioToolSwitch, AToolChosenMidStepGivesTheStepUpAsEscapeDoes)
{
    const SwitchCase& c = GetParam();
    Start(SamplePath());
    if (c.tool.back() == "Draft")
        SwitchOffCoordinateEntry();
    ClickCell(0);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    const int points = PieceNamed("Front")->GetPointCount();
    const std::string undoItem = UndoItem();
    const auto beginStep = [&] {
        if (c.confirm)
            AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });
        Click(c.x, c.y, c.x2 != 0.0 ? unsigned(platform::MK_CONTROL) : 0u);
        if (c.x2 != 0.0)
            Click(c.x2, c.y2, platform::MK_CONTROL);
        Mouse(platform::MouseEvent::Move, c.x + 3, c.y + 2);
        Pump();
        ASSERT_NE(ToolModeState().ToolSubState, 0) << "the step is under way";
    };
    // The board as Escape leaves it.
    ASSERT_TRUE(Choose(c.tool));
    beginStep();
    ASSERT_TRUE(Key(VkEscape));
    ASSERT_EQ(PieceNamed("Front")->GetPointCount(), points);
    main->Board()->Invalidate(false);
    Pump();
    const platform::Bitmap escaped = GrabBoard();

    beginStep();
    ASSERT_TRUE(Choose(c.next));
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    EXPECT_FALSE(main->Board()->HasCapture());
    EXPECT_EQ(PieceNamed("Front")->GetPointCount(), points);
    EXPECT_EQ(UndoItem(), undoItem);
    // Nothing more of the step stays on the board, also once it is painted afresh.
    EXPECT_EQ(ChangedPixels(escaped, GrabBoard()), 0);
    main->Board()->Invalidate(false);
    Pump();
    EXPECT_EQ(ChangedPixels(escaped, GrabBoard()), 0);

    const std::string path = env.Path("switched.dsn");
    ASSERT_TRUE(SaveAs(path));
    ASSERT_TRUE(Open(path));
    ASSERT_NE(PieceNamed("Front"), nullptr);
    EXPECT_EQ(PieceNamed("Front")->GetPointCount(), points);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, ProgramScenarioToolSwitch,
    testing::Values(
        SwitchCase{"Fullness", {"Tools", "Outline", "Fullness"}, {"Tools", "Draft"}, true, 0, 30},
        SwitchCase{"Circle", {"Internals", "Add circle"}, {"Tools", "Draft"}, false, 10, 30},
        SwitchCase{"Draft", {"Tools", "Draft"}, {"Internals", "Add circle"}, false, 60, 10, 70, 10},
        // Edit > Undo, which names the step under way, takes back that step alone.
        SwitchCase{"UndoFullness", {"Tools", "Outline", "Fullness"}, {"Edit", "Undo Fullness"}, true, 0, 30}),
    [](const testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.name); });

TEST_F(ProgramScenarioDraftingBoard, ASaveWhileAToolStepIsUnderWayKeepsNothingOfTheStep)
{
    Start(SamplePath());
    ClickCell(0);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    const int points = PieceNamed("Front")->GetPointCount();
    const std::string undoItem = UndoItem();
    ASSERT_TRUE(Choose({"Tools", "Outline", "Fullness"}));
    AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });
    Click(0, 30);
    ASSERT_EQ(PieceNamed("Front")->GetPointCount(), points + 1) << "the first click put a point on the front";

    const std::string path = env.Path("saved-mid-step.dsn");
    ASSERT_TRUE(SaveAs(path));
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    EXPECT_EQ(PieceNamed("Front")->GetPointCount(), points);
    EXPECT_EQ(UndoItem(), undoItem);
    ASSERT_TRUE(NewEmptyDesign());
    ASSERT_TRUE(Open(path));
    ASSERT_NE(PieceNamed("Front"), nullptr);
    EXPECT_EQ(PieceNamed("Front")->GetPointCount(), points);
}

TEST_F(ProgramScenarioDraftingBoard, APiecesBarPressWhileAToolStepIsUnderWayGivesTheStepUp)
{
    Start(SamplePath());
    ClickCell(0);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    const int points = PieceNamed("Front")->GetPointCount();
    ASSERT_TRUE(Choose({"Tools", "Outline", "Fullness"}));
    AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });
    Click(0, 30);
    ASSERT_EQ(PieceNamed("Front")->GetPointCount(), points + 1) << "the first click put a point on the front";

    // The back put on the board from the pieces bar.
    ClickCell(1);
    ASSERT_TRUE(PieceNamed("Back")->IsOnBoard());
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    EXPECT_EQ(PieceNamed("Front")->GetPointCount(), points);
    // The history holds the two pieces put on the board and nothing of Fullness.
    ASSERT_EQ(UndoItem(), "&Undo Put piece on board");
    ASSERT_TRUE(Choose({"Edit", "Undo Put piece on board"}));
    EXPECT_FALSE(PieceNamed("Back")->IsOnBoard());
    EXPECT_EQ(UndoItem(), "&Undo Put piece on board");
    EXPECT_EQ(PieceNamed("Front")->GetPointCount(), points);

    const std::string path = env.Path("pressed-mid-step.dsn");
    ASSERT_TRUE(SaveAs(path));
    ASSERT_TRUE(Open(path));
    EXPECT_EQ(PieceNamed("Front")->GetPointCount(), points);
}

// How the view moves under the locked line: one wheel step in at a point away from the
// view's centre, or one line of the horizontal scroll bar.
enum class ViewChange { Wheel, ScrollBar };

class ProgramScenarioLockedDraftLine : public ProgramScenarioDraftingBoard,
                                       public testing::WithParamInterface<ViewChange> {};

TEST_P(ProgramScenarioLockedDraftLine, TheLockedLineHoldsWhileTheViewMoves)
{
    Start(SamplePath());
    SwitchOffCoordinateEntry();
    ClickCell(0);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    // Closer than the front, so that the scroll bars show.
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(Choose({"View", "Zoom in"}));
    ASSERT_TRUE(Choose({"Tools", "Draft"}));
    Click(14, 25, platform::MK_CONTROL);
    const double lockedX = ToolDispatchState().ToolPath->GetX(0);
    Mouse(platform::MouseEvent::Move, 15, 30);
    Pump();
    ASSERT_TRUE(Key('V', platform::MK_SHIFT));

    const double window = BoardViewState().BoardWorldWindow[0];
    if (GetParam() == ViewChange::Wheel)
        ASSERT_TRUE(platform::qt::TurnWheel(*main->Board(), At(7, 37), 120));
    else
        ASSERT_TRUE(platform::qt::WorkScrollBar(*main->Board(), false, platform::SB_LINERIGHT));
    Pump();
    ASSERT_NE(BoardViewState().BoardWorldWindow[0], window) << "the view moved";
    Mouse(platform::MouseEvent::Move, 15.5, 33);
    Pump();
    const CViewTransform& view = BoardViewState().ViewTransform;
    const double pixel = view.DeviceToWorldX(1) - view.DeviceToWorldX(0);
    const int floating = ToolDispatchState().ToolPathPointCount;
    EXPECT_NEAR(ToolDispatchState().ToolPath->GetX(floating), lockedX, pixel) << "the rubber band's end";
    EXPECT_NEAR(view.DeviceToWorldX(ToolDispatchState().BoardCursorPoint.x), lockedX, pixel) << "the cursor";

    Click(15.5, 33, platform::MK_CONTROL);
    ASSERT_EQ(ToolDispatchState().ToolPathPointCount, 2);
    EXPECT_EQ(ToolDispatchState().ToolPath->GetX(1), lockedX) << "the point clicked";
}

TEST_P(ProgramScenarioLockedDraftLine, TheCoordinateWindowMeasuresFromTheLastPointWhileTheViewMoves)
{
    Start(SamplePath());
    SwitchOffCoordinateEntry();
    ClickCell(0);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(Choose({"View", "Zoom in"}));
    if (!BoardMouseState().CoordinateWindow) {
        ASSERT_TRUE(Choose({"View", "Coordinates"}));
    }
    ASSERT_TRUE(Choose({"Tools", "Draft"}));
    Click(14, 25, platform::MK_CONTROL);
    const Cpoint_type last = ToolDispatchState().ToolPath->GetPoint(0);
    if (GetParam() == ViewChange::Wheel)
        ASSERT_TRUE(platform::qt::TurnWheel(*main->Board(), At(7, 37), 120));
    else
        ASSERT_TRUE(platform::qt::WorkScrollBar(*main->Board(), false, platform::SB_LINERIGHT));
    Pump();
    Mouse(platform::MouseEvent::Move, 17, 29);
    Pump();
    // The cursor where the pixel it is on lies in the world.
    const platform::Point at = At(17, 29);
    const double dx = BoardViewState().ViewTransform.DeviceToWorldX(at.x) - last.x,
                 dy = BoardViewState().ViewTransform.DeviceToWorldY(at.y) - last.y;
    const CCoordinateDlg& readout = *BoardMouseState().CoordinateWindow;
    EXPECT_EQ(readout.GetDlgItemText(CCoordinateDlg::IdDx), FormatLength(dx));
    EXPECT_EQ(readout.GetDlgItemText(CCoordinateDlg::IdDy), FormatLength(dy));
    EXPECT_EQ(readout.GetDlgItemText(CCoordinateDlg::IdDistance), FormatLength(std::hypot(dx, dy)));
}

INSTANTIATE_TEST_SUITE_P(Views, ProgramScenarioLockedDraftLine,
                         testing::Values(ViewChange::Wheel, ViewChange::ScrollBar),
                         [](const testing::TestParamInfo<ViewChange>& info) {
                             return std::string(info.param == ViewChange::Wheel ? "Wheel" : "ScrollBar");
                         });

TEST_F(ProgramScenarioDraftingBoard, ADraftLineClickedBesideTheOutlineEndsOnIt)
{
    Start(SamplePath());
    SwitchOffCoordinateEntry();
    SetSnappedDraftPoints(CDraftPointDlg::SnappedNo);
    ClickCell(0);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    const size_t contours = InternalContoursOf(*PieceNamed("Front")).size();
    ASSERT_TRUE(Choose({"Tools", "Draft"}));
    // A few pixels inside the centre front (x = 0) and the side seam, away from their points;
    // the middle point pressed with Ctrl, which snaps to no point.
    const double pixel =
        BoardViewState().ViewTransform.DeviceToWorldX(1) - BoardViewState().ViewTransform.DeviceToWorldX(0);
    Click(3 * pixel, 30);
    Click(12, 36, platform::MK_CONTROL);
    const double seamX = 25.0 - (44.0 - 22.0) / 38.0;  // the side seam at y = 44
    Click(seamX - 3 * pixel, 44);
    RightDoubleClick(seamX - 3 * pixel, 44);
    ASSERT_EQ(InternalContoursOf(*PieceNamed("Front")).size(), contours + 1);

    const std::string path = env.Path("drafted.dsn");
    ASSERT_TRUE(SaveAs(path));
    ASSERT_TRUE(Open(path));
    Celement& front = *PieceNamed("Front");
    const std::vector<CspContour*> read = InternalContoursOf(front);
    ASSERT_EQ(read.size(), contours + 1);
    const CspContour& line = *read.back();
    ASSERT_EQ(line.GetPointCount(), 3);
    CContourPath& outline = *front.GetSizePath(Design().BaseSizeIndex);
    for (int i : {0, 2}) {
        const double x = line.GetPointAt(i)->GetX(), y = line.GetPointAt(i)->GetY();
        EXPECT_LT(outline.NearestPoint(x, y), 1e-4) << "end " << i << " at " << x << ", " << y;
    }
    EXPECT_GT(outline.NearestPoint(line.GetPointAt(1)->GetX(), line.GetPointAt(1)->GetY()), 5.0);
}

struct SnappedCase {
    const char* name;
    int choice;                // Settings > Draft points...
    std::vector<int> answers;  // to the question at each end, when it is asked
    int made;                  // outline points made at the ends
};

class ProgramScenarioSnappedDraftPoints : public ProgramScenarioDraftingBoard,
                                          public testing::WithParamInterface<SnappedCase> {};

TEST_P(ProgramScenarioSnappedDraftPoints, TheEndsOfALineDraftedBesideTheOutlineBecomeOutlinePointsAsSet)
{
    const SnappedCase& c = GetParam();
    Start(SamplePath());
    SwitchOffCoordinateEntry();
    SetSnappedDraftPoints(c.choice);
    ClickCell(0);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    const int points = PieceNamed("Front")->GetPointCount();
    ASSERT_TRUE(Choose({"Tools", "Draft"}));
    for (int answer : c.answers)
        AnswerMessageBox(answer);
    const double pixel =
        BoardViewState().ViewTransform.DeviceToWorldX(1) - BoardViewState().ViewTransform.DeviceToWorldX(0);
    const double seamX = 25.0 - (44.0 - 22.0) / 38.0;  // the side seam at y = 44
    Click(3 * pixel, 30);
    Click(12, 36, platform::MK_CONTROL);
    Click(seamX - 3 * pixel, 44);
    RightDoubleClick(seamX - 3 * pixel, 44);
    EXPECT_EQ(PieceNamed("Front")->GetPointCount(), points + c.made);

    const std::string path = env.Path("snapped.dsn");
    ASSERT_TRUE(SaveAs(path));
    ASSERT_TRUE(NewEmptyDesign());
    ASSERT_TRUE(Open(path));
    Celement& front = *PieceNamed("Front");
    ASSERT_EQ(front.GetPointCount(), points + c.made);
    const CspContour& line = *InternalContoursOf(front).back();
    ASSERT_EQ(line.GetPointCount(), 3);
    // Each end made a point lies on an outline point of its own.
    int onPoints = 0;
    for (int end : {0, 2})
        for (int i = 0; i < front.GetPointCount(); ++i)
            onPoints += std::hypot(front.GetPointAt(i)->GetX() - line.GetPointAt(end)->GetX(),
                                   front.GetPointAt(i)->GetY() - line.GetPointAt(end)->GetY()) < 1e-4;
    EXPECT_EQ(onPoints, c.made);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, ProgramScenarioSnappedDraftPoints,
    testing::Values(SnappedCase{"Yes", CDraftPointDlg::SnappedYes, {}, 2},
                    SnappedCase{"Never", CDraftPointDlg::SnappedNo, {}, 0},
                    SnappedCase{
                        "AskedYesThenNo", CDraftPointDlg::SnappedAsk, {platform::IDYES, platform::IDNO}, 1}),
    [](const testing::TestParamInfo<SnappedCase>& info) { return std::string(info.param.name); });

TEST_F(ProgramScenarioDraftingBoard, ADraftLineBegunBesideAGuidesCrossingWithTheOutlineBeginsOnIt)
{
    Start(SamplePath());
    SwitchOffCoordinateEntry();
    ClickCell(0);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    // A level guide out of the ruler over the front, dropped at about 30 up.
    ASSERT_NE(RulerWindows().HorizontalRuler, nullptr);
    ASSERT_TRUE(platform::qt::SendMouse(*RulerWindows().HorizontalRuler, platform::MouseEvent::LDown,
                                        {200, 10}, platform::MK_LBUTTON));
    Mouse(platform::MouseEvent::Move, 12, 20, platform::MK_LBUTTON);
    Mouse(platform::MouseEvent::Move, 12, 30, platform::MK_LBUTTON);
    Mouse(platform::MouseEvent::LUp, 12, 30);
    Pump();
    ASSERT_EQ(BoardGuides().GetCount(), 1);
    ASSERT_EQ(BoardGuides().GetAt(0).kind, GuideHorizontal);
    const double guideY = BoardGuides().GetAt(0).point.y;

    const size_t contours = InternalContoursOf(*PieceNamed("Front")).size();
    ASSERT_TRUE(Choose({"Tools", "Draft"}));
    const double pixel =
        BoardViewState().ViewTransform.DeviceToWorldX(1) - BoardViewState().ViewTransform.DeviceToWorldX(0);
    Click(2 * pixel, guideY + 2 * pixel);
    Click(10, guideY + 6, platform::MK_CONTROL);
    RightDoubleClick(10, guideY + 6);
    ASSERT_EQ(InternalContoursOf(*PieceNamed("Front")).size(), contours + 1);

    const std::string path = env.Path("guided.dsn");
    ASSERT_TRUE(SaveAs(path));
    ASSERT_TRUE(Open(path));
    const std::vector<CspContour*> read = InternalContoursOf(*PieceNamed("Front"));
    ASSERT_EQ(read.size(), contours + 1);
    const CContourPoint& start = *read.back()->GetPointAt(0);
    EXPECT_NEAR(start.GetX(), 0.0, 1e-5);
    EXPECT_NEAR(start.GetY(), guideY, 1e-5);
}

}  // namespace
