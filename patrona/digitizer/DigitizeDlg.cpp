/*
 * Runs the digitizing dialog: it turns tablet events and mouse clicks on the preview into contours
 * and makes pieces of the design from them. A timer polls the tablet, and both sources meet in
 * DispatchButton, which offers a click to the panel, the button's own mode and the menu area
 * before Capture draws with it. The outline and the internal contour being traced are working
 * pieces, and a third one holds the attributes. CompletePiece copies the closed outline, finishes
 * the copy and hands it to the design. Pointers to the last object lead into the working pieces,
 * so they are cleared before those are replaced.
 */
#include "patrona/digitizer/DigitizeDlg.h"

#include "patrona/digitizer/DigitizedPieceDlg.h"
#include "patrona/digitizer/DigitizingStatusDlg.h"

#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "patrona/digitizer/DigitizeGeometry.h"
#include "patrona/commands/FoldMirror.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/designfile/ReadFixups.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/EqualSegmentsDlg.h"
#include "patrona/geomops/MirrorPiece.h"
#include "patrona/grading/GradeBetween.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/internals/CircleSpecial.h"
#include "patrona/internals/SinglePointSpecial.h"
#include "patrona/internals/InternalContourProperties.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/internals/SpecialTransfer.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/DartLegs.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchKinds.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/piece/ColorTable.h"
#include "patrona/piece/Contour.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/GradedArray.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PlaneGeometry.h"
#include "patrona/rulebar/RuleLibraryBarFile.h"
#include "platform/beep.h"
#include "platform/gdi.h"
#include "platform/keys.h"
#include "platform/profile.h"
#include "platform/serial.h"
#include "platform/text.h"

using platform::ControlKind;

namespace {

constexpr int DigitizerFailedStringId = 28712;
constexpr int WorkingPiecesFailedStringId = 28714;
constexpr int MirrorGradingQuestionStringId = 61426;
// The first of six consecutive ids, in the order of the notch list.
constexpr int NotchKindNameStringId = 58500;
constexpr int FlatOutlineStringId = 28715;

bool Far(double x1, double y1, double x2, double y2)
{
    // Each axis is tested by itself. A base line that was not given has all its coordinates at 0,
    // so its ends are not far apart and it counts as missing.
    const double tolerance = CurrentTolerance();
    return std::fabs(x1 - x2) > tolerance || std::fabs(y1 - y2) > tolerance;
}

// Every point of the contour at the size within the tolerance of one straight line.
bool PointsOnOneLine(const Celement& contour, int size)
{
    // The line runs from the first point to the one farthest from it, as a nearby point would give
    // an unsteady direction. The cross product divided by that length is a point's distance from
    // the line: for a line from (0, 0) to (10, 0) and the point (5, 3) it is 30 / 10 = 3.
    const int n = contour.GetPointCount();
    if (n == 0)
        return true;
    const double tolerance = CurrentTolerance();
    const CContourPoint* a = contour.GetPointAt(0);
    const double ax = a->GetXAtSize(size), ay = a->GetYAtSize(size);
    double bx = ax, by = ay, far = 0;
    for (int i = 1; i < n; ++i) {
        const CContourPoint* p = contour.GetPointAt(i);
        const double d = std::hypot(p->GetXAtSize(size) - ax, p->GetYAtSize(size) - ay);
        if (d > far) {
            far = d;
            bx = p->GetXAtSize(size);
            by = p->GetYAtSize(size);
        }
    }
    // All the points lie together. Returning here also keeps the division below away from a length
    // of zero.
    if (far < tolerance)
        return true;
    for (int i = 1; i < n; ++i) {
        const CContourPoint* p = contour.GetPointAt(i);
        const double cross = (bx - ax) * (p->GetYAtSize(size) - ay) - (by - ay) * (p->GetXAtSize(size) - ax);
        if (std::fabs(cross) / far >= tolerance)
            return false;
    }
    return true;
}

}  // namespace

CDigitizeDlg::CDigitizeDlg(platform::Window* parent)
{
    SetOwner(parent);
    // Any text that begins with Y or y turns the setting on.
    const std::string last = platform::GetProfileString(platform::kVelmoraIni, ProgramSettingsSection(),
                                                        "DefaultBaseLineIsLast", "NO");
    m_defaultBaseLineIsLast = !last.empty() && (last[0] == 'Y' || last[0] == 'y');
}

CDigitizeDlg::~CDigitizeDlg()
{
    CloseDigitizerPort(m_settings);
    // A kind chosen in the dialog's list does not outlive it.
    CNotchDefaultSettings& n = NotchDefaults();
    // OnNotchKind changes the current length, width and angle but not CurrentNotchType, so the
    // type still tells which defaults to bring back.
    const CNotchKindDefaults& k = NotchKindDefaults(NotchKindFromLetter(n.CurrentNotchType));
    n.CurrentNotchLength = k.Length;
    n.CurrentNotchWidth = k.Width;
    n.CurrentNotchAngle = k.Angle;
}

void CDigitizeDlg::Sound(Tone tone)
{
    // The tablet's tones: (100 + n) Hz.
    switch (tone) {
    case ToneAccepted: platform::Tone(102, 300); break;
    case ToneDone:
        platform::Tone(110, 150);
        platform::Tone(115, 150);
        break;
    case ToneFirstClick:
        platform::Tone(115, 150);
        platform::Tone(110, 150);
        break;
    case ToneRefused: platform::Tone(130, 450); break;
    }
}

// The width of one preview pixel in tablet units, used as the reach of mouse clicks and for the
// size of drawn marks. At 5 pixels to the unit it is 0.2. Without a usable preview it is 0.1.
double CDigitizeDlg::PreviewPixel() const
{
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    const platform::Rect r = PreviewRect();
    const int px = r.left + 1, py = r.top + 1;
    if (!PreviewToTablet(px, py, x0, y0) || !PreviewToTablet(px + 1, py, x1, y1))
        return 0.1;
    return std::fabs(x1 - x0);
}

// Makes both working pieces or neither: if one fails, the user is told, the other is deleted and
// the result is 0.
int CDigitizeDlg::CreateWorkingPieces()
{
    m_outline.reset(CreateNewPiece(0));
    m_internal.reset(CreateNewPiece(0));
    if (m_outline && m_internal)
        return 1;
    CallHook(ModelHooks().AppMessageBox, 0,
             LoadResText(WorkingPiecesFailedStringId, "The pieces to digitize into could not be made."),
             static_cast<int>(platform::MB_OK | platform::MB_ICONEXCLAMATION | platform::MB_TASKMODAL));
    DeleteWorkingPieces();
    return 0;
}

void CDigitizeDlg::DeleteWorkingPieces()
{
    // The pointers go before the pieces, because they lead into the points, notches and elements
    // of those pieces.
    ClearLastObjects();
    m_pickedPoint = nullptr;
    m_pendingStartPosition.reset();
    m_outline.reset();
    m_internal.reset();
}

void CDigitizeDlg::StartInternalContour()
{
    m_internalMode = 1;
    // State 2 means that no point has been traced yet. CapturePoint sets 0 with the first point
    // and Close sets 1.
    m_internalState = 2;
    SelectMode(ModePoint);
    if (platform::Window* w = GetDlgItem(InternalIndicator))
        w->ShowWindow(platform::SW_SHOW);
    Sound(ToneDone);
}

// Turns the traced internal contour into an internal element of the outline and leaves internal
// mode. It is also called when that mode is off, by commands that need it off, and then no contour
// is stored and the current mode stays.
void CDigitizeDlg::FinishInternalContour()
{
    const bool wasOn = m_internalMode != 0;
    if (m_internalMode && m_internal && m_outline && (m_internalState == 0 || m_internalState == 1)) {
        // A single point makes no contour and is dropped with the working piece.
        if (m_internal->GetPointCount() > 1) {
            const int closed = m_internalState == 1;
            // Closed contours are stored clockwise. When that reverses the points, the notch
            // angles have to be flipped with them.
            if (closed && m_internal->EnsureClockwise(0))
                m_internal->FlipNotchAngles(0, 0);
            if (std::unique_ptr<Cspecial_list> element{m_internal->MakeInternalContour(closed)}) {
                int tool = m_toolDigit != -1 ? m_toolDigit : InternalModes().InternalLineMode % 10;
                // A contour takes the tools 0, 1, 6, 8 and 9 and the classes 1 and 3. Any other
                // digit becomes 1, so tool 2 with class 3 gives the code 30001.
                if (tool != 0 && tool != 1 && tool != 6 && tool != 8 && tool != 9)
                    tool = 1;
                int cls = m_classDigit != -1 ? m_classDigit : InternalModes().InternalLineMode / 10000;
                if (cls != 1 && cls != 3)
                    cls = 1;
                element->SetAttributeCode(tool + 10000 * cls);
                // The notches are updated on the element the outline keeps, as the one made here
                // is deleted at the end of this block.
                if (Cspecial_list* kept = m_outline->AddSpecial(element.get(), 0, 0, 0, 0))
                    if (auto* contour = dynamic_cast<Ccont*>(kept))
                        UpdateContourNotches(*contour, 0);
            }
        }
        // The last notch or the picked point may belong to the contour that is replaced below.
        ClearLastObjects();
        m_pickedPoint = nullptr;
        m_pointPicked = 0;
        m_internal.reset(CreateNewPiece(0));
    }
    if (wasOn)
        SelectMode(ModePoint);
    m_internalMode = 0;
    if (platform::Window* w = GetDlgItem(InternalIndicator))
        w->ShowWindow(platform::SW_HIDE);
    EnableModeButtons();
}

void CDigitizeDlg::OnInternalToggle()
{
    if (m_internalMode)
        FinishInternalContour();
    else
        StartInternalContour();
    EnableModeButtons();
}

void CDigitizeDlg::OnNotchKind()
{
    // The order is that of the names OnInitDialog puts in the list. No selection gives the T
    // notch.
    static const int Kinds[6] = {NotchKindT, NotchKindV, NotchKindI, NotchKindL, NotchKindU, NotchKindBox};
    platform::Window* list = GetDlgItem(NotchKindList);
    const int i = list ? list->GetCurSel() : -1;
    m_notchKind = i >= 0 && i < 6 ? Kinds[i] : NotchKindT;
    CNotchDefaultSettings& n = NotchDefaults();
    const CNotchKindDefaults& k = NotchKindDefaults(m_notchKind);
    n.CurrentNotchLength = k.Length;
    n.CurrentNotchWidth = k.Width;
    n.CurrentNotchAngle = k.Angle;
}

// Without the resource the template is empty. OnInitDialog notices this by the absence of the
// preview and ends the dialog.
platform::DialogTemplate CDigitizeDlg::BuildTemplate() const
{
    // From the program's resources (patrona_res).
    const platform::DialogTemplate* t = platform::FindDialogTemplate(TemplateName);
    return t ? *t : platform::DialogTemplate{};
}

bool CDigitizeDlg::OnInitDialog()
{
    CInMemoryDialog::OnInitDialog();
    if (!GetDlgItem(Preview)) {
        EndDialog(platform::IDCANCEL);  // no template
        return true;
    }
    // The size and the rectangles of the restored layout, from which OnSize works out every later
    // placement.
    m_templateSize = {GetClientRect().Width(), GetClientRect().Height()};
    for (int id : MovedDown)
        if (platform::Window* w = GetDlgItem(id))
            m_restoredRects[id] = w->GetWindowRect();
    m_restoredRects[Preview] = GetDlgItem(Preview)->GetWindowRect();
    LoadDigitizerSettings(m_settings);
    // A tablet that does not open is reported, but the dialog goes on: the mouse on the preview
    // can still digitize.
    m_digitizerOpen = OpenDigitizerPort(m_settings) == platform::COMM_OK;
    if (!m_digitizerOpen)
        CallHook(ModelHooks().AppMessageBox, 0,
                 LoadResText(DigitizerFailedStringId, "The digitizer could not be opened."),
                 static_cast<int>(platform::MB_OK | platform::MB_ICONEXCLAMATION | platform::MB_TASKMODAL));
    else
        SendDigitizerInit(m_settings);
    m_reader.Reset();
    m_outlineClosed = 0;
    m_internalMode = 0;
    if (!CreateWorkingPieces()) {
        EndDialog(platform::IDCANCEL);
        return true;
    }
    // Collects the name, material and other attributes while the outline is traced. CompletePiece
    // copies them to the new piece and starts a blank one.
    m_attributes.reset(CreateNewPiece(0));
    // What the cursor's buttons do, for the cursor the record form goes with.
    for (int id : TextRecordInfo)
        ShowDlgItem(id, m_settings.textRecords != 0);
    for (int id : BinaryRecordInfo)
        ShowDlgItem(id, m_settings.textRecords == 0);
    LoadMenuArea();
    LoadPanelArea();
    const std::string panel =
        platform::GetProfileString(platform::kVelmoraIni, ProgramSettingsSection(), "Panel", "", 255);
    // A missing or broken panel file leaves a panel of one empty cell.
    if (!panel.empty())
        m_panel.Load(panel);
    // Notches wait for two points, which EnableModeButtons watches. Grading is switched on again a
    // few lines down if the design has more than one size.
    for (int id : {ModeGrade, ModeNotch, ModeDirectedNotch})
        GetDlgItem(id)->EnableWindow(false);
    m_showAllSizes = 1;
    CheckDlgButton(ShowAllSizesCheck, platform::BST_CHECKED);
    const bool graded = Design().SizeCount > 1;
    GetDlgItem(ShowAllSizesCheck)->EnableWindow(graded);
    GetDlgItem(ModeGrade)->EnableWindow(graded);
    SelectMode(ModePoint);
    m_baseLineStarted = 0;
    m_baseLineStart[0] = m_baseLineStart[1] = m_baseLineEnd[0] = m_baseLineEnd[1] = 0;
    // The notch kind follows the program's current notch type.
    const int kind = NotchKindFromLetter(NotchDefaults().CurrentNotchType);
    // A current type that matches no notch kind gives 0 and is replaced by the T notch.
    m_notchKind = kind ? kind : NotchKindT;
    platform::Window* list = GetDlgItem(NotchKindList);
    static const char* const Names[6] = {"T notch", "V notch", "I notch", "L notch", "U notch", "Box notch"};
    for (int i = 0; i < 6; ++i)
        list->AddString(LoadResText(NotchKindNameStringId + i, Names[i]));
    list->SetCurSel(std::max(0, NotchKindIndex(m_notchKind)));
    ShowCount();
    // Started last, when the pieces, areas and modes that a tablet event may touch are in place.
    SetTimer(TimerId, TimerMs);
    return true;
}

void CDigitizeDlg::OnStatus()
{
    CDigitizingStatusDlg dialog(this);
    dialog.DoModal();
}

void CDigitizeDlg::OnPieceInfo()
{
    if (!m_attributes)
        return;
    // Edits the waiting attributes and not a piece of the design, so they apply to the piece
    // completed next.
    CDigitizedPieceDlg dialog(m_attributes.get(), this);
    dialog.DoModal();
}

// With keepPick a first click survives the change of mode. ButtonToMode needs this, because it
// switches to its mode for a single capture and back again.
void CDigitizeDlg::SelectMode(int id, bool keepPick)
{
    if (id != m_currentMode && !keepPick) {
        // A pick waiting for its second click belongs to the mode that made it.
        m_pointPicked = 0;
        m_pickedPoint = nullptr;
    }
    m_currentMode = id;
    // The mode buttons have consecutive ids. An id outside the range leaves them all unchecked.
    for (int mode = ModePoint; mode <= ModeBaseLine; ++mode)
        CheckDlgButton(mode, mode == id ? platform::BST_CHECKED : platform::BST_UNCHECKED);
}

void CDigitizeDlg::ShowCount()
{
    std::string text = std::to_string(m_outline ? m_outline->GetPointCount() : 0) + " points";
    if (m_outlineClosed)
        text += ", closed";
    SetDlgItemText(PointCountText, text);
}

// Forgets the first click of a two-click object. The last-object pointers are left alone, so an
// object just finished can still be graded.
void CDigitizeDlg::ClearPending()
{
    m_lineStarted = 0;
    m_circleStarted = 0;
    m_pointPicked = 0;
    m_baseLineStarted = 0;
    m_pickedPoint = nullptr;
}

bool CDigitizeDlg::OnCommand(int id, int code)
{
    switch (id) {
    case ModePoint:
    case ModeGrade:
    case ModeNotch:
    case ModeDirectedNotch:
    case ModeGradeCurve:
    case ModePlain: SelectMode(id); return true;
    case ModeButton:
    case ModeLine:
    case ModeCircle:
    case ModeDart:
    case ModeBaseLine:
        // These modes draw on the outline, so an internal contour in progress is stored first. The
        // modes above can work on either contour and leave it open.
        FinishInternalContour();
        SelectMode(id);
        return true;
    case ModeInternal:
        OnInternalToggle();
        // The internal button is a switch and not a mode, so its own check is removed and that of
        // the current mode is put back.
        CheckDlgButton(ModeInternal, platform::BST_UNCHECKED);
        CheckDlgButton(m_currentMode, platform::BST_CHECKED);
        return true;
    case NotchKindList:
        if (code == platform::CBN_SELCHANGE)
            OnNotchKind();
        return true;
    case ShowAllSizesCheck:
        m_showAllSizes = IsDlgButtonChecked(ShowAllSizesCheck) == platform::BST_CHECKED;
        Invalidate();
        return true;
    case DefineMenuAreaButton: OnDefineMenuArea(); return true;
    case PieceInfoButton: OnPieceInfo(); return true;
    case DefinePanelAreaButton: OnDefinePanelArea(); return true;
    case StatusButton: OnStatus(); return true;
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
    // The timer runs even when the tablet did not open.
    if (!m_digitizerOpen)
        return;
    // The reader hands over its events through the callback, and each takes the same way as a
    // mouse click, with fromMouse at 0.
    m_reader.Poll(m_settings,
                  [this](const DigitizerInputEvent& e) { DispatchButton(e.button, e.x, e.y, 0); });
}

platform::Rect CDigitizeDlg::PreviewRect() const
{
    const platform::Window* w = GetDlgItem(Preview);
    return w ? w->GetWindowRect() : platform::Rect{};
}

double CDigitizeDlg::PreviewScale() const
{
    // The tablet's active area at one scale for both axes.
    const platform::Rect r = PreviewRect();
    // The factor brings the area's size into the units of x and y. The smaller of the two ratios
    // is taken, so the whole area fits: 100 by 50 units in a preview of 500 by 400 pixels give
    // min(5, 8) = 5.
    const double w = m_settings.areaWidth * 2.54, h = m_settings.areaHeight * 2.54;
    // Written as a negated comparison, so that a size that is not a number also gives the scale 0.
    // Callers treat 0 as no usable scale.
    if (!(w > 0) || !(h > 0) || r.IsEmpty())
        return 0;
    return std::min(r.Width() / w, r.Height() / h);
}

// Returns false for a pixel outside the preview or without a scale, and then x and y are not set.
// With left at 10, bottom at 210 and scale 5, the pixel (60, 110) is (10, 20) on the tablet.
bool CDigitizeDlg::PreviewToTablet(int px, int py, double& x, double& y) const
{
    const platform::Rect r = PreviewRect();
    if (px < r.left || py < r.top || px > r.right || py > r.bottom)
        return false;
    // y up, the origin at the preview's bottom left.
    const double scale = PreviewScale();
    if (!(scale > 0))
        return false;
    x = (px - r.left) / scale;
    y = (r.bottom - py) / scale;
    return true;
}

// The reverse of PreviewToTablet, rounded to the nearest pixel: (10, 20) goes back to (60, 110).
// Points outside the area are converted too, and the clipping in OnPaint cuts them off.
platform::Point CDigitizeDlg::TabletToPreview(double x, double y) const
{
    const platform::Rect r = PreviewRect();
    const double scale = PreviewScale() > 0 ? PreviewScale() : 1.0;
    return {static_cast<int>(std::lround(r.left + x * scale)),
            static_cast<int>(std::lround(r.bottom - y * scale))};
}

void CDigitizeDlg::ShowDlgItem(int id, bool show)
{
    if (platform::Window* w = GetDlgItem(id))
        w->ShowWindow(show ? platform::SW_SHOW : platform::SW_HIDE);
}

void CDigitizeDlg::OnSize(int cx, int cy)
{
    CInMemoryDialog::OnSize(cx, cy);
    // Maximised, the preview takes the room gained and the commands below it follow its
    // bottom edge; restored, both go back. Placed from the restored layout, so that the
    // window system's second word on a size moves nothing twice.
    const int dw = std::max(0, cx - m_templateSize.cx), dh = std::max(0, cy - m_templateSize.cy);
    // The growth is never below zero, so a window smaller than the template keeps the restored
    // layout. Until OnInitDialog has filled the table an early call moves nothing.
    for (const auto& [id, rect] : m_restoredRects) {
        platform::Window* w = GetDlgItem(id);
        if (!w)
            continue;
        platform::Rect r = rect;
        if (id == Preview) {
            r.right += dw;
            r.bottom += dh;
        } else {
            r.top += dh;
            r.bottom += dh;
        }
        w->MoveWindow(r);
    }
    Invalidate();
}

void CDigitizeDlg::DrawArea(platform::DC& dc, const double area[4], uint32_t colour, int rows,
                            int columns) const
{
    const platform::Point a = TabletToPreview(std::min(area[0], area[2]), std::min(area[1], area[3])),
                          b = TabletToPreview(std::max(area[0], area[2]), std::max(area[1], area[3]));
    // On the screen y grows downwards, so b is the upper right corner. The 1 added to the right
    // and bottom takes in the last row and column of pixels.
    dc.FillRect({a.x, b.y, b.x + 1, a.y + 1}, colour);
    const double w = area[2] - area[0], h = area[3] - area[1];
    // Only the inner lines are drawn here: twelve rows need eleven. The frame comes last and lies
    // over their ends.
    for (int i = 1; i < rows; ++i) {
        const double y = area[1] + h / rows * i;
        dc.Line(TabletToPreview(area[0], y), TabletToPreview(area[2], y));
    }
    for (int i = 1; i < columns; ++i) {
        const double x = area[0] + w / columns * i;
        dc.Line(TabletToPreview(x, area[1]), TabletToPreview(x, area[3]));
    }
    dc.Polyline({{a.x, a.y}, {b.x, a.y}, {b.x, b.y}, {a.x, b.y}, {a.x, a.y}});
}

void CDigitizeDlg::OnPaint(platform::DC& dc)
{
    const platform::Rect frame = PreviewRect();
    const int saved = dc.SaveDC();
    // Contours and areas may reach beyond the tablet's area. Without the clip they would be drawn
    // over the controls around the preview.
    dc.IntersectClipRect(frame);
    dc.FillRect(frame, CColorTable::GetColor(PreviewBackgroundColour));
    // The menu area with its twelve rows, the panel area with the panel's cells.
    dc.SelectPen(platform::Pen{platform::PS_SOLID, 0, platform::RGB(0, 0, 0)});
    DrawArea(dc, m_menu, CColorTable::GetColor(MenuAreaColour), 12, 1);
    DrawArea(dc, m_panelArea, CColorTable::GetColor(PanelAreaColour), m_panel.Rows(), m_panel.Columns());
    // The pieces being traced: every other size first when all are shown, then the base size.
    const CDesignContext& d = Design();
    const int base = d.BaseSizeIndex;
    if (m_outline && m_outline->GetPointCount() > 0) {
        // The base size is drawn after the others, so that its thicker line stays on top.
        if (m_showAllSizes)
            for (int size = 0; size < d.SizeCount; ++size)
                if (size != base)
                    DrawContour(dc, *m_outline, size, m_outlineClosed != 0);
        DrawContour(dc, *m_outline, base, m_outlineClosed != 0);
    }
    if (m_internalMode && m_internal && (m_internalState == 0 || m_internalState == 1) &&
        m_internal->GetPointCount() > 0)
        DrawContour(dc, *m_internal, base, m_internalState == 1);
    // Internal elements: buttons and circles as crosses and rings, lines and contours as lines.
    const int h = std::max(4, static_cast<int>(DefaultButtonSize() / 2 / std::max(PreviewPixel(), 1e-6)));
    dc.SelectPen(platform::Pen{platform::PS_SOLID, 1, platform::RGB(0, 120, 0)});
    for (Cspecial_list* e = m_outline ? m_outline->GetFirstSpecial() : nullptr; e; e = e->GetNextSpecial()) {
        if (auto* line = dynamic_cast<CspLine*>(e)) {
            dc.Line(TabletToPreview(line->End(1).GetXAtSize(base), line->End(1).GetYAtSize(base)),
                    TabletToPreview(line->End(2).GetXAtSize(base), line->End(2).GetYAtSize(base)));
        } else if (auto* contour = dynamic_cast<Ccont*>(e)) {
            std::vector<platform::Point> points;
            for (int i = 0; i < contour->GetPointCount(); ++i)
                points.push_back(TabletToPreview(contour->GetPointAt(i)->GetXAtSize(base),
                                                 contour->GetPointAt(i)->GetYAtSize(base)));
            if (points.size() > 1)
                dc.Polyline(points);
        } else if (auto* point = dynamic_cast<CspSinglePoint*>(e)) {
            const Cpoint_type c = point->PositionAt(base);
            const platform::Point q = TabletToPreview(c.x, c.y);
            if (e->GetSpecialKind() == SpecialKindCircle) {
                const double r = static_cast<CspCircle*>(e)->GetRadius();
                const int rp = static_cast<int>(r / std::max(PreviewPixel(), 1e-6));
                dc.Ellipse({q.x - rp, q.y - rp, q.x + rp + 1, q.y + rp + 1});
            } else {
                dc.Line({q.x - h, q.y}, {q.x + h, q.y});
                dc.Line({q.x, q.y - h}, {q.x, q.y + h});
            }
        }
    }
    // A base line is shown once both its ends are known. With one click made, the old end would
    // give a false line.
    if (!m_baseLineStarted &&
        Far(m_baseLineStart[0], m_baseLineStart[1], m_baseLineEnd[0], m_baseLineEnd[1])) {
        dc.SelectPen(platform::Pen{platform::PS_SOLID, 1, platform::RGB(160, 0, 0)});
        dc.Line(TabletToPreview(m_baseLineStart[0], m_baseLineStart[1]),
                TabletToPreview(m_baseLineEnd[0], m_baseLineEnd[1]));
    }
    dc.RestoreDC(saved);
}

void CDigitizeDlg::DrawContour(platform::DC& dc, const Celement& contour, int size, bool closed) const
{
    const int base = Design().BaseSizeIndex;
    dc.SelectPen(platform::Pen{platform::PS_SOLID, size == base ? 2 : 1,
                               size == base ? platform::RGB(0, 0, 160) : platform::RGB(120, 120, 200)});
    std::vector<platform::Point> points;
    for (int i = 0; i < contour.GetPointCount(); ++i) {
        const CContourPoint* p = contour.GetPointAt(i);
        points.push_back(TabletToPreview(p->GetXAtSize(size), p->GetYAtSize(size)));
    }
    // Repeats the first point to draw the closing edge; the contour itself does not hold it twice.
    if (closed && !points.empty())
        points.push_back(points.front());
    if (points.size() > 1)
        dc.Polyline(points);
    // The marks for points, notches and darts belong to the base size alone. For the other sizes
    // the line is enough.
    if (points.empty() || size != base)
        return;
    // A ring shows where the trace began.
    dc.Ellipse({points.front().x - 3, points.front().y - 3, points.front().x + 4, points.front().y + 4});
    const int h = std::max(4, static_cast<int>(DefaultButtonSize() / 2 / std::max(PreviewPixel(), 1e-6)));
    for (int i = 0; i < contour.GetPointCount(); ++i) {
        const CContourPoint* p = contour.GetPointAt(i);
        const platform::Point q = points[i];
        if (p->IsGradePoint())
            dc.Rectangle({q.x - 2, q.y - 2, q.x + 3, q.y + 3});
        // Notches as crosses, darts as their two legs.
        for (const Cnotch* notch : const_cast<CContourPoint*>(p)->GetNotches()) {
            const platform::Point c = TabletToPreview(notch->FirstSetShape.BaseX.GetAt(size),
                                                      notch->FirstSetShape.BaseY.GetAt(size));
            dc.Line({c.x - h, c.y}, {c.x + h, c.y});
            dc.Line({c.x, c.y - h}, {c.x, c.y + h});
        }
        for (const CAttachedObject* a = p->GetFirstAttached(); a; a = a->GetNextAttached()) {
            const auto* dart = dynamic_cast<const Cmatper*>(a);
            if (!dart)
                continue;
            double dx = 0, dy = 0;
            dart->GetPosition(dx, dy, size, 0);
            const platform::Point tip = TabletToPreview(dx, dy);
            const int n = contour.GetPointCount();
            dc.Line(q, tip);
            // The second leg goes to the point two further on, counted around the contour: with
            // five points and the dart on index 4 it is index 1.
            if (n > 2)
                dc.Line(tip, points[(i + 2) % n]);
        }
    }
}

void CDigitizeDlg::OnMouse(const platform::MouseEvent& e)
{
    int button = 0;
    // The mouse stands in for the puck's buttons. The left button is 1, with Shift 2, with Ctrl 3
    // and with Alt 12; the right button is 3, with Shift 4. When several keys are held, Shift goes
    // before Ctrl and Ctrl before Alt.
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
    // A click outside the preview is dropped.
    if (PreviewToTablet(e.pt.x, e.pt.y, x, y))
        DispatchButton(button, x, y, 1);
}

// Decides what a click means, in a fixed order: a corner of the panel area, text being typed, the
// rule buttons 14 and 10, then the panel, mode buttons and menu area. What none of them takes is a
// capture.
void CDigitizeDlg::DispatchButton(int button, double x, double y, int fromMouse)
{
    // Comes first, because a new corner may lie on the old panel and would otherwise run the
    // command of a cell there.
    if (m_panelAreaState) {
        Sound(ToneAccepted);
        DefinePanelCorner(x, y);
        return;
    }
    // While text is awaited, a text cell adds its text and a command cell is run, which is how a
    // second click on the same command ends the typing. Elsewhere the button adds its own code.
    // Button 14 is let through when a rule name is being typed, as it ends that name.
    if (m_typing && !(m_ruleTyping && button == 14)) {
        std::string text;
        if (PanelTextAt(x, y, text)) {
            Sound(ToneAccepted);
            m_typed += text;
        } else if (!RunPanelCommand(PanelCommandAt(x, y))) {
            Sound(ToneAccepted);
            m_typed += ButtonCodeText(button);
        }
        return;
    }
    if (button == 14) {
        // Button 14 starts typing a grade rule's name and, pressed again, applies the rule
        // of that name to the last point along the base line.
        if (m_ruleTyping) {
            m_ruleName = m_typed;
            m_typing = m_ruleTyping = false;
            ApplyRuleToLastPoint(GetBaseLineAngle());
        } else if (m_typing) {
            Sound(ToneAccepted);
        } else {
            m_typing = m_ruleTyping = true;
            m_ruleName.clear();
            m_typed.clear();
            Sound(ToneFirstClick);
        }
        return;
    }
    if (button == 10) {
        // Applies the rule named last again, at the angle 0 and without the base line.
        ApplyRuleToLastPoint(0);
        return;
    }
    // The order matters, since the first one to take the click stops the rest: a panel cell goes
    // before the button's mode, and that before the menu area.
    if (RunPanelCommand(PanelCommandAt(x, y)) || ButtonToMode(button, x, y, fromMouse) ||
        HandleMenuArea(x, y))
        return;
    Capture(button, x, y, fromMouse);
    Invalidate();
}

void CDigitizeDlg::LoadPanelArea() { ReadPanelArea(m_panelArea); }

void ReadPanelArea(double area[4])
{
    const std::string section = ProgramSettingsSection();
    static const char* const Keys[4] = {"PanelXmin", "PanelYmin", "PanelXmax", "PanelYmax"};
    static const char* const Defaults[4] = {"0", "0", "5", "10"};
    for (int i = 0; i < 4; ++i) {
        const std::string text =
            platform::GetProfileString(platform::kVelmoraIni, section, Keys[i], Defaults[i], 29);
        double v = 0;
        // A value that cannot be read, or is infinite or not a number, leaves the caller's element
        // as it was.
        if (std::sscanf(text.c_str(), "%lf", &v) == 1 && std::isfinite(v))
            area[i] = v;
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
    // State 1 waits for the first corner, 2 for the second, and 0 is idle. The button stays off
    // until both are given.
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
    // The larger values are taken before the smaller ones overwrite the first corner. With the
    // corners (8, 2) and (3, 6) the area becomes 3, 2, 8, 6. In the other order the 8 would be
    // lost.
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
    // A click within the tolerance outside the edge still counts and is clamped onto it. In an
    // area from (0, 0) to (5, 10) the point (2.5, 7.5) gives row 0.25 and column 0.5. The size
    // test keeps the divisions from a zero width or height.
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
    // Cell codes count from 0 and commands from 16, so that 0 can mean no command.
    return code + 16;
}

// Goes back to plain point capture. A typed command that was waiting is dropped with its text,
// while an internal contour in progress is stored.
void CDigitizeDlg::ResetMode()
{
    Sound(ToneDone);
    FinishInternalContour();
    m_pendingCommand = 0;
    m_typing = false;
    m_ruleTyping = false;
    SelectMode(ModePoint);
}

// Runs the command of a panel cell. The result is 1 when the click was used up, even if the
// command was refused, and 0 for a number outside 16 to 81, which lets the caller try something
// else with the click.
int CDigitizeDlg::RunPanelCommand(int command)
{
    if (command < 16 || command > 81)
        return 0;
    Celement* piece = m_attributes.get();
    const std::string section = ProgramSettingsSection();
    // These commands take a typed text. The first click starts the typing, DispatchButton gathers
    // the text in m_typed, and a second click on the same command uses it.
    const bool typed = (command >= 16 && command <= 18) || (command >= 30 && command <= 33) ||
                       command == 46 || command == 53 || (command >= 63 && command <= 67) || command == 80;
    if (typed) {
        if (m_pendingCommand == 0) {
            m_pendingCommand = command;
            m_typing = true;
            m_typed.clear();
            Sound(ToneFirstClick);
            return 1;
        }
        // The command that waits keeps its text, so the user can go on typing.
        if (m_pendingCommand != command) {
            Refuse();  // another command waits for its text
            return 1;
        }
        // Copied before the typing state is cleared, which happens even if the value turns out to
        // be refused.
        const std::string text = m_typed;
        m_pendingCommand = 0;
        m_typing = false;
        m_typed.clear();
        // A typed value fills the text; "inf", "nan" and "1.5x" are none and refuse the command.
        double value = 0;
        const bool numeric = (command >= 63 && command <= 67) || command == 32 || command == 53;
        if (numeric && !platform::ReadDecimal(text, value)) {
            Refuse();
            return 1;
        }
        switch (command) {
        case 46:
            m_ruleName = text;
            ApplyRuleToLastPoint(GetBaseLineAngle());
            return 1;
        case 80: {
            // Spaces and tabs around the name are cut off. A name made of nothing else is empty
            // and is refused.
            const size_t a = text.find_first_not_of(" \t"), b = text.find_last_not_of(" \t");
            m_pointName = a == std::string::npos ? "" : text.substr(a, b - a + 1);
            if (m_pointName.empty())
                Refuse();
            else
                Sound(ToneDone);
            return 1;
        }
        case 63: NotchDefaults().CurrentNotchLength = value; break;
        case 64: NotchDefaults().CurrentNotchWidth = value; break;
        case 65: NotchDefaults().CurrentNotchAngle = value; break;
        case 66: {
            // The button size is read from the settings wherever it is used.
            const double diameter = 2 * value;
            platform::WriteProfileString(platform::kVelmoraIni, "Import", "ButtonSize",
                                         FormatLength(diameter, 2));
            break;
        }
        case 67:
            platform::WriteProfileString(platform::kVelmoraIni, section, "DartDrillDistance",
                                         FormatLength(value, 2));
            break;
        case 33:
            DesignRecords().DesignName = text.substr(0, DesignNameChars);
            Design().DocumentModified = 1;
            break;
        default:
            if (!piece) {
                Refuse();
                return 1;
            }
            switch (command) {
            case 16: piece->SetName(text); break;
            case 17: piece->SetCode(text); break;
            case 18: piece->SetAnnotation(text); break;
            case 30: {
                // The sign is ignored, and zero or a text that does not begin with a number gives
                // -1: 12 and -12 both give 12, and abc gives -1.
                const int n = std::abs(std::atoi(text.c_str()));
                piece->SetQuantity(n == 0 ? -1 : n);
                break;
            }
            case 31: piece->SetMaterial(text); break;
            case 32: piece->SetBufferWidth(value); break;
            // Typed in degrees and kept in radians: 90 becomes about 1.5708.
            case 53: piece->SetTiltAngle(value * std::acos(-1.0) / 180); break;
            default: break;
            }
        }
        Sound(ToneDone);
        return 1;
    }
    // Ends a command with its tone. It returns 1 for a refusal too, because the click was meant
    // for the panel either way.
    auto done = [](bool ok) {
        Sound(ok ? ToneDone : ToneRefused);
        return 1;
    };
    switch (command) {
    case 34: ResetMode(); return 1;
    case 35: {
        const bool refused = m_pendingCommand != 0 ||
                             (m_internalMode && (!m_internal || m_internal->GetPointCount() < 2)) ||
                             (!m_internalMode && (!m_outline || m_outline->GetPointCount() <= 2));
        if (!refused) {
            // Set directly, as this mode has no button of its own. The button of the ordinary
            // directed notch is shown as checked instead, and Capture treats both modes alike.
            m_currentMode = ModePanelDirectedNotch;
            for (int mode = ModePoint; mode <= ModeBaseLine; ++mode)
                CheckDlgButton(mode,
                               mode == ModeDirectedNotch ? platform::BST_CHECKED : platform::BST_UNCHECKED);
        }
        return done(!refused);
    }
    case 36:
    case 37:
    case 38:
    case 39:
    case 40:
    case 41: {
        // T, V, L, I, U, Box: the list shows T, V, I, L, U, Box.
        static const int Entries[6] = {0, 1, 3, 2, 4, 5};
        // Command 38 is the L notch, which stands at index 3 of the list. OnNotchKind reads the
        // selection, so it has to be set first.
        GetDlgItem(NotchKindList)->SetCurSel(Entries[command - 36]);
        OnNotchKind();
        return done(true);
    }
    case 42: OnInternalToggle(); return 1;
    case 43:
    case 44:
    case 45:
        // Commands 43, 44 and 45 store the values 1, 2 and 3.
        platform::WriteProfileString(platform::kVelmoraIni, section, "NotchDefaultGrading",
                                     std::to_string(command - 42));
        return done(true);
    // The digits chosen here stay in force until changed, and -1 goes back to the stored settings.
    // They are kept as they are, and each capture narrows them to what its kind allows: tool 6
    // holds for an internal contour but becomes 1 for a button.
    case 48: m_toolDigit = 0; return done(true);
    case 49: m_toolDigit = 1; return done(true);
    case 50: m_toolDigit = 6; return done(true);
    case 51: m_toolDigit = 8; return done(true);
    case 54: m_toolDigit = 2; return done(true);
    case 55: m_toolDigit = 3; return done(true);
    case 56: m_toolDigit = 4; return done(true);
    case 57: m_toolDigit = 9; return done(true);
    case 61: m_toolDigit = -1; return done(true);
    case 58: m_classDigit = 1; return done(true);
    case 59: m_classDigit = 2; return done(true);
    case 60: m_classDigit = 3; return done(true);
    case 62: m_classDigit = -1; return done(true);
    case 47: ApplyRuleToLastPoint(GetBaseLineAngle()); return 1;
    case 52:
        // The traced outline is one half of a symmetric piece (or, again, a whole one).
        if (!m_outline || m_outline->GetPointCount() <= 2)
            return done(false);
        // Only the mark is changed here. CompletePiece makes the whole piece from it, so the
        // command can be taken back until then.
        m_outline->SetTemplate(m_outline->IsTemplate() ? 0 : 1);
        Sound(m_outline->IsTemplate() ? ToneFirstClick : ToneDone);
        return 1;
    case 68:
    case 69:
    case 70:
    case 71:
    case 72: {
        static const char* const Modes[5] = {"Drill", "AuxDrill", "None", "Cut", "Draw"};
        platform::WriteProfileString(platform::kVelmoraIni, section, "DartDrillMode", Modes[command - 68]);
        return done(true);
    }
    case 81: {
        // Compares without regard to case. The conversion to unsigned char is needed because
        // tolower is not defined for negative characters.
        auto same = [](const std::string& a, const std::string& b) {
            return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char p, char q) {
                       return std::tolower(static_cast<unsigned char>(p)) ==
                              std::tolower(static_cast<unsigned char>(q));
                   });
        };
        Celement* contour = NotchContour();
        CContourPoint* last = contour && contour->GetPointCount() ? contour->GetLastPoint() : nullptr;
        // Also refused when the last point already has this name, whatever its case.
        if (m_pointName.empty() || !last || same(last->GetName(), m_pointName))
            return done(false);
        last->SetName(m_pointName);
        return done(true);
    }
    default: break;
    }
    // The commands from here on change the attributes of the piece to come.
    if (!piece)
        return done(false);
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
    // The low two bits hold one choice and the bits 4 and 8 another. Each command replaces its own
    // pair and keeps the other: flags 5 with command 25 give (5 & 12) | 2 = 6.
    case 27: piece->SetOrientationFlags((piece->GetOrientationFlags() & 12) | (27 - command)); break;
    case 28: piece->SetOrientationFlags((piece->GetOrientationFlags() & 3) | 4); break;
    case 29: piece->SetOrientationFlags(piece->GetOrientationFlags() & 3); break;
    case 73: piece->SetOrientationFlags((piece->GetOrientationFlags() & 3) | 8); break;
    case 75: piece->SetBufferMode(200); break;
    case 76:
    case 77:
    case 78:
    case 79: {
        // A buffer mode needs a width, so command 32 has to set one first. Mode 200 above is taken
        // without it.
        if (std::fabs(piece->GetBufferWidth()) < CurrentTolerance())
            return done(false);
        // The last two are not in rising order: command 78 gives 204 and command 79 gives 203.
        static const int Modes[4] = {201, 202, 204, 203};
        piece->SetBufferMode(Modes[command - 76]);
        break;
    }
    default: return done(false);
    }
    return done(true);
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

// Returns 1 when the click was used as a corner or a menu row and 0 when it lies outside the menu,
// so that DispatchButton can pass it on to Capture.
int CDigitizeDlg::HandleMenuArea(double x, double y)
{
    if (m_menuAreaState == 1) {
        m_menu[0] = x;
        m_menu[1] = y;
        m_menuAreaState = 2;
        Sound(ToneAccepted);
        return 1;
    }
    if (m_menuAreaState == 2) {
        // As for the panel, the larger values are taken before the first corner is overwritten.
        m_menu[2] = std::max(x, m_menu[0]);
        m_menu[3] = std::max(y, m_menu[1]);
        m_menu[0] = std::min(x, m_menu[0]);
        m_menu[1] = std::min(y, m_menu[1]);
        m_menuAreaState = 0;
        SaveMenuArea();
        GetDlgItem(DefineMenuAreaButton)->EnableWindow(true);
        Invalidate();
        Sound(ToneAccepted);
        return 1;
    }
    const double height = m_menu[3] - m_menu[1];
    // A menu without height takes no clicks. This also protects the division by the height below.
    if (!(height >= 0.001) || x < m_menu[0] || x > m_menu[2] || y < m_menu[1] || y > m_menu[3])
        return 0;
    // Rows from the bottom: row 0 selects the last mode button, row 11 the first.
    const int row = static_cast<int>((y - m_menu[1]) * 12 / height);
    // With the menu from 0 to 11, y = 5.5 gives row 5.5 * 12 / 11 = 6. Only y exactly on the top
    // edge reaches 12, which has no button.
    if (row >= 12) {
        Sound(ToneAccepted);  // the top edge
        return 1;
    }
    const int button = ModeBaseLine - row;
    // A disabled mode button only sounds.
    platform::Window* control = GetDlgItem(button);
    if (!control || !control->IsWindowEnabled()) {
        Sound(ToneAccepted);
        return 1;
    }
    if (button == ModeBaseLine || button == ModeDart || button == ModeCircle || button == ModeLine ||
        button == ModeButton)
        FinishInternalContour();
    if (button == ModeInternal)
        OnInternalToggle();
    else
        SelectMode(button);
    Sound(ToneAccepted);
    return 1;
}

// Lets some puck buttons capture in a mode of their own without leaving the current one. The
// result is 0 for the buttons that have no such mode, among them 1, 2, 3 and 12, which Capture
// handles itself.
int CDigitizeDlg::ButtonToMode(int button, double x, double y, int fromMouse)
{
    int mode = 0;
    bool finishInternal = false;
    switch (button) {
    case 0: mode = ModeGradeCurve; break;
    case 4: mode = ModeGrade; break;
    case 5: mode = ModeNotch; break;
    case 6: mode = ModeLine, finishInternal = true; break;
    case 7: mode = ModeButton, finishInternal = true; break;
    case 8: mode = ModeCircle, finishInternal = true; break;
    case 9: mode = ModePlain; break;
    case 11: mode = ModeBaseLine, finishInternal = true; break;
    case 13: mode = ModeDart, finishInternal = true; break;
    case 15: OnInternalToggle(); return 1;
    default: return 0;
    }
    if (finishInternal)
        FinishInternalContour();
    // One capture in the button's mode; a two-click object it began stays pending.
    const int before = m_currentMode;
    SelectMode(mode, true);
    // Passed on as button 1, since Capture ignores the number that chose the mode.
    Capture(1, x, y, fromMouse);
    // The pick is kept, so a second press of the same button finishes the object: button 13
    // pressed twice picks the point and then places the dart's tip.
    SelectMode(before, true);
    return 1;
}

// Applies the rule in m_ruleName to the last point of the contour being traced. It is refused when
// there is no name or no point, or when the rule cannot be applied.
int CDigitizeDlg::ApplyRuleToLastPoint(double angle)
{
    Celement* contour = NotchContour();
    if (m_ruleName.empty() || !contour || contour->GetPointCount() == 0 ||
        !ApplyRuleToPointByName(*contour->GetLastPoint(), m_ruleName, angle)) {
        Refuse();
        return 0;
    }
    Sound(ToneDone);
    return 1;
}

namespace {

// With "EquSegmentMirror" at YES, a half piece whose mirror points leave the mirror line in
// some size is mirrored only when the user lets its grading be aligned on the line; 0 keeps
// the half as it is.
int MirrorGradingAccepted(Celement& piece, int mirrorMode)
{
    // Only mode 0 needs the sizes on the line.
    if (mirrorMode != 0)
        return 1;
    CContourPoint* a = nullptr;
    CContourPoint* b = nullptr;
    GetMirrorLine(piece, a, b);
    if (SizesAlignedOnLine(a, b))
        return 1;
    const std::string text = LoadResText(MirrorGradingQuestionStringId,
                                         "The sizes do not lie on the mirror line. Align them on it?");
    const unsigned type = platform::MB_OKCANCEL | platform::MB_ICONQUESTION | platform::MB_TASKMODAL;
    // Without a message hook the answer is Cancel, so the grading is not changed unasked and the
    // half stays a half.
    if (CallHook(ModelHooks().AppMessageBox, static_cast<int>(platform::IDCANCEL), text,
                 static_cast<int>(type)) != platform::IDOK)
        return 0;
    AlignSizesToLine(a, b, &piece, &piece);
    return 1;
}

}  // namespace

// With no base line given both differences are 0 and so is the angle, which leaves a rule
// unturned.
double CDigitizeDlg::GetBaseLineAngle() const
{
    return std::atan2(m_baseLineEnd[1] - m_baseLineStart[1], m_baseLineEnd[0] - m_baseLineStart[0]);
}

// Makes a piece of the design from the closed outline and returns 1, or returns 0 without adding
// one. The work is done on a copy. After success the callers delete or replace the outline, which
// this method leaves in place.
int CDigitizeDlg::CompletePiece()
{
    if (!m_outlineClosed || !m_outline || m_outline->GetPointCount() < 3)
        return 0;
    CDesignContext& design = Design();
    Celement& outline = *m_outline;
    double x1 = m_baseLineStart[0], y1 = m_baseLineStart[1], x2 = m_baseLineEnd[0], y2 = m_baseLineEnd[1];
    // Without a base line of its own, a half piece takes one from its closing edge, and so does
    // any piece if the setting asks for it. It covers the middle half of the edge: between x = 0
    // at the first point and 8 at the last it runs from 2 to 6.
    if ((outline.IsTemplate() || m_defaultBaseLineIsLast) && !Far(x1, y1, x2, y2)) {
        const CContourPoint& f = *outline.GetFirstPoint();
        const CContourPoint& l = *outline.GetLastPoint();
        x1 = (3 * f.GetX() + l.GetX()) / 4;
        y1 = (3 * f.GetY() + l.GetY()) / 4;
        x2 = (3 * l.GetX() + f.GetX()) / 4;
        y2 = (3 * l.GetY() + f.GetY()) / 4;
    }
    // A base line with only its first click made is not used.
    const bool withBaseLine = !m_baseLineStarted && Far(x1, y1, x2, y2);
    if (withBaseLine) {
        auto one = [&](double v) {
            CGradedValueArray t;
            for (int s = 0; s < std::max(1, design.SizeCount); ++s)
                t.SetAt(s, v);
            return t;
        };
        CspBaseLine line(one(x1), one(y1), one(x2), one(y2), nullptr, 1, "", -1, "");
        // Added to the outline before the copy is made, so the copy holds the line and turns and
        // moves with it.
        outline.AddSpecial(&line, 0, 0, 0, 0);
        outline.SetGrainLine(CDoubleLine{x1, y1, x2, y2});
    }
    // A traced half piece is completed by its mirror image about the line from the last traced
    // point back to the first.
    const bool mirrorHalf = outline.IsTemplate() != 0;
    // The mark has been read into mirrorHalf, and it is taken off before copying so that the
    // finished piece does not carry it.
    outline.SetTemplate(0);
    std::unique_ptr<Celement> piece(new (std::nothrow) Celement(outline, 1, nullptr, 0));
    if (!piece) {
        CallHook(ModelHooks().AppMessageBox, 0,
                 LoadResText(WorkingPiecesFailedStringId, "The pieces to digitize into could not be made."),
                 static_cast<int>(platform::MB_OK | platform::MB_ICONEXCLAMATION | platform::MB_TASKMODAL));
        DeleteWorkingPieces();
        return 0;
    }
    // Set for the steps that reshape the piece and put back to its former value afterwards. A
    // return added in between would have to restore it too.
    const int applying = design.ApplyingRules;
    design.ApplyingRules = 1;
    FixInternalContoursAfterRead(*piece);
    if (withBaseLine) {
        // The piece turned so that its base line starts at the origin along +x.
        piece->Rotate(-std::atan2(y2 - y1, x2 - x1), x1, y1, nullptr, nullptr, -1, 1, 0);
        // A base line from (2, 1) to (2, 5) is turned by -90 degrees about its start to end at (6,
        // 1), and the move then brings it to (0, 0) and (4, 0).
        piece->Move(-x1, -y1, 1);
        if (auto* base = dynamic_cast<CspLine*>(piece->FindBaseLine())) {
            const int b = design.BaseSizeIndex;
            // The grain line was set from the tablet's coordinates, so it is read again from the
            // base line after the turn.
            piece->SetGrainLine(CDoubleLine{base->End(1).GetXAtSize(b), base->End(1).GetYAtSize(b),
                                            base->End(2).GetXAtSize(b), base->End(2).GetYAtSize(b)});
        }
    } else {
        piece->SetGrainLine(CDoubleLine{0.0, 0.0, 10.0, 0.0});
    }
    bool reversed = false;
    if (piece->EnsureClockwise(0) && piece->GetPointCount() > 1) {
        // After the reversal the point traced first is the last one. Making it the first again
        // turns A B C D into A D C B, so the end of the trace is now the second point, on which
        // the mirror below relies.
        piece->SetFirstPoint(piece->GetLastPoint());
        piece->FlipNotchAngles(0, 0);
        reversed = true;
    }
    piece->RemoveCollinearPoints(0.0, 0, 0, 0);
    design.ApplyingRules = applying;
    // Tested after the points along straight edges are removed, since an outline may have enough
    // points until then and too few afterwards.
    if (piece->GetPointCount() < 3 || PointsOnOneLine(*piece, design.BaseSizeIndex)) {
        // Its points lay on one line: what is left is no outline of a piece.
        CallHook(ModelHooks().AppMessageBox, 0,
                 LoadResText(FlatOutlineStringId,
                             "The traced outline has its points on one line: no piece is made of it."),
                 static_cast<int>(platform::MB_OK | platform::MB_ICONEXCLAMATION | platform::MB_TASKMODAL));
        return 0;
    }
    GradeIntermediatePoints(*piece, 1);
    // Darts: their two leg points are corners, and legs of unequal length are trued.
    const int n = piece->GetPointCount();
    for (int i = 0; i < n; ++i) {
        CContourPoint* p = piece->GetPointAt(i);
        for (CAttachedObject* a = p->GetFirstAttached(); a; a = a->GetNextAttached()) {
            auto* dart = dynamic_cast<Cmatper*>(a);
            if (!dart)
                continue;
            p->SetCurve(0);
            // The index wraps around, as a dart near the end has its second leg at the start of
            // the contour.
            piece->GetPointAt((i + 2) % n)->SetCurve(0);
            int startLonger = 0;
            if (!CheckDartLegs(*dart, *piece, *p, &startLonger))
                dart->EqualizeLegs(*piece, *p, 1);
        }
    }
    // The notches follow the trued dart legs, so that they are placed on the outline as it is
    // after that step.
    PlaceNotchesInOtherSizes(*piece);
    RegradeNotches(*piece, nullptr, nullptr, 1, 1);
    // A marked half: its mirror points are the first point and the last (the second once the
    // trace was reversed); the whole piece replaces it unless the user keeps its grading off
    // the mirror line.
    const int mirrorMode = ReadEqualSegmentSettings().mirror;  // 0 YES, 1 LENGTH, 2 other
    CContourPoint* lineA = nullptr;
    CContourPoint* lineB = nullptr;
    if (mirrorHalf && piece->GetPointCount() > 2) {
        // The mirror line is passed on as the two selected points, so no other point may be
        // selected.
        for (int i = 0; i < piece->GetPointCount(); ++i)
            piece->GetPointAt(i)->SetSelected(0);
        piece->SetMarkedPointA(nullptr);
        piece->SetMarkedPointB(nullptr);
        piece->GetFirstPoint()->SetSelected(1);
        (reversed ? piece->GetPointAt(1) : piece->GetLastPoint())->SetSelected(1);
        // If the user declines or no mirrored piece is made, lineA and lineB do not lead to a
        // whole piece and the half itself is completed.
        if (MirrorGradingAccepted(*piece, mirrorMode)) {
            std::unique_ptr<Celement> whole(MirrorPieceAcrossLine(*piece, lineA, lineB, 1));
            if (whole) {
                // The half is deleted here. Pointers into it must not be used after this line.
                piece = std::move(whole);
                for (int i = 0; i < piece->GetPointCount(); ++i)
                    piece->GetPointAt(i)->SetSelected(0);
            }
        }
    }
    if (m_attributes) {
        // What the piece dialog set; the next piece starts afresh.
        const Celement& a = *m_attributes;
        // An empty name does not replace the one the piece already has. The other attributes are
        // copied as they are.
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
        piece->SetLayer(a.GetLayer());
        piece->SetBufferWidth(a.GetBufferWidth());
        piece->SetBufferMode(a.GetBufferMode());
        m_attributes.reset(CreateNewPiece(0));
    }
    CallHook(ModelHooks().WidenLargestPiece, *piece);
    // Supplies a base line to a piece that has none, for example when none was given and the
    // closing edge was not used.
    if (!piece->FindBaseLine())
        RebuildBaseLine(*piece);
    piece->UpdatePreviewPath();
    piece->Recalc();
    // Taken before release, which empties the pointer while the piece lives on in the design's
    // array.
    Celement& added = *piece;
    design.PieceArray->AddPiece(piece.release());
    // Done once the piece is in the design. The equal segments are saved first, while an undo step
    // is open, because the call below may change them; mode 2 needs no such saving.
    if (lineA && lineB) {
        // The halves of the mirrored piece: a "Mirror" set of equal segments (shape or
        // length), or only their fold notches merged. The set goes with the run's undo step.
        CUndoManager* undo = GetUndoManager();
        if (mirrorMode != 2 && undo && undo->IsStepOpen())
            undo->SaveEqualSegments();
        ApplyFoldMirrorMode(added, lineA, lineB, mirrorMode);
    }
    design.DocumentModified = 1;
    NoteDesignChanged(kDesignPiecesBarChanged, 1);
    // RunDigitizeDialog returns this count to its caller.
    ++m_piecesMade;
    ClearPending();
    // Nothing is left to grade until the next object is captured.
    m_nextGradeSize = -1;
    m_baseLineStart[0] = m_baseLineStart[1] = m_baseLineEnd[0] = m_baseLineEnd[1] = 0;
    return 1;
}

// Ends the session. With complete at 0 the traces in progress are discarded, but pieces completed
// earlier stay in the design.
void CDigitizeDlg::EndDigitizing(int complete)
{
    // Has to come before CompletePiece, because it stores the internal contour in the outline that
    // is then copied.
    FinishInternalContour();
    if (complete)
        CompletePiece();
    m_outlineClosed = 0;
    ClearPending();
    m_baseLineStart[0] = m_baseLineStart[1] = m_baseLineEnd[0] = m_baseLineEnd[1] = 0;
    DeleteWorkingPieces();
    m_menuAreaState = 0;
    m_panelAreaState = 0;
    m_pendingCommand = 0;
    m_typing = false;
    // The port is closed and the timer stopped before the dialog ends, so no tablet event meets
    // the deleted pieces.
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
    // Pieces made before a cancel are counted too, so a caller should go by this number and not by
    // how the dialog was closed.
    return dialog.PiecesMade();
}
