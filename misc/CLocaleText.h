// Numbers in the suite's text files are read and written the C way (a point as
// decimal separator) whatever locale the user runs under.
#pragma once
#include <cstdarg>
#include <string>

// strtod and strtol as in the "C" locale.
double CStrtod(const char* text, char** end = nullptr);
long CStrtol(const char* text, char** end = nullptr, int base = 10);

// printf formatting in the "C" locale.
std::string CFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string CFormatV(const char* format, va_list args) __attribute__((format(printf, 1, 0)));
