// Axis commands through the command table, the angle dialog's fields, and the label box
// against the base line.

#include <cmath>

#include "patrona/commands/AxisCommands.h"
#include "patrona/commands/tests/PieceCommandTestEnv.h"
#include "patrona/dialogs/AngleChordDlg.h"
#include "patrona/edittools/PieceLabelBox.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/internals/SpecialFactory.h"
#include "patrona/piece/Axis.h"
#include "patrona/testing/PieceBuilder.h"

namespace {

using platform::Dialog;

// Drives axis creation and deletion through the command table on one five-point piece, and tests
// the angle dialog and the label functions by direct calls. The piece is (0,0), (0,5), (0,10),
// (10,10), (10,0), so points 1 and 2 lie on the left side. A test selects points, queues a dialog
// answer before any command that opens one, runs the command, then reads the result back through
// Axes() and Steps(). Axes() searches the piece in the array afresh, so it also sees the state
// after an undo.
class AxisCommandsTest : public PieceCommandTest {
protected:
    void SetUp() override
    {
        PieceCommandTest::SetUp();
        piece = PieceBuilder({{0, 0}, {0, 5}, {0, 10}, {10, 10}, {10, 0}})
                    .AsNewPiece()
                    .Grade(1)
                    .OnBoard()
                    .Current()
                    .Add();
    }
    std::vector<Caxe*> Axes() const
    {
        std::vector<Caxe*> out;
        for (int i = 0; i < At(0)->GetPointCount(); ++i)
            for (CAttachedObject* o = At(0)->GetPointAt(i)->GetFirstAttached(); o; o = o->GetNextAttached())
                if (auto* axis = dynamic_cast<Caxe*>(o))
                    out.push_back(axis);
        return out;
    }
    // Flags only the two end points and marks them as the ends of the range. Flags from an earlier
    // call are not cleared here.
    void SelectRange(int a, int b)
    {
        for (int i : {a, b})
            piece->GetPointAt(i)->SetSelected(1);
        piece->SetMarkedPointA(piece->GetPointAt(a));
        piece->SetMarkedPointB(piece->GetPointAt(b));
    }
    Celement* piece = nullptr;
};

// A span between neighbouring points is refused only when the command runs: the row still reports
// enabled, but no axis appears and no undo step is left.
TEST_F(AxisCommandsTest, AnAxisSpansTheSelectedRangeButNotNeighbours)
{
    SelectRange(1, 2);
    EXPECT_TRUE(State(AxisCmdAddBetween).enabled);
    CommandTable().Run(AxisCmdAddBetween);
    EXPECT_TRUE(Axes().empty());
    EXPECT_EQ(Steps(), 0);
    SelectRange(0, 3);
    CommandTable().Run(AxisCmdAddBetween);
    ASSERT_EQ(Axes().size(), 1u);
    // The span counts contour steps between the two ends, here from point 0 to point 3.
    EXPECT_EQ(Axes()[0]->GetSpan(), 3);
    EXPECT_TRUE(Axes()[0]->IsSelected());
    // The selection passes from the points to the new axis.
    EXPECT_FALSE(piece->GetPointAt(0)->IsSelected());
    // Comparing the masked value with the mask itself requires both bits to be set; a plain
    // non-zero test would pass with one.
    EXPECT_EQ(Design().ShowModeInternal & 0x1004u, 0x1004u);
    EXPECT_EQ(Steps(), 1);
    Undo();
    EXPECT_TRUE(Axes().empty());
}

// The first run has a selected axis and no selected points, so only that axis goes. The second has
// no selected axis, but points 0 and 3 are the ends of the remaining one, which is enough.
TEST_F(AxisCommandsTest, DeleteTakesSelectedAxesAndThoseEndingOnSelectedPoints)
{
    Caxe* kept = CreateAxisBetween(piece->GetPointAt(0), piece->GetPointAt(3), *piece);
    Caxe* picked = CreateAxisBetween(piece->GetPointAt(1), piece->GetPointAt(4), *piece);
    picked->SetSelected(piece->GetPointAt(1), piece, 1, 1);
    EXPECT_TRUE(State(AxisCmdDelete).enabled);
    CommandTable().Run(AxisCmdDelete);
    ASSERT_EQ(Axes().size(), 1u);
    EXPECT_EQ(Axes()[0], kept);
    for (int i : {0, 3})
        piece->GetPointAt(i)->SetSelected(1);
    CommandTable().Run(AxisCmdDelete);
    EXPECT_TRUE(Axes().empty());
    EXPECT_FALSE(State(AxisCmdDelete).enabled);
}

// Angle 0 from (0,5) runs along x and meets the right side at (10,5), between points 3 and 4. The
// new point therefore comes after point 1, whose index stays valid below. Point and axis share one
// undo step.
TEST_F(AxisCommandsTest, ALineAtTheTypedAngleEndsInANewPointWithAnAxis)
{
    piece->GetPointAt(1)->SetSelected(1);
    platform::headless::PushDialogHandler([](Dialog& d) {
        d.SetDlgItemText(CAngleChordDlg::AngleEdit, "0");
        d.SendCommand(platform::IDOK);
    });
    CommandTable().Run(AxisCmdShootAtAngle);
    ASSERT_EQ(piece->GetPointCount(), 6);
    const std::vector<Caxe*> axes = Axes();
    ASSERT_EQ(axes.size(), 1u);
    const CContourPoint* end = axes[0]->GetEndPoint(*piece->GetPointAt(1), *piece);
    ASSERT_NE(end, nullptr);
    EXPECT_NEAR(end->GetX(), 10, 1e-9);
    EXPECT_NEAR(end->GetY(), 5, 1e-9);
    EXPECT_TRUE(axes[0]->IsSelected());  // the new axes stay selected outside the axis tool
    EXPECT_EQ(Steps(), 1);
}

TEST_F(AxisCommandsTest, TheAngleDialogKeepsAngleAndChordInStep)
{
    CAngleChordDlg* seen = nullptr;
    // Starts as true so that the check below fails if the handler never runs.
    bool okAfterLongChord = true;
    std::string chordShown;
    platform::headless::PushDialogHandler([&](Dialog& d) {
        d.SetDlgItemText(CAngleChordDlg::AngleEdit, "60");
        // The dialog recalculates on the change notification, which the test sends itself after
        // setting the text.
        d.SendCommand(CAngleChordDlg::AngleEdit, platform::EN_CHANGE);
        chordShown = d.GetDlgItemText(CAngleChordDlg::ChordEdit);
        // With a leg of 10 the longest chord is 2 x 10 = 20, and reaching that limit already
        // disables OK.
        d.SetDlgItemText(CAngleChordDlg::ChordEdit, "20");
        d.SendCommand(CAngleChordDlg::ChordEdit, platform::EN_CHANGE);
        okAfterLongChord = d.GetDlgItem(platform::IDOK)->IsWindowEnabled();
        // A valid angle must enable OK again, or the dialog could not end with IDOK. 270 comes
        // back as 270 - 360 = -90.
        d.SetDlgItemText(CAngleChordDlg::AngleEdit, "270");
        d.SendCommand(CAngleChordDlg::AngleEdit, platform::EN_CHANGE);
        d.SendCommand(platform::IDOK);
        seen = dynamic_cast<CAngleChordDlg*>(&d);
    });
    CAngleChordDlg dialog(0, 0, 10, 0, nullptr, "Turn", 0);
    ASSERT_EQ(dialog.DoModal(), platform::IDOK);
    EXPECT_EQ(seen, &dialog);
    EXPECT_EQ(chordShown, "10");  // 2 L sin(30)
    EXPECT_FALSE(okAfterLongChord);
    EXPECT_EQ(dialog.Angle(), -90);
}

// An angle that is no number disables OK, and OK does not close on it.
TEST_F(AxisCommandsTest, TheAngleDialogRefusesAnAngleThatIsNoNumber)
{
    // strtod would take "nan", "inf" and "0x10" as numbers and read 1.5 from "1.5x", so the dialog
    // has to be stricter than that.
    for (const char* text : {"1.5x", "nan", "0x10", "inf"}) {
        SCOPED_TRACE(text);
        bool okEnabled = true, ended = true;
        platform::headless::PushDialogHandler([&](Dialog& d) {
            d.SetDlgItemText(CAngleChordDlg::AngleEdit, text);
            d.SendCommand(CAngleChordDlg::AngleEdit, platform::EN_CHANGE);
            okEnabled = d.GetDlgItem(platform::IDOK)->IsWindowEnabled();
            d.SendCommand(platform::IDOK);
            // Read before Cancel, which ends the dialog in any case.
            ended = d.ModalEnded();
            d.SendCommand(platform::IDCANCEL);
        });
        CAngleChordDlg dialog(0, 0, 10, 0, nullptr, "Turn", 30);
        EXPECT_EQ(dialog.DoModal(), platform::IDCANCEL);
        EXPECT_FALSE(okEnabled);
        EXPECT_FALSE(ended);
        // The refused text leaves the angle at the 30 given to the constructor.
        EXPECT_EQ(dialog.Angle(), 30);
    }
}

// Places a label at (5,5) and adds two base lines: one 0.4 long that stays within the 0.9 wide
// box, and one from y = 0 to y = 10 that passes through it. Only the second drags the label along.
TEST_F(AxisCommandsTest, TheLabelMovesWithABaseLineOnlyWhenItCrossesTheBox)
{
    EXPECT_EQ(FirstBaseLineCrossesLabel(*piece), 0);
    const double label[4] = {1.0, 5.0, 5.0, 0.0};  // one line "" : 0.9 along, 0.6 across
    piece->SetExtraValues(label);
    auto add = [&](double x1, double y1, double x2, double y2) {
        CSpecialData data;
        data.x = x1, data.y = y1, data.value3 = x2, data.value4 = y2;
        CspBaseLine line(data);
        return piece->AddSpecial(&line, 0, 0, 0, 0);
    };
    Cspecial_list* inside = add(4.8, 5.0, 5.2, 5.0);
    EXPECT_EQ(BaseLineCrossesLabel(*piece, *inside), 0);
    MoveLabelWithBaseLine(piece, inside, 1, 1);
    EXPECT_EQ(piece->GetExtraValues()[1], 5.0);
    Cspecial_list* across = add(5.0, 0.0, 5.0, 10.0);
    EXPECT_EQ(BaseLineCrossesLabel(*piece, *across), 1);
    MoveLabelWithBaseLine(piece, across, 1, 2);
    // Entries 1 and 2 hold the label's position: moving by (1, 2) takes (5,5) to (6,7).
    EXPECT_EQ(piece->GetExtraValues()[1], 6.0);
    EXPECT_EQ(piece->GetExtraValues()[2], 7.0);
    EXPECT_EQ(FirstBaseLineCrossesLabel(*piece), 0);  // the first one lies inside
}

}  // namespace
