// Reads a design stream from arbitrary bytes: the read ends with a result code and
// never crashes or hangs. A design that reads is written and read once more.

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "patrona/designfile/DesignFile.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/shell/PatronaState.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ResetPatronaState();
    FILE* in = fmemopen(const_cast<uint8_t*>(data), size ? size : 1, "rb");
    if (!in)
        return 0;
    if (size == 0)
        std::fgetc(in);  // an empty stream
    const int result = ReadDesignStream(in);
    std::fclose(in);
    if (result != DesignReadOk && result != DesignReadFailed)
        __builtin_trap();
    if (result == DesignReadOk) {
        FILE* out = std::tmpfile();
        WriteDesignStream(out, SaveScopeDesign, 0, 1, 0, 0);
        std::rewind(out);
        ClearDesign(0, 0, 0);
        ReadDesignStream(out);
        std::fclose(out);
    }
    // Everything the input made goes now: an object the reader lost is then a leak of
    // this input, found at once instead of at the end of the run.
    ResetPatronaState();
    return 0;
}
