// Features and recognition items from the primitives that the placement tests placed: one
// maker per primitive kind, shared by the three forms (a feature of an outline, a feature of
// an item, an item of the table), which differ where the comments say.
#include <algorithm>
#include <cmath>

#include "plotter/exchange/KindMarks.h"
#include "import/pipeline/ImportContour.h"
#include "import/pipeline/ImportProgress.h"

namespace {

// Fills recognition items and features from primitives already placed against the work polygon of
// n points. The three entry functions take the placement result c, where 0 means nothing to make,
// and hand the primitive to Make, which picks a maker by its kind; Form tells the maker which
// result is wanted. SetLayerAndPen must run after the maker, because it reads the kind just set
// and the layer the maker may have changed in the primitive. Items go to the store's table,
// features into the vector of their outline or item.
constexpr double Pi = 3.141592653589793;

enum class Form { OutlineFeature, ItemFeature, Item };

int AamaLayer(int code, int kind)
{
    switch (code) {
    case 11: return 0;
    case 15: return 80;
    case 13: return 20;
    case 14: return 60;
    // Code 4 is told apart by the finished kind: a V notch gives 0, a slit 40, anything else 10.
    // The other codes ignore the kind.
    case 4:
        if (kind == ItemVNotch)
            return 0;
        if (kind == ItemSlitNotch)
            return 40;
        return 10;
    default: return 10;
    }
}

void SetLayerAndPen(const ImportContext& ctx, const ImportPrimitive& p, RecognitionItem& f)
{
    f.layer = ctx.store->format == ImportFormatAama ? AamaLayer(p.code, f.kind) : p.layer;
    f.pen = p.pen;
    f.kindMark = p.kindMark;
}

void TakeOwner(ImportPrimitive& p)
{
    if (p.contourIndex > 0 && p.owner)
        p.owner->used = 1;
}

void EdgeDirection(const ImportStore& s, int k, int n, double* dx, double* dy, double* len)
{
    // The last edge wraps to point 0. n must be positive and k within 0 to n - 1; coinciding
    // points give a length of 0, which the callers handle.
    const int j = (k + 1) % n;
    *dx = s.workX[j] - s.workX[k];
    *dy = s.workY[j] - s.workY[k];
    *len = std::hypot(*dx, *dy);
}

void LineMaker(const ImportContext& ctx, ImportPrimitive& p, RecognitionItem& f, Form form)
{
    f.x1 = p.x1;
    f.y1 = p.y1;
    f.x2 = p.x2;
    f.y2 = p.y2;
    f.size = 0;
    switch (form) {
    case Form::OutlineFeature: f.kind = ItemLine; break;
    case Form::ItemFeature: f.kind = ItemSlitNotch; break;
    case Form::Item:
        f.kind = p.code == 7 || p.kindMark == KindMarkGrain ? ItemBaseLine : ItemLine;
        // A line this short becomes a point even if it was just made a base line; x2 then holds
        // the point's radius, not a coordinate.
        if (std::hypot(p.x2 - p.x1, p.y2 - p.y1) < 0.001) {
            f.kind = ItemPoint;
            f.x2 = ctx.store->readerScale * ctx.buttonRadius;
            f.y2 = 0;
        }
        break;
    }
    TakeOwner(p);
}

void PointMaker(ImportContext& ctx, ImportPrimitive& p, int n, int c, RecognitionItem& f, Form form)
{
    ImportStore& s = *ctx.store;
    f.x1 = p.x1;
    f.y1 = p.y1;
    if (c < 2 || ctx.noCreateNotchesFromPoints) {
        f.kind = ItemPoint;
        f.x2 = p.x2 >= 0.001 ? p.x2 : s.readerScale * ctx.buttonRadius;
        f.y2 = 0;
        f.size = p.arcValue;
        return;
    }
    f.kind = ItemNotchPoint;
    f.size = 0;
    if (s.format == ImportFormatGerber) {
        const int tens = static_cast<int>(p.arcValue) / 10;
        // The tens pick the layer: 95 gives 9, 12 gives 1, 40 gives 4. It goes into p as well,
        // since SetLayerAndPen later copies p.layer over f.layer.
        p.layer = tens == 9 ? 9 : tens == 1 ? 1 : 4;
        f.layer = p.layer;
    }
    double dx, dy, len;
    // From 2 up, c names an edge: 2 is edge 0, 3 is edge 1, wrapped by n.
    EdgeDirection(s, (c - 2) % n, n, &dx, &dy, &len);
    // Dividing the length by the scale multiplies the offset below: with notchSize 5 and
    // readerScale 2 the tip lies 10 away.
    if (form == Form::Item && s.format == ImportFormatGerber && s.readerScale > 0)
        len /= s.readerScale;
    if (len <= 0) {
        f.x2 = p.x1;
        f.y2 = p.y1;
        return;
    }
    // a and b lie on either side of the edge; the one with the higher ClassifyPointInWork result
    // becomes the tip, and b on a tie.
    const double k = ctx.notchSize / len;
    const double ax = p.x1 - dy * k, ay = p.y1 + dx * k;
    const double bx = p.x1 + dy * k, by = p.y1 - dx * k;
    const bool takeA =
        ClassifyPointInWork(ctx, bx, by, n, nullptr) < ClassifyPointInWork(ctx, ax, ay, n, nullptr);
    f.x2 = takeA ? ax : bx;
    f.y2 = takeA ? ay : by;
}

void NotchSegmentMaker(const ImportContext& ctx, const ImportPrimitive& p, int c, RecognitionItem& f,
                       Form form)
{
    const bool swap = c == 2;
    f.x1 = swap ? p.x2 : p.x1;
    f.y1 = swap ? p.y2 : p.y1;
    f.x2 = swap ? p.x1 : p.x2;
    f.y2 = swap ? p.y1 : p.y2;
    f.kind = p.attribute > 0 ? p.attribute : ItemTNotch;
    const int format = ctx.store->format;
    // A slit gets no width. The drawn length is the last choice and is capped: a length of 8 with
    // a notchWidth of 5 gives 5.
    if (p.attribute == ItemSlitNotch)
        f.size = 0;
    else if (format == ImportFormatHpgl ||
             (form != Form::OutlineFeature && format == ImportFormatAama && p.arcValue > 0.001))
        f.size = p.arcValue;
    else
        f.size = std::min(std::hypot(p.x2 - p.x1, p.y2 - p.y1), ctx.notchWidth);
}

void NotchMarkMaker(ImportContext& ctx, const ImportContour* outline, ImportPrimitive& p, int n, int c,
                    RecognitionItem& f, Form form)
{
    ImportStore& s = *ctx.store;
    const double N = ctx.notchSize;
    // The magnitude of c names the edge and its sign the direction of the normal offset: 3 and -3
    // both mean edge 2, with opposite offsets.
    const int k = ((std::abs(c) - 1) % n + n) % n;
    double dx, dy, len;
    EdgeDirection(s, k, n, &dx, &dy, &len);
    if (len <= 0)
        len = 1;
    double extent = 0;
    if (form == Form::ItemFeature || !outline)
        extent = std::max(s.workBox[2] - s.workBox[0], s.workBox[3] - s.workBox[1]);
    else
        extent = std::max(outline->MaxX() - outline->MinX(), outline->MaxY() - outline->MinY());
    double sv = p.arcValue;
    double sigma = WorkPolygonClockwise(ctx, n) ? 1 : -1;
    if (sv > -1.001 && sv < 0.001)
        sigma = -1;
    const double nx = sigma * dy * N / len, ny = sigma * -dx * N / len;
    const double qx = c > 0 ? p.x1 + nx : p.x1 - nx, qy = c > 0 ? p.y1 + ny : p.y1 - ny;
    double tx, ty;
    f.x1 = p.x1;
    f.y1 = p.y1;
    if (p.code == 4) {
        const bool w = p.cx >= 0.001, d = p.cy >= 0.001;
        f.kind = w && d ? ItemBoxNotch : w ? ItemVNotch : d ? ItemTNotch : ItemSlitNotch;
        // arcValue has two meanings here. Above 0.001 it is a depth along startAngle. Otherwise
        // the depth is -arcValue - 1 along the normal: -4 gives 3, while 0 and -1 leave no depth,
        // so notchSize is used and the kind becomes ItemNotchPoint. The result is written back to
        // the primitive.
        if (sv <= 0.001) {
            sv = -sv - 1;
            p.arcValue = sv;
            if (sv < 0.001) {
                sv = N;
                p.arcValue = sv;
                f.kind = ItemNotchPoint;
                if (s.format == ImportFormatGerber) {
                    p.layer = 4;
                    f.layer = 4;
                }
            }
            tx = p.x1 + (qx - p.x1) * sv / N;
            ty = p.y1 + (qy - p.y1) * sv / N;
        } else {
            const double a = p.startAngle * Pi / 180;
            tx = p.x1 + sv * std::cos(a);
            ty = p.y1 + sv * std::sin(a);
        }
        f.size = std::max(p.cx, p.cy);
        if (extent / 3 < f.size)
            f.size = ctx.notchWidth;
    } else {
        f.kind = p.attribute > 0 ? p.attribute : ItemTNotch;
        tx = qx;
        ty = qy;
        f.size = 0;
    }
    const double dist = std::hypot(tx - p.x1, ty - p.y1);
    // A tip further off than a third of the extent is pulled in along its own direction: extent
    // 300 and depth 150 with notchSize 5 give a depth of 5.
    if (extent / 3 < dist && dist > 0) {
        tx = p.x1 + (tx - p.x1) * N / dist;
        ty = p.y1 + (ty - p.y1) * N / dist;
    }
    f.x2 = tx;
    f.y2 = ty;
}

void PolylineMaker(ImportContext& ctx, ImportPrimitive& p, RecognitionItem& f, Form form)
{
    double cx = 0, cy = 0, r = 0;
    if (form == Form::Item && !IsImportCancelled(ctx) && PolylineAsCircle(p, &cx, &cy, &r)) {
        f.kind = ItemCircle;
        f.x1 = cx;
        f.y1 = cy;
        f.size = r;
        f.source = nullptr;
        return;
    }
    f.kind = ItemPolylineRef;
    // The item only points at p, so the primitive must outlive it.
    f.source = &p;
    f.x1 = f.y1 = f.x2 = f.y2 = 0;
    f.size = 0;
}

// Fills f from the primitive; false when the kind has no maker in this form.
bool Make(ImportContext& ctx, const ImportContour* outline, ImportPrimitive& p, int n, int c,
          RecognitionItem& f, Form form)
{
    switch (p.kind) {
    case PrimLine:
    case PrimPointMarker: LineMaker(ctx, p, f, form); return true;
    case PrimPoint: PointMaker(ctx, p, n, c, f, form); return true;
    case PrimNotchSegment: NotchSegmentMaker(ctx, p, c, f, form); return true;
    case PrimNotchMark: NotchMarkMaker(ctx, outline, p, n, c, f, form); return true;
    case PrimCurve:
    case PrimPolyline:
    case PrimJoined: PolylineMaker(ctx, p, f, form); return true;
    default: break;
    }
    if (form != Form::Item)
        return false;
    if (p.kind == PrimArc) {
        f.kind = ItemArc;
        f.x1 = p.cx;
        f.y1 = p.cy;
        // The sign of arcValue gives the direction and its magnitude the radius: -5 from 90 to 0
        // is stored as 0 to 90 with size 5.
        f.x2 = p.arcValue > 0 ? p.startAngle : p.endAngle;
        f.y2 = p.arcValue > 0 ? p.endAngle : p.startAngle;
        f.size = std::fabs(p.arcValue);
        TakeOwner(p);
        return true;
    }
    if (p.kind == PrimCircle) {
        f.kind = ItemCircle;
        f.x1 = p.x1;
        f.y1 = p.y1;
        f.size = p.arcValue;
        return true;
    }
    return false;
}

ImportFeature* Attach(ImportContext& ctx, const ImportContour* outline, ImportFeature* f, ImportPrimitive& p,
                      int n, int c, Form form)
{
    // When memory ran out, p is not marked used and stays free.
    if (!f)
        return nullptr;
    p.used = 1;
    Make(ctx, outline, p, n, c, *f, form);
    SetLayerAndPen(ctx, p, *f);
    ++ctx.featureCount;
    return f;
}

}  // namespace

// The pointer holds until the next append, which may move the vector's elements. Null when memory
// runs out.
ImportFeature* ImportContour::AppendFeature()
{
    try {
        features.emplace_back();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    InitRecognitionItem(features.back());
    return &features.back();
}

ImportFeature* AppendItemFeature(RecognitionItem& item)
{
    try {
        item.features.emplace_back();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    InitRecognitionItem(item.features.back());
    return &item.features.back();
}

ImportFeature* AttachContourFeature(ImportContext& ctx, ImportContour& outline, ImportPrimitive& p, int n,
                                    int c)
{
    // Tested before AppendFeature runs, else an empty feature would be left in the outline.
    if (c == 0)
        return nullptr;
    return Attach(ctx, &outline, outline.AppendFeature(), p, n, c, Form::OutlineFeature);
}

ImportFeature* AttachItemFeature(ImportContext& ctx, RecognitionItem& item, ImportPrimitive& p, int n, int c)
{
    if (c == 0)
        return nullptr;
    return Attach(ctx, nullptr, AppendItemFeature(item), p, n, c, Form::ItemFeature);
}

void AddRecognitionItem(ImportContext& ctx, ImportContour& outline, ImportPrimitive& p, int n, int c,
                        int* bestIndex, int* bestScore)
{
    if (c == 0)
        return;
    // Set before the tests below, so a primitive that gives no item, with the table full or the
    // text refused, still counts as used.
    p.used = 1;
    ImportStore& s = *ctx.store;
    if (s.itemCount >= MaxRecognitionItems)
        return;
    // Filled apart from the table, so a refused primitive leaves no half-made entry there.
    RecognitionItem item;
    InitRecognitionItem(item);
    if (p.kind == PrimText) {
        if (!ItemFromText(ctx, outline, p, item, bestIndex, bestScore))
            return;
    } else if (!Make(ctx, &outline, p, n, c, item, Form::Item)) {
        return;
    }
    SetLayerAndPen(ctx, p, item);
    RecognitionItem* slot = AppendRecognitionItem(ctx);
    if (slot)
        *slot = std::move(item);
}
