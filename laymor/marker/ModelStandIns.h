// What the editing operations call of the marker model that is not built yet: the
// placement geometry (stripe offsets, nudging and sliding the selection free, composite
// outlines). Each slot stands where the function will be called
// directly once it exists; an empty slot gives the answer of "nothing found" (no offsets,
// not freed, no outline).
#pragma once

#include <functional>

#include "laymor/marker/MarkerRecords.h"

namespace laymor {

inline constexpr int kStripeCandidates = 25;

struct ModelStandInHooks {
    // Up to 25 offsets (dx, dy), best first, that bring the item into its stripe relation;
    // nonzero when it found any.
    std::function<int(double (*offsets)[2], int itemIndex, int mode, int flags)> ComputeItemStripeMatch;
    // Slides the selection along a direction while it stays free; the distance, -1 when
    // nothing moved.
    std::function<double(double directionX, double directionY, double step)> SlideSelectionAlong;
    // ShootSelectedItems with trial orientations within the pieces' allowances (mode
    // bits: 4 stripe adjust, 1 composite); below -0.001 when no shot succeeded.
    std::function<double(double angle, int redraw, int modeBits)> ShootSelectedItemsRotating;
};

ModelStandInHooks& ModelStandIns();

}  // namespace laymor
