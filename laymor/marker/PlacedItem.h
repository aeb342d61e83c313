// A placement of a piece on the marker, the fold sides and buffer directions, and the plain
// operations on the table of placed items.
#pragma once

#include <cstdint>

#include "laymor/marker/MarkerRecords.h"
#include "platform/types.h"

namespace laymor {

inline constexpr int kMaxPlacedItems = 6000;  // fewer than this many items

// Buffer directions of pieces and fold sides of placed items.
enum DirectionCode : std::int32_t {
    DirNone = 100,
    DirAround = 200,
    DirUp = 201,
    DirDown = 202,
    DirRight = 203,
    DirLeft = 204,
    DirLeftUp = 211,
    DirLeftDown = 212,
    DirRightUp = 213,
    DirRightDown = 214,
    DirThirdBufferMode = 300,
    DirHoleClosed = 500,
};

// Item flag bits.
enum PlacedItemFlag : std::int32_t {
    ItemSelected = 0x1,
    ItemOverlaps = 0x2,
    ItemStopBeforeMarked = 0x4,
    ItemDoNotCut = 0x8,
    ItemLegalIntersection = 0x10,
    ItemIsBlock = 0x20,
};

// An item's rectangle on the board, in pixels.
using BoardRect = platform::Rect;

// What whole-marker queries read of every item (piece, bounds, fold, flags) comes first,
// in one stretch, and each item starts a cache line: on large markers the table streams
// from beyond the core's cache, and a scan of that stretch then asks for one line an item
// instead of one or two (a 6,000-item table's first lines fit a core's cache; the whole
// table does not).
struct alignas(64) PlacedItem {
    PieceRecord* piece = nullptr;
    double minX = 0.0;
    double minY = 0.0;
    double maxX = 0.0;
    double maxY = 0.0;
    std::int32_t foldCode = 0;  // > 0 fold side; < 0 a group fixed together
    std::int32_t flags = 0;
    PlacementTransform transform;
    BoardRect boardRect;
    std::int32_t bundle = 0;
    std::int32_t layers = 0;
    CutSegment cutChain;
};

// Fold sides of the item at an index (0 for an index outside the table).
int IsFoldedLeft(int index);
int IsFoldedRight(int index);
int IsFoldedDown(int index);
int IsFoldedUp(int index);
int IsCornerFolded(int index);
int GetFoldFactor(int index);

// The item's edges with its fold: a folded item reaches the fabric edge it is folded at.
double GetItemLeft(int index);
double GetItemBottom(int index);
double GetItemRight(int index);
double GetItemTop(int index);

// Which side of the active nesting window the item lies wholly beyond (1 left, 2 below,
// 3 right, 4 above), 0 when it touches the window or no window is active.
int GetItemOutsideSide(int index);
// Whether any placed item is a hole item.
bool AnyHoleItem();
int RemoveItemsOutsideWindow();
// The index of a hole item (a block item) whose box wholly holds the item's box; -1 none.
int FindEnclosingHoleItem(int index);
void RemovePlacedItem(int index, int invalidate);
void InitItemCutChain(PlacedItem& item, const PieceRecord* piece);

// The free stretches along a line across the marker, as (upper end, lower end) pairs in
// gaps (room for one more pair than there are items); the count, or -1 when none.
int FindFreeGaps(double* gaps, double line, double low, double high, int vertical);

}  // namespace laymor
