// Reads arbitrary bytes as a marker file: opened, merged to the right of a marker, or
// merged above it. The read ends with a result; a failed merge leaves the marker as it
// was; a marker read whole is written again and reads back.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/markerfile/MarkerFile.h"
#include "laymor/markerfile/MarkerStream.h"
#include "platform/StateReset.h"

namespace {

void CheckTables()
{
    laymor::MarkerState& m = laymor::Marker();
    for (int i = 0; i < m.Pieces.count; ++i) {
        const laymor::PieceRecord* piece = m.Pieces.handles[static_cast<std::size_t>(i)];
        if (piece == nullptr || piece->pointCount < 0 || piece->pointCount > laymor::kMaxOutlinePoints ||
            static_cast<std::size_t>(piece->pointCount) > piece->points.size())
            __builtin_trap();
    }
    for (int i = 0; i < m.Items.count; ++i)
        if (m.Items.items[static_cast<std::size_t>(i)].piece == nullptr)
            __builtin_trap();  // every item read names a piece of its file
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > (1u << 20))
        return 0;
    platform::ResetRegisteredState();
    const int mode = static_cast<int>(size % 3) - 1;
    laymor::MarkerState& m = laymor::Marker();
    if (mode != 0) {
        // A marker of one placed square to merge into.
        m.MarkerLength = 200;
        m.MarkerWidth = 100;
        m.NestingWindow = laymor::NestingWindowValues{0, 200, 0, 100, 0};
        laymor::MarkerLayout layout;
        layout.length = 200;
        layout.width = 100;
        layout.pieces = {{"P", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 1}};
        layout.placements = {{0, 5, 5, 0, false}};
        if (!laymor::BuildMarkerFromLayout(layout))
            __builtin_trap();
    }
    const int pieces = m.Pieces.count, items = m.Items.count, styles = m.Styles.count;
    std::FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (file == nullptr)
        return 0;
    const int result = laymor::ReadMarkerStream(file, mode);
    std::fclose(file);
    if (!result && mode != 0 &&
        (m.Pieces.count != pieces || m.Items.count != items || m.Styles.count != styles))
        __builtin_trap();  // a failed merge takes back what it added
    CheckTables();
    if (result) {
        char* bytes = nullptr;
        std::size_t length = 0;
        std::FILE* out = open_memstream(&bytes, &length);
        if (out == nullptr)
            return 0;
        laymor::WriteMarkerStream(out, 0);
        std::fclose(out);
        std::FILE* in = fmemopen(bytes, length, "rb");
        if (in != nullptr) {
            if (!laymor::ReadMarkerStream(in, 0))
                __builtin_trap();  // what we write we read
            std::fclose(in);
            CheckTables();
        }
        std::free(bytes);
    }
    platform::ResetRegisteredState();
    return 0;
}
