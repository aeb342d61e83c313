// Misc's dialogs: the comment and versions dialogs of a file's history, the
// cut-contour selection, the material table with its name dialog, and their texts.
#include "resources/utility_res/utility_res.h"

namespace {

using platform::ControlKind;
using platform::ControlTemplate;
using platform::DialogTemplate;
using platform::Rect;

constexpr int kStatic = -1;

void Add(DialogTemplate& t, int id, ControlKind kind, const char* text, Rect r,
         uint32_t style = platform::kStyleNone)
{
    t.controls.push_back(ControlTemplate{id, kind, text, r, style});
}

void AddVersionDialogs(platform::ResourceModule& m)
{
    DialogTemplate c;
    c.caption = "Version Comment";
    c.rect = Rect{0, 0, 420, 280};
    Add(c, kStatic, ControlKind::Static, "Date and time:", {10, 12, 120, 30});
    Add(c, 1446, ControlKind::Static, "", {125, 12, 410, 30});
    Add(c, kStatic, ControlKind::Static, "Saved by:", {10, 42, 120, 60});
    Add(c, 1447, ControlKind::Edit, "", {125, 38, 410, 62});
    Add(c, kStatic, ControlKind::Static, "Comment:", {10, 72, 410, 90});
    Add(c, 1444, ControlKind::Edit, "", {10, 92, 410, 200}, platform::kStyleMultiline);
    Add(c, 1448, ControlKind::CheckBox, "Store a copy of the file with this version", {10, 208, 410, 228});
    Add(c, platform::IDOK, ControlKind::DefButton, "OK", {230, 240, 310, 268});
    Add(c, platform::IDCANCEL, ControlKind::Button, "Cancel", {320, 240, 410, 268});
    m.AddDialog(466, std::move(c));

    DialogTemplate v;
    v.caption = "Versions";
    v.rect = Rect{0, 0, 600, 330};
    Add(v, 1450, ControlKind::Grid, "", {10, 10, 590, 250});
    Add(v, 1453, ControlKind::CheckBox, "Save a version with every save of the file", {10, 258, 590, 278});
    Add(v, 1452, ControlKind::Button, "Open", {10, 292, 100, 320});
    Add(v, 702, ControlKind::Button, "Delete", {110, 292, 200, 320});
    Add(v, 1454, ControlKind::Button, "Remove Copy", {210, 292, 320, 320});
    Add(v, 1451, ControlKind::Button, "Comments...", {330, 292, 440, 320});
    Add(v, 1455, ControlKind::DefButton, "Close", {500, 292, 590, 320});
    m.AddDialog(467, std::move(v));

    m.AddStrings({
        {28703, "Date and Time"},
        {28704, "Saved By"},
        {28705, "Copy"},
        {28706, "Comments"},
        {28707, "Yes"},
        {28708, "No"},
        {60378, "The number of file copies kept with the versions is close to its limit.\n"
                "Consider removing the copies of old versions."},
        {60379, "The number of file copies kept with the versions has reached its limit.\n"
                "Press OK to give up the copy of the oldest version, or Cancel to go back."},
    });
}

void AddCutContourDialog(platform::ResourceModule& m)
{
    DialogTemplate t;
    t.caption = "Select Cuts";
    t.rect = Rect{0, 0, 640, 490};
    Add(t, 4336, ControlKind::Static, "", {10, 8, 390, 26});
    Add(t, 4339, ControlKind::Frame, "", {10, 30, 390, 440});
    Add(t, 1443, ControlKind::Static, "Marker:", {10, 454, 70, 474});
    Add(t, 4337, ControlKind::Edit, "", {75, 452, 125, 476}, platform::kStyleNumber);
    Add(t, 4346, ControlKind::Button, "Start at Marker", {132, 450, 262, 478});
    Add(t, 4335, ControlKind::CheckBox, "Keep cut marks", {270, 454, 390, 474});

    Add(t, kStatic, ControlKind::Static, "Cuts:", {400, 8, 630, 26});
    Add(t, 4494, ControlKind::ListBox, "", {400, 28, 630, 160});
    Add(t, kStatic, ControlKind::Static, "Cut number:", {400, 170, 482, 190});
    Add(t, 4433, ControlKind::Edit, "", {484, 166, 526, 190}, platform::kStyleNumber);
    Add(t, 4338, ControlKind::CheckBox, "Clockwise", {532, 168, 636, 188});
    Add(t, 4345, ControlKind::Button, "<< Start", {400, 198, 510, 224});
    Add(t, 4343, ControlKind::Button, "Start >>", {520, 198, 630, 224});
    Add(t, 4352, ControlKind::Button, "<< End", {400, 230, 510, 256});
    Add(t, 4353, ControlKind::Button, "End >>", {520, 230, 630, 256});
    Add(t, 4344, ControlKind::Button, "Add Cut", {400, 262, 510, 288});
    Add(t, 4350, ControlKind::Button, "Delete Cut", {520, 262, 630, 288});
    Add(t, 4342, ControlKind::Button, "Whole Contour", {400, 294, 510, 320});
    Add(t, 4499, ControlKind::CheckBox, "Free stepping", {520, 296, 630, 318});
    Add(t, 4498, ControlKind::CheckBox, "Keep the other cuts", {400, 326, 630, 346});
    Add(t, kStatic, ControlKind::GroupBox, "Text layer", {400, 350, 630, 440});
    Add(t, 4431, ControlKind::RadioButton, "None", {410, 370, 480, 390}, platform::kStyleGroup);
    Add(t, 4429, ControlKind::RadioButton, "Named", {490, 370, 620, 390});
    Add(t, 4430, ControlKind::RadioButton, "Layer:", {410, 404, 480, 424});
    Add(t, 4428, ControlKind::ComboBox, "", {485, 402, 620, 520});
    Add(t, platform::IDOK, ControlKind::DefButton, "OK", {400, 450, 510, 478});
    Add(t, platform::IDCANCEL, ControlKind::Button, "Cancel", {520, 450, 630, 478});
    m.AddDialog(465, std::move(t));
}

void AddMaterialDialogs(platform::ResourceModule& m)
{
    DialogTemplate t;
    t.caption = "Fabric Materials";
    t.rect = Rect{0, 0, 640, 420};
    Add(t, 1474, ControlKind::Grid, "", {10, 10, 440, 260});
    // Fields of the current row's lengths, under the table.
    Add(t, kStatic, ControlKind::Static, "Size X", {10, 268, 110, 286});
    Add(t, kStatic, ControlKind::Static, "Size Y", {120, 268, 220, 286});
    Add(t, kStatic, ControlKind::Static, "Offset X", {230, 268, 330, 286});
    Add(t, kStatic, ControlKind::Static, "Offset Y", {340, 268, 440, 286});
    Add(t, 1681, ControlKind::Edit, "", {10, 288, 110, 312}, platform::kStyleRightAlign);
    Add(t, 1682, ControlKind::Edit, "", {120, 288, 220, 312}, platform::kStyleRightAlign);
    Add(t, 1683, ControlKind::Edit, "", {230, 288, 330, 312}, platform::kStyleRightAlign);
    Add(t, 1684, ControlKind::Edit, "", {340, 288, 440, 312}, platform::kStyleRightAlign);
    Add(t, 642, ControlKind::Frame, "", {450, 10, 630, 190}, platform::kStyleOwnerDraw);
    Add(t, 649, ControlKind::Button, "Size from Picture", {450, 196, 630, 222});
    Add(t, 1680, ControlKind::Button, "Picture...", {450, 228, 630, 254});
    Add(t, 1426, ControlKind::Button, "Add...", {450, 260, 535, 286});
    Add(t, 135, ControlKind::Button, "Delete", {545, 260, 630, 286});
    Add(t, kStatic, ControlKind::Static, "Material file:", {10, 326, 440, 344});
    Add(t, 1675, ControlKind::Edit, "", {10, 346, 440, 370});
    Add(t, 651, ControlKind::Button, "...", {450, 346, 490, 370});
    Add(t, 652, ControlKind::Button, "Load", {500, 346, 630, 370});
    Add(t, platform::IDOK, ControlKind::DefButton, "OK", {450, 384, 535, 412});
    Add(t, platform::IDCANCEL, ControlKind::Button, "Cancel", {545, 384, 630, 412});
    m.AddDialog(24322, std::move(t));

    DialogTemplate n;
    n.caption = "New Material";
    n.rect = Rect{0, 0, 300, 120};
    Add(n, kStatic, ControlKind::Static, "Material name:", {10, 10, 290, 28});
    Add(n, 1674, ControlKind::ComboBox, "", {10, 32, 290, 150});
    Add(n, platform::IDOK, ControlKind::DefButton, "OK", {110, 80, 195, 108});
    Add(n, platform::IDCANCEL, ControlKind::Button, "Cancel", {205, 80, 290, 108});
    m.AddDialog(24323, std::move(n));

    m.AddStrings({
        {57519, "Fabric Materials"},
        {58524, "The material file cannot be used: it is missing or empty, cannot be opened or written, "
                "or is not a material file."},
        {60380, "The file %s is not a valid material file."},
        {61388, "Material File"},
        {61389, "Material"},
        {61390, "Size X"},
        {61391, "Size Y"},
        {61392, "Offset X"},
        {61393, "Offset Y"},
        {61397, "Picture File"},
        {61399, "The picture of the material %s is too small.\n"
                "Press OK to keep the material without a picture, or Cancel to go back."},
        {61400, "The picture of the material %s cannot be opened.\n"
                "Press OK to keep the material without a picture, or Cancel to go back."},
        {61401, "A material of this name is already in the table."},
        {61402, "Add Material"},
        {61441, "A material name may hold at most %s characters."},
        {61442, "The material %s does not fit in a material file: a size or offset is too large, "
                "or its name or a text is too long."},
    });
}

}  // namespace

void AddUtilityMiscDialogs(platform::ResourceModule& m)
{
    AddVersionDialogs(m);
    AddCutContourDialog(m);
    AddMaterialDialogs(m);
}
