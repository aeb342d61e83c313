// The properties bar's geometry page on the sample style: a click on a contour point shows
// it, Shift and a click adds a second point; Apply writes the seam width into both as one
// undo step, and the curve-point check applies at once to both.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datrix/Contour.h"
#include "datrix/DimensionArray.h"
#include "datrix/Element.h"
#include "platform/qt/QtBackend.h"
#include "renderix/drawables/ElementsCntrl.h"
#include "renderix/testing/DocumentStream.h"
#include "resources/tailora_res/tailora_res.h"
#include "tailora/testing/SampleStyleProgramTest.h"
#include "tailora/tools/ToolView.h"

namespace {

using platform::MouseEvent;
using tailoratest::SampleStyleProgramTest;

class GeometryPageScenarioTest : public SampleStyleProgramTest {
protected:
    // Contour points of the first piece clicked one by one, the later ones with Shift: those
    // the click chose.
    std::vector<CPointInfo*> ChoosePoints(size_t count)
    {
        auto& view = *dynamic_cast<tailora::CToolView*>(ActiveView());
        CAppData& d = ActiveDoc()->m_data;
        CContour* outer = d.GetElements()->GetEl(0)->GetExtContour();
        std::vector<CPointInfo*> chosen;
        for (int i = 0; outer != nullptr && i < outer->GetSize() && chosen.size() < count; ++i) {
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
        return chosen;
    }
    CPointInfo* Point(int id) { return dynamic_cast<CPointInfo*>(ActiveDoc()->m_data.GetQRObjectById(id)); }
};

TEST_F(GeometryPageScenarioTest, TwoChosenPointsTakeTheSeamWidthAndTheCurveFlagAsOneStep)
{
    CAppData& d = ActiveDoc()->m_data;
    const std::vector<CPointInfo*> chosen = ChoosePoints(2);
    ASSERT_EQ(chosen.size(), 2u);
    EXPECT_TRUE(chosen[0]->GetSelected());
    tailora::CGeomPropDlg& page = bar->GeometryPage();
    ASSERT_EQ(bar->CurrentPage(), &page);
    EXPECT_TRUE(page.IsWindowVisible());
    EXPECT_EQ(page.GetDlgItemText(IdcGeomCaption), "Point Properties");
    Shot("geometry-page");
    EXPECT_TRUE(page.GetDlgItem(IdcGeomSeamWidth)->IsWindowEnabled());
    EXPECT_EQ(page.GetDlgItemText(IdcGeomDx), "0");
    const double x0 = chosen[0]->x, before0 = chosen[0]->GetSeamValue(), before1 = chosen[1]->GetSeamValue();
    // An undo reads the document afresh: the chosen points are found again by their ids.
    const int id0 = chosen[0]->GetID(), id1 = chosen[1]->GetID();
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
    CPointInfo* p1 = dynamic_cast<CPointInfo*>(d.GetQRObjectById(id1));
    ASSERT_NE(p1, nullptr);
    EXPECT_EQ(p1->GetCurvePoint(), curve);
    EXPECT_EQ(p1->GetSeamValue(), 1.5);
    ASSERT_TRUE(Choose({"Edit", "Undo"}));
    p1 = dynamic_cast<CPointInfo*>(d.GetQRObjectById(id1));
    ASSERT_NE(p1, nullptr);
    EXPECT_EQ(p1->GetSeamValue(), before1);
    EXPECT_EQ(dynamic_cast<CPointInfo*>(d.GetQRObjectById(id0))->GetSeamValue(), before0);
}

TEST_F(GeometryPageScenarioTest, ASeamWidthThatIsNoNumberIsRefused)
{
    const std::vector<CPointInfo*> chosen = ChoosePoints(1);
    ASSERT_EQ(chosen.size(), 1u);
    CPointInfo* p = chosen[0];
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

// A position or move typed that holds no number is told as the seam width's is and moves
// nothing (it was read as 0: the point went to the origin); one in the style's unit moves it.
TEST_F(GeometryPageScenarioTest, APositionThatIsNoNumberIsRefused)
{
    // A point away from the origin, which a position read as 0 would move.
    std::vector<CPointInfo*> chosen = ChoosePoints(1);
    for (size_t n = 2; !chosen.empty() && chosen.back()->x == 0 && chosen.back()->y == 0; ++n) {
        ASSERT_LT(n, 10u);
        chosen = ChoosePoints(n);
        auto& view = *dynamic_cast<tailora::CToolView*>(ActiveView());
        const platform::Point at = view.WorldDC().IConv(chosen.back());
        platform::qt::SendMouse(view, MouseEvent::LDown, at, platform::MK_LBUTTON);
        platform::qt::SendMouse(view, MouseEvent::LUp, at, 0);
        Pump();
    }
    ASSERT_FALSE(chosen.empty());
    ASSERT_EQ(ActiveDoc()->m_data.GetCurrentObject(), chosen.back());
    const int id = chosen.back()->GetID();
    const double y = chosen.back()->y;
    const std::string before = renderix::testing::Stream(ActiveDoc()->m_data);
    tailora::CGeomPropDlg& page = bar->GeometryPage();
    for (int field : {IdcGeomX, IdcGeomY, IdcGeomDx, IdcGeomDy}) {
        const std::string shown = page.GetDlgItemText(field);
        for (const char* typed : {"abc", "1/0"}) {
            SCOPED_TRACE(typed);
            page.SetDlgItemText(field, typed);
            page.GetDlgItem(field)->NotifyParent(platform::EN_CHANGE);
            AnswerMessageBox(platform::IDOK);
            page.SendCommand(platform::IDOK);
            Pump();
            EXPECT_EQ(platform::qt::AnsweredMessageBoxText(), "Please enter a number.") << field;
            EXPECT_TRUE(renderix::testing::SameStream(renderix::testing::Stream(ActiveDoc()->m_data), before))
                << field;
        }
        page.SetDlgItemText(field, shown);
    }
    EXPECT_FALSE(ActiveDoc()->IsModified());
    page.SetDlgItemText(IdcGeomX, "12.5");
    page.GetDlgItem(IdcGeomX)->NotifyParent(platform::EN_CHANGE);
    page.SendCommand(platform::IDOK);
    Pump();
    EXPECT_NEAR(Point(id)->x, 12.5, 1e-9);
    EXPECT_NEAR(Point(id)->y, y, 1e-9);
}

// In an inch style the page shows positions to the quarter inch: a y typed moves the chosen
// points to that y and leaves each one's x where it was (the shown x was applied with it, so
// a point moved by the rounding and two chosen points were put on one x).
TEST_F(GeometryPageScenarioTest, AYTypedLeavesEachPointsXWhereItWas)
{
    ASSERT_TRUE(ChooseInches());
    std::vector<CPointInfo*> chosen = ChoosePoints(3);
    ASSERT_EQ(chosen.size(), 3u);
    std::vector<std::pair<int, double>> xs;
    for (CPointInfo* p : chosen)
        xs.emplace_back(p->GetID(), p->x);
    ASSERT_NE(xs[1].second, xs[2].second);
    tailora::CGeomPropDlg& page = bar->GeometryPage();
    page.SetDlgItemText(IdcGeomY, "-2,1/4");
    page.GetDlgItem(IdcGeomY)->NotifyParent(platform::EN_CHANGE);
    page.SendCommand(platform::IDOK);
    Pump();
    for (const auto& [id, x] : xs) {
        EXPECT_EQ(Point(id)->x, x) << id;
        EXPECT_NEAR(Point(id)->y, -2.25 * 2.54, 1e-9) << id;
    }
}

// A button named on the page in an inch style keeps its place: it takes the template's place
// whatever is typed, and the template held the place rounded to the quarter inch.
TEST_F(GeometryPageScenarioTest, AButtonNamedKeepsItsPlace)
{
    ASSERT_TRUE(ChooseInches());
    CElement* front = ActiveDoc()->m_data.GetElements()->GetEl(0);
    auto* group = dynamic_cast<CContour*>(front->GetFirstObject(OBJ_CONTOUR_POINTGROUP));
    ASSERT_NE(group, nullptr);
    ASSERT_GT(group->GetSize(), 0);
    CPointType* button = group->GetPoint(0);
    const double x = button->x, y = button->y;
    auto& view = *dynamic_cast<tailora::CToolView*>(ActiveView());
    const platform::Point at = view.WorldDC().IConv(button);
    platform::qt::SendMouse(view, MouseEvent::LDown, at, platform::MK_LBUTTON);
    platform::qt::SendMouse(view, MouseEvent::LUp, at, 0);
    Pump();
    ASSERT_EQ(ActiveDoc()->m_data.GetCurrentObject(), button);
    tailora::CGeomPropDlg& page = bar->GeometryPage();
    ASSERT_EQ(bar->CurrentPage(), &page);
    page.SetDlgItemText(IdcGeomName, "Top button");
    page.GetDlgItem(IdcGeomName)->NotifyParent(platform::EN_CHANGE);
    page.SendCommand(platform::IDOK);
    Pump();
    EXPECT_STREQ(button->GetName(), "Top button");
    EXPECT_EQ(button->x, x);
    EXPECT_EQ(button->y, y);
}

TEST_F(GeometryPageScenarioTest, TheFlagsApplyAtOnceWithTheDataModelsRules)
{
    const std::vector<CPointInfo*> chosen = ChoosePoints(3);
    ASSERT_GE(chosen.size(), 2u);
    std::vector<int> ids;
    for (CPointInfo* p : chosen)
        ids.push_back(p->GetID());
    CDimensionArray* dims = ActiveDoc()->m_data.GetDimensionArray();
    tailora::CGeomPropDlg& page = bar->GeometryPage();
    // The grade-point flag stays on a point a dimension holds; the fixed flag goes only to
    // grade points.
    struct Case {
        int control;
        int (*flag)(CPointInfo&);
        bool (*takes)(CPointInfo&, CDimensionArray*);
    };
    const Case cases[] = {
        {IdcGeomCurvePoint, [](CPointInfo& p) { return p.GetCurvePoint(); },
         [](CPointInfo&, CDimensionArray*) { return true; }},
        {IdcGeomGradePoint, [](CPointInfo& p) { return p.GetGradePoint(); },
         [](CPointInfo& p, CDimensionArray* dims) { return !dims->AnyDimConnectedToGeom(&p, OBJ_BASE); }},
        {IdcGeomFixed, [](CPointInfo& p) { return p.GetFixed(); },
         [](CPointInfo& p, CDimensionArray*) { return p.IsGrade() != 0; }},
    };
    for (const Case& c : cases) {
        platform::Window* check = page.GetDlgItem(c.control);
        ASSERT_TRUE(check->IsWindowEnabled()) << c.control;
        const int to = check->GetCheck() ? 0 : 1;
        std::vector<int> expected;
        for (int id : ids)
            expected.push_back(c.takes(*Point(id), dims) ? to : c.flag(*Point(id)));
        check->SetCheck(to);
        check->NotifyParent(platform::BN_CLICKED);
        Pump();
        for (size_t i = 0; i < ids.size(); ++i)
            EXPECT_EQ(c.flag(*Point(ids[i])), expected[i]) << c.control << " point " << ids[i];
    }
    EXPECT_TRUE(ActiveDoc()->IsModified());
}

}  // namespace
