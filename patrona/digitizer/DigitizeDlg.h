// The digitizing dialog: a piece traced on the tablet with the puck (or with the mouse on
// the tablet preview). The tablet's records come in on a 250 ms timer; button 1 places a
// grade point, 3 a curve point, 2 closes the outline, 12 takes the last point back; the
// base-line mode takes two clicks. OK makes the closed outline a piece of the design.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "patrona/dialogs/SizeMatchDlg.h"
#include "patrona/digitizer/DigitizerInput.h"
#include "patrona/digitizer/DigitizerSettings.h"
#include "patrona/digitizer/PanelFile.h"

class Celement;

class CDigitizeDlg : public CInMemoryDialog {
public:
    static constexpr int Preview = 22864;
    static constexpr int ModePoint = 22880;       // button 1 a grade point, 3 a curve point
    static constexpr int ModeGradeCurve = 22887;  // a grade point that is a curve point
    static constexpr int ModePlain = 22888;       // neither
    static constexpr int ModeBaseLine = 22891;    // two clicks
    static constexpr int DefineMenuAreaButton = 22897;
    static constexpr int PieceInfoButton = 1547;
    static constexpr int DefinePanelAreaButton = 1215;
    static constexpr int TimerId = 2;
    static constexpr int TimerMs = 250;

    struct TracedPoint {
        double x = 0, y = 0;
        int grade = 1;
        int curve = 0;
        std::string name;
    };

    explicit CDigitizeDlg(platform::Window* parent = nullptr);
    ~CDigitizeDlg() override;

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    bool OnCommand(int id, int code) override;
    void OnTimer(int id) override;
    void OnMouse(const platform::MouseEvent& e) override;
    void OnPaint(platform::DC& dc) override;
    // The menu area: a strip on the tablet whose twelve rows select the mode buttons, the
    // top row the first. Defined by two corners after its button; kept in velmora.ini.
    void OnDefineMenuArea();
    // 1 when the position was taken by the menu area (a corner being defined, or a row).
    int HandleMenuArea(double x, double y);
    void LoadMenuArea();
    void SaveMenuArea() const;
    int MenuAreaState() const { return m_menuAreaState; }
    const double* MenuArea() const { return m_menu; }

    // Reads what the tablet sent and hands every record on.
    void PollTablet();
    // One input: a button code at (x, y) cm on the tablet.
    void DispatchButton(int button, double x, double y, int fromMouse);
    // Codes that select a mode for one click (0 and 9 here); 1 when handled.
    int ButtonToMode(int button, double x, double y, int fromMouse);
    void Capture(int button, double x, double y, int fromMouse);
    // The closed outline (3 points or more) as a piece of the design; 1 when one was added.
    int CompletePiece();
    double GetBaseLineAngle() const;
    // A click on the preview at client point (px, py) of the dialog, in centimetres, and
    // back.
    bool PreviewToTablet(int px, int py, double& x, double& y) const;
    platform::Point TabletToPreview(double x, double y) const;

    const std::vector<TracedPoint>& Outline() const { return m_outline; }
    int OutlineClosed() const { return m_outlineClosed; }
    int BaseLineStarted() const { return m_baseLineStarted; }
    int CurrentMode() const { return m_currentMode; }
    int PiecesMade() const { return m_piecesMade; }
    bool DigitizerOpen() const { return m_digitizerOpen; }
    const CDigitizerSettings& Settings() const { return m_settings; }
    // The attributes the next completed piece takes (name, code, quantity, ...).
    Celement* PieceAttributes() const { return m_attributes.get(); }
    void OnPieceInfo();

    // The panel laid on the tablet (the file of the key "Panel") and its area, defined by
    // two corners after its button; kept in velmora.ini.
    void OnDefinePanelArea();
    void DefinePanelCorner(double x, double y);
    void LoadPanelArea();
    void SavePanelArea() const;
    // 1 and the text of the text cell under (x, y) of the panel area, else 0 and "".
    int PanelTextAt(double x, double y, std::string& text) const;
    // The command of the code cell under (x, y): its code + 16, else 0.
    int PanelCommandAt(double x, double y) const;
    // Carries out a panel command (16 to 81): 1, also when it is refused; 0 for others.
    int RunPanelCommand(int command);
    void ResetMode();
    const CPanelGrid& Panel() const { return m_panel; }
    const double* PanelArea() const { return m_panelArea; }
    int PanelAreaState() const { return m_panelAreaState; }
    int PendingCommand() const { return m_pendingCommand; }
    bool Typing() const { return m_typing; }
    const std::string& Typed() const { return m_typed; }

protected:
    platform::DialogTemplate BuildTemplate() const override;

private:
    void SelectMode(int id);
    void EndDigitizing(int complete);
    void ClearPending();
    void ShowCount();
    CDigitizerSettings m_settings;
    CDigitizerReader m_reader;
    bool m_digitizerOpen = false;
    std::vector<TracedPoint> m_outline;
    int m_outlineClosed = 0;
    int m_baseLineStarted = 0;
    double m_baseLineStart[2] = {0, 0};
    double m_baseLineEnd[2] = {0, 0};
    int m_defaultBaseLineIsLast = 0;
    int m_currentMode = ModePoint;
    int m_piecesMade = 0;
    int m_menuAreaState = 0;           // 0 idle, 1 waiting for the first corner, 2 for the second
    double m_menu[4] = {0, 0, 5, 11};  // x min, y min, x max, y max (cm)
    std::unique_ptr<Celement> m_attributes;
    CPanelGrid m_panel;
    double m_panelArea[4] = {0, 0, 5, 10};
    int m_panelAreaState = 0;
    int m_pendingCommand = 0;
    bool m_typing = false;
    std::string m_typed;
    std::string m_pointName;
};

// Main-window command 8242: the dialog, run modally.
constexpr int DigitizeCommand = 8242;
// Runs the dialog; returns the number of pieces it added to the design.
int RunDigitizeDialog(platform::Window* parent);
