// The marker report's texts and its dialog (template 374), and the texts and templates of
// the marker's classic dialogs for area evaluation, placed pieces and replacing pieces.
#include "resources/laymor_res/laymor_res.h"

namespace {

using platform::ControlKind;
using platform::DialogTemplate;

void AddReportStrings(platform::ResourceModule& m)
{
    static const struct {
        int id;
        const char* text;
    } kStrings[] = {
        {10244, "Area"},
        {10251, "Internals:"},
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
        {61396, "Directory not exist, change Excel path."},
        {61397, "Directory not exist, check Meta file path."},
        {61400, "X Dimension"},
        {61401, "Y Dimension"},
    };
    for (const auto& s : kStrings)
        m.AddString(s.id, s.text);
}

DialogTemplate MarkerReport()
{
    DialogTemplate t;
    t.caption = "Marker Report";
    t.rect = {0, 0, 560, 380};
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
        {4663, ControlKind::Edit, "", {22, 170, 540, 192}},
        {4671, ControlKind::CheckBox, "Append Report to existing File", {22, 200, 280, 220}},
        {4672, ControlKind::CheckBox, "Set Excel File Visible", {292, 200, 540, 220}},
        {4684, ControlKind::GroupBox, "Meta File", {10, 238, 550, 336}},
        {4682, ControlKind::CheckBox, "Create Meta File", {22, 258, 180, 278}},
        {4688, ControlKind::Static, "Scale X", {190, 260, 250, 278}},
        {4687, ControlKind::Edit, "", {252, 258, 320, 280}},
        {0, ControlKind::Static, "Scale Y", {334, 260, 394, 278}},
        {4690, ControlKind::Edit, "", {396, 258, 464, 280}},
        {4683, ControlKind::Edit, "", {22, 286, 540, 308}},
        {0, ControlKind::Static, "If Path is empty, Meta File will store on Clipboard", {22, 312, 540, 330}},
        {platform::IDOK, ControlKind::DefButton, "OK", {370, 344, 454, 370}},
        {platform::IDCANCEL, ControlKind::Button, "Cancel", {462, 344, 546, 370}},
    };
    return t;
}

}  // namespace

void AddLaymorReportDialogs(platform::ResourceModule& m)
{
    AddReportStrings(m);
    m.AddDialog(374, MarkerReport());
}
