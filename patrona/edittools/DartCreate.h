#pragma once
// The dart tool making a new dart in three presses: the first leg end, the second leg end
// (each an existing contour point, or a new one where the press lies on the outline), and
// the dart point, held on the perpendicular bisector of the two ends. The dart dialog then
// shows the values and the dart is built. Everything the interaction inserted and the dart
// itself are one undo step; a cancel anywhere leaves nothing behind.

class CDartDlg;
class Celement;

// The creation steps of the dart tool.
constexpr int DartStepSecondEnd = 14;
constexpr int DartStepApex = 15;
constexpr int DartStepName = 60039;
constexpr int SpreadDartStepName = 60501;

struct CDartCreationState {
    bool spreadMode = false;
    bool spread = false;  // the piece was spread open in this interaction
    bool firstInserted = false;
    bool secondInserted = false;
    double midX = 0.0, midY = 0.0;            // middle of the two leg ends, base size
    double bisectorX = 0.0, bisectorY = 0.0;  // a second point of their perpendicular bisector
};
const CDartCreationState& DartCreationState();

// The first press of a new dart (world point (qx, qy) of device (x, y)): 1 when the first leg
// end was taken, 0 when nothing was (also when the press lies on an existing dart).
int StartDartAt(int x, int y, double radius, unsigned flags);
// The presses of the two creation steps.
void DartSecondEndClick(unsigned flags, int x, int y);
void DartApexClick();
// The bisector preview of the current piece's range ends; 0 when they are missing, the
// same point or closer than the tolerance.
int SetDartAxisPreview(Celement& piece);
// The dart dialog on the preview's dart point and the dart built from it: 1 when built.
int FinishNewDart();

// The dart a dart dialog describes between the piece's range start and end: mid is the
// middle of the two ends, dir the way a positive depth points away from.
class Cmatper;
Cmatper* PlaceDartFromDialog(const CDartDlg& dlg, Celement& piece, double midX, double midY, double dirX,
                             double dirY);

// Every idle press starts afresh; alt: slash-and-spread mode.
void BeginDartPress(bool alt);

// The piece spread open at its range start (the cut point) about its range end (the pivot)
// by the widths the spread dialog gives; the cut point and its duplicate become the range.
bool SpreadRangeForDart(Celement& piece);
// The end of a step that built a dart: darts shown, the piece (unless the dart's build
// was the last change, which leaves it up to date) and its group brought up to date, the
// step closed.
void EndNewDartStep(Celement& piece, bool recalc = false);

// Commands 658 (a dart between the selected pair of points) and 683 (a slash-and-spread
// dart at the selected point or pair), with the dart dialog, each one undo step.
constexpr int DartOnRangeCommand = 658;
constexpr int SpreadDartOnRangeCommand = 683;
// Command 684: a row of spread darts along the selected run through the dart row dialog.
constexpr int DartRowOnRangeCommand = 684;
constexpr int DartRowStepName = 60502;
bool RunDartRangeCommand(int id);
bool DartRangeCommandEnabled(int id);

// Commands 660 (delete the selected darts) and 680 (close them), each one undo step;
// enabled for a piece that is not the template with a selected dart.
constexpr int DeleteDartsCommand = 660;
constexpr int CloseDartsCommand = 680;
constexpr int DeleteDartsStepName = 60026;
constexpr int CloseDartsStepName = 60500;
bool RunSelectedDartsCommand(int id);
bool SelectedDartsCommandEnabled();

// Commands 687 (copy the selected dart's properties) and 688 (paste a dart of them at the
// selected pair, at the selected point with a pivot across the piece, or in place of the
// selected dart, which is closed first), the paste in one undo step.
constexpr int CopyDartCommand = 687;
constexpr int PasteDartCommand = 688;
constexpr int PasteDartStepName = 60506;
struct CCopiedDart {
    bool valid = false;
    int drillMode = 9;
    double drillDistance = 1.0;
    double drillRadius = 1.0;
    int keepShape = 0;
    double width = 0.0;
    double depth = 0.0;
    int pointOffset = 0;
    int layer = -1;
    bool hasCap = false;
    bool capAtEnd = false;
};
const CCopiedDart& CopiedDart();
void CopySelectedDart();
void PasteCopiedDart();
bool CopyDartCommandEnabled();
bool PasteDartCommandEnabled();
bool RunDartClipboardCommand(int id);

void InstallDartCreation();
