// plotter_res: the texts of the plot library (device names, the messages of its dialogs).
#pragma once
#include "platform/resources.h"

// Registers plotter_res (idempotent) and returns it.
platform::ResModule LoadPlotterRes();

// The dialog templates and their texts (PlotterDialogs.cpp).
void AddPlotterDialogTemplates(platform::ResourceModule& m);
