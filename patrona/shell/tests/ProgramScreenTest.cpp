// The program on Qt's off-screen platform: the main window as it shows, judged by its pixels.
#include <stdexcept>

#include "patrona/canvas/Board.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/shell/tests/ProgramFixture.h"
#include "platform/qt/QtBackend.h"
#include "platform/testing/QtOffscreen.h"

namespace {

class ProgramScreenTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        platform::testing::InstallQtOffscreen();
    }
    // Dark pixels: lines and texts.
    static int InkPixels(const platform::Bitmap& b)
    {
        int n = 0;
        for (uint32_t p : b.pixels) {
            const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, bl = p & 0xFF;
            if (r < 100 && g < 100 && bl < 100)
                ++n;
        }
        return n;
    }
    static int ChangedPixels(const platform::Bitmap& a, const platform::Bitmap& b)
    {
        if (a.pixels.size() != b.pixels.size())
            return -1;
        int n = 0;
        for (size_t i = 0; i < a.pixels.size(); ++i)
            n += (a.pixels[i] & 0xFFFFFF) != (b.pixels[i] & 0xFFFFFF);
        return n;
    }
    platform::Bitmap Grab()
    {
        for (int i = 0; i < 3; ++i)
            platform::PumpMessages();
        auto b = platform::qt::GrabWindow(*main);
        EXPECT_TRUE(b.has_value());
        return b ? *b : platform::Bitmap{};
    }
};

TEST_F(ProgramScreenTest, PiecesShowInTheBarAndOnTheBoard)
{
    Start(SamplePath());
    const platform::Bitmap before = Grab();
    ASSERT_FALSE(before.IsNull());
    for (int cell = 0; cell < GetGroupCount(); ++cell)
        ClickCell(cell);
    const platform::Bitmap after = Grab();
    EXPECT_GT(InkPixels(before), 200);           // the thumbnails, their labels, the menus
    EXPECT_GT(ChangedPixels(before, after), 500);  // the outlines on the board
    main->DestroyWindow();
}

TEST_F(ProgramScreenTest, AFailedPaintKeepsTheDesignAndTheWindow)
{
    Start(SamplePath());
    ClickCell(0);
    Design().DocumentModified = 1;
    BoardHooks().DrawContents = [](CViewTransform&) { throw std::runtime_error("no paint"); };
    BoardWindow->Invalidate(false);
    const platform::Bitmap shot = Grab();
    EXPECT_FALSE(shot.IsNull());
    EXPECT_EQ(Design().DocumentModified, 1);
    EXPECT_TRUE(main->IsWindow());
    main->DestroyWindow();
}

}  // namespace
