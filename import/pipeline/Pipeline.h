#pragma once
// The stages of one import run, in the order the pipeline driver calls them.

#include <cstdio>

#include "import/pipeline/ImportContext.h"
#include "misc/DoubleRect.h"

class ImportContour;

// Takes one open foreign file through the whole import: the format's reader fills the
// store, the primitives are joined into contours, and the pieces are picked and written.
void RunImportPipeline(ImportContext& ctx, double scale, int format, FILE* in, FILE* out);

// Preparation.
void ScalePrimitives(ImportContext& ctx, double factor);
// The box of every primitive's points (arcs with their quadrant points); the box from
// (-1, -1) to (1, 1) when there is none.
CDoubleRect PrimitiveExtent(ImportContext& ctx);
void MarkShortElements(ImportContext& ctx);
void AddFrameContour(ImportContext& ctx, const CDoubleRect& extent, double scale);

// Contours from closed polylines.
void ContoursFromClosedPolylines(ImportContext& ctx);

// Chaining free lines, arcs and polylines end to end: 1 when a closed contour was built
// into `contour` (its layer in *layer), 0 when no further contour closes.
int BuildNextContour(ImportContext& ctx, ImportContour* contour, int* layer);

// The sheet border round all pieces, set aside; 1 when one was found.
int FindDrawingFrame(ImportContext& ctx);

// Outline selection.
void MarkHoleCandidates(ImportContext& ctx);
int PickAndWriteNextPiece(ImportContext& ctx, double scale, int format, FILE* out);
