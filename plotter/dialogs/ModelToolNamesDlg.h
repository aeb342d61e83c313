#pragma once
// The tool table of one P-code model: up to ten tools (a name and a layer each), the
// head numbers of the tool kinds and the number of pens. Read from the model's settings
// file in the sections prefix + "ToolNames", "ToolLayers" and "NumOfPens"; OK writes it
// there and into [ToolNames-85], [Tools-85] and [Plotter] of velmora.ini.

#include <array>
#include <string>

#include "lumdialogs/LumDialog.h"
#include "platform/grid.h"

class CModelToolNamesDlg : public CLumDialog {
public:
    static constexpr int TemplateId = 106;
    static constexpr int GridControl = 4314, PensEdit = 4117, DrawEdit = 4121, DragEdit = 4123,
                         CutEdit = 4122;
    static constexpr int LayerColumn = 0, NameColumn = 1;
    static constexpr const char* kNoSuchTool = "No Such Tool";

    CModelToolNamesDlg(platform::Window* parent, std::string modelFile, std::string prefix);

    bool OnInitDialog() override;
    void DoDataExchange(platform::DataExchange& dx) override;
    void OnOK() override;

    void ReadModelTools();
    void FillGrid();
    // Each false when a settings write failed (the failed file in m_writeError).
    bool WriteDeviceTools();
    bool WriteModelTools();
    bool WriteDeviceHeads();
    bool WriteModelHeads();

    platform::CellGrid& Grid() { return m_grid; }

    std::string m_modelFile;
    std::string m_prefix;
    int m_rowCount = 10;
    std::string m_names[100];
    std::string m_layers[100];
    int m_pens = 0;
    int T_DRILL = 0, T_PUNCH = 0, T_DRAW = 0, T_SEW = 0, T_DRAG = 0, T_CUT = 0, T_UNITOOL = 0;

private:
    struct Head {
        const char* key;
        int* value;
    };
    // The seven heads in their key order.
    std::array<Head, 7> Heads();
    bool Failed(const std::string& file);

    platform::CellGrid m_grid;
    std::string m_writeError;
    std::string m_caption;
};
