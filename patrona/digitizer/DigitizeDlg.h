// The digitizing dialog: a piece traced on the tablet with the puck (or with the mouse on
// the tablet preview). The tablet's records come in on a 250 ms timer. The twelve capture
// modes decide what a click of button 1 or 3 makes: outline or internal-contour points,
// notches (also with a direction), buttons, internal lines and circles, darts, the base
// line, and the positions of the last object in the other sizes. Button 2 closes the
// contour, 12 takes the last step back. The next point after a closed outline, or OK, makes
// the outline a piece of the design.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "patrona/dialogs/InMemoryDialog.h"
#include "patrona/digitizer/DigitizerInput.h"
#include "patrona/digitizer/DigitizerSettings.h"
#include "patrona/digitizer/PanelFile.h"

class Ccont;
class Celement;
class CContourPoint;
class CPointPosition;
class Cmatper;
class Cnotch;
class Cspecial_list;

class CDigitizeDlg : public CInMemoryDialog {
public:
    static constexpr int Preview = 22864;
    static constexpr int ModePoint = 22880;          // button 1 a grade point, 3 a curve point
    static constexpr int ModeGrade = 22881;          // the last object at the next size
    static constexpr int ModeNotch = 22882;          // a notch on the nearest segment
    static constexpr int ModeDirectedNotch = 22883;  // a notch, then its direction
    static constexpr int ModeButton = 22884;
    static constexpr int ModeLine = 22885;        // internal line, two clicks
    static constexpr int ModeCircle = 22886;      // centre, then a point on the circle
    static constexpr int ModeGradeCurve = 22887;  // a grade point that is a curve point
    static constexpr int ModePlain = 22888;       // neither
    static constexpr int ModeDart = 22889;        // a contour point, then the dart point
    static constexpr int ModeInternal = 22890;    // toggles internal-contour entry
    static constexpr int ModeBaseLine = 22891;    // two clicks
    // The directed-notch mode as a panel command chooses it.
    static constexpr int ModePanelDirectedNotch = 1;
    static constexpr int NotchKindList = 22899;
    static constexpr int InternalIndicator = 22901;
    static constexpr int PointCountText = 22902;
    static constexpr int ShowAllSizesCheck = 1446;
    static constexpr int DefineMenuAreaButton = 22897;
    static constexpr int PieceInfoButton = 1547;
    static constexpr int DefinePanelAreaButton = 1215;
    static constexpr int StatusButton = 1216;
    static constexpr const char* TemplateName = "GTCO";
    // What the cursor's buttons do: shown for text records (the 16-button cursor) or for
    // binary records (the 4-button cursor).
    static constexpr int TextRecordInfo[7] = {22893, 22895, 22896, 1158, 1162, 1163, 1165};
    static constexpr int BinaryRecordInfo[2] = {22892, 22894};
    // The controls below the preview, which follow its bottom edge.
    static constexpr int MovedDown[11] = {StatusButton,
                                          1,
                                          ShowAllSizesCheck,
                                          InternalIndicator,
                                          DefineMenuAreaButton,
                                          DefinePanelAreaButton,
                                          22896,
                                          22892,
                                          22894,
                                          22893,
                                          22895};
    // Entries of the colour table the preview paints with.
    static constexpr int PreviewBackgroundColour = 0, MenuAreaColour = 6, PanelAreaColour = 7;
    static constexpr int TimerId = 2;
    static constexpr int TimerMs = 250;

    explicit CDigitizeDlg(platform::Window* parent = nullptr);
    ~CDigitizeDlg() override;

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    bool OnCommand(int id, int code) override;
    void OnTimer(int id) override;
    void OnMouse(const platform::MouseEvent& e) override;
    void OnPaint(platform::DC& dc) override;
    // Maximised, the preview grows and the commands below it move down; restored, back.
    void OnSize(int cx, int cy) override;
    // The tablet preview's place in the dialog.
    platform::Rect PreviewRect() const;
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
    // The closed outline (3 points or more) as a piece of the design, with its notches,
    // darts and internal elements, turned onto its base line; 1 when one was added.
    int CompletePiece();
    // Internal-contour entry: begins one, or stores the one being entered in the outline.
    void StartInternalContour();
    void FinishInternalContour();
    void OnInternalToggle();
    // The working pieces: the outline and the internal contour being traced.
    int CreateWorkingPieces();
    void DeleteWorkingPieces();
    void OnNotchKind();
    double GetBaseLineAngle() const;
    // A click on the preview at client point (px, py) of the dialog, in centimetres, and
    // back.
    bool PreviewToTablet(int px, int py, double& x, double& y) const;
    platform::Point TabletToPreview(double x, double y) const;

    Celement* Outline() const { return m_outline.get(); }
    Celement* InternalContour() const { return m_internal.get(); }
    int InternalMode() const { return m_internalMode; }
    int OutlineClosed() const { return m_outlineClosed; }
    int NextGradeSize() const { return m_nextGradeSize; }
    int InternalState() const { return m_internalState; }
    // A two-click object or a typed panel command waits for its second step.
    bool Pending() const
    {
        return m_lineStarted || m_circleStarted || m_pointPicked || m_baseLineStarted || m_pendingCommand;
    }
    int ToolDigit() const { return m_toolDigit; }
    int ClassDigit() const { return m_classDigit; }
    const std::string& PointName() const { return m_pointName; }
    const std::string& RuleName() const { return m_ruleName; }
    int DefaultBaseLineIsLast() const { return m_defaultBaseLineIsLast; }
    void SetDefaultBaseLineIsLast(int on) { m_defaultBaseLineIsLast = on; }
    // The digitizing status (dialog 24308).
    void OnStatus();
    int NotchKind() const { return m_notchKind; }
    // The tool and class digits the next objects take (-1: the kind's default).
    void SetCodeDigits(int tool, int cls)
    {
        m_toolDigit = tool;
        m_classDigit = cls;
    }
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
    void SelectMode(int id, bool keepPick = false);
    // The rule m_ruleName applied to the working contour's last point at an angle; 1 when it was.
    int ApplyRuleToLastPoint(double angle);
    void EndDigitizing(int complete);
    void ClearPending();
    void ClearLastObjects();
    void ResetGradeSize();
    void AdvanceGradeSize();
    void ShowCount();
    void EnableModeButtons();
    // The contour a notch goes on: the internal one while it is entered, else the outline.
    Celement* NotchContour() const;
    int NotchCode(int kind, int directed) const;
    void CapturePoint(int button, double x, double y);
    void CaptureGrade(double x, double y);
    Cnotch* MakeNotch(Celement& contour, double& x, double& y, double tolerance, int directed);
    void CaptureDirectedNotch(double x, double y, double snap);
    void CaptureButton(double x, double y);
    void CaptureLineOrCircle(double x, double y, bool circle);
    void CaptureDart(double x, double y);
    void Close();
    void DropClosingPoint(Celement& contour);
    void Undo();
    // The world length of one preview pixel, in cm.
    double PreviewPixel() const;
    // Preview pixels per tablet centimetre; 0 without an active area.
    double PreviewScale() const;
    void ShowDlgItem(int id, bool show);
    // A tablet area (x min, y min, x max, y max) filled, its rows and columns ruled, framed.
    void DrawArea(platform::DC& dc, const double area[4], uint32_t colour, int rows, int columns) const;
    // The tablet's feedback tones.
    enum Tone { ToneAccepted, ToneDone, ToneFirstClick, ToneRefused };
    static void Sound(Tone tone);
    static void Refuse() { Sound(ToneRefused); }
    void DrawContour(platform::DC& dc, const Celement& contour, int size, bool closed) const;
    CDigitizerSettings m_settings;
    // The template's size and the restored places of the controls a size moves.
    platform::Size m_templateSize;
    std::map<int, platform::Rect> m_restoredRects;
    CDigitizerReader m_reader;
    bool m_digitizerOpen = false;
    std::unique_ptr<Celement> m_outline;
    std::unique_ptr<Celement> m_internal;
    int m_internalMode = 0;
    int m_internalState = 0;  // 2 begun without points, 0 open, 1 closed
    int m_outlineClosed = 0;
    int m_lineStarted = 0;
    int m_circleStarted = 0;
    int m_pointPicked = 0;
    int m_showAllSizes = 1;
    int m_baseLineStarted = 0;
    int m_notchKind = 10;
    int m_toolDigit = -1;
    int m_classDigit = -1;
    int m_nextGradeSize = -1;
    // The objects made last, which the grade mode places in the other sizes; they belong
    // to the working pieces.
    Cspecial_list* m_lastSpecial = nullptr;
    Cmatper* m_lastDart = nullptr;
    CPointPosition* m_lastPosition = nullptr;
    Cnotch* m_lastNotch = nullptr;
    // The contour point the first click of a dart or directed notch picked.
    CContourPoint* m_pickedPoint = nullptr;
    double m_pendingStart[2] = {0, 0};
    std::unique_ptr<CPointPosition> m_pendingStartPosition;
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
    bool m_ruleTyping = false;
    std::string m_ruleName;
    std::string m_typed;
    std::string m_pointName;
};

// Main-window command 8242: the dialog, run modally.
constexpr int DigitizeCommand = 8242;
// Runs the dialog; returns the number of pieces it added to the design.
int RunDigitizeDialog(platform::Window* parent);

// The panel area's keys (PanelXmin, PanelYmin, PanelXmax, PanelYmax; centimetres) into
// area; a key that does not read leaves its value.
void ReadPanelArea(double area[4]);
