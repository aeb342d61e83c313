// The main window's dialog bars driven as a person drives them: shown from the View menu,
// the grading bar following a point picked on the board and grading it, the calculator
// taking the length of a picked range and its keys, a curve added and measured, and the
// commands of missing subsystems saying so.
#include <cmath>
#include <cstdlib>
#include <chrono>
#include <set>
#include <thread>

#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/dialogs/CalculatorBar.h"
#include "patrona/dialogs/CurveBar.h"
#include "patrona/dialogs/GradeDialog.h"
#include "patrona/dialogs/SizesSheet.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/geomops/ContourLength.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/grading/SizeTableOps.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/shell/DockBars.h"
#include "patrona/testing/ProgramTest.h"
#include "platform/changes.h"
#include "platform/clipboard.h"
#include "platform/qt/QtBackend.h"
#include "platform/testing/QtOffscreen.h"

namespace {

using platform::MouseEvent;

class DockBarsTest : public ProgramTest {
protected:
    // A press and release of the select tool on a contour point of the piece.
    static void ClickPoint(const CContourPoint& p, unsigned flags = 0)
    {
        const platform::Point at{BoardViewState().ViewTransform.WorldToDeviceX(p.GetX()),
                                 BoardViewState().ViewTransform.WorldToDeviceY(p.GetY())};
        BoardViewState().BoardWindow->OnMouse({MouseEvent::Move, at, flags, 0});
        BoardViewState().BoardWindow->OnMouse({MouseEvent::LDown, at, flags | platform::MK_LBUTTON, 0});
        BoardViewState().BoardWindow->OnMouse({MouseEvent::LUp, at, flags, 0});
    }
    // The sample's first piece on the board with the select tool current.
    Celement* FirstPieceOnBoard()
    {
        Start(SamplePath());
        ClickCell(0);
        SetToolMode(ToolModeSelect);
        return Design().PieceArray->GetAt(0);
    }
    // A size other than the base size.
    static int OtherSize() { return Design().BaseSizeIndex == 0 ? Design().SizeCount - 1 : 0; }
};

TEST_F(DockBarsTest, TheBarsAreMadeTitledAndShownFromTheViewMenu)
{
    Start(SamplePath());
    CgradeDialog* grading = GradeDialogBar();
    ASSERT_NE(grading, nullptr);
    ASSERT_NE(ToolWindows().CurveBar, nullptr);
    ASSERT_NE(ToolWindows().CalculatorBar, nullptr);
    EXPECT_EQ(grading->GetWindowText(), "Grading bar");
    EXPECT_EQ(ToolWindows().CurveBar->GetWindowText(), "Curve bar");
    EXPECT_EQ(grading->DockSide(), platform::DockingBar::Side::Left);
    EXPECT_FALSE(grading->IsFloating());
    EXPECT_FALSE(grading->IsWindowVisible());
    EXPECT_FALSE(ToolWindows().CurveBar->IsWindowVisible());
    EXPECT_TRUE(ToolWindows().CalculatorBar->IsWindowVisible());
    EXPECT_FALSE(main->QueryCommand(8232).checked);
    EXPECT_TRUE(main->UserCommand(8232));
    EXPECT_TRUE(grading->IsWindowVisible());
    EXPECT_TRUE(main->QueryCommand(8232).checked);
    EXPECT_TRUE(main->UserCommand(308));
    EXPECT_TRUE(ToolWindows().CurveBar->IsWindowVisible());
    // The curve bar's docking switch and its hide command from the main window.
    EXPECT_TRUE(main->QueryCommand(761).checked);
    EXPECT_TRUE(main->UserCommand(761));
    EXPECT_TRUE(ToolWindows().CurveBar->IsFloating());
    EXPECT_FALSE(main->QueryCommand(761).checked);
    EXPECT_TRUE(main->UserCommand(761));
    EXPECT_FALSE(ToolWindows().CurveBar->IsFloating());
    EXPECT_TRUE(main->UserCommand(762));
    EXPECT_FALSE(ToolWindows().CurveBar->IsWindowVisible());
    // The grading bar's docking switch: forbidden, it floats; allowed again, it docks.
    EXPECT_TRUE(main->QueryCommand(757).checked);
    EXPECT_TRUE(main->UserCommand(757));
    EXPECT_TRUE(grading->IsFloating());
    EXPECT_FALSE(grading->IsDockingAllowed());
    EXPECT_FALSE(main->QueryCommand(757).checked);
    EXPECT_TRUE(main->UserCommand(757));
    EXPECT_FALSE(grading->IsFloating());
    EXPECT_TRUE(grading->IsDockingAllowed());
    // The grading bar's own hide command.
    EXPECT_TRUE(main->UserCommand(758));
    EXPECT_FALSE(grading->IsWindowVisible());
    main->DestroyWindow();
    EXPECT_EQ(ToolWindows().CurveBar, nullptr);
    EXPECT_EQ(ToolWindows().CalculatorBar, nullptr);
    EXPECT_EQ(GradeDialogBar(), nullptr);
}

TEST_F(DockBarsTest, TheGradingBarFollowsAPickedPointAndGradesIt)
{
    Celement* piece = FirstPieceOnBoard();
    ASSERT_GT(Design().SizeCount, 1);
    ASSERT_TRUE(main->UserCommand(8232));
    CgradeDialog* grading = GradeDialogBar();
    const int size = OtherSize();
    CContourPoint* point = nullptr;
    for (int i = 0; i < piece->GetPointCount() && !point; ++i)
        if (piece->GetPointAt(i)->IsGradePoint())
            point = piece->GetPointAt(i);
    ASSERT_NE(point, nullptr);
    point->SetDX(size, 0.75);
    ClickPoint(*point);
    ASSERT_TRUE(point->IsSelected());
    EXPECT_EQ(grading->Grid().GetValueRowCol(size + 1, gradegrid::XCol), "0.75");
    // A step typed into the grid grades the point as one undo step.
    const int steps = GetUndoManager()->GetStepCount();
    grading->Grid().UserTypeInCell(size + 1, gradegrid::YCol, "-1.5");
    grading->Grid().UserKey(13);
    EXPECT_DOUBLE_EQ(point->GetDY(size), -1.5);
    EXPECT_EQ(GetUndoManager()->GetStepCount(), steps + 1);
    // The main window's grading commands reach the bar: zero x steps.
    EXPECT_TRUE(main->QueryCommand(248).enabled);
    EXPECT_TRUE(main->UserCommand(248));
    EXPECT_DOUBLE_EQ(point->GetDX(size), 0.0);
}

TEST_F(DockBarsTest, TheGradingBarListsTheSizesOfTheDesignItShows)
{
    // The size names as the bar's grid shows them: the base row's text, the others'
    // check box labels.
    auto shown = [] {
        std::vector<std::string> names;
        platform::CellGrid& grid = GradeDialogBar()->Grid();
        for (int r = 1; r <= grid.GetRowCount(); ++r) {
            const auto style = grid.GetStyle(r, gradegrid::ShownCol);
            names.push_back(style.kind == platform::CellGrid::CellKind::CheckBox
                                ? style.label
                                : grid.GetValueRowCol(r, gradegrid::ShownCol));
        }
        return names;
    };
    auto table = [] {
        std::vector<std::string> names;
        for (int i = 0; i < Design().SizeCount; ++i)
            names.emplace_back(Design().SizeTable[i].GetName());
        return names;
    };
    const std::string sample = SamplePath();
    Start(sample);
    ASSERT_NE(GradeDialogBar(), nullptr);
    ASSERT_GT(Design().SizeCount, 1);
    EXPECT_EQ(shown(), table());
    // A new design and a design opened from the File menu.
    ASSERT_TRUE(main->UserCommand(8202));
    EXPECT_EQ(shown(), table());
    AnswerFileDialog(sample);
    ASSERT_TRUE(main->UserCommand(8203));
    ASSERT_GT(Design().SizeCount, 1);
    EXPECT_EQ(shown(), table());
}

TEST_F(DockBarsTest, TheSizesSheetShowsTheBaseSizeAndOffersColoursAndLineStyles)
{
    Start(SamplePath());
    ASSERT_TRUE(main->UserCommand(8232));
    ASSERT_EQ(Design().SizeCount, 3);
    const int base = Design().BaseSizeIndex;
    const int other = base == 0 ? 2 : 0;
    bool ran = false;
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        auto& sheet = dynamic_cast<CSizesMasterDlg&>(d);
        SizesGridCtrl& grid = sheet.SizesPage().Grid();
        platform::Window& control = *grid.Control();
        // The control shows one radio set, on the base size's row (its last cell).
        auto radio = [&](int row) {
            const std::string line = control.GetItemText(row);
            return line.substr(line.rfind('\t') + 1, 3);
        };
        for (int row = 1; row <= 3; ++row)
            EXPECT_EQ(radio(row), row == base + 1 ? "(o)" : "( )") << row;
        // The colour cell shows its palette colour; both lists offer their items.
        EXPECT_EQ(control.GridBackgrounds()[size_t(base + 1)][1],
                  SizePaletteColour(FindNearestPaletteColor(Design().SizeTable[base].colour)));
        ASSERT_NE(grid.ShownChoices(1, SizesGridCtrl::ColourCol), nullptr);
        EXPECT_EQ(grid.ShownChoices(1, SizesGridCtrl::ColourCol)->swatches.size(), size_t(SizePaletteCount));
        ASSERT_NE(grid.ShownChoices(1, SizesGridCtrl::StyleCol), nullptr);
        EXPECT_EQ(grid.ShownChoices(1, SizesGridCtrl::StyleCol)->items.size(), 5u);
        EXPECT_EQ(grid.ShownChoices(1, SizesGridCtrl::NameCol), nullptr);
        // Chosen from the lists and the radio, as a person does on the control.
        control.UserEditCell(other + 1, SizesGridCtrl::ColourCol, "5");
        control.UserEditCell(other + 1, SizesGridCtrl::StyleCol, grid.StyleName(3));
        control.UserEditCell(other + 1, SizesGridCtrl::BaseCol, "");
        EXPECT_EQ(radio(other + 1), "(o)");
        EXPECT_EQ(radio(base + 1), "( )");
        EXPECT_EQ(Design().BaseSizeIndex, other);
        EXPECT_FALSE(sheet.SizesPage().GetDlgItem(CSizesPage::DeleteSize)->IsWindowEnabled());
        ran = true;
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(GradeDialogBar()->RunCommand(gradebar::Sizes));
    ASSERT_TRUE(ran);
    EXPECT_EQ(Design().BaseSizeIndex, other);
    EXPECT_EQ(Design().SizeTable[other].colour, SizePaletteColour(5));
    EXPECT_EQ(Design().SizeTable[other].lineStyle, 3);
}

TEST_F(DockBarsTest, TheCalculatorTakesTheLengthOfAPickedRange)
{
    Celement* piece = FirstPieceOnBoard();
    CContourPoint* a = piece->GetPointAt(0);
    CContourPoint* b = piece->GetPointAt(2);
    // A single point is no range: the calculator keeps what it shows.
    ClickPoint(*a);
    EXPECT_EQ(ToolWindows().CalculatorBar->Calculator().Value(), 0.0);
    ClickPoint(*b, platform::MK_CONTROL);
    const double length = piece->LengthBetweenPoints(Design().BaseSizeIndex, a, b, 1);
    ASSERT_GT(length, 0.0);
    EXPECT_NEAR(ToolWindows().CalculatorBar->Calculator().Value(), length, 1e-9);
    // Doubled on its keys, then copied as a length.
    for (int key : {'*', '2', '='}) {
        const std::string typed(1, char(key));
        ToolWindows().CalculatorBar->OnKey({key, true, 0, typed});
    }
    EXPECT_NEAR(ToolWindows().CalculatorBar->Calculator().Value(), 2 * length, 1e-9);
    ToolWindows().CalculatorBar->OnKey({'C', true, platform::MK_CONTROL, ""});
    EXPECT_EQ(platform::GetClipboardText(), FormatLength(2 * length));
}

TEST_F(DockBarsTest, ACurveOfTheBoardIsMeasuredInEverySize)
{
    Celement* piece = FirstPieceOnBoard();
    ASSERT_TRUE(main->UserCommand(308));
    CContourPoint* a = piece->GetPointAt(0);
    CContourPoint* b = piece->GetPointAt(2);
    ClickPoint(*a);
    ClickPoint(*b, platform::MK_CONTROL);
    main->UpdateCommandUI();
    ToolWindows().CurveBar->SendCommand(curvebar::AddPlus);
    ASSERT_EQ(ToolWindows().CurveBar->PlusList().GetCount(), 1);
    for (int size = 0; size < Design().SizeCount; ++size)
        EXPECT_EQ(ToolWindows().CurveBar->Grid().GetValueRowCol(size + 1, 2),
                  FormatLength(piece->LengthBetweenPoints(size, a, b, WalkingSkipDart())))
            << size;
    // The piece changes: the curve follows its points when measured again.
    const double before = ToolWindows().CurveBar->PlusList().GetAt(0).Value(Design().BaseSizeIndex);
    piece->GetPointAt(1)->SetX(piece->GetPointAt(1)->GetX() - 3);
    piece->Recalc(-1, 1, 0);
    ToolWindows().CurveBar->SendCommand(curvebar::Recompute);
    EXPECT_NE(ToolWindows().CurveBar->PlusList().GetAt(0).Value(Design().BaseSizeIndex), before);
    // A size inserted: every curve holds a value more and the grid a row more.
    const int sizes = Design().SizeCount;
    InsertSizesCommand(sizes, 1);
    // The pass the event loop runs when the command is done (this backend runs none).
    platform::Changes().Deliver();
    ASSERT_EQ(Design().SizeCount, sizes + 1);
    EXPECT_EQ(ToolWindows().CurveBar->PlusList().GetAt(0).ValueCount(), sizes + 1);
    EXPECT_EQ(ToolWindows().CurveBar->Grid().GetRowCount(), sizes + 1);
}

TEST_F(DockBarsTest, CommandsOfMissingSubsystemsSaySo)
{
    Start(SamplePath());
    // Output of the current piece needs one.
    SetCurrentPieceIndex(-1);
    EXPECT_FALSE(main->QueryCommand(8208).enabled);
    ClickCell(0);
    EXPECT_EQ(BarTitleFromMenuText("C&urve bar\tF9"), "Curve bar");
    EXPECT_EQ(BarTitleFromMenuText("&Grading\bx"), "Grading");
}

// On screen the bars are dock widgets at the frame's left, and the shown grading bar
// paints its grid.
TEST_F(DockBarsTest, OnScreenTheBarsDockAtTheLeft)
{
    platform::testing::InstallQtOffscreen();
    Start(SamplePath());
    ASSERT_TRUE(main->UserCommand(8232));
    ASSERT_TRUE(main->UserCommand(308));
    ClickCell(0);
    SetToolMode(ToolModeSelect);
    ClickPoint(*Design().PieceArray->GetAt(0)->GetPointAt(0));
    // While the program idles the grading bar shows the picked point's steps beside the sizes.
    for (int i = 0; i < 100 && GradeDialogBar()->Grid().GetColWidth(gradegrid::XCol) == 0; ++i) {
        platform::PumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_GT(GradeDialogBar()->Grid().GetColWidth(gradegrid::XCol), 0);
    for (platform::DockingBar* bar : {static_cast<platform::DockingBar*>(ToolWindows().CurveBar),
                                      static_cast<platform::DockingBar*>(GradeDialogBar()),
                                      static_cast<platform::DockingBar*>(ToolWindows().CalculatorBar)}) {
        EXPECT_FALSE(bar->IsFloating()) << bar->BarId();
        EXPECT_EQ(bar->DockSide(), platform::DockingBar::Side::Left) << bar->BarId();
    }
    if (const char* dir = std::getenv("VELMORA_SHOT_DIR"))
        platform::qt::SaveWindowPng(*main, std::string(dir) + "/dockbars.png");
    const std::optional<platform::Bitmap> shot = platform::qt::GrabWindow(*GradeDialogBar());
    ASSERT_TRUE(shot.has_value());
    EXPECT_GT(std::set<uint32_t>(shot->pixels.begin(), shot->pixels.end()).size(), 4u);
    main->DestroyWindow();
    platform::PumpMessages();
    platform::headless::Install();
}

}  // namespace

namespace {

// The bars a person left shown show again at the next start.
TEST_F(DockBarsTest, OnScreenShownBarsComeBackAtTheNextStart)
{
    platform::testing::InstallQtOffscreen();
    const std::string sample = SamplePath();
    Start(sample);
    ASSERT_TRUE(main->UserCommand(8232));
    platform::PumpMessages();
    app->ExitInstance();
    app.reset();
    platform::PumpMessages();
    Start(sample);
    platform::PumpMessages();
    ASSERT_NE(GradeDialogBar(), nullptr);
    EXPECT_TRUE(GradeDialogBar()->IsWindowVisible());
    EXPECT_TRUE(main->QueryCommand(8232).checked);
    // Docked at the start, it lists the sizes of the design the program started with.
    EXPECT_EQ(GradeDialogBar()->Grid().GetRowCount(), 3);
    EXPECT_FALSE(ToolWindows().CurveBar->IsWindowVisible());
    main->DestroyWindow();
    platform::PumpMessages();
    platform::headless::Install();
}

}  // namespace
