#pragma once
// The device codes of plot jobs (`file_format`): one integer names a plotter or cutter,
// and with it its command language, its steps per centimetre, its segment limits, its
// heads, its highest line type and how its file is opened.

#include <array>
#include <cstddef>
#include <iterator>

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

// How a device's moves, lines and pen lifts are written.
enum class PlotMotionDialect {
    None,             // nothing is written
    Dmpl,             // "U" and "D" with coordinates
    Iols,             // "! UP GT" and "! DP GT"
    Hpgl,             // "PU" and "PD" with coordinates, each command ending in ";"
    HpglLines,        // as Hpgl, each command on a line of its own
    Hpgl2,            // "PU" and "PD" with coordinates and no ";"; lines go on with ","
    HpglAbsolute,     // "PA" moves after a bare "PD;", each command on a line of its own
    HpglAbsoluteRun,  // "PA" moves after a bare "PD;", the commands running on
    Gerber,           // "X", "Y" and "*" with head commands
    Eia,              // numbered G-code blocks
    MicroJet,         // segments gathered for the binary file
    Mendra,           // lines handed to the Mendra plot file
    PCode,            // contours handed to the P-code writer
    Lectra,           // moves handed to the Lectra writer
    Tagged,           // tagged text records
    Recording         // the drawing recorded, nothing written
};

// The device codes, by the names the batch files give them where they give one.
inline constexpr int kDeviceDmpl = 10;
inline constexpr int kDeviceNoCommands = 11;
inline constexpr int kDeviceCybrid = 12;
inline constexpr int kDeviceCybridCutter = 13;
inline constexpr int kDeviceIols = 20;
inline constexpr int kDeviceHpgl = 30;
inline constexpr int kDeviceHptec = 31;
inline constexpr int kDeviceHpglGeneric = 32;
inline constexpr int kDeviceApgl = 33;
inline constexpr int kDeviceAp700 = 34;
inline constexpr int kDeviceHpglPage = 35;
inline constexpr int kDeviceHpglPageCutter = 38;
inline constexpr int kDeviceAristo = 39;
inline constexpr int kDeviceHpgl2 = 40;
inline constexpr int kDeviceHpglScaled = 41;
inline constexpr int kDeviceMutoh = 42;
inline constexpr int kDeviceGerber = 51;
inline constexpr int kDeviceGerberShortLines = 52;  // the knife stops short of each line's end
inline constexpr int kDeviceCuttingEdge = 53;
inline constexpr int kDeviceTakaoka = 54;
inline constexpr int kDeviceEia = 60;
inline constexpr int kDeviceWild = 70;
inline constexpr int kDeviceWildPlotter = 71;
inline constexpr int kDeviceZund = 72;
inline constexpr int kDeviceMicroJet = 80;
inline constexpr int kDeviceMendra = 82;
inline constexpr int kDevicePCode = 85;
inline constexpr int kDeviceLectra = 86;
inline constexpr int kDeviceEastman = 91;
inline constexpr int kDeviceRecording = 99;
inline constexpr int kDeviceHpgl2Settings = 1040;   // the settings pages' variant of 40
inline constexpr int kDeviceGerberSettings = 1051;  // the settings pages' variant of 51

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
    PlotMotionDialect motion = PlotMotionDialect::None;
    bool cutter = false;
    bool absolutePage = false;  // works in absolute page coordinates (P-code: as its model says)
};

// The one table of the device codes.
namespace plot_devices {

using F = PlotFamily;
using M = PlotMotionDialect;
inline constexpr PlotFileMode kBinary = PlotFileMode::Binary;

inline constexpr PlotDeviceInfo kRows[] = {
    {.code = kDeviceDmpl,
     .family = F::Dmpl,
     .stepsPerCm = 393.7,
     .maxLineType = 10,
     .extension = "dmp",
     .nameId = 4,
     .motion = M::Dmpl},
    {.code = kDeviceNoCommands, .stepsPerCm = 393.7, .extension = "plt", .nameId = 1},
    {.code = kDeviceCybrid,
     .family = F::Dmpl,
     .stepsPerCm = 393.7,
     .forcedHeads = 1,
     .extension = "cyb",
     .nameId = 16,
     .motion = M::Dmpl},
    {.code = kDeviceCybridCutter,
     .family = F::Dmpl,
     .stepsPerCm = 393.7,
     .forcedHeads = 1,
     .extension = "cyb",
     .nameId = 17,
     .motion = M::Dmpl,
     .cutter = true},
    {.code = kDeviceIols,
     .family = F::Iols,
     .stepsPerCm = 393.7,
     .extension = "iol",
     .nameId = 5,
     .motion = M::Iols},
    {.code = kDeviceHpgl,
     .family = F::Hpgl,
     .stepsPerCm = 400,
     .maxLineType = 6,
     .extension = "hpg",
     .nameId = 2,
     .motion = M::Hpgl},
    {.code = kDeviceHptec,
     .family = F::Hpgl,
     .stepsPerCm = 400,
     .extension = "hpt",
     .nameId = 3,
     .motion = M::HpglAbsolute},
    {.code = kDeviceHpglGeneric,
     .family = F::Hpgl,
     .stepsPerCm = 400,
     .extension = "hpg",
     .nameId = 10,
     .motion = M::Hpgl},
    {.code = kDeviceApgl,
     .family = F::Hpgl,
     .stepsPerCm = 393.7,
     .maxLineType = 1,
     .extension = "ggt",
     .nameId = 6,
     .motion = M::HpglAbsoluteRun},
    {.code = kDeviceAp700,
     .family = F::Hpgl,
     .stepsPerCm = 393.7,
     .maxLineType = 1,
     .extension = "ggt",
     .nameId = 25,
     .motion = M::HpglAbsoluteRun},
    {.code = kDeviceHpglPage,
     .family = F::Hpgl,
     .stepsPerCm = 400,
     .maxLineType = 6,
     .extension = "hpg",
     .nameId = 42,
     .motion = M::Hpgl,
     .absolutePage = true},
    {.code = kDeviceHpglPageCutter,
     .family = F::Hpgl,
     .stepsPerCm = 400,
     .extension = "hpe",
     .nameId = 43,
     .motion = M::HpglLines,
     .cutter = true,
     .absolutePage = true},
    {.code = kDeviceAristo,
     .family = F::Hpgl,
     .stepsPerCm = 400,
     .forcedHeads = 4,
     .extension = "hpa",
     .nameId = 40,
     .motion = M::Hpgl,
     .cutter = true},
    {.code = kDeviceHpgl2,
     .family = F::Hpgl2,
     .stepsPerCm = 400,
     .maxLineType = 8,
     .extension = "hp2",
     .nameId = 12,
     .motion = M::Hpgl2},
    {.code = kDeviceHpglScaled,
     .family = F::Hpgl,
     .stepsPerCm = 400,
     .headsLimitedTo7 = true,
     .maxLineType = 6,
     .extension = "dp",
     .nameId = 13,
     .motion = M::Hpgl},
    {.code = kDeviceMutoh,
     .family = F::Hpgl2,
     .stepsPerCm = 400,
     .maxLineType = 8,
     .extension = "hp2",
     .nameId = 19,
     .motion = M::Hpgl2},
    {.code = kDeviceGerber,
     .family = F::Gerber,
     .stepsPerCm = 100,
     .stepsScaleWithUnit = true,
     .forcedHeads = 1,
     .defaultMinLine = 15.875,
     .maxSegment = 15.875 * 155,
     .segmentsScaleWithUnit = true,
     .extension = "gbr",
     .nameId = 7,
     .motion = M::Gerber,
     .cutter = true,
     .absolutePage = true},
    {.code = kDeviceGerberShortLines,
     .family = F::Gerber,
     .stepsPerCm = 100,
     .stepsScaleWithUnit = true,
     .forcedHeads = 1,
     .defaultMinLine = 15.875,
     .maxSegment = 15.875 * 155,
     .segmentsScaleWithUnit = true,
     .extension = "plt",
     .nameId = 1,
     .motion = M::Gerber,
     .cutter = true},
    {.code = kDeviceCuttingEdge,
     .family = F::Gerber,
     .stepsPerCm = 100,
     .stepsScaleWithUnit = true,
     .forcedHeads = 1,
     .extension = "nc",
     .nameId = 8,
     .motion = M::Gerber,
     .cutter = true,
     .absolutePage = true},
    {.code = kDeviceTakaoka,
     .family = F::Gerber,
     .stepsPerCm = 100,
     .stepsScaleWithUnit = true,
     .forcedHeads = 1,
     .defaultMinLine = 15.875,
     .maxSegment = 15.875 * 155,
     .segmentsScaleWithUnit = true,
     .extension = "nc",
     .nameId = 26,
     .motion = M::Gerber,
     .cutter = true,
     .absolutePage = true},
    {.code = kDeviceEia,
     .family = F::Eia,
     .stepsPerCm = 393.7,
     .extension = "eia",
     .nameId = 9,
     .motion = M::Eia},
    {.code = kDeviceWild,
     .family = F::Hpgl,
     .stepsPerCm = 1000,
     .forcedHeads = 2,
     .maxLineType = 6,
     .extension = "wil",
     .nameId = 11,
     .motion = M::Hpgl,
     .cutter = true},
    {.code = kDeviceWildPlotter,
     .family = F::Hpgl,
     .stepsPerCm = 1000,
     .maxLineType = 6,
     .extension = "wil",
     .nameId = 14,
     .motion = M::Hpgl},
    {.code = kDeviceZund,
     .family = F::Hpgl,
     .stepsPerCm = 1000,
     .maxLineType = 7,
     .extension = "hpz",
     .nameId = 27,
     .motion = M::Hpgl,
     .cutter = true},
    {.code = kDeviceMicroJet,
     .family = F::MicroJet,
     .stepsPerCm = 100.0 / 3.0,
     .forcedHeads = 1,
     .file = kBinary,
     .defaultMinLine = 0.005,
     .extension = "std",
     .nameId = 15,
     .motion = M::MicroJet,
     .absolutePage = true},
    {.code = kDeviceMendra,
     .family = F::Mendra,
     .stepsPerCm = 1000,
     .file = kBinary,
     .defaultMinLine = 0.005,
     .extension = "mdr",
     .nameId = 41,
     .motion = M::Mendra,
     .absolutePage = true},
    {.code = kDevicePCode,
     .family = F::PCode,
     .stepsPerCm = 400,
     .maxLineType = 10,
     .file = kBinary,
     .maxSegment = 2460.625,
     .segmentsScaleWithUnit = true,
     .extension = "out",
     .nameId = 20,
     .motion = M::PCode,
     .cutter = true},
    {.code = kDeviceLectra,
     .family = F::Lectra,
     .stepsPerCm = 100,
     .file = kBinary,
     .extension = "lec",
     .nameId = 49,
     .motion = M::Lectra},
    {.code = kDeviceEastman,
     .family = F::Tagged,
     .stepsPerCm = 1,
     .forcedHeads = 299,
     .defaultMinLine = 0.01,
     .extension = "cmd",
     .nameId = 18,
     .motion = M::Tagged,
     .cutter = true},
    {.code = kDeviceRecording,
     .family = F::Recording,
     .stepsPerCm = 1,
     .file = PlotFileMode::None,
     .extension = "plt",
     .nameId = 1,
     .motion = M::Recording},
    {.code = kDeviceHpgl2Settings, .stepsPerCm = 1, .extension = "hp2", .nameId = 21},
    {.code = kDeviceGerberSettings, .stepsPerCm = 1, .extension = "nc", .nameId = 48},
};

// Where the row of each code below 100 stands (-1 for none).
inline constexpr int kLowCodes = 100;
constexpr std::array<signed char, kLowCodes> RowsOfLowCodes()
{
    std::array<signed char, kLowCodes> at{};
    at.fill(-1);
    for (std::size_t i = 0; i < std::size(kRows); ++i)
        if (kRows[i].code >= 0 && kRows[i].code < kLowCodes)
            at[static_cast<std::size_t>(kRows[i].code)] = static_cast<signed char>(i);
    return at;
}
inline constexpr std::array<signed char, kLowCodes> kRowOfLowCode = RowsOfLowCodes();

// The motion dialect of each code below 100, read on every drawn point.
constexpr std::array<PlotMotionDialect, kLowCodes> MotionsOfLowCodes()
{
    std::array<PlotMotionDialect, kLowCodes> motion{};
    for (std::size_t code = 0; code < kLowCodes; ++code)
        motion[code] = kRowOfLowCode[code] >= 0 ? kRows[kRowOfLowCode[code]].motion : PlotMotionDialect::None;
    return motion;
}
inline constexpr std::array<PlotMotionDialect, kLowCodes> kMotionOfLowCode = MotionsOfLowCodes();

}  // namespace plot_devices

// The row of a device code; codes that no row names get the defaults (steps 1, text).
const PlotDeviceInfo& PlotDevice(int code);

// How the device writes its moves (None for codes no row names).
inline PlotMotionDialect MotionOf(int device)
{
    return static_cast<unsigned>(device) < static_cast<unsigned>(plot_devices::kLowCodes)
               ? plot_devices::kMotionOfLowCode[static_cast<std::size_t>(device)]
               : PlotMotionDialect::None;
}

// The HP-GL dialects, whose commands run on within a line: a line is broken after every few.
inline bool RunsCommandsOn(PlotMotionDialect m)
{
    return m == PlotMotionDialect::Hpgl || m == PlotMotionDialect::Hpgl2 ||
           m == PlotMotionDialect::HpglAbsoluteRun;
}

// 1 for the devices that cut.
int pIsCutter(int device);
// 1 when the job's device works in absolute page coordinates.
int pTypePage(PlotParms* job);

// Lazily lifting devices: ending a polyline only marks the pen, the next move lifts it.
bool LiftsLazily(int device);
