#pragma once
// Scores and measures of a partial marker, length queries over the pieces still to
// place, placement checks, stacking clearances, and the engine's comparisons and draws.

#include "laymoralgo/core/NComp.h"

namespace laymor {

class NWorld;
class NFront;
class NInst;

// rand() / 32767 from the engine's generator.
double RandomFraction();
// A whole number in [0, n): n - 1 when the draw reaches n (n not 0).
int RandomInt(int n);
// qsort-style orders: larger first when they differ by more than 0.001, else the
// larger itsID first, 0 when equal.
int CompareHeightDesc(const NComp* a, const NComp* b);
int CompareAreaDesc(const NComp* a, const NComp* b);

} // namespace laymor
