// Chaining free lines, arcs and polylines end to end into closed contours: whatever fits
// at the open end of the chain is appended in list order, a chain that returns to one of
// its own points closes, and a dead end takes the last primitive back.
#include <algorithm>
#include <cmath>
#include <new>

#include "import/pipeline/ImportContour.h"
#include "import/pipeline/ImportProgress.h"
#include "import/pipeline/Joining.h"
#include "import/pipeline/Pipeline.h"

namespace {

// Chain marks in contourIndex.
constexpr int TakenBack = -8;  // taken back during the current search
constexpr int SetAside = -9;   // set aside by an earlier search; may be appended, not start

bool ChainKind(int kind)
{
    return kind == PrimLine || kind == PrimPointMarker || kind == PrimArc || kind == PrimCurve ||
           kind == PrimPolyline || kind == PrimJoined;
}

bool ChainCode(int code) { return code == -1 || code == 1 || code == 11; }

// A polyline whose segments may be taken one by one takes part through its segments once
// some of them are taken, or once it was taken back whole.
bool WalkedBySegments(const ImportPrimitive& p)
{
    return (p.kind == PrimCurve || p.kind == PrimJoined) && p.splitPolyline &&
           (p.partlyTaken || p.contourIndex == TakenBack) && !p.used && !p.segments.empty();
}

bool AnySegmentUsed(const ImportPrimitive& p)
{
    return std::any_of(p.segments.begin(), p.segments.end(), [](const auto& s) { return s->used != 0; });
}

struct Chain {
    ImportContext& ctx;
    ImportContour& c;
    int* layer;
    bool empty = true;
    std::vector<ImportPrimitive*> takenBack;  // marked in this search

    std::vector<ImportContourPoint>& P() { return c.points; }
    double T() const { return ctx.tolerance; }
    bool Coincide(double x1, double y1, double x2, double y2) const
    {
        return ManhattanDistance(x1, y1, x2, y2) < T();
    }

    bool Candidate(const ImportPrimitive& p) const
    {
        if (p.used || p.contourIndex == TakenBack)
            return false;
        if (!(ctx.layersMerged || empty || *layer < 0 || *layer == p.layer))
            return false;
        if (!ChainKind(p.kind) || (p.IsPolyline() && p.segmentCount < 0))
            return false;
        return ChainCode(p.code) && (p.code == -1 || p.code == c.entityCode || c.entityCode == -1);
    }

    void Push(double x, double y, int flags, int startMark)
    {
        ImportContourPoint q;
        q.x = x;
        q.y = y;
        q.flags = flags;
        q.startMark = startMark;
        P().push_back(q);
        c.pointCount = static_cast<int>(P().size());
    }

    // Lays a polyline out from the chain's last point, forwards or backwards; returns the
    // number of points added.
    int LayOut(ImportPrimitive& p, bool forwards)
    {
        p.partlyTaken = 0;
        const int n = static_cast<int>(p.segments.size());
        int added = 0;
        for (int s = 0; s < n && c.pointCount < MaxContourPoints; ++s) {
            ImportPrimitive& seg = *p.segments[forwards ? s : n - 1 - s];
            const double ex = forwards ? seg.x2 : seg.x1, ey = forwards ? seg.y2 : seg.y1;
            ImportContourPoint& last = P().back();
            if (ManhattanDistance(ex, ey, last.x, last.y) <= T() / 3)
                continue;
            // A curve's first and last segments are marked in the radius.
            if (p.kind == PrimPolyline)
                last.radius = 0;
            else if (p.kind == PrimCurve && added == 0)
                last.radius = forwards ? -0.0015 : 0.0015;
            else
                last.radius = forwards ? -seg.arcValue : seg.arcValue;
            last.flags |= forwards ? seg.startFlags : seg.endFlags;
            Push(ex, ey, forwards ? seg.endFlags : seg.startFlags, 0);
            seg.contourIndex = seg.lastPointIndex = c.pointCount - 1;
            if (forwards && p.kind != PrimPolyline) {
                seg.used = 1;
                seg.owner = &c;
            }
            ++added;
        }
        if (added)
            P().back().startMark = 1;
        if (p.kind == PrimCurve && added > 1)
            P()[P().size() - 2].radius = forwards ? -0.0025 : 0.0025;
        return added;
    }

    void Take(ImportPrimitive& p, int first, int last)
    {
        if (std::find(c.taken.begin(), c.taken.end(), &p) == c.taken.end())
            c.taken.push_back(&p);
        p.used = 1;
        p.owner = &c;
        p.contourIndex = first;
        p.lastPointIndex = last;
        p.savedKind = c.entityCode;
        if (c.entityCode == -1)
            c.entityCode = p.code;
    }

    // Starts the chain with p; false when p adds nothing.
    bool Start(ImportPrimitive& p)
    {
        *layer = p.layer;
        P().clear();
        if (p.IsPolyline()) {
            if (p.segments.empty())
                return false;
            Push(p.segments.front()->x1, p.segments.front()->y1, p.segments.front()->startFlags, 1);
            const int added = LayOut(p, true);
            if (added == 0) {
                P().clear();
                c.pointCount = 0;
                return false;
            }
            Take(p, 1, c.pointCount - 1);
        } else {
            Push(p.x1, p.y1, p.startFlags, 1);
            P().back().radius = p.kind == PrimArc || p.kind == PrimPointMarker ? -p.arcValue : 0;
            Push(p.x2, p.y2, p.endFlags, 1);
            Take(p, 1, 1);
        }
        c.entityCode = p.code;
        empty = false;
        return true;
    }

    // The ends of a primitive as the chain meets them (a polyline's by its segments).
    static void Ends(const ImportPrimitive& p, double& sx, double& sy, double& ex, double& ey)
    {
        const bool poly = p.IsPolyline() && !p.segments.empty();
        sx = poly ? p.segments.front()->x1 : p.x1;
        sy = poly ? p.segments.front()->y1 : p.y1;
        ex = poly ? p.segments.back()->x2 : p.x2;
        ey = poly ? p.segments.back()->y2 : p.y2;
    }

    // Appends p at the chain's open end; false when neither of its ends meets it.
    bool Append(ImportPrimitive& p)
    {
        const ImportContourPoint end = P().back();
        double sx = 0, sy = 0, ex = 0, ey = 0;
        Ends(p, sx, sy, ex, ey);
        bool forwards;
        if (Coincide(sx, sy, end.x, end.y))
            forwards = true;
        else if (Coincide(ex, ey, end.x, end.y))
            forwards = false;
        else
            return false;
        const int first = c.pointCount;
        if (p.IsPolyline()) {
            if (LayOut(p, forwards) == 0)
                return false;
        } else {
            ImportContourPoint& last = P().back();
            if (forwards) {
                last.radius = p.kind == PrimLine ? 0 : -p.arcValue;
                last.flags |= p.startFlags;
                Push(p.x2, p.y2, p.endFlags, 1);
            } else {
                last.radius = p.kind == PrimArc           ? p.arcValue
                              : p.kind == PrimPointMarker ? 0.004 - p.arcValue
                                                          : 0;
                last.flags |= p.endFlags;
                Push(p.x1, p.y1, p.startFlags, 1);
            }
        }
        Take(p, first, c.pointCount - 1);
        return true;
    }

    // A polyline one of whose inner vertices meets the chain's open end is cut there: it
    // keeps the segments up to that vertex (so that it appends backwards), and a new
    // primitive right after it in the list takes the rest. False when nothing was cut.
    bool SplitAtChainEnd(size_t k)
    {
        auto& list = ctx.store->primitives;
        ImportPrimitive& p = *list[k];
        if ((p.kind != PrimCurve && p.kind != PrimJoined) || (p.code != 1 && p.code != c.entityCode))
            return false;
        const ImportContourPoint& end = P().back();
        size_t m = 0;
        while (m + 1 < p.segments.size() && !Coincide(p.segments[m]->x2, p.segments[m]->y2, end.x, end.y))
            ++m;
        if (m + 1 >= p.segments.size())
            return false;
        std::unique_ptr<ImportPrimitive> rest = joining::NewPolylinePiece(ctx, p);
        try {
            if (!rest)
                return false;
            rest->segments.reserve(p.segments.size() - m - 1);
            list.reserve(list.size() + 1);
        } catch (const std::bad_alloc&) {
            // The polyline stays whole.
            return false;
        }
        // The rest carries the polyline's marks and owner.
        rest->used = p.used;
        rest->owner = p.owner;
        rest->savedKind = rest->lastPointIndex = 0;
        rest->arcValue = rest->cx = rest->cy = rest->reader[0] = 0;
        std::copy(std::begin(p.joinMarks), std::end(p.joinMarks), rest->joinMarks);
        for (size_t s = m + 1; s < p.segments.size(); ++s)
            rest->segments.push_back(std::move(p.segments[s]));
        p.segments.resize(m + 1);
        rest->x1 = p.segments[m]->x2;
        rest->y1 = p.segments[m]->y2;
        rest->x2 = p.x2;
        rest->y2 = p.y2;
        rest->segmentCount = static_cast<int>(rest->segments.size());
        p.x2 = rest->x1;
        p.y2 = rest->y1;
        p.segmentCount = static_cast<int>(p.segments.size());
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(k) + 1, std::move(rest));
        return true;
    }

    // Moves the segments [from, to) of the polyline at k, its first or its last ones, into a
    // free polyline put after it; the polyline's ends follow what it keeps. False when no
    // room is left for the new one.
    bool SplitOff(size_t k, size_t from, size_t to)
    {
        auto& list = ctx.store->primitives;
        ImportPrimitive& p = *list[k];
        std::unique_ptr<ImportPrimitive> rest = joining::NewPolylinePiece(ctx, p);
        try {
            if (!rest)
                return false;
            list.reserve(list.size() + 1);
            rest->segments.reserve(to - from);
        } catch (const std::bad_alloc&) {
            return false;
        }
        for (size_t i = from; i < to; ++i) {
            ImportPrimitive& cut = *p.segments[i];
            cut.used = 0;
            cut.owner = nullptr;
            cut.contourIndex = cut.lastPointIndex = 0;
            rest->segments.push_back(std::move(p.segments[i]));
        }
        p.segments.erase(p.segments.begin() + static_cast<std::ptrdiff_t>(from),
                         p.segments.begin() + static_cast<std::ptrdiff_t>(to));
        rest->used = 0;
        rest->owner = nullptr;
        rest->partlyTaken = 0;
        rest->contourIndex = rest->lastPointIndex = rest->savedKind = 0;
        rest->x1 = rest->segments.front()->x1;
        rest->y1 = rest->segments.front()->y1;
        rest->x2 = rest->segments.back()->x2;
        rest->y2 = rest->segments.back()->y2;
        rest->segmentCount = static_cast<int>(rest->segments.size());
        p.x1 = p.segments.front()->x1;
        p.y1 = p.segments.front()->y1;
        p.x2 = p.segments.back()->x2;
        p.y2 = p.segments.back()->y2;
        p.segmentCount = static_cast<int>(p.segments.size());
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(k) + 1, std::move(rest));
        return true;
    }

    // The chain is one polyline laid out forwards that comes back to its own vertex i, the
    // segments before i a lead-in (a notch's slit drawn at the start of the outline's pen
    // stroke): the lead-in is cut off it and left free, the polyline keeping the loop. False
    // when the chain is not so.
    bool CutOffLeadIn(ImportPrimitive& p, int i)
    {
        const int L = c.pointCount - 1;
        if ((p.kind != PrimCurve && p.kind != PrimJoined) || p.contourIndex != 1 || p.lastPointIndex != L ||
            p.segments.size() < 2 ||
            !Coincide(p.segments.front()->x1, p.segments.front()->y1, P()[0].x, P()[0].y) ||
            !Coincide(p.segments.back()->x2, p.segments.back()->y2, P()[L].x, P()[L].y))
            return false;
        size_t cut = 0;
        while (cut < p.segments.size() && p.segments[cut]->contourIndex <= i)
            ++cut;
        if (cut == 0 || cut >= p.segments.size() ||
            !Coincide(p.segments[cut]->x1, p.segments[cut]->y1, P()[i].x, P()[i].y))
            return false;
        auto& list = ctx.store->primitives;
        const auto at = std::find_if(list.begin(), list.end(), [&](const auto& q) { return q.get() == &p; });
        if (at == list.end() || !SplitOff(static_cast<size_t>(at - list.begin()), 0, cut))
            return false;
        p.contourIndex = i + 1;
        return true;
    }

    // The chain ends in the last segment of a polyline laid out forwards, a dead end (a
    // notch's slit drawn in one pen stroke with the outline), while another primitive goes
    // on from that segment's start: the slit is cut off the polyline and left free, and the
    // chain goes on from its start instead of giving up the whole polyline. False when the
    // chain does not end so.
    bool CutOffDeadEnd()
    {
        const int L = c.pointCount - 1;
        if (L < 2)
            return false;
        auto& list = ctx.store->primitives;
        for (size_t k = 0; k < list.size(); ++k) {
            ImportPrimitive& p = *list[k];
            if (!p.used || p.owner != &c || p.lastPointIndex != L || p.contourIndex >= L ||
                (p.kind != PrimCurve && p.kind != PrimJoined) || p.segments.size() < 2)
                continue;
            const ImportPrimitive& slit = *p.segments.back();
            if (!Coincide(slit.x2, slit.y2, P()[L].x, P()[L].y) ||
                !Coincide(slit.x1, slit.y1, P()[L - 1].x, P()[L - 1].y))
                return false;
            const bool onward = std::any_of(list.begin(), list.end(), [&](const auto& q) {
                double sx = 0, sy = 0, ex = 0, ey = 0;
                Ends(*q, sx, sy, ex, ey);
                return q.get() != &p && Candidate(*q) &&
                       (Coincide(sx, sy, slit.x1, slit.y1) || Coincide(ex, ey, slit.x1, slit.y1));
            });
            if (!onward)
                return false;
            if (!SplitOff(k, p.segments.size() - 1, p.segments.size()))
                return false;
            p.lastPointIndex = L - 1;
            P().pop_back();
            P().back().radius = 0;
            return true;
        }
        return false;
    }

    bool LoopEnclosesArea(int i)
    {
        if (i >= c.pointCount - 3)
            return false;
        ImportContour loop;
        loop.points.assign(P().begin() + i, P().end());
        loop.pointCount = static_cast<int>(loop.points.size());
        return std::fabs(loop.Area(ctx)) > 0.001;
    }

    // 1 when the chain is now a closed loop.
    int CloseLoop()
    {
        const int L = c.pointCount - 1;
        int i = 0;
        while (i < L - 1 && !Coincide(P()[i].x, P()[i].y, P()[L].x, P()[L].y))
            ++i;
        if (i >= L - 1 || i >= L - 2)
            return 0;
        if (!LoopEnclosesArea(i))
            return 0;
        if (i == 0)
            return 1;
        auto ours = [&](const ImportPrimitive* p) {
            return p->used && p->kind != PrimText && p->owner == &c;
        };
        auto inParts = [](const ImportPrimitive* p) {
            return (p->kind == PrimCurve || p->kind == PrimJoined) && p->splitPolyline && !p->partlyTaken;
        };
        // A polyline that cannot be taken in parts would be cut by the lead-in: no loop,
        // unless the polyline alone makes the chain and its lead-in can be cut off.
        std::vector<ImportPrimitive*> cutBy;
        for (ImportPrimitive* p : c.taken)
            if (ours(p) && p->IsPolyline() && !inParts(p) && p->contourIndex <= i && p->lastPointIndex > i)
                cutBy.push_back(p);
        if (cutBy.size() > 1 || (cutBy.size() == 1 && !CutOffLeadIn(*cutBy.front(), i)))
            return 0;
        // The lead-in before the loop is cut off and its primitives are free again; a
        // polyline that may be taken in parts keeps the segments that lie in the loop.
        P().erase(P().begin(), P().begin() + i);
        c.pointCount = static_cast<int>(P().size());
        std::vector<ImportPrimitive*> kept;
        for (ImportPrimitive* p : c.taken) {
            if (!ours(p))
                continue;
            if (inParts(p) && p->contourIndex <= i) {
                const bool reachesLoop = p->lastPointIndex > i;
                for (const auto& seg : p->segments) {
                    seg->used = reachesLoop && seg->contourIndex > i;
                    seg->owner = seg->used ? &c : nullptr;
                    seg->contourIndex = seg->lastPointIndex = seg->used ? seg->contourIndex - i : 0;
                    if (seg->used)
                        kept.push_back(seg.get());
                }
                p->partlyTaken = reachesLoop;
                Free(*p);
            } else if (p->contourIndex > i) {
                p->contourIndex -= i;
                p->lastPointIndex -= i;
                for (const auto& seg : p->segments)
                    if (seg->contourIndex > 0)
                        seg->contourIndex = seg->lastPointIndex = seg->contourIndex - i;
            } else {
                Free(*p);
            }
        }
        c.taken.insert(c.taken.end(), kept.begin(), kept.end());
        ClearIdlePolylines();
        return 1;
    }

    // The primitive is no part of the chain any more (nor its segments).
    void Free(ImportPrimitive& p)
    {
        p.used = 0;
        p.owner = nullptr;
        p.contourIndex = p.lastPointIndex = 0;
        if (!p.partlyTaken)
            for (const auto& seg : p.segments)
                if (seg->owner == &c || !p.splitPolyline) {
                    seg->used = 0;
                    seg->owner = nullptr;
                }
    }

    // A polyline none of whose segments is taken is not taken in part.
    void ClearIdlePolylines()
    {
        for (const auto& p : ctx.store->primitives)
            if (p->partlyTaken && p->splitPolyline && !AnySegmentUsed(*p))
                p->partlyTaken = 0;
    }

    // Takes back the primitive that produced the chain's last point.
    void TakeBack()
    {
        const int L = c.pointCount - 1;
        int remove = 1;
        for (ImportPrimitive* p : c.taken) {
            if (!p->used || p->owner != &c || p->lastPointIndex != L || !ChainKind(p->kind))
                continue;
            remove = p->lastPointIndex - p->contourIndex + 1;
            Free(*p);
            p->contourIndex = p->lastPointIndex = TakenBack;
            takenBack.push_back(p);
            c.entityCode = p->savedKind;
            break;
        }
        const int left = c.pointCount - remove;
        if (left < 2) {
            P().clear();
            empty = true;
        } else {
            P().resize(left);
            P().back().radius = 0;
        }
        c.pointCount = static_cast<int>(P().size());
    }

    // Offers one candidate (a segment of `polyline`, or a primitive of the list at k) to the
    // chain; true when the chain closed.
    bool Visit(ImportPrimitive& p, ImportPrimitive* polyline, size_t k, bool& appended)
    {
        if (!Candidate(p))
            return false;
        if (empty) {
            if (p.contourIndex == SetAside || !Start(p))
                return false;
            if (polyline)
                polyline->partlyTaken = 1;
            // A polyline laid out whole may return to one of its own vertices.
            return p.IsPolyline() && CloseLoop();
        }
        if (!Append(p) && (polyline || !SplitAtChainEnd(k) || !Append(p)))
            return false;
        if (polyline)
            polyline->partlyTaken = 1;
        appended = true;
        return CloseLoop();
    }

    // The chain holds the most points a contour may and has not closed: its primitives are
    // noted with those of any chain noted before that shares one of them.
    void NoteOverlongChain()
    {
        std::vector<ImportPrimitive*> held;
        for (ImportPrimitive* p : c.taken)
            if (p->used && p->owner == &c)
                held.push_back(p);
        auto& chains = ctx.store->overlongChains;
        for (auto& chain : chains)
            for (ImportPrimitive* p : held)
                if (std::find(chain.begin(), chain.end(), p) != chain.end()) {
                    for (ImportPrimitive* q : held)
                        if (std::find(chain.begin(), chain.end(), q) == chain.end())
                            chain.push_back(q);
                    return;
                }
        chains.push_back(std::move(held));
    }

    // One pass over the list: 2 closed, 1 progress or taken back, 0 nothing starts.
    int Extend()
    {
        bool appended = false;
        const auto& list = ctx.store->primitives;
        for (size_t k = ctx.store->chainCursor; k < list.size(); ++k) {
            if (c.pointCount >= MaxContourPoints) {
                NoteOverlongChain();
                break;
            }
            ImportPrimitive& p = *list[k];
            if (WalkedBySegments(p)) {
                // Its segments take part one by one, in their order.
                for (size_t si = 0; si < p.segments.size() && c.pointCount < MaxContourPoints; ++si) {
                    if (Visit(*p.segments[si], &p, k, appended))
                        return 2;
                    CheckImportProgress(ctx);
                    if (IsImportCancelled(ctx))
                        break;
                }
            } else if (Visit(p, nullptr, k, appended)) {
                return 2;
            }
            CheckImportProgress(ctx);
            if (IsImportCancelled(ctx))
                break;
        }
        if (appended)
            return 1;
        if (empty)
            return 0;
        if (!CutOffDeadEnd())
            TakeBack();
        return 1;
    }

    // Only the primitives this search took back, and after a failed search those set aside
    // before, carry marks.
    void ResetMarks(bool failed)
    {
        std::vector<ImportPrimitive*>& aside = ctx.store->chainSetAside;
        for (ImportPrimitive* p : takenBack) {
            if (p->contourIndex != TakenBack)
                continue;
            p->contourIndex = p->lastPointIndex = failed ? 0 : SetAside;
            if (!failed)
                aside.push_back(p);
        }
        takenBack.clear();
        if (failed) {
            for (ImportPrimitive* p : aside)
                if (p->contourIndex == SetAside)
                    p->contourIndex = p->lastPointIndex = 0;
            aside.clear();
            ClearIdlePolylines();
        }
    }
};

}  // namespace

int BuildNextContour(ImportContext& ctx, ImportContour* contour, int* layer)
{
    contour->points.clear();
    contour->pointCount = 0;
    *layer = 0;
    // Primitives used before a search starts belong to closed contours (or are too short):
    // they never take part again.
    ImportStore& s = *ctx.store;
    while (s.chainCursor < s.primitives.size()) {
        const ImportPrimitive& p = *s.primitives[s.chainCursor];
        if (!p.used && ChainKind(p.kind) && !(p.IsPolyline() && p.segmentCount < 0))
            break;
        ++s.chainCursor;
    }
    Chain chain{ctx, *contour, layer, true, {}};
    for (;;) {
        const int r = chain.Extend();
        if (r == 2) {
            chain.ResetMarks(false);
            return 1;
        }
        if (r == 0 || IsImportCancelled(ctx)) {
            // A cancelled search unwinds: nothing half-built stays taken.
            for (ImportPrimitive* p : contour->taken)
                if (p->owner == contour && p->used)
                    chain.Free(*p);
            contour->taken.clear();
            chain.ResetMarks(true);
            return 0;
        }
    }
}
