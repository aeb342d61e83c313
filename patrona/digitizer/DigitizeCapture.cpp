// What one click of the puck (or of the mouse on the preview) makes in the digitizing
// dialog: by the capture mode, a point of the outline or of the internal contour, a notch,
// a button, an internal line or circle, a dart, the base line, or the place of the last
// object in the next size. Button 2 closes the contour, 12 takes the last step back.
#include <algorithm>
#include <cmath>
#include <memory>

#include "patrona/digitizer/DigitizeDlg.h"
#include "patrona/digitizer/DigitizeGeometry.h"
#include "patrona/grading/AttachedChains.h"
#include "patrona/grading/PointPosition.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/internals/CircleSpecial.h"
#include "patrona/internals/InternalContourProperties.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/DartBuild.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchKinds.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/GradedArray.h"
#include "patrona/piece/ModelHooks.h"
#include "platform/profile.h"

namespace {

// Tool digits a kind allows (else 1) and class digits (else 1).
int AllowedDigit(int digit, std::initializer_list<int> allowed)
{
    // For a button, which allows 0, 1, 2, 3 and 9, the digit 4 becomes 1 and the digit 9 stays.
    return std::find(allowed.begin(), allowed.end(), digit) != allowed.end() ? digit : 1;
}

}  // namespace

// These four pointers own nothing. They name what the next ModeGrade click places in another size,
// and they point into the working pieces or at m_pendingStartPosition, so they have to be cleared
// before their target is deleted.
void CDigitizeDlg::ClearLastObjects()
{
    m_lastSpecial = nullptr;
    m_lastDart = nullptr;
    m_lastPosition = nullptr;
    m_lastNotch = nullptr;
}

// Sets the first size that a ModeGrade click will place, which is never the base size. With the
// base at index 2 this is size 0; with the base at 0 and at least two sizes it is size 1; with a
// single size it is -1, meaning there is nothing to grade.
void CDigitizeDlg::ResetGradeSize()
{
    const CDesignContext& d = Design();
    m_nextGradeSize = d.BaseSizeIndex > 0 ? 0 : d.SizeCount >= 2 ? 1 : -1;
}

// With five sizes and the base at index 2, the clicks go through 0, 1, 3, 4 and then -1.
// CaptureGrade relies on this rising order when it turns positions into steps between sizes.
void CDigitizeDlg::AdvanceGradeSize()
{
    const CDesignContext& d = Design();
    ++m_nextGradeSize;
    if (m_nextGradeSize == d.BaseSizeIndex)
        ++m_nextGradeSize;
    // Tested after the base size is skipped, since the base may be the last one: of five sizes
    // with the base at 4, size 3 steps to 4, then to 5, and so to -1.
    if (m_nextGradeSize >= d.SizeCount)
        m_nextGradeSize = -1;
}

// While an internal contour is being traced, notches, point names and grade rules go to it and not
// to the outline. The result may be null, so callers test it.
Celement* CDigitizeDlg::NotchContour() const
{
    return m_internalMode && m_internal ? m_internal.get() : m_outline.get();
}

void CDigitizeDlg::EnableModeButtons()
{
    const Celement* c = m_internalMode && m_internal ? m_internal.get() : m_outline.get();
    // A notch sits on a segment, which takes two points. Undo can bring the contour back below
    // that, so this runs after removals as well as after additions.
    const bool on = c && c->GetPointCount() >= 2;
    for (int id : {ModeNotch, ModeDirectedNotch})
        if (platform::Window* w = GetDlgItem(id))
            w->EnableWindow(on);
}

// Builds a notch's attribute code as class * 10000 + tool * 10. A digit of -1 means that none was
// chosen on the panel, and the profile entry of the notch kind is read instead. Tool 4 with class
// 0 gives 2 * 10000 + 40 = 20040.
int CDigitizeDlg::NotchCode(int kind, int directed) const
{
    const char letter = NotchKindLetter(kind);
    const std::string suffix = letter ? std::string(1, letter) : std::string();
    const std::string section = ProgramSettingsSection();
    int tool = m_toolDigit;
    if (tool == -1)
        tool = platform::GetProfileInt(platform::kVelmoraIni, section, ("NotchMode" + suffix).c_str(), 1);
    int cls = m_classDigit;
    if (cls == -1)
        cls = platform::GetProfileInt(platform::kVelmoraIni, section, ("NotchCutTime" + suffix).c_str(), 0);
    if (tool != 1 && tool != 0 && tool != 4 && tool != 9)
        tool = 1;
    // A directed T notch does not keep tool 0. This stands before the class is settled, because
    // the class depends on the final tool.
    if (directed && tool == 0 && kind == NotchKindT)
        tool = 1;
    if (cls == 0)
        cls = 2;
    // Comes after 0 has become 2, so an unset class ends as 1 when the tool is 1: the defaults,
    // tool 1 and class 0, give 10010.
    if (cls == 2 && (tool == 1 || (directed && kind == NotchKindT)))
        cls = 1;
    return cls * 10000 + tool * 10;
}

// Carries out one click by the current mode. Buttons 2 and 12 work in every mode, and buttons
// other than 1 and 3 are dropped without a sound. Buttons that choose a mode of their own are
// turned into button 1 by ButtonToMode before they get here.
void CDigitizeDlg::Capture(int button, double x, double y, int fromMouse)
{
    if (button == 2) {
        Close();
        return;
    }
    if (button == 12) {
        Undo();
        return;
    }
    if (button != 1 && button != 3)
        return;
    const double tolerance = CurrentTolerance();
    // A mouse click can be no finer than a preview pixel, so the reach grows to at least four
    // pixels. With a pixel of 0.2 that is 0.8.
    double snap = 2 * tolerance;
    if (fromMouse)
        snap = std::max(snap, 4 * PreviewPixel());
    switch (m_currentMode) {
    case ModePoint:
    case ModeGradeCurve:
    case ModePlain: CapturePoint(button, x, y); break;
    case ModeGrade: CaptureGrade(x, y); break;
    case ModeNotch: {
        Celement* contour = NotchContour();
        if (!contour || contour->GetPointCount() < 2 || !MakeNotch(*contour, x, y, snap, 0)) {
            Refuse();
            break;
        }
        Sound(ToneDone);
        // MakeNotch has just set m_lastNotch, so the other three are cleared one by one.
        // ClearLastObjects would also drop the new notch, and ModeGrade clicks could no longer
        // place it in the other sizes.
        m_lastSpecial = nullptr;
        m_lastDart = nullptr;
        m_lastPosition = nullptr;
        ResetGradeSize();
        break;
    }
    case ModePanelDirectedNotch:
    case ModeDirectedNotch: CaptureDirectedNotch(x, y, snap); break;
    case ModeButton: CaptureButton(x, y); break;
    case ModeLine: CaptureLineOrCircle(x, y, false); break;
    case ModeCircle: CaptureLineOrCircle(x, y, true); break;
    case ModeDart: CaptureDart(x, y); break;
    case ModeBaseLine:
        ClearLastObjects();
        // The first click gives the start and the second the end. While m_baseLineStarted is set
        // the line is half drawn: OnPaint does not show it and CompletePiece does not use it.
        // ClearPending resets the flag once the end is known.
        if (!m_baseLineStarted) {
            m_baseLineStart[0] = x;
            m_baseLineStart[1] = y;
            m_baseLineStarted = 1;
            Sound(ToneFirstClick);
        } else {
            m_baseLineEnd[0] = x;
            m_baseLineEnd[1] = y;
            ClearPending();
            Sound(ToneDone);
        }
        break;
    default: break;  // no capture
    }
    ShowCount();
}

void CDigitizeDlg::CapturePoint(int button, double x, double y)
{
    ClearLastObjects();
    Celement* contour = nullptr;
    if (m_internalMode && m_internal) {
        // m_internalState is 2 for a contour just started and still empty, 0 while it is traced
        // and 1 once it is closed. A point clicked after closing stores the closed contour in the
        // outline and begins the next one.
        if (m_internalState == 1) {
            FinishInternalContour();
            StartInternalContour();
        }
        contour = m_internal.get();
    } else {
        // The first point after a closed outline completes that piece and begins another. If the
        // new working pieces cannot be made, m_outlineClosed stays set and the next click tries
        // again, which is why m_outline is tested for null here.
        if (m_outlineClosed) {
            if (m_outline && m_outline->GetPointCount() >= 3)
                CompletePiece();
            ClearPending();
            // The base line belongs to the piece just completed and must not pass on to the next
            // one.
            m_baseLineStart[0] = m_baseLineStart[1] = m_baseLineEnd[0] = m_baseLineEnd[1] = 0;
            DeleteWorkingPieces();
            if (!CreateWorkingPieces())
                return;
            m_outlineClosed = 0;
        }
        contour = m_outline.get();
    }
    if (!contour)
        return;
    const int count = contour->GetPointCount();
    if (count > 0) {
        const CContourPoint* last = contour->GetLastPoint();
        // A click on the last point again adds nothing, as it would make a segment without length.
        if (std::hypot(last->GetX() - x, last->GetY() - y) < CurrentTolerance())
            return;
    } else if (contour == m_internal.get()) {
        m_internalState = 0;
    }
    int grade = 1, curve = 0;
    if (m_currentMode == ModePlain) {
        grade = 0;
    } else if (m_currentMode == ModeGradeCurve) {
        curve = 1;
    } else {
        // In ModePoint button 1 makes a grade point that is a corner, and button 3 a curve point
        // that is not graded. While the outline is empty button 3 also makes a grade point.
        // ModeGradeCurve sets both flags and ModePlain neither.
        grade = button == 1 || m_outline->GetPointCount() == 0 ? 1 : 0;
        curve = grade ? 0 : 1;
    }
    CContourPoint point(x, y, 0, 0);
    point.SetSizeCount(std::max(1, Design().SizeCount));
    point.SetGradePoint(grade);
    point.SetCurve(curve);
    contour->AppendPointCopy(point, 0);
    EnableModeButtons();
    // A new point abandons a two-click object that is half made. The size counter then starts
    // over, so that ModeGrade clicks apply to this point.
    ClearPending();
    ResetGradeSize();
    Sound(ToneAccepted);
}

// Places the object captured last in the next size. A notch is looked for first, then a position,
// a dart and an internal element; without these it is the last point of the internal contour, or
// of an outline not yet closed. The click is refused when nothing qualifies or no size is left.
void CDigitizeDlg::CaptureGrade(double x, double y)
{
    const CDesignContext& d = Design();
    const int s = m_nextGradeSize;
    Cnotch* notch = nullptr;
    CPointPosition* position = nullptr;
    if ((m_lastNotch || m_lastPosition || m_lastDart || m_lastSpecial) && s != -1) {
        if (m_lastNotch) {
            notch = m_lastNotch;
        } else if (m_lastPosition) {
            position = m_lastPosition;
        } else if (m_lastDart) {
            position = &m_lastDart->DartPoint();
        } else if (m_lastSpecial->GetSpecialKind() == SpecialKindButton ||
                   m_lastSpecial->GetSpecialKind() == SpecialKindCircle) {
            position = &static_cast<CspSinglePoint*>(m_lastSpecial)->Position();
        } else if (m_lastSpecial->GetSpecialKind() == SpecialKindLine) {
            // The line's second end. The first end had its turn between the two clicks, when
            // m_lastPosition named the pending start.
            position = &static_cast<CspLine*>(m_lastSpecial)->End(2);
        } else {
            return;
        }
    } else if (m_internalMode && m_internal && m_internal->GetPointCount() > 0 && s != -1) {
        position = m_internal->GetLastPoint();
    } else if (!m_outlineClosed && m_outline && m_outline->GetPointCount() > 0 && s != -1) {
        position = m_outline->GetLastPoint();
    } else {
        Refuse();
        return;
    }
    if (notch) {
        CNotchShape& shape = notch->FirstSetShape;
        shape.BaseX.SetAt(s, x);
        shape.BaseY.SetAt(s, y);
        const int k = s == 0 ? GetNotchDefaultGrading() : shape.GetModeAt(s);
        // The grading mode is stored negated and shifted by one, so that mode 0 can be told apart
        // too: 0 becomes -1 and 1 becomes -2.
        shape.SetAt(s, -k - 1);
        // Marked as placed by hand, so regrading keeps it.
        shape.GradeParam.SetAt(s, -1.0);
    } else {
        // The arrays of offsets must reach size s before it is written.
        if (position->GetSizeCount() < d.SizeCount)
            position->SetSizeCount(d.SizeCount);
        const double x0 = position->GetX(), y0 = position->GetY();
        position->SetDX(s, x - x0);
        position->SetDY(s, y - y0);
        // Offsets are kept as steps between neighbouring sizes, counted outwards from the base.
        // Below the base the clicks arrive from the outside in, so each one corrects the size
        // before it. With base 2 at x = 10, size 0 at 6 and size 1 at 8: DX(0) is -4 at first,
        // then DX(1) = -2 and DX(0) = -4 + 2 = -2.
        if (s < d.BaseSizeIndex) {
            if (s > 0) {
                position->SetDX(s - 1, position->GetDX(s - 1) - (x - x0));
                position->SetDY(s - 1, position->GetDY(s - 1) - (y - y0));
            }
        } else {
            // Above the base the steps already stored are taken off the full distance. With the
            // base at x = 10, the next size at 12 and the one after at 15, the steps are 2 and 5 -
            // 2 = 3.
            for (int k = s - 1; k > d.BaseSizeIndex; --k) {
                position->SetDX(s, position->GetDX(s) - position->GetDX(k));
                position->SetDY(s, position->GetDY(s) - position->GetDY(k));
            }
        }
    }
    AdvanceGradeSize();
    Sound(ToneAccepted);
}

// Puts a notch on the segment of the contour near the click. It returns null when no segment is
// within the tolerance or no notch is created, and then m_lastNotch and m_pickedPoint keep their
// values.
Cnotch* CDigitizeDlg::MakeNotch(Celement& contour, double& x, double& y, double tolerance, int directed)
{
    CContourPoint* anchor = FindNotchSegment(contour, x, y, tolerance);
    if (!anchor)
        return nullptr;
    Cnotch* notch = CreateNotch(anchor, m_notchKind, NotchCode(m_notchKind, directed), x, y, 1);
    if (!notch)
        return nullptr;
    // No size has a place of its own yet: grading marks the ones it gives.
    const int sizes = std::max(1, Design().SizeCount);
    for (int s = 0; s < sizes; ++s)
        notch->FirstSetShape.GradeParam.SetAt(s, 0.0);
    m_lastNotch = notch;
    m_pickedPoint = anchor;
    return notch;
}

// The first click places the notch and the second gives its direction. m_pointPicked marks the
// wait between them. Darts use the same flag, and SelectMode clears it on a change of mode so that
// one object's first click is not taken for another's.
void CDigitizeDlg::CaptureDirectedNotch(double x, double y, double snap)
{
    if (m_pointPicked && m_lastNotch && m_pickedPoint) {
        Cnotch* notch = m_lastNotch;
        m_lastSpecial = nullptr;
        m_lastDart = nullptr;
        m_lastPosition = nullptr;
        notch->FirstSetShape.EndX.SetAt(0, x);
        notch->FirstSetShape.EndY.SetAt(0, y);
        // The end has to be stored first: NotchAngleToContour is given the notch and no click
        // coordinates.
        notch->Angle = NotchAngleToContour(*NotchContour(), *m_pickedPoint, *notch, 0);
        ClearPending();
        Sound(ToneDone);
        return;
    }
    Cnotch* notch = nullptr;
    // In internal mode only the internal contour is tried. A miss there does not fall back to the
    // outline.
    if (m_internalMode && m_internal && m_internal->GetPointCount() >= 2)
        notch = MakeNotch(*m_internal, x, y, snap, 1);
    if (!notch && !m_internalMode && m_outline && m_outline->GetPointCount() >= 2)
        notch = MakeNotch(*m_outline, x, y, snap, 1);
    if (!notch) {
        Refuse();
        return;
    }
    m_lastSpecial = nullptr;
    m_lastDart = nullptr;
    m_lastPosition = nullptr;
    ResetGradeSize();
    m_pointPicked = 1;
    Sound(ToneFirstClick);
}

void CDigitizeDlg::CaptureButton(double x, double y)
{
    if (!m_outline)
        return;
    // The tool is the tens digit of the stored button mode and the class its fifth digit: 30020
    // gives (30020 % 100) / 10 = 2 and 30020 / 10000 = 3. Lines and circles keep their tool in the
    // units digit instead.
    const int tool = AllowedDigit(
        m_toolDigit != -1 ? m_toolDigit : (InternalModes().InternalButtonMode % 100) / 10, {0, 1, 2, 3, 9});
    const int cls =
        AllowedDigit(m_classDigit != -1 ? m_classDigit : InternalModes().InternalButtonMode / 10000, {1, 3});
    CPointPosition at;
    at.SetX(x);
    at.SetY(y);
    at.SetSizeCount(std::max(1, Design().SizeCount));
    CspButton button(&at, cls * 10000 + tool * 10, nullptr, DefaultButtonSize(), -1, "");
    // The local button ends with this method, so what is remembered for grading is the object
    // AddSpecial returns.
    Cspecial_list* kept = m_outline->AddSpecial(&button, 0, 0, 0, 0);
    ClearLastObjects();
    m_lastSpecial = kept;
    ResetGradeSize();
    m_lineStarted = 0;
    Sound(ToneDone);
}

// Takes two clicks: the start and end of a line, or the centre of a circle and a point on it. Each
// kind has its own started flag, so a started line is not finished as a circle.
void CDigitizeDlg::CaptureLineOrCircle(double x, double y, bool circle)
{
    if (!m_outline)
        return;
    int& started = circle ? m_circleStarted : m_lineStarted;
    const int sizes = std::max(1, Design().SizeCount);
    if (!started) {
        m_pendingStart[0] = x;
        m_pendingStart[1] = y;
        started = 1;
        ResetGradeSize();
        // The start belongs to no piece yet, so the dialog holds a position for it. With
        // m_lastPosition pointing there, ModeGrade clicks made before the second click grade this
        // start.
        m_pendingStartPosition = std::make_unique<CPointPosition>();
        m_pendingStartPosition->SetX(x);
        m_pendingStartPosition->SetY(y);
        m_pendingStartPosition->SetSizeCount(sizes);
        m_lastPosition = m_pendingStartPosition.get();
        m_lastDart = nullptr;
        m_lastNotch = nullptr;
        Sound(ToneFirstClick);
        return;
    }
    const int mode = circle ? InternalModes().InternalCircleMode : InternalModes().InternalLineMode;
    const int tool = AllowedDigit(m_toolDigit != -1 ? m_toolDigit : mode % 10, {0, 1, 8, 9});
    const int cls = AllowedDigit(m_classDigit != -1 ? m_classDigit : mode / 10000, {1, 3});
    const int code = cls * 10000 + tool;
    Cspecial_list* kept = nullptr;
    if (circle) {
        CPointPosition centre;
        centre.SetX(m_pendingStart[0]);
        centre.SetY(m_pendingStart[1]);
        centre.SetSizeCount(sizes);
        // m_lastPosition is null if something else was captured or undone since the first click.
        // The centre then stays ungraded. Both axes are copied, one per call.
        if (m_lastPosition) {
            centre.PasteAxisGrading(*m_lastPosition, true);
            centre.PasteAxisGrading(*m_lastPosition, false);
        }
        const double radius = std::hypot(x - m_pendingStart[0], y - m_pendingStart[1]);
        CspCircle c(&centre, radius, nullptr, code, -1, "");
        kept = m_outline->AddSpecial(&c, 0, 0, 0, 0);
    } else {
        CGradedValueArray x1, y1, x2, y2;
        // Both ends begin with the same place in every size. ModeGrade clicks then give the
        // differences.
        for (int s = 0; s < sizes; ++s) {
            x1.SetAt(s, m_pendingStart[0]);
            y1.SetAt(s, m_pendingStart[1]);
            x2.SetAt(s, x);
            y2.SetAt(s, y);
        }
        CspLine line(x1, y1, x2, y2, nullptr, code, "", -1, "");
        if (m_lastPosition) {
            line.End(1).PasteAxisGrading(*m_lastPosition, true);
            line.End(1).PasteAxisGrading(*m_lastPosition, false);
        }
        kept = m_outline->AddSpecial(&line, 0, 0, 0, 0);
    }
    // Must follow the copying of the grading above, because it clears m_lastPosition. The new
    // element then becomes the one to grade.
    ClearLastObjects();
    m_lastSpecial = kept;
    ResetGradeSize();
    ClearPending();
    Sound(ToneDone);
}

// The first click picks an outline point and the second gives the dart's tip, starting from the
// same place in every size.
void CDigitizeDlg::CaptureDart(double x, double y)
{
    if (!m_outline)
        return;
    if (!m_pointPicked || !m_pickedPoint) {
        // The pick reaches as far as the diagonal of the pick margin, but at least the tolerance.
        // With the default margin of 5 pixels and a pixel of 0.1 it is about 0.71.
        const double radius =
            std::max(CurrentTolerance(),
                     std::hypot(1.0, 1.0) * CallHook(ModelHooks().PickMarginPixels, 5) * PreviewPixel());
        int size = Design().BaseSizeIndex;
        double distance = 0;
        CContourPoint* point = m_outline->FindPointNearWithin(x, y, size, distance, radius, 1);
        if (!point) {
            Refuse();
            return;
        }
        m_pickedPoint = point;
        m_pointPicked = 1;
        ClearLastObjects();
        Sound(ToneFirstClick);
        return;
    }
    ClearLastObjects();
    ResetGradeSize();
    CContourPoint* start = m_pickedPoint;
    // A point carries one dart: an earlier one is deleted and other attached objects stay.
    // m_lastDart was cleared above and so cannot point at the deleted dart.
    start->SetFirstAttached(DeleteAttachedOfKind(start->GetFirstAttached(), AttachedKind::Dart));
    int drillMode = DartDrillNone;
    double drillDistance = 0, drillRadius = 0;
    ReadDartDrillSettings(drillMode, drillDistance, &drillRadius);
    CDartRecord record;
    const int sizes = std::max(1, Design().SizeCount);
    for (int s = 0; s < sizes; ++s) {
        record.x.SetAt(s, x);
        record.y.SetAt(s, y);
    }
    // The dart opens from its point to the second point after it. DrawContour and CompletePiece
    // use the same distance of two when they look for the other leg.
    record.pointOffset = 2;
    record.drillMode = drillMode;
    record.drillDistance = drillDistance;
    record.drillRadius = drillRadius;
    // The new dart goes to the head of the attached list, so it has to take over the present head
    // before it replaces it.
    record.before = start->GetFirstAttached();
    auto* dart = new Cmatper(record);
    start->SetFirstAttached(dart);
    m_lastDart = dart;
    ClearPending();
    Sound(ToneDone);
}

void CDigitizeDlg::DropClosingPoint(Celement& contour)
{
    // A last point on the first in every size is the first point digitized again to close
    // the contour: the closing edge would have no length. One that carries a notch or a dart
    // stays.
    if (contour.GetPointCount() <= 3)
        return;
    // More than three points are needed to get here, so at least three remain after the removal.
    CContourPoint* first = contour.GetFirstPoint();
    CContourPoint* last = contour.GetLastPoint();
    if (last->GetNotches().GetSize() > 0 || last->GetFirstAttached())
        return;
    const double tolerance = CurrentTolerance();
    // One size in which the two points lie apart is enough to keep the last point.
    for (int s = 0; s < std::max(1, Design().SizeCount); ++s)
        if (std::hypot(last->GetXAtSize(s) - first->GetXAtSize(s),
                       last->GetYAtSize(s) - first->GetYAtSize(s)) >= tolerance)
            return;
    // The pick must not go on naming a point that is about to be removed.
    if (m_pickedPoint == last) {
        m_pickedPoint = nullptr;
        m_pointPicked = 0;
    }
    contour.RemovePoint(last, 0, 0, 0, 1);
}

// Closes the internal contour if one with more than two points is being traced, and otherwise the
// outline. No piece is made yet: that happens at the next outline point or when the dialog ends
// with OK.
void CDigitizeDlg::Close()
{
    if (m_internalMode && m_internalState < 1 && m_internal && m_internal->GetPointCount() > 2) {
        DropClosingPoint(*m_internal);
        m_internalState = 1;
    } else if (m_outline && m_outline->GetPointCount() > 2) {
        DropClosingPoint(*m_outline);
        m_outlineClosed = 1;
    }
    Sound(ToneAccepted);
    ShowCount();
}

void CDigitizeDlg::Undo()
{
    m_lastPosition = nullptr;
    m_lastDart = nullptr;
    m_lastNotch = nullptr;
    // A pick waiting for its second click may name the point or notch about to go.
    ClearPending();
    if (m_internalMode) {
        // An internal contour with no point left to take back is ended, which leaves internal
        // mode.
        if (m_internalState < 2 && m_internal && m_internal->GetPointCount() > 0)
            m_internal->RemovePoint(m_internal->GetLastPoint(), 0, 0, 0, 1);
        else
            FinishInternalContour();
    } else {
        if (!m_outline || m_outline->GetPointCount() == 0) {
            Refuse();
            return;
        }
        // Reopening counts as a step of its own: on a closed outline of four points the first undo
        // reopens it and the second leaves three.
        if (m_outlineClosed)
            m_outlineClosed = 0;
        else
            m_outline->RemovePoint(m_outline->GetLastPoint(), 0, 0, 0, 1);
    }
    EnableModeButtons();
    Sound(ToneAccepted);
    ShowCount();
}
