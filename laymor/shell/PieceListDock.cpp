#include "laymor/shell/PieceListDock.h"

#include "laymor/marker/Counting.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/output/PieceLabels.h"
#include "laymor/shell/ClassicLayer.h"
#include "laymor/shell/PieceBar.h"
#include "laymor/shell/WindowLayout.h"
#include "platform/keys.h"

namespace laymor {

namespace {

constexpr int kNameHeader = 61226;
constexpr int kSizeHeader = 61352;
constexpr int kQuantityHeader = 61346;
constexpr int kAttributesHeader = 61408;

std::string Joined(const std::vector<std::string>& cells)
{
    std::string s;
    for (std::size_t i = 0; i < cells.size(); ++i)
        s += (i ? "\t" : "") + cells[i];
    return s;
}

std::string RowText(const PieceRecord* p)
{
    std::string letters;
    GetPieceFlagLetters(p, letters);
    return Joined({GetPieceName(p), GetPieceSizeName(p), std::to_string(GetRemainingCount(p)), letters});
}

// The piece's entry in the bar shows its size, and its box is drawn again when its slot
// is in view; the slot (-1 when not in view).
int ShowSizeInBar(int record)
{
    const int entry = FindPieceBarEntry(record);
    if (entry < 0)
        return -1;
    SetEntryCurrent(entry, PositionInEntry(record));
    const int slot = SlotOfEntry(entry);
    if (slot >= 0 && slot < static_cast<int>(PieceBar().slots.size()) && PieceBar().slots[slot])
        PieceBar().slots[static_cast<std::size_t>(slot)]->Invalidate(true);
    return slot;
}

}  // namespace

CPieceListDock::CPieceListDock(int unused) { (void)unused; }

bool CPieceListDock::CreatePieceListBar(platform::Window* frame)
{
    platform::ResourceScope scope(ClassicLayer().ResourceModule);
    if (!CreateBar(kPieceListTemplate, frame, kPieceListBarId, Side::Bottom))
        return false;
    DockAt(Side::Bottom);
    ShowWindow(platform::SW_HIDE);
    FillPieceList();
    return true;
}

std::vector<std::string> CPieceListDock::RowTexts() const
{
    std::vector<std::string> rows;
    if (platform::Window* g = Grid())
        for (int i = 0; i < g->GetCount(); ++i)
            rows.push_back(g->GetItemText(i));
    return rows;
}

void CPieceListDock::RefreshPieceList(int countsOnly)
{
    if (!countsOnly)
        FillPieceList();
    SyncPieceListSelection();
}

void CPieceListDock::FillPieceList()
{
    platform::Window* g = Grid();
    if (g == nullptr)
        return;
    MarkerState& m = Marker();
    CountAllPlacedInstances(0);
    std::vector<std::string> rows;
    rows.reserve(static_cast<std::size_t>(m.Pieces.count) + 1);
    rows.push_back(Joined({platform::ResText(kNameHeader), platform::ResText(kSizeHeader),
                           platform::ResText(kQuantityHeader), platform::ResText(kAttributesHeader)}));
    for (int i = 0; i < m.Pieces.count; ++i) {
        const PieceRecord* p = m.Pieces.handles[static_cast<std::size_t>(i)];
        rows.push_back(p != nullptr ? RowText(p) : std::string());
    }
    m_refreshing = true;
    g->SetItems(std::move(rows));
    m_refreshing = false;
}

void CPieceListDock::SyncPieceListSelection()
{
    platform::Window* g = Grid();
    if (g == nullptr)
        return;
    m_refreshing = true;
    g->SetSel(-1, false);
    const MarkerState& m = Marker();
    for (int i = 0; i < m.Pieces.count && i + 1 < g->GetCount(); ++i)
        if (const PieceRecord* p = m.Pieces.handles[static_cast<std::size_t>(i)]; p != nullptr && p->selected)
            SelectPieceRow(i + 1);
    m_refreshing = false;
}

void CPieceListDock::SelectPieceRow(int row)
{
    platform::Window* g = Grid();
    if (g == nullptr || row < 0 || row >= g->GetCount())
        return;
    g->SetSel(row, true);
    if (row < g->GetTopIndex() || row > g->GetTopIndex() + 8)
        g->SetTopIndex(row);
}

void CPieceListDock::OnPieceListClick(unsigned keyFlags)
{
    platform::Window* g = Grid();
    if (g == nullptr)
        return;
    const int row = g->GetCurSel();
    if (!(keyFlags & platform::MK_CONTROL) && row > 0) {
        m_refreshing = true;
        g->SetSel(-1, false);
        g->SetSel(row, true);
        m_refreshing = false;
    }
    if (row > 0)
        m_anchorRow = row;
    MarkerState& m = Marker();
    for (int i = 0; i < m.Pieces.count; ++i) {
        PieceRecord* p = m.Pieces.handles[static_cast<std::size_t>(i)];
        if (p != nullptr && p->selected) {
            p->selected = 0;
            RefreshPieceBarEntry(i, 0, 0);
        }
    }
    for (int r : g->GetSelItems()) {
        const int piece = r - 1;
        if (piece < 0 || piece >= m.Pieces.count)
            continue;
        m.Pieces.handles[static_cast<std::size_t>(piece)]->selected = 1;
        EnsureSpreadPieceVisible(piece, 0);
        ShowSizeInBar(piece);
    }
}

void CPieceListDock::OnPieceRowDblClk(int row)
{
    const int piece = row - 1;
    if (piece < 0 || piece >= Marker().Pieces.count)
        return;
    const int slot = ShowSizeInBar(piece);
    if (slot < 0 || slot >= static_cast<int>(PieceBar().slots.size()) || !PieceBar().slots[slot])
        return;
    // The box places the pieces chosen in the bar, as the user's double click on it does.
    platform::MouseEvent e;
    e.kind = platform::MouseEvent::LDblClk;
    e.pt = {2, 2};
    PieceBar().slots[static_cast<std::size_t>(slot)]->OnMouse(e);
}

bool CPieceListDock::OnCommand(int id, int code)
{
    if (id != kPieceListGrid)
        return DockingBar::OnCommand(id, code);
    platform::Window* g = Grid();
    if (g == nullptr || m_refreshing)
        return true;
    if (code == platform::LBN_SELCHANGE)
        OnPieceListClick(platform::HeldKeyModifiers());
    else if (code == platform::LBN_DBLCLK)
        OnPieceRowDblClk(g->GetCurSel());
    return true;
}

void CPieceListDock::OnSize(int cx, int cy)
{
    if (platform::Window* g = Grid())
        g->MoveWindow({0, 0, cx, cy}, true);
}

}  // namespace laymor
