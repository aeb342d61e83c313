#pragma once
// Pieces > Paper layout: the pieces laid out on the board as they will lie on the plotter's
// paper, in columns across the paper width (y) from its top edge down, the columns one
// after another along the paper length (x, the feed); the board then shows the paper.

#include <string>
#include <vector>

constexpr int PaperLayoutCommand = 594;
constexpr int PaperLayoutStep = 60360;

// One setting of the plotter: [Plotter] TramorIniFile names the output manager's settings
// file, whose section "Pltr<n>" (n from [Plotter] NumDefPlotter: n + 1 for n >= 0, -n for
// n < 0) holds it; without that file [Plotter] of velmora.ini does. A missing value or
// "XXXX" gives the default. Leading blanks, tabs and line ends are left out.
std::string ReadPlotterSetting(const std::string& key, const std::string& fallback);
// The section ReadPlotterSetting reads from the output manager's file for NumDefPlotter.
std::string PlotterSettingSection(int numDefPlotter);

// The piece indices sorted in place by x extent (x max - x min), widest first; of two
// equal widths the one a bottom-up merge takes from its right run comes first.
void SortPiecesByWidth(std::vector<int>& order, const std::vector<double>& xMin,
                       const std::vector<double>& xMax);

// The layout with paper width W and gap g (cm) of the pieces without plot mark 1.
void ArrangePiecesOnPaper(double width, double gap);

// The command: the dialog, then copies spread or gathered, the layout; one undo step.
void OnArrangeOnPaper();
