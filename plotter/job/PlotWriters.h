#pragma once
// The writers every text dialect assembles its commands from. Each writes straight into
// the job's output stream and returns the bytes it wrote, so that the job operations can
// add up the size of their output. A failed write returns 0 and marks the job failed.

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
int WriteInteger(PlotParms* job, int value);
// Rounded to the nearest integer, halves away from zero.
int WriteRounded(PlotParms* job, double value);
// Exactly four characters: right-aligned in zeros, or the first four of a longer number.
int WriteFourDigits(PlotParms* job, int value);
// Two decimals, truncated (not rounded).
int WriteTwoDecimals(PlotParms* job, double value);
// The path with its extension replaced (given with or without its dot).
std::string ReplaceExtension(const std::string& path, const std::string& extension);
