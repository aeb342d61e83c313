// The grade-angle controls: the display toggle, the angle in whole degrees through
// the edit and its spin, quarter turns, and the angle taken from the geometry at the
// selection; and the rule that also decides whether the grid may be edited.
#include <cmath>

#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/GradeDialog.h"
#include "patrona/grading/GradeBetween.h"
#include "patrona/grading/PointSelection.h"
#include "patrona/grading/PositionList.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/NotchKinds.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "platform/profile.h"
#include "platform/text.h"

using namespace gradebar;

namespace {

constexpr int AngleNotWholeStringId = 62901;

// Degrees brought into -180..180 (the remainder keeps the sign of a).
int ReduceDegrees(int a)
{
    // Both ends stay reachable: 180 and -180 are kept as they are, while 270 becomes -90 and -270
    // becomes 90.
    a %= 360;
    if (a < -180)
        a += 360;
    if (a > 180)
        a -= 360;
    return a;
}

// Radians to whole degrees, the ceiling on a tie.
int WholeDegrees(double radians)
{
    const double d = radians * 180.0 / M_PI;
    const double lo = std::floor(d), hi = std::ceil(d);
    // 44.5 gives 45 and -44.5 gives -44; on a whole number lo and hi are equal, so either choice
    // is right.
    return static_cast<int>(d - lo < hi - d ? lo : hi);
}

double Wrap(double a)
{
    if (a > M_PI)
        a -= 2 * M_PI;
    if (a < -M_PI)
        a += 2 * M_PI;
    return a;
}

double Direction(double fx, double fy, double tx, double ty) { return std::atan2(ty - fy, tx - fx); }

}  // namespace

void CgradeDialog::SetSpinPosition(int degrees, bool apply)
{
    // OnGradeAngleEdit takes the angle from m_spin and not from the text, so the field is set
    // first.
    m_spin = degrees;
    SetDlgItemText(AngleEdit, std::to_string(degrees));
    if (apply)
        OnGradeAngleEdit();
}

void CgradeDialog::ShowAngleControls(bool show)
{
    for (int id : {AngleSpin, AngleEdit, AngleMenuButton})
        if (platform::Window* w = GetDlgItem(id))
            w->ShowWindow(show ? platform::SW_SHOW : platform::SW_HIDE);
    // The grid starts below the angle edit, or below the second toolbar.
    if (platform::Window* grid = GetDlgItem(GridId)) {
        platform::Rect r = grid->GetWindowRect();
        // The other edges of the rectangle are kept, so hiding the angle row makes the grid 26
        // units taller instead of shifting it.
        r.top = show ? 105 : 79;
        grid->MoveWindow(r);
    }
}

void CgradeDialog::ToggleGradeAngle()
{
    Celement* piece = GetCurrentPiece();
    CContourPoint* p = piece ? piece->GetMarkedPointA() : nullptr;
    // Flipped before the point is invalidated and the controls are shown, since both steps are
    // meant to reflect the new state.
    ShowGradeAngle = !ShowGradeAngle;
    platform::WriteProfileString(platform::kVelmoraIni, NotchSettingsSection(), "GradeAngle",
                                 ShowGradeAngle ? "1" : "0");
    // The point's grade-angle mark comes or goes with the display.
    if (p)
        InvalidatePoint(*p, piece->GetNextPoint(p), Design().BaseSizeIndex);
    ShowAngleControls(ShowGradeAngle != 0);
    if (p) {
        ShowPointGrading(p, ShowGradeAngle);
        return;
    }
    // With no marked point, the grading is shown when exactly one position is collected; none or
    // several leave the display alone.
    CPositionList list;
    if (piece && CollectPiecePositions(list, 0, 1, piece) && list.GetCount() == 1) {
        // The collected item is a bare position, so its data is copied into a temporary contour
        // point that lives just for this call.
        CContourPoint scratch;
        scratch.CPointPosition::CopyFrom(*list.GetPositions()[0]);
        ShowContourPointGrading(&scratch);
    }
}

void CgradeDialog::OnAngleTextChanged()
{
    // Text changes made while an angle is being applied or the old text is being restored are not
    // user input.
    if (m_inAngleEdit)
        return;
    const std::string text = GetDlgItemText(AngleEdit);
    int degrees = 0;
    if (platform::ReadWholeNumber(text, degrees)) {
        // The number is kept as typed: 450 stays 450 here, and OnGradeAngleEdit reduces it to 90
        // when it writes the angle.
        m_spin = degrees;
        OnGradeAngleEdit();
        return;
    }
    // An empty field or a lone sign is a number still being typed, so it raises no message and
    // leaves m_spin unchanged.
    const std::string_view typed = platform::TrimView(text);
    if (typed.empty() || typed == "-" || typed == "+")
        return;
    platform::MessageBox(this,
                         LoadResText(AngleNotWholeStringId, "The angle is not a whole number of degrees."),
                         GetWindowText(), platform::MB_OK | platform::MB_ICONEXCLAMATION);
    // The last accepted value goes back under the guard, otherwise restoring it could be taken for
    // a new edit and open an undo step.
    m_inAngleEdit = true;
    SetDlgItemText(AngleEdit, std::to_string(m_spin));
    m_inAngleEdit = false;
}

void CgradeDialog::OnGradeAngleEdit()
{
    Celement* piece = GetCurrentPiece();
    if (!piece || m_inAngleEdit)
        return;
    CContourPoint* p = piece->GetMarkedPointB();
    CPositionList list;
    if (!p)
        CollectPiecePositions(list, 0, 1, piece);
    // Without a point to take the angle no undo step is opened.
    if (!p && list.GetCount() != 1)
        return;
    // From here on there is no early return, so the guard is always cleared and the undo step
    // always ended.
    m_inAngleEdit = true;
    GetUndoManager()->BeginStep(static_cast<unsigned>(EditStringId), 1);
    Design().DocumentModified = 1;
    // Saved before the angle is written, so that undo brings back the old one.
    GetUndoManager()->SavePiece(GetCurrentPieceIndex(), 0, piece);
    const double angle = ReduceDegrees(m_spin) * M_PI / 180.0;
    if (p) {
        // Invalidated before and after the change, to cover the mark at its old angle as well as
        // at the new one.
        InvalidatePoint(*p, piece->GetNextPoint(p), Design().BaseSizeIndex);
        p->SetGradeAngle(angle);
        InvalidatePoint(*p, piece->GetNextPoint(p), Design().BaseSizeIndex);
        ShowPointGrading(p, 0);
    } else {
        list.GetPositions()[0]->SetGradeAngle(angle);
        GradeWorkPoint().CPointPosition::CopyFrom(*list.GetPositions()[0]);
        ShowPointGrading(&GradeWorkPoint(), 1);
    }
    // Applying and rebuilding come before EndStep, so what they change belongs to the same undo
    // step as the angle.
    ApplyIfImmediate();
    RebuildPieceGroup(GetCurrentPieceIndex(), 0);
    GetUndoManager()->EndStep();
    m_inAngleEdit = false;
}

// Looks at three sources in turn: the shown dart when no point is marked, then an internal
// contour's selected point or the marked point. If none yields a direction, the result is -pi/2.
// dartMean matters for a dart alone.
double CgradeDialog::DirectionAtSelection(int after, int dartMean)
{
    Celement* piece = GetCurrentPiece();
    if (!piece)
        return 0;
    CContourPoint* r = piece->GetMarkedPointA();
    // Without a range start the last internal contour with a selected point answers.
    CspContour* inner = nullptr;
    if (!r)
        for (CspContour* contour : InternalContoursOf(*piece))
            if (contour->GetSelection() > 0 && contour->GetSelection() <= contour->GetPointCount())
                inner = contour;
    double result = -M_PI / 2;
    if (ShownDart && !r) {
        CContourPoint* start = FindAttachedObjectPoint(ShownDart);
        CContourPoint* end = start ? ShownDart->FindEndPoint(*piece, *start) : nullptr;
        if (start && end) {
            const CPointPosition& d = ShownDart->DartPoint();
            const double a1 = Direction(start->GetX(), start->GetY(), d.GetX(), d.GetY());
            const double a2 = Direction(end->GetX(), end->GetY(), d.GetX(), d.GetY());
            // With sides at 60 and 120 degrees the mean is 90; otherwise after picks the end
            // point's side over the start point's.
            result = dartMean ? (a1 + a2) / 2 : after ? a2 : a1;
            r = start;
        }
    } else if (inner || r) {
        // Towards the point of the base-size path at the tolerance's distance after or before.
        const Ccont& contour = inner ? inner->Contour() : *piece;
        const CContourPoint& p = inner ? *inner->GetPointAt(inner->GetSelection() - 1) : *r;
        double bx = 0, by = 0, ax = 0, ay = 0;
        if (PathPointsAround(contour, p, bx, by, ax, ay))
            result = after ? Direction(p.GetX(), p.GetY(), ax, ay) : Direction(p.GetX(), p.GetY(), bx, by);
    }
    if (r) {
        // Setting and reading the angle on a copy yields the value the point itself would report,
        // without touching the piece.
        CPointPosition scratch(*r);
        scratch.SetGradeAngle(result);
        result = scratch.GetGradeAngle();
    }
    return result;
}

void CgradeDialog::AngleCommand(int id)
{
    Celement* piece = GetCurrentPiece();
    double angle = 0;
    switch (id) {
    case AnglePlus90:
    // From 180, a further 90 gives 270, which is reduced to -90.
    case AngleMinus90: SetSpinPosition(ReduceDegrees(m_spin + (id == AnglePlus90 ? 90 : -90))); return;
    case AngleMenuButton: {
        platform::Window* button = GetDlgItem(AngleMenuButton);
        const platform::Rect r = button ? button->GetWindowRect() : platform::Rect{};
        const int chosen =
            CallHook(GradeDialogHooks().TrackContextMenu, 0, AngleMenu, *static_cast<platform::Window*>(this),
                     platform::Point{r.right, r.top},
                     std::function<bool(int)>([this](int item) { return UpdateCommand(item).enabled; }));
        // The button's own id is refused because running it would open the menu again; 0 means
        // nothing was chosen.
        if (chosen && chosen != AngleMenuButton && UpdateCommand(chosen).enabled)
            RunCommand(chosen);
        return;
    }
    case AngleOut: angle = Wrap(DirectionAtSelection(1, 0)); break;
    // The direction before the point looks backwards, so half a turn makes it the direction of
    // arrival: 180 degrees becomes 360, wrapped to 0.
    case AngleIn: angle = Wrap(DirectionAtSelection(0, 0) + M_PI); break;
    case AngleTangent: {
        double c = DirectionAtSelection(1, 0), d = DirectionAtSelection(0, 0);
        // Equal directions make the two unit vectors below cancel, so a dart takes the
        // perpendicular to its mean direction.
        if (ShownDart && !(piece && piece->GetMarkedPointA()))
            c = d = DirectionAtSelection(0, 1);
        // Adds the unit vectors of leaving and arriving; leaving at 0 and arriving at 90 degrees
        // gives (1, 1), hence 45.
        const double x = std::cos(c) + std::cos(d + M_PI), y = std::sin(c) + std::sin(d + M_PI);
        const double tol = Design().Tolerance;
        // A sum shorter than half the tolerance has no dependable direction, as when the path
        // turns straight back.
        if (x * x + y * y < tol * tol / 4) {
            angle = c + M_PI / 2;
            if (angle >= M_PI)
                angle -= 2 * M_PI;
        } else {
            angle = std::atan2(y, x);
        }
        if (CContourPoint* start = piece ? piece->GetMarkedPointA() : nullptr) {
            start->SetGradeAngle(angle);
            Design().DocumentModified = 1;
        }
        break;
    }
    default: return;
    }
    const int degrees = WholeDegrees(angle);
    // An angle that rounds to the value already shown does not go through the edit again.
    if (degrees != m_spin)
        SetSpinPosition(degrees);
}

bool CgradeDialog::AngleControlsEnabled() const
{
    Celement* piece = GetCurrentPiece();
    return GradingEnabled && piece && !piece->IsTemplate() && HasSingleSelectedPosition(1) &&
           Design().SizeCount > 1;
}

void CgradeDialog::UpdateAngleControls()
{
    const bool enabled = AngleControlsEnabled();
    for (int id : {AngleSpin, AngleEdit, AngleMenuButton})
        if (platform::Window* w = GetDlgItem(id))
            w->EnableWindow(enabled);
    // The grid is editable exactly when the angle controls are enabled; unlike them, m_grid is not
    // tested and must already exist.
    m_grid->SetGridReadOnly(enabled ? 0 : 1);
    UpdateCommand(AngleDisplay);
}
