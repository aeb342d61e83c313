// Drawing the outline of one piece: its own outline (the buffered one of a buffered piece),
// the net outline, the holes, the arc sections and the notches cut with the outline, and
// composite pieces. The caller selects the pen; everything is drawn in world coordinates
// through the board transform.
#pragma once

#include <cmath>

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

// An arc section of an outline walk from point p1 to point p2 with its signed radius (above 0
// clockwise): its centre, the angles of both ends (the end brought into the section's turn),
// the angle swept, |radius| and the turn (-1 clockwise, 1 counter-clockwise). Parameters along
// the section are angles from its start, a1 + turn x parameter.
struct OutlineArcSweep {
    double cx = 0, cy = 0, a1 = 0, a2 = 0, sweep = 0, r = 0, turn = 1;
};
OutlineArcSweep OutlineArcSweepOf(double x1, double y1, double x2, double y2, double radius);

// Walks an outline's segments and arc sections in order, as the drawing and the plot do:
// segment(i) for each straight segment from point i, arc(from, to, radius) for an arc
// section, whose points are taken as straight segments when its radius is too small for its
// chord. The arc sections are piece->arcs (the walk's list).
// straightRun(i, limit), where given, is offered the straight segments from point i up to
// the next arc section (or the end) first: it takes what it can and answers the point it
// reached (i when it took none).
template <class Segment, class Arc, class Run>
void WalkOutlineSections(const PieceRecord* piece, Segment&& segment, Arc&& arc, Run&& straightRun)
{
    const int n = piece->pointCount;
    const int segments = piece->isOpen ? n - 1 : n;
    int position = 0, from = -2, to = -2;
    double radius = 0.0;
    GetNextArcSection(piece, piece->arcs, &position, &from, &to, &radius);
    for (int i = 0; i < segments;) {
        if (from >= 0 && i == from) {
            const InterfacePoint& p1 = piece->points[static_cast<std::size_t>(from)];
            const InterfacePoint& p2 = piece->points[static_cast<std::size_t>(to % n)];
            if (2.0 * std::fabs(radius) >= Distance(p1, p2) - 0.001) {
                arc(from, to, radius);
            } else {
                for (int j = from; j < to; ++j)
                    segment(j);
            }
            if (to >= n || to == 0)
                break;
            i = to;
            GetNextArcSection(piece, piece->arcs, &position, &from, &to, &radius);
            continue;
        }
        const int reached = straightRun(i, from > i ? from : segments);
        if (reached > i) {
            i = reached;
            continue;
        }
        segment(i);
        ++i;
    }
}
template <class Segment, class Arc>
void WalkOutlineSections(const PieceRecord* piece, Segment&& segment, Arc&& arc)
{
    WalkOutlineSections(piece, segment, arc, [](int i, int) { return i; });
}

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
