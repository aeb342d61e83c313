// Size matching for merge and paste: the name lists, the design's two size sets, and
// the steps before and after the incoming pieces are read.

#include "patrona/grading/SizeMatching.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "patrona/geomops/SegmentBuffer.h"
#include "patrona/grading/ContourPointGrading.h"
#include "patrona/grading/GradeBetween.h"
#include "patrona/grading/PointPosition.h"
#include "patrona/grading/RuleSizeTable.h"
#include "patrona/grading/SizeTableOps.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/EqualSegments.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "platform/HookSlots.h"
#include "platform/text.h"
#include "platform/StateReset.h"

namespace {
constexpr int MessageBoxExclamation = 8240;  // exclamation, OK, task-modal

struct CSizeMatchState {
    CSizeMatchHooks hooks;
    // Set to 1 by PrepareSizeMatch once the counts fit, and back to 0 by FinishSizeMatch or by a
    // failed read that added no piece, so it covers the time in which incoming pieces are read.
    int sizesMatched = 0;
    int undoRecorded = 0;  // the layout and the pieces are in the open step
};

CSizeMatchState& State()
{
    static CSizeMatchState state;
    return state;
}

// Compares as text, character by character, so "10" sorts before "8". The characters go through
// unsigned char because std::tolower is undefined for negative values other than EOF.
bool SortsBeforeNoCase(const std::string& a, const std::string& b)
{
    return std::lexicographical_compare(
        a.begin(), a.end(), b.begin(), b.end(),
        [](unsigned char x, unsigned char y) { return std::tolower(x) < std::tolower(y); });
}

int Count(const CSizeNameList& list) { return static_cast<int>(list.size()); }

// Gives the lowest matching index at or after from, ignoring case, or -1. A negative from counts
// as 0.
int FindName(const CSizeNameList& list, const std::string& name, int from = 0)
{
    for (int i = std::max(from, 0); i < Count(list); ++i)
        if (platform::EqualNoCase(list[static_cast<size_t>(i)], name))
            return i;
    return -1;
}

template <class F>
void ForEveryRelatedPiece(F&& f)
{
    for (Celement* piece : ArrayPieces())
        for (Celement* member : PieceFamily(*piece))
            f(*member);
}

// The layout and every piece go into the open step once per match, before the first
// change, so that undo brings back the design whichever steps ran.
void RecordMatchUndo()
{
    CUndoManager* manager = GetUndoManager();
    CSizeMatchState& state = State();
    // With no step open the flag stays 0, so a later call made inside a step still records.
    // Callers run this before they touch sizes or pieces, since the saved state is whatever stands
    // at the first successful call.
    if (state.undoRecorded || !manager->IsStepOpen())
        return;
    state.undoRecorded = 1;
    manager->AddOp(std::make_unique<CUndoSizeLayoutOp>());
    if (CPieceArray* array = Design().PieceArray.get())
        for (int i = 0; i < array->GetSize(); ++i)
            manager->SavePiece(i, 0);
}

template <class F>
void WithBatchedNotches(F&& f)
{
    CNotchPlacementBatch batch;
    f();
    batch.Place();
}

// Reorders every related piece in the first set, the second set or both.
void PermuteEveryPiece(const std::vector<int>* map1, const std::vector<int>* map2)
{
    WithBatchedNotches([&] {
        ForEveryRelatedPiece([&](Celement& p) {
            if (map1)
                p.PermuteSizes(*map1, 0);
            if (map2)
                p.PermuteSizes(*map2, 1);
        });
    });
}

// The size edits of the first set over the whole design (grade work point included).
void InsertSizeEverywhere(int index)
{
    CDesignContext& d = Design();
    d.SizeCount += 1;
    if (d.BaseSizeIndex >= index)
        d.BaseSizeIndex += 1;
    GradeWorkPoint().InsertSizes(index, 1, false);
    ForEveryRelatedPiece([&](Celement& p) { p.InsertSizes(index, "", 1, 0); });
}

// Runs in the opposite order to the insertion: the work point and the pieces drop the size while
// SizeCount and BaseSizeIndex still describe the old layout, and the two are lowered last.
// Deleting size 0 with base 3 leaves base 2.
void DeleteSizeEverywhere(int index)
{
    CDesignContext& d = Design();
    GradeWorkPoint().DeleteSize(index, true);
    ForEveryRelatedPiece([&](Celement& p) { p.DeleteSize(index, 1); });
    d.SizeCount -= 1;
    if (index < d.BaseSizeIndex)
        d.BaseSizeIndex -= 1;
}

// Moves the base for the pieces first and for the design last, so BaseSizeIndex still names the
// old base while each piece is re-expressed. ApplyingRules is put back to its earlier value, which
// may already have been nonzero.
void RebaseEverything(int newBase)
{
    CDesignContext& d = Design();
    const int keptRules = d.ApplyingRules;
    d.ApplyingRules = 1;  // re-expressed steps keep their rule links
    ForEveryRelatedPiece([&](Celement& p) { RebasePieceGrading(p, newBase); });
    d.ApplyingRules = keptRules;
    d.BaseSizeIndex = newBase;
    d.SizeTable[newBase].enabled = 1;
}

// Copies up to the shorter of the design's count and the work table, so callers bring SizeCount to
// its final value first. Otherwise the added sizes would keep stale records.
void StoreWorkTable(const std::vector<CSizeRecord>& work)
{
    CDesignContext& d = Design();
    for (int i = 0; i < d.SizeCount && i < static_cast<int>(work.size()); ++i)
        d.SizeTable[i].CopyFrom(work[static_cast<size_t>(i)]);
}

void RecalcAllPieces()
{
    for (Celement* piece : ArrayPieces())
        piece->Recalc(-1, 1, 0);
}

// What a change of the size layout ends with: board, pieces, grade dialog, notch window
// and equal segments.
void RefreshAfterLayoutChange()
{
    const CSizeTableHooks& hooks = SizeTableHooks();
    NoteDesignChanged(kDesignBoardChanged);
    RecalcAllPieces();
    NoteDesignChanged(kDesignGradingChanged);
    CallHook(hooks.CloseNotchWindow);
    UpdateEqualSegments(1);
}

// The grade clipboard, the segment buffer and the copy of internal elements hold per-size
// data in the old layout.
void DiscardPerSizeCaches()
{
    GradeClipboardValid() = 0;
    ClearContourSegment();
    CallHook(SizeTableHooks().DiscardCopiedInternals);
}

// ---- the per-set steps (on the first set; the second is exchanged in first) ----

void KeepCurrentPrepareSet(int incomingBase)
{
    CNotchPlacementBatch batch;
    CDesignContext& d = Design();
    if (d.BaseSizeIndex < incomingBase) {
        while (d.BaseSizeIndex < incomingBase)
            InsertSizeEverywhere(0);
    } else if (d.BaseSizeIndex > incomingBase) {
        for (Celement* piece : ArrayPieces())
            if (piece->IsOnBoard())
                piece->Recalc(-1, 0, 0);
        RebaseEverything(incomingBase);
    }
    batch.Place();
}

// The size table names the sizes above the old count after the data they hold: size i
// holds the incoming size i - currentBase + incomingBase.
void NameAppendedSizes(int oldCount, int currentBase, int incomingBase, const CSizeNameList& incoming)
{
    CDesignContext& d = Design();
    if (d.SizeCount <= oldCount)
        return;
    CSizeNameList names;
    for (int i = 0; i < d.SizeCount; ++i)
        names.emplace_back(d.SizeTable[i].GetName());
    for (int i = oldCount; i < d.SizeCount; ++i) {
        // With current base 1 and incoming base 2, size 4 takes the incoming name 5. An index
        // outside the incoming list leaves the size with the name it already has.
        const int j = i - currentBase + incomingBase;
        if (j >= 0 && j < Count(incoming))
            names[static_cast<size_t>(i)] = incoming[static_cast<size_t>(j)];
    }
    // The old names are in the list too, so an appended name that repeats one of them is replaced.
    // The names are settled from the front, and the loop below writes back just the ones from
    // oldCount up.
    NormalizeSizeNames(names);
    for (int i = oldCount; i < d.SizeCount; ++i)
        d.SizeTable[i].SetName(names[static_cast<size_t>(i)].c_str());
}

// Returns the design to its own base after the read. If sizes were put in front, the same number
// is deleted there from old and new pieces alike. If the base was lowered, the two groups differ:
// pieces before firstNewPiece get their old base back, while the new ones have their data moved up
// to meet it.
void KeepCurrentFinishSet(int currentBase, int incomingBase, int oldCount, const CSizeNameList& incoming,
                          int firstNewPiece)
{
    CNotchPlacementBatch batch;
    CDesignContext& d = Design();
    if (currentBase < incomingBase) {
        for (int k = 0; k < incomingBase - currentBase; ++k)
            DeleteSizeEverywhere(0);
    } else if (currentBase > incomingBase) {
        CPieceArray* array = d.PieceArray.get();
        const int pieceCount = array ? array->GetSize() : 0;
        const int lastNew = array ? array->GetCount(1) : 0;  // the template piece stays
        const int keptRules = d.ApplyingRules;
        d.ApplyingRules = 1;
        for (int i = 0; i < std::min(firstNewPiece, pieceCount); ++i)
            for (Celement* member : PieceFamily(*array->GetAt(i)))
                RebasePieceGrading(*member, currentBase);
        d.ApplyingRules = keptRules;
        // Each incoming size moves up by the difference; the sizes pushed above the top go.
        const int n = d.SizeCount;
        // With current base 3, incoming base 1 and n = 5, each new piece goes through two rounds.
        // Its size 1 ends at index 3, and what it held in sizes 3 and 4 is pushed past the top and
        // deleted.
        for (int i = firstNewPiece; i < lastNew; ++i) {
            const std::vector<Celement*> family = PieceFamily(*array->GetAt(i));
            for (int k = 0; k < currentBase - incomingBase; ++k) {
                // The count and the base are set by hand for each piece and round, because the
                // piece edits expect the design to describe the layout in hand: n + 1 sizes during
                // the insertion and deletion, and a base that has already moved up by one.
                d.SizeCount = n + 1;
                d.BaseSizeIndex = incomingBase + k + 1;
                for (Celement* member : family)
                    member->InsertSizes(0, "", 1, 0);
                for (Celement* member : family)
                    member->DeleteSize(n, 1);
                d.SizeCount = n;
            }
        }
        // Needed even though the last round ends on this value: with no new piece the loop does
        // not run, and the base would stay at incomingBase.
        d.BaseSizeIndex = currentBase;
    }
    NameAppendedSizes(oldCount, currentBase, incomingBase, incoming);
    batch.Place();
}

// Lines the base up by editing the front, then fits the count by editing the top. From 5 sizes
// with base 3 to 6 sizes with base 1, two front sizes go, leaving 3 with base 1, and three are
// added on top. As incomingBase lies inside the incoming list, the edits at the top do not reach
// the base. The names are stored last, once the count is final.
void TakeIncomingSet(const CSizeNameList& incoming, int incomingBase)
{
    CNotchPlacementBatch batch;
    CDesignContext& d = Design();
    std::vector<CSizeRecord> work;
    FillSizeRecords(incoming, work);
    RecordMatchUndo();
    while (d.BaseSizeIndex > incomingBase)
        DeleteSizeEverywhere(0);
    while (d.BaseSizeIndex < incomingBase)
        InsertSizeEverywhere(0);
    while (d.SizeCount < Count(incoming))
        InsertSizeEverywhere(d.SizeCount);
    while (d.SizeCount > Count(incoming))
        DeleteSizeEverywhere(d.SizeCount - 1);
    StoreWorkTable(work);
    batch.Place();
}

// Tables in the order of names, pieces reordered by map (when given), base moved.
void MergeNamesSet(const CSizeNameList& names, const std::vector<int>* map, int base)
{
    CNotchPlacementBatch batch;
    CDesignContext& d = Design();
    std::vector<CSizeRecord> work;
    FillSizeRecords(names, work);
    RecordMatchUndo();
    // The reorder precedes the change of base because base is an index into the order of names,
    // not into the order the pieces had before.
    if (map)
        ForEveryRelatedPiece([&](Celement& p) { p.PermuteSizes(*map, 0); });
    if (d.BaseSizeIndex != base)
        RebaseEverything(base);
    StoreWorkTable(work);
    batch.Place();
}

// InsertMissingSizes for the first set: the incoming names missing from `current` are
// placed between their incoming neighbours, in name order inside a gap.
void InsertMissingIntoSet(const CSizeNameList& incoming, CSizeNameList& current)
{
    CNotchPlacementBatch batch;
    // The final order is worked out on this copy first, and the design is edited afterwards, so
    // each insertion index is known before a piece changes.
    CSizeNameList work = current;
    for (int n = 0; n < Count(incoming); ++n) {
        const std::string& name = incoming[static_cast<size_t>(n)];
        if (FindName(work, name) >= 0)
            continue;
        // The nearest earlier incoming name already in the list gives the lower bound and the
        // nearest later one the upper; without them the bounds are the ends of the list. With 36
        // and 40 in the list and 36, 38, 40 incoming, the bounds for 38 are 0 and 1, and it goes
        // in at index 1.
        int lower = 0;
        for (int k = n - 1; k >= 0; --k)
            if (const int at = FindName(work, incoming[static_cast<size_t>(k)]); at >= 0) {
                lower = at;
                break;
            }
        int upper = Count(work);
        // The search starts at lower, so that upper cannot fall below it when the two sides list
        // their sizes in different orders.
        for (int k = n + 1; k < Count(incoming); ++k)
            if (const int at = FindName(work, incoming[static_cast<size_t>(k)], lower); at >= 0) {
                upper = at;
                break;
            }
        int at = lower;
        while (at < upper && SortsBeforeNoCase(work[static_cast<size_t>(at)], name))
            ++at;
        work.insert(work.begin() + at, name);
    }
    std::vector<CSizeRecord> workTable;
    FillSizeRecords(work, workTable);
    RecordMatchUndo();
    // work is the old list with names added, so walking both together finds the gaps: a name that
    // differs at i is one to insert there. After each turn the first i + 1 names of both agree.
    // current belongs to the caller and grows along with the pieces.
    for (int i = 0; i < Count(work); ++i) {
        if (i < Count(current) &&
            platform::EqualNoCase(current[static_cast<size_t>(i)], work[static_cast<size_t>(i)]))
            continue;
        current.insert(current.begin() + i, work[static_cast<size_t>(i)]);
        InsertSizeEverywhere(i);
    }
    StoreWorkTable(workTable);
    batch.Place();
}

// Gives the largest number of sizes a set may need during the match, not just at its end. Keeping
// a current set of 10 sizes with base 2 against 8 incoming sizes with base 5 needs 13, because
// three sizes stand in front until KeepCurrentFinishSet deletes them.
int SetNeeds(int mode, int currentCount, int currentBase, int incomingCount, int incomingBase,
             int mergedCount)
{
    switch (mode) {
    case SizeMatchKeepCurrent:
        return std::max(currentCount + std::max(0, incomingBase - currentBase), incomingCount);
    case SizeMatchTakeIncoming: return incomingCount;
    case SizeMatchMergeNames: return std::max(mergedCount, incomingCount);
    default: return std::max(currentCount, incomingCount);
    }
}

void ShowWarning(const std::string& text)
{
    CallHook(ModelHooks().AppMessageBox, 0, text, MessageBoxExclamation);
}
}  // namespace

// ---- name lists ----

void NormalizeSizeNames(CSizeNameList& list)
{
    for (int i = 0; i < Count(list); ++i) {
        std::string& name = list[static_cast<size_t>(i)];
        if (name.empty())
            name = "S" + std::to_string(i);
        int counter = i - 1;
        for (int j = 0; j < i; ++j) {
            if (!platform::EqualNoCase(list[static_cast<size_t>(j)], name))
                continue;
            name = "S" + std::to_string(++counter);
            // A replacement may itself clash with a name already passed. The counter rises with
            // each try and there are only i earlier names, so the loop ends.
            j = -1;  // check again from the start
        }
    }
}

int SameSizeOrder(const CSizeNameList& a, const CSizeNameList& b)
{
    if (a.size() != b.size())
        return 0;
    for (size_t i = 0; i < a.size(); ++i)
        if (!platform::EqualNoCase(a[i], b[i]))
            return 0;
    return 1;
}

// Looks names up in one direction only. With equal counts and distinct names, as
// NormalizeSizeNames leaves them, that is enough to show the sets are the same.
int SameSizeSet(const CSizeNameList& a, const CSizeNameList& b)
{
    if (a.size() != b.size())
        return 0;
    for (const std::string& name : a)
        if (FindName(b, name) < 0)
            return 0;
    return 1;
}

// map[i] is the place in to of the name from[i]: {S, M, L} to {L, S, M} gives {1, 2, 0}. The
// result is 1 only when something moves. A 0 means either that the order is already right or that
// the lists do not pair, and in the second case map is left untouched.
int BuildSizePermutation(std::vector<int>& map, const CSizeNameList& from, const CSizeNameList& to)
{
    if (from.size() != to.size() || from.empty())
        return 0;
    std::vector<int> result;
    for (const std::string& name : from) {
        const int at = FindName(to, name);
        if (at < 0)
            return 0;
        result.push_back(at);
    }
    map = std::move(result);
    for (int i = 0; i < Count(from); ++i)
        if (map[static_cast<size_t>(i)] != i)
            return 1;
    return 0;
}

void FillSizeRecords(const CSizeNameList& names, std::vector<CSizeRecord>& work)
{
    // Names beyond MaxSizeCount are dropped here without notice, so the counts have to be checked
    // beforehand, as SizeMatchFits and InsertMissingSizes do.
    work.assign(std::min(names.size(), static_cast<size_t>(MaxSizeCount)), CSizeRecord{});
    for (size_t i = 0; i < work.size(); ++i) {
        CSizeRecord& record = work[i];
        record.SetName(names[i].c_str());
        record.enabled = 1;
        LoadSizeRecordColour(record);
    }
}

// Flags the names that older lacks and returns 1 if one of them stands before an old size. From
// 36, 40 to 36, 38, 40 the flags are 0, 1, 0 and the result is 1; to 36, 40, 42 they are 0, 0, 1
// and the result is 0.
int MarkNewSizes(std::vector<int>& flags, const CSizeNameList& older, const CSizeNameList& newer)
{
    flags.assign(newer.size(), 0);
    for (size_t i = 0; i < newer.size(); ++i)
        flags[i] = FindName(older, newer[i]) < 0 ? 1 : 0;
    bool oldSeen = false;
    for (size_t i = flags.size(); i-- > 0;) {
        if (!flags[i])
            oldSeen = true;
        else if (oldSeen)
            return 1;
    }
    return 0;
}

// Incoming names come first in their own order, followed by those found only in the current list.
// map gives the current index of each merged name, or -1 for none: incoming {36, 38} with current
// {38, 40} gives {36, 38, 40} and {-1, 0, 1}.
void BuildMergedSizeList(const CSizeNameList& incoming, const CSizeNameList& current, CSizeNameList& merged,
                         std::vector<int>& map)
{
    merged = incoming;
    map.assign(incoming.size(), -1);
    for (int j = 0; j < Count(current); ++j) {
        const int k = FindName(incoming, current[static_cast<size_t>(j)]);
        if (k >= 0) {
            map[static_cast<size_t>(k)] = j;
        } else {
            merged.push_back(current[static_cast<size_t>(j)]);
            map.push_back(j);
        }
    }
}

void ReadCurrentSizeLists(CSizeMatchLists& lists)
{
    const CDesignContext& d = Design();
    lists.current1.clear();
    lists.current2.clear();
    for (int i = 0; i < d.SizeCount; ++i)
        lists.current1.emplace_back(d.SizeTable[i].GetName());
    if (d.SecondSizeSetEnabled)
        for (int i = 0; i < d.SecondSetSizeCount; ++i)
            lists.current2.emplace_back(d.SecondSizeTable[i].GetName());
    lists.currentBase1 = d.BaseSizeIndex;
    lists.currentBase2 = d.SecondSizeSetEnabled ? d.SecondSetBaseIndex : 0;
}

// ---- the two size sets ----

namespace {
void ExchangePieceSizeSets(Celement& piece)
{
    std::vector<CPointPosition*> positions;
    piece.CollectAllPositions(positions);
    for (CPointPosition* p : positions)
        p->SwapSizeSets();
    for (Ccont* contour : piece.NotchContours()) {
        for (int i = 0; i < contour->GetPointCount(); ++i)
            for (Cnotch* notch : contour->GetPointAt(i)->GetNotches())
                if (notch)
                    notch->SwapSizeSets();
        contour->InvalidatePaths();
    }
}
}  // namespace

// Swaps tables, counts, bases, work point, positions and notches together, so that the helpers
// written for the first set work on the second. It is its own inverse: a second call puts
// everything back. Whole tables are swapped, not just the slots in use, because the two counts may
// differ.
void ExchangeDesignSizeSets()
{
    CDesignContext& d = Design();
    std::swap_ranges(d.SizeTable, d.SizeTable + SizeTableSlots, d.SecondSizeTable);
    std::swap(d.SizeCount, d.SecondSetSizeCount);
    std::swap(d.BaseSizeIndex, d.SecondSetBaseIndex);
    ContourPointSwapSizeSets(GradeWorkPoint());
    ForEveryRelatedPiece(ExchangePieceSizeSets);
}

CSizeSetsExchanged::CSizeSetsExchanged(bool exchange) : exchanged(exchange)
{
    if (!exchanged)
        return;
    // Undo must find the sets in their places.
    RecordMatchUndo();
    ExchangeDesignSizeSets();
}

// The sets go back when the guard leaves its scope, so the braces round each use matter: code
// after them works on the real first set again.
CSizeSetsExchanged::~CSizeSetsExchanged()
{
    if (exchanged)
        ExchangeDesignSizeSets();
}

// Takes a snapshot of both sets as they stand. The lengths of the two vectors also serve as the
// saved counts, which is why the counts are clamped to the table.
CUndoSizeLayoutOp::CUndoSizeLayoutOp()
{
    const CDesignContext& d = Design();
    first.assign(d.SizeTable, d.SizeTable + std::clamp(d.SizeCount, 0, SizeTableSlots));
    second.assign(d.SecondSizeTable, d.SecondSizeTable + std::clamp(d.SecondSetSizeCount, 0, SizeTableSlots));
    base = d.BaseSizeIndex;
    secondBase = d.SecondSetBaseIndex;
    secondEnabled = d.SecondSizeSetEnabled;
    currentSet = d.CurrentSizeSet;
}

void CUndoSizeLayoutOp::Undo()
{
    // The present layout is recorded before it is overwritten; this is what lets the opposite
    // operation return to it.
    GetUndoManager()->AddOp(std::make_unique<CUndoSizeLayoutOp>());
    CDesignContext& d = Design();
    std::copy(first.begin(), first.end(), d.SizeTable);
    std::copy(second.begin(), second.end(), d.SecondSizeTable);
    d.SizeCount = static_cast<int>(first.size());
    d.SecondSetSizeCount = static_cast<int>(second.size());
    d.BaseSizeIndex = base;
    d.SecondSetBaseIndex = secondBase;
    d.SecondSizeSetEnabled = secondEnabled;
    d.CurrentSizeSet = currentSet;
    GradeClipboardValid() = 0;
    // The rule table pairs sizes by index, so it is rebuilt after the restored counts and names
    // are in place.
    RepairRuleTable();
}

// ---- the matching steps ----

bool SizeMatchFits(int mode, int dropSecondSet, const CSizeMatchLists& lists)
{
    const CDesignContext& d = Design();
    const int first = SetNeeds(mode, d.SizeCount, d.BaseSizeIndex, Count(lists.incoming1),
                               lists.incomingBase1, Count(lists.merged1));
    if (first > MaxSizeCount)
        return false;
    if (dropSecondSet || !d.SecondSizeSetEnabled)
        return true;
    const int second = SetNeeds(mode, d.SecondSetSizeCount, d.SecondSetBaseIndex, Count(lists.incoming2),
                                lists.incomingBase2, Count(lists.merged2));
    return second <= MaxSizeCount;
}

// Adds to the design the incoming names it lacks, for the merge by names. Afterwards current and
// merged hold the same names in possibly different orders, which BuildSizePermutation needs in
// order to pair them. Returns 0 without a change if either merged list exceeds the limit, and 1
// otherwise, also when there was nothing to add.
int InsertMissingSizes(CSizeMatchLists& lists)
{
    CDesignContext& d = Design();
    if (Count(lists.merged1) > MaxSizeCount || Count(lists.merged2) > MaxSizeCount)
        return 0;
    // The lists are extended in place below, so the old names are kept for MarkNewSizes to tell
    // old sizes from new.
    const CSizeNameList kept1 = lists.current1;
    const CSizeNameList kept2 = lists.current2;
    const bool grow1 = Count(lists.current1) < Count(lists.merged1);
    const bool grow2 = Count(lists.current2) < Count(lists.merged2);
    if (!grow1 && !grow2)
        return 1;
    DiscardPerSizeCaches();
    if (grow2) {
        const CSizeSetsExchanged exchanged(true);
        InsertMissingIntoSet(lists.incoming2, lists.current2);
    }
    // Insertions shift the current indices, so the map made before them no longer holds.
    BuildMergedSizeList(lists.incoming2, lists.current2, lists.merged2, lists.map2);
    if (grow1)
        InsertMissingIntoSet(lists.incoming1, lists.current1);
    BuildMergedSizeList(lists.incoming1, lists.current1, lists.merged1, lists.map1);

    std::vector<int> flags1, flags2;
    const int spread1 = MarkNewSizes(flags1, kept1, lists.current1);
    const int spread2 =
        d.SecondSizeSetEnabled && !lists.current2.empty() ? MarkNewSizes(flags2, kept2, lists.current2) : 0;
    // Sizes added solely above the old ones skip the averaging; it runs for a set in which a new
    // size stands below an old one.
    if (spread1 || spread2)
        WithBatchedNotches([&] {
            ForEveryRelatedPiece([&](Celement& p) {
                if (spread1)
                    p.AverageSizes(1, flags1, 0);
                if (spread2)
                    p.AverageSizes(0, flags2, 1);
            });
        });
    return 1;
}

// Puts the design into the layout the incoming pieces are read in. FinishSizeMatch must follow
// with the same mode and lists, since it derives the way back from them. Returns 0 before any
// change if the sizes do not fit.
int PrepareSizeMatch(int mode, int dropSecondSet, const CSizeMatchLists& lists)
{
    CDesignContext& d = Design();
    if (!SizeMatchFits(mode, dropSecondSet, lists))
        return 0;
    SizesMatchedForRead() = 1;
    if (mode == SizeMatchTakeIncoming || mode == SizeMatchMergeNames)
        DiscardPerSizeCaches();
    if (dropSecondSet && d.SecondSizeSetEnabled) {
        RecordMatchUndo();
        d.SecondSizeSetEnabled = 0;
        UpdateEqualSegments(1);
    }
    // Read after the drop above, so a second set that has just been switched off is left out of
    // the steps below.
    const bool second = !dropSecondSet && d.SecondSizeSetEnabled;

    switch (mode) {
    case SizeMatchReorder: {
        std::vector<int> map1, map2;
        // The pieces alone are reordered to the incoming order; the size names and the base index
        // stay. FinishSizeMatch builds the map with the lists exchanged, which takes old and new
        // pieces together back to the current order.
        const int need1 = BuildSizePermutation(map1, lists.current1, lists.incoming1);
        const int need2 = second ? BuildSizePermutation(map2, lists.current2, lists.incoming2) : 0;
        if (need1 || need2) {
            RecordMatchUndo();
            PermuteEveryPiece(need1 ? &map1 : nullptr, need2 ? &map2 : nullptr);
        }
        break;
    }
    case SizeMatchKeepCurrent:
        RecordMatchUndo();
        if (second) {
            const CSizeSetsExchanged exchanged(true);
            KeepCurrentPrepareSet(lists.incomingBase2);
        }
        KeepCurrentPrepareSet(lists.incomingBase1);
        break;
    case SizeMatchTakeIncoming:
        if (second && (d.SecondSetBaseIndex != lists.incomingBase2 ||
                       !SameSizeOrder(lists.incoming2, lists.current2))) {
            const CSizeSetsExchanged exchanged(true);
            TakeIncomingSet(lists.incoming2, lists.incomingBase2);
        }
        if (d.BaseSizeIndex == lists.incomingBase1 && SameSizeOrder(lists.incoming1, lists.current1))
            break;
        TakeIncomingSet(lists.incoming1, lists.incomingBase1);
        RefreshAfterLayoutChange();
        break;
    case SizeMatchMergeNames: {
        std::vector<int> map1, map2;
        const int need1 = BuildSizePermutation(map1, lists.current1, lists.merged1);
        const int need2 =
            second && !lists.merged2.empty() ? BuildSizePermutation(map2, lists.current2, lists.merged2) : 0;
        if (need2) {
            const CSizeSetsExchanged exchanged(true);
            MergeNamesSet(lists.merged2, &map2, lists.incomingBase2);
        }
        // A differing base is reason enough to run this with the order already right; the null map
        // then leaves the pieces unpermuted.
        if (need1 || d.BaseSizeIndex != lists.incomingBase1)
            MergeNamesSet(lists.merged1, need1 ? &map1 : nullptr, lists.incomingBase1);
        RefreshAfterLayoutChange();
        break;
    }
    default: break;
    }
    return 1;
}

// Turns back what PrepareSizeMatch did for the read, now with the new pieces included.
// firstNewPiece is the array size before the read and separates old pieces from new, which matters
// when the current sizes are kept.
void FinishSizeMatch(int mode, int dropSecondSet, const CSizeMatchLists& lists, int firstNewPiece)
{
    CDesignContext& d = Design();
    SizesMatchedForRead() = 0;
    const bool second = !dropSecondSet && d.SecondSizeSetEnabled;

    switch (mode) {
    case SizeMatchReorder: {
        std::vector<int> map1, map2;
        const int need1 = BuildSizePermutation(map1, lists.incoming1, lists.current1);
        const int need2 = second ? BuildSizePermutation(map2, lists.incoming2, lists.current2) : 0;
        if (need1 || need2)
            PermuteEveryPiece(need1 ? &map1 : nullptr, need2 ? &map2 : nullptr);
        break;
    }
    case SizeMatchKeepCurrent:
        if (second) {
            const CSizeSetsExchanged exchanged(true);
            KeepCurrentFinishSet(lists.currentBase2, lists.incomingBase2, Count(lists.current2),
                                 lists.incoming2, firstNewPiece);
        }
        KeepCurrentFinishSet(lists.currentBase1, lists.incomingBase1, Count(lists.current1), lists.incoming1,
                             firstNewPiece);
        NoteDesignChanged(kDesignBoardChanged);
        RecalcAllPieces();
        break;
    case SizeMatchMergeNames: {
        std::vector<int> map1, map2;
        const int need1 = BuildSizePermutation(map1, lists.merged1, lists.current1);
        const int need2 =
            second && !lists.merged2.empty() ? BuildSizePermutation(map2, lists.merged2, lists.current2) : 0;
        // The pieces return to the current order first. The MergeNamesSet calls below therefore
        // get no map and just restore the base and the size records.
        if (need1 || need2)
            PermuteEveryPiece(need1 ? &map1 : nullptr, need2 ? &map2 : nullptr);
        if (second &&
            (lists.incomingBase2 != lists.currentBase2 || !SameSizeOrder(lists.incoming2, lists.current2))) {
            const CSizeSetsExchanged exchanged(true);
            MergeNamesSet(lists.current2, nullptr, lists.currentBase2);
        }
        if (lists.incomingBase1 != lists.currentBase1 || !SameSizeOrder(lists.incoming1, lists.current1))
            MergeNamesSet(lists.current1, nullptr, lists.currentBase1);
        RefreshAfterLayoutChange();
        break;
    }
    // SizeMatchTakeIncoming comes here: the design keeps the incoming layout, so there is nothing
    // to turn back.
    default: break;
    }
    // Cleared so that the next match records its own starting state.
    State().undoRecorded = 0;
}

int& SizesMatchedForRead() { return State().sizesMatched; }

// Re-expresses a single piece's grading round the given base of each set, with ApplyingRules
// raised meanwhile as in RebaseEverything. A piece without positions returns before its fixed
// dimensions are touched.
void RebasePastedGrading(Celement& piece, int firstBase, int secondBase)
{
    std::vector<CPointPosition*> positions;
    piece.CollectAllPositions(positions);
    const CDesignContext& d = Design();
    const int keptRules = d.ApplyingRules;
    Design().ApplyingRules = 1;
    for (CPointPosition* p : positions)
        p->ChangeBaseSize(firstBase, secondBase);
    Design().ApplyingRules = keptRules;
    for (Ccont* contour : piece.NotchContours())
        contour->InvalidatePaths();
    if (positions.empty())
        return;
    SetFixedDimensionsBase(piece, firstBase);
}

// ---- the decision and the whole run ----

CSizeMatchHooks& SizeMatchHooks() { return State().hooks; }
VELMORA_HOOK_TABLE(CSizeMatchHooks, SizeMatchHooks, AskSizeMatch, ReportEmptyMerge);

// Replaces the whole state, so installed hooks are dropped along with the two flags.
void ResetSizeMatchState() { State() = CSizeMatchState{}; }
VELMORA_STATE_RESET(Drawing, ResetSizeMatchState);

namespace {
// A single size takes the other side's base name, so that its data land on that size.
void NameSingleSize(CSizeNameList& incoming, int incomingBase, CSizeNameList& current, int currentBase)
{
    // With one size on both sides this branch wins and the incoming size is renamed. The bases
    // index the lists directly, so DecideSizeMatch clamps them first.
    if (Count(incoming) == 1 && !current.empty())
        incoming[0] = current[static_cast<size_t>(currentBase)];
    else if (Count(incoming) > 1 && Count(current) == 1)
        current[0] = incoming[static_cast<size_t>(incomingBase)];
}

bool BaseNamesDiffer(const CSizeMatchLists& l, bool second)
{
    const CSizeNameList& merged = second ? l.merged2 : l.merged1;
    const CSizeNameList& current = second ? l.current2 : l.current1;
    const CSizeNameList& incoming = second ? l.incoming2 : l.incoming1;
    const int cb = second ? l.currentBase2 : l.currentBase1;
    const int ib = second ? l.incomingBase2 : l.incomingBase1;
    return Count(merged) > 1 && Count(current) > 1 && Count(incoming) > 1 &&
           !platform::EqualNoCase(incoming[static_cast<size_t>(ib)], current[static_cast<size_t>(cb)]);
}

// An empty list also gives 0, which is no valid index into it; users of the result check the count
// before indexing.
int ClampBase(int base, const CSizeNameList& list) { return base >= 0 && base < Count(list) ? base : 0; }
}  // namespace

// Clamps the bases, names single sizes and builds the merged lists in l, then chooses a mode and
// whether to ask. The order matters: a single size has to carry its new name before the lists are
// merged, or it would count as an extra size.
CSizeMatchDecision DecideSizeMatch(CSizeMatchLists& l)
{
    l.currentBase1 = ClampBase(l.currentBase1, l.current1);
    l.currentBase2 = ClampBase(l.currentBase2, l.current2);
    l.incomingBase1 = ClampBase(l.incomingBase1, l.incoming1);
    l.incomingBase2 = ClampBase(l.incomingBase2, l.incoming2);
    NameSingleSize(l.incoming1, l.incomingBase1, l.current1, l.currentBase1);
    NameSingleSize(l.incoming2, l.incomingBase2, l.current2, l.currentBase2);
    BuildMergedSizeList(l.incoming1, l.current1, l.merged1, l.map1);
    BuildMergedSizeList(l.incoming2, l.current2, l.merged2, l.map2);

    CSizeMatchDecision decision;
    decision.identical = SameSizeOrder(l.incoming1, l.current1) && SameSizeOrder(l.incoming2, l.current2) &&
                         l.currentBase1 == l.incomingBase1 && l.currentBase2 == l.incomingBase2;
    // True when one side holds all the names of the other. Incoming {36, 38} against {36, 38, 40}
    // merges to 3 names, which is within the longer list; {36, 42} merges to 4, which is not.
    bool contained1 = Count(l.merged1) <= std::max(Count(l.incoming1), Count(l.current1));
    bool contained2 = Count(l.merged2) <= std::max(Count(l.incoming2), Count(l.current2));
    bool sameSet1 = SameSizeSet(l.incoming1, l.current1);
    bool secondDiffers = !SameSizeSet(l.incoming2, l.current2);
    // Chosen before the base names are compared, so when only the bases disagree the dialog still
    // opens with the merge by names as its mode.
    if (contained1 && contained2 && !(sameSet1 && secondDiffers))
        decision.mode = SizeMatchMergeNames;
    if (contained1 && BaseNamesDiffer(l, false)) {
        contained1 = false;
        sameSet1 = false;
    }
    // Clearing both flags makes both halves of the test below false, so differing base names lead
    // to the dialog. The first set does the same through sameSet1.
    if (contained2 && BaseNamesDiffer(l, true)) {
        contained2 = false;
        secondDiffers = false;
    }
    decision.showDialog = !((contained1 && contained2) || (sameSet1 && secondDiffers));
    return decision;
}

// Runs a merge from start to end: it completes the lists, decides or asks, prepares the design
// inside an undo step, lets reader add the pieces and then finishes the layout. lists is taken by
// value, so the names changed on the way do not reach the caller.
SizeMatchRun MergeWithSizeMatching(CSizeMatchLists lists, const CIncomingPieceReader& reader)
{
    CDesignContext& d = Design();
    CSizeMatchState& state = State();
    const int pieceCount = d.PieceArray ? d.PieceArray->GetSize() : 0;
    ReadCurrentSizeLists(lists);
    NormalizeSizeNames(lists.incoming1);
    NormalizeSizeNames(lists.incoming2);

    const std::string secondName = LoadResText(SecondSetNameStringId, "Set 2");
    if (lists.current2.empty() && !lists.incoming2.empty()) {
        lists.current2 = {secondName};
        lists.currentBase2 = 0;
        d.SecondSizeSetEnabled = 1;
        d.SecondSetSizeCount = 1;
        d.SecondSetBaseIndex = 0;
        d.SecondSizeTable[0].SetName(secondName.c_str());
    }
    if (lists.incoming2.empty() && !lists.current2.empty()) {
        lists.incoming2 = {secondName};
        lists.incomingBase2 = 0;
    }

    const CSizeMatchDecision decision = DecideSizeMatch(lists);
    int mode = decision.mode;
    int dropSecondSet = 0;
    if (decision.showDialog) {
        CSizeMatchChoice choice;
        choice.lists = &lists;
        choice.mode = mode;
        CallHook(state.hooks.AskSizeMatch, choice);
        if (!choice.accepted)
            return SizeMatchRun::Cancelled;
        mode = choice.mode;
        dropSecondSet = choice.dropSecondSet;
    }
    if (!SizeMatchFits(mode, dropSecondSet, lists)) {
        ShowWarning("The merged design would hold more than " + std::to_string(MaxSizeCount) +
                    " sizes in a size set. Nothing was merged.");
        return SizeMatchRun::Refused;
    }

    CUndoManager* manager = GetUndoManager();
    manager->BeginStep(LoadResText(MergeStepStringId, "Merge design"), 1);
    manager->SaveEqualSegments();
    manager->SaveEqualPoints();
    // A flag left set would make RecordMatchUndo skip this step, and undo could not restore the
    // layout.
    state.undoRecorded = 0;
    if (mode == SizeMatchMergeNames)
        InsertMissingSizes(lists);
    // Inserted sizes can move the base: with 38, 40 and base 0, adding 36 in front makes it 1. The
    // bases are read again here, before PrepareSizeMatch moves them for the read, because
    // FinishSizeMatch returns to these values.
    lists.currentBase1 = d.BaseSizeIndex;
    lists.currentBase2 = d.SecondSetBaseIndex;
    PrepareSizeMatch(mode, dropSecondSet, lists);

    // No reader counts as failure 1, and a result of 0 means success. Progress is judged
    // separately by the growth of the piece array, since a failed read may already have added
    // pieces.
    const int failure = reader ? reader(decision.identical) : 1;
    const int added = (d.PieceArray ? d.PieceArray->GetSize() : 0) - pieceCount;
    if (failure) {
        ShowWarning(failure == 1 ? LoadResText(MergeReadFailedStringId, "The design file could not be read.")
                                 : LoadResText(MergeReadErrorStringId, "The design file is damaged."));
        if (added <= 0) {
            // FinishSizeMatch does not run on this path, so its two flags are cleared by hand and
            // the design is restored by taking back the step.
            SizesMatchedForRead() = 0;
            state.undoRecorded = 0;
            manager->TakeBackStep();
        } else {
            // The pieces read so far stay, in the design's own layout.
            FinishSizeMatch(mode, dropSecondSet, lists, pieceCount);
            d.DocumentModified = 1;
            manager->EndStep();
        }
        ReloadRuleTable(GetCurrentRuleTable(), nullptr, 0);
        return SizeMatchRun::ReadFailed;
    }
    // A read that adds nothing still goes through FinishSizeMatch, because the design's own pieces
    // were put into the read layout and have to come back.
    if (added <= 0)
        CallHook(state.hooks.ReportEmptyMerge);
    FinishSizeMatch(mode, dropSecondSet, lists, pieceCount);
    CallHook(SizeTableHooks().ComputeLargestPieceSize, 1);
    NoteDesignChanged(kDesignPiecesBarChanged);
    NoteDesignChanged(kDesignBoardChanged);
    NoteDesignChanged(kDesignGradingChanged);
    d.DocumentModified = 1;
    // Closed only after FinishSizeMatch, so that its changes to the pieces belong to the same undo
    // step as the preparation and the read.
    manager->EndStep();
    ReloadRuleTable(GetCurrentRuleTable(), nullptr, 0);
    return SizeMatchRun::Merged;
}
