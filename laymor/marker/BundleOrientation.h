// Pieces of one bundle laid the same way round, and the tilt keys that turn the one
// selected piece in small steps within the tilt it allows. Pieces turn about the centre of
// their box; a piece folded over a marker edge stays centred on it.
#pragma once

namespace laymor {

// Gives the bundle-mates of the item (all candidates, or those after it) its angle; the
// number changed. Repaint mode 0 none, above 0 old and new rectangles, below 0 also flashing.
int UnifyOrientationWithItem(int itemIndex, int repaintMode, int fromStart);
// Every bundle of the selected items (and with selectedOnly clear, every other bundle, its
// first item leading); the number changed.
int UnifyBundleOrientation(int repaintMode, int selectedOnly);
// Turns the one selected unfolded item by "TiltStep" (less with decrease); 1 when turned.
// refusedByOrder, when given, is set to 1 when the piece's allowance and tilt refused it.
int TiltSelectedItem(int decrease, int* refusedByOrder = nullptr);

}  // namespace laymor
