// The views of the marker follow its tables: the model's change notices (NoteMarkerChanged)
// come over the change channel in one pass once the present work is done, and the pass
// refreshes the status line, the piece bar, the spread strip, the pieces list and the zoom
// view.
#pragma once

#include <vector>

#include "platform/changes.h"

namespace laymor {

// The timer of the view that runs the refresh.
inline constexpr int kMarkerViewsTimer = 22224;

// The refresh itself: the placed counts taken afresh, the status line, and every view whose
// picture no longer matches the tables repainted. While a nesting runs it waits.
void RefreshMarkerViews();
// Whether a refresh is still to run.
bool MarkerViewsStale();

// The views follow the notices of a pass, or of work held that pumps the event loop as it
// goes (a nesting run shows its progress on the board and the status line at each pump).
void ShowMarkerChanges(const std::vector<platform::Change>& changes);
void ShowHeldMarkerChanges();

// The views listen on the change channel.
void InstallMarkerViewHooks();

}  // namespace laymor
