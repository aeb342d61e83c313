/*
 * Fills a grid of measures against sizes from standard tables and confirmed values, exchanges it
 * with a workbook and reads it back on OK. The records belong to the caller and are shared by
 * reference: the load steps write into them directly, in centimetres, and then show them in the
 * working unit. Typing and importing change only the grid, and OnOK carries its texts back to the
 * records and to MeasureList. OnInitDialog creates the grid, so the commands that use it depend on
 * that having run.
 */
#include "patrona/dialogs/MeasureTableDlg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "lumdialogs/FileSelect.h"
#include "misc/EmailSupport.h"
#include "patrona/canvas/Board.h"
#include "patrona/dialogs/MeasureDataDlg.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/rules/MeasureCatalogue.h"
#include "patrona/rules/RuleSolver.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/text.h"

using platform::ControlKind;

namespace {

constexpr const char* DefaultKey = "~B";
constexpr int kAutomatic = -4105;

int TableMessage(const std::string& text, unsigned flags = platform::MB_OK)
{
    return CallHook(ModelHooks().AppMessageBox, 0, text, static_cast<int>(flags));
}

// Gives a shared empty value for a position outside the rows, so callers may scan a rectangle
// although the rows differ in length. The reference points into rows and holds only as long as
// they do.
const platform::SheetValue& At(const std::vector<CVariantArray>& rows, int row, int col)
{
    static const platform::SheetValue empty;
    if (row < 0 || col < 0 || row >= static_cast<int>(rows.size()) ||
        col >= static_cast<int>(rows[static_cast<size_t>(row)].size()))
        return empty;
    return rows[static_cast<size_t>(row)][static_cast<size_t>(col)];
}

// Blank means no value or a text of length zero. A number 0 and a false are content, so they do
// not end the block in ImportRows.
bool IsEmpty(const platform::SheetValue& v)
{
    if (std::holds_alternative<std::monostate>(v))
        return true;
    const auto* text = std::get_if<std::string>(&v);
    return text && text->empty();
}

// A heading: a text as it stands, a number (or anything else) by its whole part.
std::string HeadingOf(const platform::SheetValue& v)
{
    if (const auto* text = std::get_if<std::string>(&v))
        return *text;
    double number = 0;
    if (const auto* d = std::get_if<double>(&v))
        number = *d;
    else if (const auto* b = std::get_if<bool>(&v))
        number = *b ? 1 : 0;
    // Casting a double that long long cannot hold is undefined, so infinities, NaN and huge
    // numbers leave here. Otherwise 38.0 gives "38", which can equal a size name, and 38.7 gives
    // "38" as well.
    if (!std::isfinite(number) || std::fabs(number) >= 1e15)
        return "0";
    return std::to_string(static_cast<long long>(std::trunc(number)));
}

// A cell as the grid shows it: a text, a number with 13 significant digits, else nothing.
std::string CellText(const platform::SheetValue& v)
{
    if (const auto* text = std::get_if<std::string>(&v))
        return *text;
    if (const auto* d = std::get_if<double>(&v)) {
        char buffer[64];
        // Thirteen digits drop the tail of binary rounding: a cell holding 0.30000000000000004
        // becomes "0.3".
        std::snprintf(buffer, sizeof buffer, "%.13g", *d);
        return buffer;
    }
    return {};
}

// An entry that is present but empty counts as not set. Export and import read different entries,
// yet both fall back to DefaultKey, so an exported block is found again unless the two entries are
// set to different texts.
std::string ProfileKey(const char* section, const char* key)
{
    const std::string text = platform::GetProfileString(platform::kVelmoraIni, section, key, DefaultKey);
    return text.empty() ? DefaultKey : text;
}

}  // namespace

// ---- The import options ------------------------------------------------------------

platform::DialogTemplate CSheetImportDlg::BuildTemplate() const
{
    platform::DialogTemplate t;
    t.caption = "Import a measure table";
    t.rect = {0, 0, 460, 150};
    AddControl(t, 0, ControlKind::Static, "Workbook", {10, 13, 120, 30});
    AddControl(t, PathEdit, ControlKind::Edit, "", {120, 10, 410, 32});
    AddControl(t, BrowseButton, ControlKind::Button, "...", {416, 10, 450, 32});
    AddControl(t, 0, ControlKind::Static, "Sheet number", {10, 45, 120, 62});
    AddControl(t, SheetNumberEdit, ControlKind::Edit, "", {120, 42, 180, 64}, platform::kStyleNumber);
    AddControl(t, NewGridBox, ControlKind::CheckBox, "&Replace the rows of the table", {10, 76, 300, 96});
    AddControl(t, platform::IDOK, ControlKind::DefButton, "OK", {264, 114, 354, 140});
    AddControl(t, platform::IDCANCEL, ControlKind::Button, "Cancel", {360, 114, 450, 140});
    return t;
}

bool CSheetImportDlg::OnInitDialog()
{
    CInMemoryDialog::OnInitDialog();
    const char* ini = platform::kVelmoraIni;
    SetDlgItemText(PathEdit, platform::GetProfileString(ini, "CustomImport", "ExcellPath"));
    SetDlgItemText(SheetNumberEdit,
                   std::to_string(platform::GetProfileInt(ini, "CustomImport", "ExcellSheetNumber", 1)));
    CheckDlgButton(NewGridBox, platform::GetProfileInt(ini, "CustomImport", "NewGrid", 0) ? 1 : 0);
    // The key has no control in this dialog. It is read here so that GetKeyText can hand it to the
    // import once the dialog has closed.
    keyText = ProfileKey("ExcelImport", "QuorraKey");
    return true;
}

bool CSheetImportDlg::OnCommand(int id, int code)
{
    // The browse button only fills the edit, and only when a file was chosen. Whether the file
    // exists is checked in OnOK, which covers typed paths too.
    if (id == BrowseButton && code == platform::BN_CLICKED) {
        std::string chosen, extension;
        if (SelectAllFile(1, GetDlgItemText(PathEdit).c_str(), nullptr,
                          "Worksheet Files (*.xlsx)|*.xlsx|All Files (*.*)|*.*||", "xlsx", this, chosen,
                          extension))
            SetDlgItemText(PathEdit, chosen);
        return true;
    }
    return CInMemoryDialog::OnCommand(id, code);
}

// Both inputs are checked before any member or profile entry changes. A refused input returns
// without EndDialog, so the dialog stays open with what was typed.
void CSheetImportDlg::OnOK()
{
    const std::string chosen = platform::Trim(GetDlgItemText(PathEdit));
    if (chosen.empty() || !platform::FileExists(chosen)) {
        TableMessage(LoadResText(NoWorkbookStringId, "The workbook does not exist."),
                     platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return;
    }
    int sheet = 0;
    if (!platform::ReadWholeNumber(GetDlgItemText(SheetNumberEdit), sheet)) {
        TableMessage(LoadResText(SheetNumberStringId, "The sheet number is not a whole number."),
                     platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return;
    }
    path = chosen;
    sheetNumber = sheet;
    newGrid = IsDlgButtonChecked(NewGridBox) != 0;
    const char* ini = platform::kVelmoraIni;
    platform::WriteProfileString(ini, "CustomImport", "ExcellPath", path);
    platform::WriteProfileInt(ini, "CustomImport", "ExcellSheetNumber", sheetNumber);
    // Stored as the text 1 or 0, which OnInitDialog reads back as a number to set the box.
    platform::WriteProfileString(ini, "CustomImport", "NewGrid", newGrid ? "1" : "0");
    EndDialog(platform::IDOK);
}

// ---- The table import --------------------------------------------------------------

void CSheetTableImport::Import(CPdGrid* grid, const std::string& key, bool newGrid)
{
    std::vector<CVariantArray> rows;
    // The workbook is already open when this is called, so the failing ways out close it before
    // they return.
    if (!grid) {
        TableMessage(LoadResText(NoGridStringId, "There is no table to import into."));
        support.CloseFile();
        return;
    }
    if (!support.GetSheetText(rows) || rows.empty()) {
        support.CloseFile();
        return;
    }
    if (!ImportRows(grid, rows, key, newGrid))
        support.CloseFile();
}

// Finds the key cell, measures the block that hangs from it, maps its columns to sizes and then
// writes the rows. All checks that can fail come before the first change to the grid, so a result
// of 0 leaves the grid as it was.
int CSheetTableImport::ImportRows(CPdGrid* grid, const std::vector<CVariantArray>& rows,
                                  const std::string& key, bool newGrid)
{
    // Cleared first, so that Unmatched and Missing speak of this call even when the object is used
    // again.
    unmatched.clear();
    missing.clear();
    if (!grid) {
        TableMessage(LoadResText(NoGridStringId, "There is no table to import into."));
        return 0;
    }
    // Row 0 gives the used range's size; the cells follow in rows 1 on.
    const int last = static_cast<int>(rows.size()) - 1;
    // The longest row sets the width, and At supplies blanks for the shorter ones.
    int width = 0;
    for (int r = 1; r <= last; ++r)
        width = std::max(width, static_cast<int>(rows[static_cast<size_t>(r)].size()));
    int keyRow = -1, keyCol = -1;
    // Searches row by row from the left and stops at the first hit. The cell has to be a text
    // equal to the key as a whole, including case and spaces.
    for (int r = 1; r <= last && keyRow < 0; ++r)
        for (int c = 0; c < width && keyRow < 0; ++c)
            if (const auto* text = std::get_if<std::string>(&At(rows, r, c)); text && *text == key) {
                keyRow = r;
                keyCol = c;
            }
    if (keyRow < 0) {
        TableMessage(LoadResText(NoKeyStringId, "The key of the table was not found in the sheet."));
        return 0;
    }
    // The block ends at the first blank: to the right in the key's row, downwards in the key's
    // column. A blank heading over the comments would therefore leave a width of 1 and no size
    // columns, and a row without a name cuts off all rows below it.
    int blockWidth = 1;
    while (keyCol + blockWidth < width && !IsEmpty(At(rows, keyRow, keyCol + blockWidth)))
        ++blockWidth;
    int blockHeight = 1;
    while (keyRow + blockHeight <= last && !IsEmpty(At(rows, keyRow + blockHeight, keyCol)))
        ++blockHeight;
    const int dataRows = blockHeight - 1;
    if (dataRows <= 0) {
        TableMessage(LoadResText(NoRowsStringId, "The table of the sheet has no rows."));
        return 0;
    }

    // Headings against the grid's sizes, both in order.
    std::vector<std::string> sizeNames;
    for (const CPdGrid::Size& s : grid->GetSizes())
        sizeNames.push_back(s.name);
    const int sizeCount = static_cast<int>(sizeNames.size());
    // Two maps, both -1 where there is no partner: sizeOfColumn leads from a block column to a
    // size and steers the writing below, headingOfSize leads back and yields the missing sizes.
    std::vector<int> sizeOfColumn(static_cast<size_t>(std::max(blockWidth, 0)), -1);
    std::vector<int> headingOfSize(static_cast<size_t>(sizeCount), -1);
    // The search starts at the last match and never goes back, so the headings must follow the
    // grid's order. With sizes 36, 38, 40 and headings 38, 36, 40, the 38 and the 40 match, while
    // 36 is reported as unmatched.
    int from = 0;
    for (int c = 2; c < blockWidth; ++c) {
        const std::string heading = HeadingOf(At(rows, keyRow, keyCol + c));
        int found = -1;
        for (int s = from; s < sizeCount && found < 0; ++s)
            if (sizeNames[static_cast<size_t>(s)] == heading)
                found = s;
        if (found < 0) {
            unmatched.push_back(heading);
            continue;
        }
        sizeOfColumn[static_cast<size_t>(c)] = found;
        headingOfSize[static_cast<size_t>(found)] = c;
        from = found;
    }
    // Sizes without a heading are only collected for Missing. No message is shown for them, and
    // their cells stay empty in the imported rows.
    for (int s = 0; s < sizeCount; ++s)
        if (headingOfSize[static_cast<size_t>(s)] < 0)
            missing.push_back(sizeNames[static_cast<size_t>(s)]);
    if (!unmatched.empty()) {
        std::string text =
            LoadResText(UnmatchedStringId, "These sizes of the sheet are not sizes of the style: ");
        for (const std::string& h : unmatched)
            text += h + " ";
        text += LoadResText(UnmatchedEndStringId, "Their columns are not imported.");
        TableMessage(text);
    }

    // The rows after the grid's existing ones, or in place of them.
    const int header = grid->GetHeaderRows();
    // The grid's row count leaves out row 0. With 2 header rows and a count of 11, the data stands
    // in rows 2 to 11, so before is 10. Three imported rows then raise the count to 14 and go into
    // rows 12 to 14.
    const int before = newGrid ? 0 : std::max(grid->GetRowCount() - (header - 1), 0);
    grid->LockUpdate(true);
    // The former state is remembered and put back at the end, so a caller that had already
    // switched recording off finds it still off.
    const bool recording = grid->IsUndoRecording();
    grid->SetUndoRecording(false);
    grid->SetRowCount(header - 1 + before + dataRows);
    const int columns = grid->GetColCount();
    for (int r = 0; r < dataRows; ++r) {
        const int row = header + before + r, sheetRow = keyRow + 1 + r;
        // Rows that are reused when the table is replaced still hold old texts, so the row is
        // blanked first. Without this, a size that has no column in the sheet would keep its
        // former value.
        for (int c = 0; c <= columns; ++c)
            if (c >= CPdGrid::FirstSizeColumn || c < 2)
                grid->SetValueRange(row, c, "");
        grid->SetValueRange(row, 0, CellText(At(rows, sheetRow, keyCol)));
        if (blockWidth > 1)
            grid->SetValueRange(row, 1, CellText(At(rows, sheetRow, keyCol + 1)));
        for (int c = 2; c < blockWidth; ++c)
            if (const int s = sizeOfColumn[static_cast<size_t>(c)]; s >= 0)
                grid->SetValueRange(row, CPdGrid::FirstSizeColumn + s,
                                    CellText(At(rows, sheetRow, keyCol + c)));
    }
    grid->SetUndoRecording(recording);
    grid->LockUpdate(false);
    return 1;
}

// ---- The dialog ----------------------------------------------------------------------

CMeasureTableDlg::CMeasureTableDlg(platform::Window* parent, CMeasureTable& records,
                                   std::vector<std::string> sizes)
    : records(records), sizes(std::move(sizes)), country(QuorraCountry()), size(QuorraSize())
{
    SetOwner(parent);
}

platform::DialogTemplate CMeasureTableDlg::BuildTemplate() const
{
    platform::DialogTemplate t;
    t.caption = "Measurement table";
    t.rect = {0, 0, 760, 470};
    AddControl(t, GridId, ControlKind::Grid, "", {10, 10, 560, 420});
    AddControl(t, PictureId, ControlKind::Frame, "", {570, 10, 750, 268}, platform::kStyleOwnerDraw);
    AddControl(t, ChooseTableButton, ControlKind::Button, "&Table...", {570, 280, 750, 306});
    // This caption is a start value: CellMoved adds the size name and enables the button only
    // while the current cell lies in a size column.
    AddControl(t, LoadColumnButton, ControlKind::Button, "Load size", {570, 312, 750, 338});
    AddControl(t, ExportButton, ControlKind::Button, "&Export...", {570, 344, 750, 370});
    AddControl(t, ImportButton, ControlKind::Button, "&Import...", {570, 376, 750, 402});
    AddControl(t, platform::IDOK, ControlKind::DefButton, "OK", {560, 432, 650, 458});
    AddControl(t, platform::IDCANCEL, ControlKind::Button, "Cancel", {660, 432, 750, 458});
    return t;
}

// A size that the country's table lists is filled from its own entry, any other from the size
// chosen in the dialog. With "38" listed, "XY" not listed and "40" chosen, column "38" takes the
// values of 38 and column "XY" those of 40.
void CMeasureTableDlg::LoadAllColumns()
{
    std::vector<std::string> listed;
    GetQuorraSizes(country, listed);
    for (int i = 0; i < static_cast<int>(sizes.size()) && i < MeasureColumnCount; ++i) {
        const std::string& name = sizes[static_cast<size_t>(i)];
        const bool known = std::find(listed.begin(), listed.end(), name) != listed.end();
        FillStandardMeasures(records, i, country, known ? name : size, 1);
    }
}

// Takes a record index and a size index; CPdGrid adds its header rows and first size column. The
// records themselves stay in centimetres.
void CMeasureTableDlg::ShowColumn(int column)
{
    for (size_t r = 0; r < records.size(); ++r)
        grid->SetCellText(static_cast<int>(r), column, MeasureTextInWorkingUnit(records[r].GetValue(column)));
}

void CMeasureTableDlg::ShowAllColumns()
{
    for (int i = 0; i < static_cast<int>(sizes.size()) && i < MeasureColumnCount; ++i)
        ShowColumn(i);
}

bool CMeasureTableDlg::OnInitDialog()
{
    const bool result = CInMemoryDialog::OnInitDialog();
    LoadAllColumns();
    // The values confirmed last time win over the file's.
    for (CMeasureRecord& r : records)
        if (const int at = FindMeasure(MeasureList(), r.GetName()); at >= 0)
            for (int i = 0; i < MeasureColumnCount; ++i)
                if (const std::string& v = MeasureList()[static_cast<size_t>(at)].GetValue(i); !v.empty())
                    r.SetValue(i, v);
    grid = std::make_unique<CPdGrid>();
    grid->Attach(GetDlgItem(GridId));
    // The boxes, the size names and the measures have to be set before FillGrid, which builds the
    // rows, columns and headings from them.
    grid->SetSizeBoxes(false);
    grid->SetPictureWindow(GetDlgItem(PictureId));
    // The columns before the first size become negative here, which CellMoved treats as no size.
    // Capturing this is sound because the dialog owns the grid.
    grid->onCellMoved = [this](int, int col) { CellMoved(col - CPdGrid::FirstSizeColumn); };
    grid->SetSizeNames(sizes);
    grid->SetMeasures(records);
    grid->FillGrid();
    // FillGrid has already written a comment into column 1, so these texts must come after it to
    // remain.
    for (size_t r = 0; r < records.size(); ++r)
        grid->SetValueRange(static_cast<int>(r) + grid->GetHeaderRows(), 1,
                            GetQuorraComment(records[r].GetName()));
    ShowAllColumns();
    CellMoved(-1);
    return result;
}

// Keeps the load button in step with the current cell. For sizes 36 and 38, column 1 gives "Load
// size 38"; a column outside the sizes gives the bare label and a disabled button.
void CMeasureTableDlg::CellMoved(int column)
{
    std::string label = LoadResText(LoadColumnStringId, "Load size");
    if (column >= 0 && column < static_cast<int>(sizes.size()))
        label += " " + sizes[static_cast<size_t>(column)];
    else
        column = -1;
    if (platform::Window* button = GetDlgItem(LoadColumnButton)) {
        button->SetWindowText(label);
        button->EnableWindow(column >= 0);
    }
}

bool CMeasureTableDlg::OnCommand(int id, int code)
{
    if (code != platform::BN_CLICKED)
        return CInMemoryDialog::OnCommand(id, code);
    std::string group = QuorraGroup();
    switch (id) {
    case ChooseTableButton: {
        // The choice works on copies, so the dialog's country and size change only when it is
        // confirmed.
        std::string c = country, s = size;
        if (RunMeasureDataDlg(this, 0, c, s, group)) {
            country = c;
            size = s;
        }
        LoadAllColumns();
        ShowAllColumns();
        return true;
    }
    case LoadColumnButton: {
        // Negative when there is no current cell or when it stands before the sizes. The upper
        // bound has to be tested here, as the grid does not do it.
        const int column = grid->GetCurrentSizeColumn();
        if (column < 0 || column >= static_cast<int>(sizes.size()))
            return true;
        // This choice applies to one column and is not kept. The country and size that
        // LoadAllColumns uses stay as they are.
        std::string c = country, s = size;
        if (RunMeasureDataDlg(this, 0, c, s, group)) {
            FillStandardMeasures(records, column, c, s, 1);
            ShowColumn(column);
        }
        return true;
    }
    case ExportButton: ExportToSheet(); return true;
    case ImportButton: ImportFromSheet(); return true;
    default: return CInMemoryDialog::OnCommand(id, code);
    }
}

int CMeasureTableDlg::ExportToSheet()
{
    // A cell may still be in edit, and its text has to be in the grid before the table is written
    // out.
    grid->TransferCurrentCell();
    const CBoardWaitCursor wait;
    CExcelSupp x(grid.get());
    if (!x.Dialog() || !x.OpenExcel())
        return 0;
    x.ExportTable(1, 0);
    // The key marks the block for a later import.
    x.PutValRowCol(1, 0, ProfileKey("ExcelExport", "Quorra"));
    x.PutValRowCol(0, 1, LoadResText(SheetTitleStringId, "Measurement table"));
    x.SetFont(0, 1, 1, kAutomatic, 1, 16, 1);
    const int saved = x.SaveFile();
    // The mail takes the workbook by its path, so it is made only after a successful save.
    if (saved && x.GetMailFlag()) {
        CEmailSupportApi mail(this);
        std::vector<std::string> files{x.GetExcellPath()};
        mail.NewMessage(files);
    }
    // Reached whether or not the save succeeded; the result tells the caller which it was.
    x.SetVisible();
    return saved;
}

void CMeasureTableDlg::ImportFromSheet()
{
    CSheetImportDlg options;
    options.SetOwner(this);
    if (options.DoModal() != platform::IDOK)
        return;
    const CBoardWaitCursor wait;
    CSheetTableImport import;
    import.Support().SetExcellPath(options.GetPath());
    import.Support().SetExcelSheet(options.GetSheetNumber());
    // The path and the sheet number have to be set before this call, since the opening works from
    // them.
    if (!import.Support().OpenExcelForImport()) {
        TableMessage(LoadResText(NotOpenedStringId, "The workbook could not be opened."));
        return;
    }
    import.Import(grid.get(), options.GetKeyText(), options.GetNewGrid());
}

// Reads the grid back into the records by position: record j comes from row j after the header
// rows, and value i from size column i. The texts are in the working unit and are converted to
// centimetres.
void CMeasureTableDlg::OnOK()
{
    grid->TransferCurrentCell();
    if (CPieceArray* pieces = Design().PieceArray.get())
        pieces->RecalcAll(1);
    const int header = grid->GetHeaderRows();
    for (int i = 0; i < static_cast<int>(sizes.size()) && i < MeasureColumnCount; ++i)
        for (size_t j = 0; j < records.size(); ++j) {
            const int row = static_cast<int>(j) + header;
            // Rows run up to and including GetRowCount. An import that replaced the rows may leave
            // fewer of them than there are records, and the records beyond the last row keep their
            // values.
            if (row > grid->GetRowCount())
                break;
            const std::string shown = platform::Trim(grid->GetValueRowCol(row, CPdGrid::FirstSizeColumn + i));
            // An empty cell does not erase anything: the record keeps the value it had.
            if (shown.empty())
                continue;
            std::string cm;
            // A text that cannot be read as a measure is stored as "0" without a message, unlike
            // in the measure values dialog, which refuses it.
            records[j].SetValue(i, MeasureTextFromWorkingUnit(shown, cm) ? cm : std::string("0"));
        }
    // The confirmed values replace the list as a whole. The next OnInitDialog lays them over the
    // standard ones.
    MeasureList().clear();
    CopyMeasureTable(records, MeasureList());
    EndDialog(platform::IDOK);
}

void CMeasureTableDlg::OnDrawItem(platform::DrawItem& item)
{
    // The frame can ask to be drawn while the grid does not exist yet, so the pointer is tested as
    // well.
    if (item.ctlId == PictureId && item.dc && grid)
        grid->Picture().Paint(*item.dc, item.rcItem);
}

int EditMeasureTable(platform::Window* parent, CMeasureTable& records, const std::vector<std::string>& sizes)
{
    // The full table is copied before the unset measures are removed, because the copy is the
    // source from which they are put back after the dialog.
    SortMeasuresByName(records);
    CMeasureTable kept;
    CopyMeasureTable(records, kept);
    RemoveUnsetMeasures(records);
    int result = 0;
    {
        // The dialog refers to the caller's records, so the block ends its life before that table
        // grows again.
        CMeasureTableDlg dialog(parent, records, sizes);
        result = dialog.DoModal() == platform::IDOK ? 1 : 0;
    }
    // These records are appended at the end whatever their names, so the table need not be in name
    // order afterwards.
    for (const CMeasureRecord& r : kept)
        if (r.GetValue(0) == UnknownMeasureText)
            records.push_back(r);
    return result;
}

// The records are local and vanish on return. What outlasts an OK is the copy that the dialog puts
// into MeasureList.
int RunMeasureTableCommand()
{
    CDesignContext& design = Design();
    CMeasureTable records;
    CollectRuleVariables(records, -1);
    std::vector<std::string> names;
    // Bounded by the slots of the table as well as by the count, so a larger SizeCount cannot read
    // past its end.
    for (int i = 0; i < design.SizeCount && i < SizeTableSlots; ++i)
        names.emplace_back(design.SizeTable[i].name);
    return EditMeasureTable(nullptr, records, names);
}
