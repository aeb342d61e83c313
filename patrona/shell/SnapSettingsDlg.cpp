/*
 * Edits the snap switches on a working copy. OnInitDialog fills m_checks and pixelsText from the
 * program's settings, the form window reads and changes only that copy through the callbacks of
 * its model, and OnOK alone writes it back to the program and the profile. A window left without
 * OK thus changes no setting. ShowSnapSettingsDialog runs these steps in the order they need.
 */
#include "patrona/shell/SnapSettingsDlg.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "patrona/canvas/PieceSnap.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/dialogs/FormWindow.h"
#include "patrona/shell/MainWindow.h"
#include "platform/profile.h"

namespace {

using D = CSnapSettingsDlg;
// The place of an id here is its index in m_checks. The values in OnInitDialog and the indices in
// OnOK follow the same order, so all three have to change together: Lines stands fifth and is
// m_checks[4].
constexpr int BoxIds[] = {D::TargetPoints, D::TargetNotches, D::TargetInternals,
                          D::TargetFree,   D::Lines,         D::Intersections};
constexpr int DefaultPixels = 5;

// The edit read as a signed whole number; text that is not one reads as 0.
int SignedNumber(const std::string& text)
{
    // strtol stops at the first character that does not fit, so "12 px" reads as 12.
    const char* s = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(s, &end, 10);
    if (end == s)
        return 0;
    // A number too large for int is held at the nearest limit instead of being cut to its low
    // bits, which might look like a valid distance.
    if (errno == ERANGE || v > INT_MAX || v < INT_MIN)
        return v < 0 ? INT_MIN : INT_MAX;
    return int(v);
}

const char* YesNo(int on) { return on ? "YES" : "NO"; }

}  // namespace

int* CSnapSettingsDlg::Box(int id)
{
    for (int i = 0; i < 6; ++i)
        if (BoxIds[i] == id)
            return &m_checks[i];
    // An id without a box, such as Pixels, gives null; GetCheck then answers 0 and SetCheck does
    // nothing.
    return nullptr;
}

const int* CSnapSettingsDlg::Box(int id) const { return const_cast<CSnapSettingsDlg*>(this)->Box(id); }

void CSnapSettingsDlg::OnInitDialog()
{
    const int values[] = {
        ToolDispatchState().SnapTargets.points,    ToolDispatchState().SnapTargets.notches,
        ToolDispatchState().SnapTargets.internals, ToolDispatchState().SnapTargets.free,
        PieceSnapSettings().SnapToContoursLines,   PieceSnapSettings().SnapToContoursIntersections};
    for (int i = 0; i < 6; ++i)
        m_checks[i] = values[i] ? 1 : 0;
    pixelsText = std::to_string(MainWindowSettings().SnapPixelsValue);
}

int CSnapSettingsDlg::GetCheck(int id) const
{
    const int* box = Box(id);
    return box ? *box : 0;
}

void CSnapSettingsDlg::SetCheck(int id, int checked)
{
    if (int* box = Box(id))
        *box = checked ? 1 : 0;
}

void CSnapSettingsDlg::OnAllTargets()
{
    for (int id : {TargetPoints, TargetNotches, TargetInternals, TargetFree})
        SetCheck(id, 1);
}

void CSnapSettingsDlg::OnOK()
{
    SetSnapTargets(m_checks[0], m_checks[1], m_checks[2], m_checks[3]);
    PieceSnapSettings().SnapToContoursLines = m_checks[4];
    PieceSnapSettings().SnapToContoursIntersections = m_checks[5];
    const int pixels = SignedNumber(pixelsText);
    // A distance out of range is not moved to the nearest limit: 0, -4 and 101 all become 5.
    MainWindowSettings().SnapPixelsValue = pixels < 1 || pixels > 100 ? DefaultPixels : pixels;
    const std::string app = AppTitle();
    // The profile gets the values as stored above, so a typed 250 is written as 5.
    platform::WriteProfileString(platform::kVelmoraIni, app, "SnapToContoursLines",
                                 YesNo(PieceSnapSettings().SnapToContoursLines));
    platform::WriteProfileString(platform::kVelmoraIni, app, "SnapToContoursIntersections",
                                 YesNo(PieceSnapSettings().SnapToContoursIntersections));
    platform::WriteProfileString(platform::kVelmoraIni, app, "SnapPixels",
                                 std::to_string(MainWindowSettings().SnapPixelsValue));
}

bool RunSnapSettingsWindow(CSnapSettingsDlg& dlg, platform::Window* parent)
{
    using platform::ControlKind;
    const std::vector<CFormControl> controls = {
        FormLabel("Snap to:", {10, 10, 250, 28}),
        {D::TargetPoints, ControlKind::CheckBox, "&Points", {26, 32, 250, 50}},
        {D::TargetNotches, ControlKind::CheckBox, "&Notches", {26, 54, 250, 72}},
        {D::TargetInternals, ControlKind::CheckBox, "&Internal objects", {26, 76, 250, 94}},
        {D::TargetFree, ControlKind::CheckBox, "&Free position", {26, 98, 250, 116}},
        {D::AllTargets, ControlKind::Button, "&All", {26, 122, 110, 150}},
        {D::Lines, ControlKind::CheckBox, "Snap to contour &lines", {10, 162, 250, 180}},
        {D::Intersections, ControlKind::CheckBox, "Snap to contour in&tersections", {10, 184, 250, 202}},
        FormLabel("Snap distance in pixels:", {10, 214, 180, 232}),
        {D::Pixels, ControlKind::Edit, "", {190, 212, 250, 234}},
    };
    // The callbacks hold dlg by reference, so it has to outlive the window's use of the model.
    CFormModel model;
    model.checked = [&](int id) { return dlg.GetCheck(id) != 0; };
    model.click = [&](int id) {
        if (id == D::AllTargets)
            dlg.OnAllTargets();
        else
            dlg.SetCheck(id, !dlg.GetCheck(id));
    };
    // The form has a single edit, so the id needs no look.
    model.text = [&](int) { return dlg.pixelsText; };
    model.setText = [&](int, const std::string& text) { dlg.pixelsText = text; };
    // OnOK cannot refuse its input, as it replaces a bad distance itself.
    model.ok = [&] {
        dlg.OnOK();
        return true;
    };
    return RunFormWindow("Snap Settings", controls, model, parent);
}

bool ShowSnapSettingsDialog(platform::Window* parent)
{
    CSnapSettingsDlg dlg;
    // Without this step the boxes would start unchecked and the edit empty, and OK would store
    // that.
    dlg.OnInitDialog();
    return RunSnapSettingsWindow(dlg, parent);
}
