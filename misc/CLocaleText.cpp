/*
 * Keeps number text independent of the user's locale: parsing hands a C locale to the _l
 * functions, while formatting switches the locale for one scope.
 */
#include "misc/CLocaleText.h"

#include <locale.h>
#include <stdlib.h>

#include <cstdio>

#include "platform/text.h"

using platform::CLocale;
using platform::CLocaleScope;

double CStrtod(const char* text, char** end)
{
    if (locale_t c = CLocale())
        return strtod_l(text, end, c);
    return strtod(text, end);
}

long CStrtol(const char* text, char** end, int base)
{
    if (locale_t c = CLocale())
        return strtol_l(text, end, base, c);
    return strtol(text, end, base);
}

std::string CFormatV(const char* format, va_list args)
{
    CLocaleScope scope;
    va_list copy;
    // The measuring pass uses up its argument list, so it gets a copy and args stays usable for
    // the second pass.
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n <= 0)
        return std::string();
    // One extra byte for the terminating zero, trimmed off below.
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), format, args);
    out.resize(static_cast<size_t>(n));
    return out;
}

std::string CFormat(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string out = CFormatV(format, args);
    va_end(args);
    return out;
}
