// The grid kit: the cell model of a table shown in a grid control of a dialog.
//
// Rows and columns of text cells with a style each (kind, interior, alignment,
// enabled, font weight, frame), row heights and column widths (width 0 hides a
// column), a current cell with the edit in progress, selected whole rows or a
// selected block of cells, undo recording with named steps, the cell clipboard,
// and the notifications a derived table overrides. It shows itself in a grid
// control (one line per row, cells separated by tabs; row 0 holds the titles) and
// takes the user's clicks, typing and keys from there or from a test.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/ui.h"

namespace platform {

class CellGrid {
public:
    // The items a drop list or colour list cell offers; a colour list has a swatch per
    // item.
    struct Choices {
        std::vector<std::string> items;
        std::vector<Color> swatches;
    };
    // A drop list cell holds the chosen item's text, a colour list cell the chosen
    // item's index in decimal (and shows its swatch); a radio cell holds "0" while its
    // button is set and "-1" while it is not.
    enum class CellKind { Header, PushButton, Edit, CheckBox, Static, DropList, ColourList, Radio };
    enum class Frame { None, Raised, Sunken };
    struct CellStyle {
        CellStyle(CellKind k = CellKind::Edit, Color in = RGB(255, 255, 255), bool centre = false)
            : kind(k), interior(in), centred(centre)
        {}
        CellKind kind = CellKind::Edit;
        Color interior = RGB(255, 255, 255);
        bool centred = false;
        bool enabled = true;
        bool bold = false;
        Frame frame = Frame::None;
        bool spin = false;                       // an edit cell with spin buttons
        std::string label;                       // the text beside a check box or radio button
        std::shared_ptr<const Choices> choices;  // the items of a drop list or colour list
        friend bool operator==(const CellStyle&, const CellStyle&) = default;
    };
    // A block of cells, first and last row and column included.
    struct Range {
        int top = 0, left = 0, bottom = -1, right = -1;
        bool IsEmpty() const { return bottom < top || right < left; }
        friend bool operator==(const Range&, const Range&) = default;
    };

    CellGrid();
    virtual ~CellGrid();
    CellGrid(const CellGrid&) = delete;
    CellGrid& operator=(const CellGrid&) = delete;

    // Shows the table in a grid control (it replaces a placeholder control).
    void Attach(Window* control);
    Window* Control() const { return m_pControl; }
    // The table a grid control shows, or null; the drop-down list of a cell as the
    // control shows it (null: the cell is typed into), for the control's backend.
    static const CellGrid* ShownIn(const Window& control);
    std::shared_ptr<const Choices> ShownChoices(int row, int shownCol) const;
    // Whether a cell as the control shows it is an edit cell with spin buttons.
    bool ShownSpin(int row, int shownCol) const;
    // Whether a cell as the control shows it is a check box or radio button that a click
    // sets.
    bool ShownClickSets(int row, int shownCol) const;
    // Whether the user may change a cell as the control shows it (a title, static or
    // button cell opens no editor).
    bool ShownEditable(int row, int shownCol) const;
    // Whether a cell as the control shows it is drawn centred in its column.
    bool ShownCentred(int row, int shownCol) const;
    // Whether the control tells which cell the user made current, not only its row (a
    // table whose cells are chosen one by one).
    void SetCellsChosen(bool on) { m_cellsChosen = on; }
    bool CellsChosen() const { return m_cellsChosen; }
    // Defers showing changes until the lock is released (for many changes at once).
    void LockUpdate(bool lock);

    // Rows and columns, title row 0 and title column not counted.
    int GetRowCount() const { return static_cast<int>(m_cells.size()) - 1; }
    int GetColCount() const { return m_colCount; }
    void SetRowCount(int rows);
    void SetColCount(int cols);
    // Columns after the last one that carry data but are never shown.
    void SetHiddenColCount(int cols);
    // Inserts count rows before row (row count + 1 appends).
    void InsertRows(int row, int count);
    void RemoveRows(int from, int to);
    // Moves rows first..last (cells and heights; the current cell and the selection go
    // with them) so that the first of them stands at row `to`.
    void MoveRows(int first, int last, int to);
    // Whether the user may drag whole rows to another place (the control offers it).
    void SetRowsMovable(bool on);
    bool AreRowsMovable() const { return m_rowsMovable; }
    // Whether the user may drag a row out of the grid onto another window (the control
    // offers it while rows are not movable); the table runs the drag (OnDragRowOut).
    void SetRowsDraggable(bool on);
    bool AreRowsDraggable() const { return m_rowsDraggable; }

    std::string GetValueRowCol(int row, int col) const;
    void SetValueRange(int row, int col, const std::string& value);
    CellStyle GetStyle(int row, int col) const;
    void SetStyleRange(int row1, int col1, int row2, int col2, const CellStyle& style);
    int GetRowHeight(int row) const;
    void SetRowHeight(int row1, int row2, int height);
    // The height new rows get.
    int GetDefaultRowHeight() const { return m_defaultRowHeight; }
    void SetDefaultRowHeight(int height);
    int GetColWidth(int col) const;
    void SetColWidth(int col1, int col2, int width);
    void SetFrozenCols(int cols) { m_frozenCols = cols; }
    int GetFrozenCols() const { return m_frozenCols; }
    // A cell the user may change: enabled, and not a title, button or static cell.
    bool IsCellEditable(int row, int col) const;
    // Whether the title row's edit cells take typing (they never do by default).
    void SetTitleRowEditable(bool on) { m_titleRowEditable = on; }

    // The current cell. Moving it asks OnLeftCell first, and commits the edit in
    // progress of the cell left.
    bool SetCurrentCell(int row, int col);
    bool GetCurrentCell(int& row, int& col) const;
    // The text typed into the current cell, not yet in the table.
    void SetEditText(const std::string& text);
    const std::string& GetEditText() const { return m_editText; }
    bool IsEditing() const { return m_editing; }
    // Commits the edit in progress into the table when OnValidateCell accepts it; a
    // changed value is reported through OnModifyCell and OnEndEditing. False when the
    // edit was refused.
    bool TransferCurrentCell();

    // Whole rows selected.
    void SelectRows(int first, int last);
    void ClearSelection();
    std::vector<int> GetSelectedRows() const;
    // A selected block of cells (clipped to the table); empty when none.
    void SelectRange(const Range& range);
    Range GetSelectedRange() const { return m_range; }

    // The clipboard: the selected block (else the current cell) as tab-separated
    // lines. Paste writes the clipboard's block from the selection's (or the current
    // cell's) top-left corner, growing the table where the block reaches past it, into
    // every cell that is not a title, button or check box.
    bool Copy();
    bool Cut();
    bool Paste();
    // Held while the table changes its own cells (a paste); the previous value.
    bool SetLockFlag(bool value);
    bool GetLockFlag() const { return m_lockFlag; }

    // Undo: while recording, every change is a step of its own, or part of the
    // named step between BeginTrans and CommitTrans.
    void SetUndoRecording(bool on) { m_recording = on; }
    bool IsUndoRecording() const { return m_recording; }
    void BeginTrans(const std::string& name);
    void CommitTrans();
    int GetUndoCount() const { return static_cast<int>(m_undo.size()); }
    std::string GetUndoName(int index) const;
    bool Undo();

    // What the user does, from the control or a test.
    void UserClickCell(int row, int col);
    void UserDblClickCell(int row, int col);
    void UserTypeInCell(int row, int col, const std::string& text);
    // An item chosen from a drop list or colour list cell.
    void UserChooseInCell(int row, int col, int item);
    // The spin buttons of a cell used (direction 0 up, 1 down) while its edit holds
    // `typed`: the cell becomes current with that text, OnSpinCell steps it, and the
    // stepped text is committed (OnValidateCell, OnModifyCell).
    void UserSpinCell(int row, int col, int direction, const std::string& typed);
    void UserSelectRows(int first, int last);
    void UserSelectRange(const Range& range);
    // Rows first..last dragged and dropped in front of row `before` (row count + 1: after
    // the last row); nothing unless rows are movable. Goes through OnMoveRows.
    void UserDragRows(int first, int last, int before);
    // A row dragged out of the grid: goes through OnDragRowOut; nothing unless rows may be
    // dragged out.
    void UserDragRowOut(int row);
    // A key pressed in the grid (VK_ code, MK_ flags): goes through ProcessKeys.
    void UserKey(int vk, unsigned flags = 0);
    // A notification of the grid control: a row clicked or double-clicked, a cell
    // edited there (committed as typing and Enter would).
    void OnControlNotify(int code);

protected:
    // The notifications; the defaults are the kit's own handling.
    virtual bool OnLeftCell(int row, int col, int newRow, int newCol);
    virtual bool OnLButtonClickedRowCol(int row, int col);
    virtual bool OnLButtonDblClkRowCol(int row, int col);
    virtual void OnClickedButtonRowCol(int row, int col);
    virtual void OnChangedSelection();
    // The text typed into a cell, before it is committed: false drops the edit and
    // the cell keeps its value.
    virtual bool OnValidateCell(int row, int col, const std::string& text);
    // A cell's value was changed by the user (typing committed, a box ticked).
    virtual void OnModifyCell(int row, int col);
    // The edit of a cell ended with a changed value.
    virtual void OnEndEditing(int row, int col);
    // Keys: the default commits the edit in progress on Enter.
    virtual bool ProcessKeys(int vk, unsigned flags);
    // The user dragged rows first..last so that the first would stand at row `to`: true
    // when the table has moved them itself (or refuses the move), false to let the kit
    // move them (MoveRows), as the default does.
    virtual bool OnMoveRows(int first, int last, int to);
    // The user began to drag the row out of the grid: the table starts the drag of what
    // the row stands for (DoDragDrop); the default does nothing.
    virtual void OnDragRowOut(int row);
    // The spin buttons of a spin cell (direction 0 up, 1 down); the default does nothing.
    // A table steps the current cell's edit text (SetEditText), which the control shows.
    virtual void OnSpinCell(int row, int col, int direction);

private:
    struct Cell {
        std::string value;
        CellStyle style;
    };
    struct Snapshot {
        std::string name;
        std::vector<std::vector<Cell>> cells;
        std::vector<int> heights;
    };
    void Record();
    void Show();
    bool ValidCell(int row, int col) const;
    void ResizeRows(int rows);

    std::vector<std::vector<Cell>> m_cells;  // [row][col], row 0 and column 0 included
    std::vector<int> m_rowHeights;
    std::vector<int> m_colWidths;
    int m_defaultRowHeight;
    int m_colCount = 0;
    int m_hiddenCols = 0;
    int m_frozenCols = 0;
    int m_curRow = -1, m_curCol = -1;
    bool m_editing = false;
    std::string m_editText;
    std::vector<char> m_selected;  // by row
    std::vector<int> m_shownCols;  // the columns the control shows, in its order
    Range m_range;
    bool m_lockFlag = false;
    bool m_titleRowEditable = false;
    bool m_cellsChosen = false;
    bool m_rowsMovable = false;
    bool m_rowsDraggable = false;
    bool m_recording = true;
    int m_transDepth = 0;
    std::vector<Snapshot> m_undo;
    Window* m_pControl = nullptr;
    int m_lock = 0;
    bool m_showPending = false;
};

}  // namespace platform
