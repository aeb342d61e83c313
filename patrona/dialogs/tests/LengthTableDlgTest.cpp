// The length table: its methods and cells, the stored column, and the length command that
// sets a run size by size.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/LengthGrid.h"
#include "patrona/dialogs/LengthTableDlg.h"
#include "patrona/dialogs/LumGridWnd.h"
#include "patrona/geomops/ContourLength.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/tests/PieceTestEnv.h"
#include "patrona/testing/DialogInput.h"
#include "patrona/testing/PieceBuilder.h"
#include "platform/ui.h"

namespace {

using platform::Dialog;

// The length window's grid of sizes and its list of methods.
enum : int { LengthGridId = 1451, MethodListId = 1171 };

// The length a row of the window's grid shows (its last column).
std::string ShownLength(Dialog& w, int row)
{
    // Cells are separated by tabs and the length is the last one. Row 0 holds the titles, so size
    // s stands in row s + 1.
    const std::string line = w.GetDlgItem(LengthGridId)->GetItemText(row);
    return line.substr(line.rfind('\t') + 1);
}

class LengthTable : public PieceModelFixture {};

TEST_F(LengthTable, OneSizeEditsOnlyTheBaseRow)
{
    CLengthTableDlg dlg({12.0}, 0, 1, 0);
    dlg.OnInitDialog();
    EXPECT_FALSE(dlg.BaseOnlyEnabled());
    EXPECT_EQ(dlg.BaseOnly, 1);
    EXPECT_EQ(dlg.CellText(0), "12");
    EXPECT_TRUE(dlg.CellEditable(0));
}

TEST_F(LengthTable, MethodsFollowTheRun)
{
    // Three sizes with index 1 as the base, so row 1 of the table is the base row.
    Sizes(3, 1);
    CLengthTableDlg single({1, 2, 3}, 1, 1, 0);
    single.OnInitDialog();
    ASSERT_FALSE(single.Methods().empty());
    EXPECT_EQ(single.Methods().front(), MoveFirstX);

    // Grade ends, no inner grade point: the depth method works at the base size only.
    CLengthTableDlg dlg({1, 2, 3}, 0, 1, 0);
    // The depth method heads the list and is current at opening. It forces the base size alone, so
    // row 0 cannot be edited and the box cannot be cleared.
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.Methods().front(), AdjustDepth);
    EXPECT_FALSE(dlg.BaseOnlyEnabled());
    EXPECT_FALSE(dlg.CellEditable(0));
    // Another method frees the box but does not clear it. BaseOnly stays 1 until
    // OnBaseOnly(false), and then the other sizes can be edited.
    dlg.OnSelectMethod(3);
    EXPECT_TRUE(dlg.BaseOnlyEnabled());
    EXPECT_EQ(dlg.BaseOnly, 1);
    dlg.OnBaseOnly(false);
    EXPECT_TRUE(dlg.CellEditable(0));

    // Ends that are not grade points: the base size alone.
    CLengthTableDlg loose({1, 2, 3}, 0, 0, 0);
    loose.OnInitDialog();
    loose.OnSelectMethod(2);
    EXPECT_FALSE(loose.BaseOnlyEnabled());
}

TEST_F(LengthTable, StoredColumnPastesLengthsOrSteps)
{
    Sizes(3, 1);
    CLengthTableDlg first({18.0, 20.0, 22.0}, 0, 1, 1);
    first.OnInitDialog();
    // The stored column outlives the dialog that stored it, so the second dialog can paste it.
    first.OnCommand(CLengthTableDlg::StoreCommand);
    CLengthTableDlg second({27.0, 30.0, 31.0}, 0, 1, 1);
    second.OnInitDialog();
    // Pasting needs all sizes open for editing: the command is enabled after this call and
    // disabled again once the base size alone is chosen.
    second.OnBaseOnly(false);
    ASSERT_TRUE(second.CommandEnabled(CLengthTableDlg::PasteStepsCommand));
    // Steps are taken from the base size and added to this run's own base length. The stored 18,
    // 20, 22 differ from 20 by -2, 0 and 2, so a base of 30 gives 28, 30 and 32. Pasting lengths
    // instead puts the stored numbers in as they are.
    second.OnCommand(CLengthTableDlg::PasteStepsCommand);
    EXPECT_EQ(second.CellText(0), "28");
    EXPECT_EQ(second.CellText(1), "30");
    EXPECT_EQ(second.CellText(2), "32");
    second.OnCommand(CLengthTableDlg::PasteLengthsCommand);
    EXPECT_EQ(second.CellText(2), "22");
    second.OnBaseOnly(true);
    EXPECT_FALSE(second.CommandEnabled(CLengthTableDlg::PasteStepsCommand));

    // A run with more sizes than were stored cannot take the column.
    Sizes(4, 1);
    CLengthTableDlg more({1, 2, 3, 4}, 0, 1, 1);
    more.OnInitDialog();
    EXPECT_FALSE(more.CommandEnabled(CLengthTableDlg::PasteLengthsCommand));
    EXPECT_FALSE(more.CommandEnabled(CLengthTableDlg::PasteStepsCommand));
}

TEST_F(LengthTable, NegativeOrUnreadableLengthKeepsTheDialogOpen)
{
    // The base is index 0 here, so the row that gets the bad text is not the base row.
    Sizes(2, 0);
    CLengthTableDlg dlg({10.0, 11.0}, 0, 1, 1);
    dlg.OnInitDialog();
    dlg.OnBaseOnly(false);
    dlg.TypeLengthCell(1, "long");
    EXPECT_FALSE(dlg.OnOK());
    // With the base size alone the unreadable row no longer counts and OK succeeds. Its length is
    // returned as -1, which marks a size that got no length.
    dlg.OnBaseOnly(true);
    EXPECT_TRUE(dlg.OnOK());
    EXPECT_EQ(dlg.Lengths[1], -1.0);
}

class LengthCommand : public PieceModelFixture {
protected:
    // The current piece with its run 1..3 (a bulge) picked; three sizes, the run graded.
    void SetUp() override
    {
        PieceModelFixture::SetUp();
        Sizes(3, 1);
        m_piece = PieceBuilder({{0, 0}, {0, 10}, {5, 12}, {10, 10}, {10, 0}}).AsNewPiece().Add();
        // The outer sizes are the base outline scaled by 0.95 and 1.05 about the origin. The run
        // from (0, 10) over (5, 12) to (10, 10) measures about 10.77 from point to point at the
        // base size, so the three sizes begin with different lengths.
        for (int s : {0, 2}) {
            const double k = s == 0 ? 0.95 : 1.05;
            for (int i = 0; i < 5; ++i) {
                CContourPoint& p = *m_piece->GetPointAt(i);
                p.SetXYAtSize(s, p.GetX() * k, p.GetY() * k);
            }
        }
        // The points were moved one by one, so paths worked out before must be dropped or a length
        // could be measured on the old shape.
        m_piece->InvalidatePaths();
        // The two marked points bound the run, and the current piece index tells the command which
        // piece to work on.
        m_piece->SetMarkedPointA(m_piece->GetPointAt(1));
        m_piece->SetMarkedPointB(m_piece->GetPointAt(3));
        Design().CurrentPieceIndex = Design().PieceArray->IndexOfExact(m_piece);
        // Message texts are collected and answered with 1, so a test can check that the command
        // complained, or that it did not.
        ModelHooks().AppMessageBox = [this](const std::string& text, int) {
            m_messages.push_back(text);
            return 1;
        };
    }
    // Measures the run on the piece itself, so the tests compare the resulting geometry and not
    // the numbers in the dialog.
    double Length(int size)
    {
        return GetContourDistance(*m_piece, size, m_piece->GetPointAt(1), m_piece->GetPointAt(3));
    }
    Celement* m_piece = nullptr;
    std::vector<std::string> m_messages;
};

TEST_F(LengthCommand, EverySizeReachesItsLengthInOneStep)
{
    std::vector<std::string> shown;
    // The answer must be in place before RunLengthCommand opens the dialog.
    AnswerDialog([&](Dialog& w) {
        for (int s = 0; s < 3; ++s)
            shown.push_back(ShownLength(w, s + 1));
        DlgSelect(w, MethodListId, 6);  // the end moved along its chord
        // The command toggles the box, so it is sent only when the box is checked; otherwise it
        // would turn base only on and lock the outer rows.
        if (DlgChecked(w, CLengthTableDlg::BaseOnlyBox))
            w.SendCommand(CLengthTableDlg::BaseOnlyBox);
        platform::Window& grid = *w.GetDlgItem(LengthGridId);
        // Rows count from 1 below the titles, and column 2 holds the lengths.
        grid.UserEditCell(1, 2, "11");
        grid.UserEditCell(2, 2, "12");
        grid.UserEditCell(3, 2, "13");
        w.SendCommand(platform::IDOK);
        EXPECT_TRUE(w.ModalEnded());
    });
    const std::string before = FormatLength(Length(1));
    const int steps = GetUndoManager()->GetStepCount();
    RunLengthCommand();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[1], before);
    EXPECT_NE(shown[0], shown[2]);
    // Each size must come within a tenth of the design's tolerance of the length typed for it.
    const double tol = Design().Tolerance / 10.0;
    EXPECT_NEAR(Length(0), 11.0, tol);
    EXPECT_NEAR(Length(1), 12.0, tol);
    EXPECT_NEAR(Length(2), 13.0, tol);
    EXPECT_EQ(GetUndoManager()->GetStepCount(), steps + 1);
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(LengthCommand, UnreachableBaseLengthIsReportedAndNothingRecorded)
{
    AnswerDialog([&](Dialog& w) {
        // Row 2 is the base size, the one row that can be edited at opening. A length of 500 is
        // far beyond what this small run can reach.
        w.GetDlgItem(LengthGridId)->UserEditCell(2, 2, "500");
        w.SendCommand(platform::IDOK);
        // The dialog accepts the number and closes; the refusal comes afterwards, as one message
        // with no undo step.
        EXPECT_TRUE(w.ModalEnded());
    });
    const double before = Length(1);
    const int steps = GetUndoManager()->GetStepCount();
    RunLengthCommand();
    EXPECT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(GetUndoManager()->GetStepCount(), steps);
    // Compared exactly, because a refused length must leave the points where they were, not merely
    // close.
    EXPECT_EQ(Length(1), before);
}

}  // namespace

namespace {

// The table's own grid class, attached to the dialog: its columns, the sizes' colours, the
// base row in bold, the editable cells following the method, typing reaching the dialog.
TEST_F(LengthCommand, TheLengthGridShowsTheDialogsCells)
{
    // A different colour for each size lets the checks tell which size a row shows: row 3 must be
    // RGB(20, 0, 0), from index 2.
    for (int s = 0; s < 3; ++s)
        Design().SizeTable[s].colour = platform::RGB(10 * s, 0, 0);
    CLengthTableDlg d({10.0, 12.0, 14.0}, 0, 1, 0);
    d.OnInitDialog();
    // The class may already be registered by an earlier test in the same program, so it is
    // registered only if absent.
    if (!IsGridWindowClassRegistered("CGridLength"))
        RegisterGridLengthClass();
    std::unique_ptr<CLumGXGridWnd> owned = CreateRegisteredGrid("CGridLength", nullptr);
    CGridLength* grid = dynamic_cast<CGridLength*>(owned.get());
    ASSERT_NE(grid, nullptr);
    d.AttachGrid(grid);
    ASSERT_EQ(grid->GetRowCount(), 3);
    ASSERT_EQ(grid->GetColCount(), lengthgrid::ColCount);
    EXPECT_EQ(grid->GetColWidth(lengthgrid::NameCol), 70);
    EXPECT_EQ(grid->GetColWidth(lengthgrid::LengthCol), 70);
    EXPECT_EQ(grid->GetValueRowCol(2, lengthgrid::LengthCol), d.CellText(1));
    EXPECT_EQ(grid->GetStyle(3, lengthgrid::ColourCol).interior, platform::RGB(20, 0, 0));
    EXPECT_TRUE(grid->GetStyle(2, lengthgrid::LengthCol).bold);
    // Reads the rows anew at each call, so the same check serves before and after the method
    // changes.
    auto rows = [&] {
        std::vector<bool> e;
        for (int row = 1; row <= 3; ++row)
            e.push_back(grid->IsCellEditable(row, lengthgrid::LengthCol));
        return e;
    };
    EXPECT_EQ(rows(), (std::vector<bool>{false, true, false}));  // base size only at opening
    d.OnSelectMethod(6);
    d.OnBaseOnly(false);
    EXPECT_EQ(rows(), (std::vector<bool>{true, true, true}));
    // The base row is not typed in, so it keeps the 12 the dialog was opened with, and OK returns
    // 11, 12 and 13.
    grid->UserTypeInCell(1, lengthgrid::LengthCol, "11");
    grid->UserTypeInCell(3, lengthgrid::LengthCol, "13");
    EXPECT_TRUE(d.OnOK());
    // The grid is declared after the dialog and is therefore destroyed first. Detaching it here
    // keeps the dialog from holding a pointer to a grid that is gone.
    d.AttachGrid(nullptr);
    EXPECT_EQ(d.Lengths, (std::vector<double>{11.0, 12.0, 13.0}));
}

TEST_F(LengthCommand, TheGridShowsTheSizesAndTakesTheTypedLengths)
{
    for (int s = 0; s < 3; ++s)
        Design().SizeTable[s].colour = platform::RGB(10 * s, 0, 0);
    constexpr platform::Color grey = platform::RGB(192, 192, 192), white = platform::RGB(255, 255, 255);
    std::vector<std::vector<bool>> editable;
    AnswerDialog([&](Dialog& w) {
        platform::Window& grid = *w.GetDlgItem(LengthGridId);
        ASSERT_EQ(grid.GetCount(), 4);  // the titles and a row a size
        EXPECT_EQ(grid.GetItemText(2).substr(0, grid.GetItemText(2).find('\t')),
                  Design().SizeTable[1].GetName());
        EXPECT_EQ(ShownLength(w, 2), FormatLength(Length(1)));
        ASSERT_EQ(grid.GridBackgrounds().size(), 4u);
        EXPECT_EQ(grid.GridBackgrounds()[3][1], platform::RGB(20, 0, 0));
        // The window shows an editable length cell by a white background, so the colours are read
        // here in place of an editable flag.
        auto rows = [&] {
            std::vector<bool> e;
            for (int row = 1; row <= 3; ++row)
                e.push_back(grid.GridBackgrounds()[static_cast<size_t>(row)][2] == white);
            return e;
        };
        EXPECT_EQ(grid.GridBackgrounds()[1][0], grey);
        // The states are gathered while the window is open and compared after the command has
        // returned.
        editable.push_back(rows());  // base size only at opening
        DlgSelect(w, MethodListId, 6);
        if (DlgChecked(w, CLengthTableDlg::BaseOnlyBox))
            w.SendCommand(CLengthTableDlg::BaseOnlyBox);
        editable.push_back(rows());
        grid.UserEditCell(1, 2, "11");
        grid.UserEditCell(2, 2, "12");
        grid.UserEditCell(3, 2, "13");
        w.SendCommand(platform::IDOK);
    });
    RunLengthCommand();
    // Both samples must exist before they are indexed, which also proves that the handler ran past
    // the change of method.
    ASSERT_EQ(editable.size(), 2u);
    EXPECT_EQ(editable[0], (std::vector<bool>{false, true, false}));
    EXPECT_EQ(editable[1], (std::vector<bool>{true, true, true}));
    const double tol = Design().Tolerance / 10.0;
    EXPECT_NEAR(Length(0), 11.0, tol);
    EXPECT_NEAR(Length(1), 12.0, tol);
    EXPECT_NEAR(Length(2), 13.0, tol);
}

}  // namespace
