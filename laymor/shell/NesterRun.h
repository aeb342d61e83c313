// The outside nester from the program: the link's slots (messages, the pump, the status
// line) and the nesting methods External (3) and External with Quick (4) of command 303.
#pragma once

namespace laymor {

void InstallNesterLinkSlots();
// The nesting method asks for the outside nester.
bool OutsideNesterChosen();
// One run of the outside nester with the settings' efficiency and time; its result.
int RunOutsideNester();
// The running nester's progress (1..99), -1 without one.
int OutsideNesterProgress();

}  // namespace laymor
