// What the rule library targets share: a library taken from any input is written, and
// what is written reads back and is written again to the same bytes.
#pragma once
#include <string>

#include "patrona/grading/RuleLibrary.h"
#include "patrona/grading/RuleLibraryFile.h"

namespace fuzz {

inline void CheckRuleLibraryRoundTrip(const CRuleLibrary& library)
{
    const std::string bytes = RuleLibraryFileBytes(library, RuleDataSizes().RuleBaseIndex, false);
    CRuleLibrary again;
    if (ReadRuleLibraryBytes(bytes, again) != RuleFileStatus::Ok)
        __builtin_trap();  // what was written must read back
    if (RuleLibraryFileBytes(again, RuleDataSizes().RuleBaseIndex, false) != bytes)
        __builtin_trap();
}

}  // namespace fuzz
