#pragma once
// Small helpers that live with the plane geometry: the position of the selected
// element of the current piece (for the tool dispatcher), a status-bar forwarder
// and the length of a traced run of contour points.

#include <functional>

#include "misc/Point.h"
#include "platform/types.h"

// Shell services these helpers reach; an unset hook does nothing.
struct CPlaneShellHooks {
    // The size the board shows; the base size when unset.
    std::function<int()> CurrentSize;
};
CPlaneShellHooks& PlaneShellHooks();
void ResetPlaneShellHooks();

// Points from first to last index of a traced run, both included.
int TracePointCount(int firstIndex, int lastIndex);
// World position, at the current size, of the first selected element of the
// current piece: marked point A, then per contour point its selected notches and
// selected darts, then the first selected internal element. 0 when none.
int SelectedElementPosition(Cpoint_type* point);
// The same in device coordinates of the board's view transform; 0 without a
// selected element or without a view transform.
int SelectedElementDevicePosition(platform::Point* point);
