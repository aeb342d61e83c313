#include "platform/uithread.h"

#include <mutex>
#include <vector>

namespace platform {
namespace {

struct Queue {
    std::mutex lock;
    std::vector<std::function<void()>> tasks;  // allocated only under the lock
    std::function<void()> wake;
};

Queue& Q()
{
    static Queue q;
    return q;
}

}  // namespace

void PostToUiThread(std::function<void()> task)
{
    Queue& q = Q();
    std::lock_guard<std::mutex> hold(q.lock);
    q.tasks.push_back(std::move(task));
    // Under the lock: a backend that clears its waker on the way out is never called
    // after it has gone.
    if (q.wake)
        q.wake();
}

int RunUiThreadTasks()
{
    std::vector<std::function<void()>> now;
    {
        Queue& q = Q();
        std::lock_guard<std::mutex> hold(q.lock);
        now.swap(q.tasks);
    }
    for (std::function<void()>& task : now)
        task();
    return int(now.size());
}

int DropUiThreadTasks()
{
    std::vector<std::function<void()>> dropped;
    {
        Queue& q = Q();
        std::lock_guard<std::mutex> hold(q.lock);
        dropped.swap(q.tasks);
    }
    return int(dropped.size());
}

void SetUiThreadWaker(std::function<void()> wake)
{
    Queue& q = Q();
    std::lock_guard<std::mutex> hold(q.lock);
    q.wake = std::move(wake);
}

}  // namespace platform
