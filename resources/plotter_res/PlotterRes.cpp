#include "resources/plotter_res/plotter_res.h"

#include <memory>

namespace {

void AddStrings(platform::ResourceModule& m)
{
    // Device display names, one per name id of the device table.
    m.AddString(1, "Plot file");
    m.AddString(2, "HP-GL");
    m.AddString(3, "HP-GL Tec");
    m.AddString(4, "DM-PL");
    m.AddString(5, "IOLS");
    m.AddString(6, "AP-GL Gerber Plotter");
    m.AddString(7, "Gerber Cutter");
    m.AddString(8, "Cutting Edge Cutter");
    m.AddString(9, "EIA");
    m.AddString(10, "HP-GL Generic");
    m.AddString(11, "WILD Plotter");
    m.AddString(12, "HP-GL 2");
    m.AddString(13, "HP-GL Scaled Page");
    m.AddString(14, "WILD Cutter/Plotter");
    m.AddString(15, "MicroJet");
    m.AddString(16, "Cybrid Plotter");
    m.AddString(17, "Cybrid Cutter-Plotter");
    m.AddString(18, "Eastman Cutter");
    m.AddString(19, "Mutoh");
    m.AddString(20, "P-code");
    m.AddString(21, "HP-GL 2 (settings)");
    m.AddString(25, "AP 700 Plotter");
    m.AddString(26, "Takaoka Cutter");
    m.AddString(27, "Zund (PN, LC) Cutter");
    m.AddString(35, "Please enter a number that is not negative.");
    m.AddString(36, "Please enter a positive number.");
    m.AddString(38, "Please enter a number.");
    m.AddString(40, "Aristomat Cutter");
    m.AddString(41, "Saffor Printer/Plotter");
    m.AddString(42, "HP-GL Absolute Page");
    m.AddString(43, "HP-GL Cutter");
    m.AddString(48, "Gerber Cutter (settings)");
    m.AddString(49, "Lectra Flat Bed Plotter");
    // The P-code machines and their transmit program.
    m.AddString(1201, "Cannot Find Driver Section in Velmora.ini File");
    m.AddString(1202, "The SENDOR cannot be loaded");
    m.AddString(1203, "Failed To Establish DDE Transaction");
    m.AddString(1204, "Error down loading the SENDOR");
    m.AddString(1205, "The SENDOR does not answer.");
    m.AddString(1206, "The plot file is kept: %s");
    m.AddString(1207, "The P-code model file cannot be used: %s");
    // CAD export.
    m.AddString(10203, "The temporary work file of the export cannot be created.");
    m.AddString(10208, "The grading table file of the export cannot be created.");
}

// The hand-over of finished plot files: the output manager's queue, the output
// control's jobs and the FTP upload, with the FTP dialog (244).
void AddOutputStrings(platform::ResourceModule& m)
{
    m.AddString(102, "Velmora Plotter");
    m.AddString(103, "No connection to the network can be opened.");
    m.AddString(105, "The address is not an FTP address (ftp:// or ftps:// followed by the server).");
    m.AddString(10106, "No queue of the output manager is set up: choose the output manager's settings file "
                       "and a plotter with a queue.");
    m.AddString(10107, "The queue file of the output manager cannot be created.");
    m.AddString(10109,
                "The queue file of the output manager is in use by another program. Please try again.");
    m.AddString(10110, "No default plotter is chosen for the output manager.");
    m.AddString(10111, "The queue file of the output manager is damaged: its header is too short.");
    m.AddString(10112, "The operation failed without a reason given.");
    m.AddString(10113, "The output manager (tramor.exe) is not in the folder of its settings file. The plot "
                       "file was queued all the same.");
    m.AddString(10212, "The file to send does not exist.");
    m.AddString(10213, "The upload could not be started.");
    m.AddString(10214, "The FTP user, password and folder are not set.");
    m.AddString(10215, "No FTP settings are stored.");
    m.AddString(10221, "The computer that holds the output queue accepts no further connections.");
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
    if (auto m = platform::GetModuleHandle("plotter_res.dll"))
        return m;
    auto m = std::make_unique<platform::ResourceModule>("plotter_res.dll");
    AddStrings(*m);
    AddOutputStrings(*m);
    m->AddDialog(244, FtpDialog());
    AddPlotterDialogTemplates(*m);
    return platform::RegisterResourceModule(std::move(m));
}
