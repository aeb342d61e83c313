// A rule row and a point's per-size grading, exchanged through the current rule table:
// both sides turn their deltas into offsets from their own base size, the offsets are
// paired by size, and the far side turns them back into deltas around its base.

#include <algorithm>
#include <cmath>
#include <vector>

#include "patrona/grading/PointPosition.h"
#include "geomcore/shared/InterfacePoint.h"
#include "patrona/grading/RuleLibrary.h"
#include "patrona/grading/RuleSizeTable.h"
#include "patrona/piece/DesignContext.h"

int CGradeRule::GetDeltaAtDocSize(int row, int docSize, double& x, double& y) const
{
    const CRuleSizeTable* table = GetCurrentRuleTable();
    const int size = table ? table->GetRuleSize(docSize) : -1;
    // A document size without a counterpart in the rule table counts as ungraded: the delta is
    // zero and the call still succeeds.
    if (size < 0) {
        x = y = 0.0;
        return 1;
    }
    return GetDelta(row, size, x, y);
}

int CGradeRule::SetDeltaAtDocSize(int row, int docSize, double x, double y, bool negate)
{
    const CRuleSizeTable* table = GetCurrentRuleTable();
    const int size = table ? table->GetRuleSize(docSize) : -1;
    // For an unmapped size nothing is stored, yet the result is 1, so a loop over all document
    // sizes does not take the gap for a failure.
    return size < 0 ? 1 : SetDelta(row, size, x, y, negate, LibraryBaseIndex());
}

namespace {
// Signed deltas around `base` (below it p[i] - p[i+1], above it p[i] - p[i-1]) summed
// into offsets from the base, in place.
void DeltasToOffsets(std::vector<InterfacePoint>& v, int base)
{
    // Works outwards from the base, so each entry adds a neighbour that is already an offset. With
    // base 2, the deltas -1, -2, 0, 3, 4 become -3, -2, 0, 3, 7.
    const int n = static_cast<int>(v.size());
    base = std::min(base, n - 1);
    for (int i = base - 1; i >= 0; --i) {
        v[size_t(i)].x += v[size_t(i + 1)].x;
        v[size_t(i)].y += v[size_t(i + 1)].y;
    }
    for (int i = std::max(base + 1, 1); i < n; ++i) {
        v[size_t(i)].x += v[size_t(i - 1)].x;
        v[size_t(i)].y += v[size_t(i - 1)].y;
    }
}

// Offsets from `base` back into signed deltas around it, in place; the base's own
// entry becomes 0.
void OffsetsToDeltas(std::vector<InterfacePoint>& v, int base)
{
    // Works from both ends towards the base, the reverse of DeltasToOffsets, so that the neighbour
    // being subtracted still holds its offset. With base 2, -3, -2, 0, 3, 7 turns back into -1,
    // -2, 0, 3, 4.
    const int n = static_cast<int>(v.size());
    for (int i = 0; i < base && i + 1 < n; ++i) {
        v[size_t(i)].x -= v[size_t(i + 1)].x;
        v[size_t(i)].y -= v[size_t(i + 1)].y;
    }
    for (int i = n - 1; i > base && i > 0; --i) {
        v[size_t(i)].x -= v[size_t(i - 1)].x;
        v[size_t(i)].y -= v[size_t(i - 1)].y;
    }
    // Must come last, because the entries beside the base subtract its offset, which is not zero
    // when the document and the library have different base sizes.
    if (base >= 0 && base < n)
        v[size_t(base)] = {};
}
}  // namespace

void CGradeRule::StoreFromGrading(int row, const CPointPositionData& grading, bool rotate)
{
    const CRuleSizeTable* table = GetCurrentRuleTable();
    if (!table || row < 0 || row >= rowCount)
        return;
    const CDesignContext& d = Design();
    std::vector<InterfacePoint> doc(static_cast<size_t>(std::max(d.SizeCount, 0)));
    for (int i = 0; i < d.SizeCount; ++i)
        doc[size_t(i)] = {grading.GetDX(i), grading.GetDY(i)};
    doc[size_t(std::clamp(d.BaseSizeIndex, 0, std::max(d.SizeCount - 1, 0)))] = {};
    DeltasToOffsets(doc, d.BaseSizeIndex);

    const int base = LibraryBaseIndex();
    std::vector<InterfacePoint> lib(static_cast<size_t>(sizeCount));
    for (int k = 0; k < sizeCount; ++k) {
        const int i = table->GetDesignSize(k);
        // Offsets are copied rather than deltas because the library may leave out document sizes.
        // If the document offsets are 0, 3, 7 and the library knows only the first and third size,
        // its step becomes 7 and not just the last delta of 4. An unmapped library size keeps
        // offset 0.
        if (i >= 0 && i < d.SizeCount)
            lib[size_t(k)] = doc[size_t(i)];
    }
    OffsetsToDeltas(lib, base);
    const double a = grading.GetGradeAngle();
    const bool turn = rotate && std::fabs(a) > 0.001;
    for (int k = 0; k < sizeCount; ++k) {
        double x = lib[size_t(k)].x, y = lib[size_t(k)].y;
        if (turn) {
            // Turns the delta by minus the grade angle, expressing it in the point's own axes: at
            // a quarter turn, (0, 2) becomes (2, 0). The new x waits in tx because y still needs
            // the old one.
            const double c = std::cos(a), s = std::sin(a);
            const double tx = c * x + s * y;
            y = -s * x + c * y;
            x = tx;
        }
        SetDelta(row, k, x, y, true, base);
    }
}

void CGradeRule::ApplyToGrading(int row, CPointPositionData& grading, bool link) const
{
    const CRuleSizeTable* table = GetCurrentRuleTable();
    if (!table || row < 0 || row >= rowCount)
        return;
    const int base = LibraryBaseIndex();
    std::vector<InterfacePoint> lib(static_cast<size_t>(sizeCount));
    // Stored steps run from the smaller to the larger size, so those below the base are negated to
    // point away from it. The base has no step of its own, hence k - 1 above it, and its entry
    // stays zero.
    for (int k = 0; k < sizeCount; ++k)
        if (const InterfacePoint* step = k == base ? nullptr : GetStep(row, k < base ? k : k - 1))
            lib[size_t(k)] = {k < base ? -step->x : step->x, k < base ? -step->y : step->y};
    DeltasToOffsets(lib, base);

    const CDesignContext& d = Design();
    std::vector<InterfacePoint> doc(static_cast<size_t>(std::max(d.SizeCount, 0)));
    for (int i = 0; i < d.SizeCount; ++i) {
        const int k = table->GetRuleSize(i);
        if (k >= 0 && k < sizeCount)
            doc[size_t(i)] = lib[size_t(k)];
    }
    OffsetsToDeltas(doc, d.BaseSizeIndex);

    // The link factors as they were before this write touched them.
    const int lx = link ? grading.RuleLink().xLink : 1;
    const int ly = link ? grading.RuleLink().yLink : 1;
    int& applying = Design().ApplyingRules;
    // The earlier value is put back afterwards instead of 0, so a call made while the flag is
    // already set does not end it for the outer one.
    const int wasApplying = applying;
    applying = 1;
    for (int i = 0; i < d.SizeCount; ++i) {
        // A factor of 0 leaves the point's own grading on that axis untouched; any other factor
        // scales the delta, so -1 mirrors it.
        if (lx != 0)
            grading.SetDX(i, doc[size_t(i)].x * lx);
        if (ly != 0)
            grading.SetDY(i, doc[size_t(i)].y * ly);
    }
    applying = wasApplying;
}

bool CGradeRule::GetValues(int row, int column, double& x, double& y) const
{
    // The column counts rule sizes, not document sizes, so no table lookup takes place.
    return GetDelta(row, column, x, y) != 0;
}

void CGradeRule::WriteRow(int row, CPointPosition& point, bool link) const
{
    ApplyToGrading(row, point, link);
}
