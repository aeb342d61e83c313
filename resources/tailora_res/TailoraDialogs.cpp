// The About box 100 and the docking bars' templates (the dimension bar 384, the properties
// bar 7004, the stitch bar 140, the drape bar 138).
#include <utility>

#include "resources/tailora_res/tailora_res.h"

using platform::ControlKind;
using platform::DialogTemplate;

namespace {

DialogTemplate About()
{
    DialogTemplate t;
    t.caption = "About Tailora";
    t.rect = {0, 0, 420, 300};
    t.controls = {
        {IdcAboutPicture, ControlKind::Frame, "", {12, 12, 408, 172}},
        {0, ControlKind::Static, "Tailora - made-to-measure styles", {12, 182, 300, 202}},
        {IdcAboutBuild, ControlKind::Static, "", {12, 206, 200, 226}},
        {IdcAboutDate, ControlKind::Static, "", {210, 206, 400, 226}},
        {IdcAboutVersion, ControlKind::Static, "", {12, 230, 200, 250}},
        {platform::IDOK, ControlKind::DefButton, "OK", {326, 262, 406, 288}},
    };
    return t;
}

// The dimension bar: its small tool bar (a row of buttons), the base size and the grid.
DialogTemplate DimensionBar()
{
    DialogTemplate t;
    t.caption = "Dimensions";
    t.rect = {0, 0, 260, 400};
    const std::pair<int, const char*> buttons[] = {{CmdGridPaste, "Paste"},
                                                   {CmdGridCopy, "Copy"},
                                                   {CmdGridCut, "Cut"},
                                                   {CmdGridAddExpression, "Expr"},
                                                   {CmdGridDeleteVariable, "Del"}};
    int x = 4;
    for (const auto& [id, text] : buttons) {
        t.controls.push_back({id, ControlKind::Button, text, {x, 4, x + 48, 28}});
        x += 50;
    }
    t.controls.push_back({0, ControlKind::Static, "Base size", {4, 38, 80, 58}});
    t.controls.push_back({IdcBaseSize, ControlKind::DropList, "", {84, 36, 256, 60}});
    t.controls.push_back({IdcDimensionGrid, ControlKind::Grid, "", {4, 66, 256, 396}});
    return t;
}

// The dimension page of the properties bar.
DialogTemplate DimensionPage()
{
    DialogTemplate t;
    t.caption = "Dimension";
    t.child = true;
    t.rect = {0, 0, 250, 300};
    t.controls = {
        {0, ControlKind::Static, "Kind", {6, 8, 90, 28}},
        {IdcDimKind, ControlKind::DropList, "", {96, 6, 244, 30}},
        {0, ControlKind::Static, "Expression", {6, 40, 90, 60}},
        {IdcDimExpression, ControlKind::Edit, "", {96, 38, 244, 62}},
        {0, ControlKind::Static, "Value", {6, 72, 90, 92}},
        {IdcDimValue, ControlKind::Edit, "", {96, 70, 244, 94}},
        {0, ControlKind::Static, "Second value (cm)", {6, 104, 140, 124}},
        {IdcDimSecondValue, ControlKind::Edit, "", {146, 102, 244, 126}},
        {IdcDimOff, ControlKind::CheckBox, "Off", {6, 136, 120, 156}},
        {IdcDimCurveFlag, ControlKind::CheckBox, "Bulge", {126, 136, 244, 156}},
        {0, ControlKind::Static, "From", {6, 168, 60, 188}},
        {IdcDimFromName, ControlKind::Static, "", {66, 168, 244, 188}},
        {0, ControlKind::Static, "To", {6, 194, 60, 214}},
        {IdcDimToName, ControlKind::Static, "", {66, 194, 244, 214}},
        {IdcDimApply, ControlKind::DefButton, "Apply", {164, 226, 244, 252}},
    };
    return t;
}

// The rule library: its dimensions in a list, taken from a file, saved, added to the style.
DialogTemplate RuleLibrary()
{
    DialogTemplate t;
    t.caption = "Rule Library";
    t.rect = {0, 0, 480, 320};
    t.controls = {
        {IdcRuleList,
         ControlKind::Grid,
         "",
         {8, 8, 472, 236},
         platform::kStyleMultiSelect | platform::kStyleReadOnly},
        {IdcRuleAddDimensions, ControlKind::Button, "Add &Dimensions", {8, 246, 128, 272}},
        {IdcRuleAddLines, ControlKind::Button, "Add &Lines", {136, 246, 256, 272}},
        {IdcRuleOpen, ControlKind::Button, "&Open...", {264, 246, 364, 272}},
        {IdcRuleSave, ControlKind::Button, "&Save...", {372, 246, 472, 272}},
        {platform::IDOK, ControlKind::DefButton, "OK", {284, 284, 374, 310}},
        {platform::IDCANCEL, ControlKind::Button, "Cancel", {382, 284, 472, 310}},
    };
    return t;
}

}  // namespace

void AddTailoraDialogs(platform::ResourceModule& m)
{
    m.AddDialog(IddTailoraAbout, About());
    m.AddDialog(IddDimensionBar, DimensionBar());
    m.AddDialog(IddDimensionPage, DimensionPage());
    m.AddDialog(IddGeometryPage, DialogTemplate{"Geometry", {0, 0, 250, 300}, {}, true});
    m.AddDialog(IddPiecePage, DialogTemplate{"Piece", {0, 0, 250, 300}, {}, true});
    m.AddDialog(IddPropertiesBar, DialogTemplate{"Properties", {0, 0, 260, 240}, {}, false});
    m.AddDialog(IddStitchBar, DialogTemplate{"Stitches",
                                             {0, 0, 260, 200},
                                             {{IdcStitchList, ControlKind::Grid, "", {5, 5, 258, 198}}},
                                             false});
    m.AddDialog(IddRuleLibrary, RuleLibrary());
    m.AddDialog(IddDrapeBar, DialogTemplate{"3D Drape", {0, 0, 260, 200}, {}, false});
}
