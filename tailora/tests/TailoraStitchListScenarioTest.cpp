// The stitch list in the stitch bar as a person uses it: the sample's stitch and the row for
// the next one; that row chosen, two picks in the view make a named stitch pair; its
// switches and its name are changed in the list; choosing a row selects the stitch in the
// view; the Delete key takes it away.
#include <gtest/gtest.h>

#include "datrix/Contour.h"
#include "datrix/Element.h"
#include "datrix/ElementArray.h"
#include "datrix/Stitch.h"
#include "platform/qt/QtBackend.h"
#include "tailora/bars/StitchList.h"
#include "tailora/testing/TailoraProgramTest.h"
#include "tailora/tools/ToolView.h"

namespace {

using platform::MouseEvent;
using tailora::CStitchListCtrl;
using tailoratest::TailoraProgramTest;

class StitchListScenarioTest : public TailoraProgramTest {
protected:
    tailora::CToolView& View() { return *dynamic_cast<tailora::CToolView*>(ActiveView()); }
    CStitchListCtrl& List() { return dynamic_cast<tailora::CStitchBar*>(main->Bar(32845))->List(); }
    platform::Window& Grid() { return *List().Control(); }
    std::vector<std::string> Names()
    {
        std::vector<std::string> out;
        for (int r = 1; r <= List().GetRowCount(); ++r)
            out.push_back(List().GetValueRowCol(r, CStitchListCtrl::kNameCol));
        return out;
    }
    // A click a third along segment i of piece e's outline.
    void PickSegment(int e, int i)
    {
        CContour* outline = ActiveDoc()->m_data.GetElementArray()->GetAt(e)->GetExtContour();
        const CPointType* a = outline->GetPoint(i);
        const CPointType* b = outline->GetPoint((i + 1) % outline->GetSize());
        CPointType third((2 * a->x + b->x) / 3, (2 * a->y + b->y) / 3, 0);
        const platform::Point p = View().WorldDC().IConv(&third);
        platform::qt::SendMouse(View(), MouseEvent::LDown, p, platform::MK_LBUTTON);
        platform::qt::SendMouse(View(), MouseEvent::LUp, p, 0);
        Pump();
    }
};

TEST_F(StitchListScenarioTest, TheListMakesNamesSwitchesSelectsAndDeletesStitches)
{
    const std::string style = CopyOfSource("samples/styles/skirt.cus", "skirt.cus");
    Start(style);
    CAppData& d = ActiveDoc()->m_data;
    ASSERT_TRUE(Choose({"View", "Bars", "Stitch Bar"}));
    ASSERT_NE(List().Control(), nullptr);
    EXPECT_EQ(Names(), (std::vector<std::string>{"left side seam", "right side seam", "New Stitch"}));
    EXPECT_EQ(List().GetValueRowCol(3, CStitchListCtrl::kDescriptionCol), "Description");
    EXPECT_EQ(platform::qt::ShownGridHeading(Grid(), CStitchListCtrl::kFlippedCol), "Flipped");

    // The last row chosen: the view's picks make a new stitch, named by its row.
    ASSERT_TRUE(platform::qt::ClickGridCell(Grid(), 3, CStitchListCtrl::kNameCol));
    EXPECT_EQ(View().Tool(), tailora::ToolStitchSegment);
    PickSegment(0, 0);
    EXPECT_EQ(Names(),
              (std::vector<std::string>{"left side seam", "right side seam", "Stitch3", "New Stitch"}));
    PickSegment(1, 0);
    ASSERT_EQ(d.GetStitchArr()->GetSize(), 3);
    CStitch* made = d.GetStitchArr()->GetStitch(2);
    EXPECT_EQ(made->GetSize(), 2);
    EXPECT_EQ(std::string(static_cast<const char*>(made->GetTitle())), "Stitch3");
    EXPECT_EQ(View().Tool(), tailora::ToolStitchSegment) << "the next picks begin the next stitch";

    // Its switches and its name; an empty name is refused.
    ASSERT_TRUE(platform::qt::ClickGridCell(Grid(), 3, CStitchListCtrl::kFlippedCol));
    EXPECT_EQ(made->Atribs() & CStitchListCtrl::kFlipped, CStitchListCtrl::kFlipped);
    ASSERT_TRUE(platform::qt::ClickGridCell(Grid(), 3, CStitchListCtrl::kFoldedCol));
    EXPECT_EQ(made->Atribs() & CStitchListCtrl::kFolded, CStitchListCtrl::kFolded);
    ASSERT_TRUE(platform::qt::ClickGridCell(Grid(), 3, CStitchListCtrl::kFlippedCol));
    EXPECT_EQ(made->Atribs() & CStitchListCtrl::kFlipped, 0u);
    ASSERT_TRUE(platform::qt::TypeInCell(Grid(), 3, CStitchListCtrl::kNameCol, "hem"));
    EXPECT_EQ(std::string(static_cast<const char*>(made->GetTitle())), "hem");
    platform::qt::TypeInCell(Grid(), 3, CStitchListCtrl::kNameCol, "");
    EXPECT_EQ(std::string(static_cast<const char*>(made->GetTitle())), "hem");
    EXPECT_TRUE(ActiveDoc()->IsModified());

    // A row chosen: its stitch is the view's, and the picks go to it.
    ASSERT_TRUE(platform::qt::ClickGridCell(Grid(), 1, CStitchListCtrl::kNameCol));
    EXPECT_EQ(d.GetStitches()->GetCurrStitch(), d.GetStitchArr()->GetStitch(0));
    EXPECT_EQ(View().Tool(), tailora::ToolStitchSegment);

    // The select tool on a sewn segment: the list chooses its stitch's row.
    ASSERT_TRUE(Choose({"Pieces", "Select"}));
    ASSERT_TRUE(platform::qt::ClickGridRow(Grid(), 1));
    PickSegment(1, 0);
    EXPECT_EQ(List().GetCurrentStitch(), made);
    EXPECT_EQ(List().GetSelectedRows(), std::vector<int>{3});

    // Saved and read again: the name and the switch are kept.
    const std::string saved = env.Path("stitched.cus");
    ASSERT_TRUE(SaveAsThroughMenu(saved));
    ASSERT_TRUE(OpenThroughMenu(saved));
    EXPECT_EQ(Names(), (std::vector<std::string>{"left side seam", "right side seam", "hem", "New Stitch"}));
    EXPECT_EQ(ActiveDoc()->m_data.GetStitchArr()->GetStitch(2)->Atribs() & CStitchListCtrl::kFolded,
              CStitchListCtrl::kFolded);

    // Delete takes the chosen stitch away, never the last row. (The frame's Del key is the
    // view's delete, so the key is given to the grid as the grid kit hands keys on.)
    ASSERT_TRUE(platform::qt::ClickGridRow(Grid(), 3));
    List().UserKey(0x2E, 0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"left side seam", "right side seam", "New Stitch"}));
    EXPECT_EQ(ActiveDoc()->m_data.GetStitchArr()->GetSize(), 2);
    ASSERT_TRUE(platform::qt::ClickGridRow(Grid(), 3));
    List().UserKey(0x2E, 0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"left side seam", "right side seam", "New Stitch"}));
    EXPECT_EQ(View().Tool(), tailora::ToolSelect);
}

}  // namespace
