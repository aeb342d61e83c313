#pragma once
// What the job's own files share: device coordinates, commands written in place, line
// breaking, heads and the header and closing writers.

#include <cstddef>
#include <string>

#include "plotter/job/PlotParms.h"
#include "plotter/job/PlotWriters.h"

struct PlotHeaderArgs {
    int headerCount = 0;
    int initialize = 0;
    int noPageFormat = 0;
    char* jobName = nullptr;
    const char* header = nullptr;
    double startFeedX = 0.0;
    double startFeedY = 0.0;
};

// Device steps of a coordinate on each axis, unrounded.
inline double DeviceX(const PlotParms* job, double x) { return (x + job->shiftX) * job->scaleX; }
inline double DeviceY(const PlotParms* job, double y) { return (y + job->shiftY) * job->scaleY; }

// Commands are handed to the file in pieces of at least this many bytes; the job's buffer
// holds one piece and the room of a command beyond it.
inline constexpr std::size_t kPlotFlushSize = 1u << 16;

// Room for kCommandSpace bytes at the end of the job's commands (null when the job has no
// file): the caller writes its command there and hands the end it reached to EndOutput,
// which takes the command and returns its bytes.
inline char* OutputSpace(PlotParms* job)
{
    if (job == nullptr || job->file == nullptr)
        return nullptr;
    if (job->pendingOutput.size() < kPlotFlushSize + kCommandSpace && !MakeOutputRoom(job))
        return nullptr;
    return job->pendingOutput.data() + job->pendingBytes;
}

inline int EndOutput(PlotParms* job, const char* end)
{
    const std::size_t n = static_cast<std::size_t>(end - (job->pendingOutput.data() + job->pendingBytes));
    job->pendingBytes += n;
    if (job->pendingBytes >= kPlotFlushSize)
        FlushPlotOutput(job);
    return static_cast<int>(n);
}

// "\n" when the job breaks lines, else nothing.
int WriteLineBreak(PlotParms* job);
// Counts one command for line breaking; may write the break.
int CountCommand(PlotParms* job);
// The EIA block number as four digits; the number goes up by one.
int WriteBlock(PlotParms* job);

// Selects the device head for head code a (no stored tool looked up).
int SelectHead(PlotParms* job, int a);
// The head command text of head code b on the devices whose head command is a text.
std::string HeadCommandText(PlotParms* job, int given);

int WritePlotHeader(PlotParms* job, const PlotHeaderArgs& args);
int WritePlotClosing(PlotParms* job, const char* trailer);
