#pragma once
// The file dialog of the made-to-measure programs with a preview below its file list:
// the pieces of the made-to-measure file (.cus) under the cursor, or the picture file
// under it, in a sunken frame.
#include <optional>
#include <string>

#include "platform/ui.h"
#include "renderix/devices/WorldDC.h"
#include "renderix/drawables/DrawDocument.h"

// Paints a document's pieces, or else a picture, into a rectangle of a window.
class CFileDlgPic {
public:
    explicit CFileDlgPic(CDrawDocument* document);
    CFileDlgPic(const CFileDlgPic&) = delete;
    CFileDlgPic& operator=(const CFileDlgPic&) = delete;

    void SetPicture(const platform::Bitmap* picture) { m_picture = picture; }
    // The frame, then the document when it holds a piece, else the picture.
    void Paint(platform::DC& dc, const platform::Rect& client);
    CQRWorldDC& World() { return m_world; }

private:
    CQRWorldDC m_world;
    int m_flag = 1;
    CDrawDocument* m_document;
    const platform::Bitmap* m_picture = nullptr;
};

class CPleqFileDlg : public platform::FileDialog {
public:
    CPleqFileDlg(bool open, const char* defaultExtension, const char* fileName, unsigned long flags,
                 const char* filter, platform::Window* parent);

    void OnFileNameChange() override;
    void OnPaint(platform::DC& dc) override;

    CDrawDocument& PreviewDocument() { return m_document; }
    bool HasPicture() const { return m_picture.has_value(); }
    // The preview frame in this dialog's client area; empty before the window is made.
    platform::Rect PreviewRect() const;

private:
    void FreePicture();
    void ClearDocument();

    CDrawDocument m_document;
    CFileDlgPic m_preview;
    std::optional<platform::Bitmap> m_picture;
};

// A document holds a piece to draw.
int PreviewDocumentIsValid(CAllData& document);
