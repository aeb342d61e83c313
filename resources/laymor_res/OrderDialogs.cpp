// Templates of the order dialog 368 ("Order for Marker making"): the style's name,
// material list and file, the sizes grid with its multiplier and the piece grid with its
// preview, the print and spreadsheet buttons.
#include "resources/laymor_res/laymor_res.h"

using platform::ControlKind;
using platform::DialogTemplate;

namespace {

DialogTemplate OrderDialog()
{
    DialogTemplate t;
    t.caption = "Order for Marker making";
    t.rect = {0, 0, 900, 592};
    t.controls = {
        {0, ControlKind::Static, "Style file:", {12, 12, 90, 30}},
        {206, ControlKind::Static, "", {96, 12, 888, 30}},
        {0, ControlKind::Static, "Style name", {12, 40, 110, 58}},
        {200, ControlKind::Edit, "", {116, 38, 330, 60}},
        {0, ControlKind::Static, "Material", {344, 40, 420, 58}},
        {4104, ControlKind::Edit, "", {426, 38, 620, 60}},
        {4680, ControlKind::Button, "<<  Add", {628, 36, 700, 62}},
        {4679, ControlKind::ComboBox, "", {708, 38, 888, 200}},
        // How the order is filled in, for a style just loaded.
        {20010,
         ControlKind::Static,
         "Bundles are the garments of each size the marker cuts (0 leaves the size out); rotated bundles are "
         "placed turned by 180 degrees. The list beside Material offers the design's materials: choose one "
         "and press << Add; pieces of other materials stay off the marker.",
         {12, 66, 888, 102}},
        // The tab window: its two tabs over the place of the pages, one page shown (the pieces
        // page starts hidden).
        {4606, ControlKind::Tabs, "", {12, 104, 888, 128}},
        {4608, ControlKind::Frame, "", {12, 128, 888, 536}},
        {4610, ControlKind::Grid, "", {22, 138, 878, 482}},
        {204, ControlKind::Button, "Multiply number of Bundles by:", {22, 494, 230, 520}},
        {207, ControlKind::Edit, "", {236, 496, 290, 518}},
        {4609, ControlKind::Grid, "", {22, 138, 700, 526}, platform::kStyleHidden},
        {4115,
         ControlKind::Frame,
         "",
         {710, 138, 878, 332},
         platform::kStyleOwnerDraw | platform::kStyleHidden},
        {4657, ControlKind::Button, "Report to Excel", {12, 548, 140, 576}},
        {4722, ControlKind::Button, "Import from Excel", {150, 548, 290, 576}},
        {3, ControlKind::Button, "Print Report", {300, 548, 420, 576}},
        {platform::IDOK, ControlKind::DefButton, "OK", {700, 548, 790, 576}},
        {platform::IDCANCEL, ControlKind::Button, "Cancel", {798, 548, 888, 576}},
    };
    return t;
}

// STRIPES "Stripe definitions": starts, plaid and stripe distances with their angles, the
// components A to D, the bundles switch, the preview and the revise switch.
DialogTemplate Stripes()
{
    DialogTemplate t;
    t.caption = "Stripe definitions";
    t.rect = {0, 0, 560, 380};
    t.controls = {
        {0, ControlKind::GroupBox, "Start", {12, 10, 270, 70}},
        {0, ControlKind::Static, "X", {22, 36, 40, 54}},
        {1303, ControlKind::Edit, "", {44, 34, 130, 56}},
        {0, ControlKind::Static, "Y", {144, 36, 162, 54}},
        {1304, ControlKind::Edit, "", {166, 34, 260, 56}},
        {0, ControlKind::GroupBox, "Plaids (Vertical)", {12, 78, 270, 160}},
        {0, ControlKind::Static, "Distance  < F >", {22, 100, 192, 118}},
        {1301, ControlKind::Edit, "", {196, 98, 260, 120}},
        {0, ControlKind::Static, "Angle from vertical (deg.)", {22, 128, 192, 146}},
        {1305, ControlKind::Edit, "", {196, 126, 260, 148}},
        {0, ControlKind::GroupBox, "Stripes (Horizontal)", {12, 168, 270, 250}},
        {0, ControlKind::Static, "Distance < E >", {22, 190, 192, 208}},
        {1302, ControlKind::Edit, "", {196, 188, 260, 210}},
        {0, ControlKind::Static, "Angle from horizontal (deg.)", {22, 218, 192, 236}},
        {1306, ControlKind::Edit, "", {196, 216, 260, 238}},
        {0, ControlKind::Static, "< A >", {282, 16, 330, 34}},
        {4460, ControlKind::Edit, "", {334, 14, 420, 36}},
        {0, ControlKind::Static, "< B >", {282, 44, 330, 62}},
        {4461, ControlKind::Edit, "", {334, 42, 420, 64}},
        {0, ControlKind::Static, "< C >", {282, 72, 330, 90}},
        {4462, ControlKind::Edit, "", {334, 70, 420, 92}},
        {0, ControlKind::Static, "< D >", {282, 100, 330, 118}},
        {4463, ControlKind::Edit, "", {334, 98, 420, 120}},
        {4464, ControlKind::Frame, "", {282, 130, 548, 300}, platform::kStyleOwnerDraw},
        {4121, ControlKind::CheckBox, "Stripe Adjust according to Bundles only", {12, 262, 280, 282}},
        {0, ControlKind::Static, "The Stripe Adjust always follows Sizes!", {12, 284, 270, 302}},
        {4676, ControlKind::CheckBox, "Revise Pieces Placements on Marker", {12, 310, 270, 330}},
        {platform::IDOK, ControlKind::DefButton, "OK", {370, 340, 450, 366}},
        {platform::IDCANCEL, ControlKind::Button, "Cancel", {460, 340, 548, 366}},
    };
    return t;
}

// FABRIC "Fabric Pattern": where the fabric's picture shows, and the fabric patterns file.
DialogTemplate Fabric()
{
    DialogTemplate t;
    t.caption = "Fabric Pattern";
    t.rect = {0, 0, 420, 240};
    t.controls = {
        {4411, ControlKind::RadioButton, "Disable", {14, 14, 260, 34}, platform::kStyleGroup},
        {4412, ControlKind::RadioButton, "Marker Background", {14, 38, 260, 58}},
        {4413, ControlKind::RadioButton, "Selected Piece(s) only", {14, 62, 260, 82}},
        {4414, ControlKind::RadioButton, "All Pieces on Marker", {14, 86, 260, 106}},
        {4415, ControlKind::RadioButton, "Matching Fabrics into Pieces", {14, 110, 260, 130}},
        {4267, ControlKind::Static, "", {14, 144, 406, 162}},
        {4288, ControlKind::Button, "Load Fabrics...", {14, 172, 140, 198}},
        {platform::IDOK, ControlKind::DefButton, "OK", {230, 204, 310, 230}},
        {platform::IDCANCEL, ControlKind::Button, "Cancel", {320, 204, 406, 230}},
    };
    return t;
}

// PRINT "Print": the printer, what to print, the format and the options.
DialogTemplate Print()
{
    DialogTemplate t;
    t.caption = "Print";
    t.rect = {0, 0, 520, 330};
    t.controls = {
        {0, ControlKind::Static, "Printer:", {12, 12, 80, 30}},
        {4274, ControlKind::Static, "on", {84, 12, 420, 30}},
        {3, ControlKind::Button, "Setup...", {430, 8, 508, 34}},
        {2200, ControlKind::CheckBox, "Marker", {12, 44, 120, 64}},
        {2201, ControlKind::CheckBox, "Pieces", {130, 44, 240, 64}},
        {2202, ControlKind::CheckBox, "Report", {250, 44, 360, 64}},
        {20002, ControlKind::GroupBox, "Format Options", {12, 74, 250, 220}},
        {2203, ControlKind::RadioButton, "Single page", {22, 96, 240, 116}, platform::kStyleGroup},
        {2204, ControlKind::RadioButton, "Multiple pages", {22, 120, 240, 140}},
        {2205, ControlKind::RadioButton, "Fixed scale", {22, 144, 240, 164}},
        {1424, ControlKind::Static, "Scale Factor", {22, 170, 100, 188}},
        {2206, ControlKind::Static, "X", {104, 170, 118, 188}},
        {2207, ControlKind::Edit, "1", {120, 168, 170, 190}},
        {2211, ControlKind::Static, "Y", {176, 170, 190, 188}},
        {2212, ControlKind::Edit, "1", {192, 168, 240, 190}},
        {20009, ControlKind::GroupBox, "Options", {260, 74, 508, 260}},
        {2209, ControlKind::CheckBox, "Only current Piece", {270, 94, 500, 112}},
        {1423, ControlKind::CheckBox, "Marker Header", {270, 114, 500, 132}},
        {1422, ControlKind::CheckBox, "Marker Boundary", {270, 134, 500, 152}},
        {2210, ControlKind::CheckBox, "Print X-direction", {270, 154, 500, 172}},
        {704, ControlKind::CheckBox, "Weight per %s", {270, 174, 400, 192}},
        {703, ControlKind::Edit, "", {404, 172, 500, 194}},
        {4119, ControlKind::CheckBox, "Print Continuous", {270, 196, 500, 214}},
        {2208, ControlKind::CheckBox, "Check Intersections", {270, 216, 500, 234}},
        {4591, ControlKind::CheckBox, "Report to File", {270, 236, 500, 254}},
        {0, ControlKind::Static, "Note", {12, 232, 60, 250}},
        {4446, ControlKind::Edit, "", {12, 252, 250, 300}, platform::kStyleMultiline},
        {platform::IDOK, ControlKind::DefButton, "OK", {340, 292, 420, 318}},
        {platform::IDCANCEL, ControlKind::Button, "Cancel", {428, 292, 508, 318}},
    };
    return t;
}

// ABORTDLG "Printing...": the file being printed and Cancel, while pages spool.
DialogTemplate PrintAbort()
{
    DialogTemplate t;
    t.caption = "Printing...";
    t.rect = {0, 0, 300, 110};
    t.controls = {
        {0, ControlKind::GroupBox, "File", {10, 6, 290, 56}},
        {2300, ControlKind::Static, "", {20, 26, 280, 46}},
        {platform::IDCANCEL, ControlKind::DefButton, "Cancel", {110, 68, 190, 96}},
    };
    return t;
}

// LOG "Solution reports": the entries of a job log, their total, the log file.
DialogTemplate SolutionReports()
{
    DialogTemplate t;
    t.caption = "Solution reports";
    t.rect = {0, 0, 700, 420};
    t.controls = {
        {4203, ControlKind::Static, "Solution file name", {12, 10, 180, 28}},
        {4209, ControlKind::Static, "Date", {190, 10, 250, 28}},
        {4210, ControlKind::Static, "Length", {256, 10, 310, 28}},
        {4211, ControlKind::Static, "(%s)", {312, 10, 370, 28}},
        {4213, ControlKind::Static, "Width", {372, 10, 430, 28}},
        {4215, ControlKind::Static, "Plies", {436, 10, 490, 28}},
        {4214, ControlKind::Static, "Eff.", {496, 10, 540, 28}},
        {4212, ControlKind::Static, "Layout", {546, 10, 610, 28}},
        {4202, ControlKind::ListBox, "", {12, 30, 688, 300}, platform::kStyleMultiSelect},
        {4200, ControlKind::Button, "Total", {12, 310, 100, 336}},
        {4204, ControlKind::Static, "", {110, 314, 200, 332}},
        {4205, ControlKind::Static, "", {210, 314, 300, 332}},
        {4244, ControlKind::Button, "Details...", {320, 310, 420, 336}},
        {4576, ControlKind::GroupBox, "LOG-file", {12, 344, 460, 410}},
        {4206, ControlKind::Button, "Browse...", {22, 366, 140, 392}},
        {4207, ControlKind::Button, "Set current to default", {150, 366, 330, 392}},
        {3, ControlKind::Button, "Print", {500, 380, 590, 406}},
        {platform::IDCANCEL, ControlKind::Button, "Close", {598, 380, 688, 406}},
    };
    return t;
}

// CHECK "Check Solution": the bundle figures of one size of a style, flashing complete or
// incomplete bundles, overlaps, the splicing table.
DialogTemplate CheckSolution()
{
    DialogTemplate t;
    t.caption = "Check Solution";
    t.rect = {0, 0, 460, 330};
    t.controls = {
        {0, ControlKind::Static, "Style file", {12, 12, 100, 30}},
        {4153, ControlKind::DropList, "", {110, 10, 448, 200}},
        {0, ControlKind::Static, "Size", {12, 44, 100, 62}},
        {4154, ControlKind::DropList, "", {110, 42, 250, 200}},
        {0, ControlKind::Static, "Initial Order", {12, 80, 220, 98}},
        {4163, ControlKind::Static, "", {230, 80, 300, 98}},
        {0, ControlKind::Static, "Complete Bundles", {12, 104, 220, 122}},
        {4161, ControlKind::Static, "", {230, 104, 300, 122}},
        {0, ControlKind::Static, "Number of Plies", {12, 128, 220, 146}},
        {4192, ControlKind::Static, "", {230, 128, 300, 146}},
        {0, ControlKind::Static, "Pieces in one Bundle", {12, 152, 220, 170}},
        {4164, ControlKind::Static, "", {230, 152, 300, 170}},
        {0, ControlKind::Static, "Pieces in Incomplete Bundles", {12, 176, 220, 194}},
        {4160, ControlKind::Static, "", {230, 176, 300, 194}},
        {0, ControlKind::GroupBox, "Flash Bundless", {310, 76, 448, 170}},
        {4162, ControlKind::Button, "Complete", {322, 98, 436, 124}},
        {4159, ControlKind::Button, "Incomplete", {322, 132, 436, 158}},
        {4158, ControlKind::Button, "Detect Intersections", {12, 250, 200, 276}},
        {4165, ControlKind::Button, "Splicing table...", {210, 250, 360, 276}},
        {platform::IDCANCEL, ControlKind::Button, "Close", {368, 292, 448, 318}},
    };
    return t;
}

// SPLICING "Splicing table": the splice pairs for the minimum and maximum splice lengths.
DialogTemplate Splicing()
{
    DialogTemplate t;
    t.caption = "Splicing table";
    t.rect = {0, 0, 420, 360};
    t.controls = {
        {4440, ControlKind::Static, "Marker position   Back point", {12, 10, 250, 28}},
        {4439, ControlKind::ListBox, "", {12, 30, 250, 340}},
        {4441, ControlKind::GroupBox, "Splicing Length (%s)", {262, 10, 408, 110}},
        {0, ControlKind::Static, "Min.", {272, 36, 320, 54}},
        {4443, ControlKind::Edit, "", {324, 34, 398, 56}},
        {0, ControlKind::Static, "Max.", {272, 68, 320, 86}},
        {4442, ControlKind::Edit, "", {324, 66, 398, 88}},
        {4444, ControlKind::Button, "ReCalc", {262, 122, 408, 148}},
        {4438, ControlKind::Button, "Print", {262, 156, 408, 182}},
        {platform::IDCANCEL, ControlKind::Button, "Close", {262, 314, 408, 340}},
    };
    return t;
}

// LOG_DETAILS "Report Detail": the sizes and pieces of one job log entry, style by style.
DialogTemplate ReportDetail()
{
    DialogTemplate t;
    t.caption = "Report Detail";
    t.rect = {0, 0, 640, 470};
    t.controls = {
        {4256, ControlKind::Static, "", {12, 10, 80, 28}},
        {4254, ControlKind::Static, "", {84, 10, 150, 28}},
        {4259, ControlKind::Static, "", {154, 10, 210, 28}},
        {4258, ControlKind::Static, "", {214, 10, 280, 28}},
        {4260, ControlKind::Static, "", {284, 10, 340, 28}},
        {4261, ControlKind::Static, "", {344, 10, 400, 28}},
        {4262, ControlKind::Static, "", {404, 10, 470, 28}},
        {4255, ControlKind::Static, "", {12, 30, 628, 48}},
        {4246, ControlKind::DropList, "", {12, 56, 628, 220}},
        {4252, ControlKind::Static, "Material", {12, 88, 90, 106}},
        {4247, ControlKind::Static, "", {96, 88, 296, 106}},
        {4253, ControlKind::Static, "Area in %s", {300, 88, 420, 106}},
        {4257, ControlKind::Static, "Perimeter in %s", {424, 88, 628, 106}},
        {4250, ControlKind::Static, "Size    Quantity   Sum.area  Sum.perimeter", {12, 112, 628, 130}},
        {4248, ControlKind::ListBox, "", {12, 132, 628, 232}},
        {4251,
         ControlKind::Static,
         "Piece name      Size      Quantity      Area     Perimeter",
         {12, 240, 628, 258}},
        {4249, ControlKind::ListBox, "", {12, 260, 628, 420}},
        {3, ControlKind::Button, "Print All", {330, 432, 420, 458}},
        {4245, ControlKind::Button, "Print", {428, 432, 518, 458}},
        {platform::IDCANCEL, ControlKind::Button, "Close", {538, 432, 628, 458}},
    };
    return t;
}

}  // namespace

void AddLaymorOrderDialogs(platform::ResourceModule& m)
{
    m.AddDialog(368, OrderDialog());
    m.AddDialog("STRIPES", Stripes());
    m.AddDialog("FABRIC", Fabric());
    m.AddDialog("PRINT", Print());
    m.AddDialog("ABORTDLG", PrintAbort());
    m.AddDialog("LOG", SolutionReports());
    m.AddDialog("LOG_DETAILS", ReportDetail());
    m.AddDialog("CHECK", CheckSolution());
    m.AddDialog("SPLICING", Splicing());
}
