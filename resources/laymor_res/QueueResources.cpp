// The nesting queue's resources: its window 353 with menu 324, the spreadsheet import
// dialog 410, and the texts of the queue and the outside nester link.
#include <utility>
#include <vector>

#include "resources/laymor_res/laymor_res.h"

using platform::ControlKind;
using platform::DialogTemplate;
using namespace platform::menu;

namespace {

// Rectangles run left, top, right, bottom in the dialog's own coordinates. The grid's {4, 4, 896,
// 356} in a window of 900 by 360 leaves a margin of 4 on each side, so a new window size needs new
// far edges for the grid too.
DialogTemplate MultipleNesting()
{
    DialogTemplate t;
    t.caption = "Multiple Nesting";
    t.rect = {0, 0, 900, 360};
    // The grid is the sole control here. There is no OK or Cancel button: the commands, closing
    // included (4587), are items of menu 324.
    t.controls.push_back({4586, ControlKind::Grid, "", {4, 4, 896, 356}});
    return t;
}

DialogTemplate ExcelImport()
{
    DialogTemplate t;
    t.caption = "Excel Import Dialog";
    t.rect = {0, 0, 420, 130};
    // Labels with fixed text carry id 0, since nothing has to find them again. The two fields need
    // ids of their own, 4723 for the path and 4724 for the sheet, because their text is read back
    // by id.
    t.controls.push_back({0, ControlKind::Static, "Excel Path:", {12, 16, 104, 34}});
    t.controls.push_back({4723, ControlKind::Edit, "", {108, 12, 408, 34}});
    t.controls.push_back({0, ControlKind::Static, "Sheet Number:", {12, 50, 104, 68}});
    t.controls.push_back({4724, ControlKind::Edit, "", {108, 46, 180, 68}});
    t.controls.push_back({platform::IDOK, ControlKind::DefButton, "OK", {228, 92, 308, 118}});
    t.controls.push_back({platform::IDCANCEL, ControlKind::Button, "Cancel", {318, 92, 408, 118}});
    return t;
}

}  // namespace

void AddLaymorQueueResources(platform::ResourceModule& m)
{
    // The texts with %s are formats: the code that shows one has to supply a string for each, two
    // in the case of 61461. Texts 61212 and 61465 end in a blank so that a file name or a reason
    // can be joined on directly.
    static const platform::StringRow kStrings[] = {
        {61212, "Nester failure, see more details in file "},
        {61240, "File"},
        {61241, "Algorithm"},
        {61242, "Max Time"},
        {61243, "Table  Width"},
        {61244, "Output File"},
        {61245, "Efficiency"},
        {61246, "New Length"},
        {61247, "New Efficiency"},
        {61248, "Table Length"},
        {61254, "Nester is not found"},
        {61255, "Failed to initialize communication"},
        {61256, "Failed to start Nester"},
        {61257, "Nester failed, file error"},
        {61258, "Can not create Auto Run file"},
        {61259, "Failed to open file"},
        {61574, "Every piece is placed: nothing is left to nest."},
        {61377, "Excel file does not exist. Check the file path."},
        {61378, "Failed to Open Excel application."},
        {61379, "Failed to read file name from Excel sheet. Check table structure."},
        {61380, "Marker file doesn't exist. Check file path or table structure."},
        {61381, "Grid was not found in Excel file, Check file name or sheet number."},
        {61383, "Grid Structure is unknown."},
        {61409, "Marker file Header is not found"},
        {61410, "Marker file %s can not be open.\nFile may not exist and will be remove from the list!"},
        {61412, "Marker file %s Header structure failure"},
        // The queue's own reports where a step would otherwise fail unseen.
        {61460, "The queue file %s could not be written."},
        {61461, "The queue file %s is damaged (%s); an empty queue is shown."},
        {61462, "The marker has changes that are not saved.\nDiscard them?"},
        {61463, "Failed"},
        {61464, "The nester window is open: the nester cannot take a new job."},
        {61465, "The nester's result does not fit the marker: "},
        {61466, "The column widths file %s could not be written."},
    };
    // An id that already has a text keeps it, and the row here is skipped. This matters for 61378,
    // 61381 and 61383, which the marker report's table holds as well: if that table went in first,
    // its rows stay. A changed wording must therefore be made in both tables.
    for (const auto& s : kStrings)
        if (m.FindString(s.id) == nullptr)
            m.AddString(s.id, s.text);
    m.AddDialog(353, MultipleNesting());
    m.AddDialog(410, ExcelImport());
    m.AddMenu(324, {
                       Popup("&Queue Menu",
                             {
                                 Item(4748, "Open Queue File"),
                                 Item(5428, "Save Queue as"),
                                 Sep(),
                                 Item(4588, "&Run"),
                                 Item(5431, "Clea&r"),
                                 Item(4590, "&Stop"),
                                 Item(4589, "Open Result &file"),
                                 Sep(),
                                 Item(4656, "&Export to Excel..."),
                                 Item(4722, "&Import from Excel..."),
                                 Sep(),
                                 Item(4587, "&Close"),
                             }),
                   });
}
