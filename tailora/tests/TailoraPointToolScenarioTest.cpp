// The point tool's free points, made by the mouse on the sample style: pressed inside a
// piece it puts a free point there; on a piece's line or one of the style's construction
// lines the point is tied to the line by a coincidence; where a line crosses the outline
// or a construction line the point goes onto the crossing (held on both lines). Each is one undo step; the solver keeps a tied point on
// its line when the line moves.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "datrix/Contour.h"
#include "datrix/Dimension.h"
#include "datrix/DimensionArray.h"
#include "datrix/Element.h"
#include "datrix/ElementArray.h"
#include "datrix/Line.h"
#include "datrix/LineArray.h"
#include "datrix/testing/DimensionsHold.h"
#include "platform/qt/QtBackend.h"
#include "renderix/testing/DocumentStream.h"
#include "tailora/testing/TailoraProgramTest.h"
#include "tailora/tools/ToolView.h"

namespace {

using platform::MouseEvent;
using renderix::testing::SameStream;
using renderix::testing::Stream;

class PointToolScenarioTest : public tailoratest::TailoraProgramTest {
protected:
    tailora::CToolView& View() { return *dynamic_cast<tailora::CToolView*>(ActiveView()); }
    CAppData& Data() { return ActiveDoc()->m_data; }
    CElement* Front() { return Data().GetElementArray()->GetAt(0); }
    platform::Point Pixel(double x, double y)
    {
        CPointType p(x, y, 0);
        return View().WorldDC().IConv(&p);
    }
    void Press(platform::Point p, unsigned flags = 0)
    {
        platform::qt::SendMouse(View(), MouseEvent::LDown, p, flags | platform::MK_LBUTTON);
        platform::qt::SendMouse(View(), MouseEvent::LUp, p, flags);
        Pump();
    }
    // The front's free points (its buttons).
    std::vector<CPointType*> FreePoints()
    {
        std::vector<CPointType*> out;
        auto* group = dynamic_cast<CContour*>(Front()->GetFirstObject(OBJ_CONTOUR_POINTGROUP));
        for (int i = 0; group != nullptr && i < group->GetSize(); ++i)
            out.push_back(group->GetPoint(i));
        return out;
    }
    // The lines that coincidences tie the point to, in the order they were made.
    std::vector<CLine*> LinesHolding(CPointType* point)
    {
        std::vector<CLine*> out;
        CDimensionArray* dims = Data().GetDimensionArray();
        for (int i = 0; i < dims->GetSize(); ++i)
            if (CDimension* d = dims->GetDimension(i); d->GetType() == OBJ_DIMCOINCIDENT) {
                if (d->GetFirstGeom() == point && d->GetSecondGeom()->GetType() == OBJ_LINE)
                    out.push_back(static_cast<CLine*>(d->GetSecondGeom()));
                else if (d->GetSecondGeom() == point && d->GetFirstGeom()->GetType() == OBJ_LINE)
                    out.push_back(static_cast<CLine*>(d->GetFirstGeom()));
            }
        return out;
    }
    CLine* LineHolding(CPointType* point)
    {
        const std::vector<CLine*> lines = LinesHolding(point);
        return lines.empty() ? nullptr : lines.front();
    }
    static double ToLine(const CPointType& p, CLine& line)
    {
        const CPointType &base = line.GetBasePoint(), &dir = line.GetDirection();
        return std::fabs((p.x - base.x) * dir.y - (p.y - base.y) * dir.x) / std::hypot(dir.x, dir.y);
    }
    // Pixels that differ between two pictures in a box about a point.
    static int ChangedAround(const platform::Bitmap& a, const platform::Bitmap& b, platform::Point at,
                             int half)
    {
        int n = 0;
        for (int y = std::max(0, at.y - half); y <= std::min(a.height - 1, at.y + half); ++y)
            for (int x = std::max(0, at.x - half); x <= std::min(a.width - 1, at.x + half); ++x)
                n += a.pixels[size_t(y) * a.width + x] != b.pixels[size_t(y) * b.width + x];
        return n;
    }
};

// The front panel of the sample: its middle line (a line of the piece) runs at x = 25 from
// the hem to the waist, the style's hip line at y = 40; the hem is at y = 0.
TEST_F(PointToolScenarioTest, APressInsideAPieceOnALineOrAtACrossingPutsAFreePointThere)
{
    struct Case {
        const char* what;
        double x, y;
        std::vector<int> lines;  // the lines it is held on by new coincidences (0: the front's middle line)
        bool exactly;            // at the press itself (else at the line's or the crossing's place)
        double crossX = NAN, crossY = NAN;  // the crossing it goes onto
    };
    const Case cases[] = {
        {"inside the front", 35, 20, {}, true},
        {"on the front's middle line", 25.3, 52, {0}, false},
        {"on the style's hip line", 35, 40.3, {105}, false},
        {"where the middle line crosses the hem", 25.3, 0.3, {0}, false, 25, 0},
    };
    const std::string style = CopyOfSource("samples/styles/skirt.cus", "skirt.cus");
    Start(style);
    // The front chosen first (its choice is a step of its own).
    Press(Pixel(40, 10));
    ASSERT_TRUE(Front()->GetSelected());
    ASSERT_TRUE(Choose({"Pieces", "Point Tool"}));
    const int middleLine = Front()->GetLineArrayP()->GetLine(0)->GetID();
    const std::string before = Stream(Data());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(SameStream(Stream(Data()), before));
        const platform::Bitmap shown = GrabView();
        const int dims = Data().GetDimensionArray()->GetSize();
        const platform::Point press = Pixel(c.x, c.y);
        Press(press);
        ASSERT_EQ(FreePoints().size(), 3u) << "no free point";
        CPointType* free = FreePoints().back();
        EXPECT_EQ(Data().GetCurrentObject(), free);
        EXPECT_EQ(View().Tool(), tailora::ToolPoint);
        EXPECT_EQ(View().Drag(), tailora::DragPointArmed);
        EXPECT_TRUE(ActiveDoc()->IsModified());
        EXPECT_EQ(Data().GetDimensionArray()->GetSize(), dims + static_cast<int>(c.lines.size()));
        const CPointType at = View().WorldDC().DConv(press);
        if (c.exactly) {
            EXPECT_DOUBLE_EQ(free->x, at.x);
            EXPECT_DOUBLE_EQ(free->y, at.y);
        }
        std::vector<int> held;
        for (CLine* line : LinesHolding(free)) {
            held.push_back(line->GetID() == middleLine ? 0 : line->GetID());
            EXPECT_LT(ToLine(*free, *line), 1e-9) << "not on its line " << line->GetID();
        }
        EXPECT_EQ(held, c.lines);
        if (!c.lines.empty()) {
            EXPECT_LT(std::hypot(free->x - at.x, free->y - at.y), View().WorldDC().GetSnapDist());
        }
        if (!std::isnan(c.crossX)) {
            EXPECT_NEAR(free->x, c.crossX, 1e-9) << "not on the crossing";
            EXPECT_NEAR(free->y, c.crossY, 1e-9) << "not on the crossing";
        }
        EXPECT_EQ(datrix_testing::DimensionsNotHolding(Data()), "");
        // Its mark is drawn where it is.
        Pump();
        EXPECT_GT(ChangedAround(shown, GrabView(), View().WorldDC().IConv(free), 6), 4);

        // One step back to the same stream, and forward again.
        const std::string made = Stream(Data());
        ASSERT_TRUE(Choose({"Edit", "Undo"}));
        EXPECT_TRUE(SameStream(Stream(Data()), before));
        EXPECT_EQ(FreePoints().size(), 2u);
        ASSERT_TRUE(Choose({"Edit", "Redo"}));
        EXPECT_TRUE(SameStream(Stream(Data()), made));
        ASSERT_EQ(FreePoints().size(), 3u);
        ASSERT_TRUE(Choose({"Edit", "Undo"}));
    }
}

// A new horizontal construction line across the front: pressed near where the front's
// middle line crosses it, the point goes onto the crossing, held on both lines.
TEST_F(PointToolScenarioTest, APressNearACrossingWithAConstructionLineIsHeldOnBothLines)
{
    const std::string style = CopyOfSource("samples/styles/skirt.cus", "skirt.cus");
    Start(style);
    Press(Pixel(40, 10));
    CLineArray* lines = Data().GetLines();
    const int count = lines->GetSize();
    ASSERT_TRUE(Choose({"Dimensions", "New Horizontal Line"}));
    ASSERT_EQ(lines->GetSize(), count + 1);
    CLine* across = lines->GetLine(count);
    const double y = across->GetBasePoint().y;
    ASSERT_GT(y, 5);
    ASSERT_LT(y, 58) << "the new line does not cross the front";
    ASSERT_GT(std::fabs(y - 40), View().WorldDC().GetSnapDist() + 0.5) << "the new line lies on the hip line";
    ASSERT_TRUE(Choose({"Pieces", "Point Tool"}));
    const int middleLine = Front()->GetLineArrayP()->GetLine(0)->GetID();
    const std::string before = Stream(Data());
    const int dims = Data().GetDimensionArray()->GetSize();
    Press(Pixel(25.3, y + 0.3));
    ASSERT_EQ(FreePoints().size(), 3u) << "no free point";
    CPointType* free = FreePoints().back();
    EXPECT_NEAR(free->x, 25, 1e-9) << "not on the crossing";
    EXPECT_NEAR(free->y, y, 1e-9) << "not on the crossing";
    std::vector<int> held;
    for (CLine* line : LinesHolding(free))
        held.push_back(line->GetID());
    EXPECT_EQ(held, (std::vector<int>{middleLine, across->GetID()}));
    EXPECT_EQ(Data().GetDimensionArray()->GetSize(), dims + 2);
    EXPECT_EQ(datrix_testing::DimensionsNotHolding(Data()), "");
    ASSERT_TRUE(Choose({"Edit", "Undo"}));
    EXPECT_TRUE(SameStream(Stream(Data()), before)) << "not one undo step";
}

// A free point on the hip line, saved: the file holds its coincidence with the line; the
// front's hip corner dragged down with the point tool moves the hip line through the solver,
// and the free point goes with it, still on the line.
TEST_F(PointToolScenarioTest, TheSolverKeepsAFreePointOnItsLineWhenTheLineMoves)
{
    const std::string style = CopyOfSource("samples/styles/skirt.cus", "skirt.cus");
    Start(style);
    ASSERT_TRUE(Choose({"Pieces", "Point Tool"}));
    Press(Pixel(35, 40.2));
    ASSERT_EQ(FreePoints().size(), 3u);
    CPointType* free = FreePoints().back();
    ASSERT_NE(LineHolding(free), nullptr);
    const int freeId = free->GetID();
    const std::string saved = env.Path("free-point.cus");
    ASSERT_TRUE(SaveAsThroughMenu(saved));
    const std::string dump = CusDump(saved);
    EXPECT_NE(dump.find("coincident geometries " + std::to_string(freeId) + " 105"), std::string::npos)
        << dump;

    // The front's hip corner on the right, which the hip line holds.
    CContour* outline = Front()->GetExtContour();
    CPointType* hip = nullptr;
    for (int i = 0; i < outline->GetSize(); ++i)
        if (CPointType* p = outline->GetPoint(i); std::fabs(p->y - 40) < 1e-6 && (!hip || p->x > hip->x))
            hip = p;
    ASSERT_NE(hip, nullptr);
    const std::string before = Stream(Data());
    const CPointType was = *free;
    const platform::Point from = View().WorldDC().IConv(hip);
    platform::qt::SendMouse(View(), MouseEvent::LDown, from, platform::MK_LBUTTON);
    for (int s = 1; s <= 6; ++s)
        platform::qt::SendMouse(View(), MouseEvent::Move, {from.x, from.y + 3 * s}, platform::MK_LBUTTON);
    platform::qt::SendMouse(View(), MouseEvent::LUp, {from.x, from.y + 18}, 0);
    Pump();
    CLine* line = LineHolding(free);
    ASSERT_NE(line, nullptr);
    EXPECT_GT(ToLine(was, *line), 0.5) << "the hip line stayed";
    EXPECT_GT(std::hypot(free->x - was.x, free->y - was.y), 0.5) << "the free point stayed behind";
    EXPECT_LT(ToLine(*free, *line), 1e-6);
    EXPECT_EQ(datrix_testing::DimensionsNotHolding(Data()), "");
    ASSERT_TRUE(Choose({"Edit", "Undo"}));
    EXPECT_TRUE(SameStream(Stream(Data()), before));
}

// A free point dragged with the point tool follows the pointer; let go near a point of the
// outline it lands exactly on it, near the outline exactly on the outline; each drag is one
// undo step.
TEST_F(PointToolScenarioTest, AFreePointDraggedLandsOnThePointOrOutlineItIsLetGoNear)
{
    struct Case {
        const char* what;
        double x, y;      // where it is let go
        double toX, toY;  // where it lands
        bool exactly;     // on the place given (else where it was let go)
    };
    const Case cases[] = {
        {"in the open", 30, 15, 30, 15, false},
        {"near the hip corner", 48.2, 39.8, 48.5, 40, true},
        {"near the hem", 30, 0.3, 30, 0, false},
    };
    const std::string style = CopyOfSource("samples/styles/skirt.cus", "skirt.cus");
    Start(style);
    ASSERT_TRUE(Choose({"Pieces", "Point Tool"}));
    Press(Pixel(35, 20));
    ASSERT_EQ(FreePoints().size(), 3u);
    const std::string start = Stream(Data());
    // A click on it without a move changes nothing.
    ActiveDoc()->SetModifiedFlag(false);
    Press(View().WorldDC().IConv(FreePoints().back()));
    EXPECT_FALSE(ActiveDoc()->IsModified());
    EXPECT_TRUE(SameStream(Stream(Data()), start));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(SameStream(Stream(Data()), start));
        CPointType* free = FreePoints().back();
        const platform::Point from = View().WorldDC().IConv(free), to = Pixel(c.x, c.y);
        platform::qt::SendMouse(View(), MouseEvent::LDown, from, platform::MK_LBUTTON);
        for (int s = 1; s <= 5; ++s)
            platform::qt::SendMouse(View(), MouseEvent::Move,
                                    {from.x + (to.x - from.x) * s / 5, from.y + (to.y - from.y) * s / 5},
                                    platform::MK_LBUTTON);
        platform::qt::SendMouse(View(), MouseEvent::LUp, to, 0);
        Pump();
        free = FreePoints().back();
        const CPointType released = View().WorldDC().DConv(to);
        if (c.exactly) {
            EXPECT_DOUBLE_EQ(free->x, c.toX);
            EXPECT_DOUBLE_EQ(free->y, c.toY);
        } else {
            EXPECT_NEAR(free->y, c.toY == c.y ? released.y : c.toY, 1e-9);
            EXPECT_NEAR(free->x, released.x, 1e-9);
        }
        EXPECT_EQ(View().Tool(), tailora::ToolPoint);
        EXPECT_EQ(View().Drag(), tailora::DragPointArmed);
        EXPECT_EQ(datrix_testing::DimensionsNotHolding(Data()), "");
        const std::string dropped = Stream(Data());
        ASSERT_TRUE(Choose({"Edit", "Undo"}));
        EXPECT_TRUE(SameStream(Stream(Data()), start));
        ASSERT_TRUE(Choose({"Edit", "Redo"}));
        EXPECT_TRUE(SameStream(Stream(Data()), dropped));
        ASSERT_TRUE(Choose({"Edit", "Undo"}));
    }
}

}  // namespace
