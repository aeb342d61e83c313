// Re-placing the selected pieces (at most 20) after their outlines changed: overlapping
// outlines are pushed apart across the chords of their overlaps, then pieces that stand
// apart are pulled back until each lies within 0.002 cm of a neighbour and all form one
// cluster. Works on copies of the placed outlines; the items move once, at the end.
#pragma once

#include <vector>

#include "laymor/marker/MarkerRecords.h"

namespace laymor {

struct EdgeCrossing {
    double x = 0.0, y = 0.0;
    double startX = 0.0, startY = 0.0;
    int edgeA = 0;
    int edgeB = 0;
    bool entering = false;
};

struct PairDistance {
    double distance = -1.0;
    double vx = 0.0, vy = 0.0;
};

inline constexpr int kMaxRefitItems = 20;
inline constexpr int kMaxEdgeCrossings = 50;

// 0 when done (one selected item does not move), -1 for more than 20 selected items
// (nothing moves), -2 with none selected.
int RefitSelectionByContour();

// True when the outlines overlap; each one's push out of the overlaps.
bool PushApartPair(const PieceRecord* a, const PieceRecord* b, double* pushAX, double* pushAY, double* pushBX,
                   double* pushBY);
// The crossings of A's edge from point `from` to point `to` with B's outline, appended to
// the buffer (at most 50) alternately entering and leaving; true when the edge crosses B.
bool FindEdgeCrossings(const PieceRecord* a, const PieceRecord* b, int from, int to, EdgeCrossing* buffer,
                       int* count, int* entering);
// The vector from the outline's point to its foot on the chord line; its length.
double ChordFootVector(const PieceRecord* outline, int index, double c1x, double c1y, double c2x, double c2y,
                       double* vx, double* vy);
// The side of the point to the line through (ax, ay) along (dx, dy): -1, 0 (within 0.001) or 1.
int OrientationSign(double ax, double ay, double dx, double dy, double px, double py);
// One step of the pull phase over the n x n matrix; true when it moved something.
bool PullTogetherStep(std::vector<PairDistance>& matrix, int n, double* dx, double* dy, double tolerance);
void FillDistanceEntry(std::vector<PairDistance>& matrix, int n, const PieceRecord* const* outlines, int i,
                       int j);
// The pair with the greatest distance strictly between the bounds; that distance, or
// -FLT_MAX when there is none.
double FindFarthestPair(const std::vector<PairDistance>& matrix, int n, double lower, double upper, int* i,
                        int* j);
void TranslateOutline(PieceRecord* outline, double dx, double dy);
bool CompareCrossingDistance(const EdgeCrossing& a, const EdgeCrossing& b);

}  // namespace laymor
