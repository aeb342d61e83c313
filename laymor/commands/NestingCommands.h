// The nesting commands: Place All (5233, every remaining copy of the bar's piece laid in
// rows), the squeeze that Compact Arrangement (5213) opens while the compaction switch
// (5184) is on, the start of a run by the method chosen (the Standard strip nesting with or
// without Quick, or Pavro when Stripe Adjust is on with a stripe repeat), and
// "A&utoNesting to Separate Blocks..." (nesting into boxes).
#pragma once

#include "laymor/commands/MarkerCommands.h"

namespace laymor {

int CmdPlaceAllInRows(const CommandCall& call);
// Place All's menu state: pieces are selected in the bar, none a composite, and one of them
// still has copies to place.
bool PlaceAllAvailable();
// The squeeze dialog when the switch is on; false when the switch is off (the compact
// arrangement runs instead).
bool SqueezeInsteadOfCompact(const CommandCall& call);

// Called by the nesting commands once the busy state is 1: starts the own strip nesting or
// Pavro (busy state 5) for the command. 0 when the run did not start (busy state 0 again).
int StartChosenNesting(MarkerCommandId id, int selectionRun);

// 5222: the "AUTO_BLOCKS" dialog, then the marker cleared and nested into boxes.
int CmdNestIntoBoxes(const CommandCall& call);

}  // namespace laymor
