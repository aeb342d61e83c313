// Small operations on a piece's outline shared across the marker program: renumbering it
// from a chosen start (the cut start), corner tests, mirror symmetry, the edge-weighted
// centre, tools of a piece and its holes, and holes turned into contour internals.
#pragma once

#include "laymor/marker/MarkerRecords.h"

namespace laymor {

// Renumbers the outline so that point `start` comes first (~start: and runs backwards).
void RestartOutline(PieceRecord* record, int start);
double GetInteriorAngle(const PieceRecord* record, int index);
int IsOutsideArcs(const PieceRecord* record, int index, int reversedNumbering);
int IsCornerPoint(const PieceRecord* record, int index, int reversedNumbering, int checkNotches,
                  PlacementTransform* transform);
int GetSymmetryAxes(const PieceRecord* record, double tolerance);
int IsMirrorOfOutline(const PieceRecord* a, const PieceRecord* b, double tolerance, double axisX,
                      double axisY, int vertical);
int IsMirrorNearOutline(const PieceRecord* outline, double tolerance, double x, double y, double axisX,
                        double axisY, int vertical);
int GetOutlineCentre(const PieceRecord* record, double* x, double* y);
void SetPieceToolLayer(PieceRecord* record, int tool, int withoutNet);
void SetHolesToolLayer(PieceRecord* record, int tool, int withoutNet);
int AppendHolesAsContours(PieceRecord* record, PieceRecord* const* holes, int count);
int ConvertHolesToContours(PieceRecord* record);
void GetArcCentre(double radius, double x1, double y1, double x2, double y2, double* cx, double* cy);

}  // namespace laymor
