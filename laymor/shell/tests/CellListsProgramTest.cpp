// The two cell-list dialogs of the non-garment edition in the running program: Rectangular
// Pieces and the Piece List lay their editor over the cell it edits, leaving the editor
// (the focus arriving after it) moves on to the next cell, and past twelve rows the
// dialog's scroll bar moves through them.
#include <string>

#include "laymor/dialogs/RectangularPieces.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/testing/LaymorProgramTest.h"
#include "laymor/testing/MarkerTest.h"
#include "platform/focus.h"

namespace {

using namespace laymor;

class CellListsProgramTest : public laymortest::LaymorProgramTest {
protected:
    void SetUp() override
    {
        LaymorProgramTest::SetUp();
        Start();
        Marker().GarmentEdition = 0;
        main->UpdateCommandUI();
    }
    // The editor lies inside the list's cell of the row, over most of it.
    static void ExpectEditorOver(platform::Dialog& d, int editor, int list, int row, const char* what)
    {
        SCOPED_TRACE(what);
        const platform::Window& cells = *d.GetDlgItem(list);
        const platform::Rect at = cells.GetWindowRect();
        const platform::Rect cell = cells.GetItemRect(row);
        const platform::Rect e = d.GetDlgItem(editor)->GetWindowRect();
        EXPECT_GE(cell.top, 0);
        EXPECT_LE(cell.bottom, at.Height());
        EXPECT_GE(e.left, at.left + cell.left);
        EXPECT_LE(e.right, at.left + cell.right);
        EXPECT_GE(e.top, at.top + cell.top);
        EXPECT_LE(e.bottom, at.top + cell.bottom);
        EXPECT_GT(e.Width(), cell.Width() - 4);
        EXPECT_EQ(platform::FocusedControl(d), editor);
    }
};

TEST_F(CellListsProgramTest, RectangularPiecesEditorFollowsItsCellThroughNextFocusAndScrolling)
{
    AnswerDialog([](platform::Dialog& d) {
        ASSERT_NE(d.GetDlgItem(IdcRectFocusCatcher), nullptr);
        ExpectEditorOver(d, IdcRectEditor, IdcRectNames, 0, "opened");
        EXPECT_EQ(d.GetScrollBar(true).maxPos, 0) << "no scroll bar for one row";
        // Fourteen rows typed, each cell left through the field after the editor (Tab).
        const auto leave = [&d] { d.GetDlgItem(IdcRectFocusCatcher)->NotifyParent(platform::EN_SETFOCUS); };
        for (int r = 0; r < 14; ++r)
            for (const char* text : {"P", "5", "4", "1"}) {
                d.SetDlgItemText(IdcRectEditor, text);
                leave();
            }
        EXPECT_EQ(d.GetDlgItem(IdcRectNames)->GetCount(), 15);
        EXPECT_EQ(d.GetDlgItem(IdcRectQuantities)->GetItemText(13), "     1");
        ExpectEditorOver(d, IdcRectEditor, IdcRectNames, 14, "the entry row, scrolled into view");
        EXPECT_EQ(d.GetScrollBar(true).maxPos, 14);
        EXPECT_EQ(d.GetScrollBar(true).pos, 14);
        // The scroll bar to the top, then a line down: the name cell of row 1.
        d.OnScroll(true, platform::SB_TOP, 0);
        EXPECT_EQ(d.GetDlgItem(IdcRectNames)->GetTopIndex(), 0);
        d.OnScroll(true, platform::SB_LINEDOWN, 0);
        EXPECT_EQ(d.GetScrollBar(true).pos, 1);
        EXPECT_EQ(d.GetDlgItem(IdcRectWidths)->GetCurSel(), 1);
        ExpectEditorOver(d, IdcRectEditor, IdcRectNames, 1, "scrolled to row 1");
        d.SetDlgItemText(IdcRectEditor, "Q");
        leave();
        EXPECT_EQ(d.GetDlgItem(IdcRectNames)->GetItemText(1), "Q");
        ExpectEditorOver(d, IdcRectEditor, IdcRectWidths, 1, "the width beside it");
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Piece", "Rectangular Pieces..."}));
    ASSERT_EQ(Marker().Pieces.count, 14);
    EXPECT_STREQ(PieceAt(1)->name, "Q");
}

TEST_F(CellListsProgramTest, PieceListEditorFollowsItsCellThroughNextFocusAndScrolling)
{
    for (int i = 0; i < 14; ++i) {
        PieceRecord* p = laymortest::MakePiece(laymortest::Rect(0, 0, 10 + i, 5));
        SetField(p->name, ("Part" + std::to_string(i)).c_str());
        p->quantity = 1;
        AppendPiece(p);
    }
    main->UpdateCommandUI();
    AnswerDialog([](platform::Dialog& d) {
        ASSERT_NE(d.GetDlgItem(IdcListFocusCatcher), nullptr);
        ExpectEditorOver(d, IdcListEditor, IdcListQuantities, 0, "opened");
        EXPECT_EQ(d.GetScrollBar(true).maxPos, 13);
        d.SetDlgItemText(IdcListEditor, "4");
        d.GetDlgItem(IdcListFocusCatcher)->NotifyParent(platform::EN_SETFOCUS);
        EXPECT_EQ(d.GetDlgItem(IdcListQuantities)->GetItemText(0), "    4");
        ExpectEditorOver(d, IdcListEditor, IdcListQuantities, 1, "the next row");
        d.OnScroll(true, platform::SB_BOTTOM, 0);
        EXPECT_EQ(d.GetScrollBar(true).pos, 13);
        EXPECT_EQ(d.GetDlgItem(IdcListAreas)->GetTopIndex(), d.GetDlgItem(IdcListNames)->GetTopIndex());
        ExpectEditorOver(d, IdcListEditor, IdcListQuantities, 13, "the last piece, scrolled into view");
        d.SetDlgItemText(IdcListEditor, "2");
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Piece", "Piece List..."}));
    EXPECT_EQ(PieceAt(0)->quantity, 4);
    EXPECT_EQ(PieceAt(13)->quantity, 2);
}

}  // namespace
