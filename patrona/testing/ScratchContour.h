#pragma once
// A contour of a test's own, outside any piece. A plain Ccont leaves its points to its
// owner (a piece deletes its outline's points as it goes); this one deletes them itself.

#include "patrona/piece/Contour.h"

struct ScratchContour : Ccont {
    ScratchContour() = default;
    ~ScratchContour() override { DeleteAll(); }
};
