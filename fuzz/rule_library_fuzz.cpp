// Reads arbitrary bytes as a rule library file (.rul): the read ends with a status and
// keeps what it read before a fault; the library is walked and sorted, and written and
// read again to the same bytes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "RuleLibraryRoundTrip.h"
#include "patrona/grading/RuleLibrary.h"
#include "patrona/grading/RuleLibraryFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    {
        CRuleLibrary library;
        RuleDataSizes().RuleBaseIndex = -1;
        std::string error;
        const RuleFileStatus status = ReadRuleLibraryBytes(bytes, library, &error);
        if (status == RuleFileStatus::Unreadable || (status != RuleFileStatus::Ok && error.empty()))
            __builtin_trap();
        if (status == RuleFileStatus::NotRuleLibrary)
            return 0;
        const int sizes = int(library.SizeNames().size());
        for (int i = 0; i < library.GetRuleCount(); ++i) {
            const CGradeRule* rule = library.GetRule(i);
            for (int row = 0; row < rule->GetRowCount(); ++row)
                for (int s = 0; s < sizes + 1; ++s) {
                    double x, y;
                    rule->GetDelta(row, s, x, y);
                }
            if (library.FindRule(rule->GetName()) == nullptr)
                __builtin_trap();
        }
        for (int key : {2, 1, 0}) {
            library.SetSortMode(key);
            library.SortRules();
        }
        fuzz::CheckRuleLibraryRoundTrip(library);
    }
    return 0;
}
