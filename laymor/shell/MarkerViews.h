// The views of the marker follow its tables: the model's change notice (NoteMarkerChanged)
// arms one refresh of the status line, the piece bar, the spread strip, the pieces list and
// the zoom view, run from the event loop once the present work is done.
#pragma once

namespace laymor {

// The timer of the view that runs the refresh.
inline constexpr int kMarkerViewsTimer = 22224;

// The model's notice: the refresh is armed (one however many notices come).
void NoteMarkerViewsStale();
// The refresh itself: the placed counts taken afresh, the status line, and every view whose
// picture no longer matches the tables repainted. While a nesting runs it waits.
void RefreshMarkerViews();
// Whether a refresh is still to run.
bool MarkerViewsStale();

// Fills the model's change slot.
void InstallMarkerViewHooks();

}  // namespace laymor
