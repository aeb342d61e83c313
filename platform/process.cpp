/*
 * Starts outside programs through Spawn, the one place that calls posix_spawnp, and collects their
 * exit with waitpid. A detached start hands the pid to a background thread that blocks in Wait,
 * while RunAndWait blocks the caller instead. Process keeps its pid and polls it, passing it to
 * such a thread only when it lets a running program go. A child can be reaped once, so each pid
 * has a single waiter at a time.
 */
#include "platform/process.h"

#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>
#include <sys/wait.h>

#include <csignal>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/paths.h"

extern char** environ;

namespace platform {
namespace {

// Returned by reference, so that the setter and ShellOpen work on the same function object, which
// is made at first use.
std::function<bool(const std::string&)>& OpenHandler()
{
    static std::function<bool(const std::string&)> handler;
    return handler;
}

pid_t Spawn(const std::vector<std::string>& argv, const std::string& folder = {})
{
    if (argv.empty() || argv[0].empty())
        return -1;
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    // posix_spawnp finds the end of the arguments by this null pointer; the others point into
    // argv's strings, which outlive the call.
    args.push_back(nullptr);
    pid_t pid = -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    const int failed = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : pid;
}

// An exit with status 3 gives 3; a program ended by a signal gives -1, as a failed wait does.
int Wait(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return -1;
}

}  // namespace

int SpawnDetached(const std::vector<std::string>& argv)
{
    pid_t pid = Spawn(argv);
    if (pid > 0)
        std::thread([pid] { Wait(pid); }).detach();
    return pid;
}

int SpawnDetachedIn(const std::vector<std::string>& argv, const std::string& folder)
{
    pid_t pid = Spawn(argv, folder);
    if (pid > 0)
        std::thread([pid] { Wait(pid); }).detach();
    return pid;
}

Process::~Process() { Release(); }

void Process::Release()
{
    // Whoever owns it now, the program must not stay a zombie: it is reaped in the background.
    if (m_pid > 0 && !IsRunning())
        return;
    if (m_pid > 0) {
        const pid_t pid = m_pid;
        std::thread([pid] { Wait(pid); }).detach();
    }
    m_pid = -1;
}

bool Process::Start(const std::vector<std::string>& argv, const std::string& folder)
{
    Release();
    const pid_t pid = Spawn(argv, folder);
    if (pid <= 0)
        return false;
    m_pid = pid;
    return true;
}

bool Process::IsRunning()
{
    if (m_pid <= 0)
        return false;
    int status = 0;
    pid_t r = 0;
    // With WNOHANG, 0 means still running. The pid means it has ended and is now reaped, so m_pid
    // must be cleared before the id can be reused.
    while ((r = waitpid(m_pid, &status, WNOHANG)) < 0 && errno == EINTR) {}
    if (r == 0)
        return true;
    m_pid = -1;
    return false;
}

bool Process::Terminate()
{
    if (!IsRunning())
        return false;
    // Not reaped yet, so the id is still this program's.
    ::kill(m_pid, SIGTERM);
    // 200 polls of 10 ms give the program about two seconds to act on SIGTERM; the poll that finds
    // it gone also reaps it.
    for (int i = 0; i < 200; ++i) {
        if (!IsRunning())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(m_pid, SIGKILL);
    Wait(m_pid);
    m_pid = -1;
    return true;
}

std::string LocateProgram(const std::string& name)
{
    if (name.empty() || name.find('/') != std::string::npos)
        return name;
    const std::string beside = ProgramDirectory() + "/" + name;
    struct stat info {};
    // A folder can carry the execute bit too, hence the regular file test.
    if (::stat(beside.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(beside.c_str(), X_OK) == 0)
        return beside;
    return name;
}

std::string FileArgument(const std::string& path)
{
    if (path.empty() || path[0] == '/')
        return path;
    std::error_code ec;
    const std::filesystem::path here = std::filesystem::current_path(ec);
    // In /tmp, "-x.txt" becomes "/tmp/-x.txt"; without a readable current folder the path is put
    // under "/".
    return ((ec ? std::filesystem::path("/") : here) / path).string();
}

int RunAndWait(const std::vector<std::string>& argv)
{
    pid_t pid = Spawn(argv);
    return pid > 0 ? Wait(pid) : -1;
}

bool ShellOpen(const std::string& target)
{
    if (target.empty())
        return false;
    if (OpenHandler())
        return OpenHandler()(target);
    // True means only that xdg-open started; its exit status is dropped by the background thread.
    return SpawnDetached({"xdg-open", target}) > 0;
}

void SetShellOpenHandler(std::function<bool(const std::string&)> handler)
{
    OpenHandler() = std::move(handler);
}

}  // namespace platform
