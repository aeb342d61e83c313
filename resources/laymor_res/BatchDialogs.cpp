// Templates and texts of batch runs, the CAD import, rotation, the nesting set-up and the
// preferences: BATCH, BATCHCHECK, ROTATE, AUTONEST_SETUP and the pages 142 to 145.
#include <utility>
#include <vector>

#include "resources/laymor_res/laymor_res.h"

using platform::ControlKind;
using platform::DialogTemplate;

namespace {

// The rectangles hold left, top, right and bottom edges, so moving a control means changing two
// values per direction. Numbers are local to the template: 4347 is the file name here and the
// notch depth on the Options page, and 4349 is a button here but an edit box there.
DialogTemplate Batch()
{
    DialogTemplate t;
    t.caption = "Batch";
    t.rect = {0, 0, 460, 250};
    // The two boxes are built alike, a name field with Browse and View beside it, but their
    // numbers follow no common offset: 4347, 4354 and 4356 for the file, 4348, 4355 and 4349 for
    // the messages. A group box is a control beside the others, not their parent, so moving it
    // leaves its contents where they are.
    t.controls = {
        {0, ControlKind::GroupBox, "File", {10, 8, 450, 80}},
        {4347, ControlKind::Edit, "", {20, 30, 270, 52}},
        {4354, ControlKind::Button, "Browse...", {280, 28, 360, 54}},
        {4356, ControlKind::Button, "View...", {366, 28, 440, 54}},
        {0, ControlKind::GroupBox, "Messages", {10, 88, 450, 160}},
        {4348, ControlKind::Edit, "", {20, 110, 270, 132}},
        {4355, ControlKind::Button, "Browse...", {280, 108, 360, 134}},
        {4349, ControlKind::Button, "View...", {366, 108, 440, 134}},
        {4350, ControlKind::Button, "Import Setup...", {10, 176, 150, 202}},
        {platform::IDOK, ControlKind::DefButton, "OK", {276, 212, 356, 238}},
        {platform::IDCANCEL, ControlKind::Button, "Cancel", {366, 212, 446, 238}},
    };
    return t;
}

// The list takes the full width, with the buttons below it. Close is the default button and
// carries IDCANCEL, so confirming and cancelling lead to the same command; code for this dialog
// should not wait for an IDOK.
DialogTemplate BatchCheck()
{
    DialogTemplate t;
    t.caption = "Batch messages";
    t.rect = {0, 0, 560, 380};
    t.controls = {
        {4353, ControlKind::ListBox, "", {10, 10, 550, 330}},
        {4351, ControlKind::Button, "Delete", {10, 342, 100, 368}},
        {4352, ControlKind::Button, "Print", {110, 342, 200, 368}},
        {platform::IDCANCEL, ControlKind::DefButton, "Close", {460, 342, 550, 368}},
    };
    return t;
}

// Left and Right have numbers of their own and there is no OK button, so turning and closing are
// separate commands. The direction comes from the button pressed, the amount from the edit box
// 1800, which starts empty.
DialogTemplate Rotate()
{
    DialogTemplate t;
    t.caption = "Rotation By Angle";
    t.rect = {0, 0, 330, 210};
    // The four radio buttons that choose what is turned stand in a row with the numbers 4650 to
    // 4653, in the order shown, so the choice can be read as an offset from 4650. No button is
    // preset by the template.
    t.controls = {
        {0, ControlKind::Static, "Angle (deg.)", {12, 16, 110, 34}},
        {1800, ControlKind::Edit, "", {116, 14, 200, 36}},
        {1801, ControlKind::Button, "Left", {212, 12, 316, 38}},
        {1802, ControlKind::Button, "Right", {212, 44, 316, 70}},
        {4650, ControlKind::RadioButton, "Piece on Marker", {12, 56, 200, 76}},
        {4651, ControlKind::RadioButton, "Basic Piece(s)", {12, 82, 200, 102}},
        {4652, ControlKind::RadioButton, "All Sizes of selected Piece(s)", {12, 108, 316, 128}},
        {4653, ControlKind::RadioButton, "All Pieces", {12, 134, 200, 154}},
        {platform::IDCANCEL, ControlKind::DefButton, "Close", {236, 172, 316, 198}},
    };
    return t;
}

// The choice of algorithm is one set of three radio buttons, 4474, 4475 and 4476, although other
// controls stand between them in the list. None of them is given the group style here, since a
// group start on 4475 or 4476 would split the set and let two algorithms be chosen at once.
DialogTemplate AutoNestSetup()
{
    DialogTemplate t;
    t.caption = "Automatic Nesting Setup";
    t.rect = {0, 0, 520, 250};
    // The place on screen, not the order of the list, shows what belongs together: 4476 is listed
    // after the options but lies at y 30 to 50, inside the Algorithm box that ends at 110. The
    // label 4594 is empty and numbered, so its text can be set at run time.
    t.controls = {
        {4565, ControlKind::GroupBox, "Algorithm", {10, 8, 510, 110}},
        {4474, ControlKind::RadioButton, "Standard", {20, 30, 160, 50}},
        {4472, ControlKind::CheckBox, "Quick", {160, 30, 240, 50}},
        {4475, ControlKind::RadioButton, "Zedu++", {20, 56, 160, 76}},
        {4566, ControlKind::GroupBox, "Options", {10, 118, 510, 206}},
        {4470, ControlKind::CheckBox, "Nesting according to Bundles", {20, 136, 244, 156}},
        {4471, ControlKind::CheckBox, "Unify Orientation within Bundles", {20, 158, 244, 178}},
        {4473, ControlKind::CheckBox, "Unlimited Marker Length", {20, 180, 244, 200}},
        {4476, ControlKind::RadioButton, "External Nesting", {270, 30, 500, 50}},
        {4562, ControlKind::Static, "Efficiency", {270, 60, 380, 78}},
        {4561, ControlKind::Edit, "", {390, 58, 500, 80}},
        {4563, ControlKind::Static, "Time limit (min.)", {270, 88, 380, 106}},
        {4564, ControlKind::Edit, "", {390, 86, 500, 108}},
        {4593, ControlKind::Button, "...", {270, 118, 310, 142}},
        {4594, ControlKind::Static, "", {316, 120, 510, 140}},
        {platform::IDOK, ControlKind::DefButton, "OK", {80, 216, 160, 242}},
        {platform::IDCANCEL, ControlKind::Button, "Cancel", {170, 216, 250, 242}},
    };
    return t;
}

// One of four preference pages of the same size, 440 by 300. Its check boxes are laid out in a
// loop, where the other pages place their controls by hand.
DialogTemplate StatusPage()
{
    DialogTemplate t;
    t.caption = "Status Line";
    t.rect = {0, 0, 440, 300};
    // Makes the template a page inside another window and not a window of its own; the four
    // templates numbered 142 to 145 set it, the dialogs registered by name do not.
    t.child = true;
    // The order is that on screen and differs from the numbers: 4517 comes first, 4518 last, and
    // 4521 stands before 4520. Code that goes through the boxes by number meets them in another
    // order than the user sees.
    const std::pair<int, const char*> boxes[] = {{4517, "File name (for printing only)"},
                                                 {4514, "Time of the last/current AutoNesting"},
                                                 {4515, "Total no. of Pieces requested"},
                                                 {4516, "No.of Pieces placed on Marker"},
                                                 {4519, "No.of Pieces placed with intersections"},
                                                 {4521, "Efficiency"},
                                                 {4520, "No.of Plies"},
                                                 {4522, "Marker width"},
                                                 {4523, "Current Marker length"},
                                                 {4524, "Total area"},
                                                 {4525, "Total cutting length"},
                                                 {4518, "Current date (for printing only)"}};
    // Each box is 20 high and the step is 22, which leaves a gap of 2: the first runs from 10 to
    // 30, the second from 32 to 52. The button after the loop is placed from the final y, so it
    // follows when a row is added or removed.
    int y = 10;
    for (const auto& [id, text] : boxes) {
        t.controls.push_back({id, ControlKind::CheckBox, text, {14, y, 420, y + 20}});
        y += 22;
    }
    // 1005 is also the restore button of the Options and General pages, so the number alone does
    // not tell which page is to be reset. The log page has no such button.
    t.controls.push_back({1005, ControlKind::Button, "Restore Default", {14, y + 4, 150, y + 28}});
    return t;
}

// The check boxes and the measures are separate blocks, set by hand in steps of 22 and 26.
DialogTemplate OptionsPage()
{
    DialogTemplate t;
    t.caption = "Options";
    t.rect = {0, 0, 440, 300};
    t.child = true;
    // The four labels with %s have numbers, so the text can be filled in at run time. 4513 is a
    // check box on this page and the backup file name on the log page, so a control must be looked
    // up on its own page even within the preferences.
    t.controls = {
        {4489, ControlKind::CheckBox, "Check Style-files before Opening", {14, 10, 300, 30}},
        {4497, ControlKind::CheckBox, "Use first Piece name as Style name", {14, 32, 300, 52}},
        {4496, ControlKind::CheckBox, "Merge Marker Vertically (above)", {14, 54, 300, 74}},
        {4772, ControlKind::CheckBox, "AutoExtract from Intersections", {14, 76, 300, 96}},
        {4509, ControlKind::CheckBox, "Multi Line Piece Descriptions", {14, 98, 300, 118}},
        {4513, ControlKind::CheckBox, "Bubble Info", {14, 120, 300, 140}},
        {4346, ControlKind::Static, "Notch Depth (%s)", {14, 152, 200, 170}},
        {4347, ControlKind::Edit, "", {210, 150, 300, 172}},
        {4348, ControlKind::Static, "Notch Width (%s)", {14, 178, 200, 196}},
        {4349, ControlKind::Edit, "", {210, 176, 300, 198}},
        {4501, ControlKind::Static, "Button Radius (%s)", {14, 204, 200, 222}},
        {4502, ControlKind::Edit, "", {210, 202, 300, 224}},
        {4503, ControlKind::Static, "Text Size (%s)", {14, 230, 200, 248}},
        {4504, ControlKind::Edit, "", {210, 228, 300, 250}},
        {1005, ControlKind::Button, "Restore Default", {14, 262, 150, 286}},
    };
    return t;
}

// Seven rows of a caption and a field, 28 apart; a field starts 2 above its caption and is 4
// higher, which centres the two on each other.
DialogTemplate GeneralPage()
{
    DialogTemplate t;
    t.caption = "General";
    t.rect = {0, 0, 440, 300};
    t.child = true;
    // Captions with %s are numbered so that they can be rewritten; the fixed ones have 0. Caption
    // and field do not pair by arithmetic: 4507 goes with 4494, but 4506 with 4508.
    t.controls = {
        {0, ControlKind::Static, "AutoSave interval (min.)", {14, 12, 220, 30}},
        {3100, ControlKind::Edit, "", {230, 10, 320, 32}},
        {0, ControlKind::Static, "Tilt step (deg.)", {14, 40, 220, 58}},
        {4493, ControlKind::Edit, "", {230, 38, 320, 60}},
        {4507, ControlKind::Static, "Adjust Gap (%s)", {14, 68, 220, 86}},
        {4494, ControlKind::Edit, "", {230, 66, 320, 88}},
        {4506, ControlKind::Static, "Single Piece Gap (%s)", {14, 96, 220, 114}},
        {4508, ControlKind::Edit, "", {230, 94, 320, 116}},
        {4499, ControlKind::Static, "Block Buffer Size (%s)", {14, 124, 220, 142}},
        {4495, ControlKind::Edit, "", {230, 122, 320, 144}},
        {4511, ControlKind::Static, "Max. Bulge Error (%s)", {14, 152, 220, 170}},
        {4510, ControlKind::Edit, "", {230, 150, 320, 172}},
        {0, ControlKind::Static, "Move step by cursor key", {14, 180, 220, 198}},
        {4498, ControlKind::Edit, "", {230, 178, 320, 200}},
        {1005, ControlKind::Button, "Restore Default", {14, 232, 150, 256}},
    };
    return t;
}

// The four names are static texts and not edit boxes, so the user cannot type them; the Browse
// button beside each is the way to change it.
DialogTemplate LogPage()
{
    DialogTemplate t;
    t.caption = "Log Files";
    t.rect = {0, 0, 440, 300};
    t.child = true;
    // The name and its button pair as 4487 with 4486, 4512 with 4661, 4513 with 4662 and 4490 with
    // 4492. The names start empty, so they have to be filled in before the page shows something
    // useful.
    t.controls = {
        {0, ControlKind::Static, "LOG-file", {14, 10, 120, 28}},
        {4487, ControlKind::Static, "", {14, 30, 330, 48}},
        {4486, ControlKind::Button, "Browse", {340, 26, 426, 50}},
        {4488, ControlKind::CheckBox, "Write Reports to file", {14, 52, 330, 72}},
        {0, ControlKind::Static, "Mail LOG-file", {14, 84, 120, 102}},
        {4512, ControlKind::Static, "", {14, 104, 330, 122}},
        {4661, ControlKind::Button, "Browse", {340, 100, 426, 124}},
        {0, ControlKind::Static, "AutoSave (Backup) file", {14, 134, 220, 152}},
        {4513, ControlKind::Static, "", {14, 154, 330, 172}},
        {4662, ControlKind::Button, "Browse", {340, 150, 426, 174}},
        {0, ControlKind::Static, "The Application to Run after Save", {14, 186, 330, 204}},
        {4490, ControlKind::Static, "", {14, 206, 330, 224}},
        {4492, ControlKind::Button, "Browse", {340, 202, 426, 226}},
        {4491, ControlKind::CheckBox, "The Application to Run after Save", {14, 230, 330, 250}},
    };
    return t;
}

}  // namespace

// Fills the given module with the templates above and the texts that go with them. Some dialogs
// are registered by name and the pages by number, so a caller has to use the same form of key.
void AddLaymorBatchResources(platform::ResourceModule& m)
{
    m.AddDialog("BATCH", Batch());
    m.AddDialog("BATCHCHECK", BatchCheck());
    m.AddDialog("ROTATE", Rotate());
    m.AddDialog("AUTONEST_SETUP", AutoNestSetup());
    // The functions do not say which number they get; this is where a page is tied to it. The
    // numbers run log, status, options, general, which is not the order in which the functions are
    // written.
    m.AddDialog(142, LogPage());
    m.AddDialog(143, StatusPage());
    m.AddDialog(144, OptionsPage());
    m.AddDialog(145, GeneralPage());
    // The first two rows carry the numbers of the nesting fields they speak of, 4561 for the
    // efficiency (1 to 100) and 4564 for the time limit (1 to 10000); renumbering a field means
    // renumbering its text. Batch messages mark errors with ### and progress with ---. Texts
    // ending in a dash, colon or space are openings for a name or keyword that follows, so the
    // trailing space matters; those with %s take it inside. Rows are grouped by subject, not
    // sorted: 61571 stands between 10215 and 10216.
    static const platform::StringRow kStrings[] = {
        {4561, "Please enter an integer value between 1 and 100."},
        {4564, "Please enter an integer value between 1 and 10000."},
        {10027, "Corrupted or Missed Marker file"},
        {10054, "This file is read as a DXF-file"},
        {10066, "Too many pieces in imported file. Last pieces skipped"},
        {10084, "No closed contours found in %s"},
        {10122, "Entities out of contour were found in %s. Check your contours"},
        {61482, "The export file %s could not be written: an existing file was left as it was."},
        {10208, "### Error in Batch operation, process was not completed. "},
        {10209, "### Wrong batch operation-keyword - "},
        {10210, "### Wrong batch unit-keyword - "},
        {10211, "### Wrong batch set-keyword - "},
        {10212, "--- Batch operation is performed "},
        {10213, "--- End of BATCH-stream "},
        {10214, "### Wrong batch save-keyword - "},
        {10215, "### Error access to file:  "},
        {61571, "### The file could not be read: "},
        {61572, "### The file could not be written: "},
        {61575, "### No piece is placed in the marker: nothing is written to "},
        {61576, "### The pages are too small (over 10000 pages): nothing is written to "},
        {61577, "### The plot was not handed to the output manager: "},
        {10216, "### Wrong batch open-keyword - "},
        {10217, "### Required keywords are missing"},
        {10218, "### Wrong batch marker-keyword - "},
        {10219, "### Wrong batch import-keyword - "},
        {10220, "### Wrong batch import format-keyword - "},
        {10221, "### Wrong batch import unit-keyword - "},
        {10222, "Batch is working without message file "},
        {10223, "### Batch was cancelled "},
        {10225, "Batch process interrupted.\nUse \"Continue Batch\"-menu item to continue "},
        {10226, "--- Batch save with name - "},
        {10227, "### Ignore import GDIR = "},
        {10228, "### Ignore import GMIR = "},
        {10229, "### Ignore import GBUF = "},
        {10232, "### Wrong Batch export-keyword - "},
        {10233, "### Wrong Batch export format-keyword - "},
        {10234, "### Wrong Batch plotter-keyword - "},
        {10298, "### Wrong Batch plotter format-keyword - "},
        {10309, "### Wrong batch global set-keyword - "},
        {10318, "### Wrong Batch Open Style file - keyword - "},
        {10391, "### Wrong batch nest algorithm - "},
    };
    // The array is handed over whole, with neither a count nor a closing row, so a text is added
    // by adding its row. Being static, the rows outlive this call.
    m.AddStrings(kStrings);
}
