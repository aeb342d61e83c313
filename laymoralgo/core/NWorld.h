#pragma once
// The marker being filled: its bounds, components and placed instances, with the
// counters of what is placed, bundles by family, and the marker's measures.
//
// Capacities: 2048 components and 4096 placed instances. Adding beyond them is refused
// (-1, and an engine fault): the caller keeps what it could not add.

#include "laymoralgo/core/NComp.h"
#include "laymoralgo/core/NInst.h"
#include "laymoralgo/core/NInstList.h"
#include "laymoralgo/core/NPattern.h"

#include <algorithm>
#include <vector>

// At most eight orientation codes, held without allocating: the fit searches ask for
// them at every try.
struct NOrients {
    int code[8] = {};
    int n = 0;
    void push_back(int o) { code[n++] = o; }
    const int* begin() const { return code; }
    const int* end() const { return code + n; }
    size_t size() const { return static_cast<size_t>(n); }
    bool empty() const { return n == 0; }
    int operator[](size_t i) const { return code[i]; }
    int front() const { return code[0]; }
    bool operator==(const std::vector<int>& v) const
    {
        return std::equal(begin(), end(), v.begin(), v.end());
    }
};

class NWorld {
public:
    static constexpr int kMaxComps = 2048;
    static constexpr int kMaxInsts = 4096;

    NWorld() = default;
    NWorld(const NWorld&) = delete;
    NWorld& operator=(const NWorld&) = delete;
    ~NWorld() { FreeAll(false); }

    static void DeleteWorld(NWorld** holder);
    void RemoveCompsFrom(int first);
    NInst* SetBoundsOutline(const NShape& outline);
    NInst* SetBounds(const NBox& rect);
    void SetBoundsInst(NInst* inst) { m_boundsInst = inst; }
    void MakeTrialBounds(const NComp& comp);
    void RemoveComp(NComp* comp);
    void RemoveInst(NInst* inst);
    void RemoveAllInsts();
    NInst* GetLastInst() const { return m_insts.empty() ? nullptr : m_insts.back(); }
    void TakeInstsFrom(NInstList& list, int first);
    void TakeInstsBeyond(NInstList& list, double x);
    void CopyInstsFrom(NInstList& list, int first) const;
    void PutInsts(NInstList& list);
    void PutInstCopies(const NInstList& list);
    void FreeAll(bool force);
    void DeleteInstsFrom(int first);
    NInst* GetBoundsInst() const { return m_boundsInst; }
    // Fabric plies; fewer than 1 is refused (reported, taken as 1).
    void SetLayers(int layers);
    int GetLayers() const { return m_layers; }
    int AddComp(NComp* comp);
    // Takes the component out without deleting it (null: the last entry); false when
    // it is not in the world.
    bool UnlinkComp(NComp* comp);
    NComp* GetComp(int i) const { return m_comps[i]; }
    NComp* GetCompById(int id) const;
    int GetNofComps() const { return static_cast<int>(m_comps.size()); }
    int AddInst(NInst* inst, bool stay);
    void UnlinkInst(NInst* inst);
    NInst* GetInst(int i) const { return m_insts[i]; }
    int GetNofInsts() const { return static_cast<int>(m_insts.size()); }
    // Copies the instance pointers (and the bounds instance when asked) into dest, at
    // most capacity of them; more than fit is reported and cut.
    void GetInsts(NInst** dest, int capacity, int& count, bool withBounds) const;
    std::vector<NInst*> GetInsts(bool withBounds) const;
    bool UnlinkLooseInst(NInst* inst);
    void DeleteLooseInstsFrom(int first);
    void MakeAllStay() { m_nofStays = GetNofInsts(); }
    // Moves every placed instance by (dx, dy).
    void ShiftInsts(double dx, double dy);
    bool HasStays() const { return m_nofStays > 0; }
    int GetNofStays() const { return m_nofStays; }
    // Pieces an instance stands for: layers / fold divisor.
    int PiecesOf(const NInst& inst) const { return m_layers / inst.GetFoldDivisor(); }

    void CopyFrom(const NWorld& other);
    void CopyInto(NWorld** holder) const;
    // The placed instances of other, a copy of this world (its components in the same
    // order), in place of this world's own and bound to this world's components, which
    // stay: what holds them (a run's kept markers) stays sound. False, and nothing
    // changed, when other's components are not this world's or this world has stays.
    bool TakeInstsOf(const NWorld& other);

    // Measures.
    double GetHeight() const;
    double GetLength(int n = -1) const;
    double GetPlacedArea() const;
    double GetEfficiency() const;
    double GetPercentEfficiency();
    int GetPlacedPieces() const;
    int GetTotalQuantity() const;
    bool IsOverLength() const;
    bool IsBeyondStays() const;
    bool IsEndAtStay() const;

    // What is left to place, bundles, orientations and groups.
    int GetRemainingPieces(const NComp& c) const;
    int GetRemainingInsts(const NComp& c) const;
    int GetSurplusPieces(const NComp& c) const;
    std::vector<NComp*> GetCompsToPlace() const;
    std::vector<NComp*> GetInstsToPlace() const;
    bool HasFolds() const;
    bool IsAllPlaced() const;
    int UpdateMaxFamilyKey();
    void UpdateBundles();
    std::vector<int> GetOpenFamilies() const;
    bool HasOpenBundle() const;
    bool IsCompAllowedBySets(const NComp& c) const;
    int GetInstsWanted(const NComp& c) const;
    int GetInstsToCloseSet(const NComp& c) const;
    void RecountOrients();
    void AdjustOrientCounts(NComp* const* comps, const int* orients, const int* folds, int count,
                            bool subtract);
    NOrients GetAllowedOrients(const NComp& c, int direction) const;
    void HarmoniseFamilies();
    void MakeGroups();
    void UpdateGroupScores();
    void UpdatePriorities();
    void SaveScores(std::vector<double>& first, std::vector<double>& second) const;
    void RestoreScores(const std::vector<double>& first, const std::vector<double>& second);
    int BundleMin(int key) const
    {
        return key >= 0 && key < static_cast<int>(m_bundleMin.size()) ? m_bundleMin[key] : -1;
    }
    int BundleSpread(int key) const
    {
        return key >= 0 && key < static_cast<int>(m_bundleSpread.size()) ? m_bundleSpread[key] : -1;
    }

    // Pattern learning on trial worlds of one component (grid tags are (column, row)).
    void PlaceNextInst(NComp* comp);
    void MakePatternBestNext(NComp* comp);
    void LearnStackOrients(NComp* comp, const int* offsets);
    void SearchStackOrients(NComp* comp);
    void TryBothDirections(NComp* comp);
    void PatternStep();
    void LearnPattern(NComp* comp);
    void LearnGridPattern(NComp* comp);
    void KeepCol(int c);
    void DropCol(int c);
    void SetColTags(int c);
    NPos GetMaxTags() const;
    void AppendInstsOf(const NWorld& other);
    void TransformInsts(const NTransform& t);
    void TransposeInsts();
    int FindInstByTag(const NPos& tag) const;
    // LearnPattern with the component's turning limited to one allowance; afterwards a
    // 3 x 3 grid in mode 4.
    void MakeTrialPattern(NComp* comp);
    // Paving with a learnt 3 x 3 pattern: a rectangle record's area, or the whole bounds.
    void AddPave(NRectangle rect);
    void MakePave(const NPattern& pat);
    // A new instance of c owned by the world, its box's lower-left corner at at, fold 0,
    // not a stay; null (and nothing added) when the world is full.
    NInst* PlaceNewInst(NComp* c, const NPos& at, int orient);
    // Rectangle records of the rectangle strategies made into placed instances.
    void AddRectangle(const NRectangle& rect);
    void AddRectangles(const NRectangleList& list);
    NWorld* AddRectanglesToCopy(const NRectangleList& list) const;
    // The first separator (6 points) or slot (5 points) mark from patCol on: a component
    // with that many outer points and nothing to place; -1 when there is none.
    int FindCompByPoints(int n) const;
    // CopyFrom that keeps the instances' grid tags.
    void CopyWithTags(const NWorld& other);

private:
    // The grid limits hold and the world has its copy of the component.
    bool PrepareTrial(NComp* comp);
    void PaveMotif(NComp* comp, const NPattern& pat, int nx, int ny, const NPos& origin, bool transposed);

public:
    void SetRasterScale(double s) { rasterScale = s; }
    double GetRasterScale() const { return rasterScale; }
    double GetNominalLength() const { return nominalLength; }
    void SetNominalLength(double l) { nominalLength = l; }
    void SetStrategy(int s) { strategy = s; }
    int GetStrategy() const { return strategy; }
    void SetBySets(bool on) { bySets = on; }
    bool GetBySets() const { return bySets; }
    void SetBySetsOrient(bool on) { bySetsOrient = on; }
    bool GetBySetsOrient() const { return bySetsOrient; }
    int GetMode() const { return mode; }
    int GetMaxFamilyKey() const { return m_maxFamilyKey; }

    int patCol = 0;
    int patRow = 0;
    int patCols = 0;
    int patRows = 0;
    int patAllOrients = 1;
    int patStep = 0;
    double patEfficiency = -1.0;
    NPos patOrigin;
    double rasterScale = 1.0;
    double nominalLength = 0.0;
    int mode = 0;
    int strategy = 0;
    bool bySets = false;
    bool bySetsOrient = false;

private:
    void ShiftInstsFrom(int i);
    NBox BoundsRect() const;

    std::vector<NInst*> m_insts;
    std::vector<NComp*> m_comps;
    NInst* m_boundsInst = nullptr;
    int m_layers = 1;
    int m_nofStays = 0;
    int m_maxFamilyKey = -1;
    std::vector<int> m_bundleMin;
    std::vector<int> m_bundleSpread;
};
