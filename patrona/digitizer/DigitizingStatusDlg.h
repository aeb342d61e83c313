#pragma once
// The state of digitizing at a glance: the tablet, the capture mode and what waits for a
// second click, the digits and notch values the next objects take, the dart drilling; it
// prints the menu strip and the panel to lay on the tablet, and keeps whether the base line
// defaults to the last segment.
#include "patrona/dialogs/InMemoryDialog.h"

class CDigitizeDlg;

class CDigitizingStatusDlg : public CInMemoryDialog {
public:
    static constexpr int PrintMenuStripButton = 3, PrintPanelButton = 4, PieceInfoButton = 1547;
    static constexpr int ModelText = 1534, RecordText = 1535, PortText = 1536, PanelText = 1537,
                         EntryText = 1538, PointsText = 1539, BegunText = 1540, ModeText = 1541,
                         PendingText = 1542, RuleText = 1543, PointNameText = 1559, TypedText = 1544,
                         StyleText = 1545, ToolText = 1548, ClassText = 1549, NotchKindText = 1550,
                         NotchGradingText = 1551, NotchLengthText = 1552, NotchWidthText = 1553,
                         NotchAngleText = 1555, ButtonRadiusText = 1558, DartDrillText = 1556,
                         DartRadiusText = 1557, DartDistanceText = 1554, MirrorText = 1546,
                         BaseLineIsLastCheck = 1709;

    explicit CDigitizingStatusDlg(CDigitizeDlg* digitizer);

    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(int id, int code) override;
    void OnPrintMenuStrip();
    void OnPrintPanel();

protected:
    platform::DialogTemplate BuildTemplate() const override;

private:
    CDigitizeDlg* m_digitizer;
};
