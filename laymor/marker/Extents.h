// How far placed pieces reach on the marker with their notches and folds: the used length
// and width of the marker; and the measures of one record: extents by rotation allowance,
// cut length, scaling about the centre.
#pragma once

#include "laymor/marker/MarkerRecords.h"
#include "misc/DoubleRect.h"

namespace laymor {

void WidenExtentsByNotches(const PieceRecord* piece, const PlacementTransform* transform, double* minX,
                           double* minY, double* maxX, double* maxY);
void GetPieceExtentsWithNotches(const PieceRecord* piece, const PlacementTransform* transform, double* minX,
                                double* minY, double* maxX, double* maxY);
void GetItemExtentsWithNotches(int index, double* minX, double* minY, double* maxX, double* maxY);
// The union of the selected items' extents with their folds and protruding notches; the
// number of selected items (0: the outputs are 0).
int GetSelectionExtentsWithNotches(double* minX, double* minY, double* maxX, double* maxY);
// The area pieces are nested and placed in: the nesting window when it is in use, else
// the whole marker.
CDoubleRect GetNestingArea();
double GetMarkerUsedLength(int skipOutside);
double GetMarkerUsedWidth(int skipOutside);

double GetMinLengthExtent(const PieceRecord* piece);
double GetMinWidthExtent(const PieceRecord* piece);
double GetMaxLengthExtent(const PieceRecord* piece);
double GetMaxWidthExtent(const PieceRecord* piece);
double GetCutLength(const PieceRecord* piece, const CutSegment* node);
double GetMarkerCutLength(int skipOutside);
void ScalePieceRecord(PieceRecord* record, double sx, double sy, int withNetOutline, int withInternals);
void ScalePieceHandle(PieceRecord* handle, double sx, double sy, int withNetOutline, int withInternals);

}  // namespace laymor
