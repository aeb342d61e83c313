/*
 * Outputs a contour as lines interrupted by notch cuts and thins the points of its curves on the
 * way. PlotWithNotches sorts out the cases and gives the work to PlotPass, which walks the
 * segments, calls the CutNotch hook at the cuts and sends curve stretches through the smoothing
 * filter. The filter is one shared buffer that must be used in the order begin, points, end, and
 * it starts at the shared pen position. Session, hooks and filter are process-wide state that
 * ResetPlotOutputState sets back.
 */
#include "patrona/piece/PlotOutput.h"

#include <cmath>
#include <vector>

#include "patrona/piece/ContourPath.h"
#include "patrona/piece/CurvePiece.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/DrawTarget.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PlaneGeometry.h"
#include "platform/HookSlots.h"
#include "platform/profile.h"

// Returns a reference, so callers set the session by assigning to the result; null means that no
// session runs.
CPlotSession*& CurrentPlotSession()
{
    static CPlotSession* session = nullptr;
    return session;
}

namespace {

// The first entry is the last point written, the others are held back. A count of 0 means that the
// filter is off.
struct CSmoothingFilter {
    std::vector<double> x, y;
    int count = 0;
    int capacity = 0;
    double tolerance = 0.5;
};

CSmoothingFilter& Filter()
{
    static CSmoothingFilter filter;
    return filter;
}

void SetSessionSmooth(int state)
{
    if (CurrentPlotSession())
        CurrentPlotSession()->SetSmooth(state);
}

}  // namespace

CPlotOutputHooks& PlotOutputHooks()
{
    static CPlotOutputHooks hooks;
    return hooks;
}
VELMORA_HOOK_TABLE(CPlotOutputHooks, PlotOutputHooks, CutNotch);

// The tolerance is a fraction from the plot parameters; without parameters or with a zero
// denominator it is 0.
double CPlotSession::GetSmoothTolerance() const
{
    if (!parms || parms->SmoothDenominator() == 0.0)
        return 0.0;
    return parms->SmoothNumerator() / parms->SmoothDenominator();
}

double GetPlotSmoothTolerance()
{
    return CurrentPlotSession() ? CurrentPlotSession()->GetSmoothTolerance() : 0.0;
}

void BeginPlotSmoothing(int capacity, double tolerance)
{
    CSmoothingFilter& f = Filter();
    // Capacities outside 3 to 50 become 50, so a request for 2 gets the full buffer. The lower
    // limit also guarantees the two entries that a restart writes.
    f.capacity = capacity < 3 || capacity > 50 ? 50 : capacity;
    f.tolerance = std::max(std::fabs(tolerance), Design().Tolerance / 20.0);
    f.x.assign(size_t(f.capacity), 0.0);
    f.y.assign(size_t(f.capacity), 0.0);
    // The curve is taken to start at the pen, so the target must already stand there.
    f.x[0] = PathDrawState().OutputPenX;
    f.y[0] = PathDrawState().OutputPenY;
    f.count = 1;
    SetSessionSmooth(1);
}

void PlotSmoothPoint(CDrawTarget& target, double x, double y)
{
    CSmoothingFilter& f = Filter();
    if (f.count == 0) {
        target.LineToWorld(x, y, 0);
        return;
    }
    if (f.count < f.capacity - 1) {
        // A held point too far from the straight line between the first entry and the new point
        // means that this line would cut a bend. The last held point is then written and becomes
        // the new start. With tolerance 0.5, start (0, 0), held (5, 0) and new (5, 5), the
        // distance is about 3.54, so (5, 0) is written.
        for (int i = 1; i < f.count; ++i)
            if (DistancePointSegment(f.x[0], f.y[0], x, y, f.x[size_t(i)], f.y[size_t(i)]) > f.tolerance) {
                const double lx = f.x[size_t(f.count - 1)], ly = f.y[size_t(f.count - 1)];
                target.LineToWorld(lx, ly, 0);
                f.x[0] = lx;
                f.y[0] = ly;
                f.x[1] = x;
                f.y[1] = y;
                f.count = 2;
                SetSessionSmooth(2);
                return;
            }
        f.x[size_t(f.count)] = x;
        f.y[size_t(f.count)] = y;
        ++f.count;
        return;
    }
    // Reached when the buffer is full: the new point is written at once and starts the next run.
    target.LineToWorld(x, y, 0);
    f.x[0] = x;
    f.y[0] = y;
    f.count = 1;
}

void EndPlotSmoothing(CDrawTarget& target)
{
    CSmoothingFilter& f = Filter();
    SetSessionSmooth(0);
    // With a count of 1 the last point has already been written, so nothing is left to send.
    if (f.count > 1)
        target.LineToWorld(f.x[size_t(f.count - 1)], f.y[size_t(f.count - 1)], 0);
    f.count = 0;
    f.capacity = 0;
    f.x.clear();
    f.y.clear();
}

int NotchOvercutFlag()
{
    // The profile is read only when a plot is in progress on a cutter, as the conditions before it
    // end the test early.
    return PathDrawState().PlottingInProgress == 1 && CurrentPlotSession() &&
                   CurrentPlotSession()->GetDeviceType() == CutterDeviceType &&
                   platform::GetProfileInt(platform::kVelmoraIni, "Plotter", "M19must", 0) != 0
               ? 1
               : 0;
}

void ResetPlotOutputState()
{
    Filter() = CSmoothingFilter();
    CurrentPlotSession() = nullptr;
    PlotOutputHooks() = CPlotOutputHooks();
}

// ---- one pass with notch cuts ---------------------------------------------------------------

Cpoint_type CContourPath::PlotPointOnSegment(int i, double d)
{
    // Wrapping both indices makes the segment after the last point lead back to the first.
    const int n = GetCount();
    const size_t a = size_t(Wrap(i, n)), b = size_t(Wrap(i + 1, n));
    const double c = std::hypot(WorldX[b] - WorldX[a], WorldY[b] - WorldY[a]);
    if ((CurveFlags[a] || CurveFlags[b]) && c > CurrentTolerance())
        if (CCurveSegment* segment = GetCurveSegment(int(a))) {
            double x = 0, y = 0;
            // On a curve the distance is measured against the chord and used as a fraction: 2.5 on
            // a chord of 10 asks for the point at 0.25. Without a curve segment the straight line
            // below serves instead.
            segment->PointAtFraction(d / c, &x, &y);
            return {x, y};
        }
    const double t = c > 0 ? d / c : 0.0;
    return {WorldX[a] + (WorldX[b] - WorldX[a]) * t, WorldY[a] + (WorldY[b] - WorldY[a]) * t};
}

void CContourPath::PlotWithNotches(const std::vector<CPlotNotchCut>* notches, int forward, int from, int to,
                                   CDrawTarget* target, int checkVisibility, CContourPath* basePath)
{
    const int n = GetCount();
    if (!notches || notches->empty()) {
        // Drawing is switched on for this one call and then put back as it was.
        const int old = DrawEnabled;
        DrawEnabled = 1;
        DrawSpan(from, to, target, checkVisibility, basePath);
        DrawEnabled = old;
        return;
    }
    if (CacheOnly || !target || n < 2)
        return;
    if (n == 2 && std::hypot(WorldX[1] - WorldX[0], WorldY[1] - WorldY[0]) < CurrentTolerance())
        return;
    // Negative indices count from the end, so -1 is the last point.
    if (from < 0)
        from += n;
    if (to < 0)
        to += n;
    if (!forward) {
        // Backward output is forward output of the reversed path with every cut read from
        // the other end of its segments.
        CContourPath reversed(*this);
        reversed.Reverse();
        std::vector<CPlotNotchCut> mirrored;
        for (auto it = notches->rbegin(); it != notches->rend(); ++it) {
            auto chord = [this, n](int seg) {
                const size_t a = size_t(Wrap(seg, n)), b = size_t(Wrap(seg + 1, n));
                return std::hypot(WorldX[b] - WorldX[a], WorldY[b] - WorldY[a]);
            };
            CPlotNotchCut m;
            // With 5 points, segment 1 joins points 1 and 2, which become 3 and 2 in the reversed
            // path: (10 - 1 - 2) % 5 = 2. Start and end of a cut change places, and a distance of
            // 3 on a chord of 10 becomes 7. Reading the list from its end keeps the cuts in output
            // order.
            m.startSegment = (2 * n - it->endSegment - 2) % n;
            m.startDistance = chord(it->endSegment) - it->endDistance;
            m.endSegment = (2 * n - it->startSegment - 2) % n;
            m.endDistance = chord(it->startSegment) - it->startDistance;
            mirrored.push_back(m);
        }
        reversed.PlotPass(mirrored, n - 1 - from, n - 1 - to, *target, 0);
        return;
    }
    PlotPass(*notches, from, to, *target, 1);
}

void CContourPath::PlotPass(const std::vector<CPlotNotchCut>& notches, int from, int to, CDrawTarget& target,
                            int direction)
{
    const int n = GetCount();
    const double tol = CurrentTolerance();
    const double step = PathDrawState().PlotCurveStep > 0 ? PathDrawState().PlotCurveStep : 0.5;
    const int m19 = NotchOvercutFlag();
    Target = &target;
    // Equal ends mean the whole closed loop, not an empty span.
    const int segments = from == to ? n : Wrap(to - from, n);
    auto rel = [&](int seg) { return Wrap(seg - from, n); };
    auto cut = [&](int mode, const Cpoint_type& s, const Cpoint_type& e) {
        CallHook(PlotOutputHooks().CutNotch, target.GetDC(), direction, mode, s, e, m19);
    };
    // A cut that wraps round the start of a closed loop is pending from the first segment;
    // the loop then ends where that cut begins.
    const CPlotNotchCut* closing = nullptr;
    // Counted from the start, such a cut ends before it begins: with 6 points and start 0, a cut
    // from segment 5 to segment 0 gives 0 < 5.
    if (from == to)
        for (const CPlotNotchCut& c : notches)
            if (rel(c.endSegment) < rel(c.startSegment))
                closing = &c;
    const CPlotNotchCut* pending = closing;
    bool started = false;
    for (int j = 0; j < segments; ++j) {
        const int i = Wrap(from + j, n);
        const size_t a = size_t(i), b = size_t(Wrap(i + 1, n));
        const double c = std::hypot(WorldX[b] - WorldX[a], WorldY[b] - WorldY[a]);
        if (c < 0.001)
            continue;
        const bool curved = (CurveFlags[a] || CurveFlags[b]) && c > tol;
        if (pending && rel(pending->endSegment) > j)
            continue;  // inside a cut that spans this segment
        double p = 0.0;
        if (pending && rel(pending->endSegment) == j) {
            // Mode 2 is the rest of a cut begun on an earlier segment, from this segment's start
            // to the cut's end. Output goes on from there, so no move to the segment start is
            // made.
            cut(2, Cpoint_type(WorldX[a], WorldY[a]), PlotPointOnSegment(i, pending->endDistance));
            p = pending->endDistance;
            pending = nullptr;
            started = true;
        } else if (!started) {
            target.MoveToWorld(WorldX[a], WorldY[a]);
            started = true;
        }
        bool segmentDone = false;
        // Cuts on one segment are taken in list order and p follows the last one's end, so the
        // list must run along the contour.
        for (const CPlotNotchCut& nc : notches) {
            if (Wrap(nc.startSegment, n) != i)
                continue;
            if (&nc == closing) {
                if (j != segments - 1)
                    continue;
                const Cpoint_type s = PlotPointOnSegment(i, nc.startDistance);
                target.LineToWorld(s.x, s.y, 0);
                // The end of this cut was already made at the start of the loop, so only its
                // beginning is reported, with the same point twice.
                cut(1, s, s);
                segmentDone = true;
                break;
            }
            const int end = rel(nc.endSegment);
            if (end < j || end >= segments)
                continue;  // ends outside what is still to be output
            const double s = nc.startDistance;
            if (curved && p < s) {
                // For a stretch of 10 and a step of 0.5, k is 21 and h is 10 / 22, about 0.45. The
                // loop stops short of s because the line after it writes that point exactly.
                const int k = static_cast<int>(static_cast<int>(s - p) / step) + 1;
                const double h = (s - p) / (k + 1);
                BeginPlotSmoothing(k, GetPlotSmoothTolerance());
                for (int q = 0; p + q * h < s; ++q) {
                    const Cpoint_type pt = PlotPointOnSegment(i, p + q * h);
                    PlotSmoothPoint(target, pt.x, pt.y);
                }
                EndPlotSmoothing(target);
            }
            const Cpoint_type start = PlotPointOnSegment(i, s);
            target.LineToWorld(start.x, start.y, 0);
            const bool later = end > j;
            // Mode 0 is a cut that ends on this same segment, mode 1 one that ends on a later
            // segment. After mode 1 the rest of the segment belongs to the cut and is not drawn.
            cut(later ? 1 : 0, start, PlotPointOnSegment(nc.endSegment, nc.endDistance));
            if (later) {
                pending = &nc;
                segmentDone = true;
                break;
            }
            p = nc.endDistance;
        }
        if (segmentDone)
            continue;
        if (curved) {
            // At least one step, because a remainder shorter than the step would otherwise divide
            // by zero. A remainder of 10 with step 0.5 gives 20 steps and 21 points, both ends
            // included.
            const int k = std::max(1, static_cast<int>((c - p) / step));
            BeginPlotSmoothing(k, GetPlotSmoothTolerance());
            for (int q = 0; q <= k; ++q) {
                const Cpoint_type pt = PlotPointOnSegment(i, p + q * (c - p) / k);
                PlotSmoothPoint(target, pt.x, pt.y);
            }
            EndPlotSmoothing(target);
        }
        target.LineToWorld(WorldX[b], WorldY[b], 0);
    }
}
