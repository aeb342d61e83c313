#pragma once
// The two small dialogs of the digitizer's menu panel editor: the command of one panel
// cell, and the panel's width and height. The editor calls EditPanelCellCommand and
// EditPanelSize; both answer whether the panel changed.

#include <string>
#include <vector>

#include "patrona/dialogs/InMemoryDialog.h"

// One cell of the panel: the text it shows and the index of its command in the panel's
// command list (-1 none, the value of a new cell).
struct PanelCell {
    std::string name;
    int command = -1;
};

// The commands a panel cell can stand for, in the order of the cell command list: the
// cell codes 0 to 65.
const std::vector<std::string>& PanelCommandNames();

class PanelCellCommandDialog : public CInMemoryDialog {
public:
    static constexpr int TemplateId = 228;
    static constexpr int CommandCombo = 1222, ClearButton = 1223;
    // The dialog's result when the cell's command is cleared.
    static constexpr int ClearedResult = -1;

    explicit PanelCellCommandDialog(platform::Window* parent = nullptr);

    int selectionIndex = 0;
    std::string selectionText;

    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(int id, int code) override;

protected:
    platform::DialogTemplate BuildTemplate() const override;
};

class PanelSizeDialog : public CInMemoryDialog {
public:
    static constexpr int TemplateId = 5086;
    static constexpr int WidthEdit = 1503, HeightEdit = 1501;

    explicit PanelSizeDialog(platform::Window* parent = nullptr);

    std::string title;
    double width = 0.0, height = 0.0;  // cm
    bool check = false;

    bool OnInitDialog() override;
    void OnOK() override;

protected:
    platform::DialogTemplate BuildTemplate() const override;
};

constexpr int PanelSizeTitle = 57623;

// The cell command of the editor: the dialog preset with the cell's command; OK gives the
// cell the chosen command and its text, the clear button takes the command away. True
// when the cell changed.
bool EditPanelCellCommand(PanelCell& cell, platform::Window* parent = nullptr);
// The size command of the editor: the dialog with the panel's size (cm); a width and a
// height of at least the tolerance become the new size. True when the size changed.
bool EditPanelSize(double& width, double& height, platform::Window* parent = nullptr);
