// Move, Delete and Properties of the Edit menu on the sample design as a pattern maker uses
// them: the grain line of the front picked with the select tool and moved by a typed
// offset, the text opened through Properties and deleted with the Del key; a corner
// point deleted from the menu; the current piece deleted when nothing is selected; and the
// board's quick toggles by their keys. Each change is one step of Undo; judged by the saved
// design read back and by the board's pixels.
#include <string>
#include <vector>

#include "patrona/canvas/ToolDispatch.h"
#include "patrona/dialogs/CoordinateEntryDlg.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/testing/DialogInput.h"
#include "patrona/testing/ProgramTest.h"

namespace {

class ProgramScenarioSelectionCommands : public ProgramScreenTest {
protected:
    static Celement& Front() { return *Design().PieceArray->GetAt(0); }
    static std::vector<CspLine*> Lines()
    {
        std::vector<CspLine*> lines;
        for (Cspecial_list* s = Front().GetFirstSpecial(); s; s = s->GetNextSpecial())
            if (s->GetSpecialKind() == SpecialKindLine)
                lines.push_back(static_cast<CspLine*>(s));
        return lines;
    }
    std::string MenuText(int id) const { return main->QueryCommand(id).text; }
    static Cspecial_list* Special(int kind)
    {
        for (Cspecial_list* s = Front().GetFirstSpecial(); s; s = s->GetNextSpecial())
            if (s->GetSpecialKind() == kind)
                return s;
        return nullptr;
    }
    static Cpoint_type PointOf(Cspecial_list& s, int n)
    {
        Cpoint_type at;
        s.GetPointPosition(at, Design().BaseSizeIndex, n);
        return at;
    }
    // An element picked with the select tool at one of its points (left as it is when it is
    // selected already).
    void Pick(int kind, int n)
    {
        ASSERT_TRUE(Choose({"Tools", "Select"}));
        Cspecial_list* s = Special(kind);
        ASSERT_NE(s, nullptr);
        // A press on a selected text's frame would resize it.
        if (s->GetSelection() != 0)
            return;
        const Cpoint_type at = PointOf(*s, n);
        Click(at.x, at.y);
        ASSERT_NE(Special(kind)->GetSelection(), 0) << "picked";
    }
    void SaveAndReopen(const std::string& name)
    {
        const std::string path = env.Path(name);
        ASSERT_TRUE(SaveAs(path));
        ASSERT_TRUE(Open(path));
        ClickCell(0);
        ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    }
};

TEST_F(ProgramScenarioSelectionCommands, MoveDeleteAndPropertiesActOnWhatIsSelected)
{
    Start(SamplePath());
    ClickCell(0);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    ASSERT_EQ(GetCurrentPieceIndex(), 0);
    ASSERT_EQ(Front().GetPointCount(), 7);
    ASSERT_EQ(Lines().size(), 1u);

    // The grain line alone: Edit > Move by (0, 5) takes it there.
    Pick(SpecialKindBaseLine, 2);
    const Cpoint_type a = PointOf(*Special(SpecialKindBaseLine), 1),
                      b = PointOf(*Special(SpecialKindBaseLine), 2);
    EXPECT_EQ(MenuText(8217), "Move...");
    EXPECT_TRUE(main->QueryCommand(8217).enabled);
    const platform::Bitmap before = GrabBoard();
    AnswerDialog([](platform::Dialog& d) {
        DlgType(d, CCoordinateEntryDlg::XField, "0");
        DlgType(d, CCoordinateEntryDlg::YField, "5");
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Edit", "Move..."}));
    EXPECT_NEAR(PointOf(*Special(SpecialKindBaseLine), 1).y, a.y + 5.0, 1e-9);
    EXPECT_NEAR(PointOf(*Special(SpecialKindBaseLine), 2).y, b.y + 5.0, 1e-9);
    EXPECT_NEAR(PointOf(*Special(SpecialKindBaseLine), 2).x, b.x, 1e-9);
    const platform::Bitmap moved = GrabBoard();
    EXPECT_GT(ChangedPixels(before, moved), 20) << "the grain line shows at its new place";
    Shot("grain-line-moved");
    EXPECT_EQ(UndoItem(), "&Undo Move internal");
    ASSERT_TRUE(Key('Z', platform::MK_CONTROL));
    EXPECT_NEAR(PointOf(*Special(SpecialKindBaseLine), 1).y, a.y, 1e-9);
    EXPECT_GT(ChangedPixels(moved, GrabBoard()), 20) << "and back at its old one";
    ASSERT_TRUE(Key('Y', platform::MK_CONTROL));
    SaveAndReopen("moved.dsn");
    ASSERT_NE(Special(SpecialKindBaseLine), nullptr);
    EXPECT_NEAR(PointOf(*Special(SpecialKindBaseLine), 2).y, b.y + 5.0, 1e-4);
    EXPECT_EQ(Lines().size(), 1u);

    // The text: Properties opens its dialog (cancelled), Del on the board deletes it and
    // one Undo brings it back.
    Pick(SpecialKindText, 1);
    EXPECT_EQ(MenuText(8219), "Delete element ...\tDel");
    EXPECT_EQ(MenuText(8220), "Element properties ...\tEnter");
    bool opened = false;
    AnswerDialog([&opened](platform::Dialog& d) {
        opened = true;
        d.SendCommand(platform::IDCANCEL);
    });
    ASSERT_TRUE(Choose({"Edit", "Element properties ..."}));
    EXPECT_TRUE(opened);
    ASSERT_NE(Special(SpecialKindText), nullptr);
    Pick(SpecialKindText, 1);
    const platform::Bitmap withText = GrabBoard();
    ASSERT_TRUE(Key(VkDelete));
    EXPECT_EQ(Special(SpecialKindText), nullptr);
    EXPECT_EQ(Front().GetPointCount(), 7) << "the outline keeps its points";
    EXPECT_EQ(UndoItem(), "&Undo Delete");
    EXPECT_GT(ChangedPixels(withText, GrabBoard()), 20) << "the text is gone from the board";
    ASSERT_TRUE(Key('Z', platform::MK_CONTROL));
    EXPECT_NE(Special(SpecialKindText), nullptr);

    // A corner point from the Edit menu.
    ASSERT_TRUE(Choose({"Tools", "Select"}));
    CContourPoint* corner = Front().GetPointAt(3);
    Click(corner->GetX(), corner->GetY());
    ASSERT_TRUE(corner->IsSelected());
    EXPECT_EQ(MenuText(8217), "Move points...");
    EXPECT_EQ(MenuText(8220), "Point properties ...\tEnter");
    // Its notches stay on the outline.
    AnswerMessageBox(platform::IDYES);
    ASSERT_TRUE(Choose({"Edit", "Delete points ..."}));
    EXPECT_EQ(Front().GetPointCount(), 6);
    SaveAndReopen("pointless.dsn");
    EXPECT_EQ(Front().GetPointCount(), 6);
    EXPECT_NE(Special(SpecialKindText), nullptr);

    // Nothing selected: Delete takes the current piece's group.
    ASSERT_TRUE(Choose({"Tools", "Select"}));
    ASSERT_TRUE(Key(VkEscape));
    for (int i = 0; i < Front().GetPointCount(); ++i)
        Front().GetPointAt(i)->SetSelected(0);
    Cspecial_list::DeselectAll(Front().GetFirstSpecial(), -1);
    EXPECT_EQ(MenuText(8219), "Delete piece \tDel");
    const int count = Design().PieceArray->GetCount(1);
    const std::string frontName = Front().GetName();
    ASSERT_TRUE(Choose({"Edit", "Delete piece"}));
    EXPECT_EQ(Design().PieceArray->GetCount(1), count - 1);
    ASSERT_TRUE(Key('Z', platform::MK_CONTROL));
    EXPECT_EQ(Design().PieceArray->GetCount(1), count);
    EXPECT_EQ(Front().GetName(), frontName);
}

TEST_F(ProgramScenarioSelectionCommands, TheQuickTogglesFollowTheirKeys)
{
    Start(SamplePath());
    ClickCell(0);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    // F3 locks picking to the current piece; Tools > Board keys > Current piece lock frees it.
    ASSERT_TRUE(Key(VkF3));
    EXPECT_EQ(ToolDispatchState().CurrentPieceOnly, 1);
    EXPECT_TRUE(main->QueryCommand(260).checked);
    ASSERT_TRUE(Choose({"Tools", "Board keys", "Current piece lock"}));
    EXPECT_EQ(ToolDispatchState().CurrentPieceOnly, 0);

    // The segment lengths of the display are switched from the View menu.
    const uint32_t mode = Design().ShowModePiece;
    ASSERT_TRUE(Choose({"View", "Display", "Segment lengths"}));
    EXPECT_EQ(Design().ShowModePiece, mode ^ 0x2000000u);
    ASSERT_TRUE(Choose({"View", "Display", "Segment lengths"}));
    EXPECT_EQ(Design().ShowModePiece, mode);

    // F4 and its menu item show the other sizes or hide them again: the board changes and
    // comes back.
    const platform::Bitmap plain = GrabBoard();
    ASSERT_TRUE(Key(VkF4));
    const platform::Bitmap toggled = GrabBoard();
    ASSERT_TRUE(Choose({"Tools", "Board keys", "Show other sizes"}));
    EXPECT_GT(ChangedPixels(plain, toggled), 20) << "the sizes around the base size show or go";
    EXPECT_EQ(ChangedPixels(plain, GrabBoard()), 0);
}

}  // namespace
