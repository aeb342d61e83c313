#pragma once
// The Flip Along tool: the first click picks a mirror line on the current piece (an outline
// segment, an internal line or base line, a segment of an internal contour, or an axis),
// kept per size; every further click mirrors the internal object under it, or else the
// whole piece under it, across that size's line, each as one undo step.

#include <vector>

constexpr int ToolModeFlipAlong = 34;

// The mirror line at every size of the first set; empty while none is picked.
struct CFlipLine {
    std::vector<double> x1, y1, x2, y2;
    bool IsSet() const { return !x1.empty(); }
    void Clear() { x1.clear(), y1.clear(), x2.clear(), y2.clear(); }
};

// The Flip Along tool's state, fresh again on the program's reset.
struct CFlipAlongState {
    // The mirror line picked by the first click, one per size.
    CFlipLine FlipLine;
};
CFlipAlongState& FlipAlongState();

void FlipAlongToolMouse(unsigned flags, int x, int y);
// The first click at a world point: 1 when a line was picked.
int PickFlipLine(double x, double y);
// A later click at a world point: 1 when something was mirrored.
int FlipAlongLine(double x, double y, unsigned flags);

void InstallFlipAlongTool();
