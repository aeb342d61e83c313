/*
 * Both filters change the caller's string in place and compare single bytes, so a multi-byte
 * character is not handled as one unit.
 */
#include "patrona/shell/TextFilters.h"

#include <algorithm>

void FilterChars(std::string& text, const std::string& set, int keep)
{
    std::string kept;
    kept.reserve(text.size());
    for (char c : text)
        if ((set.find(c) != std::string::npos) == (keep != 0))
            kept += c;
    text = std::move(kept);
}

int TruncateAtAny(std::string& text, const std::string& set)
{
    const size_t at = text.find_first_of(set);
    if (at == std::string::npos)
        return -1;
    text.erase(at);
    // "Open\tCtrl+O" cut at a tab leaves "Open" and returns 4.
    return static_cast<int>(text.size());
}
