// Placed items tied together (fixed groups in the fold field), pieces matched to the
// stripes as one (stripe groups), the alignment commands, and the clean-up of hole items
// left without their piece.
#pragma once

namespace laymor {

// Fixing the selected items is the model's FixItemsOnMarker (marker/Composites.h).
void StripeAdjustGroup();
// -1 horizontal by the marker centre, 1 vertical by the left limit, 2 by the right limit,
// 3 horizontal by the upper limit, 4 by the lower limit, -2 horizontal by the piece
// centre, -3 vertical by the piece centre. 1 when aligned.
int AlignSelectedItems(int mode);
void RemoveOrphanHoleItems(int start, int repaint);

}  // namespace laymor
