#pragma once
// The plain C interface of the plot library: the drawing library binds these names after
// loading the library and plots through them on the job that StartPlotting returned.
// Every call checks its job and request: a null one is refused with kPlotNoJob (and
// SetNoPage's -1) instead of reaching the plot job.

struct DoPrintParms;
struct PlotParms;

enum : int {
    kPlotDone = 1,
    kPlotNoJob = 0,  // null job or request: nothing was done
};

extern "C" {
int MoveToX(PlotParms* job, double x, double y);
int LineToX(PlotParms* job, double x, double y);
// A job for the request, or null when none could be opened (and for a null request).
PlotParms* StartPlotting(DoPrintParms* request);
// Closes the job with the request's footer when its footer option is set. The job is
// freed: the caller's pointer must not be used again.
int EndPlotting(PlotParms* job, DoPrintParms* request);
// The plot dialog for the request: 1 after OK.
int Plot(DoPrintParms* request, const char* defaultFile, int unitCode);
int SetPage(PlotParms* job, double x0, double y0, double x1, double y1);
int SetShift(PlotParms* job, double x, double y);
int PerFromFeed(PlotParms* job, double x, double y);
int FromFeed(PlotParms* job, int pause, double length);
// The previous page-clipping flag, -1 for a null job.
int SetNoPage(PlotParms* job, int clip);
int OmAppendPlotFile(DoPrintParms* request);
int TextDraw(PlotParms* job, DoPrintParms* request, double x, double y, const char* text);
int PlotterSetUpDialogBox();
}
