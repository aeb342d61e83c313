#include "patrona/piece/DrawTarget.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "patrona/piece/CurvePiece.h"
#include "patrona/piece/DeviceMapping.h"
#include "patrona/piece/PlotOutput.h"
#include "platform/HookSlots.h"
#include "platform/StateReset.h"

CPathDrawState& PathDrawState()
{
    static CPathDrawState state;
    return state;
}

namespace {

int Clamp(double v)
{
    const double l = DeviceCoordLimit;
    if (!(v == v))
        return 0;
    v = std::clamp(v, -l, l);
    return static_cast<int>(v >= 0.0 ? v + 0.5 : v - 0.5);
}

}  // namespace

void ResetPathDrawState()
{
    PathDrawState() = {};
    CColorTable::Reset();
    ResetPlotOutputState();
}
VELMORA_STATE_RESET(Drawing, ResetPathDrawState);

CPathDrawHooks& PathDrawHooks()
{
    static CPathDrawHooks hooks;
    return hooks;
}
VELMORA_HOOK_TABLE(CPathDrawHooks, PathDrawHooks, LiveTarget);

CDrawTarget::CDrawTarget(const CDeviceMapping& mapping) : view(&mapping) {}

CDrawTarget::~CDrawTarget() = default;

void CDrawTarget::LineToWorld(double x, double y, int)
{
    PathDrawState().OutputPenX = x;
    PathDrawState().OutputPenY = y;
    platform::Point from;
    if (!CurrentDevicePosition(from))
        return;
    ClipDeviceLineTo(*this, view->WorldToDeviceXd(x), view->WorldToDeviceYd(y), from.x, from.y);
}

void CDrawTarget::MoveToWorld(double x, double y)
{
    PathDrawState().OutputPenX = x;
    PathDrawState().OutputPenY = y;
    MoveTo(Clamp(view->WorldToDeviceXd(x)), Clamp(view->WorldToDeviceYd(y)));
}

void CDrawTarget::EllipseWorld(double x1, double y1, double x2, double y2)
{
    Ellipse(Clamp(view->WorldToDeviceXd(x1)), Clamp(view->WorldToDeviceYd(y1)),
            Clamp(view->WorldToDeviceXd(x2)), Clamp(view->WorldToDeviceYd(y2)));
}

void CDrawTarget::DrawCurvePiece(const CCurvePiece* piece, int a, int b)
{
    if (!piece)
        return;
    const int nodes = piece->NodeCount();
    if (nodes == 2) {
        LineToWorld(piece->GetNodeX(1), piece->GetNodeY(1), 0);
        return;
    }
    if (nodes < 3)
        return;
    const int intervals = piece->LastNode() - piece->FirstNode();
    const int first = piece->FirstNode() + std::max(a, 0);
    int last = piece->FirstNode() + intervals;
    if (b >= 0 && b < intervals)
        last = piece->FirstNode() + b;
    last = std::min(last, nodes - 1);
    if (first >= last)
        return;
    std::vector<platform::Point> pts;
    pts.reserve(size_t(3 * (last - first) + 1));
    auto dev = [this](double x, double y) {
        return platform::Point{Clamp(view->WorldToDeviceXd(x)), Clamp(view->WorldToDeviceYd(y))};
    };
    pts.push_back(dev(piece->GetNodeX(first), piece->GetNodeY(first)));
    for (int l = first; l < last; ++l) {
        const double d = (piece->GetNodeParam(l + 1) - piece->GetNodeParam(l)) / 3.0;
        pts.push_back(dev(piece->GetNodeX(l) + d * piece->GetNodeTangentX(l),
                          piece->GetNodeY(l) + d * piece->GetNodeTangentY(l)));
        pts.push_back(dev(piece->GetNodeX(l + 1) - d * piece->GetNodeTangentX(l + 1),
                          piece->GetNodeY(l + 1) - d * piece->GetNodeTangentY(l + 1)));
        pts.push_back(dev(piece->GetNodeX(l + 1), piece->GetNodeY(l + 1)));
    }
    // Intervals that start and end on one pixel carry nothing worth a curve.
    for (size_t k = pts.size() - 1; k >= 3; k -= 3)
        if (pts[k] == pts[k - 3])
            pts.erase(pts.begin() + long(k - 2), pts.begin() + long(k + 1));
    if (pts.size() > 1)
        PolyBezier(pts);
    // PolyBezier leaves the current position where it was.
    MoveToWorld(piece->GetNodeX(last), piece->GetNodeY(last));
}

void ClipDeviceLineTo(CDrawTarget& target, double x, double y, double prevX, double prevY)
{
    const double L = DeviceCoordLimit;
    auto inside = [&](double px, double py) { return px >= -L && px <= L && py >= -L && py <= L; };
    if (inside(x, y) && inside(prevX, prevY)) {
        target.LineTo(Clamp(x), Clamp(y));
        return;
    }
    const bool sameSide =
        (x < -L && prevX < -L) || (x > L && prevX > L) || (y < -L && prevY < -L) || (y > L && prevY > L);
    if (!sameSide && (x == x) && (y == y) && (prevX == prevX) && (prevY == prevY)) {
        double kept[2][2] = {};
        int n = 0;
        auto keep = [&](double px, double py) {
            if (n >= 2)
                return;
            if (n == 1 && std::fabs(px - kept[0][0]) <= 3.0 && std::fabs(py - kept[0][1]) <= 3.0)
                return;
            kept[n][0] = px;
            kept[n][1] = py;
            ++n;
        };
        if (inside(prevX, prevY))
            keep(prevX, prevY);
        const double dx = x - prevX, dy = y - prevY;
        for (double ex : {-L, L}) {
            if (dx != 0.0 && (prevX - ex) * (x - ex) < 0.0) {
                const double cy = prevY + (ex - prevX) * dy / dx;
                if (cy >= -L && cy <= L)
                    keep(ex, cy);
            }
        }
        for (double ey : {-L, L}) {
            if (dy != 0.0 && (prevY - ey) * (y - ey) < 0.0) {
                const double cx = prevX + (ey - prevY) * dx / dy;
                if (cx >= -L && cx <= L)
                    keep(cx, ey);
            }
        }
        if (inside(x, y))
            keep(x, y);
        if (n == 2) {
            // In the direction of travel.
            const double d0 = std::hypot(kept[0][0] - prevX, kept[0][1] - prevY);
            const double d1 = std::hypot(kept[1][0] - prevX, kept[1][1] - prevY);
            const int f = d0 <= d1 ? 0 : 1;
            target.MoveTo(Clamp(kept[f][0]), Clamp(kept[f][1]));
            target.LineTo(Clamp(kept[1 - f][0]), Clamp(kept[1 - f][1]));
        }
    }
    target.MoveTo(Clamp(x), Clamp(y));
}

void DashedPolylineWorld(CDrawTarget& target, const double* x, const double* y, int n, int dashPixels)
{
    if (n < 2)
        return;
    const CDeviceMapping& view = target.GetView();
    const double dash =
        dashPixels > 0 ? std::fabs(view.DeviceToWorldX(dashPixels) - view.DeviceToWorldX(0)) : 0.0;
    target.MoveToWorld(x[0], y[0]);
    if (dash <= 0.0) {
        for (int i = 1; i < n; ++i)
            target.LineToWorld(x[i], y[i], 0);
        return;
    }
    bool on = true;
    double left = dash;  // of the present dash or gap
    for (int i = 1; i < n; ++i) {
        const double dx = x[i] - x[i - 1], dy = y[i] - y[i - 1];
        const double length = std::hypot(dx, dy);
        double at = 0.0;
        while (length - at > left) {
            at += left;
            const double qx = x[i - 1] + dx * at / length, qy = y[i - 1] + dy * at / length;
            if (on)
                target.LineToWorld(qx, qy, 0);
            else
                target.MoveToWorld(qx, qy);
            on = !on;
            left = dash;
        }
        left -= length - at;
        if (on)
            target.LineToWorld(x[i], y[i], 0);
    }
}
