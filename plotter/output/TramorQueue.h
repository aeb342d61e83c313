// Handing a finished plot file to an output program: a line in the queue file of the
// output manager Tramor, or jobs in the queue folder of the output control QMX, as the
// Plotter key UseQMX says.
#pragma once
#include <string>

#include "plotter/output/DoPrintParms.h"

namespace platform {
class Window;
}

// Result codes of the Tramor road.
enum : int {
    kTramorNoQueue = -3,       // no Tramor settings file, or the plotter has no queue name
    kTramorCannotCreate = -4,  // the queue file cannot be created
    kTramorBusy = -6,          // another program holds the queue file
    kTramorShortHeader = -7,   // the queue file is shorter than its header
    kTramorNoDefault = -8,     // no default plotter
    kTramorException = -9,     // the append failed on the way (a read or write error)
    kTramorUnsafeName = -10,   // the plot file's path holds a double quote or a control character
};

// Routes the request's plot file. Tramor road: 0, or a negative code after its message.
// QMX road: 1 on success, 0 on failure. window owns the messages and gives their caption.
int om_append_plot_file(DoPrintParms* request, platform::Window* window);
// The same for a run with nobody at the screen: no message box. True when the plot file
// was handed over; otherwise false with the reason in failure. note gets what was to be
// told beside a hand-over that went through (the output manager's program not found).
bool HandOverPlotFile(DoPrintParms* request, std::string* failure, std::string* note);
// While HandOverPlotFile runs, a message the hand-over (the output manager's or QMX's)
// would show in a box is kept for its caller instead: true then, false when it is to be
// shown.
bool HoldHandOverMessage(const std::string& text);
// True when plots go to the output control QMX (the Plotter key UseQMX other than "Yes"):
// its road reports a plot it took no job of by om_append_plot_file's 0 alone, without a
// word, and the caller tells the user.
bool PlotsGoToQmx();

// The plotter names of a Tramor settings file: -1 when it cannot be read, else 0 with
// PltrName of the sections "Pltr1" to "Pltr8" (empty when missing, at most 15 characters).
int om_get_devname_list(const char* path, char names[8][16]);

// The test of one top-level window's title for the window search: on a match (the first
// 15 characters, without regard to case) the window is remembered in TramorWindowFound
// and the search stops (0); otherwise it goes on (1).
int checkWindowCmdLine(const std::string& windowTitle, const char* title);
// The window the last search found, empty when none.
const std::string& TramorWindowFound();

// How long one attempt waits for another program's append to the queue file before it
// reports the file busy (5 seconds; tests shorten it).
void SetTramorQueueWait(int milliseconds);

// One attempt of the Tramor road: 0 or a negative code, without a message.
int AppendToTramorQueue(DoPrintParms* request, platform::Window* window, const std::string& caption);

// The path as the queue line writes it: absolute, without its drive, and in double
// quotes when it is no short (8.3) path.
std::string TramorQueuePath(const std::string& plotFile);
