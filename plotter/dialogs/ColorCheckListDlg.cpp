#include "plotter/dialogs/ColorCheckListDlg.h"

#include <algorithm>

#include "platform/gdi.h"
#include "resources/plotter_res/plotter_res.h"

CColorCheckListDlg::CColorCheckListDlg(ColorCheckList* list, platform::Window* parent)
    : CLumDialog(TemplateId, parent, 1, LoadPlotterRes()), m_list(list)
{}

bool CColorCheckListDlg::OnInitDialog()
{
    CLumDialog::OnInitDialog();
    const int count = m_list ? std::max(m_list->count, 0) : 0;
    CheckDlgButton(SwitchCheck, m_list && m_list->switchOn ? 1 : 0);
    if (platform::Window* w = GetDlgItem(SwitchCheck))
        w->EnableWindow(count > 1);
    if (platform::Window* lines = GetDlgItem(ColourList)) {
        lines->SetItems(std::vector<std::string>(size_t(count)));
        for (int i = 0; i < count; ++i)
            lines->SetSel(i, m_list->checks && m_list->checks[i] != 0);
    }
    UpdateOkButton();
    return true;
}

void CColorCheckListDlg::UpdateOkButton()
{
    const platform::Window* lines = GetDlgItem(ColourList);
    const int checked = lines ? lines->GetSelCount() : 0;
    if (platform::Window* ok = GetDlgItem(platform::IDOK))
        ok->EnableWindow(checked >= 2 || (checked == 1 && !IsDlgButtonChecked(SwitchCheck)));
}

bool CColorCheckListDlg::OnCommand(int id, int code)
{
    if (id == SwitchCheck) {
        UpdateOkButton();
        return true;
    }
    if (id == ColourList) {
        if (code == platform::LBN_SELCHANGE)
            UpdateOkButton();
        return true;
    }
    return CLumDialog::OnCommand(id, code);
}

void CColorCheckListDlg::OnDrawItem(platform::DrawItem& item)
{
    UpdateOkButton();
    const platform::Window* lines = GetDlgItem(ColourList);
    if (item.ctlId != ColourList || !item.dc || !lines || !m_list || item.itemId < 0 ||
        item.itemId >= m_list->count)
        return;
    platform::DC& dc = *item.dc;
    const platform::Rect r = item.rcItem;
    const int h = r.bottom - r.top;
    const bool selected = lines->GetCurSel() == item.itemId;
    // The check box, as wide as the line is high, without selection or focus marks.
    const platform::Color text = platform::GetSysColor(platform::COLOR_WINDOWTEXT);
    const platform::Rect box{r.left + 2, r.top + 2, r.left + h - 2, r.bottom - 2};
    dc.FillRect(box, text);
    dc.FillRect({box.left + 1, box.top + 1, box.right - 1, box.bottom - 1},
                platform::GetSysColor(platform::COLOR_WINDOW));
    if (lines->GetSel(item.itemId)) {
        platform::PenScope penScope(&dc, platform::Pen{platform::PS_SOLID, 2, text});
        dc.Line({box.left + 3, (box.top + box.bottom) / 2}, {(box.left + box.right) / 2, box.bottom - 3});
        dc.Line({(box.left + box.right) / 2, box.bottom - 3}, {box.right - 3, box.top + 3});
    }
    const platform::Rect rest{r.left + h, r.top, r.right, r.bottom};
    dc.FillRect(rest, platform::GetSysColor(selected ? platform::COLOR_HIGHLIGHT : platform::COLOR_WINDOW));
    const int m = h / 8;
    platform::Rect swatch{rest.left + m, r.top + m, rest.left + m + (h - 2 * m), r.bottom - m};
    swatch.right = std::min(swatch.right, r.right - m);
    const platform::Color colour = m_list->colours ? m_list->colours[item.itemId] : 0;
    if (item.itemId == m_list->marked) {
        platform::PenScope penScope(&dc, platform::Pen{platform::PS_SOLID, 0, colour});
        penScope.SelectBrush(platform::Brush{platform::BS_SOLID, colour});
        dc.Ellipse(swatch);
    } else {
        dc.FillRect(swatch, colour);
    }
    if (m_list->labels) {
        const char* label = m_list->labels[item.itemId];
        const std::string name(label, std::find(label, label + 8, '\0'));
        const int oldMode = dc.SetBkMode(platform::TRANSPARENT);
        const platform::Color oldColour = dc.SetTextColor(
            platform::GetSysColor(selected ? platform::COLOR_HIGHLIGHTTEXT : platform::COLOR_WINDOWTEXT));
        const platform::Size extent = dc.GetTextExtent(name);
        const platform::Rect clip{swatch.right + m, r.top, r.right, r.bottom};
        dc.SelectClipRect(&clip);
        dc.TextOut({clip.left, r.top + (h - extent.cy) / 2}, name);
        dc.SelectClipRect(nullptr);
        dc.SetTextColor(oldColour);
        dc.SetBkMode(oldMode);
    }
}

void CColorCheckListDlg::OnOK()
{
    const platform::Window* lines = GetDlgItem(ColourList);
    if (m_list) {
        m_list->switchOn = IsDlgButtonChecked(SwitchCheck) ? 1 : 0;
        for (int i = 0; m_list->checks && lines && i < m_list->count; ++i)
            m_list->checks[i] = lines->GetSel(i) ? 1 : 0;
    }
    EndDialog(platform::IDOK);
}
