#pragma once
// Selecting the tools of a plot job: by number, layer, name or object; the head commands
// of each device; and line types (solid, the device's patterns, or a tool's own dash).

#include <string>

#include "plotter/job/PlotTools.h"

struct PlotParms;

int pSelectTool(PlotParms* job, int number);
int pSelectTool(PlotParms* job, int layer, int number);
int pSelectTool(PlotParms* job, std::string name, int number);
int pSelectTool(PlotParms* job, const CPlotTool* tool);
CPlotTool* pGetTool(PlotParms* job);
CPlotTool* pGetToolByLayer(PlotParms* job, int layer);
CPlotTool* pGetToolByNumber(PlotParms* job, int number, int force);
CPlotTool pGetToolClass(PlotParms* job, int layer, int number, const CPlotTool* tool);
int pSelectLineTip(PlotParms* job, int lineType, const CDash* dash);
int pSelectLineTip(PlotParms* job, const CPlotTool* tool);

// The tagged-text cutter's head text for head code b: "<" name ">".
std::string TaggedHeadText(PlotParms* job, int b);
