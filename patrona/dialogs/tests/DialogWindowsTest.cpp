// The windows of the cut into strips and swap contours dialogs as a person uses them:
// controls show what the dialog holds, clicks and typing follow its rules, OK reaches it,
// Cancel changes nothing.

#include <gtest/gtest.h>

#include <cmath>
#include <span>
#include <vector>

#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/CutStripsDlg.h"
#include "patrona/dialogs/DialogWindows.h"
#include "patrona/dialogs/LengthTableDlg.h"
#include "patrona/dialogs/SeamCornerDlg.h"
#include "patrona/geomops/ContourLength.h"
#include "patrona/dialogs/SwapContoursDlg.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/notches/SeamValues.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/tests/PieceTestEnv.h"
#include "patrona/testing/DialogInput.h"
#include "patrona/testing/PieceBuilder.h"

namespace {

using platform::Dialog;
using platform::headless::PendingDialogHandlers;

// Plays scripts into modal windows and then checks the model. A test queues its script with
// AnswerDialog first and then calls the command that opens the window, because that call returns
// only after the window has closed. The flag handed back tells afterwards whether the script ran,
// and a script that never ran also shows up as pending in TearDown. Results are read from the
// shared design, the piece's points and the undo manager's step count, so a test covers both the
// window's rules and what OK or Cancel leaves behind.
class DialogWindowsTest : public PieceModelFixture {
protected:
    void SetUp() override
    {
        PieceModelFixture::SetUp();
        CreateUndoManager();
    }
    void TearDown() override
    {
        // A script still pending here means that a window the test counted on never opened.
        EXPECT_EQ(PendingDialogHandlers(), 0);
        PieceModelFixture::TearDown();
    }
    // The piece is added to the design and made current, since commands such as OnCutStrips take
    // no piece argument.
    static Celement* CurrentPiece(const Points& points)
    {
        return PieceBuilder(points).AsNewPiece().Current().Add();
    }
    static int PieceCount() { return Design().PieceArray->GetSize(); }
};

// The first OK comes with the spacing still at zero and must leave the window open; the second
// comes after a spacing of 4 is typed and ends it. Both go through the same open window, so the
// refusal must not spoil the later cut.
TEST_F(DialogWindowsTest, TheCutStripsWindowChecksTheSpacingAndCuts)
{
    CurrentPiece({{0, 0}, {0, 5}, {10, 5}, {10, 0}});
    int told = 0;
    // The hook stands in for the message box, so a refusal is counted and answered at once instead
    // of waiting for a user.
    ModelHooks().AppMessageBox = [&](const std::string&, int) {
        ++told;
        return platform::IDOK;
    };
    auto ran = AnswerDialog([&](Dialog& d) {
        // The expected text comes from FormatLength, so the check holds whatever format that
        // function gives lengths.
        for (int id : {CCutStripsDlg::DistanceEdit, CCutStripsDlg::SpacingEdit, CCutStripsDlg::SeamEdit})
            EXPECT_EQ(d.GetDlgItemText(id), FormatLength(0.0));
        // A spacing of nothing is refused with a message and the window stays.
        d.SendCommand(platform::IDOK);
        EXPECT_FALSE(d.ModalEnded());
        EXPECT_EQ(told, 1);
        DlgType(d, CCutStripsDlg::SpacingEdit, FormatLength(4.0));
        d.SendCommand(platform::IDOK);
        EXPECT_TRUE(d.ModalEnded());
    });
    EXPECT_EQ(OnCutStrips(), 1);
    EXPECT_TRUE(*ran);
    // The side of 10 holds two full spacings of 4 and a rest of 2, which makes three pieces.
    EXPECT_EQ(PieceCount(), 3);
    // The whole cut is one undo step, though it turns one piece into three.
    EXPECT_EQ(GetUndoManager()->GetStepCount(), 1);
}

// The spacing is valid from the start, so the refusal can come only from the seam. Just the seam
// is typed again before the second OK, which means the spacing must survive the refused attempt.
TEST_F(DialogWindowsTest, TheCutStripsWindowCutsOnlyWithLengthsThatADrawingHolds)
{
    CurrentPiece({{0, 0}, {0, 5}, {10, 5}, {10, 0}});
    int told = 0;
    ModelHooks().AppMessageBox = [&](const std::string&, int) {
        ++told;
        return platform::IDOK;
    };
    auto ran = AnswerDialog([&](Dialog& d) {
        DlgType(d, CCutStripsDlg::SpacingEdit, FormatLength(4.0));
        // 1e308 still fits in a double, so it reads as a finite number; it has to be turned down
        // for its size and not as bad text.
        DlgType(d, CCutStripsDlg::SeamEdit, "1e308");
        d.SendCommand(platform::IDOK);
        EXPECT_FALSE(d.ModalEnded());
        EXPECT_EQ(told, 1);
        DlgType(d, CCutStripsDlg::SeamEdit, FormatLength(1.0));
        d.SendCommand(platform::IDOK);
        EXPECT_TRUE(d.ModalEnded());
    });
    EXPECT_EQ(OnCutStrips(), 1);
    EXPECT_TRUE(*ran);
    ASSERT_EQ(PieceCount(), 3);
    for (int i = 0; i < PieceCount(); ++i) {
        const Celement* strip = Design().PieceArray->GetAt(i);
        // The absolute value is compared, so a huge width of either sign would fail; the small
        // margin allows for rounding.
        for (int k = 0; k < strip->GetPointCount(); ++k)
            EXPECT_LE(std::fabs(strip->GetPointAt(k)->GetSeamWidth()), 1.0 + 1e-9) << i << ' ' << k;
    }
}

// A usable spacing is typed first, so it is Cancel and not a refused value that prevents the cut.
TEST_F(DialogWindowsTest, CancellingTheCutStripsWindowKeepsThePiece)
{
    CurrentPiece({{0, 0}, {0, 5}, {10, 5}, {10, 0}});
    auto ran = AnswerDialog([](Dialog& d) {
        DlgType(d, CCutStripsDlg::SpacingEdit, FormatLength(4.0));
        d.SendCommand(platform::IDCANCEL);
    });
    EXPECT_EQ(OnCutStrips(), 0);
    EXPECT_TRUE(*ran);
    EXPECT_EQ(PieceCount(), 1);
    // Both counters matter: Cancel may neither leave a step open, which later changes could fall
    // into, nor record an empty one.
    EXPECT_EQ(GetUndoManager()->IsStepOpen(), 0);
    EXPECT_EQ(GetUndoManager()->GetStepCount(), 0);
}

// Adds an open contour of five points above the top edge of a 10 x 10 square. The swap tool is
// started last, once the piece and its contour exist, so the tests need only click.
class SwapWindowsTest : public DialogWindowsTest {
protected:
    void SetUp() override
    {
        DialogWindowsTest::SetUp();
        piece = CurrentPiece({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
        auto line = MakePiece({{-2, 10}, {0, 12}, {5, 14}, {10, 12}, {12, 10}});
        // The list holds bare pointers to the points of line, so line has to stay alive while they
        // are read.
        std::vector<const CContourPoint*> list;
        for (int i = 0; i < line->GetPointCount(); ++i)
            list.push_back(line->GetPointAt(i));
        CspContour c(std::span<const CContourPoint* const>(list), false, nullptr, 10001, -1, "");
        piece->AddSpecial(&c, 0, 0, 0, 0);
        OnSwapContours();
    }
    static void Pick(double x, double y) { SwapContoursClick(x, y, 0.3); }
    Celement* piece = nullptr;
};

// The first two clicks pick the ends of run A on the square's top edge, the next two the ends of
// run B on the inner contour. The windows open from within the clicks, so the outer script is
// queued before the first of them.
TEST_F(SwapWindowsTest, TheSwapWindowAdjustsTheEndsAndSwaps)
{
    using S = CSwapContoursDlg;
    using E = CSwapEndsDlg;
    // Starts as a real false flag, so that the check at the end fails cleanly instead of reading a
    // null pointer if the outer script never gets to replace it.
    auto ends = std::make_shared<bool>(false);
    auto ran = AnswerDialog([&](Dialog& d) {
        EXPECT_TRUE(DlgChecked(d, S::StartKeep));
        EXPECT_TRUE(DlgChecked(d, S::EndKeep));
        EXPECT_FALSE(DlgChecked(d, S::StartCut));
        EXPECT_TRUE(DlgEnabled(d, platform::IDOK));
        // The ends window: B's end is its last point, so only Previous moves it.
        ends = AnswerDialog([](Dialog& e) {
            EXPECT_TRUE(DlgChecked(e, E::AStart));
            EXPECT_TRUE(DlgEnabled(e, E::Next));
            e.SendCommand(E::BEnd);
            EXPECT_TRUE(DlgChecked(e, E::BEnd));
            EXPECT_FALSE(DlgChecked(e, E::AStart));
            EXPECT_FALSE(DlgEnabled(e, E::Next));
            // B's end goes back from its fifth point (12, 10) to its fourth (10, 12), so there is
            // a next point again.
            e.SendCommand(E::Previous);
            EXPECT_TRUE(DlgEnabled(e, E::Next));
            e.SendCommand(platform::IDOK);
        });
        // The inner script was queued just before this command, which opens the ends window while
        // the first window is still running.
        d.SendCommand(S::AdjustEnds);
        d.SendCommand(platform::IDOK);
        EXPECT_TRUE(d.ModalEnded());
    });
    Pick(0, 10);
    Pick(10, 10);
    Pick(0, 12);
    Pick(12, 10);
    EXPECT_TRUE(*ran);
    EXPECT_TRUE(*ends);
    // B from its second point to its fourth takes the place of the top edge.
    ASSERT_EQ(piece->GetPointCount(), 5);
    // The two top corners give way to (0, 12), (5, 14) and (10, 12): 4 - 2 + 3 = 5 points, with
    // the peak at index 2.
    EXPECT_EQ(piece->GetPointAt(2)->GetY(), 14.0);
    EXPECT_EQ(GetUndoManager()->GetStepCount(), 1);
}

// The four picks are valid and would allow a swap, so the unchanged point count is owed to Cancel.
TEST_F(SwapWindowsTest, CancellingTheSwapWindowChangesNothing)
{
    auto ran = AnswerDialog([](Dialog& d) { d.SendCommand(platform::IDCANCEL); });
    Pick(0, 10);
    Pick(10, 10);
    Pick(0, 12);
    Pick(10, 12);
    EXPECT_TRUE(*ran);
    EXPECT_EQ(piece->GetPointCount(), 4);
    EXPECT_EQ(GetUndoManager()->GetStepCount(), 0);
}

TEST_F(DialogWindowsTest, TheLengthTableWindowShowsTheSizesAndTakesTheirLengths)
{
    enum : int { Grid = 1451, Methods = 1171 };
    Sizes(2, 0);
    CLengthTableDlg dlg({10.0, 12.0}, 0, 1, 0);
    dlg.OnInitDialog();
    // The menu's answer is queued ahead, because the menu opens in the middle of the script and
    // would otherwise have no choice waiting.
    platform::headless::PushPopupMenuAnswer(CLengthTableDlg::StoreCommand);
    auto ran = AnswerDialog([](Dialog& d) {
        platform::Window& grid = *d.GetDlgItem(Grid);
        platform::Window& methods = *d.GetDlgItem(Methods);
        ASSERT_EQ(grid.GetCount(), 3);  // the titles and a row a size
        // A row's text is its cells joined by tabs, so the part after the last tab is the length
        // column.
        EXPECT_EQ(grid.GetItemText(2).substr(grid.GetItemText(2).rfind('\t') + 1), FormatLength(12.0));
        EXPECT_EQ(methods.GetCount(), 7);
        EXPECT_EQ(methods.GetCurSel(), 0);
        // The depth method with grade ends and no inner grade point: the base size only.
        EXPECT_TRUE(DlgChecked(d, CLengthTableDlg::BaseOnlyBox));
        EXPECT_FALSE(DlgEnabled(d, CLengthTableDlg::BaseOnlyBox));
        const platform::Color grey = platform::RGB(192, 192, 192), white = platform::RGB(255, 255, 255);
        EXPECT_EQ(grid.GridBackgrounds()[2][2], grey);
        DlgSelect(d, Methods, 1);
        EXPECT_TRUE(DlgEnabled(d, CLengthTableDlg::BaseOnlyBox));
        // With the second method the box can be changed; clearing it turns the second size's cell
        // from grey to white, and the edit below relies on that.
        d.SendCommand(CLengthTableDlg::BaseOnlyBox);
        EXPECT_FALSE(DlgChecked(d, CLengthTableDlg::BaseOnlyBox));
        EXPECT_EQ(grid.GridBackgrounds()[2][2], white);
        grid.UserEditCell(2, 2, FormatLength(13.0));
        EXPECT_EQ(grid.GetItemText(2).substr(grid.GetItemText(2).rfind('\t') + 1), FormatLength(13.0));
        // The column is stored as it stands now, 10 and 13. The first length becomes 11 later, so
        // the stored lengths and the accepted ones differ at the end.
        d.SendCommand(4);  // the menu: store the column
        grid.UserEditCell(1, 2, "-1");
        d.SendCommand(platform::IDOK);
        EXPECT_FALSE(d.ModalEnded());  // no negative lengths
        grid.UserEditCell(1, 2, FormatLength(11.0));
        d.SendCommand(platform::IDOK);
    });
    EXPECT_TRUE(RunLengthTableWindow(dlg));
    EXPECT_TRUE(*ran);
    EXPECT_EQ(dlg.Lengths, (std::vector<double>{11.0, 13.0}));
    EXPECT_EQ(dlg.Method, MoveFirstX);
    EXPECT_EQ(StoredLengths(), (std::vector<double>{10.0, 13.0}));
    EXPECT_EQ(platform::headless::PopupMenus().size(), 1u);

    // A fresh dialog with the same starting lengths shows that the refused result leaves them and
    // the accepted flag as they were.
    CLengthTableDlg cancelled({10.0, 12.0}, 0, 1, 0);
    cancelled.OnInitDialog();
    ran = AnswerDialog([](Dialog& d) { d.SendCommand(platform::IDCANCEL); });
    EXPECT_FALSE(RunLengthTableWindow(cancelled));
    EXPECT_TRUE(*ran);
    EXPECT_EQ(cancelled.accepted, 0);
    EXPECT_EQ(cancelled.Lengths, (std::vector<double>{10.0, 12.0}));
}

// The run goes from point 1 to point 4, so the start list sets point 1, the middle list the corner
// at point 2 and the end list point 4.
TEST_F(DialogWindowsTest, TheSeamCornerWindowOpensTheListsWithAWidthAndWritesTheRun)
{
    using S = CSeamCornerDlg;
    Celement* piece = CurrentPiece({{0, 0}, {0, 5}, {0, 10}, {5, 10}, {10, 10}, {10, 0}});
    for (int i = 0; i < piece->GetPointCount(); ++i)
        piece->GetPointAt(i)->SetGradePoint(1);
    auto ran = AnswerDialog([](Dialog& d) {
        // No seam yet: the end lists wait for a width.
        EXPECT_FALSE(DlgEnabled(d, S::StartList));
        EXPECT_EQ(d.GetDlgItem(S::MiddleList)->GetCount(), 8);
        EXPECT_FALSE(DlgEnabled(d, S::ParamEdit));
        EXPECT_FALSE(DlgEnabled(d, S::GraduatedBox));
        DlgType(d, S::WidthEdit, "1.5");
        EXPECT_TRUE(DlgEnabled(d, S::StartList));
        EXPECT_EQ(d.GetDlgItem(S::StartList)->GetItemText(1), "Along");
        DlgSelect(d, S::StartList, 1);
        DlgSelect(d, S::MiddleList, 6);  // BS
        EXPECT_TRUE(DlgEnabled(d, S::ParamEdit));
        DlgType(d, S::ParamEdit, "0.5");
        DlgSelect(d, S::EndList, 2);
        d.SendCommand(S::TaperBox);
        EXPECT_TRUE(DlgEnabled(d, S::GraduatedBox));
        // The second click takes the taper off again; the first was needed only to see the
        // graduated box become available.
        d.SendCommand(S::TaperBox);
        DlgType(d, S::WidthEdit, "wide");
        EXPECT_FALSE(DlgEnabled(d, platform::IDOK));
        DlgType(d, S::WidthEdit, "1.5");
        // The caption is read before Apply, because Apply changes it while the window stays open.
        const std::string cancel = d.GetDlgItemText(platform::IDCANCEL);
        d.SendCommand(S::ApplyButton);
        EXPECT_FALSE(d.ModalEnded());
        EXPECT_NE(d.GetDlgItemText(platform::IDCANCEL), cancel);
        d.SendCommand(platform::IDOK);
        EXPECT_TRUE(d.ModalEnded());
    });
    EXPECT_EQ(EditSeamRange(piece, piece->GetPointAt(1), piece->GetPointAt(4)), 1);
    EXPECT_TRUE(*ran);
    EXPECT_EQ(piece->GetPointAt(1)->GetSeamWidth(), 1.5);
    EXPECT_EQ(piece->GetPointAt(1)->GetCornerCode(), SeamCornerAlong);
    EXPECT_EQ(piece->GetPointAt(2)->GetCornerCode(), SeamCornerBS);
    EXPECT_EQ(piece->GetPointAt(2)->GetCornerParam(), 0.5);
    EXPECT_EQ(piece->GetPointAt(4)->GetCornerCode(), SeamCornerMirror);
    EXPECT_NE(piece->GetSeamPiece(), nullptr);

    // A second piece without a seam keeps the first run's results out of the Cancel check: its
    // width must stay 0 and no seam piece may appear.
    Celement* other = CurrentPiece({{20, 0}, {20, 10}, {30, 10}, {30, 0}});
    ran = AnswerDialog([](Dialog& d) {
        DlgType(d, S::WidthEdit, "2");
        d.SendCommand(platform::IDCANCEL);
    });
    EXPECT_EQ(EditSeamRange(other, other->GetPointAt(0), other->GetPointAt(2)), 0);
    EXPECT_TRUE(*ran);
    EXPECT_EQ(other->GetPointAt(0)->GetSeamWidth(), 0.0);
    EXPECT_EQ(other->GetSeamPiece(), nullptr);
}

}  // namespace
