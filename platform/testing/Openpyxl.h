// Reading our .xlsx files back with an independent reader: openpyxl, run by the system's
// Python (/usr/bin/python3; the Debian package python3-openpyxl). A test that needs it
// calls OPENPYXL_OR_SKIP() first.
#pragma once
#include <stdlib.h>

#include <string>

#include "platform/testing/Oracle.h"
#include "platform/testing/SystemPython.h"

namespace platform::testing {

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
    return RunSystemPython("import sys, openpyxl\npath = sys.argv[1]\n" + script + "\n", path);
}

}  // namespace platform::testing

#define OPENPYXL_OR_SKIP()                                                                               \
    do {                                                                                                 \
        if (!platform::testing::OpenpyxlAvailable())                                                     \
            ORACLE_MISSING("openpyxl is not installed for /usr/bin/python3 (package python3-openpyxl)"); \
    } while (0)
