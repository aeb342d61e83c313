// Reading our .xlsx files back with an independent reader: openpyxl, run by the system's
// Python (/usr/bin/python3; the Debian package python3-openpyxl). A test that needs it
// calls OPENPYXL_OR_SKIP() first.
#pragma once
#include <stdio.h>
#include <stdlib.h>

#include <cstdio>
#include <fstream>
#include <string>
#include "platform/testing/Oracle.h"

namespace platform::testing {

inline const char* kSystemPython = "/usr/bin/python3";

inline bool OpenpyxlAvailable()
{
    static const bool available = [] {
        const std::string command = std::string(kSystemPython) + " -c 'import openpyxl' >/dev/null 2>&1";
        return std::system(command.c_str()) == 0;
    }();
    return available;
}

// Runs a Python script (openpyxl imported as `openpyxl`, the workbook's path in `path`)
// and returns what it prints; "ERROR: ..." when it fails.
inline std::string Openpyxl(const std::string& path, const std::string& script)
{
    const std::string file = path + ".check.py";
    {
        std::ofstream out(file);
        out << "import sys, openpyxl\npath = sys.argv[1]\n" << script << "\n";
    }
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

#define OPENPYXL_OR_SKIP()                                                                               \
    do {                                                                                                 \
        if (!platform::testing::OpenpyxlAvailable())                                                     \
            ORACLE_MISSING("openpyxl is not installed for /usr/bin/python3 (package python3-openpyxl)"); \
    } while (0)
