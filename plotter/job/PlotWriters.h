#pragma once
// The writers every text dialect assembles its commands from. Each writes straight into
// the job's output stream and returns the bytes it wrote, so that the job operations can
// add up the size of their output. A failed write returns 0 and marks the job failed.

#include <bit>
#include <cstddef>
#include <string>

struct PlotParms;

int WriteCommand(PlotParms* job, const char* text, int length = 0);
int WriteCommand(PlotParms* job, const std::string& text);
// Commands are gathered in the job and handed to the file in large pieces: whoever writes,
// seeks or asks the position of the file itself flushes them first.
void FlushPlotOutput(PlotParms* job);
// n bytes as they stand (one write for a whole command).
int WriteBytes(PlotParms* job, const char* data, size_t n);

// A command written in place (OutputSpace and EndOutput, in PlotJobInternal.h): room for
// kCommandSpace bytes at the end of the job's commands.
inline constexpr size_t kCommandSpace = 256;
// The job's waiting commands, given their full room (at the first write); false when the
// job has no file.
bool MakeOutputRoom(PlotParms* job);
// The decimal digits of value, '-' first when it is negative (what std::to_chars writes);
// the end of what was written, at most 11 characters. Two digits at a time.
inline char* FormatInteger(char* at, int value)
{
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    unsigned u = static_cast<unsigned>(value);
    if (value < 0) {
        *at++ = '-';
        u = 0u - u;
    }
    // The count of digits from the count of bits (1233 / 4096 is log10 2 to four places).
    static constexpr unsigned kPowers[] = {1u,      10u,      100u,      1000u,      10000u,
                                           100000u, 1000000u, 10000000u, 100000000u, 1000000000u};
    const unsigned v = u | 1u;
    const int t = ((32 - std::countl_zero(v)) * 1233) >> 12;
    const int digits = t - (v < kPowers[t] ? 1 : 0) + 1;
    char* const end = at + digits;
    char* p = end;
    while (u >= 100u) {
        const unsigned pair = u % 100u;
        u /= 100u;
        p -= 2;
        p[0] = kPairs[2 * pair];
        p[1] = kPairs[2 * pair + 1];
    }
    if (u >= 10u) {
        p[-2] = kPairs[2 * u];
        p[-1] = kPairs[2 * u + 1];
    } else {
        p[-1] = static_cast<char>('0' + u);
    }
    return end;
}
int WriteInteger(PlotParms* job, int value);
// Rounded to the nearest integer, halves away from zero.
int WriteRounded(PlotParms* job, double value);
// Exactly four characters: right-aligned in zeros, or the first four of a longer number.
int WriteFourDigits(PlotParms* job, int value);
// Two decimals, truncated (not rounded).
int WriteTwoDecimals(PlotParms* job, double value);
// The path with its extension replaced (given with or without its dot).
std::string ReplaceExtension(const std::string& path, const std::string& extension);
