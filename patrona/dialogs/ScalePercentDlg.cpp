// The scale percentage dialog.

#include "patrona/dialogs/ScalePercentDlg.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "patrona/canvas/ViewTransform.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DrawTarget.h"
#include "patrona/output/DCDrawTarget.h"
#include "patrona/piece/ModelHooks.h"
#include "platform/focus.h"
#include "platform/gdi.h"
#include "platform/messagebox.h"
#include "platform/types.h"

namespace {

using platform::ControlKind;

// Percent fields are read and written with this unit, the size and change fields with -1. A field
// has to use the same unit both ways, or a value written by Write would come back different from
// Read.
constexpr int PlainNumberUnit = 2;

// Text that does not parse reads as 0. In a percent field that means no change; in a new size
// field it works out as -100 percent, which OnOK refuses.
double Read(const platform::Window& dlg, int id, int unit = -1)
{
    double v = 0.0;
    return ParseLength(dlg.GetDlgItemText(id), &v, unit) ? v : 0.0;
}

}  // namespace

// Takes the unscaled size from the outline's bounds once; the later figures are worked out from
// it. Without an outline both sizes stay 0, and the size fields then cannot move the percentages.
CScalePercentDlg::CScalePercentDlg(platform::Window* parent, CContourPath* outline, double xPercent,
                                   double yPercent)
    : m_outline(outline), m_xPercent(xPercent), m_yPercent(yPercent)
{
    SetOwner(parent);
    if (outline) {
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        outline->GetBounds(x0, y0, x1, y1);
        m_width = x1 - x0;
        m_height = y1 - y0;
    }
    // Needed before the dialog opens, because OnInitDialog writes the size and change members
    // straight into their fields.
    Derive();
}

// Three rows give the same scaling in three ways, the horizontal value on the left and the
// vertical on the right. The labels share id -1 as they are not looked up again, while the Preview
// frame's rectangle decides where OnPaint draws.
platform::DialogTemplate CScalePercentDlg::BuildTemplate() const
{
    platform::DialogTemplate t;
    t.caption = "Scale";
    t.rect = {0, 0, 460, 300};
    AddControl(t, -1, ControlKind::Static, "Change %", {10, 12, 110, 30});
    AddControl(t, PercentX, ControlKind::Edit, "", {115, 10, 215, 32});
    AddControl(t, PercentY, ControlKind::Edit, "", {220, 10, 320, 32});
    AddControl(t, -1, ControlKind::Static, "New size", {10, 42, 110, 60});
    AddControl(t, NewWidth, ControlKind::Edit, "", {115, 40, 215, 62});
    AddControl(t, NewHeight, ControlKind::Edit, "", {220, 40, 320, 62});
    AddControl(t, -1, ControlKind::Static, "Change", {10, 72, 110, 90});
    AddControl(t, ChangeWidth, ControlKind::Edit, "", {115, 70, 215, 92});
    AddControl(t, ChangeHeight, ControlKind::Edit, "", {220, 70, 320, 92});
    AddControl(t, Preview, ControlKind::Frame, "", {10, 100, 320, 290});
    AddControl(t, platform::IDOK, ControlKind::DefButton, "OK", {340, 220, 450, 248});
    AddControl(t, platform::IDCANCEL, ControlKind::Button, "Cancel", {340, 256, 450, 284});
    return t;
}

// The percentages are the source and the other four values follow from them. A width of 20 at 10
// percent gives a new width of 22 and a change of 2.
void CScalePercentDlg::Derive()
{
    m_newWidth = (1.0 + m_xPercent / 100.0) * m_width;
    m_newHeight = (1.0 + m_yPercent / 100.0) * m_height;
    m_changeWidth = m_newWidth - m_width;
    m_changeHeight = m_newHeight - m_height;
}

void CScalePercentDlg::Write(int id, double value, int unit)
{
    // Setting a field's text can raise EN_CHANGE like typing does. The flag lets OnCommand ignore
    // it; otherwise the formatted text would be read back as input and rewrite the other fields in
    // turn.
    m_updating = 1;
    SetDlgItemText(id, FormatLength(value, unit));
    m_updating = 0;
}

bool CScalePercentDlg::OnInitDialog()
{
    CInMemoryDialog::OnInitDialog();
    Write(PercentX, m_xPercent, PlainNumberUnit);
    Write(PercentY, m_yPercent, PlainNumberUnit);
    Write(NewWidth, m_newWidth, -1);
    Write(NewHeight, m_newHeight, -1);
    Write(ChangeWidth, m_changeWidth, -1);
    Write(ChangeHeight, m_changeHeight, -1);
    return true;
}

// The two fields of an axis that the edited one did not give.
void CScalePercentDlg::Rewrite(int axis, int exceptId)
{
    // The caller has to store the new percentage first, since the sizes are derived from it here.
    Derive();
    const int percent = axis == 0 ? PercentX : PercentY;
    const int size = axis == 0 ? NewWidth : NewHeight;
    const int change = axis == 0 ? ChangeWidth : ChangeHeight;
    // The field being typed in is left out, as writing it would replace a half-typed number with
    // its formatted form.
    if (exceptId != percent)
        Write(percent, axis == 0 ? m_xPercent : m_yPercent, PlainNumberUnit);
    if (exceptId != size)
        Write(size, axis == 0 ? m_newWidth : m_newHeight, -1);
    if (exceptId != change)
        Write(change, axis == 0 ? m_changeWidth : m_changeHeight, -1);
    // Marks just the preview's area for repainting, and OnPaint then draws the outline at the new
    // percentages.
    if (platform::Window* frame = GetDlgItem(Preview)) {
        const platform::Rect r = frame->GetWindowRect();
        InvalidateRect(&r);
    }
}

bool CScalePercentDlg::OnCommand(int id, int code)
{
    if (code != platform::EN_CHANGE)
        return CInMemoryDialog::OnCommand(id, code);
    if (m_updating)
        return true;
    // Without a width or height the sizes give no percentage: the percent stays.
    auto ratio = [](double part, double whole, double current) {
        // The caller has already multiplied the part by 100. A change of 5 on a width of 20
        // arrives as 500 / 20 and gives 25 percent.
        return whole > 0.0 ? part / whole : current;
    };
    switch (id) {
    case PercentX:
        m_xPercent = Read(*this, PercentX, PlainNumberUnit);
        Rewrite(0, id);
        break;
    case PercentY:
        m_yPercent = Read(*this, PercentY, PlainNumberUnit);
        Rewrite(1, id);
        break;
    case ChangeWidth:
        m_xPercent = ratio(Read(*this, id) * 100.0, m_width, m_xPercent);
        Rewrite(0, id);
        break;
    case ChangeHeight:
        m_yPercent = ratio(Read(*this, id) * 100.0, m_height, m_yPercent);
        Rewrite(1, id);
        break;
    case NewWidth:
        // A new width of 30 on 20 gives (1.5 - 1) * 100 = 50 percent. The sign is dropped, so -30
        // gives 50 too and a typed size cannot go below -100 percent.
        m_xPercent = m_width > 0.0 ? (std::fabs(Read(*this, id) / m_width) - 1.0) * 100.0 : m_xPercent;
        Rewrite(0, id);
        break;
    case NewHeight:
        m_yPercent = m_height > 0.0 ? (std::fabs(Read(*this, id) / m_height) - 1.0) * 100.0 : m_yPercent;
        Rewrite(1, id);
        break;
    default: return CInMemoryDialog::OnCommand(id, code);
    }
    return true;
}

void CScalePercentDlg::OnOK()
{
    m_xPercent = Read(*this, PercentX, PlainNumberUnit);
    m_yPercent = Read(*this, PercentY, PlainNumberUnit);
    // A shrink by 100 percent or more would leave no outline, or turn it over.
    if (m_xPercent <= -100.0 || m_yPercent <= -100.0) {
        CallHook(ModelHooks().AppMessageBox, 0,
                 LoadResText(NoSizeLeftStringId, "A shape cannot shrink by 100 percent or more."),
                 int(platform::MB_OK | platform::MB_ICONEXCLAMATION | platform::MB_TASKMODAL));
        // The dialog stays open with the focus on the refused field, the horizontal one when both
        // are refused.
        platform::FocusControl(*this, m_xPercent <= -100.0 ? PercentX : PercentY);
        return;
    }
    EndDialog(platform::IDOK);
}

void CScalePercentDlg::OnPaint(platform::DC& dc)
{
    if (const platform::Window* frame = GetDlgItem(Preview))
        DrawPreview(dc, frame->GetWindowRect());
}

void CScalePercentDlg::DrawPreview(platform::DC& dc, const platform::Rect& frame) const
{
    // Filled before the early returns, so an outline of fewer than two points shows an empty frame
    // and not the previous drawing.
    dc.FillRect(frame, platform::GetSysColor(platform::COLOR_BTNFACE));
    if (!m_outline || m_outline->GetCount() < 2)
        return;
    // The outline scaled about the world origin, fitted into the frame less 6 pixels a side
    // with one scale for both axes.
    std::unique_ptr<CContourPath, void (*)(CContourPath*)> copy(ClonePreviewPath(*m_outline),
                                                                DestroyPreviewPath);
    // Scaling changes the path itself, hence the copy: the caller's outline keeps its size however
    // often the preview is drawn.
    copy->ScaleByPercent(m_xPercent, m_yPercent);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    copy->GetBounds(x0, y0, x1, y1);
    const platform::Rect inner{frame.left + 6, frame.top + 6, frame.right - 6, frame.bottom - 6};
    // A frame of 12 pixels or less in either direction has no room inside the margins, and a scale
    // of 0 would be divided by below.
    if (inner.Width() <= 0 || inner.Height() <= 0)
        return;
    // A flat outline still gets a window: a line across the frame's middle.
    const double w = std::max(x1 - x0, 1e-6), h = std::max(y1 - y0, 1e-6);
    // The tighter axis decides. An outline of 20 by 10 in 200 by 200 pixels gets min(10, 20) = 10
    // pixels a unit, so the window is 20 by 20 units round the outline's centre.
    const double scale = std::min(inner.Width() / w, inner.Height() / h);
    const double cx = (x0 + x1) / 2.0, cy = (y0 + y1) / 2.0;
    const double hw = inner.Width() / scale / 2.0, hh = inner.Height() / scale / 2.0;
    CViewTransform view;
    view.SetDC(&dc, 1);
    view.SetDeviceRect(inner.left, inner.top, inner.right, inner.bottom);
    view.SetWorldWindow(cx - hw, cy - hh, cx + hw, cy + hh, 1);
    copy->WorldOutput = 1;
    copy->SampledCurves = 1;
    copy->SetDrawEnabled(true);
    platform::PenScope penScope(&dc, platform::Pen{platform::PS_SOLID, 2, platform::RGB(0, 0, 0)});
    CDCDrawTarget target(&dc, view);
    copy->DrawWhole(&target);
}

// The percentages passed in are also the starting values of the fields. They are overwritten after
// OK alone, and OnOK has then made sure that both are above -100.
bool AskScalePercent(CContourPath* outline, double& xPercent, double& yPercent, platform::Window* parent)
{
    CScalePercentDlg dialog(parent, outline, xPercent, yPercent);
    if (dialog.DoModal() != platform::IDOK)
        return false;
    xPercent = dialog.XPercent();
    yPercent = dialog.YPercent();
    return true;
}
