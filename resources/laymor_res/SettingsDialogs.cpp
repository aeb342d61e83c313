// Templates of the marker program's settings dialogs: WORKING_UNITS, FONTS, COLORS, the
// marker definitions 387, the display sheet's pages 139 and 140, the About dialog 373,
// the marker tab bar 377 and the Array dialog MARKER_ARRAY.
#include <utility>
#include <vector>

#include "lumdialogs/ToolBarSheetPages.h"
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
    // The order of the names is tied to the ids: the place in this array is added to 2510 for
    // linear and to 2516 for square units. Reordering would give an id another unit. A seventh
    // name would not fit either, as the last linear id would become 2516, the first square one.
    const char* names[] = {"Millimeters", "Centimeters", "Meters", "Inches", "Feet", "Yards"};
    t.controls.push_back({0, ControlKind::GroupBox, "Linear", {12, 10, 160, 180}});
    t.controls.push_back({0, ControlKind::GroupBox, "Square", {170, 10, 318, 180}});
    // Two radio groups, each begun by its first button: a square unit leaves the linear
    // one as it is.
    for (int group = 0; group < 2; ++group)
        for (int i = 0; i < 6; ++i) {
            // Rows are 24 apart, so the last button lies at 150 to 170, above the boxes' bottom at
            // 180. The x values 24 and 182 set each column 12 inside its own box.
            const int y = 30 + i * 24, x = group == 0 ? 24 : 182;
            // For group 1 and i = 3 this gives id 2519, "Inches", at {182, 102, 308, 122}. The
            // group style on i = 0 starts a new set of buttons that exclude one another; without
            // it on 2516, choosing a square unit would clear the linear one.
            t.controls.push_back({(group == 0 ? 2510 : 2516) + i,
                                  ControlKind::RadioButton,
                                  names[i],
                                  {x, y, x + 126, y + 20},
                                  i == 0 ? platform::kStyleGroup : platform::kStyleNone});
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
    // Each row pairs a button with the label that shows its font. The pairs have to be listed,
    // because the distance between the ids is not constant: it is 4 for the first four rows but 1
    // for 4190 and 4191. The printer's button, 4183, also comes after 4184 on screen.
    const struct {
        int button, label;
        const char* text;
    } rows[] = {{4181, 4185, "Marker"},
                {4182, 4186, "Piece bar"},
                {4184, 4188, "Status line"},
                {4183, 4187, "Printer"},
                {4190, 4191, "Screen Tables"}};
    // After the five rows y has moved from 14 to 174, where the check box goes, ending at 194
    // above the buttons at 212. A sixth row would push the check box to 206 and into those
    // buttons, so it would need a taller dialog.
    int y = 14;
    for (const auto& r : rows) {
        t.controls.push_back({r.button, ControlKind::Button, r.text, {14, y, 134, y + 24}});
        t.controls.push_back({r.label, ControlKind::Static, "", {146, y + 4, 366, y + 22}});
        y += 32;
    }
    t.controls.push_back(
        {4445, ControlKind::CheckBox, "Display all fonts while selecting", {14, y, 366, y + 20}});
    t.controls.push_back({4189, ControlKind::Button, "Restore Default", {14, 212, 150, 238}});
    // Close is the default button and carries IDCANCEL, so Enter and Escape lead to the same end.
    // The dialog has no OK: a chosen font cannot wait for a confirmation here.
    t.controls.push_back({platform::IDCANCEL, ControlKind::DefButton, "Close", {286, 212, 366, 238}});
    return t;
}

// "Save current Nesting": the file name, the job-log and NST switches, only the nested parts.
DialogTemplate SaveUnplaced()
{
    DialogTemplate t;
    t.caption = "Save current Nesting";
    t.rect = {0, 0, 420, 210};
    t.controls.push_back({0, ControlKind::Static, "File name:", {12, 14, 100, 32}});
    // Fields 600 and 602 are numbered apart from the other controls of this dialog. The name field
    // ends at 310 to leave room for the browse button, which is 2 taller on each side.
    t.controls.push_back({600, ControlKind::Edit, "", {12, 34, 310, 56}});
    t.controls.push_back({4264, ControlKind::Button, "Browse...", {320, 32, 408, 58}});
    t.controls.push_back({4165, ControlKind::CheckBox, "Write reports to file", {12, 70, 220, 90}});
    // This label starts empty beside the report switch and has its own id, so that the name of the
    // log file can be shown there. The button below it, 4265, is the one for choosing another log.
    t.controls.push_back({4263, ControlKind::Static, "", {226, 72, 408, 90}});
    t.controls.push_back({4265, ControlKind::Button, "Change LOG...", {304, 96, 408, 122}});
    // The box ends at 300 because the button for the log reaches down into this row from 304. A
    // longer text here would run under that button.
    t.controls.push_back({4166, ControlKind::CheckBox, "Create NST-file (cncKad) too", {12, 100, 300, 120}});
    t.controls.push_back(
        {602, ControlKind::CheckBox, "Save only nested parts (and zero remainders)", {12, 130, 408, 150}});
    t.controls.push_back({platform::IDOK, ControlKind::DefButton, "OK", {230, 172, 310, 198}});
    t.controls.push_back({platform::IDCANCEL, ControlKind::Button, "Cancel", {320, 172, 408, 198}});
    return t;
}

DialogTemplate About()
{
    DialogTemplate t;
    // The title is a format as well, not just the texts inside: it has to be filled with one
    // string before the window is shown, or the user sees the %s.
    t.caption = "About %s";
    t.rect = {0, 0, 380, 190};
    // The two lines with placeholders have ids so that they can be found and filled: 20002 takes
    // one string and 4152 takes two, in the order version and then the part in brackets. The texts
    // start at 80, which keeps the left side free.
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
    // Both lists are owner-drawn: on Windows the control then leaves the painting of its rows to
    // the dialog's code, which can show the colours themselves. A list without such a handler
    // would stay blank. The three radio buttons at the top are the only ones here and so form a
    // single set without a group style.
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

DialogTemplate MarkerDefinition()
{
    DialogTemplate t;
    t.caption = "Marker definitions";
    t.rect = {0, 0, 830, 470};
    // The two helpers take their arguments in opposite order: label has the id last and optional,
    // edit has it first. They hold t by reference, so each call adds to the template being built,
    // and the order of the calls is the order of the controls.
    auto label = [&t](const char* text, platform::Rect r, int id = 0) {
        t.controls.push_back({id, ControlKind::Static, text, r});
    };
    auto edit = [&t](int id, platform::Rect r) { t.controls.push_back({id, ControlKind::Edit, "", r}); };
    label("Marker Name", {14, 16, 120, 34}, 20002);
    edit(500, {124, 12, 400, 34});
    // The unit stands once in the group's title, so the labels for length and width inside it need
    // no placeholder.
    t.controls.push_back({4476, ControlKind::GroupBox, "Dimensions (%s)", {14, 44, 400, 120}});
    label("Length", {24, 64, 90, 82}, 506);
    edit(501, {94, 60, 200, 82});
    label("Width", {212, 64, 270, 82}, 505);
    edit(502, {274, 60, 390, 82});
    label("No.of Markers", {24, 92, 130, 110}, 4193);
    // An empty label with an id is a value shown but not typed: 4194 holds the number of markers
    // beside its caption 4193. Label 508 does the same for the total area.
    label("", {134, 92, 200, 110}, 4194);
    label("No. of Plies", {14, 132, 110, 150});
    edit(507, {114, 128, 170, 150});
    // The ids 134 to 137 run in the order Single, Faced, Tubular, Folded, the same as the report
    // texts 10092 to 10095. The texts 61340 to 61343 have Tubular before Faced and do not match an
    // index taken from these buttons.
    t.controls.push_back({134, ControlKind::RadioButton, "Single", {14, 160, 80, 180}});
    t.controls.push_back({135, ControlKind::RadioButton, "Faced (LR)", {84, 160, 176, 180}});
    t.controls.push_back({136, ControlKind::RadioButton, "Tubular (UD)", {180, 160, 290, 180}});
    t.controls.push_back({137, ControlKind::RadioButton, "Folded (all)", {294, 160, 400, 180}});
    // The text is too long for the left column, which ends at 400, so the box runs on to 510. The
    // grid starts at 524 and sets the limit for a longer wording.
    t.controls.push_back({4673,
                          ControlKind::CheckBox,
                          "Enable to place Folded Pieces during Autonesting on both sides of the Marker",
                          {14, 190, 510, 210}});
    label("Materials", {14, 232, 90, 250});
    edit(140, {94, 228, 400, 250});
    t.controls.push_back({4679, ControlKind::ComboBox, "", {94, 256, 290, 278}});
    t.controls.push_back({4680, ControlKind::Button, "<<  Add", {300, 256, 400, 278}});
    label("Total Pieces Area (%s)", {14, 290, 200, 308}, 20005);
    label("", {204, 290, 400, 308}, 508);
    // The limits follow in the order left, right, down, up as fields 129 to 132. Their unit is
    // given in this title alone, so the title has to be formatted again whenever the working unit
    // changes.
    t.controls.push_back(
        {704, ControlKind::GroupBox, "Marker Area with Waste Limits (%s)", {14, 318, 400, 420}});
    label("X-origin (Left)", {24, 338, 120, 356});
    edit(129, {124, 334, 200, 356});
    label("X-end (Right)", {212, 338, 300, 356});
    edit(130, {304, 334, 390, 356});
    label("Y-origin (Down)", {24, 366, 120, 384});
    edit(131, {124, 362, 200, 384});
    label("Y-end (Up)", {212, 366, 300, 384});
    edit(132, {304, 362, 390, 384});
    t.controls.push_back(
        {4509, ControlKind::CheckBox, "Use Waste field as Temporary working area", {24, 392, 390, 412}});
    // Several rows can be selected but no cell can be edited, so the grid is for choosing. Its
    // button 4720 stands apart from OK, because applying a choice need not close the dialog.
    t.controls.push_back({4719,
                          ControlKind::Grid,
                          "",
                          {524, 12, 816, 380},
                          platform::kStyleMultiSelect | platform::kStyleReadOnly});
    t.controls.push_back({4720, ControlKind::Button, "Apply", {524, 388, 620, 414}});
    t.controls.push_back({platform::IDOK, ControlKind::DefButton, "OK", {630, 432, 720, 458}});
    t.controls.push_back({platform::IDCANCEL, ControlKind::Button, "Cancel", {726, 432, 816, 458}});
    return t;
}

DialogTemplate BlockFusePlot()
{
    DialogTemplate t;
    t.caption = "Block Fuse Plot";
    t.rect = {0, 0, 440, 230};
    // This array and the pictures below belong together by position: "All nested pieces" comes
    // first in both, although 4530 and 1205 are the highest ids. In each pair the button's id is
    // the picture's id plus 3325, for example 4526 and 1201, so the picture for a button can be
    // found without a table.
    const std::pair<int, const char*> buttons[] = {{4530, "All nested pieces"},
                                                   {4526, "Marker without blocks"},
                                                   {4527, "Marker with block spaces"},
                                                   {4528, "Contain of all blocks"},
                                                   {4529, "Contain of selected block"}};
    const int pictures[] = {1205, 1201, 1202, 1203, 1204};
    // The bound of 5 is the length of both arrays. A new choice needs an entry in each and a
    // higher bound. Buttons and pictures are added in turn, so the radio buttons are not
    // neighbours in the control list.
    for (int i = 0; i < 5; ++i) {
        const int y = 14 + i * 30;
        t.controls.push_back(
            {buttons[i].first, ControlKind::RadioButton, buttons[i].second, {14, y, 230, y + 22}});
        // The pictures take turns in one place: the first shows at the start.
        t.controls.push_back({pictures[i],
                              ControlKind::Frame,
                              "",
                              {250, 14, 426, 164},
                              i == 0 ? platform::kStyleNone : platform::kStyleHidden});
    }
    t.controls.push_back({platform::IDOK, ControlKind::DefButton, "OK", {250, 190, 334, 216}});
    t.controls.push_back({platform::IDCANCEL, ControlKind::Button, "Cancel", {342, 190, 426, 216}});
    return t;
}

DialogTemplate SelectStyleFiles()
{
    DialogTemplate t;
    t.caption = "Select Style files";
    t.rect = {0, 0, 640, 500};
    // The contour buttons 4437 to 4441 are those of the substitute dialog with longer words.
    // Heading 20005 and list 123 share the edges 14 and 520, which the column positions depend on.
    // The help text 20006 is made of two literals that the compiler joins without a gap, so the
    // blank before the break has to stay. Label 125 starts empty for the plies count.
    t.controls = {
        {120, ControlKind::Edit, "", {14, 14, 420, 36}},
        {3, ControlKind::Button, "Browse...", {428, 12, 520, 38}},
        {124, ControlKind::Button, "Load...", {528, 12, 626, 38}},
        {127, ControlKind::Button, "Paste...", {528, 46, 626, 72}},
        {4771, ControlKind::Button, "Import from Tailora...", {376, 46, 520, 72}},
        // The header's text follows the list's columns in the list's font.
        {20005, ControlKind::Static, "Style file", {14, 78, 520, 96}},
        {123, ControlKind::ListBox, "", {14, 98, 520, 300}},
        {126, ControlKind::Button, "Delete", {528, 80, 626, 106}},
        {0, ControlKind::Static, "No.of plies", {14, 312, 100, 330}},
        {125, ControlKind::Static, "", {104, 312, 160, 330}},
        {0, ControlKind::GroupBox, "Read Seamed Pieces", {180, 306, 520, 440}},
        {4437, ControlKind::RadioButton, "Cutting contour only", {190, 324, 510, 344}},
        {4438, ControlKind::RadioButton, "Sewing contour only", {190, 346, 510, 366}},
        {4441, ControlKind::RadioButton, "Both contours", {190, 368, 510, 388}},
        {4439, ControlKind::RadioButton, "Internal seamed contour only", {190, 390, 510, 410}},
        {4440, ControlKind::RadioButton, "External seamed contour only", {190, 412, 510, 432}},
        {platform::IDOK, ControlKind::DefButton, "OK", {528, 350, 626, 376}},
        {platform::IDCANCEL, ControlKind::Button, "Cancel", {528, 382, 626, 408}},
        {20006,
         ControlKind::Static,
         "Style files are the designs Patrona saves (.dsn). Each one loaded opens its order, where the "
         "bundles of each size (0 leaves a size out) and the style's material are chosen.",
         {14, 450, 626, 490}},
    };
    return t;
}

// A page of check boxes in two columns.
DialogTemplate CheckPage(const char* caption, const std::vector<std::pair<int, const char*>>& boxes)
{
    DialogTemplate t;
    t.caption = caption;
    t.rect = {0, 0, 440, 260};
    // A child template is a page placed inside another window. That is why it has no OK or Cancel
    // button: the window around it provides them.
    t.child = true;
    for (size_t i = 0; i < boxes.size(); ++i) {
        // A column is filled from top to bottom with eight boxes before the next one starts. Index
        // 8 gives column 1, row 0 and so the place x = 228, y = 14.
        const int col = static_cast<int>(i) / 8, row = static_cast<int>(i) % 8;
        // Sixteen boxes fill the page: the last row lies at 210 to 232 in a height of 260. A
        // seventeenth would start at x = 442, outside the width of 440, so a longer list needs a
        // larger page.
        const int x = 14 + col * 214, y = 14 + row * 28;
        t.controls.push_back(
            {boxes[i].first, ControlKind::CheckBox, boxes[i].second, {x, y, x + 206, y + 22}});
    }
    return t;
}

// View > Tool Bars: a box per bar (shown while ticked), OK, Cancel and Customize...; the
// customise sheet's Toolbars page has the same boxes; its Commands page (20509) lists the
// buttons of the bar chosen on the left.
void AddToolBarBoxes(DialogTemplate& t, int top)
{
    const std::vector<LaymorToolBarDef>& bars = LaymorToolBars();
    for (size_t i = 0; i < bars.size(); ++i) {
        const int y = top + static_cast<int>(i) * 26;
        // The id is the first box id plus the bar's position in LaymorToolBars, so whoever sets or
        // reads the ticks has to walk that same list in the same order. The words are the default
        // titles, not names a user may have given.
        t.controls.push_back({kToolBarBoxFirst + static_cast<int>(i),
                              ControlKind::CheckBox,
                              bars[i].defaultTitle,
                              {20, y, 220, y + 22}});
    }
}

DialogTemplate ToolBarList()
{
    DialogTemplate t;
    t.caption = "Toolbars";
    t.rect = {0, 0, 360, 232};
    t.controls.push_back({0, ControlKind::GroupBox, "Toolbars", {10, 8, 232, 222}});
    // The first box goes at 30, below the group's title. Boxes are 26 apart, so seven fit above
    // the group's bottom at 222: the seventh ends at 208, while an eighth would end at 234, below
    // the dialog itself. The sizes here are fixed and do not grow with the list of bars.
    AddToolBarBoxes(t, 30);
    t.controls.push_back({platform::IDOK, ControlKind::DefButton, "OK", {244, 14, 350, 40}});
    t.controls.push_back({platform::IDCANCEL, ControlKind::Button, "Cancel", {244, 48, 350, 74}});
    t.controls.push_back({kToolBarCustomize, ControlKind::Button, "Customize...", {244, 82, 350, 108}});
    return t;
}

DialogTemplate ToolBarsPage()
{
    // The titles are collected in the order of LaymorToolBars, the same order the boxes of the
    // list dialog follow, so a position stands for the same bar in both places.
    std::vector<std::string> titles;
    for (const LaymorToolBarDef& bar : LaymorToolBars())
        titles.push_back(bar.defaultTitle);
    return ToolBarSheetBarsPage(titles);
}

// The Array dialog: columns and rows of copies of the selection, their steps in the
// working unit (empty: automatic), rows filled first, quantity overflow.
DialogTemplate MarkerArray()
{
    DialogTemplate t;
    t.caption = "Array";
    t.rect = {0, 0, 300, 200};
    // Both counts start at "1", so an untouched dialog asks for a single column and row. The step
    // labels 4145 and 4146 carry the unit and are 28 high against 18 for the others, which leaves
    // room around a longer text; they meet at 95 without overlapping.
    t.controls = {
        {0, ControlKind::Static, "Columns", {14, 16, 120, 34}},
        {4139, ControlKind::Edit, "1", {130, 14, 200, 36}},
        {0, ControlKind::Static, "Rows", {14, 44, 120, 62}},
        {4140, ControlKind::Edit, "1", {130, 42, 200, 64}},
        {4145, ControlKind::Static, "X step (%s)", {14, 67, 120, 95}},
        {4141, ControlKind::Edit, "", {130, 70, 200, 92}},
        {4146, ControlKind::Static, "Y step (%s)", {14, 95, 120, 123}},
        {4142, ControlKind::Edit, "", {130, 98, 200, 120}},
        {4143, ControlKind::CheckBox, "Grid X", {14, 128, 200, 148}},
        {4144, ControlKind::CheckBox, "Enable quantity overflow", {14, 152, 200, 172}},
        {platform::IDOK, ControlKind::DefButton, "OK", {212, 14, 286, 38}},
        {platform::IDCANCEL, ControlKind::Button, "Cancel", {212, 44, 286, 68}},
    };
    return t;
}

// Weights: the weight per area unit, the expected area and weight of each style size in a
// list, the marker's materials.
DialogTemplate Weights()
{
    DialogTemplate t;
    t.caption = "Weights";
    t.rect = {0, 0, 470, 330};
    // The heading 3303 is one text whose columns are set apart by blanks, so the rows of list 3301
    // have to be laid out to match, and a change to the spacing moves the headings. The button
    // with IDOK reads "Apply" and Close has IDCANCEL: values are taken over by the first, and the
    // second just leaves.
    t.controls = {
        {3302, ControlKind::Static, "Weight per %s", {14, 16, 180, 34}},
        {3300, ControlKind::Edit, "", {190, 14, 270, 36}},
        {platform::IDOK, ControlKind::DefButton, "Apply", {282, 12, 362, 38}},
        {3303, ControlKind::Static, "Size                   Est. area (%s)       Weight", {14, 50, 456, 68}},
        {3301, ControlKind::ListBox, "", {14, 72, 456, 262}},
        {4747, ControlKind::Static, "", {14, 272, 360, 290}},
        {platform::IDCANCEL, ControlKind::Button, "Close", {376, 290, 456, 316}},
    };
    return t;
}

// Pavro's time limit and the nesting into boxes.
DialogTemplate AutoPavro()
{
    DialogTemplate t;
    t.caption = "Pavro 1.0";
    t.rect = {0, 0, 300, 150};
    // The limit is entered in minutes, as the group's title says, so code that counts in seconds
    // has to convert the value of 4596. The frame 4693 has no text and keeps the right side for a
    // picture.
    t.controls = {
        {0, ControlKind::GroupBox, "Time limit (min.)", {12, 10, 180, 70}},
        {4596, ControlKind::Edit, "", {24, 32, 168, 54}},
        {4693, ControlKind::Frame, "", {190, 10, 288, 100}},
        {platform::IDOK, ControlKind::DefButton, "OK", {12, 110, 92, 136}},
        {platform::IDCANCEL, ControlKind::Button, "Cancel", {100, 110, 180, 136}},
    };
    return t;
}

DialogTemplate AutoBlocks()
{
    DialogTemplate t;
    t.caption = "Nesting into Boxes";
    t.rect = {0, 0, 360, 200};
    // The label of the buffer, 4703, has an id for its unit and is 32 high, centred on its field,
    // so the filled-in text has room to wrap. The stripes count is a plain number and its label
    // needs neither.
    t.controls = {
        {4700, ControlKind::CheckBox, "Quick Algorithm", {12, 12, 200, 32}},
        {4704, ControlKind::CheckBox, "Separate Bundles", {12, 38, 200, 58}},
        {0, ControlKind::Static, "Number of Stripes with Blocks", {12, 70, 220, 90}},
        {4701, ControlKind::Edit, "", {230, 68, 340, 90}},
        {4703, ControlKind::Static, "Buffer between Blocks (%s)", {12, 98, 220, 130}},
        {4702, ControlKind::Edit, "", {230, 102, 340, 124}},
        {platform::IDOK, ControlKind::DefButton, "OK", {176, 160, 256, 186}},
        {platform::IDCANCEL, ControlKind::Button, "Cancel", {264, 160, 344, 186}},
    };
    return t;
}

}  // namespace

void AddLaymorSettingsDialogs(platform::ResourceModule& m)
{
    m.AddDialog("WEIGHTS", Weights());
    m.AddDialog("MARKER_ARRAY", MarkerArray());
    m.AddDialog("WORKING_UNITS", WorkingUnits());
    m.AddDialog("FONTS", Fonts());
    m.AddDialog(373, About());
    // The marker tab bar: no controls of its own (the tab window is made at its creation).
    m.AddDialog(377, DialogTemplate{"Marker tab window", {0, 0, 600, 150}, {}, false});
    m.AddDialog("COLORS", Colors());
    m.AddDialog(387, MarkerDefinition());
    m.AddDialog("BLOCK_FUSE_PLOT", BlockFusePlot());
    m.AddDialog("FILESEL", SelectStyleFiles());
    m.AddDialog("SAVE_UNPLACED", SaveUnplaced());
    // The order of the pairs is the layout: the first eight, down to "Size name", form the left
    // column and the other four the right one. Inserting a pair moves those after it, while their
    // ids and so their settings stay the same.
    m.AddDialog(139, CheckPage("Pieces", {{1000, "Original contour"},
                                          {1001, "Buffered contour"},
                                          {1002, "Fill with color"},
                                          {4477, "Colors according to Bundles"},
                                          {4478, "Text in Real Scale"},
                                          {1003, "Style name"},
                                          {1004, "Piece name"},
                                          {1005, "Size name"},
                                          {1006, "Bundle code"},
                                          {1017, "Piece code"},
                                          {1018, "Piece description"},
                                          {1021, "Tilt Angle"}}));
    // Fifteen boxes leave one free place on this page. Id 1017 is "Sew" here and "Piece code" on
    // page 139, so a tick has to be read from its own page and not searched for across the sheet.
    m.AddDialog(140, CheckPage("Internals", {{1007, "Notches"},
                                             {1011, "Points (Buttons)"},
                                             {1012, "Notch and Point Numbers"},
                                             {1009, "Baseline"},
                                             {1008, "Contours, Lines, Arcs, Circles"},
                                             {1010, "Pleats"},
                                             {1013, "Darts"},
                                             {1014, "Text"},
                                             {1017, "Sew"},
                                             {1023, "None"},
                                             {1015, "Draw"},
                                             {1016, "Cut,  Punch"},
                                             {1019, "Drill,  Aux.Drill"},
                                             {1020, "Quality"},
                                             {1022, "Tools / Layers"}}));
    m.AddDialog("AUTO_PAVRO", AutoPavro());
    m.AddDialog("AUTO_BLOCKS", AutoBlocks());
    m.AddDialog("TOOLBARS", ToolBarList());
    m.AddDialog("TOOLBARS_PAGE", ToolBarsPage());
    // The Commands page comes ready from the shared tool bar code and is given no list of bars
    // here, unlike the Toolbars page, whose titles are passed in when it is built.
    m.AddDialog(20509, ToolBarSheetCommandsPage());
}
