// Faults for tests of saves: a disk that takes only a few bytes, a writer killed
// mid-save, and the folder listing that shows what a save left behind.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/fileio.h"

namespace platform::testing {

// Names in a folder, sorted: a failed or finished save leaves only its target.
inline std::vector<std::string> FolderEntries(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// While it lives, no file of this process grows past `bytes` (RLIMIT_FSIZE): a
// write beyond fails as on a full disk, with SIGXFSZ ignored.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit small = m_old;
        small.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_handler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_old{};
    void (*m_handler)(int) = nullptr;
};

// A save of one file going on in a child process: the child opens the save's
// temporary file, writes a little into it and waits, holding the file's lock.
// Kill ends it the way a crash would (SIGKILL), and the temporary file stays
// behind, unlocked.
class SaveInChild {
public:
    explicit SaveInChild(const std::string& target)
    {
        int fromChild[2], toChild[2];
        if (::pipe2(fromChild, O_CLOEXEC) != 0)
            return;
        if (::pipe2(toChild, O_CLOEXEC) != 0) {
            ::close(fromChild[0]);
            ::close(fromChild[1]);
            return;
        }
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(fromChild[0]);
            ::close(toChild[1]);
            AtomicFile save(target);
            save.Write("partial");
            const std::string& temp = save.TempPath();
            if (::write(fromChild[1], temp.data(), temp.size()) < 0)
                ::_exit(1);
            ::close(fromChild[1]);
            // Waits until the parent goes; ends without tidying up, as a killed writer.
            char c;
            while (::read(toChild[0], &c, 1) < 0 && errno == EINTR) {}
            ::_exit(0);
        }
        ::close(fromChild[1]);
        ::close(toChild[0]);
        m_toChild = toChild[1];
        char buf[4096];
        for (ssize_t n; (n = ::read(fromChild[0], buf, sizeof buf)) != 0;) {
            if (n > 0)
                m_temp.append(buf, size_t(n));
            else if (errno != EINTR)
                break;
        }
        ::close(fromChild[0]);
    }
    ~SaveInChild() { Kill(); }
    SaveInChild(const SaveInChild&) = delete;
    SaveInChild& operator=(const SaveInChild&) = delete;

    // The child's temporary file; empty when it could not make one.
    const std::string& TempPath() const { return m_temp; }

    // True when the child was running and died of SIGKILL.
    bool Kill()
    {
        if (m_pid <= 0)
            return false;
        ::kill(m_pid, SIGKILL);
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {}
        ::close(m_toChild);
        m_pid = -1;
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

private:
    pid_t m_pid = -1;
    int m_toChild = -1;
    std::string m_temp;
};

}  // namespace platform::testing
