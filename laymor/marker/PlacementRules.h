// Whether one more placement of a piece, with a given flip and angle, is still wanted and
// allowed: the count against the order, the side of an opposite pair, the tilt and the
// share of bundles cut turned.
#pragma once

#include "laymor/marker/MarkerRecords.h"

namespace laymor {

// How far an angle lies from the nearest orientation the rotation allowance permits.
double GetTiltResidual(double angle, int rotationAllowance);

int PlacementAllowed(const PieceRecord* piece, int ignoreItem, int flipped, double angle, int allowExtra);
int PlacementAllowedForItemPiece(int item, int flipped, double angle, int allowExtra);
int ItemPlacementAllowed(int item, int allowExtra);
int PlacementAllowedAnyTurn(const PieceRecord* piece, int ignoreItem, int flipped, int allowExtra);
int PlacementAllowedAnyFlip(const PieceRecord* piece, int ignoreItem, double angle, int allowExtra);
int PlacementAllowedBothSides(const PieceRecord* piece, int allowExtra);
int PlacementAllowedBy(const PieceRecord* piece, int flipChoice, int turnChoice, int allowExtra);

}  // namespace laymor
