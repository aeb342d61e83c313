// Drawing the internal objects of a piece (buttons, lines, texts, circles, arcs, the grain
// line, dart points, pleats, internal contours and the notches not drawn into the outline)
// through the board transform. The caller selects the pen; texts and pleats take the text
// colour.
#pragma once

#include "laymor/marker/MarkerRecords.h"
#include "platform/gdi.h"

namespace laymor {

void DrawPieceInternals(platform::DC& dc, PieceRecord* piece, PlacementTransform* transform,
                        platform::Color textColor);
void DrawPieceInternalsSinCos(platform::DC& dc, PieceRecord* piece, PlacementTransform* transform,
                              platform::Color textColor, double sine, double cosine);

// The drill position of a dart point with apex a and leg ends e1, e2. side 0 or 1 turns the
// distance to one side of the dart and sets a degenerate dart's point off its leg; -1 (the
// drawing) does neither, and a degenerate dart gives the apex.
void GetDartDrillPoint(const InterfacePoint& apex, const InterfacePoint& end1, const InterfacePoint& end2,
                       double distance, InterfacePoint* out, int side);

}  // namespace laymor
