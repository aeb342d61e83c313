// Polylines made and cut by runs of elements: a unit-detection run joins touching elements
// into polylines in the order the file gave them, and after the chaining a polyline that
// was consumed only in part is cut into its free and its used runs.
#include <algorithm>
#include <deque>
#include <new>

#include "import/pipeline/ImportProgress.h"
#include "import/pipeline/Joining.h"

namespace {

// Largest Manhattan distance at which two ends count as the same point here; the import's own
// tolerance plays no part in this file.
constexpr double Meets = 0.001;

// True when both ends of the two elements coincide, in the same or the opposite direction. Only
// the ends are compared, and the two distances are summed, so together they must stay below the
// limit.
bool Copies(const ImportPrimitive& a, const ImportPrimitive& b)
{
    const double same = ManhattanDistance(a.x1, a.y1, b.x1, b.y1) + ManhattanDistance(a.x2, a.y2, b.x2, b.y2);
    const double reversed =
        ManhattanDistance(a.x1, a.y1, b.x2, b.y2) + ManhattanDistance(a.x2, a.y2, b.x1, b.y1);
    return same < Meets || reversed < Meets;
}

// The chain being made, its members in chain order and in list order.
struct FileChain {
    // Plain pointers to the objects that `members` owns. They stay valid while the owning pointers
    // move about, because the objects themselves do not move.
    std::deque<ImportPrimitive*> order;
    std::vector<std::unique_ptr<ImportPrimitive>> members;  // list order
    // The free ends of the chain: (sx, sy) before the first member in chain order, (ex, ey) after
    // the last.
    double sx = 0, sy = 0, ex = 0, ey = 0;
    int layer = 0, code = 0;
    bool Open() const { return !members.empty(); }
};

// Puts the chain into the list: one joined polyline for a run of several members.
void MakeChainPolyline(ImportContext& ctx, FileChain& chain, const ImportPrimitive* after,
                       std::vector<std::unique_ptr<ImportPrimitive>>& out)
{
    // A single member goes back as it was. The same way out serves when no new record can be had:
    // the members return one by one in list order, so no element is lost.
    if (!chain.Open())
        return;
    std::unique_ptr<ImportPrimitive> poly;
    if (chain.members.size() > 1)
        poly = joining::NewJoiningRecord(ctx);
    if (!poly) {
        for (auto& m : chain.members)
            out.push_back(std::move(m));
    } else {
        // The members were turned round as they joined, so the first one's start and the last
        // one's end are the ends of the whole chain.
        const ImportPrimitive& first = *chain.order.front();
        const ImportPrimitive& last = *chain.order.back();
        poly->kind = PrimJoined;
        poly->x1 = first.x1;
        poly->y1 = first.y1;
        poly->x2 = last.x2;
        poly->y2 = last.y2;
        poly->layer = first.layer;
        poly->code = first.code;
        poly->attribute = first.attribute;
        poly->pen = first.pen;
        for (const ImportPrimitive* m : chain.order)
            if (m->pen != poly->pen)
                poly->pen = -1;
        poly->splitPolyline = after && after->kind == 11 ? 0 : 1;
        poly->joinMarks[0] = poly->joinMarks[1] = 1;
        // The segments go in by chain order, which differs from list order once a member was put
        // in front. Entries already moved are null and cannot match a later search.
        for (ImportPrimitive* m : chain.order) {
            auto it = std::find_if(chain.members.begin(), chain.members.end(),
                                   [&](const std::unique_ptr<ImportPrimitive>& u) { return u.get() == m; });
            poly->segments.push_back(std::move(*it));
        }
        poly->segmentCount = static_cast<int>(poly->segments.size());
        out.push_back(std::move(poly));
    }
    chain.members.clear();
    chain.order.clear();
}

// Moves segments [from, to) of p into q, with q's ends and count.
void MoveRun(ImportPrimitive& p, size_t from, size_t to, ImportPrimitive& q)
{
    // The moved places in p are left null, so the caller must cut them off afterwards. The run
    // must not be empty, because the ends are read from its first and last segment.
    for (size_t k = from; k < to; ++k)
        q.segments.push_back(std::move(p.segments[k]));
    q.segmentCount = static_cast<int>(q.segments.size());
    q.x1 = q.segments.front()->x1;
    q.y1 = q.segments.front()->y1;
    q.x2 = q.segments.back()->x2;
    q.y2 = q.segments.back()->y2;
}

}  // namespace

// Turns an element round without changing its shape. Run the other way an arc bends to the other
// side, so its signed value changes sign along with the swap of the ends.
void ReversePrimitive(ImportPrimitive& p)
{
    std::swap(p.x1, p.x2);
    std::swap(p.y1, p.y2);
    std::swap(p.startAngle, p.endAngle);
    std::swap(p.startFlags, p.endFlags);
    p.arcValue = -p.arcValue;
    p.reader[0] = -p.reader[0];
}

// Walks the list once and holds one open chain, which grows at either end. Whatever does not fit
// closes the chain, so only neighbours in the file are joined and the list keeps its order.
void ChainInFileOrder(ImportContext& ctx)
{
    auto& list = ctx.store->primitives;
    std::vector<std::unique_ptr<ImportPrimitive>> out;
    try {
        // Each chain gives back at most as many entries as it took, so this room is enough for the
        // whole walk. If it cannot be had, the list is still untouched.
        out.reserve(list.size());
    } catch (const std::bad_alloc&) {
        FailImport(ctx, "out of memory while joining primitives");
        return;
    }
    FileChain chain;
    for (size_t k = 0; k < list.size(); ++k) {
        ImportPrimitive& p = *list[k];
        if (p.kind == 10 || p.kind == 11)
            p.used = 1;
        const bool element = p.kind == PrimLine || p.kind == PrimArc || p.kind == PrimPointMarker;
        if (!element) {
            // The open chain goes out first, so that it stands ahead of this primitive as it did
            // in the file.
            MakeChainPolyline(ctx, chain, &p, out);
            out.push_back(std::move(list[k]));
            continue;
        }
        bool joins = false;
        if (chain.Open() && p.layer == chain.layer && p.code == chain.code) {
            const bool meetsEnd = ManhattanDistance(p.x1, p.y1, chain.ex, chain.ey) <= Meets ||
                                  ManhattanDistance(p.x2, p.y2, chain.ex, chain.ey) <= Meets;
            const bool meetsStart = ManhattanDistance(p.x1, p.y1, chain.sx, chain.sy) <= Meets ||
                                    ManhattanDistance(p.x2, p.y2, chain.sx, chain.sy) <= Meets;
            // Compared with the first two members in chain order only. A line drawn twice meets
            // the chain at both ends and would otherwise be joined back onto itself.
            const bool copy =
                Copies(p, *chain.order[0]) || (chain.order.size() > 1 && Copies(p, *chain.order[1]));
            if ((meetsEnd || meetsStart) && !copy) {
                joins = true;
                // The chain's end is preferred when both ends meet. The new element must start
                // there: with the chain ending at (10, 0), a line from (10, 5) to (10, 0) is
                // turned round and the chain then ends at (10, 5).
                if (meetsEnd) {
                    if (ManhattanDistance(chain.ex, chain.ey, p.x2, p.y2) <=
                        ManhattanDistance(chain.ex, chain.ey, p.x1, p.y1))
                        ReversePrimitive(p);
                    chain.ex = p.x2;
                    chain.ey = p.y2;
                    chain.order.push_back(&p);
                } else {
                    // In front of the chain the new element must end at the chain's start, so here
                    // it is turned when its first point is the nearer one.
                    if (ManhattanDistance(chain.sx, chain.sy, p.x1, p.y1) <=
                        ManhattanDistance(chain.sx, chain.sy, p.x2, p.y2))
                        ReversePrimitive(p);
                    chain.sx = p.x1;
                    chain.sy = p.y1;
                    chain.order.push_front(&p);
                }
                // `p` stays valid after this move, since only the ownership changes hands.
                chain.members.push_back(std::move(list[k]));
            }
        }
        if (!joins) {
            MakeChainPolyline(ctx, chain, &p, out);
            chain.sx = p.x1;
            chain.sy = p.y1;
            chain.ex = p.x2;
            chain.ey = p.y2;
            chain.layer = p.layer;
            chain.code = p.code;
            chain.order.push_back(&p);
            chain.members.push_back(std::move(list[k]));
        }
    }
    MakeChainPolyline(ctx, chain, nullptr, out);
    list = std::move(out);
}

// Cuts each partly used polyline round its first run of used segments. Up to three entries result:
// the free part before it, the used run, and the tail, which the loop reaches later and cuts again
// if needed.
void SplitPartlyUsedPolylines(ImportContext& ctx)
{
    auto& list = ctx.store->primitives;
    for (size_t k = 0; k < list.size(); ++k) {
        ImportPrimitive& p = *list[k];
        if ((p.kind != PrimCurve && p.kind != PrimJoined) || p.used || p.segments.empty())
            continue;
        CheckImportProgress(ctx);
        if (IsImportCancelled(ctx))
            continue;
        const auto& segs = p.segments;
        const size_t n = segs.size();
        const size_t f = static_cast<size_t>(
            std::find_if(segs.begin(), segs.end(), [](const auto& s) { return s->used != 0; }) -
            segs.begin());
        if (f == n)
            continue;
        if (std::all_of(segs.begin(), segs.end(), [](const auto& s) { return s->used != 0; })) {
            p.used = 1;
            continue;
        }
        // [f, g) is the first used run. With segments free, free, used, used, free, used it is [2,
        // 4): p keeps 0 and 1, a used piece gets 2 and 3, and the tail gets 4 and 5, to be cut on
        // its own turn.
        size_t g = f;
        while (g < n && segs[g]->used)
            ++g;
        const double endX = p.x2, endY = p.y2;
        // Both pieces are had before anything is cut: memory that fails leaves it whole.
        std::unique_ptr<ImportPrimitive> usedRun, tail;
        if (f > 0 && !(usedRun = joining::NewPolylinePiece(ctx, p)))
            return;
        if (g < n && !(tail = joining::NewPolylinePiece(ctx, p)))
            return;
        try {
            // Room for both pieces is made beforehand, so the inserts below do not have to
            // allocate after the segments have been moved.
            list.reserve(list.size() + 2);
        } catch (const std::bad_alloc&) {
            FailImport(ctx, "out of memory while joining primitives");
            return;
        }
        if (tail) {
            // Both runs are moved out before p is shortened, so f and g still fit its segments.
            // The tail takes over the end recorded for the whole polyline instead of its last
            // segment's.
            MoveRun(p, g, n, *tail);
            tail->x2 = endX;
            tail->y2 = endY;
            tail->used = 0;
        }
        if (usedRun) {
            MoveRun(p, f, g, *usedRun);
            usedRun->used = 1;
            p.segments.resize(f);
        } else {
            // With no free part in front, p itself keeps the used run and is marked used; no
            // separate piece was made for it.
            p.segments.resize(g);
            p.used = 1;
        }
        p.segmentCount = static_cast<int>(p.segments.size());
        p.x2 = p.segments.back()->x2;
        p.y2 = p.segments.back()->y2;
        // The pieces go in right behind p, the used run before the tail, so the list keeps the
        // order of the segments.
        size_t at = k + 1;
        if (usedRun)
            list.insert(list.begin() + static_cast<std::ptrdiff_t>(at++), std::move(usedRun));
        if (tail)
            list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), std::move(tail));
    }
}
