// The inner section of a piece in the design stream: one element record for every
// recognition item left in the store's table, then one for every inner contour, with the
// notches hung on them as sub-records.
#include <cmath>
#include <memory>
#include <vector>

#include "datrix/Contour.h"
#include "plotter/exchange/KindMarks.h"
#include "datrix/Element.h"
#include "import/designtags/DesignTags.h"
#include "import/pipeline/DesignStreamWriter.h"
#include "import/pipeline/ImportContour.h"
#include "import/pipeline/ImportEntry.h"
#include "import/pipeline/ImportModelTarget.h"
#include "platform/paths.h"
#include "platform/profile.h"

namespace {

constexpr double Pi = 3.141592653589793;
constexpr int MaxWrittenSegments = 990;

// The GERBER stop code of stripe and stop marks, from OpStop and StripeAdjust.
struct StopCode {
    int opStop = 0, stripeAdjust = 0, code = 90;
};

StopCode ReadStopCode(ImportContext& ctx)
{
    // Read once a run: every piece asks.
    ImportStore& store = *ctx.store;
    if (store.stopCodeRead)
        return {store.stopCode[0], store.stopCode[1], store.stopCode[2]};
    const std::string file = platform::SettingsFilePath(ImportSettingsFile);
    StopCode s;
    s.opStop = platform::GetProfileInt(file, "Import", "OpStop", 0);
    s.stripeAdjust = platform::GetProfileInt(file, "Import", "StripeAdjust", 0);
    if (s.stripeAdjust < 0 || s.stripeAdjust > 9)
        s.stripeAdjust = 0;
    int base = 90;
    switch (s.opStop) {
    case 1: base = 190; break;
    case 2: base = 290; break;
    case -1: base = 390; break;
    case -2: base = 490; break;
    default: break;
    }
    s.code = s.stripeAdjust + base;
    store.stopCode[0] = s.opStop;
    store.stopCode[1] = s.stripeAdjust;
    store.stopCode[2] = s.code;
    store.stopCodeRead = true;
    return s;
}

bool IsNotchKind(int kind) { return kind >= ItemTNotch && kind <= ItemBoxNotch; }

bool WithNotchOffset(int kind)
{
    return kind == ItemVNotch || kind == ItemLNotch || kind == ItemUNotch || kind == ItemBoxNotch;
}

int LayerValue(int layer) { return layer < 0 ? ~layer : layer; }

int PenRule(int pen, int outlinePen) { return pen < -1 || pen == outlinePen ? 0 : 10; }

// The code of an element our own plain export marked with its kind (the kind in the tens
// digit, as the design stream takes it); -1 for an unmarked element.
int MarkedCode(int mark)
{
    const int kind = KindOfMark(mark);
    return kind < 0 ? -1 : kind * 10;
}

// An open element: its mark's kind, else a line. Only a cut layer makes it a cut-out, as a
// cutter would otherwise cut every line drawn on the outline's layer.
int OpenElementCode(int mark, int pen)
{
    const int marked = MarkedCode(mark);
    return marked >= 0 ? marked : pen < -1 ? 0 : 10;
}

// A closed element: its mark's kind, else the pen rule.
int ClosedElementCode(int mark, int pen, int outlinePen)
{
    const int marked = MarkedCode(mark);
    return marked >= 0 ? marked : PenRule(pen, outlinePen);
}

int TensDigit(int code) { return (std::abs(code) / 10) % 10; }

bool Aama(const ImportContext& ctx) { return ctx.store->format == ImportFormatAama; }
bool Gerber(const ImportContext& ctx) { return ctx.store->format == ImportFormatGerber; }
bool Hpgl(const ImportContext& ctx) { return ctx.store->format == ImportFormatHpgl; }

// A point of a 'J' path has a rule link after its tag (the empty one when the drawing has no
// rule text there).
void PointRuleLink(const ImportContext& ctx, StreamBytes& b, double x, double y)
{
    b.Tag(ContourPathTagRuleLink);
    PutRuleLink(b, FindRuleText(ctx, x, y, 0));
}

// The first or second rule link of an element's point, only where a rule text stands.
void ElementRuleLink(const ImportContext& ctx, StreamBytes& b, int tag, double x, double y, int atStart)
{
    if (const std::string* rule = FindRuleText(ctx, x, y, atStart)) {
        b.Tag(tag);
        PutRuleLink(b, rule);
    }
}

bool WritesRuleLinks(const ImportContext& ctx) { return Aama(ctx) && !ctx.detectPass; }

// The code of a notch (item or feature) of the given layer, pen and written length L.
int NotchCode(const ImportContext& ctx, const RecognitionItem& f, double length, const StopCode& stop,
              int outlinePen)
{
    int code = 0;
    if (f.kind == ItemNotchPoint && Hpgl(ctx))
        code = 10040;
    else if (f.kind == ItemNotchPoint && (!Gerber(ctx) || length < 0.001))
        code = 40;
    else if (f.kind == ItemNotchPoint)
        code = f.layer == 9 ? stop.code : f.layer * 10;
    else if (Aama(ctx) && f.kind == ItemVNotch)
        code = 0;
    else if (Aama(ctx) && f.kind == ItemSlitNotch)
        code = 40;
    else if (Gerber(ctx))
        code = (LayerValue(f.layer) & 1) ? 10 : 0;
    else
        code = PenRule(f.pen, outlinePen);
    if (!Aama(ctx) && WithNotchOffset(f.kind))
        code += f.onOutline ? 20000 : 10000;
    return code;
}

double NotchLength(const RecognitionItem& f, double scale)
{
    return scale * std::hypot(f.x2 - f.x1, f.y2 - f.y1);
}

int NotchType(const ImportContext& ctx, const RecognitionItem& f)
{
    if (f.kind == ItemNotchPoint)
        return Hpgl(ctx) && f.size > 0.001 ? 11 : 12;
    return f.kind;
}

void FeatureRecord(const ImportContext& ctx, const ImportFeature& f, double scale, const StopCode& stop,
                   int outlinePen, int parentCut, StreamBytes& b)
{
    b.Tag(PieceTagElement);
    b.Tag(NotchTagKind);
    b.Int(NotchType(ctx, f));
    b.Tag(NotchTagFirstPoint);
    b.Real(f.x1 * scale);
    b.Real(f.y1 * scale);
    b.Tag(NotchTagSecondPoint);
    b.Real(f.x2 * scale);
    b.Real(f.y2 * scale);
    b.Tag(NotchTagIgnoredReal);
    b.Real(0);
    const double length = NotchLength(f, scale);
    b.Tag(NotchTagLength);
    b.Real(length > 0.001 ? length : ctx.notchSize * scale);
    int code = NotchCode(ctx, f, length, stop, outlinePen);
    if (!parentCut && TensDigit(code) == 0)
        code += 10;
    b.Tag(NotchTagOldCode);
    b.Int(code);
    b.Tag(NotchTagWidth);
    b.Real(f.size * scale > 0.001 ? f.size * scale : ctx.notchWidth * scale);
    b.Tag(NotchTagLayer);
    b.Int(StreamLayerNumber(ctx, f.layer, f.pen));
    b.Tag(RecordTagEnd);
}

void FeatureList(const ImportContext& ctx, const std::vector<ImportFeature>& features, double scale,
                 const StopCode& stop, int outlinePen, int parentCut, StreamBytes& b)
{
    if (features.empty())
        return;
    b.Tag(ElementTagNotchList);
    for (const ImportFeature& f : features)
        FeatureRecord(ctx, f, scale, stop, outlinePen, parentCut, b);
    b.Tag(RecordTagEnd);
}

// A polyline's vertices as a contour (radii in the contour's sign), the end point added when it
// is open, so that the turn angles of its inner vertices come out as for a contour.
ImportContour PolylineAsPoints(const ImportPrimitive& p, bool open)
{
    ImportContour c;
    for (const auto& seg : p.segments) {
        ImportContourPoint q;
        q.x = seg->x1;
        q.y = seg->y1;
        q.radius = -seg->arcValue;
        q.flags = seg->startFlags;
        c.points.push_back(q);
    }
    if (open && !p.segments.empty()) {
        ImportContourPoint q;
        q.x = p.segments.back()->x2;
        q.y = p.segments.back()->y2;
        c.points.push_back(q);
    }
    c.pointCount = static_cast<int>(c.points.size());
    return c;
}

int GradeValue(const ImportContext& ctx, const ImportContour& c, int i)
{
    if (i == 0)
        return 0;
    if (Aama(ctx) && ctx.store->aamaMarkedPoints)
        return (c.points[i].flags & 1) ? 0 : 2;
    return PointTurnAngle(c, i) >= ctx.maxGradeAngle ? 2 : 0;
}

int LayerRule(const ImportContext& ctx, const RecognitionItem& item, int outlinePen)
{
    if (Aama(ctx))
        return item.layer;
    if (Gerber(ctx))
        return (LayerValue(item.layer) & 1) ? 10 : 0;
    // Closed polylines are written without a code; an item without its polyline is taken
    // for an open one.
    (void)outlinePen;
    return OpenElementCode(item.kindMark, item.pen);
}

// A point as the design stream takes it: a vertex of the drawing, or a point of an arc
// between two (which has no rule link of its own).
struct Written {
    double x, y;
    int flags;
    bool vertex;
};

// With a model target, the piece being written gets an "Internal Contour" of the points as
// they go into the stream (curve and grade marks from their flags); null without one.
CContour* ModelInternalContour(const ImportContext& ctx, const std::vector<Written>& points, double scale,
                               bool closed)
{
    ImportModelTarget* target = ctx.modelTarget;
    if (!target || !target->piece)
        return nullptr;
    auto* model = static_cast<CContour*>(target->piece->CreateGeomArray(OBJ_CONTOUR_INTERNAL));
    if (!model)
        return nullptr;
    model->SetName(CGenString("Internal Contour"));
    model->SetClosed(closed ? 1 : 0);
    for (const Written& w : points) {
        CPointInfo point(w.x * scale, w.y * scale);
        if (auto* q = static_cast<CPointInfo*>(model->AddPoint(&point))) {
            q->SetCurvePoint(w.flags & 1);
            q->SetGradePoint((w.flags & 2) == 0 ? 1 : 0);
        }
    }
    return model;
}

// A point of an element's point list: no radius (the design reads no arcs between points).
void PutWrittenPoint(const ImportContext& ctx, const Written& w, double scale, int type, StreamBytes& b)
{
    b.Real(w.x * scale);
    b.Real(w.y * scale);
    b.Int(w.flags);
    b.Real(0);
    if (type == ContourPathTagJ && w.vertex) {
        PointRuleLink(ctx, b, w.x, w.y);
    } else if (type == ContourPathTagJ) {
        b.Tag(ContourPathTagRuleLink);
        PutRuleLink(b, nullptr);
    }
}

// The point list of a polyline item; the code of its tag 6 (closed: none, and -1 returned).
int PolylinePoints(const ImportContext& ctx, const RecognitionItem& item, double scale, int type,
                   int outlinePen, StreamBytes& b)
{
    const ImportPrimitive& p = *item.source;
    const int n = static_cast<int>(p.segments.size());
    const bool open = p.segmentCount >= 0;
    const ImportContour c = PolylineAsPoints(p, open);
    // Which vertices are written: all, or (a polyline too long to split) the 990 that turn most.
    std::vector<int> keep;
    int remaining = n;
    for (int i = 0; i < n; ++i) {
        if (n > MaxWrittenSegments) {
            const bool flat = i > 0 && PointTurnAngle(c, i) > Pi - ctx.splineAngle;
            if ((flat && remaining > MaxWrittenSegments) ||
                static_cast<int>(keep.size()) >= MaxWrittenSegments) {
                --remaining;
                continue;
            }
        }
        keep.push_back(i);
    }
    // The design reads an element's points without arcs between them: an arc segment goes
    // as its points within the tolerance, the ones inside it curve points of no grade.
    std::vector<Written> points;
    for (int i : keep) {
        const ImportPrimitive& seg = *p.segments[i];
        const double r = std::fabs(seg.arcValue);
        const int curve = n <= MaxWrittenSegments && r > 0.001 && r < 0.003;
        points.push_back({seg.x1, seg.y1, curve + GradeValue(ctx, c, i), true});
        if (n > MaxWrittenSegments || r < ArcRadius)
            continue;
        ImportContourPoint from, to;
        from.x = seg.x1;
        from.y = seg.y1;
        from.radius = -seg.arcValue;
        to.x = seg.x2;
        to.y = seg.y2;
        std::vector<double> xs, ys;
        AppendSegment(ctx, from, to, xs, ys);
        if (points.size() + xs.size() + n >= MaxStreamCount)
            continue;  // no count could hold them: the arc stays its chord
        for (size_t k = 1; k < xs.size(); ++k)
            points.push_back({xs[k], ys[k], 1 + 2, false});
    }
    const int written = static_cast<int>(points.size());
    b.Int(open ? written + 1 : written);
    b.Int(open ? 0 : 1);
    // The document's copy of a polyline written whole (none of one thinned to its turns).
    CContour* model = n <= MaxWrittenSegments ? ModelInternalContour(ctx, points, scale, !open) : nullptr;
    for (const Written& w : points)
        PutWrittenPoint(ctx, w, scale, type, b);
    if (!open || n == 0)
        return -1;
    b.Real(p.segments.back()->x2 * scale);
    b.Real(p.segments.back()->y2 * scale);
    if (model) {
        // An open line ends at its last segment's end: the document's copy ends there too.
        CPointInfo point(p.segments.back()->x2 * scale, p.segments.back()->y2 * scale);
        if (auto* q = static_cast<CPointInfo*>(model->AddPoint(&point)))
            q->SetGradePoint(1);
    }
    b.Int(0);
    b.Real(0);
    if (type == ContourPathTagJ)
        PointRuleLink(ctx, b, p.segments.back()->x2, p.segments.back()->y2);
    const int code = LayerRule(ctx, item, outlinePen);
    b.Tag(ElementTagOldCode);
    b.Int(DesignElementCode(code));
    return code;
}

bool SmallCircle(const ImportContext& ctx, const RecognitionItem& item, double scale)
{
    return item.kind == ItemCircle && (item.layer == 20 || item.size * scale < ctx.minCircleRadius);
}

// A circle our own plain export marked as a button: a button again.
bool MarkedButton(const ImportContext& ctx, const RecognitionItem& item)
{
    return item.kind == ItemCircle && item.kindMark == KindMarkButton && !Aama(ctx) && !Gerber(ctx);
}

int ItemType(const ImportContext& ctx, const RecognitionItem& item, double scale)
{
    if (item.kind == ItemPoint || SmallCircle(ctx, item, scale) || MarkedButton(ctx, item))
        return 1;
    if (item.kind == ItemNotchPoint)
        return NotchType(ctx, item);
    if (item.kind == ItemPolylineRef && WritesRuleLinks(ctx))
        return ContourPathTagJ;
    return item.kind;
}

int ItemCode(const ImportContext& ctx, const RecognitionItem& item, double scale, const StopCode& stop,
             int outlinePen)
{
    if (Aama(ctx))
        return item.layer;
    // A Gerber point's code is its size's whole part; a size beyond any int is no such code.
    const double whole = std::trunc(item.size);
    if (Gerber(ctx) && item.kind == ItemPoint && whole == 90)
        return stop.code;
    if (Gerber(ctx) && item.kind == ItemPoint && whole >= 20 && whole <= 39)
        return static_cast<int>(whole);
    if (item.kind == ItemPoint || (item.kind == ItemCircle && item.size * scale < ctx.minCircleRadius) ||
        MarkedButton(ctx, item))
        return 20;
    if (Gerber(ctx))
        return (LayerValue(item.layer) & 1) ? 10 : 0;
    if (item.kind == ItemLine || item.kind == ItemArc)
        return OpenElementCode(item.kindMark, item.pen);
    return ClosedElementCode(item.kindMark, item.pen, outlinePen);
}

double SizeValue(const ImportContext& ctx, const RecognitionItem& item, double scale, int type,
                 const StopCode& stop)
{
    if (item.kind == ItemPoint) {
        if (Aama(ctx))
            return item.layer;
        if (Gerber(ctx))
            return static_cast<int>(item.size) == 90 ? stop.code : item.size;
        return 20.0;
    }
    if (type == 1)
        return Aama(ctx) ? item.layer : 20.0;
    if (item.kind == ItemCircle || item.kind == ItemArc || item.kind == ItemText)
        return item.size * scale;
    return 0;
}

void ItemRecord(const ImportContext& ctx, const RecognitionItem& item, double scale, const StopCode& stop,
                int outlinePen, StreamBytes& b)
{
    const int type = ItemType(ctx, item, scale);
    b.Tag(PieceTagElement);
    b.Tag(ElementTagKind);
    b.Int(type);
    if (item.kind == ItemPoint) {
        b.Tag(ElementTagSecondValue);
        b.Real(item.x2 * scale * 2);
    } else if (type == 1) {
        b.Tag(ElementTagSecondValue);
        b.Real(item.size * scale * 2);
    }
    int polylineCode = 0;
    if (item.kind == ItemPolylineRef && item.source) {
        polylineCode = PolylinePoints(ctx, item, scale, type, outlinePen, b);
        if (polylineCode < 0)
            polylineCode = 0;
    } else if (item.kind == ItemPolylineRef) {
        b.Tag(ElementTagOldCode);
        b.Int(DesignElementCode(LayerRule(ctx, item, outlinePen)));
    } else {
        b.Tag(ElementTagFirstPoint);
        b.Real(item.x1 * scale);
        b.Real(item.y1 * scale);
        b.Tag(ElementTagSecondPoint);
        if (item.kind == ItemArc || item.kind == ItemText) {
            b.Real(item.x2 * Pi / 180);
            b.Real(item.y2 * Pi / 180);
        } else if (item.kind == ItemPoint) {
            b.Real(item.x2 * scale * 2);
            b.Real(item.x2 * scale * 2);
        } else {
            b.Real(item.x2 * scale);
            b.Real(item.y2 * scale);
        }
        if (item.kind >= ItemPoint && item.kind <= ItemCircle)
            ElementRuleLink(ctx, b, ElementTagFirstRuleLink, item.x1, item.y1, item.kind == ItemText);
        if (item.kind == ItemLine)
            ElementRuleLink(ctx, b, ElementTagSecondRuleLink, item.x2, item.y2, 0);
        b.Tag(ElementTagValue);
        b.Real(SizeValue(ctx, item, scale, type, stop));
    }
    if (item.kind == ItemText) {
        b.Tag(ElementTagText);
        b.Text(TextOfItem(item));
    }
    const double length = NotchLength(item, scale);
    b.Tag(NotchTagLength);
    if (IsNotchKind(item.kind))
        b.Real(length > 0.001 ? length : ctx.notchSize * scale);
    else
        b.Real(ctx.buttonRadius * scale);
    if (IsNotchKind(item.kind)) {
        b.Tag(ElementTagOldCode);
        b.Int(NotchCode(ctx, item, length, stop, outlinePen));
        b.Tag(NotchTagWidth);
        b.Real(item.size * scale > 0.001 ? item.size * scale : ctx.notchWidth * scale);
    } else if (item.kind != ItemPolylineRef) {
        const int code = ItemCode(ctx, item, scale, stop, outlinePen);
        b.Tag(ElementTagOldCode);
        b.Int(type == 1 ? code : DesignElementCode(code));
    }
    b.Tag(ElementTagLayer);
    b.Int(StreamLayerNumber(ctx, item.layer, item.pen));
    if (item.kind == ItemPolylineRef)
        FeatureList(ctx, item.features, scale, stop, outlinePen, TensDigit(polylineCode) == 0, b);
    b.Tag(RecordTagEnd);
}

// Polylines of more than 990 segments are written in parts of 990: the rest of each goes into
// a new primitive after it in the store's list, with an item of its own at the end of the table.
void SplitLongPolylines(ImportContext& ctx)
{
    ImportStore& s = *ctx.store;
    for (int i = 0; i < s.itemCount && s.itemCount < 999; ++i) {
        RecognitionItem& item = s.items[i];
        if (item.kind != ItemPolylineRef || !item.source ||
            static_cast<int>(item.source->segments.size()) <= MaxWrittenSegments)
            continue;
        ImportPrimitive* p = item.source;
        p->segmentCount = std::abs(p->segmentCount);
        auto rest = std::make_unique<ImportPrimitive>();
        rest->kind = p->kind;
        rest->layer = p->layer;
        rest->pen = p->pen;
        rest->kindMark = p->kindMark;
        rest->code = p->code;
        rest->attribute = p->attribute;
        rest->used = 1;
        for (size_t k = MaxWrittenSegments; k < p->segments.size(); ++k)
            rest->segments.push_back(std::move(p->segments[k]));
        p->segments.resize(MaxWrittenSegments);
        rest->x1 = rest->segments.front()->x1;
        rest->y1 = rest->segments.front()->y1;
        rest->x2 = p->x2;
        rest->y2 = p->y2;
        rest->segmentCount = p->segmentCount - MaxWrittenSegments;
        p->segmentCount = MaxWrittenSegments;
        p->x2 = p->segments.back()->x2;
        p->y2 = p->segments.back()->y2;
        RecognitionItem copy = item;
        copy.features.clear();
        copy.source = rest.get();
        for (auto it = s.primitives.begin(); it != s.primitives.end(); ++it) {
            if (it->get() == p) {
                s.primitives.insert(it + 1, std::move(rest));
                break;
            }
        }
        RecognitionItem* slot = AppendRecognitionItem(ctx);
        if (slot)
            *slot = std::move(copy);
    }
}

// The points of an inner contour's element.
std::vector<Written> ContourWrittenPoints(const ImportContext& ctx, const ImportContour& c)
{
    const int format = ctx.store->format;
    const bool marked = Aama(ctx) && ctx.store->aamaMarkedPoints;
    // As for a polyline item: the curve mark goes in the flags alone (a mark scaled into the
    // radius would read as an arc, which refuses the record) and an arc goes as its points.
    std::vector<Written> points;
    for (int i = 0; i < c.pointCount; ++i) {
        const ImportContourPoint& p = c.points[i];
        const double r = std::fabs(p.radius);
        const double j = PointTurnAngle(c, i);
        const bool curveFormat = format == ImportFormatGerber || format == ImportFormatHpgl;
        int flags = (r > StraightRadius && r < ArcRadius) || (curveFormat && Pi - j <= ctx.splineAngle);
        if (i > 0)
            flags += marked ? ((p.flags & 1) ? 0 : 2) : (j >= ctx.maxGradeAngle ? 2 : 0);
        points.push_back({p.x, p.y, flags, true});
        if (r < ArcRadius)
            continue;
        std::vector<double> xs, ys;
        AppendSegment(ctx, p, c.points[(i + 1) % c.pointCount], xs, ys);
        if (points.size() + xs.size() + static_cast<size_t>(c.pointCount) >= MaxStreamCount)
            continue;  // no count could hold them: the arc stays its chord
        for (size_t k = 1; k < xs.size(); ++k)
            points.push_back({xs[k], ys[k], 1 + 2, false});
    }
    return points;
}

void ContourPointList(const ImportContext& ctx, const ImportContour& c, double scale, int type,
                      StreamBytes& b)
{
    const std::vector<Written> points = ContourWrittenPoints(ctx, c);
    b.Int(static_cast<int>(points.size()));
    b.Int(1);
    for (const Written& w : points)
        PutWrittenPoint(ctx, w, scale, type, b);
    // A hole or cut-out of the piece is one of the document's inside contours too.
    ModelInternalContour(ctx, points, scale, true);
}

void ContourRecord(ImportContext& ctx, ImportContour& c, double scale, const StopCode& stop, int outlinePen,
                   StreamBytes& b)
{
    const int marked = Aama(ctx) || Gerber(ctx) ? -1 : MarkedCode(c.kindMark);
    const int code = marked >= 0 ? marked : c.entityCode == 10 && c.pen < -1 ? 0 : c.entityCode;
    double cx = 0, cy = 0, r = 0;
    const bool circle = c.IsCircle(&cx, &cy, &r);
    if (Aama(ctx) && c.entityCode == 30 && circle) {
        b.Tag(PieceTagElement);
        b.Tag(ElementTagKind);
        b.Int(1);
        b.Tag(ElementTagFirstPoint);
        b.Real(cx * scale);
        b.Real(cy * scale);
        b.Tag(ElementTagSecondPoint);
        b.Real(2 * r * scale);
        b.Real(2 * r * scale);
        b.Tag(ElementTagValue);
        b.Real(30);
        b.Tag(ElementTagOldCode);
        b.Int(30);
        b.Tag(ElementTagLayer);
        b.Int(StreamLayerNumber(ctx, 30, -1));
        b.Tag(ElementTagSecondValue);
        b.Real(2 * r * scale);
        ElementRuleLink(ctx, b, ElementTagFirstRuleLink, cx, cy, 0);
        b.Tag(RecordTagEnd);
        return;
    }
    if (circle && c.features.empty() && c.kindMark == KindMarkButton && !Aama(ctx) && !Gerber(ctx)) {
        RecognitionItem button;
        button.kind = ItemCircle;
        button.x1 = button.x2 = cx;
        button.y1 = button.y2 = cy;
        button.size = r;
        button.layer = c.layer;
        button.pen = c.pen;
        button.kindMark = c.kindMark;
        ItemRecord(ctx, button, scale, stop, outlinePen, b);
        return;
    }
    if (circle && c.features.empty()) {
        // A round hole: the document's inside contour keeps its points.
        ModelInternalContour(ctx, ContourWrittenPoints(ctx, c), scale, true);
        b.Tag(PieceTagElement);
        b.Tag(ElementTagKind);
        b.Int(4);
        b.Tag(ElementTagFirstPoint);
        b.Real(cx * scale);
        b.Real(cy * scale);
        b.Tag(ElementTagSecondPoint);
        b.Real(cx * scale);
        b.Real(cy * scale);
        b.Tag(ElementTagValue);
        b.Real(r * scale);
        b.Tag(ElementTagOldCode);
        b.Int(DesignElementCode(code));
        b.Tag(ElementTagLayer);
        b.Int(StreamLayerNumber(ctx, c.layer, c.pen));
        b.Tag(NotchTagLength);
        b.Real(ctx.buttonRadius * scale);
        b.Tag(RecordTagEnd);
        return;
    }
    // Any other contour, a drill contour that is no full circle among them, is written with its
    // points, so that every contour counted in the section has its record.
    PrepareContourForOutput(ctx, c);
    const int type = WritesRuleLinks(ctx) ? ContourPathTagJ : ContourPathTagPlain;
    b.Tag(PieceTagElement);
    b.Tag(ElementTagKind);
    b.Int(type);
    ContourPointList(ctx, c, scale, type, b);
    b.Tag(ElementTagOldCode);
    b.Int(DesignElementCode(code));
    b.Tag(ElementTagLayer);
    b.Int(StreamLayerNumber(ctx, c.layer, c.pen));
    FeatureList(ctx, c.features, scale, stop, outlinePen, TensDigit(code) == 0, b);
    b.Tag(RecordTagEnd);
}

}  // namespace

void ImportContour::WriteAsElement(ImportContext& ctx, double scale, FILE* out)
{
    StreamBytes b;
    ContourRecord(ctx, *this, scale, ReadStopCode(ctx), pen, b);
    PutStreamBytes(ctx, b.b, out);
}

void WriteInnerRecords(ImportContext& ctx, double scale, FILE* out, int innerCount, int outlinePen)
{
    ImportStore& s = *ctx.store;
    const StopCode stop = ReadStopCode(ctx);
    SplitLongPolylines(ctx);
    innerCount = std::min(innerCount, static_cast<int>(s.innerItems.size()));
    StreamBytes b;
    b.Tag(PieceTagElementCount);
    b.Int(innerCount + s.itemCount);
    for (int i = 0; i < s.itemCount; ++i)
        ItemRecord(ctx, s.items[i], scale, stop, outlinePen, b);
    for (int k = 0; k < innerCount; ++k)
        ContourRecord(ctx, *s.innerItems[k], scale, stop, outlinePen, b);
    PutStreamBytes(ctx, b.b, out);
}
