// The nesting queue's table: one row per marker file to nest, with its figures, the job's
// length, width, algorithm and time, and its output name (columns of laymor/nesting/
// NestQueue.h). Row 0 is the header row, column 0 the row numbers; the last row is always
// the empty trailing row that takes new files. It knows nothing of nesting: the queue
// window reads and writes its cells.
#pragma once

#include <string>
#include <vector>

#include "laymor/nesting/NestQueue.h"
#include "platform/grid.h"

namespace laymor {

// The context menu's commands (popup "Nest" of menu 322).
enum NestGridCommand : int {
    CmdNestCopy = 5305,
    CmdNestPaste = 5306,
    CmdNestDelete = 5307,
    CmdNestAdd = 5308,
    CmdNestEqualAll = 5430,
};

class CNestBatchGrid : public platform::CellGrid {
public:
    CNestBatchGrid();

    // The window that owns the grid's messages and file dialogs.
    void SetOwner(platform::Window* owner) { m_owner = owner; }

    void SetHeaders();
    void SetRowStyles(int first, int last);
    // r < 0: every row's styles, bad algorithms become Vorel; r > 0: row r's styles and
    // Vorel; r = 0: every row's styles and Vorel.
    void CheckAlgorithms(int r);
    // A trailing row that got a File gets a new empty row after it: 1 when one was added.
    int EnsureTrailingRow(int r);
    void SetGridFont();
    // The description check of a marker file, with its messages; the row of an unreadable
    // file (when given) leaves the list.
    int ReadMarkerDescription(const std::string& path, int row = -1);
    const MarkerDescription& Description() const { return m_description; }
    void FillMarkerColumns(int row);
    void RenameOutputFile(int row);
    void CommitPendingEdit();

    // File choice and rows.
    void BrowseForFiles(int row, int col);
    void InsertFiles(const std::vector<std::string>& paths, int row, int col);
    void CopyCells();
    void PasteRows();
    void DeleteFromList();
    void AddToList();
    void EqualAll();
    // The context menu at a right click on a cell (client point of the control).
    void ContextMenu(int row, int col, platform::Point pt);
    // A command of the context menu.
    bool OnGridCommand(int id);

    // The table as the queue file keeps it, and back.
    QueueTable Table() const;
    void SetTable(const QueueTable& table);
    // The cell as a number (0 for none).
    double NumberAt(int row, int col) const;

    // The row whose number equals the last row (the trailing row).
    int TrailingRow() const { return GetRowCount(); }

protected:
    bool OnLButtonDblClkRowCol(int row, int col) override;
    void OnEndEditing(int row, int col) override;
    void OnModifyCell(int row, int col) override;
    bool ProcessKeys(int vk, unsigned flags) override;
    bool OnMoveRows(int first, int last, int to) override;

private:
    void StartRow(int row, const std::string& path);
    void Message(int id, const std::string& path = std::string());
    void Renumber();
    MarkerDescription m_description;
    int m_pendingEdit = 0;
    bool m_inChange = false;
    int m_menuCol = -1;
    platform::Window* m_owner = nullptr;
};

// The message of a rejected marker file, with its id (61410-61412), or 0 for none.
int DescriptionMessageId(DescriptionCheck check);

}  // namespace laymor
