// The marker's stripe definition as the stripe dialog edits it: the distances between the
// stripes measured along the other family (F and E) and their components (A, B, C, D), the
// offset of a point to the stripes, keeping stripe-related pieces in step when the
// definition changes, and moving placed pieces back onto the stripes.
#pragma once

#include "laymor/marker/MarkerState.h"

namespace laymor {

// F and E of a definition (0 where the family is absent or the angles do not meet).
double StripeDistanceF(const StripeValues& s);
double StripeDistanceE(const StripeValues& s);
// A = F cos aH, B = F sin aH, C = -E sin aV, D = E cos aV.
struct StripeComponents {
    double a = 0, b = 0, c = 0, d = 0;
};
StripeComponents StripeComponentsOf(const StripeValues& s);
// The angles and steps from the components (the starts stay); false when D, A or
// cos(aV - aH) is not above 0.001.
bool StripesFromComponents(const StripeComponents& k, StripeValues& s);
// The steps from F, E and the angles; false when cos aV, cos aH or cos(aV - aH) is not
// above 0.001.
bool StripesFromDistances(double f, double e, double angleV, double angleH, StripeValues& s);

// r = distance modulo period (period - r on the other side); 0 when period - r < 0.001;
// r up to half the period, else r - period.
double StripeOffset(double distance, double period, bool otherSide);
// The offsets of a marker point to the stripes of a definition (0 for an absent family).
void StripePointOffsets(const StripeValues& s, double x, double y, double* dx, double* dy);

// Moves the stripe points of stripe-related pieces so that they keep their place on the
// stripes of the current definition after it changed from `old`.
void KeepPiecesOnStripes(const StripeValues& old);
// Moves every placed item (not wholly outside the nesting window) onto the stripes, round
// after round until nothing moves; an undo snapshot first, dropped when nothing moved. The
// number of moves.
int RevisePlacementsToStripes();

}  // namespace laymor
