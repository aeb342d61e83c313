#include "resources/finder_res/finder_res.h"

#include <memory>

using platform::ControlKind;
using platform::ControlTemplate;
using platform::DialogTemplate;
using platform::MenuItem;

namespace {

void AddStrings(platform::ResourceModule& m)
{
    m.AddStrings({
        {15, "Rows found:"},
        {1040, "Choose a style file"},
        {1071, "Name the text file to export to."},
        {1072, "No temporary file can be made for the report."},
        {1073, "Finder"},
        {1074, "Stop report"},
        {1075, "Run the command on the %d selected rows?"},
        {1076, "Each file is saved without a further question. Go on?"},
        {1077, "Find"},
        {1080, "Delete the selected pieces from their files (%d rows)?"},
        {1081, "Add the current piece to the files of %d rows?"},
        {1082, "Replace the pieces of %d rows by the current piece?"},
        {1083, "Select all"},
        {1084, "Stop"},
        {1086, "Name"},
        {1087, "Code"},
        {1088, "Description"},
        {1089, "Enlarge"},
        {1090, "Restore"},
        {1091, "(no name)"},
        {1092, "The selected files were exported to %s."},
        {1093, "The text file cannot be written."},
        {1094, "The style file cannot be loaded."},
        {1095, "Two pieces of %s have the same name, code and description."},
        {1096, "Text files (*.txt)|*.txt|All files (*.*)|*.*||"},
        {1098, "Choose the text file to export to"},
        {1097, "Finder"},
        {1106, "These files could not be exported to %s:"},
        {1107, "The current piece could not be added to these files:"},
        {1108, "... and %d more."},
        {1109, "The current piece could not replace the pieces of these files:"},
        {1110, "These pieces could not be deleted:"},
        {1111, "The current piece cannot be taken from %s."},
        {1112, "The folder's name has %zu characters, more than the %zu of a path: nothing is searched."},
    });
}

ControlTemplate Label(int id, const char* text, int x, int y, int w)
{
    return {id, ControlKind::Static, text, {x, y + 3, x + w, y + 20}};
}
ControlTemplate Field(int id, ControlKind kind, int x, int y, int w, int h = 22)
{
    return {id, kind, "", {x, y, x + w, y + h}};
}
ControlTemplate Button(int id, const char* text, int x, int y, int w, uint32_t style = platform::kStyleNone)
{
    return {id, ControlKind::Button, text, {x, y, x + w, y + 24}, style};
}
ControlTemplate Check(int id, const char* text, int x, int y, int w, uint32_t style = platform::kStyleNone)
{
    return {id, ControlKind::CheckBox, text, {x, y, x + w, y + 20}, style};
}
ControlTemplate Radio(int id, const char* text, int x, int y, uint32_t style = platform::kStyleNone)
{
    return {id, ControlKind::RadioButton, text, {x, y, x + 90, y + 20}, style};
}

// The Find page: the criteria, the file pattern and folder, the switches and the
// commands on the selected rows.
DialogTemplate FindPage()
{
    DialogTemplate t;
    t.caption = "Find";
    t.rect = {0, 0, 560, 270};
    auto& c = t.controls;
    c.push_back(Label(1028, "Find pieces", 10, 4, 300));
    c.push_back(Label(0, "Piece name", 10, 30, 110));
    c.push_back(Field(1034, ControlKind::ComboBox, 120, 30, 160, 120));
    c.push_back(Label(0, "Piece code", 10, 58, 110));
    c.push_back(Field(1041, ControlKind::ComboBox, 120, 58, 160, 120));
    c.push_back(Label(0, "Description", 10, 86, 110));
    c.push_back(Field(1042, ControlKind::ComboBox, 120, 86, 160, 120));
    c.push_back(Label(0, "Material", 290, 30, 90));
    c.push_back(Field(1043, ControlKind::ComboBox, 380, 30, 170, 120));
    c.push_back(Label(1061, "Style name", 290, 58, 90));
    c.push_back(Field(1058, ControlKind::ComboBox, 380, 58, 170, 120));
    c.push_back(Label(1072, "Style file", 290, 86, 90));
    c.push_back(Field(1048, ControlKind::Edit, 380, 86, 140));
    c.push_back(Button(1039, "...", 524, 86, 26));
    c.push_back(Label(0, "File names", 10, 122, 110));
    c.push_back(Field(1012, ControlKind::Edit, 120, 122, 160));
    c.push_back(Label(0, "Folder", 10, 150, 110));
    c.push_back(Field(1014, ControlKind::Edit, 120, 150, 430));
    c.push_back(Check(1022, "Search subfolders", 10, 182, 160));
    c.push_back(Check(1029, "Case sensitive", 180, 182, 140));
    c.push_back(Check(1026, "Whole word", 330, 182, 120));
    c.push_back(Check(1036, "One row per file", 10, 206, 160));
    c.push_back(Check(1017, "Confirm save", 180, 206, 140));
    c.push_back(Radio(4437, "Seam 0", 10, 230, platform::kStyleGroup));
    c.push_back(Radio(4438, "Seam 1", 100, 230));
    c.push_back(Radio(4441, "Seam 2", 190, 230));
    c.push_back(Radio(4439, "Seam 3", 280, 230));
    c.push_back(Radio(4440, "Seam 4", 370, 230));
    c.push_back({1004, ControlKind::DefButton, "&Find", {460, 118, 550, 142}});
    c.push_back(Button(1025, "&Open", 460, 182, 90));
    c.push_back(Button(1031, "&Merge", 460, 210, 90));
    return t;
}

// The Piece page: the pieces of a style file and the preview of the current one.
DialogTemplate PiecePage()
{
    DialogTemplate t;
    t.caption = "Piece";
    t.rect = {0, 0, 560, 270};
    auto& c = t.controls;
    c.push_back(Label(0, "Style file", 10, 8, 80));
    c.push_back({1098, ControlKind::Edit, "", {90, 8, 420, 30}, platform::kStyleReadOnly});
    c.push_back(Button(1094, "&Choose...", 430, 8, 120));
    c.push_back({1096, ControlKind::Grid, "", {10, 40, 330, 260}, platform::kStyleMultiSelect});
    c.push_back({1092, ControlKind::Frame, "", {340, 40, 550, 230}});
    c.push_back(Button(1015, "&Load style of row", 340, 236, 210));
    return t;
}

// The Edit page: the current piece and the commands that change the found files.
DialogTemplate EditPage()
{
    DialogTemplate t;
    t.caption = "Edit";
    t.rect = {0, 0, 560, 270};
    auto& c = t.controls;
    c.push_back(Label(0, "Style file", 10, 8, 80));
    c.push_back({1098, ControlKind::Edit, "", {90, 8, 550, 30}, platform::kStyleReadOnly});
    c.push_back(Label(0, "Name", 10, 40, 80));
    c.push_back(Label(1102, "", 90, 40, 240));
    c.push_back(Label(0, "Code", 10, 64, 80));
    c.push_back(Label(1103, "", 90, 64, 240));
    c.push_back(Label(0, "Description", 10, 88, 80));
    c.push_back(Label(1104, "", 90, 88, 240));
    c.push_back({1092, ControlKind::Frame, "", {340, 40, 550, 260}});
    c.push_back(Button(1024, "&Add", 10, 130, 110));
    c.push_back(Button(1047, "&Replace", 130, 130, 110));
    c.push_back(Button(1046, "&Delete", 250, 130, 80));
    return t;
}

// The Report page: the selected files exported into one text file, or reported by the
// host.
DialogTemplate ReportPage()
{
    DialogTemplate t;
    t.caption = "Report";
    t.rect = {0, 0, 560, 270};
    auto& c = t.controls;
    c.push_back(Label(1059, "Text file", 10, 12, 80));
    c.push_back(Field(1058, ControlKind::Edit, 90, 12, 420));
    c.push_back(Button(1057, "...", 514, 11, 36));
    c.push_back(Check(1060, "Add to the end of the file", 90, 44, 260));
    c.push_back(Button(1033, "&Export", 90, 80, 120));
    c.push_back(Button(1055, "&Report", 220, 80, 120));
    return t;
}

// Menu 130: the results list's pop-up menus, the marker program's first, the pattern
// program's second.
std::vector<MenuItem> ResultsMenu()
{
    const std::vector<MenuItem> rows = {
        {32780, "&Open", {}},
        {32781, "&Merge into the design", {}},
        {32775, "&Add the current piece", {}},
        {32776, "&Replace by the current piece", {}},
        {32774, "&Load the row's style", {}},
        {32777, "&Delete the piece", {}},
        {32782, "&Export as text", {}},
    };
    return {{0, "Markers", rows}, {0, "Designs", rows}};
}

}  // namespace

platform::ResModule LoadFinderRes()
{
    return platform::LoadResourceModule("finder_res.dll", [](platform::ResourceModule& m) {
        AddStrings(m);
        m.AddDialog(133, PiecePage());
        m.AddDialog(134, FindPage());
        m.AddDialog(135, EditPage());
        m.AddDialog(132, ReportPage());
        m.AddMenu(130, ResultsMenu());
    });
}
