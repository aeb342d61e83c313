// The material table of the material picture dialog.
//
// CCellGrid is the table kit (platform/grid.h). CMaterialGrid is the materials' table:
// row r shows material r - 1; columns name, picture file, size x and y, offset
// x and y.
#pragma once
#include <string>
#include <vector>

#include "platform/grid.h"
#include "platform/ui.h"

// The table kit lives in the platform layer.
using CCellGrid = platform::CellGrid;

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
