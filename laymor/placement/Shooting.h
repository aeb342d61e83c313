// Shots: the selected placed pieces slide along a direction until the first of them meets
// another piece, a border of the working area or the marker's edge, and stay there with the
// piece gap between them and what they met; the distance along a direction between placed
// outlines, the ray and segment tests it stands on, and the cone that keeps a slide near the
// line it was aimed along.
#pragma once

#include "laymor/marker/MarkerRecords.h"

namespace laymor {

// Distance from (x, y) along (dx, dy) to the segment (x1, y1)-(x2, y2); -1 when it misses.
// The vector's length only culls segments wholly beyond it; a hit may lie further.
double RaySegmentDistance(double x, double y, double x1, double y1, double x2, double y2, double dx,
                          double dy);

// Shoots each point along the shot vector at the segment (or, when asked and different, at
// the fallback segment where the main one is missed); a hit not longer than the distance
// shortens it (on equal distances the later point wins) and sets the vector to
// distance * (cos, sin) and the contact point. Stops once the distance falls below the piece
// gap. Nonzero when a point shortened the shot.
int ShootPointsAtSegment(double cosine, double sine, double* distance, double* shotX, double* shotY,
                         double* contactX, double* contactY, const InterfacePoint* points, int count,
                         double x1, double y1, double x2, double y2, double fallbackX1, double fallbackY1,
                         double fallbackX2, double fallbackY2, int useFallback);

// Appends the record's holes, each followed at once by its own holes (depth first), while
// fewer than 100 are stored; depths (1 a hole, 2 a hole's island, ...) go beside them when
// asked for. The count.
inline constexpr int kHoleHandleRoom = 100;
int CollectHoleHandles(const PieceRecord* record, const PieceRecord** handles, int* count,
                       int* depths = nullptr);

// How far the selected items can travel along (cos, sin), at most `maximum` (0 or less:
// the marker's length plus its width), within the nesting window, the area and the marker.
// Moves them by that distance less the piece gap when that is more than 0.001. The slide
// vector gets the direction of what stopped the shot, the contact point where it touched.
double ComputeShotDistance(double cosine, double sine, double* slideX, double* slideY, double* contactX,
                           double* contactY, double areaX0, double areaY0, double areaX1, double areaY1,
                           double maximum);

// How far a slide from the point along the slide angle may go before it leaves the cone of
// +-60 degrees around the shot angle from the apex; -1 when the cone does not limit it.
double GetSlideConeDistance(double x, double y, double slideAngle, double apexX, double apexY,
                            double shotAngle);

// The step by which a held digit key sets the single-piece gap of one shot.
inline constexpr double kGapKeyStep = 0.1;

// The single-piece gap on (remove 0) or off (remove 1) for the selected items (index -1) or
// one item: the marker grows by the gap on every side, the moving pieces are buffered by it
// and the piece gap drops to 0.001 meanwhile, so that they keep the gap to everything and
// touch the former borders with their net outlines. Nothing while nesting, with the switch
// off, a gap below 0.001 or any folded item. The number of pieces changed.
int ApplySinglePieceGap(int remove, int index);

struct ShotRequest {
    double angle = 0.0;
    double referenceX = 0.0;
    double referenceY = 0.0;
    int redraw = 0;
    int slideMode = 0;  // 0 slide until stopped, < 0 only until something moved, > 0 no slide
    double areaX0 = 0.0;
    double areaY0 = 0.0;
    double areaX1 = 0.0;
    double areaY1 = 0.0;
    int useBumpLineArea = 0;
};

// A shot aimed from (fromX, fromY) whose area is the nesting window.
ShotRequest WindowShotRequest(double angle, double fromX, double fromY, int redraw, int slideMode);

// The shot of the selection with sliding along what it met: the distance travelled along
// the shot direction; -1 - T when it ended in an overlap that could not be cleared after
// travelling T; 0 when nothing may be shot.
double ShootSelectedItems(ShotRequest request);

// Trial-mask bits of the rotating shot.
enum RotatingTrialMask : int {
    TrialNoFlipped = 0x1,      // no mirrored trials
    TrialNoPlain = 0x2,        // no unmirrored trials
    TrialHalfTurnsOnly = 0x4,  // angles 0 and pi only
    TrialQuarterTurns = 0x8,   // the quarter turns only (with four or more)
    TrialNoOddTurns = 0x10,    // no half turn
    TrialNoEvenTurns = 0x20,
    TrialNotPlainAt0 = 0x100,  // (flip kept, 0), (kept, pi), (toggled, 0), (toggled, pi)
    TrialNotPlainAtPi = 0x200,
    TrialNotFlippedAt0 = 0x400,
    TrialNotFlippedAtPi = 0x800,
    TrialRandomAngles = 0x8000,  // random angles (trial 4 on) rather than the right angles
};

// The shot with trial orientations for one selected piece (several: the first shot only):
// each allowed flip and turn (with tilts when nothing succeeded) is moved to the
// selection's centre and shot; the best by fill ratio ahead (or by distance) stays. The
// accepted distance; 0 with nothing selected or a corner-folded item; -1 with several
// selected whose present orientation is refused; below -0.001 when no shot succeeded.
double ShootSelectedItemsRotating(double angle, int rankByDistance, int stopAtFirstSuccess, int slideMode,
                                  int trialMask, int redraw, double* score, int gridCount, int fillMode);

// The settling shots of one item in the four diagonal directions (only -135 and 135
// degrees with a negative box mode), within the length limit; with a box mode other than
// 0 a shot counts only when the item ends inside the box by the gap. 1 when it moved.
int SettleItemByShots(int index, double lengthLimit, int trialMask, int boxMode, double boxX0, double boxY0,
                      double boxX1, double boxY1, int redraw);

}  // namespace laymor
