// Print preview: the pages a print would make, shown on the screen before they go to
// paper. The program hands over the same pages it prints (PrintPages: its page drawing
// callback); the preview has each drawn as on paper, at the printer's pixels, into a
// picture of the page at the screen's size (DrawPagePicture). PrintPreview is the preview's state (the page shown first, one or two pages,
// the zoom) and its pictures; PrintPreviewWindow shows it with the preview bar.
#pragma once

#include <map>
#include <optional>

#include "platform/printer.h"
#include "platform/ui.h"

namespace platform {

class PrintPreview {
public:
    // The zoom: the whole page (or both pages) fits the window, then twice and four times that.
    static constexpr int kZoomSteps = 3;

    PrintPreview(PrinterDevice printer, PrintPages pages);

    const PrinterDevice& Printer() const { return m_printer; }
    const PrintPages& Pages() const { return m_pages; }
    int PageCount() const { return m_pages.count; }
    // The first page shown (from 1) and how many are shown side by side.
    int CurrentPage() const { return m_current; }
    int PagesShown() const { return m_twoPages && m_zoom == 0 ? 2 : 1; }
    bool TwoPages() const { return m_twoPages; }
    int Zoom() const { return m_zoom; }

    // What the preview bar offers now.
    bool CanNext() const { return m_current + PagesShown() - 1 < PageCount(); }
    bool CanPrev() const { return m_current > 1; }
    bool CanToggleTwoPages() const { return m_zoom == 0 && PageCount() > 1; }
    bool CanZoomIn() const { return m_zoom < kZoomSteps - 1; }
    bool CanZoomOut() const { return m_zoom > 0; }
    // Each false (and nothing changes) where the bar's button is greyed.
    bool Next();
    bool Prev();
    bool ToggleTwoPages();
    bool ZoomIn();
    bool ZoomOut();

    // The size of a page shown in a window of `area` pixels at the present zoom (the
    // page's proportions kept; a margin around the pages when they fit).
    Size PageSizeIn(Size area) const;
    // The picture of page `number` at `pixels`: white paper and what the print draws on
    // it, drawn at the printer's page and resolution and scaled into those pixels. Nothing
    // when there is no such page, no picture surface (headless), or the page could not be
    // drawn. Kept until another size is asked for.
    const Bitmap* PagePicture(int number, Size pixels);

private:
    PrinterDevice m_printer;
    PrintPages m_pages;
    int m_current = 1;
    bool m_twoPages = false;
    int m_zoom = 0;
    Size m_pictureSize;
    std::map<int, std::optional<Bitmap>> m_pictures;
};

class PrintPreviewWindow : public Dialog {
public:
    // The preview bar.
    enum : int {
        IdClose = 0xE300,
        IdNumPages = 0xE301,
        IdNext = 0xE302,
        IdPrev = 0xE303,
        IdPrint = 0xE304,
        IdZoomIn = 0xE305,
        IdZoomOut = 0xE306,
        IdPageText = 0xE307,
    };
    // How the preview ended: Print closes it and asks for the print.
    enum : int { EndClosed = IDCANCEL, EndPrint = IdPrint };
    static constexpr int kBarHeight = 36;
    // The paper's ground and the shadow beside the pages.
    static constexpr Color kGroundColor = RGB(128, 128, 128), kShadowColor = RGB(64, 64, 64);

    PrintPreviewWindow(PrintPreview& preview, Window* owner);
    ~PrintPreviewWindow() override;
    int DoModal() override;
    bool OnInitDialog() override;
    bool DestroyWindow() override;
    bool OnCommand(int id, int code) override;
    void OnSize(int cx, int cy) override;
    PrintPreview& Preview() { return m_preview; }
    // Where page `slot` (0 or 1 of those shown) lies in the pages' window, before scrolling.
    Rect PageRect(int slot) const;
    // The window the pages are drawn in, below the bar.
    Window* PagesWindow() const;

private:
    class Pages;
    friend class Pages;
    // The bar's buttons greyed as the preview allows, the texts of the page and the page-count button.
    void FollowState();
    PrintPreview& m_preview;
    std::unique_ptr<Pages> m_pages;
};

// Shows the preview of the pages until it is closed; PrintPreviewWindow::EndPrint when
// its Print button closed it (the caller then prints), EndClosed otherwise.
int RunPrintPreview(Window* owner, const PrinterDevice& printer, const PrintPages& pages);

}  // namespace platform
