#pragma once
// Slash and spread: a piece cut open from a point of its outline to a pivot on the
// opposite edge and turned open about the pivot, and a dart placed into the opening.

class Celement;
class CContourPoint;
class CPointPosition;
class Cmatper;

// What a spread dart takes from its dialog besides its place and size.
struct CSpreadDartValues {
    int overlap = 1;
    int drillMode = 9;
    double drillRadius = 0.0;
    int layer = -1;
    bool keepShape = false;
};

// The cut point P is duplicated (the duplicate follows it) and the outline is turned about
// the pivot V in every size: the side from the point after V up to P by the angle whose
// chord at `distance` is `startWidth`, the side from the duplicate up to the point before
// V the other way by that of `endWidth`. A width above twice the distance counts as 0.
// False (nothing changed) when both widths are below 0.001 or an argument is missing.
bool SpreadAtPoint(Celement& piece, CContourPoint* p, CContourPoint* v, double startWidth, double endWidth,
                   double distance);

// One dart spread open at P: its axis leaves P along the outline's inward normal turned by
// `angleDegrees`, meets the opposite edge at a new pivot point, the piece is spread there by
// `width`, and a dart of the given depth is built into the opening. The dart, or null with
// the piece unchanged (degenerate tangent, no opposite edge) or with only the pivot inserted
// (the pivot falls on P).
Cmatper* SpreadDartAtPoint(Celement& piece, CContourPoint* p, double angleDegrees, double drillDistance,
                           double depth, double width, const CSpreadDartValues& values);

// Every dart of the piece whose legs differ at some size gets its dart point moved onto the
// bisector of its leg ends.
void TrueAllDarts(Celement& piece);
// Closes the dart between s and e: the points between them go, a pivot is inserted where
// the dart's centre line meets the opposite edge (in every size), the two sides turn about
// it by half the opening each until the legs meet, and e goes. Stops after removing the
// points between when the dart point lies on the mouth or the centre line misses the
// outline. The pivot goes to pivotOut when asked (null when none was made).
void CloseDartGeometry(CContourPoint* s, CContourPoint* e, Celement& piece, const CPointPosition& dartPoint,
                       CContourPoint** pivotOut);
// Trues the dart's legs when they differ, then closes it from its start point to the point
// its offset leads forward to (at least the next: a dart whose offset runs backward, as a
// design file may hold it, closes against the next point). The dart itself stays for the
// caller.
void CloseDart(Celement& piece, CContourPoint* start, Cmatper* dart, CContourPoint** pivotOut);

// A row of spread darts: how many, and each value running from the first dart's to the
// last's.
struct CDartRowValues {
    int count = 2;
    double angle = 0.0, lastAngle = 0.0;  // degrees from the outline's normal
    double depth = 1.0, lastDepth = 1.0;
    double width = 1.0, lastWidth = 1.0;
    double drillDistance = 0.0, lastDrillDistance = 0.0;
    CSpreadDartValues dart;
};
// The darts overlapping the run from first to last are removed, then the row is spread
// along it: the first dart at first, the last at last, the others at equal steps of the
// run's base-size length, each step measured on from the previous dart's end point.
void InsertDartsAlongRange(Celement& piece, CContourPoint* first, CContourPoint* last,
                           const CDartRowValues& row);
