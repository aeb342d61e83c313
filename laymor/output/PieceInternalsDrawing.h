// Drawing the internal objects of a piece (buttons, lines, texts, circles, arcs, the grain
// line, dart points, pleats, internal contours and the notches not drawn into the outline)
// through the board transform. The caller selects the pen; texts and pleats take the text
// colour.
#pragma once

#include "laymor/internals/InternalsChange.h"
#include "laymor/marker/MarkerRecords.h"
#include "platform/gdi.h"

namespace laymor {

void DrawPieceInternals(platform::DC& dc, PieceRecord* piece, PlacementTransform* transform,
                        platform::Color textColor);
void DrawPieceInternalsSinCos(platform::DC& dc, PieceRecord* piece, PlacementTransform* transform,
                              platform::Color textColor, double sine, double cosine);

}  // namespace laymor
