#pragma once
// The file commands: new design, open (by path, from the dialog, from the recent-file
// list), save, save as, and the program started after a save. Before anything replaces
// or closes a modified design the user is asked to save it, discard it or cancel.

#include <functional>
#include <string>
#include <vector>

enum FileCommandId {
    FileCmdNew = 8202,
    FileCmdOpen = 8203,
    FileCmdSave = 8204,
    FileCmdSaveAs = 8205,
    FileCmdVersions = 602,
    FileCmdOpenFirstSections = 779,
    FileCmdStyleDatabase = 780,
    FileCmdRecentFirst = 57616,
    FileCmdRecentLast = 57619,
    FileCmdExit = 57665,
};

constexpr int MsgOpenFailed = 4365;
constexpr int MsgOpenDamaged = 28689;
constexpr int MsgEmptyOpen = 60425;
constexpr int MsgNewerVersion = 60426;
constexpr int MsgBackupOpened = 60569;
constexpr int MsgFirstSectionsRead = 60575;
constexpr int MsgFirstSectionsTitle = 61405;
constexpr int MsgOverwriteDesign = 60312;
constexpr int MsgSaveChanges = 61442;
constexpr int MsgAfterSaveFailed = 61443;

// When the design is modified, asks Save / Discard / Cancel (and saves on Save). True
// when the caller may go on (saved or discarded), false on Cancel or a failed save.
bool QuerySaveModified();

// New design: a fresh undo history and an empty design (keeping the template piece).
void OnNewDesign();
// Opens a design file (fromDialog only tells where the call came from); 0.
int OpenDesign(const std::string& path, int fromDialog);
// The Open command: asks for a file, then opens it; false when cancelled.
bool OnOpenDesign(bool firstSections = false);
// A shared-model document file converted into pieces of the design (one undo step); a
// failure is reported. 1 when converted.
int ImportSharedModelFile(const std::string& path, int size);
// The style database's selection window, bound when the database library is present:
// fills the paths of the chosen style files; nonzero when the user confirmed a choice.
struct CStyleDatabaseHooks {
    std::function<int(std::vector<std::string>& paths)> GetMultiDimSet;
};
CStyleDatabaseHooks& StyleDatabaseHooks();
// Command 780: the first style file chosen in the style database converted into pieces
// (as Open does with a made-to-measure file, but without a message when it does not
// load); without the database a message says that its selection is not available. 1
// when a style was converted.
int OnStyleDatabaseSelect();
// Recent file entry (id - 57616).
int OnOpenRecentFile(int id);
// Save to the current path (Save As for an untitled design); 1 when written.
int OnSaveDesign();
// Asks for a name and saves under it; 1 when written.
int OnSaveDesignAs();
// Writes the design to path, rebuilds the automatic picture, updates title, recent list
// and modified flag; runs the after-save program. 1 when written.
int SaveDesignTo(const std::string& path);

// The after-save program: settings RunExeAfterSave and ExeAfterSave. The command line
// is split into the program and its arguments (double quotes group); the saved path is
// the last argument, passed as it is. The argument list, empty when nothing runs.
std::vector<std::string> AfterSaveArguments(const std::string& savedPath);
void RunProgramAfterSave(const std::string& savedPath);

// The recent-file list (four entries, newest first), kept in velmora.ini.
const std::vector<std::string>& RecentFiles();
void AddToRecentFiles(const std::string& path);
void LoadRecentFiles();

// A piece count that a freshly opened file did not exceed gets message 60425, with
// 60426 on a line of its own when its piece records came from a newer version.
void ReportEmptyOpen(int templateCount);

// Binds the file commands to the shell's command dispatch.
void RegisterFileCommands();
void ResetFileCommands();
