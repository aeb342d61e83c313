#pragma once
// The pieces every Build Piece outline is assembled from: where a crossing lies on each of
// two outlines, the outlines' points, and the stretches between two crossings copied point
// by point with their crossing and support points. Cutting the region and joining cells
// build their sides from these.

#include <cmath>
#include <vector>

#include "patrona/piece/ContourPath.h"
#include "patrona/piece/Element.h"

namespace buildpiece {

// Where a crossing lies on one outline.
struct Place {
    int segment = 0;    // the segment's start point
    double along = 0;   // straight distance from it
    double length = 0;  // the segment's chord
    int vertex = -1;    // the point within sigma, end point first (segment + 1 unwrapped), or -1
    bool NearEnd() const { return vertex == segment + 1; }
    bool NearStart() const { return vertex == segment; }
    // Position in points along the outline: a vertex, or inside its segment.
    double Position() const
    {
        if (vertex >= 0)
            return vertex;
        return segment + (length > 0 ? std::min(along / length, 0.999999) : 0.0);
    }
};

struct Crossing {
    double x = 0, y = 0;
    Place region, cutter;
    double key = 0;  // along a line cutter
    // Neither outline has a point here: the crossing makes a new point.
    bool IsNew() const { return region.vertex < 0 && cutter.vertex < 0; }
};

// One outline that a side takes points from: its path and the piece holding its points.
struct Track {
    CContourPath* path = nullptr;
    Celement* points = nullptr;
    int n = 0;
    int Wrap(int i) const { return CContourPath::Wrap(i, n); }
    double Chord(int i) const
    {
        const size_t a = size_t(Wrap(i)), b = size_t(Wrap(i + 1));
        return std::hypot(path->WorldX[b] - path->WorldX[a], path->WorldY[b] - path->WorldY[a]);
    }
    bool Curve(int i) const { return path->CurveFlags[size_t(Wrap(i))] != 0; }
    CContourPoint& Point(int i) const { return *points->GetPointAt(Wrap(i)); }
    Place Locate(int segment, double x, double y, double sigma) const
    {
        Place p;
        p.segment = Wrap(segment);
        const size_t s = size_t(p.segment), e = size_t(Wrap(p.segment + 1));
        p.along = std::hypot(x - path->WorldX[s], y - path->WorldY[s]);
        p.length = Chord(p.segment);
        if (std::hypot(x - path->WorldX[e], y - path->WorldY[e]) < sigma)
            p.vertex = p.segment + 1;
        else if (p.along < sigma)
            p.vertex = p.segment;
        return p;
    }
};

// The curve points that keep a cut curved stretch in shape, for the stretch of a track
// from place a forward to place b: one after a, one before b, or one between them.
struct Supports {
    bool after = false, before = false, merged = false;
    int afterFrom = 0, beforeFrom = 0;
    double afterDistance = 0, beforeDistance = 0;
};

Supports PlanSupports(const Track& t, const Place& a, const Place& b);

struct Side {
    std::vector<double> x, y;
    std::vector<int> curve;
    Celement* scratch = nullptr;
};

struct Split {
    Track region;
    Track cutter;  // path null for a line
    double sigma = 0;
    bool Outline() const { return cutter.path != nullptr; }
};

void CopySeam(CContourPoint& to, const CContourPoint& from);
// The region's stretch from crossing a forward to crossing b, both crossings included.
void AddRegionStretch(Side& side, const Split& s, const Crossing& a, const Crossing& b);
// The return along an outline cutter between its crossings c1 and c2 (c1 first along
// the cutter): backwards from c2 to c1, or forwards from c1 to c2.
void AddCutterReturn(Side& side, const Split& s, const Crossing& c1, const Crossing& c2, bool forward);
// Straight length along the track from place a forward to place b (once round when b is
// not ahead of a).
double CutterLength(const Track& t, const Place& a, const Place& b);

}  // namespace buildpiece
