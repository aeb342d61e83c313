// Templates and texts of the piece made from measurements (456) and of the order of a
// piece's internal elements (24304).
#include "resources/patrona_res/patrona_res.h"

using platform::ControlKind;
using platform::DialogTemplate;

void AddPatronaMeasureDialogs(platform::ResourceModule& m)
{
    static const platform::StringRow strings[] = {
        {60316, "From start"},
        {60317, "From end"},
        {60318, "Curve"},
        {60319, "Give each point's distances from the start and the end of the base."},
        {60320, "At least three points are needed."},
        {60321, "Enter the length of the base."},
        {60322, "The distances in row %s do not reach each other across the base."},
        {60324, "The measurement file could not be read."},
        // The measurement tables.
        {60326, "Countries (separated by commas; a name with blanks in double quotes):"},
        {60327, "Names (separated by commas; a name with blanks in double quotes):"},
        {60328, "Measure groups (separated by commas; a name with blanks in double quotes):"},
        {60329, "Folder of the measure pictures:"},
        // The measurement table of a style and its spreadsheet import.
        {60165, "Load size"},
        {60585, "Measurement table"},
        {60564, "The workbook does not exist."},
        {60494, "The workbook could not be opened."},
        {61381, "The key of the table was not found in the sheet."},
        {61382, "There is no table to import into."},
        {61383, "The table of the sheet has no rows."},
        {61384, "These sizes of the sheet are not sizes of the style: "},
        {61385, "Their columns are not imported."},
        {60333, "The new contour does not lie within the current piece. Nothing was added."},
        {60451, "All files (*.*)|*.*||"},
        {57614, "The file could not be created."},
        // The order of internal elements.
        {60398, "Order of internal elements"},
        {60399, "Other"},
        {60410, "Internal contour"},
        {60411, "Circle"},
        {60412, "Button"},
        {60414, "Text"},
        {60415, "First pass"},
        {60416, "Last pass"},
        {60417, "Layer:"},
        {58427, "Drawn"},
        {58428, "Not output"},
        {58430, "Cut"},
        {58431, "Drilled"},
        {58462, "Marked"},
        {58464, "Engraved"},
    };
    m.AddStrings(strings);

    DialogTemplate t;
    t.caption = "Piece by Measurements";
    t.rect = {0, 0, 460, 420};
    t.controls = {
        {0, ControlKind::Static, "&Base length", {20, 20, 120, 40}},
        {IdcMeasureBaseLength, ControlKind::Edit, "", {124, 18, 244, 40}},
        {IdcMeasureHint, ControlKind::Static, "", {20, 50, 340, 86}, platform::kStyleMultiline},
        {IdcMeasureGrid, ControlKind::Grid, "CElementByMeasureCntrl", {20, 92, 340, 400}},
        {IdcMeasureInsert, ControlKind::Button, "&Insert row", {356, 92, 440, 118}},
        {IdcMeasureDelete, ControlKind::Button, "&Delete row", {356, 124, 440, 150}},
        {IdcMeasureLoad, ControlKind::Button, "&Load...", {356, 172, 440, 198}},
        {IdcMeasureSave, ControlKind::Button, "Sa&ve...", {356, 204, 440, 230}},
        {platform::IDOK, ControlKind::DefButton, "OK", {356, 340, 440, 366}},
        {platform::IDCANCEL, ControlKind::Button, "Cancel", {356, 374, 440, 400}},
    };
    m.AddDialog(IddElementByMeasure, std::move(t));

    DialogTemplate order;
    order.caption = "Order of Internal Elements";
    order.rect = {0, 0, 380, 260};
    order.controls = {
        {0, ControlKind::Static, "Element", {20, 20, 110, 40}},
        {1506, ControlKind::Static, "", {114, 20, 360, 40}},
        {1509, ControlKind::Static, "Layer:", {20, 46, 110, 66}},
        {1492, ControlKind::Static, "", {114, 46, 360, 66}},
        {0, ControlKind::Static, "Output", {20, 72, 110, 92}},
        {1508, ControlKind::Static, "", {114, 72, 360, 92}},
        {0, ControlKind::Static, "Type", {20, 98, 110, 118}},
        {1507, ControlKind::Static, "", {114, 98, 360, 118}},
        {1495, ControlKind::Button, "< &Previous", {20, 132, 110, 158}},
        {1152, ControlKind::Button, "&Next >", {118, 132, 208, 158}},
        {0, ControlKind::Static, "&Position", {20, 172, 90, 192}},
        {1043, ControlKind::Edit, "", {94, 170, 150, 192}, platform::kStyleNumber},
        {1497, ControlKind::Button, "&Move", {158, 168, 248, 194}},
        {1494, ControlKind::Button, "Others to the &front", {20, 208, 170, 234}},
        {3, ControlKind::Button, "&Sort", {178, 208, 248, 234}},
        {platform::IDOK, ControlKind::DefButton, "OK", {276, 168, 360, 194}},
        {platform::IDCANCEL, ControlKind::Button, "Cancel", {276, 208, 360, 234}},
    };
    m.AddDialog(IddElementOrder, std::move(order));
}
