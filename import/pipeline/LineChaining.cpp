// Internal lines often arrive as many short strokes: strokes of one layer and pen that touch
// end to end are chained into joined polylines, so that a notch drawn stroke by stroke is one
// polyline for the second run of the shape passes.
#include <algorithm>
#include <new>

#include "import/pipeline/NotchGeometry.h"

using namespace notchgeom;

// Replaces a line item by a reference to a new one-segment polyline in the store. The item is
// changed last, so after a failure it is still a line.
bool notchgeom::LineItemToPolyline(ImportContext& ctx, RecognitionItem& item)
{
    ImportStore& s = *ctx.store;
    const size_t before = s.primitives.size();
    if (!AddPrimitive(ctx, PrimArc, item.x1, item.y1, item.x2, item.y2, 0, 0, 0, 0, 0, item.layer, nullptr,
                      -1, 0, item.pen, 1) ||
        s.primitives.size() != before + 1)
        return false;
    ImportPrimitive& p = *s.primitives.back();
    p.kindMark = item.kindMark;
    std::unique_ptr<ImportPrimitive> seg;
    try {
        if (!ImportAllocationAllowed())
            throw std::bad_alloc();
        seg = std::make_unique<ImportPrimitive>();
    } catch (const std::bad_alloc&) {
        FailImport(ctx, "out of memory while recognising pieces");
        // The record stays in the store; the mark keeps it from being taken as a free element.
        p.used = 1;
        return false;
    }
    // The segment takes its kind from p before p becomes PrimJoined; the other way round it would
    // be a polyline without segments.
    seg->kind = p.kind;
    seg->x1 = p.x1;
    seg->y1 = p.y1;
    seg->x2 = p.x2;
    seg->y2 = p.y2;
    seg->arcValue = p.arcValue;
    seg->layer = p.layer;
    seg->code = p.code;
    seg->attribute = p.attribute;
    seg->pen = p.pen;
    seg->kindMark = p.kindMark;
    p.used = 1;
    p.kind = PrimJoined;
    p.segments.push_back(std::move(seg));
    p.segmentCount = 1;
    p.splitPolyline = 1;
    p.joinMarks[0] = 0;
    item.kind = ItemPolylineRef;
    item.source = &p;
    return true;
}

namespace {

void Reverse(std::vector<std::unique_ptr<ImportPrimitive>>& chain)
{
    std::reverse(chain.begin(), chain.end());
    for (auto& seg : chain) {
        std::swap(seg->x1, seg->x2);
        std::swap(seg->y1, seg->y2);
        // An arc run backwards bends to the other side of its direction, so the sign has to turn
        // with the ends.
        seg->arcValue = -seg->arcValue;
    }
}

// A line or a polyline item with segments; the item's points follow its polyline's ends.
bool Chainable(RecognitionItem& item)
{
    if (item.kind == ItemLine)
        return true;
    ImportPrimitive* p = ItemPolyline(item);
    if (!p || p->segmentCount < 1)
        return false;
    // Refreshed here, so both items must pass this check before Meets compares their points.
    item.x1 = p->x1;
    item.y1 = p->y1;
    item.x2 = p->x2;
    item.y2 = p->y2;
    return true;
}

// The first word names the end of w, the second that of u.
enum Meeting { None, StartStart, StartEnd, EndStart, EndEnd };

// The first match wins when both ends touch: w (0,0)-(1,0) and u (1,0)-(0,0) give StartEnd, though
// EndStart fits as well. A gap equal to T still counts as touching.
Meeting Meets(const RecognitionItem& w, const RecognitionItem& u, double T)
{
    const InterfacePoint ws{w.x1, w.y1}, we{w.x2, w.y2}, us{u.x1, u.y1}, ue{u.x2, u.y2};
    if (Distance(ws, us) <= T)
        return StartStart;
    if (Distance(ws, ue) <= T)
        return StartEnd;
    if (Distance(we, us) <= T)
        return EndStart;
    if (Distance(we, ue) <= T)
        return EndEnd;
    return None;
}

// Joins u's chain into w's polyline where they meet.
void Join(RecognitionItem& w, RecognitionItem& u, Meeting how)
{
    ImportPrimitive& pw = *w.source;
    ImportPrimitive& pu = *u.source;
    auto chain = std::move(pu.segments);
    pu.segments.clear();
    const int count = pw.segmentCount + pu.segmentCount;
    pu.segmentCount = 0;
    // Like ends meet, so u's chain must be turned to run on in w's direction.
    if (how == StartStart || how == EndEnd)
        Reverse(chain);
    if (how == StartStart || how == StartEnd) {
        // pu still has its ends from before the turn, so a reversed chain begins at its x2, y2.
        // With w (0,0)-(5,0) and u (0,0)-(0,3), w then starts at (0,3).
        const InterfacePoint start =
            how == StartStart ? InterfacePoint{pu.x2, pu.y2} : InterfacePoint{pu.x1, pu.y1};
        pw.segments.insert(pw.segments.begin(), std::make_move_iterator(chain.begin()),
                           std::make_move_iterator(chain.end()));
        pw.x1 = w.x1 = start.x;
        pw.y1 = w.y1 = start.y;
    } else {
        const InterfacePoint end =
            how == EndStart ? InterfacePoint{pu.x2, pu.y2} : InterfacePoint{pu.x1, pu.y1};
        pw.segments.insert(pw.segments.end(), std::make_move_iterator(chain.begin()),
                           std::make_move_iterator(chain.end()));
        pw.x2 = w.x2 = end.x;
        pw.y2 = w.y2 = end.y;
    }
    pw.segmentCount = count;
}

// One scan of the table; true when it joined two items.
bool JoinOnce(ImportContext& ctx)
{
    ImportStore& s = *ctx.store;
    for (int w = 0; w < s.itemCount; ++w) {
        CheckImportProgress(ctx);
        if (Cancelled(ctx))
            return false;
        if (!Chainable(s.items[w]))
            continue;
        for (int u = w + 1; u < s.itemCount; ++u) {
            RecognitionItem& a = s.items[w];
            RecognitionItem& b = s.items[u];
            if (b.layer != a.layer || b.pen != a.pen || b.kindMark != a.kindMark || !Chainable(b))
                continue;
            const Meeting how = Meets(a, b, ctx.tolerance);
            if (how == None)
                continue;
            // Join moves segments between polylines, so lines are converted first. A failure here
            // ends the chaining, not just this pair.
            if ((a.kind == ItemLine && !LineItemToPolyline(ctx, a)) ||
                (b.kind == ItemLine && !LineItemToPolyline(ctx, b)))
                return false;
            Join(a, b, how);
            RemoveRecognitionItem(ctx, u);
            // The grown item may now touch one passed over before. With (0,0)-(1,0), (2,0)-(3,0),
            // (1,0)-(2,0) the first scan joins the first and third, the next scan the second.
            return true;
        }
    }
    return false;
}

}  // namespace

void ChainTouchingLines(ImportContext& ctx, ImportContour& outline)
{
    (void)outline;
    // MicroJet streams and unit-detection runs are left out here; they have joining stages of
    // their own.
    if (NoLines(ctx) || ctx.store->format == ImportFormatMicroJet || UnitDetection(ctx) || Cancelled(ctx))
        return;
    // Ends because each successful scan takes one item out of the table.
    while (JoinOnce(ctx)) {}
}
