// Cutting a piece into strips: outlines, crossings of the cut lines, and the tracing of
// the regions between them.

#include "patrona/geomops/CutStrips.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "patrona/internals/InternalContour.h"
#include "patrona/notches/SeamValues.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PathIntersection.h"

// One place where a cut line meets an outline. The point is borrowed from that outline, which
// keeps owning it, and its address is how TraceRegion recognises a crossing while walking the
// border.
struct CStripCutter::Crossing {
    double x = 0.0;
    double y = 0.0;
    int outline = 0;
    CContourPoint* point = nullptr;
};

// One cut line at constant x. The pairing of its crossings means something only once FindCrossings
// has sorted them by y and FilterCrossings has dropped the touches, since one surplus entry shifts
// every later pair.
struct CStripCutter::Line {
    double x = 0.0;
    std::vector<Crossing> crossings;
    // The partner across the material: crossings 2k and 2k + 1 (none for an odd last).
    int Partner(int i) const
    {
        // Flipping the lowest bit pairs 0 with 1 and 2 with 3. With five crossings, index 4 asks
        // for 5, which is out of range, and gets -1.
        const int p = i ^ 1;
        return p < static_cast<int>(crossings.size()) ? p : -1;
    }
};

namespace {

double Tol() { return Design().Tolerance; }

// The contour as a polygon outside any design: curved stretches longer than the spacing
// subdivided along the base-size path, every point a non-grade point with its base
// position only.
std::unique_ptr<Celement> SubdividedOutline(Ccont& contour, double spacing)
{
    auto outline = std::make_unique<Celement>();
    const int n = contour.GetPointCount();
    CContourPath* path = contour.GetSizePath(Design().BaseSizeIndex);
    for (int i = 0; i < n; ++i) {
        const CContourPoint* p = contour.GetPointAt(i);
        // The segment looked at ends at point i, so i = 0 handles the closing segment from the
        // last point. Its subdivision points therefore come first in the new outline, ahead of the
        // copy of point 0.
        const int prev = (i + n - 1) % n;
        const CContourPoint* q = contour.GetPointAt(prev);
        const double distance = std::hypot(p->GetX() - q->GetX(), p->GetY() - q->GetY());
        if (path && (p->IsCurvePoint() || q->IsCurvePoint()) && distance > spacing) {
            // The number of parts comes from the chord, but the places come from the length along
            // the curve. A chord of 25 at spacing 10 gives floor(2.5) + 1 = 3 parts, so two points
            // go in, at one and two thirds of the curve's length.
            const int parts = static_cast<int>(std::floor(distance / spacing)) + 1;
            const double length = path->LengthBetween(prev, i);
            for (int j = 1; j < parts; ++j) {
                const Cpoint_type at = path->PointAtDistance(prev, j * length / parts);
                outline->AppendNewPoint(at.x, at.y)->SetCurve(1);
            }
        }
        outline->AppendNewPoint(p->GetX(), p->GetY())->SetCurve(p->IsCurvePoint());
    }
    for (int i = 0; i < outline->GetPointCount(); ++i)
        outline->GetPointAt(i)->SetGradePoint(0);
    return outline;
}

bool PathsCross(CContourPath& a, CContourPath& b)
{
    // Only the existence of an intersection matters here; the chain belongs to the caller and has
    // to be deleted before returning.
    CPathIntersection* chain = a.Intersect(b);
    if (!chain)
        return false;
    chain->DeleteChain();
    return true;
}

// Even-odd test of a place against an outline's polygon (its curves are subdivided).
bool InsidePolygon(const Ccont& outline, double x, double y)
{
    bool inside = false;
    const int n = outline.GetPointCount();
    for (int i = 0, j = n - 1; i < n; j = i++) {
        const CContourPoint* a = outline.GetPointAt(i);
        const CContourPoint* b = outline.GetPointAt(j);
        // Counts the edges met towards larger x. Comparing both ends with the same strict test
        // counts a vertex at height y once and leaves out horizontal edges, so the division never
        // sees equal y values. In a square from 0 to 10, the place (5, 5) meets only the edge at x
        // = 10 and is inside.
        if ((a->GetY() > y) != (b->GetY() > y) &&
            x < (b->GetX() - a->GetX()) * (y - a->GetY()) / (b->GetY() - a->GetY()) + a->GetX())
            inside = !inside;
    }
    return inside;
}

// A fresh strip point of the outline point: base position and curve flag.
struct StripPoint {
    double x = 0.0;
    double y = 0.0;
    int curve = 0;
    double seam = 0.0;
    bool cutCorner = false;
};

// Builds a piece from traced points, in their order or backwards. Curve flag and corner belong to
// the point itself, while the seam width belongs to the segment that starts there and must change
// its point when the order turns.
std::unique_ptr<Celement> MakeStrip(const std::vector<StripPoint>& points, bool reversed)
{
    auto strip = std::make_unique<Celement>();
    const int n = static_cast<int>(points.size());
    for (int j = 0; j < n; ++j) {
        // Reversed, the segment that starts at a point is the one that ended there.
        const StripPoint& p = points[static_cast<size_t>(reversed ? n - 1 - j : j)];
        // With n = 4 reversed, j = 0 takes point 3 with the width of segment 2 ((8 - 2 - 0) % 4),
        // the one that ran from 2 to 3 and now leaves 3. The last, j = 3, takes point 0 with the
        // width of closing segment 3.
        const StripPoint& segment = points[static_cast<size_t>(reversed ? (2 * n - 2 - j) % n : j)];
        CContourPoint* c = strip->AppendNewPoint(p.x, p.y);
        c->SetGradePoint(0);
        c->SetCurve(p.curve);
        c->SetSeamWidth(segment.seam);
        if (p.cutCorner)
            c->SetCornerCode(SeamCornerCommon);
    }
    return strip;
}

}  // namespace

// The piece is needed only during construction: the outlines are copies, so later cutting inserts
// its points into them and not into the piece.
CStripCutter::CStripCutter(Celement& piece, double spacingValue, double seamAfterCutting)
    : spacing(spacingValue), seam(seamAfterCutting)
{
    BuildOutlines(piece);
}

// Defined here because the header only forward-declares Celement, and destroying the owned
// outlines needs the complete type.
CStripCutter::~CStripCutter() = default;

void CStripCutter::BuildOutlines(Celement& piece)
{
    // The piece's own outline must go in first: index 0 means the outline and higher indices mean
    // holes in the filter, the material test and the hole count.
    outlines.push_back(SubdividedOutline(piece, spacing));
    std::vector<std::unique_ptr<CContourPath>> paths;
    const int base = Design().BaseSizeIndex;
    auto pathOf = [base](Celement& outline) {
        return std::make_unique<CContourPath>(&outline, outline.GetFirstPoint(), outline.GetFirstPoint(),
                                              base);
    };
    paths.push_back(pathOf(*outlines[0]));
    for (CspContour* contour : InternalContoursOf(piece)) {
        if (!contour->IsClosed() || contour->GetPointCount() < 3)
            continue;
        auto hole = SubdividedOutline(contour->Contour(), spacing);
        auto holePath = pathOf(*hole);
        bool crosses = false;
        // A contour is tested against the outline and the holes accepted so far. One that was
        // rejected is not in the list, so a later contour crossing only that one still becomes a
        // hole.
        for (auto& earlier : paths)
            crosses = crosses || PathsCross(*holePath, *earlier);
        if (crosses) {
            ++crossingContours;
            continue;
        }
        // The holes get one common direction, on which the sign test of the turn in
        // FilterCrossings depends. The path kept for later tests is built after this call, not
        // taken from holePath, because the point order may have changed.
        hole->EnsureClockwise(0);
        paths.push_back(pathOf(*hole));
        outlines.push_back(std::move(hole));
    }
}

// Works in a fixed order: intersect each outline, insert the crossings as points, sort them by y
// over all outlines, then filter. Returns false when nothing is left after the filter, and Cut
// then treats the line as not there.
bool CStripCutter::FindCrossings(Line& line)
{
    double y0 = std::numeric_limits<double>::max(), y1 = -y0;
    for (int i = 0; i < outlines[0]->GetPointCount(); ++i) {
        y0 = std::min(y0, outlines[0]->GetPointAt(i)->GetY());
        y1 = std::max(y1, outlines[0]->GetPointAt(i)->GetY());
    }
    // Makes the cut reach past the outline at both ends, even when the outline has no height. For
    // y from 0 to 10 the margin is 6, so the cut runs from -6 to 16.
    const double half = (y1 - y0) / 2.0 + 1.0;
    const double xs[2] = {line.x, line.x};
    const double ys[2] = {y0 - half, y1 + half};
    auto cut = CContourPath::FromWorld(xs, ys, 0);
    const int base = Design().BaseSizeIndex;
    for (int o = 0; o < GetOutlineCount(); ++o) {
        Celement& outline = *outlines[static_cast<size_t>(o)];
        // Built anew for each line, since the lines before it have inserted points into the
        // outline.
        CContourPath path(&outline, outline.GetFirstPoint(), outline.GetFirstPoint(), base);
        CPathIntersection* chain = cut->Intersect(path);
        std::vector<std::pair<double, int>> found;  // y, segment
        for (CPathIntersection* c = chain; c; c = c->Next()) {
            // A line through a vertex can be reported by both segments that meet there. Places
            // within the tolerance of each other count as one, or the pairing by even and odd
            // index would slip.
            bool repeated = false;
            for (const auto& f : found)
                repeated = repeated || std::fabs(f.first - c->GetY()) <= Tol();
            if (!repeated)
                found.emplace_back(c->GetY(),
                                   CContourPath::Wrap(c->GetSegmentIndex(), outline.GetPointCount()));
        }
        if (chain)
            chain->DeleteChain();
        // Each crossing becomes a corner point of the outline exactly on the line; a
        // curved neighbour gets a point half way so that the curve keeps its shape.
        std::vector<std::pair<Cpoint_type, Cpoint_type>> halves;
        // The half-way places are worked out for all crossings before the first insertion, because
        // the segment indices and the path describe the outline as it was until then.
        for (const auto& [y, segment] : found) {
            const CContourPoint* a = outline.GetPointAt(segment);
            const CContourPoint* b = outline.GetNextPoint(a);
            const Cpoint_type h1 =
                path.ProjectOnSegment(segment, (a->GetX() + line.x) / 2, (a->GetY() + y) / 2);
            const Cpoint_type h2 =
                path.ProjectOnSegment(segment, (b->GetX() + line.x) / 2, (b->GetY() + y) / 2);
            halves.emplace_back(h1, h2);
        }
        for (size_t k = 0; k < found.size(); ++k) {
            const double y = found[k].first;
            double distance = 0.0;
            // The stored segment index may be stale after an earlier insertion in this loop, so
            // the segment is looked up again by place.
            CContourPoint* after = outline.NearestContourPoint(line.x, y, distance, nullptr, 0);
            if (!after)
                continue;
            CContourPoint* next = outline.GetNextPoint(after);
            CContourPoint* point = nullptr;
            // An existing vertex within the tolerance is reused at either end of the segment,
            // which avoids an edge of almost no length beside the cut.
            if (std::hypot(after->GetX() - line.x, after->GetY() - y) <= Tol())
                point = after;
            else if (std::hypot(next->GetX() - line.x, next->GetY() - y) <= Tol())
                point = next;
            else
                point = InsertPiecePoint(outline, after, line.x, y);
            if (!point)
                continue;
            // A reused vertex is moved onto the line, by no more than the tolerance. It becomes a
            // corner so that the straight cut edge does not bend into the curve.
            point->SetX(line.x);
            point->SetCurve(0);
            if (point != after && point != next && (after->IsCurvePoint() || next->IsCurvePoint())) {
                // The order along the outline becomes after, first half point, crossing, second
                // half point. Both halves start as copies of the crossing point and are then moved
                // to the places projected onto the old curve.
                outline.InsertPointCopyAfter(*point, after, 1)->SetCurve(1);
                CContourPoint* h1 = outline.GetNextPoint(after);
                h1->SetX(halves[k].first.x);
                h1->SetY(halves[k].first.y);
                CContourPoint* h2 = outline.InsertPointCopyAfter(*point, point, 1);
                h2->SetCurve(1);
                h2->SetX(halves[k].second.x);
                h2->SetY(halves[k].second.y);
            }
            outline.InvalidatePaths();
            line.crossings.push_back(Crossing{line.x, y, o, point});
        }
    }
    // Outline and holes are mixed here, so that walking up the line alternates between entering
    // and leaving material.
    std::stable_sort(line.crossings.begin(), line.crossings.end(),
                     [](const Crossing& a, const Crossing& b) { return a.y < b.y; });
    FilterCrossings(line);
    // The flags add up over all lines of the cut. Only crossings that survived the filter count,
    // so a hole merely touched stays uncut.
    cutThrough.resize(outlines.size(), false);
    for (const Crossing& c : line.crossings)
        cutThrough[static_cast<size_t>(c.outline)] = true;
    return !line.crossings.empty();
}

void CStripCutter::FilterCrossings(Line& line) const
{
    // Two or fewer crossings are kept without any test.
    if (line.crossings.size() <= 2)
        return;
    const double t = Tol();
    std::vector<Crossing> kept;
    for (const Crossing& c : line.crossings) {
        const Ccont& outline = *outlines[static_cast<size_t>(c.outline)];
        // The nearest outline points in either direction at least 3 tolerances away.
        auto neighbour = [&](int dir) {
            const CContourPoint* p = c.point;
            // Points close to the crossing, such as freshly inserted ones, say little about the
            // side the outline comes from, so they are passed over. The search goes round the
            // outline once at most.
            for (int k = 0; k < outline.GetPointCount(); ++k) {
                p = dir > 0 ? outline.GetNextPoint(p) : outline.GetPrevPoint(p);
                if (std::hypot(p->GetX() - c.x, p->GetY() - c.y) >= 3.0 * t)
                    return p;
            }
            // With no point far enough away the crossing stands for its own neighbour. It lies on
            // the line, so the case ends in the turn test below.
            return static_cast<const CContourPoint*>(c.point);
        };
        const CContourPoint* prev = neighbour(-1);
        const CContourPoint* next = neighbour(1);
        const double a = prev->GetX(), b = next->GetX();
        // Neighbours on opposite sides of the line, each by more than the tolerance, make a true
        // crossing.
        if ((c.x - a > t && b - c.x > t) || (a - c.x > t && c.x - b > t)) {
            kept.push_back(c);
        } else if ((a - c.x > t && b - c.x > t) || (c.x - a > t && c.x - b > t)) {
            continue;  // the outline only touches the line
        } else {
            // At least one neighbour lies on the line, so an edge runs along the cut and the
            // direction of the turn decides whether this end counts. Coming from (0, 0) through
            // (10, 0) to (10, 10) gives 10 x 10 - 0 = 100: kept on the outline, dropped on a hole.
            // A turn of zero is dropped on both.
            const double turn =
                (next->GetY() - c.y) * (c.x - prev->GetX()) - (c.y - prev->GetY()) * (next->GetX() - c.x);
            if ((c.outline == 0 && turn > 0) || (c.outline != 0 && turn < 0))
                kept.push_back(c);
        }
    }
    line.crossings = std::move(kept);
}

int CStripCutter::GetUncutHoleCount() const
{
    // Before any line has been tried the flags are empty and every hole counts as uncut.
    int count = 0;
    for (size_t o = 1; o < outlines.size(); ++o)
        if (o >= cutThrough.size() || !cutThrough[o])
            ++count;
    return count;
}

std::vector<std::unique_ptr<Celement>> CStripCutter::Cut(double x0, double maxX)
{
    std::vector<std::unique_ptr<Celement>> strips;
    // A spacing of zero or less would never bring x up to maxX.
    if (spacing <= 0.0)
        return strips;
    std::unique_ptr<Line> previous;
    // Lines at 10, 20 and 30 (x0 = 10, spacing 10, maxX = 35) give four regions: before 10, two
    // between, and after 30. A line without crossings leaves previous alone, so the next region
    // reaches back to the last line that did cross.
    for (double x = x0; x < maxX; x += spacing) {
        auto line = std::make_unique<Line>();
        line->x = x;
        if (!FindCrossings(*line))
            continue;
        // Runs after FindCrossings has put the new line's points into the outlines, because the
        // walk recognises the line by those points.
        TraceRegion(previous.get(), line.get(), strips);
        previous = std::move(line);
    }
    // The region after the last line. If no line met the piece there is no previous one and the
    // result stays empty.
    if (previous)
        TraceRegion(previous.get(), nullptr, strips);
    return strips;
}

// Traces the closed borders of the region between two lines; a null line leaves that side open. A
// walk goes along the cut to the crossing's partner, follows that outline into the region up to
// the next crossing, and repeats this until it is back where it started. One region can give
// several strips.
void CStripCutter::TraceRegion(Line* before, Line* after, std::vector<std::unique_ptr<Celement>>& strips)
{
    // Crossings of the two bounding lines by their outline point.
    struct Ref {
        Line* line;
        int index;
    };
    std::unordered_map<const CContourPoint*, Ref> byPoint;
    std::vector<Ref> order;
    for (Line* l : {before, after}) {
        if (!l)
            continue;
        for (int i = 0; i < static_cast<int>(l->crossings.size()); ++i) {
            byPoint.emplace(l->crossings[static_cast<size_t>(i)].point, Ref{l, i});
            order.push_back(Ref{l, i});
        }
    }
    // A crossing is identified by its address. This holds because the crossing lists do not change
    // while a region is traced.
    auto key = [](const Ref& r) { return &r.line->crossings[static_cast<size_t>(r.index)]; };
    std::unordered_map<const Crossing*, bool> used;
    // Whether a place holds material: inside the outline and outside every hole.
    auto material = [&](double x, double y) {
        if (!InsidePolygon(*outlines[0], x, y))
            return false;
        for (size_t o = 1; o < outlines.size(); ++o)
            if (InsidePolygon(*outlines[o], x, y))
                return false;
        return true;
    };
    // From a crossing point of a bounding line, the direction that leads along the
    // region's border: a step off the line into the region, or else a step along an edge
    // lying on the line with the region's material beside it (a hole's or the outline's
    // edge on a cut line borders the strip on one side of the line only).
    auto inward = [&](const Ccont& outline, const CContourPoint* from, double lineX) {
        // Into the region: to larger x from the line before it, to smaller from the one after.
        const double into = before && lineX == before->x ? 1.0 : -1.0;
        int along = 0;
        for (int dir : {1, -1}) {
            const CContourPoint* p = dir > 0 ? outline.GetNextPoint(from) : outline.GetPrevPoint(from);
            if (!p || p == from)
                continue;
            if (std::fabs(p->GetX() - lineX) > Tol()) {
                // A step off the line into the region wins at once, even over an edge found
                // earlier along the line. A step to the far side is ignored.
                if ((p->GetX() - lineX) * into > 0.0)
                    return dir;
                continue;
            }
            // The probe beside the middle of the edge stays close to the line, so that it does not
            // land beyond a narrow strip. With a tolerance of 0.01 and a spacing of 40 it lies
            // 0.03 away.
            const double beside = std::min(spacing / 4.0, 3.0 * Tol());
            if (!along && material(lineX + into * beside, (p->GetY() + from->GetY()) / 2.0))
                along = dir;
        }
        return along;
    };
    // A bound for both walking loops, so that a border that never returns to a crossing still
    // ends. Outlines of 10 and 6 points give 4 + 20 + 12 = 36.
    size_t limit = 4;
    for (const auto& o : outlines)
        limit += 2 * static_cast<size_t>(o->GetPointCount());
    for (const Ref& start : order) {
        if (used[key(start)])
            continue;
        std::vector<StripPoint> points;
        Ref c = start;
        bool closed = false;
        while (points.size() < limit) {
            const Crossing& cross = *key(c);
            // Marked even if the walk fails later, so the same broken border is not tried again
            // from this crossing.
            used[&cross] = true;
            // The segment leaving this point is the cut edge, so it carries the seam width. The
            // partner gets 0, since an edge of the old outline follows it.
            points.push_back(StripPoint{cross.point->GetX(), cross.point->GetY(), 0, seam, true});
            const Crossing* walkFrom = &cross;
            const int partner = c.line->Partner(c.index);
            if (partner >= 0) {
                const Crossing& p = c.line->crossings[static_cast<size_t>(partner)];
                used[&p] = true;
                points.push_back(StripPoint{p.point->GetX(), p.point->GetY(), 0, 0.0, true});
                walkFrom = &p;
            }
            const Ccont& outline = *outlines[static_cast<size_t>(walkFrom->outline)];
            const int dir = inward(outline, walkFrom->point, walkFrom->x);
            if (dir == 0)
                break;
            const CContourPoint* q = walkFrom->point;
            for (size_t k = 0; k < limit; ++k) {
                q = dir > 0 ? outline.GetNextPoint(q) : outline.GetPrevPoint(q);
                // Tested after the step, otherwise the walk would stop at the crossing it has just
                // left.
                if (byPoint.count(q))
                    break;
                points.push_back(StripPoint{q->GetX(), q->GetY(), q->IsCurvePoint(), 0.0, false});
            }
            const auto hit = byPoint.find(q);
            if (hit == byPoint.end())
                break;
            // The start has to be tested before the used flags, because it is marked as used
            // itself. Reaching another used crossing means the walk has run into a border already
            // traced.
            if (key(hit->second) == key(start)) {
                closed = true;
                break;
            }
            if (used[key(hit->second)])
                break;
            c = hit->second;
        }
        // A walk that does not come back round is no strip: nothing half-made is kept.
        if (!closed || points.size() < 3)
            continue;
        // The direction is known only once the piece exists, so a strip that runs the other way is
        // built a second time from the reversed points.
        auto strip = MakeStrip(points, false);
        if (!strip->IsClockwise())
            strip = MakeStrip(points, true);
        strips.push_back(std::move(strip));
    }
}
