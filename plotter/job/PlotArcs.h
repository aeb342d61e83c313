#pragma once
// Arcs and circles of a plot job: device arcs and circles where the device has them and
// the figure fits, else polylines as fine as the shortest segment and chord tolerance ask.

struct PlotParms;

// From (x1, y1) to (x2, y2) with radius |r|: counter-clockwise for r >= 0, the shorter arc.
void pDrawArc(PlotParms* job, double x1, double y1, double x2, double y2, double r);
void pDrawCircle(PlotParms* job, double cx, double cy, double r);
