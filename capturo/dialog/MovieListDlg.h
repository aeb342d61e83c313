// The movie list dialog: the list of recorded movies of one folder, kept between runs in the
// settings folder, saved to and read from batch files, and played by the outside player.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/listeditor.h"
#include "platform/process.h"
#include "platform/ui.h"

namespace capturo {

inline constexpr const char* kProgramName = "Capturo";
inline constexpr const char* kListFileName = "VidoraList.asl";

// The list of movie names, typed in place as well as added: a name typed is a file name of
// the movie folder, which the list file's code page can hold.
class CMovieListEditor : public platform::ListEditor {
protected:
    bool OnEndEdit(int row, const std::string& text) override;
};

// The about box (template 100) with the program's icon.
class CAboutDlg : public platform::Dialog {
public:
    explicit CAboutDlg(platform::Window* parent);
    void OnPaint(platform::DC& dc) override;
};

class CMovieListDlg : public platform::Dialog {
public:
    explicit CMovieListDlg(platform::Window* parent = nullptr);
    ~CMovieListDlg() override;

    // Runs with the program's resources current: it is the program's main window.
    int DoModal() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    // Close, Escape and the close box: the list is stored, then the dialog ends.
    void OnCancel() override;
    // Enter plays, as the default button does; it never ends the dialog unsaved.
    void OnOK() override;
    // The window menu's about item (commands 16 to 31).
    void OnSysCommand(int id) override;
    bool DestroyWindow() override;

    void OnAdd();
    void OnRun();
    void OnOpen();
    void OnMerge();
    void OnSaveAs();
    void OnNew();
    void OnHelp();

    // The list file's path, and the help file's: the program's own path with ".hlp".
    static std::string ListFilePath();
    static std::string HelpFilePath();

    // The list as stored: the movie folder, then the names in list order (as the file's bytes).
    std::vector<std::string> StoredArray() const;
    // The names the list shows, in list order.
    std::vector<std::string> Movies() const;
    const std::string& MovieFolder() const { return m_movieFolder; }
    platform::Process& Player() { return m_player; }

private:
    void LoadList();
    // A name being typed into the list is taken (or, refused, dropped) before the list is used.
    void EndListEdit();
    std::optional<std::vector<std::string>> ReadBatch(const char* filter);
    void AddNames(const std::vector<std::string>& array);
    std::string BatchProposal() const;
    int Say(const std::string& text, unsigned type);

    CMovieListEditor m_list;
    std::string m_movieFolder;
    platform::Process m_player;
    // The list file could not be read at the start: it is kept aside before it is replaced.
    std::string m_listProblem;
};

}  // namespace capturo
