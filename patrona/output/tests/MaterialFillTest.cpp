// Fabric fills on a real raster board: what the pieces show of their material's picture
// and that the board around them stays as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "misc/Material.h"
#include "patrona/canvas/DisplayMode.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/output/MaterialFill.h"
#include "patrona/piece/CurrentMaterial.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/DrawTarget.h"
#include "patrona/piece/Element.h"
#include "patrona/testing/FabricMaterials.h"
#include "patrona/testing/PatronaTest.h"
#include "patrona/testing/PieceBuilder.h"
#include "patrona/testing/SquareView.h"
#include "platform/image.h"
#include "platform/qt/RasterDC.h"

namespace {

using platform::Bitmap;

constexpr uint32_t Red = 0xFF0000, Blue = 0x0000FF, Green = 0x00FF00;

class MaterialFillTest : public PatronaTest {
protected:
    // One pixel a centimetre: world (x, y) shows at device (x, 100 - y).
    void SetUp() override
    {
        PatronaTest::SetUp();
        ShowWorldSquare(BoardViewState().ViewTransform, 100, 100, &canvas);
        Scenery();
        // A 20-pixel picture, red above blue, repeating every 19 cm: the tile is the
        // picture pixel for pixel.
        Material(0, "Cotton", Picture("stripes.png", [](int, int y) { return y < 10 ? Red : Blue; }), 19);
        LoadCurrentMaterial();
    }
    void TearDown() override
    {
        BoardViewState().ViewTransform.SetDC(nullptr, 0);
        PatronaTest::TearDown();
    }
    // A board that differs from pixel to pixel.
    void Scenery()
    {
        for (int y = 0; y < 100; y += 5)
            for (int x = 0; x < 100; x += 5)
                canvas.FillRect({x, y, x + 5, y + 5}, platform::RGB(x * 2, y * 2, (x + y) % 7 * 30));
    }
    template <class F>
    std::string Picture(const std::string& name, F colour)
    {
        const std::string path = env.Path(name);
        EXPECT_TRUE(WriteFabricPicture(path, colour));
        return path;
    }
    static void Material(int index, const std::string& name, const std::string& file, double repeat)
    {
        PutFabricMaterial(index, name, file, repeat);
    }
    uint32_t Px(const Bitmap& b, int x, int y) const { return b.pixels[size_t(y * b.width + x)] & 0xFFFFFF; }
    // The stripes where the tiles lie: tile tops at the multiples of 19 cm.
    static uint32_t Stripe(int deviceY) { return ((deviceY - 100) % 19 + 19) % 19 < 10 ? Red : Blue; }
    Celement* Piece(double x0, double y0, double x1, double y1, const std::string& material = "")
    {
        Celement* p = AddBoxPiece(x0, y0, x1, y1);
        p->SetMaterial(material);
        return p;
    }
    // The graded nest as the board paints it through its transform.
    void PaintNest()
    {
        Scenery();
        CMaterialFill fill(BoardViewState().ViewTransform);
        ASSERT_TRUE(fill.IsReady());
        fill.GradedNestPassTo(BoardViewState().ViewTransform);
        fill.CopyBackTo(canvas);
    }

    platform::qt::RasterDC canvas{100, 100};
};

TEST_F(MaterialFillTest, FilledPiecesShowThePictureAndLeaveTheBoardAroundThem)
{
    // The board's transform form (each piece's own material) and the device-context form
    // (the current material) compose alike.
    const auto byTransform = [&] { FillPiecesWithOwnMaterialTo(BoardViewState().ViewTransform); };
    const auto onDC = [&] {
        CMaterialFill fill(canvas, {0, 0, 100, 100});
        ASSERT_TRUE(fill.IsReady());
        fill.BackgroundPass();
        fill.CopyBackTo(canvas);
    };
    Piece(30, 70, 70, 30);
    SetDisplayMode(2);
    for (const auto& paint : {std::function<void()>(byTransform), std::function<void()>(onDC)}) {
        Scenery();
        const Bitmap before = canvas.ToBitmap();
        paint();
        const Bitmap after = canvas.ToBitmap();
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) {
                const bool nearPiece = x >= 29 && x <= 71 && y >= 29 && y <= 71;
                const bool inside = x >= 32 && x < 68 && y >= 32 && y < 68;
                if (!nearPiece) {
                    ASSERT_EQ(Px(after, x, y), Px(before, x, y)) << x << "," << y;
                } else if (inside) {
                    ASSERT_EQ(Px(after, x, y), Stripe(y)) << x << "," << y;
                }
            }
    }
}

// Display mode 1 keeps the board's window of tiles for the next paint; a window of the
// last run does not outlive the program's reset.
TEST_F(MaterialFillTest, TheKeptWindowOfTilesGoesWithTheReset)
{
    Piece(30, 70, 70, 30);
    SetDisplayMode(1);
    {
        CMaterialFill fill(BoardViewState().ViewTransform);
        ASSERT_TRUE(fill.IsReady());
        fill.BackgroundPassTo(BoardViewState().ViewTransform);
    }
    ASSERT_TRUE(TiledWindowKept());

    ResetPatronaState();

    EXPECT_FALSE(TiledWindowKept());
}

TEST_F(MaterialFillTest, RepeatsBeyond1024PixelsStopTheFills)
{
    struct Case {
        double repeat;
        bool ready;
    };
    for (const Case c : {Case{1024.0, true}, Case{1024.9, true}, Case{1025.0, false}, Case{-1025.0, false}}) {
        GetCurrentMaterial()->placement[0] = c.repeat;
        EXPECT_EQ(CMaterialFill(BoardViewState().ViewTransform).IsReady(), c.ready) << c.repeat;
        EXPECT_EQ(CMaterialFill(canvas, {0, 0, 100, 100}).IsReady(), c.ready) << c.repeat;
        Design().Materials[0].m_sizeX = c.repeat;
        EXPECT_EQ(CMaterialFill(BoardViewState().ViewTransform, "Cotton").IsReady(), c.ready) << c.repeat;
    }
    // A printer's pixels are finer than the limit knows.
    PathDrawState().PrintingInProgress = 1;
    EXPECT_TRUE(CMaterialFill(canvas, {0, 0, 100, 100}).IsReady());
}

TEST_F(MaterialFillTest, UnknownMaterialsTakeTheFirstAndWithoutAnyPictureStayUnfilled)
{
    Material(1, "Denim", Picture("green.png", [](int, int) { return Green; }), 19);
    Celement* silk = Piece(10, 60, 40, 30, "Silk");
    Celement* denim = Piece(60, 60, 90, 30, "DENIM");
    SetDisplayMode(2);
    FillPiecesWithOwnMaterialTo(BoardViewState().ViewTransform);
    const Bitmap filled = canvas.ToBitmap();
    for (int y = 45; y < 68; ++y) {
        EXPECT_EQ(Px(filled, 20, y), Stripe(y)) << y;  // the first material's stripes
        EXPECT_EQ(Px(filled, 75, y), Green) << y;
    }

    // Neither the named material nor the first has a picture file: nothing is filled.
    denim->SetMaterial("Silk");
    Design().Materials[0].m_pictureFile.clear();
    Design().Materials[0].ReleasePicture();
    Scenery();
    const Bitmap before = canvas.ToBitmap();
    FillPiecesWithOwnMaterialTo(BoardViewState().ViewTransform);
    EXPECT_EQ(canvas.ToBitmap().pixels, before.pixels);
    EXPECT_FALSE(CMaterialFill(BoardViewState().ViewTransform, silk->GetMaterial()).IsReady());
}

TEST_F(MaterialFillTest, TheNestPictureMovesAndTurnsWithThePiece)
{
    // A 30 x 30 piece whose first point is at (50, 20); on the device x 50..80, y 50..80.
    Celement* piece = Piece(50, 20, 80, 50);
    ASSERT_EQ(PositionAt(*piece->GetFirstPoint(), 0).x, 50.0);
    SetDisplayMode(3);
    const CGradedNestData nest = piece->GetNestData();
    EXPECT_EQ(nest.left, 50.0);
    EXPECT_EQ(nest.top, 50.0);
    EXPECT_EQ(nest.right, 80.0);
    EXPECT_EQ(nest.bottom, 20.0);
    PaintNest();
    const Bitmap start = canvas.ToBitmap();
    // What the picture shows inside the piece, at (a, b) from its top left corner.
    const auto old = [&](int a, int b) { return Px(start, 50 + a, 50 + b); };
    bool twoColours = false;
    for (int b = 2; b < 28; ++b)
        twoColours |= old(2, b) != old(2, 2);
    EXPECT_TRUE(twoColours);

    piece->Move(5.0, -10.0, 1);
    PaintNest();
    const Bitmap moved = canvas.ToBitmap();
    for (int b = 2; b < 28; ++b)
        for (int a = 2; a < 28; ++a)
            ASSERT_EQ(Px(moved, 55 + a, 60 + b), old(a, b)) << a << "," << b;

    // The nest tool's quarter turn about the first point: the piece lies at x 20..50,
    // y 20..50, its picture turned counter-clockwise with it.
    piece->Move(-5.0, 10.0, 1);
    piece->GetNestData().angle = std::numbers::pi / 2;
    piece->Rotate(std::numbers::pi / 2, 50.0, 20.0, piece->GetFirstPoint(), piece->GetLastPoint(), -1, 1, 0);
    PaintNest();
    const Bitmap turned = canvas.ToBitmap();
    for (int b = 2; b < 28; ++b)
        for (int a = 2; a < 28; ++a)
            ASSERT_EQ(Px(turned, 20 + a, 50 + b), old(29 - b, a)) << a << "," << b;
}

TEST_F(MaterialFillTest, NestCornersTurnAboutTheOrigin)
{
    CGradedNestData nest;
    nest.originX = 50, nest.originY = 20, nest.left = 50, nest.top = 50, nest.right = 80, nest.bottom = 20;
    nest.angle = std::numbers::pi / 2;
    const Cpoint_type corner = RotatedNestTopLeft(nest, Cpoint_type(51, 22));
    EXPECT_NEAR(corner.x, 21.0, 1e-9);
    EXPECT_NEAR(corner.y, 52.0, 1e-9);
    const Cpoint_type p = RotateCornerAbout(Cpoint_type(2, 1), Cpoint_type(1, 1), std::numbers::pi);
    EXPECT_NEAR(p.x, 0.0, 1e-9);
    EXPECT_NEAR(p.y, 1.0, 1e-9);
}

}  // namespace
