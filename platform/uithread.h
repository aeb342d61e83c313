#pragma once
// Tasks handed to the user-interface thread from any other thread (a worker's "frame
// ready" and "done"). They queue here; the backend's event loop runs them, the Qt
// backend woken by a queued call, the headless one from PumpMessages.

#include <functional>

namespace platform {

// Thread-safe: queues the task for the user-interface thread.
void PostToUiThread(std::function<void()> task);
// Runs the tasks queued so far, in order, on the calling thread (the user-interface
// thread); the number run. Tasks posted while they run wait for the next call.
int RunUiThreadTasks();
// The backend's wake-up, called on the posting thread after a task is queued; an empty
// one leaves the tasks for the next pump.
void SetUiThreadWaker(std::function<void()> wake);
// Drops the tasks queued and not yet run; the number dropped. A test's end: what its
// windows and writes posted is not the next test's to show.
int DropUiThreadTasks();

}  // namespace platform
