// The properties bar's dimension page on the sample style: a click on a dimension shows its
// kind, expression and geometries; an expression typed and applied is one undo step through
// the solver; an expression that does not read changes nothing and leaves no step, nor does a
// value that holds no number, which is told.
#include <gtest/gtest.h>

#include <vector>

#include "datrix/Dimension.h"
#include "datrix/DimensionArray.h"
#include "datrix/Units.h"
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
    // through a new name) or to a length below 0: told with the reason, nothing changes, no
    // step.
    const std::string noNumber = "Illegal Expression\nThe expression comes to no number (a division by zero)";
    for (const auto& [refused, told] :
         {std::pair{expression + "+*", std::string("Illegal Expression\nSyntax Error")},
          std::pair{expression + "/0", noNumber}, std::pair{std::string("W/0"), noNumber},
          std::pair{"0-" + expression,
                    std::string("Illegal Expression\nPlease enter not negative number")}}) {
        SCOPED_TRACE(refused);
        page.SetDlgItemText(IdcDimExpression, refused);
        AnswerMessageBox(platform::IDOK);
        page.SendCommand(IdcDimApply);
        Pump();
        EXPECT_EQ(platform::qt::AnsweredMessageBoxText(), told);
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

// A value or second value that holds no number is told and changes nothing (read as 0 it
// took the dimension, and the pieces with it, to nothing); a value typed in inches in an inch
// style moves the dimension by that length.
TEST_F(PropertiesBarScenarioTest, AValueThatIsNoNumberIsToldAndAnInchValueIsApplied)
{
    Start(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
    tailora::CDimPage& page = dynamic_cast<tailora::CPropertiesBar*>(main->Bar(32843))->DimensionPage();
    ASSERT_NE(ClickFirstDimension(), nullptr);
    CAppData& d = ActiveDoc()->m_data;
    const std::string value = page.GetDlgItemText(IdcDimValue),
                      second = page.GetDlgItemText(IdcDimSecondValue);
    const std::string before = Stream(d);
    struct Case {
        int control;
        const char* typed;
    };
    for (const Case& c : {Case{IdcDimValue, "abc"}, Case{IdcDimValue, "5/0"}, Case{IdcDimValue, ""},
                          Case{IdcDimSecondValue, "x"}}) {
        SCOPED_TRACE(c.typed);
        page.SetDlgItemText(IdcDimValue, value);
        page.SetDlgItemText(IdcDimSecondValue, second);
        page.SetDlgItemText(c.control, c.typed);
        AnswerMessageBox(platform::IDOK);
        page.SendCommand(IdcDimApply);
        Pump();
        EXPECT_EQ(platform::qt::AnsweredMessageBoxText(),
                  std::string("The value \"") + c.typed + "\" is no number: nothing was applied.");
        EXPECT_TRUE(SameStream(Stream(d), before));
        EXPECT_FALSE(main->QueryCommand(57643).enabled);
    }
    ASSERT_TRUE(ChooseInches());
    CDimension* dim = ClickFirstDimension();
    ASSERT_NE(dim, nullptr);
    // An inch longer, in the quarters the page shows.
    const CGenString longer = d.GetUnits()->DoubleToString(dim->GetDimLength() + 2.54);
    page.SetDlgItemText(IdcDimValue, static_cast<char*>(const_cast<CGenString&>(longer)));
    page.SendCommand(IdcDimApply);
    Pump();
    EXPECT_NEAR(dim->GetDimLength(), d.GetUnits()->StringToDouble(longer), 1e-3);
}

// The page shows the length rounded to the unit's steps (in inches to the quarter): an
// expression typed and applied with the value as shown keeps the length the dimension has, and
// an Apply of nothing typed keeps every length.
TEST_F(PropertiesBarScenarioTest, TheValueAsShownKeepsTheDimensionsLength)
{
    Start(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
    ASSERT_TRUE(ChooseInches());
    tailora::CDimPage& page = dynamic_cast<tailora::CPropertiesBar*>(main->Bar(32843))->DimensionPage();
    CDimension* dim = ClickFirstDimension();
    ASSERT_NE(dim, nullptr);
    CAppData& d = ActiveDoc()->m_data;
    const double length = dim->GetDimLength();
    ASSERT_NE(d.GetUnits()->StringToDouble(CGenString(page.GetDlgItemText(IdcDimValue).c_str())), length)
        << "a length the quarters show exactly";
    // Every dimension's length, which the solve after an Apply keeps to its last bits.
    auto lengths = [&d] {
        std::vector<double> out;
        for (int i = 0; i < d.GetDimensionArray()->GetSize(); ++i)
            out.push_back(d.GetDimensionArray()->GetDimension(i)->GetDimLength());
        return out;
    };
    const std::vector<double> before = lengths();
    const std::string expression = page.GetDlgItemText(IdcDimExpression);
    for (const std::string& typed : {expression, expression + "*1"}) {
        SCOPED_TRACE(typed);
        page.SetDlgItemText(IdcDimExpression, typed);
        page.SendCommand(IdcDimApply);
        Pump();
        EXPECT_EQ(page.GetDlgItemText(IdcDimExpression), typed);
        const std::vector<double> after = lengths();
        ASSERT_EQ(after.size(), before.size());
        for (size_t i = 0; i < after.size(); ++i)
            EXPECT_NEAR(after[i], before[i], 1e-9) << "dimension " << i;
    }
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
