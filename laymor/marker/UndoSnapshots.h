// Undo and redo over whole copies of the placed-item table. Each snapshot owns its items'
// cut chains; pieces, styles and marker settings are not part of a snapshot.
#pragma once

#include <array>
#include <vector>

#include "laymor/marker/PlacedItem.h"

namespace laymor {

inline constexpr int kUndoLevels = 23;

struct UndoEntry {
    int itemCount = 0;
    std::vector<PlacedItem>* items = nullptr;
};

struct UndoStack {
    std::array<UndoEntry, kUndoLevels> entries{};  // oldest first
    int size = 0;
    int current = -1;  // the snapshot that matches the marker as shown
};

UndoStack& Undo();

// Saves the live table, an empty one too (so that undo after an edit that emptied the
// marker goes back exactly one edit); 0 when nothing was saved.
int PushUndoSnapshot(int skipIfUnchanged);
void RestoreUndoSnapshot(int apply, int repaint, int recount, int backwards);
void DropUndoSnapshot(int index);
void ClearUndoStack();
int IsSameItemState(const PlacedItem* a, const PlacedItem* b);
int MergeFirstOverlappingRects(std::vector<BoardRect>& rects, int& count);
// MergeFirstOverlappingRects until no two rectangles meet, with the same result; the merges.
int MergeAllOverlappingRects(std::vector<BoardRect>& rects, int& count);

// The Undo and Redo commands; refused (0) while a nesting run is busy.
int UndoMarkerAction();
int RedoMarkerAction();
int CanUndoMarkerAction();
int CanRedoMarkerAction();

}  // namespace laymor
