// Internal lines, polylines and circles carry notches of their own. Each sizeable one is
// treated as a small outline: V and slit notches are cut out of an internal polyline's chain,
// free notch primitives and short strokes that touch it become its features, and a line or
// circle that received features becomes a joined polyline that the writer can write with them.
#include <algorithm>
#include <new>

#include "import/pipeline/NotchGeometry.h"

using namespace notchgeom;

namespace {

InterfacePoint Start(const ImportPrimitive& seg) { return {seg.x1, seg.y1}; }
InterfacePoint End(const ImportPrimitive& seg) { return {seg.x2, seg.y2}; }

// The item's own notch reference length: its size times MaxVNotchRatio, at most
// MaxNotchLength.
double ItemNotchReference(const ImportContext& ctx, const RecognitionItem& item)
{
    double size = 0;
    if (item.kind == ItemCircle) {
        size = 2 * std::fabs(item.size);
    } else if (item.kind == ItemLine) {
        size = Distance({item.x1, item.y1}, {item.x2, item.y2});
    } else if (const ImportPrimitive* p = ItemPolyline(item)) {
        // The loop reads segment starts alone, so the box begins at the polyline's own end point;
        // otherwise the last end of an open line would be left out. A box of 30 by 12 gives size
        // 30.
        double x0 = p->x2, x1 = p->x2, y0 = p->y2, y1 = p->y2;
        for (const auto& seg : p->segments) {
            x0 = std::min(x0, seg->x1);
            x1 = std::max(x1, seg->x1);
            y0 = std::min(y0, seg->y1);
            y1 = std::max(y1, seg->y1);
        }
        size = std::max(x1 - x0, y1 - y0);
    }
    return std::min(size * ctx.maxVNotchRatio, ctx.maxNotchLength);
}

// Works on one item of the table. It keeps the item's index rather than a reference, because
// taking a stroke out of the table moves the items behind it. The flattened copy that the position
// tests read lives in the context, so it holds for this item only until the next one is flattened.
class ItemNotches {
public:
    ItemNotches(ImportContext& ctx, int w) : m_ctx(ctx), m_w(w) {}

    // The item's index after the strokes before it were taken.
    int Run()
    {
        RecognitionItem& w = Item();
        if (!(w.kind == ItemLine || ItemPolyline(w) || (w.kind == ItemCircle && std::fabs(w.size) > 3 * T())))
            return m_w;
        // The reference length is measured before any V is cut, and the same value then limits the
        // flanks, free lines and strokes.
        m_R = ItemNotchReference(m_ctx, w);
        // Cutting comes before flattening, so that free notches and strokes are tested against the
        // chain as it runs without its V notches.
        if (ItemPolyline(w) && AamaNotchesAllowed(m_ctx))
            CutVNotches();
        m_n = FlattenItem(Item(), m_ctx, -1);
        if (m_n > 0) {
            FreeNotchPrimitives();
            TouchingStrokes();
        }
        // The item is fetched again here, as TouchingStrokes may have changed its index.
        if (!Item().features.empty())
            ToPolyline();
        return m_w;
    }

private:
    RecognitionItem& Item() { return m_ctx.store->items[m_w]; }
    double T() const { return m_ctx.tolerance; }
    int Pos(InterfacePoint q) { return ClassifyPointInWork(m_ctx, q.x, q.y, m_n, nullptr); }
    double SegmentDistance(InterfacePoint a, InterfacePoint b, InterfacePoint q) const
    {
        return PointLineDistance(a.x, a.y, b.x, b.y, q.x, q.y, m_ctx.tolerance + m_ctx.bulge, nullptr,
                                 nullptr);
    }

    // A window of four segments Va, Wb, Xc, Yd slides along the chain; a V (or a slit) has
    // its flanks in Wb and Xc with the tip K at the start of Xc.
    void CutVNotches()
    {
        RecognitionItem& w = Item();
        ImportPrimitive& p = *w.source;
        auto& chain = p.segments;
        // A window needs four segments. A closed polyline, which the writer knows by its negative
        // count, also returns here.
        if (p.segmentCount <= 3)
            return;
        for (size_t a = 0; a + 3 < chain.size();) {
            const ImportPrimitive &Va = *chain[a], &Wb = *chain[a + 1], &Xc = *chain[a + 2],
                                  &Yd = *chain[a + 3];
            // The three corners are copies. The cuts below destroy segments that Wb, Xc and Yd
            // refer to, so the corners must not be read from them afterwards.
            const InterfacePoint P = Start(Wb), K = Start(Xc), Q = Start(Yd);
            const int kind = VKind(Va, Wb, Xc, Yd, P, K, Q);
            if (!kind) {
                ++a;
                continue;
            }
            if (ImportFeature* f = AppendItemFeature(w)) {
                f->kind = kind;
                f->layer = w.layer;
                f->pen = w.pen;
                f->kindMark = w.kindMark;
                // The feature runs from the middle of the mouth to the tip, with the mouth's width
                // as its size. P (0,0), K (1,3) and Q (2,0) give first point (1,0), second point
                // (1,3) and size 2, which the writer turns into length 3 before scaling.
                f->x1 = (P.x + Q.x) / 2;
                f->y1 = (P.y + Q.y) / 2;
                f->x2 = K.x;
                f->y2 = K.y;
                f->size = Distance(P, Q);
                f->onOutline = 1;
                ++m_ctx.featureCount;
            }
            const InterfacePoint from = Start(Va);
            if (SegmentDistance(from, P, Q) < T()) {
                // The mouth closed onto the incoming segment: it runs straight on.
                const bool pastYd = SegmentDistance(from, P, End(Yd)) < T();
                const InterfacePoint end = pastYd ? End(Yd) : Q;
                chain[a]->x2 = end.x;
                chain[a]->y2 = end.y;
                chain.erase(chain.begin() + a + 1, chain.begin() + a + (pastYd ? 4 : 3));
                p.segmentCount -= pastYd ? 3 : 2;
                return;
            }
            // An open mouth is bridged: Wb becomes the straight piece from P to Q and Xc goes. The
            // next window starts with this bridge as its Va, so the bridge cannot be taken for a
            // flank, while Yd can be the first flank of a following V.
            chain[a + 1]->x2 = Q.x;
            chain[a + 1]->y2 = Q.y;
            chain.erase(chain.begin() + a + 2);
            p.segmentCount -= 1;
            ++a;
        }
    }

    int VKind(const ImportPrimitive& Va, const ImportPrimitive& Wb, const ImportPrimitive& Xc,
              const ImportPrimitive& Yd, InterfacePoint P, InterfacePoint K, InterfacePoint Q) const
    {
        // Both flanks must be at least the tolerance and at most the reference length long.
        const double kp = Distance(K, P), kq = Distance(K, Q);
        if (!(kp <= m_R && kq <= m_R && kp >= T() && kq >= T()))
            return 0;
        if (std::fabs(Wb.arcValue) > StraightRadius || std::fabs(Xc.arcValue) > StraightRadius)
            return 0;
        if (FoldedAngle(P, K, Q, K) > m_ctx.maxVNotchAngle)
            return 0;
        // The angle to a neighbour is tested only where that neighbour is straight, since the
        // chord of a curved one does not give its direction at the mouth.
        if (std::fabs(Va.arcValue) <= StraightRadius &&
            FoldedAngle(Start(Va), P, K, P) > m_ctx.maxVNotchNearAngle)
            return 0;
        if (std::fabs(Yd.arcValue) <= StraightRadius &&
            FoldedAngle(K, Q, End(Yd), Q) > m_ctx.maxVNotchNearAngle)
            return 0;
        // This must precede the wedge test: with P and Q practically in one place there is no
        // triangle to test, and a slit would be refused as degenerate.
        if (L1(P, Q) < T())
            return ItemSlitNotch;
        if (Va.arcValue < StraightRadius && Yd.arcValue < StraightRadius) {
            const Wedge wedge(P, K, Q);
            // A neighbour whose far end lies within the triangle P, K, Q means that the chain
            // turns back into the V, which is then no notch.
            if (wedge.Degenerate() || wedge.Inside(Start(Va)) || wedge.Inside(End(Yd)))
                return 0;
        }
        return ItemVNotch;
    }

    // Notch primitives that no piece took and that touch the item.
    void FreeNotchPrimitives()
    {
        const std::vector<ImportPrimitive*> walk = FreePrimitivesInOrder(m_ctx);
        for (ImportPrimitive* free : walk) {
            if (Cancelled(m_ctx))
                return;
            CheckImportProgress(m_ctx);
            ImportPrimitive& p = *free;
            if (p.used)
                continue;
            const int code = Placement(p);
            if (!code)
                continue;
            ImportFeature* f = AttachItemFeature(m_ctx, Item(), p, m_n, code);
            // Only a line needs its ends put in order here; the other kinds keep the points they
            // were attached with.
            if (!f || p.kind != PrimLine)
                continue;
            const InterfacePoint a{p.x1, p.y1}, b{p.x2, p.y2};
            // Placement let the line through because exactly one end is on the item, so if the
            // start is not on it, the end is. The first point of the slit is the one on the item.
            const bool startOn = Pos(a) == 1;
            f->kind = ItemSlitNotch;
            f->x1 = startOn ? a.x : b.x;
            f->y1 = startOn ? a.y : b.y;
            f->x2 = startOn ? b.x : a.x;
            f->y2 = startOn ? b.y : a.y;
            f->size = Distance(a, b);
        }
    }

    // Returns 0 if the primitive is no notch of this item, else the code that AttachItemFeature is
    // given.
    int Placement(ImportPrimitive& p)
    {
        switch (p.kind) {
        case PrimLine: {
            const InterfacePoint a{p.x1, p.y1}, b{p.x2, p.y2};
            const double length = Distance(a, b);
            if (p.code == 7 || length >= m_R || length <= T() || BeyondWorkBoxSide(m_ctx, a.x, a.y, b.x, b.y))
                return 0;
            // Exactly one end must touch: a line with both ends on the item, or with neither, is
            // no slit.
            return (Pos(a) == 1) != (Pos(b) == 1) ? 1 : 0;
        }
        case PrimPoint: {
            if (!InWorkBox(m_ctx, p.x1, p.y1))
                return 0;
            const int code = ItemTestPoint(m_ctx, Item(), p, m_n, 0);
            return code < 2 || m_ctx.noCreateNotchesFromPoints == 1 ? 0 : code;
        }
        case PrimNotchSegment: return ItemTestNotchSegment(m_ctx, Item(), p, m_n, 0);
        case PrimNotchMark: return ItemTestNotchPoint(m_ctx, Item(), p, m_n, 0);
        default: return 0;
        }
    }

    // Short strokes of the table with one end on the item become its slits.
    void TouchingStrokes()
    {
        ImportStore& s = *m_ctx.store;
        // Runs from the end of the table down, so that a removal moves only entries already
        // visited.
        for (int v = s.itemCount - 1; v >= 0; --v) {
            if (v == m_w)
                continue;
            const RecognitionItem& stroke = s.items[v];
            // A stroke that has features of its own stays an item, as its notches would be lost
            // with it.
            if (!(stroke.kind == ItemLine || IsOneSegmentPolyline(stroke)) || !stroke.features.empty())
                continue;
            InterfacePoint A, B;
            ItemEnds(stroke, A, B);
            const double length = Distance(A, B);
            if (length < T() || length > m_R)
                continue;
            const int pA = Pos(A), pB = Pos(B);
            if ((pA == 1) == (pB == 1))
                continue;
            const int layer = stroke.layer, pen = stroke.pen;
            if (ImportFeature* f = AppendItemFeature(Item())) {
                f->kind = ItemSlitNotch;
                f->x1 = pA == 1 ? A.x : B.x;
                f->y1 = pA == 1 ? A.y : B.y;
                f->x2 = pA == 1 ? B.x : A.x;
                f->y2 = pA == 1 ? B.y : A.y;
                // With size 0 the writer falls back on the context's notch width.
                f->size = 0;
                f->layer = layer;
                f->pen = pen;
            } else {
                continue;
            }
            // The stroke lives on as the feature: the feature count stays.
            RemoveRecognitionItem(m_ctx, v);
            ++m_ctx.featureCount;
            // The table closed up below the item: with the item at 5 and a stroke taken at 2, the
            // item is now at 4.
            if (v < m_w)
                --m_w;
        }
    }

    // The writer puts out a feature list for polyline items alone, so a line or circle left as it
    // is would lose its notches.
    void ToPolyline()
    {
        RecognitionItem& w = Item();
        if (w.kind == ItemLine)
            LineItemToPolyline(m_ctx, w);
        else if (w.kind == ItemCircle)
            CircleToPolyline(w);
    }

    // A circle becomes a closed polyline of chords (at most 64), each with an arc value that
    // counts as curved for the notch tests and as straight for flattening.
    void CircleToPolyline(RecognitionItem& w)
    {
        ImportStore& s = *m_ctx.store;
        const double r = w.size;
        const InterfacePoint c{w.x1, w.y1};
        // Enough chords to keep each within the tolerance of the arc, unless the limit of 64 cuts
        // in. Radius 1 and tolerance 0.01 give 22.2 + 1, so 23 chords; radius 10 would give 71 and
        // gets 64. Run admits only radii above three tolerances, which keeps the arccosine's
        // argument above 2/3.
        const int n = std::min(64, static_cast<int>(Pi / std::acos(1 - T() / std::fabs(r)) + 1));
        const size_t before = s.primitives.size();
        if (!AddPrimitive(m_ctx, PrimArc, c.x + r, c.y, c.x + r, c.y, 0, 0, 0, 0, 0, w.layer, nullptr, -1, 0,
                          w.pen, 1) ||
            s.primitives.size() != before + 1)
            return;
        ImportPrimitive& p = *s.primitives.back();
        // Marked as used, so that the search for free notches passes over it when later items are
        // handled.
        p.used = 1;
        // The chords are gathered apart and handed over only when complete. If memory runs out,
        // the item is still the circle it was.
        std::vector<std::unique_ptr<ImportPrimitive>> chords;
        try {
            for (int k = 0; k < n; ++k) {
                if (!ImportAllocationAllowed())
                    throw std::bad_alloc();
                auto seg = std::make_unique<ImportPrimitive>();
                seg->kind = p.kind;
                seg->layer = p.layer;
                seg->code = p.code;
                seg->pen = p.pen;
                seg->kindMark = p.kindMark;
                seg->x1 = c.x + r * std::cos(k * 2 * Pi / n);
                seg->y1 = c.y + r * std::sin(k * 2 * Pi / n);
                // The end is computed by the same expression as the next chord's start, so
                // neighbouring chords meet exactly.
                seg->x2 = c.x + r * std::cos((k + 1) * 2 * Pi / n);
                seg->y2 = c.y + r * std::sin((k + 1) * 2 * Pi / n);
                // The writer also gives the curve mark to points whose arc value lies between
                // 0.001 and 0.003.
                seg->arcValue = 0.002;
                seg->joinMarks[2] = 1;
                chords.push_back(std::move(seg));
            }
        } catch (const std::bad_alloc&) {
            FailImport(m_ctx, "out of memory while recognising pieces");
            return;
        }
        p.kind = PrimJoined;
        p.segments = std::move(chords);
        p.segmentCount = n;
        w.kind = ItemPolylineRef;
        w.source = &p;
    }

    ImportContext& m_ctx;
    int m_w;
    double m_R = 0;
    // Number of flattened pieces that the position tests go through; at 0 there is nothing to
    // touch and both searches are skipped.
    int m_n = 0;
};

}  // namespace

void NotchesOnInternalItems(ImportContext& ctx, ImportContour& outline, double R)
{
    (void)outline;
    (void)R;
    if (NoNotches(ctx) || NoLines(ctx) || Cancelled(ctx))
        return;
    ImportStore& s = *ctx.store;
    for (int w = 0; w < s.itemCount; ++w) {
        CheckImportProgress(ctx);
        if (Cancelled(ctx))
            return;
        // Run hands back the item's present index, so the loop goes on with the item that follows
        // it. If an item at 5 took strokes at 1 and 3, it now stands at 3 and the next one is at
        // 4; counting on from 5 would skip items.
        w = ItemNotches(ctx, w).Run();
    }
}
