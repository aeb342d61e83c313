// Reads arbitrary bytes as the tip-of-the-day file: one tip a line, none empty, and
// never more text than the file holds.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzFiles.h"
#include "patrona/shell/AppCommands.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    const std::string path = fuzz::WriteInput("input.tip", data, size);
    if (path.empty())
        return 0;
    std::vector<std::string> tips;
    if (!ReadTipFile(path, tips))
        __builtin_trap();  // a readable file reads
    size_t total = 0;
    for (const std::string& tip : tips) {
        if (tip.empty() || tip.find('\n') != std::string::npos)
            __builtin_trap();
        total += tip.size();
    }
    if (total > size)
        __builtin_trap();
    return 0;
}
