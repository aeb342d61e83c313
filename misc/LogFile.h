// A small diagnostic log for long computations. Every Add opens the file, appends
// one line and closes it again, so a crash loses nothing added before it.
#pragma once
#include <cstddef>
#include <ctime>
#include <string>

class CLogFile {
public:
    explicit CLogFile(int enabled = 1, int userName = 0, int timeStamp = 1, int newFile = 0);
    // A bare name (or a relative one without a drive letter) is placed in the log
    // folder; a name with a drive letter is used where it points, relative to the
    // current folder when it names no folder from the root ("D:run.txt").
    explicit CLogFile(const char* fileName, int enabled = 1, int userName = 0, int timeStamp = 1,
                      int newFile = 0);
    CLogFile(const CLogFile&) = default;
    CLogFile& operator=(const CLogFile&) = default;
    virtual ~CLogFile() = default;

    // Appends one line made from a printf format; returns the length of the
    // formatted message, or 0 when disabled or when the file cannot be written.
    int Add(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Formats the message and returns its length; writes nothing.
    static int Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));

    // The file name as it stands: empty until the first Add when none was given,
    // then the full path used.
    const std::string& GetFileName() const { return m_fileName; }

    // The folder where log files without a folder of their own go: a per-user
    // folder (VELMORA_HOME when set, else $XDG_STATE_HOME/velmora, else
    // ~/.local/state/velmora), never the shared temporary folder.
    static std::string LogDirectory();
    // Before a log at path takes that many bytes more: when they would carry it past
    // 32 MiB, it moves to "<path>.old" (replacing the one there), so that the log
    // starts anew. True when it moved. A link or anything but a file stays as it is.
    static bool MakeRoomFor(const std::string& path, std::size_t adding);
    // "dd:mm:yyyy hh:mm:ss:mmm " for that local time.
    static std::string FormatTimeStamp(const std::tm& local, int milliseconds);
    // The login name of the user running the process.
    static std::string CurrentUserName();

private:
    void ResolveFileName();

    std::string m_fileName;
    int m_userName = 0;
    int m_timeStamp = 1;
    int m_enabled = 1;
    int m_newFile = 0;
    bool m_resolved = false;  // m_fileName is the full path every line goes to
};
