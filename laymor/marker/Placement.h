// The placement transform's arithmetic: piece coordinates to marker coordinates and back,
// for coordinate arrays, point arrays and whole records.
#pragma once

#include "laymor/marker/MarkerRecords.h"

namespace laymor {

// The turn and shift of the forward map for one point, with the placement angle's sine
// and cosine; a mirror, when the placement has one, follows about its axis.
inline InterfacePoint TurnAndShift(const PlacementTransform& t, double sine, double cosine, double x,
                                   double y)
{
    return {x * cosine - y * sine + t.dx, x * sine + y * cosine + t.dy};
}

// The sine and cosine of a placement angle (std::sin and std::cos of it), kept for the last
// few angles asked for: a marker's items turn by few angles.
void PlacementSinCos(double angle, double* sine, double* cosine);
void ApplyPlacement(double* xs, double* ys, int count, PlacementTransform* transform, int resetAxis);
void ApplyPlacementSinCos(double* xs, double* ys, int count, PlacementTransform* transform, double sine,
                          double cosine, int resetAxis);
void ApplyPlacementToPoints(InterfacePoint* points, int count, PlacementTransform* transform, int resetAxis);
void ApplyPlacementToPointsSinCos(InterfacePoint* points, int count, PlacementTransform* transform,
                                  double sine, double cosine, int resetAxis);
void ApplyInversePlacement(double* xs, double* ys, int count, const PlacementTransform* transform);
void ApplyInversePlacementSinCos(double* xs, double* ys, int count, const PlacementTransform* transform,
                                 double sine, double cosine);
void ApplyInversePlacementToPoints(InterfacePoint* points, int count, const PlacementTransform* transform);
void ApplyInversePlacementToPointsSinCos(InterfacePoint* points, int count,
                                         const PlacementTransform* transform, double sine, double cosine);
// Maps a whole outline (normalising the transform's angle first); null only recomputes the
// extreme-point indices.
void TransformPieceRecord(PieceRecord* record, PlacementTransform* transform, int resetAxis);
void TransformPieceRecordSinCos(PieceRecord* record, PlacementTransform* transform, int resetAxis,
                                double sine, double cosine);
// The box of a record's outline placed by `transform`, read from the record's points in
// place: what TransformPieceRecord would give the outline's bounds, with the same change to
// the transform (its angle normalised, its mirror axis reset when told). All 0 for an
// outline without points.
void PlacedOutlineBox(const PieceRecord* record, PlacementTransform* transform, int resetAxis, double* minX,
                      double* minY, double* maxX, double* maxY);
void RotatePointAboutOrigin(double x, double y, double angle, double* outX, double* outY);

}  // namespace laymor
