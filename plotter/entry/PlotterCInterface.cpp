#include "plotter/entry/PlotterCInterface.h"

#include <cstdio>

#include "plotter/entry/PlotStartArgs.h"
#include "plotter/entry/PlotterEntry.h"
#include "plotter/job/PlotCutting.h"
#include "plotter/job/PlotMotion.h"
#include "plotter/job/PlotParms.h"
#include "plotter/job/PlotText.h"
#include "plotter/dialogs/PlotterListDlg.h"
#include "plotter/output/TramorQueue.h"

namespace {

// A call without its job (or request) says so on stderr: the caller's plot goes on
// without it, as the drawing library's own checks expect a result and no crash.
bool Refused(const void* object, const char* call)
{
    if (object)
        return false;
    std::fprintf(stderr, "plotter: %s without a plot job or request\n", call);
    return true;
}

}  // namespace

extern "C" {

int MoveToX(PlotParms* job, double x, double y)
{
    if (Refused(job, "MoveToX"))
        return kPlotNoJob;
    pMoveTo(job, x, y, 0);
    return kPlotDone;
}

int LineToX(PlotParms* job, double x, double y)
{
    if (Refused(job, "LineToX"))
        return kPlotNoJob;
    pLineTo(job, x, y);
    return kPlotDone;
}

PlotParms* StartPlotting(DoPrintParms* request)
{
    if (Refused(request, "StartPlotting"))
        return nullptr;
    return StartPlotJob(PlotStartArgsFromRequest(*request));
}

int EndPlotting(PlotParms* job, DoPrintParms* request)
{
    if (Refused(job, "EndPlotting"))
        return kPlotNoJob;
    std::string footer;
    const bool withFooter = request && (request->options & kPlotUseFooter);
    if (withFooter)
        footer = request->footer;
    pEnd(job, withFooter ? footer.data() : nullptr);
    return kPlotDone;
}

int Plot(DoPrintParms* request, const char* defaultFile, int unitCode)
{
    if (Refused(request, "Plot"))
        return 0;
    request->jobText.clear();
    request->colourList = nullptr;
    return Plot(defaultFile, 1, 3, unitCode, 0.0, request, nullptr);
}

int SetPage(PlotParms* job, double x0, double y0, double x1, double y1)
{
    if (Refused(job, "SetPage"))
        return kPlotNoJob;
    pSetPage(job, x0, y0, x1, y1);
    return kPlotDone;
}

int SetShift(PlotParms* job, double x, double y)
{
    if (Refused(job, "SetShift"))
        return kPlotNoJob;
    pSetShift(job, x, y, 0);
    return kPlotDone;
}

int PerFromFeed(PlotParms* job, double x, double y)
{
    if (Refused(job, "PerFromFeed"))
        return kPlotNoJob;
    pPreFormFeed(job, x, y);
    return kPlotDone;
}

int FromFeed(PlotParms* job, int pause, double length)
{
    if (Refused(job, "FromFeed"))
        return kPlotNoJob;
    pFormFeed(job, pause ? 1 : 0, length);
    return kPlotDone;
}

int SetNoPage(PlotParms* job, int clip)
{
    if (Refused(job, "SetNoPage"))
        return -1;
    return pSetNoPage(job, clip);
}

int OmAppendPlotFile(DoPrintParms* request)
{
    if (Refused(request, "OmAppendPlotFile"))
        return kPlotNoJob;
    // The hand-over's own result: the output control QMX gives 1 for a job made and 0 for
    // none, the output manager's queue 0 for a plot queued and its error code else.
    return om_append_plot_file(request, nullptr);
}

int TextDraw(PlotParms* job, DoPrintParms* request, double x, double y, const char* text)
{
    if (Refused(job, "TextDraw") || Refused(request, "TextDraw"))
        return kPlotNoJob;
    pDrawText(job, x, y, text ? text : "", (request->options & kPlotBuiltInFont) ? 4 : 0, request->fontSize,
              0.0, 0);
    return kPlotDone;
}

int PlotterSetUpDialogBox()
{
    int index = 0;
    return PlttrSetup(&index, nullptr);
}

}  // extern "C"
