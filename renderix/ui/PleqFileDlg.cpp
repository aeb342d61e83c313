/*
 * A file dialog with a preview pane that shows either a drawn style or an image. OnFileNameChange
 * loads the chosen file into m_document or m_picture, empties the other and asks for a repaint;
 * OnPaint then finds the pane's place and hands it to CFileDlgPic::Paint. The painter works
 * through pointers to what the dialog holds, so a picture must be withdrawn from it when it is
 * freed.
 */
#include "renderix/ui/PleqFileDlg.h"

#include <filesystem>

#include "datrix/DblRect.h"
#include "datrix/ElementArray.h"
#include "platform/image.h"
#include "renderix/devices/ScreenDraw.h"
#include "resources/renderix_res/renderix_res.h"

namespace {

constexpr unsigned long kPreviewDrawBits = 0x71;  // pieces only
constexpr int kFrameInset = 4;

}  // namespace

// One element is enough to make a document worth drawing; an empty one lets Paint go on to the
// picture.
int PreviewDocumentIsValid(CAllData& document)
{
    CElementArray* pieces = document.GetElementArray();
    return pieces && pieces->GetSize() > 0 ? 1 : 0;
}

CFileDlgPic::CFileDlgPic(CDrawDocument* document) : m_document(document)
{
    m_world.SetDrawBits(kPreviewDrawBits);
}

void CFileDlgPic::Paint(platform::DC& dc, const platform::Rect& client)
{
    using platform::RGB;
    dc.FillRect(client, platform::GetSysColor(platform::COLOR_BTNFACE));
    const platform::Rect& r = client;
    // One-pixel edges, dark at top and left and light at bottom and right, make the pane look
    // sunken.
    dc.FillRect({r.left, r.top, r.right, r.top + 1}, RGB(50, 50, 50));
    dc.FillRect({r.left, r.top, r.left + 1, r.bottom}, RGB(50, 50, 50));
    dc.FillRect({r.left, r.bottom - 1, r.right, r.bottom}, RGB(240, 240, 240));
    dc.FillRect({r.right - 1, r.top, r.right, r.bottom}, RGB(240, 240, 240));
    // A pane of 100 by 80 leaves 92 by 72 inside the frame.
    const platform::Rect inner{r.left + kFrameInset, r.top + kFrameInset, r.right - kFrameInset,
                               r.bottom - kFrameInset};
    if (inner.IsEmpty())
        return;
    if (m_document && PreviewDocumentIsValid(*m_document)) {
        dc.FillRect(inner, RGB(150, 150, 150));
        CScreenDraw* screen = m_world.GetScreen();
        if (!screen)
            return;
        // The screen borrows the caller's device context for this call only, so it is taken back
        // before returning.
        screen->SetDC(&dc);
        m_world.SetUnitCntrl(m_document->GetUnits());
        CDblRect extent;
        m_document->GetElementArray()->GetMinMax(extent);
        // A margin of 1 % of width and height on every side; an extent without area
        // still gets a world to show.
        double grow = 0.01 * (extent.Width() + extent.Height());
        // An extent of 200 by 100 gets 0.01 * 300 = 3 on each side. Written as "not greater than
        // zero", the test also catches a negative sum.
        if (!(grow > 0))
            grow = 1.0;
        CDblRect world(extent.xmin - grow, extent.ymin - grow, extent.xmax + grow, extent.ymax + grow);
        m_world.SetViewPort(inner);
        m_world.SetWorldRect(world);
        m_world.SetWorldPort(world);
        m_world.SetInvalidRect(world);
        // Without the save and restore, later painting on this context would stay clipped to the
        // inner rectangle.
        dc.SaveDC();
        dc.IntersectClipRect(inner);
        m_document->Draw(m_world);
        dc.RestoreDC();
        screen->SetDC(nullptr);
        return;
    }
    if (m_picture && !m_picture->IsNull()) {
        dc.SaveDC();
        dc.IntersectClipRect(inner);
        dc.DrawBitmap(*m_picture, inner);
        dc.RestoreDC();
    }
}

CPleqFileDlg::CPleqFileDlg(bool open, const char* defaultExtension, const char* fileName, unsigned long flags,
                           const char* filter, platform::Window* parent)
    : platform::FileDialog(open, defaultExtension, fileName,
                           flags | platform::OFN_ENABLETEMPLATE | platform::OFN_HIDEREADONLY |
                               platform::OFN_OVERWRITEPROMPT,
                           filter, parent),
      m_preview(&m_document)
{
    m_ofn.templateModule = platform::GetModuleHandle("renderix_res");
    m_ofn.childTemplate = IDD_FILE_PREVIEW;
}

// Both go together, or the preview would keep a pointer to a picture that no longer exists.
void CPleqFileDlg::FreePicture()
{
    m_picture.reset();
    m_preview.SetPicture(nullptr);
}

void CPleqFileDlg::ClearDocument() { m_document.Clear(); }

void CPleqFileDlg::OnFileNameChange()
{
    platform::FileDialog::OnFileNameChange();
    const std::string path = GetPathName();
    std::error_code ec;
    // With the error code passed in, a path that cannot be examined does not throw; it clears the
    // preview as a folder does.
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) {
        FreePicture();
        ClearDocument();
    } else if (path.find(".cus", 1) == std::string::npos) {
        // The document has to be emptied here, since Paint prefers it to the picture.
        ClearDocument();
        FreePicture();
        m_picture = platform::LoadImageFile(path);
        if (m_picture && m_picture->IsNull())
            m_picture.reset();
        m_preview.SetPicture(m_picture ? &*m_picture : nullptr);
    } else {
        FreePicture();
        // A style that does not read previews as nothing: no message box while the cursor
        // passes it (the plain data model reads without telling).
        double version = 0;
        CAllData probe;
        // m_document is loaded only after the probe has succeeded, and a failure of either clears
        // it.
        if (!probe.Load(path.c_str(), version) || !m_document.Load(path.c_str(), version))
            ClearDocument();
    }
    Invalidate(true);
}

platform::Rect CPleqFileDlg::PreviewRect() const
{
    const platform::Window* frame = GetDlgItem(IDC_FILE_PREVIEW);
    if (!frame)
        return {};
    platform::Rect r = frame->GetWindowRect();
    // Rectangles are relative to the parent window, so the corners of the windows in between are
    // added: a frame at 10 in a panel at 200 lands at 210.
    for (const platform::Window* p = frame->GetParent(); p && p != this; p = p->GetParent()) {
        const platform::Rect pr = p->GetWindowRect();
        r.Offset(pr.left, pr.top);
    }
    return r;
}

void CPleqFileDlg::OnPaint(platform::DC& dc)
{
    // The base class paints first so that the preview ends up on top.
    platform::FileDialog::OnPaint(dc);
    const platform::Rect r = PreviewRect();
    if (!r.IsEmpty())
        m_preview.Paint(dc, r);
}
