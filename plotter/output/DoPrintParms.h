// The plot request: the calling program owns it, the plot output dialog fills it, the
// plot job and the hand-over of the finished file (the queue of the output manager, the
// jobs of the output control) read it. Lengths in centimetres.
#pragma once
#include <cstdint>
#include <string>

// Bits of DoPrintParms::alerts, from the queue checks of the plot output dialog.
enum : unsigned {
    kQueueAlertStart = 1u << 0,
    kQueueAlertEnd = 1u << 1,
    kQueueRemoveEnd = 1u << 2,
    kQueueNetWorkTramor = 1u << 3,  // the output programs run on another computer
};

// Bits of DoPrintParms::options.
enum : unsigned {
    kPlotOnePage = 0x1,
    kPlotOriginCentre = 0x2,
    kPlotBuiltInFont = 0x4,
    kPlotManualFeed = 0x8,
    kPlotContinuous = 0x10,
    kPlotStatusLine = 0x20,
    kPlotFrames = 0x40,
    kPlotCheckIntersection = 0x80,
    kPlotAutoMotionOpt = 0x100,
    kPlotWriteLog = 0x200,
    kPlotCrLf = 0x400,
    kPlotM70 = 0x800,
    kPlotBite = 0x1000,
    kPlotLastFrame = 0x2000,
    kPlotWholePieces = 0x4000,
    kPlotColorsBySizes = 0x8000,
    kPlotOptCutOrder = 0x10000,
    kPlotHeaderStatus = 0x20000,
    kPlotOption4335 = 0x40000,
    kPlotBumpLines = 0x80000,
    kPlotStripes = 0x100000,
    kPlotUseHeader = 0x200000,
    kPlotUseFooter = 0x400000,
    kPlotOption2210 = 0x800000,
    kPlotSplices = 0x1000000,
    kPlotRulers = 0x2000000,
};

// The colours a program offers for one plot; the colour check-list dialog changes only
// the switch and the checks.
struct ColorCheckList {
    int switchOn = 0;
    int count = 0;
    int marked = -1;        // the entry drawn with a round swatch
    int* checks = nullptr;  // count entries, 1 when chosen
    const char (*labels)[8] = nullptr;
    const uint32_t* colours = nullptr;  // 0x00BBGGRR
};

struct DoPrintParms {
    int toOutputManager = 0;
    std::string fileName;  // the plot file
    int deviceType = 0;    // file_format
    int pageFormat = 0;    // 0 FS, 1 MP, 2 SP
    double scaleX = 1, scaleY = 1;
    double pageLength = 0, pageWidth = 0;  // PageX (the feed direction), PageY
    std::string header, footer;
    double bulge = 0, minPlotLine = 0, minSplineSegment = 0, gapAfterPlot = 0, yOffset = 0;
    int colors = 0;
    double biteLength = 0;
    std::string fontFile;
    double fontSize = 0;
    std::string jobText;  // at most 255 characters
    unsigned options = 0;
    double extentX = 0, extentY = 0;  // set by the calling program
    int copies = 1;
    unsigned alerts = 0;
    ColorCheckList* colourList = nullptr;
    // The job's summary for the queue line: three reals and four integers.
    double queueReal[3] = {0, 0, 0};
    int queueInt[4] = {0, 0, 0, 0};
};
