// Reads arbitrary bytes as style data the way the marker program takes a design file or
// the pattern program's clipboard block: the read ends with a result and leaves the tables
// consistent (a failed read adds nothing); what it read is walked and freed.

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "fuzz/FuzzFiles.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/markerfile/MarkerStream.h"
#include "laymor/markerfile/StyleReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > (1u << 20))
        return 0;
    laymor::ResetMarkerState();
    laymor::MarkerStream() = laymor::MarkerStreamState{};
    std::FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (file == nullptr)
        return 0;
    const int result = laymor::ReadStyleFromStream(file, size % 5, size % 2);
    std::fclose(file);
    laymor::MarkerState& m = laymor::Marker();
    if (!result && m.Pieces.count != 0)
        __builtin_trap();  // a failed read must take back what it added
    for (int i = 0; i < m.Pieces.count; ++i) {
        const laymor::PieceRecord* piece = m.Pieces.handles[static_cast<std::size_t>(i)];
        if (piece == nullptr || piece->pointCount < 0 || piece->pointCount > laymor::kMaxOutlinePoints ||
            static_cast<std::size_t>(piece->pointCount) > piece->points.size())
            __builtin_trap();
    }
    laymor::ResetMarkerState();
    return 0;
}
