/*
 * Keeps an arc as four parallel tables, centre x, centre y, start angle and end angle, with one
 * radius shared by all sizes, and derives everything else from them on demand. Readers pass the
 * wanted size through ClampSize and then compute end points, extents, distances, outlines,
 * contours and records from that entry. Code that computes new angles finishes with OrderAngles,
 * while code that only copies entries relies on them being ordered already. The size operations
 * must change all four tables together with sizeCount, because the readers index each table with
 * the same clamped number.
 */
#include "patrona/internals/ArcSpecial.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "import/designtags/DesignTags.h"
#include "patrona/designfile/records/DesignStream.h"
#include "patrona/grading/PointPosition.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/SpecialFactory.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DeviceMapping.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ExportJob.h"
#include "patrona/piece/PathPieces.h"

namespace {
constexpr double Turn = 2.0 * std::numbers::pi;

// The angle brought into (a0, a0 + 2 pi]: a bounded computation, so that absurd angles
// from a damaged file cannot keep a loop going.
double AboveStart(double t, double a0)
{
    // fmod keeps the sign of its first operand, so d lies between minus one turn and one turn, and
    // a single added turn is enough. With t = 0 and a0 = pi/2, d is -pi/2, becomes 3pi/2, and the
    // result is 2 pi. An angle equal to a0 comes back one whole turn above it, not as a0 itself.
    double d = std::fmod(t - a0, Turn);
    if (d <= 0.0)
        d += Turn;
    return a0 + d;
}

// The x (or y) range of the counter-clockwise arc of signed radius r from p0 to p1 round
// c: the ends' range, widened where the arc passes the circle's extreme points.
void ArcRange(double c, double r, double a0, double a1, bool xAxis, double p0, double p1, double& lo,
              double& hi)
{
    // The ends alone bound an arc that stays between two neighbouring extreme points. An opening
    // from 0 to pi/2 needs no widening, while one from pi/4 to 3pi/4 passes pi/2 and so reaches y
    // = c + R, above both ends.
    lo = std::min(p0, p1);
    hi = std::max(p0, p1);
    const double R = std::fabs(r);
    // Extreme points: x at 0 (max) and pi (min); y at pi/2 (max) and 3pi/2 (min).
    const double maxAt = xAxis ? 0.0 : std::numbers::pi / 2.0;
    // The strict comparison leaves out an extreme point that falls exactly on an end, which the
    // range of p0 and p1 already covers. The test needs a1 to be at least a0 and at most one turn
    // above it, as OrderAngles leaves it.
    auto passes = [&](double angle) { return AboveStart(angle, a0) < a1; };
    if (passes(maxAt))
        hi = std::max(hi, c + R);
    if (passes(maxAt + std::numbers::pi))
        lo = std::min(lo, c - R);
}
}  // namespace

CspArc::CspArc(const double* x, const double* y, double r, const double* a0, const double* a1, int count,
               CListNode* previous, int code, const std::string& movieName, int layer,
               const std::string& name)
    : Cspecial_list(previous, code, movieName, layer, name), radius(r)
{
    // At least one entry is made even for a count of zero or less, because ClampSize and the
    // readers need index 0 to exist. In that case the loop below is skipped and the entry stays
    // zero.
    sizeCount = count > 0 ? count : 1;
    cx.assign(size_t(sizeCount), 0.0);
    cy = start = end = cx;
    for (int i = 0; i < sizeCount && count > 0; ++i) {
        cx[size_t(i)] = x ? x[i] : 0.0;
        cy[size_t(i)] = y ? y[i] : 0.0;
        start[size_t(i)] = a0 ? a0[i] : 0.0;
        end[size_t(i)] = a1 ? a1[i] : 0.0;
        OrderAngles(i);
    }
}

// Here value3 and value4 are the start and end angle and value5 is the radius, the same slots that
// GetSpecialData fills, so the two must change together.
CspArc::CspArc(const CSpecialData& data)
    : CspArc(&data.x, &data.y, data.value5, &data.value3, &data.value4, 1, nullptr, data.code, data.movieName,
             data.layer, data.name)
{}

int CspArc::ClampSize(int size) const
{
    // A negative size is replaced by the base index before the clamp, so a base index beyond the
    // tables is cut as well. With 3 sizes held, size 7 reads entry 2. The clamp needs sizeCount to
    // be at least 1, which the constructor, Resize and DeleteSize maintain.
    if (size < 0)
        size = Design().BaseSizeIndex;
    return std::clamp(size, 0, sizeCount - 1);
}

void CspArc::OrderAngles(int i)
{
    double& a0 = start[size_t(i)];
    double& a1 = end[size_t(i)];
    // fmod gives NaN for an infinite argument, so angles that are not finite are left as they are.
    if (!std::isfinite(a0) || !std::isfinite(a1))
        return;
    const double given = a1;
    // The inner fmod may be negative, so a turn is added and the remainder taken again, giving an
    // opening from 0 to below 2 pi. A start of 3pi/2 with an end of pi/2 gives -pi, then pi, and
    // the end becomes 5pi/2. An opening given as 0 to 2 pi comes out as 0 here, and the test below
    // turns it back into 2 pi; equal angles stay an empty opening.
    a1 = a0 + std::fmod(std::fmod(a1 - a0, Turn) + Turn, Turn);
    // A whole turn given stays a whole turn.
    if (a1 == a0 && given != a0)
        a1 += Turn;
}

Cpoint_type CspArc::CentreAt(int size) const
{
    const int s = ClampSize(size);
    return {cx[size_t(s)], cy[size_t(s)]};
}

Cpoint_type CspArc::StartPoint(int size) const
{
    const int s = ClampSize(size);
    return {cx[size_t(s)] + radius * std::cos(start[size_t(s)]),
            cy[size_t(s)] + radius * std::sin(start[size_t(s)])};
}

Cpoint_type CspArc::EndPoint(int size) const
{
    const int s = ClampSize(size);
    return {cx[size_t(s)] + radius * std::cos(end[size_t(s)]),
            cy[size_t(s)] + radius * std::sin(end[size_t(s)])};
}

CDoubleLine CspArc::GetEndPoints(int size) const
{
    const Cpoint_type a = StartPoint(size), b = EndPoint(size);
    return {a.x, a.y, b.x, b.y};
}

// ---- export, extents ---------------------------------------------------------------

void CspArc::ExportToBlock(CExportBlock& block, double dx, double dy, const char* layer, int size, int)
{
    const int s = ClampSize(size);
    // The offset moves only the centre. The end angle is passed on as stored, so it can exceed 2
    // pi, as in 3pi/2 to 5pi/2.
    block.exp_arc(cx[size_t(s)] + dx, cy[size_t(s)] + dy, radius, start[size_t(s)], end[size_t(s)], layer);
}

void CspArc::GetExtents(int size, double& x0, double& y0, double& x1, double& y1)
{
    const int s = ClampSize(size);
    const Cpoint_type c = CentreAt(s), p0 = StartPoint(s), p1 = EndPoint(s);
    // The ends are compared as points rather than as angles. When they meet within the tolerance,
    // the box of the whole circle is used.
    if (CompareWithTolerance(p0.x, p1.x) != 0 || CompareWithTolerance(p0.y, p1.y) != 0) {
        ArcRange(c.x, radius, start[size_t(s)], end[size_t(s)], true, p0.x, p1.x, x0, x1);
        ArcRange(c.y, radius, start[size_t(s)], end[size_t(s)], false, p0.y, p1.y, y0, y1);
    } else {
        const double r = std::fabs(radius);
        x0 = c.x - r, x1 = c.x + r, y0 = c.y - r, y1 = c.y + r;
    }
}

void CspArc::GetScreenRect(CViewTransform& transform, platform::Rect& rect, int size)
{
    rect = ExtentsRect(&transform, size);
}

void CspArc::GetCanvasRect(platform::Rect& rect, int size) { rect = ExtentsRect(nullptr, size); }

double CspArc::DistanceTo(double x, double y, int size) const
{
    const int s = ClampSize(size);
    const Cpoint_type c = CentreAt(s), p0 = StartPoint(s), p1 = EndPoint(s);
    const double d0 = std::hypot(x - p0.x, y - p0.y), d1 = std::hypot(x - p1.x, y - p1.y);
    // The nearer end is the answer unless the direction to the point falls inside the opening,
    // where the distance to the circle line can be smaller.
    double result = d0 < d1 ? d0 : d1;
    // Inside the opening, counted from the start angle up.
    double t = myArctan2(y - c.y, x - c.x);
    const double a0 = start[size_t(s)], a1 = end[size_t(s)];
    // Moving the angle above the start makes it comparable with an end angle beyond 2 pi, whatever
    // turn the arctangent reported. For radius 10 round the origin with an opening from 0 to pi/2,
    // the point (3, 4) lies at distance 5 from the centre, so it is 5 from the arc, less than the
    // 6.7 to the nearer end.
    t = AboveStart(t, a0);
    if (t > a0 && t < a1)
        result = std::min(result, std::fabs(std::hypot(x - c.x, y - c.y) - radius));
    return result;
}

// ---- points and selection --------------------------------------------------------------------

Cpoint_type CspArc::HitTestPoint(Cpoint_type& out, int size, const Cpoint_type& p, int& pointNumber)
{
    const Cpoint_type c = CentreAt(size), p0 = StartPoint(size), p1 = EndPoint(size);
    const double dc = std::hypot(p.x - c.x, p.y - c.y), d0 = std::hypot(p.x - p0.x, p.y - p0.y),
                 d1 = std::hypot(p.x - p1.x, p.y - p1.y);
    // The nearest of the three points is taken however far away it is. On equal distances the
    // start wins over the end, and the centre over both, so an arc of radius zero reports its
    // centre.
    int choice = 3;
    double m = d1;
    out = p1;
    if (d1 >= d0) {
        choice = 2;
        m = d0;
        out = p0;
    }
    if (dc <= m) {
        choice = 1;
        out = c;
    }
    pointNumber = choice;
    return out;
}

Cpoint_type CspArc::GetAnchor(Cpoint_type& out, int size, int) const
{
    switch (GetSelection()) {
    // Selections 0 and 1 both anchor at the centre, and any number outside 0 to 3 gives the
    // origin.
    case 2: out = StartPoint(size); break;
    case 3: out = EndPoint(size); break;
    case 0:
    case 1: out = CentreAt(size); break;
    default: out = Cpoint_type(0.0, 0.0); break;
    }
    return out;
}

Cpoint_type CspArc::GetPointPosition(Cpoint_type& out, int size, int pointNumber) const
{
    // Every number other than 2 and 3 means the centre, unlike GetAnchor, which gives the origin
    // for unknown selections.
    out = pointNumber == 2 ? StartPoint(size) : pointNumber == 3 ? EndPoint(size) : CentreAt(size);
    return out;
}

void CspArc::SelectNextPoint(bool forward)
{
    // For selections 1 to 3 the remainder wraps the numbering: forward from 3 gives 3 % 3 + 1 = 1,
    // backward from 1 gives 2 % 3 + 1 = 3. Any other selection counts as none.
    const int s = GetSelection();
    int next = 0;
    if (forward)
        next = s >= 1 && s <= 3 ? s % 3 + 1 : 1;
    else
        next = s >= 1 && s <= 3 ? (s + 1) % 3 + 1 : 3;
    SetSelectionRedraw(next);
}

// ---- transforms ---------------------------------------------------------------------------------

void CspArc::Move(double dx, double dy, int size, int)
{
    // Only a move of all sizes, asked for with a negative size, has an effect; a request for a
    // single size changes nothing.
    if (size >= 0)
        return;
    for (int i = 0; i < sizeCount; ++i) {
        cx[size_t(i)] += dx;
        cy[size_t(i)] += dy;
    }
}

void CspArc::Rotate(double angle, double px, double py, int size, int, int, int)
{
    // An index beyond the tables is ignored here, not cut to the last entry as the readers do, so
    // a turn meant for a size not held cannot alter another one.
    if (size >= sizeCount)
        return;
    const double sine = std::sin(angle), cosine = std::cos(angle);
    // A negative size turns every entry, any other just its own. Each centre turns about (px, py)
    // with the sine and cosine worked out once above.
    for (int i = size < 0 ? 0 : size; i < (size < 0 ? sizeCount : size + 1); ++i) {
        for (double* a : {&start[size_t(i)], &end[size_t(i)]}) {
            *a += angle;
            if (*a > Turn)
                *a -= Turn;
            else if (*a < 0.0)
                *a += Turn;
        }
        OrderAngles(i);
        const Cpoint_type v = RotateVector({cx[size_t(i)] - px, cy[size_t(i)] - py}, angle, &sine, &cosine);
        cx[size_t(i)] = px + v.x;
        cy[size_t(i)] = py + v.y;
    }
}

namespace {
double RadiusFactor(double sx, double sy)
{
    // One radius cannot follow two different factors, so the x factor decides and the y factor
    // counts only when x is zero. Factors 2 and 3 double the radius, 0 and 3 triple it, and two
    // zeros leave it alone. The absolute value keeps a negative factor from changing the radius's
    // sign.
    return sx != 0.0 ? std::fabs(sx) : sy != 0.0 ? std::fabs(sy) : 1.0;
}
}  // namespace

void CspArc::Scale(double sx, double sy, int)
{
    for (int i = 0; i < sizeCount; ++i) {
        cx[size_t(i)] *= sx;
        cy[size_t(i)] *= sy;
    }
    radius *= RadiusFactor(sx, sy);
}

void CspArc::ScaleBy(double sx, double sy, int) { radius *= RadiusFactor(sx, sy); }

void CspArc::MirrorOpening(int i, double d)
{
    // Mirroring reverses the direction of travel, so the old end becomes the new start. Both
    // angles are read before either is written. With d = pi, the opening 0 to pi/2 becomes pi/2 to
    // pi.
    const double a0 = start[size_t(i)], a1 = end[size_t(i)];
    start[size_t(i)] = d - a1;
    end[size_t(i)] = d - a0;
    OrderAngles(i);
}

void CspArc::Mirror(int mirrorY, double a, double b)
{
    // Mirroring in y changes the sign of the sine, so t becomes 2 pi - t; mirroring in x changes
    // the sign of the cosine, so t becomes pi - t.
    const double d = mirrorY ? Turn : std::numbers::pi;
    for (int i = 0; i < sizeCount; ++i) {
        MirrorOpening(i, d);
        if (mirrorY)
            cy[size_t(i)] = 2.0 * b - cy[size_t(i)];
        else
            cx[size_t(i)] = 2.0 * a - cx[size_t(i)];
    }
}

void CspArc::Flip(int mirrorY, int aboutBase, int, int, int)
{
    const int base = ClampSize(Design().BaseSizeIndex);
    // The doubled base coordinate is taken before the loop, because the loop overwrites the base
    // entry too. About the base, that centre stays where it is and the others change sides around
    // it; otherwise the mirror line runs through zero.
    const double m = aboutBase ? 2.0 * (mirrorY ? cy[size_t(base)] : cx[size_t(base)]) : 0.0;
    const double d = mirrorY ? Turn : std::numbers::pi;
    for (int i = 0; i < sizeCount; ++i) {
        MirrorOpening(i, d);
        double& v = mirrorY ? cy[size_t(i)] : cx[size_t(i)];
        v = m - v;
    }
}

void CspArc::MirrorAcrossLinePerSize(const CGradedValueArray& x1, const CGradedValueArray& y1,
                                     const CGradedValueArray& x2, const CGradedValueArray& y2)
{
    const int count = Design().SizeCount;
    // The loop below indexes the tables directly, so they must first hold an entry for each size
    // of the design.
    if (sizeCount < count)
        AddSizes(count - sizeCount);
    for (int i = 0; i < count; ++i) {
        // The end points have to be taken before the centre is overwritten, since they are
        // computed from it.
        const Cpoint_type p0 = StartPoint(i), p1 = EndPoint(i);
        double mcx = 0, mcy = 0, m0x = 0, m0y = 0, m1x = 0, m1y = 0;
        MirrorPointOverLine(x1[i], y1[i], x2[i], y2[i], cx[size_t(i)], cy[size_t(i)], &mcx, &mcy);
        MirrorPointOverLine(x1[i], y1[i], x2[i], y2[i], p0.x, p0.y, &m0x, &m0y);
        MirrorPointOverLine(x1[i], y1[i], x2[i], y2[i], p1.x, p1.y, &m1x, &m1y);
        cx[size_t(i)] = mcx;
        cy[size_t(i)] = mcy;
        // The mirrored start point supplies the end angle and the mirrored end point the start
        // angle, because the reflection reverses the direction. atan2 gives angles from -pi to pi,
        // so the end may come out below the start until OrderAngles lifts it.
        end[size_t(i)] = std::atan2(m0y - mcy, m0x - mcx);
        start[size_t(i)] = std::atan2(m1y - mcy, m1x - mcx);
        OrderAngles(i);
    }
}

void CspArc::ApplyTransform(const RigidTransform& t)
{
    for (int i = 0; i < sizeCount; ++i) {
        t.Apply(cx[size_t(i)], cy[size_t(i)]);
        // The opening is mirrored before the angle is added. In the other order the mirror would
        // reverse the turn as well, since pi - (a + angle) subtracts it.
        if (t.mirror)
            MirrorOpening(i, std::numbers::pi);
        start[size_t(i)] += t.angle;
        end[size_t(i)] += t.angle;
        OrderAngles(i);
    }
}

// ---- sizes ------------------------------------------------------------------------------------------

void CspArc::Resize(int count, int from)
{
    // The old count is kept to mark where the new entries begin. Growing from 2 to 4 with from = 1
    // makes entries 2 and 3 copies of entry 1. When shrinking, the copy loop does not run and from
    // is not read. A count below 1 still leaves one entry.
    const int old = sizeCount;
    for (std::vector<double>* v : {&cx, &cy, &start, &end}) {
        v->resize(size_t(std::max(count, 1)));
        for (int i = old; i < count; ++i)
            (*v)[size_t(i)] = (*v)[size_t(from)];
    }
    sizeCount = std::max(count, 1);
}

void CspArc::AddSizes(int count)
{
    if (count < 1)
        return;
    Resize(sizeCount + count, sizeCount - 1);
}

void CspArc::InsertSizes(int at, int count)
{
    if (at < 0 || at >= sizeCount)
        return;
    count = std::max(count, 1);
    // New entries go in behind index at and copy the neighbour on the base size's side. With 4
    // sizes, base 2 and at = 1, they repeat entry 2; with base 0 they would repeat entry 1.
    const int source = Design().BaseSizeIndex < at + 1 ? at : std::min(at + 1, sizeCount - 1);
    for (std::vector<double>* v : {&cx, &cy, &start, &end}) {
        const double value = (*v)[size_t(source)];
        v->insert(v->begin() + at + 1, size_t(count), value);
    }
    sizeCount += count;
}

void CspArc::DeleteSize(int size)
{
    // The last remaining entry is never deleted, so ClampSize keeps a valid range.
    if (size < 0 || size >= sizeCount || sizeCount <= 1)
        return;
    for (std::vector<double>* v : {&cx, &cy, &start, &end})
        v->erase(v->begin() + size);
    --sizeCount;
}

void CspArc::CopySizeGrading(int target, int source)
{
    // Both sizes must be held. They are not clamped, since a clamped target would overwrite the
    // last size.
    if (target == source || target < 0 || source < 0 || target >= sizeCount || source >= sizeCount)
        return;
    OnCopySize(target, source);
    for (std::vector<double>* v : {&cx, &cy, &start, &end})
        (*v)[size_t(target)] = (*v)[size_t(source)];
}

void CspArc::ReorderSizes(const std::vector<int>& map)
{
    // Old size i goes to map[i].
    std::vector<double> ncx = cx, ncy = cy, ns = start, ne = end;
    // Writing into copies keeps a value from being overwritten before it has been moved. The map
    // {2, 0, 1} sends entry 0 to 2, 1 to 0 and 2 to 1. Targets out of range are skipped, and a
    // place that no entry is sent to keeps its old values.
    for (size_t i = 0; i < map.size() && i < size_t(sizeCount); ++i) {
        const int to = map[i];
        if (to < 0 || to >= sizeCount)
            continue;
        ncx[size_t(to)] = cx[i], ncy[size_t(to)] = cy[i], ns[size_t(to)] = start[i], ne[size_t(to)] = end[i];
    }
    cx = ncx, cy = ncy, start = ns, end = ne;
}

void CspArc::CopyGradingFrom(const Cspecial_list& source)
{
    const auto* other = dynamic_cast<const CspArc*>(&source);
    // A source of another kind has no centre or opening to offer, so one size is added that
    // repeats the last one held.
    if (!other) {
        AddSizes(1);
        return;
    }
    // The tables are brought to exactly sizeCount entries so that the appended ones start at that
    // index. The radius stays this arc's own.
    cx.resize(size_t(sizeCount)), cy.resize(size_t(sizeCount)), start.resize(size_t(sizeCount)),
        end.resize(size_t(sizeCount));
    cx.insert(cx.end(), other->cx.begin(), other->cx.begin() + other->sizeCount);
    cy.insert(cy.end(), other->cy.begin(), other->cy.begin() + other->sizeCount);
    start.insert(start.end(), other->start.begin(), other->start.begin() + other->sizeCount);
    end.insert(end.end(), other->end.begin(), other->end.begin() + other->sizeCount);
    sizeCount += other->sizeCount;
}

void CspArc::CopyGradingFrom(const Cspecial_list& source, int size, int)
{
    const auto* other = dynamic_cast<const CspArc*>(&source);
    if (!other) {
        AddSizes(1);
        return;
    }
    if (size < 0)
        return;
    // Sizes skipped over by the growth repeat the last one held. With 2 sizes and size = 4,
    // entries 2 and 3 copy entry 1, and entry 4 is then filled from the source.
    if (size >= sizeCount)
        Resize(size + 1, sizeCount - 1);
    for (int i = size < sizeCount ? size : 0; i <= size; ++i)
        if (i == size || i >= sizeCount) {
            // The values come from the source's first entry, whatever size is being filled. After
            // the growth above, size is always below sizeCount, so the loop runs for that one
            // entry only.
            cx[size_t(i)] = other->cx[0], cy[size_t(i)] = other->cy[0];
            start[size_t(i)] = other->start[0], end[size_t(i)] = other->end[0];
        }
}

void CspArc::PasteGrading(const CPointPosition& grading, int pasteX, int pasteY, int)
{
    const CDesignContext& design = Design();
    if (sizeCount < design.SizeCount)
        AddSizes(design.SizeCount - sizeCount);
    const int base = ClampSize(design.BaseSizeIndex);
    // Each size is placed relative to its neighbour nearer the base, so the loops below must run
    // outward from the base, whose own centre stays. With a base of 1 at x = 10, GetDX(2) = 3
    // gives 13 and GetDX(0) = -2 gives 8. The opening is passed along whatever the two flags say,
    // so every size ends up with the base's angles.
    auto step = [&](int i, int from) {
        if (pasteX)
            cx[size_t(i)] = cx[size_t(from)] + grading.GetDX(i);
        if (pasteY)
            cy[size_t(i)] = cy[size_t(from)] + grading.GetDY(i);
        start[size_t(i)] = start[size_t(from)];
        end[size_t(i)] = end[size_t(from)];
    };
    for (int i = base + 1; i < sizeCount; ++i)
        step(i, i - 1);
    for (int i = base - 1; i >= 0; --i)
        step(i, i + 1);
}

// ---- copies, outline, contour, records -------------------------------------------------------

int CspArc::IsEqual(const Cspecial_list* other, double dx, double dy) const
{
    return Cspecial_list::IsEqual(other, dx, dy) && dynamic_cast<const CspArc*>(other) != nullptr;
}

Cspecial_list* CspArc::Clone(int) const
{
    // The copy takes all sizes and has no predecessor in a list; whoever asked for it owns it.
    return new CspArc(cx.data(), cy.data(), radius, start.data(), end.data(), sizeCount, nullptr, GetCode(),
                      "", GetLayer(), GetName());
}

CContourPath* CspArc::CreateOutline(int size)
{
    const int s = ClampSize(size);
    // The mean lies on the drawn arc only because the end is not below the start. From 3pi/2 to
    // 5pi/2 it is 2 pi, on the right-hand side; with the end stored as pi/2 it would be pi, on the
    // opposite side.
    const double middle = (start[size_t(s)] + end[size_t(s)]) / 2.0;
    const Cpoint_type p0 = StartPoint(s), p1 = EndPoint(s);
    const double xs[] = {p0.x, cx[size_t(s)] + radius * std::cos(middle), p1.x};
    const double ys[] = {p0.y, cy[size_t(s)] + radius * std::sin(middle), p1.y};
    const int curves[] = {0, 1, 0};
    return CContourPath::FromWorld(xs, ys, 0, curves).release();
}

CspContour* CspArc::ToContour() const
{
    // An arc with a radius below the design tolerance has no usable outline, so callers must
    // expect null, also from ConvertToContour.
    if (sizeCount < 1 || std::fabs(radius) < Design().Tolerance)
        return nullptr;
    // This vector owns the positions while the other holds plain pointers to them, so it must live
    // until the contour has been constructed.
    std::vector<std::unique_ptr<CPointPosition>> owned;
    std::vector<const CPointPosition*> positions;
    for (int j = 0; j < 6; ++j) {
        auto p = std::make_unique<CPointPosition>();
        p->SetSizeCount(sizeCount);
        // This local hides the table of end angles, which is why the table is reached through
        // this-> below.
        const bool end = j == 0 || j == 5;
        p->SetGradePoint(end ? 1 : 0);
        p->SetCurve(end ? 0 : 1);
        CGradedValueArray xs, ys;
        for (int i = 0; i < sizeCount; ++i) {
            // Six points divide the opening into five equal steps, worked out separately for each
            // size. An opening from 0 to pi/2 gives steps of pi/10. The first and last points are
            // grade points and the four between them are curve points.
            const double step = (this->end[size_t(i)] - start[size_t(i)]) / 5.0;
            const double a = start[size_t(i)] + j * step;
            xs[i] = cx[size_t(i)] + radius * std::cos(a);
            ys[i] = cy[size_t(i)] + radius * std::sin(a);
        }
        p->SetArray(xs, true, true, true);
        p->SetArray(ys, false, true, true);
        positions.push_back(p.get());
        owned.push_back(std::move(p));
    }
    auto* contour = new CspContour(positions, false, nullptr, 1, -1, "");
    contour->SetAttributeCode(GetCode());
    contour->SetLayer(GetLayer());
    return contour;
}

Cspecial_list* CspArc::ConvertToContour() const { return ToContour(); }

CPathPieceNode* CspArc::GetPathPieces(int size) const
{
    const int s = ClampSize(size);
    double lo = start[size_t(s)], hi = end[size_t(s)];
    CPathPieceNode* list = nullptr;
    auto add = [&](double a0, double a1) {
        list = PushPathPiece(list, new CPathPiece(CPathPiece::MakeArc(0, cx[size_t(s)], cy[size_t(s)], radius,
                                                                      std::min(a0, a1), std::max(a0, a1))));
    };
    // Quarter turns within the opening; the opening may reach past 2 pi.
    const double quarter = std::numbers::pi / 2.0;
    // At most one turn: five quarter marks (a damaged opening cannot run on).
    int marks = 0;
    // The first mark is the first quarter strictly above the start, so a start lying on a quarter
    // makes no empty piece. From pi/4 to 5pi/4 the marks are pi/2 and pi, giving three pieces.
    // Angles that are not finite skip the splitting and give a single piece.
    if (std::isfinite(lo) && std::isfinite(hi))
        for (double q = (std::floor(lo / quarter) + 1.0) * quarter; q < hi && marks < 5;
             q += quarter, ++marks) {
            add(lo, q);
            lo = q;
        }
    add(lo, hi);
    return list;
}

CSpecialData& CspArc::GetSpecialData(CSpecialData& data, int size) const
{
    const int s = ClampSize(size);
    CSpecialData fresh;
    fresh.kind = SpecialDataArc;
    fresh.code = GetCode();
    fresh.x = cx[size_t(s)];
    fresh.y = cy[size_t(s)];
    fresh.value3 = start[size_t(s)];
    fresh.value4 = end[size_t(s)];
    fresh.value5 = radius;
    fresh.layer = GetLayer();
    fresh.name = GetName();
    data.CopyFrom(fresh);
    return data;
}

void CspArc::Save(FILE* file, int size, int, int)
{
    const int s = ClampSize(size);
    WriteDesignByte(ElementTagKind, file);
    WriteDesignInt(SpecialDataArc, file);
    WriteDesignByte(ElementTagFirstPoint, file);
    WriteDesignReal(cx[size_t(s)], file);
    WriteDesignReal(cy[size_t(s)], file);
    WriteDesignByte(ElementTagSecondPoint, file);
    // The second point's place carries the two angles, not a position. They are written as stored,
    // so an end beyond 2 pi stays as it is.
    WriteDesignReal(start[size_t(s)], file);
    WriteDesignReal(end[size_t(s)], file);
    WriteDesignByte(ElementTagValue, file);
    WriteDesignReal(radius, file);
    WriteDesignByte(ElementTagMovieName, file);
    WriteDesignString(GetMovieName(), file);
    // The name is optional: an empty name or the old point format leaves out its tag as well as
    // its text.
    if (!DesignStreamState().OldPointFormat && !GetName().empty()) {
        WriteDesignByte(ElementTagName, file);
        WriteDesignString(GetName(), file);
    }
}
