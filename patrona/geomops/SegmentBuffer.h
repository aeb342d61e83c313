#pragma once
// The contour segment buffer: one process-wide slot for a stretch of contour, copied
// with its points' grading, notches and the darts that lie wholly inside it, and pasted
// scaled and turned so that its chord (first to last point) lands on a target chord: as
// a new internal contour, or into a piece's contour in place of a stretch.

#include <memory>
#include <vector>

#include "misc/Point.h"

class Ccont;
class Celement;
class CContourPath;
class CContourPoint;
class CspContour;

struct CContourSegmentBuffer {
    std::unique_ptr<CContourPath> previewPath;  // null: the buffer is empty
    std::unique_ptr<Celement> piece;            // copies of the copied points
    double chordLength = 0.0;
    double chordX = 0.0;
    double chordY = 0.0;
    int graded = 0;
    int useGrading = 0;
    int hasNotches = 0;
    int useNotches = 0;
    int hasDarts = 0;
    int useDarts = 0;
};
CContourSegmentBuffer& ContourSegmentBuffer();

int HasContourSegment();
// Empties the buffer and clears the six flags.
void ClearContourSegment();
// The stretch from `from` forward to `to` (the whole closed contour when they are one).
void CopyContourSegment(Ccont& owner, CContourPoint* from, CContourPoint* to);
// A new internal contour of the piece laid on the chord from A to B (scaled by the chord
// lengths, its notches' distances too while they are pasted); null when the buffer is
// empty or A and B meet.
CspContour* PasteSegmentAsInternalContour(Celement& piece, double ax, double ay, double bx, double by);
// A new internal contour of the piece from the buffer, neither scaled nor turned: its
// first point on anchor[s] in every size s (anchor holds a point per size), its first
// point a grade point and, open, its last one too; with the grading pasted its points take
// the buffered points' grade steps. Null when the buffer holds fewer than two points.
CspContour* PasteSegmentAtAnchor(Celement& piece, const std::vector<Cpoint_type>& anchor);
// How many of the buffered points are grade points.
int CountSegmentGradePoints();
// The points between a and b replaced by the buffer fitted to the chord a-b, or (keep
// length) turned onto it at its own length.
void PasteContourSegment(Celement& owner, CContourPoint* a, CContourPoint* b, int keepLength);
// Only the buffer's notches, grade point by grade point onto the stretch from `from` (null:
// the first point) to `to` (null: from); 1 when a notch was pasted.
int PasteSegmentNotches(Ccont& owner, CContourPoint* from, CContourPoint* to);
// Places a notch just hung on the point from its stored grading values, in every size.
void PlaceCopiedNotch(Ccont& owner, CContourPoint& point);
void GetContourSegmentExtents(double& minX, double& minY, double& maxX, double& maxY);
void ReverseContourSegment();
void MirrorContourSegment();
