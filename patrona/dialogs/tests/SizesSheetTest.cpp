// The sizes property sheet driven headless: the grid shows the size table, edits reach
// the design on apply, structural edits reach it at once, and closing validates both
// pages.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "patrona/designfile/UndoManager.h"
#include "patrona/grading/SizeNameLists.h"
#include "patrona/dialogs/PromptDlg.h"
#include "patrona/dialogs/SizesSheet.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/testing/PatronaTest.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "platform/profile.h"

namespace {

using Names = std::vector<std::string>;

// The index counts blue fastest, then red, then green, over the levels 0, 64, 128, 192 and 255.
// Entry 63 is 2 * 25 + 2 * 5 + 3, so green and red are 128 and blue is 192; 124 is the last entry
// of the cube.
TEST(SizePalette, CubeOfLevelsThenTheWindowColour)
{
    const struct {
        int index;
        uint32_t colour;
    } cases[] = {
        {0, platform::RGB(0, 0, 0)},         {1, platform::RGB(0, 0, 64)},
        {5, platform::RGB(64, 0, 0)},        {25, platform::RGB(0, 64, 0)},
        {124, platform::RGB(255, 255, 255)}, {63, platform::RGB(128, 128, 192)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SizePaletteColour(c.index), c.colour) << c.index;
    // Each part goes to its closest level: 120 and 130 to 128, and 200 to 192, which is entry 63
    // again. In the tie below, 32 lies equally far from level 0 and level 64, that is from entries
    // 0 and 5.
    EXPECT_EQ(FindNearestPaletteColor(platform::RGB(120, 130, 200)), 63);
    EXPECT_EQ(FindNearestPaletteColor(platform::RGB(32, 0, 0)), 0);  // a tie takes the first
    EXPECT_EQ(FindNearestPaletteColor(platform::RGB(250, 250, 250)), 124);
}

// Gives each test a design with the sizes S, M and L, M being the base, and one graded piece. Run
// drives the sheet, Table reads the design and Column reads the grid, so a test can tell an edit
// still in the grid from one that has reached the design.
class SizesSheetTest : public PatronaTest {
protected:
    void SetUp() override
    {
        PatronaTest::SetUp();
        Design().SizeCount = 3;
        Design().BaseSizeIndex = 1;
        const char* names[] = {"S", "M", "L"};
        for (int i = 0; i < 3; ++i)
            Design().SizeTable[i].SetName(names[i]);
        // The piece is handed to the design's array below and the test never deletes it.
        auto* piece = new Celement(nullptr);
        // Each point lies 1 to the left in S and 1 to the right in L. Index 1 is the base and gets
        // no offset. The opposite signs show later whether the grading moved along with its size.
        for (int j = 0; j < 3; ++j) {
            CContourPoint* p = piece->AppendNewPoint(j, 0.0);
            p->SetDX(0, -1.0);
            p->SetDX(2, 1.0);
        }
        Design().PieceArray->AddPiece(piece);
        // Refusals are counted through this vector, so a test can tell an OK that was refused with
        // a box from one that passed.
        ModelHooks().AppMessageBox = [this](const std::string& text, int) {
            messages.push_back(text);
            return 6;
        };
    }
    // Runs the sheet with the steps given; the sheet is then closed with OK.
    void Run(const std::function<void(CSizesMasterDlg&)>& steps)
    {
        // Every run opens a new sheet, so what a second run shows comes from the design and the
        // settings and not from the first sheet.
        CSizesMasterDlg sheet;
        // The handler holds steps by reference, which is sound because DoModal runs it before this
        // method returns. The closing OK is validated like any other, so steps that provoke a
        // refusal must put the names right before they end.
        platform::headless::PushDialogHandler([&](platform::Dialog& d) {
            steps(static_cast<CSizesMasterDlg&>(d));
            if (!d.ModalEnded())
                d.SendCommand(platform::IDOK);
        });
        sheet.DoModal();
    }
    // Reads the names from the design up to SizeCount, so a wrong count fails the comparison as
    // well.
    static Names Table()
    {
        Names names;
        for (int i = 0; i < Design().SizeCount; ++i)
            names.emplace_back(Design().SizeTable[i].GetName());
        return names;
    }
    // Starts at row 1 because row 0 is the title row. Index i of the result therefore belongs to
    // grid row i + 1.
    static Names Column(SizesGridCtrl& grid, int col)
    {
        Names v;
        for (int r = 1; r <= grid.GetRowCount(); ++r)
            v.push_back(grid.GetValueRowCol(r, col));
        return v;
    }

    Names messages;
};

TEST_F(SizesSheetTest, TheGridShowsTheTableAndRenamesApplyWithTheirColours)
{
    // The first three numbers are the colour and the fourth is the line style. 250 is no palette
    // level, so the exact colour and the nearest palette colour can be told apart below.
    platform::WriteProfileString(platform::kVelmoraIni, "ColorsSizes", "Medium", "250 0 0 2");
    Celement* piece = Design().PieceArray->GetAt(0);
    // The piece has the name before any size does, and takes the exact colour 250, 0, 0 from the
    // settings at this point.
    piece->SetName("Medium");
    ASSERT_EQ(piece->GetColor(), platform::RGB(250, 0, 0));
    Run([&](CSizesMasterDlg& sheet) {
        SizesGridCtrl& grid = sheet.SizesPage().Grid();
        EXPECT_EQ(Column(grid, SizesGridCtrl::NameCol), (Names{"S", "M", "L"}));
        // In the base column 0 marks the base size and -1 the others.
        EXPECT_EQ(Column(grid, SizesGridCtrl::BaseCol), (Names{"-1", "0", "-1"}));
        grid.UserTypeInCell(2, SizesGridCtrl::NameCol, "Medium");
        grid.TransferCurrentCell();
        // The settings know the name: its colour (nearest palette entry) and line style.
        EXPECT_EQ(grid.GetValueRowCol(2, SizesGridCtrl::ColourCol),
                  std::to_string(FindNearestPaletteColor(platform::RGB(250, 0, 0))));
        EXPECT_EQ(grid.GetValueRowCol(2, SizesGridCtrl::StyleCol), grid.StyleName(2));
        // This name has 18 characters. The grid accepts it, and it is cut only when it is applied
        // to the size table.
        grid.UserTypeInCell(3, SizesGridCtrl::NameCol, "ExtraLargeSizeName");
        grid.TransferCurrentCell();
    });
    EXPECT_EQ(Table(), (Names{"S", "Medium", "ExtraLargeSizeN"}));  // cut to 15 characters
    // The grid holds a palette index and not a colour, so applying turns 250 into the nearest
    // level, 255.
    EXPECT_EQ(Design().SizeTable[1].colour, platform::RGB(255, 0, 0));
    EXPECT_EQ(Design().SizeTable[1].lineStyle, 2);
    // A piece named like the size takes the size's new colour.
    EXPECT_EQ(piece->GetColor(), platform::RGB(255, 0, 0));
    EXPECT_EQ(piece->GetPenStyle(), 2);
    // Both renames and their colours were applied by one OK and form one undo step, so a single
    // Undo brings all three names back.
    EXPECT_EQ(GetUndoManager()->GetUndoName(), "Sizes");
    GetUndoManager()->Undo();
    EXPECT_EQ(Table(), (Names{"S", "M", "L"}));
}

TEST_F(SizesSheetTest, ThePageTakesTheSizeItWasLastClosedWith)
{
    // Filled in by the first run and compared in the second, to show that the page keeps its
    // corner and changes only its size.
    platform::Rect opened;
    Run([&](CSizesMasterDlg& sheet) { opened = sheet.SizesPage().GetWindowRect(); });
    // Closing the sheet stored the width; the default of -1 would show up here if nothing had been
    // written.
    EXPECT_EQ(platform::GetProfileInt(PatronaProfileFile, "SizesDlgSize", "Width", -1), opened.Width());
    // The stored size is enlarged between the runs, so the second sheet can get these measures
    // only from the profile.
    platform::WriteProfileInt(PatronaProfileFile, "SizesDlgSize", "Width", opened.Width() + 30);
    platform::WriteProfileInt(PatronaProfileFile, "SizesDlgSize", "Hight", opened.Height() + 20);
    Run([&](CSizesMasterDlg& sheet) {
        const platform::Rect now = sheet.SizesPage().GetWindowRect();
        EXPECT_EQ(now.left, opened.left);
        EXPECT_EQ(now.top, opened.top);
        EXPECT_EQ(now.Width(), opened.Width() + 30);
        EXPECT_EQ(now.Height(), opened.Height() + 20);
        // The button column keeps its width 10 pixels inside the right edge; the grid
        // reaches to 10 pixels before it and above the bottom.
        CSizesPage& page = sheet.SizesPage();
        // The rectangles of the controls are counted from the corner of the page, which is why
        // they can be compared with its width and height.
        const platform::Rect insert = page.GetDlgItem(CSizesPage::InsertBefore)->GetWindowRect();
        const int b = insert.Width();
        EXPECT_EQ(insert.right, now.Width() - 10);
        for (int id : {CSizesPage::InsertAfter, CSizesPage::DeleteSize}) {
            EXPECT_EQ(page.GetDlgItem(id)->GetWindowRect().left, insert.left) << id;
            EXPECT_EQ(page.GetDlgItem(id)->GetWindowRect().Width(), b) << id;
        }
        const platform::Rect up = page.GetDlgItem(CSizesPage::MoveUp)->GetWindowRect();
        const platform::Rect down = page.GetDlgItem(CSizesPage::MoveDown)->GetWindowRect();
        EXPECT_EQ(up.left, insert.left);
        EXPECT_EQ(down.right, insert.right);
        // The two move buttons share the width of the column, one at each edge. A column of 75
        // gives each 75 / 2.5 = 30 and leaves 15 between them; the fraction is dropped by the
        // cast.
        EXPECT_EQ(up.Width(), static_cast<int>(b / 2.5));
        EXPECT_EQ(down.Width(), static_cast<int>(b / 2.5));
        const platform::Rect grid = page.GetDlgItem(CSizesPage::GridId)->GetWindowRect();
        EXPECT_EQ(grid.right, insert.left - 10);
        EXPECT_EQ(grid.bottom, now.Height() - 10);
        // Every row is 20 pixels high, the title row too.
        EXPECT_EQ(page.Grid().GetRowHeight(0), 20);
        EXPECT_EQ(page.Grid().GetRowHeight(1), 20);
    });
}

TEST_F(SizesSheetTest, NamesMustBeGivenAndDifferIgnoringCase)
{
    Run([&](CSizesMasterDlg& sheet) {
        SizesGridCtrl& grid = sheet.SizesPage().Grid();
        // SetValueRange puts the text in directly, so the check under test is the one made by OK.
        // The name differs from the S of row 1 in case only.
        grid.SetValueRange(3, SizesGridCtrl::NameCol, "s");
        sheet.SendCommand(platform::IDOK);
        EXPECT_FALSE(sheet.ModalEnded());
        ASSERT_EQ(messages.size(), 1u);
        int row = 0, col = 0;
        // The refusal also moves the current cell to the name at fault, here the later one of the
        // pair, so the user lands where a change is needed.
        ASSERT_TRUE(grid.GetCurrentCell(row, col));
        EXPECT_EQ(row, 3);
        grid.SetValueRange(3, SizesGridCtrl::NameCol, "");
        sheet.SendCommand(platform::IDOK);
        EXPECT_FALSE(sheet.ModalEnded());
        EXPECT_EQ(messages.size(), 2u);
        // A proper name is left behind so that the OK sent by Run closes the sheet.
        grid.SetValueRange(3, SizesGridCtrl::NameCol, "XL");
    });
    EXPECT_EQ(Table(), (Names{"S", "M", "XL"}));
}

TEST_F(SizesSheetTest, NamesMustDifferInTheCharactersASizeKeeps)
{
    Run([&](CSizesMasterDlg& sheet) {
        SizesGridCtrl& grid = sheet.SizesPage().Grid();
        // Both names have 17 characters and differ only in the last one and in case. Cut to 15
        // they would be the same name, so comparing the full text would let a duplicate into the
        // table.
        grid.SetValueRange(2, SizesGridCtrl::NameCol, "ExtraLargeSizeN-1");
        grid.SetValueRange(3, SizesGridCtrl::NameCol, "extralargesizen-2");
        sheet.SendCommand(platform::IDOK);
        EXPECT_FALSE(sheet.ModalEnded());
        ASSERT_EQ(messages.size(), 1u);
        // The box quotes both names as they were typed, since the cut forms would not show the
        // user which two cells are meant.
        EXPECT_NE(messages[0].find("\"ExtraLargeSizeN-1\""), std::string::npos) << messages[0];
        EXPECT_NE(messages[0].find("\"extralargesizen-2\""), std::string::npos) << messages[0];
        int row = 0, col = 0;
        ASSERT_TRUE(grid.GetCurrentCell(row, col));
        EXPECT_EQ(row, 3);
        grid.SetValueRange(3, SizesGridCtrl::NameCol, "XXL");
    });
    // The first long name is accepted once the other has changed, and is still cut to 15
    // characters.
    EXPECT_EQ(Table(), (Names{"S", "ExtraLargeSizeN", "XXL"}));
}

TEST_F(SizesSheetTest, ButtonsInsertDeleteMoveAndChooseTheBaseOnTheDesign)
{
    // The steps build on each other. The names go from S, M, L to S, M, blank, L, then to S, M, L,
    // ML after the move, and to M, L, ML after the delete.
    Run([&](CSizesMasterDlg& sheet) {
        CSizesPage& page = sheet.SizesPage();
        SizesGridCtrl& grid = page.Grid();
        grid.SetCurrentCell(2, SizesGridCtrl::NameCol);  // the base row
        // The test moves the current cell itself and then asks for the buttons to be refreshed,
        // since their state depends on the current row. The base size cannot be deleted.
        page.UpdateButtons();
        EXPECT_FALSE(page.GetDlgItem(CSizesPage::DeleteSize)->IsWindowEnabled());
        page.SendCommand(CSizesPage::InsertAfter);
        // The design has the new size while the sheet is still open; inserting does not wait for
        // OK as a rename does.
        EXPECT_EQ(Design().SizeCount, 4);
        EXPECT_EQ(grid.GetRowCount(), 4);
        EXPECT_EQ(Column(grid, SizesGridCtrl::NameCol), (Names{"S", "M", "", "L"}));
        // The new row comes without a name, and OK would refuse it if it stayed blank.
        grid.UserTypeInCell(3, SizesGridCtrl::NameCol, "ML");
        grid.TransferCurrentCell();
        grid.SetCurrentCell(4, SizesGridCtrl::NameCol);
        page.SendCommand(CSizesPage::MoveUp);
        EXPECT_EQ(Column(grid, SizesGridCtrl::NameCol)[2], "L");
        grid.SetCurrentCell(1, SizesGridCtrl::NameCol);
        page.UpdateButtons();
        ASSERT_TRUE(page.GetDlgItem(CSizesPage::DeleteSize)->IsWindowEnabled());
        page.SendCommand(CSizesPage::DeleteSize);
        EXPECT_EQ(Design().SizeCount, 3);
        // M is still the base. Its index falls from 1 to 0 because the size in front of it was
        // deleted.
        EXPECT_EQ(Design().BaseSizeIndex, 0);
        // The base radio of the last row makes it the design's base size at once.
        grid.UserClickCell(3, SizesGridCtrl::BaseCol);
        EXPECT_EQ(Design().BaseSizeIndex, 2);
        EXPECT_EQ(Column(grid, SizesGridCtrl::BaseCol), (Names{"-1", "-1", "0"}));
        // The click made row 3 both the current row and the base, so deleting is barred again.
        EXPECT_FALSE(page.GetDlgItem(CSizesPage::DeleteSize)->IsWindowEnabled());
    });
    EXPECT_EQ(Table(), (Names{"M", "L", "ML"}));
}

// Rows dragged within the grid move their sizes in the design, as the move buttons do;
// the base size goes with its row.
TEST_F(SizesSheetTest, RowsDraggedInTheGridMoveTheSizesOnTheDesign)
{
    Run([&](CSizesMasterDlg& sheet) {
        SizesGridCtrl& grid = sheet.SizesPage().Grid();
        platform::Window* control = grid.Control();
        ASSERT_NE(control, nullptr);
        EXPECT_TRUE(control->GridRowsMovable());
        // Rows count from 1, and before is the row in front of which the block is dropped, so 4
        // means past the last of three rows. Each case starts from the order the one before it
        // left.
        struct Case {
            int first, last, before;
            Names sizes;
            int base;  // M's index
        } cases[] = {
            {1, 1, 4, {"M", "L", "S"}, 0},  // S past the last row
            {2, 3, 1, {"L", "S", "M"}, 2},  // a block to the top
            {3, 3, 2, {"L", "M", "S"}, 1},
            {1, 1, 2, {"L", "M", "S"}, 1},  // dropped right after itself: stays
        };
        for (const Case& c : cases) {
            // Design and grid are compared after every drag, because the move has to reach both at
            // once and keep them in the same order.
            control->UserDragRows(c.first, c.last, c.before);
            EXPECT_EQ(Table(), c.sizes) << c.first << " before " << c.before;
            EXPECT_EQ(Column(grid, SizesGridCtrl::NameCol), c.sizes) << c.first << " before " << c.before;
            EXPECT_EQ(Design().BaseSizeIndex, c.base) << c.first << " before " << c.before;
            EXPECT_EQ(Column(grid, SizesGridCtrl::BaseCol)[static_cast<std::size_t>(c.base)], "0");
        }
        // The moved row stays the current one.
        int row = 0, col = 0;
        // The third drag put M in row 2 and the fourth moved nothing, so the current cell is still
        // on M.
        ASSERT_TRUE(grid.GetCurrentCell(row, col));
        EXPECT_EQ(grid.GetValueRowCol(row, SizesGridCtrl::NameCol), "M");
    });
    EXPECT_EQ(Table(), (Names{"L", "M", "S"}));
    // The piece's grading went with its sizes: L (1 right of M) now stands below the base
    // and S (1 left of it) above.
    const CContourPoint* p = Design().PieceArray->GetAt(0)->GetPointAt(0);
    EXPECT_DOUBLE_EQ(p->GetDX(0), 1.0);
    EXPECT_DOUBLE_EQ(p->GetDX(2), -1.0);
}

TEST_F(SizesSheetTest, HeldCtrlOpensThePromptDialogForTheCount)
{
    // Three rows are there at the start. A count of 2 gives five; Cancel, text that is no number,
    // and 0 leave three. Without the prompt string no question is asked and one row is inserted.
    const struct {
        bool prompt;  // the prompt string exists
        const char* typed;
        bool ok;
        int rows;
    } cases[] = {{true, "2", true, 5},
                 {true, "2", false, 3},
                 {true, "none", true, 3},
                 {true, "0", true, 3},
                 {false, "", true, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.prompt ? "" : " without the prompt string"));
        // Called again by hand so that every case starts from three sizes, whatever the case
        // before it inserted.
        SetUp();
        // Set after SetUp in every round, since the answer depends on the case. An empty string
        // for the prompt id is how a missing prompt is reported.
        ModelHooks().LoadResString = [&](int id) {
            return id == MultiInsertPromptStringId && c.prompt ? std::string("How many?") : std::string();
        };
        // The modifier keys come from this source, so Ctrl counts as held for the whole case
        // without any keyboard.
        platform::SetHeldKeyModifiersSource([] { return unsigned(platform::MK_CONTROL); });
        int prompts = 0;
        Run([&](CSizesMasterDlg& sheet) {
            // Pushed while the sheet's own handler is running, so it serves the next dialog to
            // open, which is the prompt. Where no prompt is due nothing is pushed.
            if (c.prompt)
                platform::headless::PushDialogHandler([&](platform::Dialog& d) {
                    ++prompts;
                    EXPECT_EQ(d.GetDlgItemText(CPromptDlg::PromptText), "How many?");
                    d.SetDlgItemText(CPromptDlg::ValueEdit, c.typed);
                    d.SendCommand(c.ok ? platform::IDOK : platform::IDCANCEL);
                });
            sheet.SizesPage().Grid().SetCurrentCell(1, SizesGridCtrl::NameCol);
            sheet.SizesPage().SendCommand(CSizesPage::InsertBefore);
            EXPECT_EQ(sheet.SizesPage().Grid().GetRowCount(), c.rows);
            // The rows were inserted before row 1 and so stand at the top: five rows mean that
            // rows 1 and 2 are new. They need different names, or the closing OK would be refused.
            for (int r = 1; r <= c.rows - 3; ++r)
                sheet.SizesPage().Grid().SetValueRange(r, SizesGridCtrl::NameCol, "N" + std::to_string(r));
        });
        // An empty function takes the held Ctrl away again, so that later inserts are single ones.
        platform::SetHeldKeyModifiersSource({});
        EXPECT_EQ(Design().SizeCount, c.rows);
        EXPECT_EQ(prompts, c.prompt ? 1 : 0);
    }
}

TEST_F(SizesSheetTest, SixHundredSizesDisableInserting)
{
    // The table is filled to its limit, so one more size would not fit.
    Design().SizeCount = MaxSizeCount;
    // The sizes' settings are there already, so applying writes none of them.
    std::string colours = "[ColorsSizes]\n";
    for (int i = 0; i < MaxSizeCount; ++i) {
        // Each name is different, because the closing OK refuses equal names here as well.
        Design().SizeTable[i].SetName(("s" + std::to_string(i)).c_str());
        colours += "s" + std::to_string(i) + "=0 0 0 0\n";
    }
    // Written once as a whole file and not entry by entry, which matters with this many sizes.
    env.Write(platform::kVelmoraIni, colours);
    Run([&](CSizesMasterDlg& sheet) {
        CSizesPage& page = sheet.SizesPage();
        EXPECT_FALSE(page.GetDlgItem(CSizesPage::InsertBefore)->IsWindowEnabled());
        EXPECT_FALSE(page.GetDlgItem(CSizesPage::InsertAfter)->IsWindowEnabled());
        page.Grid().SetCurrentCell(1, SizesGridCtrl::NameCol);
        page.SendCommand(CSizesPage::InsertBefore);  // refused by the design as well
        // The command was sent although the button is disabled, and the unchanged count shows that
        // the limit does not depend on the button alone.
        EXPECT_EQ(page.Grid().GetRowCount(), MaxSizeCount);
    });
    EXPECT_EQ(Design().SizeCount, MaxSizeCount);
}

TEST_F(SizesSheetTest, TheSetPageSwitchesExchangesAndNamesTheSets)
{
    // The second set has its sizes but is not switched on yet, so the page opens with the choice
    // of the first set disabled.
    Design().SecondSetSizeCount = 2;
    Design().SecondSetBaseIndex = 0;
    Design().SecondSizeTable[0].SetName("short");
    Design().SecondSizeTable[1].SetName("long");
    Run([&](CSizesMasterDlg& sheet) {
        // Page 1 is the one for the sets; page 0 holds the sizes grid.
        ASSERT_TRUE(sheet.SetActivePage(1));
        CSizesGroupNamesDlg& set = sheet.SetPage();
        EXPECT_FALSE(set.GetDlgItem(CSizesGroupNamesDlg::SetTwoFirstRadio)->IsWindowEnabled());
        set.SendCommand(CSizesGroupNamesDlg::SecondSetCheck);
        EXPECT_EQ(Design().SecondSizeSetEnabled, 1);
        EXPECT_TRUE(set.GetDlgItem(CSizesGroupNamesDlg::SetTwoFirstRadio)->IsWindowEnabled());
        set.SendCommand(CSizesGroupNamesDlg::SetTwoFirstRadio);
        // The exchange swaps the tables themselves: the main table now holds short and long. The
        // sizes page is not the active one, but its grid has to be filled again or it would still
        // show the old names.
        EXPECT_EQ(Design().CurrentSizeSet, 1);
        EXPECT_EQ(Table(), (Names{"short", "long"}));
        EXPECT_EQ(Column(sheet.SizesPage().Grid(), SizesGridCtrl::NameCol), (Names{"short", "long"}));
        // The names must be given and differ.
        set.SetDlgItemText(CSizesGroupNamesDlg::SetOneName, "Widths");
        // The two names differ only in case, which counts as equal for sets just as it does for
        // sizes.
        set.SetDlgItemText(CSizesGroupNamesDlg::SetTwoName, "widths");
        sheet.SendCommand(platform::IDOK);
        EXPECT_FALSE(sheet.ModalEnded());
        EXPECT_EQ(messages.size(), 1u);
        set.SetDlgItemText(CSizesGroupNamesDlg::SetTwoName, "Lengths");
    });
    // After OK the set names are found both in the settings and in the design.
    EXPECT_EQ(platform::GetProfileString(platform::kVelmoraIni, "Patrona", "TwoSizeSetName"), "Lengths");
    EXPECT_EQ(Design().SizeSetNames[0], "Widths");
    // The exchange is one undo step: the first set comes back.
    while (GetUndoManager()->CanUndo() && GetUndoManager()->GetUndoName() != "Exchange size sets")
        GetUndoManager()->Undo();
    // The loop stops with the exchange on top, after undoing the steps made later by OK. This call
    // undoes the exchange itself. CanUndo ends the loop if no step has that name.
    GetUndoManager()->Undo();
    EXPECT_EQ(Table(), (Names{"S", "M", "L"}));
}

TEST_F(SizesSheetTest, SetNamesHoldNoMoreThanADesignFileKeeps)
{
    Design().SecondSetSizeCount = 2;
    Design().SecondSizeTable[0].SetName("short");
    Design().SecondSizeTable[1].SetName("long");
    // 127 characters is the longest set name accepted. One more digit makes 128, and the two names
    // then differ only in the character that would be lost.
    const std::string sameStart(127, 'w');
    Run([&](CSizesMasterDlg& sheet) {
        ASSERT_TRUE(sheet.SetActivePage(1));
        CSizesGroupNamesDlg& set = sheet.SetPage();
        set.SendCommand(CSizesGroupNamesDlg::SecondSetCheck);
        ASSERT_EQ(Design().SecondSizeSetEnabled, 1);
        set.SetDlgItemText(CSizesGroupNamesDlg::SetOneName, sameStart + "1");
        set.SetDlgItemText(CSizesGroupNamesDlg::SetTwoName, sameStart + "2");
        // Both names are too long, but one box appears for each OK: set one is reported first, and
        // set two only after the first has been shortened.
        sheet.SendCommand(platform::IDOK);
        EXPECT_FALSE(sheet.ModalEnded());
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find("set one has 128 characters"), std::string::npos) << messages[0];
        // Exactly 127 characters passes, so the second refusal is about set two alone.
        set.SetDlgItemText(CSizesGroupNamesDlg::SetOneName, sameStart);
        sheet.SendCommand(platform::IDOK);
        EXPECT_FALSE(sheet.ModalEnded());
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_NE(messages[1].find("set two has 128 characters"), std::string::npos) << messages[1];
        set.SetDlgItemText(CSizesGroupNamesDlg::SetTwoName, "Lengths");
    });
    // Still two boxes: the OK sent by Run passed without another refusal, and the name of 127
    // characters was kept whole.
    EXPECT_EQ(messages.size(), 2u);
    EXPECT_EQ(Design().SizeSetNames[0], sameStart);
    EXPECT_EQ(Design().SizeSetNames[1], "Lengths");
}

}  // namespace
