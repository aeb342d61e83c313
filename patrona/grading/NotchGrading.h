#pragma once
// Keeping notches at their graded places in every size. Before a contour changes, each
// notch's place in each size is turned into the value of its grading mode (a fraction of
// the grade span, or a length from the previous or to the next grade point); after the
// change the value is turned back into a place on the new path of that size.
//
// A notch whose mode in a size is not 1, 2 or 3 is left where it is in that size: no
// value is stored for it and it is not moved.

#include <functional>

class Ccont;
class CContourPoint;
class CContourPath;
class Cnotch;
class Celement;

struct CNotchPlacementHooks {
    // The notch tool's board services: the piece under a device point made current (false
    // when there is none), the click snapped into world coordinates, and the notch dialog.
    std::function<bool(int x, int y)> ActivatePieceAt;
    std::function<void(int x, int y, double& wx, double& wy)> SnapDevicePoint;
    std::function<void()> OpenNotchDialog;
};
CNotchPlacementHooks& NotchPlacementHooks();
void ResetNotchPlacementHooks();

// The grade span round a point on a path whose segment lengths are stored: before is the
// length from the previous grade point to the point (0 for a grade point), after the length
// from the point after it to the next grade point. Both 0 when the contour has no grade
// point.
void GradeSpanLengths(const Ccont& contour, const CContourPoint& point, const CContourPath& path,
                      double& before, double& after);

// Whether a notch hung on point, at a signed distance along the straight segments, is
// touched by a change of from..to (equal ends: the whole contour). Positions are those of
// the path.
bool IsNotchInRange(const Ccont& contour, const CContourPath& path, int pointIndex, double distance, int from,
                    int to);

// from null: the first point; to null: from. segmentOnly takes the notch's own segment
// as its span.
void StoreNotchParameters(Ccont& contour, const CContourPoint* from, const CContourPoint* to,
                          bool segmentOnly = false);
void PlaceNotchesPerSize(Ccont& contour, const CContourPoint* from, const CContourPoint* to,
                         bool segmentOnly = false);
// Widens first..last to the enclosing corners and grade points; true when notches in or
// reaching into the widened range need storing and placing.
bool FindNotchRange(Ccont& contour, CContourPoint* first, CContourPoint* last, CContourPoint*& from,
                    CContourPoint*& to);

// Gives every size without a mode the mode and distance of the first size that has one
// (mode 1 and distance 0 when none has); true when anything changed.
bool FillNotchModes(Ccont& contour);
// FillNotchModes on the pieces first .. count - 1 and their internal contours; a piece
// that changed has its notches placed again in every size.
void FillNotchModesOfPieces(int first, int count);
// Every first-set size: each notch of the point measures its distance from the far end of
// the point's segment instead (segment length minus its length from the point).
void ReReferenceNotchesToSegmentEnd(Ccont& contour, CContourPoint& point);
// Adds delta to the distance of every notch of the point at one size, unless it is 0
// within the tolerance.
void ShiftNotchDistances(CContourPoint& point, double delta, int size, bool secondSet);

// A new notch of the current kind on point at (x, y), with the mode code of that kind's
// settings, placed in every size from its base-size place. Null when point is null.
Cnotch* CreateNotchWithSettings(Ccont& contour, CContourPoint* point, double x, double y);
// A new notch at (x, y) projected onto the segment that starts at point (along its curve
// when either end is a curve point).
Cnotch* CreateNotchAt(Ccont& contour, CContourPoint* point, double x, double y);
// The segment start a click at (x, y) hangs a notch on: the nearest segment at the base
// size over the piece's contour and its internal contours (zero-length ones skipped); a
// click on a point starts there, or ends there when new notches grade from the next
// grade point. False when there is none.
bool FindNotchSegment(Celement& piece, double x, double y, Ccont*& contour, CContourPoint*& point);
// A new notch on the current piece at a click, selected, with its kind's display switched
// on; the piece recorded for undo first. False without a current piece or a segment.
bool AddNotchAtCursor(double x, double y);

// The notch tool's click at a device point. flags bit 4 picks the notch under the click
// for the notch dialog; bit 8 takes the click unsnapped. One undo step; false when no
// notch was added.
bool AddNotchCommand(unsigned flags, int x, int y);
