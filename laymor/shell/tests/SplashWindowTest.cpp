// The start-up splash: shown for its time (at most 30 seconds), closed at once by a key,
// and nothing at all when its picture is missing.
#include <gtest/gtest.h>

#include "laymor/shell/SplashWindow.h"
#include "laymor/testing/MarkerTest.h"
#include "platform/clock.h"

namespace {

using laymortest::MarkerTest;

class SplashWindowTest : public MarkerTest {
protected:
    void SetUp() override
    {
        MarkerTest::SetUp();
        auto m = std::make_unique<platform::ResourceModule>("splash_test.dll");
        platform::Bitmap b;
        b.width = 40;
        b.height = 20;
        b.pixels.assign(800, 0xFF336699u);
        m->AddBitmap(10500, b);
        module = platform::RegisterResourceModule(std::move(m));
    }
    void TearDown() override
    {
        platform::SetMillisecondsOfDaySource({});
        MarkerTest::TearDown();
    }
    platform::ResModule module;
};

TEST_F(SplashWindowTest, TheDurationIsCutToThirtySeconds)
{
    EXPECT_EQ(laymor::SplashDuration(3), 3000);
    EXPECT_EQ(laymor::SplashDuration(40), 30000);
    EXPECT_EQ(laymor::SplashDuration(-1), 0);
}

TEST_F(SplashWindowTest, ItStandsForItsTimeThenCloses)
{
    int now = 1000, calls = 0;
    bool shown = false;
    platform::SetMillisecondsOfDaySource([&] {
        shown = shown || (laymor::StandingSplash() != nullptr && laymor::StandingSplash()->IsWindowVisible());
        ++calls;
        return now += 500;
    });
    laymor::ShowSplash(10500, 3, module);
    EXPECT_TRUE(shown);
    EXPECT_EQ(laymor::StandingSplash(), nullptr);
    // 500 ms a look: the seventh look is past three seconds.
    EXPECT_EQ(calls, 8);
}

TEST_F(SplashWindowTest, AKeyClosesItAtOnce)
{
    int calls = 0;
    // The clock stands still: only the key ends the splash.
    platform::SetMillisecondsOfDaySource([&] {
        if (++calls == 2 && laymor::StandingSplash() != nullptr)
            laymor::StandingSplash()->OnKey(platform::KeyEvent{0x20, true, 0, " "});
        return 1000;
    });
    laymor::ShowSplash(10500, 30, module);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(laymor::StandingSplash(), nullptr);
}

TEST_F(SplashWindowTest, AMissingPictureShowsNothingAndDoesNotWait)
{
    int calls = 0;
    platform::SetMillisecondsOfDaySource([&] { return ++calls; });
    laymor::ShowSplash(383, 3, module);
    laymor::ShowSplash(10500, 3, nullptr);
    EXPECT_EQ(calls, 0);
}

}  // namespace
