// The outside nester from the program: the link's slots (messages, the pump, the status
// line) and the nesting methods External (3) and External with Quick (4) of command 303.
#pragma once

#include <string>

#include "laymor/nesting/NesterLink.h"

namespace laymor {

void InstallNesterLinkSlots();
// What a run returns when every piece is placed: the nester is not started, a message says so.
constexpr int kNothingLeftForNester = -2;
// One run of the outside nester with the settings' efficiency and time; its result.
int RunOutsideNester();
// One run with the mode, efficiency target (percent) and time limit given (the batch's).
int RunOutsideNester(int quick, int efficiency, int time);
// The pieces still to place as the nester's input DXF: a block "NESTER <n>" with the outline
// of piece n of the table (from 1, centimetres) and an INSERT for every copy to place. False
// when nothing is to place or the file cannot be written.
bool WriteNesterInputDxf(const std::string& path);
// The nester's result DXF (an INSERT of block "NESTER <n>" places piece n of the table,
// from 1) put in place of the marker's items when every piece is the marker's and none
// overlaps or leaves the marker: 1; else the marker as it was, a message, 0.
int ImportNesterResult(const std::string& path);
// The running nester's progress (1..99), -1 without one.
int OutsideNesterProgress();

}  // namespace laymor
