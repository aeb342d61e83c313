// The text tool on the board, driven by scripted mouse, key and dialog input: the label
// block dragged and placed through the label dialog, texts dragged, and the arrow keys
// that resize the dragged frame.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "patrona/canvas/BoardMouse.h"
#include "patrona/commands/PieceCommandHooks.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/LabelPlacementDlg.h"
#include "patrona/edittools/PieceLabelBox.h"
#include "patrona/edittools/TextTool.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/internals/SpecialFactory.h"
#include "patrona/internals/SpecialTransfer.h"
#include "patrona/internals/TextCommands.h"
#include "patrona/internals/TextSpecial.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/testing/BoardEvents.h"
#include "patrona/testing/PieceBuilder.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "platform/profile.h"

namespace {

using Dlg = CLabelPlacementDlg;
using platform::MouseEvent;
// Exercises placing the piece label and dragging texts through the board's mouse and key events,
// with dialogs answered by handlers queued beforehand. A press on the label or a text starts a
// drag whose frame lives in the shared ToolPath with ToolSubState at 33; the release opens the
// dialog, and its answer decides what is stored. Placements are kept on the piece as four values:
// height, centre x, centre y and angle in radians. A handler has to be queued before the event
// that opens its dialog, because the dialog runs inside that event.
constexpr double Pi = std::numbers::pi;

// Holds a box piece named Front and hooks that fix the label's text and its default place, so the
// frame's size and position are known numbers in every test.
class TextTool : public BoardEventTest {
protected:
    void SetUp() override
    {
        BoardEventTest::SetUp();
        piece = AddBoxPiece(10, 10, 40, 40);
        piece->SetName("Front");
        SetToolMode(3);
        // One line of five characters at height 2: 4.8 along the text, 1.2 across it.
        PieceLabelHooks().LabelLines = [](const Celement&) { return std::vector<std::string>{"Front"}; };
        // Supplies the placement for a piece that has none stored. The values are read from
        // defaultPlacement when the hook is called, not when it is set.
        LabelPlacementHooks().DefaultPlacement = [this](const Celement&, const std::string&, double p[4]) {
            std::copy(defaultPlacement, defaultPlacement + 4, p);
            return true;
        };
    }
    void TearDown() override
    {
        // The held-key source is global. A test that ends before it clears its own source would
        // otherwise leave Ctrl held for the next one.
        platform::SetHeldKeyModifiersSource(nullptr);
        BoardEventTest::TearDown();
    }
    // Writes the values straight to the piece, without the tool or its dialog, to give a test a
    // known starting placement.
    void Store(double height, double x, double y, double angle)
    {
        const double p[4] = {height, x, y, angle};
        piece->SetExtraValues(p);
    }
    void ExpectStored(double height, double x, double y, double angle)
    {
        const double* p = piece->GetExtraValues();
        // Board points are whole pixels: 0.3 cm apart.
        EXPECT_NEAR(p[0], height, 1e-9);
        // The tight tolerance works because the tests use places that fall on whole pixels, such
        // as 27 = 90 * 0.3.
        EXPECT_NEAR(p[1], x, 1e-6);
        EXPECT_NEAR(p[2], y, 1e-6);
        EXPECT_NEAR(p[3], angle, 1e-9);
    }
    // The next label dialog: what it shows comes out in `shown`, then OK or Cancel.
    void AnswerLabelDialog(bool ok, std::vector<std::pair<int, std::string>> typed = {})
    {
        // The answers are captured by value because the handler runs later, after this call has
        // returned. The fields are read before any are typed into, so shown keeps what the tool
        // offered and not the test's own input.
        platform::headless::PushDialogHandler([this, ok, typed](platform::Dialog& d) {
            for (int id :
                 {Dlg::HeightEdit, Dlg::CentreXEdit, Dlg::CentreYEdit, Dlg::AngleEdit, Dlg::NameText})
                shown[id] = d.GetDlgItemText(id);
            for (const auto& [id, text] : typed)
                d.SetDlgItemText(id, text);
            d.SendCommand(ok ? platform::IDOK : platform::IDCANCEL);
        });
    }
    Celement* piece = nullptr;
    // Height, centre x, centre y and angle, in the order in which the piece stores them.
    double defaultPlacement[4] = {2.0, 24.0, 24.0, 0.0};
    // Entries stay until another dialog overwrites them, so a look at shown means something only
    // after the dialog in question has opened.
    std::map<int, std::string> shown;
};

// The piece starts with no placement, which reads as height 0. Starting the drag settles the
// default on the piece, and Cancel rejects just the dragged centre: the dialog shows 30, but 24
// stays stored.
TEST_F(TextTool, DraggingTheLabelStoresTheDefaultPlacementEvenWhenTheDialogIsCancelled)
{
    AnswerLabelDialog(false);
    // Grabbed beside the centre: the cursor jumps to the centre, the release is the new one.
    Drag(27, 24.6, 30, 27);
    // An empty queue proves that the dialog really opened; an unopened one would leave its handler
    // waiting.
    EXPECT_EQ(platform::headless::PendingDialogHandlers(), 0);
    EXPECT_EQ(shown[Dlg::CentreXEdit], FormatLength(30.0));
    EXPECT_EQ(shown[Dlg::NameText], "Front");
    ExpectStored(2.0, 24.0, 24.0, 0.0);
    EXPECT_EQ(ToolDispatchState().ToolPath, nullptr);
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    EXPECT_FALSE(GetUndoManager()->IsStepOpen());
    ASSERT_TRUE(GetUndoManager()->CanUndo());
    GetUndoManager()->Undo();
    // Undo takes away the default as well, so the height is 0 again. The piece is read from the
    // array because the undo may have replaced the object.
    EXPECT_EQ(Design().PieceArray->GetAt(0)->GetExtraValues()[0], 0.0);
}

// The angle is typed in degrees and stored in radians between 0 and a full turn, so -30 becomes
// 330 degrees. Drag and dialog together must make one step, and undoing it brings back the stored
// placement.
TEST_F(TextTool, TheLabelDialogPlacesTheLabelInOneUndoStep)
{
    Store(2.0, 24.0, 24.0, 0.0);
    const int steps = GetUndoManager()->GetStepCount();
    AnswerLabelDialog(true, {{Dlg::HeightEdit, "3"}, {Dlg::AngleEdit, "-30"}});
    Drag(24, 24, 27, 21);
    EXPECT_EQ(shown[Dlg::HeightEdit], FormatLength(2.0));
    // The angle is shown with one decimal, padded on the left to four characters, hence the
    // leading blank.
    EXPECT_EQ(shown[Dlg::AngleEdit], " 0.0");
    ExpectStored(3.0, 27.0, 21.0, 330.0 * Pi / 180.0);
    EXPECT_EQ(GetUndoManager()->GetStepCount(), steps + 1);
    EXPECT_TRUE(Design().DocumentModified);
    GetUndoManager()->Undo();
    piece = Design().PieceArray->GetAt(0);
    ExpectStored(2.0, 24.0, 24.0, 0.0);

    // Shift places it at the press without a drag; the template piece takes no label.
    AnswerLabelDialog(true);
    Click(15, 33, platform::MK_SHIFT);
    ExpectStored(2.0, 15.0, 33.0, 0.0);
    piece->SetTemplate(1);
    AnswerLabelDialog(true);
    Click(36, 15, platform::MK_SHIFT);
    // The handler is still waiting: on a template piece the click opens no dialog, and the
    // placement from the click before stays.
    EXPECT_EQ(platform::headless::PendingDialogHandlers(), 1);
    ExpectStored(2.0, 15.0, 33.0, 0.0);
}

// OK with a field that is not a number must neither close the dialog nor store anything, and the
// message has to name the field at fault.
TEST_F(TextTool, AnUnreadableFieldKeepsTheDialogOpen)
{
    Store(2.0, 24.0, 24.0, 4.0);
    bool openAfterBadOk = false;
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        EXPECT_EQ(d.GetDlgItemText(Dlg::AngleEdit), "229.2");  // 4 radians
        d.SetDlgItemText(Dlg::CentreYEdit, "abc");
        d.SendCommand(platform::IDOK);
        openAfterBadOk = !d.ModalEnded();
        d.SendCommand(platform::IDCANCEL);
    });
    Click(15, 33, platform::MK_SHIFT);
    EXPECT_TRUE(openAfterBadOk);
    ASSERT_FALSE(platform::headless::MessageBoxes().empty());
    EXPECT_NE(platform::headless::MessageBoxes().back().text.find("Centre y"), std::string::npos);
    // The angle is still exactly 4 radians, not the 229.2 degrees that the field had been rounded
    // to.
    ExpectStored(2.0, 24.0, 24.0, 4.0);
}

// The button centres the label on the base line, at (12 + 38) / 2 = 25, and takes its angle from
// start to end: 0 when the line runs to the right, 180 when it runs to the left. With the setting
// at Yes a quarter turn is added, giving 90 and 270.
TEST_F(TextTool, FromBaseLineFollowsTheLineAndTheTextDirection)
{
    struct Case {
        double x1, x2;
        const char* direction;
        const char* angle;
    };
    for (const Case& c : {Case{12, 38, "Yes", "90.0"}, Case{38, 12, "Yes", "270.0"},
                          Case{12, 38, "NO", " 0.0"}, Case{38, 12, "NO", "180.0"}}) {
        platform::WriteProfileString(platform::kVelmoraIni, "Patrona", "PlotTextDirection", c.direction);
        // Removes the first special until none is left, so that the button finds this case's line
        // and not the one of the case before.
        while (Cspecial_list* s = piece->GetFirstSpecial())
            DeleteSpecialFromPiece(piece, s);
        CSpecialData data;
        data.x = c.x1;
        data.y = 20;
        data.value3 = c.x2;
        data.value4 = 20;
        CspBaseLine line(data);
        AddSpecialsToPiece(*piece, &line, false, false, false);
        std::string angle, x;
        platform::headless::PushDialogHandler([&](platform::Dialog& d) {
            d.SendCommand(Dlg::FromBaseLineButton);
            angle = d.GetDlgItemText(Dlg::AngleEdit);
            x = d.GetDlgItemText(Dlg::CentreXEdit);
        });
        Click(15, 33, platform::MK_SHIFT);
        EXPECT_EQ(angle, c.angle) << c.x1 << c.direction;
        EXPECT_EQ(x, FormatLength(25.0));
        EXPECT_NEAR(piece->GetExtraValues()[2], 20.0, 1e-9);
        EXPECT_NEAR(LabelAngleShown(piece->GetExtraValues()[3]), std::atof(c.angle), 1e-9);
    }
}

// With Ctrl held, OK applies the fields to the frame on the board as a preview and leaves the
// dialog open; the plain OK that follows stores them and closes it.
TEST_F(TextTool, CtrlOkShowsTheEnteredPlacementOnTheFrameAndKeepsTheDialogOpen)
{
    Store(2.0, 24.0, 24.0, 0.0);
    bool open = false;
    double along = 0.0, centreX = 0.0;
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        d.SetDlgItemText(Dlg::HeightEdit, "4");
        d.SetDlgItemText(Dlg::CentreXEdit, "30");
        platform::SetHeldKeyModifiersSource([] { return unsigned(platform::MK_CONTROL); });
        d.SendCommand(platform::IDOK);
        open = !d.ModalEnded();
        // Measured inside the handler, while the drag's frame still exists. Points 0 and 3 span
        // the length and points 0 and 2 are opposite corners, so their mean is the centre. Without
        // a frame the values stay 0 and the checks below fail.
        if (ToolDispatchState().ToolPath) {
            along = std::hypot(ToolDispatchState().ToolPath->GetX(3) - ToolDispatchState().ToolPath->GetX(0),
                               ToolDispatchState().ToolPath->GetY(3) - ToolDispatchState().ToolPath->GetY(0));
            centreX = (ToolDispatchState().ToolPath->GetX(0) + ToolDispatchState().ToolPath->GetX(2)) / 2.0;
        }
        platform::SetHeldKeyModifiersSource(nullptr);
        d.SendCommand(platform::IDOK);
    });
    // Press and release at the same place open the dialog without moving the label.
    Drag(24, 24, 24, 24);
    EXPECT_TRUE(open);
    EXPECT_NEAR(along, 2.0 * 4.8 * 2.0, 1e-9);  // twice the stored height: twice as long
    EXPECT_NEAR(centreX, 30.0, 1e-9);
    ExpectStored(4.0, 30.0, 24.0, 0.0);
}

// Up and Down change the height by a large step, Right and Left by a small one, and the step
// depends on the length unit: 0.5 and 0.1 for 2, 0.635 and 0.15875 for 3. The scale is the new
// height over the stored 2, so Down and Left give (2 - 0.5 - 0.1) / 2 = 0.7.
TEST_F(TextTool, TheArrowKeysResizeTheDraggedLabelFrame)
{
    struct Case {
        int linear;
        std::vector<int> keys;
        double scale;
    };
    // The last case of each unit runs into the lower limit, which equals 0.2 for unit 2 and one
    // small step for unit 3. Four times 0.635 would take 2 down to -0.54; the height stops at
    // 0.15875.
    const Case cases[] = {
        {2, {VkUp}, 2.5 / 2.0},
        {2, {VkRight, VkRight}, 2.2 / 2.0},
        {2, {VkDown, VkLeft}, 1.4 / 2.0},
        {2, {VkDown, VkDown, VkDown, VkDown, VkDown}, 0.2 / 2.0},  // never below 0.2 cm
        {3, {VkUp, VkLeft}, (2.0 + 0.635 - 0.15875) / 2.0},
        {3, {VkDown, VkDown, VkDown, VkDown}, 0.15875 / 2.0},
    };
    for (const Case& c : cases) {
        Store(2.0, 24.0, 24.0, 0.0);
        LengthUnits().linear = c.linear;
        m_now += 1000;
        Send(MouseEvent::Move, 24, 24);
        Send(MouseEvent::LDown, 24, 24, platform::MK_LBUTTON);
        ASSERT_EQ(ToolModeState().ToolSubState, 33);
        for (int vk : c.keys)
            Key(vk);
        // The expected scale counts from 1 at the press, so a scale left over from the case before
        // would show up here.
        EXPECT_NEAR(TextFrameState().LabelScale, c.scale, 1e-9) << c.linear << " " << c.keys.size();
        ASSERT_NE(ToolDispatchState().ToolPath, nullptr);
        const double along =
            std::hypot(ToolDispatchState().ToolPath->GetX(3) - ToolDispatchState().ToolPath->GetX(0),
                       ToolDispatchState().ToolPath->GetY(3) - ToolDispatchState().ToolPath->GetY(0));
        // At the stored height of 2 the frame is 9.6 long, 4.8 to either side of its centre, and
        // it grows in step with the scale.
        EXPECT_NEAR(along, 9.6 * c.scale, 1e-9);
        EXPECT_NEAR((ToolDispatchState().ToolPath->GetX(0) + ToolDispatchState().ToolPath->GetX(2)) / 2.0,
                    24.0, 1e-9);  // about its centre
        // The dialog offers the stored height times the scale.
        AnswerLabelDialog(false);
        Send(MouseEvent::LUp, 24, 24);
        EXPECT_EQ(shown[Dlg::HeightEdit], FormatLength(2.0 * c.scale));
    }
}

// Escape goes further than Cancel in the dialog: the default placement is not kept either, so the
// height still reads 0 and no step is recorded.
TEST_F(TextTool, EscapeDropsTheDragWithoutAStep)
{
    const int steps = GetUndoManager()->GetStepCount();
    m_now += 1000;
    Send(MouseEvent::Move, 24, 24);
    Send(MouseEvent::LDown, 24, 24, platform::MK_LBUTTON);
    ASSERT_EQ(ToolModeState().ToolSubState, 33);
    Key(VkEscape);
    EXPECT_EQ(ToolDispatchState().ToolPath, nullptr);
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    // The button comes up after the drag is gone, so this release must not open a dialog.
    Send(MouseEvent::LUp, 27, 27);
    EXPECT_EQ(platform::headless::PendingDialogHandlers(), 0);
    EXPECT_EQ(piece->GetExtraValues()[0], 0.0);
    EXPECT_EQ(GetUndoManager()->GetStepCount(), steps);
    // The next drag starts afresh.
    AnswerLabelDialog(true);
    Drag(24, 24, 27, 27);
    ExpectStored(2.0, 27.0, 27.0, 0.0);
}

// The arrow keys have two uses, told apart by whether a drag is under way. Here none is, so Down
// moves the selection from b, the text created last, to a, and the label's scale stays 1.
TEST_F(TextTool, OutsideADragTheArrowKeysStepTheSelection)
{
    Store(2.0, 24.0, 24.0, 0.0);
    CreateText(12, 12, "A", 1.0, 0.0, 10001, -1);
    CreateText(14, 14, "B", 1.0, 0.0, 10001, -1);
    Cspecial_list* a = piece->GetFirstSpecial();
    Cspecial_list* b = a->GetNextSpecial();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetSelection(), 1);
    Key(VkDown);
    EXPECT_EQ(a->GetSelection(), 1);
    EXPECT_EQ(b->GetSelection(), 0);
    EXPECT_EQ(TextFrameState().LabelScale, 1.0);
}

// The same drag is made twice, first refused and then accepted by the text dialog's hook. The text
// itself stays put while the frame moves and follows on OK alone.
TEST_F(TextTool, ATextFrameFollowsTheMouseAndTheTextMovesOnOk)
{
    CspText* text = CreateText(12, 14, "Hem", 1.0, 0.0, 10001, -1);
    ASSERT_NE(text, nullptr);
    bool ok = false;
    // ok is captured by reference, so setting it between the drags changes the answer without
    // installing the hook again.
    TextCommandHooks().TextDialog = [&](CTextDialogValues& v) {
        EXPECT_EQ(v.text, "Hem");
        return ok;
    };
    m_now += 1000;
    Send(MouseEvent::Move, 12.3, 14);
    Send(MouseEvent::LDown, 12.3, 14, platform::MK_LBUTTON);
    ASSERT_EQ(ToolModeState().ToolSubState, 33);
    Send(MouseEvent::Move, 18, 20, platform::MK_LBUTTON);
    ASSERT_NE(ToolDispatchState().ToolPath, nullptr);
    // The press was 0.3 to the right of the anchor, but the frame does not keep that offset: its
    // first point lies right under the cursor.
    EXPECT_NEAR(ToolDispatchState().ToolPath->GetX(0), BoardViewState().ViewTransform.DeviceToWorldX(Dx(18)),
                1e-9);  // the anchor at the cursor
    EXPECT_NEAR(ToolDispatchState().ToolPath->GetY(0), BoardViewState().ViewTransform.DeviceToWorldY(Dy(20)),
                1e-9);
    Send(MouseEvent::LUp, 18, 20);
    EXPECT_EQ(ToolDispatchState().ToolPath, nullptr);
    EXPECT_NEAR(text->PositionAt(0).x, 12.0, 1e-9);  // cancelled: where it was
    ok = true;
    Drag(12.3, 14, 18, 20);
    // The expected shift is worked out from the cursor's pixel converted back to board units, the
    // same value the tool gets, so no rounding comes between them.
    const double x = BoardViewState().ViewTransform.DeviceToWorldX(Dx(18)) - 12.0;
    EXPECT_NEAR(text->PositionAt(0).x - 12.0, x, 1e-9);
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
}

}  // namespace
