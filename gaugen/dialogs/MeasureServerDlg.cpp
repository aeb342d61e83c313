#include "gaugen/dialogs/MeasureServerDlg.h"

#include <cstdio>

#include "datrix/Units.h"
#include "platform/messagebox.h"
#include "resources/gaugen_res/gaugen_res.h"

namespace gaugen {

namespace {

// The size format chosen when the caller names none.
constexpr const char* kDefaultSizeFormat = "36,38,40,42,44";

// Column widths are given in points, as the data grid of the original measured them; the
// cell grid counts pixels (at 96 per inch).
constexpr int GridWidth(int points) { return points * 4 / 3; }

}  // namespace

CMeasureServerDlg::CMeasureServerDlg(const CallerValues& out, platform::Window* parent,
                                     const std::string& databasePath)
    : platform::Dialog(IDD_MEASURE_SERVER, parent), m_db(databasePath), m_out(out)
{
    SetUnits(out.unitCode ? *out.unitCode : 1);
}

void CMeasureServerDlg::SetUnits(int code)
{
    m_units = ValidUnitsCode(code);
    m_factor = gaugen::UnitFactor(m_units);
}

std::optional<std::int32_t> CMeasureServerDlg::SelectedId(int comboId) const
{
    const platform::Window* combo = GetDlgItem(comboId);
    if (!combo || combo->GetCurSel() < 0)
        return std::nullopt;
    return static_cast<std::int32_t>(combo->GetItemData(combo->GetCurSel()));
}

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
    std::vector<std::string> items;
    for (int i = 0; i < combo->GetCount(); ++i)
        items.push_back(combo->GetItemText(i));
    combo->SetCurSel(FindItemStartingWith(items, preselect));
    return true;
}

bool CMeasureServerDlg::FillSelectionCombos()
{
    auto named = [this](std::int32_t* id, const char* query) {
        return id && *id != -1 ? m_db.LookupNameById(query, *id) : std::string();
    };
    const std::string sizeFormat = m_out.sizeTypeId && *m_out.sizeTypeId != -1
                                       ? named(m_out.sizeTypeId, "SizeTypeNameBySizeTypeId")
                                       : std::string(kDefaultSizeFormat);
    return FillTableCombo(sql::LookupTable::Countries, IDC_COUNTRY,
                          named(m_out.countryId, "CountryNameByCountryId")) &&
           FillTableCombo(sql::LookupTable::SizeTypes, IDC_SIZE_FORMAT, sizeFormat) &&
           FillTableCombo(sql::LookupTable::PatternTypes, IDC_PATTERN_TYPE,
                          named(m_out.patternTypeId, "PatternNameByPatternId"));
}

bool CMeasureServerDlg::OnInitDialog()
{
    platform::Dialog::OnInitDialog();
    m_grid.Attach(GetDlgItem(IDC_MEASURE_GRID));
    if (!m_db.IsOpen()) {
        // Nothing can be chosen from a database that is not there.
        GetDlgItem(platform::IDOK)->EnableWindow(false);
        GetDlgItem(IDC_CLEAR_GRID)->EnableWindow(false);
        return true;
    }
    if (FillSelectionCombos() && ShowMeasureCrosstab())
        SelectMeasureCell(m_out.sizeId ? *m_out.sizeId : -1, m_out.measureId ? *m_out.measureId : -1);
    return true;
}

std::string CMeasureServerDlg::CellText(const FieldValue& value) const
{
    const double* v = std::get_if<double>(&value);
    if (!v)
        return {};
    if (m_units == CUnitInputOutput::kInches && !m_decimalInches) {
        // Fractional inches from the centimetres.
        CUnitInputOutput units;
        units.SetUnit(CUnitInputOutput::kInches);
        const CGenString text = units.DoubleToString(*v * m_factor);
        std::string s = static_cast<char*>(text) ? static_cast<char*>(text) : "";
        const std::size_t first = s.find_first_not_of(' ');
        return first == std::string::npos ? std::string()
                                          : s.substr(first, s.find_last_not_of(' ') - first + 1);
    }
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.10g", *v);
    return buffer;
}

void CMeasureServerDlg::ClearGrid()
{
    m_crosstabShown = false;
    m_measureRow = -1;
    m_grid.SetRowCount(0);
    m_grid.SetColCount(0);
}

bool CMeasureServerDlg::ShowMeasureCrosstab()
{
    std::int32_t country = -1, pattern = -1, format = -1;
    if (!GetSelectedIds(&country, &pattern, &format))
        return false;
    std::optional<Crosstab> table = m_db.CallCrosstab(
        "AllMeasureAndSizesNamesOfCountryAndPatternAndUnitAndST_Crosstab", {{"countryidprm", country},
                                                                            {"patternidprm", pattern},
                                                                            {"unitsprm", m_factor},
                                                                            {"sizetypeidprm", format}});
    ClearGrid();
    if (!table)
        return false;
    const std::vector<std::string> captions = table->Captions();
    m_grid.SetColCount(static_cast<int>(captions.size()) - 1);
    m_grid.SetRowCount(static_cast<int>(table->rows.size()));
    for (std::size_t c = 0; c < captions.size(); ++c)
        m_grid.SetValueRange(0, static_cast<int>(c), captions[c]);
    for (std::size_t r = 0; r < table->rows.size(); ++r) {
        const Crosstab::Row& row = table->rows[r];
        m_grid.SetValueRange(static_cast<int>(r) + 1, 0, row.measureName);
        for (std::size_t c = 0; c < row.cells.size(); ++c)
            m_grid.SetValueRange(static_cast<int>(r) + 1, static_cast<int>(c) + 1, CellText(row.cells[c]));
    }
    // Values are chosen here, not typed.
    if (!table->rows.empty())
        m_grid.SetStyleRange(1, 0, m_grid.GetRowCount(), m_grid.GetColCount(),
                             platform::CellGrid::CellStyle(platform::CellGrid::CellKind::Static));
    // The measures' names, then the sizes: wider for fractions of an inch.
    const bool fractions = m_units == CUnitInputOutput::kInches && !m_decimalInches;
    m_grid.SetColWidth(0, 0, GridWidth(70));
    if (!table->sizeNames.empty())
        m_grid.SetColWidth(1, static_cast<int>(table->sizeNames.size()), GridWidth(fractions ? 40 : 20));
    m_crosstabShown = true;
    return true;
}

bool CMeasureServerDlg::SelectMeasureCell(std::int32_t sizeId, std::int32_t measureId)
{
    if (sizeId == -1 && measureId == -1)
        return false;
    if (!m_crosstabShown)
        return false;
    int row = m_grid.GetRowCount() + 1, col = 0;
    if (measureId != -1) {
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
    return true;
}

void CMeasureServerDlg::ShowCurrentMeasure(int row)
{
    if (!m_crosstabShown || row < 1 || row > m_grid.GetRowCount() || row == m_measureRow)
        return;
    m_measureRow = row;
    const std::string name = m_grid.GetValueRowCol(row, 0);
    if (name.empty())
        return;
    std::optional<RowSet> rows = m_db.Call("MeasureDescriptionByMeasureName", {{"measurenameprm", name}});
    if (rows && !rows->Empty() && !rows->Text(0, "MeasureDescription").empty()) {
        m_description = rows->Text(0, "MeasureDescription");
        SetDlgItemText(IDC_MEASURE_DESCRIPTION, m_description);
    }
}

bool CMeasureServerDlg::MeasureGrid::OnLeftCell(int row, int col, int newRow, int newCol)
{
    (void)row;
    (void)col;
    (void)newCol;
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

DialogChoice CMeasureServerDlg::CurrentChoice() const
{
    DialogChoice choice;
    choice.countryId = SelectedId(IDC_COUNTRY);
    choice.patternTypeId = SelectedId(IDC_PATTERN_TYPE);
    choice.sizeTypeId = SelectedId(IDC_SIZE_FORMAT);
    int row = 0, col = 0;
    if (m_crosstabShown && m_grid.GetCurrentCell(row, col) && row >= 1 && row <= m_grid.GetRowCount()) {
        choice.crosstab = true;
        choice.rowMeasureName = m_grid.GetValueRowCol(row, 0);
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
    m_written = true;
    EndDialog(platform::IDOK);
}

bool CMeasureServerDlg::OnCommand(int id, int code)
{
    switch (id) {
    case IDC_COUNTRY:
    case IDC_PATTERN_TYPE:
    case IDC_SIZE_FORMAT:
        if (code == platform::CBN_SELCHANGE)
            ShowMeasureCrosstab();
        return true;
    case IDC_CLEAR_GRID:
        if (code == platform::BN_CLICKED)
            ClearGrid();
        return true;
    default: return platform::Dialog::OnCommand(id, code);
    }
}

int RunMeasureServer(const CallerValues& out, platform::Window* parent)
{
    platform::ResourceScope resources(LoadGaugenRes());
    CMeasureServerDlg dialog(out, parent);
    const int result = dialog.DoModal();
    return result == platform::IDOK && dialog.ChoiceWritten() ? 0 : -1;
}

}  // namespace gaugen
