// Plot output of a placed piece's internals, of its outline walked with the notches cut
// with it, of its stops, and the plotted ruler and position marks; all through the current
// plot job (its settings are PlotJob()), in marker centimetres. Handled internals are marked by a negated kind; the caller clears the
// marks when the piece is finished.
#pragma once

#include "laymor/internals/OutlineNotches.h"
#include "laymor/marker/MarkerRecords.h"
#include "laymor/output/MarkerPlot.h"
#include "misc/DoubleRect.h"

struct PlotParms;

namespace laymor {

// The per-size tool number of a style and size: max(style, 0) x 600 + size + 1.
int PerSizeToolNumber(int styleIndex, int sizeIndex);

// The rectangle the plotted internals keep to, when on.
struct PlotClip {
    CDoubleRect box;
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

// Where the outline walk stands: the outline point it reached and how far it went along the
// segment or arc section that starts there (cm along a segment, radians on an arc).
struct PlotWalkState {
    int index = 0;
    double consumed = 0.0;
};
// The plot twins of the screen's outline walk. A segment from point i to i + 1 with the
// notches entering on it (a line to each notch's entry point, the notch, on from its exit);
// an arc section from point "from" to point "to" with its radius, drawn as arcs between its
// notches (pieces of 0.001 rad or less are skipped). Both do nothing unless the walk stands
// at their first point. piece is the placed working copy whose points are in marker
// coordinates.
void PlotOutlineSegment(PlotParms* job, const PieceRecord* piece, int i, OutlineNotchList& notches,
                        PlotWalkState& state, int withConfirmation);
void PlotOutlineArc(PlotParms* job, const PieceRecord* piece, int from, int to, double radius,
                    OutlineNotchList& notches, PlotWalkState& state, int withConfirmation);
// The whole outline of a placed working copy walked from its start (the exit of a notch that
// wraps over point 0, else point 0): its arc sections (reversed under a mirroring placement)
// and, with notches, the visible notches cut with it (punched ones by the device's notch
// command, T notches cut as slits). The caller has selected the tool.
// internals: the piece's own (in piece coordinates, placed by placement); reverseStart walks
// a closed outline the other way round. The working copy's points may be reordered.
void PlotOutlineWithNotches(PlotParms* job, PieceRecord* piece, InternalBlock* internals,
                            const PlacementTransform* placement, double sine, double cosine, int withNotches,
                            int withConfirmation, int reverseStart);
// The outline of a placed working copy cut as its cut path says: each node's stretch from its
// start, the way it runs, with its own tool (above 0) or the outline tool of toolOwner, and
// the notches on the edges it runs over; stretches the path leaves out are not cut. Without a
// path (or for an open outline, a block or a composite) the whole outline from its start, as
// PlotOutlineWithNotches walks it with toolOwner's outline tool. The pen is lifted after each
// stretch; the working copy is left as it was given.
void PlotOutlineCuts(PlotParms* job, PieceRecord* piece, const CutSegment* chain, InternalBlock* internals,
                     const PlacementTransform* placement, double sine, double cosine, int withNotches,
                     const PieceRecord* toolOwner);
// The outline tool of a piece: its own layer's tool, else the knife.
void SelectOutlineTool(PlotParms* job, const PieceRecord* piece);
// Clears the handled marks of a piece's internals, its contours' and its holes' included.
void ClearPlotMarks(PieceRecord* piece);

// A ruler along the length from x0 to x1 whose top is at y; a mark lettered A.. by index.
void PlotRuler(PlotParms* job, double x0, double x1, double y, int textMode);
void PlotPositionMark(PlotParms* job, double x, double y, int index, int toTheRight, int textMode);
void PlotPositionMarks(PlotParms* job, double low, double high, double y, int count, const double* starts,
                       const double* ends, int textMode);

}  // namespace laymor
