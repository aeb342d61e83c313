/*
 * Runs a dialog that keeps a list of movie names from one folder, plays the selected ones in an
 * external player and exchanges lists with batch files. The list control itself holds the names,
 * while m_movieFolder holds the folder they share. Both the stored list and a batch file are one
 * string array, folder first and names after it, in ANSI on disk and UTF-8 in memory. OnInitDialog
 * creates the control before LoadList fills it, and OnCancel writes the list back on closing. A
 * failed load stays noted in m_listProblem, so that closing asks before the unread file is
 * replaced.
 */
#include "capturo/dialog/MovieListDlg.h"

#include <filesystem>
#include <system_error>

#include "capturo/list/StringArchive.h"
#include "platform/help.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "resources/capturo_res/capturo_res.h"

namespace capturo {
namespace {

constexpr const char* kBatchOpenFilter = "Open Batch Movie (*.bsc)|*.bsc";
constexpr const char* kBatchSaveFilter = "Save As Batch Movie (*.bsc)|*.bsc|";

// Dereferences the control unchecked, so it may be called only once OnInitDialog has created the
// list.
platform::Window& ListBox(const platform::Dialog& d) { return *d.GetDlgItem(IDC_MOVIE_LIST); }

}  // namespace

CMovieListDlg::CMovieListDlg(platform::Window* parent) : platform::Dialog(IDD_MOVIE_LIST, parent) {}

int CMovieListDlg::DoModal()
{
    // Held until the modal loop returns, so the string and icon lookups in OnInitDialog and in the
    // About box run while the scope is open.
    platform::ResourceScope resources(LoadCapturoRes());
    return platform::Dialog::DoModal();
}

// The help handler set in OnInitDialog captures this, so it is taken off before the object goes.
CMovieListDlg::~CMovieListDlg() { platform::SetHelpHandler(*this, nullptr); }

int CMovieListDlg::Say(const std::string& text, unsigned type)
{
    return platform::MessageBox(this, text, kProgramName, type);
}

std::string CMovieListDlg::ListFilePath() { return platform::SettingsFilePath(kListFileName); }

// The help file lies beside the running executable and shares its base name: /opt/x/capturo gives
// /opt/x/capturo.hlp. The fallback to the program directory serves when the /proc link cannot be
// read.
std::string CMovieListDlg::HelpFilePath()
{
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        self = std::filesystem::path(platform::ProgramDirectory()) / "capturo";
    return self.replace_extension(".hlp").string();
}

// Decides whether an edited name may stand; false refuses it after telling the user why. Only the
// first reason found is given. A slash or a dot name would lead out of the one movie folder, and a
// name that changes on the way to ANSI and back would be read from the list file as a different
// one.
bool CMovieListEditor::OnEndEdit(int row, const std::string& text)
{
    (void)row;
    std::string why;
    if (text.find('/') != std::string::npos || text == "." || text == "..")
        why = "a movie is named without its folder";
    else if (platform::AnsiToUtf8(platform::Utf8ToAnsi(text)) != text)
        why = "its name cannot be kept in the list";
    if (why.empty())
        return true;
    platform::MessageBox(GetParent(), "\"" + text + "\" is not taken: " + why + ".", kProgramName,
                         platform::MB_OK | platform::MB_ICONWARNING);
    return false;
}

CAboutDlg::CAboutDlg(platform::Window* parent) : platform::Dialog(IDD_ABOUTBOX, parent) {}

void CAboutDlg::OnPaint(platform::DC& dc)
{
    // The base paints first, otherwise it could cover the icon drawn below.
    platform::Dialog::OnPaint(dc);
    const platform::Window* place = GetDlgItem(IDC_ABOUT_ICON);
    const platform::Bitmap* icon = platform::FindIconResource(IDI_ABOUT);
    if (!place || !icon || icon->IsNull())
        return;
    const platform::Rect r = place->GetWindowRect();
    // Centres the icon in its placeholder: in one 40 wide, an icon of 32 starts 4 pixels in. A
    // larger icon gives a negative offset and sticks out on both sides.
    const int x = r.left + (r.Width() - icon->width) / 2, y = r.top + (r.Height() - icon->height) / 2;
    dc.DrawBitmap(*icon, platform::Rect{x, y, x + icon->width, y + icon->height});
}

bool CMovieListDlg::OnInitDialog()
{
    platform::Dialog::OnInitDialog();
    if (const std::optional<std::string> about = platform::LoadResString(IDS_ABOUTBOX);
        about && !about->empty()) {
        AppendSystemMenu(platform::menu::Sep());
        AppendSystemMenu(platform::menu::Item(IDM_ABOUTBOX, *about));
    }
    if (const platform::Bitmap* icon = platform::FindIconResource(IDR_MAINFRAME)) {
        SetIcon(icon, true);
        SetIcon(icon, false);
        // The desktop shows it for the minimised window and on its task bar.
        platform::SetProgramIcon(icon);
    }
    // Inside the frame, whose sunken edge stays the list's border.
    if (const platform::Window* place = GetDlgItem(IDC_MOVIE_LIST_PLACE)) {
        platform::Rect inside = place->GetWindowRect();
        inside.Inflate(-2, -2);
        m_list.Create(inside, this, IDC_MOVIE_LIST, platform::kStyleSort | platform::kStyleMultiSelect);
    }
    SetDlgItemText(IDC_MOVIE_CAPTION, "&Screen Cam Movies:");
    ListBox(*this).ResetContent();
    platform::SetHelpHandler(*this, [this](const platform::HelpInfo&) {
        OnHelp();
        return true;
    });
    // Comes after the control is created, because LoadList adds its names straight to it.
    LoadList();
    return true;
}

void CMovieListDlg::LoadList()
{
    const std::string path = ListFilePath();
    // symlink_status does not follow a link, so a dangling one still counts as present and its
    // failed load is reported. Only a path with nothing at it passes silently as a first run.
    if (!std::filesystem::exists(std::filesystem::symlink_status(path)))
        return;
    std::string error;
    const auto array = LoadStringArrayFile(path, &error);
    if (!array) {
        // Kept until OnCancel, which must not overwrite a file that could not be read without
        // asking.
        m_listProblem = error;
        Say("The movie list " + path + " cannot be read: " + error + ".\nThe list starts empty.",
            platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    if (array->empty())
        return;
    m_movieFolder = platform::AnsiToUtf8((*array)[0]);
    AddNames(*array);
}

void CMovieListDlg::AddNames(const std::vector<std::string>& array)
{
    platform::Window& list = ListBox(*this);
    // Entry 0 is the folder, so names start at 1; an array of three strings adds two movies. An
    // empty array adds nothing.
    for (std::size_t i = 1; i < array.size(); ++i)
        list.AddString(platform::AnsiToUtf8(array[i]));
}

std::vector<std::string> CMovieListDlg::Movies() const
{
    const platform::Window& list = ListBox(*this);
    std::vector<std::string> names;
    for (int i = 0; i < list.GetCount(); ++i)
        names.push_back(list.GetItemText(i));
    return names;
}

std::vector<std::string> CMovieListDlg::StoredArray() const
{
    // The folder goes in even when it is empty, because readers take entry 0 as the folder and
    // would otherwise lose the first movie.
    std::vector<std::string> array{platform::Utf8ToAnsi(m_movieFolder)};
    for (const std::string& name : Movies())
        array.push_back(platform::Utf8ToAnsi(name));
    return array;
}

std::string CMovieListDlg::BatchProposal() const
{
    return m_movieFolder.empty() ? "*.bsc" : m_movieFolder + "/*.bsc";
}

bool CMovieListDlg::OnCommand(int id, int code)
{
    if (code != platform::BN_CLICKED)
        return platform::Dialog::OnCommand(id, code);
    switch (id) {
    case IDC_ADD_MOVIES: OnAdd(); return true;
    case IDC_RUN: OnRun(); return true;
    case IDC_OPEN_BATCH: OnOpen(); return true;
    case IDC_SAVE_BATCH: OnSaveAs(); return true;
    case IDC_MERGE_BATCH: OnMerge(); return true;
    case IDC_NEW_LIST: OnNew(); return true;
    case IDC_MOVIE_HELP: OnHelp(); return true;
    case IDC_EDITOR_NEW: m_list.NewEntry(); return true;
    case IDC_EDITOR_DELETE: m_list.DeleteSelected(); return true;
    case IDC_EDITOR_UP: m_list.MoveSelected(-1); return true;
    case IDC_EDITOR_DOWN: m_list.MoveSelected(1); return true;
    default: return platform::Dialog::OnCommand(id, code);
    }
}

void CMovieListDlg::OnAdd()
{
    SetDlgItemText(IDC_MOVIE_CAPTION, "&Screen Cam Movie:");
    const std::string proposal = m_movieFolder.empty() ? "*.scm" : m_movieFolder + "/*.scm";
    platform::FileDialog dialog(true, "*.scm", proposal.c_str(),
                                platform::OFN_HIDEREADONLY | platform::OFN_ALLOWMULTISELECT |
                                    platform::OFN_EXPLORER,
                                "ScreenCam Files (*.scm)|*.scm|", this);
    if (dialog.DoModal() != platform::IDOK)
        return;
    platform::Window& list = ListBox(*this);
    std::string refused;
    // Each file is judged against the list as it stands by then. With an empty list, picking
    // /a/x.scm and then /b/y.scm adds x.scm, makes /a the folder and refuses y.scm.
    for (const std::string& chosen : dialog.GetPathNames()) {
        const std::filesystem::path path(chosen);
        const std::string folder = path.parent_path().string();
        const std::string name = path.filename().string();
        // The list holds the movies of one folder: another folder would move every entry.
        const bool otherFolder = list.GetCount() > 0 && folder != m_movieFolder;
        // A name the list file's code page cannot hold would come back as another name.
        const bool unkept = platform::AnsiToUtf8(platform::Utf8ToAnsi(chosen)) != chosen;
        if (otherFolder || unkept) {
            refused += "\n" + chosen + (otherFolder ? "" : " (its name cannot be kept in the list)");
            continue;
        }
        m_movieFolder = folder;
        if (!name.empty())
            list.AddString(name);
    }
    if (!refused.empty())
        Say("These movies were not added; the list holds movies of " + m_movieFolder + " only:" + refused,
            platform::MB_OK | platform::MB_ICONWARNING);
}

void CMovieListDlg::OnRun()
{
    // An open edit is settled first, so that the rows read below carry their final text.
    EndListEdit();
    // Done before the selection is looked at, so running with nothing selected just stops the
    // current player.
    if (m_player.IsRunning())
        m_player.Terminate();
    platform::Window& list = ListBox(*this);
    std::vector<std::string> movies;
    for (const int row : list.GetSelItems())
        movies.push_back(list.GetItemText(row));
    if (movies.empty())
        return;
    const std::string player = platform::GetProfileString("velmora.ini", "Capturo", "Player");
    if (player.empty()) {
        Say("No movie player is set: name it as Player in the [Capturo] section of " +
                platform::SettingsFilePath("velmora.ini") + ".",
            platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    // The player runs in the movie folder: one that is gone is said as itself, not as a
    // player that cannot be found.
    std::error_code ec;
    // The error code overload does not throw; a folder that cannot be examined counts as missing.
    // An empty folder skips the test.
    if (!m_movieFolder.empty() && !std::filesystem::is_directory(m_movieFolder, ec)) {
        Say("The movie folder " + m_movieFolder + " does not exist: its movies cannot be played.",
            platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    const bool repeat = IsDlgButtonChecked(IDC_REPEAT) != 0;
    if (!m_player.Start(PlayerArguments(player, m_movieFolder, movies, repeat), m_movieFolder))
        Say("Could not locate Scplayer.exe\n(" + player + ")", platform::MB_OK | platform::MB_ICONWARNING);
}

// Lets the user pick a batch file and reads it. A cancelled dialog and an unreadable file both
// give nullopt, the latter after a message, and callers then leave the list as it was.
std::optional<std::vector<std::string>> CMovieListDlg::ReadBatch(const char* filter)
{
    const std::string proposal = BatchProposal();
    platform::FileDialog dialog(true, "*.bsc", proposal.c_str(), platform::OFN_HIDEREADONLY, filter, this);
    if (dialog.DoModal() != platform::IDOK)
        return std::nullopt;
    const std::string path = dialog.GetPathName();
    std::string error;
    auto array = LoadStringArrayFile(path, &error);
    if (!array) {
        Say("The batch file " + path + " cannot be read: " + error + ".",
            platform::MB_OK | platform::MB_ICONWARNING);
        return std::nullopt;
    }
    // The caption takes the batch's name only while the list is still empty.
    if (ListBox(*this).GetCount() == 0)
        SetDlgItemText(IDC_MOVIE_CAPTION, "Batch Movies " + dialog.GetFileName());
    return array;
}

void CMovieListDlg::OnOpen()
{
    const auto array = ReadBatch(kBatchOpenFilter);
    if (!array)
        return;
    // Cleared only after the batch has been read, so a cancel or a failed read keeps the current
    // movies.
    ListBox(*this).ResetContent();
    AddNames(*array);
}

void CMovieListDlg::OnMerge()
{
    if (const auto array = ReadBatch(kBatchSaveFilter))
        AddNames(*array);
}

void CMovieListDlg::OnSaveAs()
{
    // StoredArray reads the rows from the control, so an open edit has to be settled before it is
    // called.
    EndListEdit();
    const std::string proposal = BatchProposal();
    platform::FileDialog dialog(false, "*.bsc", proposal.c_str(),
                                platform::OFN_HIDEREADONLY | platform::OFN_OVERWRITEPROMPT, kBatchSaveFilter,
                                this);
    if (dialog.DoModal() != platform::IDOK)
        return;
    const std::string path = dialog.GetPathName();
    std::string error;
    if (!SaveStringArrayFile(path, StoredArray(), &error))
        Say("The batch file " + path + " could not be saved: " + error + ".",
            platform::MB_OK | platform::MB_ICONWARNING);
}

// Empties the rows but keeps m_movieFolder, which still serves as the starting folder for the file
// dialogs. The next movie added may come from another folder, since OnAdd compares folders only
// when the list has rows.
void CMovieListDlg::OnNew() { ListBox(*this).ResetContent(); }

void CMovieListDlg::OnHelp()
{
    const std::string help = HelpFilePath();
    if (!platform::ShellOpen(help))
        Say("The help viewer could not open " + help + ".", platform::MB_OK | platform::MB_ICONWARNING);
}

// OK plays the selection and leaves the dialog open, as the base handler is not called; closing
// goes through OnCancel.
void CMovieListDlg::OnOK() { OnRun(); }

void CMovieListDlg::OnSysCommand(int id)
{
    // The low four bits of a system command are reserved for the system and masked off, so the
    // match needs an IDM_ABOUTBOX whose own low four bits are zero.
    if ((id & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutDlg about(this);
        about.DoModal();
    }
}

bool CMovieListDlg::DestroyWindow()
{
    // The list is a child window held as a member, so it is taken down before its parent.
    m_list.DestroyWindow();
    return platform::Dialog::DestroyWindow();
}

// Leaves no edit open: the text is committed if it is accepted and dropped if it is refused, so
// callers can go on either way.
void CMovieListDlg::EndListEdit()
{
    if (m_list.IsEditing() && !m_list.CommitEdit())
        m_list.CancelEdit();
}

// Closes the dialog and stores the list. If the list file could not be read at the start, Yes
// moves it aside first, No closes without storing, and Cancel returns to the dialog with
// m_listProblem still set, so the next close asks again.
void CMovieListDlg::OnCancel()
{
    EndListEdit();
    const std::string path = ListFilePath();
    if (!m_listProblem.empty()) {
        const std::string aside = path + ".damaged";
        const int answer = Say("The movie list " + path + " could not be read (" + m_listProblem +
                                   ").\nKeep it as " + aside + " and store this list in its place?",
                               platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION);
        if (answer == platform::IDCANCEL)
            return;
        if (answer == platform::IDNO) {
            EndDialog(platform::IDCANCEL);
            return;
        }
        std::error_code ec;
        std::filesystem::rename(path, aside, ec);
        // Without the old file moved aside, storing would overwrite it, so the dialog closes with
        // nothing written.
        if (ec) {
            Say("The movie list " + path + " could not be kept as " + aside + ": " + ec.message() +
                    ".\nIt is left as it is and this list is not stored.",
                platform::MB_OK | platform::MB_ICONWARNING);
            EndDialog(platform::IDCANCEL);
            return;
        }
        m_listProblem.clear();
    }
    // Repeats the save for as long as the user answers Retry. Success and Cancel both leave the
    // loop and close the dialog.
    for (;;) {
        std::string error;
        if (SaveStringArrayFile(path, StoredArray(), &error))
            break;
        if (Say("The movie list could not be stored in " + path + ": " + error +
                    ".\nRetry, or Cancel to close without storing it.",
                platform::MB_RETRYCANCEL | platform::MB_ICONWARNING) != platform::IDRETRY)
            break;
    }
    EndDialog(platform::IDCANCEL);
}

}  // namespace capturo
