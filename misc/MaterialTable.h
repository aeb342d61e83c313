// The material table of the material picture dialog.
//
// CCellGrid is the table kit: rows and columns of text cells with a kind each
// (header, push button, edit), styles, sizes, a current cell with the edit in
// progress, selected whole rows, undo recording with named steps, and the
// notifications a derived table overrides. It shows itself in a grid control of
// the dialog (one line per row, cells separated by tabs; row 0 holds the titles)
// and takes the user's clicks from there. CMaterialGrid is the materials' table:
// row r shows material r - 1; columns name, picture file, size x and y, offset
// x and y.
#pragma once
#include <string>
#include <vector>

#include "platform/ui.h"

class CCellGrid {
public:
    enum class CellKind { Header, PushButton, Edit };
    struct CellStyle {
        CellKind kind = CellKind::Edit;
        platform::Color interior = platform::RGB(255, 255, 255);
        bool centred = false;
        friend bool operator==(const CellStyle&, const CellStyle&) = default;
    };

    CCellGrid();
    virtual ~CCellGrid();
    CCellGrid(const CCellGrid&) = delete;
    CCellGrid& operator=(const CCellGrid&) = delete;

    // Shows the table in a grid control (it replaces a placeholder control).
    void Attach(platform::Window* control);
    platform::Window* Control() const { return m_pControl; }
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

    std::string GetValueRowCol(int row, int col) const;
    void SetValueRange(int row, int col, const std::string& value);
    CellStyle GetStyle(int row, int col) const;
    void SetStyleRange(int row1, int col1, int row2, int col2, const CellStyle& style);
    int GetRowHeight(int row) const;
    void SetRowHeight(int row1, int row2, int height);
    int GetColWidth(int col) const;
    void SetColWidth(int col1, int col2, int width);
    void SetFrozenCols(int cols) { m_frozenCols = cols; }
    int GetFrozenCols() const { return m_frozenCols; }

    // The current cell. Moving it asks OnLeftCell first, and commits the edit in
    // progress of the cell left.
    bool SetCurrentCell(int row, int col);
    bool GetCurrentCell(int& row, int& col) const;
    // The text typed into the current cell, not yet in the table.
    void SetEditText(const std::string& text);
    bool IsEditing() const { return m_editing; }
    // Commits the edit in progress into the table.
    bool TransferCurrentCell();

    // Whole rows selected.
    void SelectRows(int first, int last);
    void ClearSelection();
    std::vector<int> GetSelectedRows() const;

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
    void UserSelectRows(int first, int last);
    // A notification of the grid control.
    void OnControlNotify(int code);

protected:
    // The notifications; the defaults are the kit's own handling.
    virtual bool OnLeftCell(int row, int col, int newRow, int newCol);
    virtual bool OnLButtonClickedRowCol(int row, int col);
    virtual bool OnLButtonDblClkRowCol(int row, int col);
    virtual void OnClickedButtonRowCol(int row, int col);
    virtual void OnChangedSelection();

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

    std::vector<std::vector<Cell>> m_cells;  // [row][col], row 0 and column 0 included
    std::vector<int> m_rowHeights;
    std::vector<int> m_colWidths;
    int m_colCount = 0;
    int m_hiddenCols = 0;
    int m_frozenCols = 0;
    int m_curRow = -1, m_curCol = -1;
    bool m_editing = false;
    std::string m_editText;
    std::vector<char> m_selected;  // by row
    bool m_recording = true;
    int m_transDepth = 0;
    std::vector<Snapshot> m_undo;
    platform::Window* m_pControl = nullptr;
    int m_lock = 0;
    bool m_showPending = false;
};

class CMaterialBitmapDlg;
class CMaterialArray;
class CMaterialBlock;

// Table layout.
enum : int {
    MATERIAL_COL_NAME = 0,
    MATERIAL_COL_FILE = 1,
    MATERIAL_COL_SIZEX = 2,
    MATERIAL_COL_SIZEY = 3,
    MATERIAL_COL_OFFSETX = 4,
    MATERIAL_COL_OFFSETY = 5,
    MATERIAL_COL_WEIGHT = 6,  // hidden: weight, its text, cost, its text
    MATERIAL_COL_WEIGHTTEXT = 7,
    MATERIAL_COL_COST = 8,
    MATERIAL_COL_COSTTEXT = 9,
    MATERIAL_ROW_HEIGHT = 20,
};

class CMaterialGrid : public CCellGrid {
public:
    // What the table carries of a material beyond its columns.
    struct RowExtra {
        double weight = 0, cost = 0;
        std::string weightText, costText;
    };

    explicit CMaterialGrid(CMaterialBitmapDlg* owner = nullptr) : m_pOwner(owner) {}

    // Reads the table back into the array; 0 when the user cancelled at a question
    // or a row does not fit in a material file (the array is then untouched).
    int GridToMaterials(CMaterialArray& materials);
    // The material of a row as the array gets it, without its picture.
    CMaterialBlock RowMaterial(int row);

    // Cell kinds, titles, font and header style of material rows.
    void SetRowStyles(int firstRow, int lastRow);
    void SetTitles();
    // Kept in hidden columns, so that they follow the rows.
    RowExtra GetExtra(int row) const;
    void SetExtra(int row, const RowExtra& extra);

    int m_rowCount = 0;
    CMaterialBitmapDlg* m_pOwner = nullptr;
    int m_lastRow = 1;
    int m_busy = 0;

protected:
    bool OnLeftCell(int row, int col, int newRow, int newCol) override;
    bool OnLButtonClickedRowCol(int row, int col) override;
    bool OnLButtonDblClkRowCol(int row, int col) override;
    void OnClickedButtonRowCol(int row, int col) override;
    void OnChangedSelection() override;

private:
    // A length cell in centimetres (a blank cell is 0).
    double Length(int row, int col);
};
