#include "plotter/job/PlotWriters.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "lumdialogs/LumUnits.h"
#include "plotter/job/PlotJobInternal.h"
#include "plotter/job/PlotParms.h"

namespace {

void NoteWriteFailed(PlotParms* job)
{
    if (!job->writeFailed)
        job->writeError = errno;
    job->writeFailed = true;
}

int Put(PlotParms* job, const char* data, size_t n)
{
    if (!job || n == 0)
        return 0;
    if (!job->file)
        return 0;
    if (n > kCommandSpace) {
        // A long command goes to the file after what is waiting.
        FlushPlotOutput(job);
        if (fwrite_unlocked(data, 1, n, job->file) != n)
            NoteWriteFailed(job);
        return static_cast<int>(n);
    }
    char* at = OutputSpace(job);
    if (at == nullptr)
        return 0;
    std::memcpy(at, data, n);
    return EndOutput(job, at + n);
}

}  // namespace

bool MakeOutputRoom(PlotParms* job)
{
    if (!job || !job->file)
        return false;
    job->pendingOutput.resize(kPlotFlushSize + kCommandSpace);
    return true;
}

void FlushPlotOutput(PlotParms* job)
{
    if (!job || job->pendingBytes == 0)
        return;
    // Jobs run on one thread: the stream's lock is not needed.
    if (job->file &&
        fwrite_unlocked(job->pendingOutput.data(), 1, job->pendingBytes, job->file) != job->pendingBytes)
        NoteWriteFailed(job);
    job->pendingBytes = 0;
}

int WriteCommand(PlotParms* job, const char* text, int length)
{
    if (!text || !*text)
        return 0;
    size_t n = std::strlen(text);
    if (length > 0 && static_cast<size_t>(length) < n)
        n = static_cast<size_t>(length);
    return Put(job, text, n);
}

int WriteCommand(PlotParms* job, const std::string& text) { return Put(job, text.data(), text.size()); }

int WriteBytes(PlotParms* job, const char* data, size_t n) { return Put(job, data, n); }

int WriteInteger(PlotParms* job, int value)
{
    char* at = OutputSpace(job);
    return at != nullptr ? EndOutput(job, FormatInteger(at, value)) : 0;
}

int WriteRounded(PlotParms* job, double value) { return WriteInteger(job, roundReal(value)); }

int WriteFourDigits(PlotParms* job, int value)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d", value);
    return Put(job, buffer, 4) ? 4 : 0;
}

int WriteTwoDecimals(PlotParms* job, double value)
{
    const double magnitude = std::fabs(value);
    const double whole = std::trunc(magnitude);
    // The fraction's first two digits, truncated; the small nudge keeps 2.50 from
    // becoming 2.49 where the double lies just below the decimal it stands for.
    int fraction = static_cast<int>(std::trunc((magnitude - whole) * 100.0 + 1e-9));
    fraction = std::min(fraction, 99);
    if (whole < 1e9) {
        // The whole part as an integer: the digits "%.0f" writes of it.
        char* at = OutputSpace(job);
        if (at == nullptr)
            return 0;
        if (value < 0)
            *at++ = '-';
        at = FormatInteger(at, static_cast<int>(whole));
        *at++ = '.';
        *at++ = static_cast<char>('0' + fraction / 10);
        *at++ = static_cast<char>('0' + fraction % 10);
        return EndOutput(job, at);
    }
    char buffer[400];
    const int n = std::snprintf(buffer, sizeof buffer, "%s%.0f.%02d", value < 0 ? "-" : "", whole, fraction);
    const int written = Put(job, buffer, static_cast<size_t>(std::min<int>(n, sizeof buffer - 1)));
    return written ? n : 0;
}

std::string ReplaceExtension(const std::string& path, const std::string& extension)
{
    const size_t slash = path.find_last_of("/\\");
    const size_t dot = path.find_last_of('.');
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    std::string result = hasExtension ? path.substr(0, dot) : path;
    if (extension.empty())
        return result;
    if (extension.front() != '.')
        result += '.';
    return result + extension;
}
