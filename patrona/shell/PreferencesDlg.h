#pragma once
// The general preferences dialog (command 620): settings of several parts of the program
// (automatic seams and notches, darts in walked lengths, the snap distance, the sizes of
// imported texts and buttons, the auto-save interval, the smallest screen font, the program
// run after saving, the grade-rule table extension, the backup design, dragging internals
// and centre buttons), and the buttons that open the notch defaults, colours, fonts, units
// and import library dialogs. Nothing changes before OK; the dialogs opened by the buttons
// keep their own changes.

#include <string>

#include "lumdialogs/LumDialog.h"

constexpr int PreferencesCommand = 620;

class CPreferencesDlg : public CLumDialog {
public:
    enum : int {
        AutoReseamBox = 1509,
        AutoNotchesBox = 1522,
        SkipDartsBox = 1513,
        SnapPixelsEdit = 1008,
        TextSizeEdit = 1511,
        ButtonRadiusEdit = 1510,
        AutoSaveEdit = 1516,
        MinFontEdit = 1520,
        RunAfterSaveBox = 1514,
        ProgramEdit = 1512,
        ProgramBrowse = 1025,
        TableExtensionEdit = 1521,
        BackupEdit = 4513,
        BackupBrowse = 4662,
        DragInternalsBox = 1525,
        CentreButtonBox = 1526,
        TextUnitLabel = 1690,
        ButtonUnitLabel = 1691,
        NotchDefaultsButton = 1515,
        ColoursButton = 1517,
        FontsButton = 1518,
        UnitsButton = 1519,
        ExportSettingsButton = 1551,
        ImportSettingsButton = 1549,
        FactoryButton = 3,
    };
    explicit CPreferencesDlg(platform::Window* parent = nullptr);

    bool OnInitDialog() override;
    void DoDataExchange(platform::DataExchange& dx) override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;
    // The working units, the unit captions, the import sizes (read again from velmora.ini)
    // in the current unit and the backup path.
    void ShowUnitFields();

    int m_runAfterSave = 0;

private:
    void OnFactoryValues();
    void Enable(int id, bool on);
    bool Checked(int id) const;
    void Check(int id, bool on);
};

// "TextSize" or "ButtonSize" of [Import]: a plain number from 0.01 to 100 with nothing after
// it, else 1.0.
double ImportSizeSetting(const char* key, const char* fallback);

// Command 620 on the main window.
void RegisterPreferencesCommand(platform::Window* mainWindow);
