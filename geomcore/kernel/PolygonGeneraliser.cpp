/*
 * Reduces a drawing of lines, arcs and Bezier curves to a coarser outline. Segments are checked
 * and bounded first, then drawn into a cell grid sized from the tolerance and the drawing's
 * extent, and the grid's traced outline is turned into new points. Those points can then be
 * refined against the original segments and their boxes, which is why box k must stay beside
 * segment k throughout. The grid and vertex buffers belong to the object and are reused by each
 * run, so one object must not serve two runs at once. Malformed records throw, while unknown kinds
 * and failed drawing or tracing come back as result codes.
 */
#include "geomcore/kernel/PolygonGeneraliser.h"

#include <cmath>
#include <limits>
#include <new>

#include "geomcore/shared/AlgoException.h"

namespace {

bool Finite(const InterfacePoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Only the fields a kind uses are looked at; the others carry no meaning.
void CheckRecord(const InterfaceSegment* s)
{
    if (s == nullptr)
        throw AlgoInvalidInput;
    bool ok = true;
    switch (s->kind) {
    case InterfaceKindLine: ok = Finite(s->start) && Finite(s->end); break;
    case InterfaceKindArc: ok = Finite(s->start) && Finite(s->end) && std::isfinite(s->bulge); break;
    case InterfaceKindQuadBezier: ok = Finite(s->start) && Finite(s->end) && Finite(s->control1); break;
    case InterfaceKindBezier3:
        ok = Finite(s->start) && Finite(s->end) && Finite(s->control1) && Finite(s->control2);
        break;
    // An unknown kind passes here because it is reported later as a result code, not as an
    // exception.
    default: break;
    }
    if (!ok)
        throw AlgoInvalidInput;
}

bool KnownKind(const InterfaceSegment* s)
{
    // The range test needs the kinds to be numbered consecutively from line to cubic. A new kind
    // also needs its own case in CheckRecord, BoundSegments and DrawSegments.
    return s->kind >= InterfaceKindLine && s->kind <= InterfaceKindBezier3;
}

}  // namespace

GeneralPolygon::GeneralPolygon(std::uint16_t f, double tol)
{
    // NaN must be stopped here, since it would fail the comparison below and be stored as the
    // tolerance.
    if (std::isnan(tol) || std::isinf(tol))
        throw AlgoInvalidInput;
    tolerance = tol < 0.01 ? 0.01 : tol;
    AllocateBuffers();
    // These three options are on for every object; the caller's bits can add options but not
    // switch these off.
    flags = StraightenSteps | RefineOutline | LimitStepRuns;
    flags |= static_cast<std::uint8_t>(f & 0x7F);
}

GeneralPolygon::~GeneralPolygon() = default;

void GeneralPolygon::AllocateBuffers()
{
    // The longer side of a drawing spans about 1 / tolerance cells, and the extra two leave room
    // for rounding and the last partial cell. A tolerance of 0.01 gives 102 cells a side, against
    // the 101 that Generalize asks for. The 0.01 floor in the constructor therefore also caps the
    // memory used.
    m_gridSide = static_cast<int>(std::ceil(1.0 / tolerance)) + 2;
    try {
        cellBuffer.assign(CellGrid::RequiredBytes(m_gridSide, m_gridSide), std::byte{0});
        vertexBuffer.assign(static_cast<std::size_t>(10) * m_gridSide, 0);
    } catch (const std::bad_alloc&) {
        throw AlgoNoMemory;
    }
}

void GeneralPolygon::BoundSegments(const GeneralSegments& segments, std::vector<GeomBoundBox>& boxes,
                                   InterfacePoint& min, InterfacePoint& max) const
{
    // The union starts empty rather than at a fixed +-1e6 box, so input far from the
    // origin is bounded by its own extent.
    constexpr double inf = std::numeric_limits<double>::infinity();
    min = {inf, inf};
    max = {-inf, -inf};
    for (const InterfaceSegment* s : segments) {
        CheckRecord(s);
        GeomBoundBox box;
        switch (s->kind) {
        case InterfaceKindLine: box.SetFromPoints(s->start, s->end); break;
        case InterfaceKindArc:
            // A curved arc can swell beyond its end points, so only one flat enough to count as a
            // chord is bounded by them. DrawSegments makes the same choice.
            if (GeneralArc::IsChord(s->bulge))
                box.SetFromPoints(s->start, s->end);
            else
                box = GeneralArc(s->start, s->end, s->bulge).Bound();
            break;
        case InterfaceKindQuadBezier:
            box.SetFromPoints(s->start, s->end);
            // A Bezier curve stays within the hull of its ends and control points, so this box is
            // sure to hold it, though it may be larger than the curve.
            box.Extend(s->control1);
            break;
        case InterfaceKindBezier3:
            box.SetFromPoints(s->start, s->end);
            box.Extend(s->control1);
            box.Extend(s->control2);
            break;
        default: break;  // an empty box keeps box k beside segment k
        }
        if (!box.IsEmpty()) {
            min.x = std::min(min.x, box.xmin);
            min.y = std::min(min.y, box.ymin);
            max.x = std::max(max.x, box.xmax);
            max.y = std::max(max.y, box.ymax);
        }
        boxes.push_back(box);
    }
    // No box was filled, so the infinite limits are replaced before they can reach any arithmetic.
    if (min.x > max.x) {
        min = max = {0.0, 0.0};
        return;
    }
    // The margin comes from the x extent alone, also for the y sides.
    double margin = (max.x - min.x) * tolerance;
    min.x -= margin / 2;
    min.y -= margin / 2;
    max.x += margin / 2;
    max.y += margin / 2;
}

void GeneralPolygon::MergeContourBoxes(std::vector<GeomBoundBox>& boxes, ContourBounds& contour,
                                       InterfacePoint& min, InterfacePoint& max)
{
    // On the first contour min and max hold no values yet, so they are copied rather than
    // compared.
    if (boxes.empty()) {
        boxes = contour.boxes;
        min = contour.min;
        max = contour.max;
        return;
    }
    boxes.insert(boxes.end(), contour.boxes.begin(), contour.boxes.end());
    min.x = std::min(min.x, contour.min.x);
    min.y = std::min(min.y, contour.min.y);
    max.x = std::max(max.x, contour.max.x);
    max.y = std::max(max.y, contour.max.y);
}

void GeneralPolygon::AppendSegments(GeneralSegments& all, const GeneralSegments& contour)
{
    all.insert(all.end(), contour.begin(), contour.end());
}

int GeneralPolygon::CompareBoxes(const InterfacePoint& min1, const InterfacePoint& max1,
                                 const InterfacePoint& min2, const InterfacePoint& max2)
{
    // Gives 0 when the first box lies within the second, 1 for the reverse and 2 otherwise. Equal
    // boxes give 0.
    if (min1.x >= min2.x && min1.y >= min2.y && max1.x <= max2.x && max1.y <= max2.y)
        return 0;
    if (min2.x >= min1.x && min2.y >= min1.y && max2.x <= max1.x && max2.y <= max1.y)
        return 1;
    return 2;
}

GeneralizeResult GeneralPolygon::GeneralizeSegments(const GeneralSegments& segments, GeneralPoints& points)
{
    std::vector<GeomBoundBox> boxes;
    InterfacePoint min, max;
    BoundSegments(segments, boxes, min, max);
    if (segments.empty())
        return GeneralizeNoSegments;
    for (const InterfaceSegment* s : segments)
        if (!KnownKind(s))
            return GeneralizeUnknownKind;
    return Generalize(segments, boxes, min, max, nullptr, points);
}

GeneralizeResult GeneralPolygon::GeneralizeShape(const InterfaceShape& shape, GeneralPoints& points)
{
    // Contours without segments add nothing to the drawing and are skipped.
    std::vector<const InterfaceContour*> used;
    for (const InterfaceContour* c : shape.contours)
        if (c != nullptr && !c->segments.empty())
            used.push_back(c);
    if (used.empty())
        return GeneralizeNoSegments;
    if (used.size() == 1)
        return GeneralizeSegments(used.front()->segments, points);

    std::vector<ContourBounds> bounds(used.size());
    for (std::size_t k = 0; k < used.size(); ++k)
        BoundSegments(used[k]->segments, bounds[k].boxes, bounds[k].min, bounds[k].max);

    GeneralSegments all;
    std::vector<GeomBoundBox> boxes;
    std::vector<std::size_t> contourEnds;
    InterfacePoint min, max;
    for (std::size_t k = 0; k < used.size(); ++k) {
        MergeContourBoxes(boxes, bounds[k], min, max);
        AppendSegments(all, used[k]->segments);
        // Each entry is the running total of segments: contours of 4 and 3 segments give 4 and 7.
        contourEnds.push_back(all.size());
    }
    bounds.clear();
    for (const InterfaceSegment* s : all)
        if (!KnownKind(s))
            return GeneralizeUnknownKind;
    return Generalize(all, boxes, min, max, &contourEnds, points);
}

GeneralizeResult GeneralPolygon::Generalize(const GeneralSegments& segments, std::vector<GeomBoundBox>& boxes,
                                            const InterfacePoint& min, const InterfacePoint& max,
                                            const std::vector<std::size_t>* contourEnds,
                                            GeneralPoints& points)
{
    double w = max.x - min.x;
    double h = max.y - min.y;
    // Cells are square and sized by the longer side. A drawing 200 wide and 100 high at tolerance
    // 0.01 gets cells of 2, in 51 rows and 101 columns. The test below rejects a drawing that is a
    // single point, whose cell is 0, and extents that overflow to infinity.
    double cell = tolerance * (w > h ? w : h);
    if (!(cell > 0.0) || !std::isfinite(cell))
        throw AlgoInvalidInput;
    double rows = std::trunc(h / cell) + 1;
    double columns = std::trunc(w / cell) + 1;

    CellGrid grid(cellBuffer, rows * cell, cell, columns * cell, cell);
    grid.SetOrigin(min);
    grid.SetExtents(grid.Rows() * cell, grid.Columns() * cell);
    grid.SetCellSize(cell, cell);

    GeneralizeResult drawn = DrawSegments(segments, grid, contourEnds);
    if (drawn != GeneralizeDone)
        return drawn;

    std::uint8_t gridFlags = grid.Flags();
    // The options must reach the grid before the outline is traced. They add to the flags the grid
    // already has, except NoRowFill, which takes one away.
    if (flags & FillLeftColumns)
        gridFlags |= GridFillLeftColumns;
    if (flags & FillRightColumns)
        gridFlags |= GridFillRightColumns;
    if (flags & NoRowFill)
        gridFlags &= static_cast<std::uint8_t>(~GridFillRows);
    if (flags & StraightenSteps)
        gridFlags |= GridStraighten;
    if (flags & LimitStepRuns)
        gridFlags |= GridRunLimit;
    grid.SetFlags(gridFlags);

    int count = grid.TraceOutline(vertexBuffer);
    if (count < 1)
        return GeneralizeNoOutline;

    // The caller's points are first touched here, so the earlier failure returns leave them as
    // they were. Only the ring starting at first is handed on for refining.
    std::size_t first = EmitPoints(points, grid, std::span<const GridVertex>(vertexBuffer.data(), count));
    if (flags & RefineOutline)
        RefineRing(points, first, segments, boxes, cell);
    return GeneralizeDone;
}

GeneralizeResult GeneralPolygon::DrawSegments(const GeneralSegments& segments, CellGrid& grid,
                                              const std::vector<std::size_t>* contourEnds)
{
    grid.SetLabel(1);
    std::size_t boundaryIndex = 0;
    std::size_t boundary = (contourEnds != nullptr && !contourEnds->empty())
                               ? contourEnds->front()
                               : std::numeric_limits<std::size_t>::max();
    for (std::size_t k = 0; k < segments.size(); ++k) {
        // Moves to the next label when k reaches the end of a contour. With ends 4 and 7, segments
        // 0 to 3 are drawn with label 1 and segments 4 to 6 with label 2.
        while (contourEnds != nullptr && k >= boundary && boundaryIndex + 1 < contourEnds->size()) {
            ++boundaryIndex;
            boundary = (*contourEnds)[boundaryIndex];
            grid.SetLabel(static_cast<CellValue>(boundaryIndex + 1));
        }
        const InterfaceSegment& s = *segments[k];
        bool ok = true;
        switch (s.kind) {
        case InterfaceKindLine: ok = grid.RasterizeLine(s.start, s.end); break;
        case InterfaceKindArc:
            if (GeneralArc::IsChord(s.bulge))
                ok = grid.RasterizeLine(s.start, s.end);
            else
                ok = grid.RasterizeArc(GeneralArc(s.start, s.end, s.bulge));
            break;
        case InterfaceKindQuadBezier: {
            // Raised to the equivalent cubic.
            InterfacePoint c1 = (2.0 / 3.0) * s.control1 + (1.0 / 3.0) * s.start;
            InterfacePoint c2 = (2.0 / 3.0) * s.control1 + (1.0 / 3.0) * s.end;
            ok = grid.RasterizeBezier(s.start, c1, c2, s.end);
            break;
        }
        case InterfaceKindBezier3: ok = grid.RasterizeBezier(s.start, s.control1, s.control2, s.end); break;
        default: return GeneralizeUnknownKind;
        }
        if (!ok)
            return GeneralizeRasterFailed;
    }
    return GeneralizeDone;
}

std::size_t GeneralPolygon::EmitPoints(GeneralPoints& points, const CellGrid& grid,
                                       std::span<const GridVertex> vertices) const
{
    // All points are made before the output list changes, so running out of memory while making
    // them leaves the list intact and frees those already made.
    std::vector<std::unique_ptr<InterfacePoint>> made;
    made.reserve(vertices.size());
    for (GridVertex v : vertices)
        made.push_back(std::make_unique<InterfacePoint>(grid.VertexToPoint(v)));
    if (!(flags & KeepOutput))
        points.clear();  // the caller's point objects stay the caller's
    std::size_t first = points.size();
    for (auto& p : made) {
        points.push_back(p.get());
        // Ownership is given up only after push_back has succeeded, so a throw there cannot leak
        // the point. From then on the caller must free it.
        p.release();
    }
    return first;
}
