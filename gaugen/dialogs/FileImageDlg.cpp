/*
 * Loads a picture file into memory and draws it, scaled, inside the rectangle of a dialog control.
 * In the file dialog a change of selection reloads the picture and invalidates the window, and the
 * next paint asks ControlRectIn where the pane is and draws there. CImageControl holds either a
 * usable picture or none, so painting needs no other check of the file.
 */
#include "gaugen/dialogs/FileImageDlg.h"

#include <filesystem>

#include "lumdialogs/FilePreview.h"
#include "platform/image.h"
#include "resources/gaugen_res/gaugen_res.h"

namespace gaugen {

bool CImageControl::LoadImageFile(const std::string& path)
{
    m_picture.reset();
    // With an error code passed in, an unreadable path counts as "no regular file" instead of
    // throwing.
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec))
        return false;
    m_picture = platform::LoadImageFile(path);
    if (m_picture && m_picture->IsNull())
        m_picture.reset();
    return m_picture.has_value();
}

void CImageControl::Paint(platform::DC& dc, const platform::Rect& frame) const
{
    if (!m_picture || frame.IsEmpty())
        return;
    const platform::Rect at = FitPreviewPicture(frame, m_picture->width, m_picture->height, 2);
    if (at.IsEmpty())
        return;
    dc.SaveDC();
    dc.IntersectClipRect(frame);
    dc.DrawBitmap(*m_picture, at);
    dc.RestoreDC();
}

platform::Rect ControlRectIn(const platform::Window& dialog, int id)
{
    const platform::Window* control = dialog.GetDlgItem(id);
    if (!control || !control->IsWindowVisible())
        return {};
    platform::Rect r = control->GetWindowRect();
    // Window rectangles are relative to the parent here, so the offsets of the parents between
    // control and dialog are added up: a control at (10, 20) in a group at (100, 50) lies at (110,
    // 70).
    for (const platform::Window* p = control->GetParent(); p && p != &dialog; p = p->GetParent()) {
        const platform::Rect pr = p->GetWindowRect();
        r.Offset(pr.left, pr.top);
    }
    return r;
}

CFileImageDlg::CFileImageDlg(bool open, const char* defaultExtension, const char* fileName,
                             unsigned long flags, const char* filter, platform::Window* parent)
    : platform::FileDialog(open, defaultExtension, fileName,
                           flags | platform::OFN_ENABLETEMPLATE | platform::OFN_HIDEREADONLY |
                               platform::OFN_OVERWRITEPROMPT,
                           filter, parent)
{
    m_ofn.templateModule = platform::GetModuleHandle("gaugen_res");
    m_ofn.childTemplate = IDD_IMAGE_PREVIEW;
}

void CFileImageDlg::OnFileNameChange()
{
    platform::FileDialog::OnFileNameChange();
    // A folder or an empty name leaves the pane empty.
    m_image.LoadImageFile(GetPathName());
    Invalidate(true);
}

void CFileImageDlg::OnPaint(platform::DC& dc)
{
    platform::FileDialog::OnPaint(dc);
    m_image.Paint(dc, ControlRectIn(*this, IDC_IMAGE_PREVIEW));
}

}  // namespace gaugen
