#pragma once
// The cutting-room operations of a plot job: drill holes, notches, the start of each
// part, optional stops and the advance of paper or table. Devices with commands for
// them get the commands; the others get the operation drawn with lines.

struct PlotParms;

void pDrill(PlotParms* job, double x, double y, int second, double radius, int drawHole, int drillMark);
// Base (x1, y1) on the contour, tip (x2, y2); kinds 10, 12 slit, 11, 13 V, 15, 16 U; a
// negative kind asks for the device's own notch.
void pNotch(PlotParms* job, double x1, double y1, double x2, double y2, double width, int kind, int startMove,
            int overcut);
void pPart(PlotParms* job);
void pOptStop(PlotParms* job, int move, double x, double y);
void pPreFormFeed(PlotParms* job, double x, double y);
void pFormFeed(PlotParms* job, int pause, double length);
