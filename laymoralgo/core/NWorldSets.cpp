// What is left to place, bundles by family, orientations per family and groups.
#include "laymoralgo/core/EngineServices.h"
#include "laymoralgo/core/NWorld.h"

#include <algorithm>
#include <cmath>
#include <vector>

// The counts below divide by the stored value, so 0 must not be kept.
void NWorld::SetLayers(int layers)
{
    if (layers < 1) {
        EngineFaultAt(1, "fewer than one layer");
        layers = 1;
    }
    m_layers = layers;
}

int NWorld::GetRemainingPieces(const NComp& c) const { return std::max(c.quantity - c.placedPieces, 0); }

// Rounds the open pieces up to whole instances of m_layers pieces: quantity 10, 4 placed, 4 layers
// gives (10 + 4 - 4 - 1) / 4 = 2. Overplaced components give 0.
int NWorld::GetRemainingInsts(const NComp& c) const
{
    return std::max((c.quantity + m_layers - c.placedPieces - 1) / m_layers, 0);
}

// Counts the overplaced pieces in whole units only. With 4 layers and a fold of 4 or 8 allowed the
// unit is 2, so quantity 5 with 8 placed gives 3 / 2 * 2 = 2.
int NWorld::GetSurplusPieces(const NComp& c) const
{
    if (c.placedPieces < c.quantity)
        return 0;
    int unit = (c.IsFoldAllowed(4) || c.IsFoldAllowed(8)) ? m_layers / 2 : m_layers;
    if (unit < 1) {
        // One layer folded up or down: half a layer is no unit to count in.
        EngineFaultAt(1, "surplus unit of 0");
        unit = 1;
    }
    return (c.placedPieces - c.quantity) / unit * unit;
}

std::vector<NComp*> NWorld::GetCompsToPlace() const
{
    std::vector<NComp*> out;
    for (NComp* c : m_comps)
        if (GetRemainingInsts(*c) > 0)
            out.push_back(c);
    return out;
}

// Lists a component once for each instance it still needs, the repeats next to each other.
std::vector<NComp*> NWorld::GetInstsToPlace() const
{
    std::vector<NComp*> out;
    for (NComp* c : m_comps)
        for (int k = GetRemainingInsts(*c); k > 0; --k)
            out.push_back(c);
    return out;
}

bool NWorld::HasFolds() const
{
    return std::any_of(m_comps.begin(), m_comps.end(), [](const NComp* c) { return c->foldMask != 0; });
}

bool NWorld::IsAllPlaced() const
{
    return std::all_of(m_comps.begin(), m_comps.end(),
                       [](const NComp* c) { return c->placedPieces >= c->quantity; });
}

// The key goes to m_maxFamilyKey, -1 when no component has a family; the return value is the
// number of components.
int NWorld::UpdateMaxFamilyKey()
{
    m_maxFamilyKey = -1;
    for (const NComp* c : m_comps)
        m_maxFamilyKey = std::max(m_maxFamilyKey, c->familyKey);
    return GetNofComps();
}

// For each family, finds the bundles complete in all its components and how many further ones are
// begun. With 2 and 1 pieces per bundle and 3 and 1 placed, complete is 1 and 1, begun 2 and 1:
// minimum 1, spread 1. Families with nothing to place keep -1 in both. The methods below read
// these stored values without recounting.
void NWorld::UpdateBundles()
{
    // Must come first: the largest key sizes both arrays, which are then indexed by key.
    UpdateMaxFamilyKey();
    const size_t n = static_cast<size_t>(m_maxFamilyKey + 1);
    m_bundleSpread.assign(n, -1);
    m_bundleMin.assign(n, -1);
    for (const NComp* c : m_comps) {
        const int k = c->familyKey;
        if (k < 0 || c->quantity <= 0)
            continue;
        const int b = std::max(1, c->piecesPerBundle);
        const int complete = c->placedPieces / b;
        const int begun = (c->placedPieces + b - 1) / b;
        m_bundleMin[k] = m_bundleMin[k] == -1 ? complete : std::min(m_bundleMin[k], complete);
        m_bundleSpread[k] = std::max(m_bundleSpread[k], begun);
    }
    // Until here the spread holds the most bundles begun; taking off the minimum leaves those
    // still open.
    for (size_t k = 0; k < n; ++k)
        if (m_bundleSpread[k] >= 0)
            m_bundleSpread[k] -= m_bundleMin[k];
}

// Falls back to every family with something to place when no bundle is open, so that a new one can
// be started.
std::vector<int> NWorld::GetOpenFamilies() const
{
    std::vector<int> keys;
    for (int k = 0; k < static_cast<int>(m_bundleSpread.size()); ++k)
        if (m_bundleSpread[k] > 0)
            keys.push_back(k);
    if (keys.empty())
        for (int k = 0; k < static_cast<int>(m_bundleMin.size()); ++k)
            if (m_bundleMin[k] >= 0)
                keys.push_back(k);
    return keys;
}

bool NWorld::HasOpenBundle() const
{
    return std::any_of(m_bundleSpread.begin(), m_bundleSpread.end(), [](int s) { return s > 0; });
}

// Holds a component back only while some family has an open bundle and its own has none;
// components without a family always pass.
bool NWorld::IsCompAllowedBySets(const NComp& c) const
{
    return !(bySets && c.familyKey >= 0 && HasOpenBundle() && BundleSpread(c.familyKey) <= 0);
}

int NWorld::GetInstsWanted(const NComp& c) const
{
    if (c.quantity < 1)
        return 0;
    if (c.familyKey < 0 || !bySets)
        return std::max(GetRemainingInsts(c), 0);
    const int k = c.familyKey;
    int a, b;
    if (BundleSpread(k) > 0) {
        // Spread plus minimum is the most bundles begun in the family, so this is what the
        // component lacks to catch up. Minimum 1, spread 1, 4 pieces per bundle, 4 placed and 2
        // layers give (2 * 4 - 4) / 2 = 2 instances.
        b = ((BundleSpread(k) + BundleMin(k)) * c.piecesPerBundle - c.placedPieces) / m_layers;
        a = GetRemainingInsts(c);
    } else {
        a = c.piecesPerBundle;
        b = GetRemainingInsts(c);
    }
    return std::max(std::min(b, a), 0);
}

// Differs from GetInstsWanted when the family has no open bundle: the answer is then 0, so no new
// bundle is begun.
int NWorld::GetInstsToCloseSet(const NComp& c) const
{
    if (c.quantity <= 0)
        return 0;
    if (c.familyKey < 0 || !bySets)
        return std::max(GetRemainingInsts(c), 0);
    const int k = c.familyKey;
    if (BundleSpread(k) > 0)
        return std::max(
            std::min(((BundleSpread(k) + BundleMin(k)) * c.piecesPerBundle - c.placedPieces) / m_layers,
                     GetRemainingInsts(c)),
            0);
    return 0;
}

void NWorld::RecountOrients()
{
    for (NComp* c : m_comps)
        std::fill(std::begin(c->orientPieces), std::end(c->orientPieces), 0);
    for (const NInst* i : m_insts)
        if (NComp* c = i->GetComponent())
            c->orientPieces[i->GetOrient() & 7] += PiecesOf(*i);
}

void NWorld::AdjustOrientCounts(NComp* const* comps, const int* orients, const int* folds, int count,
                                bool subtract)
{
    // The sign is applied before the division, which truncates towards zero, so subtracting with
    // the same arguments and layers exactly undoes adding: 5 / 2 is 2 and -5 / 2 is -2.
    for (int i = 0; i < count; ++i)
        comps[i]->orientPieces[orients[i] & 7] += (subtract ? -1 : 1) * m_layers / FoldDivisor(folds[i]);
}

// Once the family's orientations hold enough begun bundles, only those where this component lags
// stay allowed. If 3 bundles are needed and 2 are begun at code 0 and 1 at code 4, a component
// with 2 complete at 0 and none at 4 gets only 4. The list can be empty.
NOrients NWorld::GetAllowedOrients(const NComp& c, int dir) const
{
    NOrients list;
    for (int o = 0; o < 8; ++o)
        if (c.IsOrientAllowedIn(o, dir))
            list.push_back(o);
    if (!bySetsOrient || c.itsID < 0)
        return list;
    int need = 0;
    int top[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    for (const NComp* o : m_comps) {
        if (o->familyKey != c.familyKey || o->rotations != c.rotations || o->turnMask != c.turnMask ||
            o->flipAllowance != c.flipAllowance)
            continue;
        const int b = std::max(1, o->piecesPerBundle);
        need = std::max(need, (o->quantity + b - 1) / b);
        for (int i = 0; i < 8; ++i)
            top[i] = std::max(top[i], o->GetBundlesBegun(i));
    }
    int sum = 0;
    for (int t : top)
        sum += t;
    if (sum < need)
        return list;
    NOrients out;
    for (int o : list)
        if (c.GetBundlesComplete(o) < top[o])
            out.push_back(o);
    return out;
}

// Narrows each family to the turns and flips all its members share. GetAllowedOrients compares
// only components whose three settings are equal, so this brings the whole family into that
// comparison. The components' own settings are overwritten.
void NWorld::HarmoniseFamilies()
{
    if (!bySetsOrient)
        return;
    UpdateMaxFamilyKey();
    for (int k = 0; k <= m_maxFamilyKey; ++k) {
        int rot = 4, flip = 1, turns = 0xF;
        bool any = false;
        for (const NComp* c : m_comps)
            if (c->familyKey == k) {
                rot = std::min(rot, c->rotations);
                turns &= c->turnMask;
                flip &= c->flipAllowance;
                any = true;
            }
        if (!any)
            continue;
        for (NComp* c : m_comps)
            if (c->familyKey == k) {
                c->rotations = rot;
                // Bit 0 is forced on so that members with no turn in common, such as masks 2 and
                // 4, do not end with an empty mask.
                c->turnMask = turns | 1;
                c->flipAllowance = flip;
            }
    }
}

namespace {
// True when the difference is less than t times the mean of two positive values. With t = 0.15,
// 100 and 110 pass (10 / 210 is below 0.075), 100 and 120 do not.
bool Close(double a, double b, double t)
{
    const double s = std::fabs(a + b);
    if (s == 0)
        return a == b;
    return t / 2 > std::fabs(a - b) / s;
}

// The measures by which two components count as alike, read once for every trial of the
// grouping (the components lie apart in memory).
struct GroupMeasures {
    double area, height, width;
};

bool Similar(const GroupMeasures& a, const GroupMeasures& b)
{
    return Close(a.area, b.area, 0.3) && Close(a.height, b.height, 0.15) && Close(a.width, b.width, 0.15);
}
}  // namespace

// Likeness does not carry over: widths 100 and 112 match, 112 and 125 match, 100 and 125 do not.
// The group count thus depends on which component is picked first, so nine random trials are made
// and the one with fewest groups kept.
void NWorld::MakeGroups()
{
    const std::size_t n = m_comps.size();
    std::vector<GroupMeasures> measures;
    measures.reserve(n);
    for (const NComp* c : m_comps)
        measures.push_back({c->GetArea(), c->GetRect().Height(), c->GetRect().Width()});
    int best = GetNofComps() + 1;
    std::vector<int> saved(n, -1), group(n);
    std::vector<std::size_t> ungrouped;  // in the components' order
    for (int trial = 0; trial < 9; ++trial) {
        std::fill(group.begin(), group.end(), -1);
        ungrouped.resize(n);
        for (std::size_t i = 0; i < n; ++i)
            ungrouped[i] = i;
        int g = 0;
        while (!ungrouped.empty()) {
            const std::size_t picked = ungrouped[static_cast<size_t>(EngineRand()) % ungrouped.size()];
            // Set outright so the picked component leaves the ungrouped list, and the loop ends,
            // even if its measures are NaN and match nothing.
            group[picked] = g;
            // Components already grouped may move to the new group. Earlier picks never do, since
            // a later pick is unlike them, so no group number is left empty.
            for (std::size_t i = 0; i < n; ++i)
                if (Similar(measures[picked], measures[i]))
                    group[i] = g;
            std::erase_if(ungrouped, [&group](std::size_t i) { return group[i] >= 0; });
            ++g;
        }
        if (g < best) {
            best = g;
            saved = group;
        }
    }
    for (size_t i = 0; i < n; ++i)
        m_comps[i]->groupNumber = saved[i];
}

// Averages the area spent per instance over placed and still missing ones, using the numbers from
// MakeGroups. Placed wastes of 30 and 50, the second with a negative round and so halved, plus one
// missing box of 45 give 100 / 3 as first score and 1 / 3 as second.
void NWorld::UpdateGroupScores()
{
    int groups = 0;
    for (const NComp* c : m_comps)
        groups = std::max(groups, c->groupNumber + 1);
    for (int g = 0; g < groups; ++g) {
        int count = 0, holes = 0;
        double total = 0.0;
        for (const NInst* i : m_insts) {
            const NComp* c = i->GetComponent();
            if (!c || c->groupNumber != g)
                continue;
            ++count;
            const NBox& b = i->GetPlacedBox();
            const bool hole = i->GetRound() < 0;
            // Waste is capped at twice the box area, so one badly placed instance cannot dominate
            // the average.
            total += i->GetFoldDivisor() * std::min(i->GetWaste(), 2 * b.Width() * b.Height()) *
                     (hole ? 0.5 : 1.0);
            if (hole)
                ++holes;
        }
        for (const NComp* c : m_comps) {
            if (c->groupNumber != g || c->quantity <= 0)
                continue;
            const double boxArea = c->GetRect().Width() * c->GetRect().Height();
            const int r = GetRemainingInsts(*c);
            if (r > 0) {
                count += r;
                total += r * boxArea;
            }
            const int s = GetSurplusPieces(*c);
            // Surplus is in pieces, hence the division by layers. It adds area but not count, so
            // overplacing raises the group's score.
            if (s > 0)
                total += s * boxArea / m_layers;
        }
        if (count == 0)
            continue;  // nothing placed and nothing left: the group keeps its scores
        for (NComp* c : m_comps)
            if (c->groupNumber == g && c->quantity > 0) {
                c->groupScore1 = total / count;
                c->groupScore2 = static_cast<double>(holes) / count;
            }
    }
}

void NWorld::UpdatePriorities()
{
    for (NComp* c : m_comps) {
        c->UpdatePriority1();
        c->UpdatePriority2();
    }
}

void NWorld::SaveScores(std::vector<double>& first, std::vector<double>& second) const
{
    first.clear();
    second.clear();
    for (const NComp* c : m_comps) {
        first.push_back(c->priority1);
        second.push_back(c->priority2);
    }
}

// Values are matched by position, so the components must be in the same order as when saved; those
// beyond the shorter list keep their priorities.
void NWorld::RestoreScores(const std::vector<double>& first, const std::vector<double>& second)
{
    for (size_t i = 0; i < m_comps.size() && i < first.size() && i < second.size(); ++i) {
        m_comps[i]->priority1 = first[i];
        m_comps[i]->priority2 = second[i];
    }
}
