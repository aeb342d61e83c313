// The basic shape dialogs and their commands.

#include "patrona/dialogs/BasicShapeDlgs.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "patrona/canvas/DisplayMode.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/DialogLength.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PlaneGeometry.h"
#include "platform/StateReset.h"
#include "platform/profile.h"
#include "platform/text.h"

namespace {

using platform::ControlKind;

// Each of these string ids is used twice, for the name of the undo step and for the title of the
// dialog.
constexpr int UndoRectangle = 60004;
constexpr int UndoCircle = 60068;  // also the circle dialog's title
constexpr int UndoPolygon = 60069;
constexpr int UndoSector = 60113;
// ResetCount replaces a point count that was refused. It must itself lie within the limits, or the
// next OK would refuse it again.
constexpr int MinCount = 3, MaxCount = 300, ResetCount = 6;
// The inner arc takes as many points as the shape can sensibly hold; more would only
// exhaust the memory.
constexpr int MaxInnerCount = 10000;
constexpr int ZeroRadiusStringId = 62904, InnerCountStringId = 62905;

// A decimal number (a decimal comma accepted); false when the text is none.
bool ReadNumber(const std::string& text, double& value) { return platform::ReadDecimal(text, value, true); }

// Only shows the message, under the dialog's own title. The caller must return afterwards to keep
// the dialog open.
void Refuse(platform::Window& dialog, int stringId, const char* text)
{
    platform::MessageBox(&dialog, LoadResText(stringId, text), dialog.GetWindowText(),
                         platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

// The format must take exactly one double. Text longer than 63 characters is cut to fit the
// buffer.
std::string Fixed(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// A length typed into a field that exceeds 0 by more than the tolerance.
bool ReadPositiveLength(const platform::Window& dialog, int item, double& cm)
{
    double value = 0.0;
    if (!GetDlgItemLength(dialog, item, value) || !std::isfinite(value))
        return false;
    // Written before the sign is tested, so a 0 or a negative length reaches the caller although
    // the result is false. Callers must go by the result.
    cm = value;
    return CompareWithTolerance(value, 0.0) == 1;
}

// The shape's undo step around its dialog. On OK the new piece joins the display mode
// the board was in, and no tool step is left pending.
template <class Dialog, class Build>
int RunShapeFrame(int undoName, Dialog& dialog, Build build)
{
    // The step is opened before the dialog and closed on both ways out, by CancelStep or by
    // EndStep. There may be no undo manager, and then the shape is made without a step.
    CUndoManager* undo = GetUndoManager();
    if (undo)
        undo->BeginStep(static_cast<unsigned>(undoName), 1);
    // The low two bits hold the display mode. They are read before the piece is built, so the mode
    // can be entered again afterwards.
    const int mode = static_cast<int>(GetDisplayModeFlags() & 3u);
    if (dialog.DoModal() != platform::IDOK) {
        if (undo)
            undo->CancelStep();
        return 0;
    }
    // A build that returns null still ends the step normally, and only the result tells the caller
    // that no piece was made.
    const int made = build() != nullptr ? 1 : 0;
    if (undo)
        undo->EndStep();
    // Leaving the mode and entering it again makes the switch happen with the new piece present.
    // Mode 0 needs no such round trip.
    if (mode != 0) {
        SetDisplayMode(0);
        SetDisplayMode(mode);
    }
    ResetToSelectTool();
    return made;
}

}  // namespace

// One set of values for the whole program, built with its defaults on the first call. The dialogs
// write it in OnOK and RunBasicShapeCommand reads it after they close, so it also carries the
// input from the dialog to the shape.
CBasicShapeValues& BasicShapeValues()
{
    static CBasicShapeValues values;
    return values;
}
VELMORA_STATE_STRUCT(Shell, BasicShapeValues);

// Reduces the setting to 0 or 1: a 5 gives 1, while a -1 or a missing entry gives 0.
int CreateCentreButtonSetting()
{
    return platform::GetProfileInt(platform::kVelmoraIni, LoadResText(28719, "Patrona"), "CreateCenterButton",
                                   0) > 0
               ? 1
               : 0;
}

// ---- rectangle -------------------------------------------------------------------------

CRectangleDlg::CRectangleDlg(platform::Window* parent) { SetOwner(parent); }

platform::DialogTemplate CRectangleDlg::BuildTemplate() const
{
    platform::DialogTemplate t;
    t.caption = LoadResText(UndoRectangle, "Rectangle piece");
    t.rect = {0, 0, 270, 120};
    AddControl(t, -1, ControlKind::Static, "Width:", {10, 14, 90, 32});
    AddControl(t, WidthEdit, ControlKind::Edit, "", {100, 10, 260, 34});
    AddControl(t, -1, ControlKind::Static, "Height:", {10, 46, 90, 64});
    AddControl(t, HeightEdit, ControlKind::Edit, "", {100, 42, 260, 66});
    AddControl(t, platform::IDOK, ControlKind::DefButton, "OK", {90, 82, 170, 110});
    AddControl(t, platform::IDCANCEL, ControlKind::Button, "Cancel", {180, 82, 260, 110});
    return t;
}

// Both members are set together, after both fields have passed. Unlike the other shapes, the
// rectangle puts nothing into BasicShapeValues, so its size lasts only as long as the dialog
// object.
void CRectangleDlg::OnOK()
{
    double width = 0.0, height = 0.0;
    if (!ReadPositiveLength(*this, WidthEdit, width) || !ReadPositiveLength(*this, HeightEdit, height))
        return;
    m_width = width;
    m_height = height;
    EndDialog(platform::IDOK);
}

// ---- polygon and circle ----------------------------------------------------------------

CPolygonDlg::CPolygonDlg(int mode, platform::Window* parent) : m_mode(mode ? 1 : 0) { SetOwner(parent); }

platform::DialogTemplate CPolygonDlg::BuildTemplate() const
{
    platform::DialogTemplate t;
    // Polygon and circle use the same fields, and only the title depends on the mode.
    t.caption = m_mode ? LoadResText(UndoCircle, "Circle piece") : LoadResText(UndoPolygon, "Polygon piece");
    t.rect = {0, 0, 290, 150};
    AddControl(t, -1, ControlKind::Static, "Number of points:", {10, 14, 130, 32});
    AddControl(t, CountEdit, ControlKind::Edit, "", {140, 10, 280, 34});
    AddControl(t, -1, ControlKind::Static, "Radius:", {10, 46, 130, 64});
    AddControl(t, RadiusEdit, ControlKind::Edit, "", {140, 42, 280, 66});
    AddControl(t, -1, ControlKind::Static, "Start angle:", {10, 78, 130, 96});
    AddControl(t, AngleEdit, ControlKind::Edit, "", {140, 74, 280, 98});
    AddControl(t, platform::IDOK, ControlKind::DefButton, "OK", {110, 112, 190, 140});
    AddControl(t, platform::IDCANCEL, ControlKind::Button, "Cancel", {200, 112, 280, 140});
    return t;
}

// Polygon and circle also share their remembered values: 12 points confirmed for a circle appear
// in the next polygon dialog. The angle is shown with three decimals, so confirming it unchanged
// stores the rounded number, 12.346 for 12.34567.
bool CPolygonDlg::OnInitDialog()
{
    CInMemoryDialog::OnInitDialog();
    SetDlgItemText(CountEdit, std::to_string(BasicShapeValues().polygonCount));
    SetDlgItemText(RadiusEdit, FormatLength(BasicShapeValues().polygonRadius));
    SetDlgItemText(AngleEdit, Fixed("%.3f", BasicShapeValues().polygonStartAngle));
    return true;
}

// Checks the fields from top to bottom and stops at the first refusal. The remembered values are
// written only at the end, so refused input never changes a part of them.
void CPolygonDlg::OnOK()
{
    int count = 0;
    if (!platform::ReadWholeNumber(GetDlgItemText(CountEdit), count) || count < MinCount ||
        count > MaxCount) {
        // The 6 is only put into the field. The user has to press OK again to accept it.
        SetDlgItemText(CountEdit, std::to_string(ResetCount));
        return;
    }
    double radius = 0.0, angle = 0.0;
    double parsed = 0.0;
    // At most the first 32 characters are parsed. The test for a finite number is needed because
    // an infinite radius would pass the comparison with 0 below.
    if (!ParseLength(GetDlgItemText(RadiusEdit).substr(0, 32), &parsed) || !std::isfinite(parsed))
        return;
    // A radius within the tolerance of 0 would put every point in one place: no piece.
    if (CompareWithTolerance(std::fabs(parsed), 0.0) != 1) {
        Refuse(*this, ZeroRadiusStringId, "The radius must be larger than 0.");
        return;
    }
    // Only the size was tested above, so -20 passes and keeps its sign.
    radius = parsed;
    // Any angle that reads as a number is taken, with no range check. A decimal comma works too,
    // so "22,5" is 22.5.
    if (!ReadNumber(GetDlgItemText(AngleEdit), angle))
        return;
    BasicShapeValues().polygonCount = count;
    BasicShapeValues().polygonRadius = radius;
    BasicShapeValues().polygonStartAngle = angle;
    EndDialog(platform::IDOK);
}

// ---- ring sector -----------------------------------------------------------------------

CSectorDlg::CSectorDlg(platform::Window* parent) { SetOwner(parent); }

platform::DialogTemplate CSectorDlg::BuildTemplate() const
{
    platform::DialogTemplate t;
    t.caption = LoadResText(UndoSector, "Ring sector piece");
    t.rect = {0, 0, 310, 214};
    AddControl(t, -1, ControlKind::Static, "Points on the outer arc:", {10, 14, 160, 32});
    AddControl(t, OuterCountEdit, ControlKind::Edit, "", {170, 10, 300, 34});
    AddControl(t, -1, ControlKind::Static, "Points on the inner arc:", {10, 46, 160, 64});
    AddControl(t, InnerCountEdit, ControlKind::Edit, "", {170, 42, 300, 66});
    AddControl(t, -1, ControlKind::Static, "Outer radius:", {10, 78, 160, 96});
    AddControl(t, OuterRadiusEdit, ControlKind::Edit, "", {170, 74, 300, 98});
    AddControl(t, -1, ControlKind::Static, "Inner radius:", {10, 110, 160, 128});
    AddControl(t, InnerRadiusEdit, ControlKind::Edit, "", {170, 106, 300, 130});
    AddControl(t, -1, ControlKind::Static, "Opening angle:", {10, 142, 160, 160});
    AddControl(t, AngleEdit, ControlKind::Edit, "", {170, 138, 300, 162});
    AddControl(t, platform::IDOK, ControlKind::DefButton, "OK", {130, 176, 210, 204});
    AddControl(t, platform::IDCANCEL, ControlKind::Button, "Cancel", {220, 176, 300, 204});
    return t;
}

bool CSectorDlg::OnInitDialog()
{
    CInMemoryDialog::OnInitDialog();
    SetDlgItemText(OuterCountEdit, std::to_string(BasicShapeValues().sectorOuterCount));
    SetDlgItemText(InnerCountEdit, std::to_string(BasicShapeValues().sectorInnerCount));
    SetDlgItemText(OuterRadiusEdit, FormatLength(BasicShapeValues().sectorOuterRadius));
    SetDlgItemText(InnerRadiusEdit, FormatLength(BasicShapeValues().sectorInnerRadius));
    SetDlgItemText(AngleEdit, Fixed("%4.1f", BasicShapeValues().sectorAngle));
    return true;
}

// Puts the input into a normal form step by step: no signs, the larger radius outside, and a pie
// slice when there is no inner radius. The order of the steps matters, and the remembered values
// are written only when all of them are done.
void CSectorDlg::OnOK()
{
    double angle = 0.0;
    if (!ReadNumber(GetDlgItemText(AngleEdit), angle) || std::fabs(angle) < 3.0 || std::fabs(angle) > 357.0) {
        SetDlgItemText(AngleEdit, "90.0");
        return;
    }
    // The sign carries no meaning here: -90 and 90 give the same sector.
    angle = std::fabs(angle);
    int outer = 0, inner = 0;
    // The range is tested before std::abs is called, because the absolute value of the smallest
    // int does not fit into an int. A typed -12 passes and becomes 12.
    if (!platform::ReadWholeNumber(GetDlgItemText(OuterCountEdit), outer) || outer < -MaxCount ||
        outer > MaxCount || std::abs(outer) < MinCount) {
        SetDlgItemText(OuterCountEdit, std::to_string(ResetCount));
        return;
    }
    outer = std::abs(outer);
    // Unlike the outer count, text that is no whole number is not refused. It counts as 0 and is
    // raised to 2 below.
    if (!platform::ReadWholeNumber(GetDlgItemText(InnerCountEdit), inner))
        inner = 0;
    if (inner < -MaxInnerCount || inner > MaxInnerCount) {
        Refuse(*this, InnerCountStringId, "The inner arc can have at most 10000 points.");
        SetDlgItemText(InnerCountEdit, std::to_string(ResetCount));
        return;
    }
    inner = std::abs(inner);
    // An arc needs at least its two end points.
    if (inner < 2)
        inner = 2;
    double outerRadius = 0.0, innerRadius = 0.0;
    if (!GetDlgItemLength(*this, OuterRadiusEdit, outerRadius) || !std::isfinite(outerRadius))
        return;
    // An inner radius that cannot be read counts as 0 and so leads to a pie slice, while an
    // unreadable outer radius keeps the dialog open.
    if (!GetDlgItemLength(*this, InnerRadiusEdit, innerRadius) || !std::isfinite(innerRadius))
        innerRadius = 0.0;
    outerRadius = std::fabs(outerRadius);
    innerRadius = std::fabs(innerRadius);
    // Only the radii change places: 5 outside and 20 inside become 20 and 5, but each point count
    // stays with its arc.
    if (innerRadius > outerRadius)
        std::swap(innerRadius, outerRadius);
    // After the swap this is the larger radius, so the test fails only when both are too small.
    if (CompareWithTolerance(outerRadius, 0.0) != 1)
        return;
    // The inner arc shrinks to a single point. This has to follow the swap, which settles which
    // radius is the inner one, and the minimum of 2 above, which would otherwise raise the 1
    // again.
    if (innerRadius < Design().Tolerance) {
        innerRadius = 0.0;
        inner = 1;
    }
    // The normal form is what gets remembered, so after a pie slice the dialog opens with an inner
    // count of 1. If an inner radius is then typed, that count becomes 2.
    BasicShapeValues().sectorOuterCount = outer;
    BasicShapeValues().sectorInnerCount = inner;
    BasicShapeValues().sectorOuterRadius = outerRadius;
    BasicShapeValues().sectorInnerRadius = innerRadius;
    BasicShapeValues().sectorAngle = angle;
    EndDialog(platform::IDOK);
}

// ---- the commands ----------------------------------------------------------------------

int RunBasicShapeCommand(int id)
{
    // Read anew for each command, before the dialog opens, so a changed setting counts from the
    // next command on.
    const int centre = CreateCentreButtonSetting();
    switch (id) {
    case RectanglePieceCommand: {
        CRectangleDlg dialog;
        // The lambda runs inside RunShapeFrame and only after OK, when the dialog object still
        // exists and holds the accepted size.
        return RunShapeFrame(UndoRectangle, dialog,
                             [&] { return CreateRectanglePiece(dialog.Width(), dialog.Height(), centre); });
    }
    case PolygonPieceCommand:
    case CirclePieceCommand: {
        const int mode = id == CirclePieceCommand ? 1 : 0;
        CPolygonDlg dialog(mode);
        // The values are fetched inside the lambda, after OnOK has stored them. Reading them
        // before the call would give those of the previous run.
        return RunShapeFrame(mode ? UndoCircle : UndoPolygon, dialog, [&] {
            return CreatePolygonPiece(BasicShapeValues().polygonCount, BasicShapeValues().polygonRadius,
                                      BasicShapeValues().polygonStartAngle, mode, centre);
        });
    }
    case SectorPieceCommand: {
        CSectorDlg dialog;
        return RunShapeFrame(UndoSector, dialog, [&] {
            return CreateSectorPiece(BasicShapeValues().sectorOuterCount, BasicShapeValues().sectorInnerCount,
                                     BasicShapeValues().sectorOuterRadius,
                                     BasicShapeValues().sectorInnerRadius, BasicShapeValues().sectorAngle,
                                     centre);
        });
    }
    // An unknown id opens no undo step and makes nothing.
    default: return 0;
    }
}
