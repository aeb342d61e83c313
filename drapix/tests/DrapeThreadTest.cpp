// The simulation thread: its messages for a full run, a pause, a quit and a scene
// without cloth, and stops that leave the cloth to the caller.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "drapix/cloth/DrapeThread.h"
#include "drapix/scene/SceneGraph.h"
#include "drapix/testing/TestBody.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui.h"
#include "platform/uithread.h"

namespace {

using namespace drapix_testing;

// The messages as the user-interface thread would receive them, in order.
class Inbox {
public:
    void Post(int message)
    {
        std::lock_guard<std::mutex> hold(lock);
        messages.push_back(message);
        arrived.notify_all();
    }
    // Waits for the count-th WM_DRAPE_DONE and returns every message so far.
    std::vector<int> UntilDone(int count = 1)
    {
        std::unique_lock<std::mutex> hold(lock);
        arrived.wait(hold, [&] { return Count(WM_DRAPE_DONE) >= count; });
        return messages;
    }
    void UntilFrame(int count)
    {
        std::unique_lock<std::mutex> hold(lock);
        arrived.wait(hold, [&] { return Count(WM_DRAPE_FRAME) >= count; });
    }
    std::vector<int> Now()
    {
        std::lock_guard<std::mutex> hold(lock);
        return messages;
    }
    int Count(int message) const
    {
        int n = 0;
        for (int m : messages)
            n += m == message;
        return n;
    }

private:
    std::mutex lock;
    std::condition_variable arrived;
    std::vector<int> messages;
};

struct Scene {
    CSceneGraph scene;
    CVector3d shift;
    explicit Scene(bool withCloth = true)
    {
        shift = MakeBody(scene, 16);
        if (withCloth)
            MakeSheet(scene, shift, 6, 3.0f, 160.0f);
    }
};

std::vector<int> Frames(int n) { return std::vector<int>(size_t(n), WM_DRAPE_FRAME); }

std::vector<int> RunOf(int frameMessages)
{
    std::vector<int> v = Frames(frameMessages);
    v.push_back(WM_DRAPE_DONE);
    return v;
}

// What one go does: the frames the thread ran and the messages it posted, for a run
// left alone, paused in its 7th frame, on a scene without cloth, after a pause sent
// while the thread waited, and a second go after a pause.
TEST(DrapeThreadTest, ARunPostsAFrameMessageEveryThirdFrameAndOneDone)
{
    struct Case {
        const char* name;
        bool cloth;
        int pauseInFrame;    // 0: none
        bool pauseBeforeGo;  // while the thread waits
        int goes;
        std::vector<int> messages;
        int frames;
    };
    std::vector<int> twice = RunOf(2);
    const std::vector<int> full = RunOf(16);
    twice.insert(twice.end(), full.begin(), full.end());
    const Case cases[] = {
        {"full run", true, 0, false, 1, RunOf(16), 50},
        {"pause in frame 7", true, 7, false, 1, RunOf(2), 7},
        {"no cloth", false, 0, false, 1, RunOf(0), 0},
        {"pause while waiting", true, 0, true, 1, RunOf(16), 50},
        {"go after a pause", true, 7, false, 2, twice, 57},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s(c.cloth);
        Inbox inbox;
        int frames = 0;
        CDrapeThread thread(&s.scene, [&](int m) { inbox.Post(m); });
        thread.afterFrame = [&](int k) {
            ++frames;
            if (k == c.pauseInFrame && frames == k)
                thread.Pause();
        };
        if (c.pauseBeforeGo)
            thread.Pause();
        for (int g = 1; g <= c.goes; ++g) {
            thread.Go();
            inbox.UntilDone(g);
        }
        thread.Stop();
        EXPECT_EQ(inbox.Now(), c.messages);
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(thread.IsRunning(), 0);
        // The cloth is drawn as springs while a run goes on.
        EXPECT_EQ(s.scene.displayFlags & 1, 1);
    }
}

// A quit in the middle of a run ends the thread after that frame without a done
// message, and the thread-ended state is set.
TEST(DrapeThreadTest, AQuitDuringARunEndsTheThreadWithoutDone)
{
    Scene s;
    Inbox inbox;
    int frames = 0;
    CDrapeThread thread(&s.scene, [&](int m) { inbox.Post(m); });
    // Signalled from inside frame 5 (from there Quit only signals; it cannot wait for
    // its own thread), seen by that frame's look at the events.
    std::mutex lock;
    std::condition_variable signalled;
    bool quitSent = false;
    thread.afterFrame = [&](int k) {
        ++frames;
        if (k != 5)
            return;
        thread.Quit();
        std::lock_guard<std::mutex> hold(lock);
        quitSent = true;
        signalled.notify_all();
    };
    thread.Go();
    {
        std::unique_lock<std::mutex> hold(lock);
        signalled.wait(hold, [&] { return quitSent; });
    }
    thread.Quit();
    EXPECT_EQ(thread.HasEnded(), 1);
    EXPECT_EQ(thread.IsRunning(), 0);
    EXPECT_EQ(inbox.Now(), Frames(1));
    EXPECT_EQ(frames, 5);
    thread.Go();  // nothing left to signal
    EXPECT_EQ(thread.IsRunning(), 0);
}

// A stop right after a go, and a stop during a run: once it returns the thread no
// longer touches the cloth, so the caller may delete it and make another (a race here
// is what ThreadSanitizer reports); paints copy whole frames while runs go on.
TEST(DrapeThreadTest, AStopLeavesTheClothToTheCaller)
{
    Scene s;
    Inbox inbox;
    CDrapeThread thread(&s.scene, [&](int m) { inbox.Post(m); });
    std::vector<float> painted;
    for (int i = 0; i < 1000; ++i) {
        thread.Go();
        // A paint right after the go, while the thread sets out on its run.
        EXPECT_EQ(s.scene.displayFlags & 1, 1);
        if (i % 10 == 0) {
            // Into the run: the stop then comes while frames are computed.
            inbox.UntilFrame(i / 10 + 1);
            CCloth3d* cloth = s.scene.FindCloth();
            for (int paint = 0; paint < 3; ++paint) {
                // A paint reads the display flags as the run goes on.
                EXPECT_EQ(s.scene.displayFlags & 1, 1);
                const int frame = cloth->Frames().CopyFrame(painted);
                EXPECT_TRUE(painted.empty() || painted.size() == size_t(cloth->vertices.GetSize()) * 3)
                    << frame;
            }
        }
        thread.Stop();
        ASSERT_EQ(thread.IsRunning(), 0);
        if (i % 100 == 99) {
            s.scene.ClearCloths();
            ASSERT_EQ(s.scene.FindCloth(), nullptr);
            MakeSheet(s.scene, s.shift, 6, 3.0f, 160.0f);
        } else {
            s.scene.FindCloth()->stepCounter = 0;  // written here, by the caller
        }
    }
}

// The messages reach the user-interface thread through its queue: the run's 16 frame
// messages and its done in order, each handled on that thread by the event loop's pump,
// while the thread's tasks and another thread's interleave without loss.
TEST(DrapeThreadTest, TheMessagesArriveOnTheUserInterfaceThread)
{
    platform::testing::TestEnv env;
    Scene s;
    const std::thread::id ui = std::this_thread::get_id();
    std::vector<int> handled;
    int elsewhere = 0, other = 0;
    CDrapeThread thread(&s.scene, [&](int m) {
        platform::PostToUiThread([&, m] {
            elsewhere += std::this_thread::get_id() != ui;
            handled.push_back(m);
        });
    });
    thread.Go();
    std::thread poster([&] {
        for (int i = 0; i < 1000; ++i)
            platform::PostToUiThread([&] { ++other; });
    });
    while (handled.empty() || handled.back() != WM_DRAPE_DONE || other < 1000)
        platform::PumpMessages();
    poster.join();
    EXPECT_EQ(handled, RunOf(16));
    EXPECT_EQ(elsewhere, 0);
    EXPECT_EQ(other, 1000);
    EXPECT_EQ(platform::RunUiThreadTasks(), 0);
}

}  // namespace
