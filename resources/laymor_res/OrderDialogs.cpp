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
    t.rect = {0, 0, 900, 560};
    t.controls = {
        {0, ControlKind::Static, "Style file:", {12, 12, 90, 30}},
        {206, ControlKind::Static, "", {96, 12, 888, 30}},
        {0, ControlKind::Static, "Style name", {12, 40, 110, 58}},
        {200, ControlKind::Edit, "", {116, 38, 330, 60}},
        {0, ControlKind::Static, "Material", {344, 40, 420, 58}},
        {4104, ControlKind::Edit, "", {426, 38, 620, 60}},
        {4680, ControlKind::Button, "<<  Add", {628, 36, 700, 62}},
        {4679, ControlKind::ComboBox, "", {708, 38, 888, 200}},
        {0, ControlKind::GroupBox, "Sizes Info", {12, 72, 300, 500}},
        {4610, ControlKind::Grid, "", {22, 94, 290, 440}},
        {204, ControlKind::Button, "Multiply number of Bundles by:", {22, 452, 230, 478}},
        {207, ControlKind::Edit, "", {236, 454, 290, 476}},
        {0, ControlKind::GroupBox, "Pieces Info", {310, 72, 888, 500}},
        {4609, ControlKind::Grid, "", {320, 94, 720, 490}},
        {4115, ControlKind::Frame, "", {730, 94, 878, 300}},
        {4657, ControlKind::Button, "Report to Excel", {12, 516, 140, 544}},
        {4722, ControlKind::Button, "Import from Excel", {150, 516, 290, 544}},
        {3, ControlKind::Button, "Print Report", {300, 516, 420, 544}},
        {platform::IDOK, ControlKind::DefButton, "OK", {700, 516, 790, 544}},
        {platform::IDCANCEL, ControlKind::Button, "Cancel", {798, 516, 888, 544}},
    };
    return t;
}

}  // namespace

void AddLaymorOrderDialogs(platform::ResourceModule& m) { m.AddDialog(368, OrderDialog()); }
