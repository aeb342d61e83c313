#pragma once
// The file commands: new design, open (by path, from the dialog, from the recent-file
// list), save, save as, and the program started after a save. Before anything replaces
// or closes a modified design the user is asked to save it, discard it or cancel.

#include <functional>
#include <string>
#include <vector>

#include "patrona/designfile/DesignFile.h"

namespace platform {
class Window;
}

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
// Why a design file did not open, and what a damaged one gave.
constexpr int MsgFileMissing = 61520;
constexpr int MsgFileIsFolder = 61521;
constexpr int MsgFileNoPermission = 61522;
constexpr int MsgFileNotRegular = 61523;
constexpr int MsgFileEmpty = 61524;
constexpr int MsgFileDamagedAt = 61525;
constexpr int MsgFileUnreadable = 61526;
constexpr int MsgRecoveredFirstSections = 61527;
constexpr int MsgRecoveredUpToDamage = 61528;
constexpr int MsgNothingRecovered = 61529;
constexpr int MsgSaveOverDamaged = 61530;
constexpr int MsgRecoveredSecondSections = 61531;
constexpr int MsgDamagedNotANumber = 61532;
constexpr int MsgDamagedInfinite = 61533;
constexpr int MsgDamagedBeyondLimit = 61534;
constexpr int MsgNoMadeToMeasureSave = 61535;

// When the design is modified, asks Save / Discard / Cancel (and saves on Save). True
// when the caller may go on (saved or discarded), false on Cancel or a failed save.
bool QuerySaveModified();

// A rule library with unsaved changes that replacing the design takes from the bar (the
// library the design names goes with it; an opened design may bring its own in its
// place) is asked about as when the window closes: Yes saves it, No lets it go, Cancel
// keeps the design. True when the caller may go on. With onlyTheDesigns a library the
// design does not name is left alone, as New leaves it in the bar.
bool QueryRuleLibraryBeforeReplacing(bool onlyTheDesigns);

// New design: a fresh undo history and an empty design (keeping the template piece);
// false when the user kept the modified design or rule library. File New then offers a
// rectangle piece.
bool OnNewDesign();
// Opens a design file (fromDialog only tells where the call came from); 0. A path that
// is no readable design file (missing, a folder, a pipe, unreadable, empty) is reported
// and the open design stays. A damaged file is read a second time the other way (first
// sections, or all sections when the first read took the first ones); the read that
// recovered more pieces stays, and one message names the damage's offset and what was
// recovered.
int OpenDesign(const std::string& path, int fromDialog);
// The reason of a failed open as the messages give it, without the path: the problem of
// LastDesignOpenProblem, with the offset of a damaged file.
std::string DesignOpenProblemText(DesignOpenProblem problem, long offset);
// Set while the design was read from a damaged file: Save then asks before it writes
// over that file (Yes overwrites, No saves under another name, the default; Cancel).
// Cleared by a save, New and an open that reads the whole file.
int& DesignReadDamaged();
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
// Where the style database's library is looked for: libFitora.so in the program folder, or
// the path set here.
struct CStyleDatabaseBinding {
    std::string library;
};
CStyleDatabaseBinding& StyleDatabaseBinding();
// Binds the library's GetMultiDimSet into the hook, its window over parent; the hook stays
// empty when the library or its entry is missing.
void InstallStyleDatabase(platform::Window* parent);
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
// Writes the design to path (first storing a version when the design's history asks
// for one at every save; 0 when that was cancelled), rebuilds the automatic picture,
// updates title, recent list and modified flag; runs the after-save program. 1 when
// written; a made-to-measure name (.cus) is refused with a message and nothing written.
int SaveDesignTo(const std::string& path);

// The after-save program: settings RunExeAfterSave and ExeAfterSave. The command line
// is split into the program and its arguments (double quotes group); the saved path is
// the last argument, passed as it is. The argument list, empty when nothing runs.
std::vector<std::string> AfterSaveArguments(const std::string& savedPath);
void RunProgramAfterSave(const std::string& savedPath);

// The recent-file list (four entries, newest first), kept in velmora.ini. Paths are kept
// absolute and normalised, so one file has one entry however it was named.
const std::vector<std::string>& RecentFiles();
void AddToRecentFiles(const std::string& path);
void LoadRecentFiles();

// The folder of the design being worked on: that of its file, else the design folder of
// velmora.ini ([ExtPath] dsn, the last folder a design was chosen in); empty without
// either. The program's file boxes start there.
std::string DesignFolder();

// A piece count that a freshly opened file did not exceed gets message 60425, with
// 60426 on a line of its own when its piece records came from a newer version.
void ReportEmptyOpen(int templateCount);

// Binds the file commands to the shell's command dispatch.
void RegisterFileCommands();
void ResetFileCommands();
