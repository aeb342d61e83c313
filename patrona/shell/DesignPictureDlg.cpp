/*
 * Edits a working copy of the design's picture and of its automatic switch. The constructor
 * decodes the stored bytes and OnBrowse swaps in a picture file; after either, PrepareSave encodes
 * the decoded picture again. Drawing uses the decoded form and OnOK stores the encoded one, so the
 * two have to be replaced together. Leaving by any way other than OnOK drops the working copy with
 * the dialog.
 */
#include "patrona/shell/DesignPictureDlg.h"

#include <cmath>

#include "lumdialogs/FileSelect.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/shell/MainWindow.h"
#include "patrona/shell/ShellCommands.h"
#include "platform/image.h"
#include "resources/patrona_res/patrona_res.h"

CDesignPictureDlg::CDesignPictureDlg(platform::Window* parent)
    : CLumDialog(TemplateId, parent, 1, LoadPatronaRes()), m_automatic(DesignRecords().DesignPictureAutomatic)
{
    const std::vector<unsigned char>& bytes = DesignRecords().DesignPicture;
    if (!bytes.empty())
        m_picture = platform::LoadImageMemory(bytes);
    PrepareSave();
}

CDesignPictureDlg::~CDesignPictureDlg() { ReleasePicture(); }

bool CDesignPictureDlg::OnInitDialog()
{
    const bool result = CLumDialog::OnInitDialog();
    CheckDlgButton(AutomaticBox, m_automatic ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    EnableBrowse();
    OnCommandId(AutomaticBox, [this] { OnAutomatic(); });
    OnCommandId(BrowseButton, [this] { OnBrowse(); });
    return result;
}

void CDesignPictureDlg::EnableBrowse()
{
    if (platform::Window* browse = GetDlgItem(BrowseButton))
        browse->EnableWindow(m_automatic == 0);
}

void CDesignPictureDlg::OnAutomatic()
{
    // The member decides and the box is set from it, not read back, so both must be changed here
    // together.
    m_automatic = m_automatic ? 0 : 1;
    CheckDlgButton(AutomaticBox, m_automatic ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    m_changed = true;
    EnableBrowse();
}

void CDesignPictureDlg::OnBrowse()
{
    std::string path;
    // Cancelling the file choice returns before the present picture is released.
    if (!SelectBitmap(nullptr, nullptr, this, path) || path.empty())
        return;
    ReleasePicture();
    m_path = path;
    m_picture = platform::LoadImageFile(path);
    m_changed = m_picture.has_value();
    PrepareSave();
    if (platform::Window* picture = GetDlgItem(PictureControl))
        picture->Invalidate(false);
}

void CDesignPictureDlg::PrepareSave()
{
    // Left empty when there is no picture or the encoding fails; OnOK takes that as nothing to
    // store.
    m_saved.clear();
    if (!m_picture || m_picture->width <= 0 || m_picture->height <= 0)
        return;
    if (auto png = platform::EncodePngImage(*m_picture))
        m_saved.assign(png->begin(), png->end());
}

void CDesignPictureDlg::ReleasePicture()
{
    m_picture.reset();
    m_saved.clear();
}

void CDesignPictureDlg::DoDataExchange(platform::DataExchange& dx)
{
    CLumDialog::DoDataExchange(dx);
    if (platform::Window* picture = GetDlgItem(PictureControl))
        picture->Invalidate(false);
}

platform::Rect FitPictureRect(int pictureWidth, int pictureHeight, const platform::Rect& control)
{
    const int w = control.Width(), h = control.Height();
    // Keeps the divisions below away from zero.
    if (pictureWidth <= 0 || pictureHeight <= 0)
        return control;
    const double byWidth = double(w) / pictureWidth, byHeight = double(h) / pictureHeight;
    // The smaller factor makes both sides fit: 400 x 200 in a 100 x 100 control gives 0.25 and
    // 0.5, so the picture is drawn 100 x 50 with 25 pixels above it.
    const double scale = byHeight > byWidth ? byWidth : byHeight;
    const int sw = int(std::ceil(pictureWidth * scale)), sh = int(std::ceil(pictureHeight * scale));
    const int left = control.left + (w - sw) / 2, top = control.top + (h - sh) / 2;
    return {left, top, left + sw, top + sh};
}

void CDesignPictureDlg::OnDrawItem(platform::DrawItem& item)
{
    if (item.ctlId != PictureControl || !item.dc)
        return;
    // Both sizes are 0 without a picture, so this also guards the dereference of m_picture below.
    if (PictureWidth() == 0 || PictureHeight() == 0) {
        CLumDialog::OnDrawItem(item);
        return;
    }
    item.dc->DrawBitmap(*m_picture, FitPictureRect(PictureWidth(), PictureHeight(), item.rcItem));
}

void CDesignPictureDlg::OnOK()
{
    if (m_changed) {
        CDesignRecords& r = DesignRecords();
        r.DesignPictureAutomatic = m_automatic;
        Design().DocumentModified = 1;
        // In automatic mode the stored picture stays as it is, and a failed encoding does not
        // replace it with empty bytes. The copy must come before ReleasePicture, which clears
        // m_saved.
        if (m_picture && !m_saved.empty() && m_automatic == 0)
            r.DesignPicture = m_saved;
        ReleasePicture();
    }
    CLumDialog::OnOK();
}

void OnDesignPicture()
{
    CDesignPictureDlg dialog(ProgramWindows().MainWindow);
    dialog.DoModal();
    // OK may have marked the design as modified, so the command states are refreshed after the
    // dialog.
    if (ProgramWindows().MainWindow)
        ProgramWindows().MainWindow->UpdateCommandUI();
}

void RegisterDesignPictureCommand()
{
    RegisterShellCommand(DesignPictureCommand, OnDesignPicture, [](platform::CommandUI& ui) {
        ui.enabled = Design().PieceArray && Design().PieceArray->GetSize() > 0;
    });
}
