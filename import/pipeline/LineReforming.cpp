// Lines, arcs and joined polylines cut where another element's end lies on them, so that
// the chaining finds matching end points at T-junctions.
#include <algorithm>
#include <cmath>
#include <new>

#include "import/pipeline/ImportProgress.h"
#include "import/pipeline/Joining.h"
#include "misc/Point.h"

namespace {

constexpr double DegreesPerRadian = 180 / 3.141592653589793;

bool FreeElement(const ImportContext& ctx, const ImportPrimitive& p)
{
    return (p.kind == PrimLine || p.kind == PrimArc || p.kind == PrimJoined) && !p.used &&
           ManhattanDistance(p.x1, p.y1, p.x2, p.y2) >= ctx.tolerance;
}

// The foot of (x, y) on the segment when it lies strictly inside it, farther than the
// tolerance from both ends, and the point lies within the tolerance of it.
bool FootInside(double T, double x1, double y1, double x2, double y2, double x, double y, double* fx,
                double* fy)
{
    if (ManhattanDistance(x, y, x1, y1) < T || ManhattanDistance(x, y, x2, y2) < T)
        return false;
    if (!(tfDistPointLine(x1, y1, x2, y2, x, y, fx, fy, nullptr, T) < T))
        return false;
    if ((x2 - *fx) * (x1 - *fx) + (y2 - *fy) * (y1 - *fy) >= 0)
        return false;
    return std::hypot(*fx - x1, *fy - y1) > T && std::hypot(*fx - x2, *fy - y2) > T;
}

// A segment record of a cut line: the line's own values between two points.
std::unique_ptr<ImportPrimitive> LinePart(ImportContext& ctx, const ImportPrimitive& line, double x1,
                                          double y1, double x2, double y2)
{
    auto s = ClonePrimitive(ctx, line);
    if (!s)
        return nullptr;
    s->kind = PrimLine;
    s->arcValue = 0;
    s->x1 = x1;
    s->y1 = y1;
    s->x2 = x2;
    s->y2 = y2;
    s->segmentCount = 0;
    return s;
}

// false when memory failed: the stage ends for this point.
bool CutLine(ImportContext& ctx, ImportPrimitive& p, double x, double y)
{
    const double T = ctx.tolerance;
    if (!(x - T <= std::max(p.x1, p.x2) && x + T >= std::min(p.x1, p.x2) && y - T <= std::max(p.y1, p.y2) &&
          y + T >= std::min(p.y1, p.y2)))
        return true;
    double fx = 0, fy = 0;
    if (!FootInside(T, p.x1, p.y1, p.x2, p.y2, x, y, &fx, &fy))
        return true;
    auto first = LinePart(ctx, p, p.x1, p.y1, fx, fy);
    if (!first)
        return false;
    auto second = LinePart(ctx, p, fx, fy, p.x2, p.y2);
    if (!second)
        return false;
    try {
        p.segments.reserve(2);
    } catch (const std::bad_alloc&) {
        FailImport(ctx, "out of memory while joining primitives");
        return false;
    }
    p.segments.push_back(std::move(first));
    p.segments.push_back(std::move(second));
    p.kind = PrimJoined;
    p.segmentCount = 2;
    return true;
}

bool CutArc(ImportContext& ctx, size_t index, double x, double y, ImportPrimitive** made = nullptr)
{
    auto& list = ctx.store->primitives;
    ImportPrimitive& p = *list[index];
    const double T = ctx.tolerance, r = std::fabs(p.arcValue);
    if (!(std::fabs(r - std::hypot(x - p.cx, y - p.cy)) < T) || !(r > 0))
        return true;
    // The direction is brought into the arc's own turn: arcs may run beyond 180 degrees.
    double a = myArctan2(y - p.cy, x - p.cx) * DegreesPerRadian;
    if (std::isfinite(p.startAngle) && std::fabs(p.startAngle) < 1e6) {
        while (a < p.startAngle)
            a += 360;
        while (a >= p.startAngle + 360)
            a -= 360;
    }
    const double d = T / r * DegreesPerRadian;
    if (!(a > p.startAngle + d && a < p.endAngle - d))
        return true;
    auto copy = ClonePrimitive(ctx, p);
    if (!copy)
        return false;
    copy->startAngle = a;
    copy->x1 = x;
    copy->y1 = y;
    try {
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(index) + 1, std::move(copy));
    } catch (const std::bad_alloc&) {
        FailImport(ctx, "out of memory while joining primitives");
        return false;
    }
    if (made)
        *made = list[index + 1].get();
    ImportPrimitive& arc = *list[index];
    arc.endAngle = a;
    arc.x2 = x;
    arc.y2 = y;
    return true;
}

bool CutPolyline(ImportContext& ctx, ImportPrimitive& p, double x, double y)
{
    const double T = ctx.tolerance;
    for (size_t k = p.segments.size(); k-- > 0;) {
        ImportPrimitive& s = *p.segments[k];
        if ((s.x1 < x - T && s.x2 < x - T) || (s.x1 > x + T && s.x2 > x + T) ||
            (s.y1 < y - T && s.y2 < y - T) || (s.y1 > y + T && s.y2 > y + T))
            continue;
        double fx = 0, fy = 0;
        if (!FootInside(T, s.x1, s.y1, s.x2, s.y2, x, y, &fx, &fy))
            continue;
        auto tail = ClonePrimitive(ctx, s);
        if (!tail)
            return false;
        tail->x1 = fx;
        tail->y1 = fy;
        tail->startFlags = tail->endFlags = 0;
        tail->owner = nullptr;
        try {
            p.segments.insert(p.segments.begin() + static_cast<std::ptrdiff_t>(k) + 1, std::move(tail));
        } catch (const std::bad_alloc&) {
            FailImport(ctx, "out of memory while joining primitives");
            return false;
        }
        ImportPrimitive& cut = *p.segments[k];
        cut.x2 = fx;
        cut.y2 = fy;
        ++p.segmentCount;
        return true;
    }
    return true;
}

// The free elements by the cells of a uniform grid that their boxes, widened by the
// tolerance, cover: a point meets only the elements of its cell. An element covering very
// many cells is kept aside and met by every point. Which elements a point cuts does not
// depend on the order in which they are met, so the cuts are those of a walk of the list.
class ReformIndex {
public:
    ReformIndex(const ImportContext& ctx) : m_ctx(ctx)
    {
        const auto& list = ctx.store->primitives;
        bool any = false;
        double box[4];
        for (const auto& p : list) {
            if (!FreeElement(ctx, *p))
                continue;
            Box(*p, box);
            if (!any) {
                std::copy(box, box + 4, m_box);
                any = true;
            }
            m_box[0] = std::min(m_box[0], box[0]);
            m_box[1] = std::min(m_box[1], box[1]);
            m_box[2] = std::max(m_box[2], box[2]);
            m_box[3] = std::max(m_box[3], box[3]);
            ++m_count;
        }
        const int side = std::clamp(static_cast<int>(std::sqrt(static_cast<double>(m_count))), 1, 1024);
        m_columns = m_rows = side;
        m_width = std::max((m_box[2] - m_box[0]) / side, 1e-9);
        m_height = std::max((m_box[3] - m_box[1]) / side, 1e-9);
        m_cells.resize(static_cast<size_t>(side) * side);
        for (const auto& p : list)
            if (FreeElement(ctx, *p))
                Add(p.get());
    }

    void Add(ImportPrimitive* p)
    {
        double box[4];
        Box(*p, box);
        const int c0 = Column(box[0]), c1 = Column(box[2]), r0 = Row(box[1]), r1 = Row(box[3]);
        if (static_cast<long>(c1 - c0 + 1) * (r1 - r0 + 1) > WideCells) {
            m_wide.push_back(p);
            return;
        }
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                m_cells[c + r * m_columns].push_back(p);
    }

    // The elements a point may cut: those of its cell and the wide ones.
    void Candidates(double x, double y, std::vector<ImportPrimitive*>& out) const
    {
        const auto& cell = m_cells[Column(x) + Row(y) * m_columns];
        out.assign(cell.begin(), cell.end());
        out.insert(out.end(), m_wide.begin(), m_wide.end());
    }

private:
    static constexpr long WideCells = 256;
    const ImportContext& m_ctx;
    double m_box[4] = {0, 0, 0, 0};
    int m_count = 0, m_columns = 1, m_rows = 1;
    double m_width = 1, m_height = 1;
    std::vector<std::vector<ImportPrimitive*>> m_cells;
    std::vector<ImportPrimitive*> m_wide;

    void Box(const ImportPrimitive& p, double* box) const
    {
        const double T = m_ctx.tolerance;
        if (p.kind == PrimArc) {
            const double r = std::fabs(p.arcValue);
            box[0] = p.cx - r;
            box[1] = p.cy - r;
            box[2] = p.cx + r;
            box[3] = p.cy + r;
        } else {
            box[0] = std::min(p.x1, p.x2);
            box[1] = std::min(p.y1, p.y2);
            box[2] = std::max(p.x1, p.x2);
            box[3] = std::max(p.y1, p.y2);
            for (const auto& s : p.segments) {
                box[0] = std::min({box[0], s->x1, s->x2});
                box[1] = std::min({box[1], s->y1, s->y2});
                box[2] = std::max({box[2], s->x1, s->x2});
                box[3] = std::max({box[3], s->y1, s->y2});
            }
        }
        box[0] -= T;
        box[1] -= T;
        box[2] += T;
        box[3] += T;
    }
    int Column(double x) const
    {
        const double c = std::floor((x - m_box[0]) / m_width);
        return !(c >= 0) ? 0 : c >= m_columns ? m_columns - 1 : static_cast<int>(c);
    }
    int Row(double y) const
    {
        const double r = std::floor((y - m_box[1]) / m_height);
        return !(r >= 0) ? 0 : r >= m_rows ? m_rows - 1 : static_cast<int>(r);
    }
};

// Cuts one free element at the point; false when memory failed. An arc's second part is
// handed back in *made.
bool CutElement(ImportContext& ctx, size_t index, double x, double y, ImportPrimitive** made)
{
    ImportPrimitive& p = *ctx.store->primitives[index];
    if (p.kind == PrimLine)
        return CutLine(ctx, p, x, y);
    if (p.kind == PrimArc)
        return CutArc(ctx, index, x, y, made);
    return CutPolyline(ctx, p, x, y);
}

// An AAMA drawing tells by its layers what each line is: a line is cut only where another
// line of its own layer ends, so that an internal line ending on the boundary leaves no
// vertex in it (the sizes' boundaries keep the same points). With the layers kept apart
// only ends of its own layer cut a line: the chaining joins nothing across layers, and the
// sizes of a graded piece drawn size over size keep the same points. Our own plain
// drawings mark each element's kind: an element of one kind is never cut at the end of
// another's (a grain line passing a drawn line's end stays one line).
bool CutsAtEndOf(const ImportContext& ctx, const ImportPrimitive& p, int endCode, int endLayer, int endMark)
{
    if (ctx.store->format == ImportFormatAama)
        return p.code == endCode;
    if (p.kindMark != endMark)
        return false;
    return ctx.layersMerged || p.layer == endLayer;
}

// SplitAtEndpoint through the index, at an end of an element of item code endCode on
// layer endLayer with kind mark endMark.
void SplitIndexed(ImportContext& ctx, ReformIndex& index, double x, double y, int endCode, int endLayer,
                  int endMark, std::vector<ImportPrimitive*>& near)
{
    auto& list = ctx.store->primitives;
    index.Candidates(x, y, near);
    for (ImportPrimitive* p : near) {
        if (!FreeElement(ctx, *p) || !CutsAtEndOf(ctx, *p, endCode, endLayer, endMark))
            continue;
        if (p->kind != PrimArc) {
            if (!(p->kind == PrimLine ? CutLine(ctx, *p, x, y) : CutPolyline(ctx, *p, x, y)))
                return;
            continue;
        }
        // Only an arc needs its place in the list, for its second part.
        const auto at = std::find_if(list.begin(), list.end(), [&](const auto& u) { return u.get() == p; });
        ImportPrimitive* made = nullptr;
        if (!CutArc(ctx, static_cast<size_t>(at - list.begin()), x, y, &made))
            return;
        if (made)
            index.Add(made);
    }
}

}  // namespace

void SplitAtEndpoint(ImportContext& ctx, double x, double y)
{
    auto& list = ctx.store->primitives;
    for (size_t k = 0; k < list.size(); ++k) {
        ImportPrimitive& p = *list[k];
        if (!FreeElement(ctx, p))
            continue;
        if (!CutElement(ctx, k, x, y, nullptr))
            return;
    }
}

void ReformCommonLines(ImportContext& ctx)
{
    ImportStore& s = *ctx.store;
    s.offsetX = s.offsetY = 0;
    auto& list = s.primitives;
    std::unique_ptr<ReformIndex> index;
    try {
        index = std::make_unique<ReformIndex>(ctx);
    } catch (const std::bad_alloc&) {
        FailImport(ctx, "out of memory while joining primitives");
        return;
    }
    std::vector<ImportPrimitive*> near;
    for (size_t k = 0; k < list.size();) {
        // What follows this primitive now is visited next, wherever cuts move it to.
        const ImportPrimitive* next = k + 1 < list.size() ? list[k + 1].get() : nullptr;
        ImportPrimitive& p = *list[k];
        if (FreeElement(ctx, p)) {
            CheckImportProgress(ctx);
            if (!IsImportCancelled(ctx) && !(ctx.status & ImportFailed)) {
                const double x1 = p.x1, y1 = p.y1, x2 = p.x2, y2 = p.y2;
                const int code = p.code, layer = p.layer, mark = p.kindMark;
                SplitIndexed(ctx, *index, x1, y1, code, layer, mark, near);
                SplitIndexed(ctx, *index, x2, y2, code, layer, mark, near);
            }
        }
        if (!next)
            break;
        while (k < list.size() && list[k].get() != next)
            ++k;
    }
}
