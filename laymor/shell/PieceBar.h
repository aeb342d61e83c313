// The piece bar: one slot per piece of the loaded styles (all its sizes behind one entry),
// a box picture of the size the slot shows, selection by click, the next size by a right
// click, and the refresh operations other code calls after it changes pieces.
#pragma once

#include <memory>
#include <vector>

#include "laymor/shell/ClassicWindows.h"

namespace laymor {

struct PieceBarEntry {
    int style = -1;
    int piece = 0;
    int current = -1;  // the piece-table index of the record the slot shows
    int count = 0;     // the records (sizes) of this piece
};

inline constexpr int kMaxPieceBarEntries = 3000;

struct PieceBarState {
    std::vector<PieceBarEntry> PieceBarTable;
    int PieceBarFirstVisible = 0;
    int ViewBlocks = 0;
    std::vector<std::unique_ptr<ClassicWindow>> slots;
};
PieceBarState& PieceBar();

int VisibleSlotCount();
int EntryOfSlot(int slot);
int CurrentRecordOfEntry(int entry);
int RecordOfSlot(int slot);
int FindPieceBarEntry(int record);
int SlotOfEntry(int entry);
int SlotOfRecord(int record);
int PositionInEntry(int record);

void PieceBarAddPiece(int record);
// The record leaves its row (an emptied row goes, the rows behind it move up).
void PieceBarRemovePiece(int record);
// After the record at `removed` left the table: every entry's count is exact again (the
// counts are taken from the table), an emptied entry goes.
void PieceBarOnPieceRemoved(int removed);
// After style s left the style table (the records' style indices renumbered).
void PieceBarOnStyleRemoved(int s);
// The whole bar built again from the piece table.
void RebuildPieceBar();
void SetEntryCurrent(int entry, int k);

void RefreshMarkerWindows(int bar, int spread, int list);
void RefreshPieceBarEntry(int record, int recount, int composites);
void RepaintPieceBarEntry(int record);
// Brings the record into view in the bar (its size shown) and selects it.
void ShowPieceInBar(int record);
void UpdatePartsScroll();
// The slot windows of the parts window, placed one slot wide each.
void CreatePieceBarSlots();
// A right press on a slot: the slot steps to the piece's next size.
void StepSlotSize(int slot);
// A left press on a slot (flags: MK_ bits).
void PressSlot(int slot, unsigned flags);

// The parts window's and the slots' window kinds.
void RegisterPieceBarClasses();

}  // namespace laymor
