#pragma once
// The path work of the Trace Pieces tool on plain point lists: runs extended far beyond an
// end, reversed, connected through a point, and their crossings with the segment on each
// list and the fraction along it, with the rules that choose the junction of a new run.

#include <vector>

struct CTracePath {
    std::vector<double> x, y;
    std::vector<int> curve, grade;
    int Count() const { return static_cast<int>(x.size()); }
    void Add(double px, double py, int c = 0, int g = 0)
    {
        x.push_back(px), y.push_back(py), curve.push_back(c), grade.push_back(g);
    }
    void Insert(int at, double px, double py, int c = 0, int g = 0);
};

// One crossing: the segment index on the trace and on the new run, the fractions along
// them.
struct CJunction {
    double x = 0.0, y = 0.0;
    int traceSegment = 0, newSegment = 0;
    double traceParam = 0.0, newParam = 0.0;
};

// How far out a path is extended.
constexpr double TraceExtension = 50000.0;

// A copy with one point TraceExtension beyond its start (atStart) or end, along the
// direction from the nearest point lying at least the tolerance away from that end; the
// points skipped for lying within it come out. False when every point lies within it.
bool ExtendPathEnd(const CTracePath& path, bool atStart, CTracePath& out, int* skipped);
// The points (and their flags) in reverse order.
CTracePath ReversePath(const CTracePath& path);
// A copy with an extra first point at the mirror of its first point through (px, py);
// both end points lose their curve flags.
CTracePath ConnectPathThrough(const CTracePath& path, double px, double py);
// Every crossing of the segments of the two paths, along the trace.
std::vector<CJunction> PathCrossings(const CTracePath& trace, const CTracePath& run);
// The candidates of an extended trace and an extended new run: the single meeting point
// when the trace's end meets the run's start, else every crossing.
std::vector<CJunction> FindJunctions(const CTracePath& trace, const CTracePath& run);
const CJunction* NearestJunction(const std::vector<CJunction>& candidates, double rx, double ry);
const CJunction* PickJunction(const std::vector<CJunction>& candidates, double rx, double ry, double ex,
                              double ey);
bool AllJunctionsAtPoint(const std::vector<CJunction>& candidates, double px, double py);
bool IsJunctionAtTraceEnd(const std::vector<CJunction>& candidates, double nx, double ny, double ex,
                          double ey);
bool IsClickBehindJunction(const CJunction& junction, const CTracePath& run, double cx, double cy);
