// A placement of a piece on the marker, the fold sides and buffer directions, and the plain
// operations on the table of placed items.
#pragma once

#include <cstdint>
#include <type_traits>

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

// What the whole-marker scans read of every item (piece, bounds, fold), kept for the marker's
// table side by side, one entry an item at the item's index: on a large marker the items
// themselves (three cache lines each) stream from beyond the core's cache, where the
// entries of 6,000 items still fit it.
struct ItemScanEntry {
    const PieceRecord* piece = nullptr;
    double minX = 0.0;
    double minY = 0.0;
    double maxX = 0.0;
    double maxY = 0.0;
    std::int32_t foldCode = 0;
};

// Where the marker's table lies and its entries: a scanned field stored within the table
// (any item, any way: assigned, copied in, constructed in place) is stored in its entry too.
// Set by the marker state whenever the table's storage is made (ResetMarkerState).
struct ItemScanEcho {
    std::uintptr_t begin = 0;
    std::uintptr_t end = 0;
    ItemScanEntry* entries = nullptr;
};
inline constinit ItemScanEcho g_itemScanEcho{};

enum class ScanField { Piece, MinX, MinY, MaxX, MaxY, FoldCode };

// A field the scans read: it reads and writes as its value, and every store of it within
// the marker's table is echoed into the item's scan entry, so that the entries never differ
// from the items, whatever code writes them.
template <class T, ScanField F>
class ScannedField {
public:
    ScannedField() { Echo(); }
    explicit ScannedField(T value) : m_value(value) { Echo(); }
    ScannedField(const ScannedField& other) : m_value(other.m_value) { Echo(); }
    ScannedField& operator=(const ScannedField& other)
    {
        m_value = other.m_value;
        Echo();
        return *this;
    }
    ScannedField& operator=(T value)
    {
        m_value = value;
        Echo();
        return *this;
    }
    operator T() const { return m_value; }
    T operator->() const requires std::is_pointer_v<T> { return m_value; }
    ScannedField& operator+=(T by) requires std::is_arithmetic_v<T>
    {
        return *this = static_cast<T>(m_value + by);
    }
    ScannedField& operator-=(T by) requires std::is_arithmetic_v<T>
    {
        return *this = static_cast<T>(m_value - by);
    }

private:
    inline void Echo();
    T m_value{};
};

// Each item starts a cache line, its piece, bounds, fold and flags in the first: what the
// queries that read the items themselves ask first.
struct alignas(64) PlacedItem {
    ScannedField<PieceRecord*, ScanField::Piece> piece{nullptr};
    ScannedField<double, ScanField::MinX> minX{0.0};
    ScannedField<double, ScanField::MinY> minY{0.0};
    ScannedField<double, ScanField::MaxX> maxX{0.0};
    ScannedField<double, ScanField::MaxY> maxY{0.0};
    // > 0 fold side; < 0 a group fixed together
    ScannedField<std::int32_t, ScanField::FoldCode> foldCode{0};
    std::int32_t flags = 0;
    PlacementTransform transform;
    BoardRect boardRect;
    std::int32_t bundle = 0;
    std::int32_t layers = 0;
    CutSegment cutChain;
};

template <class T, ScanField F>
inline void ScannedField<T, F>::Echo()
{
    const ItemScanEcho& echo = g_itemScanEcho;
    const auto at = reinterpret_cast<std::uintptr_t>(this);
    if (at < echo.begin || at >= echo.end) [[likely]]
        return;
    ItemScanEntry& entry = echo.entries[(at - echo.begin) / sizeof(PlacedItem)];
    if constexpr (F == ScanField::Piece)
        entry.piece = m_value;
    else if constexpr (F == ScanField::MinX)
        entry.minX = m_value;
    else if constexpr (F == ScanField::MinY)
        entry.minY = m_value;
    else if constexpr (F == ScanField::MaxX)
        entry.maxX = m_value;
    else if constexpr (F == ScanField::MaxY)
        entry.maxY = m_value;
    else
        entry.foldCode = m_value;
}

// Stores an item's box (minX, minY, maxX, maxY).
inline void SetItemBounds(PlacedItem& item, double minX, double minY, double maxX, double maxY)
{
    item.minX = minX;
    item.minY = minY;
    item.maxX = maxX;
    item.maxY = maxY;
}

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
// Whether the item is laid on an edge of the marker (a block, a folded piece): fitting the
// items to the marker takes it off only when it lies wholly beyond that edge.
bool IsItemEdgeBound(const PlacedItem& item);
// Whether the item lies off the marker's start (1) or off its bottom edge (2) by more than
// fitting the items to the marker takes back onto it: a piece laid on an edge (a block, a
// folded piece) when it lies wholly beyond that edge, any other piece when its bounds
// reach more than 1 cm beyond it. How far the reaching edge lies beyond goes to `by`.
// 0 when it lies on the marker.
int GetItemOffMarkerStart(int index, double* by = nullptr);
// Whether any placed item is a hole item.
bool AnyHoleItem();
int RemoveItemsOutsideWindow();
// The index of a hole item (a block item) whose box wholly holds the item's box; -1 none.
int FindEnclosingHoleItem(int index);
void RemovePlacedItem(int index, int invalidate);
// Every item from `first` on taken off the marker (their pieces stay, to place).
void RemoveItemsFrom(int first);
void InitItemCutChain(PlacedItem& item, const PieceRecord* piece);

// The free stretches along a line across the marker, as (upper end, lower end) pairs in
// gaps (room for one more pair than there are items); the count, or -1 when none.
int FindFreeGaps(double* gaps, double line, double low, double high, int vertical);

}  // namespace laymor
