// Dimensions drawn through the world context: extension lines, the dimension line,
// arrows (inwards on a small dimension, none under the label), the label's text and
// colour, hits on label, middle and line at two zooms, and the coincidence mark.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "datrix/Contour.h"
#include "datrix/ElementArray.h"
#include "datrix/Units.h"
#include "platform/qt/RasterDC.h"
#include "platform/testing/QtOffscreen.h"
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

// 240 by 240 pixels on the world (0, 0)-(20, 20): 12 pixels a unit, so the arrow
// size (12 pixels on a screen) is one unit.
class DimensionDrawTest : public WorldDrawTest {
protected:
    DimensionDrawTest() : WorldDrawTest("velmora-renderix-dims", 240) {}
    void SetUp() override
    {
        StartWorld();
        View(CDblRect(0, 0, 20, 20));
        world().SetUnitCntrl(doc.GetUnits());
        piece = doc.AddPiece();
        outline = static_cast<CContour*>(piece->CreateGeomArray(OBJ_CONTOUR_OUTER));
    }
    void View(const CDblRect& port)
    {
        world().SetViewPort(platform::Rect{0, 0, 240, 240});
        world().SetWorldPort(port);
    }
    CPointType* Point(double x, double y)
    {
        CPointInfo p(x, y);
        return outline->AddPoint(&p);
    }
    CDimension* Dim(ObjectType type, CGeometry* a, CGeometry* b, double offset, const char* text = "")
    {
        CDimension* d = doc.GetDimensionArray()->AddNewDimension(type);
        d->set_ends(a, b);
        d->SetOffset(offset);
        d->GetExpression().SetText(CGenString(text));
        d->SetDC(&world());
        return d;
    }

    CDrawElem* piece = nullptr;
    CContour* outline = nullptr;
};

TEST_F(DimensionDrawTest, EveryKindIsDrawableAndTheFactoryKnowsNoOther)
{
    for (ObjectType type : {OBJ_DIMX, OBJ_DIMY, OBJ_DIMXY, OBJ_DIMCURVE, OBJ_DIMCOINCIDENT, OBJ_DIMEQUALDIST,
                            OBJ_DIMPARALLEL}) {
        CDimension* d = doc.GetDimensionArray()->AddNewDimension(type);
        ASSERT_NE(d, nullptr) << type;
        EXPECT_EQ(d->GetType(), type);
        EXPECT_NE(DrawPartOf(d), nullptr) << type;
    }
    EXPECT_EQ(CreateDrawDimension(OBJ_LINE, nullptr), nullptr);
}

// A horizontal dimension 4 long at offset 2: extension lines, the line, two arrows
// pointing outwards from the line's inside, the label at the middle.
TEST_F(DimensionDrawTest, ADimensionDrawsExtensionLinesLineArrowsAndLabel)
{
    CDimension* d = Dim(OBJ_DIMX, Point(2, 5), Point(6, 5), 2.0, "a+b");
    d->Draw();
    const auto lines = Of(Op::Line);
    ASSERT_EQ(lines.size(), 7u);  // two extension lines, the line, four strokes
    // (2, 5) to (2, 7) and (6, 5) to (6, 7): pixels at 12 a unit, y down from 240.
    EXPECT_EQ(lines[0].pts, (std::vector<platform::Point>{{24, 180}, {24, 156}}));
    EXPECT_EQ(lines[1].pts, (std::vector<platform::Point>{{72, 180}, {72, 156}}));
    EXPECT_EQ(lines[2].pts, (std::vector<platform::Point>{{72, 156}, {24, 156}}));
    // The start's arrow points into the line: its strokes end right of the start.
    EXPECT_EQ(lines[3].pts[0], (platform::Point{24, 156}));
    EXPECT_NEAR(lines[3].pts[1].x, 24 + 12 * std::cos(std::numbers::pi / 17), 1);
    EXPECT_EQ(lines[5].pts[0], (platform::Point{72, 156}));
    EXPECT_NEAR(lines[5].pts[1].x, 72 - 12 * std::cos(std::numbers::pi / 17), 1);
    const auto texts = Of(Op::TextOut);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "a+b");  // the expression, without the measured blank
    EXPECT_EQ(texts[0].color, RGB(0, 255, 230));
    auto* part = DrawPartOf(d);
    EXPECT_NEAR(part->GetLabelLocation().x, 4, 1e-9);
    EXPECT_NEAR(part->GetLabelLocation().y, 7, 1e-9);

    // Without an expression the label is the measured length in the current unit.
    dc.Clear();
    d->GetExpression().SetText(CGenString(""));
    d->SetSelected(1);
    d->Draw();
    ASSERT_EQ(Of(Op::TextOut).size(), 1u);
    EXPECT_NE(Of(Op::TextOut)[0].text.find("4"), std::string::npos) << Of(Op::TextOut)[0].text;
    EXPECT_EQ(Of(Op::TextOut)[0].color, RGB(255, 0, 0));

    // Labels off: no text.
    dc.Clear();
    world().SetDrawBits(kDefaultDrawBits & ~kDrawDimensionLabels);
    d->Draw();
    EXPECT_TRUE(Of(Op::TextOut).empty());
}

// Arrow size 1: 2 long is small (stubs of 1.25 outside, no line between, arrows
// inwards, label 2.25 before the start); 4 long is not.
TEST_F(DimensionDrawTest, ASmallDimensionGetsStubsAndInwardArrows)
{
    world().SetDrawBits(kDefaultDrawBits & ~kDrawDimensionLabels);  // no label over the ends
    CDimension* small = Dim(OBJ_DIMX, Point(4, 10), Point(6, 10), 0.0);
    small->Draw();
    const auto lines = Of(Op::Line);
    ASSERT_EQ(lines.size(), 8u);  // two extension lines of no length, two stubs, four strokes
    // Stubs: from the end (6, 10) out to 7.25 and from the start (4, 10) out to 2.75.
    EXPECT_EQ(lines[2].pts, (std::vector<platform::Point>{{72, 120}, {87, 120}}));
    EXPECT_EQ(lines[3].pts, (std::vector<platform::Point>{{48, 120}, {33, 120}}));
    // Arrows from outside: the start's strokes run left of it.
    EXPECT_LT(lines[4].pts[1].x, 48);
    EXPECT_GT(lines[6].pts[1].x, 72);

    dc.Clear();
    world().SetDrawBits(kDefaultDrawBits);
    small->Draw();
    EXPECT_NEAR(DrawPartOf(small)->GetLabelLocation().x, 4 - 2.25, 1e-9);

    dc.Clear();
    world().SetDrawBits(kDefaultDrawBits & ~kDrawDimensionLabels);
    CDimension* normal = Dim(OBJ_DIMX, Point(4, 14), Point(8, 14), 0.0);
    normal->Draw();
    EXPECT_EQ(Of(Op::Line)[2].pts, (std::vector<platform::Point>{{96, 72}, {48, 72}}));
}

// With tolerance 1: the label is hit up to 1.5 away, the middle below 1, and the line
// anywhere along it within the tolerance; a hidden dimension never.
TEST_F(DimensionDrawTest, HitsFindLabelMiddleAndLineAtTwoZooms)
{
    for (const CDblRect& port : {CDblRect(0, 0, 20, 20), CDblRect(0, 0, 40, 40)}) {
        SCOPED_TRACE(port.Width());
        View(port);
        CDimension* d = Dim(OBJ_DIMX, Point(2, 5), Point(12, 5), 3.0, "w");
        d->Draw();  // the label sits at (7, 8)
        auto* part = DrawPartOf(d);
        struct Case {
            CPointType at;
            int hit, part;
        };
        const Case cases[] = {
            {{7, 9.4, 0}, 1, CDrawDim::kHitLabel},  {{7, 9.6, 0}, 0, CDrawDim::kHitNothing},
            {{3, 8.5, 0}, 1, CDrawDim::kHitLine},   {{3, 9.1, 0}, 0, CDrawDim::kHitNothing},
            {{13, 8, 0}, 0, CDrawDim::kHitNothing},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
            double tolerance = 1.0;
            EXPECT_EQ(d->HitTest(c.at, tolerance), c.hit);
            if (c.hit) {
                EXPECT_EQ(part->GetHitPart(), c.part);
            }
        }
        part->SetHidden(1);
        double tolerance = 1.0;
        EXPECT_EQ(d->HitTest(CPointType(7, 8, 0), tolerance), 0);
        dc.Clear();
        d->Draw();
        EXPECT_TRUE(dc.Records().empty());
    }
}

TEST_F(DimensionDrawTest, DraggingMovesTheLineAndTheOtherKindsMarkOrStayQuiet)
{
    CDimension* x = Dim(OBJ_DIMX, Point(2, 5), Point(6, 5), 0.0);
    CPointType to(3, 9, 0);
    x->MoveLocation(to);
    EXPECT_NEAR(x->GetOffset(), 4.0, 1e-9);
    CDimension* y = Dim(OBJ_DIMY, Point(2, 5), Point(2, 9), 0.0);
    CPointType left(-1, 7, 0);
    y->MoveLocation(left);
    EXPECT_NEAR(y->GetOffset(), -3.0, 1e-9);
    CDimension* xy = Dim(OBJ_DIMXY, Point(0, 0), Point(3, 4), 2.0);
    xy->Draw();
    // Two to the right of the direction (0.6, 0.8): (1.6, -1.2).
    EXPECT_NEAR(DrawPartOf(xy)->GetStart().x, 1.6, 1e-9);
    EXPECT_NEAR(DrawPartOf(xy)->GetStart().y, -1.2, 1e-9);

    dc.Clear();
    CDimension* on = Dim(OBJ_DIMCOINCIDENT, Point(10, 10), doc.GetLineArray()->GetLine(0), 0.0);
    on->Draw();
    ASSERT_FALSE(dc.Records().empty());
    double tolerance = 5;
    EXPECT_EQ(on->HitTest(CPointType(10, 10, 0), tolerance), 0);

    dc.Clear();
    CDimension* parallel =
        Dim(OBJ_DIMPARALLEL, doc.GetLineArray()->GetLine(0), doc.GetLineArray()->GetLine(1), 0);
    parallel->Draw();
    EXPECT_TRUE(dc.Records().empty());
    EXPECT_EQ(parallel->HitTest(CPointType(0, 0, 0), tolerance), 0);
    CDimension* equal = Dim(OBJ_DIMEQUALDIST, Point(1, 1), Point(2, 2), 0);
    equal->Draw();  // not on a dart
    EXPECT_TRUE(dc.Records().empty());
}

// On a picture: the label in its colour and the arrows' strokes beside the line's ends.
TEST_F(DimensionDrawTest, ArrowsAndLabelShowOnAPicture)
{
    platform::testing::InstallQtOffscreen();
    platform::qt::RasterDC picture(240, 240, RGB(0, 0, 0));
    world().GetScreen()->SetDC(&picture);
    View(CDblRect(0, 0, 20, 20));
    CDimension* d = Dim(OBJ_DIMX, Point(2, 5), Point(18, 5), 5.0, "WWWW");
    d->Draw();
    const platform::Bitmap shot = picture.ToBitmap();
    auto lit = [&](int x, int y) { return (shot.pixels[size_t(y) * shot.width + x] & 0xFFFFFFu) != 0; };
    // The line at y = 10 is pixel row 120; an arrow stroke 6 pixels in from the start
    // sits about one pixel off the line.
    EXPECT_TRUE(lit(24, 120));
    EXPECT_TRUE(lit(30, 119) || lit(30, 121));
    EXPECT_FALSE(lit(30, 125));
    // The label around (10, 10): some of its pixels are the label colour.
    const platform::Rect r = DrawPartOf(d)->GetLabelRect();
    int label = 0;
    for (int yy = r.top; yy < r.bottom; ++yy)
        for (int xx = r.left; xx < r.right; ++xx)
            label += (shot.pixels[size_t(yy) * shot.width + xx] & 0xFFFFFFu) == 0x00FFE6u;
    EXPECT_GT(label, 5);
    world().GetScreen()->SetDC(&dc);
}

}  // namespace
