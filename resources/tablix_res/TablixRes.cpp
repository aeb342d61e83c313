/*
 * Builds the spreadsheet library's resource module from literals: a table of numbered texts and
 * one settings dialog template. A callback given to platform::LoadResourceModule under the name
 * tablix_res.dll puts both into the module it is handed. InitTablixResDLL goes through
 * LoadTablixRes too and only drops the returned handle, so either of them may be called first.
 */
#include "resources/tablix_res/tablix_res.h"

#include <memory>

using platform::ControlKind;
using platform::ControlTemplate;
using platform::DialogTemplate;

namespace {

void AddStrings(platform::ResourceModule& m)
{
    // Every placeholder is %s, even for the cell count in IDS_TABLIX_TOO_MANY_CELLS, so numbers
    // must be turned into text before formatting, and the arguments follow the order of the
    // sentence. The limits 50, 20 and 10000000 are plain wording here and do not follow a change
    // made in the reading code.
    m.AddStrings({
        {IDS_TABLIX_PICTURE_COLUMN, "Picture"},
        {IDS_TABLIX_REPLACE_WORKBOOK, "The workbook exists already and will be replaced. Delete it now?"},
        {IDS_TABLIX_CANNOT_DELETE, "The workbook cannot be deleted."},
        {IDS_TABLIX_LIBRARY_NAME, "Tablix"},
        {IDS_TABLIX_NO_WORKBOOK_NAME, "Name the workbook to write."},
        {IDS_TABLIX_CANNOT_OPEN, "The workbook %s cannot be opened: %s."},
        {IDS_TABLIX_NO_SUCH_SHEET, "The workbook has no worksheet of that number."},
        {IDS_TABLIX_CANNOT_SAVE, "The workbook %s cannot be saved: %s."},
        {IDS_TABLIX_NOTHING_USED,
         "No used cell was found in the first 50 rows and 20 columns of the worksheet."},
        {IDS_TABLIX_FILE_FILTER, "Worksheet Files (*.xlsx)|*.xlsx|All Files (*.*)|*.*||"},
        {IDS_TABLIX_UNCALCULATED,
         "The worksheet cannot be read: its cell %s holds a formula whose result the workbook does not "
         "keep (a program that does not calculate wrote it). Open the workbook in a spreadsheet program, "
         "save it there and read it again."},
        {IDS_TABLIX_CANNOT_APPEND,
         "No worksheet was added to the workbook %s: it holds %s, which writing it again would lose. "
         "Write to another workbook, or to a new one."},
        {IDS_TABLIX_TOO_MANY_CELLS,
         "The used part of the worksheet, %s, holds %s cells, more than the 10000000 a worksheet is "
         "read with. Clear the cells that lie outside the table and save the workbook again."},
    });
}

// The workbook and the switches of a connection.
DialogTemplate SettingsDialog()
{
    DialogTemplate t;
    t.caption = "Spreadsheet";
    t.rect = {0, 0, 420, 170};
    // A reference, because pushing into a copy would leave the template without controls.
    auto& c = t.controls;
    c.push_back({0, ControlKind::Static, "Workbook", {10, 13, 90, 30}});
    // Rectangles are left, top, right, bottom: the path field ends at 370 and the browse button
    // starts at 376, which leaves a gap of 6.
    c.push_back({IDC_TABLIX_PATH, ControlKind::Edit, "", {90, 10, 370, 32}});
    c.push_back({IDC_TABLIX_BROWSE, ControlKind::Button, "...", {376, 10, 410, 32}});
    c.push_back({IDC_TABLIX_APPEND,
                 ControlKind::CheckBox,
                 "Add a worksheet to an existing workbook",
                 {10, 44, 410, 64}});
    c.push_back({IDC_TABLIX_VISIBLE,
                 ControlKind::CheckBox,
                 "Show the workbook when it is written",
                 {10, 70, 410, 90}});
    c.push_back(
        {IDC_TABLIX_MAIL, ControlKind::CheckBox, "Mail the workbook after saving", {10, 96, 410, 116}});
    c.push_back({platform::IDOK, ControlKind::DefButton, "OK", {224, 132, 314, 158}});
    c.push_back({platform::IDCANCEL, ControlKind::Button, "Cancel", {320, 132, 410, 158}});
    return t;
}

}  // namespace

platform::ResModule LoadTablixRes()
{
    return platform::LoadResourceModule("tablix_res.dll", [](platform::ResourceModule& m) {
        AddStrings(m);
        m.AddDialog(IDD_TABLIX_SETTINGS, SettingsDialog());
    });
}

void InitTablixResDLL() { LoadTablixRes(); }
