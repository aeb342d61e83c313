// The pipeline driver with the preparation stages, the contours of closed polylines and
// the drawing frame.
#include <algorithm>
#include <cmath>

#include "import/formats/CadlReader.h"
#include "import/formats/DftReader.h"
#include "import/formats/DmplReader.h"
#include "import/formats/AamaReader.h"
#include "import/formats/DxfReader.h"
#include "import/formats/ExchangeLayout.h"
#include "import/formats/GerberReader.h"
#include "import/formats/HpglReader.h"
#include "import/formats/IgesReader.h"
#include "import/formats/MicroJetReader.h"
#include "import/designtags/DesignTags.h"
#include "import/pipeline/DesignStreamWriter.h"
#include "import/pipeline/ImportContour.h"
#include "import/pipeline/ImportProgress.h"
#include "import/pipeline/Joining.h"
#include "import/pipeline/Pipeline.h"

namespace {

// Scales every length in one record and leaves the angles alone. The caller says through `radius`
// whether arcValue is a length for this kind of record.
void ScaleRecord(ImportPrimitive& p, double f, bool radius)
{
    p.x1 *= f;
    p.y1 *= f;
    p.x2 *= f;
    p.y2 *= f;
    if (radius)
        p.arcValue *= f;
    p.cx *= f;
    p.cy *= f;
    for (double& r : p.reader)
        r *= f;
}

// Grows a box point by point. The first point sets the box outright, so no made-up corner such as
// (0, 0) gets into it, and `any` tells a drawing without points from one with them.
struct ExtentBuilder {
    CDoubleRect e;
    bool any = false;
    void Add(double x, double y)
    {
        if (!any) {
            e = {x, y, x, y};
            any = true;
            return;
        }
        e.AddPoint(x, y);
    }
};

// True when one of the angles lies strictly inside the sweep. An angle equal to the start or the
// end is left out, because the caller adds the arc's end points itself.
bool Passes(double start, double end, std::initializer_list<double> angles)
{
    for (double a : angles)
        if (start < a && end > a)
            return true;
    return false;
}

// Finishes a contour that the chaining closed.
void FinishChainedContour(ImportContext& ctx, ImportContour& c, int layer)
{
    // The chaining has filled the points and the list of taken primitives; the rest of the contour
    // is settled here. With merged layers the store's current layer wins over the one the chaining
    // reported.
    ImportStore& s = *ctx.store;
    c.layer = ctx.layersMerged ? s.currentLayer : layer;
    int pen = -1, mark = 0;
    bool first = true;
    for (const ImportPrimitive* p : c.taken) {
        // Only primitives this contour still owns have a say in its pen and mark.
        if (p->owner != &c)
            continue;
        if (first) {
            pen = p->pen;
            mark = p->kindMark;
        } else {
            // The first difference drops the pen to -1 or the mark to 0, and no later primitive
            // can bring it back: pens 3, 3, 5, 3 end as -1.
            pen = pen != p->pen ? -1 : pen;
            mark = mark != p->kindMark ? 0 : mark;
        }
        first = false;
    }
    c.pen = pen;
    c.kindMark = mark;
    // The last point is joined to the first by implication, so trailing points that repeat the
    // start within the tolerance are dropped. pointCount and the vector shrink together, and one
    // point is left at least.
    while (c.pointCount > 1 && ManhattanDistance(c.points[c.pointCount - 1].x, c.points[c.pointCount - 1].y,
                                                 c.points[0].x, c.points[0].y) <= ctx.tolerance) {
        --c.pointCount;
        c.points.pop_back();
    }
    c.ShrinkPoints();
    c.UpdateExtents(ctx);
    // Two points with two straight sides run there and back and enclose nothing, so such a contour
    // is set aside as used. It stays free when either radius reaches ArcRadius, as in a half disc
    // of one arc and one line.
    c.used = c.pointCount < 2 || (c.pointCount == 2 && std::fabs(c.points[0].radius) < ArcRadius &&
                                  std::fabs(c.points[1].radius) < ArcRadius);
}

// A drawing of a graded piece drawn size over size in one pass (a plain DXF, an IGES file)
// names its sizes in the order it draws them, while its outlines are taken largest first:
// the size names that lie inside a closed contour are entered in drawing order before any
// piece, so the sizes keep the drawing's order. A size text outside every contour (a sheet
// frame's "Size: A3") enters nothing.
bool WithinSomeContour(const ImportStore& s, double x, double y)
{
    // The test is against the contour's box, not its outline, and a text exactly on the box's edge
    // counts as outside.
    for (const auto& c : s.contours)
        if (c->pointCount > 2 && c->area > 0 && x > c->MinX() && x < c->MaxX() && y > c->MinY() &&
            y < c->MaxY())
            return true;
    return false;
}

void EnterSizesInDrawingOrder(ImportContext& ctx, FILE* out)
{
    // Needs the finished contours and their extents, and has to run before the first piece is
    // written.
    ImportStore& s = *ctx.store;
    for (const auto& p : s.primitives) {
        if (p->kind != PrimText || !(static_cast<unsigned>(p->attribute) & TextSizeName) || p->text.empty())
            continue;
        if (!WithinSomeContour(s, p->x1, p->y1))
            continue;
        // The name is cut to 30 characters before the comparison, so two texts that differ only
        // after the 30th enter one size.
        const std::string name = p->text.substr(0, 30);
        const bool known = std::any_of(s.sizeNames.begin(), s.sizeNames.end(),
                                       [&](const std::string& n) { return equal_no_case(n, name); });
        if (known)
            continue;
        // sizeNames and gradingMatrix grow together, so one index serves both lists.
        s.sizeNames.push_back(name);
        s.gradingMatrix.push_back("\1");
        WriteStreamTag(ctx, DesignTagSizeName, out);
        WriteStreamText(ctx, name, out);
    }
}

}  // namespace

// Brings the collected primitives to another unit in place. It must run before anything is
// measured against the tolerance or turned into contours.
void ScalePrimitives(ImportContext& ctx, double factor)
{
    for (const auto& p : ctx.store->primitives) {
        const int k = p->kind;
        // For these four kinds arcValue is a length and grows with the coordinates; for the others
        // the record's own value is left as it is.
        ScaleRecord(*p, factor, k == PrimArc || k == PrimCircle || k == PrimPoint || k == PrimText);
        // The segments carry coordinates of their own, so scaling only the polyline's record would
        // tear its ends away from them.
        if (p->IsPolyline())
            for (auto it = p->segments.rbegin(); it != p->segments.rend(); ++it)
                ScaleRecord(**it, factor, true);
    }
}

CDoubleRect PrimitiveExtent(ImportContext& ctx)
{
    ExtentBuilder b;
    for (const auto& up : ctx.store->primitives) {
        const ImportPrimitive& p = *up;
        switch (p.kind) {
        case PrimLine:
        case PrimPointMarker:
        case 7:
        case PrimArc:
            b.Add(p.x1, p.y1);
            b.Add(p.x2, p.y2);
            if (p.kind == PrimArc) {
                // The ends alone miss the bulge of an arc. With centre (0, 0), radius 10 and a
                // sweep from 45 to 135 degrees they reach only y = 7.07; 90 lies inside the sweep,
                // so (0, 10) is added. Each direction is tested in three turns, since a sweep may
                // begin below 0 or run past 360: one from 300 to 420 passes 360 and adds the
                // rightmost point.
                const double r = p.arcValue, a = p.startAngle, z = p.endAngle;
                if (Passes(a, z, {0, 360, -360}))
                    b.Add(p.cx + r, p.cy);
                if (Passes(a, z, {90, -270, 450}))
                    b.Add(p.cx, p.cy + r);
                if (Passes(a, z, {180, -180, 540}))
                    b.Add(p.cx - r, p.cy);
                if (Passes(a, z, {270, -90, 630}))
                    b.Add(p.cx, p.cy - r);
            }
            break;
        case PrimCircle: {
            const double r = std::fabs(p.arcValue);
            b.Add(p.cx - r, p.cy - r);
            b.Add(p.cx + r, p.cy + r);
            break;
        }
        case PrimPoint:
        case PrimText:
        case 12: b.Add(p.x1, p.y1); break;
        case PrimCurve:
        case PrimPolyline:
        case PrimJoined:
            b.Add(p.x1, p.y1);
            b.Add(p.x2, p.y2);
            for (auto it = p.segments.rbegin(); it != p.segments.rend(); ++it) {
                b.Add((*it)->x1, (*it)->y1);
                b.Add((*it)->x2, (*it)->y2);
            }
            break;
        default: break;
        }
    }
    return b.any ? b.e : CDoubleRect{-1, -1, 1, 1};
}

void MarkShortElements(ImportContext& ctx)
{
    // Elements shorter than the tolerance are marked used rather than removed. Their two ends
    // would count as the same point when ends are matched.
    for (const auto& p : ctx.store->primitives) {
        if ((p->kind == PrimLine || p->kind == PrimArc || p->kind == PrimPointMarker) &&
            std::hypot(p->x2 - p->x1, p->y2 - p->y1) < ctx.tolerance)
            p->used = 1;
    }
}

void AddFrameContour(ImportContext& ctx, const CDoubleRect& extent, double scale)
{
    const bool round =
        std::fabs(scale - 1) <= 0.01 || std::fabs(scale - 100) <= 0.01 || std::fabs(scale - 0.1) <= 0.01;
    // The extent is in drawing units, so the margin is divided by the scale to come out the same
    // size after scaling: 1.0 for the three listed scales, 1.27 for the others. Scale 100 gives
    // 0.01 drawing units, scale 2.54 gives 0.5.
    const double margin = (round ? 1.0 : 1.27) / scale;
    ImportContour* c = NewImportContour(ctx);
    if (!c)
        return;
    const double x0 = extent.xmin - margin, y0 = extent.ymin - margin;
    const double x1 = extent.xmax + margin, y1 = extent.ymax + margin;
    c->points = {{x0, y0, 0, 0, 1}, {x0, y1, 0, 0, 0}, {x1, y1, 0, 0, 0}, {x1, y0, 0, 0, 0}};
    c->pointCount = 4;
    c->layer = 0;
    c->pen = -1;
    // FindDrawingFrame considers only contours with entity code -1 as a frame, so this value lets
    // it see the added rectangle.
    c->entityCode = -1;
    c->UpdateExtents(ctx);
    ++ctx.contourCount;
}

void ContoursFromClosedPolylines(ImportContext& ctx)
{
    for (const auto& up : ctx.store->primitives) {
        ImportPrimitive& p = *up;
        // Closed means that the two ends lie nearer than the tolerance. A polyline that is already
        // used or has no segments gives no contour.
        if (!p.IsPolyline() || p.used || p.segments.empty() ||
            ManhattanDistance(p.x1, p.y1, p.x2, p.y2) >= ctx.tolerance)
            continue;
        ImportContour* c = NewImportContour(ctx);
        if (!c)
            return;
        p.owner = c;
        c->taken.push_back(&p);
        const int n = std::min<int>(static_cast<int>(p.segments.size()), MaxContourPoints);
        c->points.resize(n);
        // Each segment gives its start point only; the end of the last one is the start of the
        // first, so a square of four segments becomes four points. The arc value changes sign on
        // its way into the point, and the last field marks the first point.
        for (int i = 0; i < n; ++i) {
            const ImportPrimitive& seg = *p.segments[i];
            c->points[i] = {seg.x1, seg.y1, -seg.arcValue, seg.startFlags, i == 0 ? 1 : 0};
        }
        c->pointCount = n;
        c->layer = p.layer;
        c->pen = p.pen;
        c->kindMark = p.kindMark;
        c->entityCode = p.code;
        c->sizeIndex = 0;
        p.segmentCount = -n;
        p.contourIndex = 1;
        c->UpdateExtents(ctx);
        ++ctx.contourCount;
        // A contour with next to no area is kept in the list but set aside, and its polyline stays
        // unused for the later stages. Otherwise the polyline is marked used, which keeps its
        // geometry from being taken a second time.
        if (c->area < 0.00001) {
            c->used = 1;
        } else {
            c->used = 0;
            p.used = 1;
        }
    }
}

// Looks for a large rectangle with sides along the axes that holds the other contours. The
// candidates are picked by area first, then the shape is checked, then what lies within; nothing
// is recorded until all three have passed.
int FindDrawingFrame(ImportContext& ctx)
{
    ImportStore& s = *ctx.store;
    s.frameContour = nullptr;
    if (s.contours.size() < 2)
        return 0;
    // In a detection run the rectangle from AddFrameContour is itself among the contours and is
    // normally the largest, so the drawing's own border is expected as the second.
    const bool detect = ctx.runFlags & 4u;
    double best = 0;
    ImportContour *big = nullptr, *second = nullptr;
    int counted = 0;
    for (const auto& up : s.contours) {
        ImportContour* c = up.get();
        // Counts contours of every entity code, since a frame makes sense only when something else
        // of notable size lies beside it.
        if (!c->used && c->pointCount > 1 && c->area > ctx.minElemArea)
            ++counted;
        if (c->used || c->pointCount <= 1 || c->entityCode != -1)
            continue;
        if (c->area > best) {
            best = c->area;
            // A contour of fewer than four points cannot be a rectangle and never becomes the
            // largest candidate. When a larger one turns up, the former candidate moves to second
            // place.
            if (c->pointCount >= 4) {
                if (big)
                    second = big;
                big = c;
            }
        } else if (!second || c->area > second->area) {
            second = c;
        }
    }
    ImportContour* f = detect ? second : big;
    if (!f || counted < 2)
        return 0;
    const double T = ctx.tolerance;
    int changes = 0;
    // Both start as true so that the first side counts no change of direction. A plain rectangle
    // then gives 3 changes, and one whose first point lies in the middle of a side gives 4; an
    // L-shape with six sides gives 5 and is refused.
    bool prevX = true, prevY = true;
    for (int k = 0; k < f->pointCount; ++k) {
        const ImportContourPoint& a = f->points[k];
        const ImportContourPoint& b = f->points[(k + 1) % f->pointCount];
        const bool mx = std::fabs(b.x - a.x) > T, my = std::fabs(b.y - a.y) > T;
        // Equal flags mean a slanting side or one with no length, and either rules the frame out.
        if (mx == my)
            return 0;
        if (mx && !prevX)
            ++changes;
        if (my && !prevY)
            ++changes;
        prevX = mx;
        prevY = my;
    }
    if (changes > 4)
        return 0;
    const double box[4] = {f->MinX(), f->MinY(), f->MaxX(), f->MaxY()};
    for (const auto& up : s.contours) {
        const ImportContour* c = up.get();
        if (c == f || (detect && c == big) || c->used || c->area < ctx.minElemArea ||
            (c->entityCode != -1 && c->entityCode != 1))
            continue;
        // One contour that reaches past the box by more than the tolerance is enough to refuse the
        // frame. Those skipped above have no say: the added rectangle, used or tiny ones, and
        // contours with entity codes other than -1 and 1.
        if (c->MaxX() - T > box[2] || c->MinX() + T < box[0] || c->MaxY() - T > box[3] ||
            c->MinY() + T < box[1])
            return 0;
    }
    s.frameContour = f;
    s.frameFound = 1;
    std::copy(box, box + 4, s.frameBox);
    if (s.format != ImportFormatDxf && s.format != ImportFormatDxfIet && s.format != ImportFormatDft) {
        // The order differs from s.frameBox: here both x limits come first, then both y limits. In
        // a detection run the rectangle marked used below is the added one, not the border that
        // was found.
        ctx.frameBox[0] = box[0];
        ctx.frameBox[1] = box[2];
        ctx.frameBox[2] = box[1];
        ctx.frameBox[3] = box[3];
    }
    (detect ? big : f)->used = 1;
    return 1;
}

// True when the ends of the primitives meet in pairs (within the tolerance): they draw a
// closed outline, not an open line.
bool EndsMeet(const ImportContext& ctx, const std::vector<ImportPrimitive*>& chain)
{
    // Collects both ends of every primitive, and each must find another end nearby. Three lines of
    // a triangle pass; two lines in a row fail, because their outer ends have no partner. An empty
    // chain gives false.
    std::vector<std::pair<double, double>> ends;
    for (const ImportPrimitive* p : chain) {
        ends.emplace_back(p->x1, p->y1);
        ends.emplace_back(p->x2, p->y2);
    }
    for (size_t i = 0; i < ends.size(); ++i) {
        bool met = false;
        for (size_t j = 0; j < ends.size() && !met; ++j)
            met = j != i && ManhattanDistance(ends[i].first, ends[i].second, ends[j].first, ends[j].second) <
                                ctx.tolerance;
        if (!met)
            return false;
    }
    return !ends.empty();
}

// Drives one run from reading to writing. Each stage works on what the former left in the store,
// chiefly the used marks, so the calls cannot be reordered freely. The store is emptied at the end
// of a full run.
void RunImportPipeline(ImportContext& ctx, double scale, int format, FILE* in, FILE* out)
{
    ImportStore& s = *ctx.store;
    s.format = format;
    switch (format) {
    case ImportFormatDxf:
    case ImportFormatDxfIet: ReadDxfEntities(ctx, in); break;
    case ImportFormatCadl: read_cadl_file(ctx, in); break;
    case ImportFormatDft: read_dft_file(ctx, in); break;
    case ImportFormatHpgl:
        hpgl_read_file(ctx, in);
        // A cutter's file counts centimetre steps of its own, whatever unit was chosen.
        if (hpgl_cutter_file(ctx.callerExtension))
            scale = 1.0;
        break;
    case ImportFormatIges: iges_read_file(ctx, in); break;
    case ImportFormatMicroJet: read_microjet_file(ctx, in); break;
    case ImportFormatGerber:
        // The reader applies the scale to every coordinate itself.
        s.readerScale = scale;
        gerber_read_file(ctx, in);
        scale = 1.0;
        break;
    case ImportFormatDmpl:
        // The reader may replace the scale (its step unit); the run goes on with it.
        s.readerScale = scale;
        dmpl_read_file(ctx, in);
        scale = s.readerScale;
        break;
    case ImportFormatAama: ReadAamaEntities(ctx, in); break;
    default: return;  // no reader for the format yet
    }
    // stageStart must have been set before this function is called, as the reading time is
    // measured from it.
    ctx.readMs = static_cast<int>(ImportTickCount() - ctx.stageStart);
    if (s.primitives.empty())
        return;
    ctx.stage = 2;
    ctx.stageStart = ctx.runStart = ImportTickCount();
    ResetUsedMarks(ctx, 0);
    if (ctx.unitFactor != 1.0)
        ScalePrimitives(ctx, ctx.unitFactor);
    if (ctx.callerKind == 6) {
        WriteImportPlotFile(ctx, scale, out);
        FreePrimitives(ctx);
        return;
    }
    // Measured before any element is marked or joined, so the extent covers everything the reader
    // delivered.
    const CDoubleRect extent = PrimitiveExtent(ctx);
    MarkShortElements(ctx);
    const bool detect = ctx.runFlags & 4u;
    const bool microJet = format == ImportFormatMicroJet;
    if (detect) {
        AddFrameContour(ctx, extent, scale);
        if (!microJet)
            ChainInFileOrder(ctx);
    }
    if (microJet) {
        JoinMicroJetBands(ctx, extent);
    } else {
        if (!detect && ReadImportSwitch("MaxAreaContoursLines", 0))
            JoinMaxAreaContours(ctx, extent);
        // Runs ahead of the chaining so that polylines closed in themselves are marked used first
        // and are not chained again.
        ContoursFromClosedPolylines(ctx);
        s.chainCursor = 0;
        s.chainSetAside.clear();
        if (!detect && ReadImportSwitch("CommonReformLines", 1))
            ReformCommonLines(ctx);
        if (!detect) {
            while (!IsImportCancelled(ctx) && !(ctx.status & ImportFailed)) {
                // The contour is made before it is known whether anything closes, because the
                // chaining writes straight into it. The failed last attempt is therefore removed
                // again, and contourCount goes back with it.
                ImportContour* c = NewImportContour(ctx);
                if (!c)
                    break;
                ++ctx.contourCount;
                s.currentContour = c;
                CheckImportProgress(ctx);
                int layer = 0;
                if (IsImportCancelled(ctx) || !BuildNextContour(ctx, c, &layer)) {
                    RemoveLastContour(ctx);
                    --ctx.contourCount;
                    break;
                }
                FinishChainedContour(ctx, *c, layer);
            }
        }
    }
    s.currentContour = nullptr;
    ctx.assembleMs = static_cast<int>(ImportTickCount() - ctx.stageStart);
    ctx.stage = 3;
    ctx.stageStart = ctx.runStart = ImportTickCount();
    if (!microJet) {
        ResetUsedMarks(ctx, 1);
        if (s.format != ImportFormatAama && ctx.callerKind != 1 && ctx.noFindFrame)
            FindDrawingFrame(ctx);
    }
    if (!detect)
        MarkHoleCandidates(ctx);
    // Values below -1 hold an index still to be written, stored as -index - 2: -2 stands for size
    // 0 and -5 for size 3. Turning it positive also keeps the record from being written twice; -1
    // is left alone.
    if (s.baseSizeIndex < -1) {
        s.baseSizeIndex = -s.baseSizeIndex - 2;
        WriteStreamTag(ctx, DesignTagBaseSize, out);
        WriteStreamInt(ctx, s.baseSizeIndex, out);
    }
    // The style record once for each name: a drawing may repeat its style's text in every
    // block. A top-level 0 byte would end the design, so none follows the record.
    if (!s.styleName.empty() && s.styleName != s.styleNameWritten) {
        WriteStreamTag(ctx, DesignTagDesignName, out);
        WriteStreamText(ctx, s.styleName, out);
        s.styleNameWritten = s.styleName;
    }
    if (!microJet) {
        CheckImportProgress(ctx);
        // Comes before the pieces are picked, so that the free rest of a partly consumed polyline
        // can still be found as a primitive of its own.
        SplitPartlyUsedPolylines(ctx);
    }
    CheckImportProgress(ctx);
    if (!detect && format != ImportFormatAama && ctx.callerKind != 6)
        EnterSizesInDrawingOrder(ctx, out);
    // A closed outline that grew to the most points a contour holds and none of whose
    // primitives went into a contour is left out whole: inside a piece it would otherwise come
    // in as open internal lines, a hole broken in parts.
    for (auto& chain : s.overlongChains)
        if (std::none_of(chain.begin(), chain.end(), [](const ImportPrimitive* p) { return p->used != 0; }) &&
            EndsMeet(ctx, chain)) {
            for (ImportPrimitive* p : chain)
                p->used = 1;
            ++s.overlongOutlinesLeft;
            // Emptying the chain keeps the second count, after the pieces are written, from
            // counting the same outline again.
            chain.clear();
        }
    // Each call handles one piece, and the loop ends when a call returns 0 or the import has
    // failed.
    while (!(ctx.status & ImportFailed) && PickAndWriteNextPiece(ctx, scale, format, out)) {}
    // A chain that grew to the most points a contour holds, none of whose primitives went
    // into a piece afterwards, was an outline left out.
    for (const auto& chain : s.overlongChains)
        if (!chain.empty() &&
            std::none_of(chain.begin(), chain.end(), [](const ImportPrimitive* p) { return p->used != 0; }))
            ++s.overlongOutlinesLeft;
    s.overlongChains.clear();
    // The primitives are judged for the unplaced report while the frame is still known.
    FreePrimitives(ctx);
    FreeContours(ctx);
}
