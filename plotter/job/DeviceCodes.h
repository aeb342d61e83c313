#pragma once
// The device codes of plot jobs (`file_format`): one integer names a plotter or cutter,
// and with it its command language, its steps per centimetre, its segment limits, its
// heads, its highest line type and how its file is opened.

struct PlotParms;

// The command language of a device.
enum class PlotFamily {
    None,      // no commands are written
    Dmpl,      // DM-PL and the Cybrid plotters
    Iols,      // the "!" command set
    Hpgl,      // HP-GL and its kin
    Hpgl2,     // HP-GL/2
    Gerber,    // Gerber cutter codes
    Eia,       // EIA G-code
    MicroJet,  // binary segments
    Mendra,    // Mendra plot file
    PCode,     // P-code records
    Lectra,    // Lectra binary
    Tagged,    // tagged text cut format
    Recording  // nothing written; the drawing is recorded
};

enum class PlotFileMode { None, Text, Binary };

struct PlotDeviceInfo {
    int code = 0;
    PlotFamily family = PlotFamily::None;
    double stepsPerCm = 1.0;  // the Gerber rows multiply it by the unit factor
    bool stepsScaleWithUnit = false;
    int forcedHeads = -1;  // -1 keeps the caller's heads; 0-based limits below
    bool headsLimitedTo7 = false;
    int maxLineType = 0;
    PlotFileMode file = PlotFileMode::Text;
    double defaultMinLine = 1.0;  // device steps (times the unit factor where marked)
    double maxSegment = 100000.0;
    bool segmentsScaleWithUnit = false;
    const char* extension = "plt";
    int nameId = 1;
};

// The row of a device code; codes that no row names get the defaults (steps 1, text).
const PlotDeviceInfo& PlotDevice(int code);

// 1 for the devices that cut.
int pIsCutter(int device);
// 1 when the job's device works in absolute page coordinates.
int pTypePage(PlotParms* job);

// Lazily lifting devices: ending a polyline only marks the pen, the next move lifts it.
bool LiftsLazily(int device);
