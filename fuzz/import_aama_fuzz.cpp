// Reads arbitrary bytes as an AAMA exchange drawing through the import's entry: the run ends with a
// result, never a crash, a hang or a half-written stream.

#include <cstddef>
#include <cstdint>

#include "ImportFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::RunImport(ImportFormatAama, "in.dxf", data, size);
    return 0;
}
