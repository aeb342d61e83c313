// The engine nesting's commands: Place All (5233, every remaining copy of the bar's piece
// laid in rows) and the squeeze that Compact Arrangement (5213) opens while the
// compaction switch (5184) is on.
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

}  // namespace laymor
