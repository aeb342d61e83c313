// myContour: Misc's light-weight contour for display and for choosing cuts. Its
// extent, perimeter, area and orientation are computed when it is built.
#pragma once
#include <cstdint>
#include <vector>

#include "misc/Point.h"

// A cut of a display contour. start < 0 is ~index and means the cut runs
// backwards; length <= 0 runs as far as possible; layer > 0 a text layer, < 0 a
// layer named in the selection dialog, 0 none.
struct tagCutNode {
    int32_t start = 0;
    int32_t length = 0;
    int32_t layer = 0;
};

class myContour {
public:
    // A null array or a count below 1 gives one point at (0, 0). Cut nodes are kept
    // only when there are at least two points.
    myContour(const InterfacePoint* points, int count, int closed, const tagCutNode* cuts, int cutCount);
    myContour(const InterfacePoint* points, int count, int closed, const std::vector<tagCutNode>& cuts);
    myContour();
    myContour(const myContour& other);
    myContour& operator=(const myContour& other);
    virtual ~myContour();

    void updateParameters();

    int GetSize() const { return int(m_points.size()); }
    const InterfacePoint& operator[](int i) const { return m_points[std::size_t(i)]; }
    const std::vector<InterfacePoint>& Points() const { return m_points; }

    bool IsClosed() const { return m_closed != 0; }
    std::vector<tagCutNode>& CutNodes() { return m_cutNodes; }
    const std::vector<tagCutNode>& CutNodes() const { return m_cutNodes; }

    int getCW() const { return m_orientation; }
    double getArea() const { return m_area; }
    double getPerimeter() const { return m_perimeter; }
    double getXmin() const { return m_points[std::size_t(m_iXmin)].x; }
    double getYmin() const { return m_points[std::size_t(m_iYmin)].y; }
    double getXmax() const { return m_points[std::size_t(m_iXmax)].x; }
    double getYmax() const { return m_points[std::size_t(m_iYmax)].y; }
    double getXsize() const { return getXmax() - getXmin(); }
    double getYsize() const { return getYmax() - getYmin(); }
    double getXcenter() const { return (getXmax() + getXmin()) / 2.0; }
    double getYcenter() const { return (getYmax() + getYmin()) / 2.0; }
    int getNumNodes() const { return int(m_cutNodes.size()); }

    double getEdgeLength(int index, int backwards) const;
    double anglePoint(int index) const;
    int isBreakPoint(int index) const;
    int findNearestPoint(const InterfacePoint& p, int all) const;

private:
    void Assign(const InterfacePoint* points, int count, const tagCutNode* cuts, int cutCount);

    std::vector<InterfacePoint> m_points;
    int m_closed = 1;
    std::vector<tagCutNode> m_cutNodes;
    int m_orientation = 0;
    double m_area = 0.0;
    double m_perimeter = 0.0;
    int m_iXmin = 0, m_iYmin = 0, m_iXmax = 0, m_iYmax = 0;
};

// A new contour made by the first constructor, or null when memory runs out.
myContour* miscGetContour(const InterfacePoint* points, int count, int closed,
                          const std::vector<tagCutNode>& cuts);
myContour* miscGetContour(const InterfacePoint* points, int count, int closed, const tagCutNode* cuts,
                          int cutCount);
// Deletes the contour (when any) and nulls the pointer.
void miscFreeContour(myContour*& contour);
