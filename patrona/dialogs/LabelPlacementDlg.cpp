// The label dialog.

#include "patrona/dialogs/LabelPlacementDlg.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "patrona/canvas/PointMarkers.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/edittools/PieceLabelBox.h"
#include "patrona/edittools/TextTool.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/internals/TextCommands.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "platform/keys.h"

namespace {

using platform::ControlKind;

// The unit argument for the angle field; the three length fields pass -1 instead.
constexpr int PlainNumberUnit = 2;
constexpr double Pi = std::numbers::pi;

// One decimal, padded to four characters: 90 gives "90.0". OK reads the angle back from this text,
// so an untouched 33.33 returns as 33.3.
std::string AngleText(double degrees)
{
    char text[32];
    std::snprintf(text, sizeof text, "%4.1f", degrees);
    return text;
}

}  // namespace

CLabelPlacementDlg::CLabelPlacementDlg(Celement& piece, double centreX, double centreY, double labelScale,
                                       platform::Window* parent)
    : CentreX(centreX), CentreY(centreY), m_piece(piece)
{
    SetOwner(parent);
    const double* stored = piece.GetExtraValues();
    // A height of 0.001 or less counts as no stored placement, and Height and Angle keep their
    // zeros. The centre comes from the caller in either case.
    if (stored[0] > 0.001) {
        Height = stored[0] * labelScale;
        Angle = stored[3];
        // Whole turns are taken off or added until the angle lies in [-pi, pi]: a stored 3 pi / 2
        // becomes -pi / 2.
        while (Angle > Pi)
            Angle -= 2.0 * Pi;
        while (Angle < -Pi)
            Angle += 2.0 * Pi;
    }
}

platform::DialogTemplate CLabelPlacementDlg::BuildTemplate() const
{
    platform::DialogTemplate t;
    t.caption = "Label";
    t.rect = {0, 0, 330, 210};
    AddControl(t, NameText, ControlKind::Static, "", {10, 10, 320, 28});
    AddControl(t, -1, ControlKind::Static, "Height", {10, 42, 110, 60});
    AddControl(t, HeightEdit, ControlKind::Edit, "", {115, 40, 215, 62});
    AddControl(t, -1, ControlKind::Static, "Centre x, y", {10, 72, 110, 90});
    AddControl(t, CentreXEdit, ControlKind::Edit, "", {115, 70, 215, 92});
    AddControl(t, CentreYEdit, ControlKind::Edit, "", {220, 70, 320, 92});
    AddControl(t, -1, ControlKind::Static, "Angle", {10, 102, 110, 120});
    AddControl(t, AngleEdit, ControlKind::Edit, "", {115, 100, 215, 122});
    AddControl(t, FromBaseLineButton, ControlKind::Button, "From base line", {10, 170, 130, 198});
    AddControl(t, platform::IDOK, ControlKind::DefButton, "OK", {140, 170, 230, 198});
    AddControl(t, platform::IDCANCEL, ControlKind::Button, "Cancel", {235, 170, 320, 198});
    return t;
}

bool CLabelPlacementDlg::OnInitDialog()
{
    CInMemoryDialog::OnInitDialog();
    SetDlgItemText(HeightEdit, FormatLength(Height));
    SetDlgItemText(AngleEdit, AngleText(LabelAngleShown(Angle)));
    SetDlgItemText(NameText, m_piece.GetName());
    SetDlgItemText(CentreXEdit, FormatLength(CentreX));
    SetDlgItemText(CentreYEdit, FormatLength(CentreY));
    return true;
}

bool CLabelPlacementDlg::OnCommand(int id, int code)
{
    if (id == FromBaseLineButton && code == platform::BN_CLICKED) {
        TakeFromBaseLine();
        return true;
    }
    return CInMemoryDialog::OnCommand(id, code);
}

void CLabelPlacementDlg::TakeFromBaseLine()
{
    const int base = Design().BaseSizeIndex;
    double x = 0.0, y = 0.0, angle = 0.0;
    // The cast gives null both when there is no base line and when the element found is of another
    // type; either way the outline's middle is used.
    if (const auto* line = dynamic_cast<const CspBaseLine*>(m_piece.FindBaseLine())) {
        const Cpoint_type a = line->EndAt(1, base), b = line->EndAt(2, base);
        // Ends at (0, 0) and (10, 10) give an angle of pi / 4 and the centre (5, 5).
        angle = std::atan2(b.y - a.y, b.x - a.x);
        x = (a.x + b.x) / 2.0;
        y = (a.y + b.y) / 2.0;
    } else if (CContourPath* path = m_piece.GetSizePath(base)) {
        // Bounds from (0, 0) to (40, 20) give the centre (20, 10). Without a path the centre stays
        // at (0, 0).
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        path->GetBounds(x0, y0, x1, y1);
        x = (x0 + x1) / 2.0;
        y = (y0 + y1) / 2.0;
    }
    if (LabelsAcrossBaseLine()) {
        // An angle of 3 pi / 4 turns into 5 pi / 4 and wraps to -3 pi / 4. The 0.001 of slack
        // keeps a result of pi from flipping to -pi through rounding.
        angle += Pi / 2.0;
        if (angle > Pi + 0.001)
            angle -= 2.0 * Pi;
    }
    // The values go through the fields because OnOK reads its input from there, not from the
    // members. It also applies its Ctrl check, so this button can end in a preview as well.
    SetDlgItemText(CentreXEdit, FormatLength(x));
    SetDlgItemText(CentreYEdit, FormatLength(y));
    SetDlgItemText(AngleEdit, AngleText(LabelAngleShown(angle)));
    OnOK();
}

bool CLabelPlacementDlg::ReadFields(double& height, double& x, double& y, double& degrees)
{
    struct Field {
        int id;
        double* value;
        int unit;
        const char* label;
    };
    // Fields are read in this order and the first unreadable one stops the loop. Outputs before it
    // are already written: a bad centre x leaves the new height set, so callers pass locals.
    for (const Field& f :
         {Field{HeightEdit, &height, -1, "Height"}, Field{CentreXEdit, &x, -1, "Centre x"},
          Field{CentreYEdit, &y, -1, "Centre y"}, Field{AngleEdit, &degrees, PlainNumberUnit, "Angle"}})
        if (!ParseLength(GetDlgItemText(f.id), f.value, f.unit)) {
            platform::MessageBox(
                this, std::string(f.label) + ": this cannot be read as a number.\n" + GetDlgItemText(f.id),
                GetWindowText(), platform::MB_OK | platform::MB_ICONEXCLAMATION);
            return false;
        }
    return true;
}

void CLabelPlacementDlg::PreviewOnFrame()
{
    // The stored height is the divisor of the ratio below, so without a usable one there is no
    // preview.
    const double stored = m_piece.GetExtraValues()[0];
    if (stored < Design().Tolerance)
        return;
    double height = 0, x = 0, y = 0, degrees = 0;
    if (!ReadFields(height, x, y, degrees))
        return;
    const CPieceLabelBox box = GetPieceLabelBox(m_piece);
    // The label box is scaled by the change in height: stored 10 and entered 15 give 1.5, so a
    // half length of 40 is drawn as 60. The members stay unchanged.
    const double ratio = height / stored;
    ReplaceToolFrame(
        LabelFrame(Cpoint_type(x, y), degrees * Pi / 180.0, box.halfAlong * ratio, box.halfAcross * ratio));
    AddPointMarker(x, y);
}

void CLabelPlacementDlg::OnOK()
{
    // Previews only with Ctrl held, a current piece and a tool path of exactly four points, the
    // corners of the frame; otherwise Ctrl makes no difference.
    if ((platform::HeldKeyModifiers() & platform::MK_CONTROL) && GetCurrentPiece() &&
        ToolDispatchState().ToolPath && ToolDispatchState().ToolPath->GetCount() == 4) {
        PreviewOnFrame();
        return;
    }
    double height = 0, x = 0, y = 0, degrees = 0;
    // The members are set only after all four fields were read, so a bad entry leaves them alone
    // and the dialog open.
    if (!ReadFields(height, x, y, degrees))
        return;
    Height = height;
    CentreX = x;
    CentreY = y;
    Angle = LabelAngleStored(degrees);
    EndDialog(platform::IDOK);
}
