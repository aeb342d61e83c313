#pragma once
// Movie notes (command 565, template 454): the name of a video clip kept on a contour
// point, an internal element or the current piece (its MovieName, saved with the design),
// chosen in the dialog and previewed in its video window with a small play tool bar.

#include <memory>
#include <string>

#include "lumdialogs/LumDialog.h"
#include "patrona/shell/TipToolBar.h"
#include "patrona/shell/Video.h"

class CContourPoint;
class Cspecial_list;

constexpr int MovieNoteCommand = 565;

class CMovieNoteDlg : public CLumDialog {
public:
    enum Target { ContourPointTarget = 0, InternalElementTarget = 1, PieceTarget = 2 };
    static constexpr int TemplateId = 454, NameEdit = 104, BrowseButton = 1025, KeepButton = 1390,
                         CancelButton = 1391, VideoControl = 1394, ToolBarId = 457;
    static constexpr int StopCommand = 60207, FasterCommand = 60208, PauseCommand = 60209,
                         PlayCommand = 60210;

    CMovieNoteDlg(CContourPoint* point, platform::Window* parent);
    CMovieNoteDlg(Cspecial_list* element, platform::Window* parent);
    // The current piece's note.
    explicit CMovieNoteDlg(platform::Window* parent);

    // Command 565: the dialog for the current piece's range end, else its selected internal
    // element, else the piece itself.
    static void OnMovieNote();

    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnCancel() override;
    void OnSize(int cx, int cy) override;
    void OnDrawItem(platform::DrawItem& item) override;
    void DoDataExchange(platform::DataExchange& dx) override;

    void LoadMovie();
    void FitToMovie();
    // The edited name to the target when it changed; the design is then modified.
    void StoreName();
    void OnSave();
    void OnBrowse();
    void OnNameChange();
    void OnToolCommand(int command);

    int GetTarget() const { return m_target; }
    const std::string& EditedName() const { return m_name; }
    const std::string& StartName() const { return m_startName; }
    const CVideo& Video() const { return m_video; }
    const CTipToolBarCtrl& ToolBar() const { return m_toolBar; }

private:
    void StartWith(const std::string& name);
    void ShowFirstPicture();
    void LayOut();

    int m_target = PieceTarget;
    std::string m_name;
    std::string m_startName;
    CContourPoint* m_point = nullptr;
    Cspecial_list* m_element = nullptr;
    int m_firstLoad = 1;
    CVideo m_video;
    CTipToolBarCtrl m_toolBar;
};

void RegisterMovieNoteCommand();
