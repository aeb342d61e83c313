#pragma once
// A placed instance: a component's outline moved into place by a transform and cut by a
// fold, with its bounding box kept up to date.

#include "laymoralgo/core/NComp.h"
#include "laymoralgo/geometry/NPolygon.h"
#include "laymoralgo/geometry/NTransform.h"

namespace laymor {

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

    NComp* GetComponent() const { return comp_; }
    // Points the instance at another component with the same outline (world copies).
    void Rebind(NComp* comp) { comp_ = comp; }
    const NShape& GetPlacedOutline() const { return outline_; }
    const NBox& GetPlacedBox() const { return box_; }
    void SetTargetBottom(double y) { targetBottom_ = y; }
    double GetTargetBottom() const { return targetBottom_; }
    // Lays the instance at orientation and fold with the lower-left corner of its box at p.
    void PlaceAt(const NPos& p, int orient, int fold);
    void Place(const NPos& p, int orient, int fold) { PlaceAt(p, orient, fold); }
    void SetFold(int fold);
    int GetFold() const { return fold_; }
    int GetFoldDivisor() const { return FoldDivisor(fold_); }
    void ApplyTransform(const NTransform& t);
    void Reset(const NTransform& t);
    const NTransform& GetTransform() const { return transform_; }
    int GetPlacedProfile(int side, NProfile& out, bool useMirrored) const;
    void GetEdgeGaps(double& first, double& second, double& third, double& fourth) const;
    void SetWaste(double w) { waste_ = w; }
    void AddWaste(double w) { waste_ += w; }
    double GetWaste() const { return waste_; }
    void SetRound(int r) { round_ = r; }
    int GetRound() const { return round_; }
    int GetOrient() const { return OrientCodeOf(transform_); }
    void MoveToTarget();
    void Translate(double dx, double dy);

    NPos gridTag{-1, -1};
    int owned = -1;
    int index = -1;

private:
    void RecomputeBox() { box_ = outline_.BoundingBox(); }

    NComp* comp_ = nullptr;
    NShape outline_;
    NBox box_;
    NTransform transform_;
    double waste_ = 0.0;
    int round_ = 0;
    int fold_ = 0;
    double targetBottom_ = 0.0;
};

}  // namespace laymor
