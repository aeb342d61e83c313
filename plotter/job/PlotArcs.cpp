/*
 * Draws arcs and circles, either as one command in the device's own language or as a chain of
 * short lines. Both entry points hold job->smooth at 1 while they work and ask two things first:
 * does the figure fit the page if clipping is on, and are the x and y scales nearly equal? If so,
 * a switch on job->device writes the command. A device without a case there, like a failed test,
 * goes on to the polyline, whose angle step comes from ApproximationStep. Pen state and position
 * live in the job and are shared with the motion functions, so the command branches also set
 * fields such as penUp.
 */
#include "plotter/job/PlotArcs.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "lumdialogs/LumUnits.h"
#include "misc/Point.h"
#include "plotter/job/DeviceCodes.h"
#include "plotter/job/PlotJobInternal.h"
#include "plotter/job/PlotMotion.h"
#include "plotter/job/PlotToolSelect.h"
#include "plotter/job/PlotWriters.h"

namespace {

constexpr double kEdge = 0.001;
constexpr double kPi = std::numbers::pi;

int RX(PlotParms* job, double x) { return roundReal(DeviceX(job, x)); }
int RY(PlotParms* job, double y) { return roundReal(DeviceY(job, y)); }

int Formatted(PlotParms* job, const char* format, auto... values)
{
    char buffer[256];
    const int n = std::snprintf(buffer, sizeof buffer, format, values...);
    // snprintf returns the length the whole text would have had, so it is capped at the 255
    // characters the buffer can hold. An error or an empty text writes nothing and gives 0.
    return n > 0 ? WriteCommand(job, std::string(buffer, size_t(std::min<int>(n, sizeof buffer - 1)))) : 0;
}

bool ScalesAgree(const PlotParms* job) { return std::fabs(job->scaleX - job->scaleY) / job->scaleX < 0.001; }

// Despite the name, a box on the page edge passes, and so does one that sticks out by less than
// kEdge. Expects x0 <= x1 and y0 <= y1.
bool StrictlyInside(const PlotParms* job, double x0, double y0, double x1, double y1)
{
    return x0 > job->pageX0 - kEdge && x1 < job->pageX1 + kEdge && y0 > job->pageY0 - kEdge &&
           y1 < job->pageY1 + kEdge;
}

void SelectKnifeIfNeeded(PlotParms* job)
{
    // Heads 275 and 278 are the ones pDrill uses and 270 is the notch head of pNotch; a curve must
    // not be drawn with those, nor with head 0.
    const int h = job->head;
    if (h == 0 || h == 270 || h == 275 || h == 278)
        pSelectTool(job, 250);
}

// The angle step of a polyline of a circle of device diameter dd.
double ApproximationStep(PlotParms* job, double dd)
{
    // The last step worked out: the circles of a plot are mostly of a few sizes.
    struct Last {
        double dd = 0, minLine = 0, chordTolerance = 0, arcStep = 0, step = 0;
        bool set = false;
    };
    // One entry per thread, so no lock is needed. The key holds every job value the result depends
    // on, so the entry may serve different jobs.
    thread_local Last last;
    auto same = [](double a, double b) {
        return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
    };
    if (last.set && same(last.dd, dd) && same(last.minLine, job->minLine) &&
        same(last.chordTolerance, job->chordTolerance)) {
        // The step is not the only result: job->arcStep has to be set on a hit as well, or it
        // would keep the value of an earlier circle.
        job->arcStep = last.arcStep;
        return last.step;
    }
    // The angle whose chord is just minLine long; the cap at 1 keeps asin in its domain when the
    // circle is smaller than that.
    const double a1 = 2 * std::asin(std::min(1.0, job->minLine / dd));
    const double t = job->chordTolerance / dd;
    // The angle at which the chord strays from the circle by chordTolerance, from tolerance = dd /
    // 2 * (1 - cos(step / 2)). With dd = 100 and a tolerance of 0.1, t is 0.001 and the step 2 *
    // acos(0.998), about 0.126.
    const double a2 = t < 0.3 ? 2 * std::acos(1 - 2 * t) : 0.4;
    job->arcStep = a2;
    double step = std::max(a1, a2);
    // Keeps a segment from growing longer than 33 shortest lines. At sqrt(0.5) the limit would
    // reach a quarter turn, and from there on it is not applied.
    if (std::sqrt(0.5) > 33 * job->minLine / dd)
        step = std::min(step, 2 * std::asin(33 * job->minLine / dd));
    last = {dd, job->minLine, job->chordTolerance, a2, step, true};
    return step;
}

// The most points a circle is drawn with as a polyline.
constexpr int kMostCirclePoints = 72;

// The cosines and sines of the polyline of a circle of n points, k * 2 pi / n for k below n:
// worked out once for every n, the same values a circle would work out point by point.
struct CirclePoints {
    std::array<double, kMostCirclePoints> cosine{}, sine{};
};

const CirclePoints& CirclePointsOf(int n)
{
    // Built on the first call, which the language makes thread-safe for a local static. Entry n
    // uses only its first n values, and n is not checked here, so callers must keep it within 1 to
    // kMostCirclePoints.
    static const std::array<CirclePoints, kMostCirclePoints + 1> table = [] {
        std::array<CirclePoints, kMostCirclePoints + 1> t{};
        for (int count = 1; count <= kMostCirclePoints; ++count)
            for (int k = 0; k < count; ++k) {
                t[static_cast<std::size_t>(count)].cosine[static_cast<std::size_t>(k)] =
                    std::cos(k * 2 * kPi / count);
                t[static_cast<std::size_t>(count)].sine[static_cast<std::size_t>(k)] =
                    std::sin(k * 2 * kPi / count);
            }
        return t;
    }();
    return table[static_cast<std::size_t>(n)];
}

}  // namespace

void pDrawArc(PlotParms* job, double x1, double y1, double x2, double y2, double r)
{
    if (!job)
        return;
    const double c = std::hypot(x2 - x1, y2 - y1);
    double D = 2 * std::fabs(r);
    // Without a usable radius or chord there is no centre to work out, and the later division by c
    // needs a chord that is not zero.
    if (D <= 0.001 || c <= 0.001) {
        pLineTo(job, x2, y2);
        return;
    }
    const double mx = (x1 + x2) / 2, my = (y1 + y2) / 2;
    double cx = mx, cy = my;
    int sweep = 180;
    if (D - 0.001 > c) {
        // w is twice the distance from the chord to the centre, so k times the chord turned by 90
        // degrees leads from the midpoint to the centre, on the left for positive r. From (3,0) to
        // (0,3) with r = 3, c and w are both 4.243, k is 0.5, the centre (0,0) and the sweep 90.
        // If the chord is as long as the diameter or longer, the midpoint and 180 degrees stay.
        const double w = std::sqrt(D * D - c * c);
        double k = w / c / 2;
        if (r < 0)
            k = -k;
        cx = mx - (y2 - y1) * k;
        cy = my + (x2 - x1) * k;
        sweep = roundReal(2 * myArctan2(c, w) * 180 / kPi);
    }
    if (r < 0)
        sweep = -sweep;
    const double R = std::fabs(r);
    // The box of the arc for the page test.
    double bx0 = std::min(x1, x2), bx1 = std::max(x1, x2), by0 = std::min(y1, y2), by1 = std::max(y1, y2);
    // An arc of at most half a turn reaches its top or bottom only if its ends lie on either side
    // of the centre; otherwise the two end points already give the box. From (3,4) to (-3,4) with
    // r = 5 the centre is (0,0), the arc passes over the top, and by1 becomes 5 instead of 4.
    const bool acrossVertical = (x1 < cx && x2 > cx) || (x1 > cx && x2 < cx);
    const bool leftToRight = x1 < x2;
    if (acrossVertical) {
        if ((leftToRight && r < 0) || (!leftToRight && r >= 0))
            by1 = cy + R;
        else
            by0 = cy - R;
    }
    const bool acrossHorizontal = (y1 < cy && y2 > cy) || (y1 > cy && y2 < cy);
    const bool upwards = y1 < y2;
    if (acrossHorizontal) {
        if ((upwards && r >= 0) || (!upwards && r < 0))
            bx1 = cx + R;
        else
            bx0 = cx - R;
    }
    const int smoothBefore = job->smooth;
    job->smooth = 1;
    // The device draws its arc whole, so with clipping on the entire box has to fit.
    const bool deviceArc = (!job->clipToPage || StrictlyInside(job, bx0, by0, bx1, by1)) && ScalesAgree(job);
    const int d = job->device;
    bool drawn = false;
    if (deviceArc) {
        SelectKnifeIfNeeded(job);
        pDotTo(job, x1, y1, 0);
        switch (d) {
        case kDeviceHpglPageCutter:
        case kDeviceAristo:
        case kDeviceHpglScaled:
        case kDeviceWildPlotter:
        case kDeviceZund: {
            const bool nl = d == kDeviceHpglPageCutter;
            if (job->penUp)
                WriteCommand(job, nl ? "PD;\n" : "PD;");
            Formatted(job, "AA%d,%d,%d;", RX(job, cx), RY(job, cy), sweep);
            nl ? WriteCommand(job, "\n") : CountCommand(job);
            // The sweep was rounded to whole degrees, so the arc can stop slightly beside its end;
            // this line takes the pen to the exact point.
            Formatted(job, "PD%d,%d;", RX(job, x2), RY(job, y2));
            nl ? WriteCommand(job, "\n") : CountCommand(job);
            job->penUp = 0;
            drawn = true;
            break;
        }
        case kDeviceHpgl2:
        case kDeviceMutoh:
            if (job->penUp)
                WriteCommand(job, "PD");
            Formatted(job, "AA%d,%d,%d", RX(job, cx), RY(job, cy), sweep);
            CountCommand(job);
            Formatted(job, "PD%d,%d", RX(job, x2), RY(job, y2));
            CountCommand(job);
            job->penUp = 0;
            drawn = true;
            break;
        case kDeviceEia:
            if (job->penUp) {
                WriteCommand(job, "N");
                WriteBlock(job);
                WriteCommand(job, " G01Z0\n");
            }
            WriteCommand(job, "N");
            WriteBlock(job);
            Formatted(job, "%sX%dY%dI%dJ%d\n", r < 0 ? " G02" : " G03", RX(job, x2), RY(job, y2), RX(job, cx),
                      RY(job, cy));
            drawn = true;
            break;
        case kDevicePCode: {
            // The P-code writer gets plot coordinates with the shift added, neither scaled nor
            // rounded to steps.
            const double sx = job->shiftX, sy = job->shiftY;
            pStartContour(job, job->posX + sx, job->posY + sy);
            if (job->pcodeWriter)
                job->pcodeWriter->WriteArc(x1 + sx, y1 + sy, x2 + sx, y2 + sy, cx + sx, cy + sy, r);
            drawn = true;
            break;
        }
        case kDeviceEastman: {
            const std::string head = TaggedHeadText(job, job->head);
            const double a1 = myArctan2(y1 - cy, x1 - cx) * 180 / kPi;
            const double a2 = myArctan2(y2 - cy, x2 - cx) * 180 / kPi;
            Formatted(job, "%-10s %9.3f %9.3f\n%10s %9.3f %9.3f %9.3f\n", "<CIRC>", DeviceX(job, cx),
                      DeviceY(job, cy), head.c_str(), a1, a2, r);
            job->penUp = 1;
            drawn = true;
            break;
        }
        default: break;
        }
    }
    if (drawn) {
        job->penLowered = 1;
        job->posX = x2;
        job->posY = y2;
    } else {
        pMoveTo(job, x1, y1, 0);
        // Forgives a chord that exceeds the diameter by up to 0.001, which is then drawn as a half
        // circle. With a longer chord, or a circle too small for the shortest line, only the
        // straight line to the end is left.
        if (c > D)
            D += 0.001;
        const double dd = R * (job->scaleX + job->scaleY);
        if (c <= D && c > 0.001 && 2 * job->minLine < dd) {
            // The step is held between 2.5 and 45 degrees.
            double step = std::clamp(ApproximationStep(job, dd), 0.0436332313, kPi / 4);
            double s = 2 * std::asin(std::min(1.0, c / D));
            if (r <= 0)
                s = -s;
            // n counts the points between the ends, and the step is then stretched or shrunk to
            // divide the sweep evenly. A quarter turn of 1.571 at a step of 0.4 gives n = 3 and a
            // new step of 0.393; the end point itself is drawn from x2, y2 without rounding
            // errors.
            const int n = static_cast<int>(std::fabs(s) / step);
            step = s / (n + 1);
            const double start = myArctan2(y1 - cy, x1 - cx);
            for (int i = 1; i <= n; ++i)
                pLineTo(job, cx + D / 2 * std::cos(start + i * step),
                        cy + D / 2 * std::sin(start + i * step));
        }
        pLineTo(job, x2, y2);
    }
    job->smooth = smoothBefore != 0 ? 1 : 0;
}

void pDrawCircle(PlotParms* job, double cx, double cy, double r)
{
    if (!job)
        return;
    const double R = std::fabs(r);
    // A circle whose device diameter is under two shortest lines becomes a dot.
    if (2 * job->minLine > (job->scaleX + job->scaleY) * R) {
        pDotTo(job, cx, cy, 1);
        return;
    }
    const int smoothBefore = job->smooth;
    job->smooth = 1;
    const bool deviceCircle =
        (!job->clipToPage || StrictlyInside(job, cx - R, cy - R, cx + R, cy + R)) && ScalesAgree(job);
    const int radius = roundReal((job->scaleX + job->scaleY) * R / 2);
    const int d = job->device;
    bool drawn = false;
    if (deviceCircle) {
        SelectKnifeIfNeeded(job);
        switch (d) {
        case kDeviceDmpl:
        case kDeviceCybrid:
        case kDeviceCybridCutter:
            if (!job->penUp)
                WriteCommand(job, "\n");
            Formatted(job, "CC %d,%d,%d \n", RX(job, cx), RY(job, cy), radius);
            pMoveTo(job, cx + r, cy, 0);
            CountCommand(job);
            drawn = true;
            break;
        case kDeviceHpglPageCutter:
        case kDeviceAristo:
        case kDeviceHpglScaled:
        case kDeviceWildPlotter:
        case kDeviceZund: {
            const bool nl = d == kDeviceHpglPageCutter;
            Formatted(job, nl ? "PU%d,%d;\n" : "PU%d,%d;", RX(job, cx), RY(job, cy));
            Formatted(job, "CI%d;", radius);
            nl ? WriteCommand(job, "\n") : CountCommand(job);
            pMoveTo(job, cx + r, cy, 0);
            drawn = true;
            break;
        }
        case kDeviceHpgl2:
        case kDeviceMutoh:
            Formatted(job, "PU%d,%d", RX(job, cx), RY(job, cy));
            CountCommand(job);
            Formatted(job, "CI%d", radius);
            CountCommand(job);
            pMoveTo(job, cx, cy, 0);
            drawn = true;
            break;
        case kDeviceEia:
            pMoveTo(job, cx + r, cy, 0);
            if (job->penUp) {
                WriteCommand(job, "N");
                WriteBlock(job);
                Formatted(job, " G00X%dY%d\n", RX(job, job->posX), RY(job, job->posY));
                WriteCommand(job, "N");
                WriteBlock(job);
                WriteCommand(job, " G01Z0\n");
            }
            // Two half circles, because each block needs an end that differs from its start. With
            // cx = 10 and r = 5 the pen starts at 15, goes to 5 and comes back to 15; a negative r
            // starts on the left and runs clockwise.
            for (double end : {cx - r, cx + r}) {
                WriteCommand(job, "N");
                WriteBlock(job);
                Formatted(job, "%sX%dY%dI%dJ%d\n", r >= 0 ? " G03" : " G02", RX(job, end), RY(job, cy),
                          RX(job, cx), RY(job, cy));
            }
            job->posX = cx + r;
            job->posY = cy;
            job->penUp = 0;
            drawn = true;
            break;
        case kDeviceEastman: {
            const std::string head = TaggedHeadText(job, job->head);
            Formatted(job, "%-10s %9.3f %9.3f\n%10s %9.3f %9.3f %9.3f\n", "<CIRC>", DeviceX(job, cx),
                      DeviceY(job, cy), head.c_str(), 0.0, r > 0 ? 360.0 : -360.0, r);
            job->penUp = 1;
            drawn = true;
            break;
        }
        default: break;
        }
    }
    if (!drawn) {
        const double dd = R * (job->scaleX + job->scaleY);
        const double step = ApproximationStep(job, dd);
        int n = static_cast<int>(2 * kPi / std::max(step, 1e-9)) + 1;
        // At least 8 points, otherwise rounded down to a multiple of 4 so that the circle's four
        // outermost points are among them: 50 becomes 48. The limit that follows must come before
        // the table lookup.
        n = n <= 7 ? 8 : n / 4 * 4;
        n = std::min(n, kMostCirclePoints);
        const CirclePoints& unit = CirclePointsOf(n);
        pMoveTo(job, cx + r, cy, 0);
        for (int k = 1; k < n; ++k)
            pLineTo(job, cx + r * unit.cosine[static_cast<std::size_t>(k)],
                    cy + r * unit.sine[static_cast<std::size_t>(k)]);
        pLineTo(job, cx + r, cy);
    }
    job->penLowered = 1;
    job->smooth = smoothBefore != 0 ? 1 : 0;
}
