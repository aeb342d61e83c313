#include "patrona/dialogs/SnapGridDlg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "patrona/canvas/ViewTransform.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/dialogs/InMemoryDialog.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/piece/DesignContext.h"
#include "platform/gdi.h"
#include "platform/ui.h"

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double SmallCos = 0.001;
constexpr double SteepCos = 0.3;

bool XOnIn(const CGridSettings& g) { return (g.flags & GridXOn) != 0; }
bool YOnIn(const CGridSettings& g) { return (g.flags & GridYOn) != 0; }

std::string Degrees(double radians)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.02f", radians * 180.0 / Pi);
    return text;
}

// A length box: 0 for text that does not read; nullopt-like false for an empty box.
bool ReadLength(const std::string& text, double& value)
{
    if (text.find_first_not_of(" \t") == std::string::npos)
        return false;
    if (!ParseLength(text, &value))
        value = 0.0;
    return true;
}

using platform::ControlKind;
using G = CSnapGridDlg;
constexpr int Edits[] = {G::DrawX, G::DrawY, G::XSide, G::XAngle, G::YSide, G::YAngle};
constexpr int Checks[] = {G::DrawOn, G::XOn, G::YOn};

class CSnapGridWindow : public CInMemoryDialog {
public:
    explicit CSnapGridWindow(CSnapGridDlg& dlg) : m_dlg(dlg) {}
    bool accepted = false;

protected:
    platform::DialogTemplate BuildTemplate() const override
    {
        platform::DialogTemplate t;
        t.caption = "Grid";
        t.rect = {0, 0, 360, 250};
        AddControl(t, G::DrawOn, ControlKind::CheckBox, "Drawing grid", {10, 10, 150, 28});
        AddControl(t, G::DrawX, ControlKind::Edit, "", {160, 10, 250, 32});
        AddControl(t, G::DrawY, ControlKind::Edit, "", {260, 10, 350, 32});
        AddControl(t, G::XOn, ControlKind::CheckBox, "Snap lines across x", {10, 50, 150, 68});
        AddControl(t, G::XSide, ControlKind::Edit, "", {160, 50, 250, 72});
        AddControl(t, G::XAngle, ControlKind::Edit, "", {260, 50, 350, 72});
        AddControl(t, G::YOn, ControlKind::CheckBox, "Snap lines across y", {10, 90, 150, 108});
        AddControl(t, G::YSide, ControlKind::Edit, "", {160, 90, 250, 112});
        AddControl(t, G::YAngle, ControlKind::Edit, "", {260, 90, 350, 112});
        AddControl(t, G::Sample, ControlKind::Frame, "", {10, 122, 160, 238}, platform::kStyleOwnerDraw);
        AddControl(t, platform::IDOK, ControlKind::DefButton, "OK", {170, 210, 255, 238});
        AddControl(t, platform::IDCANCEL, ControlKind::Button, "Cancel", {265, 210, 350, 238});
        return t;
    }
    bool OnInitDialog() override
    {
        CInMemoryDialog::OnInitDialog();
        ++m_showing;
        for (int id : Edits)
            SetDlgItemText(id, m_dlg.Text(id));
        for (int id : Checks)
            CheckDlgButton(id, m_dlg.GetCheck(id) ? platform::BST_CHECKED : platform::BST_UNCHECKED);
        --m_showing;
        Enable();
        return true;
    }
    bool OnCommand(int id, int code) override
    {
        if (code == platform::EN_CHANGE && !m_showing)
            for (int edit : Edits)
                if (edit == id) {
                    m_dlg.SetText(id, GetDlgItemText(id));
                    RedrawSample();
                    return true;
                }
        if (code == platform::BN_CLICKED)
            for (int check : Checks)
                if (check == id) {
                    SyncEdits();
                    m_dlg.SetCheck(id, IsDlgButtonChecked(id) == platform::BST_CHECKED);
                    Enable();
                    RedrawSample();
                    return true;
                }
        return CInMemoryDialog::OnCommand(id, code);
    }
    void OnDrawItem(platform::DrawItem& item) override
    {
        if (item.ctlId == G::Sample && item.dc)
            DrawGridSample(m_dlg, *item.dc, item.rcItem);
    }
    void OnOK() override
    {
        SyncEdits();
        if (!m_dlg.OnOK())
            return;  // steep: the dialog stays
        accepted = true;
        EndDialog(platform::IDOK);
    }

private:
    // Edits whose change was not reported count now.
    void SyncEdits()
    {
        for (int id : Edits)
            if (const std::string text = GetDlgItemText(id); text != m_dlg.Text(id))
                m_dlg.SetText(id, text);
    }
    void Enable()
    {
        for (int id : Edits)
            if (platform::Window* w = GetDlgItem(id))
                w->EnableWindow(m_dlg.IsEnabled(id) != 0);
    }
    void RedrawSample()
    {
        if (platform::Window* w = GetDlgItem(G::Sample))
            w->Invalidate(false);
    }
    CSnapGridDlg& m_dlg;
    int m_showing = 0;
};

// A world length as whole pixels at the board's scale; 32767 pixels or more count as 0.
int BoardPixels(double length)
{
    const double d = std::fabs(BoardViewState().ViewTransform.WorldToDeviceX(length) -
                               BoardViewState().ViewTransform.WorldToDeviceX(0.0));
    return std::isfinite(d) && d < 32767.0 ? static_cast<int>(d) : 0;
}

}  // namespace

bool RunSnapGridWindow(CSnapGridDlg& dlg)
{
    CSnapGridWindow window(dlg);
    window.DoModal();
    return window.accepted;
}

void DrawGridSample(const CSnapGridDlg& dlg, platform::DC& dc, const platform::Rect& item)
{
    const int w = item.Width(), h = item.Height();
    dc.Rectangle(item);
    if (w <= 0 || h <= 0)
        return;
    auto line = [&](int x0, int y0, int x1, int y1) {
        dc.Line({item.left + x0, item.top + y0}, {item.left + x1, item.top + y1});
    };
    const CGridSettings& g = dlg.grid;
    // Each family: parallel lines a cell apart, slanted by its angle, centred on the item.
    if (XOnIn(g) && std::cos(g.xAngle) > SteepCos)
        if (const int p = std::abs(BoardPixels(g.xSpacing)); p != 0) {
            const int q = static_cast<int>(std::tan(g.xAngle) * h / 2);
            for (int r = (w % p) / 2 - (2 * std::abs(q) / p) * p; r <= w + 2 * std::abs(q); r += p)
                line(r - q, 0, r + q, h);
        }
    if (YOnIn(g) && std::cos(g.yAngle) > SteepCos)
        if (const int p = std::abs(BoardPixels(g.ySpacing)); p != 0) {
            const int q = static_cast<int>(-std::tan(g.yAngle) * w / 2);
            for (int r = (h % p) / 2 - (2 * std::abs(q) / p) * p; r <= h + 2 * std::abs(q); r += p)
                line(0, r - q, w, r + q);
        }
    // The drawing grid's dots.
    if (dlg.drawOn && dlg.drawX > 0.001 && dlg.drawY > 0.001) {
        int px = BoardPixels(dlg.drawX), py = BoardPixels(dlg.drawY);
        if (px < 3)
            px = 2;
        if (py < 3)
            py = 2;
        for (int x = (w % px) / 2; x <= w; x += px)
            for (int y = (h % py) / 2; y <= h; y += py)
                dc.Rectangle({item.left + x - 2, item.top + y - 2, item.left + x + 2, item.top + y + 2});
    }
}

double GridShownSide(const CGridSettings& g, int yFamily)
{
    const double a = XOnIn(g) ? g.xAngle : 0.0, b = YOnIn(g) ? g.yAngle : 0.0;
    const double period = std::fabs(yFamily ? g.ySpacing : g.xSpacing);
    const double own = std::cos(yFamily ? b : a), between = std::cos(a - b);
    if (std::fabs(between) <= SmallCos)
        return period;
    return period * std::fabs(own / between);
}

const std::string& CSnapGridDlg::Text(int id) const
{
    static const std::string none;
    return id >= DrawOn && id <= YAngle ? m_texts[id - DrawOn] : none;
}

double CSnapGridDlg::Shown(int id) const
{
    double v = 0.0;
    return ReadLength(Text(id), v) ? std::fabs(v) : 0.0;
}

void CSnapGridDlg::OnInitDialog()
{
    grid = *GetGridSettings();
    const CDesignRecords& r = DesignRecords();
    drawX = r.DrawGridX;
    drawY = r.DrawGridY;
    drawOn = r.DrawGridOn;
    grid.xSpacing = std::fabs(grid.xSpacing);
    grid.ySpacing = std::fabs(grid.ySpacing);
    // The texts go through their handlers, so the copy starts from the values as shown.
    SetText(DrawX, FormatLength(drawX));
    SetText(DrawY, FormatLength(drawY));
    SetText(XSide, FormatLength(GridShownSide(grid, 0)));
    SetText(YSide, FormatLength(GridShownSide(grid, 1)));
    SetText(XAngle, Degrees(grid.xAngle));
    SetText(YAngle, Degrees(grid.yAngle));
}

int CSnapGridDlg::GetCheck(int id) const
{
    switch (id) {
    case DrawOn: return drawOn;
    case XOn: return XOnIn(grid);
    case YOn: return YOnIn(grid);
    default: return 0;
    }
}

int CSnapGridDlg::IsEnabled(int id) const
{
    switch (id) {
    case DrawX:
    case DrawY: return drawOn;
    case XSide:
    case XAngle: return XOnIn(grid);
    case YSide:
    case YAngle: return YOnIn(grid);
    default: return 1;
    }
}

void CSnapGridDlg::SetCheck(int id, int checked)
{
    if (id == DrawOn) {
        drawOn = checked != 0;
        return;
    }
    const int bit = id == XOn ? GridXOn : id == YOn ? GridYOn : 0;
    if (!bit)
        return;
    grid.flags = checked ? grid.flags | bit : grid.flags & ~bit;
    ReadSidesAsPeriods();
}

void CSnapGridDlg::ReadSidesAsPeriods()
{
    // Here an empty side box counts as 0.
    const double shownX = Shown(XSide), shownY = Shown(YSide);
    const double a = XOnIn(grid) ? grid.xAngle : 0.0, b = YOnIn(grid) ? grid.yAngle : 0.0;
    const double between = std::fabs(std::cos(a - b));
    if (between > SmallCos) {
        if (std::fabs(std::cos(a)) > SmallCos)
            grid.xSpacing = shownX / std::fabs(std::cos(a) / std::cos(a - b));
        if (std::fabs(std::cos(b)) > SmallCos)
            grid.ySpacing = shownY / std::fabs(std::cos(b) / std::cos(a - b));
    } else {
        grid.xSpacing = shownX;
        grid.ySpacing = shownY;
    }
}

void CSnapGridDlg::SetText(int id, const std::string& text)
{
    if (id < DrawOn || id > YAngle)
        return;
    m_texts[id - DrawOn] = text;
    Changed(id);
}

void CSnapGridDlg::Changed(int id)
{
    double v = 0.0;
    if (!ReadLength(Text(id), v))
        return;  // an empty box leaves its value
    const double a = XOnIn(grid) ? grid.xAngle : 0.0, b = YOnIn(grid) ? grid.yAngle : 0.0;
    const double shownX = Shown(XSide), shownY = Shown(YSide);
    switch (id) {
    case DrawX: drawX = v; break;
    case DrawY: drawY = v; break;
    case XSide: {
        const double c = std::cos(grid.xAngle);
        grid.xSpacing =
            std::fabs(c) > SmallCos ? std::fabs(v) * std::fabs(std::cos(grid.xAngle - b) / c) : std::fabs(v);
        break;
    }
    case YSide: {
        const double c = std::cos(grid.yAngle);
        grid.ySpacing =
            std::fabs(c) > SmallCos ? std::fabs(v) * std::fabs(std::cos(a - grid.yAngle) / c) : std::fabs(v);
        break;
    }
    case XAngle:
    case YAngle: {
        // Angles are plain numbers of degrees.
        double degrees = 0.0;
        if (!ParseLength(Text(id), &degrees, 2))
            degrees = 0.0;
        const double angle = degrees * Pi / 180.0;
        const bool xFamily = id == XAngle;
        (xFamily ? grid.xAngle : grid.yAngle) = angle;
        const double ax = xFamily ? angle : a, ay = xFamily ? b : angle;
        if (std::fabs(std::cos(ax)) > SmallCos)
            grid.xSpacing = std::fabs(std::cos(ax - ay) / std::cos(ax)) * shownX;
        if (std::fabs(std::cos(ay)) > SmallCos)
            grid.ySpacing = std::fabs(std::cos(ax - ay) / std::cos(ay)) * shownY;
        break;
    }
    default: break;
    }
}

bool CSnapGridDlg::OnOK()
{
    if (std::fabs(std::cos(grid.xAngle)) < SteepCos || std::fabs(std::cos(grid.yAngle)) < SteepCos)
        return false;
    CGridSettings& g = *GetGridSettings();
    CDesignRecords& r = DesignRecords();
    const bool changed = g.xSpacing != grid.xSpacing || g.ySpacing != grid.ySpacing ||
                         g.xAngle != grid.xAngle || g.yAngle != grid.yAngle || g.flags != grid.flags ||
                         r.DrawGridX != drawX || r.DrawGridY != drawY || r.DrawGridOn != drawOn;
    if (changed) {
        g = grid;
        r.DrawGridX = drawX;
        r.DrawGridY = drawY;
        r.DrawGridOn = drawOn;
        Design().DocumentModified = 1;
    }
    return true;
}

void ShowSnapGridDialog()
{
    CSnapGridDlg dlg;
    dlg.OnInitDialog();
    const bool ok = RunSnapGridWindow(dlg);
    if (ok && BoardViewState().BoardWindow)
        BoardViewState().BoardWindow->Invalidate(false);
}
