// The first pane of the status bar (the marker's statistics, the batch prefix, the
// progress of long runs) and the window title with the current marker file.
#pragma once

#include <string>

namespace platform {
class FrameWindow;
}

namespace laymor {

struct StatusLineState {
    // A progress percent set by running operations (-1 none), whether the bar shows its
    // progress control, and the seconds of the running nesting.
    int StatusProgress = -1;
    int StatusProgressShown = 0;
    long NestingSeconds = 0;
};
StatusLineState& StatusLine();

// The statistics fields chosen by the status-line flags into out; usedLength (when given)
// gets the used marker length. Returns the progress percent.
int MarkerStatusText(std::string& out, int forStatusBar, double* usedLength);
// Shows the statistics in pane 0 of the frame's status bar (the main frame's when none is
// given); the used marker length, 0 when nothing was computed.
double UpdateStatusLine(platform::FrameWindow* frame = nullptr);

// Stores the marker's file as a full path (empty: untitled) and sets the title. A path
// longer than the system takes is refused, leaving the marker untitled (false), never
// stored cut.
bool SetMarkerFilePath(const std::string& path);
// The file's name (or "(Untitled)"), " - " and the application's name.
std::string MarkerWindowTitle();

}  // namespace laymor
