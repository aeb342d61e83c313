// An outside reader written in Python, run by the system's Python (/usr/bin/python3): a
// script written beside the file it reads, run with that file's path as its argument.
#pragma once
#include <stdio.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace platform::testing {

inline const char* kSystemPython = "/usr/bin/python3";

// What the script prints (its errors too); "ERROR: ..." when it fails or Python cannot start.
inline std::string RunSystemPython(const std::string& script, const std::string& path)
{
    const std::string file = path + ".check.py";
    std::ofstream(file) << script;
    const std::string command = std::string(kSystemPython) + " '" + file + "' '" + path + "' 2>&1";
    std::string output;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0)
            output.append(buffer, n);
        if (::pclose(p) != 0)
            output = "ERROR: " + output;
    } else {
        output = "ERROR: python cannot start";
    }
    std::remove(file.c_str());
    return output;
}

}  // namespace platform::testing
