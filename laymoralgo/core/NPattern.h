#pragma once
// A lattice measured from a 3 x 3 trial arrangement of one component: per direction the
// period of two pieces, the reach of two pieces and the reach of one, and the cells'
// edges and orientations; and the rectangle records that say which area of the marker
// to fill and how.

#include "laymoralgo/core/NComp.h"

#include <array>
#include <memory>
#include <vector>

class NWorld;

class NPattern {
public:
    // Matrix ids: tops, bottoms, rights, lefts of trial instance k * 3 + i at (i, k);
    // orientation codes of trial instance i * 3 + k at (i, k).
    enum Matrix { kTop = 1, kBottom = 2, kRight = 3, kLeft = 4, kOrient = 5 };

    NPattern() = default;
    NPattern(const NPattern& o) { *this = o; }
    NPattern& operator=(const NPattern& o);
    static void DeleteAndClear(NPattern** holder);

    void Measure(const NWorld& trial);
    void MeasureBoth();
    void SetFlatDirection();
    void ChooseDirection(int allowance);
    void SwapDirection();
    // Pieces of the lattice that fit along length in the current direction (-1 for a
    // direction other than 2 and 3, 0 for an unmeasured pattern).
    int CountAlong(double length) const;
    double ReachOf(int n) const;
    NPos CountInBoth(double x, double y);
    NPos ReachOfBoth(int n, int m);
    bool OrientationsAllowed() const;
    bool IsMeasured() const { return !m_m[0].empty(); }
    double At(int matrix, int i, int k) const;
    // Sets one entry, making the matrices (rows x cols, all -1.1) when there are none.
    void SetAt(int matrix, int i, int k, double v);
    const NComp* GetComp() const { return comp.get(); }

    int id = 17;
    int compId = 18;
    int direction = 0;  // 2 along y, 3 along x, 4 both
    int flatDirection = 0;
    int repeat = 0;  // alternation of orientations when paving
    int rows = 0;
    int cols = 0;
    std::unique_ptr<NComp> comp;
    double xPeriod = 0, xReach2 = 0, xReach1 = 0;
    double yPeriod = 0, yReach2 = 0, yReach1 = 0;

private:
    void MeasureDirection(int d);

    std::array<std::vector<double>, 5> m_m;
};

// One area of the marker and how to fill it. Kinds 3, 4: blocks (4 turned a quarter);
// 9, 10: lattice items (10 along the other axis); 5, 7, 8, 11: regions.
struct NRectangle {
    int compId = 0;
    int skip = 0;
    int kind = 0;
    double nx = 0, ny = 0;
    double x0 = 0, y0 = 0, w = 0, h = 0;
    int orient = 0;
    const NPattern* pattern = nullptr;

    // x and y swapped in origin, size and counts; kinds 3 and 4, 9 and 10 exchanged.
    void Transpose();
};

// Rectangle records of one kind: 3 blocks, 4 free rectangles, 5 cut lines.
struct NRectangleList {
    int kind = 0;
    std::vector<NRectangle> items;

    int Count() const { return static_cast<int>(items.size()); }
    // First record from start on whose component id is id; -2 for a start out of range,
    // -1 for none.
    int Find(int id, int start) const;
};
