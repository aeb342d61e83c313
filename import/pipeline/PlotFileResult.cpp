// The import's result as a plot file: a caller that asks for it (caller kind 6) gets the
// collected primitives drawn as lines and texts of a Mendra plot, nothing joined.
#include <cmath>
#include <new>

#include "import/pipeline/Joining.h"
#include "plotter/job/MendraPlot.h"

namespace {

constexpr double Pi = 3.141592653589793;
// A quarter circle takes 32 lines at this step and a full circle 126, whatever the radius.
constexpr double PlotStep = 0.05;  // radians between the points of a drawn arc

// Draws one primitive and returns 1 when it gave real line work. Points, texts and unknown kinds
// return 0, which lets the caller tell a drawing from a mere scatter of marks.
int AddPrimitiveToPlot(const ImportPrimitive& p, double scale, CMendraPlot& plot)
{
    const unsigned colour = static_cast<unsigned>(p.layer);
    auto line = [&](double x1, double y1, double x2, double y2) {
        plot.AddLine(x1 * scale, y1 * scale, x2 * scale, y2 * scale, static_cast<int>(colour), 0);
    };
    // A point is drawn as a line with no length, and does not count as line work.
    auto point = [&] {
        line(p.x1, p.y1, p.x1, p.y1);
        return 0;
    };
    switch (p.kind) {
    case PrimLine:
    case PrimPointMarker:
    case 7: line(p.x1, p.y1, p.x2, p.y2); return 1;
    case PrimArc: {
        const double r = p.arcValue;
        // Written as a negated comparison so that a radius that is not a number is refused too. An
        // arc this small draws nothing, while a circle this small still leaves a point.
        if (!(std::fabs(r) > 0.001))
            return 0;
        const double a0 = p.startAngle * Pi / 180, a1 = p.endAngle * Pi / 180;
        double px = p.cx + r * std::cos(a0), py = p.cy + r * std::sin(a0);
        // Each angle is worked out from the start angle rather than added up, so rounding errors
        // do not gather. The closing line goes to the exact end angle and is usually shorter than
        // a step.
        for (int k = 1; a0 + k * PlotStep < a1; ++k) {
            const double a = a0 + k * PlotStep;
            const double x = p.cx + r * std::cos(a), y = p.cy + r * std::sin(a);
            line(px, py, x, y);
            px = x;
            py = y;
        }
        line(px, py, p.cx + r * std::cos(a1), p.cy + r * std::sin(a1));
        return 1;
    }
    case PrimCircle: {
        const double r = p.arcValue;
        if (!(std::fabs(r) > 0.001))
            return point();
        double px = p.cx + r, py = p.cy;
        for (int k = 1; k * PlotStep < 2 * Pi; ++k) {
            const double a = k * PlotStep;
            const double x = p.cx + r * std::cos(a), y = p.cy + r * std::sin(a);
            line(px, py, x, y);
            px = x;
            py = y;
        }
        line(px, py, p.cx + r, p.cy);
        return 1;
    }
    case PrimPoint:
    case 12: return point();
    case PrimText:
        plot.AddText(p.text, p.x1 * scale, p.y1 * scale, std::fabs(p.arcValue) * scale,
                     p.startAngle * Pi / 180, p.endAngle * Pi / 180, colour);
        return 0;
    case PrimCurve:
    case PrimPolyline:
    case PrimJoined: {
        int any = 0;
        // The |= evaluates the call every time, so every segment is drawn even after one has
        // already returned 1; a logical or would stop there.
        for (auto it = p.segments.rbegin(); it != p.segments.rend(); ++it)
            any |= AddPrimitiveToPlot(**it, scale, plot);
        return any;
    }
    default: return 0;
    }
}

}  // namespace

int WriteImportPlotFile(ImportContext& ctx, double scale, FILE* out)
{
    // Failed memory anywhere in the drawing ends here as a failed import. The plot is a local
    // object, so it is released on every way out.
    try {
        CMendraPlot plot(0.0, 0.0, false);
        int drawn = 0;
        for (const auto& p : ctx.store->primitives)
            drawn |= AddPrimitiveToPlot(*p, scale, plot);
        // Points and texts alone make no plot file: the output stays empty.
        if (!drawn)
            return 0;
        if (!plot.Save(out)) {
            FailImport(ctx, "the plot file cannot be written");
            return 0;
        }
        return 1;
    } catch (const std::bad_alloc&) {
        FailImport(ctx, "out of memory while drawing the plot file");
        return 0;
    }
}
