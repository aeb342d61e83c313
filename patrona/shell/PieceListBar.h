#pragma once
// The piece list bar: a docked four-column list of the piece groups (name, code,
// material, quantity), one row per pieces-bar cell. A click selects and shows a
// piece, Shift and Ctrl act as on the pieces bar; its context menu sorts the pieces by
// a column (reordering the design) or gives every piece one column's value.

#include <string>
#include <vector>

#include "patrona/shell/ProgramWindows.h"
#include "platform/dockbar.h"

constexpr int PieceListGridId = 4705;
constexpr int PieceListBarId = 133;
enum PieceListCommand {
    PieceListSortAscending = 770,
    PieceListSortDescending = 771,
    PieceListEqualAll = 772
};

class CPat_list : public platform::DockingBar {
public:
    bool Create(platform::Window* frame);
    // Refills the rows from the pieces.
    void Refresh();
    // Selects the row of a cell (nothing for a negative cell).
    void SelectPiece(int cell);
    void SelectRow(int row);
    // A row (1 = the first piece) clicked with MK_SHIFT / MK_CONTROL flags.
    void ClickRow(int row, unsigned flags);
    // The context menu at a cell; its chosen command runs on that cell.
    void ContextMenuAt(int row, int col, platform::Point pt);
    // Sorts the pieces by a column (1 name, 2 code, 3 material, 4 quantity) as one undo step.
    void SortByColumn(int col, bool descending);
    // Every piece takes the value of the cell (row, col) as one undo step.
    void GiveAllSameValue(int row, int col);

    // The rows as shown, header first: columns separated by tabs.
    std::vector<std::string> RowTexts() const;
    int CurrentRow() const { return m_currentRow; }
    int CurrentCol() const { return m_currentCol; }

    bool OnCommand(int id, int code) override;
    void OnSize(int cx, int cy) override;

private:
    platform::Window* Grid() const;
    int m_currentRow = -1;
    int m_currentCol = 1;
    bool m_refreshing = false;
};

// The quantity label of a group head: "q", "q (m)" for materialised groups, with "# "
// in front when the head is selected.
std::string QuantityLabel(int headIndex);
