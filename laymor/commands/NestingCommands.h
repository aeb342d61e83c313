// The commands of the program's own nestings: the start of a nesting run by the method
// chosen (the Standard strip nesting with or without Quick, or Pavro when Stripe Adjust is
// on with a stripe repeat), and "A&utoNesting to Separate Blocks..." (nesting into boxes).
#pragma once

#include "laymor/commands/MarkerCommands.h"

namespace laymor {

// Called by the nesting commands once the busy state is 1: starts the own strip nesting or
// Pavro (busy state 5) for the command. 0 when the run did not start (busy state 0 again).
int StartChosenNesting(MarkerCommandId id, int selectionRun);

// 5222: the "AUTO_BLOCKS" dialog, then the marker cleared and nested into boxes.
int CmdNestIntoBoxes(const CommandCall& call);

}  // namespace laymor
