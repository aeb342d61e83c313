// Changes of a piece's internals as a whole: one class of internals given new codes, kinds,
// tools, sizes or a new angle to the outline; the distance from a point to the outline and
// the snap of a point onto it; the drill point of a dart.
#pragma once

#include "laymor/marker/MarkerRecords.h"

namespace laymor {

// The classes of internals a change takes: buttons, the record's notches, circles, lines
// and arcs, dart points, contours, the notches of the record's contours only, and the
// notches of the record with those of its contours.
enum InternalsClass : int {
    ClassButtons = 0,
    ClassNotches = 1,
    ClassCircles = 2,
    ClassLinesArcs = 3,
    ClassDartPoints = 4,
    ClassContours = 5,
    ClassContourNotches = 6,
    ClassAllNotches = 7,
};

struct InternalsChange {
    int internalsClass = ClassNotches;
    int kindFilter = -1;       // > 0: only this kind
    int newKind = -1;          // -1 keep
    int operationFilter = -1;  // >= 0: only this operation digit
    int newOperation = -1;     // -1 keep
    int timeFilter = -1;       // >= 0: only this cutting time digit
    int newTime = -1;          // -1 keep
    int toolFilter = -2;       // >= -1: only this tool or layer; -2 any
    int newTool = -2;          // >= -1: the new tool or layer; -2 keep
    int setSizes = 0;
    double size = 0.0;   // notch depth, line length, button and circle radius, dart size
    double width = 0.0;  // notch and dart width
    int setAngle = 0;
    double angle = 0.0;  // radians, the notch against the outline direction
};

// Changes the internals of one record (those of its contour records for the notch classes
// 6 and 7); returns how many were changed. Composites, blocks and records without internals
// are left alone.
int ChangeInternalsOfPiece(PieceRecord* record, const InternalsChange& change);

// The least distance from (x, y) to the record's outline segments, the closing one
// included; the first of equally near segments gives its start index and foot point. Out
// arguments may be null. Without a segment: a large distance and segment -1.
double DistanceToOutline(const PieceRecord* record, double x, double y, int* segment, double* footX,
                         double* footY);
// The start of the nearest segment when it lies within max(tolerance, the flattening
// tolerance), else -1; a foot on the segment's end gives that end's index with atVertex 1.
int SnapToOutline(const PieceRecord* record, double x, double y, double tolerance, int* atVertex);

// The drill position of a dart point with apex a and leg ends e1, e2. side 0 or 1 turns the
// distance to one side of the dart and sets a degenerate dart's point off its leg; -1 (the
// drawing) does neither, and a degenerate dart gives the apex.
void GetDartDrillPoint(const InterfacePoint& apex, const InterfacePoint& end1, const InterfacePoint& end2,
                       double distance, InterfacePoint* out, int side);

}  // namespace laymor
