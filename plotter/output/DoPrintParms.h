// The plot request of the plot dialogs, as far as the hand-over of a finished plot
// file reads it (the queue of the output manager, the jobs of the output control).
#pragma once
#include <string>

// Bits of DoPrintParms::queueFlags, set by the calling programs from the Plotter keys
// of the same names.
enum : unsigned {
    kQueueAlertStart = 1u << 0,
    kQueueAlertEnd = 1u << 1,
    kQueueRemoveEnd = 1u << 2,
    kQueueNetWorkTramor = 1u << 3,  // the output programs run on another computer
};

struct ColorCheckList;

// Bits of DoPrintParms::options that the plot job reads.
enum : unsigned {
    kPlotOptionBuiltInFont = 0x4,     // the device's own font for texts
    kPlotOptionUseFooter = 0x400000,  // the footer closes the plot file
};

struct DoPrintParms {
    std::string outputFile;  // the plot file
    int device = 0;          // file_format
    double pageWidth = 0, pageLength = 0;
    // The job's summary for the queue line: three reals and four integers.
    double queueReal[3] = {0, 0, 0};
    int queueInt[4] = {0, 0, 0, 0};
    unsigned queueFlags = 0;

    // What a plot job is opened with (lengths in centimetres).
    double scaleX = 1, scaleY = 1;
    std::string header, footer;
    double bulge = 0, minPlotLine = 0, gapAfterPlot = 0, biteLength = 0;
    std::string fontFile;
    double fontSize = 0;
    std::string jobText;
    unsigned options = 0;                  // kPlotOption bits
    double extentX = 0, extentY = 0;       // the plot's extent, filled by the calling program
    ColorCheckList* colourList = nullptr;  // owned by the caller
};
