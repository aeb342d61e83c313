// Outside programs: started without a shell, so no argument can change what runs.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace platform {

// Starts argv[0] (searched in PATH) with the given arguments and returns at once;
// the child is reaped in the background. The process id, or -1 when it could not start.
int SpawnDetached(const std::vector<std::string>& argv);
// The same, with folder as the child's current folder (this process's stays as it is).
int SpawnDetachedIn(const std::vector<std::string>& argv, const std::string& folder);

// Where a program named without a folder is started from, searched as the original's
// simple program start searched it: the running program's folder first, then PATH. The
// program folder's file when it is an executable file there, else the name itself, which
// SpawnDetached and RunAndWait look up in PATH.
std::string LocateProgram(const std::string& name);

// A file's path as an outside program's argument: a relative path is made absolute, so
// that no name (one that begins with '-', say) can be taken for an option.
std::string FileArgument(const std::string& path);

// Runs argv to its end and returns its exit status, or -1 when it could not start.
int RunAndWait(const std::vector<std::string>& argv);

// A program this process started and keeps: it is reaped only here, so its id cannot pass
// to another process while the object may still end it. Going out of scope leaves the
// program running.
class Process {
public:
    Process() = default;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    ~Process();

    // Starts argv (argv[0] searched in PATH) in folder (none: this process's own); an earlier
    // program is let go first. False when it could not start.
    bool Start(const std::vector<std::string>& argv, const std::string& folder = {});
    bool IsRunning();
    // Ends the program (SIGTERM, SIGKILL when it has not gone after a while) and waits for it.
    // False when there was none or it had ended already.
    bool Terminate();
    // The running program's id, -1 when none.
    int Pid() const { return m_pid; }

private:
    void Release();
    int m_pid = -1;
};

// Opens a document or a web address with the desktop's handler (xdg-open).
// False when there is nothing to open or the handler could not start.
bool ShellOpen(const std::string& target);

// Replaces what ShellOpen does (tests); an empty function restores it.
void SetShellOpenHandler(std::function<bool(const std::string&)> handler);

}  // namespace platform
