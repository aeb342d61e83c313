#pragma once
// Polygons and shapes (outer contour and holes), their measures, the vertical drop
// distance between two shapes, the axis-rectangle test and folding for folded fabric.
// Outer contours run clockwise, holes counter-clockwise (y up).

#include "laymoralgo/geometry/NSegment.h"
#include "laymoralgo/geometry/NTransform.h"
#include "laymoralgo/geometry/NValues.h"

#include <vector>

// Closed implicitly: edge i runs from vertex i to vertex (i + 1) modulo count.
class NPolygon {
public:
    NPolygon() = default;
    explicit NPolygon(const NBoxBase& box);
    NPolygon(const NPos* pts, int n) { Assign(pts, n); }
    NPolygon(const NPolygon& o) { *this = o; }
    NPolygon& operator=(const NPolygon& o);

    void Free();
    // Keeps the first vertices; shrinking keeps the storage (and the old vertices
    // beyond the new count), growing past the capacity reallocates with zero points.
    void SetCount(int n);
    void Assign(const NPos* pts, int n);
    int Count() const { return m_count; }
    int Capacity() const { return static_cast<int>(m_pts.size()); }
    void GetPoint(int i, NPos& out) const { out = m_pts[i]; }
    void SetPoint(int i, const NPos& p) { m_pts[i] = p; }
    NPos* PointAt(int i) { return &m_pts[i]; }
    const NPos& operator[](int i) const { return m_pts[i]; }
    NPos& operator[](int i) { return m_pts[i]; }
    void Append(const NPos& p);

    void Reverse();
    double SignedArea() const;
    double Area() const;
    bool IsClockwise() const { return SignedArea() < 0; }
    void SetClockwise(bool cw);
    NSegment Edge(int i) const { return {m_pts[i], m_pts[(i + 1) % m_count]}; }
    void Edges(NSegment* out, int& n) const;
    NBox BoundingBox() const;
    void Transform(const NTransform& t);
    void Translate(double dx, double dy);
    // Centre of the outline taken as a wire of uniform weight. An outline of no length
    // has none: reported as a fault, the first vertex (or the origin) comes back.
    NPos OutlineCentre() const;

private:
    std::vector<NPos> m_pts;
    int m_count = 0;
};

// An outer contour and its holes.
class NShape {
public:
    NShape() = default;
    explicit NShape(const NPolygon& outer) : m_outer(outer) {}
    NShape(const NPolygon& outer, const NPolygon* holes, int n);

    NPolygon& Outer() { return m_outer; }
    const NPolygon& Outer() const { return m_outer; }
    int HoleCount() const { return m_holeCount; }
    NPolygon& Hole(int i) { return m_holes[i]; }
    const NPolygon& Hole(int i) const { return m_holes[i]; }
    void SetHoleCount(int n);
    void AddHole(const NPolygon& h);

    void Normalise();
    double Area() const;
    void ReverseAll();
    NBox BoundingBox() const { return m_outer.BoundingBox(); }
    NPos OutlineCentre() const { return m_outer.OutlineCentre(); }
    void Edges(NSegment* out, int& n) const;
    std::vector<NSegment> AllEdges() const;
    void Transform(const NTransform& t);
    void Translate(double dx, double dy);

private:
    NPolygon m_outer;
    std::vector<NPolygon> m_holes;
    int m_holeCount = 0;
};

bool IsAxisRectangle(const NPolygon& poly);
void KeepNearer(double* best, NSegment* out, double d, const NSegment& cand);
double EdgeDropDistance(const NSegment& a, const NSegment& b, double bound, NSegment* out);
double PolygonDropDistance(const NPolygon& p, const NPolygon& q, double bound, NSegment* out);
// How far A can move in -y before it touches B, at most bound; 1e9 for no contact.
double DropDistance(const NShape& a, const NShape& b, double bound, NSegment* out);
// The same without the x pruning of edge pairs, and trying B's edges both ways.
double DropDistanceFull(const int* ctx, const NShape& a, const NShape& b, double bound, NSegment* out);

// Splits a contour at height y into the part after its leftmost crossing up to its
// rightmost (a) and the rest (b); false without two distinct crossing edges.
bool SplitAtY(const NPolygon& poly, double y, NPolygon& a, NPolygon& b);
bool FoldOutline(NPolygon& poly, int fold);
bool FoldBox(NBoxBase& box, int fold);
int FoldLayerCount(int fold);
bool FoldHalvesHeight(int fold);
bool FoldHalvesWidth(int fold);
inline bool FoldKeepsLower(int fold) { return fold == 4 || fold == 5 || fold == 6; }
inline bool FoldKeepsUpper(int fold) { return fold == 8 || fold == 9 || fold == 10; }
inline bool FoldKeepsRight(int fold) { return fold == 1 || fold == 5 || fold == 9; }
inline bool FoldKeepsLeft(int fold) { return fold == 2 || fold == 6 || fold == 10; }

// True unless A and B lie apart (touching counts as apart).
bool ShapesInteract(const NShape& a, const NShape& b);
// True when B lies inside A.
bool ShapeContains(const NShape& a, const NShape& b);
