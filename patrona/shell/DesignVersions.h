#pragma once
// The versions a design file stores: the Stored versions command (602), the program's
// versions dialog (a stored version opened as the design, a version's comment edited)
// and its comment dialog (the whole design written as a version's copy). A new version
// is stored at a save while the history's "automatic save" box is ticked.
//
// Opening a stored version replaces the design but keeps the history and the design
// path; while it stands, the main window's title names the version's date and time.

#include <string>

#include "misc/VersionDlg.h"

constexpr int MsgStoredVersionTitle = 60434;

class CDesignVersionsDlg : public CVersionsDlg {
public:
    CDesignVersionsDlg(CVersionsData* history, platform::Window* parent);

    // Asks to save unsaved changes first (Cancel keeps the design and the dialog). 1 when
    // the version was opened or nothing was opened; 0 when the version did not read back.
    int OpenFile(int index) override;
    // 1 when the version's comment was changed.
    int ViewComments(int index) override;
};

class CDesignCommentDlg : public CCommentDlg {
public:
    CDesignCommentDlg(CVersionsData* history, CVersionDetail* version, platform::Window* parent);
    CDesignCommentDlg(CVersionsData* history, platform::Window* parent);

    // The whole design without its summary, versions and preview.
    void SaveFileCopy(FILE* file) override;
};

// Command 602: the versions dialog over the design's history; a change in it marks the
// design modified.
void OnStoredVersions();
bool CanShowStoredVersions();

// Before a save: when the history asks for a version at every save, the comment dialog
// stores one (with a copy of the design when asked for). False when the user cancelled
// it: the save does not go on.
bool StoreVersionBeforeSave();

// What the title adds while a stored version is open: message 60434 and the version's
// date and time; empty otherwise.
std::string StoredVersionTitle();

void RegisterVersionCommands();
