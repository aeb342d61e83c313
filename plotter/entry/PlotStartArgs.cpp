#include "plotter/entry/PlotStartArgs.h"

#include "plotter/job/PlotParms.h"

PlotStartArgs PlotStartArgsFromRequest(const DoPrintParms& request)
{
    PlotStartArgs a;
    a.outputFile = request.fileName;
    a.device = request.deviceType;
    a.feedLineLength = request.biteLength;
    a.reserved = request.gapAfterPlot;
    a.pageX = request.pageLength;
    a.pageY = request.pageWidth;
    a.scaleX = request.scaleX;
    a.scaleY = request.scaleY;
    a.fontFile = request.fontFile;
    a.header = request.header;
    a.chordTolerance = request.bulge;
    a.minLine = request.minPlotLine;
    a.startFeedX = request.extentX;
    a.startFeedY = request.extentY;
    return a;
}

PlotParms* StartPlotJob(const PlotStartArgs& a)
{
    std::string jobName = a.jobName, header = a.header;
    return pStart(a.outputFile.c_str(), a.device, a.headerCount, a.lineBreaks, a.initialize, a.feedLine,
                  a.feedLineLength, a.centredOrigin, a.noPageFormat, a.reserved, a.heads, a.pageX, a.pageY,
                  a.scaleX, a.scaleY, a.unitFactor, a.fontFile.c_str(), a.doubleByteText, jobName.data(),
                  header.data(), a.chordTolerance, a.minLine, a.startFeedX, a.startFeedY, a.units);
}

PlotStartArgs PlotStartArgsWithOptions(const DoPrintParms& request)
{
    PlotStartArgs a = PlotStartArgsFromRequest(request);
    const auto bit = [&request](unsigned mask) { return (request.options & mask) != 0 ? 1 : 0; };
    a.lineBreaks = bit(kPlotCrLf);
    a.initialize = bit(kPlotM70);
    a.feedLine = bit(kPlotBite);
    a.centredOrigin = bit(kPlotOriginCentre);
    a.noPageFormat = bit(kPlotManualFeed);
    a.heads = request.colors > 1 ? request.colors : 1;
    return a;
}
