// Curve sections of piece outlines made into polylines: the sections fitted to the outline
// (split at tied dart points and pleats, a curve across vertex 0 joined, the outline turned
// to start where a curve starts), then each curve section replaced by points that follow
// the Hermite curve through its vertices within the flattening tolerance, every given
// vertex kept.
#pragma once

#include "laymor/marker/ArcFlattening.h"
#include "laymor/marker/MarkerRecords.h"

namespace laymor {

int SplitCurveSectionsAtTiedInternals(PieceRecord* record, ArcBlock& sections, int count);
// Tied dart point and pleat indices from `first` on move by `shift`, then wrap.
void ShiftTiedInternalIndices(PieceRecord* record, int first, int shift);
int PrepareCurveSections(int count, PieceRecord* record, ArcBlock& sections);
// 0 when done, 1 when it stopped at a capacity limit (what was done stays).
// `kept` points stay where they lie on a curve (their parameter is used).
int FlattenCurveSections(PieceRecord* record, ArcBlock& sections, int count, const InterfacePoint* kept);
// The outline with its circular arcs turned into chord points (ExpandPieceArcs; with an
// anchor the outline starts again at that point) and its curve sections flattened; the
// sections are renumbered and tied darts and pleats follow their vertices. 0 only when no
// record could be made; an outline that runs out of room keeps what was done.
int RebuildArcOutline(PieceRecord* record, ArcBlock& sections, const ArcAnchor* anchor = nullptr);
// The curve point at u on the batch's Hermite interpolant and the parameter step whose
// chord deviates from it by `sagitta`, clamped to the two step limits.
double EvaluateHermiteStep(double u, const double* t, const double* x, const double* y, const double* tx,
                           const double* ty, int count, int* cursor, double* outX, double* outY,
                           double curvatureFloor, double sagitta, double smallest, double largest);

}  // namespace laymor
