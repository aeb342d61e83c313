// The thrifty fusing block round the selected placed pieces: the orthogonally convex hull
// of their extent rectangles, each grown by the fuse gap; only horizontal and vertical
// edges, leaving out the corners of the box that no piece reaches.
#pragma once

#include <vector>

#include "laymor/marker/MarkerRecords.h"

namespace laymor {

struct CGroupRect {
    double m_Left = 32000.0;
    double m_Bottom = 32000.0;
    double m_Right = 0.0;
    double m_Top = 0.0;

    CGroupRect() = default;
    CGroupRect(double left, double bottom, double right, double top)
        : m_Left(left), m_Bottom(bottom), m_Right(right), m_Top(top)
    {}
};

class CRectArray {
public:
    int GetSize() const { return static_cast<int>(m_items.size()); }
    const CGroupRect& GetAt(int i) const { return m_items[static_cast<std::size_t>(i)]; }
    void Add(const CGroupRect& r) { m_items.push_back(r); }
    void RemoveAt(int i) { m_items.erase(m_items.begin() + i); }
    void RemoveAll() { m_items.clear(); }

private:
    std::vector<CGroupRect> m_items;
};

// A point array with its extent (empty: max 0, min 32000).
class CPoly {
public:
    double m_MaxX = 0.0;
    double m_MaxY = 0.0;
    double m_MinX = 32000.0;
    double m_MinY = 32000.0;

    CPoly() = default;
    // A copy takes the points only.
    CPoly(const CPoly& other) : m_points(other.m_points) {}
    CPoly& operator=(const CPoly& other)
    {
        m_points = other.m_points;
        return *this;
    }

    int GetSize() const { return static_cast<int>(m_points.size()); }
    const InterfacePoint& GetAt(int i) const { return m_points[static_cast<std::size_t>(i)]; }
    void Add(const InterfacePoint& p) { m_points.push_back(p); }
    void InsertAt(int i, const InterfacePoint& p) { m_points.insert(m_points.begin() + i, p); }
    void RemoveAll() { m_points.clear(); }

private:
    std::vector<InterfacePoint> m_points;
};

class CGroupSolution {
public:
    // From the selected placed items' extents (notches and fold sides included).
    CGroupSolution();
    virtual ~CGroupSolution() = default;

    void BuildTopContour();
    void BuildBottomContour();
    void BuildHull();
    void SetGap(double gap) { m_Gap = gap; }
    void BuildOutline();
    int GetOutlinePointCount() const { return m_Outline.GetSize(); }
    CPoly GetOutline() const { return m_Outline; }

    double m_Gap = 0.0;
    double m_Top = 0.0, m_Right = 0.0, m_Bottom = 0.0, m_Left = 0.0;
    double m_GapTop = 0.0, m_GapRight = 0.0, m_GapBottom = 0.0, m_GapLeft = 0.0;
    CRectArray m_Rects;
    CRectArray m_GapRects;
    CRectArray m_Work;
    CPoly m_Hull;
    CPoly m_Outline;
    CPoly m_TopContour;
    CPoly m_BottomContour;
};

// The thrifty block piece round the selection grown by the gap, added to the piece table
// and the block style; null with nothing selected, a full table, or an outline of more
// points than a record holds (never cut short).
PieceRecord* MakeThriftyBlock(double gap);

}  // namespace laymor
