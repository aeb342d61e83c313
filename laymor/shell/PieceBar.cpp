/*
 * Shows the marker's pieces as a scrolling row of slots, with one table row for each style and
 * piece number and one of its sizes on view. The table follows the piece records through
 * SyncPieceBar, which lookups by slot or record run first when a change was told, so row numbers
 * can shift between calls. A slot window holds a position, not a row; PieceBarFirstVisible joins
 * the two. The mouse selects pieces, steps sizes, hands a piece to the board or drags a row. A
 * dropped row reorders the piece table itself, so record indices kept across it go stale.
 */
#include "laymor/tools/PieceMoving.h"
#include "laymor/shell/PieceBar.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/canvas/BoardWindow.h"
#include "laymor/marker/Counting.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/output/MarkerFonts.h"
#include "laymor/output/PartBox.h"
#include "laymor/shell/ClassicLayer.h"
#include "laymor/shell/MainFrame.h"
#include "laymor/shell/MarkerSettings.h"
#include "laymor/shell/WindowLayout.h"
#include "laymor/tools/BoardTools.h"
#include "laymor/canvas/BoardSelection.h"
#include "laymor/nesting/EngineNesting.h"
#include "platform/windowclass.h"
#include "platform/StateReset.h"

namespace laymor {

PieceBarState& PieceBar()
{
    static PieceBarState state;
    return state;
}

namespace {

std::size_t& SyncedAt();

// The slot windows go before the state that names them; the told count starts again with
// the channel's.
void ResetPieceBar()
{
    PieceBar() = PieceBarState{};
    SyncedAt() = 0;
}
// Before the shell's windows go: the slots are children of the parts window.
VELMORA_STATE_RESET(Tools, ResetPieceBar);

void SyncPieceBarIfStale();

// Blocks get a row only while ViewBlocks is on. SyncPieceBar and FindPieceBarEntry both go by this
// test, so a hidden block has neither a row nor a slot.
bool Shown(const PieceRecord* piece)
{
    return piece != nullptr && (MarkerSettings().ViewBlocks || !piece->isBlock);
}

// Style and piece number make up the identity of a row. The size is left out, which is what puts
// all sizes of a piece in one row.
bool SameEntry(const PieceBarEntry& e, const PieceRecord* piece)
{
    return piece != nullptr && piece->styleIndex == e.style && piece->pieceNumber == e.piece;
}

// The k-th record (table order) of an entry, -1 when there is none.
int RecordAt(const PieceBarEntry& e, int k)
{
    // The counter moves on matching records only, because the second operand runs after SameEntry
    // succeeds. With matches at 2, 5 and 7, k = 1 gives 5. PositionInEntry is the reverse of this.
    for (int i = 0, n = 0; i < Marker().Pieces.count; ++i)
        if (SameEntry(e, PieceAt(i)) && n++ == k)
            return i;
    return -1;
}

void InvalidateSlot(int slot)
{
    std::vector<std::unique_ptr<ClassicWindow>>& slots = PieceBar().slots;
    // Callers pass the -1 of SlotOfEntry straight on for a row out of view, and a slot window may
    // be empty; both are ignored.
    if (slot >= 0 && slot < static_cast<int>(slots.size()) && slots[static_cast<std::size_t>(slot)])
        slots[static_cast<std::size_t>(slot)]->Invalidate(true);
}

// One place in the bar. The row is looked up from m_slot at each event, so scrolling needs a
// repaint but no change to the windows.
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
        // The flag is up just while the box is drawn. A new early return must stay above this line
        // or lower the flag again, or later drawing would still be taken for a preview.
        t.previewPaintActive = true;
        if (MarkerFonts().PartWindowFontHandle)
            dc.SelectFont(*MarkerFonts().PartWindowFontHandle);
        DrawPartBox(dc, GetClientRect(), record);
        t.previewPaintActive = false;
    }
    void OnMouse(const platform::MouseEvent& e) override
    {
        BoardToolState& t = BoardTools();
        switch (e.kind) {
        case platform::MouseEvent::LDown: {
            // The press selects first, whatever follows. A drag starts only without Shift or Ctrl
            // and while neither a nest nor a batch runs, since a drag can place the piece or
            // reorder the table.
            PressSlot(m_slot, e.flags);
            const int record = RecordOfSlot(m_slot);
            const bool busy = Marker().NestingBusyState != 0 || BatchHandOver().BatchRunning != 0;
            if (record >= 0 && !busy && !(e.flags & (platform::MK_SHIFT | platform::MK_CONTROL))) {
                // State 1 drags the row with a dotted frame. State 2, with the middle button held
                // as well, draws no frame and moves no row; it can only hand the piece to the
                // board.
                t.BarDragState = (e.flags & platform::MK_MBUTTON) ? 2 : 1;
                if (t.BarDragState == 1)
                    BeginBarDrag(this, e.pt.x, record);
                t.BarDragPiece = record;
                SetCapture();
            }
            break;
        }
        case platform::MouseEvent::Move:
            if (m_forward) {
                ForwardToBoard(e);
                break;
            }
            if (t.BarDragState == 0)
                break;
            if (t.BarDragPiece >= 0 && IsMarkerDefined() && ClassicLayer().BoardWindow != nullptr) {
                // Once the pixel lies inside the marker the board takes the piece over.
                const platform::Rect slot = GetWindowRect(),
                                     parts = ClassicLayer().PartsWindow->GetWindowRect(),
                                     board = ClassicLayer().BoardWindow->GetWindowRect();
                // A slot's rectangle is relative to the parts window, so both left edges are added
                // before the board's is taken off. With parts at 10, slot at 160, mouse at 30 and
                // board at 40 the board pixel is 160.
                const int bx = parts.left + slot.left + e.pt.x - board.left;
                const int by = parts.top + slot.top + e.pt.y - board.top;
                // The transform is renewed before the conversion, because ScreenToWorldX and
                // ScreenToWorldY depend on it.
                UpdateBoardTransform(nullptr);
                const double wx = ScreenToWorldX(bx), wy = ScreenToWorldY(by);
                if (wx > 0.0 && wx < Marker().MarkerLength && wy > 0.0 && wy < Marker().MarkerWidth) {
                    // Passing 0 takes the frame off the screen without moving the row.
                    // BarDragPiece keeps its value while the state goes to 0, so the piece being
                    // dragged is still known when the board gets the event.
                    if (t.BarDragState == 1)
                        EndBarDrag(0);
                    t.BarDragState = 0;
                    platform::Window::ReleaseCapture();
                    // The button is still held over this slot: the board hears the rest of
                    // the drag from here (it places the piece and drags it on).
                    m_forward = true;
                    ForwardToBoard(e);
                    break;
                }
            }
            // The drag works in pixels of the parts window, hence the slot's left edge added to
            // the mouse position.
            if (t.BarDragState == 1)
                TrackBarDrag(GetWindowRect().left + e.pt.x);
            break;
        case platform::MouseEvent::LUp:
            if (m_forward) {
                m_forward = false;
                ForwardToBoard(e);
                break;
            }
            // EndBarDrag has already invalidated the bar when it returns 1, so the bar argument is
            // 0 here; the spread's scrolling and the pieces list still have to follow the new
            // order.
            if (t.BarDragState == 1 && EndBarDrag(1))
                RefreshMarkerWindows(0, -1, 1);
            t.BarDragState = 0;
            t.BarDragPiece = -1;
            if (HasCapture())
                platform::Window::ReleaseCapture();
            break;
        case platform::MouseEvent::RDown: StepSlotSize(m_slot); break;
        case platform::MouseEvent::LDblClk:
            // The pieces chosen in the bar placed; with Ctrl one bundle of each.
            PlaceSelectedPieces(1, GetFoldKeyDirection(),
                                static_cast<int>(e.flags) & (kPlaceBundle | kPlaceRemaining));
            break;
        default: break;
        }
    }

private:
    // A mouse event of this slot passed on to the board in the board's pixels.
    void ForwardToBoard(const platform::MouseEvent& e)
    {
        platform::Window* board = ClassicLayer().BoardWindow;
        platform::Window* parts = ClassicLayer().PartsWindow;
        if (board == nullptr || parts == nullptr)
            return;
        const platform::Rect slot = GetWindowRect(), p = parts->GetWindowRect(), b = board->GetWindowRect();
        platform::MouseEvent moved = e;
        moved.pt = {p.left + slot.left + e.pt.x - b.left, p.top + slot.top + e.pt.y - b.top};
        board->OnMouse(moved);
    }

    int m_slot = 0;
    // True from the moment the board takes a drag over until the button is released; meanwhile
    // moves go to the board and not to the row drag.
    bool m_forward = false;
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
        // A page is one slot less than the visible count, so one piece stays in view as a
        // landmark: with 8 slots the bar moves by 7.
        case platform::SB_PAGELEFT: next -= v - 1; break;
        case platform::SB_PAGERIGHT: next += v - 1; break;
        case platform::SB_THUMBPOSITION:
        case platform::SB_THUMBTRACK: next = pos; break;
        case platform::SB_LEFT: next = 0; break;
        case platform::SB_RIGHT: next = count - v + 1; break;
        default: return;
        }
        // The lower bound is applied last on purpose. With 5 rows and 8 slots count - v is -3, and
        // the outer maximum turns that into 0. The extra 1 of SB_RIGHT is cut off here too.
        next = std::max(std::min(next, count - v), 0);
        if (next == b.PieceBarFirstVisible)
            return;
        b.PieceBarFirstVisible = next;
        SetScrollBar(false, std::max(0, count - v), next);
        // The slot windows stay where they are and show other rows after a scroll, so each has to
        // be repainted.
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
    // Counts whole slots: 650 pixels at 80 a slot give 8, and the slot cut off at the right edge
    // is not counted. Without a parts window or a slot size the result is 0.
    return s.PartsWindow->GetClientRect().Width() / s.PieceBarSlotSize;
}

int EntryOfSlot(int slot)
{
    // The table is brought up to date before it is measured, so the row number returned fits the
    // table as it now is. Keep it no longer than until the next change of the pieces.
    SyncPieceBarIfStale();
    const int entry = slot + PieceBar().PieceBarFirstVisible;
    return slot >= 0 && entry < static_cast<int>(PieceBar().PieceBarTable.size()) ? entry : -1;
}

int CurrentRecordOfEntry(int entry)
{
    // Does no syncing of its own: the entry must come from a lookup that did, as in RecordOfSlot.
    const auto& table = PieceBar().PieceBarTable;
    return entry >= 0 && entry < static_cast<int>(table.size())
               ? table[static_cast<std::size_t>(entry)].current
               : -1;
}

int RecordOfSlot(int slot) { return CurrentRecordOfEntry(EntryOfSlot(slot)); }

int FindPieceBarEntry(int record)
{
    SyncPieceBarIfStale();
    const PieceRecord* piece = PieceAt(record);
    const auto& table = PieceBar().PieceBarTable;
    // A piece that is not shown has no row even if an old one would match, so a hidden block gives
    // -1.
    if (table.empty() || !Shown(piece))
        return -1;
    for (std::size_t i = 0; i < table.size(); ++i)
        if (SameEntry(table[i], piece))
            return static_cast<int>(i);
    return -1;
}

int SlotOfEntry(int entry)
{
    // Gives -1 for a row scrolled out at either side, and also for one in the partly visible slot
    // at the right.
    const int slot = entry - PieceBar().PieceBarFirstVisible;
    return entry >= 0 && slot >= 0 && slot < VisibleSlotCount() ? slot : -1;
}

int SlotOfRecord(int record) { return SlotOfEntry(FindPieceBarEntry(record)); }

int PositionInEntry(int record)
{
    const PieceRecord* piece = PieceAt(record);
    if (piece == nullptr)
        return 0;
    // Counts the earlier records of the same style and piece number. RecordAt turns the result
    // back into the record, and StepSlotSize adds 1 to it for the next size.
    int n = 0;
    for (int i = 0; i < record; ++i)
        if (const PieceRecord* other = PieceAt(i); other != nullptr &&
                                                   other->styleIndex == piece->styleIndex &&
                                                   other->pieceNumber == piece->pieceNumber)
            ++n;
    return n;
}

namespace {

using EntryKey = std::pair<int, int>;  // style, piece number

EntryKey KeyOf(const PieceRecord* piece) { return {piece->styleIndex, piece->pieceNumber}; }

// The told count when the rows last followed the table.
std::size_t& SyncedAt()
{
    static std::size_t count = 0;
    return count;
}

// The rows follow the table first when the model told of new rows since they last did.
void SyncPieceBarIfStale()
{
    const platform::ChangeChannel& channel = platform::Changes();
    if (platform::Told(channel.ToldSince(SyncedAt()), kMarkerPieceBarChanged, 0))
        SyncPieceBar();
}

}  // namespace

void SyncPieceBar()
{
    // The told count is noted before the records are read, so a change told during the rebuild
    // still counts as new and leads to another one.
    SyncedAt() = platform::Changes().ToldCount();
    std::vector<PieceBarEntry>& table = PieceBar().PieceBarTable;
    // The records shown, grouped by piece in the order the table first names them.
    std::map<EntryKey, std::vector<int>> groups;
    std::vector<EntryKey> order;
    std::map<const PieceRecord*, int> indexOf;
    for (int i = 0; i < Marker().Pieces.count; ++i) {
        const PieceRecord* piece = PieceAt(i);
        if (!Shown(piece))
            continue;
        // Maps the address of each shown record to its present index. It doubles as the test
        // whether a remembered record is still in the marker.
        indexOf[piece] = i;
        std::vector<int>& group = groups[KeyOf(piece)];
        // An empty group means its key is met for the first time, so each key enters the order
        // once.
        if (group.empty())
            order.push_back(KeyOf(piece));
        group.push_back(i);
    }
    // Each row takes the group its records are in: first the rows whose piece is still
    // theirs, then the others (renumbered styles) where most of their records went.
    std::vector<std::optional<EntryKey>> claimed(table.size());
    std::set<EntryKey> taken;
    // Counts how many of a row's remembered records now stand under a key. The remembered pointers
    // may belong to records that have left, so they are compared as addresses and read only after
    // indexOf has found them. Keep it that way.
    const auto membersIn = [&](const PieceBarEntry& e, const EntryKey& key) {
        int n = 0;
        for (const PieceRecord* member : e.members)
            if (const auto at = indexOf.find(member); at != indexOf.end() && KeyOf(at->first) == key)
                ++n;
        return n;
    };
    for (std::size_t k = 0; k < table.size(); ++k) {
        const EntryKey own{table[k].style, table[k].piece};
        // The member test matters when numbers were exchanged: a key that still exists but now
        // names entirely different records is not the same piece, and the row goes on to the
        // second pass.
        if (!taken.contains(own) && groups.contains(own) && membersIn(table[k], own) > 0) {
            claimed[k] = own;
            taken.insert(own);
        }
    }
    for (std::size_t k = 0; k < table.size(); ++k) {
        if (claimed[k])
            continue;
        // Takes the free key that holds most of the row's records. If 3 of 5 went to style 2 and 2
        // to style 3, the row follows style 2, or style 3 when 2 is already taken. A tie goes to
        // the key met first, and a row with no record left stays unclaimed.
        std::optional<EntryKey> best;
        int most = 0;
        for (const PieceRecord* member : table[k].members)
            if (const auto at = indexOf.find(member); at != indexOf.end()) {
                const EntryKey key = KeyOf(at->first);
                if (const int n = membersIn(table[k], key); n > most && !taken.contains(key)) {
                    best = key;
                    most = n;
                }
            }
        if (best) {
            claimed[k] = best;
            taken.insert(*best);
        }
    }
    std::vector<PieceBarEntry> next;
    const auto fill = [&](PieceBarEntry e, const EntryKey& key) {
        const std::vector<int>& group = groups[key];
        e.style = key.first;
        e.piece = key.second;
        e.count = static_cast<int>(group.size());
        e.members.clear();
        for (int i : group)
            e.members.push_back(PieceAt(i));
        // A row whose record left shows the piece's first.
        const auto at = e.shown != nullptr ? indexOf.find(e.shown) : indexOf.end();
        // The size on view is found again by its record and not by its index, which may have
        // shifted. If it left the marker or moved to another piece, the row falls back to the
        // first record of its group, which is never empty.
        e.current = at != indexOf.end() && KeyOf(at->first) == key ? at->second : group.front();
        e.shown = PieceAt(e.current);
        next.push_back(std::move(e));
    };
    // Claimed rows keep their order, so an arrangement made by dragging outlives a rebuild;
    // unclaimed rows are dropped.
    for (std::size_t k = 0; k < table.size(); ++k)
        if (claimed[k])
            fill(table[k], *claimed[k]);
    // Pieces without a row are added behind the others in table order until kMaxPieceBarEntries
    // rows are reached. The limit holds back new rows only.
    for (const EntryKey& key : order)
        if (!taken.contains(key) && static_cast<int>(next.size()) < kMaxPieceBarEntries)
            fill(PieceBarEntry{}, key);
    table = std::move(next);
}

void RebuildPieceBar()
{
    // Clearing the rows first leaves SyncPieceBar nothing to claim, so the bar comes back in the
    // order of the piece table and any size chosen in it is forgotten.
    PieceBar().PieceBarTable.clear();
    PieceBar().PieceBarFirstVisible = 0;
    SyncPieceBar();
}

void SetEntryCurrent(int entry, int k)
{
    std::vector<PieceBarEntry>& table = PieceBar().PieceBarTable;
    if (entry < 0 || entry >= static_cast<int>(table.size()))
        return;
    // The index and the pointer to the record on view are written together: drawing uses the
    // index, and SyncPieceBar uses the pointer to find the record after the table has changed.
    PieceBarEntry& e = table[static_cast<std::size_t>(entry)];
    const int record = RecordAt(e, k);
    e.current = record >= 0 ? record : (Marker().Pieces.count > 0 ? 0 : -1);
    e.shown = PieceAt(e.current);
    InvalidateSlot(SlotOfEntry(entry));
}

void StepSlotSize(int slot)
{
    const int entry = EntryOfSlot(slot);
    const int record = CurrentRecordOfEntry(entry);
    if (record < 0)
        return;
    const int k = PositionInEntry(record);
    // Steps to the next size and wraps round: in a row of 3, position 2 goes back to 0.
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
    // Shift on a plain piece selects its whole size, provided the selected index is this record or
    // -1. In other cases Shift acts like Ctrl and switches just this piece on or off, as it does
    // for a block or a composite.
    if ((flags & platform::MK_SHIFT) && plain(piece) && (selected == record || selected == -1)) {
        // Every plain record of the style and size, and nothing else.
        for (int i = 0; i < Marker().Pieces.count; ++i) {
            PieceRecord* other = PieceAt(i);
            other->selected =
                plain(other) && other->styleIndex == piece->styleIndex && other->sizeIndex == piece->sizeIndex
                    ? 1
                    : 0;
        }
        // Other rows may have changed their selection as well, so all slots are repainted and not
        // only the pressed one.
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
    // The information windows that show and the pieces list follow the selection.
    for (platform::Window* w : {ClassicLayer().PartWindow, ClassicLayer().AllSizesWindow})
        if (auto* info = dynamic_cast<platform::Dialog*>(w); info != nullptr && info->IsWindowVisible())
            info->OnInitDialog();
    if (CMainFrame* frame = MainFrame())
        frame->RefreshPieceListDock(1);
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
    // The row is set to the size of this record before the slot is pressed, because PressSlot
    // selects whatever the slot has on view.
    SetEntryCurrent(entry, PositionInEntry(record));
    PieceBarState& b = PieceBar();
    if (SlotOfEntry(entry) < 0) {
        const int count = static_cast<int>(b.PieceBarTable.size());
        // Aims at the third slot from the left: row 10 of 30 with 8 slots gives a first row of 8.
        // Near the end the other bound wins: of 12 rows it allows 5, which UpdatePartsScroll then
        // cuts to 4.
        b.PieceBarFirstVisible = std::max(0, std::min(count - VisibleSlotCount() + 1, entry - 2));
        UpdatePartsScroll();
        for (const auto& slot : b.slots)
            if (slot)
                slot->Invalidate(true);
    }
    // With no room for a whole slot the row has no slot even after the scroll, and the piece is
    // then not selected here.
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

// The sign of an argument chooses the work. A negative bar recomputes the extents and repaints the
// bar but leaves the spread alone; a negative spread renews its scrolling, a positive one repaints
// it. Zero skips the part concerned.
void RefreshMarkerWindows(int bar, int spread, int list)
{
    const ClassicLayerState& s = ClassicLayer();
    if (list != 0)
        if (CMainFrame* frame = MainFrame())
            frame->RefreshPieceListDock(0);
    if (bar < 0)
        RecomputeMaxPieceExtents();
    if (bar != 0) {
        if (s.PartsWindow != nullptr && WindowLayout().PieceBarShown) {
            s.PartsWindow->Invalidate(true);
            for (const auto& slot : PieceBar().slots)
                if (slot)
                    slot->Invalidate(true);
        } else {
            // While the bar is hidden there is nothing to repaint, and the placed copies are
            // counted here instead.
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
    SyncPieceBarIfStale();
    PieceBarState& b = PieceBar();
    platform::Window* parts = ClassicLayer().PartsWindow;
    if (parts == nullptr)
        return;
    const int v = VisibleSlotCount(), count = static_cast<int>(b.PieceBarTable.size());
    // Needed after rows were dropped or the window grew. With 12 rows, 8 slots and a first row of
    // 7 the bar goes back to 4, so that no slot stays empty while rows are hidden at the left.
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
    // The windows are made once and owned by the state; a later call, as after a change of slot
    // size, just moves and shows those that exist.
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

// Has to run before CreatePieceBarSlots, which asks for a window by the name "part" and casts it
// to PartSlotWindow to give it its place.
void RegisterPieceBarClasses()
{
    platform::WindowClass parts;
    parts.name = "parts";
    parts.cursor = platform::Cursor::Arrow;
    parts.make = [] { return std::make_unique<PartsWindowImpl>(); };
    platform::RegisterWindowClass(std::move(parts));
    platform::WindowClass part;
    part.name = "part";
    part.cursor = platform::Cursor::Arrow;
    part.make = [] { return std::make_unique<PartSlotWindow>(); };
    platform::RegisterWindowClass(std::move(part));
}

// State of the row drag between BeginBarDrag and EndBarDrag: the frame at its starting place, the
// start and last mouse positions in pixels of the parts window, the record, and whether the frame
// is on the screen.
BarColumnDrag& BarDrag()
{
    static BarColumnDrag state;
    return state;
}
VELMORA_STATE_STRUCT(Tools, BarDrag);

namespace {

void DrawBarDragRect(int offset)
{
    platform::Window* parts = ClassicLayer().PartsWindow;
    if (parts == nullptr)
        return;
    std::unique_ptr<platform::DC> dc = parts->GetDC();
    if (!dc)
        return;
    platform::Rect r = BarDrag().rect;
    r.left += offset;
    r.right += offset;
    // Drawn by inverting, so a second call with the same offset takes the frame off again. The
    // callers keep shown in step with this; one call too many or too few leaves a stray frame.
    DrawDottedXorRect(*dc, r);
}

}  // namespace

void BeginBarDrag(platform::Window* slotWindow, int x, int piece)
{
    BarColumnDrag& d = BarDrag();
    if (slotWindow == nullptr)
        return;
    const platform::Rect slot = slotWindow->GetWindowRect();
    // One pixel is taken off the right and the bottom so that the frame lies inside the slot.
    d.rect = {slot.left, slot.top, slot.right - 1, slot.bottom - 1};
    d.startX = d.lastX = slot.left + x;
    d.piece = piece;
    DrawBarDragRect(0);
    d.shown = true;
}

void TrackBarDrag(int x)
{
    BarColumnDrag& d = BarDrag();
    platform::Window* parts = ClassicLayer().PartsWindow;
    // The old frame goes before any scrolling. Once the bar was repainted under it, drawing it
    // again would add a frame instead of removing one.
    if (d.shown)
        DrawBarDragRect(d.lastX - d.startX);
    d.shown = false;
    if (parts != nullptr) {
        const int width = parts->GetClientRect().Width();
        const int offset = x - d.startX;
        // Each move that pushes the frame past an end scrolls by one row. A frame starting at 160
        // and dragged from 190 to 20 would begin at -10, so the bar scrolls left.
        if (d.rect.left + offset < 0 || d.rect.right + offset > width) {
            parts->OnScroll(false, d.rect.left + offset < 0 ? platform::SB_LINELEFT : platform::SB_LINERIGHT,
                            0);
            // The scrolled slots are painted at once, so that the new frame is drawn over the
            // final picture and not painted over later.
            parts->UpdateWindow();
        }
    }
    d.lastX = x;
    DrawBarDragRect(d.lastX - d.startX);
    d.shown = true;
}

// The target is the row's place after it has been taken out. Rows and marker records are put in
// the same order, so every record index held elsewhere must be looked up again afterwards.
void MovePieceBarRow(int from, int to)
{
    std::vector<PieceBarEntry>& table = PieceBar().PieceBarTable;
    const int n = static_cast<int>(table.size());
    if (from < 0 || to < 0 || from >= n || to >= n || from == to)
        return;
    const PieceBarEntry moved = table[static_cast<std::size_t>(from)];
    table.erase(table.begin() + from);
    table.insert(table.begin() + to, moved);
    // The piece table in the bar's order: each row's records (all sizes) in their order,
    // then every other record in its order.
    MarkerState& m = Marker();
    // The rows' current indices refer to the old order, so the records behind them are remembered
    // now and found again at the end.
    std::vector<PieceRecord*> current;
    for (PieceBarEntry& e : table)
        current.push_back(PieceAt(e.current));
    std::vector<int> order;
    std::vector<char> taken(static_cast<std::size_t>(m.Pieces.count), 0);
    for (const PieceBarEntry& e : table)
        for (int i = 0; i < m.Pieces.count; ++i)
            if (!taken[static_cast<std::size_t>(i)] && SameEntry(e, PieceAt(i))) {
                taken[static_cast<std::size_t>(i)] = 1;
                order.push_back(i);
            }
    for (int i = 0; i < m.Pieces.count; ++i)
        if (!taken[static_cast<std::size_t>(i)])
            order.push_back(i);
    // Both arrays are copied in the new order before either is written, since writing in place
    // would overwrite entries still to be read. They must stay parallel. For two pieces at 0, 1
    // and 2, 3 with the second moved to the front, the order is 2, 3, 0, 1.
    std::vector<PieceRecord*> handles, locked;
    for (int i : order) {
        handles.push_back(m.Pieces.handles[static_cast<std::size_t>(i)]);
        locked.push_back(m.Pieces.lockedPointers[static_cast<std::size_t>(i)]);
    }
    for (std::size_t k = 0; k < order.size(); ++k) {
        m.Pieces.handles[k] = handles[k];
        m.Pieces.lockedPointers[k] = locked[k];
    }
    for (std::size_t k = 0; k < table.size(); ++k)
        for (int i = 0; i < m.Pieces.count; ++i)
            if (PieceAt(i) == current[k])
                table[k].current = i;
}

int EndBarDrag(int drop)
{
    BarColumnDrag& d = BarDrag();
    // The frame is removed first on every path, so an abandoned drag also leaves a clean screen.
    if (d.shown)
        DrawBarDragRect(d.lastX - d.startX);
    d.shown = false;
    const ClassicLayerState& s = ClassicLayer();
    if (!drop || s.PartsWindow == nullptr || s.PieceBarSlotSize <= 0)
        return 0;
    // The left edge of the frame decides, not the mouse. A frame from 160 dragged from 190 to 430
    // has its corner at 400, which with slots of 80 is slot 5.
    const int corner = d.rect.left + d.lastX - d.startX;
    if (corner < 0)
        return 0;
    const int slot = corner / s.PieceBarSlotSize;
    int c = EntryOfSlot(std::min(slot, VisibleSlotCount()));
    // A drop beyond the last piece counts as a drop on the last row.
    if (c < 0)
        c = static_cast<int>(PieceBar().PieceBarTable.size()) - 1;
    const int i = FindPieceBarEntry(d.piece);
    if (c < 0 || i < 0)
        return 0;
    // The row lands just behind the one under the corner, whichever way it moved. To the right,
    // taking the row out already shifts the others: row 1 dropped on 4 gets place 4. To the left 1
    // must be added: row 6 dropped on 2 gets place 3, and row 3 dropped on 2 stays where it is.
    if (c < i)
        ++c;
    if (i == c)
        return 0;
    // The record is held by pointer across the move, because its index in the drag state belongs
    // to the old order; FindPieceIndex gives the new one.
    const PieceRecord* moved = PieceAt(d.piece);
    MovePieceBarRow(i, c);
    SelectOnlyPiece(FindPieceIndex(moved), 0);
    s.PartsWindow->Invalidate(true);
    SetNestingWorldStale(1);
    Marker().MarkerModified = 1;
    return 1;
}

}  // namespace laymor
