// The design's sizes aligned with the active rule library's: by the names the rule
// table pairs, or by position with the library's size list.

#include "patrona/rules/RuleSizeAlign.h"

#include <algorithm>

#include "patrona/designfile/UndoManager.h"
#include "patrona/grading/RuleLibrary.h"
#include "patrona/grading/RuleSizeTable.h"
#include "patrona/grading/SizeTableOps.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "platform/HookSlots.h"

namespace {

// The pairing of the design's current sizes, usable or not.
CRuleSizeTable Pairing()
{
    // The pairing is a snapshot of size indexes. It has to be built again after each insertion,
    // deletion, move or change of base, or its indexes would point at the wrong sizes.
    CRuleSizeTable table;
    table.Build();
    return table;
}

void BeginAdoptStep()
{
    // Opens the step that FinishAdopting ends, so each path after this call has to reach
    // FinishAdopting.
    GetUndoManager()->BeginStep(LoadResText(AdoptRuleSizesUndoStringId, "Adopt the rule sizes"), 1);
}

void FinishAdopting()
{
    for (Celement* piece : ArrayPieces())
        ReplacePieceNotches(*piece, 1, 0);
    NoteDesignChanged(kDesignGradingChanged);
    NoteDesignChanged(kDesignBoardChanged);
    for (Celement* piece : ArrayPieces())
        piece->Recalc(-1, 1, 0);
    Design().DocumentModified = 1;
    GetUndoManager()->EndStep();
    // The rule table is reloaded last, when the sizes are final and the undo step is closed.
    ReloadRuleTable(GetCurrentRuleTable(), nullptr, 1);
}

std::string LibraryName(const std::vector<std::string>& names, int i)
{
    // An index outside the library gives an empty name instead of reading past the list.
    return i >= 0 && i < static_cast<int>(names.size()) ? names[static_cast<size_t>(i)] : std::string();
}

bool SameNameIgnoringCase(const std::string& a, const std::string& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

int RuleSizesDiffer()
{
    const CRuleSizeTable* table = GetCurrentRuleTable();
    if (!table)
        return 0;
    const CDesignContext& d = Design();
    if (d.SizeCount == 1 && table->GetBaseIndex() == 0)
        return 0;
    if (RuleDataSizes().RuleSizeCount != d.SizeCount)
        return 1;
    // Both directions must pair each size with its own index. A design with the library's sizes in
    // another order has the same count but fails here.
    for (int i = 0; i < d.SizeCount; ++i)
        if (table->GetRuleSize(i) != i || table->GetDesignSize(i) != i)
            return 1;
    return table->GetBaseIndex() != d.BaseSizeIndex ? 1 : 0;
}

// Works in a fixed order: base, order of sizes, missing sizes, surplus sizes. Without a rule table
// it returns before the undo step is opened.
void AdoptRuleSizesByName()
{
    if (!GetCurrentRuleTable())
        return;
    const std::vector<std::string> names =
        CallHook(RuleSizeTableHooks().LibrarySizeNames, std::vector<std::string>{});
    CDesignContext& d = Design();
    BeginAdoptStep();

    CRuleSizeTable table = Pairing();
    // The base is switched first because the deletion at the end spares the base size; an old base
    // the library lacks can go only once another size has taken its place.
    if (RuleDataSizes().RuleBaseIndex >= 0) {
        const int paired = table.GetDesignSize(RuleDataSizes().RuleBaseIndex);
        if (paired >= 0 && paired != d.BaseSizeIndex) {
            SetBaseSize(paired, 0, 1);
            table = Pairing();
        }
    }
    // Library order: a later design size of a lower library size moves in front. Every
    // move puts one more pair in order, so the passes are bounded by the size count.
    for (int pass = 0; pass <= d.SizeCount * d.SizeCount; ++pass) {
        // Looks for the first pair out of library order, passing over unpaired sizes. Library
        // indexes 2, 0, 1 become 0, 2, 1 after one move and 0, 1, 2 after the next.
        int from = -1, to = -1;
        for (int j = 0; j < d.SizeCount && from < 0; ++j) {
            const int a = table.GetRuleSize(j);
            if (a < 0)
                continue;
            for (int k = j + 1; k < d.SizeCount && from < 0; ++k) {
                const int b = table.GetRuleSize(k);
                if (b >= 0 && b < a) {
                    from = k;
                    to = j;
                }
            }
        }
        if (from < 0)
            break;
        MoveSizeInTable(from, to);
        table = Pairing();
    }
    // Library sizes the design lacks are inserted after the size of the one before.
    for (int i = 0; i < static_cast<int>(names.size()) && d.SizeCount < MaxSizeCount; ++i) {
        if (table.GetDesignSize(i) >= 0)
            continue;
        // For the first library size this is -1, so the insertion goes to index 0. If the previous
        // library size is design size 2, the new one goes to index 3.
        const int before = i == 0 ? -1 : table.GetDesignSize(i - 1);
        const int count = d.SizeCount;
        InsertSizes(before + 1, names[static_cast<size_t>(i)].c_str(), 1);
        if (d.SizeCount == count)
            break;  // refused
        table = Pairing();
        // The loop's increment brings this back to 0, so the scan starts over with the new
        // pairing.
        i = -1;
    }
    // Design sizes the library lacks go.
    for (int i = 0; i < d.SizeCount; ++i) {
        // The base size stays even when the library has no size for it.
        if (table.GetRuleSize(i) >= 0 || i == d.BaseSizeIndex)
            continue;
        const int count = d.SizeCount;
        DeleteSizeFromTable(i);
        if (d.SizeCount == count)
            continue;  // kept (the question was cancelled)
        table = Pairing();
        i = -1;
    }
    FinishAdopting();
}

int DefaultAdoptMode() { return Design().SizeCount > 1 ? AdoptTakeLibraryList : AdoptAlignAtBase; }

// An empty or overlong list returns before anything is changed. Both modes grow or shrink the size
// table one size at a time, and each loop stops when a call leaves the count unchanged, which
// would otherwise repeat without end.
void AdoptRuleSizeList(const std::vector<std::string>& names, int mode, int libraryBase)
{
    const int count = static_cast<int>(names.size());
    if (count < 1 || count > MaxAdoptedRuleSizes)
        return;
    RuleDataSizes().RuleSizeCount = count;
    if (RuleDataSizes().RuleBaseIndex < 0 || RuleDataSizes().RuleBaseIndex >= count)
        RuleDataSizes().RuleBaseIndex = 0;
    // Kept here and written back after the edits, so the library's base index ends as it was
    // whatever the size operations did to it.
    const int32_t remembered = RuleDataSizes().RuleBaseIndex;
    int b = libraryBase >= 0 && libraryBase < count ? libraryBase : RuleDataSizes().RuleBaseIndex;
    CDesignContext& d = Design();
    BeginAdoptStep();

    if (mode == AdoptTakeLibraryList) {
        b = RuleDataSizes().RuleBaseIndex;
        if (b != d.BaseSizeIndex && b < d.SizeCount)
            SetBaseSize(b, 0, 1);
        while (d.SizeCount > count) {
            const int before = d.SizeCount;
            // Sizes go from the end, but when the last one is the base the first goes instead, so
            // the base is not deleted.
            DeleteSizeFromTable(d.SizeCount - 1 == d.BaseSizeIndex ? 0 : d.SizeCount - 1);
            if (d.SizeCount == before)
                break;
        }
        while (d.SizeCount < count) {
            const int before = d.SizeCount;
            InsertSizes(d.SizeCount, names[static_cast<size_t>(d.SizeCount)].c_str(), 1);
            if (d.SizeCount == before)
                break;
        }
        // Needed when the base lay beyond the old table. With two design sizes and library base 3
        // of four, the first attempt is skipped and this one succeeds after the table has grown.
        if (b != d.BaseSizeIndex && b < d.SizeCount)
            SetBaseSize(b, 0, 1);
    } else {
        // Sizes below the base first, then above it, then the surplus on either side.
        while (d.BaseSizeIndex < b) {
            const int before = d.SizeCount;
            InsertSizes(0, LibraryName(names, b - d.BaseSizeIndex - 1).c_str(), 1);
            if (d.SizeCount == before)
                break;
        }
        while (d.SizeCount - d.BaseSizeIndex < count - b) {
            const int before = d.SizeCount;
            InsertSizes(d.SizeCount, LibraryName(names, b + d.SizeCount - d.BaseSizeIndex).c_str(), 1);
            if (d.SizeCount == before)
                break;
        }
        // With five design sizes at base 3 and three library sizes at base 1, two are deleted from
        // the front, leaving base 1 of three and nothing to trim at the end.
        while (b < d.BaseSizeIndex) {
            const int before = d.SizeCount;
            DeleteSizeFromTable(0);
            if (d.SizeCount == before)
                break;
        }
        while (d.SizeCount > count) {
            const int before = d.SizeCount;
            DeleteSizeFromTable(d.SizeCount - 1);
            if (d.SizeCount == before)
                break;
        }
    }
    for (int i = 0; i < d.SizeCount && i < count; ++i) {
        const std::string& name = names[static_cast<size_t>(i)];
        // Names that differ only in case are left as the design has them and add nothing to the
        // undo step.
        if (SameNameIgnoringCase(d.SizeTable[i].GetName(), name))
            continue;
        // The undo entry is made before the new name is set, while the size still has the old one.
        GetUndoManager()->AddOp(std::make_unique<CUndoSizeChOp>(i, d.SizeTable[i]));
        d.SizeTable[i].SetName(name.c_str());
    }
    RuleDataSizes().RuleBaseIndex = remembered;
    FinishAdopting();
}
