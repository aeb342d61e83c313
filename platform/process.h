// Outside programs: started without a shell, so no argument can change what runs.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace platform {

// Starts argv[0] (searched in PATH) with the given arguments and returns at once;
// the child is reaped in the background. The process id, or -1 when it could not start.
int SpawnDetached(const std::vector<std::string>& argv);

// Runs argv to its end and returns its exit status, or -1 when it could not start.
int RunAndWait(const std::vector<std::string>& argv);

// Opens a document or a web address with the desktop's handler (xdg-open).
// False when there is nothing to open or the handler could not start.
bool ShellOpen(const std::string& target);

// Replaces what ShellOpen does (tests); an empty function restores it.
void SetShellOpenHandler(std::function<bool(const std::string&)> handler);

}  // namespace platform
