#pragma once
// File > Plotter setup: the plotter list (or the device set-up wizard), then the chosen
// plotter's settings in the working unit.

namespace platform {
class Window;
}

constexpr int PlotterSetupCommand = 6034;

// Runs the plotter set-up; false when the user cancelled it.
bool RunPlotterSetup(platform::Window* parent);
void RegisterPlotterSetupCommand();
