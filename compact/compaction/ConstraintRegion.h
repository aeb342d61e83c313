#pragma once
// The overlap region of one pair of neighbouring pieces A and B: the Minkowski sum
// of A's outline and B's reflected outline, kept relative to A's reference point
// (the first outline point as moved), so that B overlaps A exactly when B's
// reference point lies inside it, wherever the two pieces have moved. Each loop
// linearises it around the current positions: half-planes from the nearest
// vertices and facing edges, each moved out by the clearance, that keep B's
// reference point outside, completed so that no edge of the region is left on the
// permitted side. The first linearisation also pushes B's copy of its reference
// point out of a small initial overlap.

#include <cstdint>
#include <vector>

#include "geomcore/shared/InterfacePoint.h"

enum RegionFeatureKind : int32_t {
    FeatureVertex = 0,
    FeatureFacingEdge = 1,
    FeatureBackEdge = 2,
    FeatureIgnored = 3
};

struct RegionFeature {
    RegionFeatureKind kind = FeatureIgnored;
    int32_t index = 0;
    double distance2 = 0.0;
};

// The permitted side is the left of the direction (unit length).
struct ConstraintLine {
    InterfacePoint point;
    InterfacePoint direction;
};

class ConstraintRegion {
public:
    // The outline relative to A's reference point, counter-clockwise. A second call
    // throws AlgoException 6.
    void SetOutline(const InterfacePoint* outline, int32_t count, double maxOverlapTol, double clearance);
    void SetReferencePoints(const InterfacePoint& refA, const InterfacePoint& refB);
    void BuildLines();
    // One half-plane at a time as a row: c0 + cA·A + cB·B ≥ 0; false after the last.
    bool NextRow(double cA[2], double cB[2], double* constant);

    int32_t OutlineCount() const { return static_cast<int32_t>(outline.size()); }
    const std::vector<InterfacePoint>& Outline() const { return outline; }
    int32_t LineCount() const { return lineCount; }
    const ConstraintLine& Line(int32_t i) const { return lines[static_cast<std::size_t>(i)]; }
    const InterfacePoint& RefB() const { return refB; }
    bool NeedsPushOut() const { return needsPushOut != 0; }

private:
    InterfacePoint V(int32_t i) const;
    void PushOut();
    void ClassifyEdges();
    void SelectFeatures();
    bool IsFeatureFree(const RegionFeature& f) const;
    // The part of the edge on the permitted side of every line so far, each line
    // taken moved back from B by `back`.
    bool FreePart(int32_t edge, double back, InterfacePoint* start, InterfacePoint* end) const;
    void AddLine(const RegionFeature& f);
    void AddLineAt(const InterfacePoint& at, const InterfacePoint& direction);
    void CloseGaps();

    double maxOverlapTol = 0.0;
    double clearance = 0.0;
    InterfacePoint refA{0.0, 0.0};
    InterfacePoint refB{0.0, 0.0};
    int32_t needsPushOut = 1;
    std::vector<InterfacePoint> outline;
    std::vector<RegionFeature> features;
    int32_t featureCount = 0;
    std::vector<ConstraintLine> lines;
    int32_t lineCount = 0;
    int32_t nextLine = 0;
};

// Whether the point lies inside the closed polygon or within the tolerance box of
// its boundary; fewer than 2 points throw AlgoException 4.
bool PointInPolygon(const InterfacePoint& p, const InterfacePoint* polygon, int32_t count, double tolerance);
