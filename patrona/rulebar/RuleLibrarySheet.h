#pragma once
// The rule library in a spreadsheet workbook: the export writes a title block, a size
// header with the marker cell that the import looks for, and one block of rows per rule;
// the import reads such a worksheet back into a rule library and its .rul file.

#include <string>
#include <vector>

#include "patrona/dialogs/InMemoryDialog.h"
#include "patrona/grading/RuleLibrary.h"
#include "platform/sheet/workbook.h"

class CExcelSupp;
class CRulLibDlg;

namespace rulesheet {
// Strings of the sheet's texts and of the import's messages.
constexpr int TitleId = 60479, SizesId = 60480, RuleLabelId = 60481, RuleNameLabelId = 60482,
              RowLabelId = 60483, RowNameLabelId = 60484, SampleSizeId = 60492, XLabelId = 4369,
              YLabelId = 138;
constexpr int DuplicateSizeId = 60495, NoTableId = 60496, BadCellId = 60497, NoRuleId = 60498;
constexpr int NotOpenedId = 60494, RuleFileNotDeletedId = 60531, ReplaceRuleFileId = 60562,
              BadSheetNumberId = 60563, NoWorkbookId = 60564;
// The marker cell's default text and its setting ([ExcelExport] RUL_LIB).
inline constexpr const char* DefaultMarker = "~E";
}  // namespace rulesheet

// One rule's block of rows from row a0 + 1, its name in column c0 and its row names in
// column c0 + 1, then the signed deltas of every library size as length texts in the
// working unit, the base size's pair as grey zeros.
void WriteRuleToSheet(const CGradeRule& rule, CExcelSupp& sheet, int a0, int c0);
// The title block, the marker cell and the size header of the export (rows 0 to 4).
void WriteRuleSheetHeader(CRulLibDlg& bar, CExcelSupp& sheet);
// The bar's spreadsheet export (command 663).
void ExportRuleLibrarySheetCommand(CRulLibDlg& bar);

// Builds a rule library from a worksheet's rows as the spreadsheet connection reads them
// (entry 0 the column and row counts, then the rows).
class CRuleSheetImport {
public:
    // 1 when at least one rule was read; else 0 after a message.
    int ReadSheet(const std::vector<std::vector<platform::SheetValue>>& rows, const std::string& marker);
    // The .rul file of the library read; it becomes the current rule file. 0 after a
    // message when it cannot be written.
    int WriteRuleFile(const std::string& path);

    int anchorRow = 0, anchorCol = 0;
    int rowCount = 0, colCount = 0;
    std::string name;
    CRuleLibrary library;
    int baseIndex = 0;
};

// The import dialog: the workbook, the rule library file to make and the sheet number,
// kept in [ExcellImport] of velmora.ini.
class CRuleSheetImportDlg : public CInMemoryDialog {
public:
    static constexpr int TemplateId = 24312;
    static constexpr int WorkbookEdit = 1006, RuleFileEdit = 1009, SheetNumberEdit = 1007;
    static constexpr int WorkbookBrowse = 1016, RuleFileBrowse = 1019;

    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(int id, int code) override;

    std::string m_workbook, m_ruleFile;
    int m_sheetNumber = 1;

protected:
    platform::DialogTemplate BuildTemplate() const override;
};
