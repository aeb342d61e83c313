#include "resources/plotter_res/plotter_res.h"

#include <memory>

namespace {

void AddStrings(platform::ResourceModule& m)
{
    // Device display names, one per name id of the device table.
    m.AddStrings({
        {1, "Plot file"},
        {2, "HP-GL"},
        {3, "HP-GL Tec"},
        {4, "DM-PL"},
        {5, "IOLS"},
        {6, "AP-GL Gerber Plotter"},
        {7, "Gerber Cutter"},
        {8, "Cutting Edge Cutter"},
        {9, "EIA"},
        {10, "HP-GL Generic"},
        {11, "WILD Plotter"},
        {12, "HP-GL 2"},
        {13, "HP-GL Scaled Page"},
        {14, "WILD Cutter/Plotter"},
        {15, "MicroJet"},
        {16, "Cybrid Plotter"},
        {17, "Cybrid Cutter-Plotter"},
        {18, "Eastman Cutter"},
        {19, "Mutoh"},
        {20, "P-code"},
        {21, "HP-GL 2 (settings)"},
        {25, "AP 700 Plotter"},
        {26, "Takaoka Cutter"},
        {27, "Zund (PN, LC) Cutter"},
        {35, "Please enter a number that is not negative."},
        {36, "Please enter a positive number."},
        {38, "Please enter a number."},
        {39, "Please enter a scale of at least 0.001 in size: a smaller one draws every piece as a point."},
        {40, "Aristomat Cutter"},
        {41, "Saffor Printer/Plotter"},
        {42, "HP-GL Absolute Page"},
        {43, "HP-GL Cutter"},
        {48, "Gerber Cutter (settings)"},
        {49, "Lectra Flat Bed Plotter"},
        // The P-code machines and their transmit program.
        {1201, "Cannot Find Driver Section in Velmora.ini File"},
        {1202, "The SENDOR cannot be loaded"},
        {1203, "Failed To Establish DDE Transaction"},
        {1204, "Error down loading the SENDOR"},
        {1205, "The SENDOR does not answer."},
        {1206, "The plot file is kept: %s"},
        {1207, "The P-code model file cannot be used: %s"},
        // CAD export.
        {10203, "The temporary work file of the export cannot be created."},
        {10208, "The grading table file of the export cannot be created."},
    });
}

// The hand-over of finished plot files: the output manager's queue, the output
// control's jobs and the FTP upload, with the FTP dialog (244).
void AddOutputStrings(platform::ResourceModule& m)
{
    m.AddStrings({
        {102, "Velmora Plotter"},
        {103, "No connection to the network can be opened."},
        {105, "The address is not an FTP address (ftp:// or ftps:// followed by the server)."},
        {10106, "No queue of the output manager is set up: choose the output manager's settings file "
                "and a plotter with a queue."},
        {10107, "The queue file of the output manager cannot be created."},
        {10109, "The queue file of the output manager is in use by another program. Please try again."},
        {10110, "No default plotter is chosen for the output manager."},
        {10111, "The queue file of the output manager is damaged: its header is too short."},
        {10112, "The operation failed without a reason given."},
        {10113, "The output manager (tramor.exe) is not in the folder of its settings file. The plot "
                "file was queued all the same."},
        {10114, "The path of the plot file holds a double quote or a control character (a line break, a "
                "tab), which a line of the output manager's queue cannot hold: the plot was not queued. Give "
                "the file a plain name."},
        {10115, "The output manager (tramor.exe beside its settings file) could not be started. The plot "
                "file was queued all the same."},
        {10212, "The file to send does not exist."},
        {10213, "The upload could not be started."},
        {10214, "The FTP user, password and folder are not set."},
        {10215, "No FTP settings are stored."},
        {10221, "The computer that holds the output queue accepts no further connections."},
    });
}

platform::DialogTemplate FtpDialog()
{
    using platform::ControlKind;
    platform::DialogTemplate t;
    t.caption = "FTP";
    t.rect = {0, 0, 470, 380};
    auto& c = t.controls;
    c.push_back({0, ControlKind::Static, "&Address", {10, 13, 90, 30}});
    c.push_back({1000, ControlKind::ComboBox, "", {90, 10, 360, 32}});
    c.push_back({1002, ControlKind::DefButton, "&Connect", {370, 10, 460, 34}});
    c.push_back({0, ControlKind::Static, "&User", {10, 45, 90, 62}});
    c.push_back({1007, ControlKind::Edit, "", {90, 42, 260, 64}});
    c.push_back({0, ControlKind::Static, "&Password", {10, 77, 90, 94}});
    c.push_back({1009, ControlKind::Edit, "", {90, 74, 260, 96}, platform::kStylePassword});
    c.push_back({1001, ControlKind::ListBox, "", {10, 106, 460, 300}});
    c.push_back({0, ControlKind::Static, "&Folder", {10, 313, 90, 330}});
    c.push_back({1013, ControlKind::Edit, "", {90, 310, 460, 332}});
    c.push_back({1014, ControlKind::Button, "&Send", {270, 344, 360, 368}});
    c.push_back({1011, ControlKind::Button, "Cancel", {370, 344, 460, 368}});
    return t;
}

}  // namespace

platform::ResModule LoadPlotterRes()
{
    return platform::LoadResourceModule("plotter_res.dll", [](platform::ResourceModule& m) {
        AddStrings(m);
        AddOutputStrings(m);
        m.AddDialog(244, FtpDialog());
        AddPlotterDialogTemplates(m);
    });
}
