#include "patrona/grading/RuleLibrary.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "patrona/grading/LengthUnits.h"
#include "patrona/grading/PointPosition.h"
#include "patrona/grading/RuleSizeTable.h"
#include "patrona/piece/DesignContext.h"

int32_t RuleBaseIndex = -1;
int32_t RuleSizeCount = 0;

namespace {
CRuleLibrary* currentLibrary = nullptr;
}

CRuleLibrary* GetCurrentRuleLibrary() { return currentLibrary; }

void ResetRuleLibraryState()
{
    // The bar owns the library; only the pointer to it is program state.
    currentLibrary = nullptr;
    RuleBaseIndex = -1;
    RuleSizeCount = 0;
}

int LibraryBaseIndex()
{
    if (RuleBaseIndex >= 0)
        return RuleBaseIndex;
    if (const CRuleSizeTable* table = GetCurrentRuleTable())
        return table->GetRuleSize(Design().BaseSizeIndex);
    return 0;
}

void CGradeRule::SetSteps(int newSizeCount, int newRowCount)
{
    sizeCount = std::max(newSizeCount, 0);
    rowCount = std::max(newRowCount, 0);
    rowNames.assign(static_cast<std::size_t>(rowCount), std::string());
    steps.assign(static_cast<std::size_t>(std::max(sizeCount - 1, 0)) * static_cast<std::size_t>(rowCount), CRuleStep{});
}

const CRuleStep* CGradeRule::GetStep(int row, int step) const
{
    if (row < 0 || row >= rowCount || step < 0 || step > sizeCount - 2)
        return nullptr;
    return &steps[static_cast<std::size_t>(step + row * (sizeCount - 1))];
}

CRuleStep* CGradeRule::GetStep(int row, int step)
{
    return const_cast<CRuleStep*>(static_cast<const CGradeRule*>(this)->GetStep(row, step));
}

int CGradeRule::GetDelta(int row, int size, double& x, double& y) const
{
    const int base = LibraryBaseIndex();
    x = y = 0.0;
    if (size == base)
        return (row >= 0 && row < rowCount) ? 1 : 0;
    const CRuleStep* step = GetStep(row, size < base ? size : size - 1);
    if (!step)
        return 0;
    const double sign = size < base ? -1.0 : 1.0;
    x = sign * step->x;
    y = sign * step->y;
    return 1;
}

int CGradeRule::SetDelta(int row, int size, double x, double y, bool negate, int base)
{
    if (size == base)
        return (row >= 0 && row < rowCount) ? 1 : 0;
    CRuleStep* step = GetStep(row, size < base ? size : size - 1);
    if (!step)
        return 0;
    const double sign = (size < base && negate) ? -1.0 : 1.0;
    step->x = sign * x;
    step->y = sign * y;
    return 1;
}

int CGradeRule::GetDeltaAtDocSize(int row, int docSize, double& x, double& y) const
{
    const CRuleSizeTable* table = GetCurrentRuleTable();
    const int size = table ? table->GetRuleSize(docSize) : -1;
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
    return size < 0 ? 1 : SetDelta(row, size, x, y, negate, LibraryBaseIndex());
}

namespace {
struct Offset {
    double x = 0.0;
    double y = 0.0;
};

// Signed deltas around `base` (below it p[i] - p[i+1], above it p[i] - p[i-1]) summed
// into offsets from the base, in place.
void DeltasToOffsets(std::vector<Offset>& v, int base)
{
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
void OffsetsToDeltas(std::vector<Offset>& v, int base)
{
    const int n = static_cast<int>(v.size());
    for (int i = 0; i < base && i + 1 < n; ++i) {
        v[size_t(i)].x -= v[size_t(i + 1)].x;
        v[size_t(i)].y -= v[size_t(i + 1)].y;
    }
    for (int i = n - 1; i > base && i > 0; --i) {
        v[size_t(i)].x -= v[size_t(i - 1)].x;
        v[size_t(i)].y -= v[size_t(i - 1)].y;
    }
    if (base >= 0 && base < n)
        v[size_t(base)] = {};
}
}  // namespace

void CGradeRule::StoreFromGrading(int row, const CPointPositionData* grading, bool rotate)
{
    const CRuleSizeTable* table = GetCurrentRuleTable();
    if (!table || !grading || row < 0 || row >= rowCount)
        return;
    const CDesignContext& d = Design();
    std::vector<Offset> doc(static_cast<size_t>(std::max(d.SizeCount, 0)));
    for (int i = 0; i < d.SizeCount; ++i)
        doc[size_t(i)] = {grading->GetDX(i), grading->GetDY(i)};
    doc[size_t(std::clamp(d.BaseSizeIndex, 0, std::max(d.SizeCount - 1, 0)))] = {};
    DeltasToOffsets(doc, d.BaseSizeIndex);

    const int base = LibraryBaseIndex();
    std::vector<Offset> lib(static_cast<size_t>(sizeCount));
    for (int k = 0; k < sizeCount; ++k) {
        const int i = table->GetDesignSize(k);
        if (i >= 0 && i < d.SizeCount)
            lib[size_t(k)] = doc[size_t(i)];
    }
    OffsetsToDeltas(lib, base);
    const double a = grading->GetGradeAngle();
    const bool turn = rotate && std::fabs(a) > 0.001;
    for (int k = 0; k < sizeCount; ++k) {
        double x = lib[size_t(k)].x, y = lib[size_t(k)].y;
        if (turn) {
            const double c = std::cos(a), s = std::sin(a);
            const double tx = c * x + s * y;
            y = -s * x + c * y;
            x = tx;
        }
        SetDelta(row, k, x, y, true, base);
    }
}

void CGradeRule::ApplyToGrading(int row, CPointPositionData* grading, bool link) const
{
    const CRuleSizeTable* table = GetCurrentRuleTable();
    if (!table || !grading || row < 0 || row >= rowCount)
        return;
    const int base = LibraryBaseIndex();
    std::vector<Offset> lib(static_cast<size_t>(sizeCount));
    for (int k = 0; k < sizeCount; ++k)
        if (const CRuleStep* step = k == base ? nullptr : GetStep(row, k < base ? k : k - 1))
            lib[size_t(k)] = {k < base ? -step->x : step->x, k < base ? -step->y : step->y};
    DeltasToOffsets(lib, base);

    const CDesignContext& d = Design();
    std::vector<Offset> doc(static_cast<size_t>(std::max(d.SizeCount, 0)));
    for (int i = 0; i < d.SizeCount; ++i) {
        const int k = table->GetRuleSize(i);
        if (k >= 0 && k < sizeCount)
            doc[size_t(i)] = lib[size_t(k)];
    }
    OffsetsToDeltas(doc, d.BaseSizeIndex);

    // The link factors as they were before this write touched them.
    const int lx = link ? grading->RuleLink().xLink : 1;
    const int ly = link ? grading->RuleLink().yLink : 1;
    int& applying = Design().ApplyingRules;
    const int wasApplying = applying;
    applying = 1;
    for (int i = 0; i < d.SizeCount; ++i) {
        if (lx != 0)
            grading->SetDX(i, doc[size_t(i)].x * lx);
        if (ly != 0)
            grading->SetDY(i, doc[size_t(i)].y * ly);
    }
    applying = wasApplying;
}

bool CGradeRule::GetValues(int row, int column, double& x, double& y) const { return GetDelta(row, column, x, y) != 0; }

void CGradeRule::WriteRow(int row, CPointPosition& point, bool link) const { ApplyToGrading(row, &point, link); }

void CGradeRule::InsertRows(int beforeRow, int n)
{
    if (n <= 0)
        return;
    beforeRow = std::clamp(beforeRow, 0, rowCount);
    const std::size_t perRow = static_cast<std::size_t>(std::max(sizeCount - 1, 0));
    steps.insert(steps.begin() + static_cast<std::ptrdiff_t>(perRow * static_cast<std::size_t>(beforeRow)),
                 perRow * static_cast<std::size_t>(n), CRuleStep{});
    rowNames.insert(rowNames.begin() + beforeRow, static_cast<std::size_t>(n), std::string());
    rowCount += n;
}

void CGradeRule::DeleteRows(int first, int last)
{
    first = std::max(first, 0);
    last = std::min(last, rowCount - 1);
    if (first > last)
        return;
    const std::ptrdiff_t perRow = std::max(sizeCount - 1, 0);
    steps.erase(steps.begin() + first * perRow, steps.begin() + (last + 1) * perRow);
    rowNames.erase(rowNames.begin() + first, rowNames.begin() + last + 1);
    rowCount -= last - first + 1;
    steps.shrink_to_fit();
    rowNames.shrink_to_fit();
}

void CGradeRule::SetSizeCount(int newSizeCount)
{
    newSizeCount = std::max(newSizeCount, 0);
    std::vector<CRuleStep> rebuilt;
    const std::size_t perRow = static_cast<std::size_t>(std::max(newSizeCount - 1, 0));
    rebuilt.reserve(perRow * static_cast<std::size_t>(rowCount));
    for (int r = 0; r < rowCount; ++r) {
        // A rule of one size has no step to copy: its new steps start at zero.
        const CRuleStep* first = GetStep(r, 0);
        rebuilt.insert(rebuilt.end(), perRow, first ? *first : CRuleStep{});
    }
    steps = std::move(rebuilt);
    sizeCount = newSizeCount;
}

std::string CGradeRule::GetRowName(int row) const
{
    if (row >= 0 && row < rowCount && !rowNames[static_cast<std::size_t>(row)].empty())
        return rowNames[static_cast<std::size_t>(row)];
    return "[" + std::to_string(row + 1) + "]";
}

void CGradeRule::SetRowName(const std::string& text, int row)
{
    if (row < 0 || row >= rowCount)
        return;
    rowNames[static_cast<std::size_t>(row)] = (text.empty() || text[0] == '[') ? std::string() : text;
}

double CGradeRule::GetBaseNeighbourStep(bool axisX) const
{
    const int base = LibraryBaseIndex();
    const CRuleStep* step = GetStep(0, base < sizeCount - 1 ? base : base - 1);
    if (!step)
        return 0.0;
    return axisX ? step->x : step->y;
}

std::string CGradeRule::GetLabel(int mode) const
{
    if (mode != 1 && mode != 2)
        return name;
    const double v = GetBaseNeighbourStep(mode == 1);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s%.2f", v < 0.0 ? "" : " ", v);
    return std::string(buf) + "  " + name;
}

std::string CGradeRule::WriteText() const
{
    double unit = 1.0;  // centimetres per unit of the current length unit
    switch (LengthUnits().linear) {
    case 1: unit = 0.1; break;
    case 3: unit = 2.54; break;
    case 4: unit = 30.48; break;
    case 5: unit = 91.44; break;
    case 6: unit = 100.0; break;
    default: break;
    }
    std::string text;
    char buf[64];
    for (int r = 0; r < rowCount; ++r) {
        text += "\n" + name + "\t";
        if (rowCount > 1)
            text += "No." + std::to_string(r + 1);
        text += "\t";
        for (int k = 0; k + 1 < sizeCount; ++k) {
            const CRuleStep& s = *GetStep(r, k);
            std::snprintf(buf, sizeof buf, "%f\t%f\t", s.x / unit, s.y / unit);
            text += buf;
        }
    }
    return text;
}

CRuleLibrary::CRuleLibrary() { currentLibrary = this; }

CRuleLibrary::~CRuleLibrary() { currentLibrary = nullptr; }

void CRuleLibrary::AddRule(std::unique_ptr<CGradeRule> rule)
{
    if (rule)
        rules.push_back(std::move(rule));
}

CGradeRule* CRuleLibrary::FindRule(const std::string& text) const
{
    const auto same = [&](const std::string& n) {
        return n.size() == text.size() && std::equal(n.begin(), n.end(), text.begin(), [](char a, char b) {
                   return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
               });
    };
    for (const auto& rule : rules)
        if (same(rule->GetName()))
            return rule.get();
    return nullptr;
}

void CRuleLibrary::SetSizeNamesFromDocument()
{
    const CDesignContext& d = Design();
    sizeNames.clear();
    for (int i = 0; i < d.SizeCount; ++i)
        sizeNames.emplace_back(d.SizeTable[i].GetName());
}

int CRuleLibrary::SizeNamesMatchDocument() const
{
    const CDesignContext& d = Design();
    if (sizeNames.empty() || static_cast<int>(sizeNames.size()) != d.SizeCount)
        return 0;
    for (int i = 0; i < d.SizeCount; ++i)
        if (sizeNames[static_cast<std::size_t>(i)] != d.SizeTable[i].GetName())
            return 0;
    return 1;
}

void CRuleLibrary::SortRules()
{
    // A bubble sort: rules with equal keys keep their order.
    const auto after = [this](const CGradeRule& a, const CGradeRule& b) {
        switch (sortKey) {
        case 1: return a.GetBaseNeighbourStep(true) < b.GetBaseNeighbourStep(true);
        case 2: return a.GetBaseNeighbourStep(false) < b.GetBaseNeighbourStep(false);
        default: return a.IsNameGreater(b);
        }
    };
    const std::size_t n = rules.size();
    for (std::size_t pass = 0; pass < n; ++pass)
        for (std::size_t j = 0; j + 1 < n; ++j)
            if (after(*rules[j], *rules[j + 1]))
                std::swap(rules[j], rules[j + 1]);
}
