// Reflecting the selected placed items: top to bottom or left to right, as one block
// within their common box or each in place.
#pragma once

namespace laymor {

// 1 when the flip was done, 0 when refused (nothing changed): nothing selected, a
// corner-folded item, several items with one folded across the flip, or (with check,
// under Limit Rotation or while nesting) an orientation a piece does not allow. redraw
// repaints, recounts and retests.
int FlipSelectedItems(int vertical, int check, int redraw, int inPlace);
// Under Limit Rotation or while nesting: the first selected item inside the nesting
// window whose piece does not allow the flipped orientation; -1 when none refuses.
int RefusedFlipItem(int vertical);

}  // namespace laymor
