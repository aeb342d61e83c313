// What the editing operations call of the marker model that is not built yet: the
// placement geometry (nudging and sliding the selection free, composite outlines) and size
// substitution. Each slot stands where the function will be called directly once it
// exists; an empty slot gives the answer of "nothing found" (not freed, no outline, no
// substitute).
#pragma once

#include <functional>

#include "laymor/marker/MarkerRecords.h"

namespace laymor {

struct ModelStandInHooks {
    // Slides the selection along a direction while it stays free; the distance, -1 when
    // nothing moved.
    std::function<double(double directionX, double directionY, double step)> SlideSelectionAlong;
    // Substitutes the selection by the same pieces in another size of their style; nonzero
    // when it could.
    std::function<int(int mode, int sizeIndex, int flag)> SubstituteSize;
    // ShootSelectedItems with trial orientations within the pieces' allowances (mode
    // bits: 4 stripe adjust, 1 composite); below -0.001 when no shot succeeded.
    std::function<double(double angle, int redraw, int modeBits)> ShootSelectedItemsRotating;
};

ModelStandInHooks& ModelStandIns();

}  // namespace laymor
