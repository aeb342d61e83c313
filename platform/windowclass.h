// Window classes by name: a program registers the kind of window a name makes and the
// cursor it starts with, and code that knows only the name makes one.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/cursor.h"
#include "platform/ui.h"

namespace platform {

struct WindowClass {
    std::string name;
    // The cursor the class shows; none for a window that sets its own on every move.
    std::optional<Cursor> cursor;
    // The window the class makes (not yet created); none: the caller's plain window.
    std::function<std::unique_ptr<Window>()> make;
};

// Registers (or replaces) a class; false for an empty name.
bool RegisterWindowClass(WindowClass cls);
void UnregisterWindowClass(const std::string& name);
const WindowClass* FindWindowClass(const std::string& name);

}  // namespace platform
