#pragma once
// The contour segment buffer drawn in the preview control of its settings dialog.

#include "platform/types.h"

namespace platform {
class DC;
}

// The control's client rectangle filled with the board's background colour, cut to a
// square from its top left; the buffer fitted in with an 8-pixel margin, a cross marking
// its first point; with the grading pasted every size in its colour, the base size last;
// with the notches pasted, their symbols.
void DrawContourSegmentPreview(platform::DC& dc, const platform::Rect& client);
