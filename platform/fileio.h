// Whole-file reads and atomic writes, for every file the suite saves.
#pragma once
#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Why a whole-file read gave nothing.
enum class ReadProblem { None, Missing, Folder, NotRegular, TooLarge, Unreadable };

// The bytes of a regular file, or nothing when it is missing, no regular file,
// unreadable or larger than maxBytes. *missing tells whether it did not exist. A pipe, a
// socket or a device is refused without being read or waited on (opening a pipe would
// wait for a writer, reading it for its end).
std::optional<std::string> ReadWholeFile(const std::string& path, std::size_t maxBytes = std::size_t(1) << 30,
                                         bool* missing = nullptr);
// The same, telling why it gave nothing.
std::optional<std::string> ReadWholeFile(const std::string& path, std::size_t maxBytes, ReadProblem& problem);

// Why a file cannot be written at the path, looked at before anything is written (empty
// when it can): "its folder F does not exist", "its folder F may not be written", "it is a
// folder, not a file", "it is not a regular file (a pipe, socket or device)", "the file is
// read-only".
std::string WriteProblem(const std::string& path);
// What a failed write's errno means for the user: "the disk is full", "the file would be
// larger than the file-size limit", "the file or its folder is read-only", ...
std::string WriteErrorText(int error);

// One save of a file: the new contents go to a temporary file beside the target,
// which Commit renames over the target once all of it is on disk. Until then the
// old file stays as it was, and a save that fails (a write error, an exception, a
// refused rename, or Commit never called) removes its temporary file.
//
// A link is followed so that it stays a link; the new file takes the old one's
// permissions, or the usual ones (0666 less the umask) for a new file.
//
// The temporary file is named ".<name>.save-XXXXXX" in the target's folder and is
// locked (flock) by the save for as long as it lives. A writer killed mid-save
// leaves it behind unlocked; the next save of the same target removes such files,
// and leaves alone the ones whose lock another live save holds.
class AtomicFile {
public:
    explicit AtomicFile(const std::string& target);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // False when the target is no regular file or no temporary file could be made.
    bool IsOpen() const { return m_fd >= 0; }
    // The target after following a link: the file Commit replaces.
    const std::string& Target() const { return m_target; }
    const std::string& TempPath() const { return m_temp; }

    // Appends to the temporary file; false on a write error (the save then fails).
    // One save writes either through Write or through Stream, not both.
    bool Write(std::string_view data);
    // A stdio stream over the temporary file, owned by this object (Commit and
    // Discard close it). Null when it cannot be made.
    FILE* Stream();
    // A descriptor of the temporary file for a stream that closes its own; -1 on
    // failure. The lock stays with this object.
    int DuplicateDescriptor() const;

    // Flushes, syncs and renames over the target: true when the target now holds
    // the new contents. Any failure removes the temporary file.
    bool Commit();
    // Removes the temporary file; the target keeps its old contents.
    void Discard();

private:
    std::string m_target;
    std::string m_temp;
    int m_fd = -1;
    FILE* m_stream = nullptr;
    bool m_failed = false;
};

// Writes data through an AtomicFile: false when any step fails, the target then
// left as it was.
bool WriteFileAtomically(const std::string& path, std::string_view data);

// Every program calls this at start-up: a write past the file size limit (ulimit -f) then
// fails with EFBIG, and the save fails with its message and the old file intact, instead
// of the signal ending the program with its work unsaved.
void IgnoreFileSizeSignal();

// An advisory lock (flock) held on "<path>.lock" for as long as the object lives, so that
// programs which read, change and write one shared file do it one after the other. The
// lock file is made when missing and left in place. Where no lock can be had (a read-only
// folder, a file system without locks, a holder that keeps it for ten seconds) the object
// holds none and Held() says so.
class FileLock {
public:
    explicit FileLock(const std::string& path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool Held() const { return m_held; }

private:
    int m_fd = -1;
    bool m_held = false;
};

// A file for one job's intermediate results: an empty file (mkstemp) in a folder of its
// own (mkdtemp, readable by the user alone) inside the temporary folder, so that no other
// process can guess its name, make it first or read it. The folder goes with everything a
// job put beside the file when the object goes (or at Remove).
class PrivateTempFile {
public:
    // prefix starts the folder's and the file's names.
    explicit PrivateTempFile(const std::string& prefix, const std::string& extension = "");
    ~PrivateTempFile();
    PrivateTempFile(const PrivateTempFile&) = delete;
    PrivateTempFile& operator=(const PrivateTempFile&) = delete;

    // False when the folder or the file could not be made (Path is then empty).
    bool IsOpen() const { return !m_path.empty(); }
    const std::string& Path() const { return m_path; }
    const std::string& Folder() const { return m_folder; }
    void Remove();

private:
    std::string m_folder;
    std::string m_path;
};

}  // namespace platform
