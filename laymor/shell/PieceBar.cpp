#include "laymor/tools/PieceMoving.h"
#include "laymor/shell/PieceBar.h"

#include <algorithm>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/canvas/BoardWindow.h"
#include "laymor/marker/Counting.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/output/MarkerFonts.h"
#include "laymor/output/PartBox.h"
#include "laymor/shell/ClassicLayer.h"
#include "laymor/shell/MarkerSettings.h"
#include "laymor/shell/WindowLayout.h"
#include "platform/StateReset.h"

namespace laymor {

PieceBarState& PieceBar()
{
    static PieceBarState state;
    return state;
}

namespace {

// The slot windows go before the state that names them.
void ResetPieceBar() { PieceBar() = PieceBarState{}; }
// Before the shell's windows go: the slots are children of the parts window.
VELMORA_STATE_RESET(Tools, ResetPieceBar);

bool Shown(const PieceRecord* piece)
{
    return piece != nullptr && (MarkerSettings().ViewBlocks || !piece->isBlock);
}

bool SameEntry(const PieceBarEntry& e, const PieceRecord* piece)
{
    return piece != nullptr && piece->styleIndex == e.style && piece->pieceNumber == e.piece;
}

// The k-th record (table order) of an entry, -1 when there is none.
int RecordAt(const PieceBarEntry& e, int k)
{
    for (int i = 0, n = 0; i < Marker().Pieces.count; ++i)
        if (SameEntry(e, PieceAt(i)) && n++ == k)
            return i;
    return -1;
}

// Every count taken from the table; entries without records go, a lost current record
// becomes the entry's first.
void Recount()
{
    std::vector<PieceBarEntry>& table = PieceBar().PieceBarTable;
    for (PieceBarEntry& e : table) {
        e.count = 0;
        for (int i = 0; i < Marker().Pieces.count; ++i)
            if (Shown(PieceAt(i)) && SameEntry(e, PieceAt(i)))
                ++e.count;
        if (e.current < 0 || !SameEntry(e, PieceAt(e.current)))
            e.current = RecordAt(e, 0);
    }
    table.erase(
        std::remove_if(table.begin(), table.end(), [](const PieceBarEntry& e) { return e.count == 0; }),
        table.end());
}

void InvalidateSlot(int slot)
{
    std::vector<std::unique_ptr<ClassicWindow>>& slots = PieceBar().slots;
    if (slot >= 0 && slot < static_cast<int>(slots.size()) && slots[static_cast<std::size_t>(slot)])
        slots[static_cast<std::size_t>(slot)]->Invalidate(true);
}

class PartSlotWindow : public ClassicWindow {
public:
    PartSlotWindow() : ClassicWindow("part") {}
    void SetSlot(int slot) { m_slot = slot; }
    void OnPaint(platform::DC& dc) override
    {
        BoardTransformState& t = BoardTransform();
        if (t.printJobActive)
            return;
        const int record = RecordOfSlot(m_slot);
        if (record < 0 || !WindowLayout().PieceBarShown)
            return;
        t.previewPaintActive = true;
        if (MarkerFonts().PartWindowFontHandle)
            dc.SelectFont(*MarkerFonts().PartWindowFontHandle);
        DrawPartBox(dc, GetClientRect(), record);
        t.previewPaintActive = false;
    }
    void OnMouse(const platform::MouseEvent& e) override
    {
        if (e.kind == platform::MouseEvent::LDown)
            PressSlot(m_slot, e.flags);
        else if (e.kind == platform::MouseEvent::RDown)
            StepSlotSize(m_slot);
        else if (e.kind == platform::MouseEvent::LDblClk)
            // The pieces chosen in the bar placed; with Ctrl one bundle of each.
            PlaceSelectedPieces(1, GetFoldKeyDirection(),
                                static_cast<int>(e.flags) & (kPlaceBundle | kPlaceRemaining));
    }

private:
    int m_slot = 0;
};

class PartsWindowImpl : public ClassicWindow {
public:
    PartsWindowImpl() : ClassicWindow("parts") {}
    void OnScroll(bool vertical, int code, int pos) override
    {
        if (vertical)
            return;
        PieceBarState& b = PieceBar();
        const int v = VisibleSlotCount(), count = static_cast<int>(b.PieceBarTable.size());
        int next = b.PieceBarFirstVisible;
        switch (code) {
        case platform::SB_LINELEFT: --next; break;
        case platform::SB_LINERIGHT: ++next; break;
        case platform::SB_PAGELEFT: next -= v - 1; break;
        case platform::SB_PAGERIGHT: next += v - 1; break;
        case platform::SB_THUMBPOSITION:
        case platform::SB_THUMBTRACK: next = pos; break;
        case platform::SB_LEFT: next = 0; break;
        case platform::SB_RIGHT: next = count - v + 1; break;
        default: return;
        }
        next = std::max(std::min(next, count - v), 0);
        if (next == b.PieceBarFirstVisible)
            return;
        b.PieceBarFirstVisible = next;
        SetScrollBar(false, std::max(0, count - v), next);
        for (const auto& slot : b.slots)
            if (slot)
                slot->Invalidate(true);
    }
};

}  // namespace

int VisibleSlotCount()
{
    const ClassicLayerState& s = ClassicLayer();
    if (s.PartsWindow == nullptr || s.PieceBarSlotSize <= 0)
        return 0;
    return s.PartsWindow->GetClientRect().Width() / s.PieceBarSlotSize;
}

int EntryOfSlot(int slot)
{
    const int entry = slot + PieceBar().PieceBarFirstVisible;
    return slot >= 0 && entry < static_cast<int>(PieceBar().PieceBarTable.size()) ? entry : -1;
}

int CurrentRecordOfEntry(int entry)
{
    const auto& table = PieceBar().PieceBarTable;
    return entry >= 0 && entry < static_cast<int>(table.size())
               ? table[static_cast<std::size_t>(entry)].current
               : -1;
}

int RecordOfSlot(int slot) { return CurrentRecordOfEntry(EntryOfSlot(slot)); }

int FindPieceBarEntry(int record)
{
    const PieceRecord* piece = PieceAt(record);
    const auto& table = PieceBar().PieceBarTable;
    if (table.empty() || !Shown(piece))
        return -1;
    for (std::size_t i = 0; i < table.size(); ++i)
        if (SameEntry(table[i], piece))
            return static_cast<int>(i);
    return -1;
}

int SlotOfEntry(int entry)
{
    const int slot = entry - PieceBar().PieceBarFirstVisible;
    return entry >= 0 && slot >= 0 && slot < VisibleSlotCount() ? slot : -1;
}

int SlotOfRecord(int record) { return SlotOfEntry(FindPieceBarEntry(record)); }

int PositionInEntry(int record)
{
    const PieceRecord* piece = PieceAt(record);
    if (piece == nullptr)
        return 0;
    int n = 0;
    for (int i = 0; i < record; ++i)
        if (const PieceRecord* other = PieceAt(i); other != nullptr &&
                                                   other->styleIndex == piece->styleIndex &&
                                                   other->pieceNumber == piece->pieceNumber)
            ++n;
    return n;
}

void PieceBarAddPiece(int record)
{
    const PieceRecord* piece = PieceAt(record);
    if (!Shown(piece))
        return;
    std::vector<PieceBarEntry>& table = PieceBar().PieceBarTable;
    const int entry = FindPieceBarEntry(record);
    if (entry >= 0)
        ++table[static_cast<std::size_t>(entry)].count;
    else if (static_cast<int>(table.size()) < kMaxPieceBarEntries)
        table.push_back({piece->styleIndex, piece->pieceNumber, record, 1});
}

void PieceBarRemovePiece(int record)
{
    std::vector<PieceBarEntry>& table = PieceBar().PieceBarTable;
    const int entry = FindPieceBarEntry(record);
    if (entry < 0)
        return;
    PieceBarEntry& e = table[static_cast<std::size_t>(entry)];
    if (--e.count <= 0) {
        table.erase(table.begin() + entry);
        return;
    }
    if (e.current == record)
        e.current = -1;
}

void PieceBarOnPieceRemoved(int removed)
{
    for (PieceBarEntry& e : PieceBar().PieceBarTable) {
        if (e.current == removed)
            e.current = -1;
        else if (e.current > removed)
            --e.current;
    }
    Recount();
}

void PieceBarOnStyleRemoved(int s)
{
    std::vector<PieceBarEntry>& table = PieceBar().PieceBarTable;
    table.erase(
        std::remove_if(table.begin(), table.end(), [s](const PieceBarEntry& e) { return e.style == s; }),
        table.end());
    for (PieceBarEntry& e : table)
        if (e.style > s)
            --e.style;
    Recount();
}

void RebuildPieceBar()
{
    PieceBar().PieceBarTable.clear();
    PieceBar().PieceBarFirstVisible = 0;
    for (int i = 0; i < Marker().Pieces.count; ++i)
        PieceBarAddPiece(i);
}

void SetEntryCurrent(int entry, int k)
{
    std::vector<PieceBarEntry>& table = PieceBar().PieceBarTable;
    if (entry < 0 || entry >= static_cast<int>(table.size()))
        return;
    PieceBarEntry& e = table[static_cast<std::size_t>(entry)];
    const int record = RecordAt(e, k);
    e.current = record >= 0 ? record : (Marker().Pieces.count > 0 ? 0 : -1);
    InvalidateSlot(SlotOfEntry(entry));
}

void StepSlotSize(int slot)
{
    const int entry = EntryOfSlot(slot);
    const int record = CurrentRecordOfEntry(entry);
    if (record < 0)
        return;
    const int k = PositionInEntry(record);
    SetEntryCurrent(entry,
                    k + 1 < PieceBar().PieceBarTable[static_cast<std::size_t>(entry)].count ? k + 1 : 0);
}

void PressSlot(int slot, unsigned flags)
{
    const int record = RecordOfSlot(slot);
    PieceRecord* piece = PieceAt(record);
    if (piece == nullptr)
        return;
    const auto plain = [](const PieceRecord* p) { return p != nullptr && !IsComposite(p) && !p->isBlock; };
    const int selected = GetSelectedPieceIndex();
    if ((flags & platform::MK_SHIFT) && plain(piece) && (selected == record || selected == -1)) {
        // Every plain record of the style and size, and nothing else.
        for (int i = 0; i < Marker().Pieces.count; ++i) {
            PieceRecord* other = PieceAt(i);
            other->selected =
                plain(other) && other->styleIndex == piece->styleIndex && other->sizeIndex == piece->sizeIndex
                    ? 1
                    : 0;
        }
        for (const auto& s : PieceBar().slots)
            if (s)
                s->Invalidate(true);
    } else if (flags & (platform::MK_SHIFT | platform::MK_CONTROL)) {
        piece->selected = piece->selected > 0 ? 0 : 1;
    } else {
        SelectOnlyPiece(record, 1);
    }
    InvalidateSlot(slot);
    EnsureSpreadPieceVisible(record, 1);
    if (ClassicLayer().SpreadWindow != nullptr)
        ClassicLayer().SpreadWindow->Invalidate(true);
}

void ShowPieceInBar(int record)
{
    PieceRecord* piece = PieceAt(record);
    if (piece == nullptr)
        return;
    CountPlacedInstancesOf({piece});
    EnsureSpreadPieceVisible(record, 1);
    const int entry = FindPieceBarEntry(record);
    if (entry < 0)
        return;
    SetEntryCurrent(entry, PositionInEntry(record));
    PieceBarState& b = PieceBar();
    if (SlotOfEntry(entry) < 0) {
        const int count = static_cast<int>(b.PieceBarTable.size());
        b.PieceBarFirstVisible = std::max(0, std::min(count - VisibleSlotCount() + 1, entry - 2));
        UpdatePartsScroll();
        for (const auto& slot : b.slots)
            if (slot)
                slot->Invalidate(true);
    }
    if (const int slot = SlotOfEntry(entry); slot >= 0)
        PressSlot(slot, 0);
}

void RepaintPieceBarEntry(int record) { InvalidateSlot(SlotOfRecord(record)); }

void RefreshPieceBarEntry(int record, int recount, int composites)
{
    (void)composites;
    if (recount)
        if (PieceRecord* piece = PieceAt(record))
            CountPlacedInstancesOf({piece});
    EnsureSpreadPieceVisible(record, 0);
    RepaintPieceBarEntry(record);
}

void RefreshMarkerWindows(int bar, int spread, int list)
{
    (void)list;  // the pieces list comes with its dock
    const ClassicLayerState& s = ClassicLayer();
    if (bar < 0)
        RecomputeMaxPieceExtents();
    if (bar != 0) {
        if (s.PartsWindow != nullptr && WindowLayout().PieceBarShown) {
            s.PartsWindow->Invalidate(true);
            for (const auto& slot : PieceBar().slots)
                if (slot)
                    slot->Invalidate(true);
        } else {
            CountAllPlacedInstances(0);
        }
    }
    if (bar >= 0) {
        if (spread < 0)
            UpdateSpreadScroll(1);
        else if (spread > 0 && s.SpreadWindow != nullptr && s.SpreadShown)
            s.SpreadWindow->Invalidate(true);
    }
}

void UpdatePartsScroll()
{
    PieceBarState& b = PieceBar();
    platform::Window* parts = ClassicLayer().PartsWindow;
    if (parts == nullptr)
        return;
    const int v = VisibleSlotCount(), count = static_cast<int>(b.PieceBarTable.size());
    if (v >= count || b.PieceBarFirstVisible >= count)
        b.PieceBarFirstVisible = 0;
    else if (b.PieceBarFirstVisible > count - v)
        b.PieceBarFirstVisible = count - v;
    parts->SetScrollBar(false, std::max(0, count - v), b.PieceBarFirstVisible);
}

void CreatePieceBarSlots()
{
    const ClassicLayerState& s = ClassicLayer();
    PieceBarState& b = PieceBar();
    if (s.PartsWindow == nullptr)
        return;
    if (b.slots.empty())
        for (int i = 0; i < s.PieceBarSlotCount; ++i) {
            std::unique_ptr<ClassicWindow> slot = CreateClassicWindow("part", s.PartsWindow, 0);
            if (auto* part = dynamic_cast<PartSlotWindow*>(slot.get()))
                part->SetSlot(i);
            b.slots.push_back(std::move(slot));
        }
    for (int i = 0; i < static_cast<int>(b.slots.size()); ++i)
        if (b.slots[static_cast<std::size_t>(i)]) {
            b.slots[static_cast<std::size_t>(i)]->MoveWindow(i * s.PieceBarSlotSize, 0, s.PieceBarSlotSize,
                                                             s.PieceBarSlotHeight);
            b.slots[static_cast<std::size_t>(i)]->ShowWindow(platform::SW_SHOW);
        }
    UpdatePartsScroll();
}

void RegisterPieceBarClasses()
{
    ClassicWindowClass parts;
    parts.name = "parts";
    parts.cursor = platform::Cursor::Arrow;
    parts.make = [] { return std::make_unique<PartsWindowImpl>(); };
    RegisterClassicWindowClass(std::move(parts));
    ClassicWindowClass part;
    part.name = "part";
    part.cursor = platform::Cursor::Arrow;
    part.make = [] { return std::make_unique<PartSlotWindow>(); };
    RegisterClassicWindowClass(std::move(part));
}

}  // namespace laymor
