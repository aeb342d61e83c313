#include "platform/cursor.h"

#include <unordered_map>

namespace platform {

namespace {

struct CursorState {
    std::unordered_map<const Window*, Cursor> shapes;
    std::function<void(Window&, Cursor)> sink;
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

void SetCursorPosition(Window& w, Point clientPt)
{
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
