// Placed pieces picked on the board: the item under a pixel, the selection's extents, whole
// fixed groups and one side of the nesting window, and the selection rubber band.
#pragma once

#include <vector>

#include "platform/gdi.h"

namespace platform {
class Window;
}

namespace laymor {

struct BoardSelectionState {
    // The band in board pixels: the first corner where it began, the second at the mouse.
    platform::Rect RubberBandRect;
    bool bandShown = false;
    std::vector<int> found;  // the hit test's items under the pixel
};
BoardSelectionState& BoardSelection();

// The placed item under a board pixel (a point in a hole misses its piece; of several hits
// the smallest piece, the first of equal ones), -1 for none.
int HitTestPlacedItem(int x, int y);
// The union of the selected items' edges (fold sides reach the marker edge); the number of
// selected items (0: the four values 0).
int GetSelectionExtents(double* left, double* bottom, double* right, double* top);
// (The same with protruding notches is the model's GetSelectionExtentsWithNotches.)
// -1 when a fixed group was completed; otherwise the selection kept on the first item's
// side of the nesting window, and 1 when bringing it in would place more than ordered.
int SelectWholeGroups();

// The band: begun at a pixel, followed to the mouse (drawn inverted, twice removes it),
// ended by selecting the items whose middle half it meets on the first one's side.
void BeginRubberBand(int x, int y);
void TrackRubberBand(platform::Window* window, int x, int y);
void SelectInRubberBand();
// The rectangle with left <= right and top <= bottom.
platform::Rect NormalisedRect(platform::Rect r);
// The inverted dotted rectangle of a band.
void DrawDottedXorRect(platform::DC& dc, const platform::Rect& r);

}  // namespace laymor
