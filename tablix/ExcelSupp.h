// CExcelSupp: the spreadsheet connection the suite's reports, exports and imports write
// and read worksheets through. One connection is one workbook: configure it (Dialog or
// the setters), open it (OpenExcel to write, OpenExcelForImport to read), write cells,
// copy grids and draw, save, and end it. The workbook is kept in memory and saved as an
// .xlsx file; a visible connection hands the saved file to the desktop's spreadsheet
// program. Rows and columns count from 0.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/sheet/workbook.h"

namespace platform {
class CellGrid;
}
class CExcelSuppImpl;

// One row of cell values read from a worksheet.
using CVariantArray = std::vector<platform::SheetValue>;

class CExcelSupp {
public:
    CExcelSupp();
    // A connection bound to a grid (ExportTable copies it).
    explicit CExcelSupp(platform::CellGrid* grid);
    ~CExcelSupp();
    CExcelSupp(const CExcelSupp&) = delete;
    CExcelSupp& operator=(const CExcelSupp&) = delete;

    // The connection: settings, opening, saving and ending.
    int Dialog();
    std::string GetExcellPath() const;
    // A path without an extension gets ".xlsx".
    void SetExcellPath(const std::string& path);
    void SetVisibleFlag(int visible);
    int IsVisible() const;
    void SetApendFlag(int append);
    int GetMailFlag() const;
    std::string GetDllName() const;
    int OpenExcel();
    int OpenExcelForImport();
    void SetVisible();
    // 1 when the workbook is on disk; 0 (after a message) when it could not be written.
    int SaveFile();
    void CloseFile();

    // Cells and their formats. Texts are the suite's (Windows code page) both ways: the
    // workbook holds them as UTF-8.
    void PutValRowCol(int row, int col, const std::string& text);
    void PutValRowCol(int row, int col, double value);
    // Kind 0 "0.00", 1 "0.0000", 2 "# ??/??", any other the general format.
    void SetCellsFormat(int row, int col, int kind);
    // Colour index 1 to 56 of the palette, -4105 automatic.
    void SetFont(int row, int col, int bold, int colourIndex, int italic, int size, int underline);
    void SetBold(int row, int col, int bold);
    // Thin lines on every edge of the cell.
    void Setborder(int row, int col);
    // A frame around the block; weight 1 hairline, 2 thin, -4138 medium, 4 thick.
    void SetTextBorder(int firstRow, int firstCol, int lastRow, int lastCol, long weight);
    void SetPiecesHeadColor(int row, int col);
    void CellAligment(int row, int col, int horizontal, int vertical);
    void BigCellHorizontalAlignment(int level, int row, int col);

    // Grids.
    void SetNewGrid(platform::CellGrid* grid, int mode);
    int ExportTable(int startRow, int startCol);

    // Drawing: points in the sheet's points from its top-left corner.
    void BeginDraw(int count, double x, double y);
    void CreatShapeArray(int count);
    void StoreCoords(double x, double y);
    void StoreMarkerCoords(double x, double y);
    void GetCellLocation(int row, int col);
    void GetCellExacLocation(int row, int col);
    void DrawShape(const std::string& name, int kind);
    void DrawShapeInGrid();
    // colour: a COLORREF (0x00BBGGRR, platform::RGB).
    void DrawShapeWithColor(unsigned long colour);
    void DrawRectangle(double x, double unused);
    void DrawMarkerRectangle(double width, double length, unsigned long colour);
    void EndDraw();

    // Reading a worksheet back.
    void SetExcelSheet(int index);
    void SetImportDialogDetailes(const std::string& path, int sheetIndex, const std::string& ruleLibraryName);
    std::string GetDialogFileName() const;
    std::string GetDialogRulLibName() const;
    int FindFirstUsedCell(int& row, int& col);
    int GetSheetText(std::vector<CVariantArray>& rows);

    // The connection's state, for the library's tests and its callers' checks.
    CExcelSuppImpl& Impl() { return *m_pImpl; }
    const CExcelSuppImpl& Impl() const { return *m_pImpl; }

private:
    std::unique_ptr<CExcelSuppImpl> m_pImpl;
};

// Binds the library and tablix_res into the resource chain and makes tablix_res current
// (the marker program's start-up); a program that only registers it calls LoadTablixRes.
void InitTablixDLL();

// The calling program's own profile, where the connection switches are kept: "<program>.ini"
// after the running executable unless set.
std::string TablixProgramProfile();
void SetTablixProgramProfile(const std::string& file);
