#pragma once
// Notches cut together with the outline: instead of separate marks, the cutting path of
// the contour detours into each notch and comes back. A shape (slit, V or L, box, U with a
// round bottom) sits on the contour's segments by the corners where it leaves and rejoins
// the contour, and is written into the output when the contour's output reaches it.

#include <functional>
#include <vector>

#include "misc/Point.h"

class Ccont;
class CDrawTarget;
class CContourPath;
class Cnotch;
namespace platform {
class DC;
}

enum NotchCutShapeType {
    NotchCutSlit = 2,
    NotchCutV = 3,
    NotchCutBox = 4,
    NotchCutDeepU = -5,
    NotchCutShallowU = -3,
};

// Where a shape is written: moves, lines (with the overcut flag) and arcs about the pen.
class CNotchCutOutput {
public:
    virtual ~CNotchCutOutput() = default;
    virtual void MoveTo(const Cpoint_type& p) = 0;
    virtual void LineTo(const Cpoint_type& p, int overcut) = 0;
    // An arc about the current pen position from `from` to `to`.
    virtual void Arc(const Cpoint_type& from, const Cpoint_type& to) = 0;
};

// The parts of a shape the output writes.
enum NotchCutPart { NotchCutThrough = 0, NotchCutEndsHere = 1, NotchCutStartsHere = 2 };

class CNotchCutShape {
public:
    // The shape of a notch on point `pointIndex` of the contour at `size`; with m19 set a U
    // is cut as a box.
    CNotchCutShape(const Cnotch& notch, int pointIndex, const Ccont& contour, int size, int m19);

    // a is the contour point at the start offset, b the one at the end offset.
    void Emit(CNotchCutOutput& output, bool forward, int part, const Cpoint_type& a, const Cpoint_type& b,
              int overcut) const;

    int anchorIndex = 0;
    int startSegment = 0;
    int endSegment = 0;
    int type = NotchCutSlit;
    double distance = 0.0;
    double startOffset = 0.0;
    double endOffset = 0.0;
    Cpoint_type p[5];
    int cutWithOutline = 0;
};

// The shapes of the contour's notches that are cut (operation 0) together with the
// outline (cut time 2), in point and notch order.
std::vector<CNotchCutShape> BuildNotchCutShapes(const Ccont& contour, int size, int m19);
// Ordered by anchor and distance; shapes that cut the same place are dropped.
void SortNotchCutShapes(std::vector<CNotchCutShape>& shapes);

// Plots the contour's path with the shapes as detours: the path's notch cuts come from the
// shapes, and each cut the path reaches writes its shape into the output (through the plot
// output's notch cut routine, CutNotchAlongPath).
void PlotPathWithNotchShapes(CContourPath& path, const Ccont& contour, int size,
                             const std::vector<CNotchCutShape>& shapes, int forward, CDrawTarget& target,
                             CNotchCutOutput& output);
// The notch cut routine of the plot output: the shape of the path being plotted whose cut
// the path reached, written into that plot's output; nothing outside such a plot.
void CutNotchAlongPath(platform::DC* dc, int direction, int mode, const Cpoint_type& start,
                       const Cpoint_type& end, int m19);
