// Construction lines in a made-to-measure view: drawn with their handles in their
// colours, hit by end or body at two zooms, moved by what was hit, added in the middle
// of the view and removed with their solver nodes and coincidences.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "datrix/Contour.h"
#include "datrix/Dimension.h"
#include "datrix/DimensionArray.h"
#include "datrix/Element.h"
#include "datrix/ElementArray.h"
#include "platform/testing/TestEnv.h"
#include "renderix/devices/ScreenDraw.h"
#include "renderix/devices/WorldDC.h"
#include "renderix/drawables/DrawDocument.h"
#include "renderix/document/RenderixApp.h"
#include "renderix/tests/WorldDrawTest.h"
#include "resources/renderix_res/renderix_res.h"

namespace {

using platform::RecordingDC;
using platform::RGB;
using Op = platform::RecordingDC::Op;

// A 400 by 400 pixel view of the world (0, 0)-(100, 100) at scale 4, or (25, 25)-(75, 75)
// at scale 8.
class LineDrawTest : public WorldDrawTest {
protected:
    LineDrawTest() : WorldDrawTest("velmora-renderix-lines", 400) {}
    void SetUp() override
    {
        StartWorld();
        View(CDblRect(0, 0, 100, 100));
        doc.Lines()->SetDC(&world());
    }
    void View(const CDblRect& port)
    {
        world().SetViewPort(platform::Rect{0, 0, 400, 400});
        world().SetWorldPort(port);
    }
    CDrawLine* Finite(double x0, double y0, double x1, double y1)
    {
        CDrawLine line(CPointType(x0, y0, 0), CPointType(x1, y1, 0), 0, 0);
        return static_cast<CDrawLine*>(doc.Lines()->AddLine(&line));
    }
};

TEST_F(LineDrawTest, LinesDrawInTheirColoursWithHandlesAndOnlyUnderTheirBit)
{
    CDrawLine* finite = Finite(10, 10, 60, 10);
    CDrawLine* axis = doc.Lines()->AddLineMidScreen(LINE_VERTICAL);
    axis->SetBasePoint(CPointType(30, -500, 0));  // stored far outside the view
    axis->SetInfinite(1);
    CDrawLine* picked = Finite(10, 80, 90, 20);
    picked->SetSelected(1);
    picked->SetSolverStatus(3);

    doc.Lines()->Draw();
    const auto lines = Of(Op::Line);
    ASSERT_EQ(lines.size(), 3u);
    // World (10, 10)-(60, 10) at scale 4 in a view of 400 pixels, y down.
    EXPECT_EQ(lines[0].pts, (std::vector<platform::Point>{{40, 360}, {240, 360}}));
    EXPECT_EQ(lines[0].pen.color, RGB(255, 50, 255));
    EXPECT_EQ(lines[0].pen.width, 1);
    // The unbounded line runs across exactly the visible world.
    EXPECT_EQ(lines[1].pts, (std::vector<platform::Point>{{120, 400}, {120, 0}}));
    EXPECT_EQ(lines[1].pen.color, RGB(0, 255, 0));
    EXPECT_EQ(lines[2].pen.color, RGB(255, 0, 0));
    EXPECT_EQ(lines[2].pen.width, 2);
    // Two yellow 4 by 4 handles a line, then the over-defined marker of the third.
    const auto handles = Of(Op::FillRect);
    ASSERT_EQ(handles.size(), 6u);
    EXPECT_EQ(handles[0].rect, (platform::Rect{38, 358, 42, 362}));
    EXPECT_EQ(handles[0].color, RGB(255, 255, 0));
    EXPECT_EQ(Of(Op::DrawBitmap).size(), 1u);

    (void)finite;
    dc.Clear();
    world().SetDrawBits(kDefaultDrawBits & ~kDrawLines);
    doc.Lines()->Draw();
    EXPECT_TRUE(dc.Records().empty());
}

// Tolerances are pixels of the view: five pixels are 1.25 cm at scale 4 and 0.625 at 8.
TEST_F(LineDrawTest, HitsFindEndsBeforeTheBodyAtBothZooms)
{
    CDrawLine* line = Finite(40, 50, 60, 50);
    CDrawLine* tiny = Finite(30, 30, 30.2, 30);
    struct Case {
        CDblRect port;
        CPointType at;
        CDrawLine* found;
        int part;
        double hitX, hitY;
    };
    const CDblRect wide(0, 0, 100, 100), close(25, 25, 75, 75);
    const Case cases[] = {
        {wide, {41, 50.5, 0}, line, CDrawLine::kHitStart, 40, 50},
        {wide, {59.5, 49.5, 0}, line, CDrawLine::kHitEnd, 60, 50},
        {wide, {50, 51, 0}, line, CDrawLine::kHitBody, 50, 50},
        {wide, {50, 52, 0}, nullptr, CDrawLine::kHitNone, 0, 0},
        // Near both ends of a very short line: the start.
        {wide, {30.1, 30, 0}, tiny, CDrawLine::kHitStart, 30, 30},
        {close, {41, 50.7, 0}, nullptr, CDrawLine::kHitNone, 0, 0},
        {close, {40.5, 50.2, 0}, line, CDrawLine::kHitStart, 40, 50},
        {close, {50, 50.6, 0}, line, CDrawLine::kHitBody, 50, 50},
        {close, {50, 50.7, 0}, nullptr, CDrawLine::kHitNone, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y << " at scale " << 400 / c.port.Width());
        View(c.port);
        double tolerance = world().GetDevice()->DConvX(5) - world().GetDevice()->DConvX(0);
        CPointType hit;
        CLine* found = doc.Lines()->TestHitLine(c.at, hit, tolerance, nullptr);
        EXPECT_EQ(found, c.found);
        EXPECT_EQ(doc.Lines()->GetCurrentLine(), c.found);
        if (c.found) {
            EXPECT_EQ(c.found->GetHitPart(), c.part);
            EXPECT_NEAR(hit.x, c.hitX, 1e-9);
            EXPECT_NEAR(hit.y, c.hitY, 1e-9);
        }
    }
    // Flag 16 searches no line and keeps the current one.
    View(wide);
    double tolerance = 1.25;
    doc.Lines()->TestHitLine(CPointType(50, 51, 0), tolerance, nullptr);
    tolerance = 1.25;
    EXPECT_EQ(doc.Lines()->FindGeometryByDist(CPointType(30, 30, 0), tolerance, nullptr, 16), nullptr);
    EXPECT_EQ(doc.Lines()->GetCurrentLine(), line);
}

TEST_F(LineDrawTest, DragsMoveTheEndOrTheBodyThatWasHit)
{
    struct Case {
        bool infinite;
        LINE_TYPE type;
        CPointType from, to, at;
        double x0, y0, x1, y1;  // after a drag by (3, 4)
    };
    const Case cases[] = {
        {false, LINE_HORIZONTAL, {40, 50, 0}, {60, 50, 0}, {50, 50, 0}, 43, 54, 63, 54},
        {false, LINE_HORIZONTAL, {40, 50, 0}, {60, 50, 0}, {60, 50, 0}, 40, 50, 63, 50},
        {false, LINE_HORIZONTAL, {40, 50, 0}, {60, 50, 0}, {40, 50, 0}, 43, 50, 60, 50},
        {false, LINE_VERTICAL, {20, 10, 0}, {20, 30, 0}, {20, 30, 0}, 20, 10, 20, 34},
        {true, LINE_VERTICAL, {20, 10, 0}, {20, 30, 0}, {20, 50, 0}, 23, 10, 23, 30},
        {true, LINE_HORIZONTAL, {10, 20, 0}, {30, 20, 0}, {50, 20, 0}, 10, 24, 30, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.from.x << "," << c.from.y << " hit at " << c.at.x << "," << c.at.y);
        CDrawLine made(c.from, c.to, c.infinite, 0);
        auto* line = static_cast<CDrawLine*>(doc.Lines()->AddLine(&made));
        ASSERT_EQ(line->GetLineType(), c.type);
        double tolerance = 0.5;
        ASSERT_EQ(doc.Lines()->TestHitLine(c.at, tolerance, nullptr), line);
        CPointType delta(3, 4, 0);
        doc.Lines()->DragCurrent(delta);
        EXPECT_NEAR(line->GetBasePoint().x, c.x0, 1e-9);
        EXPECT_NEAR(line->GetBasePoint().y, c.y0, 1e-9);
        EXPECT_NEAR(line->GetEndPoint().x, c.x1, 1e-9);
        EXPECT_NEAR(line->GetEndPoint().y, c.y1, 1e-9);
        doc.Lines()->RemoveCurrentLine();
    }
}

TEST_F(LineDrawTest, LinesAddedMidScreenSitAtTheViewCentreUnderTheNextId)
{
    View(CDblRect(20, 40, 60, 80));
    for (LINE_TYPE type : {LINE_HORIZONTAL, LINE_VERTICAL}) {
        const int next = doc.GetLastId() + 1;
        CDrawLine* line = doc.Lines()->AddLineMidScreen(type);
        EXPECT_EQ(line->GetLineType(), type);
        EXPECT_NEAR(line->GetBasePoint().x, 40, 1e-9);
        EXPECT_NEAR(line->GetBasePoint().y, 60, 1e-9);
        EXPECT_EQ(line->GetID(), next);
        EXPECT_EQ(doc.GetQRObjectById(next), line);
        EXPECT_EQ(line->GetDC(), &world());
    }
    CDrawLine* given = doc.Lines()->AddLineMidScreen(LINE_HORIZONTAL, 4321);
    EXPECT_EQ(doc.GetQRObjectById(4321), given);
    EXPECT_EQ(doc.Lines()->GetSize(), 5);  // the two main axes and ours
}

// A point held on a line by a coincidence: removing the line takes the coincidence and
// the line's solver node along, and the other dimensions go on solving.
TEST_F(LineDrawTest, RemovingALineTakesItsNodeAndCoincidencesAlong)
{
    CElement* piece = doc.GetElementArray()->AddNewElem();
    auto* outline = static_cast<CContour*>(piece->CreateGeomArray(OBJ_CONTOUR_OUTER));
    for (double x : {0.0, 10.0}) {
        CPointInfo p(x, 0);
        outline->AddPoint(&p)->SetFixed(x == 0.0);
    }
    CDrawLine* line = doc.Lines()->AddLineMidScreen(LINE_VERTICAL);
    line->SetBasePoint(CPointType(12, 0, 0));
    line->SetFixed(1);
    CDimensionArray* dims = doc.GetDimensionArray();
    CDimension* on = dims->AddNewDimension(OBJ_DIMCOINCIDENT);
    on->set_ends(outline->GetP(1), line);
    CDimension* y = dims->AddNewDimension(OBJ_DIMY);
    y->set_ends(outline->GetP(0), outline->GetP(1));
    y->GetExpression().SetNewVal(3.0);
    doc.Eval().Re_Eval();
    ASSERT_NEAR(outline->GetP(1)->x, 12, 1e-6);
    ASSERT_NE(line->GetGNode(), nullptr);
    const int id = line->GetID();

    double tolerance = 0.5;
    ASSERT_EQ(doc.Lines()->TestHitLine(CPointType(12.2, 30, 0), tolerance, nullptr), line);
    doc.Lines()->RemoveCurrentLine();
    EXPECT_EQ(doc.Lines()->GetCurrentLine(), nullptr);
    EXPECT_EQ(doc.GetQRObjectById(id), nullptr);
    EXPECT_EQ(doc.Lines()->GetSize(), 2);
    ASSERT_EQ(dims->GetSize(), 1);
    EXPECT_EQ(dims->GetDimension(0), y);

    // The solver holds no node of the gone line: the next solve moves the point freely.
    y->GetExpression().SetNewVal(5.0);
    doc.Eval().DimValueChanged(y, 5.0);
    EXPECT_NEAR(outline->GetP(1)->y - outline->GetP(0)->y, 5.0, 1e-6);
    CPointType right(4, 0, 0);
    const double x = outline->GetP(1)->x;
    doc.Eval().MoveGeometry(outline->GetP(1), right);
    EXPECT_NEAR(outline->GetP(1)->x, x + 4, 1e-6);
    EXPECT_NEAR(outline->GetP(1)->y - outline->GetP(0)->y, 5.0, 1e-6);

    // By id, leaving the current line alone.
    CDrawLine* other = doc.Lines()->AddLineMidScreen(LINE_HORIZONTAL);
    CDrawLine* kept = doc.Lines()->AddLineMidScreen(LINE_HORIZONTAL);
    doc.Lines()->SetCurrentLine(kept);
    doc.Lines()->RemoveLine(other->GetID());
    EXPECT_EQ(doc.Lines()->GetCurrentLine(), kept);
    EXPECT_EQ(doc.Lines()->GetSize(), 3);
}

}  // namespace
