#pragma once
// The small settings dialogs of the Settings menu: the unit of length with its precision
// and the spin step (command 162), how the draft tool treats new points (610) and the
// interval of the automatic save (113). Each writes what the program keeps between runs
// to velmora.ini when it closes with OK, and changes nothing otherwise.

#include <string>

#include "lumdialogs/LumDialog.h"

constexpr int UnitsCommand = 162;
constexpr int DraftPointCommand = 610;
constexpr int AutoSaveCommand = 113;

class CUnitsDlg : public CLumDialog {
public:
    enum : int {
        Millimetres = 1202,
        Centimetres = 1203,
        Inches = 1204,
        DecimalInchBox = 1201,
        DecimalsList = 1244,
        FractionsList = 1245,
        SpinStepEdit = 1363,
    };
    explicit CUnitsDlg(platform::Window* parent = nullptr);

    bool OnInitDialog() override;
    void DoDataExchange(platform::DataExchange& dx) override;
    bool OnCommand(int id, int code) override;
    // The unit, its digits and the grade steps into the program and velmora.ini, the spin
    // step, and the windows that show lengths refreshed.
    void OnOK() override;

    int m_decimalInch = 0;
    // 0 mm, 1 cm, 2 inch; -1 for none of them.
    int m_unitIndex = -1;

private:
    void ShowPrecisionList(bool fractions);
};

// The grade arrows' steps for a unit (1 mm, 2 cm, 3 inch) shown with these digits.
void GradeStepsFor(int unit, int decimalInch, int decimals, int binaryDigits, double& fine, double& coarse);

class CDraftPointDlg : public CLumDialog {
public:
    enum : int {
        NoPiece = 1488,
        CurrentPiece = 1489,
        ToolDecides = 1490,
        ConnectYes = 1004,
        ConnectNo = 1653,
        ConnectAsk = 1654,
        SnappedYes = 1005,
        SnappedNo = 1655,
        SnappedAsk = 1656,
    };
    explicit CDraftPointDlg(platform::Window* parent = nullptr);
    bool OnInitDialog() override;
    void OnOK() override;
};

class CAutoSaveDlg : public CLumDialog {
public:
    enum : int { IntervalEdit = 1060 };
    explicit CAutoSaveDlg(platform::Window* parent = nullptr);
    bool OnInitDialog() override;
    // A text that is no number, or a negative one, keeps the dialog open.
    void OnOK() override;
};

// "%2d" of the interval, as velmora.ini keeps it.
std::string AutoSaveText(int interval);
// The interval typed as a plain number (decimal comma accepted), truncated toward zero;
// false for text that is no number or a negative number.
bool ReadAutoSaveInterval(const std::string& text, int& interval);

// Commands 162, 610 and 113 on the main window.
void RegisterSettingsDialogCommands(platform::Window* mainWindow);
// The unit dialog over a parent; true after OK, the board and rulers then repainted.
bool RunUnitsDialog(platform::Window* parent);
