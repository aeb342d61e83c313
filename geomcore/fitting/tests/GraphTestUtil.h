#pragma once
// Contour lists for the contour-graph detectors' tests and benchmarks.
#include <initializer_list>

#include "geomcore/fitting/ContourDetectors.h"
#include "geomcore/kernel/tests/GfuncTestUtil.h"

namespace fittest {

// Contours the test owns.
struct Contours {
    ContourList list;
    Contours() = default;
    Contours(const Contours&) = delete;
    Contours& operator=(const Contours&) = delete;
    ~Contours()
    {
        for (InterfaceContour* c : list)
            delete c;
    }
    InterfaceContour& Add(std::initializer_list<InterfaceSegment> segments)
    {
        auto* c = new InterfaceContour();
        list.push_back(c);
        for (const InterfaceSegment& s : segments)
            c->segments.push_back(new InterfaceSegment(s));
        return *c;
    }
    void AddLine(InterfacePoint a, InterfacePoint b) { Add({gfunctest::Line(a, b)}); }
};

// The noded lines of an n x m grid of cells, each cell side one contour:
// n(m + 1) + m(n + 1) contours.
inline void AddGrid(Contours& c, int n, int m, double size = 1.0)
{
    for (int j = 0; j <= m; ++j)
        for (int i = 0; i < n; ++i)
            c.AddLine({i * size, j * size}, {(i + 1) * size, j * size});
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j < m; ++j)
            c.AddLine({i * size, j * size}, {i * size, (j + 1) * size});
}

}  // namespace fittest
