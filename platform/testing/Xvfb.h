// A virtual X server of the run's own for the tests that need a real display. xvfb-run's
// -a looks for a free display from 99 up on every run, so runs started at once (ctest -j)
// take the same number: the later one then talks to the other's server with its own cookie
// ("Authorization required") or finds it gone. The search here starts at a block of numbers
// drawn from the process id and passes over displays whose lock or socket is there.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace platform::testing {

inline int FreeXDisplayNumber()
{
    // A block of ten numbers a process: the display of its last run may still be shutting
    // down when the next one starts.
    const int first = 1000 + static_cast<int>(::getpid() % 3000) * 10;
    for (int n = first; n < first + 500; ++n) {
        const std::string number = std::to_string(n);
        std::error_code ec;
        if (!std::filesystem::exists("/tmp/.X" + number + "-lock", ec) &&
            !std::filesystem::exists("/tmp/.X11-unix/X" + number, ec))
            return n;
    }
    return first;
}

// `command` run by xvfb-run on a display of its own; `server` holds Xvfb's own options (the
// screen, its resolution).
inline std::vector<std::string> UnderXvfb(const std::vector<std::string>& command,
                                          const std::string& server = "")
{
    std::vector<std::string> argv{"xvfb-run", "-n", std::to_string(FreeXDisplayNumber())};
    if (!server.empty()) {
        argv.push_back("-s");
        argv.push_back(server);
    }
    argv.insert(argv.end(), command.begin(), command.end());
    return argv;
}

// The same as the start of a shell command (no server options).
inline std::string XvfbRunCommand() { return "xvfb-run -n " + std::to_string(FreeXDisplayNumber()); }

}  // namespace platform::testing
