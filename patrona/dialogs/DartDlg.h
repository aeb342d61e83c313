#pragma once
// The dart dialog (depth, overlap, name, drill hole, layer of the next or rebuilt dart,
// stored as the next dart's defaults on OK) and the dart legs dialog (how to true legs
// of different lengths). Both hold what their controls show and the rules between them;
// their windows (DartWindows.h) show them and end with OnOK or OnCancel.

#include <string>

class CDartDlg {
public:
    enum : int {
        NameEdit = 1430,
        DepthEdit = 1507,
        OverlapBox = 1038,
        OverlapSideA = 1039,
        OverlapSideB = 1040,
        ModeCut = 1263,
        ModeDraw = 1262,
        ModeDrill = 1260,
        ModeAux = 1264,
        ModeNone = 1261,
        DistanceEdit = 1509,
        RadiusEdit = 1510,
        LayerCombo = 1492,
        AllSizesBox = 1243,
    };

    CDartDlg(double depth, int depthEditable, int overlapSide, int overlap, int drillMode,
             double drillDistance, double drillRadius, int layer, int okDisabled, const std::string& name,
             int allSizes);

    void OnInitDialog();
    // The user's input.
    void SetText(int id, const std::string& text);
    void OnOverlap(bool checked);
    void ChooseSide(int radioId);
    void OnDrillMode(int radioId);
    void SetAllSizes(bool checked) { m_allSizesChecked = checked; }
    // True when the dialog closes (a length that cannot be read keeps it open).
    bool OnOK();
    void OnCancel() { accepted = 0; }

    // What the controls show.
    const std::string& Text(int id) const;
    bool Enabled(int id) const;
    bool Checked(int id) const;

    int overlap;
    double depth;
    int depthEditable;
    int overlapSide;
    double drillDistance;
    double drillRadius;
    int drillMode;
    int layer;
    int okDisabled;
    std::string name;
    int allSizes;
    // Set when OK closed the dialog.
    int accepted = 0;

private:
    std::string m_nameText, m_depthText, m_distanceText, m_radiusText, m_layerText;
    bool m_overlapChecked = false;
    bool m_sideA = true;
    int m_modeRadio = ModeNone;
    bool m_allSizesChecked = false;
};

class CDartLegsDlg {
public:
    enum : int { Bisector = 1445, StartToEnd = 1446, EndToStart = 1447, Mean = 1448 };
    CDartLegsDlg(int startLonger);
    void OnInitDialog();
    void Choose(int radioId) { m_chosen = radioId; }
    void OnOK();
    void OnCancel() { mode = -1; }
    // The labels of the second and third choice (they name the leg that changes).
    const std::string& Label(int radioId) const { return radioId == StartToEnd ? m_startLabel : m_endLabel; }
    int Chosen() const { return m_chosen; }

    int startLonger;
    int mode = -1;

private:
    int m_chosen = Bisector;
    std::string m_startLabel, m_endLabel;
};

// What the dart dialogs share: their drill-mode radio buttons, their settings and their
// trimmed text fields.
int DartModeOfRadio(int radio);
int DartRadioOfMode(int mode);
void WriteDartSetting(const char* key, const std::string& value);
std::string TrimmedDartText(const std::string& text, size_t length);

// Runs the dart dialog's window; true when the user closed it with OK.
bool RunDartDialog(CDartDlg& dlg);
// Runs the legs dialog's window; the chosen mode, -1 when cancelled.
int RunDartLegsDialog(int startLonger);

class Celement;
class CContourPoint;
class Cmatper;

// Re-creates a dart from its span with new depth, overlap and drill values: interactively
// (batch 0, the current piece) through the dart dialog in one undo step, or in batch with
// the measured values and an overlap override (-1 none, 0 no overlap, 1 overlap, other:
// overlap to the other side). The new dart keeps the old one's ids and grade-rule link;
// the old dart is deleted.
constexpr int DartRebuildStepStringId = 60039;
// A dart's fold-over as its points show it at the base size: mode 2 when a middle point
// stands off the mouth (else 1); side 1 when the cap lies on the end side (0: start side).
struct CMeasuredOverlap {
    int mode = 1;
    int side = 1;
};
CMeasuredOverlap MeasureDartOverlap(const Cmatper& dart, const Celement& piece, const CContourPoint& s,
                                    const CContourPoint& e);
void RebuildDart(CContourPoint* start, Cmatper* dart, int batch, Celement* piece, int overlapOverride);

// Main-window command 591: trues the selected darts of the current piece whose legs
// differ, in one undo step, by the way the user chooses once; and its enabling.
constexpr int DartLegsCommandId = 591;
constexpr int DartLegsNoneStringId = 60339;
constexpr int DartLegsStepStringId = 60340;
void RunDartLegsCommand();
bool UpdateDartLegsCommand();
