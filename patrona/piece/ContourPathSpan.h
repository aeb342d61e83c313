#pragma once
// The span walk that drawing a contour path on a target and into a view share (not a
// public API).

#include "patrona/piece/ContourPath.h"

namespace pathspan {

inline bool HasCorner(const CContourPath& p)
{
    for (int f : p.CurveFlags)
        if (!f)
            return true;
    return false;
}

// Open paths are drawn with corners at both ends; the flags come back afterwards.
struct EndFlagGuard {
    CContourPath& path;
    int first = 0, last = 0;
    bool active = false;
    bool cleared = false;
    explicit EndFlagGuard(CContourPath& p) : path(p)
    {
        if (path.Closed || path.GetCount() < 1)
            return;
        active = true;
        first = path.CurveFlags.front();
        last = path.CurveFlags.back();
        cleared = first || last;
        path.CurveFlags.front() = 0;
        path.CurveFlags.back() = 0;
    }
    ~EndFlagGuard()
    {
        if (!active)
            return;
        path.CurveFlags.front() = first;
        path.CurveFlags.back() = last;
    }
    EndFlagGuard(const EndFlagGuard&) = delete;
    EndFlagGuard& operator=(const EndFlagGuard&) = delete;
};

// Walks the span [a, b] as DrawSpan describes; `emit` receives starts, corners and runs.
template <class Emit>
int WalkSpan(CContourPath& path, int a, int b, int cleared, Emit& emit)
{
    const int n = path.GetCount();
    a = CContourPath::Wrap(a, n);
    b = CContourPath::Wrap(b, n);
    int a0 = a, b0 = b;
    const bool corners = HasCorner(path);
    if (path.CurveFlags[size_t(a)] && corners) {
        a0 = a;
        a = path.PrevCornerIndex(a);
        if (b == a0)
            b = a;
        if (b < a0 && a < b && a == 0 && !cleared && path.NextCornerIndex(a0) == 0) {
            // A closed path whose only corner is point 0: two spans.
            const int r1 = WalkSpan(path, a0, 0, cleared, emit);
            const int r2 = WalkSpan(path, 0, b, cleared, emit);
            return r1 | r2;
        }
    }
    // b inside the stretch from corner a to the requested start: the whole loop.
    if (CContourPath::Wrap(b - a, n) <= CContourPath::Wrap(a0 - a, n))
        b = a;
    if (b != a && path.CurveFlags[size_t(b)] && corners) {
        b0 = b;
        b = path.NextCornerIndex(b);
    }
    emit.Start(a0, !path.Closed);
    int drew = 0;
    if (!corners) {
        drew |= emit.Run(a, a, a0, b0);
        return drew;
    }
    int h = a;
    for (int guard = 0; guard <= n; ++guard) {
        h = (h + 1) % n;
        if (path.CurveFlags[size_t(h)]) {
            const int p = path.PrevCornerIndex(h);
            const int g = path.NextCornerIndex(h);
            drew |= emit.Run(p, g, p == a ? a0 : p, g == b ? b0 : g);
            h = g;
        } else {
            drew |= emit.Line(h);
        }
        if (h == b) {
            if (path.CurveFlags[size_t(b)] && b != a)
                drew |= emit.Run(b, path.NextCornerIndex(b), b, path.NextCornerIndex(b));
            break;
        }
    }
    return drew;
}

}  // namespace pathspan
