#pragma once
// A placed instance: a component's outline moved into place by a transform and cut by a
// fold, with its bounding box kept up to date.

#include "laymoralgo/core/NComp.h"
#include "laymoralgo/core/NSpanRow.h"
#include "laymoralgo/geometry/NPolygon.h"
#include "laymoralgo/geometry/NTransform.h"

#include <memory>

// The raster an instance laid off the raster grid was painted with, and what it was made
// from: the instance's corner, orientation and fold and the raster frame (scale and the
// marker's corner). Rasterising an outline costs far more than painting it, and the
// region is repainted from every instance often.
struct NInstRaster {
    const NComp* comp = nullptr;
    NPos at;
    int orient = 0;
    int fold = 0;
    double scale = 0;
    NPos frame;
    NSpanGrid grid;
    NPos origin;

    bool Matches(const NComp* c, const NPos& p, int o, int f, double s, const NPos& fr) const
    {
        return comp == c && at.x == p.x && at.y == p.y && orient == o && fold == f && scale == s &&
               frame.x == fr.x && frame.y == fr.y;
    }
};

// 1 for fold 0, 2 for one fold (1, 2, 4, 8), 4 otherwise.
inline int FoldDivisor(int fold) { return FoldLayerCount(fold); }

class NInst {
public:
    NInst() = default;
    explicit NInst(NComp* comp);
    // Copies component, outline, transform, box, round and fold; the tag, waste, index,
    // owned flag and target bottom start afresh.
    NInst(const NInst& other);
    NInst& operator=(const NInst&) = delete;
    // Like the copy, but keeps the grid tag and leaves the target bottom as it was.
    void Assign(const NInst& other);
    NInst* Clone() const;

    NComp* GetComponent() const { return m_comp; }
    // Points the instance at another component with the same outline (world copies).
    void Rebind(NComp* comp) { m_comp = comp; }
    const NShape& GetPlacedOutline() const { return m_outline; }
    const NBox& GetPlacedBox() const { return m_box; }
    void SetTargetBottom(double y) { m_targetBottom = y; }
    double GetTargetBottom() const { return m_targetBottom; }
    // Lays the instance at orientation and fold with the lower-left corner of its box at p.
    void PlaceAt(const NPos& p, int orient, int fold);
    void Place(const NPos& p, int orient, int fold) { PlaceAt(p, orient, fold); }
    void SetFold(int fold);
    int GetFold() const { return m_fold; }
    int GetFoldDivisor() const { return FoldDivisor(m_fold); }
    void ApplyTransform(const NTransform& t);
    void Reset(const NTransform& t);
    const NTransform& GetTransform() const { return m_transform; }
    int GetPlacedProfile(int side, NProfile& out, bool useMirrored) const;
    void GetEdgeGaps(double& first, double& second, double& third, double& fourth) const;
    void SetWaste(double w) { m_waste = w; }
    void AddWaste(double w) { m_waste += w; }
    double GetWaste() const { return m_waste; }
    void SetRound(int r) { m_round = r; }
    int GetRound() const { return m_round; }
    int GetOrient() const { return OrientCodeOf(m_transform); }
    void MoveToTarget();
    void Translate(double dx, double dy);

    NPos gridTag{-1, -1};
    int owned = -1;
    // Kept by the component run; checked against the instance before each use.
    mutable std::shared_ptr<const NInstRaster> offGridRaster;
    int index = -1;

private:
    void RecomputeBox() { m_box = m_outline.BoundingBox(); }

    NComp* m_comp = nullptr;
    NShape m_outline;
    NBox m_box;
    NTransform m_transform;
    double m_waste = 0.0;
    int m_round = 0;
    int m_fold = 0;
    double m_targetBottom = 0.0;
};
