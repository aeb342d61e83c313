// Numbers to and from text for the dialog library, always in the "C" manner: a
// program running under the Qt backend has the user's locale set, and a decimal
// comma must not slip into a field or a settings value.
//
// The integer readers behave as the C library's "%d" conversions without their
// undefined behaviour: a number beyond the int range is a failed conversion.
#pragma once
#include <cctype>
#include <charconv>
#include <climits>
#include <string>

namespace lumnum {

// Reads one "%d" at p: leading white space, an optional sign, at least one digit.
// On success stores the value, moves p past the number and returns true.
inline bool ScanInt(const char*& p, int& value)
{
    const char* s = p;
    while (*s && std::isspace(static_cast<unsigned char>(*s)))
        ++s;
    bool negative = false;
    if (*s == '+' || *s == '-')
        negative = *s++ == '-';
    if (!std::isdigit(static_cast<unsigned char>(*s)))
        return false;
    long long v = 0;
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    for (; std::isdigit(static_cast<unsigned char>(*s)); ++s) {
        v = v * 10 + (*s - '0');
        if (v > limit)
            return false;
    }
    value = static_cast<int>(negative ? -v : v);
    p = s;
    return true;
}

// Reads up to n integers separated by white space ("%d %d %d %d"); returns how
// many were read.
inline int ScanInts(const char* text, int* values, int n)
{
    int count = 0;
    while (count < n && ScanInt(text, values[count]))
        ++count;
    return count;
}

// A real with a fixed number of decimals, as "%.<precision>f" writes it.
inline std::string FormatFixed(double value, int precision)
{
    char buf[400];  // the longest double in fixed form with 6 decimals fits
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, precision);
    return ec == std::errc() ? std::string(buf, end) : std::string();
}

// A real in the shortest general form ("%.<precision>g").
inline std::string FormatGeneral(double value, int precision)
{
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, precision);
    return ec == std::errc() ? std::string(buf, end) : std::string();
}

}  // namespace lumnum
