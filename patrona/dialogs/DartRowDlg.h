#pragma once
// The dart row dialog: how many darts a run gets and, from the first to the last, their
// axis angle, depth, width and drill distance, with one fold-over, drill mode, drill
// radius and layer for all; OK writes the dart settings back. The class holds what the
// controls show and the rules between them; its window (DartWindows.h) shows them and ends
// with OnOK or OnCancel.

#include <map>
#include <string>
#include <vector>

class CDartRowDlg {
public:
    enum : int {
        OverlapBox = 1038,
        OverlapSideA = 1039,
        OverlapSideB = 1040,
        CountEdit = 1580,
        DepthEdit = 1507,
        LastDepthEdit = 1512,
        WidthEdit = 1099,
        LastWidthEdit = 1518,
        DistanceEdit = 1509,
        LastDistanceEdit = 1511,
        AngleEdit = 464,
        LastAngleEdit = 1234,
        RadiusEdit = 1510,
        LayerCombo = 1492,
        KeepShapeBox = 1243,
    };

    CDartRowDlg(double width, double depth, int depthEditable, int overlapSide, int overlap, int drillMode,
                double drillDistance, double drillRadius, int layer, int okDisabled);

    void OnInitDialog();
    void SetText(int id, const std::string& text) { m_texts[id] = text; }
    const std::string& Text(int id) const;
    void OnOverlap(bool checked);
    void ChooseSide(int radioId);
    void OnDrillMode(int radioId) { m_modeRadio = radioId; }
    void SetKeepShape(bool checked) { keepShape = checked ? 1 : 0; }
    bool Enabled(int id) const;
    // The names the layer combo offers (the user's layer list).
    const std::vector<std::string>& LayerNames() const { return m_layerNames; }
    bool Checked(int id) const;
    // True when the dialog closes (a field that must read and does not keeps it open).
    bool OnOK();
    void OnCancel() { accepted = 0; }

    // The confirmed values as the row's workers take them: the drill hole's mode (9 none)
    // and radius, the layer (-1 none), the fold-over (1 none, 2 to the end side, -2 to the
    // start side), the first and last drill distance (0 without a hole), the first and
    // last axis angle (degrees) and the last width.
    int GetDrillMode() const { return drillMode; }
    double GetDrillSize() const { return drillRadius; }
    int GetLayerIndex() const { return layer; }
    int GetOverlapMode() const { return overlap; }
    double GetFirstDrillValue() const { return drillDistance; }
    double GetLastDrillValue() const { return lastDrillDistance; }
    double GetFirstNumber() const { return angle; }
    double GetLastNumber() const { return lastAngle; }
    double GetLastWidth() const { return lastWidth; }

    int overlap;
    int count = 2;
    double depth;
    double lastDepth;
    double width;
    double lastWidth;
    int depthEditable;
    int overlapSide;
    double drillDistance;
    double lastDrillDistance;
    double angle = 0.0;
    double lastAngle = 0.0;
    double drillRadius;
    int drillMode;
    int layer;
    int okDisabled;
    int keepShape = 0;
    int accepted = 0;

private:
    std::map<int, std::string> m_texts;
    std::vector<std::string> m_layerNames;
    bool m_overlapChecked = false;
    bool m_sideA = true;
    int m_modeRadio = 0;
};

// Runs the row dialog's window; true when the user closed it with OK.
bool RunDartRowDialog(CDartRowDlg& dlg);
