// The marker program's settings dialogs over its classic dialog procedure (a procedure
// gets command 0 when the dialog opens, then each command; true when it took it):
// WORKING_UNITS (the working linear and area units) and FONTS (the program's five
// fonts), both writing velmora.ini at once, and the About dialog 373.
#pragma once

#include <string>

#include "lumdialogs/LumDialog.h"
#include "platform/ui.h"

namespace laymor {

// The controls of WORKING_UNITS: the linear group (mm, cm, m, in, ft, yd) and the area
// group in the same order.
enum WorkingUnitsItem : int {
    IdcLinearMillimeters = 2510,
    IdcAreaMillimeters = 2516,
};
// The controls of FONTS.
enum FontsItem : int {
    IdcFontMarker = 4181,
    IdcFontPieceBar = 4182,
    IdcFontPrinter = 4183,
    IdcFontStatusLine = 4184,
    IdcFaceMarker = 4185,
    IdcFacePieceBar = 4186,
    IdcFacePrinter = 4187,
    IdcFaceStatusLine = 4188,
    IdcFontRestoreDefault = 4189,
    IdcFontTables = 4190,
    IdcFaceTables = 4191,
    IdcFontAllFonts = 4445,
};
enum : int { IddAbout = 373, IdcAboutModule = 20002, IdcAboutVersion = 4152 };

// The name [Units] keeps for a unit code ("mm", "cm", "inches", "feet", "yards", "meters").
const char* UnitSettingName(int unit);

// "WORKING_UNITS": the linear and area units; OK keeps the changed ones in [Units].
class CWorkingUnitsDlg : public platform::Dialog {
public:
    explicit CWorkingUnitsDlg(platform::Window* owner) : platform::Dialog(std::string("WORKING_UNITS"), owner)
    {}
    bool OnInitDialog() override;
    void OnOK() override;
};

// "FONTS": the marker's fonts, each chosen by its own button; Restore Default reloads them.
class CFontsDlg : public platform::Dialog {
public:
    explicit CFontsDlg(platform::Window* owner) : platform::Dialog(std::string("FONTS"), owner) {}
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
};

// The program's version as the About dialog shows it: 8.4 with "%.2f", one trailing "0"
// removed.
std::string LaymorVersionText();

class CAboutDialog : public CLumDialog {
public:
    // resources: the module holding template 373 (laymor_res).
    CAboutDialog(const std::string& appName, platform::Window* owner, platform::ResModule resources);
    bool OnInitDialog() override;

private:
    std::string m_appName;
};

}  // namespace laymor
