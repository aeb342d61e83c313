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

// A quarter of an edge record: rotations 0 and 2 are the two directions of the edge (their
// data is the origin point), 1 and 3 its duals. A quarter's rotation is its place in the
// record, read from its address (records are aligned to their size); rotation 1 holds the
// record's constrained flag (1 for an outline side or a part of one) in place of a point.
struct QuadEdge {
    QuadEdge* next = nullptr;  // Onext
    union {
        QuadEdgePoint* data = nullptr;
        std::intptr_t constrained;
    };
};

// One cache line an edge. Records are made in order and never reused, so that the order of
// making them, newest first, is the edge ring's order.
struct alignas(64) QuadEdgeRecord {
    QuadEdge q[4];
};

// The rotation read from the address needs these sizes.
static_assert(sizeof(QuadEdge) == 16 && sizeof(QuadEdgeRecord) == 64 && alignof(QuadEdgeRecord) == 64);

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

// Records that never move once made, in chunks of 4,096 laid out one after the other
// (a deque of records this size would allocate every few of them on its own).
template <class T>
class QuadEdgePool {
public:
    T& emplace_back()
    {
        if (m_size == m_chunks.size() * kChunk)
            m_chunks.push_back(std::make_unique<T[]>(kChunk));
        T& t = (*this)[m_size++];
        t = T();
        return t;
    }
    void pop_back() { --m_size; }
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    T& operator[](std::size_t i) { return m_chunks[i / kChunk][i % kChunk]; }
    const T& operator[](std::size_t i) const { return m_chunks[i / kChunk][i % kChunk]; }
    T& back() { return (*this)[m_size - 1]; }

private:
    static constexpr std::size_t kChunk = 4096;
    std::vector<std::unique_ptr<T[]>> m_chunks;
    std::size_t m_size = 0;
};

class CQuadEdgeMesh {
public:
    // points: n triples (x, y, id) in outline order, counter-clockwise. Points repeated one
    // after the other (within 1e-6) count once: the first of them stays.
    CQuadEdgeMesh(int n, const double* points);
    ~CQuadEdgeMesh();
    CQuadEdgeMesh(const CQuadEdgeMesh&) = delete;
    CQuadEdgeMesh& operator=(const CQuadEdgeMesh&) = delete;

    // An edge whose origin is the inserted (or coinciding) point; null when the point was
    // not placed (outside the outline, on a corner's far side, a refused outline).
    QuadEdge* InsertSite(const QuadEdgePoint& point, double tolerance);
    // Fills the vertex list (each point once) and the triangle list; a refused outline
    // gives both empty.
    void ExtractTriangles();

    OutlineFault GetFault() const { return m_fault; }
    const std::vector<QuadEdgePoint*>& GetVertexList() const { return m_vertices; }
    const std::vector<QuadEdgeTriangle>& GetTriangleList() const { return m_triangles; }
    int GetEdgeCount() const { return m_edgeCount; }

    // Quarter-edge navigation.
    static int Rotation(QuadEdge* e)
    {
        return static_cast<int>(reinterpret_cast<std::uintptr_t>(e) >> 4) & 3;
    }
    static QuadEdgeRecord* Record(QuadEdge* e) { return reinterpret_cast<QuadEdgeRecord*>(e - Rotation(e)); }
    static QuadEdge* Rot(QuadEdge* e) { return e - Rotation(e) + ((Rotation(e) + 1) & 3); }
    static QuadEdge* InvRot(QuadEdge* e) { return e - Rotation(e) + ((Rotation(e) + 3) & 3); }
    static QuadEdge* Sym(QuadEdge* e) { return e - Rotation(e) + ((Rotation(e) + 2) & 3); }
    static QuadEdge* Onext(QuadEdge* e) { return e->next; }
    static QuadEdge* Oprev(QuadEdge* e) { return Rot(Onext(Rot(e))); }
    static QuadEdge* Lnext(QuadEdge* e) { return Rot(Onext(InvRot(e))); }
    static QuadEdge* Lprev(QuadEdge* e) { return Sym(Onext(e)); }
    static QuadEdge* Rprev(QuadEdge* e) { return Onext(Sym(e)); }
    static QuadEdge* Dprev(QuadEdge* e) { return InvRot(Onext(InvRot(e))); }
    static QuadEdgePoint* Org(QuadEdge* e) { return e->data; }
    static QuadEdgePoint* Dest(QuadEdge* e) { return Sym(e)->data; }
    static bool IsConstrained(QuadEdge* e) { return Record(e)->q[1].constrained != 0; }

    // Elementary operations.
    QuadEdge* MakeEdge(QuadEdgePoint* org, QuadEdgePoint* dest, int constrained);
    static void Splice(QuadEdge* a, QuadEdge* b);
    QuadEdge* Connect(QuadEdge* a, QuadEdge* b);
    static void Swap(QuadEdge* e);
    void DeleteEdge(QuadEdge* e);

    QuadEdge* Locate(const QuadEdgePoint& p);

private:
    enum class Step { Found, Move, Stuck };

    OutlineFault CheckOutline() const;
    void TriangulateOutline(QuadEdge* f);
    bool IsEar(QuadEdge* ab, QuadEdge* bc) const;
    void RestoreDelaunay(QuadEdge* e);
    void RestoreDelaunayEverywhere();
    void SwapPending(bool allSides);
    QuadEdge* SplitEdge(QuadEdge* e, const QuadEdgePoint& p);
    Step LocateAt(QuadEdge* e, const QuadEdgePoint& p, bool scan, QuadEdge*& out) const;
    QuadEdge* Walk(QuadEdge* e, const QuadEdgePoint& p, int limit) const;
    QuadEdge* NearestSampledEdge(const QuadEdgePoint& p, int samples);
    QuadEdge* Scan(const QuadEdgePoint& p) const;
    QuadEdgePoint* NewPoint(const QuadEdgePoint& p);
    // Of the edges around Org(from), the one nearest the direction (dx, dy).
    static QuadEdge* EdgeToward(QuadEdge* from, double dx, double dy);
    // The ring's records, newest first, while go(record) says to go on. The records a few
    // steps ahead have their neighbours fetched early: the passes over all edges
    // go round each point, and a mesh of many points does not fit the processor's caches.
    template <class F>
    void ForEachRecord(F go) const
    {
        constexpr std::size_t kAhead = 8;
        for (std::size_t i = m_records.size(); i-- > 0;) {
            if (i >= kAhead) {
                const QuadEdgeRecord& next = m_records[i - kAhead];
                __builtin_prefetch(next.q[0].next);
                __builtin_prefetch(next.q[2].next);
            }
            QuadEdgeRecord* r = const_cast<QuadEdgeRecord*>(&m_records[i]);
            if (r->q[0].next != nullptr && !go(r))
                return;
        }
    }

    QuadEdgePool<QuadEdgePoint> m_points;
    QuadEdgePool<QuadEdgeRecord> m_records;
    int m_edgeCount = 0;
    QuadEdge* m_start = nullptr;
    QuadEdgePoint* m_last = nullptr;       // the point inserted last inside a triangle
    unsigned long long m_sampleState = 1;  // the sample's own generator: the same input, the same walk
    OutlineFault m_fault = OutlineFault::None;
    std::vector<QuadEdgePoint*> m_vertices;
    std::vector<QuadEdgeTriangle> m_triangles;
    std::vector<QuadEdge*> m_pending;  // edges RestoreDelaunay still has to look at
};
