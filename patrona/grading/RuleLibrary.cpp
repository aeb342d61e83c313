/*
 * Keeps grade rules as tables of steps between neighbouring sizes, and the library that owns,
 * finds and sorts them. A rule stores one step fewer than it has sizes, row after row, and GetStep
 * is the checked way to an entry. GetDelta and SetDelta convert between those steps and signed
 * deltas around the base size, which LibraryBaseIndex supplies. That base is shared state, so
 * changing it alters how the same stored steps are read. Constructing a library makes it the
 * current one.
 */
#include "patrona/grading/RuleLibrary.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "patrona/designfile/DesignState.h"
#include "patrona/grading/GradeTable.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/grading/RuleSizeTable.h"
#include "patrona/piece/DesignContext.h"
#include "platform/StateReset.h"

CRuleDataSizes& RuleDataSizes()
{
    static CRuleDataSizes state;
    return state;
}

std::string& CurrentRuleFilePath() { return DesignRecords().DesignRuleLibrary; }

namespace {
// The library the bar owns (null while none) and what an import is to use next.
struct CRuleLibraryFields {
    CRuleLibrary* current = nullptr;
    std::string pendingTableName;
    std::string pendingImportFolder;
};
CRuleLibraryFields& RuleLibraryFields()
{
    static CRuleLibraryFields fields;
    return fields;
}
VELMORA_STATE_STRUCT(Tools, RuleLibraryFields);
}  // namespace

std::string& PendingGradingTableName() { return RuleLibraryFields().pendingTableName; }
std::string& PendingImportFolder() { return RuleLibraryFields().pendingImportFolder; }

CRuleLibrary* GetCurrentRuleLibrary() { return RuleLibraryFields().current; }
void SetCurrentRuleLibrary(CRuleLibrary* library) { RuleLibraryFields().current = library; }

void ResetRuleLibraryState()
{
    // Only the sizes, the file path and the grade table are emptied here; the current library
    // pointer is left alone.
    RuleDataSizes() = {};
    CurrentRuleFilePath().clear();
    GradeTable() = CGradeTable{};
}
VELMORA_STATE_RESET(Tools, ResetRuleLibraryState);

int LibraryBaseIndex()
{
    // An explicitly set base wins. Otherwise the document's base size is looked up in the rule
    // table, and without a table the first size serves as base.
    if (RuleDataSizes().RuleBaseIndex >= 0)
        return RuleDataSizes().RuleBaseIndex;
    if (const CRuleSizeTable* table = GetCurrentRuleTable())
        return table->GetRuleSize(Design().BaseSizeIndex);
    return 0;
}

void CGradeRule::SetSteps(int newSizeCount, int newRowCount)
{
    // Discards all earlier steps and row names. Five sizes and three rows make 4 * 3 = 12 zero
    // steps, while zero or one size makes none.
    sizeCount = std::max(newSizeCount, 0);
    rowCount = std::max(newRowCount, 0);
    rowNames.assign(static_cast<std::size_t>(rowCount), std::string());
    steps.assign(static_cast<std::size_t>(std::max(sizeCount - 1, 0)) * static_cast<std::size_t>(rowCount),
                 InterfacePoint{});
}

const InterfacePoint* CGradeRule::GetStep(int row, int step) const
{
    // With fewer than two sizes the upper limit is negative, so every step is refused. Otherwise
    // rows lie end to end: with five sizes, step 2 of row 1 is entry 2 + 1 * 4 = 6.
    if (row < 0 || row >= rowCount || step < 0 || step > sizeCount - 2)
        return nullptr;
    return &steps[static_cast<std::size_t>(step + row * (sizeCount - 1))];
}

InterfacePoint* CGradeRule::GetStep(int row, int step)
{
    return const_cast<InterfacePoint*>(static_cast<const CGradeRule*>(this)->GetStep(row, step));
}

int CGradeRule::GetDelta(int row, int size, double& x, double& y) const
{
    const int base = LibraryBaseIndex();
    x = y = 0.0;
    if (size == base)
        return (row >= 0 && row < rowCount) ? 1 : 0;
    // Sizes below the base use the step leading up from them, sizes above it the step leading up
    // to them. With base 2 of five sizes, sizes 0 and 1 read steps 0 and 1 negated, and sizes 3
    // and 4 read steps 2 and 3. A size outside the rule finds no step and leaves the delta zero.
    const InterfacePoint* step = GetStep(row, size < base ? size : size - 1);
    if (!step)
        return 0;
    const double sign = size < base ? -1.0 : 1.0;
    x = sign * step->x;
    y = sign * step->y;
    return 1;
}

int CGradeRule::SetDelta(int row, int size, double x, double y, bool negate, int base)
{
    // The base size has no step, so its values are dropped and the result only tells whether the
    // row exists.
    if (size == base)
        return (row >= 0 && row < rowCount) ? 1 : 0;
    InterfacePoint* step = GetStep(row, size < base ? size : size - 1);
    if (!step)
        return 0;
    // With negate the caller passes a signed delta, as GetDelta returns it; without it the values
    // are taken as a finished step and stored unchanged.
    const double sign = (size < base && negate) ? -1.0 : 1.0;
    step->x = sign * x;
    step->y = sign * y;
    return 1;
}

void CGradeRule::InsertRows(int beforeRow, int n)
{
    if (n <= 0)
        return;
    // A position past the end appends and a negative one inserts in front. Steps, names and
    // rowCount have to change together, since GetStep checks against rowCount but indexes the
    // steps.
    beforeRow = std::clamp(beforeRow, 0, rowCount);
    const std::size_t perRow = static_cast<std::size_t>(std::max(sizeCount - 1, 0));
    steps.insert(steps.begin() + static_cast<std::ptrdiff_t>(perRow * static_cast<std::size_t>(beforeRow)),
                 perRow * static_cast<std::size_t>(n), InterfacePoint{});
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
    // Both ends are included, hence last + 1. With five sizes, deleting rows 1 and 2 erases
    // entries 4 to 11.
    steps.erase(steps.begin() + first * perRow, steps.begin() + (last + 1) * perRow);
    rowNames.erase(rowNames.begin() + first, rowNames.begin() + last + 1);
    rowCount -= last - first + 1;
    steps.shrink_to_fit();
    rowNames.shrink_to_fit();
}

void CGradeRule::SetSizeCount(int newSizeCount)
{
    newSizeCount = std::max(newSizeCount, 0);
    std::vector<InterfacePoint> rebuilt;
    const std::size_t perRow = static_cast<std::size_t>(std::max(newSizeCount - 1, 0));
    rebuilt.reserve(perRow * static_cast<std::size_t>(rowCount));
    for (int r = 0; r < rowCount; ++r) {
        // A rule of one size has no step to copy: its new steps start at zero.
        const InterfacePoint* first = GetStep(r, 0);
        rebuilt.insert(rebuilt.end(), perRow, first ? *first : InterfacePoint{});
    }
    steps = std::move(rebuilt);
    // Changed only after the loop, because GetStep uses the old count to find where each row
    // begins.
    sizeCount = newSizeCount;
}

std::string CGradeRule::GetRowName(int row) const
{
    if (row >= 0 && row < rowCount && !rowNames[static_cast<std::size_t>(row)].empty())
        return rowNames[static_cast<std::size_t>(row)];
    // An unnamed row shows its place counted from 1, worked out at each call, so the label follows
    // the row when others are inserted or deleted.
    return "[" + std::to_string(row + 1) + "]";
}

void CGradeRule::SetRowName(const std::string& text, int row)
{
    if (row < 0 || row >= rowCount)
        return;
    // Text starting with '[' is taken for such a place label and stored as no name. Otherwise a
    // label read with GetRowName and written back would freeze the old number.
    rowNames[static_cast<std::size_t>(row)] = (text.empty() || text[0] == '[') ? std::string() : text;
}

double CGradeRule::GetBaseNeighbourStep(bool axisX) const
{
    const int base = LibraryBaseIndex();
    // Takes the step from the base to the next larger size, or the one just below when the base is
    // the largest: base 4 of five sizes uses step 3. Only the first row counts, and the sign is
    // that of the stored step.
    const InterfacePoint* step = GetStep(0, base < sizeCount - 1 ? base : base - 1);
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
    // The blank before a value that is not negative stands where the minus sign would, so the
    // numbers line up in a list.
    std::snprintf(buf, sizeof buf, "%s%.2f", v < 0.0 ? "" : " ", v);
    return std::string(buf) + "  " + name;
}

std::string CGradeRule::WriteText() const
{
    const double unit = UnitLengthCm(LengthUnits().linear);  // centimetres per unit
    std::string text;
    char buf[64];
    for (int r = 0; r < rowCount; ++r) {
        text += "\n" + name + "\t";
        if (rowCount > 1)
            text += "No." + std::to_string(r + 1);
        text += "\t";
        // Stays within the steps GetStep accepts, so its result can be dereferenced without a
        // test.
        for (int k = 0; k + 1 < sizeCount; ++k) {
            const InterfacePoint& s = *GetStep(r, k);
            std::snprintf(buf, sizeof buf, "%f\t%f\t", s.x / unit, s.y / unit);
            text += buf;
        }
    }
    return text;
}

CRuleLibrary::CRuleLibrary() { RuleLibraryFields().current = this; }

CRuleLibrary::~CRuleLibrary() { RuleLibraryFields().current = nullptr; }

void CRuleLibrary::AddRule(std::unique_ptr<CGradeRule> rule)
{
    // A null rule is ignored. Names are not compared, so two rules may share one.
    if (rule)
        rules.push_back(std::move(rule));
}

std::unique_ptr<CGradeRule> CRuleLibrary::RemoveRule(const CGradeRule* rule)
{
    // Matches the object itself, not its name. Ownership passes to the caller, so dropping the
    // result destroys the rule.
    const auto it =
        std::find_if(rules.begin(), rules.end(), [rule](const auto& r) { return r.get() == rule; });
    if (it == rules.end())
        return nullptr;
    std::unique_ptr<CGradeRule> taken = std::move(*it);
    rules.erase(it);
    return taken;
}

CGradeRule* CRuleLibrary::FindRule(const std::string& text) const
{
    const auto same = [&](const std::string& n) {
        // The lengths are compared first because std::equal reads as many characters from text as
        // n has. The casts are needed since tolower is undefined for negative char values.
        return n.size() == text.size() && std::equal(n.begin(), n.end(), text.begin(), [](char a, char b) {
                   return std::tolower(static_cast<unsigned char>(a)) ==
                          std::tolower(static_cast<unsigned char>(b));
               });
    };
    // The first match in list order wins, so among rules sharing a name, sorting can change which
    // one is found.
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
    // An empty list never matches, even for a document without sizes. Otherwise the names must
    // agree in number, order and case.
    if (sizeNames.empty() || static_cast<int>(sizeNames.size()) != d.SizeCount)
        return 0;
    for (int i = 0; i < d.SizeCount; ++i)
        if (sizeNames[static_cast<std::size_t>(i)] != d.SizeTable[i].GetName())
            return 0;
    return 1;
}

void CRuleLibrary::SortRules()
{
    // Rules with equal keys keep their order. A merge sort: a library file may hold tens
    // of thousands of rules, and the list sorts them whenever it is filled.
    const auto after = [this](const CGradeRule& a, const CGradeRule& b) {
        // Tells whether a belongs after b. The step keys therefore sort downwards, with a step of
        // 1.2 ahead of 0.5, while names sort upwards.
        switch (sortKey) {
        case 1: return a.GetBaseNeighbourStep(true) < b.GetBaseNeighbourStep(true);
        case 2: return a.GetBaseNeighbourStep(false) < b.GetBaseNeighbourStep(false);
        default: return a.IsNameGreater(b);
        }
    };
    // The arguments are swapped because the sort asks whether a comes before b, which holds when b
    // belongs after a.
    std::stable_sort(rules.begin(), rules.end(), [&](const auto& a, const auto& b) { return after(*b, *a); });
}
