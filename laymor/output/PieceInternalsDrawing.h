// Drawing the internal objects of a piece (buttons, lines, texts, circles, arcs, the grain
// line, dart points, pleats, internal contours and the notches not drawn into the outline)
// through the board transform. The caller selects the pen; texts and pleats take the text
// colour.
#pragma once

#include <functional>

#include "laymor/internals/InternalsChange.h"
#include "laymor/marker/MarkerRecords.h"
#include "platform/gdi.h"

namespace laymor {

void DrawPieceInternals(platform::DC& dc, PieceRecord* piece, PlacementTransform* transform,
                        platform::Color textColor);
void DrawPieceInternalsSinCos(platform::DC& dc, PieceRecord* piece, PlacementTransform* transform,
                              platform::Color textColor, double sine, double cosine);

// Strokes in marker coordinates, for the screen and for plots alike.
struct StrokeSink {
    std::function<void(double x, double y)> move, line;
};
// A placed grain line from (x0, y0) to (x1, y1): its half arrows and the cross of the
// piece's rotation allowance.
void GrainLineStrokes(const PieceRecord* piece, double x0, double y0, double x1, double y1,
                      const StrokeSink& sink);
// The two legs of a placed dart point; a leg longer than twice `DefaultNotchDepth` only
// that far at each of its ends.
void DartLegStrokes(const InterfacePoint& apex, const InterfacePoint& end1, const InterfacePoint& end2,
                    const StrokeSink& sink);

}  // namespace laymor
