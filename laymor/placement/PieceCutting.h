// Cutting a piece at a horizontal or vertical line: the record, its holes, internals and
// net outline clipped to one side, and the part beyond the line made a new piece of the
// marker, if asked with a buffer beyond its cut edge so the two parts sew together again.
//
// The side kept is named by a direction code: 201 y >= a, 202 y <= a, 203 x >= a, 204
// x <= a. The cut line is also passed as a segment (its extent beyond the piece's).
#pragma once

#include "laymor/marker/MarkerRecords.h"

namespace laymor {

// Results of CutPieceAtLine.
enum CutResult : int {
    CutLeftNothing = 0,
    CutNothingToCut = 1,
    CutDone = -1,
    // Refused before anything changed: the outline (or a hole or internal contour of it)
    // has no room for the points the crossings add.
    CutRefused = 2,
};

struct CutSegmentLine {
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
};

// The cut line through a = the coordinate of the code's axis, beyond the record's extent.
CutSegmentLine MakeCutLine(const PieceRecord* record, double a, int code);

// Clips the record to the kept side. Before anything changes, every outline the cut
// reaches (with the flags: net outline, holes, internal contours) is checked for room.
int CutPieceAtLine(PieceRecord* record, double a, int code, const CutSegmentLine& line, int cutNet,
                   int cutInternals, int cutHoles);
void CutPieceHoles(PieceRecord* record, double a, int code, const CutSegmentLine& line);
void CutPieceInternals(PieceRecord* record, double a, int code, const CutSegmentLine& line);

// The part of the piece on the kept side of the line as a new piece appended to the piece
// table (and the piece bar), with a buffer of the width beyond the cut edge when it is
// above 0.001. Null when the line misses the piece, nothing is left, the cut is refused or
// the piece table is full; the piece itself never changes.
PieceRecord* SplitPieceAtLine(const PieceRecord* piece, double a, double bufferWidth, int code);

// Replaces the cut edge from point k to k + 1 by a bump pushed `width` outward (code of the
// outward side), its sides mirroring the neighbouring edges. Nothing at 1998 points or more
// or when the two points coincide.
void BufferCutEdge(PieceRecord* record, double width, double a, int k, int outwardCode);

// Renumbers a closed outline so that point i becomes point 0.
void SetOutlineStart(PieceRecord* record, int i);

}  // namespace laymor
