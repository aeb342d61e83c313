// The marker program's settings of its section in velmora.ini, read once the windows exist
// and again for every new or reopened marker (edits of the settings file between markers
// take effect), and the empty starting state of the marker and the tools.
#pragma once

#include <cstdint>
#include <string>

namespace laymor {

struct MarkerSettingsState {
    int AutoSave = 0;
    int AutoSaveFullMarkers = 0;
    int AutoSaveNumber = 0;
    int SaveOnlyNested = 1;
    // The "Save current Nesting" dialog's switches: an NST export beside every saved
    // nesting, a job-log line for every saved marker (kept in memory only).
    int AutoSaveWithNst = 0;
    int JobLogEnabled = 0;
    int LimitRotation = 1;
    std::uint32_t StatusLineFlags = 430;
    int AutoJump = 0;
    int HilightPlacedPieces = 0;
    int DSNcheck = 0;
    int PostSaveRun = 0;
    std::string PostSave;
    // Base name of the automatic saves of untitled markers (a file in the settings folder
    // unless the settings name another; a stored Windows path is mapped).
    std::string PathBackup;
    int ViewBlocks = 0;
    int AutoBothSidesFolding = 1;
    double Interval = 0.0;
    // The gap between pieces in use: Interval when above 0.001, else 0.001.
    double GapInUse = 0.001;
    double IntervalSingle = 0.0;
    double SingleGapConstant = 0.1;
    double BlockBuffer = 0.1;
    double TiltStep = 1.0;  // degrees; 0 switches tilting off
    double ShiftManualStep = 1.0;
    double MaxSpecText = 3.0;
    double MinSpecText = 0.3;
    int ExportNestInd = 0;
    // The jobs' name and the default table name (string 61265, "Just table").
    std::string JobName;
    std::string DefaultTableName;
    int NumberOfMarkers = 1;
    double NestingTime = 0.0;
};
MarkerSettingsState& MarkerSettings();

// Reads the settings and puts the marker and the tool state into their empty start.
void LoadMarkerSettings();

// The default base name of automatic saves: "backup.dsp" in the settings folder.
std::string DefaultBackupPath();

}  // namespace laymor
