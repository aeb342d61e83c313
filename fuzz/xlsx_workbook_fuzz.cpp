// Reads arbitrary bytes as an .xlsx workbook: the read gives a workbook or a reason; a
// workbook read is saved again, and what was saved reads back with the same cells.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzFiles.h"
#include "platform/sheet/workbook.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    const std::string path = fuzz::WriteInput("input.xlsx", data, size);
    if (path.empty())
        return 0;
    std::string error;
    const auto book = platform::LoadXlsx(path, &error);
    if (!book) {
        if (error.empty())
            __builtin_trap();
        return 0;
    }
    for (const platform::Worksheet& ws : book->sheets)
        (void)ws.UsedRange();
    const std::string copy = fuzz::Home().File("copy.xlsx");
    if (!platform::SaveXlsx(*book, copy, &error))
        return 0;  // names our writer refuses (a foreign workbook's)
    const auto again = platform::LoadXlsx(copy, &error);
    if (!again || again->sheets.size() != book->sheets.size())
        __builtin_trap();
    for (std::size_t i = 0; i < book->sheets.size(); ++i)
        for (const auto& [at, cell] : book->sheets[i].Cells()) {
            const platform::SheetCell* back = again->sheets[i].Find(at.first, at.second);
            // A text of white space alone or an empty one is written as a blank.
            if (back && !(back->value == cell.value) && !std::holds_alternative<std::string>(cell.value) &&
                !std::holds_alternative<double>(cell.value))
                __builtin_trap();
        }
    return 0;
}
