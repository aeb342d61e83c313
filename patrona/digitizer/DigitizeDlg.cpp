#include "patrona/digitizer/DigitizeDlg.h"

#include "patrona/digitizer/DigitizedPieceDlg.h"

#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "patrona/internals/InternalLine.h"
#include "patrona/internals/SpecialTransfer.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/GradedArray.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PlaneGeometry.h"
#include "platform/beep.h"
#include "platform/gdi.h"
#include "platform/keys.h"
#include "platform/profile.h"
#include "platform/serial.h"

using platform::ControlKind;

namespace {

constexpr int PointCountText = 22901;
constexpr int DigitizerFailedStringId = 28712;
constexpr double PreviewLeft = 10, PreviewTop = 10, PreviewWidth = 480, PreviewHeight = 320;

bool Far(double x1, double y1, double x2, double y2)
{
    const double tolerance = CurrentTolerance();
    return std::fabs(x1 - x2) > tolerance || std::fabs(y1 - y2) > tolerance;
}

}  // namespace

CDigitizeDlg::CDigitizeDlg(platform::Window* parent)
{
    SetOwner(parent);
    const std::string last = platform::GetProfileString(platform::kVelmoraIni, ProgramSettingsSection(),
                                                        "DefaultBaseLineIsLast", "NO");
    m_defaultBaseLineIsLast = !last.empty() && (last[0] == 'Y' || last[0] == 'y');
}

CDigitizeDlg::~CDigitizeDlg() { CloseDigitizerPort(m_settings); }

platform::DialogTemplate CDigitizeDlg::BuildTemplate() const
{
    platform::DialogTemplate t;
    t.caption = "Digitize";
    t.rect = {0, 0, 640, 380};
    const auto group = static_cast<uint32_t>(platform::kStyleGroup);
    const int r = static_cast<int>(PreviewLeft + PreviewWidth),
              b = static_cast<int>(PreviewTop + PreviewHeight);
    AddControl(t, Preview, ControlKind::Static, "",
               {static_cast<int>(PreviewLeft), static_cast<int>(PreviewTop), r, b});
    AddControl(t, ModePoint, ControlKind::RadioButton, "&Point", {500, 10, 630, 28}, group);
    AddControl(t, ModeGradeCurve, ControlKind::RadioButton, "&Grade curve point", {500, 34, 630, 52});
    AddControl(t, ModePlain, ControlKind::RadioButton, "P&lain point", {500, 58, 630, 76});
    AddControl(t, ModeBaseLine, ControlKind::RadioButton, "&Base line", {500, 82, 630, 100});
    AddControl(t, PointCountText, ControlKind::Static, "", {500, 120, 630, 138});
    AddControl(t, PieceInfoButton, ControlKind::Button, "P&iece...", {500, 184, 630, 212});
    AddControl(t, DefinePanelAreaButton, ControlKind::Button, "Pa&nel area", {500, 218, 630, 246});
    AddControl(t, DefineMenuAreaButton, ControlKind::Button, "&Menu area", {500, 150, 630, 178});
    AddControl(t, platform::IDOK, ControlKind::DefButton, "OK", {450, 340, 535, 368});
    AddControl(t, platform::IDCANCEL, ControlKind::Button, "Cancel", {545, 340, 630, 368});
    return t;
}

bool CDigitizeDlg::OnInitDialog()
{
    CInMemoryDialog::OnInitDialog();
    LoadDigitizerSettings(m_settings);
    m_digitizerOpen = OpenDigitizerPort(m_settings) == platform::COMM_OK;
    if (!m_digitizerOpen)
        CallHook(ModelHooks().AppMessageBox, 0,
                 LoadResText(DigitizerFailedStringId, "The digitizer could not be opened."),
                 static_cast<int>(platform::MB_OK | platform::MB_ICONEXCLAMATION | platform::MB_TASKMODAL));
    else
        SendDigitizerInit(m_settings);
    m_reader.Reset();
    m_attributes.reset(CreateNewPiece(0));
    LoadMenuArea();
    LoadPanelArea();
    const std::string panel =
        platform::GetProfileString(platform::kVelmoraIni, ProgramSettingsSection(), "Panel", "", 255);
    // A missing or broken panel file leaves a panel of one empty cell.
    if (!panel.empty())
        m_panel.Load(panel);
    SelectMode(ModePoint);
    ShowCount();
    SetTimer(TimerId, TimerMs);
    return true;
}

void CDigitizeDlg::OnPieceInfo()
{
    if (!m_attributes)
        return;
    CDigitizedPieceDlg dialog(m_attributes.get(), this);
    dialog.DoModal();
}

void CDigitizeDlg::SelectMode(int id)
{
    m_currentMode = id;
    for (int mode : {ModePoint, ModeGradeCurve, ModePlain, ModeBaseLine})
        CheckDlgButton(mode, mode == id ? platform::BST_CHECKED : platform::BST_UNCHECKED);
}

void CDigitizeDlg::ShowCount()
{
    std::string text = std::to_string(m_outline.size()) + " points";
    if (m_outlineClosed)
        text += ", closed";
    SetDlgItemText(PointCountText, text);
}

void CDigitizeDlg::ClearPending() { m_baseLineStarted = 0; }

bool CDigitizeDlg::OnCommand(int id, int code)
{
    switch (id) {
    case ModePoint:
    case ModeGradeCurve:
    case ModePlain:
    case ModeBaseLine: SelectMode(id); return true;
    case DefineMenuAreaButton: OnDefineMenuArea(); return true;
    case PieceInfoButton: OnPieceInfo(); return true;
    case DefinePanelAreaButton: OnDefinePanelArea(); return true;
    default: return CInMemoryDialog::OnCommand(id, code);
    }
}

void CDigitizeDlg::OnTimer(int id)
{
    if (id == TimerId)
        PollTablet();
}

void CDigitizeDlg::PollTablet()
{
    if (!m_digitizerOpen)
        return;
    m_reader.Poll(m_settings,
                  [this](const DigitizerInputEvent& e) { DispatchButton(e.button, e.x, e.y, 0); });
}

bool CDigitizeDlg::PreviewToTablet(int px, int py, double& x, double& y) const
{
    if (px < PreviewLeft || py < PreviewTop || px > PreviewLeft + PreviewWidth ||
        py > PreviewTop + PreviewHeight)
        return false;
    // The tablet's active area at one scale for both axes, y up, its origin at the
    // preview's bottom left.
    const double w = m_settings.areaWidth * 2.54, h = m_settings.areaHeight * 2.54;
    if (!(w > 0) || !(h > 0))
        return false;
    const double scale = std::min(PreviewWidth / w, PreviewHeight / h);
    x = (px - PreviewLeft) / scale;
    y = (PreviewTop + PreviewHeight - py) / scale;
    return true;
}

platform::Point CDigitizeDlg::TabletToPreview(double x, double y) const
{
    const double w = m_settings.areaWidth * 2.54, h = m_settings.areaHeight * 2.54;
    const double scale = w > 0 && h > 0 ? std::min(PreviewWidth / w, PreviewHeight / h) : 1.0;
    return {static_cast<int>(std::lround(PreviewLeft + x * scale)),
            static_cast<int>(std::lround(PreviewTop + PreviewHeight - y * scale))};
}

void CDigitizeDlg::OnPaint(platform::DC& dc)
{
    const platform::Rect frame{static_cast<int>(PreviewLeft), static_cast<int>(PreviewTop),
                               static_cast<int>(PreviewLeft + PreviewWidth),
                               static_cast<int>(PreviewTop + PreviewHeight)};
    dc.FillRect(frame, platform::RGB(255, 255, 255));
    // The menu area with its twelve rows.
    const platform::Point m0 = TabletToPreview(m_menu[0], m_menu[1]),
                          m1 = TabletToPreview(m_menu[2], m_menu[3]);
    const platform::Rect menu{m0.x, m1.y, m1.x, m0.y};
    dc.FillRect(menu, platform::RGB(224, 224, 224));
    dc.SelectPen(platform::Pen{platform::PS_SOLID, 0, platform::RGB(0, 0, 0)});
    for (int i = 1; i < 12; ++i) {
        const double y = m_menu[1] + (m_menu[3] - m_menu[1]) / 12 * i;
        dc.Line(TabletToPreview(m_menu[0], y), TabletToPreview(m_menu[2], y));
    }
    // The outline traced so far, closed when it is; the base line.
    std::vector<platform::Point> points;
    for (const TracedPoint& p : m_outline)
        points.push_back(TabletToPreview(p.x, p.y));
    if (m_outlineClosed && !points.empty())
        points.push_back(points.front());
    dc.SelectPen(platform::Pen{platform::PS_SOLID, 2, platform::RGB(0, 0, 160)});
    if (points.size() > 1)
        dc.Polyline(points);
    if (!points.empty())
        dc.Ellipse({points.front().x - 3, points.front().y - 3, points.front().x + 4, points.front().y + 4});
    if (!m_baseLineStarted &&
        Far(m_baseLineStart[0], m_baseLineStart[1], m_baseLineEnd[0], m_baseLineEnd[1])) {
        dc.SelectPen(platform::Pen{platform::PS_SOLID, 1, platform::RGB(160, 0, 0)});
        dc.Line(TabletToPreview(m_baseLineStart[0], m_baseLineStart[1]),
                TabletToPreview(m_baseLineEnd[0], m_baseLineEnd[1]));
    }
}

void CDigitizeDlg::OnMouse(const platform::MouseEvent& e)
{
    int button = 0;
    if (e.kind == platform::MouseEvent::LDown)
        button = (e.flags & platform::MK_SHIFT)                      ? 2
                 : (e.flags & platform::MK_CONTROL)                  ? 3
                 : (platform::HeldKeyModifiers() & platform::MK_ALT) ? 12
                                                                     : 1;
    else if (e.kind == platform::MouseEvent::RDown)
        button = (e.flags & platform::MK_SHIFT) ? 4 : 3;
    else
        return CInMemoryDialog::OnMouse(e);
    double x = 0, y = 0;
    if (PreviewToTablet(e.pt.x, e.pt.y, x, y))
        DispatchButton(button, x, y, 1);
}

void CDigitizeDlg::DispatchButton(int button, double x, double y, int fromMouse)
{
    if (m_panelAreaState) {
        DefinePanelCorner(x, y);
        return;
    }
    if (m_typing) {
        std::string text;
        if (PanelTextAt(x, y, text))
            m_typed += text;
        else if (!RunPanelCommand(PanelCommandAt(x, y)))
            m_typed += ButtonCodeText(button);
        return;
    }
    if (RunPanelCommand(PanelCommandAt(x, y)) || ButtonToMode(button, x, y, fromMouse) ||
        HandleMenuArea(x, y))
        return;
    Capture(button, x, y, fromMouse);
    Invalidate();
}

void CDigitizeDlg::LoadPanelArea()
{
    const std::string section = ProgramSettingsSection();
    static const char* const Keys[4] = {"PanelXmin", "PanelYmin", "PanelXmax", "PanelYmax"};
    static const char* const Defaults[4] = {"0", "0", "5", "10"};
    for (int i = 0; i < 4; ++i) {
        const std::string text =
            platform::GetProfileString(platform::kVelmoraIni, section, Keys[i], Defaults[i], 29);
        double v = 0;
        if (std::sscanf(text.c_str(), "%lf", &v) == 1 && std::isfinite(v))
            m_panelArea[i] = v;
    }
}

void CDigitizeDlg::SavePanelArea() const
{
    const std::string section = ProgramSettingsSection();
    static const char* const Keys[4] = {"PanelXmin", "PanelYmin", "PanelXmax", "PanelYmax"};
    for (int i = 0; i < 4; ++i) {
        char text[40];
        std::snprintf(text, sizeof text, "%.2f", m_panelArea[i]);
        platform::WriteProfileString(platform::kVelmoraIni, section, Keys[i], text);
    }
}

void CDigitizeDlg::OnDefinePanelArea()
{
    m_panelAreaState = 1;
    GetDlgItem(DefinePanelAreaButton)->EnableWindow(false);
}

void CDigitizeDlg::DefinePanelCorner(double x, double y)
{
    if (m_panelAreaState == 1) {
        m_panelArea[0] = x;
        m_panelArea[1] = y;
        m_panelAreaState = 2;
        return;
    }
    m_panelArea[2] = std::max(x, m_panelArea[0]);
    m_panelArea[3] = std::max(y, m_panelArea[1]);
    m_panelArea[0] = std::min(x, m_panelArea[0]);
    m_panelArea[1] = std::min(y, m_panelArea[1]);
    m_panelAreaState = 0;
    SavePanelArea();
    GetDlgItem(DefinePanelAreaButton)->EnableWindow(true);
    Invalidate();
}

namespace {

// The cell fractions of (x, y) in the panel area, first row along its top edge; false
// outside it, or for an area without width or height.
bool PanelFractions(const double* area, double x, double y, double& row, double& column)
{
    const double x0 = std::min(area[0], area[2]), x1 = std::max(area[0], area[2]);
    const double y0 = std::min(area[1], area[3]), y1 = std::max(area[1], area[3]);
    const double t = CurrentTolerance();
    if (x < x0 - t || x > x1 + t || y < y0 - t || y > y1 + t || x1 - x0 < 0.001 || y1 - y0 < 0.001)
        return false;
    row = std::clamp((y1 - y) / (y1 - y0), 0.0, 1.0);
    column = std::clamp((x - x0) / (x1 - x0), 0.0, 1.0);
    return true;
}

}  // namespace

int CDigitizeDlg::PanelTextAt(double x, double y, std::string& text) const
{
    text.clear();
    double row = 0, column = 0;
    return PanelFractions(m_panelArea, x, y, row, column) ? m_panel.GetCellText(row, column, text) : 0;
}

int CDigitizeDlg::PanelCommandAt(double x, double y) const
{
    double row = 0, column = 0;
    int code = -1;
    if (!PanelFractions(m_panelArea, x, y, row, column) || !m_panel.GetCellCode(row, column, code))
        return 0;
    return code + 16;
}

void CDigitizeDlg::ResetMode()
{
    m_pendingCommand = 0;
    m_typing = false;
    SelectMode(ModePoint);
}

int CDigitizeDlg::RunPanelCommand(int command)
{
    if (command < 16 || command > 81)
        return 0;
    Celement* piece = m_attributes.get();
    const bool typed =
        (command >= 16 && command <= 18) || command == 30 || command == 31 || command == 53 || command == 80;
    if (typed) {
        if (m_pendingCommand == 0) {
            m_pendingCommand = command;
            m_typing = true;
            m_typed.clear();
            return 1;
        }
        if (m_pendingCommand != command) {
            platform::Beep();  // another command waits for its text
            return 1;
        }
        const std::string text = m_typed;
        m_pendingCommand = 0;
        m_typing = false;
        m_typed.clear();
        if (!piece && command != 80)
            return 1;
        switch (command) {
        case 16: piece->SetName(text); break;
        case 17: piece->SetCode(text); break;
        case 18: piece->SetAnnotation(text); break;
        case 30: {
            const int n = std::abs(std::atoi(text.c_str()));
            piece->SetQuantity(n == 0 ? -1 : n);
            break;
        }
        case 31: piece->SetMaterial(text); break;
        case 53: piece->SetTiltAngle(std::atof(text.c_str()) * std::acos(-1.0) / 180); break;
        default: {
            const size_t a = text.find_first_not_of(" \t"), b = text.find_last_not_of(" \t");
            m_pointName = a == std::string::npos ? "" : text.substr(a, b - a + 1);
            if (m_pointName.empty())
                platform::Beep();
            break;
        }
        }
        return 1;
    }
    if (command == 34) {
        ResetMode();
        return 1;
    }
    if (command == 81) {
        auto same = [](const std::string& a, const std::string& b) {
            return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char p, char q) {
                       return std::tolower(static_cast<unsigned char>(p)) ==
                              std::tolower(static_cast<unsigned char>(q));
                   });
        };
        if (m_pointName.empty() || m_outline.empty() || same(m_outline.back().name, m_pointName))
            platform::Beep();
        else
            m_outline.back().name = m_pointName;
        return 1;
    }
    if (!piece) {
        platform::Beep();
        return 1;
    }
    switch (command) {
    case 19: piece->SetFlipMode(0); break;
    case 20: piece->SetFlipMode(1); break;
    case 74: piece->SetFlipMode(2); break;
    case 21: piece->SetRotation(1); break;
    case 22: piece->SetRotation(2); break;
    case 23: piece->SetRotation(3); break;
    case 24: piece->SetRotation(15); break;
    case 25:
    case 26:
    case 27: piece->SetOrientationFlags((piece->GetOrientationFlags() & 12) | (27 - command)); break;
    case 28: piece->SetOrientationFlags((piece->GetOrientationFlags() & 3) | 4); break;
    case 29: piece->SetOrientationFlags(piece->GetOrientationFlags() & 3); break;
    case 73: piece->SetOrientationFlags((piece->GetOrientationFlags() & 3) | 8); break;
    default:
        // A command of the tools this dialog does not have.
        platform::Beep();
        break;
    }
    return 1;
}

void CDigitizeDlg::LoadMenuArea()
{
    const std::string section = ProgramSettingsSection();
    static const char* const Keys[4] = {"MenuXmin", "MenuYmin", "MenuXmax", "MenuYmax"};
    static const char* const Defaults[4] = {"0", "0", "5", "11"};
    for (int i = 0; i < 4; ++i) {
        const std::string text =
            platform::GetProfileString(platform::kVelmoraIni, section, Keys[i], Defaults[i], 29);
        double v = 0;
        if (std::sscanf(text.c_str(), "%lf", &v) == 1 && std::isfinite(v))
            m_menu[i] = v;
    }
}

void CDigitizeDlg::SaveMenuArea() const
{
    const std::string section = ProgramSettingsSection();
    static const char* const Keys[4] = {"MenuXmin", "MenuYmin", "MenuXmax", "MenuYmax"};
    for (int i = 0; i < 4; ++i) {
        char text[40];
        std::snprintf(text, sizeof text, "%.2f", m_menu[i]);
        platform::WriteProfileString(platform::kVelmoraIni, section, Keys[i], text);
    }
}

void CDigitizeDlg::OnDefineMenuArea()
{
    m_menuAreaState = 1;
    GetDlgItem(DefineMenuAreaButton)->EnableWindow(false);
}

int CDigitizeDlg::HandleMenuArea(double x, double y)
{
    if (m_menuAreaState == 1) {
        m_menu[0] = x;
        m_menu[1] = y;
        m_menuAreaState = 2;
        return 1;
    }
    if (m_menuAreaState == 2) {
        m_menu[2] = std::max(x, m_menu[0]);
        m_menu[3] = std::max(y, m_menu[1]);
        m_menu[0] = std::min(x, m_menu[0]);
        m_menu[1] = std::min(y, m_menu[1]);
        m_menuAreaState = 0;
        SaveMenuArea();
        GetDlgItem(DefineMenuAreaButton)->EnableWindow(true);
        Invalidate();
        return 1;
    }
    const double height = m_menu[3] - m_menu[1];
    if (!(height >= 0.001) || x < m_menu[0] || x > m_menu[2] || y < m_menu[1] || y > m_menu[3])
        return 0;
    // Rows from the bottom: row 0 selects the last mode button, row 11 the first.
    const int row = static_cast<int>((y - m_menu[1]) * 12 / height);
    if (row >= 12)
        return 1;  // the top edge
    const int button = ModeBaseLine - row;
    // A row whose mode this dialog has no button for is refused like a disabled one.
    platform::Window* control = GetDlgItem(button);
    if (!control || !control->IsWindowEnabled()) {
        platform::Beep();
        return 1;
    }
    SelectMode(button);
    return 1;
}

int CDigitizeDlg::ButtonToMode(int button, double x, double y, int fromMouse)
{
    int mode = 0;
    switch (button) {
    case 0: mode = ModeGradeCurve; break;
    case 9: mode = ModePlain; break;
    default: return 0;
    }
    const int before = m_currentMode;
    SelectMode(mode);
    Capture(1, x, y, fromMouse);
    SelectMode(before);
    return 1;
}

void CDigitizeDlg::Capture(int button, double x, double y, int fromMouse)
{
    (void)fromMouse;
    if (button == 2) {
        // Close: an outline of three points or more.
        if (m_outline.size() > 2)
            m_outlineClosed = 1;
        ShowCount();
        return;
    }
    if (button == 12) {
        if (m_outline.empty()) {
            platform::Beep();
            return;
        }
        if (m_outlineClosed)
            m_outlineClosed = 0;
        else
            m_outline.pop_back();
        ClearPending();
        ShowCount();
        return;
    }
    if (button != 1 && button != 3)
        return;
    if (m_currentMode == ModeBaseLine) {
        if (!m_baseLineStarted) {
            m_baseLineStart[0] = x;
            m_baseLineStart[1] = y;
            m_baseLineStarted = 1;
        } else {
            m_baseLineEnd[0] = x;
            m_baseLineEnd[1] = y;
            ClearPending();
        }
        return;
    }
    if (m_outlineClosed) {
        // The next point after a closed outline completes it and starts the next piece.
        CompletePiece();
        m_outline.clear();
        m_outlineClosed = 0;
        ClearPending();
        m_baseLineStart[0] = m_baseLineStart[1] = m_baseLineEnd[0] = m_baseLineEnd[1] = 0;
    }
    // A point on the last one is no new point.
    if (!m_outline.empty() && std::hypot(m_outline.back().x - x, m_outline.back().y - y) < CurrentTolerance())
        return;
    TracedPoint p;
    p.x = x;
    p.y = y;
    if (m_currentMode == ModePlain) {
        p.grade = 0;
        p.curve = 0;
    } else if (m_currentMode == ModeGradeCurve) {
        p.grade = 1;
        p.curve = 1;
    } else {
        p.grade = button == 1 || m_outline.empty() ? 1 : 0;
        p.curve = p.grade ? 0 : 1;
    }
    m_outline.push_back(p);
    ClearPending();
    ShowCount();
}

double CDigitizeDlg::GetBaseLineAngle() const
{
    return std::atan2(m_baseLineEnd[1] - m_baseLineStart[1], m_baseLineEnd[0] - m_baseLineStart[0]);
}

int CDigitizeDlg::CompletePiece()
{
    if (!m_outlineClosed || m_outline.size() < 3)
        return 0;
    double x1 = m_baseLineStart[0], y1 = m_baseLineStart[1], x2 = m_baseLineEnd[0], y2 = m_baseLineEnd[1];
    if (m_defaultBaseLineIsLast && !Far(x1, y1, x2, y2)) {
        const TracedPoint& f = m_outline.front();
        const TracedPoint& l = m_outline.back();
        x1 = (3 * f.x + l.x) / 4;
        y1 = (3 * f.y + l.y) / 4;
        x2 = (3 * l.x + f.x) / 4;
        y2 = (3 * l.y + f.y) / 4;
    }
    const bool withBaseLine = !m_baseLineStarted && Far(x1, y1, x2, y2);
    // With a base line the piece is turned so that the line starts at the origin and runs
    // along the positive x axis.
    const double angle = withBaseLine ? -std::atan2(y2 - y1, x2 - x1) : 0.0;
    const double c = std::cos(angle), s = std::sin(angle);
    auto place = [&](double x, double y, double& ox, double& oy) {
        if (!withBaseLine) {
            ox = x;
            oy = y;
            return;
        }
        ox = (x - x1) * c - (y - y1) * s;
        oy = (x - x1) * s + (y - y1) * c;
    };
    std::unique_ptr<Celement> piece(CreateNewPiece(0));
    if (!piece)
        return 0;
    for (const TracedPoint& p : m_outline) {
        CContourPoint point;
        double px = 0, py = 0;
        place(p.x, p.y, px, py);
        point.SetX(px);
        point.SetY(py);
        point.SetGradePoint(p.grade);
        point.SetCurve(p.curve);
        point.SetName(p.name);
        piece->AppendPointCopy(point, 0);
    }
    if (piece->EnsureClockwise(0) && piece->GetPointCount() > 1)
        piece->SetFirstPoint(piece->GetLastPoint());
    piece->RemoveCollinearPoints(0.0, 0, 0, 0);
    if (withBaseLine) {
        const double length = std::hypot(x2 - x1, y2 - y1);
        auto one = [](double v) {
            CGradedValueArray t;
            t[0] = v;
            return t;
        };
        CspBaseLine line(one(0.0), one(0.0), one(length), one(0.0), nullptr, 1, "", -1, "");
        line.AddSizes(Design().SizeCount - line.GetSizeCount());
        piece->AddSpecial(&line, 0, 0, 0, 0);
        piece->SetGrainLine(CDoubleLine{0.0, 0.0, length, 0.0});
    } else {
        RebuildBaseLine(*piece);
    }
    if (m_attributes) {
        // What the piece dialog set; the next piece starts afresh.
        const Celement& a = *m_attributes;
        if (!a.GetName().empty())
            piece->SetName(a.GetName());
        piece->SetCode(a.GetCode());
        piece->SetAnnotation(a.GetAnnotation());
        piece->SetQuality(a.GetQuality());
        piece->SetMaterial(a.GetMaterial());
        piece->SetQuantity(a.GetQuantity());
        piece->SetRotation(a.GetRotation());
        piece->SetOrientationFlags(a.GetOrientationFlags());
        piece->SetFlipMode(a.GetFlipMode());
        piece->SetFoldFlags(a.GetFoldFlags());
        piece->SetTiltAngle(a.GetTilt());
        m_attributes.reset(CreateNewPiece(0));
    }
    piece->UpdatePreviewPath();
    piece->Recalc();
    CallHook(ModelHooks().WidenLargestPiece, *piece);
    Design().PieceArray->AddPiece(piece.release());
    Design().DocumentModified = 1;
    CallHook(ModelHooks().UpdatePiecesBar);
    ++m_piecesMade;
    return 1;
}

void CDigitizeDlg::EndDigitizing(int complete)
{
    if (complete)
        CompletePiece();
    m_outline.clear();
    m_outlineClosed = 0;
    ClearPending();
    m_menuAreaState = 0;
    m_panelAreaState = 0;
    m_pendingCommand = 0;
    m_typing = false;
    CloseDigitizerPort(m_settings);
    m_digitizerOpen = false;
    KillTimer(TimerId);
    EndDialog(complete ? platform::IDOK : platform::IDCANCEL);
}

void CDigitizeDlg::OnOK() { EndDigitizing(1); }

void CDigitizeDlg::OnCancel() { EndDigitizing(0); }

int RunDigitizeDialog(platform::Window* parent)
{
    CDigitizeDlg dialog(parent);
    dialog.DoModal();
    return dialog.PiecesMade();
}
