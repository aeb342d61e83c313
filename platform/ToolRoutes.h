// A board's handlers by tool mode: the one shape in which a program hands a board event to
// the tool of the current mode. There is one entry for each mode up to the highest; a mode
// without a handler ignores the event, so the caller carries on with what the board does
// itself. A handler is anything callable that tests true when set (a function pointer, a
// std::function).
//
// A hook table may hold one (tools living above the board install their entries); the
// hook-slot check lists its entries as a dispatch array, never as empty slots.
#pragma once

#include <cstddef>
#include <utility>

namespace platform {

template <class Handler, int HighestMode>
struct ToolRoutes {
    static_assert(HighestMode >= 0, "modes count from 0");
    static constexpr std::size_t kEntries = static_cast<std::size_t>(HighestMode) + 1;

    // Every entry empty (a constructor, not a member initialiser: a table holding routes must
    // still reset with `= {}`).
    ToolRoutes() : by{} {}

    Handler by[kEntries];

    Handler& operator[](int mode) { return by[static_cast<std::size_t>(mode)]; }
    const Handler& operator[](int mode) const { return by[static_cast<std::size_t>(mode)]; }

    // The handler of the mode; null when the mode is out of range or has none.
    const Handler* Find(int mode) const
    {
        if (mode < 0 || mode > HighestMode || !by[static_cast<std::size_t>(mode)])
            return nullptr;
        return &by[static_cast<std::size_t>(mode)];
    }

    // Runs the mode's handler with the arguments: true when there was one.
    template <class... Args>
    bool Route(int mode, Args&&... args) const
    {
        const Handler* h = Find(mode);
        if (h == nullptr)
            return false;
        (*h)(std::forward<Args>(args)...);
        return true;
    }
};

template <class T>
struct IsToolRoutes {
    static constexpr bool value = false;
};
template <class Handler, int HighestMode>
struct IsToolRoutes<ToolRoutes<Handler, HighestMode>> {
    static constexpr bool value = true;
};

}  // namespace platform
