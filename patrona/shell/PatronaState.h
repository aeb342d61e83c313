#pragma once
// Patrona's program state as a whole: the design, the view, tool state, hook tables,
// design stream state and caches. Start-up and tests begin from ResetPatronaState().

// Puts every global of the program back to its start value and uninstalls every hook.
// A new global or hook table of any Patrona folder gets its reset call in here.
void ResetPatronaState();
