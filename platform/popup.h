// Top-level pop-up windows (splash pictures): their style, and waiting for events while
// one shows without the program's event loop.
#pragma once
#include <cstdint>
#include <functional>

namespace platform {

// Window style of a top-level window shown without a title bar.
inline constexpr uint32_t kStylePopup = 1u << 11;

// Waits until something happens (input, a timer) or maxMs have passed, handles what came,
// and returns the milliseconds that passed. Without a handler it handles what is pending
// and returns maxMs.
int WaitMessage(int maxMs);
// Installed by a backend. The headless one lets the time pass at once: it fires the
// running timers and returns maxMs.
void SetWaitMessageHandler(std::function<int(int maxMs)> handler);

}  // namespace platform
