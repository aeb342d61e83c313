// The picture file dialog: an open dialog whose pane beside the file list draws the picture
// file under the selection, and the picture of a measure drawn into a frame of a dialog.
#pragma once
#include <optional>
#include <string>

#include "platform/resources.h"
#include "platform/ui.h"

namespace gaugen {

// A picture drawn into a frame control of a dialog, scaled to fit and centred; nothing
// while it holds none.
class CImageControl {
public:
    // Loads the picture of a file, replacing the last one; false (and no picture) when the
    // file is missing or is no picture the decoders read.
    bool LoadImageFile(const std::string& path);
    void Clear() { m_picture.reset(); }
    bool HasPicture() const { return m_picture.has_value(); }
    // Draws into the frame at `frame` (dialog client coordinates).
    void Paint(platform::DC& dc, const platform::Rect& frame) const;

private:
    std::optional<platform::Bitmap> m_picture;
};

// The frame control's rectangle in its dialog's client area (empty when it is missing or
// hidden).
platform::Rect ControlRectIn(const platform::Window& dialog, int id);

class CFileImageDlg : public platform::FileDialog {
public:
    CFileImageDlg(bool open, const char* defaultExtension, const char* fileName, unsigned long flags,
                  const char* filter, platform::Window* parent);

    void OnFileNameChange() override;
    void OnPaint(platform::DC& dc) override;
    const CImageControl& Preview() const { return m_image; }

private:
    CImageControl m_image;
};

}  // namespace gaugen
