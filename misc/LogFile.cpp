#include "misc/LogFile.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <vector>

#include "misc/CLocaleText.h"
#include "platform/messagebox.h"
#include "platform/paths.h"
#include "platform/profile.h"

namespace {

constexpr const char* kSection = "Corvena Mark";
constexpr const char* kKey = "log file";
constexpr const char* kNoName = "NULL";
constexpr const char* kDefaultName = "lum.log";
constexpr const char* kWriteError = "can't create or write to log file %s";
constexpr size_t kMaxUserName = 256;
// A log that would grow past this starts anew; the lines before move to "<name>.old"
// (the one kept from the time before goes), so a log appended to run after run takes
// at most twice this room.
constexpr off_t kMaxLogBytes = off_t(32) << 20;

std::string Env(const char* name)
{
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// An absolute path of this system; "//server" is a network name, not one.
bool IsFullPath(const std::string& p) { return !p.empty() && p[0] == '/' && !(p.size() >= 2 && p[1] == '/'); }

std::string HomeDirectory()
{
    std::string home = Env("HOME");
    if (!home.empty())
        return home;
    std::vector<char> buf(16384);
    passwd pw{};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return std::string();
}

// Creates the folder for this user alone when it is missing.
void MakePrivateFolder(const std::string& dir)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::exists(dir, ec))
        return;
    fs::create_directories(dir, ec);
    if (!ec)
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace, ec);
}

bool WriteAll(int fd, const std::string& text)
{
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

void ReportWriteError(const std::string& path)
{
    std::string text = kWriteError;
    text.replace(text.find("%s"), 2, path);
    platform::ShowMessage(text, "Velmora", platform::MB_OK);
}

}  // namespace

CLogFile::CLogFile(int enabled, int userName, int timeStamp, int newFile)
    : m_userName(userName), m_timeStamp(timeStamp), m_enabled(enabled), m_newFile(newFile)
{}

CLogFile::CLogFile(const char* fileName, int enabled, int userName, int timeStamp, int newFile)
    : m_fileName(fileName ? fileName : ""), m_userName(userName), m_timeStamp(timeStamp), m_enabled(enabled),
      m_newFile(newFile)
{}

std::string CLogFile::LogDirectory()
{
    // A shared folder such as /tmp would let another user plant a link under the
    // log's fixed name; the log goes where only this user writes.
    if (!Env("VELMORA_HOME").empty())
        return platform::WindowsDirectory();
    std::string dir;
    const std::string state = Env("XDG_STATE_HOME");
    if (!state.empty() && state.front() == '/')
        dir = state + "/velmora";
    else {
        const std::string home = HomeDirectory();
        dir = (home.empty() ? platform::WindowsDirectory() : home + "/.local/state") + "/velmora";
    }
    MakePrivateFolder(dir);
    return dir;
}

bool CLogFile::MakeRoomFor(const std::string& path, std::size_t adding)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_size <=
            kMaxLogBytes - static_cast<off_t>(std::min(adding, static_cast<std::size_t>(kMaxLogBytes))))
        return false;
    return ::rename(path.c_str(), (path + ".old").c_str()) == 0;
}

std::string CLogFile::FormatTimeStamp(const std::tm& t, int milliseconds)
{
    return CFormat("%02d:%02d:%d %02d:%02d:%02d:%03d ", t.tm_mday, t.tm_mon + 1, t.tm_year + 1900, t.tm_hour,
                   t.tm_min, t.tm_sec, milliseconds);
}

std::string CLogFile::CurrentUserName()
{
    std::string name;
    std::vector<char> buf(16384);
    passwd pw{};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_name)
        name = found->pw_name;
    if (name.empty())
        name = Env("USER");
    if (name.empty())
        name = Env("LOGNAME");
    if (name.size() > kMaxUserName)
        name.resize(kMaxUserName);
    return name;
}

void CLogFile::ResolveFileName()
{
    if (m_fileName.empty()) {
        m_fileName = platform::GetProfileString(platform::kVelmoraIni, kSection, kKey, kNoName, 255);
        if (m_fileName == kNoName)
            m_fileName = kDefaultName;
    }
    // An absolute path of this system, and a name with a drive letter, are used
    // where they point: "D:\logs\run.txt" is /logs/run.txt, and "D:run.txt", the
    // current folder of drive D, is run.txt in the current folder. Anything else
    // (a bare name, a relative folder, a network name "\\server\share\x") goes
    // into the log folder.
    std::string path;
    if (IsFullPath(m_fileName)) {
        path = m_fileName;
    } else if (!platform::SplitPath(m_fileName).drive.empty()) {
        path = platform::MapPath(m_fileName);
    } else {
        std::string rest = platform::MapPath(m_fileName);
        while (!rest.empty() && rest.front() == '/')
            rest.erase(rest.begin());
        path = LogDirectory() + "/" + rest;
    }
    // Fixed once as a full path: every later line goes to this same file, even
    // when the current folder changes in between.
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(path, ec);
    m_fileName = ec ? path : full.string();
    m_resolved = true;
}

int CLogFile::Add(const char* format, ...)
{
    if (!m_enabled)
        return 0;
    try {
        if (!m_resolved)
            ResolveFileName();

        std::string message;
        if (format) {
            va_list args;
            va_start(args, format);
            message = CFormatV(format, args);
            va_end(args);
        }

        std::string line;
        if (m_timeStamp) {
            timespec now{};
            clock_gettime(CLOCK_REALTIME, &now);
            std::tm local{};
            localtime_r(&now.tv_sec, &local);
            line += FormatTimeStamp(local, static_cast<int>(now.tv_nsec / 1000000));
        }
        if (m_userName)
            line += CurrentUserName() + " ";
        line += message;
        line += '\n';

        if (!m_newFile)
            MakeRoomFor(m_fileName, line.size());
        struct stat st {};
        const bool exists = ::lstat(m_fileName.c_str(), &st) == 0;
        int flags = O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
        if (!exists || m_newFile)
            flags |= O_TRUNC;
        const bool truncating = (flags & O_TRUNC) != 0;
        // O_NOFOLLOW: a link put in the log's place is refused, not written through.
        // O_NONBLOCK: a FIFO without a reader fails instead of hanging the caller.
        const int fd = ::open(m_fileName.c_str(), flags, 0600);
        if (truncating)
            m_newFile = 0;
        if (fd < 0) {
            ReportWriteError(m_fileName);
            return 0;
        }
        struct stat opened {};
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            ::close(fd);
            ReportWriteError(m_fileName);
            return 0;
        }
        const bool written = WriteAll(fd, line);
        const bool closed = ::close(fd) == 0;
        if (!written) {
            ReportWriteError(m_fileName);
            return 0;
        }
        if (!closed) {
            ReportWriteError(m_fileName);
        }
        return static_cast<int>(message.size());
    } catch (const std::exception& e) {
        platform::ShowMessage(e.what(), "Velmora", platform::MB_OK | platform::MB_ICONSTOP);
        return 0;
    }
}

int CLogFile::Trace(const char* format, ...)
{
    if (!format)
        return 0;
    va_list args;
    va_start(args, format);
    const std::string message = CFormatV(format, args);
    va_end(args);
    return static_cast<int>(message.size());
}
