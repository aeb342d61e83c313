// The nesting queue's import from a worksheet: the dialog that names the workbook and the
// sheet, and the importer that finds the queue table after its anchor text and appends its
// rows to the queue grid.
#pragma once

#include <string>
#include <vector>

#include "laymor/shell/NestBatchGrid.h"
#include "lumdialogs/LumDialog.h"
#include "tablix/ExcelSupp.h"

namespace laymor {

// [ExcelImport] MultipleNesting: the text that marks the queue table in a worksheet.
std::string QueueAnchorText();

// "Excel Import Dialog" (410): the workbook path (4723) and the sheet number (4724, 0..100).
class CNestImpDlg : public CLumDialog {
public:
    explicit CNestImpDlg(platform::Window* parent);
    bool OnInitDialog() override;
    void DoDataExchange(platform::DataExchange& dx) override;
    void OnOK() override;
    const std::string& Path() const { return m_path; }
    int Sheet() const { return m_sheet; }

private:
    std::string m_path;
    int m_sheet = 1;
    std::string m_anchor;
};

// `QueueImportTable`: where the table lies in the sheet and how large it is.
struct QueueImportTable {
    int rows = -1, cols = -1;
    int sheetRows = 0, sheetCols = 0;
    int anchorRow = 0, anchorCol = 0;
    int endFlag = 0;
    CNestBatchGrid* grid = nullptr;
};

class CNestImport {
public:
    virtual ~CNestImport() = default;
    // The sheet as GetSheetText gives it (row 0: column and row count). 0 when the rows
    // were appended; else the id of the message that says why not.
    int ImportRows(CNestBatchGrid& grid, const std::vector<CVariantArray>& sheet, const std::string& anchor);
    const QueueImportTable& Table() const { return table; }

private:
    int FindAnchor(const std::vector<CVariantArray>& sheet, const std::string& anchor);
    int MeasureTable(const std::vector<CVariantArray>& sheet);
    void ImportTableRows(const std::vector<CVariantArray>& sheet);
    QueueImportTable table;
    std::string m_lastFile;
};

}  // namespace laymor
