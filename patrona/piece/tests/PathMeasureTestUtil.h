#pragma once
// Shared fixture of the curve-piece, measuring, walking and nearest-point tests: Patrona's
// fresh state, a board transform of 10 pixels per centimetre, and path builders. The dense
// polylines here come from evaluating the curve pieces at fine parameter steps, so they
// check the segment cubics, the Simpson lengths and the area sums independently.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include "patrona/canvas/ViewTransform.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/testing/PatronaTest.h"

class PathMeasureFixture : public PatronaTest {
protected:
    void SetUp() override
    {
        PatronaTest::SetUp();
        BoardViewState().ViewTransform.SetDeviceRect(0, 0, 1000, 1000);
        BoardViewState().ViewTransform.SetWorldWindow(-50.0, -50.0, 50.0, 50.0, 1);
    }

public:
    static std::unique_ptr<CContourPath> Make(const std::vector<double>& x, const std::vector<double>& y,
                                              int closed, const std::vector<int>& flags = {},
                                              CPathOptions options = {})
    {
        options.view = &BoardViewState().ViewTransform;
        return CContourPath::FromWorld(x, y, closed, flags.empty() ? nullptr : flags.data(), nullptr,
                                       options);
    }

    // n curve points on a circle of radius r round (cx, cy), clockwise from angle 0.
    static std::unique_ptr<CContourPath> Circle(int n, double r, double cx = 0.0, double cy = 0.0)
    {
        std::vector<double> x, y;
        for (int i = 0; i < n; ++i) {
            const double a = -2.0 * std::numbers::pi * i / n;
            x.push_back(cx + r * std::cos(a));
            y.push_back(cy + r * std::sin(a));
        }
        return Make(x, y, 1, std::vector<int>(static_cast<size_t>(n), 1));
    }

    // The closed outline as a dense polyline: straight segments as they are, curve runs
    // sampled on their curve piece.
    static std::vector<Cpoint_type> Dense(CContourPath& path, int perSpan = 200)
    {
        std::vector<Cpoint_type> out;
        const int n = path.GetCount();
        int start = -1;
        for (int i = 0; i < n && start < 0; ++i)
            if (!path.IsCurveAt(i))
                start = i;
        if (start < 0) {
            AppendPiece(*path.GetCurvePiece(0, 0), perSpan, out);
            return out;
        }
        for (int i = start, done = 0; done < n;) {
            const int j = (i + 1) % n;
            if (!path.IsCurveAt(j)) {
                out.emplace_back(path.GetX(i), path.GetY(i));
                i = j;
                ++done;
                continue;
            }
            int k = j, steps = 1;
            while (path.IsCurveAt(k) && steps < n) {
                k = (k + 1) % n;
                ++steps;
            }
            AppendPiece(*path.GetCurvePiece(i, k), perSpan, out);
            out.pop_back();  // the run's end corner starts the next step
            i = k;
            done += steps;
        }
        return out;
    }

    static void AppendPiece(const CCurvePiece& piece, int perSpan, std::vector<Cpoint_type>& out)
    {
        for (int k = piece.FirstNode(); k < piece.LastNode(); ++k)
            for (int s = 0; s < perSpan; ++s) {
                const double t =
                    piece.GetNodeParam(k) + (piece.GetNodeParam(k + 1) - piece.GetNodeParam(k)) * s / perSpan;
                out.emplace_back(piece.X(t), piece.Y(t));
            }
        const double t = piece.GetNodeParam(piece.LastNode());
        out.emplace_back(piece.X(t), piece.Y(t));
    }

    static double PolylineLength(const std::vector<Cpoint_type>& p, bool closed)
    {
        double sum = 0.0;
        for (size_t i = 0; i + 1 < p.size(); ++i)
            sum += std::hypot(p[i + 1].x - p[i].x, p[i + 1].y - p[i].y);
        if (closed && p.size() > 1)
            sum += std::hypot(p.front().x - p.back().x, p.front().y - p.back().y);
        return sum;
    }

    static double PolylineArea(const std::vector<Cpoint_type>& p)
    {
        double sum = 0.0;
        for (size_t i = 0; i < p.size(); ++i) {
            const Cpoint_type& a = p[i];
            const Cpoint_type& b = p[(i + 1) % p.size()];
            sum += a.x * b.y - b.x * a.y;
        }
        return std::fabs(sum) / 2.0;
    }

    static double PolylineDistance(const std::vector<Cpoint_type>& p, double x, double y)
    {
        double best = 1e300;
        for (size_t i = 0; i < p.size(); ++i) {
            const Cpoint_type& a = p[i];
            const Cpoint_type& b = p[(i + 1) % p.size()];
            const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
            double t = l2 > 0.0 ? ((x - a.x) * dx + (y - a.y) * dy) / l2 : 0.0;
            t = std::fmax(0.0, std::fmin(1.0, t));
            best = std::fmin(best, std::hypot(a.x + t * dx - x, a.y + t * dy - y));
        }
        return best;
    }
};

// One trial of the tests that compare what is worked out with and without the curve
// pieces kept: every sixth trial a run of curve points too long for the stack, every sixth
// beside it two curve points merged, the rest random points with random curve flags; odd
// trials closed, open ones starting and ending on corners.
struct RandomCurveTrial {
    bool longRun = false, merged = false;
    int closed = 0;
    std::vector<double> x, y;
    std::vector<int> flags;
};

inline RandomCurveTrial MakeRandomCurveTrial(int trial, std::mt19937& random)
{
    std::uniform_real_distribution<double> coordinate(-40.0, 40.0);
    RandomCurveTrial t;
    t.longRun = trial % 6 == 5;
    t.merged = trial % 6 == 4;
    const int n = t.longRun ? 90 : 4 + int(random() % 30u);
    t.closed = trial % 2;
    for (int i = 0; i < n; ++i) {
        t.x.push_back(t.longRun ? 30 * std::cos(0.07 * i) : coordinate(random));
        t.y.push_back(t.longRun ? 20 * std::sin(0.07 * i) : coordinate(random));
        t.flags.push_back(t.longRun ? i % 80 != 0 : random() % 3 != 0);
    }
    if (t.merged) {
        t.x[2] = t.x[1] + 1e-4;
        t.y[2] = t.y[1];
        t.flags[1] = t.flags[2] = 1;
    }
    if (!t.closed)
        t.flags.front() = t.flags.back() = 0;
    return t;
}

// Every curve run of the path gets its curve piece, as a drawing of it as curves keeps them.
inline void KeepEveryCurvePiece(CContourPath& path)
{
    const int n = path.GetCount();
    for (int i = 0; i < n; ++i) {
        const int next = (i + 1) % n;
        if (!path.CurveFlags[size_t(i)] && !path.CurveFlags[size_t(next)])
            continue;
        const int k = path.CurveFlags[size_t(next)] ? next : i;
        path.GetCurvePiece(path.PrevCornerIndex(k), path.NextCornerIndex(k));
    }
}
