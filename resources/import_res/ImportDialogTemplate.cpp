// The import dialog's template (122): the file with its count, the formats, the file's unit,
// the buttons, the material and quantity, what to ignore and the scale.
#include "resources/import_res/import_res.h"

using platform::ControlKind;
using platform::ControlTemplate;
using platform::DialogTemplate;

namespace {

ControlTemplate Radio(int id, const char* text, int x, int y, int w = 110, uint32_t style = 0)
{
    return {id, ControlKind::RadioButton, text, {x, y, x + w, y + 20}, style};
}
ControlTemplate Check(int id, const char* text, int x, int y, int w)
{
    return {id, ControlKind::CheckBox, text, {x, y, x + w, y + 20}};
}
ControlTemplate Label(int id, const char* text, int x, int y, int w)
{
    return {id, ControlKind::Static, text, {x, y + 3, x + w, y + 20}};
}
ControlTemplate Edit(int id, int x, int y, int w)
{
    return {id, ControlKind::Edit, "", {x, y, x + w, y + 22}};
}
ControlTemplate Button(int id, const char* text, int x, int y, int w, ControlKind kind = ControlKind::Button)
{
    return {id, kind, text, {x, y, x + w, y + 24}};
}

DialogTemplate ImportDialog()
{
    DialogTemplate t;
    t.caption = "Import";
    t.rect = {0, 0, 560, 500};
    auto& c = t.controls;
    c.push_back(Label(0, "File", 10, 10, 40));
    c.push_back(Edit(1700, 50, 10, 350));
    c.push_back(Button(3, "&Browse...", 410, 9, 140));
    c.push_back(Label(0, "Files", 10, 40, 40));
    c.push_back(Label(4273, "0", 50, 40, 60));
    // The formats, then the units: each group of radio buttons starts a group of its own.
    c.push_back({0, ControlKind::GroupBox, "Format", {10, 70, 330, 300}});
    c.push_back(Radio(1703, "DXF", 20, 90, 140, platform::kStyleGroup));
    c.push_back(Radio(1708, "DXF insert list", 20, 114, 140));
    c.push_back(Radio(1710, "AAMA", 20, 138, 140));
    c.push_back(Radio(1711, "ASTM", 20, 162, 140));
    c.push_back(Radio(1704, "CADL", 20, 186, 140));
    c.push_back(Radio(1715, "DFT", 20, 210, 140));
    c.push_back(Radio(1706, "IGES", 20, 234, 140));
    c.push_back(Radio(1707, "Design", 20, 258, 140));
    c.push_back(Radio(1712, "HP-GL", 175, 90, 140));
    c.push_back(Radio(1713, "DM-PL", 175, 114, 140));
    c.push_back(Radio(1709, "Gerber", 175, 138, 140));
    c.push_back(Radio(1716, "MicroJet", 175, 162, 140));
    c.push_back(Radio(1714, "EIA", 175, 186, 140));
    c.push_back(Radio(1705, "Polaris", 175, 210, 140));
    c.push_back({0, ControlKind::GroupBox, "Unit of the file", {340, 70, 550, 160}});
    c.push_back(Radio(1741, "mm", 350, 90, 60, platform::kStyleGroup));
    c.push_back(Radio(1740, "cm", 415, 90, 60));
    c.push_back(Radio(1744, "m", 480, 90, 60));
    c.push_back(Radio(1743, "inch", 350, 124, 60));
    c.push_back(Radio(1742, "foot", 415, 124, 60));
    c.push_back(Radio(1745, "yard", 480, 124, 60));
    c.push_back(Button(platform::IDOK, "OK", 340, 170, 100, ControlKind::DefButton));
    c.push_back(Button(platform::IDCANCEL, "Cancel", 450, 170, 100));
    c.push_back(Button(5, "OK, find the &units", 340, 200, 210));
    c.push_back(Button(4, "&Settings...", 340, 230, 210));
    c.push_back(Label(20012, "Material", 10, 310, 80));
    c.push_back(Edit(130, 100, 310, 200));
    c.push_back(Label(20011, "Quantity", 10, 338, 80));
    c.push_back(Edit(131, 100, 338, 80));
    c.push_back(Check(170, "Save the design beside the file", 10, 366, 300));
    c.push_back(Check(171, "No sizes", 10, 390, 300));
    c.push_back({1039, ControlKind::GroupBox, "Ignore special", {10, 412, 550, 460}});
    c.push_back(Check(1040, "Notches", 20, 432, 150));
    c.push_back(Check(1041, "Texts", 180, 432, 150));
    c.push_back(Check(1042, "Lines", 340, 432, 150));
    // The scale comes last: the dialog of a plot file ends below it.
    c.push_back(Label(0, "Scale", 10, 470, 80));
    c.push_back(Edit(132, 100, 470, 80));
    return t;
}

}  // namespace

void AddImportDialogTemplate(platform::ResourceModule& m) { m.AddDialog(122, ImportDialog()); }
