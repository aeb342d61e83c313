// Key releases in a drop-down list control, for an owner that searches the list itself
// as the user types. While a handler is set for a control the backend leaves the typed
// characters to it (no search of its own) and passes every key release on.
#pragma once
#include <functional>

namespace platform {

class Window;

// Sets (or, with an empty function, removes) the handler of a control's key releases;
// the handler hears the released key's virtual-key code.
void SetKeyReleaseHandler(Window* control, std::function<void(int vk)> handler);
bool HasKeyReleaseHandler(const Window* control);
// The backend's (or a test's) report of a key released in the control: false when the
// control has no handler.
bool ReleaseKeyIn(Window& control, int vk);

}  // namespace platform
