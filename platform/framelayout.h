// The arrangement of a frame's tool bars and docking bars (shown or hidden, docked where,
// floating) as text to keep between runs, and put back. The frame's own record is which
// tool bars show; a GUI backend adds where the user moved the bars.
#pragma once
#include <functional>
#include <string>

namespace platform {

class FrameWindow;

std::string SaveFrameLayout(FrameWindow& frame);
// False (and nothing changed) when the text is not a layout.
bool RestoreFrameLayout(FrameWindow& frame, const std::string& layout);

struct FrameLayoutBackend {
    std::function<std::string(FrameWindow&)> save;
    std::function<bool(FrameWindow&, const std::string&)> restore;
};
void SetFrameLayoutBackend(FrameLayoutBackend backend);

}  // namespace platform
