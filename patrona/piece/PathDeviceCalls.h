#pragma once
// The device calls one drawing of a path through a view made, kept with what they were
// worked out from: a repaint at the same mapping hands them to the device again instead
// of mapping and clipping every point anew.

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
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

// What kept calls were worked out from, as a few numbers held in place (a repaint
// compares thousands of them: no allocation of its own to reach). Empty: nothing kept.
// A key longer than its room is never equal to any.
class CKeptCallsKey {
public:
    static constexpr size_t Room = 24;
    void Clear() { n = 0; }
    bool Empty() const { return n == 0; }
    void Append(std::initializer_list<double> values)
    {
        for (double v : values) {
            if (n < Room)
                v_[n] = v;
            ++n;
        }
    }
    bool operator==(const CKeptCallsKey& o) const
    {
        return n == o.n && n <= Room && std::equal(v_.begin(), v_.begin() + n, o.v_.begin());
    }

private:
    std::array<double, Room> v_{};
    size_t n = 0;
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
    CKeptCallsKey key;
    // The same of the last drawing that kept nothing: a path is recorded the second time
    // it is drawn alike (after an edit the first drawing is the only one in most cases).
    CKeptCallsKey drawnOnce;
    // Where the drawing left the pen (its bounds are the extent's).
    double penX = 0.0, penY = 0.0;
    int penDevX = 0, penDevY = 0;
    int result = 0;  // what the drawing answered

    void Clear()
    {
        calls.clear();
        points.clear();
        curveCount = 0;
        key.Clear();
        drawnOnce.Clear();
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
    CKeptCallsKey key;
    uint64_t pointFlags = 0;  // the version of the points' state the walk saw (CContourMarkFlags)
    std::vector<Run> runs;
    std::vector<platform::Point> lines;

    void Clear()
    {
        key.Clear();
        runs.clear();
        lines.clear();
        bounded = false;
    }
};

class CContourPoint;
class Cnotch;

// What the board's paint read of a contour's points beside their places, kept from paint
// to paint with the points it was read from (anything read from other points is dropped):
// - the point-mark walks' one byte a point (see the board paint), with what tells that it
//   still holds: the points' mark-state stamp and the settings read. The version names
//   the bytes: unique in the process, it changes when they do;
// - the points' notches in order, gathered at a stamp;
// - for each size, the point whose place told the size's outline from the next drawn
//   size's, with both size paths' change stamps then (the outline differs while they
//   stay and the point still sits at its own index).
struct CContourMarkFlags {
    std::vector<const CContourPoint*> points;
    bool flagsRead = false;
    uint64_t version = 0;
    uint64_t stamp = 0;
    double tolerance = 0.0;
    unsigned settings = 0;
    std::vector<uint8_t> flags;
    bool notchesKept = false;
    uint64_t notchStamp = 0;
    std::vector<std::pair<CContourPoint*, Cnotch*>> notches;
    struct SizeDiffers {
        uint64_t changes = 0, nextChanges = 0;  // 0: nothing kept
        double limit = 0.0;
        int point = -1;
    };
    std::vector<SizeDiffers> differs;
};
