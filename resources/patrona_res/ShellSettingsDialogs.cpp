// Templates of the settings dialogs of the Settings menu: units 215, draft points 24300,
// auto save 166, the general preferences 474 and the fonts 24288.
#include "resources/patrona_res/patrona_res.h"

using platform::ControlKind;
using platform::DialogTemplate;
using platform::kStyleGroup;
using platform::kStyleHidden;
using platform::kStyleReadOnly;

namespace {

DialogTemplate UnitsTemplate()
{
    DialogTemplate t;
    t.caption = "Units";
    t.rect = {0, 0, 330, 250};
    t.controls = {
        {0, ControlKind::GroupBox, "Unit of length", {10, 8, 160, 110}},
        {1202, ControlKind::RadioButton, "&Millimetres", {20, 28, 150, 46}, kStyleGroup},
        {1203, ControlKind::RadioButton, "&Centimetres", {20, 50, 150, 68}},
        {1204, ControlKind::RadioButton, "&Inches", {20, 72, 150, 90}},
        {1201, ControlKind::CheckBox, "&Decimal inches", {170, 72, 320, 90}, kStyleGroup},
        {0, ControlKind::Static, "Precision:", {170, 8, 320, 26}},
        {1244, ControlKind::DropList, "", {170, 30, 320, 52}},
        {1245, ControlKind::DropList, "", {170, 30, 320, 52}, kStyleHidden},
        {0, ControlKind::Static, "Spin step:", {10, 124, 160, 142}},
        {1363, ControlKind::Edit, "", {170, 122, 320, 144}},
        {platform::IDOK, ControlKind::DefButton, "OK", {150, 206, 230, 232}},
        {platform::IDCANCEL, ControlKind::Button, "Cancel", {240, 206, 320, 232}},
    };
    return t;
}

DialogTemplate DraftPointTemplate()
{
    DialogTemplate t;
    t.caption = "Draft Points";
    t.rect = {0, 0, 420, 300};
    t.controls = {
        {0, ControlKind::GroupBox, "A new draft point goes into", {10, 8, 410, 90}},
        {1488, ControlKind::RadioButton, "&No piece", {20, 26, 400, 44}, kStyleGroup},
        {1489, ControlKind::RadioButton, "The &current piece", {20, 46, 400, 64}},
        {1490, ControlKind::RadioButton, "The piece the &tool decides", {20, 66, 400, 84}},
        {0,
         ControlKind::GroupBox,
         "Connect draft points with the piece points under them",
         {10, 96, 410, 178}},
        {1004, ControlKind::RadioButton, "&Yes", {20, 114, 400, 132}, kStyleGroup},
        {1653, ControlKind::RadioButton, "N&o", {20, 134, 400, 152}},
        {1654, ControlKind::RadioButton, "&Ask each time", {20, 154, 400, 172}},
        {0,
         ControlKind::GroupBox,
         "A point snapped to a contour also makes a contour point",
         {10, 184, 410, 266}},
        {1005, ControlKind::RadioButton, "Y&es", {20, 202, 400, 220}, kStyleGroup},
        {1655, ControlKind::RadioButton, "Ne&ver", {20, 222, 400, 240}},
        {1656, ControlKind::RadioButton, "A&sk each time", {20, 242, 400, 260}},
        {platform::IDOK, ControlKind::DefButton, "OK", {240, 272, 320, 296}, kStyleGroup},
        {platform::IDCANCEL, ControlKind::Button, "Cancel", {330, 272, 410, 296}},
    };
    return t;
}

DialogTemplate AutoSaveTemplate()
{
    DialogTemplate t;
    t.caption = "Auto Save";
    t.rect = {0, 0, 360, 100};
    t.controls = {
        {0, ControlKind::Static, "Save the design automatically every (minutes):", {10, 10, 350, 28}},
        {1060, ControlKind::Edit, "", {10, 32, 100, 54}},
        {platform::IDOK, ControlKind::DefButton, "OK", {180, 66, 260, 92}},
        {platform::IDCANCEL, ControlKind::Button, "Cancel", {270, 66, 350, 92}},
    };
    return t;
}

DialogTemplate PreferencesTemplate()
{
    DialogTemplate t;
    t.caption = "Preferences";
    t.rect = {0, 0, 560, 410};
    t.controls = {
        {1509, ControlKind::CheckBox, "&Rebuild seam allowances after every change", {10, 10, 360, 28}},
        {1522, ControlKind::CheckBox, "Update &notches after every change", {10, 32, 360, 50}},
        {1513, ControlKind::CheckBox, "&Leave darts out of walked lengths", {10, 54, 360, 72}},
        {1525, ControlKind::CheckBox, "&Drag internal elements with the piece", {10, 76, 360, 94}},
        {1526, ControlKind::CheckBox, "New shapes get a &centre button", {10, 98, 360, 116}},
        {0, ControlKind::Static, "Snap distance (pixels):", {10, 128, 220, 146}},
        {1008, ControlKind::Edit, "", {230, 126, 300, 148}},
        {0, ControlKind::Static, "Height of imported texts:", {10, 156, 220, 174}},
        {1511, ControlKind::Edit, "", {230, 154, 290, 176}},
        {1690, ControlKind::Static, "", {296, 156, 376, 174}},
        {0, ControlKind::Static, "Radius of imported buttons:", {10, 184, 220, 202}},
        {1510, ControlKind::Edit, "", {230, 182, 290, 204}},
        {1691, ControlKind::Static, "", {296, 184, 376, 202}},
        {0, ControlKind::Static, "Auto save every (minutes):", {10, 212, 220, 230}},
        {1516, ControlKind::Edit, "", {230, 210, 300, 232}},
        {0, ControlKind::Static, "Smallest screen font (pixels):", {10, 240, 220, 258}},
        {1520, ControlKind::Edit, "", {230, 238, 300, 260}},
        {1514, ControlKind::CheckBox, "Run a &program after saving:", {10, 270, 220, 288}},
        {1512, ControlKind::Edit, "", {230, 268, 470, 290}},
        {1025, ControlKind::Button, "&Browse...", {476, 266, 550, 292}},
        {0, ControlKind::Static, "Extension of grade-rule tables:", {10, 302, 220, 320}},
        {1521, ControlKind::Edit, "", {230, 300, 300, 322}},
        {0, ControlKind::Static, "Backup design file:", {10, 334, 220, 352}},
        {4513, ControlKind::Edit, "", {230, 332, 470, 354}},
        {4662, ControlKind::Button, "B&rowse...", {476, 330, 550, 356}},
        {1515, ControlKind::Button, "No&tch defaults...", {380, 10, 550, 36}},
        {1517, ControlKind::Button, "C&olours...", {380, 42, 550, 68}},
        {1518, ControlKind::Button, "&Fonts...", {380, 74, 550, 100}},
        {1519, ControlKind::Button, "&Units...", {380, 106, 550, 132}},
        {1551, ControlKind::Button, "E&xport settings...", {380, 138, 550, 164}},
        {1549, ControlKind::Button, "&Import settings...", {380, 170, 550, 196}},
        {3, ControlKind::Button, "F&actory values", {10, 372, 130, 398}},
        {platform::IDOK, ControlKind::DefButton, "OK", {380, 372, 460, 398}},
        {platform::IDCANCEL, ControlKind::Button, "Cancel", {470, 372, 550, 398}},
    };
    return t;
}

DialogTemplate FontsTemplate()
{
    DialogTemplate t;
    t.caption = "Fonts";
    t.rect = {0, 0, 520, 300};
    t.controls = {
        {24286, ControlKind::Button, "&Texts in pieces...", {10, 10, 190, 36}},
        {24290, ControlKind::Static, "", {200, 14, 510, 32}},
        {24288, ControlKind::Button, "&Measurement texts...", {10, 44, 190, 70}},
        {24292, ControlKind::Static, "", {200, 48, 510, 66}},
        {0, ControlKind::Static, "Measurement text height:", {10, 80, 190, 98}},
        {1475, ControlKind::Edit, "", {200, 78, 290, 100}},
        {1477, ControlKind::Button, "&Store height", {300, 76, 420, 102}},
        {24293, ControlKind::Button, "&Pieces bar...", {10, 112, 190, 138}},
        {24294, ControlKind::Static, "", {200, 116, 510, 134}},
        {24287, ControlKind::Button, "P&rinter...", {10, 146, 190, 172}},
        {24291, ControlKind::Static, "", {200, 150, 510, 168}},
        {24295, ControlKind::Button, "Digitizer p&anel...", {10, 180, 190, 206}},
        {24296, ControlKind::Static, "", {200, 184, 510, 202}},
        {24289,
         ControlKind::CheckBox,
         "Printer and panel fonts: &list proportional fonts too",
         {10, 216, 510, 234}},
        {platform::IDOK, ControlKind::DefButton, "Close", {430, 262, 510, 288}},
    };
    return t;
}

}  // namespace

void AddPatronaSettingsDialogs(platform::ResourceModule& m)
{
    m.AddDialog(IddUnits, UnitsTemplate());
    m.AddDialog(IddDraftPoint, DraftPointTemplate());
    m.AddDialog(IddAutoSave, AutoSaveTemplate());
    m.AddDialog(IddPreferences, PreferencesTemplate());
    m.AddDialog(IddFonts, FontsTemplate());
}
