#include "laymoralgo/cli/StripTrade.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "compact/simplex/LinearProgrammingSimplexMethod.h"

namespace {

double Turn(const NPos& a, const NPos& b, const NPos& c)
{
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// A piece's triangles as they lie, with its box.
struct TradePiece {
    std::vector<NPos> triangles;
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
};

// The most a loop moves a piece along either axis, as a share of the larger of the strip's
// height and the marker's length; loops after the first that gain less than kLeastGain of
// that go no further.
constexpr double kStepShare = 0.01;
constexpr double kLeastGain = 1e-9;
constexpr int kMostLoops = 40;
// The clearance kept between pieces and from the strip's edges, a share of the strip's
// height: the programs' answers lie a rounding either side of where they press two pieces
// together, and a marker must hold no overlap to the last digit.
constexpr double kClearance = 1e-8;
// The programs are solved on the marker scaled to this height across: the simplex's
// tolerances are absolute, and the clearance must stand well above them.
constexpr double kScaledAcross = 10000;

struct Row {
    double nx, ny;
    double gap;  // how far apart along (nx, ny) the two triangles now lie
};

// The direction among the triangles' edge normals along which b lies furthest beyond a,
// and how far (below 0 where they overlap along every one).
Row Parting(const NPos* a, const NPos* b)
{
    Row best{0, 0, -std::numeric_limits<double>::infinity()};
    const auto tryNormal = [&](double nx, double ny) {
        const double len = std::hypot(nx, ny);
        if (!(len > 0))
            return;
        nx /= len;
        ny /= len;
        double aMax = -std::numeric_limits<double>::infinity();
        double bMin = std::numeric_limits<double>::infinity();
        for (int k = 0; k < 3; ++k) {
            aMax = std::max(aMax, nx * a[k].x + ny * a[k].y);
            bMin = std::min(bMin, nx * b[k].x + ny * b[k].y);
        }
        if (bMin - aMax > best.gap)
            best = {nx, ny, bMin - aMax};
    };
    for (int k = 0; k < 3; ++k) {
        const NPos& p = a[k];
        const NPos& q = a[(k + 1) % 3];
        tryNormal(q.y - p.y, p.x - q.x);  // a's outward normal (a counter-clockwise)
        const NPos& r = b[k];
        const NPos& s = b[(k + 1) % 3];
        tryNormal(r.y - s.y, s.x - r.x);  // b's inward normal: from a towards b
    }
    return best;
}

// Whether every piece lies within 0 <= x <= across and y >= 0, and every two pieces at least
// `least` apart along some edge normal of each two of their triangles.
bool Apart(const std::vector<TradePiece>& pieces, double across, double least)
{
    for (const TradePiece& p : pieces)
        if (p.minX < least || p.maxX > across - least || p.minY < least)
            return false;
    for (std::size_t i = 0; i < pieces.size(); ++i)
        for (std::size_t j = i + 1; j < pieces.size(); ++j) {
            const TradePiece& a = pieces[i];
            const TradePiece& b = pieces[j];
            if (a.minX >= b.maxX + least || b.minX >= a.maxX + least || a.minY >= b.maxY + least ||
                b.minY >= a.maxY + least)
                continue;
            for (std::size_t ta = 0; ta < a.triangles.size(); ta += 3)
                for (std::size_t tb = 0; tb < b.triangles.size(); tb += 3)
                    if (Parting(&a.triangles[ta], &b.triangles[tb]).gap < least)
                        return false;
        }
    return true;
}

}  // namespace

std::vector<NPos> CutIntoTriangles(std::vector<NPos> polygon)
{
    // Corners that make no turn are dropped; the outline goes counter-clockwise.
    const double area = TwiceSignedArea(polygon);
    if (area < 0)
        std::reverse(polygon.begin(), polygon.end());
    std::vector<NPos> out;
    std::vector<NPos> p = polygon;
    double scale = 0;
    for (const NPos& q : p)
        scale = std::max({scale, std::fabs(q.x), std::fabs(q.y)});
    const double flat = 1e-12 * std::max(scale * scale, 1e-300);
    while (p.size() > 3) {
        const std::size_t n = p.size();
        bool cut = false;
        for (std::size_t k = 0; k < n && !cut; ++k) {
            const NPos& a = p[(k + n - 1) % n];
            const NPos& b = p[k];
            const NPos& c = p[(k + 1) % n];
            const double t = Turn(a, b, c);
            if (std::fabs(t) <= flat) {
                p.erase(p.begin() + static_cast<std::ptrdiff_t>(k));
                cut = true;
                break;
            }
            if (t < 0)
                continue;
            bool holds = false;
            for (std::size_t m = 0; m < n && !holds; ++m) {
                if (m == k || m == (k + n - 1) % n || m == (k + 1) % n)
                    continue;
                const NPos& q = p[m];
                holds = Turn(a, b, q) >= -flat && Turn(b, c, q) >= -flat && Turn(c, a, q) >= -flat;
            }
            if (holds)
                continue;
            out.insert(out.end(), {a, b, c});
            p.erase(p.begin() + static_cast<std::ptrdiff_t>(k));
            cut = true;
        }
        if (!cut)
            return {};  // no ear: not a simple polygon
    }
    if (p.size() == 3 && Turn(p[0], p[1], p[2]) > flat)
        out.insert(out.end(), {p[0], p[1], p[2]});
    // An outline that crosses itself has ears too: its triangles then cover more than it.
    double covered = 0;
    for (std::size_t k = 0; k < out.size(); k += 3)
        covered += Turn(out[k], out[k + 1], out[k + 2]);
    if (out.empty() || std::fabs(covered - std::fabs(area)) > 1e-9 * std::max(std::fabs(area), flat))
        return {};
    return out;
}

namespace {

NTradeResult TradeScaled(const std::vector<std::vector<NPos>>& outlines, double across)
{
    NTradeResult result;
    const int n = static_cast<int>(outlines.size());
    if (n == 0 || !(across > 0))
        return result;
    std::vector<TradePiece> pieces(static_cast<std::size_t>(n));
    double reach = across;
    for (int i = 0; i < n; ++i) {
        TradePiece& p = pieces[static_cast<std::size_t>(i)];
        p.triangles = CutIntoTriangles(outlines[static_cast<std::size_t>(i)]);
        if (p.triangles.empty())
            return result;
        p.minX = p.minY = std::numeric_limits<double>::infinity();
        p.maxX = p.maxY = -std::numeric_limits<double>::infinity();
        for (const NPos& q : p.triangles) {
            p.minX = std::min(p.minX, q.x);
            p.maxX = std::max(p.maxX, q.x);
            p.minY = std::min(p.minY, q.y);
            p.maxY = std::max(p.maxY, q.y);
        }
        if (!(p.maxX - p.minX <= across))
            return result;
        reach = std::max(reach, p.maxY);
    }
    // A step reaches at least as far as the piece furthest past the strip.
    double past = 0;
    for (const TradePiece& p : pieces)
        past = std::max(past, p.maxX - across);
    const double clear = kClearance * across;
    const double step = std::max(kStepShare * reach, past + 2 * clear);
    result.moves.assign(static_cast<std::size_t>(n), NVec2(0, 0));
    double far = -std::numeric_limits<double>::infinity();
    for (const TradePiece& p : pieces)
        far = std::max(far, p.maxY);

    // Variables: each piece's move along x and y counted from its lower bound, then the far end.
    const int vars = 2 * n + 1;
    std::vector<double> objective(static_cast<std::size_t>(vars), 0.0);
    objective.back() = -1.0;  // the simplex maximises
    std::vector<double> row(static_cast<std::size_t>(vars) + 1);
    for (int loop = 0; loop < kMostLoops; ++loop) {
        std::vector<double> lo(static_cast<std::size_t>(2 * n)), hi(static_cast<std::size_t>(2 * n));
        for (int i = 0; i < n; ++i) {
            const TradePiece& p = pieces[static_cast<std::size_t>(i)];
            lo[2 * i] = std::max(clear - p.minX, -step);
            hi[2 * i] = std::min(across - clear - p.maxX, step);
            lo[2 * i + 1] = std::max(clear - p.minY, -step);
            hi[2 * i + 1] = step;
            if (lo[2 * i] > hi[2 * i])
                return result;  // further past the strip than a step
            if (lo[2 * i + 1] > hi[2 * i + 1])
                lo[2 * i + 1] = hi[2 * i + 1];
        }
        try {
            LinearProgrammingSimplexMethod lp(vars, objective.data());
            // row: (b, a1 .. aN) for sum a u (kind) b, turned round where b < 0.
            const auto add = [&](ConstraintKind kind, double b) {
                if (b < 0) {
                    b = -b;
                    for (std::size_t k = 1; k < row.size(); ++k)
                        row[k] = -row[k];
                    kind = kind == LessOrEqual ? MoreOrEqual : kind == MoreOrEqual ? LessOrEqual : Equal;
                }
                row[0] = b;
                lp.AddConstraint(kind, row.data());
                std::fill(row.begin(), row.end(), 0.0);
            };
            std::fill(row.begin(), row.end(), 0.0);
            for (int v = 0; v < 2 * n; ++v) {
                row[static_cast<std::size_t>(v) + 1] = 1.0;
                add(LessOrEqual, hi[static_cast<std::size_t>(v)] - lo[static_cast<std::size_t>(v)]);
            }
            // The far end: maxY_i + lo_y + u_y <= E.
            for (int i = 0; i < n; ++i) {
                row[static_cast<std::size_t>(2 * i + 2)] = 1.0;
                row[static_cast<std::size_t>(vars)] = -1.0;
                add(LessOrEqual,
                    -pieces[static_cast<std::size_t>(i)].maxY - lo[static_cast<std::size_t>(2 * i + 1)]);
            }
            // Pairs: n . (d_j - d_i) >= -gap, d = lo + u. Pairs further apart than two steps
            // along either axis, and triangles further apart than the moves can close, need none.
            const double closable = 2.0 * std::sqrt(2.0) * step;
            for (int i = 0; i < n; ++i) {
                const TradePiece& a = pieces[static_cast<std::size_t>(i)];
                for (int j = i + 1; j < n; ++j) {
                    const TradePiece& b = pieces[static_cast<std::size_t>(j)];
                    if (a.minX > b.maxX + 2 * step || b.minX > a.maxX + 2 * step ||
                        a.minY > b.maxY + 2 * step || b.minY > a.maxY + 2 * step)
                        continue;
                    for (std::size_t ta = 0; ta < a.triangles.size(); ta += 3)
                        for (std::size_t tb = 0; tb < b.triangles.size(); tb += 3) {
                            const Row r = Parting(&a.triangles[ta], &b.triangles[tb]);
                            if (r.gap > closable)
                                continue;
                            row[static_cast<std::size_t>(2 * j + 1)] = r.nx;
                            row[static_cast<std::size_t>(2 * i + 1)] = -r.nx;
                            row[static_cast<std::size_t>(2 * j + 2)] = r.ny;
                            row[static_cast<std::size_t>(2 * i + 2)] = -r.ny;
                            const double shift =
                                r.nx * (lo[2 * j] - lo[2 * i]) + r.ny * (lo[2 * j + 1] - lo[2 * i + 1]);
                            add(MoreOrEqual, clear - r.gap - shift);
                        }
                }
            }
            std::vector<double> u(static_cast<std::size_t>(vars));
            const int code = lp.Calculate(u.data());
            if (code != 0)
                return result;
            // Moved, and checked: a program solved within its tolerances may still press two
            // pieces a little into each other or past an edge; such a loop is not taken.
            std::vector<TradePiece> moved = pieces;
            std::vector<NVec2> loopMoves(static_cast<std::size_t>(n));
            double nowFar = -std::numeric_limits<double>::infinity();
            for (int i = 0; i < n; ++i) {
                TradePiece& p = moved[static_cast<std::size_t>(i)];
                const double dx = lo[2 * i] + u[static_cast<std::size_t>(2 * i)];
                const double dy = lo[2 * i + 1] + u[static_cast<std::size_t>(2 * i + 1)];
                for (NPos& q : p.triangles) {
                    q.x += dx;
                    q.y += dy;
                }
                p.minX += dx;
                p.maxX += dx;
                p.minY += dy;
                p.maxY += dy;
                loopMoves[static_cast<std::size_t>(i)] = NVec2(dx, dy);
                nowFar = std::max(nowFar, p.maxY);
            }
            if (!Apart(moved, across, clear / 2))
                return result;
            pieces = std::move(moved);
            for (int i = 0; i < n; ++i) {
                result.moves[static_cast<std::size_t>(i)].x += loopMoves[static_cast<std::size_t>(i)].x;
                result.moves[static_cast<std::size_t>(i)].y += loopMoves[static_cast<std::size_t>(i)].y;
            }
            result.done = true;
            result.length = nowFar;
            const bool gained = far - nowFar > kLeastGain * reach;
            far = nowFar;
            if (loop > 0 && !gained)
                break;
        } catch (const std::exception&) {
            return result;
        }
    }
    return result;
}

}  // namespace

NTradeResult TradeAcrossForLength(const std::vector<std::vector<NPos>>& outlines, double across)
{
    if (!(across > 0) || !std::isfinite(across))
        return {};
    const double scale = kScaledAcross / across;
    std::vector<std::vector<NPos>> scaled = outlines;
    for (std::vector<NPos>& o : scaled)
        for (NPos& q : o)
            q = NPos(q.x * scale, q.y * scale);
    NTradeResult r = TradeScaled(scaled, kScaledAcross);
    r.length /= scale;
    for (NVec2& m : r.moves)
        m = NVec2(m.x / scale, m.y / scale);
    return r;
}
