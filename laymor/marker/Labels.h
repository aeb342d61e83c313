// Piece labels: fitting the label (centre, direction, text height) into the longest
// straight room inside the outline, and the base lines that say where a description goes.
#pragma once

#include "laymor/marker/MarkerRecords.h"

namespace laymor {

// Fits the record's label (on its net outline when it has one); nothing for a null record
// or a composite.
void FitPieceLabel(PieceRecord* record);
// Keeps each base line inside the record's box (less half a button on each side) and its
// outline; the number of base lines.
int ClipBaseLines(PieceRecord* record);
// Turns the record so that its first base line is horizontal; the angle it had (0 without
// a base line).
double AlignToBaseLine(PieceRecord* record);
// Turns outline, label, extreme points, internals (into contour records) and the net
// outline by an angle about (cx, cy).
void RotatePieceRecord(PieceRecord* record, double angle, int flag, double cx, double cy);

}  // namespace laymor
