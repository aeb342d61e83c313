// The state of one spreadsheet connection behind CExcelSupp.
#pragma once
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/sheet/workbook.h"
#include "platform/messagebox.h"
#include "platform/resources.h"
#include "platform/types.h"

namespace platform {
class CellGrid;
}

class CExcelSuppImpl {
public:
    CExcelSuppImpl();

    platform::CellGrid* grid = nullptr;
    int visible = 0;
    std::string libraryName;
    int rowCount = 0, colCount = 0;
    int colOffset = 0, rowOffset = 0;
    int totalRows = 0;
    int pointCount = 0;
    int shapeIndex = 1;
    int colourCounter = 2;
    double originX = 0, originY = 0;
    int opened = 0;
    int gridMode = 0;
    int append = 0;
    int mail = 0;
    int sheetIndex = 1;
    std::string path;
    std::string ruleLibraryName;
    // The points of the shape being drawn: a fixed number of rows, pointCount filled.
    std::optional<std::vector<std::pair<float, float>>> pointArray;
    std::vector<platform::Point> labelPositions;
    std::string format2 = "0.00", format4 = "0.0000",
                fractionFormat = "# ?"
                                 "?/?"
                                 "?";

    // The workbook of the connection and its worksheet (index into its sheets).
    std::unique_ptr<platform::Workbook> workbook;
    int worksheet = -1;
    // SetVisible asked for the workbook to be shown; it is once it is saved.
    bool showWhenSaved = false;
    bool saved = false;

    // The connection's worksheet; null while nothing is open.
    platform::Worksheet* Sheet();
    // The cell at a row and column shifted by the offsets; null outside the sheet or
    // while nothing is open.
    platform::SheetCell* Cell(int row, int col);
    // Every cell of the block (shifted), for formats set on a range.
    template <class F>
    void ForBlock(int r1, int c1, int r2, int c2, F&& f)
    {
        for (int r = std::min(r1, r2); r <= std::max(r1, r2); ++r)
            for (int c = std::min(c1, c2); c <= std::max(c1, c2); ++c)
                if (platform::SheetCell* cell = Cell(r, c))
                    f(*cell);
    }
    // Heights of rows 1 to m and widths of the columns A to the column c, in points.
    double HeightOfRows(int m);
    double WidthOfColumns(int c);
    // A shape from the stored points.
    void AddShape(platform::SheetColour colour, std::string label);
};

// Shows one of the library's messages (a tablix_res string), with tablix_res current for
// the time of the box; "Excel resource handle not found." when tablix_res is not loaded.
int TablixMessage(int id, unsigned type, const std::string& arg1 = {}, const std::string& arg2 = {});
// The registered tablix_res, or null.
platform::ResModule TablixResources();
// The same, after saying "Excel resource handle not found." when it is null.
platform::ResModule TablixResourcesOrSay();
// A COLORREF (0x00BBGGRR) as a sheet colour (0xRRGGBB).
platform::SheetColour SheetColourOf(platform::Color c);
