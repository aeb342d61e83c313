// The properties bar's dimension page on the sample style: a click on a dimension shows its
// kind, expression and geometries; an expression typed and applied is one undo step through
// the solver; an expression that does not read changes nothing and leaves no step.
#include <gtest/gtest.h>

#include "datrix/Dimension.h"
#include "datrix/DimensionArray.h"
#include "platform/qt/QtBackend.h"
#include "renderix/document/HitTest.h"
#include "renderix/drawables/DrawDim.h"
#include "renderix/testing/DocumentStream.h"
#include "resources/tailora_res/tailora_res.h"
#include "tailora/bars/PropertiesBar.h"
#include "tailora/testing/TailoraProgramTest.h"
#include "tailora/tools/ToolView.h"

namespace {

using platform::MouseEvent;
using renderix::testing::SameStream;
using renderix::testing::Stream;
using tailoratest::TailoraProgramTest;

class PropertiesBarScenarioTest : public TailoraProgramTest {
protected:
    // The first pixel whose hit is a dimension's line, clicked: the dimension, or null.
    CDimension* ClickFirstDimension()
    {
        auto& view = *dynamic_cast<tailora::CToolView*>(ActiveView());
        CAppData& d = ActiveDoc()->m_data;
        platform::Point on{-1, -1};
        CDimension* dim = nullptr;
        const platform::Rect r = view.GetClientRect();
        for (int y = 2; y < r.Height() && dim == nullptr; y += 2)
            for (int x = 2; x < r.Width() && dim == nullptr; x += 2) {
                CHitTest hit(&d);
                if (static_cast<int>(hit.HitAnyObject(view.WorldDC().DConv({x, y}), nullptr, OBJ_BASE, 0)) ==
                        50 &&
                    hit.GetDimHit().part == CDrawDim::kHitLine) {
                    dim = d.GetDimensionArray()->GetDimension(hit.GetDimHit().index);
                    on = {x, y};
                }
            }
        if (dim != nullptr) {
            platform::qt::SendMouse(view, MouseEvent::LDown, on, platform::MK_LBUTTON);
            platform::qt::SendMouse(view, MouseEvent::LUp, on, 0);
            Pump();
        }
        return dim;
    }
};

TEST_F(PropertiesBarScenarioTest, TheDimensionPageShowsAndAppliesTheClickedDimension)
{
    const std::string style = CopyOfSource("samples/styles/skirt.cus", "skirt.cus");
    Start(style);
    auto* bar = dynamic_cast<tailora::CPropertiesBar*>(main->Bar(32843));
    ASSERT_NE(bar, nullptr);
    tailora::CDimPage& page = bar->DimensionPage();
    EXPECT_FALSE(page.GetDlgItem(IdcDimApply)->IsWindowEnabled());
    CAppData& d = ActiveDoc()->m_data;
    ASSERT_NE(ClickFirstDimension(), nullptr);
    ASSERT_TRUE(page.GetDlgItem(IdcDimApply)->IsWindowEnabled());
    const std::string expression = page.GetDlgItemText(IdcDimExpression);
    EXPECT_FALSE(expression.empty());
    EXPECT_GE(page.GetDlgItem(IdcDimKind)->GetCurSel(), 0);
    EXPECT_FALSE(page.GetDlgItemText(IdcDimFromName).empty());
    const std::string before = Stream(d);
    // An expression that does not read, or that comes to no number (a division by zero, also
    // through a new name): nothing changes, no step.
    for (const std::string& refused : {expression + "+*", expression + "/0", std::string("W/0")}) {
        SCOPED_TRACE(refused);
        page.SetDlgItemText(IdcDimExpression, refused);
        page.SendCommand(IdcDimApply);
        Pump();
        EXPECT_TRUE(SameStream(Stream(d), before));
        EXPECT_FALSE(main->QueryCommand(57643).enabled);
    }
    // Twice the expression: the drawing follows, one undo step gives it back.
    page.SetDlgItemText(IdcDimExpression, expression + "*2");
    page.SendCommand(IdcDimApply);
    Pump();
    EXPECT_FALSE(SameStream(Stream(d), before));
    EXPECT_EQ(page.GetDlgItemText(IdcDimExpression), expression + "*2");
    EXPECT_TRUE(ActiveDoc()->IsModified());
    ASSERT_TRUE(Choose({"Edit", "Undo"}));
    EXPECT_TRUE(SameStream(Stream(d), before));
}

// The dimension shown on the page taken away by a command: the page lets go of it, and its
// Apply and switches change nothing.
TEST_F(PropertiesBarScenarioTest, ADimensionTakenAwayLeavesThePageWithNothingToApply)
{
    const std::vector<std::vector<std::string>> commands = {
        {"Dimensions", "Remove All Dimensions"}, {"Edit", "Cut"}, {"Edit", "Delete"}};
    for (const auto& command : commands) {
        SCOPED_TRACE(command.back());
        Start(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
        tailora::CDimPage& page = dynamic_cast<tailora::CPropertiesBar*>(main->Bar(32843))->DimensionPage();
        ASSERT_NE(ClickFirstDimension(), nullptr);
        ASSERT_TRUE(page.GetDlgItem(IdcDimApply)->IsWindowEnabled());
        ASSERT_TRUE(Choose({"Edit", "Select All"}));
        ASSERT_TRUE(Choose(command));
        EXPECT_FALSE(page.GetDlgItem(IdcDimApply)->IsWindowEnabled());
        const std::string after = Stream(ActiveDoc()->m_data);
        page.SetDlgItemText(IdcDimExpression, "50");
        for (int control : {IdcDimApply, IdcDimOff, IdcDimCurveFlag})
            page.SendCommand(control);
        Pump();
        EXPECT_TRUE(SameStream(Stream(ActiveDoc()->m_data), after));
        Stop();
    }
}

}  // namespace
