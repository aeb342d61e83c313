// Circular arcs of an outline turned into chord points: one arc (FlattenArc) and a whole
// record whose outline carries arc sections (ExpandPieceArcs).
#pragma once

#include "laymor/marker/MarkerRecords.h"

namespace laymor {

// The smallest step of a flattened arc: 5 degrees, so an arc takes at most 36 chords.
inline constexpr double kMinArcStep = 0.0872664625997164739;

// Writes the chord points of the minor arc of signed radius r (positive turns clockwise)
// from start to end into xs, ys: the steps follow the chord tolerance
// (FlatteningTolerance) with a 5-degree floor, at most maxSteps and at least one. Returns
// the number of points written (steps + 1): the first is start, the last falls on end.
// A radius below half the chord fits no arc: the chord alone is written (2 points). The
// arrays need room for min(maxSteps, 36) + 1 points.
int FlattenArc(double r, InterfacePoint start, InterfacePoint end, double* xs, double* ys, int maxSteps);

// Where an outline is to start after expansion: the first point within 0.001 of (x, y).
struct ArcAnchor {
    int flag = 0;
    double x = 0.0;
    double y = 0.0;
};

// Builds in destination the source outline with its arcs (sections of |radius| >= 0.001,
// ordered by from-index) turned into chord points; the sections are renumbered in place.
// The destination never passes kMaxOutlinePoints: an arc that finds no room for its
// points stays its chord. Notches follow the arcs and are brought back onto the outline.
// Curve sections (radius below 0.001) keep their points. Returns 0 when an argument is
// missing, 1 otherwise.
int ExpandPieceArcs(const PieceRecord* source, PieceRecord* destination, ArcSection* arcs, int arcCount,
                    const ArcAnchor* anchor);

}  // namespace laymor
