#pragma once
// The add-buttons tool (mode 43): a row of buttons on the current piece between two
// clicked ends, equally spaced, optionally on the ends and continuing beyond them. The
// spacing is worked out in every size, so a row between graded points follows them.

#include <string>
#include <vector>

#include "patrona/grading/PointPosition.h"

class Celement;
class Cspecial_list;

constexpr int ToolModeAddButtons = 43;

// A press of the tool (board pixels); flags 8 is Control.
void AddButtonsTool(unsigned flags, int x, int y, int second);
// The second click: the other end, the dialog and the row.
void AddButtonsBetween(int x, int y, bool control);
// One button at a position graded in every size, appended to the piece; the display
// shows buttons of its kind from then on. The button appended, or null.
Cspecial_list* AddButtonAtPosition(Celement& piece, const CPointPosition& position, double size, int code,
                                   int layer, const std::string& name);

// Where the buttons of a row go, in every size: the ends (when asked), then `between`
// buttons from the second end back towards the first, then those beyond the first end
// and beyond the second, all at the step (second - first) / (between + 1) of each size.
struct CButtonRowCounts {
    int between = 1, beyondFirst = 0, beyondSecond = 0;
    bool onFirst = false, onSecond = false;
};
std::vector<CPointPosition> ButtonRowPositions(const CPointPosition& first, const CPointPosition& second,
                                               const CButtonRowCounts& counts);

void InstallAddButtonsTool();
