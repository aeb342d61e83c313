#pragma once
// Polygons of the matching strategy whose every vertex carries its corner: the corner
// angle and the directions and lengths of the edges arriving and leaving. A piece
// outline or the free region still to fill; the editing operations return new polygons.

#include "laymoralgo/geometry/NValues.h"

#include <cstddef>
#include <vector>

class NComp;

struct NMatchVertex {
    int used = 0;
    double angle = 0;   // degrees, interior for a counter-clockwise ring
    double dirOut = 0;  // degrees, from atan2
    double dirIn = 0;
    double lenOut = 0;
    double lenIn = 0;
    NVec2 point{91, 92};

    bool IsUsed() const { return used == 1; }
    // Called on a free-region vertex with a piece vertex: 1 the arriving edges agree, 2
    // the leaving edges, 3 both, 4 the same or a narrower corner along the leaving edge,
    // 0 no fit.
    int Fits(const NMatchVertex& piece) const;
    void MarkUsed() { used = 1; }
};

class NMatchPoly {
public:
    NMatchPoly() = default;
    explicit NMatchPoly(int count) : m_v(static_cast<std::size_t>(count > 0 ? count : 0)) {}
    NMatchPoly(int count, int quantity, int id, const NVec2& position);
    explicit NMatchPoly(const NComp& comp);
    // A rectangle of the size at the position: four corners counter-clockwise from its
    // lower-left, quantity 1.
    static NMatchPoly Rectangle(const NVec2& position, const NVec2& size, int id);

    void Release() { m_v.clear(); }
    int Count() const { return static_cast<int>(m_v.size()); }
    bool IsEmpty() const { return m_v.empty(); }
    NMatchVertex& Vertex(int i) { return m_v[static_cast<std::size_t>(Wrap(i))]; }
    const NMatchVertex& Vertex(int i) const { return m_v[static_cast<std::size_t>(Wrap(i))]; }
    void SetStart(int i) { m_start = IsEmpty() ? -1 : Wrap(i); }
    void ShiftStart(int k) { m_start = IsEmpty() ? -1 : Wrap(m_start + k); }
    int Start() const { return IsEmpty() ? -1 : m_start; }
    int Id() const { return m_id; }
    int Quantity() const { return m_quantity; }
    void SetQuantity(int q)
    {
        if (!IsEmpty())
            m_quantity = q;
    }
    void AddQuantity(int k)
    {
        if (!IsEmpty())
            m_quantity += k;
    }
    int CountUsed() const;
    const NVec2& Position() const { return m_position; }

    void ChooseStart();
    void ComputeAngles();
    void MoveToOrigin();
    bool IsRectangle() const;
    NMatchPoly Reversed() const;
    NMatchPoly RemoveVertices(int n) const;
    NMatchPoly Splice(const NMatchPoly& other) const;
    NMatchPoly Simplify() const;

    // Placement on the free region (this), pieces never turned. Pairs are (free-region
    // vertex + 1, piece vertex + 1); (0, 0) for none.
    int FindFittingVertex(const NMatchVertex& corner) const;
    NVec2 FindContact(const NMatchPoly& piece) const;
    NVec2 FindConflict(const NMatchPoly& piece) const;
    int FindCornerConflict(const struct NMatchCorner& corner) const;
    // Glues the piece in at the contact and returns the smaller free region; the piece's
    // quantity drops by one when it was glued in.
    NMatchPoly CutPiece(NMatchPoly& piece) const;
    void SetPosition(const NVec2& p) { m_position = p; }

    int mode = 1;  // search mode of the placement step; not copied with the polygon

    NMatchPoly(const NMatchPoly& o) { *this = o; }
    NMatchPoly& operator=(const NMatchPoly& o)
    {
        m_id = o.m_id;
        m_start = o.m_start;
        m_quantity = o.m_quantity;
        m_position = o.m_position;
        m_v = o.m_v;
        return *this;
    }

private:
    int Wrap(int i) const
    {
        const int n = Count();
        return n ? ((i % n) + n) % n : 0;
    }

    int m_id = 32;
    int m_start = 0;
    int m_quantity = 0;
    NVec2 m_position{91, 92};
    std::vector<NMatchVertex> m_v;
};
