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

// The public strip-packing sets kept beside the source tree (../shared/nesting-sets; a
// worktree may sit one level deeper), which are not copied into it; empty when absent.
inline std::filesystem::path PublicNestingSets()
{
    const std::filesystem::path top = SourceRoot();
    for (const std::filesystem::path& up : {top / "..", top / ".." / ".."}) {
        const std::filesystem::path sets = up / "shared" / "nesting-sets";
        if (std::filesystem::exists(sets / "shirts.json"))
            return sets;
    }
    return {};
}

}  // namespace platform::testing
