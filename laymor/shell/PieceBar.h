// The piece bar: one slot per piece of the loaded styles (all its sizes behind one entry),
// a box picture of the size the slot shows, selection by click, the next size by a right
// click, and the refresh operations other code calls after it changes pieces.
#pragma once

#include <memory>
#include <vector>

#include "laymor/shell/ClassicWindows.h"

namespace laymor {

struct PieceRecord;

struct PieceBarEntry {
    int style = -1;
    int piece = 0;
    int current = -1;  // the piece-table index of the record the slot shows
    int count = 0;     // the records (sizes) of this piece
    // The records themselves, which keep their entry when the table renumbers them.
    const PieceRecord* shown = nullptr;
    std::vector<const PieceRecord*> members;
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

// The bar's rows follow the piece table as the model told it changed: each row keeps its
// place and the size it shows while its records last (renumbered or not), an emptied row
// goes, a new piece joins at the end.
void SyncPieceBar();
// The whole bar built again from the piece table, in its order.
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

// Dragging a column of the bar to another place: begun on the pressed slot window at its
// client x with the slot's record, followed at parts-window x, ended with or without a
// drop; 1 when the order changed (the piece table follows the bar).
struct BarColumnDrag {
    platform::Rect rect;  // the column, parts-window pixels
    int startX = 0, lastX = 0;
    int piece = -1;
    bool shown = false;
};
BarColumnDrag& BarDrag();
void BeginBarDrag(platform::Window* slotWindow, int x, int piece);
void TrackBarDrag(int x);
int EndBarDrag(int drop);
// Moves the bar's row from to the place to (the rows between shift by one) and puts the
// piece table in the bar's order.
void MovePieceBarRow(int from, int to);

// The parts window's and the slots' window kinds.
void RegisterPieceBarClasses();

}  // namespace laymor
