#pragma once
// The piece bar driven with the mouse in the running program (Qt off-screen): a piece's
// slot brought into view, a piece dragged from its slot onto a point of the marker, and a
// double click on its slot.

#include "laymor/canvas/BoardTransform.h"
#include "laymor/shell/ClassicLayer.h"
#include "laymor/shell/PieceBar.h"
#include "platform/qt/QtBackend.h"
#include "platform/ui.h"

namespace laymortest {

// The slot window that shows the record (its size brought up in the bar), or null.
inline platform::Window* PieceBarSlotOf(int record)
{
    laymor::ShowPieceInBar(record);
    const int slot = laymor::SlotOfRecord(record);
    if (slot < 0 || slot >= static_cast<int>(laymor::PieceBar().slots.size()))
        return nullptr;
    return laymor::PieceBar().slots[static_cast<std::size_t>(slot)].get();
}

// A press on the record's slot, a drag over the board to the marker point (x, y) and the
// release there; false when the record has no slot.
inline bool DragFromPieceBar(int record, double x, double y)
{
    platform::Window* slot = PieceBarSlotOf(record);
    platform::Window* parts = laymor::ClassicLayer().PartsWindow;
    platform::Window* board = laymor::ClassicLayer().BoardWindow;
    if (slot == nullptr || parts == nullptr || board == nullptr)
        return false;
    // The marker point in the slot's client pixels (the slot lies in the parts window, which
    // lies beside the board).
    laymor::UpdateBoardTransform(nullptr);
    const platform::Rect s = slot->GetWindowRect(), p = parts->GetWindowRect(), b = board->GetWindowRect();
    const auto inSlot = [&](double wx, double wy) {
        return platform::Point{laymor::WorldToScreenX(wx) + b.left - p.left - s.left,
                               laymor::WorldToScreenY(wy) + b.top - p.top - s.top};
    };
    using K = platform::MouseEvent;
    bool sent = platform::qt::SendMouse(*slot, K::LDown, {5, 5}, platform::MK_LBUTTON);
    sent = platform::qt::SendMouse(*slot, K::Move, inSlot(x - 1, y), platform::MK_LBUTTON) && sent;
    sent = platform::qt::SendMouse(*slot, K::Move, inSlot(x, y), platform::MK_LBUTTON) && sent;
    return platform::qt::SendMouse(*slot, K::LUp, inSlot(x, y), 0) && sent;
}

// A press and release on the record's slot; false when it has none.
inline bool PressInPieceBar(int record)
{
    platform::Window* slot = PieceBarSlotOf(record);
    if (slot == nullptr)
        return false;
    const bool pressed =
        platform::qt::SendMouse(*slot, platform::MouseEvent::LDown, {5, 5}, platform::MK_LBUTTON);
    return platform::qt::SendMouse(*slot, platform::MouseEvent::LUp, {5, 5}, 0) && pressed;
}

// A double click on the record's slot, the keys (MK_SHIFT, MK_CONTROL) held throughout.
inline bool DoubleClickInPieceBar(int record, unsigned keys = 0)
{
    platform::Window* slot = PieceBarSlotOf(record);
    if (slot == nullptr)
        return false;
    using K = platform::MouseEvent;
    bool sent = platform::qt::SendMouse(*slot, K::LDown, {5, 5}, platform::MK_LBUTTON | keys);
    sent = platform::qt::SendMouse(*slot, K::LUp, {5, 5}, keys) && sent;
    return platform::qt::SendMouse(*slot, K::LDblClk, {5, 5}, platform::MK_LBUTTON | keys) && sent;
}

}  // namespace laymortest
