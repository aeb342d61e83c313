// Drag and drop onto windows. A window accepts drops while a drop target is registered
// for it; the target hears what a drag over the window offers and takes the drop. The
// data offers formats named as clipboard formats are (a registered name, or a MIME type)
// and the bytes of each; the Qt backend reads them from the drag's MIME data, each format
// under its clipboard MIME type, and delivers drops through DropOnWindow, which tests
// call as a user's drop would arrive.
#pragma once
#include <functional>
#include <string>

#include "platform/clipboard.h"
#include "platform/types.h"

namespace platform {

// What a drop would do (DROPEFFECT_ codes).
enum DropEffect : int { DROPEFFECT_NONE = 0, DROPEFFECT_COPY = 1 };

class Window;

class DropTarget {
public:
    virtual ~DropTarget() = default;
    // What a drop of the data at the point (the window's client coordinates) would do.
    virtual int OnDragOver(const DropData& data, Point pt) = 0;
    // Takes the drop; true when it did.
    virtual bool OnDrop(const DropData& data, Point pt) = 0;
};

// Registers the window's drop target (null: the window takes no drops). The target is
// not owned; it is unregistered before it or the window goes.
void RegisterDropTarget(const Window& w, DropTarget* target);
DropTarget* DropTargetOf(const Window& w);
// What a user's drop of the data at the point does: nothing unless the window is an
// enabled window with a drop target whose OnDragOver accepts the data, else OnDrop.
bool DropOnWindow(Window& w, const DropData& data, Point pt);

// A drag the user starts out of a window, offering the data: it runs until the user drops
// it (on Qt a drag of the window system, the data under each format's clipboard MIME type,
// which other programs read too). The effect of the drop: DROPEFFECT_NONE when nothing
// took it. A scripted run answers drags itself (SetDragHandler), dropping the data where a
// user would.
int DoDragDrop(Window& source, const MemoryDropData& data);
using DragRunner = std::function<int(Window& source, const MemoryDropData& data)>;
// The backend's drag (an empty function: none; drags then end without a drop).
void SetDragRunner(DragRunner runner);
// Answers every drag in place of the backend while set (an empty function takes it away).
void SetDragHandler(DragRunner handler);

}  // namespace platform
