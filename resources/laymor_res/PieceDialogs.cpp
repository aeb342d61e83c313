// Templates and texts of the marker program's piece dialogs: the piece pattern editor
// EDIT_PATTERN, the piece information dialog 361, the all sizes information dialog 362,
// the global piece information dialog 367, the global change of internal parameters 369,
// the pieces list bar 384 and the bump and cut lines dialog 412.
#include <vector>

#include "resources/laymor_res/laymor_res.h"

using platform::ControlKind;
using platform::ControlTemplate;
using platform::DialogTemplate;

namespace {

// Marks the control that opens a group. A radio group runs from a control with this style to the
// next control in the list that carries it, so the order of entries in controls decides which
// buttons exclude each other.
constexpr uint32_t kGroup = platform::kStyleGroup;

// A column of radio buttons from (x, y), 22 pixels apart; the first starts the group.
void Radios(DialogTemplate& t, int x, int y, int w, const std::vector<std::pair<int, const char*>>& radios)
{
    // Buttons are appended to the end of t.controls in the order given, so a caller that assigns
    // t.controls must do so before calling this; the assignment would discard columns added
    // earlier. An empty list adds nothing and opens no group.
    for (size_t i = 0; i < radios.size(); ++i) {
        // The index is cast to int so that the sum stays in the type of the coordinates. With y =
        // 368 the third button (i = 2) gets top = 412 and ends at 432. A column of n buttons is n
        // * 22 - 2 pixels high, which is the figure to check against the enclosing group box.
        const int top = y + static_cast<int>(i) * 22;
        // Rectangles are left, top, right, bottom, not width and height; w is turned into a right
        // edge here. Each button is 20 high in a step of 22, which leaves a gap of 2 pixels.
        t.controls.push_back({radios[i].first,
                              ControlKind::RadioButton,
                              radios[i].second,
                              {x, top, x + w, top + 20},
                              i == 0 ? kGroup : platform::kStyleNone});
    }
}

// Builds the list in three stages whose order matters: the fixed controls are assigned, the
// direction columns are appended and merged into one group, and the two closing buttons come last.
// The result is returned by value, so each call gives a fresh template.
DialogTemplate EditPattern()
{
    DialogTemplate t;
    t.caption = "Piece pattern editor";
    t.rect = {0, 0, 760, 520};
    // Labels and boxes that need no id of their own use 0, so 0 occurs many times and can't
    // identify a control. Captions with %s are stored unformatted; those controls have an id of
    // their own. Vertical (1032) carries kGroup by hand because this pair lies side by side and
    // can't come from Radios; its group ends where 1009 opens the next one.
    t.controls = {
        {0, ControlKind::Static, "Piece", {14, 14, 60, 32}},
        {1002, ControlKind::Static, "", {64, 14, 300, 32}},
        {20002, ControlKind::Static, "Original area (%s)", {310, 14, 450, 32}},
        {1004, ControlKind::Static, "", {454, 14, 560, 32}},
        {1007, ControlKind::Frame, "", {14, 40, 560, 506}, platform::kStyleOwnerDraw},
        {1016, ControlKind::Button, "Original", {572, 40, 660, 64}},
        {1017, ControlKind::Button, "Mirror", {664, 40, 748, 64}},
        {1018, ControlKind::Button, "Cut", {572, 68, 660, 92}},
        {1019, ControlKind::Button, "Flip", {664, 68, 748, 92}},
        {1020, ControlKind::Button, "Rotate", {572, 96, 660, 120}},
        {1030, ControlKind::Edit, "", {664, 96, 748, 120}},
        {1022, ControlKind::Button, "Add Point", {572, 124, 660, 148}},
        {1023, ControlKind::Button, "Del Point", {664, 124, 748, 148}},
        {1024, ControlKind::Button, "Move Point", {572, 152, 660, 176}},
        {0, ControlKind::GroupBox, "Cut", {568, 182, 752, 286}},
        {0, ControlKind::Static, "Seam", {576, 202, 620, 220}},
        {117, ControlKind::Edit, "", {624, 200, 690, 222}},
        {118, ControlKind::CheckBox, "Half", {696, 202, 748, 220}},
        {1032, ControlKind::RadioButton, "Vertical", {576, 228, 656, 246}, kGroup},
        {1031, ControlKind::RadioButton, "Horizontal", {658, 228, 750, 246}},
        {0, ControlKind::Static, "X", {576, 258, 588, 276}},
        {1033, ControlKind::Edit, "", {590, 256, 664, 278}},
        {0, ControlKind::Static, "Y", {668, 258, 680, 276}},
        {1034, ControlKind::Edit, "", {682, 256, 748, 278}},
        {1021, ControlKind::Button, "Buffer", {572, 292, 660, 316}},
        {20003, ControlKind::GroupBox, "Buffer (%s)", {568, 320, 752, 466}},
        {1006, ControlKind::Edit, "", {576, 340, 660, 362}},
    };
    // The two columns sit side by side in the Buffer box: the first spans x 576 to 660, the second
    // 664 to 748, and both run from y 368 to 432, inside the box that ends at 466.
    Radios(t, 576, 368, 84, {{1009, "Around"}, {1010, "Up"}, {1011, "Down"}});
    // Radios has just given 1012 the group style as the first of its column. Left that way, one
    // button in each column could be chosen at the same time. The entry is found by id, so the
    // position of the column in the list doesn't matter, but the loop must run after 1012 has been
    // added.
    Radios(t, 664, 368, 84, {{1012, "Right"}, {1013, "Left"}, {1014, "Special"}});
    // One radio group for all six directions: the second column continues the first.
    for (ControlTemplate& c : t.controls)
        if (c.id == 1012)
            c.style = platform::kStyleNone;
    // The platform ids are kept while the captions differ from them: IDOK reads Apply and IDCANCEL
    // reads Close. A handler has to go by the id, not by the caption.
    t.controls.push_back({platform::IDOK, ControlKind::DefButton, "Apply", {572, 476, 660, 500}});
    t.controls.push_back({platform::IDCANCEL, ControlKind::Button, "Close", {664, 476, 748, 500}});
    return t;
}

// The only dialog here with both a separate Apply button (4730) and an IDOK button that reads OK;
// in the other templates that have IDOK, its caption starts with Apply. It has no radio buttons,
// so the single assignment below is the complete list.
DialogTemplate BumpCutLines()
{
    DialogTemplate t;
    t.caption = "Bump / Cut Lines";
    t.rect = {0, 0, 640, 420};
    // The four upper buttons follow a step of 32 pixels (14, 46, 78, 110) with a height of 26, so
    // another one in the same column would start at 142. The two closing buttons are placed from
    // below, Cancel ending at 300 level with the grid.
    t.controls = {
        {4731, ControlKind::Grid, "cBumpLinesGrid", {14, 14, 500, 300}},
        {4726, ControlKind::Button, "Add", {514, 14, 626, 40}},
        {4727, ControlKind::Button, "Delete", {514, 46, 626, 72}},
        {4728, ControlKind::Button, "Show/Hide All", {514, 78, 626, 104}},
        {4730, ControlKind::Button, "Apply", {514, 110, 626, 136}},
        {platform::IDOK, ControlKind::DefButton, "OK", {514, 242, 626, 268}},
        {platform::IDCANCEL, ControlKind::Button, "Cancel", {514, 274, 626, 300}},
        {4732, ControlKind::GroupBox, "Vertical Cut Lines Marker OverCut (%s)", {14, 310, 340, 404}},
        {0, ControlKind::Static, "Upper side", {24, 332, 170, 350}},
        {4733, ControlKind::Edit, "", {24, 354, 170, 376}},
        {0, ControlKind::Static, "Down side", {184, 332, 330, 350}},
        {4734, ControlKind::Edit, "", {184, 354, 330, 376}},
        {4735, ControlKind::GroupBox, "Minimal Cut Lines Segment (%s)", {350, 310, 626, 404}},
        {4736, ControlKind::Edit, "", {360, 354, 500, 376}},
    };
    return t;
}

// Control ids are unique only within a dialog, apart from the 0 entries. For example 20002 is the
// Size Name label here, the original area label in EditPattern and the Quantity box in
// AllSizesInformation, so code shared between the dialogs must know which one it is serving.
DialogTemplate PieceInformation()
{
    DialogTemplate t;
    t.caption = "Piece Information";
    t.rect = {0, 0, 720, 560};
    // The group boxes for orientation, opposite piece, rotation, flip and buffer are listed
    // without their radio buttons, which are appended further down. Moving or resizing one of
    // these boxes therefore means changing the coordinates of the matching Radios call as well.
    t.controls = {
        {0, ControlKind::Static, "Style Name", {14, 14, 110, 32}},
        {4403, ControlKind::Static, "", {114, 14, 350, 32}},
        {20002, ControlKind::Static, "Size Name", {360, 14, 450, 32}},
        {1101, ControlKind::Static, "", {454, 14, 700, 32}},
        {0, ControlKind::Static, "Piece Name", {14, 42, 110, 60}},
        {1100, ControlKind::ComboBox, "", {114, 40, 350, 62}},
        {0, ControlKind::Static, "Code", {360, 42, 450, 60}},
        {1103, ControlKind::ComboBox, "", {454, 40, 700, 62}},
        {0, ControlKind::Static, "Descriptions", {14, 70, 110, 88}},
        {1104, ControlKind::Edit, "", {114, 68, 700, 90}},
        {0, ControlKind::GroupBox, "Block Sizes", {14, 98, 230, 150}},
        {0, ControlKind::Static, "X", {24, 120, 36, 138}},
        {4524, ControlKind::Edit, "", {40, 118, 120, 140}},
        {0, ControlKind::Static, "Y", {128, 120, 140, 138}},
        {4525, ControlKind::Edit, "", {144, 118, 224, 140}},
        {116, ControlKind::Static, "Quantity", {240, 104, 320, 122}},
        {1102, ControlKind::Edit, "", {240, 124, 320, 146}},
        {0, ControlKind::Static, "Plies", {330, 104, 400, 122}},
        {1120, ControlKind::Static, "", {330, 126, 400, 144}},
        {0, ControlKind::Static, "Remainders", {410, 104, 500, 122}},
        {1121, ControlKind::Static, "", {410, 126, 500, 144}},
        {1110, ControlKind::CheckBox, "Locked Piece", {520, 124, 700, 144}},
        {0, ControlKind::GroupBox, "Orientation", {14, 158, 170, 240}},
        {0, ControlKind::GroupBox, "Opposite Piece", {178, 158, 334, 240}},
        {20005, ControlKind::GroupBox, "On Marker Rotation Allowance", {342, 158, 530, 262}},
        {4115, ControlKind::GroupBox, "On Marker Flip Allowance", {538, 158, 706, 240}},
        {0, ControlKind::Static, "Max.Tilt (deg.)", {14, 272, 120, 290}},
        {4492, ControlKind::Edit, "", {124, 270, 200, 292}},
        {0, ControlKind::GroupBox, "Folding Allowance", {210, 266, 400, 316}},
        {1246, ControlKind::CheckBox, "Up/Down", {220, 286, 300, 306}},
        {1247, ControlKind::CheckBox, "Left/Right", {304, 286, 394, 306}},
        {0, ControlKind::GroupBox, "Buffer", {14, 324, 400, 440}},
        {142, ControlKind::Static, "Buffer size", {24, 344, 110, 362}},
        {1112, ControlKind::Edit, "", {114, 342, 190, 364}},
        {1124, ControlKind::Static, "(%s)", {194, 344, 290, 362}},
        {1118, ControlKind::Static, "Area", {410, 274, 470, 292}},
        {1119, ControlKind::Static, "", {474, 274, 580, 292}},
        {1122, ControlKind::Static, "(%s)", {584, 274, 700, 292}},
        {1123, ControlKind::Static, "Perimeter", {410, 298, 470, 316}},
        {1125, ControlKind::Static, "", {474, 298, 580, 316}},
        {1126, ControlKind::Static, "(%s)", {584, 298, 700, 316}},
        {0, ControlKind::Static, "Material", {410, 330, 566, 348}},
        {4467, ControlKind::ComboBox, "", {570, 328, 706, 350}},
        {0, ControlKind::Static, "Tool Number/Layer Name", {410, 358, 566, 376}},
        {4558, ControlKind::ComboBox, "", {570, 356, 706, 378}},
        {0, ControlKind::Static, "The Best Quality", {410, 386, 566, 404}},
        {4466, ControlKind::ComboBox, "", {570, 384, 706, 406}},
        {2096, ControlKind::Button, "Optimize Internals' Sequence", {14, 452, 260, 478}},
        {4591, ControlKind::CheckBox, "Report to File", {270, 454, 400, 474}},
        {3, ControlKind::Button, "Print", {410, 452, 500, 478}},
        {platform::IDOK, ControlKind::DefButton, "Apply", {520, 516, 610, 542}},
        {platform::IDCANCEL, ControlKind::Button, "Close", {616, 516, 706, 542}},
    };
    // Three buttons from y 176 end at 240, exactly the bottom of the Orientation and Opposite
    // Piece boxes, so a fourth would not fit without a taller box.
    Radios(t, 24, 176, 140, {{4111, "None"}, {4112, "Left"}, {4113, "Right"}});
    Radios(t, 188, 176, 140, {{4611, "None"}, {4612, "Up/Down"}, {4613, "Left/Right"}});
    // Ids don't follow the order on screen: 4-Way is 1108 and stands before Any, 1107. Subtracting
    // the first id gives 2 for Any although it is the fourth button, so map each id explicitly.
    // The four rows end at 176 + 3 * 22 + 20 = 262, which is why this box is taller than its
    // neighbours.
    Radios(t, 352, 176, 170, {{1105, "1-Way"}, {1106, "2-Way"}, {1108, "4-Way"}, {1107, "Any"}});
    Radios(t, 548, 176, 150, {{4631, "None"}, {4632, "Flip X"}, {4633, "Flip Y"}});
    // These directions use the same ids as in EditPattern, but there are five of them: Special
    // (1014) is not offered here.
    Radios(t, 24, 370, 128, {{1009, "Around (default)"}, {1010, "Up"}, {1011, "Down"}});
    Radios(t, 156, 370, 120, {{1012, "Right"}, {1013, "Left"}});
    // Joins the Right/Left column to the Around/Up/Down column, so that one direction out of five
    // can be chosen. The assignment replaces the whole style, which loses nothing because the
    // group flag is all that Radios sets.
    for (ControlTemplate& c : t.controls)
        if (c.id == 1012)
            c.style = platform::kStyleNone;
    return t;
}

// Each settings box has its own Apply button with its own id, and there is no IDOK control, only
// IDCANCEL as Close. A new setting thus needs an Apply id that is still free in this dialog.
DialogTemplate GlobalPieceInformation()
{
    DialogTemplate t;
    t.caption = "Global Piece Information";
    t.rect = {0, 0, 860, 600};
    // In both size rows the minimum comes first on screen but has the higher id in one of them:
    // 2080 is Min.size and 2079 is Max.size for descriptions, while 2085 and 2087 are in rising
    // order for internal text. Control 2095 is one string that heads the whole list box, so its
    // runs of spaces set the distance between the headings.
    t.controls = {
        {4468, ControlKind::CheckBox, "Settings for selected Pieces only", {14, 12, 300, 32}},
        {2090, ControlKind::CheckBox, "Settings for selected Size only", {310, 12, 600, 32}},
        // Buffer size
        {0, ControlKind::GroupBox, "Buffer size", {14, 40, 280, 150}},
        {4658, ControlKind::Static, "(%s)", {24, 60, 110, 78}},
        {2071, ControlKind::Edit, "", {114, 58, 190, 80}},
        {2072, ControlKind::Button, "Apply", {200, 58, 270, 82}},
        // Quantity
        {0, ControlKind::GroupBox, "Quantity", {14, 156, 280, 200}},
        {4012, ControlKind::Edit, "", {24, 172, 120, 194}},
        {4458, ControlKind::Button, "Apply", {200, 170, 270, 194}},
        // Rotation
        {0, ControlKind::GroupBox, "On Marker Rotation Allowance", {290, 40, 560, 150}},
        {2088, ControlKind::Button, "Apply", {480, 58, 550, 82}},
        // Flip
        {0, ControlKind::GroupBox, "On Marker Flip Allowance", {570, 40, 846, 150}},
        {2076, ControlKind::Button, "Apply", {766, 58, 836, 82}},
        // Tilt
        {0, ControlKind::GroupBox, "Max.Tilt (deg.)", {290, 156, 560, 200}},
        {4013, ControlKind::Edit, "", {300, 172, 400, 194}},
        {4469, ControlKind::Button, "Apply", {480, 170, 550, 194}},
        // Locked
        {0, ControlKind::GroupBox, "Locked Pieces", {570, 156, 846, 200}},
        {2073, ControlKind::CheckBox, "Locked", {580, 174, 700, 194}},
        {2074, ControlKind::Button, "Apply", {766, 170, 836, 194}},
        // Material, tool, best quality
        {0, ControlKind::GroupBox, "Material", {14, 206, 280, 250}},
        {4467, ControlKind::ComboBox, "", {24, 222, 190, 244}},
        {4020, ControlKind::Button, "Apply", {200, 220, 270, 244}},
        {0, ControlKind::GroupBox, "Tool Number/Layer Name", {290, 206, 560, 250}},
        {4558, ControlKind::ComboBox, "", {300, 222, 470, 244}},
        {2089, ControlKind::Button, "Apply", {480, 220, 550, 244}},
        {0, ControlKind::GroupBox, "The Best Quality", {570, 206, 846, 250}},
        {4466, ControlKind::ComboBox, "", {580, 222, 756, 244}},
        {4008, ControlKind::Button, "Apply", {766, 220, 836, 244}},
        // Descriptions
        {2077, ControlKind::GroupBox, "Adjust Descriptions (%s)", {14, 256, 420, 330}},
        {0, ControlKind::Static, "Min.size", {24, 276, 90, 294}},
        {2080, ControlKind::Edit, "", {94, 274, 160, 296}},
        {0, ControlKind::Static, "Max.size", {170, 276, 236, 294}},
        {2079, ControlKind::Edit, "", {240, 274, 306, 296}},
        {4428, ControlKind::CheckBox, "Description parallel to baseline", {24, 302, 300, 322}},
        {2078, ControlKind::Button, "Apply", {340, 300, 410, 324}},
        // Internal text
        {3081, ControlKind::GroupBox, "Internal Text (%s)", {430, 256, 846, 330}},
        {0, ControlKind::Static, "Min.size", {440, 276, 506, 294}},
        {2085, ControlKind::Edit, "", {510, 274, 576, 296}},
        {0, ControlKind::Static, "Max.size", {586, 276, 652, 294}},
        {2087, ControlKind::Edit, "", {656, 274, 722, 296}},
        {4427, ControlKind::CheckBox, "Set to default", {440, 302, 700, 322}},
        {2086, ControlKind::Button, "Apply", {766, 300, 836, 324}},
        // Name, code, description
        {0, ControlKind::GroupBox, "Piece name, Code, Descriptions", {14, 336, 846, 400}},
        {4011, ControlKind::ComboBox, "", {24, 354, 220, 376}},
        {4023, ControlKind::ComboBox, "", {230, 354, 420, 376}},
        {4024, ControlKind::Edit, "", {430, 354, 756, 376}},
        {4003, ControlKind::Button, "Apply", {766, 352, 836, 376}},
        // Scale
        {0, ControlKind::GroupBox, "Scale and Shrink by Factor", {14, 406, 420, 450}},
        {0, ControlKind::Static, "X", {24, 424, 36, 442}},
        {2099, ControlKind::Edit, "", {40, 422, 140, 444}},
        {0, ControlKind::Static, "Y", {150, 424, 162, 442}},
        {2097, ControlKind::Edit, "", {166, 422, 266, 444}},
        {2098, ControlKind::Button, "Apply", {340, 420, 410, 444}},
        {2096, ControlKind::Button, "Cutting sequence", {430, 420, 600, 444}},
        // The set list
        {2095, ControlKind::Static, "Set                 Net area (%s)  Weight", {14, 456, 600, 474}},
        {2091, ControlKind::ListBox, "", {14, 476, 600, 590}},
        {2094, ControlKind::Static, "Weight per %s", {610, 476, 760, 494}},
        {2092, ControlKind::Edit, "", {610, 498, 700, 520}},
        {2093, ControlKind::Button, "Re-Calc", {710, 496, 790, 520}},
        {platform::IDCANCEL, ControlKind::Button, "Close", {766, 562, 846, 588}},
    };
    Radios(t, 24, 82, 128, {{1009, "Around (default)"}, {1010, "Up"}, {1011, "Down"}});
    Radios(t, 156, 82, 60, {{1012, "Right"}, {1013, "Left"}});
    // Only 1012 has to be present by now. The columns added after this loop keep their group flag,
    // and the first of them, at 2081, ends the direction group.
    for (ControlTemplate& c : t.controls)
        if (c.id == 1012)
            c.style = platform::kStyleNone;
    // The width of 160 ends the column at x 460, short of the Apply button at 480. As in the piece
    // information dialog the last two ids are swapped: 2084 is 4-way and 2083 is Any.
    Radios(t, 300, 58, 160, {{2081, "1-way"}, {2082, "2-way"}, {2084, "4-way"}, {2083, "Any"}});
    Radios(t, 580, 58, 160, {{4640, "None"}, {4641, "Flip X"}, {4642, "Flip Y"}});
    return t;
}

// Several ids are shared with GlobalPieceInformation and keep their role, such as 4012 for the
// quantity and 4469 for applying the tilt. Others don't: 4013 is the tilt edit there but the
// static plies value here, where the tilt edit is 4025.
DialogTemplate AllSizesInformation()
{
    DialogTemplate t;
    t.caption = "All Sizes Information";
    t.rect = {0, 0, 760, 560};
    // Appends an Apply button of 70 by 24 pixels with its top left corner at (x, y). It holds t by
    // reference, so it may be defined before the list is filled, but it must be called only after
    // the assignment below, which would otherwise wipe out the buttons.
    const auto apply = [&t](int id, int x, int y) {
        t.controls.push_back({id, ControlKind::Button, "Apply", {x, y, x + 70, y + 24}});
    };
    t.controls = {
        {0, ControlKind::Static, "Style Name", {14, 14, 110, 32}},
        {4403, ControlKind::Static, "", {114, 14, 400, 32}},
        {0, ControlKind::GroupBox, "Piece Name, Code, Descriptions", {14, 40, 746, 100}},
        {4011, ControlKind::ComboBox, "", {24, 60, 200, 82}},
        {4023, ControlKind::ComboBox, "", {210, 60, 380, 82}},
        {4024, ControlKind::Edit, "", {390, 60, 656, 82}},
        {0, ControlKind::GroupBox, "Orientation", {14, 106, 180, 214}},
        {0, ControlKind::GroupBox, "Opposite Piece", {190, 106, 356, 214}},
        {0, ControlKind::GroupBox, "On Marker Rotation Allowance", {366, 106, 556, 240}},
        {0, ControlKind::GroupBox, "On Marker Flip Allowance", {566, 106, 746, 214}},
        {0, ControlKind::GroupBox, "Max.Tilt (deg.)", {14, 248, 180, 300}},
        {4025, ControlKind::Edit, "", {24, 268, 100, 290}},
        {0, ControlKind::GroupBox, "Folding Allowance", {190, 248, 356, 304}},
        {1246, ControlKind::CheckBox, "Up/Down", {200, 264, 285, 282}},
        {1247, ControlKind::CheckBox, "Left/Right", {200, 284, 285, 302}},
        {0, ControlKind::Static, "Plies", {366, 252, 420, 270}},
        {4013, ControlKind::Static, "", {424, 252, 470, 270}},
        {0, ControlKind::Static, "Remainders", {480, 252, 560, 270}},
        {4015, ControlKind::Static, "", {564, 252, 620, 270}},
        {20002, ControlKind::GroupBox, "Quantity", {366, 276, 556, 320}},
        {4012, ControlKind::Edit, "", {376, 292, 460, 314}},
        {0, ControlKind::GroupBox, "Locked pieces", {566, 276, 746, 320}},
        {4014, ControlKind::CheckBox, "Locked", {576, 294, 660, 314}},
        {0, ControlKind::GroupBox, "Buffer Size", {14, 310, 356, 420}},
        {4010, ControlKind::Edit, "", {24, 326, 100, 348}},
        {0, ControlKind::GroupBox, "Adjust Descriptions", {366, 326, 746, 400}},
        {0, ControlKind::Static, "Min. text size", {376, 344, 460, 362}},
        {2080, ControlKind::Edit, "", {464, 342, 530, 364}},
        {0, ControlKind::Static, "Max. text size", {540, 344, 626, 362}},
        {2079, ControlKind::Edit, "", {630, 342, 690, 364}},
        {4507, ControlKind::CheckBox, "Description parallel to baseline", {376, 370, 640, 390}},
        {0, ControlKind::Static, "Material", {14, 430, 168, 448}},
        {4467, ControlKind::ComboBox, "", {172, 428, 290, 450}},
        {0, ControlKind::Static, "Tool Number/Layer Name", {14, 458, 168, 476}},
        {4558, ControlKind::ComboBox, "", {172, 456, 290, 478}},
        {0, ControlKind::Static, "The best Quality name", {14, 486, 168, 504}},
        {4466, ControlKind::ComboBox, "", {172, 484, 290, 506}},
        {2096, ControlKind::Button, "Optimize Internals' Cutting Sequence", {380, 430, 640, 456}},
        {3, ControlKind::Button, "Print Report", {380, 516, 500, 542}},
        {platform::IDCANCEL, ControlKind::Button, "Close", {656, 516, 746, 542}},
    };
    // All these buttons read Apply, so only the rectangle shows which setting an id belongs to.
    // For example 4006 covers (104, 124) to (174, 148), inside Orientation, and 4001 at (276, 326)
    // lies in Buffer Size. The ids follow no order of position, so check the coordinates before
    // reusing or moving one.
    apply(4003, 666, 58);
    apply(4006, 104, 124);
    apply(4009, 280, 190);
    apply(4004, 476, 206);
    apply(4102, 666, 180);
    apply(4469, 106, 266);
    apply(4007, 286, 266);
    apply(4000, 476, 290);
    apply(4002, 666, 290);
    apply(4001, 276, 326);
    apply(4168, 666, 368);
    apply(4020, 300, 426);
    apply(2089, 300, 454);
    apply(4008, 300, 482);
    Radios(t, 24, 124, 76, {{4111, "None"}, {4112, "Left"}, {4113, "Right"}});
    // This column reaches x 290 while its Apply button, 4009, starts at 280. They don't collide
    // because the last radio button ends at y 188 and the button starts at 190; a fourth row would
    // cover it.
    Radios(t, 200, 124, 90, {{4611, "None"}, {4612, "Up/Down"}, {4613, "Left/Right"}});
    Radios(t, 376, 124, 100, {{4016, "1-Way"}, {4017, "2-Way"}, {4019, "4-Way"}, {4018, "Any"}});
    Radios(t, 576, 124, 80, {{4621, "None"}, {4622, "Flip X"}, {4623, "Flip Y"}});
    Radios(t, 24, 352, 128, {{1009, "Around (Default)"}, {1010, "Up"}, {1011, "Down"}});
    Radios(t, 156, 352, 100, {{1012, "Right"}, {1013, "Left"}});
    // The direction columns are the last ones added, so once 1012 loses its flag the group started
    // by 1009 runs on to the end of the list.
    for (ControlTemplate& c : t.controls)
        if (c.id == 1012)
            c.style = platform::kStyleNone;
    return t;
}

// The left half describes what to look for and the right half what to put in its place. The
// choices that leave a parameter open mirror each other: All on the Current side, No Change on the
// New side. Each of the nine radio columns below stays a group of its own, so no flag is cleared
// here.
DialogTemplate GlobalChange()
{
    DialogTemplate t;
    t.caption = "Global Change Internal Parameters";
    t.rect = {0, 0, 720, 644};
    t.controls = {
        {0, ControlKind::GroupBox, "Pieces", {14, 10, 230, 94}},
        {0, ControlKind::GroupBox, "Internals Types", {240, 10, 470, 160}},
        {0, ControlKind::GroupBox, "Notches", {480, 10, 706, 94}},
        {0, ControlKind::GroupBox, "Current", {14, 166, 356, 522}},
        {0, ControlKind::GroupBox, "New", {366, 166, 706, 522}},
        {4574, ControlKind::ComboBox, "", {24, 496, 200, 518}},
        {4590, ControlKind::CheckBox, "All", {210, 498, 300, 516}},
        {4575, ControlKind::ComboBox, "", {376, 496, 552, 518}},
        {4591, ControlKind::CheckBox, "No Change", {562, 498, 680, 516}},
        {4346, ControlKind::GroupBox, "Internals Sizes (%s)", {14, 528, 356, 594}},
        {4351, ControlKind::CheckBox, "Set", {24, 544, 70, 562}},
        {0, ControlKind::Static, "Depth/Radius", {76, 544, 160, 562}},
        {4347, ControlKind::Edit, "", {164, 542, 230, 564}},
        {0, ControlKind::Static, "Width", {240, 544, 280, 562}},
        {4349, ControlKind::Edit, "", {284, 542, 346, 564}},
        {0, ControlKind::GroupBox, "Notches Angles", {366, 526, 520, 592}},
        {4352, ControlKind::CheckBox, "Set", {376, 544, 424, 562}},
        {4704, ControlKind::Edit, "", {428, 542, 510, 564}},
        {platform::IDOK,
         ControlKind::DefButton,
         "Apply  -  the left parameters will be replaced by the right ones",
         {14, 604, 430, 630}},
        {platform::IDCANCEL, ControlKind::Button, "Close", {616, 604, 706, 630}},
    };
    Radios(t, 24, 28, 200, {{4416, "All"}, {4417, "All Sizes of Current"}, {4418, "Selected only"}});
    Radios(t, 250, 28, 210,
           {{4305, "Notches"},
            {4306, "Buttons"},
            {4308, "Dart Pivot Point"},
            {4307, "Lines and Arcs"},
            {4309, "Circles"},
            {4310, "Contours"}});
    // The ids have gaps because 4347, 4349, 4351 and 4352 belong to edits and check boxes of this
    // same dialog. A test for the range 4348 to 4353 would catch those controls too.
    Radios(t, 490, 28, 200, {{4348, "External."}, {4350, "Internal."}, {4353, "All"}});
    // Nine rows from y 184 end at 380, which leaves 10 pixels before the cutting order column that
    // starts at 390 under the same x.
    Radios(t, 24, 184, 150,
           {{4311, "Draw"},
            {4312, "Cut"},
            {4314, "Drill"},
            {4315, "Aux.Drill"},
            {4313, "Punch"},
            {4317, "Quality"},
            {4318, "Sew"},
            {4316, "None"},
            {4319, "All"}});
    Radios(t, 180, 184, 80,
           {{4329, "T"}, {4330, "V"}, {4331, "I"}, {4332, "L"}, {4333, "U"}, {4334, "Box"}, {4335, "All"}});
    Radios(t, 24, 390, 300,
           {{4581, "Cut before the piece"},
            {4582, "Cut with the piece"},
            {4583, "Cut after the piece"},
            {4584, "All"}});
    // Each id is the matching Current id plus 9: Draw 4311 becomes 4320, Quality 4317 becomes
    // 4326, and All 4319 pairs with No Change 4328. Keep the two columns in the same order so that
    // opposite rows correspond.
    Radios(t, 376, 184, 150,
           {{4320, "Draw"},
            {4321, "Cut"},
            {4323, "Drill"},
            {4324, "Aux.Drill"},
            {4322, "Punch"},
            {4326, "Quality"},
            {4327, "Sew"},
            {4325, "None"},
            {4328, "No Change"}});
    // The six shapes are the Current ids plus 7, T 4329 to 4336 and Box 4334 to 4341. The offset
    // stops there: All is 4335, but 4342 is Convert to Line, and No Change is 4345. The
    // conversions exist only on this side.
    Radios(t, 532, 184, 170,
           {{4336, "T"},
            {4337, "V"},
            {4338, "I"},
            {4339, "L"},
            {4340, "U"},
            {4341, "Box"},
            {4342, "Convert to Line"},
            {4343, "Convert to Circle"},
            {4344, "Convert to Button"},
            {4345, "No Change"}});
    // Here the New ids are lower than the Current ones by 4, for instance 4581 against 4577. The
    // column starts at 408, not at 390 as on the left, because the ten shape rows beside it run
    // down to 402; its own last row ends at 494, just above the combo box at 496.
    Radios(t, 376, 408, 150,
           {{4577, "Cut before the piece"},
            {4578, "Cut with the piece"},
            {4579, "Cut after the piece"},
            {4580, "No Change"}});
    return t;
}

// The grid has the same 600 by 220 rectangle as the dialog and is its only control, so the two
// sizes must be changed together. The style lets several rows be selected at once.
DialogTemplate PieceList()
{
    DialogTemplate t;
    t.caption = "Piece List";
    t.rect = {0, 0, 600, 220};
    t.controls = {{4705, ControlKind::Grid, "CPiecListGrid", {0, 0, 600, 220}, platform::kStyleMultiSelect}};
    return t;
}

}  // namespace

// The one function here visible outside this source; the builders have internal linkage and are
// reached only through it. Each call builds all templates anew and hands them to m.
void AddLaymorPieceDialogs(platform::ResourceModule& m)
{
    // This dialog is registered under a text name, the others under numbers. A lookup has to use
    // the same kind of key and the same value as given here.
    m.AddDialog("EDIT_PATTERN", EditPattern());
    m.AddDialog(412, BumpCutLines());
    m.AddDialog(361, PieceInformation());
    m.AddDialog(362, AllSizesInformation());
    m.AddDialog(367, GlobalPieceInformation());
    m.AddDialog(369, GlobalChange());
    m.AddDialog(384, PieceList());
    // Static storage keeps the table alive after the function returns. The array is passed without
    // a separate count, so a row can be added without further changes. In 61268 two adjacent
    // literals join into one text, and the space after <Both> at the end of the first keeps the
    // words apart.
    static const platform::StringRow kStrings[] = {
        {61226, "Piece Name"},
        {61237, "The Piece with <Both> attribute does have an Odd quantity. \nContinue anyway ?"},
        {61268, "The Piece with <Right/Left> attribute and with an Even quantity does have no <Both> "
                "attribute.\nContinue anyway ?"},
        {61346, "Quantity"},
        {61352, "Size"},
        {61385, "Coordinate"},
        {61386, "Line Direction"},
        {61387, "Hide"},
        {61388, "Cut"},
        {61389, "No Bump"},
        {61394, "Vertical"},
        {61395, "Horizontal"},
        {61408, "Attributes"},
    };
    m.AddStrings(kStrings);
}
