// The dialogs on a piece's internals in the running program, case by case: Edit Notch and
// Edit Button, the board's notch editing with stripe numbers, the Internals dialog's
// conversions and sequence commands, the text dialog's label.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "laymor/dialogs/EditNotchDialog.h"
#include "laymor/dialogs/InternalsDialog.h"
#include "laymor/dialogs/TextDialog.h"
#include "laymor/internals/InternalsEditing.h"
#include "laymor/marker/Internals.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/markerfile/MarkerFile.h"
#include "laymor/shell/ClassicLayer.h"
#include "laymor/testing/BoardMouseEvents.h"
#include "laymor/testing/LaymorProgramTest.h"
#include "laymor/testing/MarkerTest.h"
#include "laymor/tools/NotchEditing.h"
#include "platform/cursor.h"
#include "platform/messagebox.h"

using namespace laymor;

namespace {

constexpr double kPlaceX = 10, kPlaceY = 10;

class InternalsDialogsProgramTest : public laymortest::LaymorProgramTest {
protected:
    // A 40 x 30 piece placed once (flipped when asked), with the given internals.
    void StartWith(const std::vector<InternalObject>& internals, bool flipped = false)
    {
        MarkerLayout layout = laymortest::ShirtLayout("dialogs", 200, 100);
        layout.pieces = {{"Front", laymortest::Rect(0, 0, 40, 30), 1}};
        layout.placements = {{0, flipped ? kPlaceX + 40 : kPlaceX, kPlaceY, 0, flipped}};
        ASSERT_EQ(BuildMarkerFromLayout(layout), 1);
        PieceRecord* front = Marker().Pieces.handles[0];
        for (const InternalObject& o : internals) {
            laymortest::AddInternal(front, o.kind, o.x, o.y, o.x2, o.y2, o.size) = o;
        }
        const std::string path = env.Path("dialogs.dsp");
        ASSERT_EQ(SaveMarkerFile(path.c_str()), 1);
        laymortest::ResetLaymorState();
        Start(path);
        ASSERT_EQ(Marker().Items.count, 1);
    }
    static InternalObject Make(int kind, double x, double y, double x2, double y2, double size, int code)
    {
        InternalObject o;
        o.kind = kind;
        o.x = x;
        o.y = y;
        o.x2 = x2;
        o.y2 = y2;
        o.size = size;
        o.modeCode = code;
        return o;
    }
    static PieceRecord* Front() { return Marker().Pieces.handles[0]; }
    static InternalObject& At(int i) { return (*Front()->internals)[static_cast<std::size_t>(i)]; }
    platform::Point BoardAt(double x, double y) { return laymortest::BoardPixel(x, y); }
    void Click(platform::Point p)
    {
        laymortest::ClickOnBoard(ClassicLayer().BoardWindow, p);
        Pump();
    }
};

TEST_F(InternalsDialogsProgramTest, TheEditNotchDialogFallsBackToDefaultsAndKeepsStripeNumbersInRange)
{
    StartWith({});
    const MarkerState& m = Marker();
    struct Case {
        int kind;
        const char* depth;
        const char* width;
        const char* number;
        double wantDepth, wantWidth;
        int wantNumber;
    } cases[] = {{NotchV, "0", "0", "12", m.DefaultNotchDepth, m.DefaultNotchWidth, 0},
                 {NotchI, "2", "5", "3", 2.0, 0.0, 3},
                 {InternalButton, "0", "", "4", m.DefaultButtonRadius, 0.0, 4}};
    for (const Case& c : cases) {
        NotchEditState& s = NotchEdit();
        s = NotchEditState{};
        s.kind = c.kind;
        s.modeCode = MakeInternalModeCode(0, 0, c.kind == InternalButton ? OpPunch : OpCut, 0, 0);
        s.depthOrRadius = 1;
        s.width = 0.5;
        bool together = false, noMode = false;
        AnswerDialog([&](platform::Dialog& d) {
            together = d.IsDlgButtonChecked(4555) == platform::BST_CHECKED;
            noMode = d.GetDlgItem(4306) == nullptr && d.IsDlgButtonChecked(4567) != platform::BST_CHECKED &&
                     d.IsDlgButtonChecked(4308) != platform::BST_CHECKED;
            d.SetDlgItemText(4128, c.depth);
            d.SetDlgItemText(4131, c.width);
            d.SetDlgItemText(4132, c.number);
            d.SendCommand(platform::IDOK);
        });
        {
            platform::ResourceScope scope(ClassicLayer().ResourceModule);
            CEditNotchDlg dialog(nullptr, c.kind == InternalButton ? IddEditButton : IddEditNotch,
                                 ClassicLayer().ResourceModule);
            EXPECT_EQ(dialog.DoModal(), platform::IDOK);
        }
        EXPECT_DOUBLE_EQ(s.depthOrRadius, c.wantDepth) << c.kind;
        EXPECT_DOUBLE_EQ(s.width, c.wantWidth) << c.kind;
        EXPECT_EQ(GetStripeAdjustNumber(s.modeCode), c.wantNumber) << c.kind;
        if (c.kind == InternalButton) {
            EXPECT_TRUE(noMode) << "a punched button opens with no mode of its own";
            EXPECT_EQ(GetOperationMode(s.modeCode), OpNone);
        } else if (c.kind == NotchV) {
            EXPECT_TRUE(together) << "cutting time 0 of a cut notch shows Together";
        }
    }
}

TEST_F(InternalsDialogsProgramTest, BoardEditingRefusesADuplicateStripeNumberAndFreesTheLastDeletedInternal)
{
    StartWith({Make(NotchV, 10, 0, 10, 1, 0.6, MakeInternalModeCode(2, 0, OpCut, 0, 0))});
    // A new V notch with the number already taken: message 10063, the dialog again.
    int opened = 0;
    AnswerDialog([&](platform::Dialog& d) {
        ++opened;
        d.CheckDlgButton(4124, platform::BST_UNCHECKED);
        d.CheckDlgButton(4125, platform::BST_CHECKED);
        d.SetDlgItemText(4132, "2");
        d.SendCommand(platform::IDOK);
    });
    AnswerMessageBox(platform::IDOK);
    AnswerDialog([&](platform::Dialog& d) {
        ++opened;
        EXPECT_EQ(d.GetDlgItemText(4132), "2") << "opens again with the values entered";
        d.SetDlgItemText(4132, "1");
        d.SendCommand(platform::IDOK);
    });
    EditNotchOrButtonAt(BoardAt(kPlaceX + 25, kPlaceY).x, BoardAt(kPlaceX + 25, kPlaceY).y, 0);
    EXPECT_EQ(opened, 2);
    ASSERT_EQ(Front()->internalCount, 2);
    // Ordered by stripe number: the new notch (1) first.
    EXPECT_EQ(GetStripeAdjustNumber(At(0).modeCode), 1);
    EXPECT_NEAR(At(0).x, 25, 0.2);
    EXPECT_EQ(GetStripeAdjustNumber(At(1).modeCode), 2);
    // Both deleted with the dialog's Delete: the list goes.
    for (int i = 0; i < 2; ++i) {
        AnswerDialog([](platform::Dialog& d) { d.SendCommand(IdcNotchDelete); });
        EditNotchOrButtonAt(BoardAt(kPlaceX + At(0).x, kPlaceY + At(0).y).x,
                            BoardAt(kPlaceX + At(0).x, kPlaceY + At(0).y).y, 0);
    }
    EXPECT_EQ(Front()->internalCount, 0);
    EXPECT_EQ(Front()->internals, nullptr);
}

TEST_F(InternalsDialogsProgramTest, ANotchAddedOnAMirroredCopyPointsIntoThePiece)
{
    StartWith({}, true);
    AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });
    // The copy is mirrored across the marker: the piece's bottom edge lies at the top of
    // the copy (y 40), its x 10 at 60.
    const platform::Point p = BoardAt(60, 40);
    EditNotchOrButtonAt(p.x, p.y, 0);
    ASSERT_EQ(Front()->internalCount, 1);
    EXPECT_NEAR(At(0).x, 10, 0.5);
    EXPECT_NEAR(At(0).y, 0, 1e-9);
    EXPECT_GT(At(0).y2, 0.5) << "inside the piece";
}

TEST_F(InternalsDialogsProgramTest, TheInternalsDialogConvertsLinesAndCountsSequenceChanges)
{
    StartWith({Make(InternalLine, 10, 5, 10, 0, 0, MakeInternalModeCode(0, 0, OpCut, 0, 0)),
               Make(InternalLine, 20, 10, 25, 10, 0, MakeInternalModeCode(0, 0, OpCut, 0, 0)),
               Make(InternalArc, 30, 15, 0, 1.5, 2, MakeInternalModeCode(0, 0, OpCut, 0, 0))});
    PieceRecord* front = Front();
    // The first line ends on the outline: it can become an I notch, starting there.
    AnswerDialog([](platform::Dialog& d) {
        EXPECT_TRUE(d.GetDlgItem(4376)->IsWindowEnabled());
        EXPECT_FALSE(d.GetDlgItem(4374)->IsWindowEnabled());
        d.CheckDlgButton(4368, platform::BST_UNCHECKED);
        d.CheckDlgButton(4376, platform::BST_CHECKED);
        d.SendCommand(4376);
        d.SendCommand(IdcInternalsApply);
        // The second line touches no outline: no kind can be chosen.
        d.SendCommand(IdcInternalsNext);
        for (int id = 4367; id <= 4379; ++id)
            EXPECT_FALSE(d.GetDlgItem(id)->IsWindowEnabled()) << id;
        d.SendCommand(IdcInternalsNext);
        d.SendCommand(IdcInternalsInverse);
        d.SendCommand(platform::IDCANCEL);
    });
    EditPieceInternals(front);
    const MarkerState& m = Marker();
    EXPECT_EQ(At(0).kind, NotchI);
    EXPECT_DOUBLE_EQ(At(0).y, 0) << "starts on the outline";
    EXPECT_NEAR(At(0).y2, 5, 1e-9) << "as deep as the line was long";
    EXPECT_DOUBLE_EQ(At(0).size, 0.0) << "an I notch has no width";
    EXPECT_DOUBLE_EQ(At(2).size, -2) << "inverse runs the arc the other way";
    EXPECT_EQ(m.MarkerModified, 1);

    // Forward alone counts as a change.
    Marker().MarkerModified = 0;
    AnswerDialog([](platform::Dialog& d) {
        d.SendCommand(IdcInternalsNext);
        d.SendCommand(IdcInternalsForward);
        d.SendCommand(platform::IDCANCEL);
    });
    EditPieceInternals(front);
    EXPECT_EQ(At(0).kind, InternalLine) << "the second line moved one step earlier";
    EXPECT_EQ(Marker().MarkerModified, 1);
    EXPECT_EQ(InternalsEdit().CurrentInternalsPiece, nullptr);
}

TEST_F(InternalsDialogsProgramTest, ThePreviewZoomsWithShiftAndCtrlAndAClickPicksAndPendingEditsAreAsked)
{
    StartWith({Make(InternalButton, 10, 10, 1, 0, 0, MakeInternalModeCode(0, 0, OpDrill, 0, 0)),
               Make(InternalButton, 30, 20, 1, 0, 0, MakeInternalModeCode(0, 0, OpDrill, 0, 0))});
    std::vector<double> zooms;
    int shownAfterClick = -1, ink = 0, red = 0;
    AnswerMessageBox(platform::IDNO);
    AnswerDialog([&](platform::Dialog& d) {
        auto& dialog = dynamic_cast<CSpecialsDlg&>(d);
        // The preview: the outline and the buttons, the shown one in red.
        const platform::Bitmap picture = GrabWidgetOf(*d.GetDlgItem(IdcInternalsPreview));
        ink = InkPixels(picture);
        for (std::uint32_t c : picture.pixels)
            red += ((c >> 16) & 0xFF) > 200 && ((c >> 8) & 0xFF) < 60 && (c & 0xFF) < 60;
        const platform::Rect frame = d.GetDlgItem(IdcInternalsPreview)->GetWindowRect();
        const platform::Point centre{(frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2};
        platform::MouseEvent e;
        e.kind = platform::MouseEvent::LDown;
        e.pt = centre;
        for (unsigned keys : {platform::MK_SHIFT, platform::MK_SHIFT, platform::MK_CONTROL}) {
            e.flags = keys;
            dialog.OnMouse(e);
            zooms.push_back(dialog.Zoom());
        }
        // A click near the second button's place in the whole-piece view picks it.
        e.flags = 0;
        e.pt = {frame.left + (frame.right - frame.left) * 3 / 4, frame.top + (frame.bottom - frame.top) / 3};
        dialog.OnMouse(e);
        shownAfterClick = InternalsEdit().CurrentInternalIndex;
        // An edit pending: stepping on asks 10235 first (No keeps the internal as it was).
        d.SetDlgItemText(IdcInternalsSize, "3");
        d.SendCommand(IdcInternalsSize, platform::EN_CHANGE);
        d.SendCommand(IdcInternalsNext);
        d.SendCommand(platform::IDCANCEL);
    });
    EditPieceInternals(Front());
    EXPECT_GT(ink, 200);
    EXPECT_GT(red, 10);
    ASSERT_EQ(zooms.size(), 3u);
    EXPECT_NEAR(zooms[0], 0.2, 1e-12);
    EXPECT_NEAR(zooms[1], 0.44, 1e-12);
    EXPECT_EQ(zooms[2], 0.0);
    EXPECT_EQ(shownAfterClick, 1);
    EXPECT_DOUBLE_EQ(At(1).x2, 1.0) << "No: the radius stays";
    EXPECT_EQ(Marker().MarkerModified, 0);
}

TEST_F(InternalsDialogsProgramTest, SetAndSortReorderTheCuttingSequenceAndDeletingTheLastEndsTheDialog)
{
    StartWith({Make(InternalButton, 35, 25, 1, 0, 0, MakeInternalModeCode(0, 0, OpDrill, 0, 3)),
               Make(InternalLine, 5, 5, 10, 5, 0, MakeInternalModeCode(0, 0, OpCut, 0, 1)),
               Make(InternalCircle, 20, 15, 0, 0, 2, MakeInternalModeCode(0, 0, OpCut, 0, 2))});
    AnswerDialog([](platform::Dialog& d) {
        d.SetDlgItemText(IdcInternalsPosition, "3");
        d.SendCommand(IdcInternalsPosition, platform::EN_CHANGE);
        EXPECT_TRUE(d.GetDlgItem(IdcInternalsSet)->IsWindowEnabled());
        d.SendCommand(IdcInternalsSet);
        EXPECT_EQ(d.GetDlgItemText(IdcInternalsPosition), "3") << "the moved internal stays shown";
        d.SendCommand(platform::IDCANCEL);
    });
    EditPieceInternals(Front());
    EXPECT_EQ(At(0).kind, InternalLine);
    EXPECT_EQ(At(1).kind, InternalCircle);
    EXPECT_EQ(At(2).kind, InternalButton);
    EXPECT_EQ(Marker().MarkerModified, 1) << "Set counts as a change";

    Marker().MarkerModified = 0;
    AnswerDialog([](platform::Dialog& d) {
        d.SendCommand(IdcInternalsSort);
        d.SendCommand(platform::IDCANCEL);
    });
    EditPieceInternals(Front());
    EXPECT_EQ(GetCutTime(At(0).modeCode), 1) << "sorted by cutting time first";
    EXPECT_EQ(GetCutTime(At(2).modeCode), 3);
    EXPECT_EQ(Marker().MarkerModified, 1);

    AnswerDialog([](platform::Dialog& d) {
        for (int i = 0; i < 3; ++i)
            d.SendCommand(IdcInternalsDelete);
    });
    EditPieceInternals(Front());
    EXPECT_EQ(Front()->internalCount, 0);
    EXPECT_EQ(Front()->internals, nullptr);
}

TEST_F(InternalsDialogsProgramTest, TheBoardTextToolOpensTheDialogAtTheClickedPointOfThePiece)
{
    StartWith({});
    ASSERT_TRUE(Press(5016));
    CDoublePt anchor;
    AnswerDialog([&](platform::Dialog& d) {
        auto& text = dynamic_cast<CTextDlg&>(d);
        ASSERT_GE(text.CurrentText(), 0);
        anchor = text.Texts()[text.CurrentText()].Rect().GetAnchor();
        d.SendCommand(platform::IDCANCEL);
    });
    Click(BoardAt(kPlaceX + 12, kPlaceY + 9));
    EXPECT_NEAR(anchor.x, 12, 0.5);
    EXPECT_NEAR(anchor.y, 9, 0.5);
}

TEST_F(InternalsDialogsProgramTest, TheTextDialogShowsTheLabelAsDescriptionWithEditingOff)
{
    StartWith({});
    Front()->labelX = 20;
    Front()->labelY = 15;
    Front()->labelHeight = 2;
    bool checked = false;
    AnswerDialog([&](platform::Dialog& d) {
        auto& text = dynamic_cast<CTextDlg&>(d);
        ASSERT_EQ(text.Texts().GetSize(), 2) << "the label and the new empty text";
        text.SelectText(1);
        text.SelectText(0);
        checked = d.GetDlgItemText(IdcTextEdit) == "DESCRIPTION" &&
                  !d.GetDlgItem(IdcTextEdit)->IsWindowEnabled() &&
                  !d.GetDlgItem(IdcTextRemove)->IsWindowEnabled() &&
                  !d.GetDlgItem(IdcTextRemoveAll)->IsWindowEnabled() &&
                  !d.GetDlgItem(IdcTextQuality)->IsWindowEnabled();
        d.SendCommand(IdcTextRemove);
        EXPECT_EQ(text.Texts().GetSize(), 2) << "the label cannot be removed";
        // A press on the label in the preview picks it and puts the pointer on its centre; a
        // drag moves it; a release outside the pane makes no final move.
        const platform::Rect pane = d.GetDlgItem(IdcTextPreview)->GetWindowRect();
        text.SelectText(-1);
        const CDoublePt centre = text.Texts()[0].Rect().GetCentre();
        platform::MouseEvent e;
        e.kind = platform::MouseEvent::LDown;
        // Find the label's pixel through a hit test over the pane.
        platform::Point at{-1, -1};
        for (int y = 0; y < pane.Height() && at.x < 0; y += 2)
            for (int x = 0; x < pane.Width() && at.x < 0; x += 2)
                if (text.HitTestTexts({x, y}, 0) == 0)
                    at = {x, y};
        ASSERT_GE(at.x, 0);
        e.pt = {pane.left + at.x, pane.top + at.y};
        text.OnMouse(e);
        EXPECT_EQ(text.CurrentText(), 0);
        const platform::Point cursor = platform::LastCursorPosition();
        e.kind = platform::MouseEvent::Move;
        e.pt = {pane.left + cursor.x + 20, pane.top + cursor.y};
        text.OnMouse(e);
        const CDoublePt moved = text.Texts()[0].Rect().GetCentre();
        EXPECT_GT(moved.x, centre.x) << "dragged to the right";
        e.kind = platform::MouseEvent::LUp;
        e.pt = {pane.left - 50, pane.top - 50};
        text.OnMouse(e);
        EXPECT_EQ(text.Texts()[0].Rect().GetCentre(), moved) << "released outside: no final move";
        d.SendCommand(platform::IDCANCEL);
    });
    EditPieceTexts(0);
    EXPECT_TRUE(checked);
}

}  // namespace
