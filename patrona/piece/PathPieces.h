#pragma once
// Path pieces: a contour path cut into primitives that are monotone in x and in y
// (straight segments, cubic spans of curve runs, circular arcs). Monotony makes the box
// of a piece the box of its two end points, which is what the subdivision search of
// path intersection prunes on.

class CContourPath;

class CPathPiece {
public:
    enum { Straight = 0, Cubic = 1, Arc = 2 };

    // Work-stack filler: kind 0, zero parameters, every other value 1.
    CPathPiece();
    // Straight piece from (x1, y1) to (x2, y2); u runs over the length.
    CPathPiece(int segment, double x1, double y1, double x2, double y2, double t0);
    // Cubic span x(u) = ((ax u + bx) u + cx) u + dx (y likewise) over [u0, u1].
    CPathPiece(int segment, double t0, double u0, double u1, double ax, double bx, double cx, double dx,
               double ay, double by, double cy, double dy);
    // One half of a piece split at parameter m, (px, py) being the point there.
    CPathPiece(const CPathPiece& source, int secondHalf, double m, double px, double py);
    CPathPiece(const CPathPiece&) = default;
    CPathPiece& operator=(const CPathPiece&) = default;
    virtual ~CPathPiece() = default;

    // Circular arc round (cx, cy) of radius r from angle a0 to a1 (radians, a1 > a0); the
    // caller keeps the sweep within one quadrant so that the piece stays monotone.
    static CPathPiece MakeArc(int segment, double cx, double cy, double r, double a0, double a1);

    double X(double u) const;
    double Y(double u) const;

    // How far apart two boxes may stand and still count as overlapping.
    static constexpr double BoxSlack = 0.0005;
    // 1 unless the boxes overlap (with a slack of BoxSlack).
    int BoxesDisjoint(const CPathPiece& other) const;
    // 0 when the box reaches the square of half side r round (x, y).
    int IsOutsideWindow(double x, double y, double r) const;
    // The larger side of the box.
    double Size() const;
    // The line through the two points cut to this piece's box widened by half its size
    // along the line's main axis; out = x1, y1, x2, y2.
    void ClipLineToBox(double x1, double y1, double x2, double y2, double out[4]) const;

    int segmentIndex = 0;
    double t0 = 0.0;
    double u0 = 0.0, u1 = 0.0;
    double ax = 1.0, bx = 1.0, cx = 1.0, dx = 1.0;
    double ay = 1.0, by = 1.0, cy = 1.0, dy = 1.0;
    double xStart = 1.0, yStart = 1.0, xEnd = 1.0, yEnd = 1.0;
    int kind = Straight;
    double minX = 1.0, minY = 1.0, maxX = 1.0, maxY = 1.0;

private:
    void SortBox();
};

// The whole line through two points, for leaving out of a piece list the spans that lie
// so far from it that the line's search could find nothing on them (its subdivision
// records a crossing only where boxes under 0.001 come within BoxSlack).
class CLineReach {
public:
    CLineReach(double x1, double y1, double x2, double y2);
    // Whether the convex hull of the points lies wholly on one side, beyond the reach.
    bool Beyond(const double (&x)[4], const double (&y)[4]) const;

private:
    double px = 0.0, py = 0.0, nx = 0.0, ny = 0.0;
    bool usable = false;
};

// A singly linked list of owned pieces; builders put new pieces at the front.
struct CPathPieceNode {
    CPathPieceNode* next = nullptr;
    CPathPiece* piece = nullptr;
};

// Puts a piece at the front of the list (taking ownership) and returns the new head.
CPathPieceNode* PushPathPiece(CPathPieceNode* list, CPathPiece* piece);
// Splits an arc sweep into quadrant pieces at the front of the list.
CPathPieceNode* PushArcPieces(CPathPieceNode* list, int segment, double cx, double cy, double r, double a0,
                              double a1);
void FreePathPieceList(CPathPieceNode* list);

// The largest gap between the boxes along an axis; 0 when they overlap.
double PieceBoxGap(const CPathPiece& a, const CPathPiece& b);
