// Stripe lines and marks over the stripe area, fabric tiles by the material's or the
// stripes' repeat, and the marker file's preview block.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <vector>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/output/StripesAndFabric.h"
#include "laymor/testing/MarkerTest.h"
#include "platform/image.h"

using namespace laymor;
using Op = platform::RecordingDC::Op;

namespace {

// Shared set-up for the drawing tests. SetUp shows a world of 100 by 100 on a 1000 by 1000 screen,
// so one unit is ten pixels, and lays a sheet of 20 by 10 in it. The expected numbers in the tests
// rest on these two sizes.
class StripesAndFabricTest : public laymortest::MarkerTest {
protected:
    void SetUp() override
    {
        MarkerTest::SetUp();
        laymortest::ShowWorld(1000, 1000, 100, 100);
        laymortest::SetSheet(20, 10);
    }
    // Turns the recorded lines back from pixels into world units as {x0, y0, x1, y1}, in drawing
    // order. Slanted ends were rounded to whole pixels on the way, so they can be compared only to
    // about 0.05, half a pixel.
    std::vector<std::vector<double>> WorldLines() const
    {
        std::vector<std::vector<double>> out;
        for (const auto& r : dc.Records())
            if (r.op == Op::Line)
                out.push_back({ScreenToWorldX(r.pts[0].x), ScreenToWorldY(r.pts[0].y),
                               ScreenToWorldX(r.pts[1].x), ScreenToWorldY(r.pts[1].y)});
        return out;
    }
    // Writes a picture of one colour as a PNG into the test's own folder and opens it from there,
    // because OpenMaterialPicture takes a path. The result is the number that SetPicture expects.
    int PictureOf(int width, int height)
    {
        platform::Bitmap b;
        b.width = width;
        b.height = height;
        b.pixels.assign(static_cast<std::size_t>(width * height), 0xFF336699u);
        const std::string path = env.Path("fabric.png");
        std::vector<uint8_t> png = *platform::EncodePngImage(b);
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the file is opened again below.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        return OpenMaterialPicture(path);
    }
    platform::RecordingDC dc{1000, 1000};
};

}  // namespace

TEST_F(StripesAndFabricTest, UprightPlaidFromItsStart)
{
    Marker().Stripes.xStep = 2;
    Marker().Stripes.xStart = 5;
    DrawStripes(dc, 0);
    std::vector<std::vector<double>> want;
    // Lines at 5, 7 and so on up to 19, eight in all; a line at 20 would lie on the sheet's far
    // edge and is not drawn. Whole units fall on whole pixels, so an exact comparison holds.
    for (double x = 5; x < 20; x += 2)
        want.push_back({x, 0, x, 10});
    EXPECT_EQ(WorldLines(), want);
}

TEST_F(StripesAndFabricTest, MarksOnlyForAnUprightFamily)
{
    Marker().Stripes.yStep = 4;
    Marker().Stripes.yStart = 3;
    StripeDisplay().StripeMarksOnly = true;
    DrawStripes(dc, 1);
    // Lines at y = 3 and 7: a 9-pixel mark inwards from each side, the pens taking turns.
    ASSERT_EQ(dc.Records().size(), 4u);
    const auto& r = dc.Records();
    EXPECT_EQ(r[0].pts[0], platform::Point(WorldToScreenX(0), WorldToScreenY(3)));
    EXPECT_EQ(r[0].pts[1], platform::Point(WorldToScreenX(0) + 9, WorldToScreenY(3)));
    EXPECT_EQ(r[1].pts[1], platform::Point(WorldToScreenX(20) - 9, WorldToScreenY(3)));
    EXPECT_EQ(r[0].pen.style, platform::PS_DOT);
    EXPECT_EQ(r[0].pen.color, r[1].pen.color);  // both marks of one line
    EXPECT_NE(r[0].pen.color, r[2].pen.color);  // the next line takes the other pen
    // Any other angle draws whole lines.
    dc.Clear();
    // Even a slight slant turns the marks off although StripeMarksOnly is still set.
    Marker().Stripes.angleFromHorizontal = 0.1;
    DrawStripes(dc, 0);
    EXPECT_GT(WorldLines().size(), 2u);
    for (const auto& l : WorldLines()) {
        // The slack of 0.05 is half a pixel, the most that rounding to the screen can add. The
        // left end comes first in the record, while either end may be the lower one, hence the min
        // and max for y.
        EXPECT_GE(l[0], -0.05);
        EXPECT_LE(l[2], 20.05);
        EXPECT_GE(std::min(l[1], l[3]), -0.05);
        EXPECT_LE(std::max(l[1], l[3]), 10.05);
    }
}

TEST_F(StripesAndFabricTest, SlantedPlaidStartsAtOrBeforeItsStartAndIsClipped)
{
    Marker().Stripes.xStep = 4;
    Marker().Stripes.xStart = 2;
    // Over the sheet's height of 10 a line moves 5 to the right. One starting at 2 leaves the
    // upper left corner bare, so the family must begin a step earlier at -2; the line before that,
    // from -6 to -1, would miss the sheet.
    Marker().Stripes.angleFromVertical = -std::atan(0.5);  // x grows by half of y
    DrawStripes(dc, 0);
    const auto lines = WorldLines();
    ASSERT_FALSE(lines.empty());
    // The first line: x from -2 at y = 0 to 3 at y = 10, clipped at x = 0.
    EXPECT_NEAR(lines[0][0], 0, 0.05);
    EXPECT_NEAR(lines[0][1], 4, 0.05);
    EXPECT_NEAR(lines[0][2], 3, 0.05);
    EXPECT_NEAR(lines[0][3], 10, 0.05);

    double sx, sy, ex, ey;
    // The line runs from (18, 0) to (24, 10) and leaves the area at x = 20, after 2 of its 6 units
    // in x, which puts its end at y = 3.33.
    ClipStripeLineX(&sx, &sy, &ex, &ey, 18, 24, 0, 0, 20, 10);
    EXPECT_DOUBLE_EQ(sx, 18);
    EXPECT_NEAR(ex, 20, 1e-9);
    EXPECT_NEAR(ey, 10.0 * 2 / 6, 1e-9);
    // Here y rises from -2 at x = 0 to 8 at x = 20, half a unit for each unit of x, so the line
    // enters the area at x = 4.
    ClipStripeLineY(&sx, &sy, &ex, &ey, -2, 8, 0, 0, 20, 10);
    EXPECT_NEAR(sx, 4, 1e-9);
    EXPECT_NEAR(sy, 0, 1e-9);
    EXPECT_DOUBLE_EQ(ey, 8);
}

TEST_F(StripesAndFabricTest, FabricTilesByRepeat)
{
    CMaterialBlock m;
    m.m_sizeX = 10;
    m.m_sizeY = 10;
    m.SetPicture(PictureOf(4, 4));
    MarkerMaterials()[0] = m;
    // By the stripes: every 10 in x (no plaid), every 4 in y.
    Marker().Stripes.yStep = 4;
    const double origin[2] = {0, 0};
    DrawFabricTilesClipped(dc, 0, 0, 0, 0, 20, 10, origin);
    std::vector<platform::Rect> rects;
    for (const auto& r : dc.Records())
        rects.push_back(r.rect);
    // Two columns of 10 fill the length of 20, and three rows of 4 are needed for the height of
    // 10, the last reaching from 8 to 12. The tiles go up a column before the next column starts,
    // so index 3 opens the second one.
    ASSERT_EQ(rects.size(), 2u * 3u);
    EXPECT_EQ(rects[0],
              platform::Rect(WorldToScreenX(0), WorldToScreenY(4), WorldToScreenX(10), WorldToScreenY(0)));
    EXPECT_EQ(rects[1].top, WorldToScreenY(8));
    EXPECT_EQ(rects[3].left, WorldToScreenX(10));

    // The material's own repeat, scaled once; an index outside the table means material 0.
    dc.Clear();
    std::optional<platform::Bitmap> scaled = ScaleFabricImage(7, 0);
    ASSERT_TRUE(scaled);
    // A repeat of 10 units at ten pixels a unit.
    EXPECT_EQ(scaled->width, 100);
    // The stripes' step of 4 is still set but plays no part here: two tiles of 10 by 10 cover the
    // sheet.
    DrawFabricTiles(*scaled, dc, 7, 0, 0, 20, 10, nullptr);
    EXPECT_EQ(dc.Records().size(), 2u);

    // A repeat of 0.05 draws nothing; one of 0.0005 cannot be scaled.
    dc.Clear();
    // Half a pixel at this scale, too small for a tile to show.
    MarkerMaterials()[0].m_sizeX = 0.05;
    DrawFabricTilesClipped(dc, 0, 0, 0, 0, 20, 10, nullptr);
    EXPECT_TRUE(dc.Records().empty());
    MarkerMaterials()[0].m_sizeX = 0.0005;
    EXPECT_FALSE(ScaleFabricImage(0, 0));
}

TEST_F(StripesAndFabricTest, PreviewBlockFramesThePngBytes)
{
    platform::Bitmap picture;
    picture.width = 300;
    picture.height = 100;
    picture.pixels.assign(300 * 100, 0xFFFFFFFFu);
    // One black pixel among white ones shows after the round trip that the content came back and
    // not just the size.
    picture.pixels[5] = 0xFF000000u;
    const std::string path = env.Path("preview.bin");
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(WritePreviewImageBlock(f, picture), 1);
    std::fclose(f);
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses round the first iterator keep this from being read as a function
    // declaration.
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The frame takes eight bytes even without a picture: five before the PNG and three after it.
    // The check comes before the fixed indices below are used.
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(bytes.front(), 124);
    // The length is stored with its lowest byte first. The top byte is widened to unsigned before
    // the shift, since a value of 128 or more would run into the sign bit of an int.
    const std::uint32_t length =
        bytes[1] | bytes[2] << 8 | bytes[3] << 16 | static_cast<std::uint32_t>(bytes[4]) << 24;
    ASSERT_EQ(bytes.size(), 5 + length + 3);
    EXPECT_EQ(bytes[5 + length], 1);
    EXPECT_EQ(bytes[6 + length], 0);
    EXPECT_EQ(bytes.back(), 125);
    std::optional<platform::Bitmap> back =
        platform::LoadImageMemory(std::span<const uint8_t>(bytes.data() + 5, length));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 300);
    // The mask drops the alpha byte, so only the colour is compared.
    EXPECT_EQ(back->pixels[5] & 0xFFFFFFu, 0u);
    // An empty picture writes nothing.
    f = std::fopen(path.c_str(), "wb");
    EXPECT_EQ(WritePreviewImageBlock(f, platform::Bitmap{}), 0);
    // The file position shows that not even the leading byte was written.
    EXPECT_EQ(std::ftell(f), 0);
    std::fclose(f);
}
