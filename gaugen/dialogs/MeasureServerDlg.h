// The Measure Server dialog: a country, a pattern type and a size format chosen in three
// lists, their standard values shown as a crosstab (measures by sizes) in the display
// unit, the current measure's description, and on OK the chosen cell handed back to the
// caller.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "gaugen/db/MeasureChoice.h"
#include "gaugen/db/MeasureDatabase.h"
#include "platform/grid.h"
#include "platform/ui.h"

namespace gaugen {

class CMeasureServerDlg : public platform::Dialog {
public:
    // The places are the caller's (CallerValues); the unit code is read once, here.
    CMeasureServerDlg(const CallerValues& out, platform::Window* parent,
                      const std::string& databasePath = CMeasureDatabase::DataSourcePath());

    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(int id, int code) override;

    void SetUnits(int code);
    int Units() const { return m_units; }
    double UnitFactor() const { return m_factor; }
    // The item data of the three lists' selections; false (nothing written) when one has none.
    bool GetSelectedIds(std::int32_t* countryId, std::int32_t* patternTypeId, std::int32_t* sizeTypeId) const;
    bool FillSelectionCombos();
    // The crosstab of the three selections, or false (the grid kept) while one is missing.
    bool ShowMeasureCrosstab();
    // Moves the grid's cursor to the measure's row and the size's column; false when no
    // row holds the measure.
    bool SelectMeasureCell(std::int32_t sizeId, std::int32_t measureId);
    bool ShowMeasureDescription(std::int32_t measureId);
    const std::string& Description() const { return m_description; }

    platform::CellGrid& Grid() { return m_grid; }
    CMeasureDatabase& Database() { return m_db; }
    // True once OK has written the choice through the caller's places.
    bool ChoiceWritten() const { return m_written; }

private:
    class MeasureGrid : public platform::CellGrid {
    public:
        explicit MeasureGrid(CMeasureServerDlg& dialog) : m_dialog(dialog) {}
        bool OnLeftCell(int row, int col, int newRow, int newCol) override;
        bool OnLButtonClickedRowCol(int row, int col) override;

    private:
        CMeasureServerDlg& m_dialog;
    };

    bool FillTableCombo(sql::LookupTable table, int comboId, const std::string& preselect);
    void ClearGrid();
    void ShowCurrentMeasure(int row);
    std::string CellText(const FieldValue& value) const;
    DialogChoice CurrentChoice() const;
    std::optional<std::int32_t> SelectedId(int comboId) const;

    CMeasureDatabase m_db;
    CallerValues m_out;
    int m_units = 1;
    double m_factor = 1.0;
    bool m_decimalInches = false;
    MeasureGrid m_grid{*this};
    bool m_crosstabShown = false;
    std::string m_description;
    int m_measureRow = -1;  // the grid row whose measure is described
    bool m_written = false;
};

// Runs the dialog for a caller: 0 when the user chose with OK and the choice was written
// through the places, -1 (nothing written) after Cancel or a failure.
int RunMeasureServer(const CallerValues& out, platform::Window* parent);

}  // namespace gaugen
