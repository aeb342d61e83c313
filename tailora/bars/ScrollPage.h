// The base of the properties bar's pages: a child dialog that shows the document's current
// object and scrolls its contents when the bar is smaller than the page.
#pragma once

#include "platform/ui.h"

namespace tailora {

class CTailoraDoc;

class CScrollPageDlg : public platform::Dialog {
public:
    // Shows the document's current object (null: none); true when the page took it.
    virtual bool SetDocument(CTailoraDoc* doc) = 0;
    virtual void EnableControls(bool enable) { (void)enable; }

    // The page's size as its template made it: the scroll ranges.
    bool OnInitDialog() override;
    void OnSize(int cx, int cy) override;
    void OnScroll(bool vertical, int code, int pos) override;
    int Offset(bool vertical) const { return vertical ? m_vOffset : m_hOffset; }

private:
    // The contents moved by (dx, dy) pixels.
    void ScrollContents(int dx, int dy);

    int m_vOffset = 0, m_hOffset = 0;
    int m_pageWidth = 0, m_pageHeight = 0;
    int m_cx = 0, m_cy = 0;
};

}  // namespace tailora
