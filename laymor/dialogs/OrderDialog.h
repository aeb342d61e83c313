// The order dialog 368 "Order for Marker making": the style's name and materials, its
// sizes with their bundles and rotated bundles, and its pattern pieces with name, code,
// description, quantity per bundle, material, side, opposite piece and rotation. OK
// checks the quantities and writes the order into the style and its pieces.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "laymor/orders/Order.h"
#include "platform/grid.h"
#include "platform/ui.h"

class CLumCombo;

namespace laymor {

enum OrderDialogItem : int {
    IdcOrderStyleFile = 206,
    IdcOrderStyleName = 200,
    IdcOrderMaterials = 4104,
    IdcOrderMaterialCombo = 4679,
    IdcOrderAddMaterial = 4680,
    IdcOrderSizesGrid = 4610,
    IdcOrderMultiply = 204,
    IdcOrderFactor = 207,
    IdcOrderPieceGrid = 4609,
    IdcOrderPreview = 4115,
    IdcOrderHint = 20010,  // how the order is filled in
    IdcOrderReportToExcel = 4657,
    IdcOrderImportFromExcel = 4722,
    IdcOrderPrintReport = 3,
    IdcOrderTabs = 4608,
    IdcOrderTabStrip = 4606,  // "Sizes Info" and "Pieces Info"
};

// The shortcut menu commands of the order grids.
enum OrderGridCommand : int {
    IdmGridEqualAll = 5311,
    IdmGridSortDown = 5312,
    IdmGridSortUp = 5313,
    IdmGridPaste = 5314,
    IdmGridCopy = 5315,
};
// The text of a cell into the same column of every row (row 0 counts as row 1).
void EqualAll(platform::CellGrid& grid, int row, int col);

// The sizes grid: name, bundles, rotated bundles.
class COrederSizesGrid : public platform::CellGrid {
public:
    void LayoutSizesGrid(int rows);
    void FillSizesGrid(const std::vector<OrderSizeRow>& rows);
    std::vector<OrderSizeRow> Rows() const;
};

// The piece grid: one row per pattern piece; each displayed row finds its records by its
// key through the display order, which sorting permutes.
class COrderPieceGrid : public platform::CellGrid {
public:
    void LayoutPieceGrid(int rows);
    void FillPieceGrid(const std::vector<unsigned>& keys);
    unsigned GetOrderPieceKey(int row) const;
    void SetOrderPieceKey(int row, unsigned key);
    // Sorts the rows by a column (numbers by value, texts without case), ascending or not;
    // keys go with their rows.
    void SortByColumn(int col, bool ascending);
    std::vector<OrderPieceRow> Rows() const;
    // The row whose piece the preview shows, and what runs when the current row moves.
    int PreviewRow() const { return m_previewRow; }
    std::function<void()> onPreviewRowChanged;

protected:
    bool OnLeftCell(int row, int col, int newRow, int newCol) override;

private:
    int m_previewRow = 1;
    std::vector<unsigned> m_keys;
    std::vector<int> m_order;  // per displayed row, the 1-based index of its key
};

class COrderDialog : public platform::Dialog {
public:
    explicit COrderDialog(platform::Window* parent);
    ~COrderDialog() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;
    // The preview 4115: the current row's piece, filled, with its outline.
    void OnDrawItem(platform::DrawItem& item) override;

    // The tab shown: 0 "Sizes Info", 1 "Pieces Info".
    void ShowTab(int tab);
    int ShownTab() const { return m_tab; }

    COrederSizesGrid& SizesGrid() { return m_sizes; }
    COrderPieceGrid& PieceGrid() { return m_pieces; }

private:
    void OnAddMaterial();
    void OnMultiply();
    // Every count typed in the grids within what the records hold; else said, false.
    bool CountsFit();
    void OnPrintReport();
    void OnReportToExcel();
    void OnImportFromExcel();
    // The grid's shortcut menu at the clicked cell; then its command.
    void OnGridContextMenu(int gridId);
    void OnGridCommand(platform::CellGrid& grid, bool pieces, int command, int row, int col);
    bool Ask(int stringId, const char* fallback);
    // Whether every text of the order fits the field the style or its pieces keep it in;
    // the first that does not is named with its length and the most its field keeps.
    bool TextsFit();

    int m_style = 0;
    int m_tab = 0;
    int m_reportRows = 0;  // the piece rows of the last printed report
    COrederSizesGrid m_sizes;
    COrderPieceGrid m_pieces;
    std::unique_ptr<CLumCombo> m_materials;
};

// What the order dialog asks of the program around it.
struct OrderDialogHooks {
    // The workbook and sheet of an order import (the nesting queue's import dialog, which
    // remembers them); false when cancelled.
    std::function<bool(platform::Window* owner, std::string& path, int& sheet)> AskImportWorkbook;
};
OrderDialogHooks& OrderDialogSlots();

// Runs the order dialog of OrderStyleIndex(); 1 after OK (the order written).
int RunOrderDialog(platform::Window* parent);
// The order of a style just read into the row after the last style; 1 after OK. Cancel
// deletes the row's pieces (the caller leaves the row uncounted).
int RunNewStyleOrder(platform::Window* parent);

}  // namespace laymor
