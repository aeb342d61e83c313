// The pattern program driven as a person drives it: started with the sample design,
// pieces picked and dragged in the pieces bar, the piece list sorted, the design saved
// under a new name and opened again, steps undone and redone, unsaved changes guarded.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "patrona/canvas/Board.h"
#include "patrona/canvas/Rulers.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/commands/EditCommands.h"
#include "patrona/commands/MasterPlacement.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/dialogs/MasterPlacementDlg.h"
#include "patrona/dialogs/TextDlg.h"
#include "patrona/edittools/PieceLabelBox.h"
#include "patrona/internals/TextSpecial.h"
#include "patrona/edittools/MovePointTool.h"
#include "patrona/edittools/PieceToolSupport.h"
#include "patrona/designfile/SampleDesign.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/shell/DisplaySettings.h"
#include "patrona/shell/FileCommands.h"
#include "patrona/shell/PiecePlacement.h"
#include "patrona/shell/ShellCommands.h"
#include "patrona/testing/ProgramTest.h"
#include "patrona/testing/DesignDigest.h"
#include "platform/clock.h"
#include "platform/keys.h"
#include "platform/profile.h"

namespace {

using platform::MouseEvent;

TEST_F(ProgramTest, StartsWithTheDesignOfTheCommandLine)
{
    Start("\"" + SamplePath() + "\"");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->GetWindowText(), "Patrona - sample.dsn");
    EXPECT_EQ(GetGroupCount(), 4);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Front", "Back", "Sleeve", "Collar"}));
    const auto rows = ProgramWindows().PieceListBar->RowTexts();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0], "Name\tCode\tMaterial\tQuantity");
    EXPECT_EQ(rows[3].substr(0, 6), "Sleeve");
    EXPECT_EQ(main->GetPaneText(1), "Ready");
    EXPECT_EQ(Design().DocumentModified, 0);
    // Menus come from the resources; commands nobody built are disabled, not silent.
    EXPECT_EQ(main->FindMenuItemText(8204), "&Save\tCtrl+S");
    EXPECT_TRUE(main->QueryCommand(8204).enabled);
    EXPECT_FALSE(main->QueryCommand(32767).enabled);
    EXPECT_FALSE(main->UserCommand(32767));
    // The program's ten bars and the template bar of the basic shapes.
    EXPECT_EQ(main->ToolBars().size(), 11u);
}

// The command line's design as the system hands it over (one argument, its quotes those of
// the file's name) or wrapped in double quotes: a name holding a double quote, an inch
// mark or quoted words, opens as it is named.
TEST_F(ProgramTest, TheCommandLinesDesignOpensWhateverQuotesItsNameHolds)
{
    struct Case {
        const char* name;
        bool wrapped;  // the whole path in double quotes
    };
    const Case cases[] = {
        {"Skirt 5\" hem.dsn", false},
        {"\"Summer\" coat.dsn", false},
        {"Skirt 5\" hem.dsn", true},
        {"my coat.dsn", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = env.Path(c.name);
        std::filesystem::copy_file(SamplePath(), path, std::filesystem::copy_options::overwrite_existing);
        Start(c.wrapped ? "\"" + path + "\"" : path);
        EXPECT_EQ(main->GetWindowText(), std::string("Patrona - ") + c.name);
        EXPECT_EQ(GetGroupCount(), 4);
        EXPECT_EQ(HeldDesignPath(), path);
        app->ExitInstance();
        app.reset();
        ResetPatronaState();
    }
}

TEST_F(ProgramTest, MenuCommandsReachTheCommandTable)
{
    Start("\"" + SamplePath() + "\"");
    ASSERT_NE(main, nullptr);
    // The moving tools' coordinate-dialog switch lives only in the command table: the menu
    // shows its check mark and a click flips it.
    const int before = PieceToolState().SkipMoveDialog;
    EXPECT_EQ(main->QueryCommand(618).checked, before == 0);
    EXPECT_TRUE(main->UserCommand(618));
    EXPECT_EQ(PieceToolState().SkipMoveDialog, before == 0 ? 1 : 0);
    EXPECT_EQ(main->QueryCommand(618).checked, PieceToolState().SkipMoveDialog == 0);
    // Pleats need a current piece with a selected range: disabled on a fresh start.
    EXPECT_FALSE(main->QueryCommand(657).enabled);
    EXPECT_FALSE(main->UserCommand(657));
}

TEST_F(ProgramTest, APressOnARulerStartsAGuide)
{
    Start("\"" + SamplePath() + "\"");
    ASSERT_NE(main, nullptr);
    ASSERT_NE(RulerWindows().HorizontalRuler, nullptr);
    RulerWindows().HorizontalRuler->OnMouse({platform::MouseEvent::LDown, {30, 5}, platform::MK_LBUTTON, 0});
    EXPECT_EQ(ToolModeState().ToolMode, ToolModeDragGuide);
    CancelToolStep();
}

TEST_F(ProgramTest, PiecesBarPutsPiecesOnTheBoardAndSelectsGroups)
{
    Start(SamplePath());
    ClickCell(1);
    Celement* back = Design().PieceArray->GetAt(1);
    EXPECT_TRUE(back->IsOnBoard());
    EXPECT_EQ(GetCurrentPieceIndex(), 1);
    EXPECT_TRUE(back->IsSelected());
    EXPECT_EQ(QuantityLabel(1), "# 1");
    // The step carries its name into the Edit menu.
    EXPECT_EQ(main->QueryCommand(8212).text.find("Put piece on board") != std::string::npos, true);

    // The piece shows: it lies in the board's visible area.
    const CPlacementBox seen = VisibleArea(), box = PieceBox(*back);
    EXPECT_TRUE(box.xmin >= seen.xmin && box.xmax <= seen.xmax && box.ymin >= seen.ymin &&
                box.ymax <= seen.ymax);

    // Shift adds the group to the selection; a second click on the bar keeps one group.
    ClickCell(3, platform::MK_SHIFT);
    EXPECT_TRUE(Design().PieceArray->GetAt(3)->IsSelected());
    EXPECT_TRUE(back->IsSelected());
    ClickCell(0);
    EXPECT_FALSE(back->IsSelected());
    EXPECT_TRUE(Design().PieceArray->GetAt(0)->IsOnBoard());
    // Two pieces on the board do not overlap.
    double a[4], b[4];
    Design().PieceArray->GetAt(0)->GetWorldBounds(a[0], a[1], a[2], a[3]);
    back->GetWorldBounds(b[0], b[1], b[2], b[3]);
    EXPECT_FALSE(CPlacementBox(a[0], a[1], a[2], a[3]).Overlaps(CPlacementBox(b[0], b[1], b[2], b[3])));

    // Past the last cell nothing happens and no menu opens.
    PiecesBarWindows().PiecesBar->OnMouse(
        {MouseEvent::RDown, {10 * PiecesBarLayout().ThumbnailCellSize, 5}, 0, 0});
    EXPECT_TRUE(platform::headless::PopupMenus().empty());
}

TEST_F(ProgramTest, PuttingAPieceOnTheBoardLeavesItAsItIs)
{
    // What a piece holds: its internal elements by kind, its points.
    auto content = [](const Celement& piece) {
        std::vector<int> kinds;
        for (Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial())
            kinds.push_back(s->GetSpecialKind());
        kinds.push_back(piece.GetPointCount());
        return kinds;
    };
    auto baseLines = [](const Celement& piece) {
        int n = 0;
        for (Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial())
            n += s->GetSpecialKind() == SpecialKindBaseLine;
        return n;
    };
    Start(SamplePath());
    for (int cell = 0; cell < 3; ++cell) {
        Celement* piece = Design().PieceArray->GetAt(cell);
        const auto before = content(*piece);
        EXPECT_EQ(baseLines(*piece), 1) << piece->GetName();
        ClickCell(cell);
        ASSERT_TRUE(piece->IsOnBoard());
        EXPECT_EQ(content(*piece), before) << piece->GetName();
    }
    // The pieces are as they were, but where they lie on the board is saved with the design.
    EXPECT_EQ(Design().DocumentModified, 1);
    // A piece without its base line gets one when it comes on the board, once.
    Celement* collar = Design().PieceArray->GetAt(3);
    DeleteSpecialFromPiece(collar, collar->FindBaseLine());
    ClickCell(3);
    EXPECT_EQ(baseLines(*collar), 1);
    EXPECT_EQ(Design().DocumentModified, 1);
    const auto placed = content(*collar);
    ClickCell(0);
    ClickCell(3);
    EXPECT_EQ(content(*collar), placed);
}

TEST_F(ProgramTest, TheOnlyPieceOnTheBoardIsFittedIntoView)
{
    Start("");
    BuildSyntheticDesign(1, 12, 1);
    RefreshPiecesBar();
    ClickCell(0);
    Celement* piece = Design().PieceArray->GetAt(0);
    ASSERT_TRUE(piece->IsOnBoard());
    const CPlacementBox box = PieceBox(*piece);
    // The bounds hold the point labels to whole pixels of the view they were last drawn in.
    const double px = std::fabs(BoardViewState().ViewTransform.DeviceToWorldX(3) -
                                BoardViewState().ViewTransform.DeviceToWorldX(0));
    EXPECT_NEAR(BoardState().DocumentExtents[0], box.xmin, px);
    EXPECT_NEAR(BoardState().DocumentExtents[1], box.ymin, px);
    EXPECT_NEAR(BoardState().DocumentExtents[2], box.xmax, px);
    EXPECT_NEAR(BoardState().DocumentExtents[3], box.ymax, px);
}

TEST_F(ProgramTest, APiecesBoundsHoldTheRoomOfItsRuleNumbers)
{
    Start("");
    BuildSyntheticDesign(1, 12, 1);
    Celement* piece = Design().PieceArray->GetAt(0);
    int right = 0;
    for (int i = 0; i < piece->GetPointCount(); ++i) {
        piece->GetPointAt(i)->SetRuleNo1(0);
        piece->GetPointAt(i)->SetRuleNo2(0);
    }
    for (int i = 1; i < piece->GetPointCount(); ++i)
        if (piece->GetPointAt(i)->GetX() > piece->GetPointAt(right)->GetX())
            right = i;
    double x0, y0, x1, y1;
    piece->RecalcBounds(0);
    piece->GetWorldBounds(x0, y0, x1, y1);
    const double plain = x1;
    piece->GetPointAt(right)->SetRuleNo1(3);
    piece->RecalcBounds(0);
    piece->GetWorldBounds(x0, y0, x1, y1);
    // 2.5 heights of the measurement text (0.5 by default) to the right of the point.
    EXPECT_GE(x1, piece->GetPointAt(right)->GetX() + 1.25 - 1e-9);
    EXPECT_GT(x1, plain);
}

TEST_F(ProgramTest, DraggingACellReordersThePiecesAsOneStep)
{
    Start(SamplePath());
    const auto before = Names();
    PiecesBarWindows().PiecesBar->OnMouse(At(MouseEvent::LDown, 3, platform::MK_LBUTTON));
    PiecesBarWindows().PiecesBar->OnMouse(At(MouseEvent::Move, 0, platform::MK_LBUTTON));
    PiecesBarWindows().PiecesBar->OnMouse(At(MouseEvent::LUp, 0));
    EXPECT_EQ(Names(), (std::vector<std::string>{"Collar", "Front", "Back", "Sleeve"}));
    EXPECT_EQ(Design().DocumentModified, 1);
    EXPECT_EQ(ProgramWindows().PieceListBar->RowTexts()[1].substr(0, 6), "Collar");
    EXPECT_NE(main->QueryCommand(8212).text.find("Change piece order"), std::string::npos);

    ASSERT_TRUE(main->UserCommand(8212));
    EXPECT_EQ(Names(), before);
    ASSERT_TRUE(main->UserCommand(8249));
    EXPECT_EQ(Names(), (std::vector<std::string>{"Collar", "Front", "Back", "Sleeve"}));

    // Forwards: cell 0 dropped on cell 2 goes after that cell's group.
    PiecesBarWindows().PiecesBar->OnMouse(At(MouseEvent::LDown, 0, platform::MK_LBUTTON));
    PiecesBarWindows().PiecesBar->OnMouse(At(MouseEvent::Move, 2, platform::MK_LBUTTON));
    PiecesBarWindows().PiecesBar->OnMouse(At(MouseEvent::LUp, 2));
    EXPECT_EQ(Names(), (std::vector<std::string>{"Front", "Back", "Collar", "Sleeve"}));
}

TEST_F(ProgramTest, CtrlClickAddsACopyToTheGroupAsOneStep)
{
    Start(SamplePath());
    EXPECT_EQ(QuantityLabel(2), "2");
    ClickCell(2, platform::MK_CONTROL);
    EXPECT_EQ(Design().PieceArray->GetCount(1), 5);
    EXPECT_EQ(GetGroupCount(), 4);  // the copy has no cell of its own
    EXPECT_EQ(QuantityLabel(2), "2 (2)");
    EXPECT_NE(main->QueryCommand(8212).text.find("Add piece copy"), std::string::npos);
    ASSERT_TRUE(main->UserCommand(8212));
    EXPECT_EQ(Design().PieceArray->GetCount(1), 4);
    EXPECT_EQ(QuantityLabel(2), "2");
    // A group of one piece has no copies to add.
    ClickCell(0, platform::MK_CONTROL);
    EXPECT_EQ(Design().PieceArray->GetCount(1), 4);
}

TEST_F(ProgramTest, PieceListRowsSelectAndShowPieces)
{
    Start(SamplePath());
    platform::Window* grid = ProgramWindows().PieceListBar->GetDlgItem(PieceListGridId);
    ASSERT_NE(grid, nullptr);
    // A plain click on the Sleeve's row puts it on the board as one step.
    grid->SetCurSel(3);
    ProgramWindows().PieceListBar->OnCommand(PieceListGridId, platform::LBN_SELCHANGE);
    EXPECT_EQ(GetCurrentPieceIndex(), 2);
    EXPECT_TRUE(Design().PieceArray->GetAt(2)->IsOnBoard());
    EXPECT_NE(main->QueryCommand(8212).text.find("Put piece on board"), std::string::npos);
    EXPECT_EQ(ProgramWindows().PieceListBar->RowTexts()[3].substr(
                  ProgramWindows().PieceListBar->RowTexts()[3].rfind('\t') + 1),
              "# 2");
    // With Shift held the Collar joins the selection; the current piece stays.
    platform::SetHeldKeyModifiersSource([] { return unsigned(platform::MK_SHIFT); });
    grid->SetCurSel(4);
    ProgramWindows().PieceListBar->OnCommand(PieceListGridId, platform::LBN_SELCHANGE);
    platform::SetHeldKeyModifiersSource({});
    EXPECT_TRUE(Design().PieceArray->GetAt(3)->IsSelected());
    EXPECT_TRUE(Design().PieceArray->GetAt(2)->IsSelected());
    EXPECT_EQ(GetCurrentPieceIndex(), 2);
    EXPECT_FALSE(Design().PieceArray->GetAt(3)->IsOnBoard());
}

TEST_F(ProgramTest, SortingThePieceListReordersTheDesign)
{
    Start(SamplePath());
    const auto before = Names();
    ProgramWindows().PieceListBar->SortByColumn(1, true);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Sleeve", "Front", "Collar", "Back"}));
    EXPECT_EQ(ProgramWindows().PieceListBar->RowTexts()[1].substr(0, 6), "Sleeve");
    ProgramWindows().PieceListBar->SortByColumn(1, false);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Back", "Collar", "Front", "Sleeve"}));
    main->UserCommand(8212);
    main->UserCommand(8212);
    EXPECT_EQ(Names(), before);

    // The list's context menu: sort descending chosen on the name column.
    platform::headless::PushPopupMenuAnswer(PieceListSortDescending);
    ProgramWindows().PieceListBar->ContextMenuAt(2, 1, {5, 5});
    ASSERT_EQ(platform::headless::PopupMenus().size(), 1u);
    EXPECT_EQ(Names().front(), "Sleeve");
    // On the quantity column the give-all command is greyed.
    ProgramWindows().PieceListBar->ContextMenuAt(2, 4, {5, 5});
    for (const auto& item : platform::headless::PopupMenus().back()) {
        if (item.id == PieceListEqualAll) {
            EXPECT_TRUE(item.disabled);
        }
    }
}

TEST_F(ProgramTest, SavedUnderANewNameAndOpenedAgainTheDesignIsTheSame)
{
    Start(SamplePath());
    ProgramWindows().PieceListBar->SortByColumn(3, false);
    ClickCell(2);
    const auto records = DesignDigest();
    const std::string copy = env.Path("copy.dsn");
    AnswerFileDialog(copy);
    ASSERT_TRUE(main->UserCommand(8205));
    EXPECT_TRUE(std::filesystem::exists(copy));
    EXPECT_EQ(main->GetWindowText(), "Patrona - copy.dsn");
    EXPECT_EQ(Design().DocumentModified, 0);
    EXPECT_EQ(RecentFiles().front(), copy);

    ASSERT_TRUE(main->UserCommand(8202));
    EXPECT_EQ(GetGroupCount(), 0);
    EXPECT_EQ(main->GetWindowText(), "Patrona - Untitled");
    ASSERT_TRUE(main->UserCommand(57616));
    EXPECT_EQ(DesignDigest(), records);
    EXPECT_EQ(main->GetWindowText(), "Patrona - copy.dsn");
}

TEST_F(ProgramTest, UnsavedChangesAreAskedAboutBeforeTheyAreLost)
{
    Start(SamplePath());
    ClickCell(1);
    Design().DocumentModified = 1;
    // Closing: Cancel keeps the window and the design.
    platform::headless::PushMessageBoxAnswer(platform::IDCANCEL);
    EXPECT_FALSE(main->OnClose());
    EXPECT_TRUE(main->IsWindow());
    ASSERT_FALSE(platform::headless::MessageBoxes().empty());
    EXPECT_EQ(platform::headless::MessageBoxes().back().text, "Save changes to sample.dsn?");
    // New: Cancel keeps the pieces, No discards them.
    platform::headless::PushMessageBoxAnswer(platform::IDCANCEL);
    main->UserCommand(8202);
    EXPECT_EQ(GetGroupCount(), 4);
    platform::headless::PushMessageBoxAnswer(platform::IDNO);
    main->UserCommand(8202);
    EXPECT_EQ(GetGroupCount(), 0);
    // Open: Cancel asks no file.
    Design().DocumentModified = 1;
    platform::headless::PushMessageBoxAnswer(platform::IDCANCEL);
    EXPECT_FALSE(OnOpenDesign());
    EXPECT_EQ(platform::headless::PendingDialogHandlers(), 0);
    // Closing with Yes saves first (Save As for the untitled design), then closes.
    const std::string saved = env.Path("kept.dsn");
    platform::headless::PushMessageBoxAnswer(platform::IDYES);
    AnswerFileDialog(saved);
    EXPECT_TRUE(main->OnClose());
    EXPECT_TRUE(std::filesystem::exists(saved));
    EXPECT_FALSE(main->IsWindow());
}

TEST_F(ProgramTest, AfterSaveProgramGetsAnArgumentList)
{
    struct Case {
        const char* run;
        const char* exe;
        std::vector<std::string> argv;
    };
    const std::string path = "/tmp/a b; rm -rf x.dsn";
    const Case cases[] = {
        {"NO", "conv /q", {}},
        {"Yes", "", {}},
        {"YES", "conv /q", {"conv", "/q", path}},
        {"y", "\"/opt/my tools/conv\" -o \"out dir\"", {"/opt/my tools/conv", "-o", "out dir", path}},
    };
    for (const Case& c : cases) {
        platform::WriteProfileString(platform::kVelmoraIni, "Patrona", "RunExeAfterSave", c.run);
        platform::WriteProfileString(platform::kVelmoraIni, "Patrona", "ExeAfterSave", c.exe);
        EXPECT_EQ(AfterSaveArguments(path), c.argv) << c.run << " " << c.exe;
    }
}

TEST_F(ProgramTest, CopyPasteAndTheDisplaySwitchRunFromTheMenus)
{
    Start(SamplePath());
    const int before = Design().PieceArray->GetCount(1);
    ClickCell(0);
    ASSERT_TRUE(QueryShellCommand(EditCmdCopy).enabled);
    EXPECT_TRUE(DispatchShellCommand(EditCmdCopy));
    ASSERT_TRUE(QueryShellCommand(EditCmdPaste).enabled);
    EXPECT_TRUE(DispatchShellCommand(EditCmdPaste));
    EXPECT_EQ(Design().PieceArray->GetCount(1), before + 1);
    EXPECT_EQ(Design().PieceArray->GetAt(before)->GetName(), Design().PieceArray->GetAt(0)->GetName());

    const bool shown = QueryShellCommand(ToggleLinkedPiecesCommand).checked;
    EXPECT_TRUE(DispatchShellCommand(ToggleLinkedPiecesCommand));
    EXPECT_NE(QueryShellCommand(ToggleLinkedPiecesCommand).checked, shown);
    EXPECT_TRUE(IsShellCommandBound(DisplaySheetCommand));
}

TEST_F(ProgramTest, AMovedPointIsPlacedThroughThePlacementSheet)
{
    Start(SamplePath());
    ClickCell(0);
    Celement* piece = Design().PieceArray->GetAt(0);
    ASSERT_TRUE(piece->IsOnBoard());
    int now = 0;
    platform::SetMillisecondsOfDaySource([&] { return now += 1000; });
    PlacementSwitches().SkipCoordinateDialog = 0;
    SetToolMode(ToolModeMovePoint);
    const CContourPoint* p = piece->GetPointAt(0);
    const double x = p->GetX(), y = p->GetY();
    auto click = [](double wx, double wy) { ClickBoard(BoardPoint(wx, wy)); };
    std::string caption;
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        auto& sheet = dynamic_cast<CMasterPlacementDlg&>(d);
        caption = sheet.GetWindowText();
        platform::Window& page = sheet.OffsetPage();
        page.SetDlgItemText(CCoordinateEntryDlg::XField, "1.5");
        page.SendCommand(CCoordinateEntryDlg::XField, platform::EN_CHANGE);
        page.SetDlgItemText(CCoordinateEntryDlg::YField, "-2");
        page.SendCommand(CCoordinateEntryDlg::YField, platform::EN_CHANGE);
        d.SendCommand(platform::IDOK);
    });
    click(x, y);
    click(x + 0.6, y + 0.4);
    EXPECT_EQ(platform::headless::PendingDialogHandlers(), 0);
    EXPECT_FALSE(caption.empty());
    // The offset from where the point was, as typed.
    const CContourPoint* moved = Design().PieceArray->GetAt(0)->GetPointAt(0);
    EXPECT_NEAR(moved->GetX(), x + 1.5, 1e-9);
    EXPECT_NEAR(moved->GetY(), y - 2, 1e-9);
}

TEST_F(ProgramTest, TheTextToolAsksForTheTextInItsWindow)
{
    Start(SamplePath());
    ClickCell(0);
    Celement* piece = Design().PieceArray->GetAt(0);
    ASSERT_TRUE(piece->IsOnBoard());
    int now = 0;
    platform::SetMillisecondsOfDaySource([&] { return now += 1000; });
    PlacementSwitches().SkipCoordinateDialog = 1;
    SetToolMode(3);
    // A point on the piece, off its label block.
    const CPlacementBox box = PieceBox(*piece);
    const CPieceLabelBox label = GetPieceLabelBox(*piece);
    double x = 0, y = 0;
    bool found = false;
    for (int i = 1; i < 10 && !found; ++i)
        for (int k = 1; k < 10 && !found; ++k) {
            x = box.xmin + (box.xmax - box.xmin) * i / 10.0;
            y = box.ymin + (box.ymax - box.ymin) * k / 10.0;
            const double c = std::cos(-label.angle), s = std::sin(-label.angle);
            const double dx = x - label.centreX, dy = y - label.centreY;
            const bool onLabel = std::fabs(dx * c - dy * s) < label.halfAlong + 1 &&
                                 std::fabs(dx * s + dy * c) < label.halfAcross + 1;
            const int dxDev = BoardViewState().ViewTransform.WorldToDeviceX(x),
                      dyDev = BoardViewState().ViewTransform.WorldToDeviceY(y);
            found = !onLabel && PickPieceAt(dxDev, dyDev, 0) == 0;
        }
    ASSERT_TRUE(found);
    const int steps = GetUndoManager()->GetStepCount();
    platform::headless::PushDialogHandler([](platform::Dialog& d) {
        d.SetDlgItemText(CTextDlg::TextEdit, "Centre front");
        d.SendCommand(CTextDlg::TextEdit, platform::EN_CHANGE);
        d.SendCommand(platform::IDOK);
    });
    ClickBoard(BoardPoint(x, y));
    EXPECT_EQ(platform::headless::PendingDialogHandlers(), 0);
    const CspText* text = nullptr;
    for (Cspecial_list* s = piece->GetFirstSpecial(); s; s = s->GetNextSpecial())
        if (auto* t = dynamic_cast<CspText*>(s); t && t->GetText() == "Centre front")
            text = t;
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(GetUndoManager()->GetStepCount(), steps + 1);
    EXPECT_EQ(Design().DocumentModified, 1);
}

}  // namespace
