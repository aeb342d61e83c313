// The properties bar's geometry page on the sample style: a click on a contour point shows
// it, Shift and a click adds a second point; Apply writes the seam width into both as one
// undo step, and the curve-point check applies at once to both.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datrix/Contour.h"
#include "datrix/Element.h"
#include "platform/qt/QtBackend.h"
#include "renderix/drawables/ElementsCntrl.h"
#include "resources/tailora_res/tailora_res.h"
#include "tailora/bars/PropertiesBar.h"
#include "tailora/testing/TailoraProgramTest.h"
#include "tailora/tools/ToolView.h"

namespace {

using platform::MouseEvent;
using tailoratest::TailoraProgramTest;

using GeometryPageScenarioTest = TailoraProgramTest;

TEST_F(GeometryPageScenarioTest, TwoChosenPointsTakeTheSeamWidthAndTheCurveFlagAsOneStep)
{
    Start(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
    auto* bar = dynamic_cast<tailora::CPropertiesBar*>(main->Bar(32843));
    ASSERT_NE(bar, nullptr);
    auto& view = *dynamic_cast<tailora::CToolView*>(ActiveView());
    CAppData& d = ActiveDoc()->m_data;
    CContour* outer = d.GetElements()->GetEl(0)->GetExtContour();
    ASSERT_NE(outer, nullptr);
    // Two contour points far enough apart to be clicked one by one.
    std::vector<CPointInfo*> chosen;
    for (int i = 0; i < outer->GetSize() && chosen.size() < 2; ++i) {
        CPointInfo* p = outer->GetP(i);
        if (p == nullptr || p->GetID() <= 0)
            continue;
        const platform::Point at = view.WorldDC().IConv(p);
        const unsigned flags = chosen.empty() ? 0u : static_cast<unsigned>(platform::MK_SHIFT);
        platform::qt::SendMouse(view, MouseEvent::LDown, at, platform::MK_LBUTTON | flags);
        platform::qt::SendMouse(view, MouseEvent::LUp, at, flags);
        Pump();
        if (d.GetCurrentObject() == p && p->GetSelected())
            chosen.push_back(p);
    }
    ASSERT_EQ(chosen.size(), 2u);
    EXPECT_TRUE(chosen[0]->GetSelected());
    tailora::CGeomPropDlg& page = bar->GeometryPage();
    ASSERT_EQ(bar->CurrentPage(), &page);
    EXPECT_TRUE(page.IsWindowVisible());
    EXPECT_EQ(page.GetDlgItemText(IdcGeomCaption), "Point Properties");
    EXPECT_TRUE(page.GetDlgItem(IdcGeomSeamWidth)->IsWindowEnabled());
    EXPECT_EQ(page.GetDlgItemText(IdcGeomDx), "0");
    const double x0 = chosen[0]->x, before0 = chosen[0]->GetSeamValue(), before1 = chosen[1]->GetSeamValue();
    page.SetDlgItemText(IdcGeomSeamWidth, "1.5");
    page.GetDlgItem(IdcGeomSeamWidth)->NotifyParent(platform::EN_CHANGE);
    page.SendCommand(platform::IDOK);
    Pump();
    EXPECT_EQ(chosen[0]->GetSeamValue(), 1.5);
    EXPECT_EQ(chosen[1]->GetSeamValue(), 1.5);
    // The position was not typed: the first point keeps its own, not the shown one's.
    EXPECT_NEAR(chosen[0]->x, x0, 1e-9);
    EXPECT_TRUE(ActiveDoc()->IsModified());
    // A check box applies at once.
    const int curve = chosen[1]->GetCurvePoint();
    page.GetDlgItem(IdcGeomCurvePoint)->SetCheck(curve ? 0 : 1);
    page.GetDlgItem(IdcGeomCurvePoint)->NotifyParent(platform::BN_CLICKED);
    Pump();
    EXPECT_EQ(chosen[0]->GetCurvePoint(), curve ? 0 : 1);
    EXPECT_EQ(chosen[1]->GetCurvePoint(), curve ? 0 : 1);
    ASSERT_TRUE(Choose({"Edit", "Undo"}));
    CPointInfo* p1 = dynamic_cast<CPointInfo*>(d.GetQRObjectById(chosen[1]->GetID()));
    ASSERT_NE(p1, nullptr);
    EXPECT_EQ(p1->GetCurvePoint(), curve);
    EXPECT_EQ(p1->GetSeamValue(), 1.5);
    ASSERT_TRUE(Choose({"Edit", "Undo"}));
    p1 = dynamic_cast<CPointInfo*>(d.GetQRObjectById(chosen[1]->GetID()));
    ASSERT_NE(p1, nullptr);
    EXPECT_EQ(p1->GetSeamValue(), before1);
    EXPECT_EQ(dynamic_cast<CPointInfo*>(d.GetQRObjectById(chosen[0]->GetID()))->GetSeamValue(), before0);
}

TEST_F(GeometryPageScenarioTest, ASeamWidthThatIsNoNumberIsRefused)
{
    Start(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
    auto* bar = dynamic_cast<tailora::CPropertiesBar*>(main->Bar(32843));
    auto& view = *dynamic_cast<tailora::CToolView*>(ActiveView());
    CAppData& d = ActiveDoc()->m_data;
    CContour* outer = d.GetElements()->GetEl(0)->GetExtContour();
    CPointInfo* p = nullptr;
    for (int i = 0; i < outer->GetSize() && p == nullptr; ++i)
        if (outer->GetP(i) != nullptr && outer->GetP(i)->GetID() > 0) {
            const platform::Point at = view.WorldDC().IConv(outer->GetP(i));
            platform::qt::SendMouse(view, MouseEvent::LDown, at, platform::MK_LBUTTON);
            platform::qt::SendMouse(view, MouseEvent::LUp, at, 0);
            Pump();
            if (d.GetCurrentObject() == outer->GetP(i))
                p = outer->GetP(i);
        }
    ASSERT_NE(p, nullptr);
    const double before = p->GetSeamValue();
    for (const char* typed : {"abc", "nan", "1e999"}) {
        bar->GeometryPage().SetDlgItemText(IdcGeomSeamWidth, typed);
        bar->GeometryPage().GetDlgItem(IdcGeomSeamWidth)->NotifyParent(platform::EN_CHANGE);
        AnswerMessageBox(platform::IDOK);
        bar->GeometryPage().SendCommand(platform::IDOK);
        Pump();
        EXPECT_EQ(platform::qt::AnsweredMessageBoxText(), "Please enter a number.") << typed;
        EXPECT_EQ(p->GetSeamValue(), before) << typed;
    }
    EXPECT_FALSE(ActiveDoc()->IsModified());
}

}  // namespace
