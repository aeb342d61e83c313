#pragma once
// The contour point records of a piece record: one record per point (position at the
// record's size, names, ids, flags, seam values, rule link, attached darts and axes),
// each opened by tag 10 and closed by tag 0.

#include <cstdio>

class CContourPoint;
class Celement;

// Writes a point record for every contour point of the piece at the size. A second-set
// size (>= 0) adds that size's offset from the second set's base; noSeam leaves out the
// seam tags (template entries).
void WriteContourPoint(const Celement& piece, int size, int secondSetSize, FILE* file, bool noSeam);
// One point's record, tag 10 included.
void WriteContourPointRecord(const CContourPoint& point, int size, int secondSetSize, FILE* file,
                             bool noSeam);
// Reads one point record, from the byte after tag 10 up to its tag 0, and appends the
// point to the piece; 0 (nothing appended) when the data ends inside the record or an
// attached object cannot be read. With arcRadius, the radius of an arc to the next point
// is handed out instead of being laid out as points.
int ReadContourPoints(Celement& piece, FILE* file, double* arcRadius = nullptr);

// A point record may carry the radius of an arc to the next point: the reader replaces
// such a segment by three points on the arc. StartArcSegments begins a piece record;
// FinishArcSegments ends it (an arc from the last point closes on the first).
void StartArcSegments();
void FinishArcSegments(Celement& piece);
