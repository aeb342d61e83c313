// Reads arbitrary bytes as a cabinet: the list and the extraction give members or a
// reason; an extraction writes only the files it names, each inside its folder, and one
// that fails leaves the folder empty.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzz/FuzzFiles.h"
#include "platform/cab/cabinet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    const std::string path = fuzz::WriteInput("input.cab", data, size);
    if (path.empty())
        return 0;
    const platform::cab::ListResult listed = platform::cab::List(path);
    if (listed.ok != listed.error.empty())
        __builtin_trap();
    const std::filesystem::path into = fuzz::Home().Path() / "into";
    std::error_code ec;
    std::filesystem::remove_all(into, ec);
    std::filesystem::create_directories(into);
    const platform::cab::ExtractResult r = platform::cab::ExtractAll(path, into.string());
    std::size_t files = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(into)) {
        if (e.path().parent_path() != into || !platform::cab::IsSafeMemberName(e.path().filename().string()))
            __builtin_trap();
        ++files;
    }
    if (r.ok ? (!listed.ok || files > r.written.size()) : (r.error.empty() || files != 0))
        __builtin_trap();
    return 0;
}
