// The kerning engine's placement along the path and the exported class.
#include "geomcore/fitting/AutoKerning.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <unordered_map>

#include "geomcore/fitting/FittingRecords.h"
#include "geomcore/sweep/PointerRange.h"

namespace {

// The record run the other way (a quadratic first raised to its cubic).
InterfaceSegment ReversedRecord(const InterfaceSegment& in)
{
    InterfaceSegment r = in;
    RaiseQuadraticRecord(r);
    std::swap(r.start, r.end);
    if (r.kind == InterfaceKindArc)
        r.bulge = -r.bulge;
    else if (r.kind == InterfaceKindBezier3)
        std::swap(r.control1, r.control2);
    return r;
}

// Walks the segments [0, count) of a connected chain (segmentAt(k); segment k ends at
// vertex base + k + 1, its first segment's start is a vertex kept) as a reading of its
// vertices does: a vertex that repeats the last one kept is dropped with the segment
// before it, and the next segment kept starts at the vertex kept. The walk ends after
// segment stop - 1, or later while vertices are dropped, or at the chain's end. kept
// gets the segments left of those walked, dropped the vertices' positions; returns
// how many were walked.
template <class SegmentAt>
std::size_t DropRepeatedVertices(const SegmentAt& segmentAt, std::size_t count, std::size_t stop,
                                 std::size_t base, std::vector<GeomSegment*>& kept,
                                 std::vector<std::size_t>& dropped)
{
    if (count == 0)
        return 0;
    InterfacePoint* last = segmentAt(0)->start;
    bool dropping = false;
    std::size_t k = 0;
    for (; k < count && (k < stop || dropping); ++k) {
        GeomSegment* s = segmentAt(k);
        if (PointsEqual(*last, *s->end, KerningEngine::repeatTolerance)) {
            dropped.push_back(base + k + 1);
            dropping = true;
            continue;
        }
        if (dropping)
            s->AttachStartPoint(last);
        kept.push_back(s);
        last = s->end;
        dropping = false;
    }
    return k;
}

}  // namespace

KerningEngine::KerningEngine(const std::deque<InterfaceSegment*>& records, double tolerance, bool reverse)
    : fitTolerance(tolerance), reversePath(reverse)
{
    SetPath(records);
}

KerningEngine::~KerningEngine() = default;

void KerningEngine::SetPath(const std::deque<InterfaceSegment*>& records)
{
    m_pathIndexed = false;
    arcFitter.reset();
    if (records.empty())
        return;
    for (const InterfaceSegment* r : records)
        if (r == nullptr)
            ThrowAlgoException(AlgoInvalidInput);
    // A reversed path is the whole path run backwards, each segment reversed, so that
    // the fitter gets a chain connected in travel order.
    std::deque<InterfaceSegment> chain;
    if (reversePath)
        for (auto it = records.rbegin(); it != records.rend(); ++it)
            chain.push_back(ReversedRecord(**it));
    else
        for (const InterfaceSegment* r : records)
            chain.push_back(*r);
    auto fitter = std::make_unique<PolyArcFitter>(fitTolerance, 0);
    const double sine = std::sin(std::fabs(2.0 * 3.141592653589793 / 180.0));
    fitter->smoothJunctionSine = sine;
    fitter->tangentDeviationSine = sine;
    const std::size_t n = chain.size();
    for (std::size_t i = 0; i < n; ++i) {
        RaiseQuadraticRecord(chain[i]);
        fitter->AddSegment(chain[i], i == 0 ? 1 : 0, i + 1 == n ? 1 : 0);
    }
    fitter->Fit();
    arcFitter = std::move(fitter);
    for (int k = 0; k < arcFitter->resultCount; ++k)
        path.push_back(arcFitter->chain[static_cast<std::size_t>(arcFitter->segmentCount + k)]);
}

bool KerningEngine::ReplacePath(const std::deque<InterfaceSegment*>& records, ContourPosition& pos)
{
    path.clear();
    m_pathExtensions = 0;
    m_pathIndexed = false;
    SetPath(records);
    return NearestOnContour(path, pos, pointTolerance) < 100000.0;
}

bool KerningEngine::Place(KerningChain& glyph, KerningPoints& points, const InterfacePoint& start,
                          double previous, double gapValue, double fraction, bool turn)
{
    if (path.empty() || glyph.empty())
        return false;
    anchor.point = start;
    m_placeStart = start;
    NearestOnPath(anchor);
    found = false;
    turnWithPath = turn;
    gap = gapValue;
    sideFraction = fraction;
    envelopePoints = &points;
    glyphChain = &glyph;
    previousWidth = previous;
    return PlaceAt();
}

bool KerningEngine::PlaceAt()
{
    advance = 0.0;
    VertexBox(*glyphChain, glyphBox);
    glyphWidth = glyphBox.xmax - glyphBox.xmin;
    glyphHeight = glyphBox.ymax - glyphBox.ymin;
    glyphCentreX = (glyphBox.xmin + glyphBox.xmax) / 2.0;
    if (!EnvelopeIsCurrent()) {
        m_envelopeCurrent = false;
        m_repeats.clear();
        KerningChain chain;
        BuildPolyline(*envelopePoints, chain);
        envelope.Assign(chain);
    }
    if (envelope.empty() && m_pathExtensions > 0) {
        // A new line: the lengthening an earlier line put before the path goes, and the
        // start is taken to the fitted path as an engine's first glyph has it (each
        // line would otherwise stand on every earlier line's lengthening, and the path
        // grow by a line each time).
        path.erase(path.begin(), path.begin() + m_pathExtensions);
        m_pathExtensions = 0;
        m_pathIndexed = false;
        anchor.point = m_placeStart;
        NearestOnPath(anchor);
    }
    if (!envelope.empty() || NearestOnPath(anchor) >= 100000.0) {
        advance = 0.4 * previousWidth;
        WalkContour(path, false, anchor, advance);
    } else {
        // The first glyph stands against a wall across the path at the anchor, open
        // backwards.
        const double D = 2.0 * std::max(glyphWidth, glyphHeight);
        const InterfacePoint t = path[static_cast<std::size_t>(anchor.index)]->TangentAtRatio(anchor.ratio);
        const InterfacePoint n{-t.y, t.x};
        const InterfacePoint A = anchor.point;
        InterfacePoint* P1 = NewPoint(A + D * n);
        InterfacePoint* P2 = NewPoint(A - D * n);
        InterfacePoint* P3 = NewPoint(*P1 - D * t);
        InterfacePoint* P4 = NewPoint(*P2 - D * t);
        envelope.Assign({NewLine(P3, P1), NewLine(P1, P2), NewLine(P2, P4)});
        ExtendPathBackwards();
        previousWidth = 0.0;
    }
    SearchAlongPath();
    if (found)
        MergeEnvelope();
    return found;
}

void KerningEngine::ExtendPathBackwards()
{
    GeomSegment* first = path.front();
    InterfacePoint* S = first->start;
    const InterfacePoint t = first->StartTangent();
    const double L = glyphCentreX < 10.0 ? 10.0 : glyphCentreX;
    InterfacePoint* before = NewPoint(*S - L * t);
    path.push_front(NewLine(before, S));
    anchor.index += 1;
    ++m_pathExtensions;
    m_pathIndexed = false;
}

double KerningEngine::SearchStep() const
{
    double step = (previousWidth - glyphBox.xmin) - advance + glyphCentreX;
    if (previousWidth < 1e-4)
        step = glyphWidth;
    return step * 1.2;
}

void KerningEngine::SearchAlongPath()
{
    if (WalkContour(path, false, anchor, -glyphCentreX) == -1) {
        anchor.index = 0;
        anchor.ratio = 0.0;
        anchor.point = *path.front()->start;
    }
    segment = path[static_cast<std::size_t>(anchor.index)];
    position = anchor.point;
    slope = segment->TangentAtRatio(anchor.ratio);
    // The rear profiles serve this search only.
    {
        const ScratchScope scope(*this);
        RearProfile(*glyphChain, profile);
    }
    glyphWidth = glyphBox.xmax - glyphBox.xmin;
    double step = SearchStep();
    ContourPosition segmentStart = anchor;
    double startRatio = anchor.ratio;
    for (;;) {
        const double range = SearchRange(step);
        PlaceOnPath(profile);
        ContactSearch search;
        search.tolerance = pointTolerance;
        search.obstacle = &envelope;
        search.profile = &profile;
        search.engine = this;
        search.range = range;
        search.gap = gap;
        search.turnWithPath = turnWithPath;
        search.angle = 0.0;
        search.segment = segment;
        search.position = position;
        search.startRatio = startRatio;
        search.cosAngle = 1.0;
        search.sinAngle = 0.0;
        double r = 0.0;
        const bool hit = search.Run(&r);
        TakeOffPath(profile);
        if (hit) {
            found = true;
            anchor = segmentStart;
            anchor.ratio = r;
            segment = path[static_cast<std::size_t>(anchor.index)];
            position = segment->EvaluateAtRatio(r);
            anchor.point = position;
            slope = segment->TangentAtRatio(r);
            return;
        }
        const InterfacePoint e = segment->EndTangent();
        const int i = segmentStart.index + 1;
        if (i >= static_cast<int>(path.size()))
            return;
        segment = path[static_cast<std::size_t>(i)];
        position = *segment->start;
        segmentStart.index = i;
        segmentStart.ratio = 0.0;
        segmentStart.point = position;
        slope = segment->StartTangent();
        if (!turnWithPath && Dot(e, slope) < 0.866) {
            const ScratchScope scope(*this);
            RearProfile(*glyphChain, profile);
            glyphWidth = glyphBox.xmax - glyphBox.xmin;
            step = SearchStep();
        }
        startRatio = 0.0;
    }
}

double KerningEngine::SearchRange(double step)
{
    double range = std::fabs(step);
    segmentIsArc = segment->kind == GeomKindArc;
    if (segmentIsArc) {
        auto* arc = SegmentAs<GeomArc>(*segment);
        if (arc == nullptr)
            ThrowAlgoException(AlgoNoMemory);
        segmentClockwise = arc->IsClockwise() == 1;
        segmentRadius = arc->GetRadius();
        if (!segmentClockwise) {
            double d = segmentRadius - (glyphBox.ymax - glyphBox.ymin);
            if (d < 0.1 * segmentRadius)
                d = 0.1 * segmentRadius;
            range = range * segmentRadius / d;
        }
    }
    return range;
}

void KerningEngine::MergeEnvelope()
{
    KerningChain fore;
    ForeProfile(*glyphChain, fore);
    PlaceOnPath(fore);
    IntersectionRecord r1, r2;
    EnvelopeCut cut;
    const int i1 = FindEnvelopeCrossing(fore.front(), r1, true, cut.crossed1);
    const int i2 = FindEnvelopeCrossing(fore.back(), r2, false, cut.crossed2);
    if (i1 >= 1)
        cut.beforeHead = envelope[static_cast<std::size_t>(i1 - 1)];
    // The tail's crossing with the old envelope, read before the head join moves
    // envelope points.
    const InterfacePoint c1 = r1.point, c2 = r2.point;
    const int before = static_cast<int>(envelope.size());
    const bool current = m_envelopeCurrent;
    if (i1 != -1)
        JoinEnvelopeHead(fore, i1, c1, cut);
    if (i2 != -1)
        JoinEnvelopeTail(fore, c2, cut);
    // Where the caller holds what was written last, only the points between the
    // envelope's kept head (its segments before i1) and kept tail (from i2) change.
    if (current && (i1 < 1 || i2 == -1 || i2 >= i1) && i2 < before) {
        SpliceEnvelope(fore, i1, i2, cut);
    } else {
        KerningChain whole;
        WholeEnvelope(fore, i1, i2, whole);
        WriteEnvelope(whole, i1 > 0 ? static_cast<std::size_t>(i1) : 0, fore.size() + 1);
    }
    if (lasting->points.size() > compactionRatio * (envelope.size() + 1) + compactionFloor)
        CompactStores();
}

void KerningEngine::CompactStores()
{
    KerningChain chain;
    envelope.CopyTo(chain);
    for (const GeomSegment* s : chain)
        if (s->kind != GeomKindLine)
            return;  // the envelope is made of lines; anything else stays where it is
    auto fresh = std::make_unique<Stores>();
    std::unordered_map<const InterfacePoint*, InterfacePoint*> moved;
    const auto copy = [&](InterfacePoint* p) {
        const auto [at, added] = moved.try_emplace(p, nullptr);
        if (added)
            at->second = &fresh->points.emplace_back(*p);
        return at->second;
    };
    KerningChain copied;
    for (GeomSegment* s : chain)
        copied.push_back(fresh->segments.AddLine(copy(s->start), copy(s->end)));
    // The path's lengthening: its starts are this engine's, the last one's end the
    // fitted path's own start.
    const std::size_t extensions =
        std::min<std::size_t>(static_cast<std::size_t>(m_pathExtensions), path.size());
    for (std::size_t k = 0; k < extensions; ++k)
        copy(path[k]->start);
    for (std::size_t k = 0; k < extensions; ++k) {
        GeomSegment* s = path[k];
        const auto end = moved.find(s->end);
        path[k] = fresh->segments.AddLine(moved[s->start], end != moved.end() ? end->second : s->end);
    }
    envelope.Assign(copied);
    lasting.swap(fresh);
    m_pathIndexed = false;
}

double KerningEngine::NearestOnPath(ContourPosition& pos)
{
    // A walk over the whole path answers the first segment within the tolerance of
    // the point (where there is one): the path's boxes find it among the few near
    // the point, however far along the path the glyphs have come.
    if (path.size() > 8) {
        if (!m_pathIndexed) {
            m_pathIndex.Assign(path);
            m_pathIndexed = true;
        }
        GeomBoundBox near;
        near.SetFromPoints(pos.point, pos.point);
        near.Inflate(2.0 * pointTolerance);
        m_reaching.clear();
        m_reachingSegments.clear();
        m_pathIndex.Reaching(near, m_reaching, m_reachingSegments);
        SegmentProjection projection;
        projection.extend = 0;
        for (std::size_t r = 0; r < m_reaching.size(); ++r) {
            const double d = m_reachingSegments[r]->PointDistance(pos.point, pointTolerance, &projection);
            if (d <= pointTolerance) {
                pos.index = static_cast<int32_t>(m_reaching[r]);
                pos.ratio = projection.ratio;
                pos.point = projection.nearest;
                return d;
            }
        }
    }
    return NearestOnContour(path, pos, pointTolerance);
}

void KerningEngine::WholeEnvelope(const KerningChain& fore, int i1, int i2, KerningChain& whole) const
{
    KerningChain old;
    envelope.CopyTo(old);
    whole.clear();
    if (i1 > 0)
        whole.insert(whole.end(), old.begin(), old.begin() + i1);
    whole.insert(whole.end(), fore.begin(), fore.end());
    if (i2 != -1)
        whole.insert(whole.end(), old.begin() + i2, old.end());
}

void KerningEngine::SpliceEnvelope(const KerningChain& fore, int i1, int i2, const EnvelopeCut& cut)
{
    KerningPoints& out = *envelopePoints;
    // The points the chain dropped leave the list first, so that its points are the
    // chain's vertices again.
    for (auto r = m_repeats.rbegin(); r != m_repeats.rend(); ++r) {
        const auto at = out.begin() + static_cast<std::ptrdiff_t>(*r);
        DeletePointerRange(at, at + 1);
        out.erase(at);
    }
    m_writtenCount -= m_repeats.size();
    m_repeats.clear();
    const std::size_t before = envelope.size();
    // The kept head: the segments before i1 (none where the profile's head tail met
    // the envelope's first segment or nothing); the kept tail: those from i2 (none
    // where its other tail met nothing).
    const std::size_t keepHead = i1 >= 1 ? static_cast<std::size_t>(i1) : 0;
    const std::size_t keepTail = i2 >= 0 ? before - static_cast<std::size_t>(i2) : 0;
    const std::size_t oldCount = out.size();
    const std::size_t newCount = keepHead + fore.size() + keepTail + 1;
    if (keepHead + keepTail > oldCount || oldCount != m_writtenCount) {
        KerningChain whole;
        WholeEnvelope(fore, i1, i2, whole);
        WriteEnvelope(whole, keepHead, fore.size() + 1);
        return;
    }
    const std::size_t oldMiddle = oldCount - keepHead - keepTail;
    const std::size_t newMiddle = newCount - keepHead - keepTail;
    // The middle's point objects: the old ones reused, surplus ones freed, missing made.
    if (newMiddle > oldMiddle) {
        std::vector<std::unique_ptr<InterfacePoint>> made;
        for (std::size_t k = oldMiddle; k < newMiddle; ++k)
            made.push_back(std::make_unique<InterfacePoint>());
        const auto where = static_cast<std::ptrdiff_t>(keepHead + oldMiddle);
        out.insert(out.begin() + where, made.size(), nullptr);
        for (std::size_t k = 0; k < made.size(); ++k)
            out[keepHead + oldMiddle + k] = made[k].release();
    } else if (newMiddle < oldMiddle) {
        const auto from = static_cast<std::ptrdiff_t>(keepHead + newMiddle);
        const auto to = static_cast<std::ptrdiff_t>(keepHead + oldMiddle);
        DeletePointerRange(out.begin() + from, out.begin() + to);
        out.erase(out.begin() + from, out.begin() + to);
    }
    // The middle points: the profile's starts, then where it ends (the start of the
    // envelope's segment i2).
    for (std::size_t k = 0; k < newMiddle; ++k)
        *out[keepHead + k] = k < fore.size() ? *fore[k]->start : *fore.back()->end;
    // The chain likewise, with the envelope's segments i1 - 1 (its end may have
    // moved) and i2 (its start did) boxed again.
    std::vector<GeomSegment*> laid;
    laid.reserve(fore.size() + 2);
    if (keepHead > 0)
        laid.push_back(cut.beforeHead);
    laid.insert(laid.end(), fore.begin(), fore.end());
    if (keepTail > 0)
        laid.push_back(cut.crossed2);
    // Only the laid segments' vertices moved: a repeat is found among them, or after
    // them while the kept tail's first vertices repeat the last one kept.
    const std::size_t from = keepHead > 0 ? keepHead - 1 : 0;
    const std::size_t to = keepTail > 0 ? static_cast<std::size_t>(i2) + 1 : before;
    const auto segmentAt = [&](std::size_t k) {
        return k < laid.size() ? laid[k] : envelope[to + k - laid.size()];
    };
    m_kept.clear();
    const std::size_t walked =
        DropRepeatedVertices(segmentAt, laid.size() + (before - to), laid.size(), from, m_kept, m_repeats);
    if (m_repeats.empty())
        envelope.Replace(from, to, laid.data(), laid.size());
    else
        envelope.Replace(from, to + (walked - std::min(walked, laid.size())), m_kept.data(), m_kept.size());
    m_envelopeCurrent = true;
    WatchWritten(keepHead, newMiddle);
    ReadAfreshIfClosed();
}

void KerningEngine::ReadAfreshIfClosed()
{
    const KerningPoints& out = *envelopePoints;
    if (envelope.size() > 1 && PointsEqual(*out.front(), *out.back(), repeatTolerance))
        m_envelopeCurrent = false;
}

int KerningEngine::FindEnvelopeCrossing(GeomSegment* tail, IntersectionRecord& out, bool wantLast,
                                        GeomSegment*& crossed)
{
    int result = -1;
    crossed = nullptr;
    IntersectionRecord records[IntersectionCapacity];
    GeomBoundBox reach;
    reach.SetFromPoints(*tail->start, *tail->end);
    reach.Inflate(2.0 * pointTolerance);
    // Most of the envelope lies nowhere near the tail.
    m_reaching.clear();
    m_reachingSegments.clear();
    envelope.Reaching(reach, m_reaching, m_reachingSegments);
    for (std::size_t r = 0; r < m_reaching.size(); ++r) {
        const std::size_t k = m_reaching[r];
        GeomSegment* e = m_reachingSegments[r];
        const short n = IntersectSegments(records, tail, e, pointTolerance);
        if (n == 0)
            continue;
        IntersectionRecord taken = records[0];
        if (n >= 2 &&
            (wantLast ? records[1].ratio1 > records[0].ratio1 : records[1].ratio1 < records[0].ratio1))
            taken = records[1];
        out = taken;
        result = static_cast<int>(k);
        crossed = e;
        if (!wantLast)
            return result;
    }
    return result;
}

void KerningEngine::JoinEnvelopeHead(KerningChain& fore, int i1, const InterfacePoint& crossing,
                                     const EnvelopeCut& cut)
{
    fore.front()->SetStartPoint(crossing);
    GeomSegment* h = cut.crossed1->HeadToPoint(fore.front()->start, pointTolerance, 1);
    if (h != nullptr)
        fore.push_front(lasting->segments.Adopt(h));
    else if (i1 > 0)
        cut.beforeHead->SetEndPoint(crossing);
}

void KerningEngine::JoinEnvelopeTail(KerningChain& fore, const InterfacePoint& crossing,
                                     const EnvelopeCut& cut)
{
    fore.back()->SetEndPoint(crossing);
    cut.crossed2->AttachStartPoint(fore.back()->end);
}

void KerningEngine::WriteEnvelope(const KerningChain& fore, std::size_t laidFrom, std::size_t laidCount)
{
    if (fore.empty())
        return;
    KerningPoints& out = *envelopePoints;
    // The caller's point objects are written over in order (fewer allocations than
    // freeing and making each again); surplus ones are freed, missing ones made.
    const std::size_t count = fore.size() + 1;
    if (out.size() > count) {
        DeletePointerRange(out.begin() + static_cast<std::ptrdiff_t>(count), out.end());
        out.resize(count);
    }
    for (std::size_t i = 0; i < count; ++i) {
        const InterfacePoint p = i < fore.size() ? *fore[i]->start : *fore.back()->end;
        if (i < out.size()) {
            *out[i] = p;
        } else {
            out.push_back(nullptr);
            out.back() = new InterfacePoint(p);
        }
    }
    m_repeats.clear();
    m_kept.clear();
    DropRepeatedVertices([&](std::size_t k) { return fore[k]; }, fore.size(), fore.size(), 0, m_kept,
                         m_repeats);
    envelope.Assign(m_kept.data(), m_kept.size());
    m_envelopeCurrent = true;
    WatchWritten(laidFrom, laidCount);
    ReadAfreshIfClosed();
}

void KerningEngine::WatchWritten(std::size_t from, std::size_t count)
{
    const KerningPoints& out = *envelopePoints;
    m_writtenCount = out.size();
    m_watched.clear();
    if (out.empty())
        return;
    const auto watch = [&](std::size_t k) {
        if (k < out.size())
            m_watched.push_back({k, out[k], *out[k]});
    };
    watch(0);
    for (std::size_t k = from > 0 ? from - 1 : 0; k <= from + count; ++k)
        watch(k);
    watch(out.size() - 1);
}

bool KerningEngine::EnvelopeIsCurrent() const
{
    const KerningPoints& in = *envelopePoints;
    if (!m_envelopeCurrent || envelope.empty() || in.size() != m_writtenCount)
        return false;
    for (const WrittenPoint& w : m_watched) {
        const InterfacePoint* p = in[w.position];
        if (p != w.object || p->x != w.at.x || p->y != w.at.y)
            return false;
    }
    return true;
}

// ---- Auto__Kerning ------------------------------------------------------------------

Auto__Kerning::Auto__Kerning(std::deque<InterfaceSegment*>& path, bool reversePath)
{
    try {
        engine = std::make_unique<KerningEngine>(path, 0.1, reversePath);
    } catch (const std::bad_alloc&) {
        engine.reset();
    }
}

Auto__Kerning::~Auto__Kerning() = default;

Auto__Kerning& Auto__Kerning::operator=(const Auto__Kerning& other)
{
    result = other.result;
    slope = other.slope;
    shift = other.shift;
    boundBox = other.boundBox;
    return *this;
}

bool Auto__Kerning::AddCharacter(std::deque<InterfacePoint*>& glyph,
                                 std::deque<InterfacePoint*>& envelopePoints, InterfaceBoundBox& previousBox,
                                 InterfacePoint defaultSlope, InterfacePoint start, double gap,
                                 double sideFraction, bool turnWithPath)
{
    if (glyph.empty())
        return true;
    result = false;
    if (engine) {
        engine->BeginGlyph();
        KerningChain chain;
        {
            const KerningEngine::ScratchScope scope(*engine);
            engine->BuildPolyline(glyph, chain);
        }
        result =
            engine->Place(chain, envelopePoints, start, previousBox.xmax, gap, sideFraction, turnWithPath);
    }
    if (result) {
        if (turnWithPath)
            slope = engine->slope;
        shift = engine->anchor.point;
        boundBox = engine->glyphBox.ToInterface();
    } else {
        slope = defaultSlope;
        shift = start;
        boundBox = {0.0, 0.0, 1.0, 1.0};
    }
    return result;
}
