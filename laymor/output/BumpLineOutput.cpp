/*
 * Draws the marker's bump and cut lines on a device context, plots them, and finds the line
 * nearest to a pixel. Drawing and plotting both take the lines from BumpLines(), reject those
 * outside the window with LineRange and ask the line for its stretches in the range that is left.
 * DrawLines uses whatever pen the context holds, while DrawLinesOnBoard first selects its own pen
 * and clip. PlotLine reports whether it plotted, and PlotLines relies on that to alternate the
 * direction.
 */
#include "laymor/output/BumpLineOutput.h"

#include <cmath>
#include <cstdlib>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/canvas/BoardWindow.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/output/DrawColors.h"
#include "platform/ui.h"
#include "plotter/job/PlotMotion.h"
#include "plotter/job/PlotToolSelect.h"

namespace laymor {

namespace {

// The range the line is drawn over inside the window; false when it lies outside.
bool LineRange(cBumpLine& line, double x0, double y0, double x1, double y1, double* from, double* to)
{
    // The position is an x for a vertical line and a y for a horizontal one. Both window edges
    // count as inside, so a vertical line at 100 is drawn in a window from 0 to 100.
    const double p = line.GetPosition();
    if (line.IsVertical()) {
        if (p < x0 || p > x1)
            return false;
        *from = y0;
        *to = y1;
    } else {
        if (p < y0 || p > y1)
            return false;
        *from = x0;
        *to = x1;
    }
    return true;
}

}  // namespace

void DrawLine(platform::DC& dc, cBumpLine& line, double x0, double y0, double x1, double y1)
{
    double from, to;
    // LineRange must come last in this test: from and to have no value until it returns true.
    if (!line.IsValidLine() || !line.IsShown() || !LineRange(line, x0, y0, x1, y1, &from, &to))
        return;
    const double p = line.GetPosition();
    for (const LineStretch& s : line.GetStretches(from, to)) {
        if (line.IsVertical()) {
            WorldMoveTo(dc, p, s.from);
            WorldLineTo(dc, p, s.to);
        } else {
            WorldMoveTo(dc, s.from, p);
            WorldLineTo(dc, s.to, p);
        }
    }
}

int DrawLines(platform::DC& dc, double x0, double y0, double x1, double y1)
{
    cBumpLinesArray& lines = BumpLines();
    for (int i = 0; i < lines.GetSize(); ++i)
        DrawLine(dc, lines[i], x0, y0, x1, y1);
    // This counts the lines held, including those that were hidden or outside the window.
    return lines.GetSize();
}

void DrawLinesOnBoard(double x0, double y0, double x1, double y1)
{
    // World y grows upwards and screen y downwards, so y1 gives the top edge.
    platform::Rect r{WorldToScreenX(x0), WorldToScreenY(y1), WorldToScreenX(x1), WorldToScreenY(y0)};
    if (r.right <= r.left || r.bottom <= r.top || Board().board == nullptr)
        return;
    std::unique_ptr<platform::DC> dc = Board().board->GetDC();
    if (!dc)
        return;
    platform::PenScope penScope(dc.get(),
                                platform::Pen{platform::PS_SOLID, 3, GetDrawColor(ColorMarkerBorders)});
    // Lines on the window's edge would otherwise spill over it by part of the pen's width.
    dc->SelectClipRect(&r);
    DrawLines(*dc, x0, y0, x1, y1);
    dc->SelectClipRect(nullptr);
}

// A negative index means that no line was found. The pixel distance is then 0, which looks like a
// perfect hit, so test the index first.
int HitTestLine(int px, int py, int* pixelDistance)
{
    double distance = 0.0;
    int index = BumpLines().FindNearestLine(ScreenToWorldX(px), ScreenToWorldY(py), &distance);
    if (pixelDistance != nullptr) {
        *pixelDistance = 0;
        // Subtracting the screen position of 0 removes the board's offset and leaves the scale: if
        // 0 falls on pixel 100 and 2.5 on pixel 110, the distance is 10 pixels.
        if (index >= 0)
            *pixelDistance = BumpLines()[index].IsVertical()
                                 ? std::abs(WorldToScreenX(distance) - WorldToScreenX(0.0))
                                 : std::abs(WorldToScreenY(distance) - WorldToScreenY(0.0));
    }
    return index;
}

bool PlotLine(PlotParms* job, cBumpLine& line, double x0, double y0, double x1, double y1, bool forward,
              int pass)
{
    if (!line.IsValidLine() || !line.IsShown())
        return false;
    if ((pass > 0 && !line.IsCut()) || (pass < 0 && line.IsCut()))
        return false;
    double from, to;
    if (!LineRange(line, x0, y0, x1, y1, &from, &to))
        return false;
    bool extended = false;
    std::vector<LineStretch> stretches = line.GetStretches(from, to, &extended);
    if (stretches.empty())
        return false;
    pSelectTool(job, line.IsCut() ? kCutLineTool : kBumpLineTool);
    // The value returned here is handed back after the last stretch, so the setting applies to
    // this line alone.
    const int clip = extended ? pSetNoPage(job, 0) : 0;
    const double p = line.GetPosition();
    auto plot = [&](double a, double b) {
        if (line.IsVertical()) {
            pMoveTo(job, p, a, 0);
            pLineTo(job, p, b);
        } else {
            pMoveTo(job, a, p, 0);
            pLineTo(job, b, p);
        }
    };
    if (forward) {
        for (const LineStretch& s : stretches)
            plot(s.from, s.to);
    } else {
        // Running backwards reverses the stretches and also their ends: 0..10 and 20..30 are
        // plotted as 30 to 20, then 10 to 0.
        for (auto it = stretches.rbegin(); it != stretches.rend(); ++it)
            plot(it->to, it->from);
    }
    if (extended)
        pSetNoPage(job, clip);
    return true;
}

void PlotLines(PlotParms* job, double x0, double y0, double x1, double y1, int passes)
{
    if (job == nullptr)
        return;
    cBumpLinesArray& lines = BumpLines();
    // The direction carries over from the first pass to the second and flips only after a line
    // that was plotted, so skipped lines do not disturb the alternation.
    bool forward = true;
    auto pass = [&](int which) {
        for (int i = 0; i < lines.GetSize(); ++i)
            if (PlotLine(job, lines[i], x0, y0, x1, y1, forward, which))
                forward = !forward;
    };
    if (passes > 0) {
        pass(1);
    } else if (passes < 0) {
        pass(-1);
    } else {
        // Two passes keep each tool's lines together. A single pass of 0 would follow the array
        // and could change tools at every line.
        pass(-1);
        pass(1);
    }
}

}  // namespace laymor
