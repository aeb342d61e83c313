#include "tailora/bars/ScrollPage.h"

#include <algorithm>

namespace tailora {

bool CScrollPageDlg::OnInitDialog()
{
    const platform::Rect r = GetClientRect();
    m_pageWidth = r.Width();
    m_pageHeight = r.Height();
    return platform::Dialog::OnInitDialog();
}

void CScrollPageDlg::ScrollContents(int dx, int dy)
{
    if (dx == 0 && dy == 0)
        return;
    for (const auto& child : Children()) {
        const platform::Rect r = child->GetWindowRect();
        child->MoveWindow({r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}, false);
    }
    Invalidate();
}

void CScrollPageDlg::OnSize(int cx, int cy)
{
    platform::Dialog::OnSize(cx, cy);
    // Back to the start, then a bar for each side the page does not fit.
    ScrollContents(m_hOffset, m_vOffset);
    m_hOffset = m_vOffset = 0;
    m_cx = cx;
    m_cy = cy;
    SetScrollBar(false, cx >= m_pageWidth ? 0 : m_pageWidth - cx, 0);
    SetScrollBar(true, cy >= m_pageHeight ? 0 : m_pageHeight - cy, 0);
}

void CScrollPageDlg::OnScroll(bool vertical, int code, int pos)
{
    const int range = GetScrollBar(vertical).maxPos;
    if (range <= 0)
        return;
    const int page = std::max(1, (vertical ? m_cy : m_cx) - 5);
    const int now = vertical ? m_vOffset : m_hOffset;
    int to = now;
    switch (code) {
    case platform::SB_LINEUP: to = now - 1; break;
    case platform::SB_LINEDOWN: to = now + 1; break;
    case platform::SB_PAGEUP: to = now - page; break;
    case platform::SB_PAGEDOWN: to = now + page; break;
    case platform::SB_THUMBPOSITION:
    case platform::SB_THUMBTRACK: to = pos; break;
    case platform::SB_TOP: to = 0; break;
    case platform::SB_BOTTOM: to = range; break;
    default: return;
    }
    to = std::clamp(to, 0, range);
    SetScrollBar(vertical, range, to);
    const int delta = now - to;
    if (vertical) {
        ScrollContents(0, delta);
        m_vOffset = to;
    } else {
        ScrollContents(delta, 0);
        m_hOffset = to;
    }
}

}  // namespace tailora
