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
// Turns a piece record by an angle: its outline, accumulated angle, label (anchor and
// angle), reference points, holes, internals by kind (a half turn swaps the stripe adjust
// methods 0/7, 1/8, 5/6) and net outline. centreMode > 0 about the record's box centre,
// 0 about (x, y), < 0 about the origin and then moved by (x, y). Nothing for a composite,
// fewer than 2 points or a turn below 0.001.
void RotatePieceRecord(PieceRecord* record, double angle, int centreMode, double x, double y);
// The record's points (with rotateSelf) and its holes turned about the origin and moved by
// (tx, ty); holes with internals turn as whole records.
void RotateRecordWithHoles(PieceRecord* record, double angle, double tx, double ty, int rotateSelf);

}  // namespace laymor
