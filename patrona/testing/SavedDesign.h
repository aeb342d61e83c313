#pragma once
// The design the test has built, saved as a design file that a program test opens as a
// person would; the file is not held open afterwards.

#include <string>

#include "patrona/designfile/DesignFile.h"

inline bool SaveBuiltDesign(const std::string& path)
{
    const int ok = SaveDesignFile(path, SaveScopeDesign, 0, 0);
    CloseHeldDesignFile();
    return ok != 0;
}
