// A rule row and a point's per-size grading, exchanged through the current rule table:
// both sides turn their deltas into offsets from their own base size, the offsets are
// paired by size, and the far side turns them back into deltas around its base.

#include <cmath>
#include <vector>

#include "patrona/grading/PointPosition.h"
#include "patrona/grading/RuleLibrary.h"
#include "patrona/grading/RuleSizeTable.h"
#include "patrona/piece/DesignContext.h"

namespace {

struct Offset {
    double x = 0.0;
    double y = 0.0;
};

// Signed deltas around base b into offsets from b, and back.
void DeltasToOffsets(std::vector<Offset>& v, int b)
{
    const int n = static_cast<int>(v.size());
    for (int i = b - 1; i >= 0; --i) {
        v[size_t(i)].x += v[size_t(i + 1)].x;
        v[size_t(i)].y += v[size_t(i + 1)].y;
    }
    for (int i = b + 1; i < n; ++i) {
        v[size_t(i)].x += v[size_t(i - 1)].x;
        v[size_t(i)].y += v[size_t(i - 1)].y;
    }
}

void OffsetsToDeltas(std::vector<Offset>& v, int b)
{
    const int n = static_cast<int>(v.size());
    for (int i = 0; i < b && i + 1 < n; ++i) {
        v[size_t(i)].x -= v[size_t(i + 1)].x;
        v[size_t(i)].y -= v[size_t(i + 1)].y;
    }
    for (int i = n - 1; i > b && i >= 1; --i) {
        v[size_t(i)].x -= v[size_t(i - 1)].x;
        v[size_t(i)].y -= v[size_t(i - 1)].y;
    }
}

}  // namespace

void CGradeRule::StoreFromGrading(int row, const CPointPositionData& grading, bool rotate)
{
    const CRuleSizeTable* table = GetCurrentRuleTable();
    if (!table || row < 0 || row >= rowCount)
        return;
    const int n = std::max(Design().SizeCount, 0);
    std::vector<Offset> doc(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        doc[size_t(i)] = {grading.GetDX(i), grading.GetDY(i)};
    DeltasToOffsets(doc, Design().BaseSizeIndex);
    std::vector<Offset> lib(static_cast<size_t>(sizeCount));
    for (int k = 0; k < sizeCount; ++k) {
        const int d = table->GetDesignSize(k);
        if (d >= 0 && d < n)
            lib[size_t(k)] = doc[size_t(d)];
    }
    const int b = LibraryBaseIndex();
    OffsetsToDeltas(lib, b);
    const double a = grading.GetGradeAngle();
    for (int k = 0; k < sizeCount; ++k) {
        Offset o = lib[size_t(k)];
        if (rotate && std::fabs(a) > 0.001)
            o = {std::cos(a) * o.x + std::sin(a) * o.y, -std::sin(a) * o.x + std::cos(a) * o.y};
        SetDelta(row, k, o.x, o.y, true, b);
    }
}

void CGradeRule::ApplyToGrading(int row, CPointPositionData& grading, bool link) const
{
    const CRuleSizeTable* table = GetCurrentRuleTable();
    if (!table || row < 0 || row >= rowCount)
        return;
    const int b = LibraryBaseIndex();
    std::vector<Offset> lib(static_cast<size_t>(sizeCount));
    for (int k = 0; k < sizeCount; ++k) {
        if (k == b)
            continue;
        if (const CRuleStep* step = GetStep(row, k < b ? k : k - 1))
            lib[size_t(k)] = {step->x, step->y};
    }
    // Raw steps below the base lead up to the next size: the offset of k is the next
    // size's offset less the step.
    for (int k = b - 1; k >= 0; --k)
        lib[size_t(k)] = {lib[size_t(k + 1)].x - lib[size_t(k)].x, lib[size_t(k + 1)].y - lib[size_t(k)].y};
    for (int k = b + 1; k < sizeCount; ++k)
        lib[size_t(k)] = {lib[size_t(k)].x + lib[size_t(k - 1)].x, lib[size_t(k)].y + lib[size_t(k - 1)].y};
    const int n = std::max(Design().SizeCount, 0);
    std::vector<Offset> doc(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const int k = table->GetRuleSize(i);
        if (k >= 0 && k < sizeCount)
            doc[size_t(i)] = lib[size_t(k)];
    }
    OffsetsToDeltas(doc, Design().BaseSizeIndex);
    const CPointRuleNames& names = grading.RuleLink();
    const int lx = names.xLink > 0 ? 1 : names.xLink < 0 ? -1 : 0;
    const int ly = names.yLink > 0 ? 1 : names.yLink < 0 ? -1 : 0;
    for (int i = 0; i < n; ++i) {
        const Offset o = doc[size_t(i)];
        if (!link) {
            grading.SetDX(i, o.x);
            grading.SetDY(i, o.y);
            continue;
        }
        if (lx)
            grading.SetDX(i, o.x * lx);
        if (ly)
            grading.SetDY(i, o.y * ly);
    }
}
