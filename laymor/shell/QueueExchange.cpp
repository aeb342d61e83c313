// The nesting queue and workbooks: the export of the queue's table, the import dialog
// "Excel Import Dialog" and the import of a worksheet's queue table after the anchor text.
#include "laymor/shell/QueueExchange.h"

#include <cmath>
#include <filesystem>

#include "laymor/shell/ClassicLayer.h"
#include "laymor/shell/MultipleNesting.h"
#include "misc/EmailSupport.h"
#include "platform/messagebox.h"
#include "platform/profile.h"
#include "platform/resources.h"
#include "resources/laymor_res/laymor_res.h"
#include "tablix/ExcelSupp.h"

namespace laymor {

namespace {

constexpr int kImportTemplate = 410;
constexpr int kPathEdit = 4723;
constexpr int kSheetEdit = 4724;
constexpr int kTitleString = 61384;
constexpr int kExcelMissing = 61377;
constexpr int kExcelOpenFailed = 61378;
constexpr int kFileNameUnread = 61379;
constexpr int kMarkerMissing = 61380;
constexpr int kGridNotFound = 61381;
constexpr int kStructureUnknown = 61383;
// Upper bound of the table's width, and also the width taken when no empty heading cell ends the
// table.
constexpr int kMaxTableWidth = 10;

void Say(int id) { platform::ShowMessage(platform::ResText(id), ClassicLayer().AppName, platform::MB_OK); }

// Null when the cell holds something else. The pointer leads into the variant, so the cell must
// outlive it.
const std::string* TextOf(const platform::SheetValue& v) { return std::get_if<std::string>(&v); }
const double* NumberOf(const platform::SheetValue& v) { return std::get_if<double>(&v); }
// An empty text counts as empty just as an unset cell does, but a number 0 does not: a zero in the
// anchor's column does not end the table.
bool IsEmpty(const platform::SheetValue& v)
{
    const std::string* t = TextOf(v);
    return std::holds_alternative<std::monostate>(v) || (t != nullptr && t->empty());
}
std::string Number(double v)
{
    // Four decimals always put a point in the text, so stripping zeros stops there and whole tens
    // survive: 80 gives "80.0000", then "80.", then "80"; 12.5 gives "12.5".
    char text[64];
    std::snprintf(text, sizeof text, "%.4f", v);
    std::string s = text;
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    return s;
}
bool IsExistingPath(const std::string& path)
{
    // The error_code overload does not throw, so an unreadable path counts as missing. A directory
    // passes here; IsExistingFile takes regular files alone.
    std::error_code ec;
    return !path.empty() && std::filesystem::exists(path, ec);
}
bool IsExistingFile(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

}  // namespace

std::string QueueAnchorText()
{
    // Export writes this text and import searches for it, so a sheet exported under one setting is
    // not found after the key changes. The section is spelled ExcelImport here, while the dialog
    // keeps its keys under ExcellImport.
    return platform::GetProfileString(platform::kVelmoraIni, "ExcelImport", "MultipleNesting", "~A");
}

CNestImpDlg::CNestImpDlg(platform::Window* parent) : CLumDialog(kImportTemplate, parent, 0, LoadLaymorRes())
{}

bool CNestImpDlg::OnInitDialog()
{
    // The members are loaded before the base class runs, so that any transfer to the controls it
    // starts finds the stored values.
    m_path = platform::GetProfileString(platform::kVelmoraIni, "ExcellImport", "ExcellPath", "");
    m_sheet = platform::GetProfileInt(platform::kVelmoraIni, "ExcellImport", "ExcellSheetNumber", 1);
    m_anchor = QueueAnchorText();
    return CLumDialog::OnInitDialog();
}

void CNestImpDlg::DoDataExchange(platform::DataExchange& dx)
{
    CLumDialog::DoDataExchange(dx);
    platform::DDX_Text(dx, kPathEdit, m_path);
    platform::DDX_Text(dx, kSheetEdit, m_sheet);
    // The range is checked only on the way out of the controls, and only if the fields were read
    // without failure, so one bad entry does not bring up two messages. Both 0 and 100 pass; 101
    // is refused.
    if (dx.saveAndValidate && !dx.failed && (m_sheet < 0 || m_sheet > 100)) {
        platform::ShowMessage("Please enter an integer between 0 and 100.", ClassicLayer().AppName,
                              platform::MB_OK | platform::MB_ICONEXCLAMATION);
        dx.failed = true;
    }
}

void CNestImpDlg::OnOK()
{
    if (!UpdateData(true))
        return;
    std::error_code ec;
    // The path is tested before anything is written: a refused workbook leaves the dialog open and
    // the stored path and sheet number as they were.
    if (!std::filesystem::exists(m_path, ec)) {
        Say(kExcelMissing);
        return;
    }
    platform::WriteProfileString(platform::kVelmoraIni, "ExcellImport", "ExcellPath", m_path);
    platform::WriteProfileString(platform::kVelmoraIni, "ExcellImport", "ExcellSheetNumber",
                                 std::to_string(m_sheet));
    EndDialog(platform::IDOK);
}

int CNestImport::FindAnchor(const std::vector<CVariantArray>& sheet, const std::string& anchor)
{
    // Row 0 holds the counts, so the search starts at row 1. Both the stated counts and the real
    // sizes limit it, since the counts are themselves cell data. The first exact match, row by
    // row, wins.
    for (int r = 1; r < table.sheetRows && r < static_cast<int>(sheet.size()); ++r) {
        const CVariantArray& row = sheet[static_cast<std::size_t>(r)];
        for (int c = 0; c < table.sheetCols && c < static_cast<int>(row.size()); ++c)
            if (const std::string* t = TextOf(row[static_cast<std::size_t>(c)]); t && *t == anchor) {
                table.anchorRow = r;
                table.anchorCol = c;
                return 1;
            }
    }
    return 0;
}

int CNestImport::MeasureTable(const std::vector<CVariantArray>& sheet)
{
    const CVariantArray& head = sheet[static_cast<std::size_t>(table.anchorRow)];
    int w = -1;
    for (int c = table.anchorCol; c < static_cast<int>(head.size()); ++c)
        if (IsEmpty(head[static_cast<std::size_t>(c)])) {
            // The empty cell that ends the headings is counted in: with the anchor in column 0 and
            // the first empty heading in column 4, the width is 5.
            w = c - table.anchorCol + 1;
            break;
        }
    table.cols = w < 0 || w > kMaxTableWidth ? kMaxTableWidth : w;
    int h = -1;
    // The anchor's column decides the height, and the anchor row itself is counted: anchor in row
    // 1, filled cells in rows 2 and 3 and an empty one in row 4 give 3 rows. A gap in this column
    // therefore cuts off all that follows it.
    for (int r = table.anchorRow; r < table.sheetRows && r < static_cast<int>(sheet.size()); ++r) {
        const CVariantArray& row = sheet[static_cast<std::size_t>(r)];
        if (table.anchorCol >= static_cast<int>(row.size()) ||
            IsEmpty(row[static_cast<std::size_t>(table.anchorCol)])) {
            h = r - table.anchorRow;
            break;
        }
    }
    if (h < 0)
        h = table.sheetRows - table.anchorRow;
    table.rows = h;
    return table.rows >= 0 ? 1 : 0;
}

void CNestImport::ImportTableRows(const std::vector<CVariantArray>& sheet)
{
    CNestBatchGrid& grid = *table.grid;
    // As rows includes the heading, the last data row is anchorRow + rows - 1: 1 + 3 - 1 = 3 for
    // an anchor in row 1 and 3 rows. The other two bounds keep the index within the sheet.
    const int last =
        std::min({table.anchorRow + table.rows - 1, table.sheetRows, static_cast<int>(sheet.size()) - 1});
    for (int a = table.anchorRow + 1; a <= last; ++a) {
        const CVariantArray& row = sheet[static_cast<std::size_t>(a)];
        // Each sheet row is written into the grid's last row as it stands at that moment. Only a
        // row whose file was accepted asks for a trailing row below; otherwise the next sheet row
        // is aimed at the last row again.
        const int t = grid.GetRowCount();
        bool fileWritten = false, rowDone = false;
        table.endFlag = 0;
        for (int j = 0; j < table.cols && !rowDone; ++j) {
            const std::size_t at = static_cast<std::size_t>(table.anchorCol + j);
            // Rows may be shorter than the table; a cell beyond the end is read as a default
            // value. The copy also keeps the text and number pointers valid for this pass.
            const platform::SheetValue cell = at < row.size() ? row[at] : platform::SheetValue{};
            const std::string* text = TextOf(cell);
            const double* number = NumberOf(cell);
            // The offset from the anchor is used directly as the grid column, so the sheet's
            // columns must stand in the grid's order. endFlag and m_lastFile, set at QcFile, serve
            // the columns with higher numbers.
            switch (j) {
            // The sheet's own row number is dropped in favour of the grid's, as the rows are
            // appended to those already there.
            case 0: grid.SetValueRange(t, 0, std::to_string(t)); break;
            case QcFile:
                // An unnamed last row is accepted without a message and marked, so that its time
                // and output columns stay blank instead of getting defaults. Elsewhere a missing
                // name is reported, and the rest of that row is skipped while later rows still
                // come in.
                if (IsEmpty(cell) && a == last) {
                    table.endFlag = 1;
                } else if (text != nullptr && IsExistingPath(*text)) {
                    grid.SetValueRange(t, QcFile, *text);
                    m_lastFile = *text;
                    fileWritten = true;
                } else if (text != nullptr) {
                    Say(kMarkerMissing);
                    rowDone = true;
                } else {
                    Say(kFileNameUnread);
                    rowDone = true;
                }
                break;
            case QcEfficiency:
            case QcNewEfficiency:
                // A figure that is no number or lies outside 0 to 100 becomes blank instead of
                // failing the row.
                grid.SetValueRange(t, j, number && *number >= 0 && *number <= 100 ? Number(*number) : "");
                break;
            case QcTableLength:
            case QcTableWidth: grid.SetValueRange(t, j, number && *number >= 0 ? Number(*number) : ""); break;
            case QcNewLength: grid.SetValueRange(t, j, number ? Number(*number) : ""); break;
            case QcAlgorithm: {
                // The texts are compared exactly, in these spellings; anything else, an empty cell
                // included, becomes QueueVorel.
                int a2 = QueueVorel;
                if (text && *text == "Standart")
                    a2 = QueueStandard;
                else if (text && *text == "Quik")
                    a2 = QueueQuick;
                grid.SetValueRange(t, j, QueueAlgorithmText(a2));
                break;
            }
            case QcMaxTime:
                if (table.endFlag) {
                    grid.SetValueRange(t, j, "");
                } else if (number) {
                    // The fraction is cut and the range tested before the conversion to int, so a
                    // huge number cannot overflow it: 12.9 gives "12", while 1500 and -3 give
                    // "10".
                    const double n = std::trunc(*number);
                    grid.SetValueRange(t, j,
                                       n >= 0 && n <= 1000 ? std::to_string(static_cast<int>(n)) : "10");
                } else {
                    grid.SetValueRange(t, j, "10");
                }
                break;
            case QcOutputFile:
                if (table.endFlag)
                    grid.SetValueRange(t, j, "");
                else if (text && IsExistingFile(*text))
                    grid.SetValueRange(t, j, *text);
                else
                    grid.SetValueRange(t, j, MakeResultFileName(std::string("_Result"), m_lastFile));
                break;
            default: break;
            }
        }
        if (fileWritten)
            grid.EnsureTrailingRow(t);
    }
}

int CNestImport::ImportRows(CNestBatchGrid& grid, const std::vector<CVariantArray>& sheet,
                            const std::string& anchor)
{
    // The measures of an earlier import are dropped first. The grid is only borrowed and has to
    // live as long as this table is used.
    table = QueueImportTable{};
    table.grid = &grid;
    if (sheet.empty() || sheet.front().size() < 2)
        return kStructureUnknown;
    const double* cols = NumberOf(sheet.front()[0]);
    const double* rows = NumberOf(sheet.front()[1]);
    // A count that is not a number becomes 0; the anchor search then covers nothing and the import
    // ends with kGridNotFound.
    table.sheetCols = cols ? static_cast<int>(*cols) : 0;
    table.sheetRows = rows ? static_cast<int>(*rows) : 0;
    if (!FindAnchor(sheet, anchor))
        return kGridNotFound;
    if (!MeasureTable(sheet))
        return kStructureUnknown;
    ImportTableRows(sheet);
    return 0;
}

void CMultipleNesting::ExportQueueToExcel()
{
    if (!m_queueIdle)
        return;
    CExcelSupp excel(&m_grid);
    if (!excel.Dialog() || !excel.OpenExcel())
        return;
    excel.SetNewGrid(&m_grid, 0);
    excel.ExportTable(1, 0);
    // The figures go out as numbers, so that a sheet read back finds them as numbers.
    for (int r = 1; r <= m_grid.GetRowCount(); ++r)
        for (int c : {QcEfficiency, QcNewEfficiency, QcTableLength, QcNewLength, QcTableWidth, QcMaxTime}) {
            // Only text that strtod reads to its very end is put out as a number: "12.5" is, "12
            // cm" stays as exported. Grid row r lies in sheet row r + 1 because the table was
            // exported from row 1, leaving row 0 for the title.
            const std::string v = m_grid.GetValueRowCol(r, c);
            char* end = nullptr;
            const double x = v.empty() ? 0.0 : std::strtod(v.c_str(), &end);
            if (!v.empty() && end != nullptr && *end == '\0')
                excel.PutValRowCol(r + 1, c, x);
        }
    // Written after the table, as it takes the place of the corner heading; the import needs it
    // there to find the table.
    excel.PutValRowCol(1, 0, QueueAnchorText());
    excel.PutValRowCol(0, 1, platform::ResText(kTitleString));
    excel.SetFont(0, 1, 1, -4105, 1, 16, 1);
    if (!excel.SaveFile())
        return;
    // The message carries the workbook by its path, so it can be made only after the file was
    // saved.
    if (excel.GetMailFlag()) {
        CEmailSupportApi mail;
        const std::string path = excel.GetExcellPath();
        mail.NewMessage(std::filesystem::path(path).filename().string(), path, 0);
    }
    excel.SetVisible();
}

void CMultipleNesting::ImportQueueFromExcel()
{
    if (!m_queueIdle)
        return;
    CNestImpDlg dialog(this);
    if (dialog.DoModal() != platform::IDOK)
        return;
    CExcelSupp excel;
    excel.SetExcellPath(dialog.Path());
    excel.SetExcelSheet(dialog.Sheet());
    if (!excel.OpenExcelForImport()) {
        Say(kExcelOpenFailed);
        return;
    }
    std::vector<CVariantArray> sheet;
    if (!excel.GetSheetText(sheet)) {
        excel.CloseFile();
        return;
    }
    CNestImport import;
    // A non-zero result is the id of the message to show; zero means the rows were taken in.
    if (const int message = import.ImportRows(m_grid, sheet, QueueAnchorText())) {
        Say(message);
        excel.CloseFile();
    }
    m_grid.SetRowStyles(1, m_grid.GetRowCount());
}

}  // namespace laymor
