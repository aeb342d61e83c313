#pragma once
// How much two laid pieces overlap, fast enough to be asked thousands of times a second
// by the strip shrinking's local search. A piece is its outline at one orientation, moved
// so that its box's lower-left corner is the origin, with a set of circles inside it (each
// the largest that fits in what the earlier ones leave). Two pieces whose circles cut into
// each other overlap by the sum of those depths; pieces whose outlines cross or hold one
// another without their circles meeting overlap by a small floor. The measure is a guide
// for the search: the engine's exact outline relation judges the final marker.

#include "laymoralgo/geometry/NPolygon.h"
#include "laymoralgo/geometry/NValues.h"

#include <vector>

inline constexpr int kMaxPieceCircles = 64;

struct PieceCircle {
    NPos centre;
    double radius = 0;
};

struct PieceShape {
    // Every ring's points one after another (the outer ring first); ringEnd[k] is one
    // past ring k's last point.
    std::vector<NPos> points;
    std::vector<int> ringEnd;
    // Per ring: +1 when the piece lies on the right of its edges, -1 on the left.
    std::vector<int> inside;
    double width = 0;
    double height = 0;
    double area = 0;
    std::vector<PieceCircle> circles;
    // The outline with its box corner at the origin, for the exact relation.
    NShape outline;
    // The overlap a crossing of outlines counts when no circles meet.
    double floor = 0;
};

// The shape of an outline as it lies (any position: it is moved to the origin), with at
// most maxCircles circles (at most kMaxPieceCircles), the largest first.
PieceShape MakePieceShape(const NShape& outline, int maxCircles);

// The overlap of a laid at pa and b laid at pb (box corners): 0 when they are apart or only
// touch; at least the smaller floor when they overlap.
double PieceOverlap(const PieceShape& a, const NPos& pa, const PieceShape& b, const NPos& pb);

// Whether the outlines cross or one holds the other. Edges that
// run along each other (pieces laid against the same strip edge) are judged by a point just
// inside each edge's middle.
bool PiecesCollide(const PieceShape& a, const NPos& pa, const PieceShape& b, const NPos& pb);
