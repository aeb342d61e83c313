#pragma once
// The operations that change the first size set as a whole: inserting sizes, deleting
// a size, moving a size and choosing another base size. Each keeps the size table and
// every piece of the design (with its companion pieces) in step, records one undo step
// and refreshes the windows that show per-size data through SizeTableHooks().

#include <functional>
#include <memory>
#include <vector>

#include "patrona/designfile/UndoManager.h"
#include "patrona/piece/DesignContext.h"

class Ccont;
class Celement;
class CPointPosition;
class Cspecial_list;

// Services of parts built elsewhere (grade dialog, clipboard commands, notch window,
// curve bar, main window, rule library). An unset hook does nothing.
struct CSizeTableHooks {
    // Windows that show per-size data.
    std::function<void()> CloseNotchWindow;
    // The copy of internal elements (Edit > Copy internal elements), whose per-size data
    // follow the table as it was at the copy: let go when the sizes change.
    std::function<void()> DiscardCopiedInternals;
    // The size-dependent window of the main window; command 143 closes it.
    std::function<bool()> SizeWindowOpen;
    std::function<void(int command)> SendMainWindowCommand;
    std::function<void(int flag)> ComputeLargestPieceSize;
    // The rule library bar: the size count of its rule tables (-1 without a library),
    // and the move of their base index (the bar refreshes its size list).
    std::function<int()> RuleLibrarySizeCount;
    std::function<void(int newBase)> SetRuleLibraryBase;
    // A size record's colour and line style from the size-colour settings by its name; a
    // size new to them gets a colour of its own.
    std::function<void(CSizeRecord& record)> LoadSizeColour;
};
CSizeTableHooks& SizeTableHooks();
// The size-colour loader on a record (without one installed, the colour a piece of that
// name would take).
void LoadSizeRecordColour(CSizeRecord& record);
// The rules of the piece's fixed dimensions follow a new base size.
void SetFixedDimensionsBase(Celement& piece, int newBase);
void ResetSizeTableHooks();

// The size index the tool dialogs remember (the base, or after combining the size sets
// the new size count).
int& RememberedToolSize();

// Message ids.
constexpr int DeleteSizeQuestionStringId = 28724;

// Undo record of a size-table change: the table before and after. Undone, it records
// its reverse and restores the old table, but only while the table is still the one it
// left (base and count); after any other size change it changes nothing.
class CUndoSizeOp final : public CUndoOp {
public:
    CUndoSizeOp(int oldBase, std::vector<CSizeRecord> oldRecords, int newBase,
                std::vector<CSizeRecord> newRecords);
    void Undo() override;

    int GetOldBase() const { return oldBase; }
    int GetNewBase() const { return newBase; }
    const std::vector<CSizeRecord>& GetOldRecords() const { return oldRecords; }
    const std::vector<CSizeRecord>& GetNewRecords() const { return newRecords; }

private:
    int oldBase;
    std::vector<CSizeRecord> oldRecords;
    int newBase;
    std::vector<CSizeRecord> newRecords;
};

// Undo record of a change of one size's record (name, shown flag, colour, line
// style): undone, it records the record as it is and puts the saved one back. An
// index outside the table changes nothing.
class CUndoSizeChOp final : public CUndoOp {
public:
    CUndoSizeChOp(int index, const CSizeRecord& record) : index(index) { saved.CopyFrom(record); }
    void Undo() override;

private:
    int index;
    CSizeRecord saved;
};

// Undo record of a base-size change: the previous base index.
class CUndoSetBase final : public CUndoOp {
public:
    explicit CUndoSetBase(int previousBase) : previousBase(previousBase) {}
    void Undo() override;
    int GetPreviousBase() const { return previousBase; }

private:
    int previousBase;
};

// Inserts count sizes (below 1 counts as 1) named `name` before index (SizeCount
// appends). A table that would grow beyond 600 sizes is refused with a message.
void InsertSizes(int index, const char* name, int count);
// Removes a size; never the base size. An inner size asks first whether the other
// sizes keep their positions (Cancel ends the operation).
void DeleteSizeFromTable(int index);
// Moves the size at `from` so that it stands at `to`.
void MoveSizeInTable(int from, int to);
// Makes index the base size. noUndo skips undo recording and the re-equalising of equal
// segments; show makes the new base size visible.
void SetBaseSize(int index, int noUndo, int show);

// Commands of the main window's grading forwarders and the sizes dialogs; index -1 is
// ignored. Each refreshes the grade dialog afterwards.
void InsertSizesCommand(int index, int count);
void DeleteSizeCommand(int index);
void SetBaseSizeCommand(int index, int show);

// Re-expresses every graded position of one piece on a new base size (the absolute
// position of every size stays); base lines lose their grading.
void RebasePieceGrading(Celement& piece, int newBase);
// Some base line of the piece carries grading (a delta beyond the tolerance).
bool BaseLinesHaveGrading(Celement& piece);
// The same over the piece and its companion pieces.
bool PieceFamilyHasBaseLineGrading(Celement& piece);
// The piece and its distinct companions: linked piece, its seam partner, seam partner
// and the seam partner's linked piece.
std::vector<Celement*> PieceFamily(Celement& piece);

// Shared steps of the operations that rebuild the size table.
// The pieces of the design's piece array.
std::vector<Celement*> ArrayPieces();
// Records the table change into the open undo step: the old table, every piece, the new
// table, so that undo restores the table around the piece snapshots either way.
void RecordSizeChange(int newBase, const std::vector<CSizeRecord>& newRecords);
