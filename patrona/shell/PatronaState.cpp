#include "patrona/shell/PatronaState.h"

#include "platform/StateReset.h"

// Every global, state struct and hook table registers its reset where it is defined
// (platform/StateReset.h): only what the program links has state to reset.
void ResetPatronaState() { platform::ResetRegisteredState(); }
