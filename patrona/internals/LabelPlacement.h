#pragma once
// The stored placement of a piece's label block: four values of the piece (text height,
// centre x, centre y, angle in radians); none is stored while the height is not above
// 0.001, and the block then stands where output places it by default.

#include <functional>
#include <string>

class Celement;

struct CLabelPlacementHooks {
    // The default placement of a piece's label block for the size names given (height,
    // centre x, centre y, angle); false when output cannot tell.
    std::function<bool(const Celement& piece, const std::string& sizeNames, double placement[4])>
        DefaultPlacement;
};
CLabelPlacementHooks& LabelPlacementHooks();
void ResetLabelPlacementHooks();

bool HasStoredLabelPlacement(const Celement& piece);
// The names of all sizes of the first set in order, joined by ",".
std::string AllSizeNames();
// The stored placement, else the default one for all sizes; false when there is neither.
bool PieceLabelPlacement(const Celement& piece, double placement[4]);
// The placement stored in the piece and in the piece linked to it.
void StoreLabelPlacement(Celement& piece, const double placement[4]);
// A piece without a stored placement takes the default one, and so do its seam partner
// with the piece linked to that, and the piece linked to it with that one's seam partner.
void StoreDefaultLabelPlacement(Celement& piece);
// The piece has no stored placement any more.
void ClearLabelPlacement(Celement& piece);
