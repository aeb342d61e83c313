#pragma once
// The tool setup page of the plotter settings dialog: one grid row per tool the plot job
// can select (the seven fixed tool kinds, then one row per name of the user's tool name list), with its
// head and, for devices that draw line patterns, its line type and dash lengths. OK turns
// the rows into the device's tool file TA<code>.SER; the grid keeps its own rows 1 to 7
// per device in TSG<code>.SER, and numbered-head devices keep their colour count.

#include <memory>
#include <string>
#include <vector>

#include "platform/grid.h"
#include "platform/ui.h"
#include "plotter/dialogs/LineTypeCell.h"

class PlttrSettings;
class CPlotToolArray;

class CToolSetupGrid : public platform::CellGrid {
public:
    static constexpr int FixedRows = 7;
    static constexpr int HeadCol = 1, LineTypeCol = 2, LineLengthCol = 3, BridgeLengthCol = 4;

    CToolSetupGrid();

    void SetStateFile(int device);
    const std::string& StateFile() const { return m_stateFile; }
    static std::string StateFileOf(int device);
    bool NoLineTypes() const { return m_noLineTypes; }
    CLineTypeCombo& LineTypes() { return m_lineTypes; }

    // The stored grid of the device, else its defaults.
    void LoadDevice(int device);
    int LoadState(int device);
    // Rows 0 to 7 of every column into the state file; 0 when it cannot be written.
    int SaveState() const;
    // The bytes SaveState writes.
    std::string StateBytes() const;
    void ResetToDefaults(int device);
    void SetColumnsForDevice(int device);
    void SetLabels();
    void SetHeadPresets(int device);
    void AddSpecialToolRows(int device);
    void AddSpecialToolNameRows();
    static std::vector<std::string> GetSpecialToolNames();
    // 1 when the device takes the head text; otherwise says why not and gives 0.
    int CheckHeadNumber(const std::string& head, int device);
    void FitColumns();

    // The rows as a tool array (a line-type value outside the device's table counts as
    // its first line type); false at a head the device refuses, which was reported.
    bool BuildTools(int device, CPlotToolArray& tools);

protected:
    void OnModifyCell(int row, int col) override;

private:
    CellStyle LineTypeStyle() const;
    void SetLabelCells(int row1, int col1, int row2, int col2);
    void SetEditCells(int row1, int col1, int row2, int col2);

    std::string m_stateFile;
    bool m_noLineTypes = true;
    int m_device = 0;
    CLineTypeCombo m_lineTypes;
};

class CtoolSetupGridDlg : public platform::PropertyPage {
public:
    static constexpr int TemplateId = 223;
    static constexpr int GridControl = 4333, ColorsEdit = 4117, ResetButton = 4334;

    explicit CtoolSetupGridDlg(PlttrSettings* owner = nullptr);

    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    // Shows the device chosen in the owner.
    void ShowDevice();
    // 1 when the tools were stored; 0 when a head was refused or the tool file could not
    // be written (nothing of the page is written then).
    int SaveTools();
    void OnReset();
    static std::string GetDefaultHeadName(int device, int kind);

    CToolSetupGrid& Grid() { return m_grid; }
    const std::string& Section() const { return m_section; }
    const std::string& SettingsFile() const { return m_settingsFile; }

private:
    int Device() const;

    PlttrSettings* m_owner = nullptr;
    CToolSetupGrid m_grid;
    bool m_initialised = false;
    std::string m_section;
    std::string m_settingsFile;
};
