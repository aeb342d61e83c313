#pragma once
// The codes new internal elements start with. Each is kept in velmora.ini under its own
// name and changes when a dialog or a tool confirms an element of another code; the
// program's reset brings back the defaults.

constexpr int DefaultInternalButtonMode = 10000;
constexpr int DefaultInternalCircleMode = 10001;
constexpr int DefaultInternalLineMode = 10001;

struct CInternalModes {
    // A new button's class and kind (class digit x 10000 + kind digit x 10).
    int InternalButtonMode = DefaultInternalButtonMode;
    // A new circle's code (class digit x 10000 + kind digit).
    int InternalCircleMode = DefaultInternalCircleMode;
    // A new internal line's or internal contour's code.
    int InternalLineMode = DefaultInternalLineMode;
};
CInternalModes& InternalModes();
