// The dialog templates of the plot library: the plotter settings dialog and its general
// page, the plotter list, and the pictures of the line types.
#include <initializer_list>
#include <vector>

#include "resources/TemplateControls.h"
#include "resources/plotter_res/plotter_res.h"

using namespace templ;

namespace {

// The plotter settings dialog: the device type and the model button above the pages.
DialogTemplate PlotterSettings()
{
    DialogTemplate t;
    t.caption = "Plotter settings";
    t.rect = {0, 0, 600, 470};
    auto& c = t.controls;
    c.push_back(Label(0, "Device type", 10, 10, 90));
    c.push_back(Field(1000, ControlKind::DropList, 100, 10, 260, 200));
    c.push_back(Button(4321, "&Model...", 370, 10, 100));
    c.push_back(Label(1021, "", 480, 10, 110));
    c.push_back({4322, ControlKind::RadioButton, "General", {10, 40, 110, 60}});
    c.push_back({4323, ControlKind::RadioButton, "Tools", {115, 40, 215, 60}});
    OkCancel(t, 420, 436);
    return t;
}

// The general page: page, bite, origin, feed, line ends, header and footer, font and
// the small lengths.
DialogTemplate GeneralPage()
{
    DialogTemplate t;
    t.caption = "General";
    t.rect = {0, 0, 580, 360};
    auto& c = t.controls;
    // PageX runs along the paper's feed: the page's length; PageY is across it.
    // Two lines: the dialog adds the unit to the page length's label.
    c.push_back({20003, ControlKind::Static, "Page length", {10, 8, 160, 36}});
    c.push_back(Field(1001, ControlKind::Edit, 160, 8, 60));
    c.push_back(Label(0, "Page width", 10, 36, 150));
    c.push_back(Field(1002, ControlKind::Edit, 160, 36, 60));
    c.push_back(Check(1422, "Bite", 10, 64, 100));
    c.push_back(Label(0, "Bite offset", 10, 90, 150));
    c.push_back(Field(4119, ControlKind::Edit, 160, 90, 60));
    c.push_back(Check(209, "Origin in the centre", 232, 8, 165));
    c.push_back(Check(705, "Manual form feed", 232, 32, 165));
    c.push_back(Check(1420, "CR/LF line ends", 232, 56, 165));
    c.push_back(Check(1421, "M70", 232, 80, 165));
    c.push_back(Label(0, "Minimum line", 400, 8, 100));
    c.push_back(Field(1013, ControlKind::Edit, 500, 8, 70));
    c.push_back(Label(0, "Gap after plot", 400, 36, 100));
    c.push_back(Field(1015, ControlKind::Edit, 500, 36, 70));
    c.push_back(Label(0, "Y offset", 400, 64, 100));
    c.push_back(Field(4328, ControlKind::Edit, 500, 64, 70));
    c.push_back(Check(4340, "Header", 10, 122, 100));
    c.push_back(Field(4338, ControlKind::Edit, 10, 144, 275, 80, platform::kStyleMultiline));
    c.push_back(Check(4341, "Footer", 295, 122, 100));
    c.push_back(Field(4339, ControlKind::Edit, 295, 144, 275, 80, platform::kStyleMultiline));
    c.push_back(Check(1419, "Built-in font", 10, 236, 150));
    c.push_back(Label(0, "Font file", 10, 262, 80));
    c.push_back(Field(1017, ControlKind::Edit, 90, 262, 440));
    c.push_back(Button(1016, "...", 540, 261, 30));
    c.push_back(Label(0, "Font size", 10, 290, 80));
    c.push_back(Field(1018, ControlKind::Edit, 90, 290, 80));
    c.push_back({4342, ControlKind::Frame, "", {190, 290, 570, 350}, platform::kStyleOwnerDraw});
    return t;
}

// The tool setup page: the tool grid, the colour count and the defaults button.
DialogTemplate ToolSetupPage()
{
    DialogTemplate t;
    t.caption = "Tools";
    t.rect = {0, 0, 580, 360};
    auto& c = t.controls;
    c.push_back(Field(4333, ControlKind::Grid, 10, 8, 560, 300));
    c.push_back(Label(0, "Number of colours", 10, 320, 150));
    c.push_back(Field(4117, ControlKind::Edit, 160, 320, 60));
    c.push_back(Button(4334, "&Defaults", 470, 319, 100));
    return t;
}

// The plotter list: the eight plotters of the Tramor settings file.
DialogTemplate PlotterList()
{
    DialogTemplate t;
    t.caption = "Plotters";
    t.rect = {0, 0, 420, 170};
    auto& c = t.controls;
    c.push_back(Label(0, "Plotter", 10, 10, 80));
    c.push_back(Field(4284, ControlKind::ComboBox, 90, 10, 220, 180));
    c.push_back(Check(4283, "Default plotter", 90, 40, 200));
    c.push_back(Label(4286, "Tramor settings file", 10, 72, 300));
    c.push_back(Field(4282, ControlKind::Edit, 10, 94, 360));
    c.push_back(Button(4285, "...", 376, 93, 30));
    OkCancel(t, 236, 134);
    return t;
}

// The P-code driver and model: the driver folder, its drivers and the chosen driver's
// models.
DialogTemplate PcodeDriver()
{
    DialogTemplate t;
    t.caption = "P-code driver and model";
    t.rect = {0, 0, 420, 330};
    auto& c = t.controls;
    c.push_back(Label(0, "Driver folder", 10, 10, 100));
    c.push_back(Field(1003, ControlKind::Edit, 110, 10, 300));
    c.push_back(Label(0, "Drivers", 10, 42, 190));
    c.push_back(Field(4325, ControlKind::ListBox, 10, 64, 190, 180));
    c.push_back(Label(1007, "", 220, 42, 190));
    c.push_back(Field(1004, ControlKind::ListBox, 220, 64, 190, 180));
    c.push_back(Button(1014, "&Parameters...", 10, 254, 130));
    c.push_back(Button(1015, "&Tools...", 150, 254, 130));
    OkCancel(t, 236, 294);
    return t;
}

// The router and cutter values of one P-code model and its plotter page values.
DialogTemplate PcodeModel()
{
    DialogTemplate t;
    t.caption = "Model parameters";
    t.rect = {0, 0, 440, 360};
    auto& c = t.controls;
    c.push_back(Label(1013, "", 10, 6, 420));
    struct Row {
        int label;
        const char* text;
        int edit;
    };
    const Row left[] = {{1017, "Depth", 1011}, {1018, "Feed", 1010},    {0, "Lift", 1012},
                        {0, "Plunge", 1009},   {1019, "Overcut", 1016}, {0, "Bite offset", 4119}};
    const Row right[] = {{20003, "Page length", 1001},
                         {0, "Page width", 1002},
                         {4293, "Minimum line", 1014},
                         {4295, "Gap after plot", 1015},
                         {4296, "Y offset", 4328}};
    int y = 34;
    for (const Row& r : left) {
        c.push_back(Label(r.label, r.text, 10, y, 120));
        c.push_back(Field(r.edit, ControlKind::Edit, 130, y, 80));
        y += 28;
    }
    y = 34;
    for (const Row& r : right) {
        c.push_back(Label(r.label, r.text, 220, y, 130));
        c.push_back(Field(r.edit, ControlKind::Edit, 350, y, 80));
        y += 28;
    }
    c.push_back(Check(1422, "Bite", 10, 210, 120));
    c.push_back(Check(1420, "CR/LF line ends", 10, 234, 160));
    c.push_back(Check(1421, "M70", 220, 210, 120));
    c.push_back(Check(209, "Origin in the centre", 220, 234, 180));
    OkCancel(t, 256, 320);
    return t;
}

// The CAD export: format, file, scales and, for graded pieces, the layer table and the
// contour kind.
DialogTemplate Export()
{
    DialogTemplate t;
    t.caption = "Export";
    t.rect = {0, 0, 460, 290};
    auto& c = t.controls;
    c.push_back(Label(0, "Format", 10, 10, 80));
    c.push_back(Field(1025, ControlKind::DropList, 90, 10, 200, 180));
    c.push_back(Label(0, "File", 10, 40, 80));
    c.push_back(Field(1026, ControlKind::Edit, 90, 40, 320));
    c.push_back(Button(1022, "...", 418, 39, 30));
    c.push_back(Label(0, "Scale x", 10, 72, 80));
    c.push_back(Field(1030, ControlKind::Edit, 90, 72, 80));
    c.push_back(Label(0, "Scale y", 190, 72, 60));
    c.push_back(Field(1031, ControlKind::Edit, 250, 72, 80));
    c.push_back({4299, ControlKind::GroupBox, "Pieces", {10, 104, 450, 170}});
    c.push_back(Check(1418, "Use the layer table", 20, 122, 200));
    c.push_back({4296, ControlKind::RadioButton, "SEW", {20, 144, 100, 164}, platform::kStyleGroup});
    c.push_back({4297, ControlKind::RadioButton, "CUT", {110, 144, 190, 164}});
    c.push_back({4298, ControlKind::RadioButton, "ALL", {200, 144, 280, 164}});
    c.push_back(Button(3, "&Layers...", 10, 186, 130));
    c.push_back(Button(4, "&Attributes...", 150, 186, 130));
    c.push_back(Button(5, "&Settings...", 290, 186, 130));
    OkCancel(t, 276, 254);
    return t;
}

// The plot output dialog: file, device, queue, options and the job text.
DialogTemplate PlotOutput()
{
    DialogTemplate t;
    t.caption = "Plot";
    t.rect = {0, 0, 640, 560};
    auto& c = t.controls;
    c.push_back(Label(0, "Plot file", 10, 10, 80));
    c.push_back(Field(701, ControlKind::Edit, 90, 10, 400));
    c.push_back(Button(3, "...", 496, 9, 30));
    c.push_back(Label(1000, "", 10, 40, 200));
    c.push_back(Label(0, "Plotter", 220, 40, 60));
    c.push_back(Field(4289, ControlKind::Edit, 280, 40, 150, 22, platform::kStyleReadOnly));
    c.push_back(Button(4291, "&Set-up...", 440, 39, 90));
    c.push_back(Button(4292, "&Plotter...", 540, 39, 90));
    c.push_back(Check(4283, "To the output manager", 10, 72, 200));
    c.push_back({4344, ControlKind::RadioButton, "QMX queues", {220, 72, 340, 92}, platform::kStyleGroup});
    c.push_back({4345, ControlKind::RadioButton, "Plotter list", {350, 72, 470, 92}});
    c.push_back(Check(1007, "Alert at start", 10, 98, 150));
    c.push_back(Check(1008, "Alert at end", 170, 98, 150));
    c.push_back(Check(1009, "Remove at end", 330, 98, 150));
    c.push_back(Check(4300, "Network", 490, 98, 140));
    c.push_back(Label(0, "Copies", 10, 126, 60));
    c.push_back(Field(1010, ControlKind::Edit, 70, 126, 60));
    c.push_back(Check(4337, "Send by FTP", 170, 126, 120));
    c.push_back(Button(4336, "F&TP...", 300, 125, 80));
    c.push_back(Check(2202, "Write a log", 10, 156, 120));
    c.push_back(Field(4272, ControlKind::Edit, 130, 156, 360));
    c.push_back(Button(4, "...", 496, 155, 30));
    c.push_back({20002, ControlKind::GroupBox, "Page format", {10, 186, 200, 290}});
    c.push_back({2205, ControlKind::RadioButton, "FS", {20, 204, 80, 224}, platform::kStyleGroup});
    c.push_back({2204, ControlKind::RadioButton, "MP", {20, 228, 80, 248}});
    c.push_back({2203, ControlKind::RadioButton, "SP", {20, 252, 80, 272}});
    c.push_back(Label(2206, "Scale X", 210, 190, 80));
    c.push_back(Field(2207, ControlKind::Edit, 290, 190, 70));
    c.push_back(Label(2211, "Scale Y", 370, 190, 80));
    c.push_back(Field(2212, ControlKind::Edit, 450, 190, 70));
    // The page length's label gets its unit added when the dialog opens.
    c.push_back(Label(1006, "Page length", 210, 218, 200));
    c.push_back(Field(206, ControlKind::Edit, 410, 218, 60));
    c.push_back(Label(0, "Page width", 480, 218, 80));
    c.push_back(Field(208, ControlKind::Edit, 560, 218, 60));
    c.push_back(Label(1015, "Bulge", 210, 246, 200));
    c.push_back(Field(1012, ControlKind::Edit, 410, 246, 60));
    c.push_back(Label(4294, "Minimum spline segment", 210, 272, 200));
    c.push_back(Field(1033, ControlKind::Edit, 410, 272, 60));
    const struct {
        int id;
        const char* text;
    } checks[] = {{1011, "One page"},
                  {4302, "Last frame"},
                  {4301, "Whole pieces"},
                  {4317, "Colours by sizes"},
                  {4119, "Continuous"},
                  {1423, "Status line"},
                  {1425, "Header status"},
                  {1422, "Frames"},
                  {1426, "Bump lines"},
                  {1427, "Stripes"},
                  {1428, "Splices"},
                  {1429, "Rulers"},
                  {2208, "Check intersection"},
                  {2209, "Optimise cut order"},
                  {1004, "Motion optimisation"},
                  {4335, "Option 1"},
                  {2210, "Option 2"}};
    int n = 0;
    for (const auto& ch : checks) {
        c.push_back(Check(ch.id, ch.text, 10 + (n % 3) * 210, 300 + (n / 3) * 24, 200));
        ++n;
    }
    // Beside the last row of checks, where the third column has none.
    c.push_back(Label(1014, "Marker plot", 430, 420, 200));
    c.push_back(Label(0, "Job", 10, 452, 40));
    c.push_back(Field(1032, ControlKind::Edit, 50, 452, 440));
    c.push_back(Button(4303, "&Colours...", 500, 451, 110));
    OkCancel(t, 460, 520);
    return t;
}

// The colour check list: a switch and one line per colour.
DialogTemplate ColourCheckList()
{
    DialogTemplate t;
    t.caption = "Colours";
    t.rect = {0, 0, 300, 340};
    auto& c = t.controls;
    c.push_back(Check(4304, "All sizes in one colour", 10, 10, 280));
    c.push_back(Field(4308, ControlKind::ListBox, 10, 40, 280, 250,
                      platform::kStyleOwnerDraw | platform::kStyleMultiSelect));
    OkCancel(t, 116, 304);
    return t;
}

// The tool table of a P-code model: the tools' names and layers, three heads, the pens.
DialogTemplate ModelToolNames()
{
    DialogTemplate t;
    t.caption = "Model tools";
    t.rect = {0, 0, 400, 390};
    auto& c = t.controls;
    c.push_back({4314, ControlKind::Grid, "Tool name\tLayer", {10, 10, 390, 270}});
    c.push_back(Label(0, "Pens", 10, 282, 90));
    c.push_back(Field(4117, ControlKind::Edit, 100, 282, 60));
    c.push_back(Label(0, "Draw head", 200, 282, 100));
    c.push_back(Field(4121, ControlKind::Edit, 300, 282, 60));
    c.push_back(Label(0, "Drag head", 10, 312, 90));
    c.push_back(Field(4123, ControlKind::Edit, 100, 312, 60));
    c.push_back(Label(0, "Cut head", 200, 312, 100));
    c.push_back(Field(4122, ControlKind::Edit, 300, 312, 60));
    OkCancel(t, 220, 354);
    return t;
}

// The pictures of the line types: a dash pattern across a white strip. Each pattern
// is a repeated list of dash and gap lengths in pixels; an empty list is a solid line.
platform::Bitmap DashPicture(std::initializer_list<int> pattern)
{
    platform::Bitmap b;
    b.width = 60;
    b.height = 17;
    b.pixels.assign(size_t(b.width * b.height), 0xFFFFFFFFu);
    const std::vector<int> lengths(pattern);
    int step = 0, left = lengths.empty() ? b.width : lengths[0];
    for (int x = 2; x < b.width - 2; ++x) {
        if (step % 2 == 0)
            for (int y = 7; y <= 9; ++y)
                b.pixels[size_t(y * b.width + x)] = 0xFF000000u;
        if (!lengths.empty() && --left == 0) {
            step = (step + 1) % int(lengths.size());
            left = lengths[size_t(step)];
        }
    }
    return b;
}

void AddLineTypePictures(platform::ResourceModule& m)
{
    m.AddBitmap(240, DashPicture({}));
    m.AddBitmap(227, DashPicture({1, 3}));
    m.AddBitmap(230, DashPicture({2, 2}));
    m.AddBitmap(229, DashPicture({4, 2}));
    m.AddBitmap(228, DashPicture({6, 3}));
    m.AddBitmap(231, DashPicture({8, 3, 1, 3}));
    m.AddBitmap(233, DashPicture({10, 4}));
    m.AddBitmap(232, DashPicture({10, 3, 2, 3}));
    m.AddBitmap(234, DashPicture({12, 3, 2, 3, 2, 3}));
    m.AddBitmap(235, DashPicture({14, 5}));
    m.AddBitmap(236, DashPicture({3, 5}));
    m.AddBitmap(237, DashPicture({16, 4, 4, 4}));
    m.AddBitmap(238, DashPicture({18, 6}));
    m.AddBitmap(239, DashPicture({20, 3, 1, 3, 1, 3}));
    m.AddBitmap(241, DashPicture({7, 7}));
}

}  // namespace

void AddPlotterDialogTemplates(platform::ResourceModule& m)
{
    m.AddStrings({
        {32, "Choose the stroke font file"},
        {37, "Page length (%s)"},
        {10209, "General"},
        {10210, "Tools"},
        {10216, "The device set-up wizard cannot be started. Choose the plotter from the plotter list?"},
    });
    m.AddDialog(225, PlotterSettings());
    m.AddDialog(226, GeneralPage());
    m.AddDialog(218, PlotterList());
    m.AddDialog(222, PcodeDriver());
    m.AddDialog(203, Export());
    m.AddStrings({
        {10202, "Export"},
        {10204, "The export file cannot be written at this place."},
        {10015, "%s already exists. Replace it?"},
    });
    m.AddDialog(105, PcodeModel());
    m.AddStrings({
        {22, "Depth (%s)"},
        {23, "Feed (%s)"},
        {24, "Overcut (%s)"},
        {31, "Minimum line (%s)"},
        {34, "Gap after plot (%s)"},
        {10207, "Y offset (%s)"},
    });
    AddLineTypePictures(m);
    m.AddDialog(106, ModelToolNames());
    m.AddString(10260, "The tool table could not be written completely.");
    m.AddDialog(201, PlotOutput());
    m.AddDialog(219, ColourCheckList());
    m.AddStrings({
        {29, "Bulge (%s)"},
        {10016, "The file %s cannot be created."},
        {10103, "The plot file is on drive %s, the output manager on drive %s."},
        {10201, "Log file"},
        {10205, "The page width may not exceed %d %s."},
        {10217, "No QMX settings file exists and none can be made. The plotter list is used."},
        {10219, "No default queue is set up for QMX."},
        {10220, "Still no default queue: the plotter list is used."},
    });
    // The tool setup page.
    m.AddDialog(223, ToolSetupPage());
    int id = 10224;
    for (const char* tool : {"Cut", "Cut Internal", "Draw", "Drill", "Aux.Drill", "Punch", "Sew"})
        m.AddString(id++, tool);
    id = 10240;
    for (const char* title : {"Head Number", "Line type", "Line length", "Bridge length", "Tools"})
        m.AddString(id++, title);
}
