#pragma once
// The snap settings dialog (command 137): what the drawing tools snap to (points,
// notches, internal objects, the free position), whether they also snap to contour
// lines and to their intersections, and the snap distance in pixels. The switches of
// lines, intersections and the distance are kept in velmora.ini at OK; the four targets
// last until the next tool is chosen. The class holds what the controls show; its
// own window shows it.

#include <functional>
#include <string>

namespace platform {
class Window;
}

constexpr int SnapSettingsCommand = 137;

class CSnapSettingsDlg {
public:
    enum : int {
        TargetPoints = 1176,
        TargetNotches = 1177,
        TargetInternals = 1178,
        TargetFree = 1179,
        Lines = 1373,
        Intersections = 1374,
        Pixels = 1382,
        AllTargets = 3,
    };

    // The boxes and the distance from the program's switches.
    void OnInitDialog();
    int GetCheck(int id) const;
    void SetCheck(int id, int checked);
    // Button 3 checks all four targets.
    void OnAllTargets();
    // The distance as the edit shows it.
    std::string pixelsText;
    // The switches from the boxes, the distance (1 to 100, else 5), kept in velmora.ini.
    void OnOK();

private:
    int m_checks[6] = {};  // the targets 1176..1179, lines, intersections
    int* Box(int id);
    const int* Box(int id) const;
};

// Command 137: the dialog over parent; true when it closed by OK.
bool ShowSnapSettingsDialog(platform::Window* parent);
// The dialog's own window; true on OK (the class then holds the outcome of OnOK).
bool RunSnapSettingsWindow(CSnapSettingsDlg& dlg, platform::Window* parent);
