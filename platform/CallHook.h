#pragma once
// A hook slot is a std::function that a higher layer installs at start-up; a slot nobody
// installed does nothing, or gives the caller's fallback.

#include <functional>
#include <utility>

namespace platform {

// Calls a hook when it is installed; the default result otherwise.
template <class R, class... A, class... Args>
R CallHook(const std::function<R(A...)>& hook, R fallback, Args&&... args)
{
    return hook ? hook(std::forward<Args>(args)...) : fallback;
}
template <class... A, class... Args>
void CallHook(const std::function<void(A...)>& hook, Args&&... args)
{
    if (hook)
        hook(std::forward<Args>(args)...);
}

}  // namespace platform
