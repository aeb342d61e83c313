/*
 * Remembers the shape and the optional picture set for a window and passes changes on to functions
 * the backend installs. One state object shared by the whole process holds both, keyed by window
 * address, so the getters answer from memory even with no sink installed. Pointer moves are
 * recorded and forwarded in the same way, but only the latest one is kept.
 */
#include "platform/cursor.h"

#include <unordered_map>

#include "platform/resources.h"

namespace platform {

namespace {

struct CursorState {
    std::unordered_map<const Window*, Cursor> shapes;
    std::unordered_map<const Window*, std::pair<Bitmap, Point>> pictures;
    std::function<void(Window&, Cursor)> sink;
    std::function<void(Window&, const Bitmap&, Point)> pictureSink;
    std::function<void(Window&, Point)> moveSink;
    const Window* movedIn = nullptr;
    Point movedTo;
};

CursorState& State()
{
    static CursorState state;
    return state;
}

}  // namespace

void SetWindowCursor(Window& w, Cursor shape)
{
    // A plain shape ends any picture, so GetWindowCursorPicture answers null from here on.
    State().pictures.erase(&w);
    State().shapes[&w] = shape;
    if (State().sink)
        State().sink(w, shape);
}

Cursor GetWindowCursor(const Window& w)
{
    const auto it = State().shapes.find(&w);
    return it == State().shapes.end() ? Cursor::Arrow : it->second;
}

void SetCursorSink(std::function<void(Window&, Cursor)> sink) { State().sink = std::move(sink); }

void SetWindowCursorPicture(Window& w, Cursor shape, const Bitmap& picture, Point hotSpot)
{
    if (picture.IsNull()) {
        SetWindowCursor(w, shape);
        return;
    }
    State().shapes[&w] = shape;
    State().pictures[&w] = {picture, hotSpot};
    if (State().pictureSink)
        State().pictureSink(w, picture, hotSpot);
    else if (State().sink)
        State().sink(w, shape);
}

const Bitmap* GetWindowCursorPicture(const Window& w, Point* hotSpot)
{
    const auto it = State().pictures.find(&w);
    if (it == State().pictures.end())
        return nullptr;
    if (hotSpot)
        *hotSpot = it->second.second;
    // Points into the stored map: SetWindowCursor on this window ends its life, and a later
    // picture for the window overwrites the same object.
    return &it->second.first;
}

void SetCursorPictureSink(std::function<void(Window&, const Bitmap&, Point)> sink)
{
    State().pictureSink = std::move(sink);
}

void SetCursorPosition(Window& w, Point clientPt)
{
    // Recorded before the sink runs, so a sink that asks LastCursorPosition already gets this
    // point.
    State().movedIn = &w;
    State().movedTo = clientPt;
    if (State().moveSink)
        State().moveSink(w, clientPt);
}

Point LastCursorPosition(const Window** w)
{
    if (w)
        *w = State().movedIn;
    return State().movedTo;
}

void SetCursorPositionSink(std::function<void(Window&, Point)> sink)
{
    State().moveSink = std::move(sink);
    State().movedIn = nullptr;
    State().movedTo = {};
}

}  // namespace platform
