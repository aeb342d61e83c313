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

PropertySheet::PropertySheet(std::string caption, Window* parent, int firstPage) : firstPage_(firstPage) {
    text_ = std::move(caption);
    owner_ = parent;
}

void PropertySheet::AddPage(PropertyPage* page) {
    if (page) pages_.push_back(page);
}

bool PropertySheet::SetActivePage(int i) {
    if (i < 0 || i >= int(pages_.size())) return false;
    if (!created_) {
        firstPage_ = i;   // the page to start with
        return true;
    }
    if (i == active_) return true;
    PropertyPage* old = active_ >= 0 ? pages_[size_t(active_)] : nullptr;
    if (old && !old->OnKillActive()) return false;

    PropertyPage* page = pages_[size_t(i)];
    if (!page->IsWindow()) {
        const DialogTemplate* t = FindDialogTemplate(page->TemplateKey());
        if (!t) return false;
        page->SetOwner(this);
        if (!page->CreateWindowFrom(*t, this)) return false;
        page->MoveWindow(Rect{kMargin, kTabHeight, kMargin + t->rect.Width(), kTabHeight + t->rect.Height()}, false);
        page->OnInitDialog();
    }
    if (!page->OnSetActive()) {
        page->ShowWindow(SW_HIDE);
        return false;
    }
    if (old) old->ShowWindow(SW_HIDE);
    page->ShowWindow(SW_SHOW);
    active_ = i;
    return true;
}

int PropertySheet::DoModal() {
    if (created_ || pages_.empty()) return -1;
    // The sheet is as large as its largest page, with the tabs above and the buttons below.
    int w = kMinWidth, h = kMinHeight;
    for (PropertyPage* p : pages_) {
        if (const DialogTemplate* t = FindDialogTemplate(p->TemplateKey())) {
            w = std::max(w, t->rect.Width());
            h = std::max(h, t->rect.Height());
        }
    }
    DialogTemplate t;
    t.caption = text_;
    const int width = w + 2 * kMargin, height = kTabHeight + h + kButtonRow;
    t.rect = {0, 0, width, height};
    const int by = height - kMargin - kButtonHeight;
    t.controls.push_back({IDOK, ControlKind::DefButton, "OK",
                          {width - 2 * (kButtonWidth + kMargin), by, width - kButtonWidth - 2 * kMargin, by + kButtonHeight}, kStyleNone});
    t.controls.push_back({IDCANCEL, ControlKind::Button, "Cancel",
                          {width - kButtonWidth - kMargin, by, width - kMargin, by + kButtonHeight}, kStyleNone});
    if (!CreateWindowFrom(t, nullptr)) return -1;

    modalRunning_ = true;
    modalEnded_ = false;
    modalResult_ = 0;
    active_ = -1;
    const int first = std::clamp(firstPage_, 0, int(pages_.size()) - 1);
    if (!SetActivePage(first)) {
        // The first page cannot be shown (its template is missing).
        modalRunning_ = false;
        for (PropertyPage* p : pages_) p->DestroyWindow();
        DestroyWindow();
        return -1;
    }
    OnInitDialog();
    if (!modalEnded_) Backend().RunModal(*this);
    modalRunning_ = false;
    for (PropertyPage* p : pages_) p->DestroyWindow();
    active_ = -1;
    DestroyWindow();
    return modalResult_;
}

bool PropertySheet::OnCommand(int id, int code) {
    if (commandHandlers_.count(id)) return Window::OnCommand(id, code);
    if (id == IDOK) {
        // The page on show keeps the sheet open when its data does not validate.
        if (active_ >= 0 && !pages_[size_t(active_)]->OnKillActive()) return true;
        for (PropertyPage* p : pages_)
            if (p->IsWindow()) p->OnOK();
        EndDialog(IDOK);
        return true;
    }
    if (id == IDCANCEL) {
        for (PropertyPage* p : pages_)
            if (p->IsWindow()) p->OnCancel();
        EndDialog(IDCANCEL);
        return true;
    }
    return Window::OnCommand(id, code);
}

}  // namespace platform
