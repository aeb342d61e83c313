// Taking placed pieces off the marker without touching the pieces: the whole marker or the
// selected items. Both keep an undo level first.
#pragma once

namespace laymor {

// The text of the question before clearing a changed marker.
inline constexpr const char* kClearMarkerQuestion = "OK to clear Marker ?";

// Removes every placed item; with ask set a changed marker asks first. IDCANCEL when the
// user kept the marker, IDOK when it was cleared, 0 when there was nothing to clear.
int ClearMarker(int ask);
// Removes the selected items (their bundle-mates move to the end of the table while stripes
// are adjusted); the number removed.
int RemoveSelectedItems();

}  // namespace laymor
