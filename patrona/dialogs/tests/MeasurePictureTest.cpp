// The picture of a measure beside the grid: a framed white area, the picture centred at
// its own size and cut at the frame, or a black cross when there is none.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "patrona/dialogs/MeasurePicture.h"
#include "patrona/testing/PatronaTest.h"
#include "platform/gdi.h"
#include "platform/image.h"

namespace {

using Op = platform::RecordingDC::Op;
using MeasurePicture = PatronaTest;

std::string Picture(const platform::testing::TestEnv& env, const char* name, int w, int h)
{
    platform::Bitmap bmp;
    bmp.width = w;
    bmp.height = h;
    bmp.pixels.assign(static_cast<size_t>(w * h), 0xFF0000FFu);
    const std::string path = env.Path(name);
    EXPECT_TRUE(platform::SaveImageFile(bmp, path));
    return path;
}

TEST_F(MeasurePicture, CentredAtItsOwnSizeOrACrossWithoutOne)
{
    const platform::Rect client{0, 0, 108, 88};  // the inner area is 4..104 x 4..84
    const struct {
        std::string path;
        bool shown;
        platform::Rect at;
    } cases[] = {
        {"", false, {}},
        {env.Path("missing.png"), false, {}},
        {env.Path("damaged.png"), false, {}},
        {Picture(env, "small.png", 20, 10), true, {44, 39, 64, 49}},
        {Picture(env, "large.png", 140, 100), true, {-16, -6, 124, 94}},
    };
    {
        FILE* f = std::fopen(env.Path("damaged.png").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("not a picture", f);
        std::fclose(f);
    }
    CMeasurePicture picture;
    for (const auto& c : cases) {
        picture.Load(c.path);
        EXPECT_EQ(picture.HasPicture(), c.shown) << c.path;
        platform::RecordingDC dc;
        picture.Paint(dc, client);
        const auto& records = dc.Records();
        ASSERT_GE(records.size(), 2u) << c.path;
        // The framed white area inside a margin of 3 pixels.
        EXPECT_EQ(records[0].op, Op::Rectangle);
        EXPECT_EQ(records[0].rect, (platform::Rect{3, 3, 105, 85}));
        EXPECT_EQ(records[0].brush.color, platform::RGB(255, 255, 255));
        if (!c.shown) {
            ASSERT_EQ(records.size(), 3u) << c.path;
            EXPECT_EQ(records[1].op, Op::Line);
            EXPECT_EQ(records[1].pts, (std::vector<platform::Point>{{4, 4}, {104, 84}}));
            EXPECT_EQ(records[2].pts, (std::vector<platform::Point>{{104, 4}, {4, 84}}));
            EXPECT_EQ(records[1].pen.color, platform::RGB(0, 0, 0));
        } else {
            ASSERT_EQ(records.size(), 2u) << c.path;
            EXPECT_EQ(records[1].op, Op::DrawBitmap);
            EXPECT_EQ(records[1].rect, c.at) << c.path;
        }
        // Everything but the frame is cut at the inner area.
        for (size_t i = 1; i < records.size(); ++i) {
            EXPECT_TRUE(records[i].clipped);
            EXPECT_EQ(records[i].clip, (platform::Rect{4, 4, 104, 84}));
        }
    }
}

}  // namespace
