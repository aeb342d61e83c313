// Undo and redo over whole copies of the placed-item table, with the nest classes the nesting
// runs give the pieces. Each snapshot owns its items' cut chains; pieces, styles and marker
// settings are not part of a snapshot, save those nest classes and the records a step added
// to the piece table (a block fuse's) with the sizes they took in the block style, which its
// undo takes out.
#pragma once

#include <array>
#include <climits>
#include <cstdint>
#include <utility>
#include <vector>

#include "laymor/marker/PlacedItem.h"
#include "laymor/marker/Styles.h"

namespace laymor {

inline constexpr int kUndoLevels = 23;
inline constexpr std::int32_t kForgottenNestClass = INT32_MIN;

struct PieceRecord;

struct UndoEntry {
    int itemCount = 0;
    std::vector<PlacedItem>* items = nullptr;
    // The nest class of every record in the piece table then, by record in the order of their
    // addresses; a record freed since keeps its place with kForgottenNestClass.
    std::vector<std::pair<const PieceRecord*, std::int32_t>> nestClasses;
    // The piece records the step after this snapshot added (a block and its group). Undoing
    // the step takes them out of the piece table and the entry holds them (piecesOut) until
    // a redo puts them back or the redo is dropped, which frees them.
    std::vector<PieceRecord*> stepPieces;
    bool piecesOut = false;
    // While they are out, the place each had in the piece table, by stepPieces.
    std::vector<int> stepPlaces;
    // The block style as the step after this snapshot left it, when the step registered
    // block records in it (else empty), and how many sizes it had before the step (-1: the
    // step made the style). Undoing the step takes those sizes out with the records (and
    // the style, when the step made it); a redo puts them back. Out with the records too.
    std::vector<StyleEntry> blockStyle;
    int blockSizesBefore = 0;
    // Where the block style the step made stood in the style table when its undo took the
    // style out (-1: it was not taken out), so that a redo puts it back in its place.
    int blockStyleAt = -1;
    // The piece records the step after this snapshot took out of the piece table (a group
    // taken apart), each with the place it had there. The entry holds them while the step
    // stands (removedOut) and frees them when it goes; undoing the step puts them back.
    std::vector<std::pair<PieceRecord*, int>> removedPieces;
    bool removedOut = false;
    unsigned serial = 0;  // the order of pushing, over the whole run
    // The step after this snapshot moved the placed items by less than the board shows
    // (DropStepIfUnchanged): a push that skips an unchanged marker compares the items with
    // it as the marker file holds them, so that the next step is one of its own.
    bool unseenStep = false;
    // The snapshot holds the marker as the step below it left it: saved once that step ended,
    // or reached by Undo or Redo. A command that begins on the marker so (but for which pieces
    // are selected or marked as overlapping) takes it for the snapshot before itself rather
    // than saving another that Undo would take back to no effect; the command's giving up
    // does not drop it then.
    bool afterStep = false;
};

struct UndoStack {
    std::array<UndoEntry, kUndoLevels> entries{};  // oldest first
    int size = 0;
    int current = -1;  // the snapshot that matches the marker as shown
    // The redo steps a push set aside: the snapshots that stood above `current` then (oldest
    // first) and, in setAsideLinks, the records of the step from that snapshot to the first
    // of them. They wait for what the command that pushed does: given back when it changes no
    // placed piece (DropStepIfUnchanged), freed once a step stands.
    std::vector<UndoEntry> setAside;
    UndoEntry setAsideLinks;
    int setAsideAbove = -1;  // the snapshot they stood above; -1 while none are set aside
};

UndoStack& Undo();

// Saves the live table, an empty one too (so that undo after an edit that emptied the
// marker goes back exactly one edit); 0 when nothing was saved. The redo steps above the
// current snapshot are set aside (see UndoStack::setAside), a skipped save too.
int PushUndoSnapshot(int skipIfUnchanged);
void RestoreUndoSnapshot(int apply, int repaint, int recount, int backwards);
void DropUndoSnapshot(int index);
// After a command that saved the marker before it acted (`pushed`: what PushUndoSnapshot
// gave): the snapshot is dropped when the command left the placed items as they were (which
// of them are selected aside), so that a command refused or given up leaves no step that
// Undo would take to no effect; the redo steps its push set aside come back then.
void DropStepIfUnchanged(int pushed);
// After a nesting run: the snapshot it saved is dropped when the run left the placement as
// the marker file holds it (the marks of selection and overlap aside, which the run sets
// anew), so that a run that placed, moved or took off no piece leaves no step.
void DropRunStepIfUnchanged();
void ClearUndoStack();
int IsSameItemState(const PlacedItem* a, const PlacedItem* b);
int MergeFirstOverlappingRects(std::vector<BoardRect>& rects, int& count);
// MergeFirstOverlappingRects until no two rectangles meet, with the same result; the merges.
int MergeAllOverlappingRects(std::vector<BoardRect>& rects, int& count);

// The Undo and Redo commands; refused (0) while a nesting run is busy.
int UndoMarkerAction();
// The records from firstIndex to the end of the piece table were added by the step after the
// current snapshot, and the block style had `blockSizesBefore` sizes before it (-1: there
// was none; see BlockStyleSizes): its undo takes the records and the sizes they took out
// again, its redo puts them back.
void NoteStepPieces(int firstIndex, int blockSizesBefore);
// The sizes of the block style, -1 when there is none.
int BlockStyleSizes();
// Saves the marker before a step that takes records out of the piece table, and hands the
// records (each with its former place in the table) to that step: the caller does the
// step between BeginRemovingStep and EndRemovingStep, leaving the records unfreed, and
// passes on what BeginRemovingStep gave. Without a snapshot before the step the stack is
// cleared and the records freed.
int BeginRemovingStep();
void EndRemovingStep(int saved, std::vector<std::pair<PieceRecord*, int>> removed);
// The serial the next snapshot pushed will take; DropSnapshotsSince drops, from the top,
// every snapshot pushed since the serial was taken (the steps an operation's own parts
// saved on the way, where the whole operation is one step or none).
unsigned NextUndoSerial();
void DropSnapshotsSince(unsigned serial);
// A trial's way back: the placed items put back as the snapshot pushed under `serial` holds
// them (the snapshots pushed after it dropped, it stays for another trial); false when it
// is no longer on the stack.
bool RestoreSnapshotPushedAt(unsigned serial);
// A record freed is no step's any more (its memory may serve a record made later).
void ForgetStepPiece(const PieceRecord* piece);
int RedoMarkerAction();
int CanUndoMarkerAction();
int CanRedoMarkerAction();

}  // namespace laymor
