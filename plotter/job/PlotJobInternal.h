#pragma once
// What the job's own files share: device coordinates, line breaking, heads and the
// header and closing writers.

#include <string>

#include "plotter/job/PlotParms.h"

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
