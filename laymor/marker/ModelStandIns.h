// What the editing operations call of the marker model that is not built yet: the
// size substitution. The slot stands where the function will be called directly once it
// exists; an empty slot gives the answer of "nothing found" (no substitute).
#pragma once

#include <functional>

#include "laymor/marker/MarkerRecords.h"

namespace laymor {

struct ModelStandInHooks {
    // Substitutes the selection by the same pieces in another size of their style; nonzero
    // when it could.
    std::function<int(int mode, int sizeIndex, int flag)> SubstituteSize;
};

ModelStandInHooks& ModelStandIns();

}  // namespace laymor
