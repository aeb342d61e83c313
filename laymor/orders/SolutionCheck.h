// Checking a solution against its order: the bundle figures of one size of a style, and
// the splice pairs that tell the spreader how far back a new roll must start when the old
// one ends within a stretch of the marker.
#pragma once

#include <string>
#include <vector>

namespace laymor {

struct SizeBundleCounts {
    int complete = -1;   // complete bundles; -1 when no piece of the size has a quantity
    int incomplete = 0;  // pieces in incomplete bundles
    int ordered = 0;     // the size's bundles (1 outside the style's sizes)
    int perBundle = 0;   // pieces in one bundle
};
// Nonzero when complete bundles is 0 or more.
int GetSizeBundleCounts(int style, int size, SizeBundleCounts* counts);

// The smallest left edge of the items reaching past x (at most the marker length).
double SpliceNextStart(double x);
// a: the start of a stretch, moved to the earliest left edge of the pieces running past b;
// b: the furthest right edge of the pieces that begin at or before a.
void SpliceAdvance(double* a, double* b);

struct SplicePair {
    double position = 0;  // the end of the stretch
    double back = 0;      // where the new roll starts for a roll end within it
};
// The pairs for a minimum splice length (cm); a stretch whose next back point lies within
// the minimum of its own is merged with the next, and the stretch that ends at the used
// length always gets its pair. capacity 0: no limit; else the minimum grows by 1.2 until
// the pairs fit.
std::vector<SplicePair> ComputeSplicePoints(double minimum, std::size_t capacity = 0);
// The pairs as the splicing table lists them ("%9.1f %13.1f" in the working unit).
std::vector<std::string> SplicingListLines(double minimum, double linearFactor);

}  // namespace laymor
