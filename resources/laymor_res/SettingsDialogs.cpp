// Templates of the marker program's settings dialogs: WORKING_UNITS, FONTS, COLORS and the
// About dialog 373.
#include "resources/laymor_res/laymor_res.h"

using platform::ControlKind;
using platform::ControlTemplate;
using platform::DialogTemplate;

namespace {

DialogTemplate WorkingUnits()
{
    DialogTemplate t;
    t.caption = "Working Units";
    t.rect = {0, 0, 330, 230};
    const char* names[] = {"Millimeters", "Centimeters", "Meters", "Inches", "Feet", "Yards"};
    t.controls.push_back({0, ControlKind::GroupBox, "Linear", {12, 10, 160, 180}});
    t.controls.push_back({0, ControlKind::GroupBox, "Square", {170, 10, 318, 180}});
    for (int i = 0; i < 6; ++i) {
        const int y = 30 + i * 24;
        t.controls.push_back({2510 + i, ControlKind::RadioButton, names[i], {24, y, 150, y + 20}});
        t.controls.push_back({2516 + i, ControlKind::RadioButton, names[i], {182, y, 308, y + 20}});
    }
    t.controls.push_back({platform::IDOK, ControlKind::DefButton, "OK", {140, 192, 220, 218}});
    t.controls.push_back({platform::IDCANCEL, ControlKind::Button, "Cancel", {230, 192, 318, 218}});
    return t;
}

DialogTemplate Fonts()
{
    DialogTemplate t;
    t.caption = "Choose fonts";
    t.rect = {0, 0, 380, 250};
    const struct {
        int button, label;
        const char* text;
    } rows[] = {{4181, 4185, "Marker"},
                {4182, 4186, "Piece bar"},
                {4184, 4188, "Status line"},
                {4183, 4187, "Printer"},
                {4190, 4191, "Screen Tables"}};
    int y = 14;
    for (const auto& r : rows) {
        t.controls.push_back({r.button, ControlKind::Button, r.text, {14, y, 134, y + 24}});
        t.controls.push_back({r.label, ControlKind::Static, "", {146, y + 4, 366, y + 22}});
        y += 32;
    }
    t.controls.push_back({4445, ControlKind::CheckBox, "Display all fonts while selecting", {14, y, 366, y + 20}});
    t.controls.push_back({4189, ControlKind::Button, "Restore Default", {14, 212, 150, 238}});
    t.controls.push_back({platform::IDCANCEL, ControlKind::DefButton, "Close", {286, 212, 366, 238}});
    return t;
}

DialogTemplate About()
{
    DialogTemplate t;
    t.caption = "About %s";
    t.rect = {0, 0, 380, 190};
    t.controls = {
        {20002, ControlKind::Static, "%s - Optimal Nesting Module", {80, 16, 366, 36}},
        {4152, ControlKind::Static, "Version %s   (%s)", {80, 40, 366, 60}},
        {0, ControlKind::Static, "Velmora garment CAD suite", {80, 70, 366, 90}},
        {0, ControlKind::Static, "https://velmora.example/laymor", {80, 94, 366, 114}},
        {0, ControlKind::Static, "support@velmora.example", {80, 118, 366, 138}},
        {platform::IDOK, ControlKind::DefButton, "OK", {286, 150, 366, 176}},
    };
    return t;
}

DialogTemplate Colors()
{
    DialogTemplate t;
    t.caption = "Color selection";
    t.rect = {0, 0, 560, 360};
    t.controls = {
        {1511, ControlKind::RadioButton, "General Objects", {14, 12, 160, 32}},
        {1512, ControlKind::RadioButton, "Sizes", {170, 12, 270, 32}},
        {1513, ControlKind::RadioButton, "Bundles", {280, 12, 380, 32}},
        {1503, ControlKind::ListBox, "", {14, 42, 254, 282}, platform::kStyleOwnerDraw},
        {1504, ControlKind::ListBox, "", {266, 42, 546, 282}, platform::kStyleOwnerDraw},
        {1502, ControlKind::Edit, "", {14, 292, 254, 314}},
        {0, ControlKind::GroupBox, "Size for Bundles", {266, 288, 426, 346}},
        {4508, ControlKind::Static, "", {276, 310, 416, 330}},
        {1507, ControlKind::Button, "Add", {14, 322, 94, 348}},
        {1508, ControlKind::Button, "Delete", {104, 322, 184, 348}},
        {platform::IDOK, ControlKind::DefButton, "OK", {436, 292, 546, 318}},
        {platform::IDCANCEL, ControlKind::Button, "Cancel", {436, 322, 546, 348}},
    };
    return t;
}

}  // namespace

void AddLaymorSettingsDialogs(platform::ResourceModule& m)
{
    m.AddDialog("WORKING_UNITS", WorkingUnits());
    m.AddDialog("FONTS", Fonts());
    m.AddDialog(373, About());
    m.AddDialog("COLORS", Colors());
}
