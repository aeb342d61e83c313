// Preparing ASTM pieces as read for the pattern program: validation curves into curve
// points, centimetres, bulges into arc points, split boundaries joined, half pieces
// unfolded at their mirror lines.
#include <algorithm>
#include <cmath>

#include "import/formats/AstmReader.h"
#include "import/formats/DxfReader.h"

namespace {

constexpr double Tol = ExchangeTolerance;
constexpr double Pi = 3.141592653589793;

bool At(const AstmVertex& a, const AstmVertex& b) { return std::hypot(b.x - a.x, b.y - a.y) <= Tol; }
bool At(double x1, double y1, double x2, double y2) { return std::hypot(x2 - x1, y2 - y1) <= Tol; }

bool RefinableLayer(int l) { return l == 1 || l == 8 || l == 11 || l == 14; }

// The vertices of L with the extra points of V in their places; false when V does not
// refine L. The walked vertices of an open line leave out its last one, whose place the
// first-and-last test already fixed.
// `stretches`, when given, gets a mark for every stretch of L that took points (stretch i
// runs from vertex i to the next).
bool Refine(const AstmLine& L, const AstmLine& V, std::vector<AstmVertex>& out,
            std::vector<char>* stretches = nullptr)
{
    const auto& lv = L.vertices;
    const auto& vv = V.vertices;
    if (lv.empty() || vv.empty() || L.closed != V.closed || !At(lv.front(), vv.front()))
        return false;
    if (!L.closed && !At(lv.back(), vv.back()))
        return false;
    const size_t lEnd = L.closed ? lv.size() : lv.size() - 1;
    const size_t vEnd = V.closed ? vv.size() : vv.size() - 1;
    bool extra = false;
    out.clear();
    out.push_back(lv.front());
    if (stretches)
        stretches->assign(lv.size(), 0);
    size_t stretch = 0;
    auto copy = [&](const AstmVertex& v) {
        if (stretches)
            (*stretches)[stretch] = 1;
        out.back().bulge = 0;
        AstmVertex c = v;
        c.curve = 1;
        c.layer = L.layer;
        c.bulge = 0;
        out.push_back(std::move(c));
        extra = true;
    };
    // A segment with a curve point of L at an end is a curve through L's own points: the
    // validation points along it describe that curve and do not become points of their own.
    auto throughOwnCurve = [&](size_t a, size_t b) { return lv[a].curve || lv[b].curve; };
    size_t j = 1;
    for (size_t i = 1; i < lEnd; ++i) {
        stretch = i - 1;
        const bool own = throughOwnCurve(i - 1, i);
        for (; j < vEnd && !At(vv[j], lv[i]); ++j)
            if (!own)
                copy(vv[j]);
        if (j >= vEnd)
            return false;
        ++j;
        out.push_back(lv[i]);
    }
    const bool ownLast = L.closed ? throughOwnCurve(lv.size() - 1, 0)
                                  : lv.size() > 1 && throughOwnCurve(lv.size() - 2, lv.size() - 1);
    stretch = L.closed ? lv.size() - 1 : lv.size() > 1 ? lv.size() - 2 : 0;
    for (; j < vEnd; ++j)
        if (!ownLast)
            copy(vv[j]);
    if (!L.closed && lv.size() > 1)
        out.push_back(lv.back());
    return extra;
}

void ScaleXY(double& x, double& y, double f)
{
    x *= f;
    y *= f;
}

void Reflect(double sx, double sy, double ex, double ey, double& x, double& y)
{
    const double dx = ex - sx, dy = ey - sy;
    const double t = ((x - sx) * dx + (y - sy) * dy) / (dx * dx + dy * dy);
    const double fx = sx + t * dx, fy = sy + t * dy;
    x = 2 * fx - x;
    y = 2 * fy - y;
}

struct Mirror {
    double sx, sy, ex, ey;
    void Point(double& x, double& y) const { Reflect(sx, sy, ex, ey, x, y); }
    void Direction(double& d) const
    {
        double x = sx + std::cos(d), y = sy + std::sin(d);
        Point(x, y);
        d = std::atan2(y - sy, x - sx);
    }
    AstmVertex Vertex(AstmVertex v) const
    {
        Point(v.x, v.y);
        v.bulge = -v.bulge;
        if (v.hasGradeDirection)
            Direction(v.gradeDirection);
        for (AstmNotch& n : v.notches) {
            Point(n.x, n.y);
            Point(n.endX, n.endY);
            if (n.hasGradeDirection)
                Direction(n.gradeDirection);
        }
        return v;
    }
};

void Unfold(AstmPiece& p)
{
    if (!p.hasMirror || p.lines.empty())
        return;
    const Mirror m{p.mirror[0], p.mirror[1], p.mirror[2], p.mirror[3]};
    if (std::hypot(m.ex - m.sx, m.ey - m.sy) < Tol)
        return;
    auto& v = p.lines.front().vertices;
    const int n = static_cast<int>(v.size());
    if (n < 2)
        return;
    auto end = [&](int i) {  // 1 at S, 2 at E, 0 at neither
        return At(v[i].x, v[i].y, m.sx, m.sy) ? 1 : At(v[i].x, v[i].y, m.ex, m.ey) ? 2 : 0;
    };
    // A closed half boundary may start anywhere: it is turned to start after the side that
    // runs along the mirror line, so that side closes it.
    if (p.lines.front().closed && !(end(n - 1) && end(0) && end(n - 1) != end(0)))
        for (int k = 0; k + 1 < n; ++k)
            if (end(k) && end(k + 1) && end(k) != end(k + 1)) {
                std::rotate(v.begin(), v.begin() + k + 1, v.end());
                break;
            }
    int f = 0, fe = end(0);
    if (!fe) {
        f = 1;
        fe = end(1);
        if (!fe)
            return;
    }
    const int other = fe == 1 ? 2 : 1;
    int l = n - 1;
    if (end(l) != other) {
        l = n - 2;
        if (l < 0 || end(l) != other)
            return;
    }
    if (l <= f)
        return;
    v.erase(v.begin() + l + 1, v.end());
    v.erase(v.begin(), v.begin() + f);
    l -= f;
    for (int i = l - 1; i >= 1; --i)
        v.push_back(m.Vertex(v[i]));
    for (size_t i = 1; i < p.lines.size(); ++i) {
        if (p.lines[i].noMirror)
            continue;
        AstmLine copy = p.lines[i];
        for (AstmVertex& x : copy.vertices)
            x = m.Vertex(x);
        p.lines.insert(p.lines.begin() + static_cast<long>(++i), std::move(copy));
    }
    for (size_t i = 0; i < p.points.size(); ++i) {
        if (p.points[i].noMirror)
            continue;
        AstmPoint copy = p.points[i];
        m.Point(copy.x, copy.y);
        if (copy.hasGradeDirection)
            m.Direction(copy.gradeDirection);
        p.points.insert(p.points.begin() + static_cast<long>(++i), std::move(copy));
    }
}

}  // namespace

std::unique_ptr<AstmPiece> AstmPiece::Copy() const
{
    auto c = std::make_unique<AstmPiece>(*this);
    c->nextSize = c->previousSize = nullptr;
    c->sample = 0;
    return c;
}

void AstmPiece::Scale(double f)
{
    for (double* e : {mirror, grain})
        for (int i = 0; i < 4; ++i)
            e[i] *= f;
    for (AstmGradeRefLine& l : gradeLines) {
        ScaleXY(l.x1, l.y1, f);
        ScaleXY(l.x2, l.y2, f);
    }
    for (AstmText& t : texts) {
        ScaleXY(t.x, t.y, f);
        ScaleXY(t.x2, t.y2, f);
        t.height *= f;
    }
    auto notch = [f](AstmNotch& n) {
        ScaleXY(n.x, n.y, f);
        ScaleXY(n.endX, n.endY, f);
        n.width *= f;
        n.depth *= f;
    };
    for (AstmLine& l : lines)
        for (AstmVertex& v : l.vertices) {
            ScaleXY(v.x, v.y, f);
            for (AstmNotch& n : v.notches)
                notch(n);
        }
    for (AstmNotch& n : freeNotches)
        notch(n);
    for (AstmPoint& q : points) {
        ScaleXY(q.x, q.y, f);
        q.radius *= f;
    }
    for (auto* list : {&stripePoints, &plaidPoints})
        for (AstmRefPoint& r : *list)
            ScaleXY(r.x, r.y, f);
}

void AstmPiece::CopyRuleMarks(const AstmPiece& from)
{
    for (size_t i = 0; i < lines.size() && i < from.lines.size(); ++i)
        for (size_t k = 0; k < lines[i].vertices.size() && k < from.lines[i].vertices.size(); ++k) {
            lines[i].vertices[k].hasRule = from.lines[i].vertices[k].hasRule;
            lines[i].vertices[k].rule = from.lines[i].vertices[k].rule;
        }
}

void astm_merge_validation_curves(AstmReaderState& st)
{
    std::vector<AstmVertex> refined;
    std::vector<char> stretches;
    for (auto& p : st.pieces) {
        // The sizes of a piece drawn block by block share their lines' points, size by size;
        // their validation curves are each size's own sampling of its curves, of a count of
        // its own. There a vertex whose stretches on both sides follow a validation curve
        // becomes a curve point, and no point is added.
        const bool ownPointsOnly = !st.ruleTable && (p->nextSize || p->previousSize);
        for (const AstmLine& V : p->lines) {
            if (V.layer != ExchangeLayerValidationCurves)
                continue;
            for (AstmLine& L : p->lines) {
                if (!RefinableLayer(L.layer) || !Refine(L, V, refined, &stretches))
                    continue;
                if (!ownPointsOnly) {
                    L.vertices = refined;
                    continue;
                }
                const size_t n = L.vertices.size();
                for (size_t i = 0; i < n; ++i) {
                    const bool inner = L.closed || (i > 0 && i + 1 < n);
                    const size_t before = i > 0 ? i - 1 : n - 1;
                    if (inner && stretches[before] && stretches[i])
                        L.vertices[i].curve = 1;
                }
            }
        }
    }
}

void astm_scale_to_cm(ImportContext& ctx, AstmReaderState& st)
{
    const double f = ctx.unitFactor * (st.millimetres ? 0.1 : 2.54);
    for (auto& p : st.pieces)
        p->Scale(f);
    for (auto* list : {&st.stripeLines, &st.plaidLines})
        for (AstmRefLine& l : *list) {
            ScaleXY(l.x1, l.y1, f);
            ScaleXY(l.x2, l.y2, f);
        }
}

void astm_arcs_from_bulges(AstmReaderState& st)
{
    for (auto& p : st.pieces)
        for (AstmLine& l : p->lines) {
            auto& v = l.vertices;
            for (size_t i = 0; i < v.size(); ++i) {
                const double b = v[i].bulge;
                if (std::fabs(b) < 0.0001)
                    continue;
                const AstmVertex& q = v[i + 1 < v.size() ? i + 1 : 0];
                double r, cx, cy, a1, a2;
                if (!bulge_to_arc(v[i].x, v[i].y, q.x, q.y, b, &r, &cx, &cy, &a1, &a2))
                    continue;
                const double start = std::atan2(v[i].y - cy, v[i].x - cx);
                const double sweep = 4 * std::atan(b);
                std::vector<AstmVertex> arc;
                for (double part : {1.0 / 6, 0.5, 5.0 / 6}) {
                    AstmVertex a;
                    a.x = cx + r * std::cos(start + part * sweep);
                    a.y = cy + r * std::sin(start + part * sweep);
                    a.curve = 1;
                    a.layer = v[i].layer;
                    arc.push_back(std::move(a));
                }
                v.insert(v.begin() + static_cast<long>(i) + 1, arc.begin(), arc.end());
                i += 3;
            }
        }
}

void astm_join_boundaries(AstmReaderState& st)
{
    for (auto& p : st.pieces) {
        if (p->lines.empty() || p->lines.front().closed)
            continue;
        AstmLine& first = p->lines.front();
        first.closed = 1;
        size_t i = 1;
        while (i < p->lines.size() && p->lines[i].layer == ExchangeLayerBoundary) {
            auto& add = p->lines[i].vertices;
            size_t from = 0;
            if (!add.empty() && !first.vertices.empty() && At(add.front(), first.vertices.back()))
                from = 1;
            first.vertices.insert(first.vertices.end(), add.begin() + static_cast<long>(from), add.end());
            p->lines.erase(p->lines.begin() + static_cast<long>(i));
        }
        auto& v = p->lines.front().vertices;
        if (v.size() > 1 && At(v.front(), v.back()))
            v.pop_back();
    }
}

void astm_unfold_mirrors(AstmReaderState& st)
{
    for (auto& p : st.pieces)
        Unfold(*p);
}
