// The corner radius dialog.

#include "patrona/dialogs/CornerRadiusDlg.h"

#include "patrona/grading/LengthUnits.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/ModelHooks.h"

using platform::ControlKind;

// The returned reference gives the dialog and its callers one shared value, so an assignment
// through it replaces the radius for the rest of the run.
double& CornerRadius()
{
    static double radius = 0.0;
    return radius;
}

// The edit opens with the stored radius as text, so OK without typing takes up the same value
// again.
CCornerRadiusDlg::CCornerRadiusDlg(platform::Window* parent) : m_text(FormatLength(CornerRadius()))
{
    SetOwner(parent);
}

platform::DialogTemplate CCornerRadiusDlg::BuildTemplate() const
{
    platform::DialogTemplate t;
    t.caption = LoadResText(60032, "Round corners");
    t.rect = {0, 0, 260, 90};
    AddControl(t, 0, ControlKind::Static, "Radius:", {10, 14, 80, 34});
    AddControl(t, RadiusEdit, ControlKind::Edit, "", {90, 10, 250, 34});
    AddControl(t, platform::IDOK, ControlKind::DefButton, "OK", {80, 50, 160, 78});
    AddControl(t, platform::IDCANCEL, ControlKind::Button, "Cancel", {170, 50, 250, 78});
    return t;
}

void CCornerRadiusDlg::DoDataExchange(platform::DataExchange& dx)
{
    platform::DDX_Text(dx, RadiusEdit, m_text);
}

void CCornerRadiusDlg::OnOK()
{
    UpdateData(true);
    double value = 0.0;
    // An entry that is empty or holds just spaces and tabs stays blank: if it does not parse, the
    // stored radius is left alone and the test below judges that one.
    bool blank = true;
    for (char c : m_text)
        blank = blank && (c == ' ' || c == '\t');
    if (ParseLength(m_text, &value))
        CornerRadius() = value;
    else if (!blank)
        CornerRadius() = 0.0;
    if (CornerRadius() > Design().Tolerance + 0.001)
        CInMemoryDialog::OnOK();
}
