// Property sheets: a modal dialog with pages; a page gets its window when it is
// first shown, and only pages that have one take part in OK and Cancel.
#include <algorithm>

#include "platform/ui.h"

namespace platform {

namespace {
constexpr int kMargin = 7;
constexpr int kTabHeight = 28;
constexpr int kButtonRow = 40;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kMinWidth = 240;
constexpr int kMinHeight = 120;
}  // namespace

PropertySheet::PropertySheet(std::string caption, Window* parent, int firstPage) : m_firstPage(firstPage)
{
    m_text = std::move(caption);
    m_owner = parent;
}

void PropertySheet::AddPage(PropertyPage* page)
{
    if (page)
        m_pages.push_back(page);
}

bool PropertySheet::SetActivePage(int i)
{
    if (i < 0 || i >= int(m_pages.size()))
        return false;
    if (!m_created) {
        m_firstPage = i;  // the page to start with
        return true;
    }
    if (i == m_active)
        return true;
    PropertyPage* old = m_active >= 0 ? m_pages[size_t(m_active)] : nullptr;
    if (old && !old->OnKillActive())
        return false;

    PropertyPage* page = m_pages[size_t(i)];
    if (!page->IsWindow()) {
        const DialogTemplate* t = FindDialogTemplate(page->TemplateKey());
        if (!t)
            return false;
        page->SetOwner(this);
        if (!page->CreateWindowFrom(*t, this))
            return false;
        page->MoveWindow(Rect{kMargin, kTabHeight, kMargin + t->rect.Width(), kTabHeight + t->rect.Height()},
                         false);
        page->OnInitDialog();
    }
    if (!page->OnSetActive()) {
        page->ShowWindow(SW_HIDE);
        return false;
    }
    if (old)
        old->ShowWindow(SW_HIDE);
    page->ShowWindow(SW_SHOW);
    m_active = i;
    return true;
}

int PropertySheet::DoModal()
{
    if (m_created || m_pages.empty())
        return -1;
    // The sheet is as large as its largest page, with the tabs above and the buttons below.
    int w = kMinWidth, h = kMinHeight;
    for (PropertyPage* p : m_pages) {
        if (const DialogTemplate* t = FindDialogTemplate(p->TemplateKey())) {
            w = std::max(w, t->rect.Width());
            h = std::max(h, t->rect.Height());
        }
    }
    DialogTemplate t;
    t.caption = m_text;
    const int width = w + 2 * kMargin, height = kTabHeight + h + kButtonRow;
    t.rect = {0, 0, width, height};
    const int by = height - kMargin - kButtonHeight;
    t.controls.push_back(
        {IDOK,
         ControlKind::DefButton,
         "OK",
         {width - 2 * (kButtonWidth + kMargin), by, width - kButtonWidth - 2 * kMargin, by + kButtonHeight},
         kStyleNone});
    t.controls.push_back({IDCANCEL,
                          ControlKind::Button,
                          "Cancel",
                          {width - kButtonWidth - kMargin, by, width - kMargin, by + kButtonHeight},
                          kStyleNone});
    if (!CreateWindowFrom(t, nullptr))
        return -1;

    m_modalRunning = true;
    m_modalEnded = false;
    m_modalResult = 0;
    m_active = -1;
    const int first = std::clamp(m_firstPage, 0, int(m_pages.size()) - 1);
    if (!SetActivePage(first)) {
        // The first page cannot be shown (its template is missing).
        m_modalRunning = false;
        for (PropertyPage* p : m_pages)
            p->DestroyWindow();
        DestroyWindow();
        return -1;
    }
    OnInitDialog();
    if (!m_modalEnded)
        Backend().RunModal(*this);
    m_modalRunning = false;
    for (PropertyPage* p : m_pages)
        p->DestroyWindow();
    m_active = -1;
    DestroyWindow();
    return m_modalResult;
}

bool PropertySheet::OnCommand(int id, int code)
{
    if (m_commandHandlers.count(id))
        return Window::OnCommand(id, code);
    if (id == IDOK) {
        // The page on show keeps the sheet open when its data does not validate.
        if (m_active >= 0 && !m_pages[size_t(m_active)]->OnKillActive())
            return true;
        for (PropertyPage* p : m_pages)
            if (p->IsWindow())
                p->OnOK();
        EndDialog(IDOK);
        return true;
    }
    if (id == IDCANCEL) {
        for (PropertyPage* p : m_pages)
            if (p->IsWindow())
                p->OnCancel();
        EndDialog(IDCANCEL);
        return true;
    }
    return Window::OnCommand(id, code);
}

}  // namespace platform
