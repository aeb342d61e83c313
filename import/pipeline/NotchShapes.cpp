// Notches drawn as small shapes at the outline: a V of two strokes, a three-sided box, a U
// with a curved bottom, a slit, a slit with a crossbar (T); and a cross of two equal strokes
// inside the piece, which marks a point.
#include "import/pipeline/NotchGeometry.h"

using namespace notchgeom;

namespace {

// The least turn of the outline at a vertex that counts as a corner a notch can stand on.
constexpr double MinCornerTurn = 5 * Pi / 180;

InterfacePoint Start(const ImportPrimitive& seg) { return {seg.x1, seg.y1}; }
InterfacePoint End(const ImportPrimitive& seg) { return {seg.x2, seg.y2}; }
double Length(const ImportPrimitive& seg) { return std::hypot(seg.x2 - seg.x1, seg.y2 - seg.y1); }

void MakeNotch(RecognitionItem& w, int kind, InterfacePoint first, InterfacePoint second, double size)
{
    w.kind = kind;
    w.x1 = first.x;
    w.y1 = first.y;
    w.x2 = second.x;
    w.y2 = second.y;
    w.size = size;
}

InterfacePoint FootOnLine(InterfacePoint q, InterfacePoint a, InterfacePoint b)
{
    const double dx = b.x - a.x, dy = b.y - a.y, l = dx * dx + dy * dy;
    const double t = l > 0 ? ((q.x - a.x) * dx + (q.y - a.y) * dy) / l : 0;
    return {a.x + t * dx, a.y + t * dy};
}

// Two strokes from the mouth S-E to K: an L when one flank stands square on the mouth (the
// notch starts at the mouth's other end, its axis beside that flank), else a V. At a corner
// the notch stands on the corner.
void TwoStrokeNotch(RecognitionItem& w, InterfacePoint S, InterfacePoint K, InterfacePoint E, double T,
                    const InterfacePoint* corner)
{
    const double W = Distance(S, E);
    for (const auto& [from, foot] : {std::pair{S, E}, std::pair{E, S}})
        if (Distance(FootOnLine(K, S, E), foot) < T) {
            const InterfacePoint base = corner ? *corner : from;
            MakeNotch(w, ItemLNotch, base, {base.x + K.x - foot.x, base.y + K.y - foot.y}, W);
            return;
        }
    MakeNotch(w, ItemVNotch, corner ? *corner : Mid(S, E), K, W);
}

class PolylineNotches {
public:
    PolylineNotches(ImportContext& ctx, double R) : m_ctx(ctx), m_R(R), m_n(WorkPointCount(ctx)) {}

    void Recognise(RecognitionItem& w, const ImportPrimitive& p)
    {
        const int k = p.segmentCount;
        const int have = static_cast<int>(p.segments.size());
        if (have < std::abs(k) || k == 0)
            return;
        const InterfacePoint S{p.x1, p.y1}, E{p.x2, p.y2};
        bool shortShape = false;
        if (k >= 2 && k <= 4)
            shortShape = OpenShort(w, p, S, E);
        if (!shortShape && k == -2)
            ClosedSlit(w, p, S);
        if (!shortShape && k == -5)
            ClosedT(w, p, S);
        if (w.kind == ItemPolylineRef && k == 3)
            ThreeSegmentT(w, p);
        if (w.kind != ItemPolylineRef)
            w.layer = -2;
    }

private:
    int Pos(InterfacePoint q) { return ClassifyPointInWork(m_ctx, q.x, q.y, m_n, nullptr); }

    // Short straight first and last segments with the mouth on the outline: a V, L, box or
    // U. On one straight edge both mouth ends lie on it. Where the outline turns, a V's, box's
    // or U's mouth leaves both edges: it is then a notch only when it is centred on a corner
    // of the outline and squarely across the notch's axis; an L's mouth starts at the corner.
    bool OpenShort(RecognitionItem& w, const ImportPrimitive& p, InterfacePoint S, InterfacePoint E)
    {
        const int k = p.segmentCount;
        const ImportPrimitive& s1 = *p.segments[0];
        const ImportPrimitive& sk = *p.segments[k - 1];
        const double W = Distance(S, E);
        if (!(W < m_R && StraightArc(s1.arcValue) && StraightArc(sk.arcValue) && Length(s1) < m_R &&
              Length(sk) < m_R))
            return false;
        const bool onEdge = Pos(S) == 1 && Pos(E) == 1;
        const InterfacePoint V1 = End(s1);
        if (!onEdge && !AcrossCorner(S, E, V1, Start(sk)))
            return false;
        if (k == 2) {
            TwoStrokeNotch(w, S, V1, E, T(), onEdge ? nullptr : &m_corner);
            return true;
        }
        const ImportPrimitive& s2 = *p.segments[1];
        // The shape must reach into the piece: the segment before the last starts inside.
        if (Pos(Start(*p.segments[k - 2])) != 2)
            return true;
        const InterfacePoint base = onEdge ? Mid(S, E) : m_corner;
        if (k == 3 && StraightArc(s2.arcValue))
            MakeNotch(w, ItemBoxNotch, base, Mid(V1, Start(sk)), W);
        else if ((k == 3 && CurvedArc(s2.arcValue)) ||
                 (k == 4 && CurvedArc(s2.arcValue) && CurvedArc(p.segments[2]->arcValue)))
            MakeNotch(w, ItemUNotch, base, Mid(V1, Start(sk)), W);
        return true;
    }

    // Whether a shape whose mouth S-E leaves the outline stands at a corner of it: a V, box
    // or U centred on the corner with its inner end (K, or the bottom from K to K2) inside and
    // square across the mouth's middle; an L with one mouth end at the corner and its other
    // flank square on the mouth. The corner is kept in m_corner.
    bool AcrossCorner(InterfacePoint S, InterfacePoint E, InterfacePoint K, InterfacePoint K2)
    {
        if (Pos(K) != 2 || Pos(K2) != 2)
            return false;
        const InterfacePoint inner = Mid(K, K2);
        if (Distance(FootOnLine(inner, S, E), Mid(S, E)) < T() && CornerNear(Mid(S, E)))
            return true;
        if (Distance(K, K2) > T())
            return false;
        return (Distance(FootOnLine(K, S, E), E) < T() && CornerNear(S)) ||
               (Distance(FootOnLine(K, S, E), S) < T() && CornerNear(E));
    }

    // A vertex of the outline within the tolerance of q where the outline turns.
    bool CornerNear(InterfacePoint q)
    {
        const double* xs = m_ctx.store->workX.data();
        const double* ys = m_ctx.store->workY.data();
        for (int i = 0; i < m_n; ++i) {
            const int a = (i + m_n - 1) % m_n, b = (i + 1) % m_n;
            const InterfacePoint v{xs[i], ys[i]};
            if (Distance(v, q) < T() && FoldedAngle(v, {xs[b], ys[b]}, {xs[a], ys[a]}, v) > MinCornerTurn) {
                m_corner = v;
                return true;
            }
        }
        return false;
    }

    double T() const { return m_ctx.tolerance; }

    // A closed shape of two segments touching the outline with one vertex.
    void ClosedSlit(RecognitionItem& w, const ImportPrimitive& p, InterfacePoint S)
    {
        const InterfacePoint J = Start(*p.segments[1]);
        if (Distance(S, J) < m_R && Pos(S) == 1)
            MakeNotch(w, ItemSlitNotch, S, J, 0);
    }

    // A closed shape of five segments: the stem out to J, round the crossbar and back.
    void ClosedT(RecognitionItem& w, const ImportPrimitive& p, InterfacePoint S)
    {
        const InterfacePoint J = Start(*p.segments[4]);
        const InterfacePoint E1 = Start(*p.segments[2]), E2 = Start(*p.segments[3]);
        if (Distance(S, J) < m_R && L1(Start(*p.segments[1]), J) < T() && L1Sum(E1, E2, J) < 2 * T() &&
            Distance(E1, E2) < m_R && Pos(S) == 1)
            MakeNotch(w, ItemTNotch, S, J, Distance(E1, E2));
    }

    // A stem and a crossbar drawn in three segments, from either end.
    void ThreeSegmentT(RecognitionItem& w, const ImportPrimitive& p)
    {
        const InterfacePoint V0{p.x1, p.y1}, V1 = End(*p.segments[0]), V2 = End(*p.segments[1]),
                                             V3{p.x2, p.y2};
        const double T = m_ctx.tolerance;
        if (L1Sum(V2, V3, V1) < 2 * T && Distance(V1, V0) < m_R && Distance(V2, V3) < m_R && Pos(V0) == 1)
            MakeNotch(w, ItemTNotch, V0, V1, Distance(V2, V3));
        else if (L1Sum(V0, V1, V2) < 2 * T && Distance(V3, V2) < m_R && Distance(V1, V0) < m_R &&
                 Pos(V3) == 1)
            MakeNotch(w, ItemTNotch, V3, V2, Distance(V0, V1));
    }

    ImportContext& m_ctx;
    double m_R;
    int m_n;
    InterfacePoint m_corner;
};

bool IsStroke(const RecognitionItem& item) { return item.kind == ItemLine || IsOneSegmentPolyline(item); }

class LineNotches {
public:
    LineNotches(ImportContext& ctx, ImportContour& outline, double R, int secondPass)
        : m_ctx(ctx), m_outline(outline), m_R(R), m_second(secondPass), m_n(WorkPointCount(ctx))
    {}

    void Run()
    {
        ImportStore& s = *m_ctx.store;
        for (m_w = 0; m_w < s.itemCount; ++m_w) {
            CheckImportProgress(m_ctx);
            if (Cancelled(m_ctx))
                return;
            RecognitionItem& w = s.items[m_w];
            NormalisePointCode(w);
            if (m_ctx.isAama || !IsStroke(w))
                continue;
            InterfacePoint A, B;
            ItemEnds(w, A, B);
            if (Distance(A, B) > m_R || (m_second && !w.features.empty()))
                continue;
            const int pA = Pos(A), pB = Pos(B);
            if ((pA == 1) != (pB == 1)) {
                Slit(pA == 1 ? A : B, pA == 1 ? B : A);
            } else if (pA == 2 && pB == 2 && Distance(A, B) < m_R) {
                Cross(A, B);
            }
        }
    }

private:
    RecognitionItem& Item(int i) { return m_ctx.store->items[i]; }
    int Pos(InterfacePoint q) { return ClassifyPointInWork(m_ctx, q.x, q.y, m_n, nullptr); }
    double T() const { return m_ctx.tolerance; }
    // Removes item i, keeping the scan's index on the same item.
    void Remove(int i)
    {
        RemoveRecognitionItem(m_ctx, i);
        if (i < m_w)
            --m_w;
    }

    void NormalisePointCode(RecognitionItem& w)
    {
        if (w.kind != ItemPoint || m_ctx.store->format == ImportFormatAama || w.layer == m_outline.layer)
            return;
        const long code = static_cast<long>(w.size);
        if (code != 20 && code != 30)
            w.size = 10;
    }

    // A stroke with one end O on the outline and its inner end I.
    void Slit(InterfacePoint O, InterfacePoint I)
    {
        RecognitionItem& w = Item(m_w);
        const RecognitionItem before = w;
        MakeNotch(w, ItemSlitNotch, O, I, Distance(O, I));
        if (CrossbarItem(I) || HalfBars(I) || FreeCrossbar(I))
            return;
        // A slit whose inner end runs on into another line is part of that line: a line
        // between the stroke's ends. A curved stroke stays the polyline it was, as a line
        // would lose its curve.
        for (int u = 0; u < m_ctx.store->itemCount; ++u) {
            const RecognitionItem& c = Item(u);
            if (u != m_w && c.kind == ItemLine && c.layer == w.layer &&
                (L1({c.x2, c.y2}, I) < T() || L1({c.x1, c.y1}, I) < T())) {
                Item(m_w) = before;
                if (const ImportPrimitive* p = ItemPolyline(before);
                    p && StraightArc(p->segments[0]->arcValue)) {
                    InterfacePoint a, b;
                    ItemEnds(before, a, b);
                    RecognitionItem& line = Item(m_w);
                    line.kind = ItemLine;
                    line.source = nullptr;
                    line.x1 = a.x;
                    line.y1 = a.y;
                    line.x2 = b.x;
                    line.y2 = b.y;
                }
                break;
            }
        }
        SecondStroke(before, O, I);
    }

    // A line, or a polyline bent at I, whose midpoint lies on I.
    bool CrossbarItem(InterfacePoint I)
    {
        for (int u = 0; u < m_ctx.store->itemCount; ++u) {
            const RecognitionItem& c = Item(u);
            if (u == m_w)
                continue;
            if (const ImportPrimitive* p = ItemPolyline(c); p && IsOneSegmentPolyline(c, 2)) {
                if (L1(End(*p->segments[0]), I) > T())
                    continue;
            } else if (c.kind != ItemLine) {
                continue;
            }
            InterfacePoint a, b;
            ItemEnds(c, a, b);
            const double length = Distance(a, b);
            if (length <= m_R && L1(Mid(a, b), I) <= T()) {
                Item(m_w).kind = ItemTNotch;
                Item(m_w).size = length;
                Remove(u);
                return true;
            }
        }
        return false;
    }

    // Two half bars from I whose far ends are symmetric about it.
    bool HalfBars(InterfacePoint I)
    {
        const int count = m_ctx.store->itemCount;
        for (int b = 0; b < count; ++b) {
            if (b == m_w || !IsStroke(Item(b)))
                continue;
            InterfacePoint b1, b2;
            ItemEnds(Item(b), b1, b2);
            const bool bNear1 = L1(b1, I) < T(), bNear2 = L1(b2, I) < T();
            if (!bNear1 && !bNear2)
                continue;
            const InterfacePoint bFar = bNear1 ? b2 : b1;
            for (int a = b + 1; a < count; ++a) {
                if (a == m_w || !IsStroke(Item(a)))
                    continue;
                InterfacePoint a1, a2;
                ItemEnds(Item(a), a1, a2);
                const bool aNear1 = L1(a1, I) < T(), aNear2 = L1(a2, I) < T();
                if (!aNear1 && !aNear2)
                    continue;
                if (L1(Mid(bFar, aNear1 ? a2 : a1), I) < T()) {
                    Item(m_w).kind = ItemTNotch;
                    Item(m_w).size = 2 * Distance(b1, b2);
                    Remove(a);
                    Remove(b);
                    return true;
                }
            }
        }
        return false;
    }

    // A crossbar that no piece took: a free line or bent polyline centred on I.
    bool FreeCrossbar(InterfacePoint I)
    {
        for (ImportPrimitive* free : FreePrimitivesInOrder(m_ctx)) {
            ImportPrimitive& p = *free;
            if (p.used)
                continue;
            if (p.kind == PrimJoined && p.segmentCount == 2 && p.segments.size() >= 2) {
                if (L1(End(*p.segments[0]), I) >= T())
                    continue;
            } else if (p.kind != PrimLine) {
                continue;
            }
            if (L1(Mid({p.x1, p.y1}, {p.x2, p.y2}), I) < T()) {
                p.used = 1;
                Item(m_w).kind = ItemTNotch;
                Item(m_w).size = Distance({p.x1, p.y1}, {p.x2, p.y2});
                return true;
            }
        }
        return false;
    }

    // A second stroke from the outline to I makes the pair a V; the same stroke drawn twice
    // is one slit.
    void SecondStroke(const RecognitionItem& before, InterfacePoint O, InterfacePoint I)
    {
        if (!(Distance(O, I) < m_R))
            return;
        for (int h = 0; h < m_ctx.store->itemCount; ++h) {
            const RecognitionItem& c = Item(h);
            if (h == m_w || c.kind != ItemLine)
                continue;
            const InterfacePoint h1{c.x1, c.y1}, h2{c.x2, c.y2};
            if (Distance(h1, h2) > m_R)
                continue;
            InterfacePoint ho;
            if (L1(h2, I) < T() && Pos(h1) == 1 && Pos(Mid(h1, O)) == 1)
                ho = h1;
            else if (L1(h1, I) < T() && Pos(h2) == 1 && Pos(Mid(h2, O)) == 1)
                ho = h2;
            else
                continue;
            const double M = Distance(ho, O);
            RecognitionItem& w = Item(m_w);
            if (M > T()) {
                TwoStrokeNotch(w, ho, I, O, T(), nullptr);
                w.layer = -2;
            } else {
                MakeNotch(w, ItemSlitNotch, O, I, Distance(O, I));
                w.layer = before.layer;
            }
            Remove(h);
            return;
        }
    }

    // Two equal strokes crossing at right angles at their common midpoint: a point.
    void Cross(InterfacePoint A, InterfacePoint B)
    {
        const double length = Distance(A, B);
        for (int u = 0; u < m_ctx.store->itemCount; ++u) {
            const RecognitionItem& c = Item(u);
            if (u == m_w || c.kind != ItemLine)
                continue;
            const double other = Distance({c.x1, c.y1}, {c.x2, c.y2});
            const double dot = (A.x - B.x) * (c.x1 - c.x2) + (A.y - B.y) * (c.y1 - c.y2);
            if (std::fabs(A.x + B.x - c.x1 - c.x2) <= 2 * T() &&
                std::fabs(A.y + B.y - c.y1 - c.y2) <= 2 * T() && std::fabs(length - other) <= T() &&
                std::fabs(dot) <= 0.001) {
                RecognitionItem& w = Item(m_w);
                const InterfacePoint centre = Mid({c.x1, c.y1}, {c.x2, c.y2});
                MakeNotch(w, ItemPoint, centre, {other / 2, 0}, 0);
                w.source = nullptr;
                Remove(u);
                return;
            }
        }
    }

    ImportContext& m_ctx;
    ImportContour& m_outline;
    double m_R;
    int m_second;
    int m_n;
    int m_w = 0;
};

}  // namespace

void NotchesFromShortPolylines(ImportContext& ctx, ImportContour& outline, double R, int secondPass)
{
    (void)outline;
    if (NoNotches(ctx) || ctx.isAama || (!secondPass && UnitDetection(ctx)))
        return;
    ImportStore& s = *ctx.store;
    PolylineNotches notches(ctx, R);
    for (int w = 0; w < s.itemCount; ++w) {
        CheckImportProgress(ctx);
        if (Cancelled(ctx))
            return;
        RecognitionItem& item = s.items[w];
        const ImportPrimitive* p = ItemPolyline(item);
        if (!p || (secondPass && !item.features.empty()))
            continue;
        notches.Recognise(item, *p);
    }
}

void NotchesFromLines(ImportContext& ctx, ImportContour& outline, double R, int secondPass)
{
    if (NoNotches(ctx) || Cancelled(ctx))
        return;
    LineNotches(ctx, outline, R, secondPass).Run();
}
