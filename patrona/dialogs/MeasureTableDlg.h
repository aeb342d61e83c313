#pragma once
// The measurement table of a style: the measure records (the variables of the parametric
// rules) against the style's sizes, filled from the measurement tables of Quorra.ini by
// country and size and from the values confirmed last time (MeasureList), written to a
// workbook and read back from one. The block of a workbook is found by a key text in its
// top-left cell, the one the export writes there.

#include <memory>
#include <string>
#include <vector>

#include "patrona/dialogs/MeasureValuesDlg.h"
#include "tablix/ExcelSupp.h"

// The workbook, sheet and grid choice of a table import (velmora.ini, "CustomImport").
class CSheetImportDlg : public CInMemoryDialog {
public:
    static constexpr int TemplateId = 537;
    enum : int { PathEdit = 1667, SheetNumberEdit = 1668, NewGridBox = 1672, BrowseButton = 1669 };
    static constexpr int NoWorkbookStringId = 60564;
    static constexpr int SheetNumberStringId = 62902;

    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;

    const std::string& GetPath() const { return path; }
    int GetSheetNumber() const { return sheetNumber; }
    bool GetNewGrid() const { return newGrid; }
    const std::string& GetKeyText() const { return keyText; }

protected:
    platform::DialogTemplate BuildTemplate() const override;

private:
    std::string path, keyText;
    int sheetNumber = 1;
    bool newGrid = false;
};

// Reads the table block of a worksheet into a measure grid: column 0 of the block the
// names, column 1 the comments, then one column per size headed by its name. Headings are
// matched with the grid's sizes in order; a heading of no size is reported and skipped.
class CSheetTableImport {
public:
    enum : int {
        NoKeyStringId = 61381,
        NoGridStringId = 61382,
        NoRowsStringId = 61383,
        UnmatchedStringId = 61384,
        UnmatchedEndStringId = 61385,
    };

    // The workbook is opened through it (SetExcellPath, SetExcelSheet, OpenExcelForImport).
    CExcelSupp& Support() { return support; }
    // Reads the open workbook's sheet into the grid; failures are said by message.
    void Import(CPdGrid* grid, const std::string& key, bool newGrid);
    // The same on rows as GetSheetText gives them (row 0: column and row count). 1 when
    // rows were written into the grid.
    int ImportRows(CPdGrid* grid, const std::vector<CVariantArray>& rows, const std::string& key,
                   bool newGrid);

    const std::vector<std::string>& Unmatched() const { return unmatched; }
    const std::vector<std::string>& Missing() const { return missing; }

private:
    CExcelSupp support;
    std::vector<std::string> unmatched, missing;
};

class CMeasureTableDlg : public CInMemoryDialog {
public:
    static constexpr int TemplateId = 2213;
    enum : int {
        ChooseTableButton = 3,
        LoadColumnButton = 4,
        GridId = 1326,
        PictureId = 1274,
        ImportButton = 1419,
        ExportButton = 1420,
    };
    static constexpr int LoadColumnStringId = 60165, NotOpenedStringId = 60494, SheetTitleStringId = 60585;

    // The records hold centimetres; value column i belongs to size i of the names.
    CMeasureTableDlg(platform::Window* parent, CMeasureTable& records, std::vector<std::string> sizes);

    CPdGrid* Grid() const { return grid.get(); }
    const std::string& Country() const { return country; }
    const std::string& Size() const { return size; }

    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;
    void OnDrawItem(platform::DrawItem& item) override;

    // Writes the grid into a workbook chosen in the spreadsheet settings; 1 when saved.
    int ExportToSheet();
    void ImportFromSheet();

protected:
    platform::DialogTemplate BuildTemplate() const override;

private:
    void LoadAllColumns();
    void ShowColumn(int column);
    void ShowAllColumns();
    void CellMoved(int column);

    CMeasureTable& records;
    std::vector<std::string> sizes;
    std::string country, size;
    std::unique_ptr<CPdGrid> grid;
};

// The dialog on the records (sorted by name; records whose first value is "-" are kept
// out and appended again afterwards); on OK the records and MeasureList hold the grid's
// values. 1 for OK.
int EditMeasureTable(platform::Window* parent, CMeasureTable& records, const std::vector<std::string>& sizes);
// Grading > Measurement table: the rule variables of the pieces against the design's sizes.
int RunMeasureTableCommand();
