#pragma once
// Constrained Delaunay triangulation of a piece outline and the points inside it, on the
// quad-edge structure of Guibas and Stolfi. The outline sides (and the halves they are split
// into) are constrained and never flipped; every other edge is kept locally Delaunay after
// each insertion. The conversion of a piece builds one mesh from the outline, inserts the
// interior points, reads the vertices and triangles out and destroys the mesh.
//
// Orientation and in-circle signs are exact (adaptive floating point), so that a nearly
// co-circular or collinear set of points cannot make the flips or the walk go round for
// ever; the distance tolerances (same point, on an edge, coincidence) stay plain doubles.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct QuadEdgePoint {
    double x = 0.0;
    double y = 0.0;
    int id = -1;
    int flags = 0;
    // Position in the vertex list once ExtractTriangles has run; -1 before.
    int index = -1;
};

// One corner of a triangle: positions in the vertex list, counter-clockwise.
struct QuadEdgeTriangle {
    int i = 0;
    int j = 0;
    int k = 0;
};

// A quarter of an edge: its record's index times four plus its rotation. Rotations 0 and 2
// are the two directions of the edge, 1 and 3 its duals. kNoEdge is none.
using QuadEdgeRef = std::uint32_t;
inline constexpr QuadEdgeRef kNoEdge = 0xFFFFFFFFu;

// A quarter's next quarter (Onext) and, for rotations 0 and 2, the index of its origin
// point; rotation 1 holds the record's constrained flag (1 for an outline side or a part of
// one).
struct QuadEdgeQuarter {
    QuadEdgeRef next = kNoEdge;
    std::uint32_t data = 0;
};

// Half a cache line an edge, in one array. Records are made in order and never reused, so
// that the order of making them, newest first, is the edge ring's order.
struct alignas(32) QuadEdgeRecord {
    QuadEdgeQuarter q[4];
};
static_assert(sizeof(QuadEdgeRecord) == 32);

// Why an outline was refused. A refused mesh places no point and extracts nothing; the
// caller reports the piece by name with OutlineFaultText.
enum class OutlineFault {
    None,
    TooFewPoints,   // fewer than three distinct points
    BadCoordinate,  // a coordinate or id that is not a finite number (an id beyond int)
    NoArea,         // all points on one line
    Clockwise,      // the interior lies right of the sides
    RepeatedPoint,  // a point met twice, not one after the other (the outline touches itself)
    CrossesItself,  // two sides cross or a point lies on a side that is not its own
    NoEar,          // the ear cutting found no further ear
};

// The reason in words, e.g. "the outline crosses itself".
const char* OutlineFaultText(OutlineFault fault);

class CQuadEdgeMesh {
public:
    // points: n triples (x, y, id) in outline order, counter-clockwise. Points repeated one
    // after the other (within 1e-6) count once: the first of them stays.
    CQuadEdgeMesh(int n, const double* points);
    ~CQuadEdgeMesh();
    CQuadEdgeMesh(const CQuadEdgeMesh&) = delete;
    CQuadEdgeMesh& operator=(const CQuadEdgeMesh&) = delete;

    // An edge whose origin is the inserted (or coinciding) point; kNoEdge when the point was
    // not placed (outside the outline, on a corner's far side, a refused outline). A point
    // read through an edge stays where it is until the next insertion.
    QuadEdgeRef InsertSite(const QuadEdgePoint& point, double tolerance);
    // Points whose order does not matter (a piece's grid points), inserted in the mesh's own
    // order: a sample first and then ever denser rounds, each round along a Hilbert curve,
    // so that each point lands near the one before it in a triangle of about its own size.
    // Of points within the tolerance of each other one stays; which one is not fixed.
    // Returns how many were placed (or met a point already there).
    int InsertSites(const std::vector<QuadEdgePoint>& points, double tolerance);
    // Fills the vertex list (each point once) and the triangle list; a refused outline
    // gives both empty.
    void ExtractTriangles();

    OutlineFault GetFault() const { return m_fault; }
    const std::vector<QuadEdgePoint*>& GetVertexList() const { return m_vertices; }
    const std::vector<QuadEdgeTriangle>& GetTriangleList() const { return m_triangles; }
    int GetEdgeCount() const { return m_edgeCount; }

    // Quarter-edge navigation.
    static int Rotation(QuadEdgeRef e) { return static_cast<int>(e & 3u); }
    static QuadEdgeRef Rot(QuadEdgeRef e) { return (e & ~3u) | ((e + 1) & 3u); }
    static QuadEdgeRef InvRot(QuadEdgeRef e) { return (e & ~3u) | ((e + 3) & 3u); }
    static QuadEdgeRef Sym(QuadEdgeRef e) { return e ^ 2u; }
    QuadEdgeRef Onext(QuadEdgeRef e) const { return m_records[e >> 2].q[e & 3u].next; }
    QuadEdgeRef Oprev(QuadEdgeRef e) const { return Rot(Onext(Rot(e))); }
    QuadEdgeRef Lnext(QuadEdgeRef e) const { return Rot(Onext(InvRot(e))); }
    QuadEdgeRef Lprev(QuadEdgeRef e) const { return Sym(Onext(e)); }
    QuadEdgeRef Rprev(QuadEdgeRef e) const { return Onext(Sym(e)); }
    QuadEdgeRef Dprev(QuadEdgeRef e) const { return InvRot(Onext(InvRot(e))); }
    QuadEdgePoint* Org(QuadEdgeRef e) const
    {
        return const_cast<QuadEdgePoint*>(&m_points[m_records[e >> 2].q[e & 3u].data]);
    }
    QuadEdgePoint* Dest(QuadEdgeRef e) const { return Org(Sym(e)); }
    bool IsConstrained(QuadEdgeRef e) const { return m_records[e >> 2].q[1].data != 0; }

    // Elementary operations.
    QuadEdgeRef MakeEdge(QuadEdgePoint* org, QuadEdgePoint* dest, int constrained);
    void Splice(QuadEdgeRef a, QuadEdgeRef b);
    QuadEdgeRef Connect(QuadEdgeRef a, QuadEdgeRef b);
    void Swap(QuadEdgeRef e);
    void DeleteEdge(QuadEdgeRef e);

    QuadEdgeRef Locate(const QuadEdgePoint& p);

private:
    enum class Step { Found, Move, Stuck };

    QuadEdgeQuarter& Quarter(QuadEdgeRef e) { return m_records[e >> 2].q[e & 3u]; }
    std::uint32_t PointIndex(const QuadEdgePoint* p) const
    {
        return static_cast<std::uint32_t>(p - m_points.data());
    }
    OutlineFault CheckOutline() const;
    void TriangulateOutline(QuadEdgeRef f);
    bool IsEar(QuadEdgeRef ab, QuadEdgeRef bc) const;
    void RestoreDelaunay(QuadEdgeRef e);
    void RestoreDelaunayEverywhere();
    void SwapPending(bool allSides);
    QuadEdgeRef SplitEdge(QuadEdgeRef e, const QuadEdgePoint& p);
    Step LocateAt(QuadEdgeRef e, const QuadEdgePoint& p, bool scan, QuadEdgeRef& out) const;
    QuadEdgeRef Walk(QuadEdgeRef e, const QuadEdgePoint& p, int limit) const;
    QuadEdgeRef NearestSampledEdge(const QuadEdgePoint& p, int samples);
    QuadEdgeRef Scan(const QuadEdgePoint& p) const;
    QuadEdgePoint* NewPoint(const QuadEdgePoint& p);
    // Of the edges around Org(from), the one nearest the direction (dx, dy).
    QuadEdgeRef EdgeToward(QuadEdgeRef from, double dx, double dy) const;
    // p strictly left of e, strictly right of e, on e.
    bool LeftOf(const QuadEdgePoint& p, QuadEdgeRef e) const;
    bool RightOf(const QuadEdgePoint& p, QuadEdgeRef e) const;
    bool OnEdge(const QuadEdgePoint& p, QuadEdgeRef e) const;
    // The third corner when the left face of e is a proper triangle, else null.
    const QuadEdgePoint* LeftCorner(QuadEdgeRef e) const;
    // The ring's records, newest first, while go(first quarter of the record) says to go
    // on. The records a few steps ahead have their neighbours fetched early: the passes
    // over all edges go round each point, and a mesh of many points does not fit the
    // processor's caches.
    template <class F>
    void ForEachRecord(F go) const
    {
        constexpr std::size_t kAhead = 8;
        for (std::size_t i = m_records.size(); i-- > 0;) {
            if (i >= kAhead) {
                const QuadEdgeRecord& next = m_records[i - kAhead];
                if (next.q[0].next != kNoEdge) {
                    __builtin_prefetch(&m_records[next.q[0].next >> 2]);
                    __builtin_prefetch(&m_records[next.q[2].next >> 2]);
                }
            }
            if (m_records[i].q[0].next != kNoEdge && !go(static_cast<QuadEdgeRef>(i << 2)))
                return;
        }
    }

    // Points by index (edges name their origins so); their place in memory moves as the
    // array grows, until the extraction.
    std::vector<QuadEdgePoint> m_points;
    std::vector<QuadEdgeRecord> m_records;
    int m_edgeCount = 0;
    QuadEdgeRef m_start = kNoEdge;
    int m_last = -1;                       // the point inserted last inside a triangle
    unsigned long long m_sampleState = 1;  // the sample's own generator: the same input, the same walk
    OutlineFault m_fault = OutlineFault::None;
    std::vector<QuadEdgePoint*> m_vertices;
    std::vector<QuadEdgeTriangle> m_triangles;
    std::vector<QuadEdgeRef> m_pending;  // edges RestoreDelaunay still has to look at
};
