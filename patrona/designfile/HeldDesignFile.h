#pragma once
// Holding the design file again after it was let go for a while (a save, a copy of it):
// the file is opened for reading and writing with writing denied to others.

#include <string>

// The file held before is closed; false when path cannot be opened so.
bool HoldDesignFile(const std::string& path);
