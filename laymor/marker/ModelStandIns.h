// What the editing operations call of the marker model that is not built yet: the
// placement geometry (stripe offsets) and size substitution. Each slot stands where the function will be called
// directly once it exists; an empty slot gives the answer of "nothing found" (no offsets,
// not freed, no outline, no substitute).
#pragma once

#include <functional>

#include "laymor/marker/MarkerRecords.h"

namespace laymor {

inline constexpr int kStripeCandidates = 25;

struct ModelStandInHooks {
    // Up to 25 offsets (dx, dy), best first, that bring the item into its stripe relation;
    // nonzero when it found any.
    std::function<int(double (*offsets)[2], int itemIndex, int mode, int flags)> ComputeItemStripeMatch;
    // Substitutes the selection by the same pieces in another size of their style; nonzero
    // when it could.
    std::function<int(int mode, int sizeIndex, int flag)> SubstituteSize;
};

ModelStandInHooks& ModelStandIns();

}  // namespace laymor
