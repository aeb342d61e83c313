// The digitizing dialog, answered at its window: a piece traced with puck buttons (from a
// stand-in tablet on a pseudo-terminal, or handed in as the records would be), closed and
// completed into a piece of the design; the base line turns it; undo takes points back.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "patrona/designfile/DesignState.h"
#include "patrona/digitizer/DigitizeDlg.h"
#include "patrona/digitizer/DigitizedPieceDlg.h"
#include "patrona/digitizer/PanelFile.h"
#include "patrona/notches/NotchKinds.h"
#include "patrona/piece/Contour.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/testing/PatronaTest.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "platform/profile.h"
#include "platform/serial.h"
#include "resources/patrona_res/patrona_res.h"
#include "platform/testing/PseudoTerminal.h"

namespace {

using Pts = std::vector<std::pair<double, double>>;

Pts ContourOf(const Celement& piece)
{
    Pts out;
    for (int i = 0; i < piece.GetPointCount(); ++i)
        out.emplace_back(piece.GetPointAt(i)->GetX(), piece.GetPointAt(i)->GetY());
    return out;
}

class DigitizeDlgTest : public PatronaTest {
protected:
    // The menu strip off the pieces the cases trace.
    void SetUp() override
    {
        PatronaTest::SetUp();
        platform::SetCurrentResourceModule(LoadPatronaRes());  // the dialog's template
        platform::WriteProfileString(platform::kVelmoraIni, "Patrona", "MenuXmin", "900");
        platform::WriteProfileString(platform::kVelmoraIni, "Patrona", "MenuXmax", "905");
    }
    // Runs the dialog; `work` plays the user inside it.
    int Run(const std::function<void(CDigitizeDlg&)>& work)
    {
        platform::headless::PushDialogHandler([&](platform::Dialog& d) {
            auto& dlg = dynamic_cast<CDigitizeDlg&>(d);
            work(dlg);
            if (!d.ModalEnded())
                d.SendCommand(platform::IDCANCEL);
        });
        const int made = RunDigitizeDialog(nullptr);
        EXPECT_EQ(platform::headless::PendingDialogHandlers(), 0);
        return made;
    }
    static void Trace(CDigitizeDlg& d, const Pts& points)
    {
        for (auto [x, y] : points)
            d.DispatchButton(1, x, y, 0);
    }
    Celement* LastPiece() { return Design().PieceArray->GetAt(Design().PieceArray->GetSize() - 1); }
};

TEST_F(DigitizeDlgTest, WithoutATabletTheDialogSaysSoAndTakesInputAllTheSame)
{
    platform::SetCommPortDevice(1, "/nonexistent/tablet");
    std::vector<std::string> shown;
    ModelHooks().AppMessageBox = [&](const std::string& text, int) {
        shown.push_back(text);
        return 1;
    };
    const int before = Design().PieceArray->GetSize();
    const int made = Run([](CDigitizeDlg& d) {
        EXPECT_FALSE(d.DigitizerOpen());
        Trace(d, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
        d.DispatchButton(2, 0, 0, 0);
        EXPECT_EQ(d.OutlineClosed(), 1);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("could not be opened"), std::string::npos);
    EXPECT_EQ(platform::OpenCommPortCount(), 0);
    EXPECT_EQ(made, 1);
    ASSERT_EQ(Design().PieceArray->GetSize(), before + 1);
    Celement* piece = LastPiece();
    EXPECT_EQ(piece->GetPointCount(), 4);
    EXPECT_TRUE(piece->IsClockwise());
    EXPECT_EQ(Design().DocumentModified, 1);
}

TEST_F(DigitizeDlgTest, CancelAndTooFewPointsAddNothing)
{
    platform::SetCommPortDevice(1, "/nonexistent/tablet");
    const int before = Design().PieceArray->GetSize();
    EXPECT_EQ(Run([](CDigitizeDlg& d) {
                  Trace(d, {{0, 0}, {10, 0}, {10, 10}});
                  d.DispatchButton(2, 0, 0, 0);
                  d.SendCommand(platform::IDCANCEL);
              }),
              0);
    // Two points do not close.
    EXPECT_EQ(Run([](CDigitizeDlg& d) {
                  Trace(d, {{0, 0}, {10, 0}});
                  d.DispatchButton(2, 0, 0, 0);
                  EXPECT_EQ(d.OutlineClosed(), 0);
                  d.SendCommand(platform::IDOK);
              }),
              0);
    EXPECT_EQ(Design().PieceArray->GetSize(), before);
}

TEST_F(DigitizeDlgTest, ButtonsOfThePuck)
{
    platform::SetCommPortDevice(1, "/nonexistent/tablet");
    Run([](CDigitizeDlg& d) {
        d.DispatchButton(3, 1, 1, 0);  // the first point is a grade point even from button 3
        d.DispatchButton(3, 2, 1, 0);
        d.DispatchButton(1, 3, 1, 0);
        d.DispatchButton(0, 4, 1, 0);     // grade and curve point, in the point mode after
        d.DispatchButton(9, 5, 1, 0);     // neither
        d.DispatchButton(1, 5, 1.01, 0);  // on the last point: no new point
        const Celement& o = *d.Outline();
        ASSERT_EQ(o.GetPointCount(), 5);
        const int grade[] = {1, 0, 1, 1, 0}, curve[] = {0, 1, 0, 1, 0};
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(o.GetPointAt(i)->IsGradePoint(), grade[i]) << i;
            EXPECT_EQ(o.GetPointAt(i)->IsCurve(), curve[i]) << i;
        }
        EXPECT_EQ(d.CurrentMode(), CDigitizeDlg::ModePoint);
        // Undo: a closed outline opens again, else the last point goes.
        d.DispatchButton(2, 0, 0, 0);
        d.DispatchButton(12, 0, 0, 0);
        EXPECT_EQ(d.OutlineClosed(), 0);
        EXPECT_EQ(d.Outline()->GetPointCount(), 5);
        d.DispatchButton(12, 0, 0, 0);
        EXPECT_EQ(d.Outline()->GetPointCount(), 4);
    });
}

TEST_F(DigitizeDlgTest, TheBaseLineTurnsThePieceOntoTheXAxis)
{
    platform::SetCommPortDevice(1, "/nonexistent/tablet");
    Run([](CDigitizeDlg& d) {
        d.SendCommand(CDigitizeDlg::ModeBaseLine);
        d.DispatchButton(1, 10, 10, 0);
        EXPECT_EQ(d.BaseLineStarted(), 1);
        d.DispatchButton(1, 10, 20, 0);
        EXPECT_EQ(d.BaseLineStarted(), 0);
        EXPECT_NEAR(d.GetBaseLineAngle(), std::acos(-1.0) / 2, 1e-12);
        d.SendCommand(CDigitizeDlg::ModePoint);
        Trace(d, {{10, 10}, {5, 10}, {5, 20}, {10, 20}});
        d.DispatchButton(2, 0, 0, 0);
        d.SendCommand(platform::IDOK);
    });
    Celement* piece = LastPiece();
    ASSERT_EQ(piece->GetPointCount(), 4);
    // Turned by -90 degrees about (10, 10): the base line runs from (0, 0) to (10, 0).
    const CDoubleLine grain = piece->GetGrainLine();
    EXPECT_NEAR(grain.x1, 0, 1e-9);
    EXPECT_NEAR(grain.x2, 10, 1e-9);
    EXPECT_NEAR(grain.y2, 0, 1e-9);
    for (auto [x, y] : ContourOf(*piece)) {
        EXPECT_GE(x, -1e-9);
        EXPECT_LE(x, 10 + 1e-9);
        EXPECT_GE(y, -1e-9);
        EXPECT_LE(y, 5 + 1e-9);
    }
    EXPECT_TRUE(piece->IsClockwise());
}

TEST_F(DigitizeDlgTest, ACounterClockwiseTraceIsReversedKeepingItsFirstPoint)
{
    platform::SetCommPortDevice(1, "/nonexistent/tablet");
    Run([](CDigitizeDlg& d) {
        Trace(d, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
        d.DispatchButton(2, 0, 0, 0);
        d.SendCommand(platform::IDOK);
    });
    const Pts expected = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    EXPECT_EQ(ContourOf(*LastPiece()), expected);
}

TEST_F(DigitizeDlgTest, APointAfterAClosedOutlineCompletesItAndStartsTheNext)
{
    platform::SetCommPortDevice(1, "/nonexistent/tablet");
    const int before = Design().PieceArray->GetSize();
    const int made = Run([](CDigitizeDlg& d) {
        Trace(d, {{0, 0}, {0, 10}, {10, 10}});
        d.DispatchButton(2, 0, 0, 0);
        Trace(d, {{20, 0}, {20, 10}, {30, 10}});
        EXPECT_EQ(d.Outline()->GetPointCount(), 3);
        d.DispatchButton(2, 0, 0, 0);
        d.SendCommand(platform::IDOK);
    });
    EXPECT_EQ(made, 2);
    EXPECT_EQ(Design().PieceArray->GetSize(), before + 2);
}

TEST_F(DigitizeDlgTest, AStandInTabletTracesThePieceThroughThePort)
{
    platform::testing::PseudoTerminal tablet;
    ASSERT_TRUE(tablet.ok());
    platform::SetCommPortDevice(0, tablet.slavePath());
    platform::WriteProfileString(platform::kVelmoraIni, "Patrona", "digitizer", "Summa,COM1:,16");
    const int made = Run([&](CDigitizeDlg& d) {
        ASSERT_TRUE(d.DigitizerOpen());
        EXPECT_EQ(tablet.Received().substr(0, 2), "zu");
        // Density 1000: counts of 1/1000 inch. Button 2 of the 16-button cursor closes.
        ASSERT_TRUE(tablet.Send("0,0,1\r\n0,3937,1\r\n3937,3937,1\r\n3937,0,1\r\n0,0,2\r\n"));
        for (int tries = 0; tries < 100 && !d.OutlineClosed(); ++tries) {
            platform::headless::FireTimers();
            platform::CommWait(nullptr, 5);
        }
        EXPECT_EQ(d.Outline()->GetPointCount(), 4);
        EXPECT_EQ(d.OutlineClosed(), 1);
        d.SendCommand(platform::IDOK);
    });
    EXPECT_EQ(made, 1);
    EXPECT_EQ(platform::OpenCommPortCount(), 0);
    Celement* piece = LastPiece();
    double x0, y0, x1, y1;
    piece->GetExtents(1, x0, y0, x1, y1, 0, 0, 0, 0);
    EXPECT_NEAR(x1 - x0, 3937 * 2.54 / 1000, 1e-9);
    EXPECT_NEAR(y1 - y0, 3937 * 2.54 / 1000, 1e-9);
}

}  // namespace

namespace {

TEST_F(DigitizeDlgTest, TheMenuAreaRowsSelectTheModes)
{
    platform::SetCommPortDevice(1, "/nonexistent/tablet");
    platform::DeleteProfileKey(platform::kVelmoraIni, "Patrona", "MenuXmin");
    platform::DeleteProfileKey(platform::kVelmoraIni, "Patrona", "MenuXmax");
    Run([](CDigitizeDlg& d) {
        // The default strip (0, 0)-(5, 11): the top row selects the point mode, the bottom
        // row the base line; the top edge only sounds; row 1 toggles internal-contour entry;
        // a disabled mode (the notch modes before the outline has two points) is refused.
        d.DispatchButton(1, 2, 0.5, 0);
        EXPECT_EQ(d.CurrentMode(), CDigitizeDlg::ModeBaseLine);
        d.DispatchButton(1, 2, 10.9, 0);
        EXPECT_EQ(d.CurrentMode(), CDigitizeDlg::ModePoint);
        const size_t tones = platform::headless::Tones().size();
        d.DispatchButton(1, 2, 11, 0);
        EXPECT_EQ(platform::headless::Tones().size(), tones + 1);
        d.DispatchButton(1, 2, 9.5, 0);  // row 9: the notch mode, disabled
        EXPECT_EQ(d.CurrentMode(), CDigitizeDlg::ModePoint);
        d.DispatchButton(1, 2, 1.5, 0);
        EXPECT_EQ(d.InternalMode(), 1);
        d.DispatchButton(1, 2, 1.5, 0);
        EXPECT_EQ(d.InternalMode(), 0);
        EXPECT_EQ(d.CurrentMode(), CDigitizeDlg::ModePoint);
        EXPECT_TRUE(d.Outline()->GetPointCount() == 0) << "clicks on the strip place no points";
        d.DispatchButton(1, 6, 5, 0);
        EXPECT_EQ(d.Outline()->GetPointCount(), 1);

        // Defined by two corners in any order; kept with two decimals.
        d.SendCommand(CDigitizeDlg::DefineMenuAreaButton);
        EXPECT_FALSE(d.GetDlgItem(CDigitizeDlg::DefineMenuAreaButton)->IsWindowEnabled());
        d.DispatchButton(1, 10, 20, 0);
        d.DispatchButton(1, 4, 8, 0);
        EXPECT_EQ(d.MenuAreaState(), 0);
        EXPECT_TRUE(d.GetDlgItem(CDigitizeDlg::DefineMenuAreaButton)->IsWindowEnabled());
        EXPECT_EQ(d.Outline()->GetPointCount(), 1);
    });
    for (auto [key, value] : {std::pair{"MenuXmin", "4.00"}, std::pair{"MenuYmin", "8.00"},
                              std::pair{"MenuXmax", "10.00"}, std::pair{"MenuYmax", "20.00"}})
        EXPECT_EQ(platform::GetProfileString(platform::kVelmoraIni, "Patrona", key, "?"), value) << key;
    // A strip of no height never matches.
    platform::WriteProfileString(platform::kVelmoraIni, "Patrona", "MenuYmax", "8");
    Run([](CDigitizeDlg& d) {
        d.DispatchButton(1, 5, 8, 0);
        EXPECT_EQ(d.Outline()->GetPointCount(), 1);
    });
}

TEST_F(DigitizeDlgTest, MouseClicksOnThePreviewAreTabletPositions)
{
    platform::SetCommPortDevice(1, "/nonexistent/tablet");
    Run([](CDigitizeDlg& d) {
        const platform::Point at = d.TabletToPreview(20, 10);
        double x = 0, y = 0;
        ASSERT_TRUE(d.PreviewToTablet(at.x, at.y, x, y));
        EXPECT_NEAR(x, 20, 0.2);
        EXPECT_NEAR(y, 10, 0.2);
        // Left: a point; Shift+left closes; right a curve point; outside the preview nothing.
        d.OnMouse({platform::MouseEvent::LDown, d.TabletToPreview(10, 10), platform::MK_LBUTTON, 0});
        d.OnMouse({platform::MouseEvent::RDown, d.TabletToPreview(20, 10), platform::MK_RBUTTON, 0});
        d.OnMouse({platform::MouseEvent::LDown, d.TabletToPreview(20, 20), platform::MK_LBUTTON, 0});
        const platform::Rect preview = d.PreviewRect();
        d.OnMouse(
            {platform::MouseEvent::LDown, {preview.left - 5, preview.top + 40}, platform::MK_LBUTTON, 0});
        ASSERT_EQ(d.Outline()->GetPointCount(), 3);
        EXPECT_EQ(d.Outline()->GetPointAt(1)->IsCurve(), 1);
        EXPECT_NEAR(d.Outline()->GetPointAt(2)->GetY(), 20, 0.2);
        d.OnMouse({platform::MouseEvent::LDown, d.TabletToPreview(5, 5),
                   platform::MK_LBUTTON | platform::MK_SHIFT, 0});
        EXPECT_EQ(d.OutlineClosed(), 1);
        // Alt+left takes the closing back (button 12).
        platform::SetHeldKeyModifiersSource([] { return unsigned(platform::MK_ALT); });
        d.OnMouse({platform::MouseEvent::LDown, d.TabletToPreview(5, 5), platform::MK_LBUTTON, 0});
        platform::SetHeldKeyModifiersSource({});
        EXPECT_EQ(d.OutlineClosed(), 0);
        EXPECT_EQ(d.Outline()->GetPointCount(), 3);
    });
}

}  // namespace

namespace {

TEST_F(DigitizeDlgTest, ThePieceDialogSetsTheAttributesOfTheNextPiece)
{
    using P = CDigitizedPieceDlg;
    platform::SetCommPortDevice(1, "/nonexistent/tablet");
    platform::headless::PushDialogHandler([](platform::Dialog& d) {
        auto& dlg = dynamic_cast<CDigitizeDlg&>(d);
        dlg.SendCommand(CDigitizeDlg::PieceInfoButton);
        Trace(dlg, {{0, 0}, {0, 10}, {10, 10}});
        dlg.DispatchButton(2, 0, 0, 0);
        dlg.SendCommand(platform::IDOK);
    });
    platform::headless::PushDialogHandler([](platform::Dialog& d) {
        EXPECT_EQ(d.GetDlgItemText(P::QuantityEdit), "1");
        d.SetDlgItemText(P::NameEdit, "  Front ");
        d.SetDlgItemText(P::CodeEdit, "F1");
        d.SetDlgItemText(P::MaterialEdit, "Wool");
        d.SetDlgItemText(P::QuantityEdit, "0");
        d.SetDlgItemText(P::TiltEdit, "12,5");
        d.CheckDlgButton(P::Rotation1, platform::BST_UNCHECKED);
        d.CheckDlgButton(P::Rotation2, platform::BST_CHECKED);
        d.CheckDlgButton(P::FlipNone, platform::BST_UNCHECKED);
        d.CheckDlgButton(P::FlipOne, platform::BST_CHECKED);
        d.CheckDlgButton(P::OrientHigh4, platform::BST_CHECKED);
        d.CheckDlgButton(P::OrientHighNone, platform::BST_UNCHECKED);
        d.CheckDlgButton(P::FoldOne, platform::BST_CHECKED);
        d.SetDlgItemText(P::LayerEdit, "7");
        d.SetDlgItemText(P::BufferWidthEdit, "1,5");
        d.CheckDlgButton(P::Buffer0, platform::BST_UNCHECKED);
        d.CheckDlgButton(P::Buffer2, platform::BST_CHECKED);
        d.SendCommand(P::ApplyButton);
        EXPECT_FALSE(d.ModalEnded());
        EXPECT_EQ(d.GetDlgItemText(platform::IDCANCEL), "Close");
        d.SendCommand(platform::IDOK);
    });
    RunDigitizeDialog(nullptr);
    EXPECT_EQ(platform::headless::PendingDialogHandlers(), 0);
    const Celement* piece = LastPiece();
    EXPECT_EQ(piece->GetName(), "Front");
    EXPECT_EQ(piece->GetCode(), "F1");
    EXPECT_EQ(piece->GetMaterial(), "Wool");
    EXPECT_EQ(piece->GetQuantity(), -1) << "quantity 0 is kept as -1";
    EXPECT_NEAR(piece->GetTilt(), 0.2181662, 1e-6);
    EXPECT_EQ(piece->GetRotation(), 2);
    EXPECT_EQ(piece->GetFlipMode(), 1);
    EXPECT_EQ(piece->GetOrientationFlags(), 4);
    EXPECT_EQ(piece->GetLayer(), 7);
    EXPECT_NEAR(piece->GetBufferWidth(), 1.5, 1e-9);
    EXPECT_EQ(piece->GetBufferMode(), 202);
    EXPECT_EQ(piece->GetFoldFlags(), 1);
}

TEST_F(DigitizeDlgTest, ThePieceDialogShowsWhatThePieceHolds)
{
    using P = CDigitizedPieceDlg;
    std::unique_ptr<Celement> piece(CreateNewPiece(0));
    piece->SetName("Front");
    piece->SetQuantity(-1);
    piece->SetOrientationFlags(2 + 8);
    piece->SetFlipMode(5);
    piece->SetRotation(7);
    piece->SetBufferMode(201);  // with no buffer width: no buffer
    platform::headless::PushDialogHandler([](platform::Dialog& d) {
        EXPECT_EQ(d.GetDlgItemText(P::QuantityEdit), "0");
        EXPECT_EQ(d.GetDlgItemText(P::LayerEdit), "") << "no layer";
        EXPECT_EQ(d.IsDlgButtonChecked(P::Buffer0), 1);
        EXPECT_EQ(d.IsDlgButtonChecked(P::Orient2), 1);
        EXPECT_EQ(d.IsDlgButtonChecked(P::OrientHigh8), 1);
        EXPECT_EQ(d.IsDlgButtonChecked(P::FlipTwo), 1);
        EXPECT_EQ(d.IsDlgButtonChecked(P::Rotation15), 1);
        // A quantity that is no whole number leaves the quantity; only a changed name
        // (case counts, blanks do not) renames.
        d.SetDlgItemText(P::QuantityEdit, "2x");
        d.SetDlgItemText(P::NameEdit, "FRONT ");
        d.SendCommand(platform::IDOK);
    });
    CDigitizedPieceDlg dialog(piece.get());
    dialog.DoModal();
    EXPECT_EQ(piece->GetQuantity(), -1);
    EXPECT_EQ(piece->GetName(), "FRONT");
    EXPECT_EQ(piece->GetRotation(), 15);
    EXPECT_EQ(piece->GetBufferMode(), PieceBufferNone) << "kept even after Apply";
}

}  // namespace

namespace {

// A 10 x 5 panel: row 0 holds the name command and two texts, row 1 the quantity command
// and a text, row 9 column 4 the command that ends every entry.
std::string WritePanel(const std::string& path)
{
    CPanelGrid grid;
    grid.Resize(10, 5);
    grid.Cell(0, 0).code = 0;  // 16: the piece name
    grid.Cell(0, 1).text = "Fr";
    grid.Cell(0, 2).text = "ont";
    grid.Cell(1, 0).code = 14;  // 30: the quantity
    grid.Cell(1, 1).text = "-3";
    grid.Cell(1, 2).code = 1;   // 17: the code
    grid.Cell(2, 0).code = 4;   // 20: flip
    grid.Cell(2, 1).code = 64;  // 80: the point name
    grid.Cell(2, 2).code = 65;  // 81: name the last point
    grid.Cell(2, 3).text = "A1";
    grid.Cell(3, 0).code = 17;  // 33: the design's style name
    grid.Cell(3, 1).text = "Winter coat, long, lined";
    grid.Cell(9, 4).code = 18;  // 34: end every entry
    EXPECT_TRUE(grid.Save(path));
    return path;
}

// The centre of cell (row, column) of the default panel area (0, 0)-(5, 10).
std::pair<double, double> CellAt(int row, int column) { return {column + 0.5, 9.5 - row}; }

TEST_F(DigitizeDlgTest, ThePanelAreaIsDefinedByTwoCorners)
{
    platform::SetCommPortDevice(1, "/nonexistent/tablet");
    Run([](CDigitizeDlg& d) {
        d.SendCommand(CDigitizeDlg::DefinePanelAreaButton);
        EXPECT_FALSE(d.GetDlgItem(CDigitizeDlg::DefinePanelAreaButton)->IsWindowEnabled());
        d.DispatchButton(1, 2, 3, 0);
        d.DispatchButton(3, 1, 7, 0);
        EXPECT_EQ(d.PanelAreaState(), 0);
        EXPECT_TRUE(d.Outline()->GetPointCount() == 0) << "the corners are no points";
    });
    for (auto [key, value] : {std::pair{"PanelXmin", "1.00"}, std::pair{"PanelXmax", "2.00"},
                              std::pair{"PanelYmin", "3.00"}, std::pair{"PanelYmax", "7.00"}})
        EXPECT_EQ(platform::GetProfileString(platform::kVelmoraIni, "Patrona", key, "?"), value) << key;
}

TEST_F(DigitizeDlgTest, PanelCellsTypeTextsAndRunCommands)
{
    platform::SetCommPortDevice(1, "/nonexistent/tablet");
    platform::WriteProfileString(platform::kVelmoraIni, "Patrona", "Panel",
                                 WritePanel(env.Path("cells.pnl")));
    const int made = Run([](CDigitizeDlg& d) {
        ASSERT_EQ(d.Panel().Rows(), 10);
        auto press = [&](int row, int column, int button = 1) {
            auto [x, y] = CellAt(row, column);
            d.DispatchButton(button, x, y, 0);
        };
        EXPECT_EQ(d.PanelCommandAt(0.5, 9.5), 16);
        EXPECT_EQ(d.PanelCommandAt(4.5, 0.5), 34);
        EXPECT_EQ(d.PanelCommandAt(20, 20), 0);
        // The name: its cell, the texts, its cell again.
        press(0, 0);
        EXPECT_TRUE(d.Typing());
        press(0, 1);
        press(0, 2);
        EXPECT_EQ(d.Typed(), "Front");
        // Another typed command while one waits is refused.
        press(1, 0);
        EXPECT_EQ(platform::headless::Tones().back(), (std::pair{130, 450})) << "refused";
        EXPECT_EQ(d.PendingCommand(), 16);
        press(0, 0);
        EXPECT_FALSE(d.Typing());
        // The quantity; the code typed with puck buttons off the panel.
        press(1, 0);
        press(1, 1);
        press(1, 0);
        press(1, 2);
        d.DispatchButton(10, 30, 30, 0);
        d.DispatchButton(7, 30, 30, 0);
        press(1, 2);
        press(2, 0);
        Trace(d, {{20, 20}, {20, 30}, {30, 30}});
        // The last point's name, once; the same name again (any case) is refused.
        press(2, 1);
        press(2, 3);
        press(2, 1);
        press(2, 2);
        press(2, 2);
        EXPECT_EQ(platform::headless::Tones().back(), (std::pair{130, 450})) << "refused";
        EXPECT_EQ(d.Outline()->GetLastPoint()->GetName(), "A1");
        // The style name belongs to the design and keeps its first 19 characters.
        press(3, 0);
        press(3, 1);
        press(3, 0);
        EXPECT_EQ(DesignRecords().DesignName, "Winter coat, long, ");
        // The ending command leaves nothing pending.
        press(0, 0);
        press(9, 4);
        EXPECT_EQ(d.PendingCommand(), 0);
        EXPECT_FALSE(d.Typing());
        d.DispatchButton(2, 0, 0, 0);
        d.SendCommand(platform::IDOK);
    });
    EXPECT_EQ(made, 1);
    const Celement* piece = LastPiece();
    EXPECT_EQ(piece->GetName(), "Front");
    EXPECT_EQ(piece->GetQuantity(), 3);
    EXPECT_EQ(piece->GetCode(), "A7");
    EXPECT_EQ(piece->GetFlipMode(), 1);
    bool named = false;
    for (int i = 0; i < piece->GetPointCount(); ++i)
        named = named || piece->GetPointAt(i)->GetName() == "A1";
    EXPECT_TRUE(named);
}

// A number typed on the panel must be one; "1.5x", "inf" and "nan" are refused and the
// value stays.
TEST_F(DigitizeDlgTest, ATypedValueThatIsNoNumberIsRefused)
{
    platform::SetCommPortDevice(1, "/nonexistent/tablet");
    CPanelGrid grid;
    grid.Resize(10, 5);
    grid.Cell(0, 0).code = 47;  // 63: the notch length
    grid.Cell(0, 1).text = "1.5";
    grid.Cell(0, 2).text = "x";
    grid.Cell(0, 3).text = "inf";
    grid.Cell(0, 4).text = "nan";
    ASSERT_TRUE(grid.Save(env.Path("numbers.pnl")));
    platform::WriteProfileString(platform::kVelmoraIni, "Patrona", "Panel", env.Path("numbers.pnl"));
    NotchDefaults().CurrentNotchLength = 0.7;
    Run([](CDigitizeDlg& d) {
        auto press = [&](int row, int column) {
            auto [x, y] = CellAt(row, column);
            d.DispatchButton(1, x, y, 0);
        };
        const std::vector<std::vector<int>> refused = {{1, 2}, {3}, {4}, {}};
        for (const std::vector<int>& cells : refused) {
            press(0, 0);
            for (int column : cells)
                press(0, column);
            press(0, 0);
            EXPECT_EQ(platform::headless::Tones().back(), (std::pair{130, 450})) << "refused";
            EXPECT_EQ(NotchDefaults().CurrentNotchLength, 0.7);
            EXPECT_EQ(d.PendingCommand(), 0);
        }
        press(0, 0);
        press(0, 1);
        press(0, 0);
        EXPECT_EQ(NotchDefaults().CurrentNotchLength, 1.5);
        d.SendCommand(platform::IDCANCEL);
    });
}

}  // namespace
