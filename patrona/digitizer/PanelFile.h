// The panel laid on the digitizer tablet: a grid of text and code cells, kept in a panel
// file (*.pnl). A cell with code 65535 types its text; any other code gives the cell's
// code to the panel commands.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr uint16_t PanelTextCellCode = 0xFFFF;
// The most cells a panel file may hold.
constexpr int PanelMaxCells = 10000;
constexpr const char* UnnamedPanelFile = "NONAME.pnl";

struct CPanelCell {
    std::string text;
    uint16_t code = PanelTextCellCode;
    bool IsText() const { return code == PanelTextCellCode; }
    friend bool operator==(const CPanelCell&, const CPanelCell&) = default;
};

class CPanelGrid {
public:
    explicit CPanelGrid(std::string fileName = UnnamedPanelFile);

    int Rows() const { return m_rows; }
    int Columns() const { return m_columns; }
    const std::string& FileName() const { return m_fileName; }
    CPanelCell& Cell(int row, int column) { return m_cells[static_cast<size_t>(row * m_columns + column)]; }
    const CPanelCell& Cell(int row, int column) const
    {
        return m_cells[static_cast<size_t>(row * m_columns + column)];
    }
    // A new panel of empty text cells; false (nothing changed) for a size a panel file
    // cannot hold: rows and columns at least 1, at most PanelMaxCells cells.
    bool Resize(int rows, int columns);
    static bool AcceptedSize(long rows, long columns);
    void SetFileName(std::string fileName) { m_fileName = std::move(fileName); }

    // A row (column) of empty text cells at a position 0..rows (0..columns), the cells after
    // it moved on; a row (column) taken out, the ones after it moved back. False (nothing
    // changed) for a position outside the panel, for a deletion that would leave no row
    // (column), and for an insertion past the size a panel file may hold.
    bool InsertRow(int at);
    bool InsertColumn(int at);
    bool DeleteRow(int at);
    bool DeleteColumn(int at);

    // The file read into a new grid that replaces this one only when all of it read; a
    // refused or broken file leaves the panel as it was. The empty name loads the panel's
    // own file.
    bool Load(const std::string& fileName = {});
    // Written whole or not at all (the old file stays on a failure).
    bool Save(const std::string& fileName);
    static std::string Encode(const CPanelGrid& grid);

    // The cell at row rows × rowFraction, column columns × columnFraction (truncated; a
    // fraction of 1 the last one), measured from the top and left edges. GetCellText: 1
    // and the text without its leading blanks for a text cell, else 0 and "". GetCellCode:
    // 1 and the code for a code cell, else 0 and -1.
    int GetCellText(double rowFraction, double columnFraction, std::string& text) const;
    int GetCellCode(double rowFraction, double columnFraction, int& code) const;

private:
    const CPanelCell* CellAt(double rowFraction, double columnFraction) const;
    int m_rows = 1;
    int m_columns = 1;
    std::vector<CPanelCell> m_cells{1};
    std::string m_fileName;
};
