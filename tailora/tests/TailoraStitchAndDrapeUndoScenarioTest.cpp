// The edits of the stitch list, the stitch picks in the view and the drape parameters, made
// after another step, as a person makes them: each is an undo step of its own. Edit > Undo
// takes back that edit alone and the saved file says so; the next Undo the step before it;
// Redo brings both again. (The style went back to the step before at the first Undo, and the
// edit was lost with it.)
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "datrix/Contour.h"
#include "datrix/Element.h"
#include "datrix/ElementArray.h"
#include "datrix/SimParams.h"
#include "datrix/Stitch.h"
#include "platform/qt/QtBackend.h"
#include "renderix/testing/DocumentStream.h"
#include "resources/tailora_res/tailora_res.h"
#include "tailora/bars/StitchList.h"
#include "tailora/testing/TailoraProgramTest.h"
#include "tailora/tools/ToolView.h"

namespace {

using renderix::testing::SameStream;
using tailora::CStitchListCtrl;
using tailoratest::TailoraProgramTest;

class StitchAndDrapeUndoScenarioTest : public TailoraProgramTest {
public:
    // For the steps of a table of cases.
    using platform::testing::ScreenDriver::AnswerDialog;
    using platform::testing::ScreenDriver::Pump;
    using TailoraProgramTest::Choose;
    CStitchListCtrl& List() { return dynamic_cast<tailora::CStitchBar*>(main->Bar(32845))->List(); }
    platform::Window& Grid() { return *List().Control(); }
    tailora::CToolView& View() { return *dynamic_cast<tailora::CToolView*>(ActiveView()); }
    // A click a third along the first segment of piece e's outline.
    void PickSegment(int e)
    {
        CContour* outline = ActiveDoc()->m_data.GetElementArray()->GetAt(e)->GetExtContour();
        const CPointType* a = outline->GetPoint(0);
        const CPointType* b = outline->GetPoint(1);
        CPointType third((2 * a->x + b->x) / 3, (2 * a->y + b->y) / 3, 0);
        const platform::Point p = View().WorldDC().IConv(&third);
        platform::qt::SendMouse(View(), platform::MouseEvent::LDown, p, platform::MK_LBUTTON);
        platform::qt::SendMouse(View(), platform::MouseEvent::LUp, p, 0);
        Pump();
    }
    void ClickAt(platform::Point p)
    {
        platform::qt::SendMouse(View(), platform::MouseEvent::LDown, p, platform::MK_LBUTTON);
        platform::qt::SendMouse(View(), platform::MouseEvent::LUp, p, 0);
        Pump();
    }
    platform::Point Corner(int e, int i)
    {
        return View().WorldDC().IConv(
            ActiveDoc()->m_data.GetElementArray()->GetAt(e)->GetExtContour()->GetPoint(i));
    }
    // The style as File > Save writes it.
    std::string Saved()
    {
        EXPECT_TRUE(Choose({"File", "Save"}));
        return env.Read("skirt.cus");
    }
};

TEST_F(StitchAndDrapeUndoScenarioTest, EachEditIsAStepOfItsOwnAfterTheStepBefore)
{
    using Test = StitchAndDrapeUndoScenarioTest;
    struct Case {
        const char* what;
        std::function<void(Test&)> edit;
    };
    const std::vector<Case> cases = {
        {"a stitch renamed",
         [](Test& t) {
             ASSERT_TRUE(platform::qt::TypeInCell(t.Grid(), 1, CStitchListCtrl::kNameCol, "front"));
         }},
        {"a description typed",
         [](Test& t) {
             ASSERT_TRUE(platform::qt::TypeInCell(t.Grid(), 2, CStitchListCtrl::kDescriptionCol, "overlock"));
         }},
        {"a switch clicked",
         [](Test& t) { ASSERT_TRUE(platform::qt::ClickGridCell(t.Grid(), 1, CStitchListCtrl::kFoldedCol)); }},
        {"a stitch deleted",
         [](Test& t) {
             ASSERT_TRUE(platform::qt::ClickGridRow(t.Grid(), 2));
             t.List().UserKey(0x2E, 0);
         }},
        {"a segment picked into a stitch",
         [](Test& t) {
             ASSERT_TRUE(platform::qt::ClickGridCell(t.Grid(), 1, CStitchListCtrl::kNameCol));
             t.PickSegment(2);
         }},
        {"the drape parameters",
         [](Test& t) {
             t.AnswerDialog([](platform::Dialog& d) {
                 d.SetDlgItemText(IdcSimIterations, "40");
                 d.SendCommand(platform::IDOK);
             });
             ASSERT_TRUE(t.Choose({"3D", "Properties"}));
         }},
        {"every size shown",
         [](Test& t) {
             ASSERT_TRUE(t.Choose({"View", "All Sizes"}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
        // The bar shown stays shown at the next start.
        if (!main->QueryCommand(32845).checked) {
            ASSERT_TRUE(Choose({"View", "Bars", "Stitch Bar"}));
        }
        const std::string opened = Saved();
        ASSERT_TRUE(Choose({"Edit", "Select All"}));
        ASSERT_TRUE(Choose({"Pieces", "Rotate Left"}));
        const std::string turned = Saved();
        c.edit(*this);
        if (HasFatalFailure())
            return;
        const std::string edited = Saved();
        ASSERT_FALSE(SameStream(edited, turned)) << "the edit changed nothing";
        ASSERT_TRUE(Choose({"Edit", "Undo"}));
        EXPECT_TRUE(SameStream(Saved(), turned)) << "the first Undo takes back the edit alone";
        ASSERT_TRUE(main->QueryCommand(57643).enabled);
        ASSERT_TRUE(Choose({"Edit", "Undo"}));
        EXPECT_TRUE(SameStream(Saved(), opened));
        ASSERT_TRUE(Choose({"Edit", "Redo"}));
        EXPECT_TRUE(SameStream(Saved(), turned));
        ASSERT_TRUE(Choose({"Edit", "Redo"}));
        EXPECT_TRUE(SameStream(Saved(), edited));
        EXPECT_FALSE(main->QueryCommand(57644).enabled);
        Stop();
    }
}

// A value that is the stitch's own already, or drape parameters left as they are, make no
// step: Undo still takes back the step before, and Redo of an undone step stays offered.
TEST_F(StitchAndDrapeUndoScenarioTest, AnEditThatChangesNothingLeavesNoStep)
{
    Start(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
    ASSERT_TRUE(Choose({"View", "Bars", "Stitch Bar"}));
    const std::string opened = Saved();
    ASSERT_TRUE(Choose({"Edit", "Select All"}));
    ASSERT_TRUE(Choose({"Pieces", "Rotate Left"}));
    ASSERT_TRUE(Choose({"Pieces", "Rotate Left"}));
    ASSERT_TRUE(Choose({"Edit", "Undo"}));
    const std::string turned = Saved();
    const std::string name = List().GetValueRowCol(1, CStitchListCtrl::kNameCol);
    ASSERT_TRUE(platform::qt::TypeInCell(Grid(), 1, CStitchListCtrl::kNameCol, name));
    AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });
    ASSERT_TRUE(Choose({"3D", "Properties"}));
    AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDCANCEL); });
    ASSERT_TRUE(Choose({"3D", "Properties"}));
    EXPECT_TRUE(SameStream(Saved(), turned));
    EXPECT_TRUE(main->QueryCommand(57644).enabled) << "the undone turn is still offered again";
    ASSERT_TRUE(Choose({"Edit", "Undo"}));
    EXPECT_TRUE(SameStream(Saved(), opened));
}

// An Undo between the two points of a segment's picks leaves the first point standing on the
// style read anew: the second point adds the segment between them to the chosen stitch (the
// first was dropped, and the second left the stitch tool without a segment).
TEST_F(StitchAndDrapeUndoScenarioTest, AnUndoBetweenTheTwoPointsOfASegmentKeepsTheFirst)
{
    Start(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
    ASSERT_TRUE(Choose({"View", "Bars", "Stitch Bar"}));
    ASSERT_TRUE(Choose({"Edit", "Select All"}));
    ASSERT_TRUE(Choose({"Pieces", "Rotate Left"}));
    const int segments = ActiveDoc()->m_data.GetStitchArr()->GetStitch(0)->GetSize();
    ASSERT_TRUE(platform::qt::ClickGridCell(Grid(), 1, CStitchListCtrl::kNameCol));
    ClickAt(Corner(2, 0));
    ASSERT_EQ(View().Drag(), tailora::DragSecondPick);
    ASSERT_TRUE(Choose({"Edit", "Undo"}));
    ClickAt(Corner(2, 2));
    CStitch* stitch = ActiveDoc()->m_data.GetStitchArr()->GetStitch(0);
    ASSERT_EQ(stitch->GetSize(), segments + 1);
    ASSERT_TRUE(Choose({"Edit", "Undo"}));
    EXPECT_EQ(ActiveDoc()->m_data.GetStitchArr()->GetStitch(0)->GetSize(), segments)
        << "the pick is one step";
}

}  // namespace
