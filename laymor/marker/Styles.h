// The styles a marker is cut from: each loaded style with its sizes, and how many bundles
// (garments) of each size the marker needs.
#pragma once

#include <cstdint>

namespace laymor {

inline constexpr int kMaxStyles = 60;  // fewer than this many styles
inline constexpr int kMaxSizesPerStyle = 600;

struct SizeEntry {
    char name[16] = {};
    std::int32_t bundles = 0;
    std::int32_t rotatedBundles = 0;  // of the bundles, those cut turned by 180 degrees
};

struct StyleEntry {
    char name[32] = {};
    char path[260] = {};  // "*" when the style came without a file name
    std::int32_t fileTime = 0;
    std::int32_t orderNumber = 0;
    char materialName[32] = {};
    std::int32_t sizeCount = 0;
    SizeEntry sizes[kMaxSizesPerStyle];
};

// Clamps the rotated bundles to the bundles (both 0 without bundles) and trims the name.
char* NormalizeSizeEntry(SizeEntry& entry);

// Removes white space at both ends in place; a lone "0" becomes empty unless keep is set.
char* TrimNumberText(char* text, int keep);

// Pieces a size needs: per garment times bundles, or the complement of a fixed quantity.
std::int32_t QuantityForBundles(std::int32_t quantityPerGarment, std::int32_t bundles);

}  // namespace laymor
