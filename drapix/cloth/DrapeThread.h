#pragma once
// The drape simulation's worker thread: it waits for go, pause and quit, runs the
// scene's cloth up to 50 frames per go, and tells the view by posted messages when
// three more frames are ready and when a run has ended. Every signal and the running
// state live under one mutex, so a stop returns only once the thread has let go of
// the cloth.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class CSceneGraph;

constexpr int WM_DRAPE_DONE = 0x4D1;
constexpr int WM_DRAPE_FRAME = 0x4D2;

class CDrapeThread {
public:
    // Called on the simulation thread with WM_DRAPE_FRAME or WM_DRAPE_DONE; it must
    // only hand the message over (to the user-interface thread's queue).
    using PostMessage = std::function<void(int message)>;

    static constexpr int kFramesPerRun = 50;

    CDrapeThread(CSceneGraph* scene, PostMessage post);
    CDrapeThread(const CDrapeThread&) = delete;
    CDrapeThread& operator=(const CDrapeThread&) = delete;
    // Quit.
    ~CDrapeThread();

    // Starts a run; the run counts as started from here on, so a Stop that follows
    // at once waits for it (or takes the go back before the thread has seen it).
    void Go();
    // Ends a run after its current frame (a go not yet begun is taken back); nothing
    // outside a run.
    void Pause();
    // Pause, then wait until the thread no longer touches the cloth.
    void Stop();
    // Ends the thread after the current frame, without WM_DRAPE_DONE, and waits for
    // it; the thread-ended state is then set.
    void Quit();

    int IsRunning() const { return running.load(); }
    int HasEnded() const;

    // Called on the simulation thread after each frame with its number (for tests that
    // must act in the middle of a run).
    std::function<void(int frame)> afterFrame;

private:
    void WaitLoop();
    int RunFrames();
    // The events seen after a frame: 1 for pause, -1 for quit, 0 for none.
    int PollEvents();
    void EndRun();

    CSceneGraph* scene;
    PostMessage post;
    mutable std::mutex lock;
    std::condition_variable changed;
    bool goEvent = false;
    bool pauseEvent = false;
    bool quitEvent = false;
    bool ended = false;
    bool inRun = false;  // the thread has taken a go and may touch the cloth
    std::atomic<int> running{0};
    std::jthread thread;
};
