#pragma once
// The device calls one drawing of a path through a view made, kept with what they were
// worked out from: a repaint at the same mapping hands them to the device again instead
// of mapping and clipping every point anew.

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/types.h"

// The device bounds a kept drawing extended, when it extended any.
struct CDeviceExtent {
    bool bounded = false;
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
    void Extend(int x, int y)
    {
        if (!bounded) {
            minX = maxX = x;
            minY = maxY = y;
            bounded = true;
            return;
        }
        minX = x < minX ? x : minX;
        maxX = x > maxX ? x : maxX;
        minY = y < minY ? y : minY;
        maxY = y > maxY ? y : maxY;
    }
};

struct CPathDeviceCalls : CDeviceExtent {
    enum Kind : uint8_t { Move, Line, Lines, Beziers };
    struct Call {
        Kind kind;
        int count;  // points, taken in turn from `points`; of Beziers: the index in `curves`
    };
    std::vector<Call> calls;
    std::vector<platform::Point> points;
    // Each PolyBezier's points, and what the device prepared of them to draw them again.
    std::vector<std::vector<platform::Point>> curves;
    std::vector<std::vector<platform::Point>> prepared;
    size_t curveCount = 0;  // of `curves` in use (the rest kept for reuse)
    // The view's settings and the path's state the calls came from; empty: none kept.
    std::vector<double> key;
    // Where the drawing left the pen (its bounds are the extent's).
    double penX = 0.0, penY = 0.0;
    int penDevX = 0, penDevY = 0;
    int result = 0;  // what the drawing answered

    void Clear()
    {
        calls.clear();
        points.clear();
        curveCount = 0;
        key.clear();
        bounded = false;
        result = 0;
    }
};

// The point marks of one walk over a path's points on the board, kept as the calls the
// gathered markers went to the device as: for each run of one colour its rows of pixels
// (pairs of points, one line each) and where the pen was left. Kept only for walks that
// drew nothing else (no label, no attached object, no marker drawn at once).
struct CPathMarkCalls : CDeviceExtent {
    struct Run {
        platform::Color colour = 0;
        size_t end = 0;  // the run's lines end here in `lines`
        platform::Point last{};
    };
    std::vector<double> key;
    uint64_t pointFlags = 0;  // the version of the points' state the walk saw (CContourMarkFlags)
    std::vector<Run> runs;
    std::vector<platform::Point> lines;

    void Clear()
    {
        key.clear();
        runs.clear();
        lines.clear();
        bounded = false;
    }
};

class CContourPoint;
class Cnotch;

// What the point-mark walks over a contour's points on the board read of each point
// beside its place, as one byte a point (see the board paint), with what tells that it
// still holds: the points themselves, the points' mark-state stamp and the settings read.
// The version names the bytes: unique in the process, it changes when they do.
struct CContourMarkFlags {
    uint64_t version = 0;
    uint64_t stamp = 0;
    double tolerance = 0.0;
    unsigned settings = 0;
    std::vector<const CContourPoint*> points;
    std::vector<uint8_t> flags;
    // The points' notches in order, gathered at that stamp from those points.
    bool notchesKept = false;
    uint64_t notchStamp = 0;
    std::vector<const CContourPoint*> notchPoints;
    std::vector<std::pair<CContourPoint*, Cnotch*>> notches;
};
