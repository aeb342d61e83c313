// Templates of the dialogs on a piece's internals: Edit Notch 365, Edit Button 366, the
// Internals dialog 364, the internal text dialog 385 and "HOLES" (holes and internal
// contours).
#include <utility>
#include <vector>

#include "resources/laymor_res/laymor_res.h"

using platform::ControlKind;
using platform::ControlTemplate;
using platform::DialogTemplate;

namespace {

// A radio button; one that follows another kind of control starts a group.
void Radio(DialogTemplate& t, int id, const char* text, int x, int y, int w = 110)
{
    // Looks at the control pushed last, so the order of the calls decides the grouping, and two
    // sets in a row need another kind of control between them or they merge into one. The test for
    // an empty list comes first because back() on an empty vector is undefined.
    const bool first = t.controls.empty() || t.controls.back().kind != ControlKind::RadioButton;
    // The height is fixed at 20 and w is a width, turned here into the right edge: x 170 with the
    // default 110 gives 170 to 280.
    t.controls.push_back({id,
                          ControlKind::RadioButton,
                          text,
                          {x, y, x + w, y + 20},
                          first ? platform::kStyleGroup : platform::kStyleNone});
}

// Edit Notch (365) and Edit Button (366): the button template has no kinds, no punch, no
// relative angle, no width and no "Together with the external contour".
DialogTemplate EditNotch(bool button)
{
    // button selects one of two layouts from the same code. Controls common to both keep their
    // numbers and places, and what one lacks leaves a gap, so the rest need not be moved.
    DialogTemplate t;
    t.caption = button ? "Edit Button" : "Edit Notch";
    t.rect = {0, 0, 540, 400};
    // c is the same list that Radio appends to through t, so direct pushes and Radio calls can be
    // mixed and land in the order written.
    auto& c = t.controls;
    if (!button) {
        c.push_back({4301, ControlKind::GroupBox, "Notch type", {10, 8, 150, 176}});
        // The numbers have gaps: 4127, 4128 and 4130 to 4132 belong to other controls of this
        // dialog. The kind must be found by comparing numbers, not by subtracting 4124.
        const std::pair<int, const char*> kinds[] = {{4124, "T"}, {4125, "V"}, {4126, "I (Slit)"},
                                                     {4129, "L"}, {4133, "U"}, {4134, "Box"}};
        // The 6 is the length of the table and must change with it: too small drops the last
        // kinds, too large reads past the end. The rows run from y 28 to 148, and the last one
        // ends at 168, inside the box that closes at 176.
        for (int i = 0; i < 6; ++i)
            Radio(t, kinds[i].first, kinds[i].second, 20, 28 + i * 24);
    }
    c.push_back({4302, ControlKind::GroupBox, "Mode", {160, 8, 300, 176}});
    // Draw follows a group box and so starts the set; the calls up to None continue it, whichever
    // branches are taken.
    Radio(t, 4304, "Draw", 170, 28);
    Radio(t, 4305, "Cut", 170, 52);
    if (!button)
        Radio(t, 4306, "Punch", 170, 76);
    // Drill takes the place that Punch has for a notch, at y 76; the two are not in the same
    // template. None stays at 148 in both, which leaves free rows above it.
    if (button) {
        Radio(t, 4308, "Drill", 170, 76);
        Radio(t, 4310, "Aux Drill", 170, 100);
    }
    Radio(t, 4567, "None", 170, 148);
    if (!button) {
        c.push_back({4287, ControlKind::Static, "Relative Angle (deg.)", {310, 10, 460, 28}});
        // The angle is preset to 0, whereas the measures below start empty and have to be filled
        // in.
        c.push_back({3003, ControlKind::Edit, "0", {310, 30, 400, 52}});
    }
    // One pair of controls serves both layouts: 4128 holds a depth for a notch and a radius for a
    // button. Code that reads it has to know which dialog is open. The %s is filled in at run
    // time.
    c.push_back({4127, ControlKind::Static, button ? "Radius (%s)" : "Depth (%s)", {310, 58, 460, 76}});
    c.push_back({4128, ControlKind::Edit, "", {310, 78, 400, 100}});
    if (!button) {
        c.push_back({4130, ControlKind::Static, "Width (%s)", {310, 106, 460, 124}});
        c.push_back({4131, ControlKind::Edit, "", {310, 126, 400, 148}});
    }
    c.push_back({4294, ControlKind::GroupBox, "Operation Stop", {10, 184, 272, 270}});
    Radio(t, 4552, "No Stop", 20, 202, 250);
    Radio(t, 4553, "Stop with Confirmation (Ctrl+Alt+W)", 20, 224, 250);
    Radio(t, 4554, "Stop", 20, 246, 250);
    c.push_back({0, ControlKind::GroupBox, "Cutting time", {280, 184, 530, 270}});
    // On screen the order is before, together, after, but the numbers are 4556, 4555, 4557. In the
    // button layout the middle row stays blank and 4555 does not exist, so a lookup of it there
    // finds nothing.
    Radio(t, 4556, "Before the external contour", 290, 202, 236);
    if (!button)
        Radio(t, 4555, "Together with the external contour", 290, 224, 236);
    Radio(t, 4557, "After the external contour", 290, 246, 236);
    c.push_back({4300, ControlKind::Static, "Stripe Adjust Number", {10, 280, 150, 298}});
    c.push_back({4132, ControlKind::Edit, "0", {150, 278, 200, 300}});
    // No box frames these four. The edit field just before them is what makes Regular start a new
    // set; without a control there they would join the cutting times, and choosing a flip would
    // clear the time.
    Radio(t, 4559, "Regular", 10, 306, 100);
    Radio(t, 4560, "Flipped X", 110, 306, 100);
    Radio(t, 4561, "Flipped Y", 210, 306, 100);
    Radio(t, 4562, "Flipped XY", 310, 306, 100);
    c.push_back({0, ControlKind::Static, "Tool number/Layer Name", {10, 336, 166, 354}});
    c.push_back({4558, ControlKind::ComboBox, "", {170, 334, 300, 356}});
    c.push_back({platform::IDOK, ControlKind::DefButton, "OK", {310, 366, 370, 392}});
    c.push_back({platform::IDCANCEL, ControlKind::Button, "Cancel", {376, 366, 436, 392}});
    c.push_back({3000, ControlKind::Button, "Delete", {10, 366, 80, 392}});
    return t;
}

// The Internals dialog (364).
DialogTemplate Internals()
{
    // Brings the kinds, modes, stops and times of an internal into one window, with a drawing area
    // on the right. Its numbers are largely its own; the four flip buttons and the tool field 4558
    // are shared with the notch and button dialogs.
    DialogTemplate t;
    t.caption = "Internals";
    t.rect = {0, 0, 760, 545};
    auto& c = t.controls;
    c.push_back({0, ControlKind::GroupBox, "Type", {10, 8, 150, 340}});
    // The numbers run without a gap from 4367 to 4379 in the order shown, so a row inserted in the
    // middle needs care where the kind is taken as an offset. T, V, I, L, U and Box have other
    // numbers here than in Edit Notch.
    const std::pair<int, const char*> kinds[] = {{4367, "Button"}, {4368, "Line"},    {4369, "Arc"},
                                                 {4370, "Circle"}, {4371, "Contour"}, {4372, "Dart's point"},
                                                 {4373, "Pleat"},  {4374, "T"},       {4375, "V"},
                                                 {4376, "I"},      {4377, "L"},       {4378, "U"},
                                                 {4379, "Box"}};
    // 13 is the length of the table. With a step of 23 the last row starts at 26 + 12 * 23 = 302
    // and ends at 322, inside the box that closes at 340.
    for (int i = 0; i < 13; ++i)
        Radio(t, kinds[i].first, kinds[i].second, 20, 26 + i * 23);
    c.push_back({0, ControlKind::GroupBox, "Mode", {160, 8, 290, 210}});
    const std::pair<int, const char*> modes[] = {{4359, "Draw"},      {4360, "Cut"},   {4361, "Drill"},
                                                 {4362, "Aux.Drill"}, {4363, "Punch"}, {4364, "Quality"},
                                                 {4365, "Sew"},       {4366, "None"}};
    // 8 is the length of the table; None, the last row, starts at 26 + 7 * 22 = 180. The numbers
    // 4359 to 4366 lie just below those of the types.
    for (int i = 0; i < 8; ++i)
        Radio(t, modes[i].first, modes[i].second, 170, 26 + i * 22);
    c.push_back({4386, ControlKind::Static, "Stripe Adjust Number", {160, 218, 290, 236}});
    c.push_back({4387, ControlKind::Edit, "0", {160, 238, 220, 260}});
    // The edit field before this button separates the flips from the modes; moving it elsewhere
    // would join the two sets into one.
    Radio(t, 4559, "Regular", 160, 266);
    Radio(t, 4560, "Flipped X", 160, 288);
    Radio(t, 4561, "Flipped Y", 160, 310);
    Radio(t, 4562, "Flipped XY", 160, 332);
    c.push_back({4380, ControlKind::GroupBox, "Operation Stop", {10, 358, 290, 440}});
    Radio(t, 4381, "No Stop", 20, 374, 260);
    Radio(t, 4382, "Stop with Confirmation", 20, 395, 260);
    // 4384 follows 4382, so the three stops are not a closed range of numbers.
    Radio(t, 4384, "Stop", 20, 416, 260);
    c.push_back({0, ControlKind::GroupBox, "Cutting time", {10, 446, 290, 538}});
    Radio(t, 4549, "Before the external contour", 20, 464, 260);
    Radio(t, 4550, "Together with the external contour", 20, 488, 260);
    Radio(t, 4551, "After the external contour", 20, 512, 260);
    c.push_back({4357, ControlKind::Static, "", {300, 10, 420, 28}});
    // One field stands for several measures, as its caption lists; which one it holds depends on
    // the type of the internal. The same goes for the width or arc length in 4392.
    c.push_back({4389, ControlKind::Static, "Length/Depth/Radius/Perimeter", {300, 32, 500, 50}});
    c.push_back({4390, ControlKind::Edit, "", {300, 52, 400, 74}});
    c.push_back({4391, ControlKind::Static, "Width/Arc's length", {300, 80, 500, 98}});
    c.push_back({4392, ControlKind::Edit, "", {300, 100, 400, 122}});
    c.push_back({0, ControlKind::Static, "Tool Number/Layer Name", {510, 32, 750, 50}});
    c.push_back({4558, ControlKind::ComboBox, "", {510, 52, 650, 74}});
    c.push_back({4395, ControlKind::CheckBox, "Show numbers", {510, 100, 650, 120}});
    // The owner-draw style leaves the painting to the code behind the dialog, so the template
    // reserves the area and shows nothing in it by itself. Holes uses the same number for its
    // drawing area.
    c.push_back({4388, ControlKind::Frame, "", {300, 130, 750, 440}, platform::kStyleOwnerDraw});
    c.push_back({0, ControlKind::GroupBox, "Sequence", {300, 446, 520, 512}});
    c.push_back({4394, ControlKind::Edit, "", {310, 470, 350, 492}});
    // The small numbers are local commands. 3, 4, 7 and 9 mean the same in Holes, but 5 and 8 do
    // not: here they are Inverse and Sort, there Contours and Holes. A handler shared by both
    // dialogs would mix these up.
    c.push_back({7, ControlKind::Button, "Set", {354, 468, 392, 494}});
    c.push_back({8, ControlKind::Button, "Sort", {396, 468, 440, 494}});
    c.push_back({6, ControlKind::Button, "Forward", {444, 468, 516, 494}});
    c.push_back({9, ControlKind::Button, "<<", {530, 450, 570, 476}});
    c.push_back({4, ControlKind::Button, ">>", {574, 450, 614, 476}});
    c.push_back({5, ControlKind::Button, "Inverse", {620, 450, 686, 476}});
    c.push_back({3, ControlKind::Button, "Delete", {690, 450, 750, 476}});
    c.push_back({4393, ControlKind::Button, "Apply", {620, 482, 686, 508}});
    // There is no OK button and no default button. Apply is an ordinary command, and Close carries
    // IDCANCEL, so closing is reported in the same way as a cancel.
    c.push_back({platform::IDCANCEL, ControlKind::Button, "Close", {690, 482, 750, 508}});
    return t;
}

// The internal text dialog (385).
DialogTemplate InternalText()
{
    // The drawing area fills the left side, the fields and commands the right. 4126, 4127, 4130
    // and 4134 occur in Edit Notch as well with other meanings: 4126 is the font size here and the
    // slit notch there.
    DialogTemplate t;
    t.caption = "Internal text";
    t.rect = {0, 0, 720, 470};
    auto& c = t.controls;
    c.push_back({0, ControlKind::GroupBox, "Text Editor", {10, 8, 710, 60}});
    c.push_back({2700, ControlKind::Edit, "", {20, 28, 700, 50}});
    c.push_back({4130, ControlKind::Frame, "", {10, 70, 500, 460}, platform::kStyleOwnerDraw});
    c.push_back({0, ControlKind::Static, "Size of font ", {510, 72, 620, 90}});
    c.push_back({4126, ControlKind::Edit, "", {620, 70, 710, 92}});
    c.push_back({0, ControlKind::Static, "Base angle", {510, 100, 620, 118}});
    c.push_back({4127, ControlKind::Edit, "", {620, 98, 710, 120}});
    c.push_back({0, ControlKind::Static, "X position", {510, 128, 620, 146}});
    c.push_back({4711, ControlKind::Edit, "", {620, 126, 710, 148}});
    c.push_back({0, ControlKind::Static, "Y position", {510, 156, 620, 174}});
    c.push_back({4712, ControlKind::Edit, "", {620, 154, 710, 176}});
    c.push_back({4134, ControlKind::CheckBox, "Quality text", {510, 186, 710, 206}});
    c.push_back({4157, ControlKind::CheckBox, "Apply to all sizes", {510, 210, 710, 230}});
    c.push_back({4706, ControlKind::Button, "Add", {510, 244, 600, 270}});
    c.push_back({4708, ControlKind::Button, "Remove", {606, 244, 710, 270}});
    // Remove All is 4707 and Remove 4708, the reverse of their order on screen; swapping them by
    // mistake would turn a single removal into a full one.
    c.push_back({4707, ControlKind::Button, "Remove All", {510, 276, 710, 302}});
    c.push_back({platform::IDOK, ControlKind::DefButton, "OK", {510, 400, 600, 426}});
    c.push_back({platform::IDCANCEL, ControlKind::Button, "Cancel", {606, 400, 710, 426}});
    return t;
}

// Holes and Internal Contours ("HOLES").
DialogTemplate Holes()
{
    // Holds the drawing on the left and the data and commands for the contours on the right. It
    // reuses numbers of the Internals dialog, partly for other kinds of control: 4371 is a radio
    // button there and a static text here.
    DialogTemplate t;
    t.caption = "Holes and Internal Contours";
    t.rect = {0, 0, 720, 470};
    auto& c = t.controls;
    c.push_back({4388, ControlKind::Frame, "", {10, 10, 450, 460}, platform::kStyleOwnerDraw});
    c.push_back({4400, ControlKind::Static, "Hole", {460, 10, 506, 28}});
    c.push_back({4371, ControlKind::Static, "Contour", {508, 10, 570, 28}});
    c.push_back({4399, ControlKind::CheckBox, "Closed contour", {574, 10, 710, 28}});
    // 4393 is Apply in the Internals dialog and changes the type here, so its handling cannot be
    // shared.
    c.push_back({4393, ControlKind::Button, "Change type", {460, 34, 580, 60}});
    c.push_back({3, ControlKind::Button, "Delete", {586, 34, 710, 60}});
    c.push_back({10, ControlKind::Button, "Cut order...", {460, 64, 580, 90}});
    c.push_back({0, ControlKind::Static, "Area", {460, 98, 540, 116}});
    c.push_back({4397, ControlKind::Static, "0", {540, 98, 630, 116}});
    // The whole text is a place for a unit, filled in at run time. Area and perimeter have
    // separate labels, 4358 and 4357, so each can show its own.
    c.push_back({4358, ControlKind::Static, "%s", {630, 98, 710, 116}});
    c.push_back({0, ControlKind::Static, "Perimeter", {460, 120, 540, 138}});
    c.push_back({4398, ControlKind::Static, "0", {540, 120, 630, 138}});
    c.push_back({4357, ControlKind::Static, "%s", {630, 120, 710, 138}});
    c.push_back({0, ControlKind::GroupBox, "Area Limits", {460, 144, 710, 200}});
    c.push_back({0, ControlKind::Static, "Min", {470, 164, 500, 182}});
    c.push_back({4402, ControlKind::Edit, "", {500, 162, 590, 184}});
    c.push_back({0, ControlKind::Static, "Max", {596, 164, 626, 182}});
    c.push_back({4403, ControlKind::Edit, "", {626, 162, 704, 184}});
    c.push_back({0, ControlKind::GroupBox, "Global Set", {460, 204, 710, 250}});
    // These two buttons are commands, not a lasting choice: they are push buttons and keep no
    // state of their own, unlike a pair of radio buttons.
    c.push_back({5, ControlKind::Button, "Contours", {470, 220, 580, 244}});
    c.push_back({8, ControlKind::Button, "Holes", {590, 220, 700, 244}});
    c.push_back({4395, ControlKind::CheckBox, "Show sequence numbers", {460, 256, 710, 276}});
    c.push_back({9, ControlKind::Button, "<<", {460, 282, 520, 306}});
    c.push_back({4, ControlKind::Button, ">>", {526, 282, 586, 306}});
    c.push_back({0, ControlKind::GroupBox, "Sequence", {460, 312, 710, 358}});
    c.push_back({4394, ControlKind::Edit, "", {470, 328, 540, 350}});
    c.push_back({7, ControlKind::Button, "Set", {550, 326, 620, 352}});
    c.push_back({0, ControlKind::GroupBox, "Hole Level", {460, 362, 710, 420}});
    c.push_back({0, ControlKind::Static, "Current", {470, 380, 520, 398}});
    // The level shown starts at 1, so a level counted from 0 in code needs one added before it is
    // shown.
    c.push_back({4404, ControlKind::Static, "1", {522, 380, 544, 398}});
    c.push_back({4405, ControlKind::Button, "Prev.Level", {548, 376, 626, 400}});
    c.push_back({4406, ControlKind::Button, "Next Level", {628, 376, 708, 400}});
    c.push_back({platform::IDOK, ControlKind::DefButton, "OK", {520, 430, 610, 456}});
    c.push_back({platform::IDCANCEL, ControlKind::Button, "Cancel", {616, 430, 706, 456}});
    return t;
}

}  // namespace

void AddLaymorInternalsDialogs(platform::ResourceModule& m)
{
    // The same function gives both dialogs, and the flag must agree with the number: false for the
    // notch, 365, and true for the button, 366. The last dialog below is registered by name and
    // has no number.
    m.AddDialog(365, EditNotch(false));
    m.AddDialog(366, EditNotch(true));
    m.AddDialog(364, Internals());
    m.AddDialog(385, InternalText());
    m.AddDialog("HOLES", Holes());
}
