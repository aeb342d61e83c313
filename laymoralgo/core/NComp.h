#pragma once
// A component: one piece type of the nest with its outline, wanted quantity, turning,
// mirror and fold freedoms, family and bundle numbers, placed counters and the caches
// the search fills per orientation and fold.
//
// Orientation codes 0..3 turn the outline 0, 90, 180, 270 degrees counter-clockwise,
// 4..7 the same after mirroring y to -y. Fold codes 0, 1 (left), 2 (right), 4 (up),
// 8 (down). Sides: 0 right, 1 top, 2 left, 3 bottom.

#include "laymoralgo/core/NSpanRow.h"
#include "laymoralgo/geometry/NPolygon.h"
#include "laymoralgo/geometry/NValues.h"

#include <memory>
#include <vector>

// The component's own side that faces marker side s when it lies at orientation o.
int FacingSide(int side, int orient);

class NComp {
public:
    // Caches are indexed by the fold code itself: 0..10 holds every code an instance can
    // carry (1, 2, 4, 8 and 5, 6, 9, 10); profiles are measured for codes 0..8 only.
    static constexpr int kFolds = 11;
    static constexpr int kProfileFolds = 9;
    static bool IsFoldIndex(int fold) { return fold >= 0 && fold < kFolds; }

    explicit NComp(const NShape& outline);
    NComp(const NComp& other);
    NComp& operator=(const NComp&) = delete;
    ~NComp();
    NComp* Clone() const { return new NComp(*this); }

    // Drops the clearance and raster caches (copies never share them).
    void ForgetCaches();
    void ClearProfiles();
    void ClearPlaced();
    void FreeProfiles();
    void ClearCaches();
    const NShape& GetOutline() const { return m_outline; }
    NShape& GetOutline() { return m_outline; }
    void SetOutline(const NShape& outline);
    // The box as it lies at the orientation (turned about its centre for odd quarters)
    // cut down to the kept part of the fold.
    NBox GetBox(int orient, int fold) const;
    const NBox& GetRect() const { return m_box; }
    // Inline, as the orientation test below: the column builder asks them in its loops.
    double GetOrientWidth(int orient, int fold) const
    {
        const double w = (orient & 1) != 0 ? m_box.Height() : m_box.Width();
        return fold != 0 && FoldHalvesWidth(fold) ? w / 2 : w;
    }
    double GetOrientHeight(int orient, int fold) const
    {
        const double h = (orient & 1) != 0 ? m_box.Width() : m_box.Height();
        return fold != 0 && FoldHalvesHeight(fold) ? h / 2 : h;
    }
    // The same measures under the names the marker side uses.
    NBox GetPlacedBox(int orient, int fold) const { return GetBox(orient, fold); }
    double GetPlacedWidth(int orient, int fold) const { return GetOrientWidth(orient, fold); }
    double GetPlacedHeight(int orient, int fold) const { return GetOrientHeight(orient, fold); }
    double GetArea() const { return m_area; }
    void AddPlaced(int pieces, int orient);
    void RemovePlaced(int pieces, int orient);
    double GetEdgeGap(int side, int orient) const;
    void GetProfile(int side, int orient, int fold, NProfile& out, bool useMirrored) const;
    // Draws codes with the engine's generator until one suits the direction; gives up
    // after a bounded number of draws and falls back to the first suitable code (or, when
    // no code suits the direction, to the first allowed one, reporting a fault).
    int RandomOrient(int direction) const;
    int NextOrient(int orient, int direction) const;
    bool IsFoldAllowed(int fold) const { return (fold & foldMask) == fold; }
    // Inline: the fit searches ask it for every orientation of every try.
    bool IsOrientAllowed(int orient) const
    {
        const int r = rotations, f = flipAllowance;
        if (orient > 0 && !((turnMask >> (orient & 3)) & 1))
            return false;
        switch (orient) {
        case 0: return true;
        case 1:
        case 3: return r > 2;
        case 2: return r > 1;
        case 4: return f == 1 || (r > 1 && f > 0);
        case 5:
        case 7: return r > 2 && f > 0;
        case 6: return f == 2 || (r > 1 && f > 0);
        default: return false;
        }
    }
    bool IsOrientAllowedIn(int orient, int direction) const
    {
        if (!IsOrientAllowed(orient))
            return false;
        const int q = orient & 3;
        if (direction == 0)
            return q == 0 || q == 2;
        if (direction == 2)
            return q == 1 || q == 3;
        return true;
    }
    int GetNofOrients() const;
    int GetBundlesBegun(int orient) const;
    int GetBundlesComplete(int orient) const;
    void InitPriority();
    void UpdatePriority1();
    void UpdatePriority2();
    bool IsInFamilies(const int* keys, int count) const;
    bool IsInFamily(int key) const;
    static int OrientForDirection(int d) { return d == 1 ? 0 : 4; }
    bool IsPointCount(int n) const { return m_outline.Outer().Count() == n; }
    void SetPatternMark(int v) { patternMark = v; }
    int GetStyleIndex() const { return styleIndex; }
    int GetSizeIndex() const { return sizeIndex; }
    int GetPieceNumber() const { return pieceNumber; }

    NProfile& Profile(int mirror, int side, int fold) { return m_profiles[mirror & 1][side & 3][fold]; }
    const NProfile& Profile(int mirror, int side, int fold) const
    {
        return m_profiles[mirror & 1][side & 3][fold];
    }
    // Raster cache entries (made by the component run), owned by the component; null
    // for a fold code outside the caches.
    NSpanGrid* Raster(int orient, int fold) const
    {
        return IsFoldIndex(fold) ? m_rasters[orient & 7][fold].get() : nullptr;
    }
    void SetRaster(int orient, int fold, std::unique_ptr<NSpanGrid> grid, const NPos& origin);
    NPos RasterOrigin(int orient, int fold) const
    {
        return IsFoldIndex(fold) ? m_rasterOrigins[orient & 7][fold] : NPos();
    }
    std::vector<double>& LeftClearance(int orient, int fold) { return m_leftClearance[orient & 7][fold]; }

    int quantity = 0;
    int itsID = 0;
    int placedInsts = 0;
    int placedPieces = 0;
    int index = -1;
    int rotations = 1;
    // The quarter turns the host allows of those rotations spans (bit q: code q, and q + 4
    // mirrored); bit 0 always stays. A list such as 0 and 90 alone is no rotation count.
    int turnMask = 0xF;
    int flipAllowance = 0;
    int foldMask = 0;
    int owned = -1;
    double groupScore1 = -1.0;
    double groupScore2 = -1.0;
    double priority1 = 0.0;
    double priority2 = -1.0;
    int groupNumber = 0;
    int familyKey = -1;
    int piecesPerBundle = 1;
    int patternMark = 0;
    int direction = 0;
    // Where the pattern builder's orientation search starts (index into its order).
    int startIndex = 0;
    int styleIndex = -1;
    int sizeIndex = -1;
    int pieceNumber = -1;
    double edgeGaps[4] = {0, 0, 0, 0};
    double topClearance[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    double bottomClearance[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    int orientPieces[8] = {0, 0, 0, 0, 0, 0, 0, 0};

private:
    NShape m_outline;
    NBox m_box;
    double m_area = 0.0;
    NProfile m_profiles[2][4][kFolds];
    std::unique_ptr<NSpanGrid> m_rasters[8][kFolds];
    NPos m_rasterOrigins[8][kFolds];
    std::vector<double> m_leftClearance[8][kFolds];
};
