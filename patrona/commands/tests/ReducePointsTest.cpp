// Point reduction: the points a straight edge does not need go, grade points stay unless
// allowed to go, short internal contours are deleted in the second mode; the dialog's
// checks of its two values and the command's undo step.

#include <gtest/gtest.h>

#include <cstdio>

#include "patrona/commands/ReducePoints.h"
#include "patrona/commands/tests/PieceCommandTestEnv.h"
#include "patrona/dialogs/ToleranceDlg.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/piece/DesignContext.h"
#include "platform/keys.h"
#include "platform/profile.h"

namespace {

// Calls the reduction functions directly, then goes through the dialog and the command. The
// helpers build a box with a known surplus of points and count what is left, and Setting reads
// back what the dialog saved.
class ReducePointsTest : public PieceCommandTest {
protected:
    void TearDown() override
    {
        // The dialog test installs a source that refers to its loop variable. It must be gone
        // before another test asks for the modifiers, or it would read a dead object.
        platform::SetHeldKeyModifiersSource({});
        PieceCommandTest::TearDown();
    }
    // A 20 x 10 box whose top edge carries 19 more points; grade decides their flag.
    static Celement* DenseBox(int grade)
    {
        PieceBuilder b;
        b.Point(0, 0, 1).Point(0, 10, 1);
        // x runs from 1 to 19, so with the four corners the piece has 23 points.
        for (int i = 1; i < 20; ++i)
            b.Point(i, 10, grade);
        b.Point(20, 10, 1).Point(20, 0, 1);
        return b.AsNewPiece().OnBoard().Current().Add();
    }
    static int GradePoints(const Celement& piece)
    {
        int n = 0;
        for (int i = 0; i < piece.GetPointCount(); ++i)
            n += piece.GetPointAt(i)->IsGradePoint() ? 1 : 0;
        return n;
    }
    static int Contours(const Celement& piece)
    {
        int n = 0;
        // Walks the whole list of internal elements and counts contours by their dynamic type, so
        // elements of other kinds do not disturb the count.
        for (const Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial())
            n += dynamic_cast<const CspContour*>(s) ? 1 : 0;
        return n;
    }
    static std::string Setting(const char* key)
    {
        // The default "-" keeps a missing key apart from a saved number.
        return platform::GetProfileString(platform::kVelmoraIni, "Patrona", key, "-");
    }
};

TEST_F(ReducePointsTest, AStraightEdgeLosesItsSurplusPointsAndGradePointsStayWhenKept)
{
    const struct {
        // Ungraded surplus points go even when grade points must stay, which leaves the 4 corners.
        // Graded ones all stay (23) until mayRemove is 1, and then 4 are left again.
        int grade, mayRemove, left;
    } cases[] = {{0, 0, 4}, {1, 0, 23}, {1, 1, 4}};
    for (const auto& c : cases) {
        Design().PieceArray->DeleteAll();
        Celement* piece = DenseBox(c.grade);
        ASSERT_EQ(piece->GetPointCount(), 23);
        const int grades = GradePoints(*piece);
        // The surplus points lie exactly on the line y = 10, so their distance from the straight
        // edge is 0 and any positive tolerance covers it.
        ReduceSettings().ReduceTolerance = 0.05;
        ReduceSettings().ReduceMinimalLine = 0.05;
        // The step is opened here, around the call, so that Undo below has something to take back.
        GetUndoManager()->BeginStep(60014, 1);
        EXPECT_TRUE(ReducePointsInScope(ReduceCurrentPiece, c.mayRemove, 0));
        GetUndoManager()->EndStep();
        EXPECT_EQ(piece->GetPointCount(), c.left) << c.grade << c.mayRemove;
        if (!c.mayRemove) {
            EXPECT_EQ(GradePoints(*piece), grades);
        }
        Undo();
        // The piece is looked up again, so the check does not rest on the old pointer outliving
        // the undo.
        EXPECT_EQ(At(0)->GetPointCount(), 23);
    }
}

TEST_F(ReducePointsTest, TheSecondModeDeletesInternalContoursShorterThanTheMinimalLength)
{
    Celement* piece = Box(0, 0, 20, 20);
    // The comparison is strict: a length equal to the limit of 3.0 is not shorter than it.
    AddInternalContour(*piece, {{2, 2}, {5, 2}}, false);          // 3: kept at exactly 3
    AddInternalContour(*piece, {{2, 5}, {3, 5}, {3, 6}}, false);  // 2: deleted
    // The closing side from (9, 9) back to (8, 8) adds 1.41 to 1 + 1. Measured as an open line it
    // would be 2 and would go.
    AddInternalContour(*piece, {{8, 8}, {9, 8}, {9, 9}}, true);   // 3.41 closed: kept
    AddInternalContour(*piece, {{12, 12}}, false);                // one point: deleted
    ASSERT_EQ(Contours(*piece), 4);
    // Even the one-point contour survives, so a limit below the design tolerance switches the
    // deletion off instead of being compared with the lengths.
    EXPECT_FALSE(RemoveShortInternalContours(*piece, Design().Tolerance / 2));
    EXPECT_EQ(Contours(*piece), 4);
    EXPECT_TRUE(RemoveShortInternalContours(*piece, 3.0));
    EXPECT_EQ(Contours(*piece), 2);
    // The result tells whether something was deleted; a second run with the same limit finds
    // nothing more.
    EXPECT_FALSE(RemoveShortInternalContours(*piece, 3.0));
}

TEST_F(ReducePointsTest, TheSecondModeLeavesInternalScopesAloneAndNoStep)
{
    Celement* piece = Box(0, 0, 20, 20);
    AddInternalContour(*piece, {{2, 5}, {3, 5}}, false);
    // The contour is 1 long, far below this limit, so only the scope can be what protects it.
    ReduceSettings().ReduceMinimalLine = 3.0;
    const int steps = Steps();
    for (int scope : {ReduceInternalContours, ReduceSelectedRange}) {
        GetUndoManager()->BeginStep(60014, 1);
        EXPECT_FALSE(ReducePointsInScope(scope, 0, 1));
        // A false result means nothing changed, and the caller then drops the step it opened. That
        // is why the step count below is the same as before.
        GetUndoManager()->CancelStep();
    }
    EXPECT_EQ(Contours(*piece), 1);
    EXPECT_EQ(Steps(), steps);
}

TEST_F(ReducePointsTest, TheDialogRefusesBadValuesAndCtrlKeepsTheSettings)
{
    Box(0, 0, 20, 20);
    const double tol = Design().Tolerance;
    // Each case: typed tolerance and minimal distance, Ctrl, closes, the fields after OK.
    const struct {
        // A refused value is replaced in its own field while a good one beside it stays: "0"
        // becomes 0.015 and "0.5" is kept, "0.001" is raised to the design tolerance and "0.1" is
        // kept. Unreadable text is treated like a value that is too small.
        const char *tolerance, *minimal;
        bool ctrl, closes;
        double shownTolerance, shownMinimal;
    } cases[] = {
        {"0", "0.5", false, false, 0.015, 0.5}, {"0.1", "0.001", false, false, 0.1, tol},
        {"x", "y", false, false, 0.015, tol},   {"0.2", "0.4", true, true, 0.2, 0.4},
        {"0.1", "0.3", false, true, 0.1, 0.3},
    };
    for (const auto& c : cases) {
        // Both settings are written anew for each case, so a value saved by one case cannot pass
        // for the result of the next, and an untouched setting is recognised by "0.050".
        platform::WriteProfileString(platform::kVelmoraIni, "Patrona", "Tolerance", "0.050");
        platform::WriteProfileString(platform::kVelmoraIni, "Patrona", "MinimalLine", "0.050");
        platform::SetHeldKeyModifiersSource([&] { return c.ctrl ? unsigned(platform::MK_CONTROL) : 0u; });
        std::string shownTolerance, shownMinimal;
        platform::headless::PushDialogHandler([&](platform::Dialog& d) {
            EXPECT_EQ(d.IsDlgButtonChecked(CToleranceDlg::KeepGradePoints), platform::BST_CHECKED);
            // The scope constant serves as the button's id too; the same value is passed to
            // ReducePointsInScope.
            EXPECT_EQ(d.IsDlgButtonChecked(ReduceCurrentPiece), platform::BST_CHECKED);
            d.SetDlgItemText(CToleranceDlg::ToleranceEdit, c.tolerance);
            d.SetDlgItemText(CToleranceDlg::MinimalLineEdit, c.minimal);
            d.SendCommand(platform::IDOK);
            // Read only after OK, because a refused OK is what writes the replacement values into
            // the fields.
            shownTolerance = d.GetDlgItemText(CToleranceDlg::ToleranceEdit);
            shownMinimal = d.GetDlgItemText(CToleranceDlg::MinimalLineEdit);
            // A refused OK leaves the dialog open, so Cancel has to end DoModal.
            if (!c.closes)
                d.SendCommand(platform::IDCANCEL);
        });
        CToleranceDlg dialog;
        const int result = dialog.DoModal();
        EXPECT_EQ(result == platform::IDOK, c.closes) << c.tolerance;
        if (!c.closes) {
            EXPECT_EQ(shownTolerance, FormatLength(c.shownTolerance)) << c.tolerance;
            EXPECT_EQ(shownMinimal, FormatLength(c.shownMinimal)) << c.tolerance;
            continue;
        }
        EXPECT_DOUBLE_EQ(dialog.Tolerance(), c.shownTolerance);
        EXPECT_DOUBLE_EQ(dialog.MinimalLine(), c.shownMinimal);
        EXPECT_EQ(dialog.CtrlHeld(), c.ctrl ? 1 : 0);
        char expected[32];
        // Settings are saved with three decimals: an accepted 0.1 is stored as "0.100", while with
        // Ctrl held the old "0.050" remains although the dialog itself returns 0.2.
        std::snprintf(expected, sizeof expected, "%.3f", c.shownTolerance);
        EXPECT_EQ(Setting("Tolerance"), c.ctrl ? "0.050" : expected) << c.tolerance;
    }
}

TEST_F(ReducePointsTest, TheCommandIsOneStepAndWantsAPieceBesidesTheTemplate)
{
    EXPECT_FALSE(State(ReducePointsCommand).enabled);
    DenseBox(0);
    EXPECT_TRUE(State(ReducePointsCommand).enabled);
    platform::headless::PushDialogHandler([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });
    const int steps = Steps();
    ASSERT_TRUE(CommandTable().Run(ReducePointsCommand));
    EXPECT_EQ(At(0)->GetPointCount(), 4);
    EXPECT_EQ(Steps(), steps + 1);
    // Cancel makes no step.
    platform::headless::PushDialogHandler([](platform::Dialog& d) { d.SendCommand(platform::IDCANCEL); });
    // Run returns true for a cancelled dialog too; it does not say that a piece changed.
    ASSERT_TRUE(CommandTable().Run(ReducePointsCommand));
    EXPECT_EQ(Steps(), steps + 1);
    // A single undo brings back all 19 points, since the cancelled run put nothing on top of the
    // reduction.
    Undo();
    EXPECT_EQ(At(0)->GetPointCount(), 23);
}

}  // namespace
