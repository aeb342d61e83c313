#include "drapix/cloth/DrapeThread.h"

#include <chrono>

#include "drapix/cloth/ClothSolver.h"
#include "drapix/scene/SceneGraph.h"

namespace {
void Nap() { std::this_thread::sleep_for(std::chrono::milliseconds(10)); }
}  // namespace

CDrapeThread::CDrapeThread(CSceneGraph* scene_, PostMessage post_) : scene(scene_), post(std::move(post_))
{
    thread = std::jthread([this] { WaitLoop(); });
}

CDrapeThread::~CDrapeThread() { Quit(); }

void CDrapeThread::Go()
{
    std::lock_guard<std::mutex> hold(lock);
    if (ended)
        return;
    // The cloth shows as springs while it runs; set here, on the caller's thread, which
    // is the one that paints the flags.
    scene->displayFlags |= 1;
    running = 1;
    goEvent = true;
    changed.notify_all();
}

void CDrapeThread::Pause()
{
    std::lock_guard<std::mutex> hold(lock);
    if (inRun) {
        pauseEvent = true;
        changed.notify_all();
    } else if (goEvent) {
        // The run has not begun: it does not.
        goEvent = false;
        running = 0;
    }
}

void CDrapeThread::Stop()
{
    std::unique_lock<std::mutex> hold(lock);
    // A go the thread has not taken yet is taken back (one during a run is passed
    // over by the run anyway).
    goEvent = false;
    if (!inRun) {
        running = 0;
        return;
    }
    pauseEvent = true;
    changed.notify_all();
    changed.wait(hold, [this] { return !inRun || ended; });
    running = 0;
    // A pause that came after the run's last frame is dropped with the run.
    pauseEvent = false;
}

void CDrapeThread::Quit()
{
    {
        std::lock_guard<std::mutex> hold(lock);
        quitEvent = true;
        changed.notify_all();
    }
    if (thread.joinable() && thread.get_id() != std::this_thread::get_id())
        thread.join();
}

int CDrapeThread::HasEnded() const
{
    std::lock_guard<std::mutex> hold(lock);
    return ended;
}

void CDrapeThread::WaitLoop()
{
    for (;;) {
        {
            std::unique_lock<std::mutex> hold(lock);
            changed.wait(hold, [this] { return goEvent || pauseEvent || quitEvent; });
            // The order of the wait list: go, pause, quit.
            if (goEvent) {
                goEvent = false;
                inRun = true;
            } else if (pauseEvent) {
                pauseEvent = false;
                continue;
            } else {
                break;
            }
        }
        if (RunFrames() < 0)
            break;
    }
    std::lock_guard<std::mutex> hold(lock);
    running = 0;
    ended = true;
    changed.notify_all();
}

int CDrapeThread::PollEvents()
{
    std::lock_guard<std::mutex> hold(lock);
    if (quitEvent)
        return -1;  // left set for the wait loop
    goEvent = false;
    if (pauseEvent) {
        pauseEvent = false;
        return 1;
    }
    return 0;
}

void CDrapeThread::EndRun()
{
    {
        std::lock_guard<std::mutex> hold(lock);
        // A go that came in after the last frame starts the next run: the run stays
        // marked as started for a stop that comes before it.
        inRun = false;
        if (!goEvent)
            running = 0;
        changed.notify_all();
    }
}

int CDrapeThread::RunFrames()
{
    CCloth3d* cloth = scene->FindCloth();
    if (!cloth) {
        EndRun();
        if (post)
            post(WM_DRAPE_DONE);
        return 0;
    }
    CClothSolver& solver = cloth->Solver();
    // A solver that refuses its parameters runs nothing; its frames fail at once.
    solver.StartRun(kFramesPerRun);
    for (int k = 1; k <= kFramesPerRun; ++k) {
        scene->RunClothFrame(0);
        if (afterFrame)
            afterFrame(k);
        const int event = PollEvents();
        if (event < 0) {
            EndRun();
            return -1;
        }
        if (k % 3 == 0 && post) {
            post(WM_DRAPE_FRAME);
            Nap();
        }
        if (event > 0)
            break;
    }
    // In its last 15 % the solver settles: two more frames with no step total.
    if (solver.totalSteps > 0 && solver.stepCount * 100 >= solver.totalSteps * 85) {
        solver.totalSteps = 0;
        scene->RunClothFrame(0);
        scene->RunClothFrame(0);
    }
    EndRun();
    if (post)
        post(WM_DRAPE_DONE);
    return 1;
}
