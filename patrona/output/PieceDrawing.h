#pragma once
// Drawing one pattern piece, for one size or every shown size, through a view transform
// (the board's off-screen paint, the preview picture, the piece report) or on a device
// target (the board's direct paint, the printer, clipboard pictures, print cells, and the
// plotter while a plot job runs). Both walk the sizes in one order (the base size last,
// on top of the others), draw a size whose outline repeats the next drawn one only once,
// and call the marks of points, notches, the label block and the internal objects.

#include "misc/Point.h"
#include "patrona/internals/SpecialDrawing.h"
#include "patrona/piece/DrawTarget.h"

class CContourPath;
class CContourPoint;
class CDrawTarget;
class Celement;
class CViewTransform;

// The size drawn after the current one in this drawing, or -1 when the current size is
// the last one drawn or only one size is drawn.
inline int& NextDrawnSize() { return NestNextSize(); }

// The flags of both forms. fineCurves hands each size's path the curve step 0.1 for
// picture output.
struct CPieceDrawFlags {
    int allSizes = 1;
    int onlyShown = 1;
    int drawPoints = 1;
    int size = -1;
    int drawInternals = 1;
    int cull = 1;
    int drawLabels = 1;
    const int* shown = nullptr;  // per-size shown flags, or null: the size records' flags
    int fineCurves = 0;
};

void DrawPieceOnView(CViewTransform& view, Celement& piece, const CPieceDrawFlags& flags);
void DrawPieceOnDevice(CDrawTarget& target, Celement& piece, const CPieceDrawFlags& flags);

// A point's place at a size: from the piece's path of that size, which the board keeps
// between paints, when the point is the piece's own; else from its grading.
Cpoint_type PointAtSize(Celement& piece, const CContourPoint& point, int size);

// A notch, dart or axis of the piece at the size lies within the view's window widened by
// 20 pixels.
int AreInternalsInWindow(CViewTransform& view, Celement& piece, int size);
// 1 when either index is negative or the piece differs between the sizes by more than
// half the tolerance (points, notch offsets, dart points). With decidedAt: there the
// index of the point at its own index whose places in both size paths told the sizes
// apart, else -1.
int SizeOutlineDiffers(Celement& piece, int a, int b, int* decidedAt = nullptr);
void DrawEqualSegmentFoldLine(CViewTransform& view, Celement& piece, int size);
// Selects the contour's plot tool on the running plot job: pen 299 for a negative layer, the
// size's pen with pens per size, the tool of the layer (the piece's for layer 0), else cut
// 250 or pen 290 by the seam side.
void SelectContourPlotTool(Celement& piece, int size, int layer);
// The same points in reverse order (curve and closed flags kept); null without memory.
CContourPath* ReversePath(const CContourPath& path);
inline int IsDrawingCancelled() { return 0; }

// What piece drawing follows besides the target, fresh again on the program's reset.
struct CPieceDrawingState {
    // The design's largest piece width and height (cm), over the base size or all sizes.
    double LargestPieceWidth = -1.0e35;
    double LargestPieceHeight = -1.0e35;
    // The plot-time switches of a running plot job.
    int CutOnlyOutput = 0;
    int PenPerSize = 0;
    // Drawing into a picture (a preview, a clipboard bitmap or metafile): pens are 2
    // pixels wide for bitmaps, and screen-only marks are left out.
    int PictureDrawingActive = 0;
    // A piece report is being printed.
    int ReportPrintingActive = 0;
};
CPieceDrawingState& PieceDrawingState();

void UpdateLargestPieceSize(Celement& piece, int allSizes);
int ComputeLargestPieceSize(int allSizes);

inline int& PictureOutputActive() { return PieceDrawingState().PictureDrawingActive; }
