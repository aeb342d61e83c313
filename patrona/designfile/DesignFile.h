#pragma once
// The design file (.dsn): the top-level records of a design stream (style, size tables
// in one or two sets, sections for older and current readers, equal segments and equal
// points, versions, view, grids, guides, material, shared-model blocks, the two piece
// sections) with the reader's loop and the writer's order; opening a file with its
// lock and read-only fallback, and saving it atomically.
//
// The design file that was opened or last saved stays open and locked (a POSIX record
// lock on the whole file) until the next open, save or ClearDesign, so that another
// process cannot write it meanwhile.

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// Results of OpenDesignFile and ReadDesignStream.
constexpr int DesignReadOk = 0;
constexpr int DesignNoTarget = 1;
constexpr int DesignReadFailed = 2;
constexpr int DesignOpenCancelled = 3;

// Scopes of a save: the whole design, or only pieces with the size table.
constexpr int SaveScopeDesign = 0;
constexpr int SaveScopeCurrentGroup = 1;
constexpr int SaveScopeAllPieces = 2;
constexpr int SaveScopeBoardPieces = 3;
constexpr int SaveScopeSelectedPieces = 4;

// Strings of the messages.
constexpr int MsgBaseSizeRenamed = 28840;
constexpr int MsgCannotCreate = 58460;
constexpr int MsgFileInUse = 60311;
constexpr int MsgReadOnlyDesign = 60313;
constexpr int MsgAccessDenied = 60325;
constexpr int MsgWriteFailed = 60422;

// Opens and reads a design file into the document (empty, unless the caller merges).
// DesignReadOk, DesignReadFailed (LastDesignOpenProblem says why) or DesignOpenCancelled. A file that another process
// holds is offered read-only (OK) or not opened (Cancel).
int OpenDesignFile(const std::string& path);
// The same, read-only without a question and without a lock: a file another process holds
// open is read as it stands, and that process is never kept from it.
int OpenDesignFileReadOnly(const std::string& path);
// Reads the records of the current target (memory stream, clipboard stream or file)
// into the document. DesignReadOk, DesignReadFailed; DesignNoTarget when there is
// nothing to read from. The pieces read before a failure stay in the document.
int ReadDesignStream(FILE* file);
// Writes the design (scope SaveScopeDesign) or only pieces with the size table. A save
// goes to a temporary file beside the target, renamed over it once complete, so a
// failed save leaves the old file as it was. 1 on success, 0 on failure (after its
// message). Unless sideCopy, the saved file becomes the held design file.
int SaveDesignFile(const std::string& path, int scope, int noSummary, int sideCopy);
// Writes the records in the writer's order; file may be null when a memory or the
// clipboard stream is the target.
void WriteDesignStream(FILE* file, int scope, int noSummary, int sideCopy, int withVersions, int withPreview);

// The size sets of a design file, read without reading the design.
struct CDesignSizeInfo {
    int sizeCount = 0;
    int baseIndex = 0;
    int secondEnabled = 0;
    int secondCount = 0;
    int secondBase = 0;
};
// With an empty path reads the clipboard stream when it is active. 1 with the counts,
// 0 when the file cannot be opened or the user cancelled.
int ReadDesignSizeNames(const std::string& path, std::vector<std::string>* firstNames,
                        std::vector<std::string>* secondNames, CDesignSizeInfo& info);

// Set by a caller for one read: read the first sections (flattened size table, one
// record per size) and skip the second ones.
int& UseFirstSections();

// The held design file.
void CloseHeldDesignFile();
// A save over the held file closes the replaced file's handle on a thread of its own
// (freeing a large file's old contents takes the system a while); this waits until it
// has.
void WaitForReplacedDesignFiles();
const std::string& HeldDesignPath();
FILE* HeldDesignFile();
// Set when the design was opened read-only because another process holds it.
int DesignOpenedReadOnly();
// The stream position where the last read failed (-1 when it did not).
long LastDesignReadErrorPosition();
// When the last read failed at a number that no design holds (not a number, infinite, or
// beyond any length a design has): true, with that number. The failure's position is the
// number's.
bool LastDesignReadDamagedReal(double* value);

// What stopped the last OpenDesignFile. A path that is no readable regular file is
// refused before anything is read: it is never opened for reading blocking (a pipe would
// wait for a writer). A design stream is damaged when a record fails, when it ends
// before the end a section declared, when its first record is the end (a file of zero
// bytes), or when a file holds more than the end record and its closing byte.
enum class DesignOpenProblem { None, Missing, Folder, NotRegular, NoPermission, Empty, Damaged, Unreadable };
DesignOpenProblem LastDesignOpenProblem();
// What stands at a path, looked at without opening it: None for a regular file that can
// be read, else why it cannot be opened as a design file.
DesignOpenProblem ProbeDesignPath(const std::string& path);

// Called by the reader with every top-level tag and the stream offset of its byte (for
// tools that list a file's records); empty when nobody listens.
std::function<void(int tag, long offset)>& DesignRecordTrace();

// Back to a fresh program: the held file closed, the switches cleared.
void ResetDesignFileState();
