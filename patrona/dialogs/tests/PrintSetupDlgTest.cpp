// The print set-up fits the pieces to the page or applies a scale, counts the pages and
// widens the printed area to whole pages on confirmation.
#include <gtest/gtest.h>

#include "patrona/dialogs/PrintSetupDlg.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/tests/PieceTestEnv.h"
#include "patrona/testing/DialogInput.h"
#include "platform/headless.h"
#include "platform/profile.h"

namespace {

class PrintSetupTest : public PieceModelFixture {
protected:
    // A folder printer with paper of w x h millimetres.
    void Paper(int w, int h)
    {
        platform::WriteProfileString(platform::kVelmoraIni, "Printer", "PrintToFolder", env.Path(""));
        platform::WriteProfileInt(platform::kVelmoraIni, "Printer", "PaperWidth", w);
        platform::WriteProfileInt(platform::kVelmoraIni, "Printer", "PaperHeight", h);
    }
    static Celement* Piece(double w, double h)
    {
        Celement* p = CreateRectanglePiece(w, h, 0);
        p->SetOnBoard(1);
        return p;
    }
};

TEST_F(PrintSetupTest, FitModeScalesOnePieceOntoOnePage)
{
    Paper(200, 280);
    Piece(99.8, 49.8);
    SetCurrentPieceIndex(0);
    PrintLayout layout;
    auto ran = AnswerDialog([](platform::Dialog& d) {
        EXPECT_TRUE(d.IsDlgButtonChecked(CPrintSetupDlg::FitRadio));
        EXPECT_EQ(d.GetDlgItemText(CPrintSetupDlg::ScaleEdit), "0.200");
        EXPECT_EQ(d.GetDlgItemText(CPrintSetupDlg::PagesAcrossText), "1");
        EXPECT_EQ(d.GetDlgItemText(CPrintSetupDlg::PagesDownText), "1");
        EXPECT_EQ(d.GetDlgItemText(CPrintSetupDlg::PrintedWidthEdit), FormatLength(20.0));
        EXPECT_EQ(d.GetDlgItemText(CPrintSetupDlg::PrintedHeightEdit), FormatLength(10.0));
        // One piece: "current piece only" is ticked and cannot be changed.
        EXPECT_TRUE(d.IsDlgButtonChecked(CPrintSetupDlg::CurrentPieceCheck));
        EXPECT_FALSE(d.GetDlgItem(CPrintSetupDlg::CurrentPieceCheck)->IsWindowEnabled());
        d.SendCommand(platform::IDOK);
    });
    ASSERT_EQ(RunPrintSetup(layout, 0), 1);
    EXPECT_TRUE(*ran);
    EXPECT_EQ(layout.pageFrame, 0);
    // Whole pages: 20 x 28 cm on paper are 100 x 140 cm of the pattern about its centre.
    EXPECT_NEAR(layout.pageWidth, 100.0, 1e-9);
    EXPECT_NEAR(layout.pageHeight, 140.0, 1e-9);
    EXPECT_NEAR(layout.xMax - layout.xMin, 100.0, 1e-9);
    EXPECT_NEAR((layout.yMin + layout.yMax) / 2, 49.8 / 2, 1e-9);
}

// At scale 1 the pages across count the extent less a slack of 0.02 cm.
TEST_F(PrintSetupTest, ScaleModeCountsPagesWithATolerance)
{
    const struct {
        double width;  // of the piece; its extent is 0.2 more
        const char* across;
    } cases[] = {{39.8, "2"}, {19.81, "1"}, {19.9, "2"}, {59.7, "3"}};
    Paper(200, 280);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        // Earlier pieces leave the board, so only this one is measured.
        for (int i = 0; i < Design().PieceArray->GetCount(1); ++i)
            Design().PieceArray->GetAt(i)->SetOnBoard(0);
        Piece(c.width, 5.0);
        SetCurrentPieceIndex(Design().PieceArray->GetCount(1) - 1);
        PrintLayout layout;
        AnswerDialog([&](platform::Dialog& d) {
            d.SendCommand(CPrintSetupDlg::ScaleRadio);
            d.SetDlgItemText(CPrintSetupDlg::ScaleEdit, "1.000");
            d.SendCommand(CPrintSetupDlg::ScaleEdit, platform::EN_CHANGE);
            EXPECT_EQ(d.GetDlgItemText(CPrintSetupDlg::PagesAcrossText), c.across);
            d.SendCommand(platform::IDOK);
        });
        ASSERT_EQ(RunPrintSetup(layout, 0), 1);
        EXPECT_EQ(std::to_string(layout.columns), c.across);
        EXPECT_NEAR(layout.pageWidth, 20.0, 1e-9) << "world cm per page at scale 1";
        EXPECT_NEAR(layout.xMax - layout.xMin, layout.columns * 20.0, 1e-9);
    }
}

// Typing a printed width switches to scale mode and derives the height and the scale;
// a ruler keeps its 1 cm margin; a scale of 0 is refused and the dialog stays open.
TEST_F(PrintSetupTest, APrintedWidthSetsTheScaleAndAZeroScaleIsRefused)
{
    Paper(210, 297);
    Piece(39.8, 19.8);
    Piece(5, 5);
    SetCurrentPieceIndex(0);
    PrintLayout layout;
    AnswerDialog([](platform::Dialog& d) {
        EXPECT_FALSE(d.IsDlgButtonChecked(CPrintSetupDlg::CurrentPieceCheck));
        EXPECT_TRUE(d.GetDlgItem(CPrintSetupDlg::CurrentPieceCheck)->IsWindowEnabled());
        d.SetDlgItemText(CPrintSetupDlg::PrintedWidthEdit, FormatLength(80.0));
        d.SendCommand(CPrintSetupDlg::PrintedWidthEdit, platform::EN_CHANGE);
        EXPECT_TRUE(d.IsDlgButtonChecked(CPrintSetupDlg::ScaleRadio));
        EXPECT_EQ(d.GetDlgItemText(CPrintSetupDlg::ScaleEdit), "2.000");
        EXPECT_EQ(d.GetDlgItemText(CPrintSetupDlg::PrintedHeightEdit), FormatLength(40.0));
        // 80 cm on 20 cm usable width (1 cm ruler margin) and 40 on 28.7.
        EXPECT_EQ(d.GetDlgItemText(CPrintSetupDlg::PagesAcrossText), "4");
        EXPECT_EQ(d.GetDlgItemText(CPrintSetupDlg::PagesDownText), "2");
        d.SetDlgItemText(CPrintSetupDlg::ScaleEdit, "0");
        d.SendCommand(CPrintSetupDlg::ScaleEdit, platform::EN_CHANGE);
        platform::headless::PushMessageBoxAnswer(platform::IDOK);
        d.SendCommand(platform::IDOK);
        EXPECT_FALSE(d.ModalEnded());
        d.SetDlgItemText(CPrintSetupDlg::ScaleEdit, "2");
        d.SendCommand(CPrintSetupDlg::ScaleEdit, platform::EN_CHANGE);
        d.SendCommand(platform::IDOK);
        EXPECT_TRUE(d.ModalEnded());
    });
    ASSERT_EQ(RunPrintSetup(layout, 1), 1);
    EXPECT_EQ(layout.pageFrame, 1);
    EXPECT_NEAR(layout.pageWidth, 10.0, 1e-9);
    EXPECT_NEAR(layout.pageHeight, 14.35, 1e-9);
}

// A scale field holding no number, also "inf", "nan" or a number with letters after it,
// is refused with the field's message and nothing is taken.
TEST_F(PrintSetupTest, ScalesThatAreNoNumbersAreRefused)
{
    Paper(210, 297);
    Piece(10, 10);
    SetCurrentPieceIndex(0);
    std::vector<std::string> messages;
    ModelHooks().AppMessageBox = [&](const std::string& text, int) {
        messages.push_back(text);
        return int(platform::IDOK);
    };
    for (const char* text : {"1.5x", "inf", "nan", "0x2"}) {
        SCOPED_TRACE(text);
        messages.clear();
        PrintLayout layout;
        AnswerDialog([&](platform::Dialog& d) {
            d.SendCommand(CPrintSetupDlg::ScaleRadio);
            d.SetDlgItemText(CPrintSetupDlg::ScaleEdit, text);
            d.SendCommand(CPrintSetupDlg::ScaleEdit, platform::EN_CHANGE);
            d.SendCommand(platform::IDOK);
            EXPECT_FALSE(d.ModalEnded());
            d.SendCommand(platform::IDCANCEL);
        });
        EXPECT_EQ(RunPrintSetup(layout, 0), 0);
        EXPECT_EQ(messages, std::vector<std::string>{"Give a scale above 0."});

        messages.clear();
        CPieceTableChoice choice;
        choice.scale = 3.0;
        AnswerDialog([&](platform::Dialog& d) {
            d.SetDlgItemText(CPieceTablePrintDlg::ScaleEdit, text);
            d.SendCommand(platform::IDOK);
            EXPECT_FALSE(d.ModalEnded());
            d.SendCommand(platform::IDCANCEL);
        });
        EXPECT_EQ(RunPieceTableDialog(choice), 0);
        EXPECT_EQ(choice.scale, 3.0);
        EXPECT_EQ(messages, std::vector<std::string>{"Give a scale above 0 and up to 1000."});
    }
    ModelHooks().AppMessageBox = nullptr;
}

}  // namespace
