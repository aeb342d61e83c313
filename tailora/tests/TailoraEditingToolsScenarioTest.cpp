// The editing tools driven by the mouse on the sample style as a person uses them: a piece
// pressed and dragged moves (not before 2 pixels of travel) as one undo step, a dimension
// dragged changes its value through the solver, a press on nothing clears the selection,
// Shift and a drag over empty space pans, and the zoom-window tool zooms into a rectangle
// and gives the select tool back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cmath>
#include <vector>

#include "datrix/Contour.h"
#include "datrix/Dimension.h"
#include "datrix/DimensionArray.h"
#include "datrix/Element.h"
#include "datrix/ElementArray.h"
#include "datrix/GeometryArray.h"
#include "datrix/Line.h"
#include "datrix/LineArray.h"
#include "platform/qt/QtBackend.h"
#include "renderix/document/HitTest.h"
#include "renderix/drawables/DrawDim.h"
#include "renderix/drawables/ElementsCntrl.h"
#include "renderix/undo/Undo.h"
#include "datrix/testing/DimensionsHold.h"
#include "platform/beep.h"
#include "platform/paths.h"
#include "renderix/testing/DocumentStream.h"
#include "parametrix/DCMEvaluate.h"
#include "resources/tailora_res/tailora_res.h"
#include "tailora/bars/DimensionBar.h"
#include "tailora/testing/TailoraProgramTest.h"
#include "tailora/tools/ToolView.h"

namespace {

using platform::MouseEvent;
using renderix::testing::SameStream;
using renderix::testing::Stream;
using tailoratest::TailoraProgramTest;

class EditingToolsScenarioTest : public TailoraProgramTest {
protected:
    tailora::CToolView& View() { return *dynamic_cast<tailora::CToolView*>(ActiveView()); }
    // The middle of a piece's outline in the view's pixels.
    platform::Point PieceMiddle(int i)
    {
        CDblRect box = ActiveDoc()->m_data.GetElementArray()->GetAt(i)->GetMinMax();
        CPointType middle((box.xmin + box.xmax) / 2, (box.ymin + box.ymax) / 2, 0);
        return View().WorldDC().IConv(&middle);
    }
    int PieceOutlineSize()
    {
        return ActiveDoc()->m_data.GetElementArray()->GetAt(0)->GetExtContour()->GetSize();
    }
    CDblRect PieceBox(int i) { return ActiveDoc()->m_data.GetElementArray()->GetAt(i)->GetMinMax(); }
    void Drag(platform::Point from, platform::Point to, unsigned flags = 0, int steps = 4)
    {
        DragInView(from, to, flags, steps);
    }
};

TEST_F(EditingToolsScenarioTest, APieceDraggedMovesAsOneUndoStep)
{
    const std::string style = CopyOfSource("samples/styles/skirt.cus", "skirt.cus");
    Start(style);
    const std::string before = Stream(ActiveDoc()->m_data);
    const CDblRect box = PieceBox(0), other = PieceBox(1);
    const platform::Point from = PieceMiddle(0);
    // One pixel of travel moves nothing.
    Drag(from, {from.x + 1, from.y});
    EXPECT_TRUE(SameStream(Stream(ActiveDoc()->m_data), before));
    EXPECT_FALSE(ActiveDoc()->IsModified());
    EXPECT_EQ(ActiveDoc()->m_data.GetElements()->GetSelectedCount(), 1);
    Drag(from, {from.x + 40, from.y + 20});
    const CDblRect moved = PieceBox(0);
    EXPECT_GT(moved.xmin, box.xmin + 1);
    EXPECT_LT(moved.ymin, box.ymin - 0.5) << "down on the screen is down in the world";
    EXPECT_NEAR(moved.Width(), box.Width(), 1e-6);
    EXPECT_NEAR(PieceBox(1).xmin, other.xmin, 1e-9) << "only the selected piece moves";
    EXPECT_TRUE(ActiveDoc()->IsModified());
    const std::string after = Stream(ActiveDoc()->m_data);
    ASSERT_TRUE(Choose({"Edit", "Undo"}));
    EXPECT_NEAR(PieceBox(0).xmin, box.xmin, 1e-6);
    ASSERT_TRUE(Choose({"Edit", "Redo"}));
    EXPECT_TRUE(SameStream(Stream(ActiveDoc()->m_data), after));
    // A press on nothing clears the selection.
    platform::qt::SendMouse(View(), MouseEvent::LDown, {3, 3}, platform::MK_LBUTTON);
    platform::qt::SendMouse(View(), MouseEvent::LUp, {3, 3}, 0);
    Pump();
    EXPECT_EQ(ActiveDoc()->m_data.GetElements()->GetSelectedCount(), 0);
}

TEST_F(EditingToolsScenarioTest, ShiftAndADragOverEmptySpacePansAndTheZoomWindowToolZooms)
{
    const std::string style = CopyOfSource("samples/styles/skirt.cus", "skirt.cus");
    Start(style);
    const std::string before = Stream(ActiveDoc()->m_data);
    const CDblRect shown = View().WorldDC().GetActualWorldPort();
    Drag({3, 3}, {53, 3}, platform::MK_SHIFT);
    const CDblRect panned = View().WorldDC().GetActualWorldPort();
    EXPECT_LT(panned.xmin, shown.xmin - 1) << "the drawing follows the mouse to the right";
    EXPECT_NEAR(panned.Width(), shown.Width(), 1e-6);
    EXPECT_TRUE(SameStream(Stream(ActiveDoc()->m_data), before));
    EXPECT_FALSE(ActiveDoc()->IsModified());

    ASSERT_TRUE(Choose({"View", "Zoom Window"}));
    EXPECT_TRUE(main->QueryCommand(32774).checked);
    const platform::Point a = PieceMiddle(0);
    Drag({a.x - 30, a.y - 30}, {a.x + 30, a.y + 30});
    const CDblRect zoomed = View().WorldDC().GetActualWorldPort();
    EXPECT_LT(zoomed.Width(), panned.Width() / 3);
    EXPECT_EQ(View().Tool(), tailora::ToolSelect);
    EXPECT_FALSE(main->QueryCommand(32774).checked);
    // A click with the tool zooms in by 0.8 about the click.
    ASSERT_TRUE(Choose({"View", "Zoom Window"}));
    Drag(a, a);
    EXPECT_NEAR(View().WorldDC().GetActualWorldPort().Width(), zoomed.Width() * 0.8, zoomed.Width() * 0.02);
    ASSERT_TRUE(Choose({"View", "Zoom All"}));
    EXPECT_EQ(View().WorldDC().GetActualWorldPort().Width(), shown.Width());
}

TEST_F(EditingToolsScenarioTest, ADimensionDraggedChangesItsValueThroughTheSolver)
{
    const std::string style = CopyOfSource("samples/styles/skirt.cus", "skirt.cus");
    Start(style);
    // Where the view shows a dimension's line, found as the eye finds it: the first pixel
    // whose hit is a dimension.
    CAppData& d = ActiveDoc()->m_data;
    platform::Point on{-1, -1};
    CDimension* dim = nullptr;
    const platform::Rect r = View().GetClientRect();
    for (int y = 2; y < r.Height() && dim == nullptr; y += 2)
        for (int x = 2; x < r.Width() && dim == nullptr; x += 2) {
            CHitTest hit(&d);
            if (static_cast<int>(hit.HitAnyObject(View().WorldDC().DConv({x, y}), nullptr, OBJ_BASE, 0)) ==
                    50 &&
                hit.GetDimHit().part == CDrawDim::kHitLine) {
                dim = d.GetDimensionArray()->GetDimension(hit.GetDimHit().index);
                on = {x, y};
            }
        }
    ASSERT_NE(dim, nullptr) << "no dimension line shows";
    const std::string before = Stream(d);
    const double value = dim->GetValueFromGeoms(1);
    Drag(on, {on.x + 30, on.y - 30});
    EXPECT_NE(dim->GetValueFromGeoms(1), value);
    EXPECT_FALSE(SameStream(Stream(d), before));
    EXPECT_TRUE(ActiveDoc()->IsModified());
    ASSERT_TRUE(Choose({"Edit", "Undo"}));
    EXPECT_TRUE(SameStream(Stream(d), before));
}

}  // namespace

namespace {

// The point tool drags a hem corner: the solver moves what the dimensions tie to it, the
// step is undone whole.
TEST_F(EditingToolsScenarioTest, ThePointToolDragsAPointUnderTheSolver)
{
    const std::string style = CopyOfSource("samples/styles/skirt.cus", "skirt.cus");
    Start(style);
    ASSERT_TRUE(Choose({"Pieces", "Point Tool"}));
    EXPECT_TRUE(main->QueryCommand(32844).checked);
    CAppData& d = ActiveDoc()->m_data;
    // The lowest right point of the first piece's outline: its hem corner at the side seam.
    CContour* outline = d.GetElementArray()->GetAt(0)->GetExtContour();
    ASSERT_NE(outline, nullptr);
    CPointType* corner = outline->GetPoint(0);
    for (int i = 1; i < outline->GetSize(); ++i) {
        CPointType* p = outline->GetPoint(i);
        if (p->y < corner->y - 1e-6 || (std::fabs(p->y - corner->y) < 1e-6 && p->x > corner->x))
            corner = p;
    }
    const std::string before = Stream(d);
    const platform::Point at = View().WorldDC().IConv(corner);
    Drag(at, {at.x + 12, at.y});
    EXPECT_FALSE(SameStream(Stream(d), before)) << "nothing moved";
    EXPECT_EQ(datrix_testing::DimensionsNotHolding(d), "") << "the solver left a dimension";
    EXPECT_TRUE(ActiveDoc()->IsModified());
    EXPECT_EQ(View().Tool(), tailora::ToolPoint);
    ASSERT_TRUE(Choose({"Edit", "Undo"}));
    EXPECT_TRUE(SameStream(Stream(d), before));
    ASSERT_TRUE(Choose({"Pieces", "Select"}));
    EXPECT_EQ(View().Tool(), tailora::ToolSelect);
}

}  // namespace

namespace {

// Where every geometry of the style lies: each piece's points and lines, the document's
// construction lines with their directions.
std::vector<double> Places(CAppData& d)
{
    std::vector<double> at;
    auto add = [&](CGeometry* g) {
        if (g == nullptr)
            return;
        const PointXYZ p = g->GetPosition();
        at.insert(at.end(), {p.x, p.y});
        if (g->GetType() == OBJ_LINE) {
            const CPointType& dir = static_cast<CLine*>(g)->GetDirection();
            at.insert(at.end(), {dir.x, dir.y});
        }
    };
    for (int i = 0; i < d.GetElementArray()->GetSize(); ++i) {
        CElement* piece = d.GetElementArray()->GetAt(i);
        for (int j = 0; j < piece->GetSize(); ++j)
            for (int k = 0; piece->GetObj(j) != nullptr && k < piece->GetObj(j)->GetSize(); ++k)
                add(piece->GetObj(j)->GetGeometry(k));
    }
    for (int i = 0; d.GetLineArray() != nullptr && i < d.GetLineArray()->GetSize(); ++i)
        add(d.GetLineArray()->GetGeometry(i));
    return at;
}

// The point tool's drag under the solver runs one solve a mouse step, and ends where the
// drag solved afresh at every step (the solver's nodes rebuilt and the whole style solved
// again) ends, with every dimension holding: a point of each kind of dimension dragged.
TEST_F(EditingToolsScenarioTest, APointDragRunsOneSolveAStepAndEndsAsSolvedAfresh)
{
    struct Case {
        ObjectType kind;
        platform::Point by;
    };
    const Case cases[] = {
        {OBJ_DIMX, {12, -6}}, {OBJ_DIMXY, {-10, 8}}, {OBJ_DIMCURVE, {9, 9}}, {OBJ_DIMCOINCIDENT, {-8, -12}}};
    const std::string style = CopyOfSource("samples/styles/skirt.cus", "skirt.cus");
    Start(style);
    ASSERT_TRUE(Choose({"Pieces", "Point Tool"}));
    CAppData& d = ActiveDoc()->m_data;
    const std::string start = Stream(d);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        // Found again after an undo, which reads the document back.
        auto find = [&] {
            CPointType* point = nullptr;
            for (int i = 0; point == nullptr && i < d.GetDimensionArray()->GetSize(); ++i)
                if (CDimension* dim = d.GetDimensionArray()->GetDimension(i); dim->GetType() == c.kind)
                    for (CGeometry* g : {dim->GetFirstGeom(), dim->GetSecondGeom()})
                        if (auto* p = dynamic_cast<CPointType*>(g); point == nullptr && p && !p->GetFixed())
                            point = p;
            return point;
        };
        CPointType* point = find();
        ASSERT_NE(point, nullptr);
        const platform::Point from = View().WorldDC().IConv(point);
        constexpr int kSteps = 8;
        std::vector<CPointType> targets;
        platform::qt::SendMouse(View(), MouseEvent::LDown, from, platform::MK_LBUTTON);
        // The counts after the first step that moved the point (which builds the solver's nodes).
        DCM_solve_counts first;
        for (int s = 1; s <= kSteps; ++s) {
            const platform::Point p{from.x + c.by.x * s / kSteps, from.y + c.by.y * s / kSteps};
            platform::qt::SendMouse(View(), MouseEvent::Move, p, platform::MK_LBUTTON);
            // The tool moves the point from 4 pixels of travel on.
            if (std::abs(p.x - from.x) >= 4 || std::abs(p.y - from.y) >= 4)
                targets.push_back(View().WorldDC().DConv(p));
            if (targets.size() == 1)
                first = d.GetDCM().GetSolveCounts();
        }
        const DCM_solve_counts last = d.GetDCM().GetSolveCounts();
        const long steps = static_cast<long>(targets.size()) - 1;
        ASSERT_GE(steps, 3);
        EXPECT_EQ(last.solves - first.solves, steps) << "one solve a step";
        EXPECT_EQ(last.heldDrags - first.heldDrags, steps) << "with the point held";
        const std::vector<double> dragged = Places(d);
        EXPECT_EQ(datrix_testing::DimensionsNotHolding(d), "");
        platform::qt::SendMouse(View(), MouseEvent::LUp, {from.x + c.by.x, from.y + c.by.y}, 0);
        Pump();
        ASSERT_TRUE(Choose({"Edit", "Undo"}));
        ASSERT_TRUE(SameStream(Stream(d), start));
        point = find();
        ASSERT_NE(point, nullptr);
        // The same steps solved afresh each time, as one undo step.
        CUndoPrm prm(UNDO_DCM_ALL, 0);
        d.GetUndo().AddUndo(prm);
        for (CPointType& target : targets) {
            d.DragPoint(point, target);
            d.GetDCM().Invalidate();
            d.GetDCM().Re_Eval();
        }
        d.GetUndo().EndUndo(nullptr);
        const std::vector<double> afresh = Places(d);
        ASSERT_EQ(afresh.size(), dragged.size());
        double worst = 0;
        for (size_t i = 0; i < afresh.size(); ++i)
            worst = std::max(worst, std::fabs(afresh[i] - dragged[i]));
        EXPECT_LT(worst, 1e-6);
        EXPECT_EQ(datrix_testing::DimensionsNotHolding(d), "");
        ASSERT_TRUE(Choose({"Edit", "Undo"}));
        ASSERT_TRUE(SameStream(Stream(d), start));
    }
}

}  // namespace

namespace {

void Click(tailora::CToolView& view, platform::Point p)
{
    platform::qt::SendMouse(view, MouseEvent::LDown, p, platform::MK_LBUTTON);
    platform::qt::SendMouse(view, MouseEvent::LUp, p, 0);
}

// A horizontal dimension made by clicks: the first point, the second, and a click that
// places its label (its value then offered in place); Edit > Undo takes back the label's
// placing, then the dimension.
TEST_F(EditingToolsScenarioTest, AHorizontalDimensionIsMadeByClicks)
{
    const std::string style = CopyOfSource("samples/styles/skirt.cus", "skirt.cus");
    Start(style);
    CAppData& d = ActiveDoc()->m_data;
    const int dims = d.GetDimensionArray()->GetSize();
    const std::string before = Stream(d);
    // Two grade points of the second piece's outline that no dimension joins yet: its first
    // two points.
    CContour* outline = d.GetElementArray()->GetAt(1)->GetExtContour();
    ASSERT_NE(outline, nullptr);
    ASSERT_GE(outline->GetSize(), 3);
    ASSERT_TRUE(Choose({"Dimensions", "Horizontal Dimension"}));
    EXPECT_TRUE(main->QueryCommand(256).checked);
    Click(View(), View().WorldDC().IConv(outline->GetPoint(0)));
    EXPECT_EQ(View().Drag(), tailora::DragSecondPick);
    Click(View(), View().WorldDC().IConv(outline->GetPoint(1)));
    EXPECT_EQ(View().Drag(), tailora::DragLabel);
    const platform::Point label = View().WorldDC().IConv(outline->GetPoint(1));
    platform::qt::SendMouse(View(), MouseEvent::Move, {label.x, label.y + 25}, 0);
    Click(View(), {label.x, label.y + 25});
    Pump();
    EXPECT_EQ(View().Drag(), tailora::DragNone);
    // Its value is offered in place; Escape keeps it as measured.
    ASSERT_TRUE(View().EditingDimension());
    ASSERT_TRUE(KeyTo(View().DimEditor(), 0x1B));
    EXPECT_FALSE(View().EditingDimension());
    ASSERT_EQ(d.GetDimensionArray()->GetSize(), dims + 1);
    EXPECT_TRUE(ActiveDoc()->IsModified());
    // The label's placing is undone first, then the dimension.
    ASSERT_TRUE(Choose({"Edit", "Undo"}));
    EXPECT_EQ(d.GetDimensionArray()->GetSize(), dims + 1);
    ASSERT_TRUE(Choose({"Edit", "Undo"}));
    EXPECT_EQ(d.GetDimensionArray()->GetSize(), dims);
    EXPECT_TRUE(SameStream(Stream(d), before));
}

}  // namespace

namespace {

// A point of the first piece's outline and a place a third along its next segment (clear of
// the construction lines' ends at the middles), in the view's pixels.
struct OutlinePlace {
    CContour* outline = nullptr;
    CPointType* point = nullptr;
    platform::Point at, between;
};

OutlinePlace PlaceOnOutline(CAppData& d, tailora::CToolView& view, int index)
{
    OutlinePlace place;
    place.outline = d.GetElementArray()->GetAt(0)->GetExtContour();
    if (place.outline == nullptr || place.outline->GetSize() < 3)
        return place;
    place.point = place.outline->GetPoint(index);
    const CPointType* next = place.outline->GetPoint((index + 1) % place.outline->GetSize());
    CPointType third((2 * place.point->x + next->x) / 3, (2 * place.point->y + next->y) / 3, 0);
    place.at = view.WorldDC().IConv(place.point);
    place.between = view.WorldDC().IConv(&third);
    return place;
}

void ClickWith(tailora::CToolView& view, platform::Point p, unsigned flags)
{
    platform::qt::SendMouse(view, MouseEvent::LDown, p, flags | platform::MK_LBUTTON);
    platform::qt::SendMouse(view, MouseEvent::LUp, p, flags);
}

void RightClick(tailora::CToolView& view, platform::Point p)
{
    platform::qt::SendMouse(view, MouseEvent::RDown, p, platform::MK_RBUTTON);
    platform::qt::SendMouse(view, MouseEvent::RUp, p, 0);
}

// Ctrl and a click on a contour point fixes it for the solver, a second one frees it, each
// with the click sound from beside the program; each is one undo step back to the same
// stream.
TEST_F(EditingToolsScenarioTest, CtrlAndAClickOnAPointSwitchesItsFixedFlag)
{
    const std::string style = CopyOfSource("samples/styles/skirt.cus", "skirt.cus");
    std::vector<std::string> sounded;
    platform::SetSoundFileSink([&sounded](const std::string& path) { sounded.push_back(path); });
    struct Silence {
        ~Silence() { platform::SetSoundFileSink({}); }
    } silence;
    Start(style);
    CAppData& d = ActiveDoc()->m_data;
    const OutlinePlace place = PlaceOnOutline(d, View(), 1);
    ASSERT_NE(place.point, nullptr);
    const int fixed = place.point->GetFixed();
    const std::string before = Stream(d);
    ClickWith(View(), place.at, platform::MK_CONTROL);
    Pump();
    EXPECT_NE(place.point->GetFixed(), fixed);
    EXPECT_TRUE(ActiveDoc()->IsModified());
    EXPECT_EQ(View().Drag(), tailora::DragNone) << "a fixing click moves nothing";
    const std::string once = Stream(d);
    EXPECT_FALSE(SameStream(once, before));
    ClickWith(View(), place.at, platform::MK_CONTROL);
    Pump();
    EXPECT_EQ(place.point->GetFixed(), fixed);
    const std::string click = (std::filesystem::path(platform::ProgramDirectory()) / "Click.wav").string();
    EXPECT_EQ(sounded, (std::vector<std::string>{click, click}));
    ASSERT_TRUE(Choose({"Edit", "Undo"}));
    EXPECT_TRUE(SameStream(Stream(d), once));
    ASSERT_TRUE(Choose({"Edit", "Undo"}));
    EXPECT_TRUE(SameStream(Stream(d), before));
    ASSERT_TRUE(Choose({"Edit", "Redo"}));
    EXPECT_TRUE(SameStream(Stream(d), once));
}

// A dimension whose two points are both fixed (Ctrl and a click on each) is held by no solve:
// a new value for it, typed in the dimension bar for its variable or over its label, leaves
// the points where they are and the style is said not solved (it was said solved, the
// dimension measuring its old length).
TEST_F(EditingToolsScenarioTest, ADimensionBetweenFixedPointsThatCannotHoldIsToldNotSolved)
{
    struct Case {
        const char* what;
        int dimension;
        bool inGrid;  // the variable's value in the dimension bar, else typed over the label
        const char* typed;
    };
    const Case cases[] = {{"the waistband's length by its variable", 6, true, "80"},
                          {"the back's side over its label", 5, false, "30"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
        CAppData& d = ActiveDoc()->m_data;
        GrabView();
        CDimension* dim = d.GetDimensionArray()->GetDimension(c.dimension);
        std::vector<CPointType*> ends;
        for (CGeometry* g : {dim->GetFirstGeom(), dim->GetSecondGeom()}) {
            ends.push_back(dynamic_cast<CPointType*>(g));
            ASSERT_NE(ends.back(), nullptr);
            ClickWith(View(), View().WorldDC().IConv(ends.back()), platform::MK_CONTROL);
            Pump();
            ASSERT_EQ(g->GetFixed(), 1);
        }
        const std::vector<PointXYZ> at = {ends[0]->GetPosition(), ends[1]->GetPosition()};
        if (c.inGrid) {
            auto* bar = static_cast<tailora::CDimensionBar*>(main->Bar(32793));
            ASSERT_EQ(bar->Grid().GetValueRowCol(1, CDimGrid::kNameCol), "Waist");
            ASSERT_TRUE(platform::qt::TypeInCell(*bar->GetDlgItem(IdcDimensionGrid), 1, CDimGrid::kValueCol,
                                                 c.typed));
        } else {
            GrabView();
            const platform::Rect label = DrawPartOf(dim)->GetLabelRect();
            RightClick(View(), {(label.left + label.right) / 2, (label.top + label.bottom) / 2});
            Pump();
            ASSERT_TRUE(View().EditingDimension());
            for (const char* k = c.typed; *k; ++k)
                ASSERT_TRUE(KeyTo(View().DimEditor(), *k));
            ASSERT_TRUE(Key(0x0D));
        }
        Pump();
        dim = d.GetDimensionArray()->GetDimension(c.dimension);
        EXPECT_NEAR(dim->GetValueDCM(), std::stod(c.typed), datrix_testing::kHolds);
        EXPECT_NE(datrix_testing::DimensionsNotHolding(d), "");
        for (int k = 0; k < 2; ++k) {
            EXPECT_EQ(ends[size_t(k)]->GetPosition().x, at[size_t(k)].x);
            EXPECT_EQ(ends[size_t(k)]->GetPosition().y, at[size_t(k)].y);
        }
        const std::string status = static_cast<char*>(d.GetDCM().GetStatusLine());
        EXPECT_NE(status.find(CDCMEvaluate::kFailedText), std::string::npos) << status;
        EXPECT_NE(tailora::DocumentSummary(*ActiveDoc()).find("not solved"), std::string::npos);
        Stop();
    }
}

// A dimension made again over the same two points at the length they have (the front's
// waist, the waistband's length) repeats what the style holds: the style still solves, and
// a measure that makes the two disagree is told not solved (the repeated dimension made the
// whole set "could not be solved" at once).
TEST_F(EditingToolsScenarioTest, ADimensionThatRepeatsAnotherAtItsLengthStillSolves)
{
    struct Case {
        const char* what;
        int dimension;  // the one repeated
        int tool;
    };
    const Case cases[] = {{"the front's waist, horizontally", 0, 256},
                          {"the waistband's length, aligned", 6, 258}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
        CAppData& d = ActiveDoc()->m_data;
        GrabView();
        CDimension* dim = d.GetDimensionArray()->GetDimension(c.dimension);
        const platform::Point a = View().WorldDC().IConv(dynamic_cast<CPointType*>(dim->GetFirstGeom()));
        const platform::Point b = View().WorldDC().IConv(dynamic_cast<CPointType*>(dim->GetSecondGeom()));
        const int before = d.GetDimensionArray()->GetSize();
        ASSERT_TRUE(Press(c.tool));
        for (const platform::Point p : {a, b, platform::Point{(a.x + b.x) / 2 + 25, (a.y + b.y) / 2 + 25}}) {
            platform::qt::SendMouse(View(), MouseEvent::Move, p, 0);
            ClickWith(View(), p, 0);
            Pump();
        }
        ASSERT_EQ(d.GetDimensionArray()->GetSize(), before + 1);
        // The length the new dimension measured is kept.
        ASSERT_TRUE(View().EditingDimension());
        ASSERT_TRUE(KeyTo(View().DimEditor(), 0x1B));
        Pump();
        EXPECT_EQ(datrix_testing::DimensionsNotHolding(d), "");
        EXPECT_EQ(tailora::DocumentSummary(*ActiveDoc()), "3 pieces, 16 dimensions over 3 variables, solved");
        // Waist 80 asks 40 of the front's waist and 80 of the band, which their repeats keep
        // at 34 and 68.
        auto* bar = static_cast<tailora::CDimensionBar*>(main->Bar(32793));
        ASSERT_TRUE(
            platform::qt::TypeInCell(*bar->GetDlgItem(IdcDimensionGrid), 1, CDimGrid::kValueCol, "80"));
        Pump();
        EXPECT_NE(tailora::DocumentSummary(*ActiveDoc()).find("not solved"), std::string::npos);
        Stop();
    }
}

// The point tool pressed on the outline between two points puts a new point there, as one
// undo step; a press on a point takes it for a drag and adds none.
TEST_F(EditingToolsScenarioTest, ThePointToolInsertsAPointIntoTheOutline)
{
    const std::string style = CopyOfSource("samples/styles/skirt.cus", "skirt.cus");
    Start(style);
    CAppData& d = ActiveDoc()->m_data;
    const OutlinePlace place = PlaceOnOutline(d, View(), 0);
    ASSERT_NE(place.outline, nullptr);
    const int points = place.outline->GetSize();
    const std::string before = Stream(d);
    ASSERT_TRUE(Choose({"Pieces", "Point Tool"}));
    ClickWith(View(), place.at, 0);
    Pump();
    EXPECT_EQ(place.outline->GetSize(), points) << "a press on a point inserts nothing";
    ClickWith(View(), place.between, 0);
    Pump();
    ASSERT_EQ(place.outline->GetSize(), points + 1);
    EXPECT_EQ(place.outline->GetPoint(1), d.GetCurrentObject()) << "the new point lies after the first";
    EXPECT_TRUE(ActiveDoc()->IsModified());
    EXPECT_EQ(View().Tool(), tailora::ToolPoint);
    const std::string inserted = Stream(d);
    ASSERT_TRUE(Choose({"Edit", "Undo"}));
    EXPECT_TRUE(SameStream(Stream(d), before));
    ASSERT_TRUE(Choose({"Edit", "Redo"}));
    EXPECT_TRUE(SameStream(Stream(d), inserted));
}

// The right button: with any tool but select it only leaves the tool; with the select tool
// on empty space or a piece's body it opens the context menu, whose choice reaches the main
// window; on a contour point it switches the point's grading.
TEST_F(EditingToolsScenarioTest, TheRightButtonLeavesAToolOrOpensTheContextMenu)
{
    const std::string style = CopyOfSource("samples/styles/skirt.cus", "skirt.cus");
    Start(style);
    CAppData& d = ActiveDoc()->m_data;
    const std::string before = Stream(d);
    for (const char* tool : {"Point Tool", "Zoom Window"}) {
        SCOPED_TRACE(tool);
        ASSERT_TRUE(Choose({tool == std::string("Point Tool") ? "Pieces" : "View", tool}));
        EXPECT_NE(View().Tool(), tailora::ToolSelect);
        RightClick(View(), {3, 3});
        Pump();
        EXPECT_EQ(View().Tool(), tailora::ToolSelect);
        EXPECT_EQ(View().Drag(), tailora::DragNone);
    }
    EXPECT_TRUE(SameStream(Stream(d), before));

    // Zoomed in, then Zoom All from the menu at the right button.
    ASSERT_TRUE(Choose({"View", "Zoom Out"}));
    const CDblRect out = View().WorldDC().GetActualWorldPort();
    ASSERT_TRUE(Choose({"View", "Zoom All"}));
    const CDblRect all = View().WorldDC().GetActualWorldPort();
    ASSERT_TRUE(Choose({"View", "Zoom Out"}));
    AnswerContextMenu(32772);
    RightClick(View(), {3, 3});
    Pump();
    EXPECT_NEAR(View().WorldDC().GetActualWorldPort().Width(), all.Width(), 1e-6);
    EXPECT_GT(out.Width(), all.Width());

    // A piece's body: the piece is selected and the menu's Rotate Left turns it.
    AnswerContextMenu(32777);
    const CDblRect box = PieceBox(0);
    RightClick(View(), PieceMiddle(0));
    Pump();
    EXPECT_EQ(d.GetElements()->GetSelectedCount(), 1);
    EXPECT_NEAR(PieceBox(0).Width(), box.Height(), 1e-6) << "the piece was not turned";

    // A grade point: held by a dimension of another kind its grading stays and the drawing
    // library says why; held by none (or a coincidence) it switches, and back.
    std::vector<CPointInfo*> held, free;
    for (int e = 0; e < d.GetElementArray()->GetSize(); ++e) {
        CContour* outline = d.GetElementArray()->GetAt(e)->GetExtContour();
        for (int i = 0; outline != nullptr && i < outline->GetSize(); ++i) {
            auto* p = dynamic_cast<CPointInfo*>(outline->GetPoint(i));
            if (p == nullptr || !p->GetGradePoint())
                continue;
            CDimension* dim = d.GetDimensionArray()->AnyDimConnectedToGeom(p, OBJ_BASE);
            (dim == nullptr || dim->GetType() == OBJ_DIMCOINCIDENT ? free : held).push_back(p);
        }
    }
    ASSERT_FALSE(held.empty());
    const std::string shown = Stream(d);
    AnswerMessageBox(platform::IDOK);
    RightClick(View(), View().WorldDC().IConv(held.front()));
    Pump();
    EXPECT_NE(platform::qt::AnsweredMessageBoxText().find("dimension attached"), std::string::npos);
    EXPECT_TRUE(SameStream(Stream(d), shown));
    if (!free.empty()) {
        const int off = free.front()->GetGradeOff();
        RightClick(View(), View().WorldDC().IConv(free.front()));
        Pump();
        EXPECT_NE(free.front()->GetGradeOff(), off);
        RightClick(View(), View().WorldDC().IConv(free.front()));
        Pump();
        EXPECT_EQ(free.front()->GetGradeOff(), off);
    }
}

// The context menu greys what the main window's menus grey: with nothing selected Cut, Copy
// and Piece Properties cannot be chosen; once the right button has selected a piece they can, and Cut takes
// it onto the clipboard.
TEST_F(EditingToolsScenarioTest, TheContextMenuGreysTheCommandsThatCannotAct)
{
    const std::string style = CopyOfSource("samples/styles/skirt.cus", "skirt.cus");
    Start(style);
    const auto disabled = [](int id) {
        for (const platform::MenuItem& item : platform::qt::AnsweredPopupMenu())
            if (item.id == id)
                return item.disabled;
        ADD_FAILURE() << id << " is not in the menu";
        return false;
    };
    const struct {
        const char* where;
        bool onPiece;
        bool cutAndCopy;
    } cases[] = {{"empty space, nothing selected", false, false}, {"a piece's body", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        AnswerContextMenu(0);
        RightClick(View(), c.onPiece ? PieceMiddle(0) : platform::Point{3, 3});
        Pump();
        ASSERT_FALSE(platform::qt::AnsweredPopupMenu().empty());
        EXPECT_EQ(disabled(57635), !c.cutAndCopy);
        EXPECT_EQ(disabled(57634), !c.cutAndCopy);
        EXPECT_EQ(main->QueryCommand(57635).enabled, c.cutAndCopy);
        EXPECT_EQ(disabled(32862), !c.onPiece) << "Piece Properties edits the selected pieces";
        EXPECT_EQ(main->QueryCommand(32862).enabled, c.onPiece);
        EXPECT_FALSE(disabled(32787));
        EXPECT_FALSE(disabled(32777));
    }
    AnswerContextMenu(57635);
    RightClick(View(), {3, 3});
    Pump();
    EXPECT_FALSE(disabled(57635));
    EXPECT_EQ(ActiveDoc()->m_data.GetElementArray()->GetSize(), 2);
    EXPECT_TRUE(main->QueryCommand(57637).enabled) << "the cut piece waits on the clipboard";
}

}  // namespace

namespace {

// A construction line of a piece, held by a dimension other than a coincidence or not, and a
// place on its body a third along it, in pixels.
struct LinePlace {
    CLineArray* lines = nullptr;
    CLine* line = nullptr;
    platform::Point body;
};

LinePlace FindLine(CAppData& d, tailora::CToolView& view, bool held)
{
    LinePlace place;
    for (int e = 0; e < d.GetElementArray()->GetSize() && place.line == nullptr; ++e) {
        CLineArray* lines = d.GetElementArray()->GetAt(e)->GetLineArrayP();
        for (int i = 0; lines != nullptr && i < lines->GetSize() && place.line == nullptr; ++i)
            if (auto* l = dynamic_cast<CLine*>(lines->GetAt(i));
                l != nullptr &&
                (d.GetDimensionArray()->AnyDimConnectedToGeom(l, OBJ_DIMCOINCIDENT) != nullptr) == held) {
                place.lines = lines;
                place.line = l;
            }
    }
    if (place.line == nullptr)
        return place;
    const CPointType a = place.line->GetBasePoint(), b = place.line->GetEndPoint();
    CPointType third((2 * a.x + b.x) / 3, (2 * a.y + b.y) / 3, 0);
    place.body = view.WorldDC().IConv(&third);
    return place;
}

// Shift and a drag on a construction line moves it; dragged out of the view it is removed,
// asked first when the solver holds it (No keeps it). Each is undone back to the same stream.
TEST_F(EditingToolsScenarioTest, AConstructionLineIsMovedOrDraggedOutOfTheView)
{
    const std::string style = CopyOfSource("samples/styles/skirt.cus", "skirt.cus");
    Start(style);
    CAppData& d = ActiveDoc()->m_data;
    const platform::Rect view = View().GetClientRect();
    struct Case {
        const char* what;
        bool held;
        bool out;
        int answer;  // to the question; 0: none is asked
        int lines;   // the lines the piece has afterwards, against before
    };
    const Case cases[] = {
        {"moved inside the view", true, false, 0, 0},
        {"held, out, No keeps it", true, true, platform::IDNO, 0},
        {"held, out, Yes removes it", true, true, platform::IDYES, -1},
        {"free, out, removed unasked", false, true, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LinePlace place = FindLine(d, View(), c.held);
        if (place.line == nullptr && !c.held) {
            // The sample's lines are all held: one set free by taking its dimensions away.
            place = FindLine(d, View(), true);
            ASSERT_NE(place.line, nullptr);
            while (CDimension* dim = d.GetDimensionArray()->AnyDimConnectedToGeom(place.line, OBJ_BASE))
                d.GetDimensionArray()->DeleteDimension(dim, 0);
            d.GetUndo().Clear();
        }
        ASSERT_NE(place.line, nullptr) << "the sample has a line the solver holds";
        const std::string before = Stream(d);
        const int lines = place.lines->GetSize();
        const CPointType base = place.line->GetBasePoint();
        if (c.answer != 0)
            AnswerMessageBox(c.answer);
        const platform::Point to = c.out ? platform::Point{view.right + 40, place.body.y}
                                         : platform::Point{place.body.x + 20, place.body.y};
        Drag(place.body, to, platform::MK_SHIFT, 8);
        EXPECT_EQ(View().Drag(), tailora::DragNone);
        EXPECT_EQ(place.lines->GetSize(), lines + c.lines);
        if (c.answer != 0) {
            EXPECT_EQ(platform::qt::AnsweredMessageBoxText(),
                      "The Line you are removing is attached to a dimension.\n\tContinue?");
        }
        if (c.lines == 0) {
            EXPECT_GT(std::fabs(place.line->GetBasePoint().x - base.x) +
                          std::fabs(place.line->GetBasePoint().y - base.y),
                      0.1)
                << "the line did not move";
        }
        EXPECT_FALSE(SameStream(Stream(d), before));
        EXPECT_TRUE(ActiveDoc()->IsModified());
        const std::string after = Stream(d);
        while (!SameStream(Stream(d), before) && main->QueryCommand(57643).enabled)
            ASSERT_TRUE(Choose({"Edit", "Undo"}));
        EXPECT_TRUE(SameStream(Stream(d), before));
        while (!SameStream(Stream(d), after) && main->QueryCommand(57644).enabled)
            ASSERT_TRUE(Choose({"Edit", "Redo"}));
        EXPECT_TRUE(SameStream(Stream(d), after));
        while (main->QueryCommand(57643).enabled)
            ASSERT_TRUE(Choose({"Edit", "Undo"}));
        ASSERT_TRUE(SameStream(Stream(d), before));
    }
}

// A line dragged out of the view after other steps (the pieces moved, and a Shift press and
// release on the line or not): one Undo takes back the drag and the removal, each next one
// the step before.
TEST_F(EditingToolsScenarioTest, ALineDraggedOutOfTheViewIsUndoneAsOneStepAfterTheOthers)
{
    Start();
    int copies = 0;
    for (const bool pressedFirst : {false, true}) {
        SCOPED_TRACE(pressedFirst ? "after a press and release on the line" : "after the pieces moved");
        if (ActiveDoc() != nullptr) {
            ActiveDoc()->SetModifiedFlag(false);
            ASSERT_TRUE(Choose({"File", "Close"}));
        }
        ASSERT_TRUE(OpenThroughMenu(
            CopyOfSource("samples/styles/skirt.cus", "skirt-" + std::to_string(++copies) + ".cus")));
        ASSERT_NE(ActiveDoc(), nullptr);
        CAppData& d = ActiveDoc()->m_data;
        // A line the solver does not hold, so that its removal asks nothing.
        LinePlace place = FindLine(d, View(), true);
        ASSERT_NE(place.line, nullptr);
        while (CDimension* dim = d.GetDimensionArray()->AnyDimConnectedToGeom(place.line, OBJ_BASE))
            d.GetDimensionArray()->DeleteDimension(dim, 0);
        d.GetUndo().Clear();
        // The style before each step, oldest first.
        std::vector<std::string> styles = {Stream(d)};
        const platform::Point from = PieceMiddle(1);
        Drag(from, {from.x + 30, from.y + 10});
        place = FindLine(d, View(), false);
        ASSERT_NE(place.line, nullptr);
        if (pressedFirst) {
            styles.push_back(Stream(d));
            Drag(place.body, place.body, platform::MK_SHIFT, 1);
        }
        styles.push_back(Stream(d));
        const int lines = place.lines->GetSize();
        Drag(place.body, {View().GetClientRect().right + 40, place.body.y}, platform::MK_SHIFT, 8);
        ASSERT_EQ(place.lines->GetSize(), lines - 1) << "the line was not removed";
        ASSERT_TRUE(Choose({"Edit", "Undo"}));
        EXPECT_TRUE(SameStream(Stream(d), styles.back())) << "one Undo took back more than the removal";
        // The steps before come back one by one, a step of choosing between them or not.
        for (size_t i = styles.size() - 1; i-- > 0;) {
            SCOPED_TRACE("the style before step " + std::to_string(i + 1));
            for (int undos = 0; undos < 3 && Stream(d) == styles[i + 1]; ++undos) {
                ASSERT_TRUE(main->QueryCommand(57643).enabled);
                ASSERT_TRUE(Choose({"Edit", "Undo"}));
            }
            EXPECT_TRUE(SameStream(Stream(d), styles[i]));
        }
    }
}

}  // namespace

namespace {

// A place a third along segment i of piece e's outline, and its points, in pixels.
struct SegmentPlace {
    CContour* outline = nullptr;
    platform::Point start, end, third;
};

SegmentPlace SegmentOf(CAppData& d, tailora::CToolView& view, int e, int i)
{
    SegmentPlace place;
    place.outline = d.GetElementArray()->GetAt(e)->GetExtContour();
    const CPointType* a = place.outline->GetPoint(i);
    const CPointType* b = place.outline->GetPoint((i + 1) % place.outline->GetSize());
    CPointType third((2 * a->x + b->x) / 3, (2 * a->y + b->y) / 3, 0);
    place.start = view.WorldDC().IConv(a);
    place.end = view.WorldDC().IConv(b);
    place.third = view.WorldDC().IConv(&third);
    return place;
}

// With stitch editing on (as the stitch list switches it), a click on a contour takes its
// segment whole, two points of one contour the segment between them; the second segment
// completes a new stitch. A point of another contour is passed over; a segment a stitch
// already holds is asked about, and No adds nothing.
TEST_F(EditingToolsScenarioTest, StitchSegmentsArePickedIntoANewStitch)
{
    const std::string style = CopyOfSource("samples/styles/skirt.cus", "skirt.cus");
    Start(style);
    CAppData& d = ActiveDoc()->m_data;
    ASSERT_TRUE(Choose({"View", "Bars", "Stitch Bar"}));
    const int stitches = d.GetStitchArr()->GetSize();
    const SegmentPlace sewn = SegmentOf(d, View(), 0, 1), front = SegmentOf(d, View(), 0, 0),
                       back = SegmentOf(d, View(), 1, 0);
    const int frontSegments = front.outline->GetSegArr().GetSize();
    View().SetStitchEditing(true);
    EXPECT_EQ(View().Tool(), tailora::ToolStitchSegment);

    // The side seam is sewn already: No keeps it out, the tool stays.
    AnswerMessageBox(platform::IDNO);
    ClickWith(View(), sewn.third, 0);
    Pump();
    EXPECT_EQ(platform::qt::AnsweredMessageBoxText(),
              "There is a Segment on the Segment you are trying to add\nContinue?");
    EXPECT_EQ(d.GetStitchArr()->GetSize(), stitches);
    EXPECT_EQ(View().Tool(), tailora::ToolStitchSegment);
    EXPECT_FALSE(ActiveDoc()->IsModified());

    // The front's hem by its two points, a point of the back between them passed over.
    ClickWith(View(), front.start, 0);
    EXPECT_EQ(View().Drag(), tailora::DragSecondPick);
    ClickWith(View(), back.start, 0);
    EXPECT_EQ(View().Drag(), tailora::DragSecondPick) << "a point of another contour ends the pick";
    EXPECT_EQ(d.GetStitchArr()->GetSize(), stitches);
    ClickWith(View(), front.end, 0);
    Pump();
    ASSERT_EQ(d.GetStitchArr()->GetSize(), stitches + 1);
    CStitch* made = d.GetStitchArr()->GetStitch(stitches);
    EXPECT_EQ(made->GetSize(), 1);
    EXPECT_EQ(front.outline->GetSegArr().GetSize(), frontSegments + 1);
    EXPECT_EQ(View().Tool(), tailora::ToolStitchSegment) << "a new stitch waits for its second segment";

    // The back's hem by a click on it: the pair is made.
    ClickWith(View(), back.third, 0);
    Pump();
    EXPECT_EQ(made->GetSize(), 2);
    EXPECT_EQ(made->GetAt(1)->GetContour(), back.outline);
    EXPECT_EQ(made->GetAt(0)->GetStitch(), made);
    EXPECT_TRUE(ActiveDoc()->IsModified());

    // Saved and read again, the stitch is there.
    const std::string saved = env.Path("stitched.cus");
    ASSERT_TRUE(SaveAsThroughMenu(saved));
    ASSERT_TRUE(OpenThroughMenu(saved));
    EXPECT_EQ(ActiveDoc()->m_data.GetStitchArr()->GetSize(), stitches + 1);
    EXPECT_TRUE(SameStream(Stream(ActiveDoc()->m_data), Stream(d)));
}

}  // namespace

namespace {

// The right button on a dimension of the sample: on its line the label follows the pointer
// while the button is down and stays where it comes up, one undo step; with Ctrl the
// dimension turns round with its label at the press.
TEST_F(EditingToolsScenarioTest, TheRightButtonOnADimensionMovesItsLabelOrTurnsItRound)
{
    const std::string style = CopyOfSource("samples/styles/skirt.cus", "skirt.cus");
    Start(style);
    CAppData& d = ActiveDoc()->m_data;
    // The hip's dimension on the front, drawn below the hip line.
    CDimension* dim = d.GetDimensionArray()->GetDimension(1);
    ASSERT_EQ(dim->GetType(), OBJ_DIMX);
    CDrawDim* part = DrawPartOf(dim);
    ASSERT_NE(part, nullptr);
    const CPointType a = part->GetStart(), b = part->GetEnd();
    const CPointType quarter(a.x + (b.x - a.x) / 4, a.y + (b.y - a.y) / 4, 0);
    const platform::Point on = View().WorldDC().IConv(&quarter);
    const CPointType labelBefore = part->GetLabelLocation();
    const std::string before = Stream(d);

    platform::qt::SendMouse(View(), MouseEvent::RDown, on, platform::MK_RBUTTON);
    EXPECT_EQ(View().Drag(), tailora::DragLabel);
    const platform::Point to{on.x + 10, on.y + 30};
    platform::qt::SendMouse(View(), MouseEvent::Move, {on.x + 5, on.y + 15}, platform::MK_RBUTTON);
    platform::qt::SendMouse(View(), MouseEvent::Move, to, platform::MK_RBUTTON);
    platform::qt::SendMouse(View(), MouseEvent::RUp, to, 0);
    Pump();
    EXPECT_EQ(View().Drag(), tailora::DragNone);
    EXPECT_EQ(View().Tool(), tailora::ToolSelect);
    const CPointType labelAfter = DrawPartOf(d.GetDimensionArray()->GetDimension(1))->GetLabelLocation();
    EXPECT_GT(std::hypot(labelAfter.x - labelBefore.x, labelAfter.y - labelBefore.y), 0.5)
        << "the label stayed";
    EXPECT_TRUE(ActiveDoc()->IsModified());
    const std::string moved = Stream(d);
    EXPECT_FALSE(SameStream(moved, before));
    EXPECT_EQ(datrix_testing::DimensionsNotHolding(d), "") << "a label's move changes no value";
    ASSERT_TRUE(Choose({"Edit", "Undo"}));
    EXPECT_TRUE(SameStream(Stream(d), before));
    ASSERT_TRUE(Choose({"Edit", "Redo"}));
    EXPECT_TRUE(SameStream(Stream(d), moved));

    // Ctrl: turned round, its ends the other way, the label at the press.
    CDimension* turned = d.GetDimensionArray()->GetDimension(1);
    const int first = turned->GetFirstGeomId(), second = turned->GetSecondGeomId();
    const CPointType a2 = DrawPartOf(turned)->GetStart(), b2 = DrawPartOf(turned)->GetEnd();
    const CPointType q2(a2.x + (b2.x - a2.x) / 4, a2.y + (b2.y - a2.y) / 4, 0);
    const platform::Point on2 = View().WorldDC().IConv(&q2);
    platform::qt::SendMouse(View(), MouseEvent::RDown, on2, platform::MK_RBUTTON | platform::MK_CONTROL);
    platform::qt::SendMouse(View(), MouseEvent::RUp, on2, platform::MK_CONTROL);
    Pump();
    turned = d.GetDimensionArray()->GetDimension(1);
    EXPECT_EQ(turned->GetFirstGeomId(), second);
    EXPECT_EQ(turned->GetSecondGeomId(), first);
    EXPECT_EQ(View().Drag(), tailora::DragNone);
    EXPECT_EQ(datrix_testing::DimensionsNotHolding(d), "");
}

}  // namespace

namespace {

// With the textures shown, the texture tool drags a piece's texture with the pointer (the
// texture coordinates shift the other way, the scale kept) and with Ctrl scales it by its
// vertical travel; the release ends the drag and the tool stays. Without the textures the
// tool is greyed.
TEST_F(EditingToolsScenarioTest, TheTextureToolMovesAndScalesAPiecesTexture)
{
    const std::string style = CopyOfSource("samples/styles/skirt.cus", "skirt.cus");
    Start(style);
    EXPECT_FALSE(main->QueryCommand(tailora::CmdTextureTool).enabled);
    ASSERT_TRUE(Choose({"View", "Textures"}));
    EXPECT_TRUE(main->QueryCommand(32866).checked);
    ASSERT_TRUE(Choose({"Pieces", "Texture Tool"}));
    EXPECT_EQ(View().Tool(), tailora::ToolTexture);
    EXPECT_TRUE(main->QueryCommand(tailora::CmdTextureTool).checked);

    CContour* outer = ActiveDoc()->m_data.GetElementArray()->GetAt(0)->GetExtContour();
    const CPointType offset = outer->GetTextureOffset();
    const double scale = outer->GetTextureScale();
    CPointType body(15, 20, 0);
    const platform::Point from = View().WorldDC().IConv(&body);
    const platform::Point to{from.x + 40, from.y + 20};
    Drag(from, to);
    const CPointType a = View().WorldDC().DConv(from), b = View().WorldDC().DConv(to);
    EXPECT_NEAR(outer->GetTextureOffset().x - offset.x, a.x - b.x, 1e-6);
    EXPECT_NEAR(outer->GetTextureOffset().y - offset.y, a.y - b.y, 1e-6);
    EXPECT_DOUBLE_EQ(outer->GetTextureScale(), scale);
    EXPECT_TRUE(ActiveDoc()->m_data.GetElementArray()->GetAt(0)->GetSelected());
    EXPECT_TRUE(ActiveDoc()->IsModified());
    EXPECT_EQ(View().Tool(), tailora::ToolTexture);
    EXPECT_EQ(View().Drag(), tailora::DragNone);

    // Ctrl: the offset stays, the scale follows the vertical travel.
    const CPointType kept = outer->GetTextureOffset();
    Drag(from, {from.x, from.y + 30}, platform::MK_CONTROL, 1);
    const CPointType c = View().WorldDC().DConv({from.x, from.y + 30});
    EXPECT_DOUBLE_EQ(outer->GetTextureOffset().x, kept.x);
    EXPECT_DOUBLE_EQ(outer->GetTextureOffset().y, kept.y);
    EXPECT_NEAR(outer->GetTextureScale(), scale / (1 + tailora::kTextureScaleRate * (a.y - c.y)), 1e-9);

    // Textures hidden: the texture tool greyed.
    ASSERT_TRUE(Choose({"View", "Textures"}));
    EXPECT_FALSE(main->QueryCommand(tailora::CmdTextureTool).enabled);
}

}  // namespace

namespace {

// An edit made with the mouse shows in the title at once, as one chosen from a menu does: a
// piece dragged, a dimension's label moved with the right button (the title went on naming
// the style unchanged until the next command).
TEST_F(EditingToolsScenarioTest, AnEditWithTheMouseMarksTheTitleAtOnce)
{
    const std::string style = CopyOfSource("samples/styles/skirt.cus", "skirt.cus");
    Start(style);
    const platform::Point from = PieceMiddle(0);
    Drag(from, {from.x + 40, from.y + 20});
    EXPECT_TRUE(ActiveDoc()->IsModified());
    EXPECT_EQ(main->GetWindowText(), "Tailora - skirt.cus *");

    ASSERT_TRUE(Choose({"File", "Save"}));
    EXPECT_EQ(main->GetWindowText(), "Tailora - skirt.cus");
    CDrawDim* part = DrawPartOf(ActiveDoc()->m_data.GetDimensionArray()->GetDimension(1));
    ASSERT_NE(part, nullptr);
    const CPointType a = part->GetStart(), b = part->GetEnd();
    const CPointType quarter(a.x + (b.x - a.x) / 4, a.y + (b.y - a.y) / 4, 0);
    const platform::Point on = View().WorldDC().IConv(&quarter);
    platform::qt::SendMouse(View(), MouseEvent::RDown, on, platform::MK_RBUTTON);
    ASSERT_EQ(View().Drag(), tailora::DragLabel);
    platform::qt::SendMouse(View(), MouseEvent::Move, {on.x + 5, on.y + 15}, platform::MK_RBUTTON);
    platform::qt::SendMouse(View(), MouseEvent::Move, {on.x + 10, on.y + 30}, platform::MK_RBUTTON);
    platform::qt::SendMouse(View(), MouseEvent::RUp, {on.x + 10, on.y + 30}, 0);
    Pump();
    EXPECT_TRUE(ActiveDoc()->IsModified());
    EXPECT_EQ(main->GetWindowText(), "Tailora - skirt.cus *");
}

}  // namespace

namespace {

// A curve length between two grade points that are not neighbours is refused with its reason
// and leaves nothing behind: no dimension, the style unchanged and Edit > Undo greyed (the
// refused pick left a step open, and Undo was offered and did nothing).
TEST_F(EditingToolsScenarioTest, ARefusedCurveLengthLeavesNoUndoStep)
{
    const std::string style = CopyOfSource("samples/styles/skirt.cus", "skirt.cus");
    Start(style);
    CAppData& d = ActiveDoc()->m_data;
    const std::string before = Stream(d);
    const int dims = d.GetDimensionArray()->GetSize();
    CContour* outline = d.GetElementArray()->GetAt(0)->GetExtContour();
    ASSERT_TRUE(outline->GetPoint(0)->IsGrade() && outline->GetPoint(1)->IsGrade() &&
                outline->GetPoint(3)->IsGrade());
    ASSERT_FALSE(main->QueryCommand(57643).enabled);
    AnswerMessageBox(platform::IDOK);
    ASSERT_TRUE(Choose({"Dimensions", "Curve Length"}));
    Click(View(), View().WorldDC().IConv(outline->GetPoint(0)));
    Click(View(), View().WorldDC().IConv(outline->GetPoint(3)));
    Pump();
    EXPECT_EQ(platform::qt::AnsweredMessageBoxText().rfind(
                  "Curve length can only connect to adjacent Grade points", 0),
              0u)
        << platform::qt::AnsweredMessageBoxText();
    EXPECT_EQ(d.GetDimensionArray()->GetSize(), dims);
    EXPECT_TRUE(SameStream(Stream(d), before));
    EXPECT_FALSE(ActiveDoc()->IsModified());
    EXPECT_FALSE(main->QueryCommand(57643).enabled) << "Undo offered with nothing to undo";
    // The next edit is one step, and its undo leaves none.
    ASSERT_TRUE(Choose({"Edit", "Select All"}));
    ASSERT_TRUE(Choose({"Pieces", "Rotate Left"}));
    ASSERT_TRUE(Choose({"Edit", "Undo"}));
    EXPECT_FALSE(main->QueryCommand(57643).enabled);
}

}  // namespace

namespace {

// A dimension whose label still follows the pointer when the user turns to a command (the
// select tool, Save) keeps its label where it is as a step of its own: two Undos give the
// style back as it was (Undo stayed offered and did nothing, for every step before too).
TEST_F(EditingToolsScenarioTest, ACommandWhileALabelIsPlacedLeavesTheUndoStepsWorking)
{
    const std::vector<std::vector<std::string>> commands = {{"Pieces", "Select"}, {"File", "Save"}};
    for (const std::vector<std::string>& command : commands) {
        SCOPED_TRACE(command.back());
        const std::string style = CopyOfSource("samples/styles/skirt.cus", "skirt.cus");
        Start(style);
        CAppData& d = ActiveDoc()->m_data;
        const std::string before = Stream(d);
        const int dims = d.GetDimensionArray()->GetSize();
        CContour* outline = d.GetElementArray()->GetAt(1)->GetExtContour();
        ASSERT_TRUE(Choose({"Dimensions", "Horizontal Dimension"}));
        Click(View(), View().WorldDC().IConv(outline->GetPoint(0)));
        Click(View(), View().WorldDC().IConv(outline->GetPoint(1)));
        ASSERT_EQ(View().Drag(), tailora::DragLabel);
        ASSERT_TRUE(Choose(command));
        EXPECT_EQ(View().Drag(), tailora::DragNone);
        ASSERT_EQ(d.GetDimensionArray()->GetSize(), dims + 1);
        if (command.back() == "Save") {
            EXPECT_NE(CusDump(style).find("dimension " + std::to_string(dims) + " x "), std::string::npos)
                << CusDump(style);
        }
        ASSERT_TRUE(Choose({"Edit", "Undo"}));
        ASSERT_TRUE(Choose({"Edit", "Undo"}));
        EXPECT_EQ(ActiveDoc()->m_data.GetDimensionArray()->GetSize(), dims);
        EXPECT_TRUE(SameStream(Stream(ActiveDoc()->m_data), before));
        EXPECT_FALSE(main->QueryCommand(57643).enabled);
        Stop();
    }
}

}  // namespace

namespace {

// A dimension turned round with Ctrl and the right button is one undo step: Undo turns it
// back and leaves the step before it (Undo took both back at once).
TEST_F(EditingToolsScenarioTest, ADimensionTurnedRoundIsOneUndoStep)
{
    Start(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
    CAppData& d = ActiveDoc()->m_data;
    const std::string opened = Stream(d);
    ASSERT_TRUE(Choose({"Dimensions", "New Horizontal Line"}));
    const std::string lined = Stream(d);
    ASSERT_FALSE(SameStream(lined, opened));
    CDimension* dim = d.GetDimensionArray()->GetDimension(1);
    const int first = dim->GetFirstGeomId(), second = dim->GetSecondGeomId();
    const CPointType a = DrawPartOf(dim)->GetStart(), b = DrawPartOf(dim)->GetEnd();
    const CPointType quarter(a.x + (b.x - a.x) / 4, a.y + (b.y - a.y) / 4, 0);
    const platform::Point on = View().WorldDC().IConv(&quarter);
    platform::qt::SendMouse(View(), MouseEvent::RDown, on, platform::MK_RBUTTON | platform::MK_CONTROL);
    platform::qt::SendMouse(View(), MouseEvent::RUp, on, platform::MK_CONTROL);
    Pump();
    ASSERT_EQ(d.GetDimensionArray()->GetDimension(1)->GetFirstGeomId(), second);
    const std::string turned = Stream(d);
    ASSERT_TRUE(Choose({"Edit", "Undo"}));
    EXPECT_TRUE(SameStream(Stream(d), lined));
    EXPECT_EQ(d.GetDimensionArray()->GetDimension(1)->GetFirstGeomId(), first);
    ASSERT_TRUE(Choose({"Edit", "Undo"}));
    EXPECT_TRUE(SameStream(Stream(d), opened));
    ASSERT_TRUE(Choose({"Edit", "Redo"}));
    ASSERT_TRUE(Choose({"Edit", "Redo"}));
    EXPECT_TRUE(SameStream(Stream(d), turned));
}

}  // namespace

namespace {

// A dimension clicked is the one chosen: Edit > Delete takes it away as one step, and the
// saved style is without it (the click only made it current, and Delete did nothing).
TEST_F(EditingToolsScenarioTest, ADimensionClickedIsDeletedByDelete)
{
    const std::string style = CopyOfSource("samples/styles/skirt.cus", "skirt.cus");
    Start(style);
    CAppData& d = ActiveDoc()->m_data;
    const int dims = d.GetDimensionArray()->GetSize();
    CDimension* hip = d.GetDimensionArray()->GetDimension(1);
    CGenString expression = hip->GetVarName();
    ASSERT_EQ(std::string(static_cast<char*>(expression)), "Hip/2");
    CDrawDim* part = DrawPartOf(hip);
    ASSERT_NE(part, nullptr);
    const CPointType a = part->GetStart(), b = part->GetEnd();
    const CPointType quarter(a.x + (b.x - a.x) / 4, a.y + (b.y - a.y) / 4, 0);
    Click(View(), View().WorldDC().IConv(&quarter));
    Pump();
    ASSERT_EQ(d.GetCurrentObject(), hip);
    const std::string chosen = Stream(d);
    const platform::Bitmap shown = GrabView();
    ASSERT_TRUE(Choose({"Edit", "Delete"}));
    EXPECT_EQ(d.GetDimensionArray()->GetSize(), dims - 1);
    EXPECT_TRUE(ActiveDoc()->IsModified());
    EXPECT_GT(ChangedPixels(GrabView(), shown), 0);
    ASSERT_TRUE(Choose({"File", "Save"}));
    EXPECT_NE(CusDump(style).find("dimension " + std::to_string(dims - 2) + " "), std::string::npos);
    EXPECT_EQ(CusDump(style).find("dimension " + std::to_string(dims - 1) + " "), std::string::npos)
        << CusDump(style);
    ASSERT_TRUE(Choose({"Edit", "Undo"}));
    EXPECT_EQ(ActiveDoc()->m_data.GetDimensionArray()->GetSize(), dims);
    EXPECT_TRUE(SameStream(Stream(ActiveDoc()->m_data), chosen));
}

}  // namespace

namespace {

// Edit > Undo between the two picks of a dimension takes back the step before and leaves the
// first pick standing on the style read anew: the second pick makes the dimension between the
// two points (it made none, and the step it opened for nothing cost the Redo).
TEST_F(EditingToolsScenarioTest, AnUndoBetweenTheTwoPicksOfADimensionKeepsTheFirstPick)
{
    const std::string style = CopyOfSource("samples/styles/skirt.cus", "skirt.cus");
    Start(style);
    ASSERT_TRUE(Choose({"Edit", "Select All"}));
    ASSERT_TRUE(Choose({"Pieces", "Rotate Left"}));
    const int dims = ActiveDoc()->m_data.GetDimensionArray()->GetSize();
    auto corner = [this](int i) {
        return View().WorldDC().IConv(
            ActiveDoc()->m_data.GetElementArray()->GetAt(1)->GetExtContour()->GetPoint(i));
    };
    const int firstId =
        ActiveDoc()->m_data.GetElementArray()->GetAt(1)->GetExtContour()->GetPoint(0)->GetID();
    const int secondId =
        ActiveDoc()->m_data.GetElementArray()->GetAt(1)->GetExtContour()->GetPoint(1)->GetID();
    ASSERT_TRUE(Choose({"Dimensions", "Horizontal Dimension"}));
    Click(View(), corner(0));
    ASSERT_EQ(View().Drag(), tailora::DragSecondPick);
    ASSERT_TRUE(Choose({"Edit", "Undo"}));
    EXPECT_TRUE(main->QueryCommand(57644).enabled);
    Click(View(), corner(1));
    ASSERT_EQ(View().Drag(), tailora::DragLabel) << "the second pick made no dimension";
    const platform::Point label = corner(1);
    Click(View(), {label.x, label.y + 25});
    ASSERT_TRUE(View().EditingDimension());
    ASSERT_TRUE(KeyTo(View().DimEditor(), 0x1B));
    CDimensionArray* after = ActiveDoc()->m_data.GetDimensionArray();
    ASSERT_EQ(after->GetSize(), dims + 1);
    CDimension* made = after->GetDimension(dims);
    EXPECT_EQ(made->GetType(), OBJ_DIMX);
    EXPECT_EQ(made->GetFirstGeom()->GetID(), firstId);
    EXPECT_EQ(made->GetSecondGeom()->GetID(), secondId);
    const std::string saved = env.Path("measured.cus");
    ASSERT_TRUE(SaveAsThroughMenu(saved));
    EXPECT_NE(CusDump(saved).find("dimension " + std::to_string(dims) + " x geometries " +
                                  std::to_string(firstId) + " " + std::to_string(secondId)),
              std::string::npos)
        << CusDump(saved);
}

}  // namespace
