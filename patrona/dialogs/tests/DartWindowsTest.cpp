// The dart windows and the spread widths window as a person uses them when no script
// answers the dialog: what the controls show, typing and clicks reaching the class, OK and
// Cancel.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "patrona/dialogs/DartDlg.h"
#include "patrona/dialogs/DartRowDlg.h"
#include "patrona/dialogs/DartTransferDlg.h"
#include "patrona/dialogs/DartWindows.h"
#include "patrona/dialogs/LayerNameList.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/DartLegs.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/tests/PieceTestEnv.h"
#include "patrona/testing/DialogInput.h"

namespace {

using platform::Dialog;
using platform::headless::PendingDialogHandlers;

// Drives modal windows from inside one thread: a test queues a lambda with AnswerDialog, then
// calls the matching Run function, which blocks until that lambda has read the controls, typed,
// clicked and ended the dialog. The answer has to be queued before the Run call. Results are then
// read from the dialog object, the return value or the referenced arguments. The fixture's
// teardown checks that no queued answer is left over, so an expected window that never opened
// fails its test.
class DartWindows : public PieceModelFixture {
protected:
    void TearDown() override
    {
        // Checked before the base teardown. It also covers the cancel cases, which drop the flag
        // AnswerDialog returns and so cannot notice an unused answer themselves.
        EXPECT_EQ(PendingDialogHandlers(), 0);
        PieceModelFixture::TearDown();
    }
};

TEST_F(DartWindows, TheDartWindowFollowsTheDialogAndKeepsAReadableDepth)
{
    using D = CDartDlg;
    CDartDlg dlg(3.0, 1, 0, 1, DartDrillNone, 0.0, 0.5, -1, 0, "", 0);
    auto ran = AnswerDialog([](Dialog& d) {
        EXPECT_EQ(d.GetDlgItemText(D::DepthEdit), FormatLength(3.0));
        EXPECT_TRUE(DlgChecked(d, D::ModeNone));
        EXPECT_FALSE(DlgEnabled(d, D::DistanceEdit));
        EXPECT_FALSE(DlgEnabled(d, D::OverlapSideA));
        // Choosing a drill mode is what unlocks the distance field, so the click has to come
        // before the distance is typed. The overlap sides depend on their box in the same way.
        d.SendCommand(D::ModeDrill);
        EXPECT_TRUE(DlgEnabled(d, D::DistanceEdit));
        d.SendCommand(D::OverlapBox);
        EXPECT_TRUE(DlgEnabled(d, D::OverlapSideB));
        d.SendCommand(D::OverlapSideB);
        DlgType(d, D::DistanceEdit, FormatLength(1.5));
        // The blanks around the name are there to be trimmed: the dialog object ends up with
        // "Waist".
        DlgType(d, D::NameEdit, " Waist ");
        // A depth that is not a length keeps the window open.
        DlgType(d, D::DepthEdit, "deep");
        d.SendCommand(platform::IDOK);
        EXPECT_FALSE(d.ModalEnded());
        DlgType(d, D::DepthEdit, FormatLength(2.5));
        d.SendCommand(platform::IDOK);
        EXPECT_TRUE(d.ModalEnded());
    });
    // Asserted rather than expected, because the fields below only carry the typed values once OK
    // has been accepted.
    ASSERT_TRUE(RunDartDialog(dlg));
    EXPECT_TRUE(*ran);
    EXPECT_DOUBLE_EQ(dlg.depth, 2.5);
    // Ticking the box and then picking side B gives -2. The row window, where the box is ticked
    // and no side is picked, ends with 2, so the sign carries the side.
    EXPECT_EQ(dlg.overlap, -2);
    EXPECT_EQ(dlg.drillMode, DartModeOfRadio(D::ModeDrill));
    EXPECT_DOUBLE_EQ(dlg.drillDistance, 1.5);
    EXPECT_EQ(dlg.name, "Waist");

    CDartDlg cancelled(3.0, 1, 0, 1, DartDrillNone, 0.0, 0.5, -1, 0, "", 0);
    AnswerDialog([](Dialog& d) { d.SendCommand(platform::IDCANCEL); });
    EXPECT_FALSE(RunDartDialog(cancelled));
}

TEST_F(DartWindows, TheLegsWindowNamesTheChangingLegAndGivesTheChoice)
{
    for (int startLonger : {0, 1}) {
        // The probe is initialised without being run, so its labels serve as the expected texts
        // for the same startLonger value. Both values are tried because the labels depend on which
        // leg is longer.
        CDartLegsDlg probe(startLonger);
        probe.OnInitDialog();
        auto ran = AnswerDialog([&](Dialog& d) {
            EXPECT_EQ(d.GetDlgItemText(CDartLegsDlg::StartToEnd), probe.Label(CDartLegsDlg::StartToEnd));
            EXPECT_EQ(d.GetDlgItemText(CDartLegsDlg::EndToStart), probe.Label(CDartLegsDlg::EndToStart));
            EXPECT_TRUE(DlgChecked(d, CDartLegsDlg::Bisector));
            // Mean is picked because Bisector is already checked; accepting the default would not
            // show that a click reaches the result.
            d.SendCommand(CDartLegsDlg::Mean);
            d.SendCommand(platform::IDOK);
        });
        EXPECT_EQ(RunDartLegsDialog(startLonger), DartLegsMean);
        EXPECT_TRUE(*ran);
    }
    AnswerDialog([](Dialog& d) { d.SendCommand(platform::IDCANCEL); });
    // Cancel is reported as -1, which callers must tell apart from a leg choice.
    EXPECT_EQ(RunDartLegsDialog(1), -1);
}

TEST_F(DartWindows, TheTransferWindowsFieldsFollowEachOther)
{
    CDartTransferDlg dlg(100.0, 1.0, 2.0, 1.0);
    auto ran = AnswerDialog([](Dialog& d) {
        EXPECT_EQ(d.GetDlgItemText(CDartTransferDlg::LengthEdit), FormatLength(2.0));
        // The full share is a length of 2.0, so typing 50 must rewrite the length as 1.0 at once,
        // before OK.
        DlgType(d, CDartTransferDlg::PercentEdit, "50");
        EXPECT_EQ(d.GetDlgItemText(CDartTransferDlg::LengthEdit), FormatLength(1.0));
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(RunDartTransferDialog(dlg));
    EXPECT_TRUE(*ran);
    EXPECT_DOUBLE_EQ(dlg.percent, 50.0);
    CDartTransferDlg cancelled(100.0, 1.0, 2.0, 1.0);
    AnswerDialog([](Dialog& d) { d.SendCommand(platform::IDCANCEL); });
    EXPECT_FALSE(RunDartTransferDialog(cancelled));
}

TEST_F(DartWindows, TheRowWindowAsksForTheDartsOfARun)
{
    using R = CDartRowDlg;
    CDartRowDlg dlg(1.0, 4.0, 1, 1, 1, DartDrillNone, 0.0, 0.5, -1, 0);
    auto ran = AnswerDialog([](Dialog& d) {
        EXPECT_EQ(d.GetDlgItemText(R::CountEdit), "2");
        EXPECT_EQ(d.GetDlgItemText(R::DepthEdit), FormatLength(4.0));
        EXPECT_FALSE(DlgEnabled(d, R::DistanceEdit));
        DlgType(d, R::CountEdit, "3");
        DlgType(d, R::DepthEdit, FormatLength(6.0));
        DlgType(d, R::WidthEdit, FormatLength(1.5));
        d.SendCommand(R::OverlapBox);
        EXPECT_TRUE(DlgEnabled(d, R::OverlapSideB));
        // A count that is not a whole number keeps the window open and shows 2.
        for (const char* text : {"many", "3x", "inf", "nan", "2.5", "0"}) {
            DlgType(d, R::CountEdit, text);
            d.SendCommand(platform::IDOK);
            EXPECT_FALSE(d.ModalEnded()) << text;
            EXPECT_EQ(d.GetDlgItemText(R::CountEdit), "2") << text;
        }
        // The last refusal left 2 in the field, so the count is typed again. Depth and width are
        // not, and the results 6.0 and 1.5 show that a refusal resets the count alone.
        DlgType(d, R::CountEdit, "3");
        d.SendCommand(platform::IDOK);
        EXPECT_TRUE(d.ModalEnded());
    });
    ASSERT_TRUE(RunDartRowDialog(dlg));
    EXPECT_TRUE(*ran);
    EXPECT_EQ(dlg.count, 3);
    EXPECT_DOUBLE_EQ(dlg.depth, 6.0);
    EXPECT_DOUBLE_EQ(dlg.width, 1.5);
    EXPECT_EQ(dlg.overlap, 2);
    CDartRowDlg cancelled(1.0, 4.0, 1, 1, 1, DartDrillNone, 0.0, 0.5, -1, 0);
    AnswerDialog([](Dialog& d) { d.SendCommand(platform::IDCANCEL); });
    EXPECT_FALSE(RunDartRowDialog(cancelled));
}

TEST_F(DartWindows, AShareThatCannotBeReadLeavesTheLastOne)
{
    // Range 1 at radius 2 for a dart of opening 1: 40 % is a length of 0.8.
    CDartTransferDlg dlg(100.0, 1.0, 2.0, 1.0);
    AnswerDialog([](Dialog& d) {
        DlgType(d, CDartTransferDlg::LengthEdit, FormatLength(0.8));
        // 0.8 of the full 2.0 is 40 percent; the leading blank is part of the expected text.
        EXPECT_EQ(d.GetDlgItemText(CDartTransferDlg::PercentEdit), " 40.00");
        // The share emptied on the way to typing another changes nothing yet, nor does text
        // that holds no number.
        for (const char* text : {"", "inf", "nan", "1.5x", "0x20"}) {
            DlgType(d, CDartTransferDlg::PercentEdit, text);
            EXPECT_EQ(d.GetDlgItemText(CDartTransferDlg::LengthEdit), FormatLength(0.8)) << text;
        }
        // The share field still holds "0x20" here, yet OK is accepted and returns the last
        // readable share.
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(RunDartTransferDialog(dlg));
    // Compared with a tolerance since the share is worked out from a length that went through
    // text.
    EXPECT_NEAR(dlg.percent, 40.0, 1e-9);
}

TEST_F(DartWindows, TheRowWindowsLayerComboOffersTheLayerListAndKeepsANewName)
{
    using R = CDartRowDlg;
    std::vector<std::string> names;
    // The name reaches the window through the stored layer list, as the local vector is not handed
    // to the dialog.
    RememberLayerName(names, "Lining");
    CDartRowDlg dlg(1.0, 4.0, 1, 1, 1, DartDrillNone, 0.0, 0.5, -1, 0);
    AnswerDialog([](Dialog& d) {
        platform::Window* combo = d.GetDlgItem(R::LayerCombo);
        // A failed assertion here leaves only the lambda, not the test.
        ASSERT_NE(combo, nullptr);
        ASSERT_EQ(combo->GetCount(), 1);
        EXPECT_EQ(combo->GetItemText(0), "Lining");
        DlgType(d, R::LayerCombo, " Facing ");
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(RunDartRowDialog(dlg));
    EXPECT_EQ(LoadLayerNames(), (std::vector<std::string>{"Facing", "Lining"}));
}

TEST_F(DartWindows, TheSpreadWindowRefusesAWidthItCannotRead)
{
    std::string told;
    // Stands in for the message box, keeping the text so the test can see which field was refused.
    // If no message came, told stays empty and the search below fails.
    ModelHooks().AppMessageBox = [&](const std::string& text, int) {
        told = text;
        return platform::IDOK;
    };
    double start = 1.0, end = 0.0;
    auto ran = AnswerDialog([&](Dialog& d) {
        EXPECT_EQ(d.GetDlgItemText(1001), FormatLength(1.0));
        DlgType(d, 1002, "wide");
        d.SendCommand(platform::IDOK);
        EXPECT_FALSE(d.ModalEnded());
        EXPECT_NE(told.find("end side"), std::string::npos);
        DlgType(d, 1001, FormatLength(0.5));
        DlgType(d, 1002, FormatLength(2.0));
        d.SendCommand(platform::IDOK);
        EXPECT_TRUE(d.ModalEnded());
    });
    ASSERT_TRUE(RunSpreadWidthsWindow(start, end));
    EXPECT_TRUE(*ran);
    EXPECT_DOUBLE_EQ(start, 0.5);
    EXPECT_DOUBLE_EQ(end, 2.0);
    AnswerDialog([](Dialog& d) {
        DlgType(d, 1001, FormatLength(3.0));
        d.SendCommand(platform::IDCANCEL);
    });
    EXPECT_FALSE(RunSpreadWidthsWindow(start, end));
    // The 3.0 typed before Cancel must not reach the caller's variable, which keeps the 0.5 from
    // the accepted run.
    EXPECT_DOUBLE_EQ(start, 0.5);
}

}  // namespace
