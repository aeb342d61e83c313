// The marker report's texts and its dialog (template 374), and the texts and templates of
// the marker's classic dialogs for area evaluation, placed pieces and replacing pieces.
#include "resources/laymor_res/laymor_res.h"

namespace {

using platform::ControlKind;
using platform::DialogTemplate;

// The rows are grouped by use and not sorted by id, so a new id has to be searched for in the
// whole table before it is taken. The report formats fix the arguments of their callers: 10118
// takes a string and then a floating-point number, 10111 takes two strings, and %% in 10119 prints
// one percent sign.
void AddReportStrings(platform::ResourceModule& m)
{
    // The layout names stand here twice in different orders. 61340 to 61343 read Single, Tubular,
    // Faced, Folded, while 10092 to 10095 read Single, Faced, Tubular, Folded. A layout index
    // added to the first id of one run therefore gives another name than in the other run: index 1
    // is Tubular from 61340 and Faced from 10092.
    static const platform::StringRow kStrings[] = {
        {10244, "Area"},
        {10251, "Internals:"},
        {10257, "Buttons"},
        {10261, "T"},
        {10262, "V"},
        {10263, "I"},
        {10264, "L"},
        {10265, "U"},
        {10266, "Box"},
        {10269, "Punch"},
        {10272, "Buffer size"},
        {10282, "Placed"},
        {61281, "Rotation"},
        {61292, "1-Way"},
        {61293, "2-Way"},
        {61294, "4-Way"},
        {61295, "Any-Way"},
        {61296, "Left"},
        {61297, "Right"},
        {61298, "None"},
        {61299, "Up\\Down"},
        {61300, "Left\\Right"},
        {61301, "Flip X"},
        {61302, "Flip Y"},
        {61303, "Flip None"},
        {61304, "Max Tilt"},
        {61305, "Folding Allowed"},
        {61306, "Flip Allowed"},
        {61307, "Open Excel failed.  Check Path name"},
        {61309, "Meta file path:"},
        {61310, "X-factor is too large. Continue anyway?"},
        {61311, "Y-factor is too large. Continue anyway?"},
        {61312, "X-factor is too large for Win95 platform. Continue anyway?"},
        {61313, "Y-factor is too large for Win95 platform. Continue anyway?"},
        {61315, "MetaFile path exists. Replace existing MetaFile?"},
        {61316, "Remove old MetaFile failed. Check if file is open or change file name."},
        {61320, "An Excel file with this name already exists, replace old one?"},
        {61321, "Remove old Excel file failed, check if file is open or change file name. "},
        {61325, "Total Pieces"},
        {61326, "Cut.Length"},
        {61327, "Sets Quantity"},
        {61328, "Square Units"},
        {61329, "Working Units"},
        {61330, "Global Info:"},
        {61331, "Marker File"},
        {61332, "Marker Length"},
        {61333, "Marker Width"},
        {61334, "Efficiency"},
        {61335, "Sum.Area"},
        {61336, "No. of Plies"},
        {61337, "Layout"},
        {61338, "Material"},
        {61339, "Markers number"},
        {61340, "Single"},
        {61341, "Tubular"},
        {61342, "Faced"},
        {61343, "Folded"},
        {61345, "Mode"},
        {61346, "Quantity"},
        {61347, "Sum. Length"},
        {61348, "Type"},
        {61349, "Style File Name:"},
        {61350, "Style Name"},
        {61351, "Order Number"},
        {61352, "Size"},
        {61353, "Sum.Perimeter"},
        {61354, "Piece Name"},
        {61358, "Perimeter"},
        {61359, "Description"},
        {61361, "Up\\Down-Left\\Right"},
        {61362, "Marker  Drawings:"},
        {61363, "Style Files:"},
        {61364, "Code"},
        {61365, "Order"},
        {61369, "Opposite Piece"},
        {61370, "Order:"},
        {61378, "Failed to Open Excel application."},
        {61381, "Grid was not found in Excel file, Check file name or sheet number."},
        {61383, "Grid Structure is unknown."},
        {61396, "Directory not exist, change Excel path."},
        {61397, "Directory not exist, check Meta file path."},
        {61400, "X Dimension"},
        {61401, "Y Dimension"},
        {10066, "Too many pieces in imported file. Last pieces skipped"},
        {61481, "%d rectangles could not be added: the marker holds no more pieces."},
        {61480, "The style database is not installed: no size set can be imported."},
        // The printed reports: solution, piece, grading and the internals table.
        {10046, "  Number of Markers: %d"},
        {10090, "  Layout mode: %s"},
        {10110, "  Number of plies: %d"},
        {10111, "  Solution file: %s   %s"},
        {10112, "  Solution description: %s"},
        {10113, "  Material characteristics: %s"},
        {10118, "  Weight per %s : %.3f"},
        {10119, "  Area efficiency: %.2f%%"},
        {10136, "  Total cutting length - summary perimeter:  %.2f"},
        {10256, "Circles"},
        {10258, "Cut.Length"},
        {10259, "Arcs"},
        {10270, "AuxDrill"},
        {10271, "Holes"},
        {10273, "Summary area:  %.4f"},
        {10274, "Total internals:"},
        {10275, "Quality"},
        {10276, "PIECE INFO"},
        {10277, "GRADING PIECE INFO"},
        {10278, "SOLUTION REPORT"},
        {10279, "Sizes"},
        {10280, "Weight"},
        {10281, "Total"},
        {10284, "Complete"},
        {10285, "Net"},
        {10286, "Gross"},
        {10287, "  Marker length: %.2f"},
        {10288, "  Marker width: %.2f"},
        {10289, "Pieces"},
        {10290, "Bundles"},
        {10291, "Initial"},
        {10292, "Order"},
        {10294, "Contours"},
        {10296, "Piece code"},
        {10297, "Description"},
        {10299, "Radius"},
        {10300, "# - Total"},
        {10301, "Depth"},
        {10302, "Quantity"},
        {10312, "Summary Internals"},
        {61230, "Lines"},
        {61231, "Length"},
        {10092, "Single"},
        {10093, "Faced"},
        {10094, "Tubular"},
        {10095, "Folded"},
    };
    // The table goes in as a whole, without the look-up by FindString that the queue's table makes
    // for each row. Ids 61378, 61381 and 61383 are in both tables with the same words, so the
    // order of the two calls does not change what the user reads.
    m.AddStrings(kStrings);
}

// The boxes are grouped by output: contents, mail, Excel file, meta file. Their ids follow no such
// order (4668, 4667, 4666, 4686 from top to bottom), so a setting must be tied to its id and not
// to the place of its box.
DialogTemplate MarkerReport()
{
    DialogTemplate t;
    t.caption = "Marker Report";
    t.rect = {0, 0, 560, 380};
    // The two path rows share one pattern: a field from 22 to 500 and a "..." button from 506 to
    // 540 that is one unit taller at the top and at the bottom. Field 4663 goes with button 4664,
    // and field 4683 with button 4689. The line under the meta file path tells the user that an
    // empty path means the clipboard, so code that reads 4683 has to accept empty text as a choice
    // and not as an error.
    t.controls = {
        {0, ControlKind::GroupBox, "Report Contains", {10, 8, 270, 140}},
        {4668, ControlKind::CheckBox, "Marker Drawings", {22, 30, 260, 50}},
        {4667, ControlKind::CheckBox, "Pieces / Order Information", {22, 56, 260, 76}},
        {4666, ControlKind::CheckBox, "Internal Information", {22, 82, 260, 102}},
        {4686, ControlKind::CheckBox, "Detailed Piece Information", {22, 108, 260, 128}},
        {0, ControlKind::GroupBox, "Mail", {280, 8, 550, 140}},
        {4670, ControlKind::CheckBox, "Mail Marker File", {292, 30, 540, 50}},
        {4669, ControlKind::CheckBox, "Mail Excel Report", {292, 56, 540, 76}},
        {4685, ControlKind::CheckBox, "Mail Meta File", {292, 82, 540, 102}},
        {0, ControlKind::GroupBox, "Excel File", {10, 148, 550, 230}},
        {4663, ControlKind::Edit, "", {22, 170, 500, 192}},
        {4664, ControlKind::Button, "...", {506, 169, 540, 193}},
        {4671, ControlKind::CheckBox, "Append Report to existing File", {22, 200, 280, 220}},
        {4672, ControlKind::CheckBox, "Set Excel File Visible", {292, 200, 540, 220}},
        {4684, ControlKind::GroupBox, "Meta File", {10, 238, 550, 336}},
        {4682, ControlKind::CheckBox, "Create Meta File", {22, 258, 180, 278}},
        {4688, ControlKind::Static, "Scale X", {190, 260, 250, 278}},
        {4687, ControlKind::Edit, "", {252, 258, 320, 280}},
        {0, ControlKind::Static, "Scale Y", {334, 260, 394, 278}},
        {4690, ControlKind::Edit, "", {396, 258, 464, 280}},
        {4683, ControlKind::Edit, "", {22, 286, 500, 308}},
        {4689, ControlKind::Button, "...", {506, 285, 540, 309}},
        {0, ControlKind::Static, "If Path is empty, Meta File will store on Clipboard", {22, 312, 540, 330}},
        {platform::IDOK, ControlKind::DefButton, "OK", {370, 344, 454, 370}},
        {platform::IDCANCEL, ControlKind::Button, "Cancel", {462, 344, 546, 370}},
    };
    return t;
}

// A label and its field in one row of a two-column form.
void Field(DialogTemplate& t, int labelId, const char* label, int fieldId, int x, int y, int labelWidth = 230,
           int fieldWidth = 90)
{
    // The label sits 2 lower than the field and is 18 high against the field's 22, which brings
    // its text level with the text typed beside it. A label id of 0 suits fixed text; a label
    // whose text holds %s needs a real id so that the unit can be set later.
    t.controls.push_back({labelId, ControlKind::Static, label, {x, y + 2, x + labelWidth, y + 20}});
    // The field starts 4 after the label's right edge. With the default widths and x = 22 the
    // label spans 22 to 252 and the field 256 to 346. With x = 442, y = 30 and widths of 120 and
    // 60 the label is {442, 32, 562, 50} and the field {566, 30, 626, 52}. Nothing checks the
    // result against the dialog's edge, so the caller has to choose widths that fit.
    t.controls.push_back(
        {fieldId, ControlKind::Edit, "", {x + labelWidth + 4, y, x + labelWidth + 4 + fieldWidth, y + 22}});
}

// Labels that show a unit have the id of their field plus 10000: 14741 belongs to 4741, 13210 to
// 3210, 14744 to 4744. A new field with a unit should keep to this, as the pair can then be found
// from either side. The other labels here have id 0 and fixed text.
DialogTemplate AreaEvaluation()
{
    DialogTemplate t;
    // A window title shows the ampersand as it is. In the text of a button or label, Windows would
    // take a single one as the mark of an access key, so this string cannot be moved there
    // unchanged.
    t.caption = "Marker Area & Efficiency Evaluation";
    t.rect = {0, 0, 820, 470};
    t.controls.push_back({0, ControlKind::GroupBox, "Waste Calculations", {10, 8, 420, 330}});
    // The percent sign in this label is plain text. The label has id 0 and is not meant for
    // formatting; passed through a formatter, "%)" would be read as a broken conversion.
    Field(t, 0, "Area Usage (%)", 3201, 22, 30);
    t.controls.push_back(
        {3200, ControlKind::Button, "Calculate Usage by Current Nesting", {22, 58, 410, 82}});
    // The long text needs a label of 300 instead of the default 230. The field then runs from 326
    // to 416, just inside the group's right edge at 420, so neither width can grow without
    // widening the group.
    Field(t, 14741, "Forecast Material Area needed for 1 Set (%s)", 4741, 22, 90, 300);
    t.controls.push_back(
        {3207, ControlKind::Button, "Calculate Usage by Waste Forecast", {22, 118, 410, 142}});
    Field(t, 13210, "Marker Width (%s)", 3210, 22, 150);
    Field(t, 13202, "Marker Length (%s)", 3202, 22, 178);
    // The default field ends at 346, which leaves room for this button from 352 to 410 in the same
    // row. Three buttons of the dialog read "Calc" (3220, 3206 and 3221), so they can be told
    // apart by id but not by text.
    t.controls.push_back({3220, ControlKind::Button, "Calc", {352, 178, 410, 200}});
    Field(t, 0, "Number of Plies", 3205, 22, 206);
    t.controls.push_back({3206, ControlKind::Button, "Calc", {352, 206, 410, 228}});
    // This button belongs to the plies count in field 3205. The button with the same words in the
    // usage group is 3208 and belongs to the count in field 2802. Exchanging the two ids would set
    // the plies from the wrong calculation.
    t.controls.push_back({3209, ControlKind::Button, "Set Plies", {22, 234, 140, 258}});
    Field(t, 13203, "Estimated total Area (%s)", 3203, 22, 266);
    Field(t, 13204, "Estimated total Length (%s)", 3204, 22, 294);
    t.controls.push_back({0, ControlKind::GroupBox, "Marker Usage", {430, 8, 810, 200}});
    // The narrower widths of 120 and 60 end the fields of this group at 626, well inside its right
    // edge at 810, and leave the wide button below to stand out on a row of its own.
    Field(t, 0, "Minimum", 2800, 442, 30, 120, 60);
    Field(t, 0, "Maximum", 2801, 442, 58, 120, 60);
    t.controls.push_back({2804, ControlKind::Button, "Calculate Optimum", {442, 86, 740, 110}});
    Field(t, 0, "Number of Plies", 2802, 442, 118, 120, 60);
    Field(t, 0, "Remainders Pieces", 2803, 442, 146, 120, 60);
    t.controls.push_back({3208, ControlKind::Button, "Set Plies", {442, 172, 560, 196}});
    t.controls.push_back(
        {0, ControlKind::Static, "Plies Calculation by Remainders only", {566, 174, 808, 196}});
    t.controls.push_back({0, ControlKind::GroupBox, "Sets", {430, 208, 810, 390}});
    // Here the label takes 270, so the field spans 716 to 806 and stops 4 short of the group's
    // edge at 810. The rows follow each other at steps of 28, which is a field's height of 22 and
    // a gap of 6.
    Field(t, 0, "Number of Sets in the Order", 4742, 442, 230, 270, 90);
    Field(t, 14744, "Average 1 Set Area (%s)", 4744, 442, 258, 270, 90);
    Field(t, 0, "Forecast number of Sets avialable on Marker", 4746, 442, 286, 270, 90);
    Field(t, 0, "Forecast number of Markers for the Order", 4747, 442, 314, 270, 90);
    t.controls.push_back({3221, ControlKind::Button, "Calc", {442, 344, 540, 368}});
    t.controls.push_back({3211, ControlKind::Button, "Weights...", {10, 430, 130, 456}});
    // The dialog has no OK button. Its one way out carries IDCANCEL, so closing it cannot be taken
    // as consent to store values; what is to be kept has to be applied by the other buttons.
    t.controls.push_back({platform::IDCANCEL, ControlKind::Button, "Close", {710, 430, 810, 456}});
    return t;
}

// Two columns of rows made by Field. On the left, widths of 110 and 160 end the fields at 288, and
// the X and Y groups start at 300. On the right, widths of 100 and 110 put the fields at 416 to
// 526, inside groups that end at 546.
DialogTemplate PlacedPiece()
{
    DialogTemplate t;
    t.caption = "Placed Piece";
    t.rect = {0, 0, 560, 400};
    Field(t, 0, "Style Name", 4403, 14, 14, 110, 160);
    Field(t, 0, "Size Name", 1101, 14, 42, 110, 160);
    Field(t, 0, "Piece Name", 1100, 14, 70, 110, 160);
    Field(t, 0, "Code", 1103, 14, 98, 110, 160);
    Field(t, 0, "Description", 1104, 14, 126, 110, 160);
    t.controls.push_back({0, ControlKind::GroupBox, "X", {300, 8, 546, 110}});
    // The rows of both groups are 26 apart, not 28, so that three of them fit: the fields lie at
    // 26, 52 and 78 and the last ends at 100, above the group's bottom at 110. The ids run the
    // other way round from the layout: X uses 4533 to 4535 and Y, drawn below it, 4530 to 4532.
    Field(t, 0, "Left", 4533, 312, 26, 100, 110);
    Field(t, 0, "Center", 4534, 312, 52, 100, 110);
    Field(t, 0, "Right", 4535, 312, 78, 100, 110);
    t.controls.push_back({0, ControlKind::GroupBox, "Y", {300, 116, 546, 218}});
    Field(t, 0, "Top", 4530, 312, 134, 100, 110);
    Field(t, 0, "Center", 4531, 312, 160, 100, 110);
    Field(t, 0, "Bottom", 4532, 312, 186, 100, 110);
    // Rotation stands below both groups because it belongs to neither axis, but it uses the same x
    // and widths as their rows and so stays in line with them.
    Field(t, 0, "Rotation", 4536, 312, 226, 100, 110);
    t.controls.push_back({4537, ControlKind::CheckBox, "Flip", {312, 256, 540, 276}});
    // The label is 100 wider and the field 100 narrower than in the rows above, so this field ends
    // at 288 as well: 14 + 210 + 4 + 60 is the same as 14 + 110 + 4 + 160.
    Field(t, 0, "No.of plies reserved to the piece", 4513, 14, 170, 210, 60);
    t.controls.push_back({4511, ControlKind::CheckBox, "Legal Intersection", {14, 204, 290, 224}});
    t.controls.push_back({4510, ControlKind::CheckBox, "Don't Cut the Piece", {14, 230, 290, 250}});
    t.controls.push_back({4512,
                          ControlKind::CheckBox,
                          "Stop before cutting marked Internals (Ctrl+Alt+W)",
                          {14, 282, 400, 302}});
    t.controls.push_back({platform::IDOK, ControlKind::DefButton, "OK", {360, 360, 446, 386}});
    t.controls.push_back({platform::IDCANCEL, ControlKind::Button, "Cancel", {454, 360, 546, 386}});
    return t;
}

// The left and right halves mirror each other around the button 4504: a caption (4151, 4148) over
// a picture frame (4146, 4147), each half 216 wide, with gaps of 6 to the button. The captions
// start empty because the names depend on the pieces chosen.
DialogTemplate ReplacePieces()
{
    DialogTemplate t;
    t.caption = "Replace Pieces On Marker";
    t.rect = {0, 0, 520, 330};
    // The direction of the exchange is fixed by the text under the frames: the right piece goes in
    // place of the left one. Code that fills the frames has to keep the old piece in 4146 and the
    // new one in 4147. The rotation starts at "0.0", so an untouched field reads as no turn.
    t.controls = {
        {4151, ControlKind::Static, "", {14, 14, 230, 32}},
        {4148, ControlKind::Static, "", {290, 14, 506, 32}},
        {4146, ControlKind::Frame, "", {14, 38, 230, 200}},
        {4504, ControlKind::Button, "<--->", {236, 106, 284, 130}},
        {4147, ControlKind::Frame, "", {290, 38, 506, 200}},
        {0, ControlKind::Static, "Right piece will be placed instead of left piece", {14, 208, 506, 226}},
        {0, ControlKind::Static, "Incremental rotation", {14, 238, 170, 256}},
        {4149, ControlKind::Edit, "0.0", {176, 236, 246, 258}},
        {4150, ControlKind::CheckBox, "Do mirror", {260, 236, 400, 258}},
        {platform::IDOK, ControlKind::DefButton, "OK", {320, 290, 406, 316}},
        {platform::IDCANCEL, ControlKind::Button, "Cancel", {414, 290, 506, 316}},
    };
    return t;
}

// Control ids are unique within one dialog and not across the program. Here 4437 and 4438 are
// check boxes, while in the style file dialogs they are radio buttons for the contour choice, and
// 1000 to 1002 are fields here but check boxes on settings page 139. A handler shared between
// dialogs must not rely on the id alone.
DialogTemplate CutOrder()
{
    DialogTemplate t;
    t.caption = "Cut/Plot Order Optimization";
    t.rect = {0, 0, 620, 420};
    // The four cut directions are listed in the order 4545, 4547, 4548, 4546, so the position of a
    // button does not give its id. They are the dialog's only radio buttons and exclude one
    // another without a group style; a second set would need one. The unit labels cross over too:
    // 1004 stands beside the distance in 1001, and 1003 beside the length in 1002. The angle is in
    // degrees whatever the working unit, so its label has fixed text and id 0.
    t.controls = {
        {0, ControlKind::GroupBox, "Page", {10, 8, 300, 100}},
        {4421, ControlKind::CheckBox, "Use", {22, 28, 120, 48}},
        {0, ControlKind::Static, "X", {22, 62, 40, 80}},
        {4419, ControlKind::Edit, "", {44, 60, 140, 82}},
        {0, ControlKind::Static, "Y", {156, 62, 174, 80}},
        {4420, ControlKind::Edit, "", {178, 60, 274, 82}},
        {0, ControlKind::GroupBox, "Optimization Limits", {310, 8, 610, 100}},
        {0, ControlKind::Static, "From", {322, 36, 370, 54}},
        {4423, ControlKind::Edit, "", {374, 34, 440, 56}},
        {0, ControlKind::Static, "To", {456, 36, 490, 54}},
        {4424, ControlKind::Edit, "", {494, 34, 560, 56}},
        {4437, ControlKind::CheckBox, "Change cut order", {22, 110, 300, 130}},
        {4434, ControlKind::CheckBox, "Start from the top of the marker", {22, 136, 300, 156}},
        {4435, ControlKind::CheckBox, "Choose start points", {22, 162, 300, 182}},
        {0, ControlKind::GroupBox, "External Contours Cut Direction", {310, 106, 610, 210}},
        {4545, ControlKind::RadioButton, "Optimize", {322, 126, 460, 146}},
        {4547, ControlKind::RadioButton, "Clockwise", {322, 152, 460, 172}},
        {4548, ControlKind::RadioButton, "Counter-Clockwise", {466, 126, 604, 146}},
        {4546, ControlKind::RadioButton, "Do not change", {466, 152, 604, 172}},
        {0, ControlKind::GroupBox, "Shared lines", {10, 218, 610, 370}},
        {4438, ControlKind::CheckBox, "Auto-detecting", {22, 238, 200, 258}},
        {0, ControlKind::Static, "Max angle", {22, 268, 120, 286}},
        {1000, ControlKind::Edit, "", {124, 266, 200, 288}},
        {0, ControlKind::Static, "(deg)", {204, 268, 260, 286}},
        {0, ControlKind::Static, "Max distance", {22, 296, 120, 314}},
        {1001, ControlKind::Edit, "", {124, 294, 200, 316}},
        {1004, ControlKind::Static, "(%s)", {204, 296, 300, 314}},
        {0, ControlKind::Static, "Min length", {22, 324, 120, 342}},
        {1002, ControlKind::Edit, "", {124, 322, 200, 344}},
        {1003, ControlKind::Static, "(%s)", {204, 324, 300, 342}},
        {0, ControlKind::GroupBox, "Do not cut near Marker limits", {310, 238, 600, 360}},
        {4575, ControlKind::CheckBox, "Down", {322, 260, 450, 280}},
        {4576, ControlKind::CheckBox, "Up", {322, 286, 450, 306}},
        {4577, ControlKind::CheckBox, "Left", {460, 260, 590, 280}},
        {4578, ControlKind::CheckBox, "Right", {460, 286, 590, 306}},
        {platform::IDOK, ControlKind::DefButton, "OK", {420, 384, 506, 410}},
        {platform::IDCANCEL, ControlKind::Button, "Cancel", {514, 384, 610, 410}},
    };
    return t;
}

// The finder's report: the job-log entries of the found markers.
DialogTemplate FinderLog()
{
    DialogTemplate t;
    t.caption = "LOG";
    t.rect = {0, 0, 620, 440};
    // The optional fifth value of a control is its style. The log needs multiline to show more
    // than one line, and read-only lets the user select and copy the text without changing it. The
    // single button is IDOK under the word "Close", so there is no cancelled result to handle.
    t.controls = {
        {100,
         ControlKind::Edit,
         "",
         {10, 10, 610, 390},
         platform::kStyleMultiline | platform::kStyleReadOnly},
        {platform::IDOK, ControlKind::DefButton, "Close", {520, 400, 610, 428}},
    };
    return t;
}

// The rectangles of the non-garment edition: five aligned lists and the editor below them.
DialogTemplate RectangularPieces()
{
    DialogTemplate t;
    t.caption = "Rectangular Pieces";
    t.rect = {0, 0, 640, 420};
    // The lists share top 32 and bottom 330, so a row index means the same rectangle in each of
    // them; they have to be filled, scrolled and cut together or the columns drift apart. One
    // heading, 4225, spans both the width and the length list, from 242 to 480, and carries the
    // unit. Field 4227 is one unit wide and high at the right edge of 4226, so the user does not
    // see it although it is a real control.
    t.controls = {
        {0, ControlKind::Static, "Name", {10, 10, 170, 28}},
        {0, ControlKind::Static, "Round", {176, 10, 236, 28}},
        {4225, ControlKind::Static, "Width / Length (%s)", {242, 10, 480, 28}},
        {0, ControlKind::Static, "Quantity", {486, 10, 560, 28}},
        {4213, ControlKind::ListBox, "", {10, 32, 170, 330}},
        {4214, ControlKind::ListBox, "", {176, 32, 236, 330}},
        {4216, ControlKind::ListBox, "", {242, 32, 360, 330}},
        {4218, ControlKind::ListBox, "", {366, 32, 480, 330}},
        {4222, ControlKind::ListBox, "", {486, 32, 560, 330}},
        {4226, ControlKind::Edit, "", {10, 340, 360, 362}},
        {4227, ControlKind::Edit, "", {360, 340, 361, 341}},
        {4, ControlKind::Button, "Next", {366, 338, 450, 364}},
        {3, ControlKind::Button, "Delete row", {456, 338, 560, 364}},
        {platform::IDOK, ControlKind::DefButton, "OK", {456, 380, 540, 406}},
        {platform::IDCANCEL, ControlKind::Button, "Cancel", {546, 380, 630, 406}},
    };
    return t;
}

// The classic piece list of the non-garment edition (command 5155).
DialogTemplate PieceList()
{
    DialogTemplate t;
    t.caption = "Pieces";
    t.rect = {0, 0, 600, 420};
    // The same pattern as the rectangles' lists, with four columns. Id 4225 is the quantity
    // heading here and the one with the unit there, and button 3 prints here but deletes a row
    // there, so code cannot be copied between the two by id. The unit goes into headings 4236 and
    // 4238; the one-unit field is 4234.
    t.controls = {
        {4232, ControlKind::Static, "Piece name", {10, 10, 200, 28}},
        {4225, ControlKind::Static, "Quantity", {206, 10, 290, 28}},
        {4236, ControlKind::Static, "Buffer (%s)", {296, 10, 420, 28}},
        {4238, ControlKind::Static, "Area (%s)", {426, 10, 560, 28}},
        {4231, ControlKind::ListBox, "", {10, 32, 200, 330}},
        {4239, ControlKind::ListBox, "", {206, 32, 290, 330}},
        {4240, ControlKind::ListBox, "", {296, 32, 420, 330}},
        {4242, ControlKind::ListBox, "", {426, 32, 560, 330}},
        {4233, ControlKind::Edit, "", {10, 340, 290, 362}},
        {4234, ControlKind::Edit, "", {290, 340, 291, 341}},
        {4229, ControlKind::Button, "Next", {296, 338, 380, 364}},
        {3, ControlKind::Button, "Print", {386, 338, 470, 364}},
        {platform::IDOK, ControlKind::DefButton, "OK", {416, 380, 500, 406}},
        {platform::IDCANCEL, ControlKind::Button, "Cancel", {506, 380, 590, 406}},
    };
    return t;
}

// The left half is the picture frame 4277, the right half the input. The distance unit goes into
// the title of group 4279, which is why that box has an id while the X and Y labels inside it have
// none.
DialogTemplate RelateToStripes()
{
    DialogTemplate t;
    t.caption = "Relate Piece to Stripes";
    t.rect = {0, 0, 560, 360};
    // On Windows the height of a combo box takes in its opened list, so the rectangle of 4405 may
    // reach down to 150 over the buttons that start at 78. Control 4409 shows "..." but is a label
    // whose text can be replaced, not a browse button as in the report dialog.
    t.controls = {
        {4277, ControlKind::Frame, "", {10, 10, 300, 300}},
        {4408, ControlKind::CheckBox, "Use X", {314, 12, 420, 32}},
        {4410, ControlKind::CheckBox, "Use Y", {430, 12, 546, 32}},
        {4405, ControlKind::ComboBox, "", {314, 44, 546, 150}},
        {4406, ControlKind::Button, "<<", {314, 78, 370, 102}},
        {4280, ControlKind::Edit, "", {378, 78, 490, 100}},
        {4407, ControlKind::Button, ">>", {496, 78, 546, 102}},
        {4279, ControlKind::GroupBox, "Distance To Node (%s)", {314, 112, 546, 210}},
        {0, ControlKind::Static, "X", {326, 136, 346, 154}},
        {4275, ControlKind::Edit, "", {350, 134, 470, 156}},
        {0, ControlKind::Static, "Y", {326, 168, 346, 186}},
        {4276, ControlKind::Edit, "", {350, 166, 470, 188}},
        {4409, ControlKind::Static, "...", {476, 150, 540, 170}},
        {4278, ControlKind::Button, "Test", {314, 222, 410, 248}},
        {platform::IDOK, ControlKind::DefButton, "OK", {370, 320, 456, 346}},
        {platform::IDCANCEL, ControlKind::Button, "Cancel", {462, 320, 548, 346}},
    };
    return t;
}

// The dialog works from top to bottom: how contours are read, the file to take, then sizes and
// pieces matched in pairs of lists (4481 with 4482, 4457 with 4483). In each pair the wider list
// is on the left.
DialogTemplate Substitute()
{
    DialogTemplate t;
    t.caption = "Substitute";
    t.rect = {0, 0, 760, 520};
    // The contour buttons use the ids of the style file selection, 4437 to 4441, with the same
    // meanings under shorter words, so one mapping from id to contour serves both. The frames, the
    // rotation and the mirror box likewise repeat ids 4146, 4147, 4149 and 4150 of the replace
    // dialog; here, though, the rotation starts empty and not at "0.0", so its reader has to cope
    // with empty text.
    t.controls = {
        {0, ControlKind::GroupBox, "Read Parameter for Seamed Pieces", {10, 8, 370, 92}},
        {4437, ControlKind::RadioButton, "Cut", {20, 26, 120, 44}},
        {4438, ControlKind::RadioButton, "Sew", {20, 48, 120, 66}},
        {4441, ControlKind::RadioButton, "Both contours", {20, 70, 180, 88}},
        {4439, ControlKind::RadioButton, "Internal contour", {190, 26, 360, 44}},
        {4440, ControlKind::RadioButton, "External contour", {190, 48, 360, 66}},
        {4485, ControlKind::GroupBox, "File to Substitute", {380, 8, 750, 92}},
        {4479, ControlKind::Edit, "", {390, 30, 640, 52}},
        {4480, ControlKind::Button, "Browse...", {646, 28, 740, 54}},
        {0, ControlKind::Static, "Current Style Files", {10, 100, 370, 118}},
        {4478, ControlKind::ListBox, "", {10, 120, 750, 170}},
        {0, ControlKind::GroupBox, "Size Substitution", {10, 176, 750, 290}},
        {4481, ControlKind::ListBox, "", {20, 196, 500, 282}},
        {4482, ControlKind::ListBox, "", {510, 196, 740, 282}},
        {0, ControlKind::GroupBox, "Piece Substitution", {10, 296, 750, 470}},
        {4457, ControlKind::ListBox, "", {20, 316, 400, 460}},
        {4483, ControlKind::ListBox, "", {406, 316, 560, 460}},
        {4146, ControlKind::Frame, "", {566, 316, 652, 400}},
        {4147, ControlKind::Frame, "", {656, 316, 742, 400}},
        {0, ControlKind::Static, "Incremental Rotation", {566, 408, 696, 426}},
        {4149, ControlKind::Edit, "", {700, 406, 742, 428}},
        {4150, ControlKind::CheckBox, "Do Mirror", {566, 434, 742, 454}},
        {4491, ControlKind::CheckBox, "Delete Unused", {10, 482, 200, 502}},
        {platform::IDOK, ControlKind::DefButton, "OK", {560, 480, 646, 506}},
        {platform::IDCANCEL, ControlKind::Button, "Cancel", {654, 480, 750, 506}},
    };
    return t;
}

}  // namespace

// Dialogs are registered under a number or a name, and whoever opens one must use the same kind of
// key. Several names differ from the functions that build the templates: ReplacePieces is opened
// as "CHANGE", RelateToStripes as "CONNECT" and PieceList as "ORDER". Renaming a function is
// harmless, while changing a key cuts off its callers.
void AddLaymorReportDialogs(platform::ResourceModule& m)
{
    AddReportStrings(m);
    m.AddDialog(374, MarkerReport());
    m.AddDialog("AREA_EVAL", AreaEvaluation());
    m.AddDialog("PLACED_PIECE", PlacedPiece());
    m.AddDialog("CHANGE", ReplacePieces());
    m.AddDialog("CUTTER_ORDER", CutOrder());
    m.AddDialog("FINDER_LOG", FinderLog());
    m.AddDialog("RECTANGULAR", RectangularPieces());
    m.AddDialog("CONNECT", RelateToStripes());
    m.AddDialog("SUBSTITUTE", Substitute());
    m.AddDialog("ORDER", PieceList());
}
