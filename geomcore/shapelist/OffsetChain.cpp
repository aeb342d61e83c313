#include "geomcore/shapelist/OffsetChain.h"

#include <cmath>
#include <memory>

#include "geomcore/kernel/ArcPieces.h"
#include "geomcore/kernel/GeomArc.h"
#include "geomcore/kernel/GeomLine.h"
#include "geomcore/kernel/SegmentStore.h"
#include "geomcore/shared/AlgoException.h"

namespace {
// A turn of 171 degrees or more is a reversal: the join becomes a cap.
constexpr double kReversalCosine = -0.98768834059513777;

// A piece on its way: lines are made in the store at once (the builder still moves
// their ends), and so are join arcs that need no cut; other arcs stay on the heap
// until they are cut monotone and adopted (held by the builder meanwhile, owned
// their index there).
struct Pending {
    GeomSegment* segment = nullptr;
    int kind = OffsetCopy;
    void* tag = nullptr;
    int owned = -1;
};

class ChainBuilder {
public:
    ChainBuilder(const OffsetChainSettings& settings, PointDeque* points, GeomSegmentStore* store)
        : m_s(settings), m_points(points), m_store(store)
    {}

    void Build(const std::vector<OffsetSource>& sources, std::vector<OffsetPiece>& out);

private:
    InterfacePoint* Keep(const InterfacePoint& p)
    {
        m_points->push_back(p);
        return &m_points->back();
    }
    void Join(std::size_t i, std::size_t j, std::vector<Pending>& pieces, void* tag);
    void Line(std::vector<Pending>& pieces, InterfacePoint* a, InterfacePoint* b, int kind, void* tag)
    {
        pieces.push_back({m_store->AddLine(a, b), kind, tag});
    }
    Pending Held(std::unique_ptr<GeomSegment> segment, int kind, void* tag)
    {
        m_held.push_back(std::move(segment));
        return {m_held.back().get(), kind, tag, static_cast<int>(m_held.size() - 1)};
    }
    static bool IsLine(const Pending& s) { return s.segment && s.segment->kind == GeomKindLine; }

    const OffsetChainSettings& m_s;
    PointDeque* m_points;
    GeomSegmentStore* m_store;
    const std::vector<OffsetSource>* m_sources = nullptr;
    std::vector<Pending> m_copies;                    // the parallel copies, segment null where one collapsed
    std::vector<InterfacePoint*> m_startAt, m_endAt;  // where each copy (or its stand-in) begins, ends
    std::vector<InterfacePoint> m_startTangent, m_endTangent;
    std::vector<std::unique_ptr<GeomSegment>> m_held;  // arcs not yet in the store
};

// Where the lines a0-a1 and b0-b1 cross, as ratios along each.
bool CrossLines(const InterfacePoint& a0, const InterfacePoint& a1, const InterfacePoint& b0,
                const InterfacePoint& b1, double* ta, double* tb)
{
    const InterfacePoint u = a1 - a0, v = b1 - b0, w = b0 - a0;
    const double den = Cross(u, v);
    if (std::fabs(den) <= 1e-300)
        return false;
    *ta = Cross(w, v) / den;
    *tb = Cross(w, u) / den;
    return true;
}

void ChainBuilder::Join(std::size_t i, std::size_t j, std::vector<Pending>& pieces, void* tag)
{
    const double d = m_s.distance, tol = m_s.tolerance;
    InterfacePoint* A = m_endAt[i];
    InterfacePoint* B = m_startAt[j];
    if (PointsEqual(*A, *B, tol)) {
        if (m_copies[j].segment)
            m_copies[j].segment->AttachStartPoint(A);
        m_startAt[j] = A;
        return;
    }
    const InterfacePoint C = *(*m_sources)[j].segment->start;
    const InterfacePoint tA = m_endTangent[i], tB = m_startTangent[j];
    const double cr = Cross(tA, tB), dt = Dot(tA, tB);
    const bool reversal = dt <= kReversalCosine;
    const bool outer = reversal || d * cr < 0.0;
    if (!outer) {
        // Inner side: the copies overlap; cut both where they cross, else lead the
        // chain through the vertex, which keeps the winding of the raw offset right.
        double ta = 0.0, tb = 0.0;
        if (IsLine(m_copies[i]) && IsLine(m_copies[j]) &&
            CrossLines(*m_copies[i].segment->start, *A, *B, *m_copies[j].segment->end, &ta, &tb) &&
            ta > 0.0 && ta <= 1.0 && tb >= 0.0 && tb < 1.0) {
            InterfacePoint* X = Keep(*m_copies[i].segment->start + ta * (*A - *m_copies[i].segment->start));
            m_copies[i].segment->AttachEndPoint(X);
            m_copies[j].segment->AttachStartPoint(X);
            m_endAt[i] = m_startAt[j] = X;
            return;
        }
        InterfacePoint* c = Keep(C);
        Line(pieces, A, c, OffsetBridge, nullptr);
        Line(pieces, c, B, OffsetBridge, nullptr);
        return;
    }
    // The turn T between the unit tangents, by its half angle: cos(T/2) from the
    // cosine, sin(T/2) from the sine where the cosine would lose it (a small turn)
    // and from the cosine where the sine would (a turn near a half circle).
    const double cosHalf = std::sqrt(std::max(0.0, 0.5 * (1.0 + dt)));
    const double sinHalf =
        dt > 0.0 ? std::fabs(cr) / (2.0 * cosHalf) : std::sqrt(std::max(0.0, 0.5 * (1.0 - dt)));
    if (m_s.cornerLimit > 1e-12) {
        const double L = m_s.cornerLimit;
        // A reversal gets a square cap: both copies run on by the limit, a line across.
        double h = reversal ? L : std::fabs(d) * (sinHalf / cosHalf);
        const bool clipped = reversal || h > L;
        if (clipped)
            h = L;
        InterfacePoint* pa = Keep(*A + h * tA);
        InterfacePoint* pb = clipped ? Keep(*B - h * tB) : pa;
        if (IsLine(m_copies[i])) {
            m_copies[i].segment->AttachEndPoint(pa);
            m_endAt[i] = pa;
        } else {
            Line(pieces, A, pa, OffsetJoin, tag);
        }
        if (pb != pa)
            Line(pieces, pa, pb, OffsetJoin, tag);
        if (IsLine(m_copies[j])) {
            m_copies[j].segment->AttachStartPoint(pb);
            m_startAt[j] = pb;
        } else {
            Line(pieces, pb, B, OffsetJoin, tag);
        }
        return;
    }
    // Round: an arc of radius |d| about the vertex, turning as the chain turns; a
    // chord where it would bulge less than a tenth of the tolerance, which keeps the
    // joins of nearly straight vertices as exact as a finely polygonised arc.
    // 1 - cos(T/2), and tan(T/4), without the cancellation of their plain forms.
    const double sag = sinHalf * sinHalf / (1.0 + cosHalf);
    const double tanQuarter = sinHalf / (1.0 + cosHalf);
    const bool flat = std::fabs(d) * sag <= 0.1 * tol;
    if (flat && IsLine(m_copies[i]) && IsLine(m_copies[j])) {
        // Two line copies meet at their mitre point, as near the arc as its chord.
        InterfacePoint* m = Keep(*A + std::fabs(d) * (sinHalf / cosHalf) * tA);
        m_copies[i].segment->AttachEndPoint(m);
        m_copies[j].segment->AttachStartPoint(m);
        m_endAt[i] = m_startAt[j] = m;
    } else if (flat)
        Line(pieces, A, B, OffsetJoin, tag);
    else {
        // The arc turns as the chain turns: clockwise (y up) growing, the other way shrinking.
        const double bulge = d > 0.0 ? tanQuarter : -tanQuarter;
        // One of at most a half circle whose ends lie clearly on one side of its
        // centre's horizontal is monotone in x already (the cut at the end would
        // leave it whole, whatever its ends are moved by within the tolerance):
        // made in the store at once.
        const double margin = 10.0 * tol, dA = A->y - C.y, dB = B->y - C.y;
        if ((dA > margin && dB > margin) || (dA < -margin && dB < -margin)) {
            pieces.push_back({m_store->AddArc(A, B, bulge), OffsetJoin, tag});
        } else {
            pieces.push_back(Held(std::make_unique<GeomArc>(A, B, bulge), OffsetJoin, tag));
        }
    }
}

void ChainBuilder::Build(const std::vector<OffsetSource>& sources, std::vector<OffsetPiece>& out)
{
    const std::size_t n = sources.size();
    if (n < 2)
        ThrowAlgoException(AlgoDegenerate);
    const double d = m_s.distance, tol = m_s.tolerance;
    m_sources = &sources;
    for (std::size_t i = 0; i < n; ++i) {
        GeomSegment* s = sources[i].segment;
        if (!s || (s->kind != GeomKindLine && s->kind != GeomKindArc))
            ThrowAlgoException(AlgoDegenerate);
        if (!PointsEqual(*s->end, *sources[i + 1 == n ? 0 : i + 1].segment->start, tol))
            ThrowAlgoException(AlgoInvalidInput);
    }
    m_copies.resize(n);
    m_startAt.resize(n);
    m_endAt.resize(n);
    m_startTangent.resize(n);
    m_endTangent.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        GeomSegment* s = sources[i].segment;
        if (s->kind == GeomKindLine) {
            // A line's direction at both ends, from its ends.
            m_startTangent[i] = m_endTangent[i] = UnitVector(*s->end - *s->start);
        } else {
            m_startTangent[i] = UnitVector(s->StartTangent());
            m_endTangent[i] = UnitVector(s->EndTangent());
        }
        if (s->kind == GeomKindLine) {
            const InterfacePoint n = d * PerpendicularLeft(m_startTangent[i]);
            m_copies[i] = {m_store->AddLine(Keep(*s->start + n), Keep(*s->end + n)), OffsetCopy,
                           sources[i].tag};
        } else {
            std::unique_ptr<GeomSegment> copy(s->Offset(d, tol, m_points));
            m_copies[i] = copy ? Held(std::move(copy), OffsetCopy, sources[i].tag)
                               : Pending{nullptr, OffsetCopy, sources[i].tag};
        }
        if (m_copies[i].segment) {
            m_startAt[i] = m_copies[i].segment->start;
            m_endAt[i] = m_copies[i].segment->end;
        } else {  // collapsed: stand-in ends where the copy would begin and end
            m_startAt[i] = Keep(*s->start + d * PerpendicularLeft(m_startTangent[i]));
            m_endAt[i] = Keep(*s->end + d * PerpendicularLeft(m_endTangent[i]));
        }
    }
    // The joins' pieces in one list, those after copy i ending at joinEnd[i].
    std::vector<Pending> joins;
    joins.reserve(n);
    std::vector<std::size_t> joinEnd(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = i + 1 == n ? 0 : i + 1;  // no division for the wrap
        Join(i, j, joins, sources[i].untaggedJoins ? nullptr : sources[i].tag);
        joinEnd[i] = joins.size();
    }
    // The chain, copies and joins in turn, kept as they come: consecutive pieces
    // share their points, pieces with no length go.
    std::vector<Pending> kept;
    kept.reserve(3 * n + 1);
    const auto keep = [&](Pending p) {
        if (PointsEqual(*p.segment->start, *p.segment->end, tol))
            return;
        if (!kept.empty()) {
            InterfacePoint* at = kept.back().segment->end;
            if (p.segment->start != at) {
                if (PointsEqual(*p.segment->start, *at, tol))
                    p.segment->AttachStartPoint(at);
                else
                    kept.push_back({m_store->AddLine(at, p.segment->start), OffsetBridge, nullptr});
            }
        }
        kept.push_back(p);
    };
    for (std::size_t i = 0; i < n; ++i) {
        if (m_copies[i].segment) {
            keep(m_copies[i]);
        } else {
            // A copy that collapsed is led through its source's centre (an arc) so
            // that the raw offset still winds round the region it bounds.
            GeomSegment* s = sources[i].segment;
            if (s->kind == GeomKindArc) {
                InterfacePoint* c = Keep(s->GetCentre());
                GeomLine* in = m_store->AddLine(m_startAt[i], c);
                GeomLine* out = m_store->AddLine(c, m_endAt[i]);
                keep({in, OffsetBridge, nullptr});
                keep({out, OffsetBridge, nullptr});
            } else {
                keep({m_store->AddLine(m_startAt[i], m_endAt[i]), OffsetBridge, nullptr});
            }
        }
        for (std::size_t k = i == 0 ? 0 : joinEnd[i - 1]; k < joinEnd[i]; ++k)
            keep(joins[k]);
    }
    if (kept.size() < 2)
        return;
    InterfacePoint* first = kept.front().segment->start;
    GeomSegment* last = kept.back().segment;
    if (last->end != first) {
        if (PointsEqual(*last->end, *first, tol))
            last->AttachEndPoint(first);
        else
            kept.push_back({m_store->AddLine(last->end, first), OffsetBridge, nullptr});
    }
    // Room for an arc cut in three as well.
    std::size_t arcs = 0;
    for (const Pending& p : kept)
        arcs += p.owned >= 0 && p.segment->kind == GeomKindArc ? 1 : 0;
    out.reserve(out.size() + kept.size() + 2 * arcs);
    for (Pending& p : kept) {
        if (p.owned < 0) {
            out.push_back({p.segment, p.kind, p.tag});
        } else if (p.segment->kind == GeomKindArc) {
            GeomSegment* parts[3] = {m_held[static_cast<std::size_t>(p.owned)].release(), nullptr, nullptr};
            short count = 0;
            try {
                count = SplitArcMonotone(parts, tol, m_points);
            } catch (...) {
                delete parts[0];
                throw;
            }
            for (short k = 0; k < count; ++k)
                out.push_back({m_store->Adopt(parts[k]), p.kind, p.tag});
        } else {
            out.push_back(
                {m_store->Adopt(m_held[static_cast<std::size_t>(p.owned)].release()), p.kind, p.tag});
        }
    }
}
}  // namespace

void BuildOffsetChain(const std::vector<OffsetSource>& sources, const OffsetChainSettings& settings,
                      PointDeque* points, GeomSegmentStore* store, std::vector<OffsetPiece>& out)
{
    ChainBuilder(settings, points, store).Build(sources, out);
}
