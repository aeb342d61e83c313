#pragma once
// How much two laid pieces overlap, fast enough to be asked thousands of times a second
// by the strip shrinking's local search. A piece is its outline at one orientation, moved
// so that its box's lower-left corner is the origin, with a set of circles inside it (each
// the largest that fits in what the earlier ones leave). Two pieces overlap when their
// circles cut into each other or their outlines cross or one holds the other; the measure
// of an overlap is the root of the circles' depths weighed by their radii, scaled by the
// pieces' sizes, never below a small floor. The measure is a guide for the search (no
// tolerance: a hair's breadth into each other overlaps); the engine's exact outline
// relation judges the final marker.

#include "laymoralgo/geometry/NPolygon.h"
#include "laymoralgo/geometry/NValues.h"

#include <cmath>
#include <utility>
#include <vector>

inline constexpr int kMaxPieceCircles = 64;
// The measure keeps a piece's circles near the other piece as the bits of one word.
static_assert(kMaxPieceCircles <= 64);
// Directions all round: how far a piece reaches along each tells most neighbours whose boxes
// meet apart at a glance.
inline constexpr int kReachDirections = 32;

struct PieceCircle {
    NPos centre;
    double radius = 0;
};

struct PieceShape {
    // Every ring's points one after another (the outer ring first); ringEnd[k] is one
    // past ring k's last point.
    std::vector<NPos> points;
    std::vector<int> ringEnd;
    // Per point, the length of the edge that ends at it (from the ring's previous point).
    std::vector<double> edgeLength;
    // Per ring: +1 when the piece lies on the right of its edges, -1 on the left.
    std::vector<int> inside;
    // Per point, of the edge that ends at it: the point it starts at, its ring's side (as
    // inside), and its box side by side (least and most x and y of its two points).
    std::vector<int> edgeFrom, edgeSide;
    std::vector<double> edgeMinX, edgeMaxX, edgeMinY, edgeMaxY;
    // The edges by horizontal slab of the box, for the point test: slab k's edges (each its
    // two points, in ring order) are slabEdges[slabStart[k] .. slabStart[k + 1]), every edge
    // listed in each slab its height reaches. Empty: every edge is asked.
    std::vector<int> slabStart;
    std::vector<std::pair<NPos, NPos>> slabEdges;
    double width = 0;
    double height = 0;
    double area = 0;
    std::vector<PieceCircle> circles;
    // The same circles side by side (centres' x and y, radii), for the measure's loops.
    std::vector<double> circleX, circleY, circleR;
    // The same in single precision for the first rough cull (twice the radii; padded to a
    // multiple of 4 with circles that meet nothing).
    std::vector<float> roughX, roughY, roughReach;
    // The box of the circles each grown by twice its radius: no circle of another piece
    // outside it comes within the measure's reach of these.
    NBox circleReach;
    // How far the piece reaches along each direction (the most of its points' products with
    // it), and against it (the least, negated).
    alignas(16) double along[kReachDirections] = {};
    alignas(16) double against[kReachDirections] = {};
    // The outline with its box corner at the origin, for the exact relation.
    NShape outline;
    // A hundredth of the box's diagonal: depths below it fade, and it is the least overlap.
    double floor = 0;
    // The root of the area: the overlap's scale.
    double scale = 0;
};

// The shape of an outline as it lies (any position: it is moved to the origin), with at
// most maxCircles circles (at most kMaxPieceCircles), the largest first.
PieceShape MakePieceShape(const NShape& outline, int maxCircles);

// The overlap of a laid at pa and b laid at pb (box corners): 0 when they are apart or only
// touch; at least the larger floor times the pieces' scale when they overlap. Where the
// outlines collide but no two circles are within reach, every pair of circles counts its
// fade however far apart (unless corners count), so that the measure still falls as the
// pieces part.
// With a bound: once the overlap is known to reach it, some value of at least the bound
// (not the whole measure), for searches that only ask whether a place beats another.
// With corners, pieces whose outlines meet where no circles do weigh the depth of the
// deepest point of one inside the other (times the smaller of their largest radii) besides
// the floor, so that such places tell which way is out.
// A pair of edges (one of a, one of b, each named by the point it ends at) found crossing
// when two pieces last collided: a search that moves a piece by small steps asks that pair
// first, and while they still cross the collision is settled at once. Only a guess: any
// indices (or none, -1) give the same answers.
struct PieceCrossing {
    int a = -1;
    int b = -1;
};

// With a crossing, the collision test asks its pair first and keeps the pair it finds.
double PieceOverlap(const PieceShape& a, const NPos& pa, const PieceShape& b, const NPos& pb,
                    double bound = HUGE_VAL, bool corners = false, PieceCrossing* crossing = nullptr);

// Whether the measure may weigh its pairs of circles eight at a time where the processor
// can (it may unless told otherwise); either way it gives the same bits. For tests of both.
void AllowWidePieceOverlap(bool allow);

// Whether s laid at `at` holds point p (inside its outer ring, outside its holes).
bool PieceHolds(const PieceShape& s, const NPos& at, const NPos& p);

// Whether the outlines cross or one holds the other. Edges that
// run along each other (pieces laid against the same strip edge) are judged by a point just
// inside each edge's middle.
bool PiecesCollide(const PieceShape& a, const NPos& pa, const PieceShape& b, const NPos& pb,
                   PieceCrossing* crossing = nullptr);
