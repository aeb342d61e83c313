/*
 * Looks up body measures by country, pattern type and size format, and lets them be edited when
 * the database can be written. The three combos feed one grid, and m_shows records whether it
 * holds the crosstab, a lookup list, the editable values or nothing; the handlers for clicks,
 * edits, Apply and OK test it before they trust row numbers. ClearGrid resets the grid together
 * with the arrays that run parallel to its rows. OK passes the current choice to WriteChoice,
 * which fills the caller's values.
 */
#include "gaugen/dialogs/MeasureServerDlg.h"

#include <cstdio>

#include "datrix/Units.h"
#include "gaugen/dialogs/AddFieldDlg.h"
#include "platform/messagebox.h"
#include "renderix/ui/UnitsDialog.h"
#include "resources/gaugen_res/gaugen_res.h"
#include "resources/renderix_res/renderix_res.h"

namespace gaugen {

namespace {

// The size format chosen when the caller names none.
constexpr const char* kDefaultSizeFormat = "36,38,40,42,44";

// The grid shows its cells once, when a whole list has been put in.
class GridFill {
public:
    // Tied to scope, so that the early returns of a fill release the lock too. Copying is deleted
    // because a second object would unlock the grid twice.
    explicit GridFill(platform::CellGrid& grid) : m_grid(grid) { m_grid.LockUpdate(true); }
    ~GridFill() { m_grid.LockUpdate(false); }
    GridFill(const GridFill&) = delete;
    GridFill& operator=(const GridFill&) = delete;

private:
    platform::CellGrid& m_grid;
};

// Column widths are given in points, as the data grid of the original measured them; the
// cell grid counts pixels (at 96 per inch).
constexpr int GridWidth(int points) { return points * 4 / 3; }

}  // namespace

CMeasureServerDlg::CMeasureServerDlg(const CallerValues& out, platform::Window* parent,
                                     const std::string& databasePath)
    : platform::Dialog(IDD_MEASURE_SERVER, parent), m_db(databasePath), m_out(out)
{
    // A caller without a unit code gets unit 1. The database is already constructed here, from the
    // initializer list.
    SetUnits(out.unitCode ? *out.unitCode : 1);
}

// Keeps the code, its factor and the settings for cell texts in step, so the unit should be
// changed only through here. The fraction flag is derived from m_decimalInches, which must
// therefore be set before the call.
void CMeasureServerDlg::SetUnits(int code)
{
    m_units = ValidUnitsCode(code);
    m_factor = gaugen::UnitFactor(m_units);
    m_valueUnits.code = m_units;
    m_valueUnits.fractions = m_units == CUnitInputOutput::kInches && !m_decimalInches;
}

// nullopt stands for both a missing combo and one without a selection, so callers need a single
// test.
std::optional<std::int32_t> CMeasureServerDlg::SelectedId(int comboId) const
{
    const platform::Window* combo = GetDlgItem(comboId);
    if (!combo || combo->GetCurSel() < 0)
        return std::nullopt;
    return static_cast<std::int32_t>(combo->GetItemData(combo->GetCurSel()));
}

// All three ids or none: the outputs are untouched unless each combo has a selection.
bool CMeasureServerDlg::GetSelectedIds(std::int32_t* countryId, std::int32_t* patternTypeId,
                                       std::int32_t* sizeTypeId) const
{
    const auto country = SelectedId(IDC_COUNTRY), pattern = SelectedId(IDC_PATTERN_TYPE),
               format = SelectedId(IDC_SIZE_FORMAT);
    if (!country || !pattern || !format)
        return false;
    *countryId = *country;
    *patternTypeId = *pattern;
    *sizeTypeId = *format;
    return true;
}

bool CMeasureServerDlg::FillTableCombo(sql::LookupTable table, int comboId, const std::string& preselect)
{
    platform::Window* combo = GetDlgItem(comboId);
    combo->ResetContent();
    const sql::LookupTableInfo& info = sql::Lookup(table);
    auto rows = m_db.TableRows(info.tableName, info.nameColumn, info.idColumn);
    if (!rows)
        return false;
    for (const auto& [id, name] : *rows) {
        const int item = combo->AddString(name);
        if (item < 0)
            return false;
        combo->SetItemData(item, id);
    }
    // The names are read back from the combo rather than taken from rows, because the index given
    // to SetCurSel must follow the combo's own order.
    std::vector<std::string> items;
    for (int i = 0; i < combo->GetCount(); ++i)
        items.push_back(combo->GetItemText(i));
    combo->SetCurSel(FindItemStartingWith(items, preselect));
    return true;
}

bool CMeasureServerDlg::FillSelectionCombos()
{
    // A null pointer and an id of -1 both mean that the caller named nothing, and give an empty
    // name to preselect.
    auto named = [this](std::int32_t* id, const char* query) {
        return id && *id != -1 ? m_db.LookupNameById(query, *id) : std::string();
    };
    const std::string sizeFormat = m_out.sizeTypeId && *m_out.sizeTypeId != -1
                                       ? named(m_out.sizeTypeId, "SizeTypeNameBySizeTypeId")
                                       : std::string(kDefaultSizeFormat);
    // The chain stops at the first combo that cannot be filled; the later ones then stay unfilled
    // and the function returns false.
    return FillTableCombo(sql::LookupTable::Countries, IDC_COUNTRY,
                          named(m_out.countryId, "CountryNameByCountryId")) &&
           FillTableCombo(sql::LookupTable::SizeTypes, IDC_SIZE_FORMAT, sizeFormat) &&
           FillTableCombo(sql::LookupTable::PatternTypes, IDC_PATTERN_TYPE,
                          named(m_out.patternTypeId, "PatternNameByPatternId"));
}

bool CMeasureServerDlg::OnInitDialog()
{
    platform::Dialog::OnInitDialog();
    // The grid object needs its control before any of the calls below can fill or clear it.
    m_grid.Attach(GetDlgItem(IDC_MEASURE_GRID));
    // A value is picked by its cell: the size is its column.
    m_grid.SetCellsChosen(true);
    if (const std::vector<platform::MenuItem>* menu = platform::FindMenuResource(IDR_MEASURE_SERVER))
        SetMenu(*menu);
    // Decided once here. The edit commands and the menu test this flag, so a missing or read-only
    // database blocks them all in the same way.
    m_editable = m_db.IsOpen() && !m_db.ReadOnly();
    GetDlgItem(IDC_EDIT_CHECK)->EnableWindow(m_editable);
    GetDlgItem(IDC_APPLY_CHANGES)->EnableWindow(false);
    if (!m_db.IsOpen()) {
        // Nothing can be chosen from a database that is not there.
        GetDlgItem(platform::IDOK)->EnableWindow(false);
        GetDlgItem(IDC_CLEAR_GRID)->EnableWindow(false);
        return true;
    }
    if (!m_editable)
        SayState("The measure database " + m_db.Path() +
                 " is read-only: its values can be looked up but not edited.");
    // The caller's previous cell can be looked for only after the crosstab is in the grid, since
    // SelectMeasureCell searches its headings.
    if (FillSelectionCombos() && ShowMeasureCrosstab())
        SelectMeasureCell(m_out.sizeId ? *m_out.sizeId : -1, m_out.measureId ? *m_out.measureId : -1);
    return true;
}

// Both number types of a field are accepted. A field that holds neither, such as a size without a
// value for the measure, gives an empty cell.
std::string CMeasureServerDlg::CellText(const FieldValue& value) const
{
    if (const double* v = std::get_if<double>(&value))
        return ValueText(*v, m_valueUnits);
    if (const auto* i = std::get_if<std::int64_t>(&value))
        return ValueText(static_cast<double>(*i), m_valueUnits);
    return {};
}

// Drops the content mark, the working copy and the list arrays along with the cells, so no handler
// can pair an old id with a new row. Text in the description and the picture stay as they are.
void CMeasureServerDlg::ClearGrid()
{
    m_shows = GridContent::Nothing;
    m_copy.clear();
    m_changed.clear();
    m_listIds.clear();
    m_listValues.clear();
    m_measureRow = -1;
    m_grid.SetRowCount(0);
    m_grid.SetColCount(0);
}

bool CMeasureServerDlg::ShowMeasureCrosstab()
{
    // Without a full selection the function returns before the grid is touched, so whatever was
    // shown remains.
    std::int32_t country = -1, pattern = -1, format = -1;
    if (!GetSelectedIds(&country, &pattern, &format))
        return false;
    // The factor goes into the query, so the cells come back already in the display unit and
    // CellText only has to format them.
    std::optional<Crosstab> table = m_db.CallCrosstab(
        "AllMeasureAndSizesNamesOfCountryAndPatternAndUnitAndST_Crosstab", {{"countryidprm", country},
                                                                            {"patternidprm", pattern},
                                                                            {"unitsprm", m_factor},
                                                                            {"sizetypeidprm", format}});
    // Locked before the clearing, so the empty state in between is not drawn. A failed query
    // leaves the grid cleared.
    GridFill fill(m_grid);
    ClearGrid();
    if (!table)
        return false;
    const std::vector<std::string> captions = table->Captions();
    // Column 0 holds the measure names and is not counted by SetColCount: with 6 captions, 1 for
    // the names and 5 for sizes, the count is 5.
    m_grid.SetColCount(static_cast<int>(captions.size()) - 1);
    m_grid.SetRowCount(static_cast<int>(table->rows.size()));
    for (std::size_t c = 0; c < captions.size(); ++c)
        m_grid.SetValueRange(0, static_cast<int>(c), captions[c]);
    for (std::size_t r = 0; r < table->rows.size(); ++r) {
        const Crosstab::Row& row = table->rows[r];
        m_grid.SetValueRange(static_cast<int>(r) + 1, 0, row.measureName);
        // Row 0 and column 0 are headings, hence the + 1 on both: the first cell of the first
        // measure lands at (1, 1).
        for (std::size_t c = 0; c < row.cells.size(); ++c)
            m_grid.SetValueRange(static_cast<int>(r) + 1, static_cast<int>(c) + 1, CellText(row.cells[c]));
    }
    // Values are chosen here, not typed.
    if (!table->rows.empty())
        m_grid.SetStyleRange(1, 0, m_grid.GetRowCount(), m_grid.GetColCount(),
                             platform::CellGrid::CellStyle(platform::CellGrid::CellKind::Static));
    // The measures' names, then the sizes: wider for fractions of an inch.
    m_grid.SetColWidth(0, 0, GridWidth(70));
    // Skipped when there are no sizes, as columns 1 to 0 would be no range. In pixels the widths
    // are 53 for fractions (40 * 4 / 3) and 26 otherwise, rounded down.
    if (!table->sizeNames.empty())
        m_grid.SetColWidth(1, static_cast<int>(table->sizeNames.size()),
                           GridWidth(m_valueUnits.fractions ? 40 : 20));
    m_shows = GridContent::Crosstab;
    return true;
}

// Puts the cursor on the cell of an earlier choice. An id of -1 means not given.
bool CMeasureServerDlg::SelectMeasureCell(std::int32_t sizeId, std::int32_t measureId)
{
    if (sizeId == -1 && measureId == -1)
        return false;
    if (m_shows != GridContent::Crosstab)
        return false;
    // One past the last row marks "not found": with 5 measures row starts at 6, and the test
    // further down returns false if it is still 6. Column 0 is a valid result, the measure's name,
    // used when the size is not found.
    int row = m_grid.GetRowCount() + 1, col = 0;
    if (measureId != -1) {
        // The grid keeps no ids for the crosstab, so the ids are turned into names and compared
        // with the headings. An empty name is a failed look-up and must not match an empty
        // heading.
        const std::string name = m_db.LookupNameById("MeasureNameByMeasureId", measureId);
        for (int r = 1; r <= m_grid.GetRowCount(); ++r)
            if (!name.empty() && m_grid.GetValueRowCol(r, 0) == name) {
                row = r;
                break;
            }
        ShowMeasureDescription(measureId);
    }
    if (sizeId != -1) {
        const std::string name = m_db.SizeNameById(sizeId, m_out.sizeTypeId ? *m_out.sizeTypeId : -1);
        for (int c = 1; c <= m_grid.GetColCount(); ++c)
            if (!name.empty() && m_grid.GetValueRowCol(0, c) == name) {
                col = c;
                break;
            }
    }
    if (row > m_grid.GetRowCount())
        return false;
    m_grid.SetCurrentCell(row, col);
    // Remembers the row whose description is already on show, so that ShowCurrentMeasure does not
    // query for it again.
    m_measureRow = row;
    return true;
}

bool CMeasureServerDlg::ShowMeasureDescription(std::int32_t measureId)
{
    const std::string text = m_db.LookupNameById("MeasureDescriptionByMeasureId", measureId);
    if (text.empty())
        return false;  // the last measure's description stays
    m_description = text;
    SetDlgItemText(IDC_MEASURE_DESCRIPTION, text);
    std::optional<RowSet> path = m_db.Call("ImagePathByMeasureId", {{"measureidprm", measureId}});
    // No row, or a failed query, gives an empty path, which makes LoadImageFile drop the last
    // picture. A picture of another measure is thus not left beside this description.
    ShowPicture(path && !path->Empty() ? path->Text(0, "ImagePath") : std::string());
    return true;
}

// Redraws even when loading fails, because the old picture has then been dropped and must
// disappear from the window.
void CMeasureServerDlg::ShowPicture(const std::string& path)
{
    m_picture.LoadImageFile(path);
    Invalidate(true);
}

void CMeasureServerDlg::OnPaint(platform::DC& dc)
{
    platform::Dialog::OnPaint(dc);
    m_picture.Paint(dc, ControlRectIn(*this, IDC_MEASURE_PICTURE));
}

void CMeasureServerDlg::ShowCurrentMeasure(int row)
{
    // A move along the same row ends here without a query. Rows outside 1 to the row count are
    // headings or no row at all, and the other grid contents have no measure name in column 0 to
    // look up.
    if (m_shows != GridContent::Crosstab || row < 1 || row > m_grid.GetRowCount() || row == m_measureRow)
        return;
    m_measureRow = row;
    const std::string name = m_grid.GetValueRowCol(row, 0);
    if (name.empty())
        return;
    std::optional<RowSet> rows = m_db.Call("MeasureDescriptionByMeasureName", {{"measurenameprm", name}});
    // An empty or failed answer keeps the last description, as ShowMeasureDescription does, while
    // the picture below is replaced in either case.
    if (rows && !rows->Empty() && !rows->Text(0, "MeasureDescription").empty()) {
        m_description = rows->Text(0, "MeasureDescription");
        SetDlgItemText(IDC_MEASURE_DESCRIPTION, m_description);
    }
    std::optional<RowSet> path = m_db.Call("ImagePathByMeasureName", {{"measurenameprm", name}});
    ShowPicture(path && !path->Empty() ? path->Text(0, "ImagePath") : std::string());
}

bool CMeasureServerDlg::MeasureGrid::OnLeftCell(int row, int col, int newRow, int newCol)
{
    (void)row;
    (void)col;
    (void)newCol;
    // The row being entered matters here, not the one being left. Returning true lets the move go
    // on.
    m_dialog.ShowCurrentMeasure(newRow);
    return true;
}

// The first cell the user picks moves no cursor that was elsewhere.
bool CMeasureServerDlg::MeasureGrid::OnLButtonClickedRowCol(int row, int col)
{
    (void)col;
    m_dialog.ShowCurrentMeasure(row);
    return true;
}

void CMeasureServerDlg::MeasureGrid::OnModifyCell(int row, int col) { m_dialog.CellModified(row, col); }

DialogChoice CMeasureServerDlg::CurrentChoice() const
{
    // A snapshot for WriteChoice. Combos without a selection stay nullopt, and the names are
    // filled only when the crosstab is shown and the cursor is on a measure row, so a row of an
    // edit list is not taken for a measure.
    DialogChoice choice;
    choice.countryId = SelectedId(IDC_COUNTRY);
    choice.patternTypeId = SelectedId(IDC_PATTERN_TYPE);
    choice.sizeTypeId = SelectedId(IDC_SIZE_FORMAT);
    int row = 0, col = 0;
    if (m_shows == GridContent::Crosstab && m_grid.GetCurrentCell(row, col) && row >= 1 &&
        row <= m_grid.GetRowCount()) {
        choice.crosstab = true;
        choice.rowMeasureName = m_grid.GetValueRowCol(row, 0);
        // On the name column there is no size to report, so the fixed caption "MeasureName" is
        // passed instead.
        choice.columnCaption = col >= 1 ? m_grid.GetValueRowCol(0, col) : std::string("MeasureName");
    }
    return choice;
}

void CMeasureServerDlg::OnOK()
{
    if (!m_db.IsOpen())
        return;
    // A failed look-up has been reported; the dialog stays for another try or Cancel, and
    // the caller's values stay as they were.
    if (!WriteChoice(m_db, CurrentChoice(), m_out))
        return;
    // RunMeasureServer asks for this flag as well as IDOK, so success is reported only after the
    // values were written.
    m_written = true;
    EndDialog(platform::IDOK);
}

void CMeasureServerDlg::SayState(const std::string& text) { SetDlgItemText(IDC_EDIT_STATE, text); }

// Brings the controls in line with m_editMode, which the caller sets first. ShowLookupList and
// OnEditPatternSizesMeasures pass false for refresh because they fill the grid themselves; with
// true this function would call back into them.
void CMeasureServerDlg::SetEditMode(bool refresh)
{
    const int show = m_editMode ? platform::SW_HIDE : platform::SW_SHOW;
    for (const int id : {IDC_MEASURE_PICTURE, IDC_MEASURE_DESCRIPTION, IDC_MEASURE_FRAME})
        GetDlgItem(id)->ShowWindow(show);
    GetDlgItem(IDC_APPLY_CHANGES)->EnableWindow(m_editMode);
    GetDlgItem(IDC_EDIT_CHECK)->SetCheck(m_editMode ? 1 : 0);
    Invalidate(true);
    if (!refresh)
        return;
    if (!m_editMode) {
        // ShowMeasureCrosstab returns without clearing when a combo has no selection, so the edit
        // rows are removed here first.
        ClearGrid();
        ShowMeasureCrosstab();
        return;
    }
    // With all three chosen the pattern's values can be edited. Otherwise the list of the first
    // chosen combo is opened, in the order country, pattern, format; with none chosen the grid is
    // left alone.
    const bool country = SelectedId(IDC_COUNTRY).has_value(),
               pattern = SelectedId(IDC_PATTERN_TYPE).has_value(),
               format = SelectedId(IDC_SIZE_FORMAT).has_value();
    if (country && pattern && format)
        OnEditPatternSizesMeasures();
    else if (country)
        ShowLookupList(ID_EDIT_COUNTRIES);
    else if (pattern)
        ShowLookupList(ID_EDIT_PATTERN_TYPES);
    else if (format)
        ShowLookupList(ID_EDIT_SIZE_TYPES);
}

namespace {

// Ties a menu command to the table it lists and the headings it uses. A null second caption means
// a list of one column, and the fill and CellModified both derive the column count from it.
struct ListOfCommand {
    int command;
    std::optional<sql::LookupTable> table;  // none: the pictures, shown only
    const char* captions[2];
};
// OnInitMenuPopup walks this table as well, so a command added here is also enabled and disabled
// with the others. It still needs its case in OnCommand.
constexpr ListOfCommand kLists[] = {
    {ID_EDIT_COUNTRIES, sql::LookupTable::Countries, {"CountryName", nullptr}},
    {ID_EDIT_PATTERN_TYPES, sql::LookupTable::PatternTypes, {"PatternTypeName", nullptr}},
    {ID_EDIT_SIZE_TYPES, sql::LookupTable::SizeTypes, {"SizeTypeName", nullptr}},
    {ID_EDIT_SIZES, sql::LookupTable::Sizes, {"SizeName", nullptr}},
    {ID_EDIT_MEASURES, sql::LookupTable::Measures, {"MeasureName", "MeasureDescription"}},
    {ID_EDIT_IMAGES, std::nullopt, {"ImageName", "ImagePath"}},
};

const ListOfCommand* ListOf(int command)
{
    for (const ListOfCommand& l : kLists)
        if (l.command == command)
            return &l;
    return nullptr;
}

}  // namespace

bool CMeasureServerDlg::ShowLookupList(int command)
{
    const ListOfCommand* list = ListOf(command);
    if (!list || !m_editable)
        return false;
    if (!m_editMode) {
        m_editMode = true;
        SetEditMode(false);
    }
    // Cleared before the read, so after a failure the grid is empty and marked Nothing rather than
    // showing the previous list.
    ClearGrid();
    std::vector<std::vector<std::string>> rows;
    std::vector<std::int32_t> ids;
    if (list->table) {
        const sql::LookupTableInfo& info = sql::Lookup(*list->table);
        auto read = m_db.TableRows(info.tableName, info.nameColumn, info.idColumn);
        if (!read)
            return false;
        for (const auto& [id, name] : *read) {
            ids.push_back(id);
            rows.push_back({name});
            // Only the measures have a second caption among the table lists, so this is where
            // their descriptions are fetched, with one query per measure.
            if (list->captions[1])
                rows.back().push_back(m_db.LookupNameById("MeasureDescriptionByMeasureId", id));
        }
    } else {
        std::optional<RowSet> read = m_db.Call("AllImages", {});
        if (!read)
            return false;
        for (std::size_t r = 0; r < read->rows.size(); ++r) {
            ids.push_back(read->Id(r, "ImageId"));
            rows.push_back({read->Text(r, "ImageName"), read->Text(r, "ImagePath")});
        }
    }
    const int cols = list->captions[1] ? 2 : 1;
    // Column 0 is not counted, so a list of one column has a count of 0 and a list of two has 1.
    m_grid.SetColCount(cols - 1);
    m_grid.SetRowCount(static_cast<int>(rows.size()));
    for (int c = 0; c < cols; ++c)
        m_grid.SetValueRange(0, c, list->captions[c]);
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (int c = 0; c < cols; ++c) {
            m_grid.SetValueRange(static_cast<int>(r) + 1, c, rows[r][static_cast<std::size_t>(c)]);
            // Kept row after row in one flat vector, as the text to put back when an edit is
            // refused. CellModified relies on this order.
            m_listValues.push_back(rows[r][static_cast<std::size_t>(c)]);
        }
    // The pictures' rows belong to their measures: shown, not edited here.
    if (!list->table && !rows.empty())
        m_grid.SetStyleRange(1, 0, m_grid.GetRowCount(), m_grid.GetColCount(),
                             platform::CellGrid::CellStyle(platform::CellGrid::CellKind::Static));
    m_grid.SetColWidth(0, cols - 1, GridWidth(70));
    m_listIds = std::move(ids);
    m_listCommand = command;
    // Set last. Until then m_shows is Nothing and CellModified ignores calls, so the texts put in
    // above cannot be taken for edits.
    m_shows = GridContent::LookupList;
    return true;
}

bool CMeasureServerDlg::OnEditPatternSizesMeasures()
{
    std::int32_t country = -1, pattern = -1, format = -1;
    if (!GetSelectedIds(&country, &pattern, &format) || !m_editable)
        return false;
    GridFill fill(m_grid);
    ClearGrid();
    // The working copy carries ids, names and the value as it was read. Apply compares against it,
    // which is why it is kept whole and not only as grid texts.
    std::optional<std::vector<CMeasureDatabase::WorkingValue>> copy =
        m_db.CopyPatternValues(country, pattern, m_factor, format);
    if (!copy)
        return false;
    // Entering edit mode waits until the copy has been read, so a failed read does not switch the
    // dialog over.
    if (!m_editMode) {
        m_editMode = true;
        SetEditMode(false);
    }
    m_copy = std::move(*copy);
    // The key of the copy is stored with it, and Apply writes with these and not with the combos,
    // so the changes go to the pattern they were read from.
    m_copyCountry = country;
    m_copyPattern = pattern;
    m_copyFactor = m_factor;
    // One flag per row of the copy. CellModified sets them and ApplyChanges reads them by the same
    // index.
    m_changed.assign(m_copy.size(), 0);
    m_grid.SetColCount(2);
    m_grid.SetRowCount(static_cast<int>(m_copy.size()));
    m_grid.SetValueRange(0, 0, "SizeName");
    m_grid.SetValueRange(0, 1, "MeasureName");
    m_grid.SetValueRange(0, 2, m_valueUnits.fractions ? "StrVal" : "Value");
    for (std::size_t r = 0; r < m_copy.size(); ++r) {
        const int row = static_cast<int>(r) + 1;
        m_grid.SetValueRange(row, 0, m_copy[r].sizeName);
        m_grid.SetValueRange(row, 1, m_copy[r].measureName);
        m_grid.SetValueRange(row, 2, CellText(m_copy[r].value));
    }
    // Columns 0 and 1, size and measure, become static; column 2 with the value stays open for
    // typing.
    if (!m_copy.empty())
        m_grid.SetStyleRange(1, 0, m_grid.GetRowCount(), 1,
                             platform::CellGrid::CellStyle(platform::CellGrid::CellKind::Static));
    m_grid.SetColWidth(0, 1, GridWidth(70));
    m_grid.SetColWidth(2, 2, GridWidth(40));
    m_shows = GridContent::ValueList;
    return true;
}

void CMeasureServerDlg::CellModified(int row, int col)
{
    if (row < 1 || row > m_grid.GetRowCount())
        return;
    const auto r = static_cast<std::size_t>(row - 1);
    // Values are only marked here and written together by ApplyChanges. Texts of a lookup list go
    // to the database at once, in the part below.
    if (m_shows == GridContent::ValueList && col == 2 && r < m_changed.size()) {
        m_changed[r] = 1;
        return;
    }
    if (m_shows != GridContent::LookupList || r >= m_listIds.size())
        return;
    const ListOfCommand* list = ListOf(m_listCommand);
    if (!list || !list->table)
        return;
    const int cols = list->captions[1] ? 2 : 1;
    // Matches the row-by-row order of m_listValues. With 2 columns, grid row 3 and column 1 give r
    // = 2 and index 2 * 2 + 1 = 5. It is a reference, so the assignment after a successful write
    // updates the stored text.
    std::string& before = m_listValues[r * static_cast<std::size_t>(cols) + static_cast<std::size_t>(col)];
    const std::string text = m_grid.GetValueRowCol(row, col);
    // The row is written as soon as the cell is left; a refusal (a name taken, a locked
    // file) has been reported and the cell shows what the table holds.
    const bool written = col == 0 ? m_db.RenameLookupRow(*list->table, m_listIds[r], text)
                                  : m_db.SetMeasureDescription(m_listIds[r], text);
    if (!written) {
        m_grid.SetValueRange(row, col, before);
        return;
    }
    before = text;
    // These three tables also feed the combos, which would go on showing the old name. Sizes and
    // measures have no combo in this dialog.
    if (*list->table == sql::LookupTable::Countries)
        RefillCombo(*list->table, IDC_COUNTRY);
    else if (*list->table == sql::LookupTable::PatternTypes)
        RefillCombo(*list->table, IDC_PATTERN_TYPE);
    else if (*list->table == sql::LookupTable::SizeTypes)
        RefillCombo(*list->table, IDC_SIZE_FORMAT);
}

void CMeasureServerDlg::RefillCombo(sql::LookupTable table, int comboId)
{
    // Read before the refill, which empties the combo. The selection is then found again by id,
    // since the name may just have changed and its place in the list with it.
    const std::optional<std::int32_t> chosen = SelectedId(comboId);
    FillTableCombo(table, comboId, std::string());
    platform::Window* combo = GetDlgItem(comboId);
    for (int i = 0; chosen && i < combo->GetCount(); ++i)
        if (static_cast<std::int32_t>(combo->GetItemData(i)) == *chosen)
            combo->SetCurSel(i);
}

// Collects all changes first and writes them in a single call, so one unreadable text stops the
// whole set before anything is stored. Returns true only when at least one value was written.
bool CMeasureServerDlg::ApplyChanges()
{
    std::int32_t country = -1, pattern = -1, format = -1;
    if (!GetSelectedIds(&country, &pattern, &format))
        return false;
    if (m_shows != GridContent::ValueList) {
        platform::MessageBox(this, "There are no values to apply: choose Edit > Pattern's Sz-Me first.",
                             "Measure Server", platform::MB_OK);
        return false;
    }
    // Text still being typed in the open cell is moved into the table first. Without it the loop
    // would read the old text, and the row might not be flagged yet.
    m_grid.TransferCurrentCell();
    std::vector<CMeasureDatabase::ValueChange> changes;
    for (std::size_t r = 0; r < m_copy.size(); ++r) {
        if (!m_changed[r])
            continue;
        const CMeasureDatabase::WorkingValue& v = m_copy[r];
        const std::string text = m_grid.GetValueRowCol(static_cast<int>(r) + 1, 2);
        // A value left as it was shown is no change.
        if (text == CellText(v.value))
            continue;
        // The text is read with the same units it was shown in, because OnUnits empties the grid
        // before they can change.
        const std::optional<double> cm = CentimetresFromText(text, m_valueUnits);
        if (!cm) {
            platform::MessageBox(this,
                                 v.measureName + ", " + v.sizeName + ": \"" + text +
                                     "\" is not a length. Nothing was applied.",
                                 "Measure Server", platform::MB_OK);
            // Puts the cursor on the refused value. The flags and texts are untouched, so the user
            // can correct it and apply again.
            m_grid.SetCurrentCell(static_cast<int>(r) + 1, 2);
            return false;
        }
        // The old value travels with the new one, so that a value changed by somebody else since
        // the read can be recognised and reported in changedMeanwhile. The new value is in
        // centimetres.
        changes.push_back({v.sizeId, v.measureId, v.sizeName, v.measureName, v.value, *cm});
    }
    std::optional<CMeasureDatabase::ApplyOutcome> outcome =
        m_db.ApplyValueChanges(m_copyCountry, m_copyPattern, m_copyFactor, changes);
    if (!outcome)
        return false;  // reported; the edits stay in the grid for another try
    // Some values may be written while others are kept back, so this message and the count below
    // can both appear for one Apply.
    if (!outcome->changedMeanwhile.empty()) {
        std::string names;
        for (const std::string& n : outcome->changedMeanwhile)
            names += "\n" + n;
        platform::MessageBox(
            this, "Another user changed these values after they were read; their values are kept:" + names,
            "Measure Server", platform::MB_OK);
    }
    SayState(std::to_string(outcome->written) + (outcome->written == 1 ? " value" : " values") + " applied.");
    // A fresh copy: later changes are compared with what is stored now.
    OnEditPatternSizesMeasures();
    return outcome->written > 0;
}

// Returns the selected format or tells the user to choose one; on nullopt the message has already
// been shown.
std::optional<std::int32_t> CMeasureServerDlg::ChosenSizeFormat()
{
    if (const std::optional<std::int32_t> format = SelectedId(IDC_SIZE_FORMAT))
        return format;
    platform::MessageBox(this, "Choose a size format first.", "Measure Server", platform::MB_OK);
    return std::nullopt;
}

void CMeasureServerDlg::RefreshAfterAdd()
{
    // Only these two contents depend on which sizes and measures a pattern has. The lookup lists
    // and an empty grid stay as they are.
    switch (m_shows) {
    case GridContent::Crosstab: ShowMeasureCrosstab(); break;
    case GridContent::ValueList: OnEditPatternSizesMeasures(); break;
    default: break;
    }
}

void CMeasureServerDlg::OnAddSize()
{
    if (!m_editable)
        return;
    const std::optional<std::int32_t> country = SelectedId(IDC_COUNTRY),
                                      pattern = SelectedId(IDC_PATTERN_TYPE);
    // Needed on both paths below: a new size is created in this format, and the pick list shows
    // the sizes of this format.
    const std::optional<std::int32_t> format = ChosenSizeFormat();
    if (!format)
        return;
    if (!country || !pattern) {
        // No pattern to attach it to: the size joins its format only.
        CAddFieldDlg ask(CAddFieldDlg::kNewSize, &m_db, *format, this);
        if (ask.DoModal() != platform::IDOK || ask.m_value.empty())
            return;
        if (m_db.CreateSize(ask.m_value, *format))
            SayState("Size " + ask.m_value + " added.");
        return;
    }
    // With country and pattern known, an existing size is picked by id and attached to the
    // pattern; no size is created on this path.
    CAddFieldDlg ask(CAddFieldDlg::kPickSize, &m_db, *format, this);
    if (ask.DoModal() != platform::IDOK || ask.m_sizeId == -1)
        return;
    // The grid is reread only when something was added. Failed shows nothing here and leaves the
    // grid unchanged.
    switch (m_db.AddSizeToPattern(*country, *pattern, ask.m_sizeId)) {
    case CMeasureDatabase::AddResult::Added: RefreshAfterAdd(); break;
    case CMeasureDatabase::AddResult::AlreadyThere:
        platform::MessageBox(this, "The pattern already has this size", "Measure Server", platform::MB_OK);
        break;
    case CMeasureDatabase::AddResult::Failed: break;
    }
}

void CMeasureServerDlg::OnAddMeasure()
{
    if (!m_editable)
        return;
    const std::optional<std::int32_t> country = SelectedId(IDC_COUNTRY),
                                      pattern = SelectedId(IDC_PATTERN_TYPE);
    if (!country || !pattern) {
        // The -1 stands for the size format, which the two measure modes do not use. The picture's
        // name and its full path are both handed on; the path is empty when the name was typed.
        CAddFieldDlg ask(CAddFieldDlg::kNewMeasure, &m_db, -1, this);
        if (ask.DoModal() != platform::IDOK || ask.m_value.empty() || ask.m_imageName.empty())
            return;
        if (m_db.CreateMeasure(ask.m_value, ask.m_imageName, ask.m_imagePath, ask.m_description))
            SayState("Measure " + ask.m_value + " added.");
        return;
    }
    CAddFieldDlg ask(CAddFieldDlg::kPickMeasure, &m_db, -1, this);
    if (ask.DoModal() != platform::IDOK || ask.m_measureId == -1)
        return;
    switch (m_db.AddMeasureToPattern(*country, *pattern, ask.m_measureId)) {
    case CMeasureDatabase::AddResult::Added: RefreshAfterAdd(); break;
    case CMeasureDatabase::AddResult::AlreadyThere:
        platform::MessageBox(this, "The pattern already has this measure", "Measure Server", platform::MB_OK);
        break;
    case CMeasureDatabase::AddResult::Failed: break;
    }
}

// Passes the current settings through a CUnitBlock and takes them back only on OK.
void CMeasureServerDlg::OnUnits()
{
    // The cells hold texts in the old unit, so they go before the unit can change. As this comes
    // before the question, the grid is empty after Cancel too, until a combo or menu choice fills
    // it again.
    ClearGrid();
    LoadRenderixRes();
    CUnitBlock block;
    block.m_unit = m_units;
    block.m_decimals = m_valueUnits.decimals;
    block.m_fractionExp = m_valueUnits.fractionExp;
    block.m_decimalInches = m_decimalInches ? 1 : 0;
    CUnitsDialog dialog(this, &block);
    if (dialog.DoModal() != platform::IDOK)
        return;
    m_valueUnits.decimals = block.m_decimals;
    m_valueUnits.fractionExp = block.m_fractionExp;
    m_decimalInches = block.m_decimalInches != 0;
    // Comes last because SetUnits works out the fraction flag from m_decimalInches, assigned just
    // above.
    SetUnits(block.m_unit);
}

void CMeasureServerDlg::OnInitMenuPopup(int index)
{
    (void)index;
    // Together with the size format this pair is what editing a pattern's values needs. The two
    // Add commands do without it, since they can create a size or measure that belongs to no
    // pattern.
    const bool pair = SelectedId(IDC_COUNTRY) && SelectedId(IDC_PATTERN_TYPE);
    for (const ListOfCommand& l : kLists)
        EnableMenuItem(l.command, m_editable);
    EnableMenuItem(ID_EDIT_PATTERN_VALUES, m_editable && pair && SelectedId(IDC_SIZE_FORMAT));
    EnableMenuItem(ID_ADD_SIZE, m_editable);
    EnableMenuItem(ID_ADD_MEASURE, m_editable);
    EnableMenuItem(ID_OPTIONS_UNITS, m_db.IsOpen());
}

bool CMeasureServerDlg::OnCommand(int id, int code)
{
    switch (id) {
    case IDC_MEASURE_GRID:
        // The control's clicks and typed cells reach the grid's table through its owner.
        m_grid.OnControlNotify(code);
        return true;
    case IDC_COUNTRY:
    case IDC_PATTERN_TYPE:
    case IDC_SIZE_FORMAT:
        // Other notices of the combos count as handled but change nothing; only a new selection
        // reloads the grid.
        if (code != platform::CBN_SELCHANGE)
            return true;
        if (!m_editMode) {
            ShowMeasureCrosstab();
        } else if (SelectedId(IDC_COUNTRY) && SelectedId(IDC_PATTERN_TYPE) && SelectedId(IDC_SIZE_FORMAT)) {
            OnEditPatternSizesMeasures();
        } else {
            // In edit mode without a full selection, the list behind the combo just used is
            // opened.
            ShowLookupList(id == IDC_COUNTRY        ? ID_EDIT_COUNTRIES
                           : id == IDC_PATTERN_TYPE ? ID_EDIT_PATTERN_TYPES
                                                    : ID_EDIT_SIZE_TYPES);
        }
        return true;
    case IDC_CLEAR_GRID:
        if (code == platform::BN_CLICKED)
            ClearGrid();
        return true;
    case IDC_EDIT_CHECK:
        if (code == platform::BN_CLICKED && m_editable) {
            // The check box has already changed when the click arrives, so its state is taken over
            // as the new mode and SetEditMode then adjusts the other controls.
            m_editMode = GetDlgItem(IDC_EDIT_CHECK)->GetCheck() != 0;
            SetEditMode(true);
        }
        return true;
    case IDC_APPLY_CHANGES:
        if (code == platform::BN_CLICKED)
            ApplyChanges();
        return true;
    case ID_EDIT_COUNTRIES:
    case ID_EDIT_PATTERN_TYPES:
    case ID_EDIT_SIZE_TYPES:
    case ID_EDIT_SIZES:
    case ID_EDIT_MEASURES:
    case ID_EDIT_IMAGES: ShowLookupList(id); return true;
    case ID_EDIT_PATTERN_VALUES: OnEditPatternSizesMeasures(); return true;
    case ID_ADD_SIZE: OnAddSize(); return true;
    case ID_ADD_MEASURE: OnAddMeasure(); return true;
    case ID_OPTIONS_UNITS: OnUnits(); return true;
    default: return platform::Dialog::OnCommand(id, code);
    }
}

int RunMeasureServer(const CallerValues& out, platform::Window* parent, const std::string& databasePath)
{
    // Declared before the dialog, so the resources are in place when its template is loaded and
    // are released after the dialog is destroyed.
    platform::ResourceScope resources(LoadGaugenRes());
    CMeasureServerDlg dialog(out, parent, databasePath);
    const int result = dialog.DoModal();
    // 0 means the caller's values were written. Cancel, or a dialog that closed without writing
    // them, gives -1.
    return result == platform::IDOK && dialog.ChoiceWritten() ? 0 : -1;
}

}  // namespace gaugen
