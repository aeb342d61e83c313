#pragma once
// Building a new dart into a piece's outline once its two leg ends and its dart point are
// known: the points between the leg ends give way to a cap point (on the mouth, or where
// the seam runs straight once the dart is sewn and pressed to one side), the dart point
// keeps the base opening angle in every size, and an old dart on the start point is
// replaced. Shared by the dart tool and the dart commands; the caller owns the undo step.

#include <string>

class Celement;
class CContourPoint;
class Cmatper;

// Overlap values: no fold-over, fold-over pressed to the end side, to the start side.
constexpr int DartNoFold = 1;
constexpr int DartFoldToEnd = 2;
constexpr int DartFoldToStart = -2;

// The dart from start to end (exchanged when the short way runs backwards) with its dart
// point at (apexX, apexY) at the base size. layer goes to the dart's pen (-1 none). Null
// for missing points.
Cmatper* BuildDart(CContourPoint* start, CContourPoint* end, int overlap, double apexX, double apexY,
                   Celement* piece, int drillMode, double drillDistance, double drillRadius, int layer,
                   const std::string& name);

// The end point regraded so that every size carries the base size's dart opening with its
// dart point at `tip`, moved by the start point's grading (both size sets with the flag).
void KeepDartShapeInAllSizes(Celement& piece, const CContourPoint& start, CContourPoint& end, double tipX,
                             double tipY, bool bothSets);

// The "DartOverlap" setting: 1 for "N", else 2 with the flag and -2 without.
int ReadDartOverlap(int flag);
// 1 when the dart's depth is the base size's in every size of both sets; 0 otherwise and
// for a single-size design.
int HasUngradedDartDepth(const Cmatper& dart, const CContourPoint& start, const Celement& piece);
