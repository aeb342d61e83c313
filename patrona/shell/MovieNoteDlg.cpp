/*
 * Runs a modal dialog that edits a clip name and previews the clip. Each constructor fixes the
 * target and copies its present name into both the edited and the starting name. Typing and
 * browsing change only the edited name and lead to LoadMovie, which hands the clip to the video
 * object and sizes the window to it. The target is written in StoreName alone, reached from the
 * keep button or from a Yes to the question asked on cancelling.
 */
#include "patrona/shell/MovieNoteDlg.h"

#include "lumdialogs/FileSelect.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/shell/MainWindow.h"
#include "patrona/shell/ShellCommands.h"
#include "platform/paths.h"
#include "platform/resources.h"
#include "resources/patrona_res/patrona_res.h"

namespace {

constexpr int MsgKeepChangedName = 60206;
constexpr int StrMovieFilter = 60265;
constexpr long FastestSpeed = 8000;
// Above the video window: the name, its field and the browse button.
constexpr int VideoTop = 70, Margin = 10;

}  // namespace

CMovieNoteDlg::CMovieNoteDlg(CContourPoint* point, platform::Window* parent)
    : CLumDialog(TemplateId, parent, 1, LoadPatronaRes()), m_target(ContourPointTarget), m_point(point)
{
    StartWith(point ? point->GetMovieName() : std::string());
}

CMovieNoteDlg::CMovieNoteDlg(Cspecial_list* element, platform::Window* parent)
    : CLumDialog(TemplateId, parent, 1, LoadPatronaRes()), m_target(InternalElementTarget), m_element(element)
{
    StartWith(element ? element->GetMovieName() : std::string());
}

CMovieNoteDlg::CMovieNoteDlg(platform::Window* parent)
    : CLumDialog(TemplateId, parent, 1, LoadPatronaRes()), m_target(PieceTarget)
{
    // No pointer to the piece is kept: StoreName asks for the current piece again when it writes.
    const Celement* piece = GetCurrentPiece();
    StartWith(piece ? piece->GetMovieName() : std::string());
}

void CMovieNoteDlg::StartWith(const std::string& name)
{
    m_name = name;
    m_startName = name;
    // While this is 1, OnSize leaves the video alone, so sizing during creation can't load a clip
    // ahead of LoadMovie.
    m_firstLoad = 1;
}

void CMovieNoteDlg::OnMovieNote()
{
    Celement* piece = GetCurrentPiece();
    if (!piece)
        return;
    std::unique_ptr<CMovieNoteDlg> dialog;
    if (CContourPoint* point = piece->GetMarkedPointB())
        dialog = std::make_unique<CMovieNoteDlg>(point, ProgramWindows().MainWindow);
    else if (Cspecial_list* element = FindCurrentSelectedSpecial(0))
        dialog = std::make_unique<CMovieNoteDlg>(element, ProgramWindows().MainWindow);
    else
        dialog = std::make_unique<CMovieNoteDlg>(ProgramWindows().MainWindow);
    // The result isn't needed, because the dialog has already written the name to its target by
    // the time it ends.
    dialog->DoModal();
}

bool CMovieNoteDlg::OnInitDialog()
{
    const bool result = CLumDialog::OnInitDialog();
    m_toolBar.SetCommandRange(StopCommand, PlayCommand);
    m_toolBar.SetLabels(true);
    m_toolBar.Create(GetClientRect(), this, ToolBarId);
    // The order matters: LayOut places the tool bar just created and sizes the video window, whose
    // height LoadMovie then measures through FitToMovie.
    LayOut();
    LoadMovie();
    return result;
}

void CMovieNoteDlg::DoDataExchange(platform::DataExchange& dx)
{
    CLumDialog::DoDataExchange(dx);
    platform::DDX_Text(dx, NameEdit, m_name);
}

bool CMovieNoteDlg::OnCommand(int id, int code)
{
    // This range test relies on the four tool commands having consecutive numbers, with stop the
    // lowest and play the highest.
    if (id >= StopCommand && id <= PlayCommand) {
        OnToolCommand(id);
        return true;
    }
    switch (id) {
    case NameEdit:
        if (code == platform::EN_CHANGE)
            OnNameChange();
        return true;
    case BrowseButton: OnBrowse(); return true;
    case KeepButton: OnSave(); return true;
    case CancelButton: OnCancel(); return true;
    default: break;
    }
    return CLumDialog::OnCommand(id, code);
}

// The video window fills the room between the name and the tool bar.
void CMovieNoteDlg::LayOut()
{
    m_toolBar.PlaceAtBottom();
    if (platform::Window* video = GetDlgItem(VideoControl)) {
        const platform::Rect c = GetClientRect();
        const int bottom = c.bottom - CTipToolBarCtrl::ButtonHeight - 2 * Margin;
        // Keeps the video window at least one unit high in a very low dialog: a computed bottom of
        // 60 is replaced by 71.
        video->MoveWindow({Margin, VideoTop, c.right - Margin, bottom > VideoTop ? bottom : VideoTop + 1},
                          false);
    }
}

void CMovieNoteDlg::ShowFirstPicture()
{
    // Starting and stopping at once gives a still picture without running the clip; the repaint
    // then reaches OnDrawItem.
    m_video.Play();
    m_video.Stop();
    if (platform::Window* video = GetDlgItem(VideoControl))
        video->Invalidate(false);
}

void CMovieNoteDlg::LoadMovie()
{
    m_video.Stop();
    if (m_video.GetFileName() != m_name)
        m_video.SetFileName(m_name);
    if (!m_name.empty()) {
        ShowFirstPicture();
        // Cleared before FitToMovie, so that a resize made there already reloads the picture
        // through OnSize.
        m_firstLoad = 0;
    }
    FitToMovie();
}

void CMovieNoteDlg::FitToMovie()
{
    const int h = int(m_video.GetMovieHeight());
    const platform::Rect c = GetClientRect();
    const platform::Window* video = GetDlgItem(VideoControl);
    const int videoHeight = video ? video->GetClientRect().Height() : 0;
    // A clip taller than its window enlarges the dialog: clip 480, video window 200 and client
    // height 400 give 400 + 280 + 80 = 760. Otherwise a client height under the clip's plus 400
    // sets the height to the clip's plus 200, and a larger dialog stays as it is.
    if (videoHeight < h)
        MoveWindow(200, 200, 540, c.Height() + (h - videoHeight) + 80);
    else if (c.Height() < h + 400)
        MoveWindow(200, 200, 540, h + 200);
    Invalidate();
    // Goes by the clip the video object holds, and shows its picture again after the possible
    // change of size.
    if (!m_video.GetFileName().empty())
        ShowFirstPicture();
}

void CMovieNoteDlg::OnSize(int cx, int cy)
{
    CLumDialog::OnSize(cx, cy);
    LayOut();
    if (!m_name.empty() && m_firstLoad == 0) {
        m_video.SetFileName(m_name);
        ShowFirstPicture();
    }
}

void CMovieNoteDlg::OnDrawItem(platform::DrawItem& item)
{
    if (item.ctlId != VideoControl || !item.dc) {
        CLumDialog::OnDrawItem(item);
        return;
    }
    m_video.Draw(*item.dc, item.rcItem);
}

void CMovieNoteDlg::OnToolCommand(int command)
{
    m_toolBar.ReleaseButton(command);
    switch (command) {
    case StopCommand:
        m_video.SetSpeed(CVideo::NormalSpeed);
        m_video.Stop();
        break;
    case FasterCommand:
        m_video.SetOption6(false);
        // The limit is tested before doubling: 4000 becomes 8000, and the next press returns to
        // normal speed. A speed of 5000 would still become 10000.
        m_video.SetSpeed(m_video.GetSpeed() < FastestSpeed ? m_video.GetSpeed() * 2 : CVideo::NormalSpeed);
        break;
    case PauseCommand: m_video.Pause(); break;
    case PlayCommand:
        // Only the clip the window holds plays, not a name typed since.
        if (m_video.GetFileName().empty() || m_video.GetFileName() != m_name)
            break;
        // Playing drops any higher speed chosen with the faster button.
        m_video.SetSpeed(CVideo::NormalSpeed);
        m_toolBar.ReleaseButton(command);
        m_video.Play();
        m_video.HandToPlayer();
        break;
    default: return;
    }
    if (platform::Window* video = GetDlgItem(VideoControl))
        video->Invalidate(false);
}

void CMovieNoteDlg::OnBrowse()
{
    std::string path, extension = "AVI";
    const std::string filter = platform::ResText(StrMovieFilter);
    // A cancelled selection or an empty path leaves the name and the loaded clip as they were.
    if (!SelectAllFile(1, nullptr, nullptr, filter.c_str(), "*.AVI", this, path, extension) || path.empty())
        return;
    m_name = path;
    UpdateData(false);
    LoadMovie();
}

void CMovieNoteDlg::OnNameChange()
{
    // The edited name follows each change of the field, even while it matches no file; the preview
    // is reloaded only once the mapped path exists. Until then the video object keeps its former
    // clip.
    m_name = GetDlgItemText(NameEdit);
    if (!m_name.empty() && platform::FileExists(platform::MapPath(m_name))) {
        m_video.SetSpeed(CVideo::NormalSpeed);
        LoadMovie();
    }
}

void CMovieNoteDlg::StoreName()
{
    // An unchanged name returns here, so the design isn't marked as modified. A cleared field does
    // count as a change and stores an empty name.
    if (m_name == m_startName)
        return;
    Design().DocumentModified = 1;
    switch (m_target) {
    case ContourPointTarget:
        if (m_point)
            m_point->SetMovieName(m_name);
        break;
    case InternalElementTarget:
        if (m_element)
            m_element->SetMovieName(m_name);
        break;
    default:
        if (Celement* piece = GetCurrentPiece())
            piece->SetMovieName(m_name);
        break;
    }
}

void CMovieNoteDlg::OnSave()
{
    m_video.Stop();
    StoreName();
    EndDialog(platform::IDOK);
}

void CMovieNoteDlg::OnCancel()
{
    m_video.Stop();
    if (m_name == m_startName) {
        EndDialog(platform::IDCANCEL);
        return;
    }
    // Yes stores the name and ends with IDOK, No drops it, and any other answer keeps the dialog
    // open with the edited name intact, though the clip has already been stopped.
    switch (AppMessageBox(platform::ResText(MsgKeepChangedName),
                          platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION)) {
    case platform::IDYES:
        StoreName();
        EndDialog(platform::IDOK);
        break;
    case platform::IDNO: EndDialog(platform::IDCANCEL); break;
    default: break;
    }
}

void RegisterMovieNoteCommand()
{
    RegisterShellCommand(MovieNoteCommand, CMovieNoteDlg::OnMovieNote, [](platform::CommandUI& ui) {
        const CPieceArray* pieces = Design().PieceArray.get();
        // Also requires a current piece, without which OnMovieNote would return at once.
        ui.enabled = pieces && pieces->GetSize() > 0 && GetCurrentPiece() != nullptr;
    });
}
