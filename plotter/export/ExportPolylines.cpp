/*
 * Turns a run of points and arcs into one polyline of the job's file. A caller opens it with
 * exp_polyline, adds points and arcs, and finishes with exp_polyline_end; the open state, the
 * first vertex, a held vertex and the member list live in the ExportBlock, so a job builds one
 * polyline at a time. In the DXF family the vertices go out as text while they arrive, and
 * memberCount counts them. In IGES every segment becomes a line or arc entity of its own, whose
 * directory pointer is queued until the end writes a composite curve over them.
 */
#include "plotter/export/ExportPolylines.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "misc/Point.h"
#include "plotter/export/ExportEntities.h"
#include "plotter/export/IgesWriter.h"

namespace {

constexpr int kOpen = 1, kCurrent = 2, kClosed = 4;

// Queues the entity just written. igesDirectoryPointer names that entity only until the next one
// starts, so this must directly follow the line or arc call.
void AddMember(ExportBlock* job)
{
    auto* node = new IgesMember;
    node->pointer = job->igesDirectoryPointer;
    if (job->memberLast)
        job->memberLast->next = node;
    else
        job->memberFirst = node;
    job->memberLast = node;
    ++job->memberCount;
}

// Keeps the start for closing the polyline: AtFirstVertex compares with it and exp_polyline_end
// returns to it. The layer is copied, cut to 31 characters.
void RememberFirst(ExportBlock* job, double x, double y, const char* layer)
{
    job->firstX = x;
    job->firstY = y;
    std::snprintf(job->firstVertexLayer, sizeof job->firstVertexLayer, "%s", layer ? layer : "");
}

// An IGES member line from the current vertex, carrying that vertex's mark when it has one.
void MarkedLine(ExportBlock* job, double x1, double y1, double x2, double y2, const char* layer)
{
    // IgesEntityStart reads kindMark for the subscript, so the vertex's mark stands in for this
    // one call. Without the restore, later members and the composite curve would carry it too.
    const int kind = job->kindMark;
    if (job->currentVertexMark)
        job->kindMark = job->currentVertexMark;
    IgesLineEntity(job, x1, y1, x2, y2, layer, false);
    job->kindMark = kind;
}

// Stops after the y value without a line end: the caller must add the rest, a plain "\n" or
// further groups such as a bulge or flags, and count the vertex.
void WriteVertex(ExportBlock* job, double x, double y, const char* layer)
{
    exp_str(job, "  0\nVERTEX\n  8\n", 0);
    exp_str(job, ExportLayerText(job, layer).c_str(), 0);
    // A plain DXF's design point: the vertex's own colour is its mark.
    if (job->vertexMark > 0 && job->format == EXPORT_DXF) {
        exp_str(job, ("\n 62\n" + std::to_string(job->vertexMark)).c_str(), 0);
        job->kindMarksWritten = true;
    }
    exp_str(job, "\n 10\n", 0);
    exp_float(job, ExportX(job, x), 0);
    exp_str(job, "\n 20\n", 0);
    exp_float(job, ExportY(job, y), 0);
}

// The vertex held back was not the last: it is written now.
void WriteHeldVertex(ExportBlock* job)
{
    ExportBlock::HeldVertex& v = job->heldVertex;
    if (!v.held)
        return;
    v.held = false;
    WriteVertex(job, v.x, v.y, v.layer.c_str());
    exp_str(job, v.ending.c_str(), 0);
    ++job->memberCount;
}

// Needs a vertex already written, so the first one never matches itself. The tolerance applies to
// the caller's coordinates, before scaling.
bool AtFirstVertex(const ExportBlock* job, double x, double y)
{
    return (job->polylineState & kClosed) && job->memberCount > 0 &&
           std::hypot(x - job->firstX, y - job->firstY) <= 0.001;
}

void PolylineVertex(ExportBlock* job, double x, double y, const char* layer, const char* ending)
{
    if (!job || !std::isfinite(x) || !std::isfinite(y))
        return;
    if (IsDxfFamily(job->format)) {
        // A waiting vertex goes out first to keep the order. For a closed square given as corners
        // 1, 2, 3, 4 and 1 again, the fifth point is held and exp_polyline_end drops it, which
        // leaves four vertices.
        WriteHeldVertex(job);
        if (job->memberCount == 0)
            RememberFirst(job, x, y, layer);
        if (AtFirstVertex(job, x, y)) {
            job->heldVertex = {true, x, y, layer ? layer : "", ending};
            return;
        }
        WriteVertex(job, x, y, layer);
        exp_str(job, ending, 0);
        ++job->memberCount;
    } else if (job->format == EXPORT_IGES && (job->polylineState & kOpen)) {
        if (!(job->polylineState & kCurrent) && job->memberCount == 0)
            RememberFirst(job, x, y, layer);
        // A point with no current point before it only sets the position; otherwise a line is
        // drawn to it. Three points in a row give two members.
        if (job->polylineState & kCurrent) {
            MarkedLine(job, job->currentX, job->currentY, x, y, layer);
            AddMember(job);
        }
        job->currentX = x;
        job->currentY = y;
        // Set after the line above, which still needs the mark of the vertex it starts from.
        job->currentVertexMark = job->vertexMark;
        job->polylineState |= kCurrent;
    }
}

}  // namespace

// Also the reset between polylines: with polylineState 0, IGES points are ignored until
// exp_polyline opens the next one. memberLast must be cleared with the list, as AddMember links
// new nodes through it.
void FreeCompositeMembers(ExportBlock* job)
{
    if (!job)
        return;
    for (IgesMember* m = job->memberFirst; m;) {
        IgesMember* next = m->next;
        delete m;
        m = next;
    }
    job->memberFirst = job->memberLast = nullptr;
    job->memberCount = 0;
    job->polylineState = 0;
}

// The bulge is the arc's height over half the chord, negative for clockwise. Chord 6 and radius 5
// give rest = 25 - 9 = 16 and 2 * (5 - 4) / 6 = 0.333, returned as -0.333.
double ArcBulge(double chord, double radius)
{
    const double r = std::fabs(radius);
    const double rest = radius * radius - chord * chord / 4.0;
    if (r < 0.001 || chord < 0.001 || rest < 0)
        return 0.0;
    const double b = 2.0 * (r - std::sqrt(rest)) / chord;
    return radius > 0 ? -b : b;
}

// The centre lies on the chord's perpendicular through its midpoint, on the side the radius sign
// picks. From (0,0) to (6,0) with radius 5, h is 3 and t is 4, so the centre is (3,-4); radius -5
// gives (3,4). A radius shorter than h leaves the centre at the midpoint and reaches false.
ChordArc ArcFromChord(double x1, double y1, double x2, double y2, double radius)
{
    ChordArc arc;
    const double d = myArctan2(y2 - y1, x2 - x1);
    const double h = std::hypot(x2 - x1, y2 - y1) / 2.0;
    const double m = std::fabs(radius);
    arc.cx = (x1 + x2) / 2.0;
    arc.cy = (y1 + y2) / 2.0;
    if (m > h) {
        double t = std::sqrt(radius * radius - h * h);
        if (radius < 0)
            t = -t;
        arc.cx += t * std::sin(d);
        arc.cy -= t * std::cos(d);
    }
    const double toStart = myArctan2(y1 - arc.cy, x1 - arc.cx), toEnd = myArctan2(y2 - arc.cy, x2 - arc.cx);
    // The angles describe a counter-clockwise sweep, so a clockwise arc has its ends swapped.
    arc.startAngle = radius > 0 ? toEnd : toStart;
    arc.endAngle = radius > 0 ? toStart : toEnd;
    arc.reaches = m >= h;
    return arc;
}

void exp_polyline(ExportBlock* job, const char* layer, int closed)
{
    if (!job)
        return;
    WriteHeldVertex(job);
    FreeCompositeMembers(job);
    job->polylineState = kOpen | (closed ? kClosed : 0);
    job->memberCount = 0;
    job->currentVertexMark = 0;
    job->polylineLevel = IgesLevel(layer);
    if (IsDxfFamily(job->format)) {
        // AAMA and ASTM files with closeWithVertex are written with flag 0, because
        // exp_polyline_end repeats the first vertex instead.
        const bool flagged =
            job->format == EXPORT_DXF || job->format == EXPORT_DXF_NESTER || !job->closeWithVertex;
        exp_str(job, "  0\nPOLYLINE\n  8\n", 0);
        exp_str(job, ExportLayerText(job, layer).c_str(), 0);
        if (job->kindMark > 0) {
            exp_str(job, ("\n 62\n" + std::to_string(job->kindMark)).c_str(), 0);
            job->kindMarksWritten = true;
        }
        exp_str(job, closed && flagged ? "\n 66\n1\n 70\n1\n" : "\n 66\n1\n 70\n0\n", 0);
    }
}

void exp_polyline_line(ExportBlock* job, double x, double y, const char* layer)
{
    PolylineVertex(job, x, y, layer, "\n");
}

// The flag group matters only in the DXF family; in IGES the ending is ignored and the point gives
// a straight member like any other.
void exp_polyline_spline(ExportBlock* job, double x, double y, const char* layer)
{
    PolylineVertex(job, x, y, layer, "\n 70\n8\n");
}

void exp_polyline_arc(ExportBlock* job, double x1, double y1, double x2, double y2, double radius,
                      const char* layer)
{
    if (!job || !std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2) ||
        !std::isfinite(radius))
        return;
    if (IsDxfFamily(job->format)) {
        WriteHeldVertex(job);
        if (job->memberCount == 0)
            RememberFirst(job, x1, y1, layer);
        // Only the start is written, with the bulge of the segment leaving it. The end point has
        // to come from the next vertex or arc, or from the closing of the polyline.
        WriteVertex(job, x1, y1, layer);
        exp_str(job, "\n 42\n", 0);
        exp_float(job, ArcBulge(std::hypot(x2 - x1, y2 - y1), radius), 0);
        exp_str(job, "\n 70\n1\n", 0);
        ++job->memberCount;
        return;
    }
    if (job->format != EXPORT_IGES || !(job->polylineState & kOpen))
        return;
    if (!(job->polylineState & kCurrent) && job->memberCount == 0)
        RememberFirst(job, x1, y1, layer);
    if (job->polylineState & kCurrent) {
        IgesLineEntity(job, job->currentX, job->currentY, x1, y1, layer, false);
        AddMember(job);
        job->polylineState &= ~kCurrent;
    }
    // The end becomes the position without the current-point bit: a vertex that
    // follows at the end point adds no line of length 0.
    job->currentX = x2;
    // exp_polyline_end also measures the closing gap from this position.
    job->currentY = y2;
    const ChordArc arc = ArcFromChord(x1, y1, x2, y2, radius);
    // A radius too short for the chord falls back to a straight line, matching the bulge of 0 in
    // DXF.
    if (arc.reaches)
        IgesArcEntity(job, arc.cx, arc.cy, radius, arc.startAngle, arc.endAngle, layer, false);
    else
        IgesLineEntity(job, x1, y1, x2, y2, layer, false);
    AddMember(job);
}

void exp_polyline_end(ExportBlock* job)
{
    if (!job)
        return;
    const int format = job->format;
    // Still held at the end, the vertex was the last one and is dropped.
    job->heldVertex.held = false;
    if (format == EXPORT_DXF || format == EXPORT_DXF_NESTER) {
        exp_str(job, "  0\nSEQEND\n", 0);
    } else if (format == EXPORT_AAMA || format == EXPORT_ASTM) {
        if (job->memberCount > 0 && job->closeWithVertex && (job->polylineState & kClosed)) {
            WriteVertex(job, job->firstX, job->firstY, job->firstVertexLayer);
            exp_str(job, "\n", 0);
        }
        exp_str(job, "  0\nSEQEND\n", 0);
    } else if (format == EXPORT_IGES) {
        const bool open = job->polylineState & kOpen;
        // The closing line is added only when a gap remains; a polyline that already returned to
        // its start would otherwise get a member of almost no length.
        if (open && (job->polylineState & kClosed) && job->memberCount > 0 &&
            std::hypot(job->currentX - job->firstX, job->currentY - job->firstY) > 0.001) {
            const std::string level = std::to_string(job->polylineLevel);
            MarkedLine(job, job->currentX, job->currentY, job->firstX, job->firstY, level.c_str());
            AddMember(job);
        }
        // A closed triangle that opens the file has members 1, 3 and 5, since an entity takes two
        // directory lines, and gives the parameters 102,3,1,3,5,0,0. A single member gets no
        // composite.
        if (open && job->memberCount > 1) {
            const IgesBuffer b = IgesBuffer::B;
            const int before = IgesEntityStart(job, 102, job->polylineLevel, kIgesIndependent);
            IgesIntParam(job, b, job->memberCount, false);
            for (const IgesMember* m = job->memberFirst; m; m = m->next)
                IgesIntParam(job, b, m->pointer, false);
            IgesIntParam(job, b, 0, false);
            IgesIntParam(job, b, 0, true);
            IgesEntityEnd(job, before);
        }
    }
    FreeCompositeMembers(job);
}
