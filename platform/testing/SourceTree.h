#pragma once
// The source tree, for tests and benchmarks that read its samples and fixtures:
// VELMORA_SOURCE_DIR (CTest sets it), else the tree this header was compiled from (which
// holds when a binary runs from its build folder).

#include <cstdlib>
#include <filesystem>

namespace platform::testing {

inline std::filesystem::path SourceRoot()
{
    if (const char* root = std::getenv("VELMORA_SOURCE_DIR"); root && *root)
        return root;
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
}

// A file or folder of the tree by its path from the top ("samples/designs/sample.dsn").
inline std::filesystem::path SourceFolder(const std::filesystem::path& relative)
{
    return SourceRoot() / relative;
}

}  // namespace platform::testing
