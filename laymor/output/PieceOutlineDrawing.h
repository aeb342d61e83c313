// Drawing the outline of one piece: its own outline (the buffered one of a buffered piece),
// the net outline, the holes, the arc sections and the notches cut with the outline, and
// composite pieces. The caller selects the pen; everything is drawn in world coordinates
// through the board transform.
#pragma once

#include "laymor/internals/OutlineNotches.h"
#include "laymor/marker/MarkerRecords.h"
#include "laymor/marker/PieceGeometry.h"
#include "platform/gdi.h"

namespace laymor {

// Display-flag bits the drawing reads.
enum ShowModeBit : unsigned {
    ShowOriginalContour = 0x1,
    ShowBufferedContour = 0x2,
    ShowNotches = 0x100,
    ShowNotchNumbers = 0x400,
    ShowSew = 0x40000,
    ShowDraw = 0x100000,
    ShowCutPunch = 0x200000,
};

// The arc sections an outline walk follows: the piece's own, reversed and renumbered for a
// closed outline under a mirroring placement (its points run backwards there).
void WalkArcList(const PieceRecord* piece, const PlacementTransform* transform, ArcBlock& out);
// The sections of a closed outline of pointCount points renumbered for the points taken in
// reverse order (point i becomes point (n - i) mod n); reverseTurn also turns each arc's
// direction, for an outline that is walked backwards rather than mirrored.
void ReverseArcList(ArcBlock& arcs, int pointCount, bool reverseTurn);

// The world size of 2 board pixels: the smaller of its horizontal and vertical extents.
double TwoPixelWorldSize();

void DrawPieceContours(platform::DC& dc, PieceRecord* piece, PlacementTransform* transform, int withNotches,
                       platform::Color textColor, int drawAll);
void DrawPieceContoursSinCos(platform::DC& dc, PieceRecord* piece, PlacementTransform* transform,
                             int withNotches, platform::Color textColor, double sine, double cosine,
                             int drawAll);
// The full outline with its arcs and outline notches, then its holes with their internals.
void DrawPieceOutline(platform::DC& dc, PieceRecord* piece, PlacementTransform* transform, int withNotches,
                      platform::Color textColor);
void DrawPieceOutlineSinCos(platform::DC& dc, PieceRecord* piece, PlacementTransform* transform,
                            int withNotches, platform::Color textColor, double sine, double cosine);
void DrawCompositePiece(platform::DC& dc, ComponentBlock* components, int count);
// Lines through the points; closed when closeMode is positive, or negative and the outline
// is not open.
void DrawOutlinePolyline(platform::DC& dc, const PieceRecord* piece, int closeMode);
void ClipToRect(platform::DC& dc, const platform::Rect& rect);

// One notch where it interrupts the outline, from its entry point; the pen ends on its exit.
void DrawOutlineNotch(platform::DC& dc, const OutlineNotch& notch, platform::Color textColor);

// The centre of the circle through three points; 0 (the second point given) when they lie
// on a line.
int CircleThroughPoints(double x1, double y1, double x2, double y2, double x3, double y3, double* cx,
                        double* cy);

}  // namespace laymor
