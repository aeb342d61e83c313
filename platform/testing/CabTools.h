// The outside readers of cabinets, gcab and cabextract (Debian gcab, cabextract), for tests
// that have a cabinet read by another program, and that make hostile fixtures with gcab -c.
#pragma once
#include <sys/wait.h>

#include <cstdio>
#include <random>
#include <string>

#include "platform/fileio.h"

namespace platform::testing {

struct ToolRun {
    int status = -1;
    std::string output;  // standard output and standard error
};

// Runs a shell command (arguments already quoted) and keeps all it prints.
inline ToolRun RunTool(const std::string& command)
{
    ToolRun run;
    if (FILE* p = ::popen((command + " 2>&1").c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
            run.output.append(buf, n);
        const int raw = ::pclose(p);
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    return run;
}

// A path or name in single quotes for the shell.
inline std::string Quoted(const std::string& s)
{
    std::string out = "'";
    for (char c : s)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Bytes that do not compress: MSZIP makes them a little larger.
inline std::string NoiseBytes(std::size_t n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    for (char& c : s)
        c = char(gen() & 0xFF);
    return s;
}

// A file's bytes, or a text no test writes when it cannot be read.
inline std::string FileBytes(const std::string& path)
{
    return platform::ReadWholeFile(path).value_or("<unreadable>");
}

// Whether both readers are installed.
inline bool CabToolsPresent() { return RunTool("command -v gcab && command -v cabextract").status == 0; }

}  // namespace platform::testing
