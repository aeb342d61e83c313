// The About box 100, the docking bars' templates (the dimension bar 384, the properties
// bar 7004, the stitch bar 140, the drape bar 138), the properties bar's pages and the
// simulation parameters dialog 131, the customise sheet's pages.
#include <utility>

#include "lumdialogs/ToolBarSheetPages.h"
#include "resources/tailora_res/tailora_res.h"

using platform::ControlKind;
using platform::DialogTemplate;

namespace {

// The picture, build, date and version controls have an id but no text, so their content has to be
// set through those ids at run time. The title line has id 0 and its text is final here.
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
        // Five buttons 48 wide with a gap of 2 start at x = 4, 54, 104, 154 and 204, so the last
        // ends at 252 inside the bar's width of 260. A sixth would run from 254 to 302 and past
        // the edge.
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
    // Marks the template as a page to be placed inside another window; its width of 250 fits the
    // 260 of the properties bar's template.
    t.child = true;
    t.rect = {0, 0, 250, 300};
    // Labels share id 0 and cannot be told apart by it; just the controls beside them can be
    // addressed. The From and To names are Static controls, so they show a name but take no
    // typing.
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
    // The fifth value of the grid holds its style flags, joined with |: several rows can be
    // selected, none edited. The & in a caption marks its shortcut letter; D, L, O and S differ,
    // and a new button needs another letter.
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

// A page's rows: a label at the left, its control at the right.
void AddRow(DialogTemplate& t, int y, const char* label, int id, ControlKind kind = ControlKind::Edit,
            int right = 244)
{
    // The label sits 2 lower than its control and is 20 high against 24, so both share a middle
    // line: y = 6 gives a label from 8 to 28 and a control from 6 to 30.
    t.controls.push_back({0, ControlKind::Static, label, {6, y + 2, 118, y + 22}});
    t.controls.push_back({id, kind, "", {122, y, right, y + 24}});
}

// The piece page (also run as the piece properties dialog).
DialogTemplate PiecePage()
{
    DialogTemplate t;
    t.caption = "Piece Info Dialog";
    t.child = true;
    t.rect = {0, 0, 250, 384};
    // Rows follow each other in steps of 28, which leaves 4 between controls 24 high. The last
    // row, at 314, ends at 338, above the buttons at 350; a further row means moving the buttons
    // and enlarging the page.
    AddRow(t, 6, "Name", IdcPieceName);
    AddRow(t, 34, "Code", IdcPieceCode);
    AddRow(t, 62, "Description", IdcPieceDescription);
    AddRow(t, 90, "Quantity", IdcPieceQuantity);
    AddRow(t, 118, "Side", IdcPieceSide, ControlKind::DropList);
    // The field stops at 208 instead of 244 to make room for the browse button, which fills 212 to
    // 244 and so keeps the column's right edge.
    AddRow(t, 146, "Texture", IdcPieceTexture, ControlKind::Edit, 208);
    t.controls.push_back({IdcPieceBrowse, ControlKind::Button, "...", {212, 146, 244, 170}});
    AddRow(t, 174, "Texture scale", IdcPieceTextureScale);
    AddRow(t, 202, "Edge constant", IdcPieceEdge);
    AddRow(t, 230, "Damping", IdcPieceDamping);
    AddRow(t, 258, "Unit mass", IdcPieceUnitMass);
    AddRow(t, 286, "Bend constant", IdcPieceBend);
    AddRow(t, 314, "Restitution", IdcPieceRestitution);
    t.controls.push_back({platform::IDOK, ControlKind::DefButton, "OK", {84, 350, 160, 376}});
    t.controls.push_back({platform::IDCANCEL, ControlKind::Button, "Cancel", {166, 350, 244, 376}});
    return t;
}

// The geometry page: the caption line, name, position, move, seam width and the flags.
DialogTemplate GeometryPage()
{
    DialogTemplate t;
    t.caption = "Geometry";
    t.child = true;
    t.rect = {0, 0, 250, 320};
    t.controls.push_back({IdcGeomCaption, ControlKind::Static, "", {6, 6, 244, 26}});
    AddRow(t, 32, "Name", IdcGeomName);
    AddRow(t, 60, "X", IdcGeomX);
    AddRow(t, 88, "Y", IdcGeomY);
    AddRow(t, 116, "Move X by", IdcGeomDx);
    AddRow(t, 144, "Move Y by", IdcGeomDy);
    AddRow(t, 172, "Seam width (cm)", IdcGeomSeamWidth);
    t.controls.push_back({IdcGeomGradePoint, ControlKind::CheckBox, "Grade point", {6, 204, 124, 224}});
    t.controls.push_back({IdcGeomCurvePoint, ControlKind::CheckBox, "Curve point", {128, 204, 244, 224}});
    t.controls.push_back({IdcGeomFixed, ControlKind::CheckBox, "Fixed", {6, 230, 124, 250}});
    // Apply carries the id IDOK here, while the dimension page's Apply has an id of its own,
    // IdcDimApply. Code that handles the two pages has to listen for different ids.
    t.controls.push_back({platform::IDOK, ControlKind::DefButton, "Apply", {164, 270, 244, 296}});
    return t;
}

// The simulation parameters of a style's drape.
DialogTemplate SimParamsDialog()
{
    DialogTemplate t;
    t.caption = "Simulation Parameters";
    t.rect = {0, 0, 300, 372};
    const std::pair<int, const char*> rows[] = {
        {IdcSimIterations, "Iterations per frame"},
        {IdcSimTimeStep, "Time step"},
        {IdcSimGravity, "Gravity"},
        {IdcSimCollision, "Collision tolerance"},
        {IdcSimResolution, "Resolution"},
        {IdcSimWorldDamping, "World damping"},
        {IdcSimStitch, "Stitch constant"},
        {IdcSimStitchParameter, "Stitch parameter"},
    };
    // y is declared outside the loop because the controls below the rows are placed from its final
    // value: eight rows of 30 starting at 8 leave it at 248.
    int y = 8;
    for (const auto& [id, label] : rows) {
        t.controls.push_back({0, ControlKind::Static, label, {8, y + 2, 160, y + 22}});
        t.controls.push_back({id, ControlKind::Edit, "", {166, y, 292, y + 24}});
        y += 30;
    }
    t.controls.push_back({IdcSimUseGravity, ControlKind::CheckBox, "Use gravity", {8, y, 160, y + 20}});
    t.controls.push_back(
        {IdcSimUseWorldDamping, ControlKind::CheckBox, "Use world damping", {8, y + 26, 200, y + 46}});
    // With y at 248 the buttons stand from 314 to 340 in a dialog 372 high. One more row in the
    // table moves them to 344 to 370, which still fits; a second one would push them out.
    t.controls.push_back({platform::IDOK, ControlKind::DefButton, "OK", {126, y + 66, 206, y + 92}});
    t.controls.push_back({platform::IDCANCEL, ControlKind::Button, "Cancel", {212, y + 66, 292, y + 92}});
    return t;
}

}  // namespace

void AddTailoraDialogs(platform::ResourceModule& m)
{
    m.AddDialog(IddTailoraAbout, About());
    m.AddDialog(IddDimensionBar, DimensionBar());
    m.AddDialog(IddDimensionPage, DimensionPage());
    m.AddDialog(IddGeometryPage, GeometryPage());
    m.AddDialog(IddPiecePage, PiecePage());
    m.AddDialog(IddSimParams, SimParamsDialog());
    // The values are caption, rectangle, controls and the child flag. This bar has no controls of
    // its own.
    m.AddDialog(IddPropertiesBar, DialogTemplate{"Properties", {0, 0, 260, 240}, {}, false});
    m.AddDialog(IddStitchBar, DialogTemplate{"Stitches",
                                             {0, 0, 260, 200},
                                             {{IdcStitchList, ControlKind::Grid, "", {5, 5, 258, 198}}},
                                             false});
    m.AddDialog(IddRuleLibrary, RuleLibrary());
    m.AddDialog(IddDrapeBar, DialogTemplate{"3D Drape", {0, 0, 260, 200}, {}, false});
    // The titles come from the tool bar table, so a bar added there also appears on the customise
    // page, in the same order. TailoraToolBars does not use the module, so it can be called here
    // although the module is still being filled and not yet registered.
    std::vector<std::string> bars;
    for (const TailoraToolBarDef& bar : TailoraToolBars())
        bars.push_back(bar.title);
    // This page is stored under a text name instead of a number and has to be looked up by that
    // name.
    m.AddDialog(std::string("TOOLBARS_PAGE"), ToolBarSheetBarsPage(bars));
    m.AddDialog(IddCommandsPage, ToolBarSheetCommandsPage());
}
