// Reads arbitrary bytes as a nesting queue file and as a column-width file: a table or a
// reason, never a crash; a table read is written again and reads back the same; the
// description check of a marker file reads the same bytes as a marker file's head.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz/FuzzFiles.h"
#include "laymor/nesting/NestQueue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    laymor::QueueTable table;
    std::string error;
    if (laymor::DecodeQueueTable(bytes, table, error)) {
        if (table.rowCount < 1 || table.cells.size() != static_cast<std::size_t>(table.rowCount) + 1)
            __builtin_trap();
        laymor::QueueTable again;
        if (!laymor::DecodeQueueTable(laymor::EncodeQueueTable(table), again, error) ||
            again.cells != table.cells)
            __builtin_trap();
    } else if (error.empty()) {
        __builtin_trap();  // a refusal says why
    }
    std::vector<int> widths;
    if (!laymor::DecodeColumnWidths(bytes, widths, error) && error.empty())
        __builtin_trap();
    const std::string path = fuzz::WriteInput("queue.dsp", data, size);
    laymor::MarkerDescription d;
    laymor::ReadMarkerDescription(path, d);
    return 0;
}
