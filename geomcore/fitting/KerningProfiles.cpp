// The kerning engine's chain operations, side profiles and contact search.
#include <cmath>
#include <optional>
#include <vector>

#include "geomcore/fitting/AutoKerning.h"
#include "geomcore/kernel/Polynomial.h"
#include "geomcore/kernel/TempSegments.h"

namespace {

// Moving a shared point through one segment leaves its neighbour's cached length and
// direction stale: every segment forgets them once the chain has moved.
void ForgetCaches(KerningChain& chain)
{
    for (GeomSegment* s : chain)
        s->AttachStartPoint(s->start);
}

bool IsClosedChain(const KerningChain& chain) { return chain.front()->start == chain.back()->end; }

// The part of a glyph's outline facing one side, cut at a fraction of its width.
class SideProfileBuilder {
public:
    SideProfileBuilder(KerningChain& source, const GeomBoundBox& box, int mode, KerningChain& target,
                       KerningEngine& engine)
        : m_source(source), m_box(box), m_mode(mode), m_target(target), m_engine(engine)
    {}

    void Run(double fraction)
    {
        FindExtremes();
        Build(fraction);
    }

private:
    bool Beyond(const InterfacePoint& p) const { return m_mode == 0 ? p.x > m_cutX : p.x < m_cutX; }

    void FindExtremes()
    {
        const double lo = m_box.ymin + 1e-4;
        const double hi = m_box.ymax - 1e-4;
        m_low = m_high = m_source.end();
        for (auto it = m_source.begin(); it != m_source.end(); ++it) {
            const InterfacePoint& v = *(*it)->start;
            if (v.y < lo)
                Take(m_low, it, v);
            else if (v.y > hi)
                Take(m_high, it, v);
        }
        // An outline without a vertex at the bottom or the top of its box (one whose
        // extreme is only its open end, or one without height) has no side profile.
        if (m_low == m_source.end() || m_high == m_source.end())
            ThrowAlgoException(AlgoDegenerate);
    }

    void Take(KerningChain::iterator& taken, KerningChain::iterator it, const InterfacePoint& v)
    {
        if (taken == m_source.end()) {
            taken = it;
            return;
        }
        const double x = (*taken)->start->x;
        if (m_mode == 0 ? v.x < x : v.x >= x)
            taken = it;
    }

    void Build(double fraction)
    {
        const double width = m_box.xmax - m_box.xmin;
        KerningChain::iterator start = m_mode == 0 ? m_low : m_high;
        KerningChain::iterator stop = m_mode == 0 ? m_high : m_low;
        m_cutX = m_mode == 0 ? m_box.xmin + fraction * width : m_box.xmax - fraction * width;
        m_lastPoint = m_engine.NewPoint(*(*start)->start);
        m_previousBeyond = Beyond(*m_lastPoint);
        if (m_previousBeyond)
            m_lastPoint->x = m_cutX;
        m_lastBeyond = m_previousBeyond;
        // The outline is read cyclically, in its own order, from start to stop.
        for (KerningChain::iterator cursor = start; cursor != stop;) {
            AddVertex(*cursor);
            ++cursor;
            if (cursor == m_source.end())
                cursor = m_source.begin();
        }
        if (m_lastBeyond) {
            InterfacePoint* end = m_engine.NewPoint({m_cutX, m_mode == 0 ? m_box.ymax : m_box.ymin});
            Append(m_lastPoint, end);
            m_lastPoint = end;
        }
    }

    void Append(InterfacePoint* a, InterfacePoint* b) { m_target.push_back(m_engine.NewLine(a, b)); }

    void AddVertex(GeomSegment* segment)
    {
        const InterfacePoint p = *segment->start;
        const InterfacePoint q = *segment->end;
        const bool qBeyond = Beyond(q);
        if (!m_previousBeyond && !qBeyond) {
            InterfacePoint* copy = m_engine.NewPoint(q);
            Append(m_lastPoint, copy);
            m_lastPoint = copy;
        } else if (qBeyond && !m_previousBeyond) {
            const InterfacePoint& l = *m_lastPoint;
            InterfacePoint* r = m_engine.NewPoint({m_cutX, l.y + (m_cutX - l.x) * (q.y - l.y) / (q.x - l.x)});
            Append(m_lastPoint, r);
            m_lastPoint = r;
        } else if (m_previousBeyond && !qBeyond) {
            InterfacePoint* r = m_engine.NewPoint({m_cutX, p.y + (m_cutX - p.x) * (q.y - p.y) / (q.x - p.x)});
            Append(m_lastPoint, r);
            InterfacePoint* copy = m_engine.NewPoint(q);
            Append(r, copy);
            m_lastPoint = copy;
        }
        m_lastBeyond = qBeyond;
        m_previousBeyond = m_lastBeyond;
    }

    KerningChain& m_source;
    const GeomBoundBox& m_box;
    int m_mode;
    KerningChain& m_target;
    KerningEngine& m_engine;
    KerningChain::iterator m_low, m_high;
    bool m_lastBeyond = false;
    bool m_previousBeyond = false;
    double m_cutX = 0.0;
    InterfacePoint* m_lastPoint = nullptr;
};

}  // namespace

// ---- chain operations -------------------------------------------------------------

void KerningEngine::BuildPolyline(const KerningPoints& points, KerningChain& chain)
{
    chain.clear();
    if (points.empty())
        return;
    InterfacePoint* previous = NewPoint(*points.front());
    for (std::size_t i = 1; i < points.size(); ++i) {
        // A repeated point makes no segment, and the chain goes on from its first copy,
        // so that it stays connected.
        if (PointsEqual(*previous, *points[i], repeatTolerance))
            continue;
        InterfacePoint* current = NewPoint(*points[i]);
        chain.push_back(NewLine(previous, current));
        previous = current;
    }
    if (!chain.empty() && PointsEqual(*points.front(), *points.back(), repeatTolerance))
        chain.back()->AttachEndPoint(chain.front()->start);
}

void KerningEngine::VertexBox(const KerningChain& chain, GeomBoundBox& box)
{
    if (chain.empty())
        ThrowAlgoException(AlgoInvalidInput);
    const InterfacePoint& s = *chain.front()->start;
    box.xmin = box.xmax = s.x;
    box.ymin = box.ymax = s.y;
    for (GeomSegment* segment : chain) {
        const InterfacePoint& e = *segment->end;
        if (e.x < box.xmin)
            box.xmin = e.x;
        else if (e.x > box.xmax)
            box.xmax = e.x;
        if (e.y < box.ymin)
            box.ymin = e.y;
        else if (e.y > box.ymax)
            box.ymax = e.y;
    }
}

void KerningEngine::TranslateChain(KerningChain& chain, InterfacePoint v)
{
    if (chain.empty())
        return;
    // A closed chain's first start is its last end: it moves once, with the ends.
    if (!IsClosedChain(chain))
        *chain.front()->start = *chain.front()->start + v;
    for (GeomSegment* s : chain)
        *s->end = *s->end + v;
    ForgetCaches(chain);
}

void KerningEngine::RotateChain(KerningChain& chain, double c, double s)
{
    // Only a turn of next to nothing is skipped: a half turn (c near -1) is made, or
    // glyphs turning with a path that runs towards -x would stand the wrong way round.
    if (chain.empty() || (std::fabs(s) < 1e-4 && c > 0.0))
        return;
    auto turn = [c, s](InterfacePoint& p) { p = {c * p.x - s * p.y, c * p.y + s * p.x}; };
    if (!IsClosedChain(chain))
        turn(*chain.front()->start);
    for (GeomSegment* segment : chain)
        turn(*segment->end);
    ForgetCaches(chain);
}

void KerningEngine::PlaceOnPath(KerningChain& chain)
{
    if (turnWithPath)
        RotateChain(chain, slope.x, slope.y);
    TranslateChain(chain, position);
}

void KerningEngine::TakeOffPath(KerningChain& chain)
{
    TranslateChain(chain, -position);
    if (turnWithPath)
        RotateChain(chain, slope.x, -slope.y);
}

// ---- profiles ---------------------------------------------------------------------

void KerningEngine::LeftSideProfile(KerningChain& glyph, KerningChain& target)
{
    SideProfileBuilder(glyph, glyphBox, 0, target, *this).Run(sideFraction);
}

void KerningEngine::RightSideProfile(KerningChain& glyph, KerningChain& target)
{
    SideProfileBuilder(glyph, glyphBox, 1, target, *this).Run(sideFraction);
}

void KerningEngine::AddProfileTails(KerningChain& target, int direction)
{
    if (target.empty())
        ThrowAlgoException(AlgoDegenerate);
    const double w = glyphWidth;
    InterfacePoint* s = target.front()->start;
    InterfacePoint* A = NewPoint({s->x + direction * 2.0 * w, s->y});
    target.push_front(NewLine(A, s));
    InterfacePoint* e = target.back()->end;
    InterfacePoint* B = NewPoint({e->x + direction * 2.0 * w, e->y});
    target.push_back(NewLine(e, B));
}

namespace {

// The profile of one side: rear (fore false) uses the left side with tails ahead, fore
// the right side with tails behind; a path running towards -x swaps them.
void SideProfile(KerningEngine& k, KerningChain& glyph, KerningChain& target, bool fore)
{
    target.clear();
    auto near = [&](bool left) {
        if (left) {
            k.LeftSideProfile(glyph, target);
            k.AddProfileTails(target, +1);
        } else {
            k.RightSideProfile(glyph, target);
            k.AddProfileTails(target, -1);
        }
    };
    if (k.turnWithPath) {
        near(!fore);
        return;
    }
    const double c = k.slope.x, s = k.slope.y;
    const bool rotated = s < -1e-4 || s > 1e-4;
    if (rotated)
        KerningEngine::RotateChain(glyph, c, -s);
    if (!rotated && c <= -0.99) {
        near(fore);
    } else {
        KerningEngine::VertexBox(glyph, k.glyphBox);
        near(!fore);
    }
    if (rotated) {
        KerningEngine::RotateChain(glyph, c, s);
        KerningEngine::RotateChain(target, c, s);
    }
}

}  // namespace

void KerningEngine::RearProfile(KerningChain& glyph, KerningChain& target)
{
    SideProfile(*this, glyph, target, false);
}

void KerningEngine::ForeProfile(KerningChain& glyph, KerningChain& target)
{
    SideProfile(*this, glyph, target, true);
}

// ---- contact search ---------------------------------------------------------------

bool ContactSearch::Run(double* ratio) { return RunSearch(turnWithPath, ratio); }

void ContactSearch::PrepareSegment()
{
    isArc = segment->kind == GeomKindArc;
    if (!isArc) {
        const InterfacePoint s = *segment->start, e = *segment->end;
        const InterfacePoint n{e.y - s.y, s.x - e.x};
        const double chord = VectorLength(n);
        normal = chord > 0.0 ? (1.0 / chord) * n : InterfacePoint{0.0, 0.0};
        return;
    }
    auto* arc = SegmentAs<GeomArc>(*segment);
    if (arc == nullptr)
        ThrowAlgoException(AlgoNoMemory);
    clockwise = arc->IsClockwise() == 1;
    radius = arc->GetRadius();
    centre = arc->GetCentre();
}

bool ContactSearch::IsClockwiseCorner(GeomSegment* corner, GeomSegment* next)
{
    return Cross(corner->EndTangent(), next->StartTangent()) < 0.0;
}

bool ContactSearch::Straddles(GeomSegment* s, const InterfacePoint& v) const
{
    double a, b, c;
    if (!isArc) {
        a = Dot(normal, *s->start);
        b = Dot(normal, *s->end);
        c = Dot(normal, v);
    } else {
        a = SquaredLength(*s->start - centre);
        b = SquaredLength(*s->end - centre);
        c = SquaredLength(v - centre);
    }
    if ((a < c) != (b < c))
        return true;
    // An end lying on the level counts as reaching it.
    return std::fabs(a - c) < 1e-4 || std::fabs(b - c) < 1e-4;
}

InterfacePoint ContactSearch::Turned(const InterfacePoint& v, const InterfacePoint& c, bool forward) const
{
    const double sn = TurnsClockwise(forward) ? -sinAngle : sinAngle;
    const InterfacePoint d = v - c;
    return c + InterfacePoint{cosAngle * d.x - sn * d.y, sn * d.x + cosAngle * d.y};
}

namespace {

// The ratio on the sweep where it meets s: the larger of two hits; 0 without one.
double SweepHit(GeomSegment& sweep, GeomSegment* s)
{
    IntersectionRecord records[IntersectionCapacity];
    const short n = IntersectSegments(records, &sweep, s, 1e-4);
    if (n == 0)
        return 0.0;
    double f = records[0].ratio1;
    if (n == 2 && records[1].ratio1 > f)
        f = records[1].ratio1;
    return f;
}

// The path of one swept vertex, on the stack: a line, or an arc about a centre.
class SweepShape {
public:
    SweepShape() = default;
    SweepShape(const SweepShape&) = delete;
    SweepShape& operator=(const SweepShape&) = delete;
    void Line(const InterfacePoint& a, const InterfacePoint& b)
    {
        m_from = a;
        m_to = b;
        m_line.emplace(&m_from, &m_to);
        m_segment = &*m_line;
    }
    void Arc(const InterfacePoint& a, const InterfacePoint& b, const InterfacePoint& c, bool clockwise)
    {
        if (PointsEqual(a, c, 1e-12) || PointsEqual(a, b, 1e-12))
            return;  // no sweep: a vertex at the centre, or no angle
        m_from = a;
        m_to = b;
        m_arc.emplace(&m_from, &m_to, c, clockwise ? 1 : 0);
        m_segment = &*m_arc;
    }
    GeomSegment* Get() const { return m_segment; }

private:
    InterfacePoint m_from, m_to;
    std::optional<GeomLine> m_line;
    std::optional<GeomArc> m_arc;
    GeomSegment* m_segment = nullptr;
};

}  // namespace

bool ContactSearch::SweepRegion(GeomBoundBox& region) const
{
    GeomBoundBox box;
    KerningEngine::VertexBox(*profile, box);
    if (isArc && !turnWithPath) {
        // Upright on an arc the profile moves as the path point does, round the
        // centre by the search angle: the profile's box grown by the box of that
        // move (the arc's ends and the axis points it passes).
        const InterfacePoint u0 = position - centre;
        const double rho = VectorLength(u0);
        const double phi0 = std::atan2(u0.y, u0.x);
        const double sense = TurnsClockwise(true) ? -1.0 : 1.0;
        const double pi = 3.141592653589793;
        GeomBoundBox move;
        move.SetFromPoints(u0, Turned(position, centre, true) - centre);
        for (int k = 0; k < 4; ++k) {
            double theta = std::fmod(sense * (k * 0.5 * pi - phi0), 2.0 * pi);
            if (theta < 0.0)
                theta += 2.0 * pi;
            if (theta <= angle) {
                const InterfacePoint axis{rho * std::cos(k * 0.5 * pi), rho * std::sin(k * 0.5 * pi)};
                GeomBoundBox at;
                at.SetFromPoints(axis, axis);
                move.Unite(at);
            }
        }
        region.SetFromCoordinates(box.xmin + move.xmin - u0.x, box.ymin + move.ymin - u0.y,
                                  box.xmax + move.xmax - u0.x, box.ymax + move.ymax - u0.y);
        const double scale =
            rho + (box.xmax - box.xmin) + (box.ymax - box.ymin) + std::fabs(centre.x) + std::fabs(centre.y);
        region.Inflate(4.0 * tolerance + 1e-9 + 1e-12 * scale);
        return true;
    }
    if (!isArc) {
        const InterfacePoint d = range * InterfacePoint{-normal.y, normal.x};
        region = box;
        GeomBoundBox moved = box;
        moved.xmin += d.x;
        moved.xmax += d.x;
        moved.ymin += d.y;
        moved.ymax += d.y;
        region.Unite(moved);
    } else {
        double r = 0.0;
        for (GeomSegment* s : *profile)
            r = std::fmax(r, std::fmax(VectorLength(*s->start - centre), VectorLength(*s->end - centre)));
        region.SetFromCoordinates(centre.x - r, centre.y - r, centre.x + r, centre.y + r);
    }
    region.Inflate(4.0 * tolerance + 1e-9);
    return true;
}

double ContactSearch::Contact(GeomSegment* sweep, GeomSegment* s, const InterfacePoint& v, bool forward,
                              bool turning)
{
    if (turning && !Straddles(s, v))
        return 0.0;
    if (sweep != nullptr)
        return SweepHit(*sweep, s);
    if (!isArc || turning || forward)
        return 0.0;  // a sweep of no length
    // Upright on an arc, an obstacle vertex against a profile segment from A to B:
    // relative to the glyph it moves on a circle about Q of the path's radius; the
    // glyph point X of s it meets travels on the circle about M.
    const InterfacePoint A = *s->start, B = *s->end;
    const InterfacePoint Q = v + position - centre;
    const double a = SquaredLength(B - A);
    const double b = 2.0 * Dot(A - Q, B - A);
    const double c = SquaredLength(v) + SquaredLength(A) - 2.0 * Dot(Q, A) - 2.0 * Dot(centre - position, v);
    double roots[2] = {0.0, 0.0};
    const int count = SolveQuadratic(a, b, c, &roots[0], &roots[1]);
    double best = 0.0;
    for (int i = 0; i < count; ++i) {
        const double u = roots[i];
        if (!(u >= 0.0 && u <= 1.0))
            continue;
        const InterfacePoint X = (1.0 - u) * A + u * B;
        const InterfacePoint M = centre - position + X;
        SweepShape arc;
        arc.Arc(v, Turned(v, M, false), M, TurnsClockwise(false));
        const double f = arc.Get() != nullptr ? SweepHit(*arc.Get(), s) : 0.0;
        if (i == 0 || f > best)
            best = f;
    }
    return best;
}

bool ContactSearch::RunSearch(bool turning, double* ratio)
{
    PrepareSegment();
    double best = 0.0;
    bool haveVertex = false;
    InterfacePoint bestVertex;
    if (isArc) {
        angle = radius > 0.0 ? range / radius : 0.0;
        if (angle > 3.141592653589793)
            angle = 3.141592653589793;
        cosAngle = std::cos(angle);
        sinAngle = std::sin(angle);
    }
    // The sweep of a vertex (null where it depends on the segment met, or has no length).
    auto makeSweep = [&](SweepShape& sweep, const InterfacePoint& v, bool forward) {
        if (!isArc) {
            const InterfacePoint d{-normal.y, normal.x};
            sweep.Line(v, forward ? v + range * d : v - range * d);
        } else if (turning) {
            sweep.Arc(v, Turned(v, centre, forward), centre, TurnsClockwise(forward));
        } else if (forward) {
            const InterfacePoint c = centre + (v - position);
            sweep.Arc(v, Turned(v, c, true), c, TurnsClockwise(true));
        }
    };
    // Only obstacle segments and vertices where a sweep can reach count: the
    // segments whose boxes meet the sweeps' region, in chain order.
    GeomBoundBox region;
    const bool bounded = SweepRegion(region);
    std::vector<std::size_t> reached;
    std::vector<GeomSegment*> near;
    if (bounded) {
        obstacle->Reaching(region, reached, near);
    } else {
        KerningChain all;
        obstacle->CopyTo(all);
        near.assign(all.begin(), all.end());
        for (std::size_t k = 0; k < near.size(); ++k)
            reached.push_back(k);
    }
    auto consider = [&](double f, const InterfacePoint& v) {
        if (f > best) {
            best = f;
            bestVertex = v;
            haveVertex = true;
        }
    };
    // Phase one: the profile's clockwise corners sweep forward against the obstacle.
    for (std::size_t k = 0; k + 1 < profile->size(); ++k) {
        if (!IsClockwiseCorner((*profile)[k], (*profile)[k + 1]))
            continue;
        const InterfacePoint v = *(*profile)[k + 1]->start;
        SweepShape sweep;
        makeSweep(sweep, v, true);
        for (GeomSegment* s : near)
            consider(Contact(sweep.Get(), s, v, true, turning), v);
    }
    // Phase two: the obstacle's clockwise corners sweep back against the profile.
    for (std::size_t r = 0; r < reached.size(); ++r) {
        const std::size_t k = reached[r];
        if (k == 0)
            continue;
        const InterfacePoint v = *near[r]->start;
        if (bounded && !region.ContainsPoint(v, 0.0))
            continue;
        GeomSegment* previous = r > 0 && reached[r - 1] + 1 == k ? near[r - 1] : (*obstacle)[k - 1];
        if (!IsClockwiseCorner(previous, near[r]))
            continue;
        SweepShape sweep;
        makeSweep(sweep, v, false);
        for (GeomSegment* s : *profile)
            consider(Contact(sweep.Get(), s, v, false, turning), v);
    }
    double delta = 0.0;
    if (!isArc) {
        const double length = segment->CalculateLength(1e-4);
        delta = length > 0.0 ? (best * range + gap) / length : 1.0;
    } else {
        auto* arc = SegmentAs<GeomArc>(*segment);
        if (arc == nullptr)
            ThrowAlgoException(AlgoNoMemory);
        const double sweep = std::fabs(arc->GetSweep());
        // Without a contact the gap is turned into an angle at the path's radius.
        double reach = haveVertex ? VectorLength(centre - bestVertex) : radius;
        if (!(reach > 0.0))
            reach = radius;
        delta = sweep > 0.0 && reach > 0.0 ? (best * angle + gap / reach) / sweep : 1.0;
    }
    if (turning) {
        if (delta < 0.0)
            delta = 0.0;
        *ratio = startRatio + delta;
    } else {
        startRatio += delta;
        *ratio = startRatio;
    }
    return *ratio < 1.0;
}
