/*
 * Shows the pieces as a grid list in a docked bar and turns clicks, sorting and menu commands on
 * its rows into changes of the design. Refresh builds one row per group head below a header row,
 * so a group with ordinal n stands on row n + 1, and the other methods convert with that offset.
 * Grid messages enter through OnCommand, which passes them to ClickRow or ContextMenuAt; the flag
 * m_refreshing keeps selections made by the bar itself from coming back as clicks. Sorting and
 * equalising each record one undo step and refill both this list and the pieces bar.
 */
#include "patrona/shell/PieceListBar.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "patrona/canvas/PieceSnap.h"
#include "patrona/designfile/PieceListUndoOps.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/shell/ContextMenus.h"
#include "patrona/shell/PiecesBar.h"
#include "platform/keys.h"

namespace {

CPieceArray* Pieces() { return Design().PieceArray.get(); }

// The grid's columns and the attribute kind each one sets.
int KindOfColumn(int col)
{
    switch (col) {
    case 1: return ColumnName;
    case 2: return ColumnCode;
    case 3: return ColumnMaterial;
    case 4: return ColumnQuantity;
    default: return 0;
    }
}

std::string CellText(int headIndex, int col)
{
    Celement* p = Pieces()->GetAt(headIndex);
    switch (col) {
    case 1: return p->GetName();
    case 2: return p->GetCode();
    case 3: return p->GetMaterial();
    case 4: return QuantityLabel(headIndex);
    default: return {};
    }
}

bool IsNumber(const std::string& s, double& v)
{
    if (s.empty())
        return false;
    // The whole text has to be consumed, so "12" is a number but "12a" and "4 (4)" are not.
    char* end = nullptr;
    v = std::strtod(s.c_str(), &end);
    return end && *end == '\0';
}

// Numbers before texts, numbers by value, texts without regard to case.
bool LessCell(const std::string& a, const std::string& b)
{
    double x = 0, y = 0;
    const bool na = IsNumber(a, x), nb = IsNumber(b, y);
    if (na && nb)
        return x < y;
    // With one number and one text, a comes first exactly when it is the number, so 9, 10, Arm is
    // an ascending order.
    if (na != nb)
        return na;
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char c, char d) {
        return std::tolower(static_cast<unsigned char>(c)) < std::tolower(static_cast<unsigned char>(d));
    });
}

std::string Joined(const std::vector<std::string>& cells)
{
    std::string s;
    for (size_t i = 0; i < cells.size(); ++i)
        s += (i ? "\t" : "") + cells[i];
    return s;
}

}  // namespace

std::string QuantityLabel(int headIndex)
{
    CPieceArray* a = Pieces();
    Celement* head = a ? a->GetAt(headIndex) : nullptr;
    if (!head)
        return {};
    const int q = head->GetQuantity() == -1 ? 0 : head->GetQuantity();
    // The group is the head and the pieces right after it whose quantity is 0; it ends at the next
    // piece with another quantity. Quantities -4, 0, 0, 0, 2 give m = 4 and the label "4 (4)" for
    // the head at 0, and plain "2" for the one at 4.
    int m = 1;
    const int limit = a->GetCount(1);
    while (headIndex + m < limit && a->GetAt(headIndex + m) && a->GetAt(headIndex + m)->GetQuantity() == 0)
        ++m;
    char text[48];
    const char* mark = head->IsSelected() ? "# " : "";
    if (m > 1)
        std::snprintf(text, sizeof text, "%s%d (%d)", mark, -q, m);
    else
        std::snprintf(text, sizeof text, "%s%d", mark, std::abs(q));
    return text;
}

bool CPat_list::Create(platform::Window* frame)
{
    platform::DialogTemplate t;
    t.caption = "Pieces";
    t.rect = {0, 0, 260, 220};
    t.controls.push_back({PieceListGridId, platform::ControlKind::Grid, "CPiecListGrid", {0, 0, 260, 220}});
    if (!CreateBar(t, frame, PieceListBarId, Side::Left))
        return false;
    Refresh();
    return true;
}

platform::Window* CPat_list::Grid() const { return GetDlgItem(PieceListGridId); }

std::vector<std::string> CPat_list::RowTexts() const
{
    std::vector<std::string> rows;
    if (platform::Window* g = Grid())
        for (int i = 0; i < g->GetCount(); ++i)
            rows.push_back(g->GetItemText(i));
    return rows;
}

void CPat_list::Refresh()
{
    platform::Window* g = Grid();
    if (!g)
        return;
    std::vector<std::string> rows;
    rows.push_back(Joined({platform::ResText(61407), platform::ResText(61406), platform::ResText(61408),
                           platform::ResText(61409)}));
    CPieceArray* a = Pieces();
    const int n = a ? a->GetCount(1) : 0;
    for (int i = 0; i < n; ++i) {
        Celement* p = a->GetAt(i);
        // Pieces of quantity 0 belong to the group of a head before them and get no row. ClickRow
        // maps rows back through GetGroupHeadByOrdinal, so what is skipped here has to agree with
        // that numbering.
        if (!p || p->IsTemplate() || p->GetQuantity() == 0)
            continue;
        rows.push_back(Joined({CellText(i, 1), CellText(i, 2), CellText(i, 3), CellText(i, 4)}));
    }
    // Filling and selecting may notify the bar of a changed selection; without the flag OnCommand
    // would take that for a click, and ClickRow would call Refresh again.
    m_refreshing = true;
    g->SetItems(std::move(rows));
    const int current = GetCurrentPieceIndex();
    if (current >= 0 && current < n)
        g->SetCurSel(GetGroupOrdinal(current) + 1);
    m_refreshing = false;
}

void CPat_list::SelectRow(int row)
{
    platform::Window* g = Grid();
    if (!g || row < 0 || row >= g->GetCount())
        return;
    m_refreshing = true;
    g->SetCurSel(row);
    m_refreshing = false;
    // The menu commands act on m_currentRow, which Refresh leaves alone even where it moves the
    // grid's selection.
    m_currentRow = row;
}

void CPat_list::SelectPiece(int cell)
{
    if (cell >= 0)
        SelectRow(cell + 1);
}

void CPat_list::ClickRow(int row, unsigned flags)
{
    platform::Window* g = Grid();
    if (!g || row < 1 || row >= g->GetCount())
        return;
    SelectRow(row);
    const int index = GetGroupHeadByOrdinal(row - 1);
    if (index < 0 || index >= Pieces()->GetCount(1))
        return;
    // A Ctrl or Shift click can leave another piece current than the one clicked; grid selection
    // and m_currentRow then go to the row of that piece.
    auto reselectCurrent = [&] {
        const int current = GetCurrentPieceIndex();
        if (current >= 0 && GetGroupOrdinal(current) + 1 != row)
            SelectRow(GetGroupOrdinal(current) + 1);
    };
    // Ctrl is tested first, so Ctrl with Shift also lands here and just changes the argument from
    // 0 to 1.
    if (flags & platform::MK_CONTROL) {
        ChangeGroupCopies(row - 1, (flags & platform::MK_SHIFT) ? 1 : 0);
        Refresh();
        reselectCurrent();
    } else if (flags & platform::MK_SHIFT) {
        SelectPieceGroup(index, 1);
        Refresh();
        reselectCurrent();
    } else {
        SelectPieceGroup(index, 0);
        Celement* piece = Pieces()->GetAt(index);
        if (piece->IsOnBoard()) {
            ActivatePiece(index, 1, 0, 0);
        } else {
            // A piece that is not on the board is brought there while no piece is active, and
            // becomes active afterwards.
            ActivatePiece(-1, 0, 0, 0);
            BringPieceToBoardInStep(index);
            ActivatePiece(index, 0, 0, 0);
        }
        Refresh();
        SelectRow(row);
    }
    RefreshPiecesBar();
}

void CPat_list::SortByColumn(int col, bool descending)
{
    if (col < 1 || col > 4)
        return;
    std::vector<Celement*> listed = ListedPieces();
    std::vector<std::string> keys;
    // The quantity key is the bare number, since a label such as "10 (2)" is no number to LessCell
    // and would sort as text before "4 (4)".
    for (Celement* p : listed)
        keys.push_back(col == 4 ? std::to_string(std::abs(p->GetQuantity() == -1 ? 0 : p->GetQuantity()))
                                : CellText(Pieces()->IndexOfExact(p), col));
    std::vector<int> order(listed.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    // Descending swaps the arguments instead of reversing the result, so equal keys keep their
    // order both ways: keys 4, 2, 4 give 1, 0, 2 ascending and 0, 2, 1 descending.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return descending ? LessCell(keys[size_t(b)], keys[size_t(a)])
                          : LessCell(keys[size_t(a)], keys[size_t(b)]);
    });
    Design().DocumentModified = 1;
    GetUndoManager()->BeginStep(unsigned(StepPieceOrder), 1);
    GetUndoManager()->AddOp(std::make_unique<CUndoSort>(order));
    ApplyPieceOrder(order);
    GetUndoManager()->EndStep();
    Refresh();
    RefreshPiecesBar();
}

void CPat_list::GiveAllSameValue(int row, int col)
{
    platform::Window* g = Grid();
    const int kind = KindOfColumn(col);
    if (!g || row < 1 || row >= g->GetCount() || kind == 0)
        return;
    const int head = GetGroupHeadByOrdinal(row - 1);
    if (head < 0)
        return;
    std::string value = CellText(head, col);
    if (col == 4) {
        // The label's number: "# 4 (4)" gives 4.
        const size_t digit = value.find_first_of("-0123456789");
        value = digit == std::string::npos ? "0" : std::to_string(std::atoi(value.c_str() + digit));
    }
    Design().DocumentModified = 1;
    GetUndoManager()->BeginStep(unsigned(StepPieceOrder), 1);
    // The old texts are collected before the loop overwrites them; undo needs them.
    GetUndoManager()->AddOp(std::make_unique<CUndoEqualAll>(CUndoEqualAll::CurrentTexts(kind), kind));
    CPieceArray* a = Pieces();
    // Pieces of quantity 0, which have no row of their own, take the value too; templates are left
    // out.
    for (int i = 0; i < a->GetSize(); ++i)
        if (Celement* p = a->GetAt(i); p && !p->IsTemplate())
            SetPieceListText(*p, kind, value);
    Refresh();
    RefreshPiecesBar();
    GetUndoManager()->EndStep();
}

void CPat_list::ContextMenuAt(int row, int col, platform::Point pt)
{
    if (row < 1)
        return;
    // Row and column are stored before the menu opens because OnCommand reads them when it runs
    // the chosen command.
    m_currentRow = row;
    m_currentCol = std::max(1, col);
    std::vector<platform::MenuItem> menu;
    std::vector<platform::MenuItem> items = GetContextMenu(16, menu, false);
    for (platform::MenuItem& m : items)
        if (m.id != 0)
            m.disabled = !(m.id == PieceListSortAscending || m.id == PieceListSortDescending ||
                           (m.id == PieceListEqualAll && col != 4));
    platform::Window* g = Grid();
    const int id = platform::TrackPopupMenu(items, g ? *g : static_cast<platform::Window&>(*this), pt);
    if (id != 0)
        OnCommand(id, platform::BN_CLICKED);
}

bool CPat_list::OnCommand(int id, int code)
{
    switch (id) {
    case PieceListSortAscending: SortByColumn(m_currentCol, false); return true;
    case PieceListSortDescending: SortByColumn(m_currentCol, true); return true;
    case PieceListEqualAll: GiveAllSameValue(m_currentRow, m_currentCol); return true;
    case PieceListGridId:
        if (platform::Window* g = Grid()) {
            // The grid counts columns from 0 and the bar from 1, hence the + 1 for the menu.
            if (code == platform::LBN_SELCHANGE && !m_refreshing)
                ClickRow(g->GetCurSel(), platform::HeldKeyModifiers());
            else if (code == platform::GN_CONTEXTMENU)
                ContextMenuAt(g->LastCellClick().row, g->LastCellClick().col + 1, g->LastCellClick().pt);
        }
        return true;
    default: return DockingBar::OnCommand(id, code);
    }
}

void CPat_list::OnSize(int cx, int cy)
{
    if (platform::Window* g = Grid())
        g->MoveWindow({0, 0, cx, cy}, true);
}
