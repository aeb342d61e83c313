#pragma once
// The design report in a spreadsheet workbook (command 686): the design's file, the
// units, the size and piece counts, area and outline length per size (every piece as
// often as it is cut), and a table of all pieces with their area and length from the
// smallest to the largest size (grouped by fabric material on request, with each
// material's totals), optionally followed by a block per piece with its attributes, size
// table, notches, outline drawing and, on request, its internal features. The report object lives for one run: the settings dialog, the
// workbook, the picture of the pieces, the save, the mailing. A workbook that cannot be
// opened or saved ends the run after the library's message: nothing is mailed then.

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "patrona/dialogs/ReportSettingsDlg.h"
#include "patrona/output/ReportFigures.h"
#include "tablix/ExcelSupp.h"

class Celement;
struct PieceFeatureStats;

// One fabric material with its pieces and their summed area and outline length.
struct CMaterialGroup {
    std::string name;
    std::vector<Celement*> pieces;
    double area = 0, length = 0;
};

class CPatternSheetReport {
public:
    CPatternSheetReport();
    virtual ~CPatternSheetReport();
    CPatternSheetReport(const CPatternSheetReport&) = delete;
    CPatternSheetReport& operator=(const CPatternSheetReport&) = delete;

    // The dialog, the workbook, its save and the mailing (handed to send when given).
    // 1 when the workbook was saved (or none was asked for) and the mail handed over.
    int Run(const std::function<void(const std::vector<std::string>&)>& send = {});
    // The workbook with the settings given, the picture when asked for, then the save: 1
    // when the workbook is on disk (or none was asked for).
    int WriteAndSave(const CReportSettings& chosen);
    // Writes the blocks into the opened workbook.
    void WriteWorkbook();
    // The notch table (when notches) and the internal feature tables of a piece from the
    // row given, into the opened workbook; the row below them.
    int WriteFeatureTablesAt(int startRow, const PieceFeatureStats& stats, bool notches);

    CExcelSupp sheet;
    double lengthDivisor = 1.0, areaDivisor = 1.0;
    CReportSettings settings;
    std::vector<CMaterialGroup> groups;
    // The last run made its picture (in the file or on the clipboard).
    int pictureMade = 0;

private:
    int row = 0;
    void DateAndUnits();
    void Summary();
    void SizeTotals();
    void PieceTableHead();
    void PieceRow(Celement& piece);
    void PieceBlock(Celement& piece, int number);
    void DrawOutline(Celement& piece, int cellRow);
    void NotchTable(const PieceFeatureStats& stats);
    void FeatureTables(const PieceFeatureStats& stats);
    void Caption(int r, int c, int id);
    void Length(int r, int c, double cm);
    void Count(int r, int c, double n);
    void HeaderRow(std::initializer_list<int> captions);
    void BuildGroups();
    void Value(int r, int c, double v, int format);
    void SizeRange(int r, int c, double smallest, double largest, int format);
    void Text(int r, int c, const std::string& text);
};

// The pieces of the design, template piece left out, in design order.
std::vector<Celement*> ReportPieces();

// The command: the wait cursor around one run.
void DesignSheetReportCommand();
