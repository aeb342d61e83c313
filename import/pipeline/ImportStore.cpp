// The primitive store: what the format readers add, one call per primitive.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "import/pipeline/DictionaryText.h"
#include "import/pipeline/ImportContour.h"
#include "import/pipeline/ImportProgress.h"
#include "import/pipeline/RuleTextCells.h"
#include "plotter/exchange/ExchangeLayers.h"

// Fills the context's store with primitives and keeps the marks that tell which of them contours
// have taken. Loose primitives enter through AddPrimitive; AddJoinedSegment chains segments into
// one PrimJoined record, using the current record and chain end held in the store, until
// ClearJoinedPolyline ends the chain. Running out of memory sets a status bit, after which
// AddPrimitive stores nothing more. MarkContourPrimitives and ResetUsedMarks set and clear the
// used marks, which FreePrimitives reads for its verdict on unplaced primitives before it empties
// the store.
ImportStore::ImportStore() = default;
ImportStore::~ImportStore() = default;

void FailImport(ImportContext& ctx, const std::string& why)
{
    // The first reason stays; later failures only set the bit again.
    if (!(ctx.status & ImportFailed))
        ctx.failure = why;
    ctx.status |= ImportFailed;
}

void ImportNotice(ImportContext& ctx, const std::string& text)
{
    if (std::find(ctx.notices.begin(), ctx.notices.end(), text) == ctx.notices.end())
        ctx.notices.push_back(text);
}

namespace {
// Records that may still be made before allocation is made to fail; negative means no limit. With
// 2, two records succeed and the third and later ones fail, since the count stops at 0 until it is
// set again.
int& FailureAfter()
{
    static int n = -1;
    return n;
}
}  // namespace

void SetImportAllocationFailureAfter(int records) { FailureAfter() = records; }

bool ImportAllocationAllowed()
{
    int& n = FailureAfter();
    if (n < 0)
        return true;
    if (n == 0)
        return false;
    --n;
    return true;
}

double ManhattanDistance(double x1, double y1, double x2, double y2)
{
    return std::fabs(x2 - x1) + std::fabs(y2 - y1);
}

namespace {

constexpr double Pi = 3.141592653589793;

// The tolerance divided by unitFactor, the form in which it is compared with incoming coordinates;
// unitFactor must not be 0.
double Limit(const ImportContext& ctx) { return ctx.tolerance / ctx.unitFactor; }

bool IsLineLikeKind(int kind) { return kind == PrimLine || kind == PrimArc || kind == PrimPointMarker; }

void TrimBlanks(std::string& s)
{
    const auto b = s.find_first_not_of(' ');
    if (b == std::string::npos) {
        s.clear();
        return;
    }
    s = s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// AddPrimitive asks twice: with code 2 to tidy the text, and without it to decide on a companion
// point, so a text that already has code 2 is tidied but gets no point.
bool IsAamaRuleText(const ImportContext& ctx, int kind, const char* text, int code, bool withCode2)
{
    if (ctx.detectPass || kind != PrimText || ctx.store->format != ImportFormatAama || !text ||
        text[0] != '#')
        return false;
    switch (code) {
    case 1:
    case 3:
    case 4:
    case 8:
    case 11:
    case 13:
    case 14:
    case 15: return true;
    case 2: return withCode2;
    default: return false;
    }
}

// The record of a new primitive (all fields 0), or null when memory fails; the failure is
// noted in the context's status.
std::unique_ptr<ImportPrimitive> NewRecord(ImportContext& ctx)
{
    try {
        // The forced failure throws what a real one would, so both take the same path.
        if (!ImportAllocationAllowed())
            throw std::bad_alloc();
        return std::make_unique<ImportPrimitive>();
    } catch (const std::bad_alloc&) {
        FailImport(ctx, "out of memory while reading primitives");
        return nullptr;
    }
}

}  // namespace

// Returns 1 when the primitive was stored. A 0 is not always a failure: it also stands for a
// segment too short to keep or a cancelled run. A nonzero force skips the cancel and length tests,
// but not the test for a failed run.
int AddPrimitive(ImportContext& ctx, int kind, double x1, double y1, double x2, double y2, double arcValue,
                 double cx, double cy, double startAngle, double endAngle, int layer, const char* text,
                 int code, int attribute, int pen, int force)
{
    ImportStore& s = *ctx.store;
    CheckImportProgress(ctx);
    if (!force && IsImportCancelled(ctx))
        return 0;
    // A run that failed adds nothing more: it ends with result 0 whatever follows.
    if (ctx.status & ImportFailed)
        return 0;
    // Counted before the length test, so segments dropped as too short are in the number too.
    ++ctx.primitiveCount;
    // The three marker kinds are stored as one; the value 0.0015, 0.002 or 0.0025 keeps start,
    // plain and end apart.
    if (kind == PrimPointMarker) {
        arcValue = 0.002;
    } else if (kind == PrimMarkerStart) {
        kind = PrimPointMarker;
        arcValue = 0.0015;
    } else if (kind == PrimMarkerEnd) {
        kind = PrimPointMarker;
        arcValue = 0.0025;
    }
    const double limit = Limit(ctx);
    if (!force && IsLineLikeKind(kind) && std::hypot(x2 - x1, y2 - y1) < limit)
        return 0;
    // The radius is signed, hence fabs; one this small cannot describe an arc, and the chord is
    // stored as a line.
    if (kind == PrimArc && std::fabs(arcValue) < limit)
        kind = PrimLine;
    std::unique_ptr<ImportPrimitive> p = NewRecord(ctx);
    if (!p)
        return 0;
    p->kind = kind;
    p->x1 = x1 + s.offsetX;
    p->y1 = y1;
    p->x2 = x2 + s.offsetX;
    p->y2 = y2;
    p->arcValue = arcValue;
    // A point keeps cx as given; for other kinds it moves with the x coordinates.
    p->cx = kind == PrimPoint ? cx : cx + s.offsetX;
    p->cy = cy;
    p->startAngle = startAngle;
    p->endAngle = endAngle;
    p->layer = layer;
    p->code = code;
    p->attribute = attribute;
    p->pen = pen;
    p->kindMark = s.kindMark;
    // The radius moves to x2. The default size below does not apply, because kind still says
    // circle, so arcValue stays 0.
    if (kind == PrimCircle && arcValue < ctx.minCircleRadius) {
        p->kind = PrimPoint;
        p->x2 = arcValue;
        p->arcValue = 0;
    }
    // A point given as such (not a circle turned into one) of no size gets size 20.
    else if (kind == PrimPoint && std::fabs(p->arcValue) < 0.001 && code != 4)
        p->arcValue = 20;
    if (kind == PrimText) {
        std::string owned = text ? text : "";
        if (IsAamaRuleText(ctx, kind, text, code, true)) {
            // Blanks around the rest are dropped: "#  5 " becomes "#5".
            std::string rest = owned.substr(1);
            TrimBlanks(rest);
            owned = "#" + rest;
        }
        // Moves the insertion point by arcValue at a right angle to the text direction, given in
        // degrees. With arcValue 10, angle 0 adds 10 to y1 and angle 90 takes 10 from x1.
        const double a = startAngle * Pi / 180;
        p->x1 -= std::sin(a) * arcValue;
        p->y1 += std::cos(a) * arcValue;
        p->text = std::move(owned);
        if (code != 15 && !(ctx.runFlags & 4u)) {
            // Only a Quantity or Orientation text gets a number in place of its insertion point.
            uint32_t flags = 0;
            double value = p->cy;
            ClassifyImportText(ctx, p->text, &flags, &value);
            // The flags replace the attribute the caller passed.
            p->attribute = static_cast<int>(flags);
            p->cy = value;
        }
    }
    const bool ruleText = IsAamaRuleText(ctx, kind, text, code, false);
    // Read now, because p is null once the record has moved into the store.
    const double tx = p->cx, ty = p->cy;
    try {
        s.primitives.push_back(std::move(p));
        // The list grows only while it covers everything before the new record: with 10 seen and
        // 11 stored it takes the eleventh. If it has fallen behind, it is left alone, since
        // appending would hide the gap.
        if (s.freeForRecognitionMade && s.freeForRecognitionSeen + 1 == s.primitives.size()) {
            s.freeForRecognition.push_back(s.primitives.back().get());
            s.freeForRecognitionSeen = s.primitives.size();
        }
    } catch (const std::bad_alloc&) {
        FailImport(ctx, "out of memory while reading primitives");
        return 0;
    }
    // The text takes code 2 and is followed in the store by a point of the same code. The nested
    // call cannot recurse further, as a point is never a rule text. Afterwards the last primitive
    // is normally the point, not the text.
    if (ruleText) {
        s.primitives.back()->code = 2;
        AddPrimitive(ctx, PrimPoint, tx, ty, 0, 0, 0.5, tx, ty, 0, 0, layer, nullptr, 2, 0, -1, 0);
    }
    return 1;
}

// Call this between separate chains: AddJoinedSegment does not check that a segment starts where
// the last one ended and would simply append it.
void ClearJoinedPolyline(ImportContext& ctx) { ctx.store->currentJoined = nullptr; }

// The first segment is stored as an ordinary primitive; the second turns that record into a
// PrimJoined with both as segments, and later ones are appended. The current record is held by raw
// pointer, which stays valid as the store grows because the records are separately allocated. A 0
// may only mean that a short step was absorbed.
int AddJoinedSegment(ImportContext& ctx, int kind, double x1, double y1, double x2, double y2,
                     double arcValue, double cx, double cy, double startAngle, double endAngle, int layer,
                     const char* text, int code, int attribute, int pen)
{
    ImportStore& s = *ctx.store;
    // An arc flattened to 0 becomes a line if it opens the chain, through AddPrimitive; a later
    // segment keeps its kind with the value 0.
    if (std::fabs(arcValue) > 0.003 &&
        (std::fabs(arcValue) < ctx.tolerance || std::fabs(arcValue) < ctx.bulge))
        arcValue = 0;
    // An exchange drawing's polyline keeps every point it gives, however close to the one
    // before: each size of a graded piece is a block of its own, and a point that comes
    // close to its neighbour in one size only must stay there, or that size loses a point
    // the others have.
    const double limit = s.format == ImportFormatAama ? std::min(Limit(ctx), ExchangeTolerance) : Limit(ctx);
    // IsLineLikeKind does not know the start and end markers, so they are tested as plain ones.
    const bool lineLike =
        IsLineLikeKind(kind == PrimMarkerStart || kind == PrimMarkerEnd ? PrimPointMarker : kind);
    ImportPrimitive* cur = s.currentJoined;
    // A full record is not extended; the chain goes on in a new primitive.
    if (!cur || cur->segmentCount >= MaxJoinedSegments) {
        const double keep = ctx.tolerance;
        // Lowered for this call only, so that a short first segment is kept as the chain's start
        // instead of dropped; it is restored before the result is looked at.
        ctx.tolerance = 0.0001;
        const int added = AddPrimitive(ctx, kind, x1, y1, x2, y2, arcValue, cx, cy, startAngle, endAngle,
                                       layer, text, code, attribute, pen, 0);
        ctx.tolerance = keep;
        if (!added) {
            s.currentJoined = nullptr;
            return 0;
        }
        s.currentJoined = s.primitives.back().get();
        const bool shortOne = std::hypot(x2 - x1, y2 - y1) < limit;
        // After a short first segment the chain end stays at its start, so the steps that follow
        // are measured from there until together they are long enough.
        s.chainEndX = shortOne ? x1 : x2;
        s.chainEndY = shortOne ? y1 : y2;
        return 1;
    }
    const double length = std::hypot(x2 - x1, y2 - y1);
    // Short steps gather until they lead far enough from the chain end. With limit 0.1, offsetX 0
    // and steps along x to 0.04, 0.08 and 0.12, the first is stored and the second only stretches
    // it. The third reaches 0.12 from the chain end at 0, so it is taken as one segment from 0 to
    // 0.12.
    if (length < limit && lineLike) {
        if (std::hypot(x2 - s.chainEndX, y2 - s.chainEndY) >= limit) {
            cur->x2 = s.chainEndX;
            cur->y2 = s.chainEndY;
            if (!cur->segments.empty()) {
                cur->segments.back()->x2 = s.chainEndX;
                cur->segments.back()->y2 = s.chainEndY;
            }
            x1 = s.chainEndX;
            y1 = s.chainEndY;
        }
        // Still too short: the last segment is stretched to the new end and no segment is added.
        // The chain end does not move, so small steps cannot creep on unnoticed.
        if (std::hypot(x2 - x1, y2 - y1) < limit) {
            cur->x2 = x2;
            cur->y2 = y2;
            if (!cur->segments.empty()) {
                cur->segments.back()->x2 = x2;
                cur->segments.back()->y2 = y2;
            }
            return 0;
        }
    }
    s.chainEndX = x2;
    s.chainEndY = y2;
    if (cur->kind != PrimJoined) {
        // A lone first segment that is still short is overwritten by the new one. It keeps its
        // start, layer, code and pen.
        if (cur->IsLineLike() && std::hypot(cur->x2 - cur->x1, cur->y2 - cur->y1) < limit) {
            cur->kind = kind;
            cur->x2 = x2 + s.offsetX;
            cur->y2 = y2;
            cur->arcValue = arcValue;
            cur->cx = cx + s.offsetX;
            cur->cy = cy;
            cur->startAngle = startAngle;
            cur->endAngle = endAngle;
            return 1;
        }
        // The record's own data moves into segment 0, and the record itself becomes the polyline
        // around it. The extra count is for this new record, so a polyline of four segments, none
        // of them short, adds 5 to primitiveCount.
        std::unique_ptr<ImportPrimitive> first = NewRecord(ctx);
        if (!first)
            return 0;
        *first = ImportPrimitive{};
        first->kind = cur->kind;
        first->x1 = cur->x1;
        first->y1 = cur->y1;
        first->x2 = cur->x2;
        first->y2 = cur->y2;
        first->arcValue = cur->arcValue;
        first->cx = cur->cx;
        first->cy = cur->cy;
        first->startAngle = cur->startAngle;
        first->endAngle = cur->endAngle;
        first->layer = cur->layer;
        first->code = cur->code;
        first->attribute = cur->attribute;
        first->pen = cur->pen;
        first->kindMark = cur->kindMark;
        cur->segments.push_back(std::move(first));
        cur->kind = PrimJoined;
        cur->segmentCount = 1;
        ++ctx.primitiveCount;
    }
    std::unique_ptr<ImportPrimitive> seg = NewRecord(ctx);
    if (!seg)
        return 0;
    // Later segments bypass AddPrimitive, so the offset and the marker value are applied here;
    // start and end markers both get 0.002.
    seg->kind = kind == PrimMarkerStart || kind == PrimMarkerEnd ? PrimPointMarker : kind;
    seg->x1 = x1 + s.offsetX;
    seg->y1 = y1;
    seg->x2 = x2 + s.offsetX;
    seg->y2 = y2;
    seg->arcValue = seg->kind == PrimPointMarker ? 0.002 : arcValue;
    seg->cx = cx + s.offsetX;
    seg->cy = cy;
    seg->startAngle = startAngle;
    seg->endAngle = endAngle;
    seg->layer = layer;
    seg->code = code;
    seg->attribute = attribute;
    seg->pen = pen;
    seg->kindMark = s.kindMark;
    try {
        cur->segments.push_back(std::move(seg));
    } catch (const std::bad_alloc&) {
        FailImport(ctx, "out of memory while reading primitives");
        return 0;
    }
    // The polyline's own end follows its last segment, so its two end points span the whole chain.
    cur->x2 = x2 + s.offsetX;
    cur->y2 = y2;
    ++cur->segmentCount;
    ++ctx.primitiveCount;
    return 1;
}

// A circle of sufficient radius becomes a joined polyline of four quarter arcs: with centre (0, 0)
// and radius 10 the first runs from (10, 0) to (0, 10), angles 0 to 90. It is still the current
// chain on return, so clear it before starting another.
void AddCircle(ImportContext& ctx, double cx, double cy, double radius, int layer, int code, int pen)
{
    if (radius < ctx.minCircleRadius) {
        // The point a small circle becomes lies at its centre.
        AddPrimitive(ctx, PrimCircle, cx, cy, cx + radius, cy, radius, cx, cy, 0, 360, layer, nullptr, code,
                     0, pen, 0);
        return;
    }
    ClearJoinedPolyline(ctx);
    for (int q = 0; q < 4; ++q) {
        const double a1 = q * Pi / 2, a2 = (q + 1) * Pi / 2;
        AddJoinedSegment(ctx, PrimArc, cx + radius * std::cos(a1), cy + radius * std::sin(a1),
                         cx + radius * std::cos(a2), cy + radius * std::sin(a2), radius, cx, cy, q * 90.0,
                         (q + 1) * 90.0, layer, nullptr, code, 0, pen);
    }
}

namespace {

// Primitives with a negative contourIndex, those owned by the frame contour and those with one of
// the listed codes are not held against the import.
bool CountsAsUnplaced(const ImportContext& ctx, const ImportPrimitive& p)
{
    const int k = p.kind;
    if (!(IsLineLikeKind(k) || k == PrimCircle) || p.used || p.contourIndex < 0)
        return false;
    if (p.owner && p.owner == ctx.store->frameContour)
        return false;
    switch (p.code) {
    case 5:
    case 6:
    case 7:
    case 9:
    case 10:
    case 12: return false;
    default: return true;
    }
}

}  // namespace

void FreePrimitives(ImportContext& ctx)
{
    ImportStore& s = *ctx.store;
    // Either of these caller flags switches the verdict off; the store is emptied all the same.
    const bool judge = !(ctx.callerFlags & 1u) && !(ctx.callerFlags & 4u);
    if (judge) {
        for (const auto& p : s.primitives) {
            if (CountsAsUnplaced(ctx, *p))
                ctx.unplacedPrimitives = 1;
            // A split polyline of which only a part was taken is judged by its segments, since its
            // own mark says nothing about the rest.
            if (p->IsPolyline() && p->splitPolyline && p->partlyTaken &&
                (!p->used || p->segments.size() != 1)) {
                for (const auto& seg : p->segments) {
                    const bool free =
                        !seg->used && seg->contourIndex >= 0 && !(seg->owner && seg->owner == s.frameContour);
                    if (free)
                        ctx.unplacedPrimitives = 1;
                }
            }
        }
    }
    // The chain pointer, the recognition list and the contours' taken lists point into the
    // primitives without owning them, so they are emptied before the primitives are destroyed.
    s.currentJoined = nullptr;
    s.chainCursor = 0;
    s.chainSetAside.clear();
    s.freeForRecognition.clear();
    s.freeForRecognitionMade = false;
    for (const auto& c : s.contours)
        c->taken.clear();
    s.ruleTexts.reset();
    s.primitives.clear();
}

// With keepTaken 0 each mark is cleared. Otherwise only lines, polylines and split segments whose
// contourIndex is not positive are freed, and other kinds keep their mark.
void ResetUsedMarks(ImportContext& ctx, int keepTaken)
{
    // The list goes stale when marks change; AddPrimitive also stops extending it.
    ctx.store->freeForRecognitionMade = false;
    for (const auto& p : ctx.store->primitives) {
        const bool chainKind = p->IsLineLike() || p->IsPolyline();
        if (!keepTaken)
            p->used = 0;
        else if (chainKind && p->contourIndex <= 0)
            p->used = 0;
        if ((p->kind == PrimCurve || p->kind == PrimJoined) && p->splitPolyline) {
            for (const auto& seg : p->segments) {
                if (!keepTaken || seg->contourIndex <= 0)
                    seg->used = 0;
            }
        }
    }
}

void MarkContourPrimitives(ImportContext&, const ImportContour* contour)
{
    // The primitives a contour took are those it listed while it was built and still owns.
    for (ImportPrimitive* p : contour->taken) {
        // Another contour may have become the owner since the list was made.
        if (p->owner != contour)
            continue;
        if (p->kind == PrimText)
            continue;
        const bool split = (p->kind == PrimCurve || p->kind == PrimJoined) && p->splitPolyline;
        // A partly taken polyline stays unmarked as a whole, so its free segments remain
        // available: if the contour owns 3 of 5, only those 3 are marked.
        if (p->contourIndex > 0 && p->owner == contour && !(split && p->partlyTaken))
            p->used = 1;
        if (split) {
            for (const auto& seg : p->segments) {
                if (seg->contourIndex > 0 && seg->owner == contour)
                    seg->used = 1;
            }
        }
    }
}
