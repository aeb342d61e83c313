#pragma once
// The arguments that open a plot job for a plot request: every caller takes them from
// PlotStartArgsFromRequest and changes only the fields where it differs, by name.

#include <string>

#include "plotter/output/DoPrintParms.h"

struct PlotParms;

// pStart's 25 arguments in its order.
struct PlotStartArgs {
    std::string outputFile;
    int device = 0;
    int headerCount = 1;  // MicroJet header records
    int lineBreaks = 0;
    int initialize = 0;
    int feedLine = 0;
    double feedLineLength = 0;  // the bite length
    int centredOrigin = 0;
    int noPageFormat = 0;
    double reserved = 0;  // not read by the job; the gap after the plot by custom
    int heads = 1;
    double pageX = 0;  // the page's extent along the feed (the request's page length)
    double pageY = 0;  // across it (the request's page width)
    double scaleX = 1, scaleY = 1;
    double unitFactor = 1.0;
    std::string fontFile;
    int doubleByteText = 0;
    std::string jobName = "None";
    std::string header;
    double chordTolerance = 0;  // the bulge
    double minLine = 0;
    double startFeedX = 0, startFeedY = 0;  // the plot's extent, fed before the header
    int units = 1;
};

// The arguments of a plain plot of the request, as the drawing library's StartPlotting
// opens it.
PlotStartArgs PlotStartArgsFromRequest(const DoPrintParms& request);

// pStart with these arguments: the new job, or null when it cannot be opened.
PlotParms* StartPlotJob(const PlotStartArgs& args);

// The same with the request's plot options: CR LF line breaks (0x400), the device's own
// initialisation (0x800), the bite line (0x1000), the centred origin (0x2), no page
// format (0x8), and a head per colour.
PlotStartArgs PlotStartArgsWithOptions(const DoPrintParms& request);
