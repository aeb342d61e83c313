// The Measure Server dialog: a country, a pattern type and a size format chosen in three
// lists, their standard values shown as a crosstab (measures by sizes) in the display
// unit, the current measure's picture and description, and on OK the chosen cell handed
// back to the caller. In edit mode the same grid edits the lookup tables and a working copy
// of a pattern's values, which "Apply Changes" writes back; sizes and measures are added
// through the Add menu, the display unit chosen under Options.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "gaugen/db/MeasureChoice.h"
#include "gaugen/db/MeasureDatabase.h"
#include "gaugen/db/ValueText.h"
#include "gaugen/dialogs/FileImageDlg.h"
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
    void OnPaint(platform::DC& dc) override;
    void OnInitMenuPopup(int index) override;

    // What the grid shows.
    enum class GridContent { Nothing, Crosstab, LookupList, ValueList };
    GridContent Shows() const { return m_shows; }
    bool EditMode() const { return m_editMode; }
    // Whether the database may be edited (open, and the file and its folder writable).
    bool Editable() const { return m_editable; }
    void SetEditMode(bool refresh);
    // A lookup table's list (an Edit menu command) shown for editing in place.
    bool ShowLookupList(int command);
    // The chosen pattern's values copied and shown as a list, one row per size and measure.
    bool OnEditPatternSizesMeasures();
    // The values the user changed, written back; false when nothing was written.
    bool ApplyChanges();
    void OnAddSize();
    void OnAddMeasure();
    void OnUnits();
    const ValueUnits& GridUnits() const { return m_valueUnits; }
    const CImageControl& Picture() const { return m_picture; }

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
        // Edits go to the database, not to an undo list of the grid.
        explicit MeasureGrid(CMeasureServerDlg& dialog) : m_dialog(dialog) { SetUndoRecording(false); }
        bool OnLeftCell(int row, int col, int newRow, int newCol) override;
        bool OnLButtonClickedRowCol(int row, int col) override;
        void OnModifyCell(int row, int col) override;

    private:
        CMeasureServerDlg& m_dialog;
    };

    bool FillTableCombo(sql::LookupTable table, int comboId, const std::string& preselect);
    void ClearGrid();
    void ShowCurrentMeasure(int row);
    std::string CellText(const FieldValue& value) const;
    DialogChoice CurrentChoice() const;
    std::optional<std::int32_t> SelectedId(int comboId) const;
    void CellModified(int row, int col);
    void ShowPicture(const std::string& path);
    void RefreshAfterAdd();
    void RefillCombo(sql::LookupTable table, int comboId);
    void SayState(const std::string& text);
    // The chosen size format, or a message asking for one.
    std::optional<std::int32_t> ChosenSizeFormat();

    CMeasureDatabase m_db;
    CallerValues m_out;
    int m_units = 1;
    double m_factor = 1.0;
    bool m_decimalInches = false;
    ValueUnits m_valueUnits;
    MeasureGrid m_grid{*this};
    GridContent m_shows = GridContent::Nothing;
    bool m_editMode = false;
    bool m_editable = false;
    int m_listCommand = 0;                  // the Edit command whose list the grid shows
    std::vector<std::int32_t> m_listIds;    // the ids of its rows
    std::vector<std::string> m_listValues;  // their texts as read, by row and column
    // The working copy the value list shows, what it was made for, and the rows changed.
    std::vector<CMeasureDatabase::WorkingValue> m_copy;
    std::int32_t m_copyCountry = -1, m_copyPattern = -1;
    double m_copyFactor = 1.0;
    std::vector<char> m_changed;
    CImageControl m_picture;
    std::string m_description;
    int m_measureRow = -1;  // the grid row whose measure is described
    bool m_written = false;
};

// Runs the dialog for a caller: 0 when the user chose with OK and the choice was written
// through the places, -1 (nothing written) after Cancel or a failure.
int RunMeasureServer(const CallerValues& out, platform::Window* parent,
                     const std::string& databasePath = CMeasureDatabase::DataSourcePath());

}  // namespace gaugen
