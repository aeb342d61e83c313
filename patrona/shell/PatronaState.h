#pragma once
// Patrona's program state as a whole: the design, the view, tool state, hook tables,
// design stream state and caches. Start-up and tests begin from ResetPatronaState().

// Puts every global of the program back to its start value and uninstalls every hook:
// every reset registered with VELMORA_STATE_RESET, VELMORA_STATE_STRUCT or
// VELMORA_HOOK_TABLE, in stage order. A new global registers its reset beside it.
void ResetPatronaState();
