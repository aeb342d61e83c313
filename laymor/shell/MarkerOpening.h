// Opening and merging marker files, the marker file dialogs, saving under the current or
// a new name, and the questions before a save: the incomplete solution and the job-log
// line. The framework's New and Open reach the marker through the three entries at the end.
#pragma once

#include <string>

#include "platform/recentfiles.h"
#include "platform/ui.h"

namespace laymor {

// Opens (replace 1: the current marker is dropped first) or merges (replace 0: after the
// used length plus the piece gap, or above the used width with "MergeVertical") a marker
// file. 1 on success; a failed open leaves an empty marker, a failed merge the marker as
// it was. Afterwards the marker is unmodified.
int OpenMarkerFile(platform::Window* owner, const std::string& path, int replace);

// The warnings about the style files the marker was made from: missing files (10128) and
// files changed more than 60 seconds after they were loaded (10129), each distinct one
// once, separated by a blank line. Empty when all is well. Styles from the clipboard
// ("*..." or "CLP_DSN") are never checked.
std::string StyleFileWarnings();

// The marker file dialog: open (with load: opened, current doubling as the replace
// switch, else merged) or save (the name must be writable). 1 on success; the chosen
// name is copied out when asked.
int MarkerFileDialog(platform::Window* owner, int open, int current, std::string* out, int load);

// 1 when the file can be created or appended to (a file made by the test is removed
// again); otherwise message 10075 "File unwritable: %s" (with an owner) and 0.
int CheckFileWritable(platform::Window* owner, const std::string& path);

// Before a save: the incomplete-solution warning, then the question whether the job log
// gets a line (during a batch the answer is the job-log switch), then, when the version
// history keeps a version of every save, its comment (Cancel there: no log line). IDYES,
// IDNO or IDCANCEL.
// The line itself is written by the save once the marker file is written
// (WriteJobLogLine), never for a failed save.
int AskWriteJobLog();
// False when the log could not be written; given problem, without a box and with the
// log's path and why there.
bool WriteJobLogLine(const std::string& markerPath, std::string* problem = nullptr);
// After a good save: the program of the Log Files preferences ("PostSave", when
// "PostSaveRun" is on) started with the marker file as its one argument, never through a
// shell.
void RunPostSaveProgram(const std::string& markerPath);
// String 10053 when the marker is not complete (OK/Cancel); 1 to go on.
int WarnIncompleteSolution(platform::Window* owner);

// Save (13 after its overlap question): the marker written to its current file, Save As
// for an untitled marker; Save As (14): a name asked, the questions, the marker written,
// and only then the name current and the log line written. True when saved.
bool SaveMarkerCommand(platform::Window* owner);
bool SaveMarkerAsCommand(platform::Window* owner);

// The framework's File Open (asks a name only; a modified marker is asked about first),
// its document load, and File New.
int ChooseMarkerToOpen(std::string* out);
int OpenMarkerDocument(const std::string& name);
int NewMarkerDocument();

// Merge Several Markers (20): a marker chosen and merged.
int MergeMarkerCommand(platform::Window* owner);

// The File menu's recent markers (four, newest first, in velmora.ini): a marker opened in
// place of the open one, or saved, goes first.
platform::RecentFileList& RecentMarkers();

}  // namespace laymor
