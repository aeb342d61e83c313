// One box of the parts window: a picture of the piece at the scale all boxes share, its
// short label, flag letters, number and the count still to place.
#pragma once

#include "platform/gdi.h"

namespace laymor {

// Draws the box of the piece record at index into the pixel rectangle; nothing for a piece
// of no loaded style. A piece selected in the bar shows sunken and inverted.
void DrawPartBox(platform::DC& dc, const platform::Rect& box, int index);

}  // namespace laymor
