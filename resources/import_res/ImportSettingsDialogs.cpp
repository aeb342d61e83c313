// The dialog templates of the import library's settings dialogs: the import settings (121),
// the layers (123), the dictionary (124), the import options (125) and the export settings
// (126), with the texts they show.
#include <string>

#include "resources/TemplateControls.h"
#include "resources/import_res/import_res.h"

using namespace templ;

namespace {

// The entries come from two local tables, while the places of the buttons and the fixed captions
// are set by hand. Control numbers count within one dialog: 1078 is a check box here but a label
// in Layers, so a control has to be looked up through its own dialog.
DialogTemplate ImportSetup()
{
    DialogTemplate t;
    t.caption = "Import settings";
    t.rect = {0, 0, 560, 470};
    auto& c = t.controls;
    // label is 0 where the caption needs no number of its own. Several controls share that 0, so
    // it cannot single one out; in the tables below only 1015 can be reached by number. field is
    // the number of the edit box beside the caption.
    struct Row {
        int label, field;
        const char* text;
    };
    // Lengths and areas on the left, angles and the ratio on the right.
    const Row left[] = {
        {1015, 1014, "Smallest hole area"},
        {0, 1012, "Smallest piece area"},
        {0, 1008, "Tolerance"},
        {0, 1010, "Bulge"},
        {0, 1016, "Button radius"},
        {0, 1018, "Notch size"},
        {0, 1020, "Notch width"},
        {0, 1022, "Smallest circle radius"},
        {0, 1035, "Text size"},
        {0, 1037, "Longest notch"},
    };
    // y is the top of the next row. The ten rows take 10 to 280 and leave y at 310, where the unit
    // line is then placed, so a row added to the table moves that line down by 30 with no other
    // change.
    int y = 10;
    for (const Row& r : left) {
        c.push_back(Label(r.label, r.text, 10, y, 170));
        c.push_back(Field(r.field, ControlKind::Edit, 180, y, 80));
        y += 30;
    }
    c.push_back(Label(0, "Unit:", 10, y, 60));
    // This label and 1039 start empty and have numbers of their own, so the unit names can be put
    // in at run time; the captions before them stay fixed.
    c.push_back(Label(1038, "", 70, y, 80));
    c.push_back(Label(0, "Areas:", 150, y, 60));
    c.push_back(Label(1039, "", 210, y, 80));
    const Row right[] = {
        {0, 1028, "Largest V-notch ratio"},      {0, 1030, "Largest V-notch angle"},
        {0, 1032, "Largest near V-notch angle"}, {0, 1024, "Spline angle"},
        {0, 1026, "Largest grade angle"},
    };
    // The second column starts again at the top. Its five rows leave y at 160, which puts the
    // check box at 170. The buttons below do not follow y: with two more rows the check box would
    // land at 230, on top of the first two buttons.
    y = 10;
    for (const Row& r : right) {
        c.push_back(Label(r.label, r.text, 290, y, 180));
        c.push_back(Field(r.field, ControlKind::Edit, 470, y, 80));
        y += 30;
    }
    c.push_back(Check(1078, "Create notches from points", 290, y + 10, 260));
    c.push_back(Button(3, "&Defaults", 290, 230, 120));
    c.push_back(Button(4, "&Layers...", 420, 230, 120));
    c.push_back(Button(5, "D&ictionary...", 290, 264, 120));
    c.push_back(Button(6, "&Options...", 420, 264, 120));
    OkCancel(t, 370, 436);
    return t;
}

// Pairs a caption with an edit box for every kind of line or mark. The captions have numbers here,
// unlike those in Dictionary, so their texts can be changed or hidden at run time.
DialogTemplate Layers()
{
    DialogTemplate t;
    t.caption = "Layers";
    t.rect = {0, 0, 600, 420};
    auto& c = t.controls;
    c.push_back(Label(0, "Standard", 10, 10, 90));
    // Built directly and not through a helper, so the rectangle holds left, top, right and bottom
    // edges; the helpers take a width as their last number.
    c.push_back({1042, ControlKind::DropList, "", {100, 10, 300, 200}});
    struct Row {
        int label, field;
        const char* text;
    };
    // The field number is the label number plus one, except for Annotation: 1074 goes with 1085,
    // because 1075 belongs to the hidden label below. Take the pairs from this table and do not
    // compute them. The order is that on screen, not that of the numbers.
    const Row rows[] = {
        {1044, 1045, "Boundary line"},
        {1046, 1047, "Turn points"},
        {1048, 1049, "Curve points"},
        {1050, 1051, "Notches"},
        {1052, 1053, "Grade reference line"},
        {1054, 1055, "Mirror line"},
        {1056, 1057, "Grain line"},
        {1058, 1059, "Internal lines"},
        {1060, 1061, "Stripe reference line"},
        {1062, 1063, "Plaid reference line"},
        {1064, 1065, "Internal cuts"},
        {1066, 1067, "NC code"},
        {1068, 1069, "Drill holes"},
        {1070, 1071, "Sew line"},
        {1072, 1073, "Quality line"},
        {1074, 1085, "Annotation"},
        {1076, 1077, "T-notches"},
        {1080, 1081, "Box notches"},
        {1082, 1083, "L-notches"},
        {1078, 1079, "U-notches"},
        {1086, 1087, "Validation curves"},
    };
    // i picks the column and the row: 0 to 10 go left, the rest right. Row 10 gives x 10, y 344;
    // row 11 gives x 300 and y 44 again. Up to 22 rows fit above the buttons at 386; a row 22
    // would get y 374 and touch them.
    int i = 0;
    for (const Row& r : rows) {
        const int x = i < 11 ? 10 : 300, y = 44 + (i < 11 ? i : i - 11) * 30;
        c.push_back(Label(r.label, r.text, x, y, 190));
        c.push_back(Field(r.field, ControlKind::Edit, x + 190, y, 80));
        ++i;
    }
    // The ASTM name of the notches' row, shown in place of 1050.
    c.push_back(Label(1075, "Notches (slit)", 10, 44 + 3 * 30, 190));
    // This acts on the label pushed just before, so nothing may be pushed in between. That label
    // repeats the place of row 3, Notches, at y 44 + 90 = 134; if the rows are reordered its 3 has
    // to change too. Exactly one of the two captions should be visible at a time.
    c.back().style |= platform::kStyleHidden;
    c.push_back(Button(1043, "&Defaults", 10, 386, 120));
    OkCancel(t, 420, 386);
    return t;
}

// Same two-column scheme as Layers, but with captions numbered 0, so their texts are fixed and
// only the edit boxes can be reached.
DialogTemplate Dictionary()
{
    DialogTemplate t;
    t.caption = "Dictionary";
    t.rect = {0, 0, 600, 420};
    auto& c = t.controls;
    struct Row {
        int field;
        const char* text;
    };
    // The field numbers go up in twos from 1077, with 1117 put in between 1089 and 1091. Neither
    // the position nor a step of two therefore yields the number of a field.
    const Row rows[] = {
        {1077, "Style name"},
        {1079, "Creation date"},
        {1081, "Creation time"},
        {1083, "Author"},
        {1085, "Units"},
        {1087, "Tolerance"},
        {1089, "Grade rule table"},
        {1117, "Curve tolerance"},
        {1091, "Piece name"},
        {1093, "Piece code"},
        {1095, "Annotation"},
        {1097, "Size name"},
        {1099, "Base size"},
        {1101, "Material"},
        {1103, "Quantity"},
        {1105, "Best quality"},
        {1107, "Orientation"},
        {1109, "Rotation"},
        {1111, "Flip"},
        {1113, "Tilt"},
        {1115, "Fold"},
    };
    // The first eleven rows fill the left column down to y 310; Size name, row 11, opens the right
    // one at x 300, y 10.
    int i = 0;
    for (const Row& r : rows) {
        const int x = i < 11 ? 10 : 300, y = 10 + (i < 11 ? i : i - 11) * 30;
        c.push_back(Label(0, r.text, x, y, 120));
        c.push_back(Field(r.field, ControlKind::Edit, x + 120, y, 160));
        ++i;
    }
    c.push_back(Button(1075, "&Defaults", 10, 386, 120));
    OkCancel(t, 420, 386);
    return t;
}

DialogTemplate ImportOptions()
{
    DialogTemplate t;
    t.caption = "Import options";
    t.rect = {0, 0, 620, 470};
    auto& c = t.controls;
    c.push_back(Group(1079, "Contours of different orientation", 10, 6, 290, 104));
    // The final true stands on the first button of each set of alternatives. This set is 1080,
    // 4139 and 1083, while 1081 and 1082 are check boxes, so handling it as the range 1080 to 1083
    // would catch the wrong controls.
    c.push_back(Radio(1080, "Join", 20, 28, 270, true));
    c.push_back(Radio(4139, "Do not join", 20, 52, 270));
    c.push_back(Radio(1083, "Join, turning them", 20, 76, 270));
    c.push_back(Group(1100, "Equal pieces", 10, 116, 290, 80));
    c.push_back(Check(1081, "Ignore internal contours", 20, 138, 270));
    c.push_back(Check(1082, "Ignore texts", 20, 162, 270));
    c.push_back(Check(4137, "Ignore line ends", 10, 206, 290));
    c.push_back(Check(4136, "Do not look for a frame", 10, 230, 290));
    c.push_back(Check(4135, "Keep DXF layers apart", 10, 254, 290));
    c.push_back(Check(4138, "Start points may change", 10, 278, 290));
    c.push_back(Check(1109, "DXF points without radius", 10, 302, 290));
    c.push_back(Check(1110, "DXF vertex points", 10, 326, 290));
    c.push_back(Check(1084, "Select a base line", 10, 350, 290));
    c.push_back(Check(1085, "Recognise AAMA notches", 10, 374, 290));
    c.push_back(Group(0, "Piece names from long texts", 320, 6, 290, 128));
    // No comes first on screen but has the highest number of its set, 1093, after 1090 to 1092.
    c.push_back(Radio(1093, "No", 330, 28, 270, true));
    c.push_back(Radio(1090, "The longest text", 330, 52, 270));
    c.push_back(Radio(1091, "The first text", 330, 76, 270));
    c.push_back(Radio(1092, "The last text", 330, 100, 270));
    c.push_back(Check(1086, "Numbered size names", 320, 146, 290));
    // Positive is 1087 and Negative 1088; the export settings have them the other way round, 1105
    // Negative and 1106 Positive, so an offset from the first button cannot be shared between the
    // two dialogs.
    c.push_back(Radio(1087, "Positive", 330, 170, 130, true));
    c.push_back(Radio(1088, "Negative", 470, 170, 130));
    c.push_back(Label(0, "Size number", 330, 196, 130));
    c.push_back(Field(1089, ControlKind::Edit, 470, 196, 60));
    c.push_back(Label(0, "Stripe adjustment", 320, 236, 150));
    c.push_back(Field(1094, ControlKind::Edit, 470, 236, 60));
    c.push_back(Button(3, "&Defaults", 10, 436, 120));
    OkCancel(t, 440, 436);
    return t;
}

DialogTemplate ExportSetup()
{
    DialogTemplate t;
    t.caption = "Export settings";
    t.rect = {0, 0, 640, 520};
    auto& c = t.controls;
    c.push_back(Check(1415, "Write splines", 10, 10, 300));
    c.push_back(Check(1416, "Write arcs", 10, 34, 300));
    c.push_back(Check(1417, "Use DXF blocks", 10, 58, 300));
    c.push_back(Check(1418, "Drill holes with their radius", 10, 82, 300));
    c.push_back(Check(1419, "Create the grade rule table", 10, 106, 300));
    // The %s is a place for text put in at run time, and the label has a number so that it can be
    // reached for this. 1039 works the same way; the two captions after it have no such place.
    c.push_back(Label(1038, "Spline step (%s)", 10, 136, 200));
    c.push_back(Field(1033, ControlKind::Edit, 210, 136, 90));
    c.push_back(Label(1039, "Arc bulge (%s)", 10, 166, 200));
    c.push_back(Field(1034, ControlKind::Edit, 210, 166, 90));
    c.push_back(Label(1040, "Arc sections", 10, 196, 200));
    c.push_back(Field(1035, ControlKind::Edit, 210, 196, 90));
    c.push_back(Label(1041, "Curve bulge", 10, 226, 200));
    c.push_back(Field(1036, ControlKind::Edit, 210, 226, 90));
    c.push_back(Label(1118, "", 10, 256, 300));
    c.push_back(Group(0, "AAMA and ASTM", 320, 6, 310, 250));
    c.push_back(Check(1094, "Notches as points", 330, 28, 290));
    c.push_back(Check(1097, "Notches with rules", 330, 52, 290));
    c.push_back(Check(1098, "Drill holes as points", 330, 76, 290));
    c.push_back(Check(1099, "Drill holes as circles", 330, 100, 290));
    c.push_back(Check(1101, "Unique piece names", 330, 124, 180));
    c.push_back(Field(1102, ControlKind::Edit, 520, 124, 60));
    c.push_back(Label(1103, "digits", 585, 124, 45));
    c.push_back(Label(0, "Numeric size names", 330, 154, 290));
    c.push_back(Radio(1104, "Off", 330, 176, 90, true));
    c.push_back(Radio(1105, "Negative", 420, 176, 100));
    c.push_back(Radio(1106, "Positive", 520, 176, 100));
    c.push_back(Label(1107, "From", 330, 204, 50));
    c.push_back(Field(1108, ControlKind::Edit, 380, 204, 60));
    // The numbers cross here: the step label is 1110 and its field 1109, while the From label 1107
    // comes before its field 1108.
    c.push_back(Label(1110, "step", 450, 204, 50));
    c.push_back(Field(1109, ControlKind::Edit, 500, 204, 60));
    c.push_back(Group(0, "Mirror", 10, 290, 300, 104));
    // The set is 1114, 1116 and 1117; 1115 is the check box Description centred further down, so
    // the three buttons are not a closed range.
    c.push_back(Radio(1114, "As drawn", 20, 312, 280, true));
    c.push_back(Radio(1116, "Mirrored pieces", 20, 336, 280));
    c.push_back(Radio(1117, "Mirrored halves", 20, 360, 280));
    c.push_back(Check(1100, "Horizontal base line", 320, 290, 310));
    c.push_back(Check(1111, "Description as view", 320, 314, 310));
    c.push_back(Check(1115, "Description centred", 320, 338, 310));
    c.push_back(Check(1112, "Without dictionary titles", 320, 362, 310));
    c.push_back(Check(1113, "Align DXF texts", 320, 386, 310));
    c.push_back(Button(3, "&Defaults", 10, 486, 120));
    OkCancel(t, 460, 486);
    return t;
}

}  // namespace

// Adds to the module it is given and keeps no state. Text numbers and control numbers are
// separate: 6 is a text here and also the Options button of the import settings.
void AddImportSettingsDialogs(platform::ResourceModule& m)
{
    // The number is the key under which a dialog is asked for later. The templates are built
    // afresh on each call and know nothing of their numbers, so the pairing is made only here; 122
    // is not among them.
    m.AddDialog(121, ImportSetup());
    m.AddDialog(123, Layers());
    m.AddDialog(124, Dictionary());
    m.AddDialog(125, ImportOptions());
    m.AddDialog(126, ExportSetup());
    // The area units of the import settings.
    m.AddStrings({
        {6, "sq. m"},
        {7, "sq. yd"},
        {10, "sq. ft"},
        // The layers dialog's checks.
        {19, "A layer is needed."},
        {20, "An IGES layer is a whole number."},
        {24, "The curve bulge is that of the ASTM export."},
        // The import dialog's checks.
        {26, "The quantity is not a whole number of 0 or more."},
    });
}
