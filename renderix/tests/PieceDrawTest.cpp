// Pieces drawn through the world context: the factory's drawable kinds, outlines as
// paths, seam lines under their bit, curves as Beziers or flattened, the two-point
// path's barb, stitched segments in their stitch's colour, buttons and the textured
// view on an off-screen OpenGL context.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "datrix/Contour.h"
#include "datrix/ElementArray.h"
#include "datrix/ImageFile.h"
#include "platform/glcontext/glcontext.h"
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
using Pts = std::vector<platform::Point>;

// A 400 by 400 pixel view of the world (0, 0)-(100, 100): scale 4, y down.
class PieceDrawTest : public WorldDrawTest {
protected:
    PieceDrawTest() : WorldDrawTest("velmora-renderix-pieces", 400) {}
    void SetUp() override
    {
        StartWorld();
        Use(&dc);
    }
    void Use(platform::DC* target)
    {
        world().GetScreen()->SetDC(target);
        world().SetViewPort(platform::Rect{0, 0, 400, 400});
        world().SetWorldPort(CDblRect(0, 0, 100, 100));
        CDblRect all(0, 0, 100, 100);
        world().SetInvalidRect(all);
    }
    CContour* Contour(CDrawElem* piece, ObjectType kind, std::initializer_list<std::pair<double, double>> pts,
                      int closed)
    {
        auto* c = static_cast<CContour*>(piece->CreateGeomArray(kind));
        for (auto [x, y] : pts) {
            CPointInfo p(x, y);
            c->AddPoint(&p);
        }
        c->SetClosed(closed);
        c->SetDataPtr(&doc);
        c->SetAllIds(&doc);
        return c;
    }
};

TEST_F(PieceDrawTest, TheFactoryMakesTheDrawableKindsAndNothingElse)
{
    CDrawElem* piece = doc.AddPiece();
    ASSERT_NE(dynamic_cast<CDrawObjectArray*>(piece->GetObjectArray()), nullptr);
    CDrawObjectArray* objects = piece->GetDrawObjects();
    struct Case {
        ObjectType kind;
        bool (*is)(CGeometryArray*);
    };
    const Case cases[] = {
        {OBJ_CONTOUR_OUTER, [](CGeometryArray* a) { return dynamic_cast<CDrawContour*>(a) != nullptr; }},
        {OBJ_CONTOUR_SEAM, [](CGeometryArray* a) { return dynamic_cast<CDrawContour*>(a) != nullptr; }},
        {OBJ_CONTOUR_INTERNAL, [](CGeometryArray* a) { return dynamic_cast<CDrawContour*>(a) != nullptr; }},
        {OBJ_CONTOUR_POINTGROUP,
         [](CGeometryArray* a) { return dynamic_cast<CDrawButtonArray*>(a) != nullptr; }},
        {OBJ_CONTOUR_LINE, [](CGeometryArray* a) { return dynamic_cast<CDrawArrowContour*>(a) != nullptr; }},
        {OBJ_LINEARRAY, [](CGeometryArray* a) { return dynamic_cast<CDrawLineArray*>(a) != nullptr; }},
        {OBJ_DARTARRAY, [](CGeometryArray* a) { return dynamic_cast<CDrawDartArray*>(a) != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        std::unique_ptr<CGeometryArray> made(objects->CreateNewGeomArray(c.kind));
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetType(), c.kind);
        EXPECT_TRUE(c.is(made.get()));
        std::unique_ptr<CGeometryArray> copy(objects->CreateNewGeometry(made.get()));
        ASSERT_NE(copy, nullptr);
        EXPECT_TRUE(c.is(copy.get()));
    }
    for (ObjectType other : {OBJ_LINE, OBJ_ELEMENT, OBJ_DIMX})
        EXPECT_EQ(objects->CreateNewGeomArray(other), nullptr) << other;

    // A copied piece is drawable all through.
    Contour(piece, OBJ_CONTOUR_OUTER, {{10, 10}, {20, 10}, {20, 20}}, 1);
    CDrawElem copy(piece);
    ASSERT_EQ(copy.GetSize(), 1);
    EXPECT_NE(dynamic_cast<CDrawContour*>(copy.GetObj(0)), nullptr);
}

TEST_F(PieceDrawTest, OutlinesDrawAsPathsAndSeamLinesOnlyUnderTheirBit)
{
    CDrawElem* piece = doc.AddPiece();
    Contour(piece, OBJ_CONTOUR_OUTER, {{10, 10}, {50, 10}, {50, 40}, {10, 40}}, 1);
    Contour(piece, OBJ_CONTOUR_SEAM, {{12, 12}, {48, 12}, {48, 38}, {12, 38}}, 1);
    Contour(piece, OBJ_CONTOUR_INTERNAL, {{30, 20}, {40, 30}}, 0);
    Contour(piece, OBJ_CONTOUR_INTERNAL, {{70, 70}}, 0);  // one point: marks only
    world().SetDrawBits(kDefaultDrawBits | kDrawPlainPoints);

    piece->Draw(world());
    auto polygons = Of(Op::Polygon);
    ASSERT_EQ(polygons.size(), 1u);  // the outer contour, filled
    EXPECT_EQ(polygons[0].pts, (Pts{{40, 360}, {200, 360}, {200, 240}, {40, 240}, {40, 360}}));
    auto lines = Of(Op::Line);
    ASSERT_EQ(lines.size(), 1u);  // the open internal contour
    EXPECT_EQ(lines[0].pts, (Pts{{120, 320}, {160, 280}}));
    // Plain point marks on all seven points shown (the seam line's are not).
    EXPECT_EQ(Of(Op::FillRect).size(), 7u);

    dc.Clear();
    world().SetDrawBits(kDefaultDrawBits | kDrawSeamLines);
    piece->Draw(world());
    EXPECT_EQ(Of(Op::Polygon).size(), 1u);
    EXPECT_EQ(Of(Op::Polyline).size(), 1u);  // the seam line, stroked only

    // Out of the part to repaint: nothing.
    dc.Clear();
    CDblRect elsewhere(60, 60, 90, 65);
    world().SetInvalidRect(elsewhere);
    CDrawElem* far = doc.AddPiece();
    Contour(far, OBJ_CONTOUR_OUTER, {{0, 0}, {5, 0}, {5, 5}}, 1);
    far->Draw(world());
    EXPECT_TRUE(dc.Records().empty());
}

TEST_F(PieceDrawTest, CurvedStepsReachTheDeviceAsBeziersOrFlattened)
{
    CDrawElem* piece = doc.AddPiece();
    CContour* c = Contour(piece, OBJ_CONTOUR_INTERNAL, {{10, 10}, {30, 30}, {50, 10}}, 0);
    c->GetP(1)->SetCurvePoint(1);
    c->SetChanged(1);
    world().SetBezierMode(kBezierAsCurves);
    piece->Draw(world());
    ASSERT_EQ(Of(Op::PolyBezier).size(), 2u);  // one a curved step
    EXPECT_EQ(Of(Op::PolyBezier)[1].pts.back(), (platform::Point{200, 360}));

    dc.Clear();
    world().SetBezierMode(kBezierAsLines);
    piece->Draw(world());
    EXPECT_EQ(Of(Op::PolyBezier).size(), 0u);
    EXPECT_GT(Of(Op::Line).size(), 4u);  // the flatness subdivision
    EXPECT_EQ(Of(Op::Line).back().pts.back(), (platform::Point{200, 360}));

    // Indices outside the contour draw nothing.
    dc.Clear();
    auto* drawn = static_cast<CDrawContour*>(c);
    drawn->SetDC(&world());
    drawn->DrawPntToPnt(0, 3, nullptr);
    drawn->DrawPntToPnt(-1, 2, nullptr);
    EXPECT_TRUE(dc.Records().empty());
}

TEST_F(PieceDrawTest, TheTwoPointPathShowsOneBarbAndLongerPathsNothing)
{
    CDrawElem* piece = doc.AddPiece();
    CContour* path = Contour(piece, OBJ_CONTOUR_LINE, {{0, 0}, {10, 0}}, 0);
    ASSERT_NE(dynamic_cast<CDrawArrowContour*>(path), nullptr);
    // A world where one unit is ten pixels, to see the barb's end.
    world().SetWorldPort(CDblRect(-20, -20, 20, 20));
    CDblRect all(-20, -20, 20, 20);
    world().SetInvalidRect(all);
    piece->Draw(world());
    const auto lines = Of(Op::Line);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].pts, (Pts{{200, 200}, {300, 200}}));
    // (10, 0) to (8.034, 0.367): pixels (280.3, 196.3).
    EXPECT_EQ(lines[1].pts[0], (platform::Point{300, 200}));
    EXPECT_NEAR(lines[1].pts[1].x, 280, 1);
    EXPECT_NEAR(lines[1].pts[1].y, 196, 1);

    dc.Clear();
    CPointInfo third(10, 10);
    path->AddPoint(&third);
    piece->Draw(world());
    EXPECT_TRUE(Of(Op::Line).empty());
}

// On a picture: a stitched segment in its palette colour, red once selected.
TEST_F(PieceDrawTest, StitchedSegmentsShowTheirStitchColourOnAPicture)
{
    platform::testing::InstallQtOffscreen();
    platform::qt::RasterDC picture(400, 400, RGB(0, 0, 0));
    Use(&picture);
    CDrawElem* piece = doc.AddPiece();
    CContour* c = Contour(piece, OBJ_CONTOUR_INTERNAL, {{10, 50}, {50, 50}, {90, 50}}, 0);
    doc.Stitches()->AddStitch();  // green: the second stitch takes blue
    auto* stitch = static_cast<CUISegArr*>(doc.Stitches()->AddStitch());
    CSegment s(c->GetID(), c->GetP(1)->GetID(), c->GetP(2)->GetID(), -1);
    CSegment* seg = c->AddSegment(s);
    doc.AddQRObjectToMap(seg);
    seg->SetPtrsByIds(&doc);
    seg->SetStitch(stitch);
    stitch->Add(seg);

    auto pixel = [&](int x, int y) {
        const platform::Bitmap shot = picture.ToBitmap();
        const unsigned v = shot.pixels[size_t(y) * shot.width + x];
        return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    };
    world().SetDrawBits(kDefaultDrawBits | kDrawStitches);
    piece->Draw(world());
    EXPECT_EQ(pixel(300, 200), RGB(0, 0, 255));  // on the stitched half
    EXPECT_NE(pixel(100, 200), RGB(0, 0, 255));  // the other half in the pattern pen
    EXPECT_NE(pixel(100, 200), RGB(0, 0, 0));
    EXPECT_EQ(pixel(300, 210), RGB(0, 0, 0));

    ASSERT_EQ(doc.Stitches()->SelectSegment(*seg), stitch);
    piece->Draw(world());
    EXPECT_EQ(pixel(300, 200), RGB(255, 0, 0));
    Use(&dc);
}

TEST_F(PieceDrawTest, ButtonsShowTheirCircleOnlyWhenItSpansMoreThanTwoPixels)
{
    CDrawElem* piece = doc.AddPiece();
    auto* group = static_cast<CContour*>(piece->CreateGeomArray(OBJ_CONTOUR_POINTGROUP));
    CButtn small(20, 20), big(60, 60);
    small.SetRadius(0.5);  // 2 pixels
    big.SetRadius(2.0);    // 8 pixels
    group->AddPoint(&small);
    group->AddPoint(&big);
    piece->Draw(world());
    EXPECT_EQ(Of(Op::Line).size(), 4u);  // two crosses
    const auto arcs = Of(Op::Arc);
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_EQ(arcs[0].rect, (platform::Rect{232, 152, 248, 168}));
}

// The textured view: an outer contour filled on an off-screen OpenGL context.
TEST_F(PieceDrawTest, TheTexturedViewFillsTheOutlineOnAnOffscreenContext)
{
    std::string why;
    auto gl = platform::CreateGlContext(platform::Size{64, 64}, &why);
    ASSERT_NE(gl, nullptr) << why;
    ASSERT_TRUE(gl->MakeCurrent());
    CDrawElem* piece = doc.AddPiece();
    Contour(piece, OBJ_CONTOUR_OUTER, {{-0.5, -0.5}, {0.5, -0.5}, {0.5, 0.5}, {-0.5, 0.5}}, 1);
    glViewport(0, 0, 64, 64);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    piece->DrawGl();
    glFinish();
    const platform::Bitmap shot = gl->ReadPixels();
    auto red = [&](int x, int y) { return (shot.pixels[size_t(y) * shot.width + x] >> 16) & 0xFF; };
    EXPECT_GT(red(32, 32), 100u);  // inside the square: lit
    EXPECT_EQ(red(2, 2), 0u);      // outside: the clear colour
}

// Textured, the outline alone is filled with the picture: a seam contour inside it, whose
// points carry no texture coordinates, leaves the picture showing.
TEST_F(PieceDrawTest, TheTexturedViewFillsTheOutlineAloneWithThePicture)
{
    std::string why;
    auto gl = platform::CreateGlContext(platform::Size{64, 64}, &why);
    ASSERT_NE(gl, nullptr) << why;
    ASSERT_TRUE(gl->MakeCurrent());
    // Two texels across: red on the left half of the picture, green on the right.
    const unsigned char texels[] = {230, 30, 30, 30, 200, 30};
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 2, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, texels);
    CImageFile picture;
    picture.SetReserved(static_cast<int>(name));
    CDrawElem* piece = doc.AddPiece();
    piece->SetImage(&picture);
    CContour* outer =
        Contour(piece, OBJ_CONTOUR_OUTER, {{-0.9, -0.9}, {0.9, -0.9}, {0.9, 0.9}, {-0.9, 0.9}}, 1);
    // One picture across the outline: the left half red, the right green.
    outer->SetTextureScale(1 / 1.8);
    outer->SetTextureCoords(nullptr, -1);
    Contour(piece, OBJ_CONTOUR_SEAM, {{-0.7, -0.7}, {0.7, -0.7}, {0.7, 0.7}, {-0.7, 0.7}}, 1);
    glViewport(0, 0, 64, 64);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    piece->DrawGl();
    glFinish();
    piece->SetImage(nullptr);
    const platform::Bitmap shot = gl->ReadPixels();
    glDeleteTextures(1, &name);
    auto at = [&](int x, int y) { return shot.pixels[size_t(y) * shot.width + x]; };
    auto red = [](uint32_t p) { return int((p >> 16) & 0xFF); };
    auto green = [](uint32_t p) { return int((p >> 8) & 0xFF); };
    // Inside the seam contour too: red at the left, green at the right.
    EXPECT_GT(red(at(20, 32)), 150);
    EXPECT_LT(green(at(20, 32)), 100);
    EXPECT_GT(green(at(44, 32)), 150);
    EXPECT_LT(red(at(44, 32)), 100);
    EXPECT_EQ(at(1, 1) & 0xFFFFFFu, 0u) << "outside: the clear colour";
}

}  // namespace

namespace {

// Axis lines of a piece: both through its centre, or one through each selected point
// holding the grade points that lie on it.
TEST_F(PieceDrawTest, AxisLinesGoThroughTheCentreOrTheSelectedPoints)
{
    CDrawElem* piece = doc.AddPiece();
    piece->SetDC(&world());
    CContour* c = Contour(piece, OBJ_CONTOUR_OUTER, {{0, 0}, {20, 0}, {20, 10}, {0, 10}, {10, 10}}, 1);
    for (int i = 0; i < 4; ++i)
        c->GetP(i)->SetGradePoint(1);  // the fifth, on the top edge too, is no grade point
    CDimensionArray* dims = doc.GetDimensionArray();
    piece->AddAxisLines(0, dims, 0);
    CLineArray* lines = piece->GetLineArrayP();
    ASSERT_NE(lines, nullptr);
    ASSERT_EQ(lines->GetSize(), 2);
    // Through the centre (10, 5), 1.5 % of width plus height beyond the extent.
    EXPECT_NEAR(lines->GetLine(0)->GetBasePoint().y, 5, 1e-9);
    EXPECT_NEAR(lines->GetLine(0)->GetBasePoint().x, -0.45, 1e-9);
    EXPECT_NEAR(lines->GetLine(1)->GetBasePoint().x, 10, 1e-9);
    ASSERT_EQ(dims->GetSize(), 2);
    EXPECT_EQ(dims->GetDimension(0)->GetType(), OBJ_DIMPARALLEL);
    EXPECT_EQ(dims->GetDimension(0)->GetSecondGeom(), doc.GetLineArray()->GetHorizontal());

    c->GetP(2)->SetSelected(1);
    piece->AddAxisLines(1, dims, 0);
    ASSERT_EQ(lines->GetSize(), 3);
    EXPECT_NEAR(lines->GetLine(2)->GetBasePoint().y, 10, 1e-9);
    ASSERT_EQ(dims->GetSize(), 5);  // its parallel and the two top corners
    for (int i = 3; i < 5; ++i) {
        EXPECT_EQ(dims->GetDimension(i)->GetType(), OBJ_DIMCOINCIDENT);
        EXPECT_EQ(dims->GetDimension(i)->GetSecondGeom(), lines->GetLine(2));
    }
    EXPECT_EQ(dims->GetDimension(3)->GetFirstGeom(), c->GetP(2));
    EXPECT_EQ(dims->GetDimension(4)->GetFirstGeom(), c->GetP(3));
}

}  // namespace

namespace {

TEST_F(PieceDrawTest, DeletingAContourDownToOnePointRemovesItFromThePiece)
{
    CDrawElem* piece = doc.AddPiece();
    CContour* outer = Contour(piece, OBJ_CONTOUR_OUTER, {{0, 0}, {20, 0}, {20, 10}, {0, 10}}, 1);
    CContour* inner = Contour(piece, OBJ_CONTOUR_INTERNAL, {{5, 5}, {8, 5}, {8, 8}}, 0);
    const int innerId = inner->GetID(), keptId = inner->GetP(0)->GetID();
    inner->GetP(1)->SetSelected(1);
    inner->GetP(2)->SetSelected(1);
    outer->GetP(3)->SetSelected(1);
    EXPECT_EQ(piece->DeleteSelection(), 1);
    ASSERT_EQ(piece->GetSize(), 1);
    EXPECT_EQ(piece->GetObj(0), outer);
    EXPECT_EQ(outer->GetSize(), 3);
    EXPECT_EQ(doc.GetQRObjectById(innerId), nullptr);
    EXPECT_EQ(doc.GetQRObjectById(keptId), nullptr);
    EXPECT_EQ(piece->DeleteSelection(), 0);  // nothing selected any more
}

}  // namespace
