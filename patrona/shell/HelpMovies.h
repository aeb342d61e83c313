#pragma once
// The help movies of the drawing tools: short ScreenCam recordings (*.scm) that the
// outside player scplayer.exe plays. A fixed table binds tool keywords to movie files;
// each tool command points the current selection, HelpMovies(), at its keyword, and the
// main window's command 568 lists the selection's movies for playing.

#include <cstdint>
#include <string>
#include <vector>

#include "lumdialogs/LumDialog.h"

constexpr int HelpMoviesCommand = 568;

// One row of the table: the tool keyword (compared with case), the string id of the
// movie's title in the list and the movie's file name without a folder.
struct CHelpMovieRow {
    const char* keyword;
    int titleId;
    const char* file;
};
constexpr int HelpMovieCount = 38;
extern const CHelpMovieRow HelpMovieTable[HelpMovieCount];

// What the list dialog plays through: the movie at a position of the list.
class CHelpMoviePlayer {
public:
    virtual ~CHelpMoviePlayer() = default;
    virtual void PlayMovie(int position) = 0;
};

// The movies of the tool chosen last: table indices in table order.
class CHelpMovieList : public CHelpMoviePlayer {
public:
    int GetCount() const { return int(m_indices.size()); }
    int GetAt(int position) const { return m_indices[size_t(position)]; }
    void Add(int tableIndex) { m_indices.push_back(uint16_t(tableIndex)); }
    void RemoveAll() { m_indices.clear(); }

    int HasMovies() const { return m_indices.empty() ? 0 : 1; }
    // The list dialog over the board, when there is something to list.
    void ShowMovieList();
    // Finds the movie file (asking for its folder when it is missing) and starts the
    // player on it; positions outside the list do nothing.
    void PlayMovie(int position) override;

private:
    std::vector<uint16_t> m_indices;
};

// The selection of the tool chosen last; the program's reset empties it.
CHelpMovieList& HelpMovies();

// Empties the list and adds every row of the keyword.
void FindHelpMovies(CHelpMovieList& list, const std::string& keyword);

// velmora.ini in the main settings section's manner: section, key, text.
std::string ReadSettingString(const std::string& section, const std::string& key,
                              const std::string& defaultText = "");
void WriteSettingString(const std::string& section, const std::string& key, const std::string& text);

// The full path of a movie file in a folder as "ScreenCam Dir" holds it: exactly one
// separator between the two (a folder ending in '\' or '/' gets none added).
std::string HelpMoviePath(const std::string& folder, const std::string& file);
// The player's argument list for a movie path. The player starts without a shell, so the
// path is one argument whatever it holds: it needs no quotes.
std::vector<std::string> HelpMoviePlayerArguments(const std::string& path);

// The list of titles (template 449): Play (1391) or a double click plays the selected
// title; the dialog stays open until OK.
class CHelpMovieListDlg : public CLumDialog {
public:
    static constexpr int TemplateId = 449, ListControl = 1171, PlayButton = 1391;

    CHelpMovieListDlg(platform::Window* parent, std::vector<std::string> titles, CHelpMoviePlayer& player);

    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;

private:
    void PlaySelected();

    std::vector<std::string> m_titles;
    CHelpMoviePlayer& m_player;
};

// Command 568 and the tools' calls into the selection.
void RegisterHelpMovieCommands();
void ResetHelpMovies();
