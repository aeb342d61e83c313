#pragma once
// The choice of the made-to-measure views' font.
#include "renderix/devices/LogFont.h"

// Shows the font dialog on the description; on OK the choice is written back and kept
// in the settings ([Settings] Fonts) and 1 returned; 0 on cancel, nothing changed.
int ChangeFont(LOGFONT& font);
