// The scale dialog of the template placement tool.
#include "patrona/dialogs/TemplateScaleDlg.h"

#include <cstdio>
#include <cstdlib>

namespace {

using platform::ControlKind;

std::string Percent(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

bool ParsePercent(const std::string& text, double& value)
{
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (end == text.c_str())
        return false;
    while (*end == ' ' || *end == '%')
        ++end;
    if (*end != 0 || v <= -100.0 || v > 100000.0)
        return false;
    value = v;
    return true;
}

}  // namespace

CTemplateScaleDlg::CTemplateScaleDlg(double xPercent, double yPercent, platform::Window* parent)
    : m_x(xPercent), m_y(yPercent)
{
    SetOwner(parent);
}

platform::DialogTemplate CTemplateScaleDlg::BuildTemplate() const
{
    platform::DialogTemplate t;
    t.caption = "Scale";
    t.rect = {0, 0, 260, 130};
    AddControl(t, -1, ControlKind::Static, "Width (%)", {15, 15, 110, 33});
    AddControl(t, XPercentEdit, ControlKind::Edit, "", {120, 12, 240, 34});
    AddControl(t, -1, ControlKind::Static, "Height (%)", {15, 45, 110, 63});
    AddControl(t, YPercentEdit, ControlKind::Edit, "", {120, 42, 240, 64});
    AddControl(t, platform::IDOK, ControlKind::DefButton, "OK", {60, 90, 145, 118});
    AddControl(t, platform::IDCANCEL, ControlKind::Button, "Cancel", {155, 90, 240, 118});
    return t;
}

bool CTemplateScaleDlg::OnInitDialog()
{
    CInMemoryDialog::OnInitDialog();
    SetDlgItemText(XPercentEdit, Percent(m_x));
    SetDlgItemText(YPercentEdit, Percent(m_y));
    return true;
}

void CTemplateScaleDlg::OnOK()
{
    double x = m_x, y = m_y;
    if (!ParsePercent(GetDlgItemText(XPercentEdit), x) || !ParsePercent(GetDlgItemText(YPercentEdit), y))
        return;
    m_x = x;
    m_y = y;
    EndDialog(platform::IDOK);
}

bool AskTemplateScale(double& xPercent, double& yPercent, platform::Window* parent)
{
    CTemplateScaleDlg dialog(xPercent, yPercent, parent);
    if (dialog.DoModal() != platform::IDOK)
        return false;
    xPercent = dialog.XPercent();
    yPercent = dialog.YPercent();
    return true;
}
