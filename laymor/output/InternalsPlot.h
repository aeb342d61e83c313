// Plot output of a placed piece's internals, of the notches cut with its outline and of its
// stops, and the plotted ruler and position marks; all through the current plot job, in
// marker centimetres. Handled internals are marked by a negated kind; the caller clears the
// marks when the piece is finished.
#pragma once

#include "laymor/internals/OutlineNotches.h"
#include "laymor/marker/MarkerRecords.h"

struct PlotParms;

namespace laymor {

// What the plot command sets for a job before it sends the pieces.
struct PlotJobSettings {
    int stripeNumbers = 0;     // stripe adjust numbers at the object, on every device
    int moveBeforeStop = 0;    // stops move to their position first
    int notchOverCut = 0;      // notches and outline lines with the device's overcut
    int cutOnly = 0;           // nothing that is only drawn
    int dartPointsCut = 0;     // dart legs cut with the knife
    int tiNotchesAsLines = 1;  // T and I notches as lines of the outline walk
};
PlotJobSettings& PlotJob();

enum PlotToolCode : int {
    ToolCut = 250,
    ToolDragKnife = 260,
    ToolPunch = 270,
    ToolDrill = 275,
    ToolSecondDrill = 278,
    ToolSew = 290,
    ToolPen = 299,
};

// The tool an internal is sent with.
int PlotToolOfInternal(const InternalObject& o);
// The per-size tool number of a style and size: max(style, 0) x 600 + size + 1.
int PerSizeToolNumber(int styleIndex, int sizeIndex);

struct PlotClip {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int on = 0;
};

void PlotPieceInternals(PlotParms* job, PieceRecord* piece, InternalBlock* internals,
                        const PlacementTransform* placement, int defaultTool, int drawOnly, int toolsPerSize,
                        int textJustify, int passMask, int* partPending, int cutTimeGroup, double sine,
                        double cosine, const PlotClip& clip, int startReverse);
void PlotInternalStops(PlotParms* job, PieceRecord* piece, InternalBlock* internals,
                       const PlacementTransform* placement, int withConfirmation, int defaultTool,
                       int toolsPerSize, int cutTimeGroup, double sine, double cosine, const PlotClip& clip);
// One notch where the outline walk reaches it: from the point the walk left the outline to
// its end point on the outline.
void PlotOutlineNotch(PlotParms* job, int index, OutlineNotchList& notches, int withConfirmation);

// A ruler along the length from x0 to x1 whose top is at y; a mark lettered A.. by index.
void PlotRuler(PlotParms* job, double x0, double x1, double y, int textMode);
void PlotPositionMark(PlotParms* job, double x, double y, int index, int toTheRight, int textMode);
void PlotPositionMarks(PlotParms* job, double low, double high, double y, int count, const double* starts,
                       const double* ends, int textMode);

}  // namespace laymor
