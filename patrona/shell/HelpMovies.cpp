/*
 * Keeps the list of movies that belong to a tool keyword and plays the one the user picks in an
 * outside player. A tool hook refills the shared list with indices into the fixed table, and the
 * menu command turns those indices into titles for a modal dialog. The dialog hands back only a
 * position, which the list resolves through its index to a file name, then to a path in the
 * remembered folder. A movie that cannot be opened there is asked for, and the folder of the
 * chosen file is remembered for the next time.
 */
#include "patrona/shell/HelpMovies.h"

#include <fstream>

#include "patrona/canvas/Board.h"
#include "patrona/canvas/ToolCommands.h"
#include "patrona/grading/GradeProportional.h"
#include "patrona/shell/MainWindow.h"
#include "patrona/shell/ShellCommands.h"
#include "platform/messagebox.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/profile.h"
#include "platform/resources.h"
#include "resources/patrona_res/patrona_res.h"
#include "patrona/canvas/ViewTransform.h"
#include "platform/StateReset.h"

// Row order is the order in which movies are listed, and the selection stores row numbers. Several
// rows may share a keyword, as the four "Dart" rows do, and two may even share a title id, so a
// movie is identified by its row and not by its title. The count in the header must match the
// rows: a row left without an initializer would have a null keyword, which the search cannot
// compare.
const CHelpMovieRow HelpMovieTable[HelpMovieCount] = {
    {"Dart", 60266, "Dart1.scm"},
    {"Dart", 60267, "Dart2.scm"},
    {"Dart", 60268, "Dart3.scm"},
    {"Dart", 60269, "Dart4.scm"},
    {"Add Pleat", 60270, "Pleat1.scm"},
    {"Add Pleat", 60277, "Pleat2.scm"},
    {"Fullness", 60271, "Full1.scm"},
    {"Move Proportional", 60272, "Prop1.scm"},
    {"Move Parallel", 60273, "Para1.scm"},
    {"Fold Out", 60274, "FoldOut1.scm"},
    {"Grade Proportionally", 60376, "GrProp1.scm"},
    {"Flip Along", 60275, "FlipOut1.scm"},
    {"Rotate Segment", 60276, "Rot1.scm"},
    {"Add Point", 60278, "AddPt1.scm"},
    {"Dimension", 60283, "Dim1.scm"},
    {"Add Point on Segment", 60279, "AddPtOn1.scm"},
    {"Scissors", 60280, "Scissor1.scm"},
    {"Cut", 60281, "Cut1.scm"},
    {"Delete", 60282, "Delete1.scm"},
    {"Add Button", 60284, "Button1.scm"},
    {"Add Circle", 60285, "Circle1.scm"},
    {"Add Line", 60286, "Line1.scm"},
    {"Join", 60287, "Join1.scm"},
    {"Move Point", 60288, "MovePt1.scm"},
    {"Move Piece", 60289, "MovePc1.scm"},
    {"Move Internal", 60290, "MoveIn1.scm"},
    {"Select", 60291, "Select1.scm"},
    {"Add Seam", 60292, "Seam1.scm"},
    {"Add Text", 60293, "Text1.scm"},
    {"Zoom In", 60294, "Zoom1.scm"},
    {"Draft", 60295, "Draft1.scm"},
    {"Draft", 60296, "Draft2.scm"},
    {"Trace Pieces", 60297, "TraceP1.scm"},
    {"Trace Segments", 60298, "TraceS1.scm"},
    {"Graded Nest", 60346, "GraNest1.scm"},
    {"Quorra", 60299, "mtmGrade.scm"},
    {"Quorra", 60299, "mtm2.scm"},
    {"Add Notch", 28727, "notch1.scm"},
};

// Created on the first call and kept until the program ends. The menu command, the tool hooks and
// the reset all work on this one object.
CHelpMovieList& HelpMovies()
{
    static CHelpMovieList movies;
    return movies;
}

namespace {

constexpr const char* MovieFolderKey = "ScreenCam Dir";
constexpr const char* PlayerName = "scplayer.exe";
constexpr int MsgMovieMissing = 61433, MsgMovieMissingCaption = 61434;
constexpr int MsgPlayerMissing = 61435, MsgPlayerMissingCaption = 61436;

// The fallback is used only when the resource does not exist; a resource that exists but is empty
// is returned as it is.
std::string ResOr(int id, const char* fallback)
{
    const std::optional<std::string> text = platform::LoadResString(id);
    return text ? *text : std::string(fallback);
}

// Tests by opening the file for reading, so a file that exists but may not be read counts as
// missing too. The stream closes itself on return.
bool Readable(const std::string& path)
{
    std::ifstream in(platform::MapPath(path), std::ios::binary);
    return in.is_open();
}

// Asks for the movie's folder; the chosen file's path, or empty when the user declines.
std::string LocateMovie(const std::string& file)
{
    const std::string text = ResOr(MsgMovieMissing, "ScreenCam Movie directory could not be found.\n"
                                                    "Do you wish to locate the *.scm movie directory?");
    const std::string caption = ResOr(MsgMovieMissingCaption, "ScreenCam movie not found");
    if (platform::ShowMessage(text, caption, platform::MB_YESNO | platform::MB_ICONQUESTION) !=
        platform::IDYES)
        return {};
    // The wanted file name is only proposed. Whatever file the user confirms is the one returned
    // and played, even if its name differs.
    platform::FileDialog dialog(true, "*.scm", file.c_str(),
                                platform::OFN_HIDEREADONLY | platform::OFN_OVERWRITEPROMPT,
                                "ScreenCam Files (*.scm)|*.scm", nullptr);
    if (dialog.DoModal() != platform::IDOK)
        return {};
    const std::string path = dialog.GetPathName();
    if (path.empty())
        return {};
    // Only drive and directory are stored, so the other movies in that folder are found later
    // without asking again.
    const platform::PathParts parts = platform::SplitPath(path);
    WriteSettingString(AppTitle(), MovieFolderKey, parts.drive + parts.dir);
    return path;
}

}  // namespace

std::string ReadSettingString(const std::string& section, const std::string& key,
                              const std::string& defaultText)
{
    return platform::GetProfileString(platform::kVelmoraIni, section, key, defaultText);
}

void WriteSettingString(const std::string& section, const std::string& key, const std::string& text)
{
    platform::WriteProfileString(platform::kVelmoraIni, section, key, text);
}

void FindHelpMovies(CHelpMovieList& list, const std::string& keyword)
{
    // The list is emptied first, so a keyword that matches no row leaves it empty and the menu
    // command disabled. "Draft" leaves two entries, for Draft1.scm and Draft2.scm.
    list.RemoveAll();
    for (int i = 0; i < HelpMovieCount; ++i)
        if (keyword == HelpMovieTable[i].keyword)
            list.Add(i);
}

std::string HelpMoviePath(const std::string& folder, const std::string& file)
{
    std::string path = folder;
    // The empty test has to come before back(), which needs at least one character. "C:\movies"
    // and "Dart1.scm" give "C:\movies\Dart1.scm"; an empty folder gives the bare file name.
    if (!path.empty() && path.back() != '\\' && path.back() != '/')
        path += '\\';
    return path + file;
}

std::vector<std::string> HelpMoviePlayerArguments(const std::string& path)
{
    // The path goes through the same MapPath as in the readability test, so the player is given
    // the file that was tested.
    return {platform::LocateProgram(PlayerName), "/S", "/C", platform::FileArgument(platform::MapPath(path))};
}

void CHelpMovieList::ShowMovieList()
{
    if (m_indices.empty())
        return;
    std::vector<std::string> titles;
    titles.reserve(m_indices.size());
    // Titles are collected in the order of the indices, so title n belongs to index n. PlayMovie
    // relies on this, and the list control must therefore keep the order in which the titles are
    // added.
    for (uint16_t index : m_indices)
        titles.push_back(platform::ResText(HelpMovieTable[index].titleId));
    // The dialog owns its titles but plays through this list, so the selection must not be
    // refilled while the dialog is open, or positions would no longer fit the titles shown.
    CHelpMovieListDlg dialog(BoardViewState().BoardWindow, std::move(titles), *this);
    dialog.DoModal();
}

void CHelpMovieList::PlayMovie(int position)
{
    // This also catches the -1 that the dialog passes when it has no list control; GetAt does no
    // range check of its own.
    if (position < 0 || position >= GetCount())
        return;
    const std::string file = HelpMovieTable[GetAt(position)].file;
    // With no folder stored yet, the setting reads as empty and the bare file name is tried first.
    std::string path = HelpMoviePath(ReadSettingString(AppTitle(), MovieFolderKey), file);
    if (!Readable(path)) {
        path = LocateMovie(file);
        if (path.empty())
            return;
    }
    // The program neither waits for the player nor keeps track of it.
    if (platform::SpawnDetached(HelpMoviePlayerArguments(path)) < 0) {
        const std::string text =
            ResOr(MsgPlayerMissing, "SCPlayer.exe was not found.\nPleace copy it to the Corvena directory");
        platform::ShowMessage(text, ResOr(MsgPlayerMissingCaption, "SCPlayer.exe not found"),
                              platform::MB_OK | platform::MB_ICONEXCLAMATION | platform::MB_TASKMODAL);
    }
}

// The titles are moved in, while the player is held by reference and so has to outlive the dialog.
CHelpMovieListDlg::CHelpMovieListDlg(platform::Window* parent, std::vector<std::string> titles,
                                     CHelpMoviePlayer& player)
    : CLumDialog(TemplateId, parent, 0, LoadPatronaRes()), m_titles(std::move(titles)), m_player(player)
{}

bool CHelpMovieListDlg::OnInitDialog()
{
    const bool result = CLumDialog::OnInitDialog();
    if (platform::Window* list = GetDlgItem(ListControl)) {
        for (const std::string& title : m_titles)
            list->AddString(title);
        // The first title is preselected, so Play works without a click in the list.
        if (!m_titles.empty())
            list->SetCurSel(0);
    }
    return result;
}

bool CHelpMovieListDlg::OnCommand(int id, int code)
{
    if ((id == PlayButton && code == platform::BN_CLICKED) ||
        (id == ListControl && code == platform::LBN_DBLCLK)) {
        PlaySelected();
        return true;
    }
    return CLumDialog::OnCommand(id, code);
}

void CHelpMovieListDlg::PlaySelected()
{
    const platform::Window* list = GetDlgItem(ListControl);
    // The row number is passed on unchecked, because the range test is left to the player.
    m_player.PlayMovie(list ? list->GetCurSel() : -1);
}

void RegisterHelpMovieCommands()
{
    // The second function enables the menu entry only while the selection holds a movie, so it
    // follows the tool chosen last.
    RegisterShellCommand(
        HelpMoviesCommand, [] { HelpMovies().ShowMovieList(); },
        [](platform::CommandUI& ui) { ui.enabled = HelpMovies().HasMovies() == 1; });
    // Both hooks refill the same shared list, so the later call replaces what the earlier one
    // found. They only prepare the selection and open no dialog.
    ToolCommandHooks().FindHelpMovies = [](const std::string& keyword) {
        FindHelpMovies(HelpMovies(), keyword);
    };
    GradeProportionalHooks().OfferHelpMovies = [](const std::string& keyword) {
        FindHelpMovies(HelpMovies(), keyword);
    };
}

// Only the selection is cleared; the registered command and the two hooks stay in place.
void ResetHelpMovies() { HelpMovies().RemoveAll(); }
VELMORA_STATE_RESET(Shell, ResetHelpMovies);
