// Row placing of every piece (nesting time codes 3333 and 4444): each piece that may be
// nested laid in rows, then, when asked, the engine for the rest.
#pragma once

#include <functional>

namespace laymor {

struct RowPlacingHooks {
    // Lays the copies of one piece in rows in the best free band (the tile search shoots its
    // copies together); true when something was placed. Fallback: nothing placed.
    std::function<bool(int piece, bool firstPassOnly)> PlaceAllCopiesOfPiece;
};
RowPlacingHooks& RowPlacingSlots();

void PlaceAllPiecesInRows(bool withEngine);

}  // namespace laymor
