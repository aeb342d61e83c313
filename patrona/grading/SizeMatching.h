#pragma once
// Size matching for merge and paste: pieces from another design carry per-size data
// laid out by that design's size tables. Matching decides how the incoming sizes pair
// with the open design's, brings the open design into the incoming layout before the
// incoming pieces are read, and every piece into the final layout afterwards.
//
// A size set is handled as a whole (table, count, base index). The second set is
// worked on by exchanging the two sets, running the first-set step and exchanging
// them back; CSizeSetsExchanged exchanges back on every way out.

#include <functional>
#include <string>
#include <vector>

#include "patrona/designfile/UndoManager.h"
#include "patrona/grading/SizeNameLists.h"
#include "patrona/piece/DesignContext.h"

class Celement;

// How the sizes pair up.
constexpr int SizeMatchReorder = 0;       // same first-set names in another order
constexpr int SizeMatchKeepCurrent = 1;   // current tables stay, pairing by distance from the base
constexpr int SizeMatchTakeIncoming = 2;  // incoming tables replace the current ones
constexpr int SizeMatchMergeNames = 3;    // missing incoming names inserted, pairing by name

// Message and step names.
constexpr int SecondSetNameStringId = 28725;
constexpr int MergeStepStringId = 60006;
constexpr int MergeReadFailedStringId = 4365;
constexpr int MergeReadErrorStringId = 28689;

// ---- name lists (names compare without regard to case) ----

// Empty names become S<index>; a name equal to an earlier one becomes S<counter>.
void NormalizeSizeNames(CSizeNameList& list);
// 1 when both lists hold equal names at every index.
int SameSizeOrder(const CSizeNameList& a, const CSizeNameList& b);
// 1 when both lists have the same count and every name of a is in b.
int SameSizeSet(const CSizeNameList& a, const CSizeNameList& b);
// Fills map (entry i: the index in `to` of from's name i). 0 without filling when the
// counts differ, `from` is empty or a name is missing; else 1 unless the map is the
// identity (0).
int BuildSizePermutation(std::vector<int>& map, const CSizeNameList& from, const CSizeNameList& to);
// Size records for the names: first 15 characters, enabled, colour and line style from
// the sizes' colour settings. At most 600.
void FillSizeRecords(const CSizeNameList& names, std::vector<CSizeRecord>& work);
// flags[i] = 1 for a name of `newer` missing from `older`; 1 when a new size lies
// before the last old one.
int MarkNewSizes(std::vector<int>& flags, const CSizeNameList& older, const CSizeNameList& newer);
// The incoming names in incoming order, then the current names missing from them; map
// entry: the name's index in the current list, -1 for an incoming-only name.
void BuildMergedSizeList(const CSizeNameList& incoming, const CSizeNameList& current, CSizeNameList& merged,
                         std::vector<int>& map);

// The four name lists of one match with their base indices, and the merged lists.
struct CSizeMatchLists {
    CSizeNameList current1, current2, incoming1, incoming2;
    int currentBase1 = 0, currentBase2 = 0, incomingBase1 = 0, incomingBase2 = 0;
    CSizeNameList merged1, merged2;
    std::vector<int> map1, map2;
};

// The open design's names: the first set, and the second while it is switched on.
void ReadCurrentSizeLists(CSizeMatchLists& lists);

// ---- the design's two size sets ----

// Exchanges the tables, counts and base indices of the two sets, and the per-size
// data of every piece (with its related pieces) and of the grade work point.
void ExchangeDesignSizeSets();

// Exchanges the sets for its lifetime when asked to.
class CSizeSetsExchanged {
public:
    explicit CSizeSetsExchanged(bool exchange);
    ~CSizeSetsExchanged();
    CSizeSetsExchanged(const CSizeSetsExchanged&) = delete;
    CSizeSetsExchanged& operator=(const CSizeSetsExchanged&) = delete;

private:
    bool exchanged;
};

// Undo record of both size tables with counts, base indices, the second set's switch and
// which named set stands first: undone, it records the layout as it is and puts the saved
// one back.
class CUndoSizeLayoutOp final : public CUndoOp {
public:
    CUndoSizeLayoutOp();
    void Undo() override;

private:
    std::vector<CSizeRecord> first, second;
    int base = 0, secondBase = 0, secondEnabled = 0, currentSet = 0;
};

// ---- the matching steps ----

// The sizes each set holds while the incoming pieces are read; a match that needs more
// than 600 in a set is refused (false) before anything changes.
bool SizeMatchFits(int mode, int dropSecondSet, const CSizeMatchLists& lists);

// SizeMatchMergeNames only: inserts the incoming names missing from the open design
// into its tables, into the current lists and into every piece, spreads the new sizes'
// steps, and rebuilds the merged lists and maps. 0 (nothing changed) when a set would
// exceed 600 sizes.
int InsertMissingSizes(CSizeMatchLists& lists);
// Before the read: the open design takes the layout of the incoming data. 0 (nothing
// changed) when a set would exceed 600 sizes.
int PrepareSizeMatch(int mode, int dropSecondSet, const CSizeMatchLists& lists);
// After the read: every piece into the final layout. The pieces from firstNewPiece on
// are the incoming ones; lists hold the current bases as they were before Prepare.
void FinishSizeMatch(int mode, int dropSecondSet, const CSizeMatchLists& lists, int firstNewPiece);
// The design reader was told that the sizes were matched (between Prepare and Finish).
int& SizesMatchedForRead();

// Re-expresses a pasted piece's grading from the given base indices to the design's.
void RebasePastedGrading(Celement& piece, int firstBase, int secondBase);

// ---- the decision and the whole run ----

// What the size-matching dialog shows and answers.
struct CSizeMatchChoice {
    const CSizeMatchLists* lists = nullptr;
    int mode = 0;
    int dropSecondSet = 0;
    int accepted = 0;
};

struct CSizeMatchHooks {
    // Shows the size-matching dialog (mode preset in the choice); fills the choice.
    std::function<void(CSizeMatchChoice& choice)> AskSizeMatch;
    // Told when a merge added no piece.
    std::function<void()> ReportEmptyMerge;
};
CSizeMatchHooks& SizeMatchHooks();
void ResetSizeMatchState();

// Merge steps from the incoming names to the choice: single sizes take the other side's
// base name, merged lists are built, and the mode is chosen. showDialog tells whether
// the user must be asked; identical whether both designs hold the same sizes.
struct CSizeMatchDecision {
    int mode = SizeMatchReorder;
    bool showDialog = false;
    bool identical = false;
};
CSizeMatchDecision DecideSizeMatch(CSizeMatchLists& lists);

// Reads the incoming pieces into the design (appending them to the piece array);
// answers 0 when read, else the reader's failure code (1: the file could not be read).
using CIncomingPieceReader = std::function<int(bool identicalSizes)>;

enum class SizeMatchRun { Merged, Cancelled, Refused, ReadFailed };

// Matches the sizes of the incoming lists (the current lists are read from the design)
// and reads the incoming pieces in one undo step. A second set present on one side only
// is given to the other as one size. Cancelled and refused runs change nothing (apart
// from switching the second set on for an incoming second set); a failed read that added
// no piece is undone at once.
SizeMatchRun MergeWithSizeMatching(CSizeMatchLists lists, const CIncomingPieceReader& reader);
