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
    // The same along a given direction (2 along y, 3 along x) whatever the current one.
    int CountAlongAxis(int d, double length) const;
    double ReachAlongAxis(int d, int n) const;
    // Orientation of copy (l, m) of the motif as paving lays it unturned (the repeat
    // code alternates them).
    int CellOrient(int l, int m) const;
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

// One area of the marker and how to fill it. Kinds 3, 4: blocks or components (4 turned a
// quarter); 5 free rectangle, 6 main free rectangle (as tall as the marker), 7 cut line;
// 8 lattice component, 9, 10 lattice blocks (10 turned); 11 counted with 3 and 4.
struct NRectangle {
    int compId = 17;  // component id; the index in its list for free rectangles and cut lines
    int skip = 0;     // 1 once a free rectangle is filled (it is never filled again)
    int kind = 0;
    int quantity = 1;
    double nx = 0, ny = 0;  // pieces along x and y
    double x0 = 0, y0 = 0;  // lower-left corner
    double w = 1.0, h = 0;  // size (one piece for a component item)
    int orient = 0;
    int turnFlag = 0;
    bool quarterTurns = true;  // the component's pieces may lie turned a quarter
    double trialSide = -17.0;
    const NPattern* pattern = nullptr;
    // A lattice the record holds itself (pattern points at it); copies share it, never
    // change it.
    std::shared_ptr<const NPattern> lattice;

    // A free rectangle at (x, y) of size (w, h).
    static NRectangle Free(double x, double y, double w, double h);
    NRectangle WithQuantity(int q) const
    {
        NRectangle r(*this);
        r.quantity = q;
        return r;
    }
    bool IsZeroSize() const;
    // The area two boxes cover together when the second's lower-left corner lies in the
    // first and its upper-right corner beyond it (or the other way round); -1 for any
    // other arrangement.
    static double CoveredArea(const NRectangle& a, const NRectangle& b);
    bool IsLatticeKind() const { return kind == 8 || kind == 9 || kind == 10; }
    bool IsRectangleKind() const { return kind == 11 || kind == 3 || kind == 4; }
    bool IsFirstOrientation() const { return kind == 3 || kind == 9; }
    bool IsTurned() const { return kind == 4 || kind == 10; }
    static int TurnedKind(int kind);
    // x and y swapped in origin, size and counts; kinds 3 and 4, 9 and 10 exchanged.
    void Transpose();
    NRectangle Turned() const
    {
        NRectangle r(*this);
        r.Transpose();
        return r;
    }
    NRectangle Translated(double dx, double dy) const
    {
        NRectangle r(*this);
        r.x0 += dx;
        r.y0 += dy;
        return r;
    }
    // A size component within 0.001 of 0 becomes value (x when x is the zero one).
    void SetZeroSide(double value);
    // other's corner at most this one's and this one's far corner at most other's.
    bool Inside(const NRectangle& other) const;
    double Area() const { return w * h; }
    // Pieces of this record that fit along x and y of size: for rectangle kinds the size
    // divided by one piece (snapped; a piece side of 0 is reported and gives
    // (-17, -19)), for lattice kinds the counts of its pattern.
    // A lattice block's counts and reaches are those of the pieces as paving lays them:
    // along x and y of the learnt arrangement, or exchanged when paving turns it.
    NVec2 CountInSize(const NVec2& size) const;
    NVec2 SizeOfCounts(int n, int m) const;
    // Whether paving lays this lattice record turned a quarter from its learnt
    // arrangement: a turned block of a lattice learnt unturned, or the other way round.
    bool PavedTransposed() const;
    // Whether every orientation paving would give the record's pieces is one the
    // pattern's component allows (true without a pattern).
    bool PavedOrientsAllowed() const;
};

// Records of the rectangle strategies with the order in which they are taken. Status: 0
// ordinary, 1 internal error, 2 empty, 3 blocks, 4 free rectangles, 5 cut lines. The list
// grows as needed; sorting changes the order only.
struct NRectangleList {
    int id = 17;
    int kind = 0;  // the status
    int total = 0;
    std::vector<NRectangle> items;
    std::vector<int> order;

    NRectangleList() = default;
    explicit NRectangleList(const NRectangle& r);
    int Count() const { return static_cast<int>(items.size()); }
    bool IsEmpty() const { return items.empty(); }
    void Add(const NRectangle& r);
    // A new list of this one's records followed by other's; a copy with one more.
    NRectangleList Concat(const NRectangleList& other) const;
    NRectangleList CopyPlus(const NRectangle& r) const;
    // The other's records follow, their order after this one's; totals added, status
    // taken over.
    void Append(const NRectangleList& other);
    void Translate(double dx, double dy);
    NRectangleList Thickened(double value) const;
    void ResetOrder();
    // Stable sort of the order: 0 area largest first, 1 smallest first, 2 / 3 shorter
    // side, 4 / 5 longer side, largest / smallest first; 6 the ordering rule (pieces
    // left first, then much larger pieces, then those that fit a trial square, then the
    // longer shorter side).
    void Sort(int mode);
    void MoveMainToEnd();
    void MarkMain(double height);
    void SetKind(int kind);
    void SetTrialSide(double value);
    int SumQuantities() { return total = SumOfQuantities(); }
    int SumOfQuantities() const;
    double WeightedArea(double power) const;
    // First record from start on whose component id is id; -2 for a start out of range,
    // -1 for none.
    int Find(int id, int start) const;
    void TurnAll();
    const NRectangle& InOrder(int i) const
    {
        return items[static_cast<size_t>(order[static_cast<size_t>(i)])];
    }
};

// What one fill step gives: 0 the blocks placed, 1 the new free rectangles, 2 the cut
// lines (up to five lists).
struct NFillResult {
    int id = 17;  // 11 nothing fitted, 12 fill made
    int count = 0;
    int total = 0;
    NRectangleList lists[5];

    bool IsEmpty() const { return count == 0; }
    void Merge(const NFillResult& other);
    // A new result: this one merged with other.
    NFillResult Combined(const NFillResult& other) const;
};
