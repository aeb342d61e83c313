// The order taken from a spreadsheet: the sizes table and the pieces table of a sheet,
// found by the marker text in their top-left cells ("~C" and "~D" by default, [ExcelImport]),
// matched by name against the rows of the order dialog's two grids and written into them.
#pragma once

#include <string>
#include <vector>

#include "geomcore/shared/InterfacePoint.h"
#include "platform/grid.h"
#include "platform/sheet/workbook.h"
#include "platform/ui.h"

class CExcelSupp;

namespace laymor {

// A table found in the read cells: its marker cell (row, column in the rows as read, the
// first row being the counts) and its width and height.
struct SheetTable {
    int row = -1, col = -1, width = 0, height = 0;
};
// The first cell, in reading order, whose text is the marker; its table's width (at most 10)
// and height. False when there is no such cell.
bool FindSheetTable(const std::vector<std::vector<platform::SheetValue>>& rows, const std::string& marker,
                    SheetTable& table);

// The choices of the pieces table's side (0 none, 1 Left, 2 Right), opposite (0 none,
// 1 Up/Down, 2 Left/Right) and rotation (0 1-Way, 1 2-Way, 2 4-Way, 3 Any) cells.
int SideChoice(const platform::SheetValue& cell);
int OppositeChoice(const platform::SheetValue& cell);
int RotationChoice(const platform::SheetValue& cell);

// Reads the sheet opened for import and fills the sizes grid (columns 2 and 3: bundles,
// rotated bundles) and then the pieces grid (columns 2 to 8) from the rows whose names
// (column 1, ignoring case) the sheet's tables give; messages go to owner. 1 when both
// tables were taken.
int ImportOrderTables(CExcelSupp& sheet, platform::CellGrid& sizes, platform::CellGrid& pieces,
                      const std::string& sizesMarker, const std::string& piecesMarker,
                      platform::Window* owner);

// The import of button "Import from Excel": the workbook at path, its sheet (from 1), the
// markers of [ExcelImport]. 1 when both tables were taken.
int ImportOrderFromWorkbook(const std::string& path, int sheetNumber, platform::CellGrid& sizes,
                            platform::CellGrid& pieces, platform::Window* owner);

// What the export writes beside the two grids: the style's file, name and material, the
// pieces' area (cm²) and perimeter (cm) sums, and one outline per pieces-grid row (its
// record's, in cm).
struct OrderExport {
    std::string stylePath, styleName, material;
    double areaSum = 0.0, perimeterSum = 0.0;
    std::vector<std::vector<InterfacePoint>> outlines;
};

// The order into the writer's open worksheet: the heading block, the sizes table at row 3
// (only with more than one size) and the pieces table below it with their marker cells
// ([ExcelExport] ORDER_SIZES, ORDER_PIECES), and each piece drawn beside its row
// (drawInGrid) or in frames below the tables.
void ExportOrder(CExcelSupp& writer, platform::CellGrid& sizes, platform::CellGrid& pieces,
                 const OrderExport& order, int drawInGrid);

// The export of button "Report to Excel": the writer's own dialog, the workbook, the
// heading, tables and drawings, the save, mail when asked and the workbook shown. 1 when
// the workbook was saved.
int ExportOrderToWorkbook(platform::CellGrid& sizes, platform::CellGrid& pieces, const OrderExport& order);

}  // namespace laymor
