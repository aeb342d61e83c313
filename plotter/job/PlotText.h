#pragma once
// Texts of a plot job: the device's own label command, or strokes of a font loaded from
// a file at the start of the job (.chr stroked fonts and the suite's .fnt kinds).

#include <string>

struct PlotParms;

// At (x, y), height and angle (radians) in cm; deviceText: the device's label even with a
// font loaded; fixedSize: the size stays in cm whatever the job's coefficients.
void pDrawText(PlotParms* job, double x, double y, const char* text, int deviceText, double height,
               double angle, int fixedSize);

// Loads the font file into the job (none for an empty name). A file that cannot be read
// as a font leaves the job without one and its reason in fontError.
void LoadPlotFont(PlotParms* job, const std::string& path);
void FreePlotFont(PlotParms* job);
