/*
 * Shows the pages of a print on screen, split into a state and a window. PrintPreview holds the
 * current page, the two-page mode and the zoom step, works out a page's size for a given area and
 * keeps the pictures drawn at that size. PrintPreviewWindow adds the button bar and a child window
 * that paints the pictures. A button goes through OnCommand to the state, and a change then
 * updates the buttons, the scroll ranges and the painting. RunPrintPreview joins the two and
 * reports whether Print closed the window.
 */
#include "platform/printpreview.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/picture.h"

namespace platform {

namespace {

constexpr int kPreviewMargin = 12;  // around the pages that fit, and between two of them
constexpr int kPreviewShadow = 4;
constexpr int kPreviewLine = 24;  // a scroll bar's line step

}  // namespace

PrintPreview::PrintPreview(PrinterDevice printer, PrintPages pages)
    : m_printer(std::move(printer)), m_pages(std::move(pages))
{
    // A count below 1 becomes 1, so the range of page numbers is never empty.
    m_pages.count = std::max(m_pages.count, 1);
}

// Like the other steps, returns whether the state changed; OnCommand refreshes the window only
// then.
bool PrintPreview::Next()
{
    if (!CanNext())
        return false;
    ++m_current;
    return true;
}

bool PrintPreview::Prev()
{
    if (!CanPrev())
        return false;
    --m_current;
    return true;
}

bool PrintPreview::ToggleTwoPages()
{
    if (!CanToggleTwoPages())
        return false;
    m_twoPages = !m_twoPages;
    // Two pages from the last one would show a page past the end.
    if (PagesShown() == 2 && m_current == PageCount())
        --m_current;
    return true;
}

bool PrintPreview::ZoomIn()
{
    if (!CanZoomIn())
        return false;
    ++m_zoom;
    return true;
}

bool PrintPreview::ZoomOut()
{
    if (!CanZoomOut())
        return false;
    --m_zoom;
    // A smaller zoom can bring the second page back into view, so the step back is needed here
    // too: with 5 pages and page 5 current, page 4 becomes current and 4-5 are shown.
    if (PagesShown() == 2 && m_current == PageCount())
        --m_current;
    return true;
}

// The fit follows the two-page mode itself and not PagesShown, so zooming multiplies the same base
// size even when the two differ.
Size PrintPreview::PageSizeIn(Size area) const
{
    // The fit of one page (or of two side by side), then the zoom's factor.
    const int n = m_twoPages && PageCount() > 1 ? 2 : 1;
    // Width over height in printer pixels, 2480 / 3508 = 0.707 for A4 at 300 dpi, keeps the
    // paper's shape.
    const double aspect = double(m_printer.WidthPixels()) / double(m_printer.HeightPixels());
    const double high = std::max(1, area.cy - 2 * kPreviewMargin - kPreviewShadow);
    // Margins lie outside and between the pages, and each page has a shadow: two pages in an area
    // 1000 wide get (1000 - 3 * 12 - 2 * 4) / 2 = 478 each. The lower bound of 1 covers an area
    // smaller than its margins.
    const double wide = std::max(1, (area.cx - (n + 1) * kPreviewMargin - n * kPreviewShadow) / n);
    // The tighter side decides. A width of 478 allows a height of 676, but an area 700 high leaves
    // 700 - 24 - 4 = 672, so A4 becomes 475 x 672. Each zoom step doubles that: step 1 gives a
    // height of 1344.
    double h = std::min(high, wide / aspect);
    h *= double(1 << m_zoom);
    return {std::max(1, int(std::lround(h * aspect))), std::max(1, int(std::lround(h)))};
}

// The pointer leads into m_pictures and must not be kept: a call with another size clears them.
const Bitmap* PrintPreview::PagePicture(int number, Size pixels)
{
    if (number < 1 || number > PageCount() || pixels.cx < 1 || pixels.cy < 1 || !m_pages.draw)
        return nullptr;
    // Pictures of one size are kept at a time. After a resize or zoom each page is drawn again
    // when it is next painted.
    if (pixels.cx != m_pictureSize.cx || pixels.cy != m_pictureSize.cy) {
        m_pictures.clear();
        m_pictureSize = pixels;
    }
    auto kept = m_pictures.find(number);
    if (kept == m_pictures.end()) {
        // The page as the print draws it, at the printer's pixels, scaled into the picture.
        const PrintedPage page{
            number, {m_printer.WidthPixels(), m_printer.HeightPixels()}, double(m_printer.dpi)};
        // A bitmap can come back although the callback failed, and the callback may not run at
        // all. Only a true drawn together with a bitmap gives a picture.
        bool drawn = false;
        std::optional<Bitmap> picture =
            DrawPagePicture(page.pixels, m_printer.dpi, pixels, RGB(255, 255, 255),
                            [&](DC& dc) { drawn = m_pages.draw(dc, page); });
        // A failure is stored too, as an empty entry, so a page that cannot be drawn is not tried
        // again at each paint.
        kept = m_pictures.emplace(number, drawn ? std::move(picture) : std::nullopt).first;
    }
    return kept->second ? &*kept->second : nullptr;
}

// The pages below the bar: the paper on its ground, scrolled when zoomed in further than fits.
class PrintPreviewWindow::Pages : public Window {
public:
    explicit Pages(PrintPreviewWindow& owner) : m_owner(owner) {}
    ~Pages() override { Pages::DestroyWindow(); }

    // The scroll bars for the pages' size, back at the start.
    void FollowZoom()
    {
        const Size area{GetClientRect().Width(), GetClientRect().Height()};
        const Size page = m_owner.m_preview.PageSizeIn(area);
        const int n = m_owner.m_preview.PagesShown();
        // Has to count the same margins and shadows as PageRect, or the edges could not be
        // reached. Two pages 475 wide need 2 * 479 + 3 * 12 = 994, so a client 1000 wide gets a
        // range of 0.
        const int wide = n * (page.cx + kPreviewShadow) + (n + 1) * kPreviewMargin;
        const int high = page.cy + kPreviewShadow + 2 * kPreviewMargin;
        SetScrollBar(false, std::max(0, wide - area.cx), 0);
        SetScrollBar(true, std::max(0, high - area.cy), 0);
        Invalidate();
    }
    void OnSize(int cx, int cy) override
    {
        Window::OnSize(cx, cy);
        // The page's size depends on the area, so the old ranges no longer hold after a resize.
        FollowZoom();
    }
    void OnScroll(bool vertical, int code, int pos) override
    {
        const ScrollBar bar = GetScrollBar(vertical);
        const int page = vertical ? GetClientRect().Height() : GetClientRect().Width();
        int to = bar.pos;
        switch (code) {
        case SB_LINEUP: to -= kPreviewLine; break;
        case SB_LINEDOWN: to += kPreviewLine; break;
        case SB_PAGEUP: to -= page; break;
        case SB_PAGEDOWN: to += page; break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: to = pos; break;
        case SB_TOP: to = 0; break;
        case SB_BOTTOM: to = bar.maxPos; break;
        // Other codes move nothing and cause no repaint.
        default: return;
        }
        SetScrollBar(vertical, bar.maxPos, to);
        Invalidate(false);
    }
    void OnPaint(DC& dc) override
    {
        const Rect client = GetClientRect();
        // The order matters: ground, then a page's shadow, then its paper, which leaves only the
        // shadow's right and bottom edges visible.
        dc.FillRect(client, kGroundColor);
        PrintPreview& preview = m_owner.m_preview;
        const Point scrolled{GetScrollBar(false).pos, GetScrollBar(true).pos};
        for (int slot = 0; slot < preview.PagesShown(); ++slot) {
            const int number = preview.CurrentPage() + slot;
            if (number > preview.PageCount())
                break;
            Rect r = m_owner.PageRect(slot);
            // PageRect ignores scrolling, so it is applied here: a page at left 12, scrolled by
            // 100, is painted from -88.
            r = {r.left - scrolled.x, r.top - scrolled.y, r.right - scrolled.x, r.bottom - scrolled.y};
            dc.FillRect({r.left + kPreviewShadow, r.top + kPreviewShadow, r.right + kPreviewShadow,
                         r.bottom + kPreviewShadow},
                        kShadowColor);
            // The picture is asked for at the rectangle's own size, so it fits without further
            // scaling. A page without a picture shows as blank paper.
            if (const Bitmap* picture = preview.PagePicture(number, {r.Width(), r.Height()}))
                dc.DrawBitmap(*picture, r);
            else
                dc.FillRect(r, RGB(255, 255, 255));
        }
    }

private:
    PrintPreviewWindow& m_owner;
};

PrintPreviewWindow::PrintPreviewWindow(PrintPreview& preview, Window* owner)
    : m_preview(preview), m_pages(std::make_unique<Pages>(*this))
{
    m_owner = owner;
}

PrintPreviewWindow::~PrintPreviewWindow()
{
    // The child refers back to this object, so it goes first; DestroyWindow then finds m_pages
    // null and skips it.
    m_pages.reset();
    PrintPreviewWindow::DestroyWindow();
}

bool PrintPreviewWindow::DestroyWindow()
{
    // Only the child's window is taken down here. The object stays, which is why PagesWindow also
    // tests IsWindow.
    if (m_pages)
        m_pages->DestroyWindow();
    return Dialog::DestroyWindow();
}

int PrintPreviewWindow::DoModal()
{
    // The owner's size, as the preview stood in the frame's place.
    Rect r{0, 0, 900, 680};
    // A missing or small owner does not lend its rectangle, and 900 x 680 stays.
    if (m_owner != nullptr && m_owner->GetWindowRect().Width() > 300 &&
        m_owner->GetWindowRect().Height() > 200)
        r = m_owner->GetWindowRect();
    DialogTemplate t;
    t.caption = m_preview.Pages().title.empty() ? std::string("Print Preview")
                                                : m_preview.Pages().title + " - Print Preview";
    t.rect = r;
    t.maximizable = true;
    const struct {
        int id;
        const char* text;
        int width;
    } bar[] = {{IdPrint, "Print...", 84},    {IdNext, "Next Page", 96}, {IdPrev, "Prev Page", 96},
               {IdNumPages, "Two Page", 96}, {IdZoomIn, "Zoom In", 90}, {IdZoomOut, "Zoom Out", 90},
               {IdClose, "Close", 76}};
    // Buttons run from left to right with gaps of 4: Print takes 6 to 90, Next starts at 94. After
    // Close x is 662, so the page text spans 670 to 822, inside the default width of 900.
    int x = 6;
    for (const auto& b : bar) {
        t.controls.push_back({b.id, ControlKind::Button, b.text, {x, 6, x + b.width, kBarHeight - 6}});
        x += b.width + 4;
    }
    t.controls.push_back({IdPageText, ControlKind::Static, "", {x + 8, 10, x + 160, kBarHeight - 10}});
    if (!CreateIndirect(t, m_owner))
        return -1;
    return RunCreatedModal();
}

bool PrintPreviewWindow::OnInitDialog()
{
    Dialog::OnInitDialog();
    const Rect client = GetClientRect();
    // The child can be made only now that its parent exists, and FollowZoom needs the child's
    // client area. The bound keeps it at least one pixel high when the dialog is no higher than
    // the bar.
    m_pages->CreateWindowFrom(
        DialogTemplate{
            "pages", {0, kBarHeight, client.right, std::max(kBarHeight + 1, client.bottom)}, {}, false},
        this);
    m_pages->FollowZoom();
    FollowState();
    return true;
}

Window* PrintPreviewWindow::PagesWindow() const
{
    return m_pages && m_pages->IsWindow() ? m_pages.get() : nullptr;
}

Rect PrintPreviewWindow::PageRect(int slot) const
{
    const Rect area = m_pages->GetClientRect();
    const Size page = m_preview.PageSizeIn({area.Width(), area.Height()});
    const int n = m_preview.PagesShown();
    // The outer margins are left out, since centring supplies them. Two pages of 475 x 672 in 1000
    // x 700 need 2 * 479 + 12 = 970, so slot 0 starts at 15 and slot 1 at 15 + 491 = 506; top is
    // 12.
    const int wide = n * (page.cx + kPreviewShadow) + (n - 1) * kPreviewMargin;
    // Centred while they fit; from the margin when scrolled.
    const int left = std::max(kPreviewMargin, (area.Width() - wide) / 2) +
                     slot * (page.cx + kPreviewShadow + kPreviewMargin);
    const int top = std::max(kPreviewMargin, (area.Height() - page.cy - kPreviewShadow) / 2);
    return {left, top, left + page.cx, top + page.cy};
}

void PrintPreviewWindow::OnSize(int cx, int cy)
{
    Dialog::OnSize(cx, cy);
    // Until OnInitDialog has created the child there is nothing to move.
    if (PagesWindow() != nullptr)
        m_pages->MoveWindow(Rect{0, kBarHeight, cx, std::max(kBarHeight + 1, cy)});
}

void PrintPreviewWindow::FollowState()
{
    const struct {
        int id;
        bool on;
    } buttons[] = {{IdNext, m_preview.CanNext()},
                   {IdPrev, m_preview.CanPrev()},
                   {IdNumPages, m_preview.CanToggleTwoPages()},
                   {IdZoomIn, m_preview.CanZoomIn()},
                   {IdZoomOut, m_preview.CanZoomOut()}};
    for (const auto& b : buttons)
        if (Window* w = GetDlgItem(b.id))
            w->EnableWindow(b.on);
    // The label names the mode a press leads to, not the one in force.
    SetDlgItemText(IdNumPages, m_preview.TwoPages() ? "One Page" : "Two Page");
    const int first = m_preview.CurrentPage();
    SetDlgItemText(IdPageText, m_preview.PagesShown() == 2
                                   ? "Pages " + std::to_string(first) + "-" + std::to_string(first + 1)
                                   : "Page " + std::to_string(first));
}

bool PrintPreviewWindow::OnCommand(int id, int code)
{
    bool changed = false;
    switch (id) {
    // No printing starts here: EndPrint only closes the window and reaches the caller as
    // RunPrintPreview's result.
    case IdPrint: EndDialog(EndPrint); return true;
    case IdClose: EndDialog(EndClosed); return true;
    case IdNext: changed = m_preview.Next(); break;
    case IdPrev: changed = m_preview.Prev(); break;
    case IdNumPages: changed = m_preview.ToggleTwoPages(); break;
    case IdZoomIn: changed = m_preview.ZoomIn(); break;
    case IdZoomOut: changed = m_preview.ZoomOut(); break;
    default: return Dialog::OnCommand(id, code);
    }
    // A refused step skips this, since FollowZoom would put the scroll position back at the start
    // for nothing.
    if (changed) {
        FollowState();
        m_pages->FollowZoom();
    }
    return true;
}

int RunPrintPreview(Window* owner, const PrinterDevice& printer, const PrintPages& pages)
{
    // Declared before the window, which works on it by reference, so it is destroyed after it. A
    // window that could not be created counts as closed.
    PrintPreview preview(printer, pages);
    PrintPreviewWindow window(preview, owner);
    return window.DoModal() == PrintPreviewWindow::EndPrint ? PrintPreviewWindow::EndPrint
                                                            : PrintPreviewWindow::EndClosed;
}

}  // namespace platform
