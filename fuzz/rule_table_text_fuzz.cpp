// Reads arbitrary bytes as a grade-rule table of another system in plain text (Import
// rule table of the rule library bar): the read ends with a result, a refusal says why,
// a table taken is whole (the size list of the number of sizes, the base among them,
// every step finite), and the library it makes is written and read again to the same
// bytes.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "RuleLibraryRoundTrip.h"
#include "patrona/grading/RuleLibrary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    {
        CRuleLibrary library;
        RuleDataSizes().RuleBaseIndex = -1;
        RuleDataSizes().RuleSizeCount = 0;
        std::string title, error;
        const int result = library.ImportRuleTableText(text, title, &error);
        if (result != 0 && result != 1)
            __builtin_trap();
        if (result == 0) {
            if (error.empty() || library.GetRuleCount() != 0 || !library.SizeNames().empty())
                __builtin_trap();
            return 0;
        }
        const int sizes = int(library.SizeNames().size());
        if (sizes < 2 || RuleDataSizes().RuleSizeCount != sizes || RuleDataSizes().RuleBaseIndex < 0 ||
            RuleDataSizes().RuleBaseIndex >= sizes || library.GetRuleCount() == 0)
            __builtin_trap();
        for (int i = 0; i < library.GetRuleCount(); ++i) {
            const CGradeRule* rule = library.GetRule(i);
            if (rule->GetRowCount() != 1 || rule->GetSizeCount() != sizes || rule->GetName().empty() ||
                rule->GetName()[0] != '@')
                __builtin_trap();
            for (int s = 0; s < sizes; ++s) {
                double x = 0, y = 0;
                if (!rule->GetDelta(0, s, x, y) || !std::isfinite(x) || !std::isfinite(y))
                    __builtin_trap();
            }
        }
        fuzz::CheckRuleLibraryRoundTrip(library);
    }
    return 0;
}
