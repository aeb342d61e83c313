// Bundles of placed pieces and whole sizes: the rest of a bundle selected, the piece bar's
// selection shown on the marker, a size marked for placing, and the pieces of one size
// exchanged for the same pieces of another size of their style (in place or as copies).
#pragma once

namespace laymor {

// The style, size and bundle the selection shares (with oneBundle, within the bundle rule
// of the first selected item); 1 when it has them, else 0 and all three -1.
int GetSelectionBundle(int* style, int* size, int* bundle, int oneBundle);
// A plain piece of that style and size is in the piece table.
int IsSizePresent(int style, int size);
// Some style has more than one size.
int HasMultiSizeStyle();
// The size the selection goes to (the target, or the next present size after the current
// one), -1 for none; the selection's style, size and bundle in the outputs.
int FindSubstituteSize(int* style, int* size, int* bundle, int oneBundle, int target);
// -1 on an empty marker or without a style of several sizes, else FindSubstituteSize.
int QuerySubstituteSize(int oneBundle);
// Mode 1: the whole bundle of the selection in place; 0: the selected items in place; -1:
// copies of the selected items to the right of the marker. The items replaced or added.
int SubstituteSize(int mode, int target, int replaceByContour);
void SelectWholeBundle();
// Every item's selection follows its piece's selection in the piece bar.
void SyncItemSelection();
// Marks every other plain piece (no composite, no block) of the piece's style and size
// selected in the bar: -2 when it marked one not marked before, else the index (-1 for a
// negative one).
int SelectSizeForPlacing(int pieceIndex);

}  // namespace laymor
