#pragma once
// Moving the pen or knife of a plot job: moves, dots, lines, pen-up, overcuts, the page
// window and the output shift. Coordinates are centimetres.

struct PlotParms;

void pMoveTo(PlotParms* job, double x, double y, int force);
void pDotTo(PlotParms* job, double x, double y, int mode);
void pLineTo(PlotParms* job, double x, double y);
int pPenUp(PlotParms* job, int force);
void pLineToOvercut(PlotParms* job, double x, double y, int overcut);
void pStartContour(PlotParms* job, double x, double y);
void pEndContour(PlotParms* job);
void pSetPage(PlotParms* job, double x0, double y0, double x1, double y1);
int pSetNoPage(PlotParms* job, int clip);
int pGetPageInfo(PlotParms* job, double* x0, double* y0, double* x1, double* y1);
void pSetShift(PlotParms* job, double x, double y, int keepForAbsolute);
void pGetShift(PlotParms* job, double* x, double* y);
void pGetKof(PlotParms* job, double* kx, double* ky);
void pGetPosition(PlotParms* job, double* x, double* y);
double pGetMinLine(PlotParms* job);
double pGetMaxLine(PlotParms* job);
void pSetSmooth(PlotParms* job, int state);
int pGetSmooth(PlotParms* job);
