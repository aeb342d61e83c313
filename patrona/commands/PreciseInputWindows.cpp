// The windows of the precise input dialogs: each edit shows what its dialog holds and
// hands what is typed to it; angles in degrees with three decimals, lengths in the user's
// unit.

#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "patrona/commands/CommandWindows.h"
#include "patrona/commands/PreciseInput.h"
#include "patrona/dialogs/FormWindow.h"
#include "patrona/grading/LengthUnits.h"

namespace {

using platform::ControlKind;

// Factor from radians to degrees, used only for showing the angle; typed degrees go to the dialog
// object as text and are converted there. A held angle of pi/2 is shown as 90.000.
constexpr double Degrees = 180.0 / std::numbers::pi;

// Rounds to three decimals, so 0.66667 reads "0.667". The size handed to snprintf keeps a very
// large value within the buffer by cutting its text short.
std::string Fixed3(double value)
{
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.3f", value);
    return buffer;
}

}  // namespace

// The lambdas hold dlg by reference and write each edit straight into it. No copy is kept here, so
// nothing in this function puts the old values back when the window is left without OK; the caller
// has to go by the returned result.
bool RunDistanceAngleWindow(CDistanceAngleDlg& dlg)
{
    using D = CDistanceAngleDlg;
    enum : int { FirstSide = 1478, SecondSide = 1479, SideLabel = 60398 };
    const std::vector<CFormControl> controls = {
        FormLabel("Angle (degrees)", {10, 12, 150, 30}),
        {D::AngleField, ControlKind::Edit, "", {160, 10, 260, 32}},
        FormLabel("Distance", {10, 42, 150, 60}),
        {D::DistanceField, ControlKind::Edit, "", {160, 40, 260, 62}},
        {SideLabel, ControlKind::Static, "Angle against the normal of", {10, 74, 260, 92}},
        {FirstSide, ControlKind::RadioButton, "The first side", {26, 96, 260, 114}},
        {SecondSide, ControlKind::RadioButton, "The second side", {26, 118, 260, 136}},
    };
    CFormModel model;
    // Any id other than the angle field gets the distance, so a further edit would need its own
    // case here and in setText.
    model.text = [&](int id) {
        return id == D::AngleField ? Fixed3(dlg.ShownAngle() * Degrees) : FormatLength(dlg.Distance());
    };
    model.setText = [&](int id, const std::string& text) {
        if (id == D::AngleField)
            dlg.SetAngleText(text);
        else
            dlg.SetDistanceText(text);
    };
    // Side 1 is the first side and side 0 the second. With Side() at 1 the first button compares 1
    // with 1 and is marked, while the second compares 1 with 0 and is not.
    model.checked = [&](int id) { return dlg.Side() == (id == FirstSide ? 1 : 0); };
    model.click = [&](int id) { dlg.ChooseSide(id == FirstSide ? 1 : 0); };
    // The side choice means something only at a corner.
    model.enabled = [&](int id) {
        // SideChoiceDisabled is 0 at a corner, hence the negation. The two buttons and their label
        // are switched together; every other control stays enabled.
        return (id != FirstSide && id != SecondSide && id != SideLabel) || !dlg.SideChoiceDisabled();
    };
    // Validate gives the id of an unreadable field, so only 0 lets OK through.
    model.ok = [&] { return dlg.Validate() == 0; };
    return RunFormWindow("Distance and Angle", controls, model);
}

bool RunContourPositionWindow(CContourPositionDlg& dlg)
{
    using C = CContourPositionDlg;
    const std::vector<CFormControl> controls = {
        FormLabel("Distance from the start", {10, 12, 170, 30}),
        {C::FromStartField, ControlKind::Edit, "", {180, 10, 280, 32}},
        FormLabel("Distance from the end", {10, 42, 170, 60}),
        {C::FromEndField, ControlKind::Edit, "", {180, 40, 280, 62}},
        FormLabel("Fraction from the start", {10, 72, 170, 90}),
        {C::FractionFromStartField, ControlKind::Edit, "", {180, 70, 280, 92}},
        FormLabel("Fraction from the end", {10, 102, 170, 120}),
        {C::FractionFromEndField, ControlKind::Edit, "", {180, 100, 280, 122}},
    };
    CFormModel model;
    // Every field says the same position its own way; typing into one rewrites the others.
    model.text = [&](int id) {
        const double total = dlg.Total(), at = dlg.Position();
        // A contour without length would divide by zero; it counts as fraction 0 instead, and the
        // end fraction then reads 1.000. With total 200 and position 50 the four fields show
        // lengths of 50 and 150 and fractions of 0.250 and 0.750.
        const double fraction = total > 0.0 ? at / total : 0.0;
        switch (id) {
        case C::FromStartField: return FormatLength(at);
        case C::FromEndField: return FormatLength(total - at);
        case C::FractionFromStartField: return Fixed3(fraction);
        default: return Fixed3(1.0 - fraction);
        }
    };
    // The id goes along because the same text means a length or a fraction, from either end,
    // depending on the field.
    model.setText = [&](int id, const std::string& text) { dlg.SetFieldText(id, text); };
    model.ok = [&] { return dlg.Validate() == 0; };
    return RunFormWindow("Position Along the Contour", controls, model);
}

bool RunContourAngleWindow(CContourAngleDlg& dlg)
{
    using A = CContourAngleDlg;
    enum : int { UseAngle = 3, Tangent = 4, Perpendicular = 5 };
    const std::vector<CFormControl> controls = {
        FormLabel("Angle against the contour (degrees)", {10, 12, 230, 30}),
        {A::AngleField, ControlKind::Edit, "", {240, 10, 330, 32}},
        {UseAngle, ControlKind::DefButton, "At the Angle", {10, 44, 110, 72}},
        {Tangent, ControlKind::Button, "Tangent", {120, 44, 220, 72}},
        {Perpendicular, ControlKind::Button, "Perpendicular", {230, 44, 330, 72}},
        {platform::IDCANCEL, ControlKind::Button, "Cancel", {230, 82, 330, 110}},
    };
    CFormModel model;
    // The only edit here, so the id is ignored. ShownDegrees is in degrees already and must not be
    // multiplied by Degrees again.
    model.text = [&](int) { return Fixed3(dlg.ShownDegrees()); };
    model.setText = [&](int, const std::string& text) { dlg.SetAngleText(text); };
    // Each button's own method picks the mode and reports whether it could, so an unreadable field
    // keeps the window open. Cancel falls to the default and leaves the mode alone.
    model.closes = [&](int id) {
        switch (id) {
        case UseAngle: return dlg.UseAngle();
        case Tangent: return dlg.Tangent();
        case Perpendicular: return dlg.Perpendicular();
        default: return false;
        }
    };
    // Enter is the default button: the typed angle.
    model.ok = [&] { return dlg.UseAngle(); };
    return RunFormWindow("Angle Against the Contour", controls, model);
}
