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
    // CAD export.
    m.AddString(10203, "The temporary work file of the export cannot be created.");
    m.AddString(10208, "The grading table file of the export cannot be created.");
}

}  // namespace

platform::ResModule LoadPlotterRes()
{
    if (auto m = platform::GetModuleHandle("plotter_res.dll"))
        return m;
    auto m = std::make_unique<platform::ResourceModule>("plotter_res.dll");
    AddStrings(*m);
    return platform::RegisterResourceModule(std::move(m));
}
