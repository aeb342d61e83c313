#include "laymor/tools/BoardGroups.h"

#include <algorithm>
#include <vector>

#include "laymor/canvas/BoardSelection.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/OverlapTest.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/Placement.h"
#include "laymor/marker/UndoSnapshots.h"
#include "laymor/tools/BoardTools.h"

namespace laymor {

namespace {

bool Selected(const PlacedItem& item) { return item.piece != nullptr && (item.flags & ItemSelected); }

// The alignment's target moved as little as it takes for every selected item it moves to
// stay on the sheet: a piece aligned by another's centre, or by the marker's, could stick
// out of the sheet's edge (and the marker's opening would take it off). Items folded on
// the axis do not move; a target no place can satisfy (an item larger than the sheet) is
// kept.
double TargetOnTheSheet(int mode, double target)
{
    const MarkerState& m = Marker();
    const bool alongX = mode == 1 || mode == 2 || mode == -3;
    const double limit = alongX ? m.MarkerLength : m.MarkerWidth;
    double low = -1e300, high = 1e300;
    for (int i = 0; i < m.Items.count; ++i) {
        if (!Selected(m.Items.items[static_cast<std::size_t>(i)]))
            continue;
        if (alongX ? IsFoldedLeft(i) || IsFoldedRight(i) : IsFoldedUp(i) || IsFoldedDown(i))
            continue;
        const double lo = alongX ? GetItemLeft(i) : GetItemBottom(i);
        const double hi = alongX ? GetItemRight(i) : GetItemTop(i);
        const double anchor = mode == 1 || mode == 4 ? lo : mode == 2 || mode == 3 ? hi : (lo + hi) / 2.0;
        low = std::max(low, anchor - lo);
        if (limit > 0.0)
            high = std::min(high, limit - (hi - anchor));
    }
    if (low > high)
        return target;
    return std::clamp(target, low, high);
}

}  // namespace

void StripeAdjustGroup()
{
    MarkerState& m = Marker();
    std::vector<int> members;
    for (int i = 0; i < m.Items.count; ++i) {
        const PlacedItem& item = m.Items.items[static_cast<std::size_t>(i)];
        if (Selected(item) && !(item.flags & ItemIsBlock) && FindPieceIndex(item.piece) >= 0)
            members.push_back(i);
    }
    if (members.size() < 2)
        return;
    const int wasLocked = LockAllPieces();
    int number = 1;
    for (bool used = true; used; ++number) {
        used = false;
        for (int p = 0; p < m.Pieces.count && !used; ++p)
            used = PieceAt(p) != nullptr && PieceAt(p)->matchGroup == number;
        if (!used)
            break;
    }
    for (int i : members) {
        PlacedItem& item = m.Items.items[static_cast<std::size_t>(i)];
        item.piece->matchGroup = number;
        double x = 0.0, y = 0.0;
        ApplyInversePlacement(&x, &y, 1, &item.transform);
        item.piece->matchOffsetX = x;
        item.piece->matchOffsetY = y;
        CallDisplay(DisplayHooks().FlashRect, item.boardRect, 4);
    }
    if (!wasLocked)
        UnlockAllPieces();
}

int AlignSelectedItems(int mode)
{
    MarkerState& m = Marker();
    const int count = SelectedCount();
    if (count == 0 || (count == 1 && mode != -1))
        return 0;
    CallDisplay(DisplayHooks().ShowWaitCursor, true);
    PushUndoSnapshot(1);
    double l, b, r, t;
    GetSelectionExtents(&l, &b, &r, &t);
    double target = 0.0;
    bool haveReference = true;
    switch (mode) {
    case 1: target = l; break;
    case 2: target = r; break;
    case 3: target = t; break;
    case 4: target = b; break;
    case -1:
        target =
            m.NestingWindow.active ? (m.NestingWindow.y0 + m.NestingWindow.y1) / 2.0 : m.MarkerWidth / 2.0;
        break;
    default: {
        int reference = -1;
        for (int i = 0; i < m.Items.count; ++i) {
            const PlacedItem& item = m.Items.items[static_cast<std::size_t>(i)];
            if (!Selected(item) || item.foldCode > 0)
                continue;
            const bool better = reference < 0 || (mode == -3 ? GetItemBottom(i) < GetItemBottom(reference)
                                                             : GetItemLeft(i) < GetItemLeft(reference));
            if (better)
                reference = i;
        }
        haveReference = reference >= 0;
        if (haveReference)
            target = mode == -3 ? (GetItemLeft(reference) + GetItemRight(reference)) / 2.0
                                : (GetItemBottom(reference) + GetItemTop(reference)) / 2.0;
        break;
    }
    }
    if (haveReference) {
        bool moved = false;
        target = TargetOnTheSheet(mode, target);
        for (int i = 0; i < m.Items.count; ++i) {
            PlacedItem& item = m.Items.items[static_cast<std::size_t>(i)];
            if (!Selected(item))
                continue;
            const bool upDown = IsFoldedUp(i) || IsFoldedDown(i);
            const bool leftRight = IsFoldedLeft(i) || IsFoldedRight(i);
            const double il = GetItemLeft(i), ib = GetItemBottom(i), ir = GetItemRight(i), it = GetItemTop(i);
            double dx = 0.0, dy = 0.0;
            if (!upDown) {
                if (mode == 3)
                    dy = target - it;
                else if (mode == 4)
                    dy = target - ib;
                else if (mode == -1 || mode == -2)
                    dy = target - (ib + it) / 2.0;
            }
            if (!leftRight) {
                if (mode == 1)
                    dx = target - il;
                else if (mode == 2)
                    dx = target - ir;
                else if (mode == -3)
                    dx = target - (il + ir) / 2.0;
            }
            if (dx == 0.0 && dy == 0.0)
                continue;
            NoteBoardChanged(item.boardRect);
            MoveItem(i, dx, dy);
            RepaintItem(i);
            moved = true;
        }
        for (int i = 0; i < m.Items.count; ++i)
            if (Selected(m.Items.items[static_cast<std::size_t>(i)]))
                TestItemOverlap(i, 0);
        if (moved)
            m.MarkerModified = 1;
    }
    RefreshStatusAndLength();
    CallDisplay(DisplayHooks().ShowWaitCursor, false);
    return haveReference ? 1 : 0;
}

void RemoveOrphanHoleItems(int start, int repaint)
{
    MarkerState& m = Marker();
    for (int i = std::max(start, 0); i < m.Items.count;) {
        const PlacedItem& item = m.Items.items[static_cast<std::size_t>(i)];
        bool keep = !(item.flags & ItemIsBlock);
        if (!keep && item.foldCode < 0)
            for (int k = 0; k < m.Items.count && !keep; ++k) {
                const PlacedItem& other = m.Items.items[static_cast<std::size_t>(k)];
                keep = k != i && other.foldCode == item.foldCode && !(other.flags & ItemIsBlock);
            }
        if (keep)
            ++i;
        else
            RemovePlacedItem(i, repaint);
    }
}

}  // namespace laymor
