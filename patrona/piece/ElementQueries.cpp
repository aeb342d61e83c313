// Geometric questions the tools, commands and reports ask a piece: the point near a
// position, where a line meets the contour, the point a distance along it, lengths,
// areas and the contour point nearest a position.

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "patrona/internals/InternalContour.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DeviceMapping.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PathIntersection.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PlaneGeometry.h"
#include "platform/StateReset.h"

// One record shared by the whole program and created at the first call. Each PickAt overwrites it,
// so its pointers describe the latest pick and have to be read before the next one.
CPickResults& PickResults()
{
    static CPickResults state;
    return state;
}

namespace {

// Start value for the searches below: larger than any distance expected on the board, so the first
// candidate beats it.
constexpr double NoDistance = 1e10;

// Sizes of a search mode: the base size first, then upward.
std::vector<int> SearchSizes(int mode)
{
    // The remainder of mode by 4 chooses the sizes: 2 gives the base size alone, 0 the enabled
    // sizes, 1 and 3 every size. With five sizes and base 2 the order is 2, 0, 1, 3, 4. As the
    // searches replace a candidate only by a strictly nearer one, equal distances go to the base
    // size.
    const CDesignContext& d = Design();
    std::vector<int> sizes{d.BaseSizeIndex};
    const int m = mode % 4;
    if (m == 2)
        return sizes;
    for (int s = 0; s < d.SizeCount; ++s)
        if (s != d.BaseSizeIndex)
            sizes.push_back(s);
    if (m == 0) {
        // A disabled base size is dropped as well, so the list can be empty, and a search over it
        // finds nothing.
        std::vector<int> enabled;
        for (int s : sizes)
            if (d.SizeTable[s].IsEnabled())
                enabled.push_back(s);
        return enabled;
    }
    return sizes;
}

std::vector<Ccont*> InternalContoursOf(Celement& piece) { return InternalContourContainers(piece); }

// The point of `contour` nearest (x, y) within r over the sizes; updates the best one.
// `skip` leaves out the point at an index.
template <class Skip>
bool SearchContour(const Ccont& contour, double x, double y, double r, const std::vector<int>& sizes,
                   Skip skip, CContourPoint*& best, int& bestSize, Cpoint_type& bestPosition,
                   double& bestDistance)
{
    // Tells whether this contour improved the result, not whether it has a point in reach. The
    // best distance is carried from one contour to the next, so a later contour wins only by being
    // strictly nearer.
    bool found = false;
    for (int i = 0; i < contour.GetPointCount(); ++i) {
        CContourPoint* p = contour.GetPointAt(i);
        if (skip(i))
            continue;
        for (int s : sizes) {
            double px = 0, py = 0;
            p->GetXYAtSize(s, &px, &py);
            const double d = std::hypot(px - x, py - y);
            // Both comparisons are strict: a point exactly at the radius is out, and a radius of 0
            // finds nothing at all.
            if (d < r && d < bestDistance) {
                best = p;
                bestSize = s;
                bestPosition = Cpoint_type(px, py);
                bestDistance = d;
                found = true;
            }
        }
    }
    return found;
}

}  // namespace

double DefaultPickRadius()
{
    // The margin comes from the hook, with 5 when there is none, and values outside 1 to 100 also
    // fall back to 5.
    int p = CallHook(ModelHooks().PickMarginPixels, 5);
    if (p < 1 || p > 100)
        p = 5;
    const CDeviceMapping& view = BoardMapping();
    // The radius is the diagonal of a square of p by p pixels in world units: at one unit per
    // pixel, 5 gives about 7.07. Subtracting the mapping of 0 removes the scroll position, so that
    // just the scale remains.
    return std::hypot(view.DeviceToWorldX(p) - view.DeviceToWorldX(0),
                      view.DeviceToWorldY(p) - view.DeviceToWorldY(0));
}

// ---- point searches ---------------------------------------------------------------------

CContourPoint* Celement::FindPointNear(double x, double y, int& size, Cpoint_type* position, double& distance,
                                       int mode, double radius, int noBoundsTest, int internal,
                                       Ccont** internalContour, int visibleOnly)
{
    const CDesignContext& d = Design();
    // A negative radius asks for the default one; 0 is taken literally.
    const double r = radius < 0 ? DefaultPickRadius() : radius;
    distance = NoDistance;
    if (internalContour)
        *internalContour = nullptr;
    bool skipBounds = noBoundsTest != 0;
    // Mode 1 also searches disabled sizes, so a single disabled size is enough to drop the bounds
    // test.
    if (mode % 4 == 1)
        for (int s = 0; s < d.SizeCount && !skipBounds; ++s)
            skipBounds = !d.SizeTable[s].IsEnabled();
    if (!skipBounds) {
        double x0, y0, x1, y1;
        GetWorldBounds(x0, y0, x1, y1);
        // The box is widened by the radius, so a position just outside can still catch a point on
        // the edge. This return also covers the internal contours; distance is then still
        // NoDistance and size is unchanged.
        if (x < x0 - r || x > x1 + r || y < y0 - r || y > y1 + r)
            return nullptr;
    }
    const std::vector<int> sizes = SearchSizes(mode);
    // Modes 4 to 7 choose sizes like 0 to 3 but leave out what is selected, for instance to find a
    // target for the points being dragged.
    const bool skipSelected = mode / 4 == 1;
    CContourPoint* best = nullptr;
    int bestSize = size;
    Cpoint_type bestPosition;
    const auto selectedPoint = [&](int i) { return skipSelected && GetPointAt(i)->IsSelected(); };
    SearchContour(*this, x, y, r, sizes, selectedPoint, best, bestSize, bestPosition, distance);
    if (internal) {
        // An internal contour's selection is its own (a point number or a range), not its
        // points' flags; a wholly selected contour is left out when selected ones are.
        for (CspContour* c : ::InternalContoursOf(static_cast<const Celement&>(*this))) {
            if ((visibleOnly && !c->IsVisible()) || (skipSelected && c->GetSelection() == -2))
                continue;
            // The loop index counts from 0, while the contour's selection numbers its points from
            // 1.
            const auto selected = [&](int i) { return skipSelected && c->IsPointSelected(i + 1); };
            // The best values are shared with the outline search above, so internalContour is set
            // only when an internal point is strictly nearer than the outline's best, and it names
            // the contour of the last improvement.
            if (SearchContour(c->Contour(), x, y, r, sizes, selected, best, bestSize, bestPosition,
                              distance) &&
                internalContour)
                *internalContour = &c->Contour();
        }
    }
    // Without a hit, size and position keep what the caller passed in.
    if (best) {
        size = bestSize;
        if (position)
            *position = bestPosition;
    }
    return best;
}

CContourPoint* Celement::FindPointNearDevice(int x, int y, int& size, double& distance)
{
    const CDeviceMapping& view = BoardMapping();
    // Searches the outline in the enabled sizes with the default radius; internal contours are not
    // included.
    return FindPointNear(view.DeviceToWorldX(x), view.DeviceToWorldY(y), size, nullptr, distance, 0, -1, 0, 0,
                         nullptr, 0);
}

CContourPoint* Celement::FindPointNearWithin(double x, double y, int& size, double& distance, double radius,
                                             int noBoundsTest)
{
    return FindPointNear(x, y, size, nullptr, distance, 0, radius, noBoundsTest, 0, nullptr, 0);
}

CContourPoint* FindPointNearAnyPiece(double x, double y, int& size, Celement** piece, int skipTemplate,
                                     int internal, Ccont** internalContour, int visibleOnly)
{
    CPieceArray* pieces = Design().PieceArray.get();
    CContourPoint* best = nullptr;
    double bestDistance = NoDistance;
    if (piece)
        *piece = nullptr;
    if (internalContour)
        *internalContour = nullptr;
    for (int i = 0; pieces && i < pieces->GetSize(); ++i) {
        Celement* e = pieces->GetAt(i);
        if (!e || !e->IsOnBoard() || (skipTemplate && e->IsTemplate()))
            continue;
        // Each piece gets its own size, distance and contour, and they are copied out only when
        // the piece wins. Passing the caller's variables straight in would let a farther piece
        // overwrite the result of a nearer one.
        int s = 0;
        double d = NoDistance;
        Ccont* contour = nullptr;
        CContourPoint* p = e->FindPointNear(x, y, s, nullptr, d, 0, -1, 0, internal, &contour, visibleOnly);
        // On equal distances the earlier piece in the array stays.
        if (p && d < bestDistance) {
            best = p;
            bestDistance = d;
            size = s;
            if (piece)
                *piece = e;
            if (internalContour)
                *internalContour = contour;
        }
    }
    return best;
}

// ---- line intersection ------------------------------------------------------------------

CContourPoint* Celement::FindLineIntersection(double x1, double y1, double x2, double y2, double& outX,
                                              double& outY, int size, CContourPoint* from, CContourPoint* to,
                                              int ray, int last, const double* refX, const double* refY,
                                              int refIndex)
{
    // Without an end point the whole contour is searched, even if a start point was given.
    if (!to)
        from = to = GetFirstPoint();
    if (!from)
        return nullptr;
    const int n = GetPointCount();
    // The whole contour can use the path kept for the size. A stretch needs a path of its own,
    // whose segment indices count from the point from; the unique_ptr holds it until the function
    // returns.
    const bool whole = from == GetFirstPoint() && to == GetFirstPoint();
    std::unique_ptr<CContourPath> temporary;
    CContourPath* path = nullptr;
    if (whole) {
        path = GetSizePath(size);
    } else {
        temporary = std::make_unique<CContourPath>(this, from, to, size);
        path = temporary.get();
    }
    if (!path)
        return nullptr;
    // The count includes both ends, so equal end points give 1, which here stands for a full turn
    // and is replaced by n. Hits with a segment index outside 0 to stretch - 1 are ignored in the
    // two modes without a reference.
    int stretch = CountPointsBetween(from, to, 0);
    if (stretch == 1)
        stretch = n;
    CPathIntersection* chain = path->IntersectLine(x1, y1, x2, y2);
    const double tolerance = Design().Tolerance;
    const CPathIntersection* chosen = nullptr;
    // With a reference position the nearest hit to it wins; with a reference index, the hit whose
    // segment is fewest steps away. These outrank ray and last.
    if (refX && refY) {
        double best = 0.0;
        for (const CPathIntersection* c = chain; c; c = c->Next()) {
            double d;
            if (refIndex == -1) {
                d = std::hypot(c->GetX() - *refX, c->GetY() - *refY);
            } else {
                const int k = std::abs(c->GetSegmentIndex() - refIndex);
                // Steps are counted round the closed contour: of ten segments, 9 is 8 steps from 1
                // one way but 2 the other, so 2 counts.
                d = std::min(k, n - k);
            }
            if (!chosen || d < best) {
                chosen = c;
                best = d;
            }
        }
    } else if (ray) {
        double best = 0.0;
        for (const CPathIntersection* c = chain; c; c = c->Next()) {
            if (c->GetSegmentIndex() < 0 || c->GetSegmentIndex() >= stretch)
                continue;
            const double cx = c->GetX(), cy = c->GetY();
            // Accepts a hit between the two given points or beyond the second, and refuses one
            // behind the first. From (0,0) through (10,0), hits at x 4 and 13 qualify and -5 does
            // not; 13 is then chosen, being 3 from the second point where 4 is 6 away.
            const bool qualifies =
                IsPointOnSegment(x1, y1, x2, y2, cx, cy) || IsPointOnSegment(x1, y1, cx, cy, x2, y2);
            // A ray usually starts on the contour, and without this test it would report its own
            // starting point as a hit.
            if (!qualifies || std::hypot(cx - x1, cy - y1) <= tolerance)
                continue;
            const double d = std::hypot(cx - x2, cy - y2);
            if (!chosen || d < best) {
                chosen = c;
                best = d;
            }
        }
    } else {
        // The chain runs by segment index: the first hit of the lowest, or the last of the highest.
        for (const CPathIntersection* c = chain; c; c = c->Next()) {
            if (c->GetSegmentIndex() < 0 || c->GetSegmentIndex() >= stretch)
                continue;
            if (!chosen || (last && c->GetSegmentIndex() >= chosen->GetSegmentIndex()))
                chosen = c;
            if (!last)
                break;
        }
    }
    CContourPoint* result = nullptr;
    if (chosen) {
        outX = chosen->GetX();
        outY = chosen->GetY();
        // Path indices count from the point from, so they are shifted back to contour indices:
        // with ten points, segment 5 of a path starting at point 7 begins at point (5 + 7) % 10 =
        // 2. The result is the point at which the hit segment starts.
        result = GetPointAt((chosen->GetSegmentIndex() + from->GetIndex()) % n);
    }
    // The chain belongs to this function. It is released only here because chosen points into it.
    if (chain)
        chain->DeleteChain();
    return result;
}

// ---- distances and lengths --------------------------------------------------------------

int Ccont::CountPointsBetween(const CContourPoint* from, const CContourPoint* to, int gradeOnly) const
{
    const int n = GetPointCount();
    if (!from || !to || n == 0)
        return 0;
    // Both ends count: from 8 to 1 of ten points is (1 + 10 - 8) % 10 + 1 = 4, namely 8, 9, 0 and
    // 1. The added n keeps the difference from going negative.
    if (!gradeOnly)
        return (to->GetIndex() + n - from->GetIndex()) % n + 1;
    int count = 0;
    const CContourPoint* p = from;
    // The limit of n steps ends the walk even if the end point is not met.
    for (int i = 0; i < n; ++i) {
        if (p->IsGradePoint())
            ++count;
        if (p == to)
            break;
        p = GetNextPoint(p);
    }
    return count;
}

CContourPoint* Celement::PointAtDistanceFrom(CContourPoint* start, int size, double distance,
                                             double& remainder, Cpoint_type& position)
{
    // Point indices are used directly as path indices below, so a path with a different number of
    // vertices is refused with nullptr.
    CContourPath* path = GetSizePath(size);
    const int n = GetPointCount();
    if (!start || !path || n == 0 || path->GetCount() != n)
        return nullptr;
    int k = start->GetIndex();
    const bool forward = distance >= 0;
    double d = std::fabs(distance);
    double length = 0.0;
    // A contour of no length cannot be walked: the start answers.
    if (CompareWithTolerance(d, 0.0) == 1 && CompareWithTolerance(path->LengthBetween(0, 0), 0.0) == 0) {
        remainder = 0.0;
        position = path->GetPoint(k);
        return start;
    }
    // Walks whole segments until the distance is used up, and may go round more than once.
    // GetSegmentLength(k) is taken as the segment that ends at k, so forward steps first and then
    // reads, while backward reads first and then steps.
    while (CompareWithTolerance(d, 0.0) == 1) {
        if (forward) {
            k = (k + 1) % n;
            length = path->GetSegmentLength(k);
        } else {
            length = path->GetSegmentLength(k);
            k = (k - 1 + n) % n;
        }
        d -= length;
    }
    double g = 0.0;
    // The walk has gone past the target, and g becomes the distance from the start of the segment
    // that holds it. With segments of 10, going 25 forward from point 0 stops at point 3 with d =
    // -5; k returns to 2 and g is 5. Going backward, k is already the segment's start and g is the
    // overshoot itself.
    if (CompareWithTolerance(d, 0.0) != 0) {
        if (forward) {
            k = (k - 1 + n) % n;
            g = d + length;
        } else {
            g = -d;
        }
    }
    const Cpoint_type p = path->GetPoint(k), q = path->GetPoint((k + 1) % n);
    // With g at 0 the walk ended on a point, or never began because the distance was 0, and that
    // point is the answer. The length test also protects the division below.
    if (CompareWithTolerance(length, 0.0) != 0 && g != 0.0) {
        if (!path->IsCurveAt(k) && !path->IsCurveAt((k + 1) % n)) {
            position = Cpoint_type(p.x + (q.x - p.x) * g / length, p.y + (q.y - p.y) * g / length);
            remainder = g;
        } else {
            double fraction = 0.0;
            path->PointAtLengthOnSegment(k, g, &fraction, &position);
            // On a curve the remainder is the covered fraction applied to the straight chord, not
            // the length along the curve: a fraction of 0.4 on a chord of 10 gives 4. On a
            // straight segment it is the distance itself.
            remainder = fraction * std::hypot(q.x - p.x, q.y - p.y);
        }
    } else {
        position = p;
        remainder = g;
    }
    return GetPointAt(k);
}

double Celement::LengthBetweenPoints(int size, const CContourPoint* from, const CContourPoint* to, int darts)
{
    if (!from || !to)
        return 0.0;
    if (!darts) {
        CContourPath* path = GetSizePath(size);
        return path ? path->LengthBetween(from->GetIndex(), to->GetIndex()) : 0.0;
    }
    // A path with dart marks is built just for this call, so the path kept for the size stays
    // without them. It starts at the first point and goes all the way round, which lets the
    // contour indices serve for both variants.
    CPathOptions options;
    options.wantDartMarks = true;
    CContourPath path(this, GetFirstPoint(), GetFirstPoint(), size, options);
    return path.LengthBetween(from->GetIndex(), to->GetIndex());
}

double Ccont::GetArea(int size)
{
    CContourPath* path = GetSizePath(size);
    return path ? path->GetArea() : 0.0;
}

// ---- nearest contour points -------------------------------------------------------------

namespace {

// Steps over points coincident with R in the base size to the last of the run.
CContourPoint* SkipCoincident(const Ccont& contour, CContourPoint* r, int startIndex)
{
    // Coincident points form segments of no length. Going to the last of the run returns the point
    // from which the contour really continues. The start index and the limit of n steps end the
    // walk when all points coincide.
    const int n = contour.GetPointCount();
    for (int i = 0; i < n; ++i) {
        CContourPoint* next = contour.GetNextPoint(r);
        if (next->GetIndex() == startIndex ||
            std::hypot(next->GetX() - r->GetX(), next->GetY() - r->GetY()) >= 0.001)
            break;
        r = next;
    }
    return r;
}

}  // namespace

CContourPoint* Ccont::NearestContourPoint(double x, double y, double& distance, CContourPath* path,
                                          int vertex)
{
    if (!path)
        path = GetSizePath(Design().BaseSizeIndex);
    if (!path || GetPointCount() == 0)
        return nullptr;
    int segment = 0;
    // The path answers with a segment, which may need wrapping into the index range, and the
    // result is the point at which that segment starts rather than the nearer of its two ends.
    distance = path->NearestPoint(x, y, &segment, nullptr, nullptr, vertex);
    CContourPoint* r = GetPointAt(CContourPath::Wrap(segment, GetPointCount()));
    if (!r)
        return nullptr;
    const int start = r->GetIndex();
    r = SkipCoincident(*this, r, start);
    // A position lying on the end of the segment would otherwise be credited to its start. If the
    // next point is within tolerance of the position, that point is taken instead, again moved to
    // the end of its coincident run.
    if (vertex) {
        CContourPoint* next = GetNextPoint(r);
        if (std::hypot(next->GetX() - x, next->GetY() - y) < Design().Tolerance)
            r = SkipCoincident(*this, next, next->GetIndex());
    }
    return r;
}

CContourPoint* Celement::NearestContourPointWithInternal(double x, double y, double& distance, int internal,
                                                         Ccont** internalContour, CContourPath* path,
                                                         int vertex, int visibleOnly)
{
    (void)visibleOnly;
    if (internalContour)
        *internalContour = nullptr;
    // A path passed in replaces the outline's base-size path only; the internal contours are
    // measured on their own base-size paths.
    CContourPath* own = path ? path : GetSizePath(Design().BaseSizeIndex);
    CContourPoint* best = nullptr;
    distance = NoDistance;
    if (own && GetPointCount() > 0) {
        int segment = 0;
        distance = own->NearestPoint(x, y, &segment, nullptr, nullptr, vertex);
        // Here vertex is just handed to the path. The change to the following point that
        // NearestContourPoint makes is not applied to the outline.
        if (CContourPoint* r = GetPointAt(CContourPath::Wrap(segment, GetPointCount())))
            best = SkipCoincident(*this, r, r->GetIndex());
    }
    if (internal)
        for (Ccont* contour : InternalContoursOf(*this)) {
            double d = NoDistance;
            CContourPoint* p = contour->NearestContourPoint(x, y, d, nullptr, 1);
            // An internal contour has to be strictly nearer than the outline, so on equal
            // distances the outline point stays. If the outline has no path, distance is still
            // NoDistance and an internal contour can answer alone.
            if (p && d < distance) {
                best = p;
                distance = d;
                if (internalContour)
                    *internalContour = contour;
            }
        }
    return best;
}

CContourPoint* NearestContourPointAnyPiece(double x, double y, Celement** piece, int skipTemplate,
                                           int internal, Ccont** internalContour, int visibleOnly)
{
    (void)visibleOnly;
    CPieceArray* pieces = Design().PieceArray.get();
    CContourPoint* best = nullptr;
    double bestDistance = NoDistance;
    Celement* bestPiece = nullptr;
    Ccont* bestInternal = nullptr;
    for (int i = 0; pieces && i < pieces->GetSize(); ++i) {
        Celement* e = pieces->GetAt(i);
        if (!e || !e->IsOnBoard() || (skipTemplate && e->IsTemplate()))
            continue;
        double d = NoDistance;
        CContourPoint* p = e->NearestContourPoint(x, y, d, nullptr, 1);
        if (!p)
            continue;
        if (d < bestDistance) {
            best = p;
            bestDistance = d;
            bestPiece = e;
            // The outline of this piece has taken the lead, so an internal contour remembered from
            // an earlier piece must be forgotten, or the result would pair it with the wrong
            // piece.
            bestInternal = nullptr;
        }
        if (internal)
            for (Ccont* contour : InternalContoursOf(*e)) {
                double di = NoDistance;
                CContourPoint* q = contour->NearestContourPoint(x, y, di, nullptr, 1);
                if (q && di < bestDistance) {
                    best = q;
                    bestDistance = di;
                    bestPiece = e;
                    bestInternal = contour;
                }
            }
    }
    const CDeviceMapping& view = BoardMapping();
    // The nearest point is always some distance away, so a final limit of ten pixels decides
    // whether it counts: at 0.5 units per pixel, anything farther than 5 is dropped. The outputs
    // are written after this test and are therefore null together with the result.
    if (best && bestDistance > std::fabs(view.DeviceToWorldX(0) - view.DeviceToWorldX(10)))
        best = nullptr;
    if (piece)
        *piece = best ? bestPiece : nullptr;
    if (internalContour)
        *internalContour = best ? bestInternal : nullptr;
    return best;
}

// ---- darts and rule names ---------------------------------------------------------------

int Ccont::GetDartPointEndingAt(const CContourPoint* point, Cpoint_type& position) const
{
    const int n = GetPointCount();
    // Walks back from the point, with i as the number of steps taken. A dart hung on point 3 with
    // offset 2 ends at point 5, and starting from 5 it is met at i = 2.
    const CContourPoint* p = point;
    for (int i = 0; p && i < n; ++i, p = GetPrevPoint(p))
        for (CAttachedObject* o = p->GetFirstAttached(); o; o = o->GetNextAttached())
            if (auto* dart = dynamic_cast<Cmatper*>(o)) {
                // The first dart met decides: if it does not end at the given point, the search
                // stops and position stays untouched.
                if (dart->GetPointOffset() != i)
                    return 0;
                double x = 0, y = 0;
                dart->GetPosition(x, y, Design().BaseSizeIndex, 0);
                position = Cpoint_type(x, y);
                return 1;
            }
    return 0;
}

void Celement::CollectRuleNames(std::vector<std::string>& names, int firstSet)
{
    const CDesignContext& d = Design();
    // Names of the second set are collected only while that set is enabled; otherwise the list is
    // left as it was.
    if (!firstSet && !d.SecondSizeSetEnabled)
        return;
    std::vector<CPointPosition*> positions;
    CollectAllPositions(positions);
    for (CPointPosition* p : positions) {
        if (!p->IsGradePoint())
            continue;
        const std::string& name =
            firstSet ? p->RuleLink().ruleName : p->GetSecondSetData().RuleLink().ruleName;
        if (name.empty())
            continue;
        bool known = false;
        // The comparison covers names that were in the list before the call, so one list can be
        // filled from several pieces without duplicates. Names differing in case count as
        // different.
        for (const std::string& n : names)
            known = known || n == name;
        if (!known)
            names.push_back(name);
    }
}

// ---- picks ------------------------------------------------------------------------------

void ResetPickResults() { PickResults() = {}; }
VELMORA_STATE_RESET(Drawing, ResetPickResults);

namespace {

// The notch search over one contour in device pixels; `limit` is the squared distance to
// beat and shrinks with every candidate.
Cnotch* FindNotchOnContour(const Ccont& contour, double x, double y, int mode, double& limit,
                           Cpoint_type* position, CContourPoint** point, int& size)
{
    const CDeviceMapping& view = BoardMapping();
    // Distances are compared in pixels, so the reach of a notch pick is the same at every zoom.
    const double cx = view.WorldToDeviceXd(x), cy = view.WorldToDeviceYd(y);
    const std::vector<int> sizes = SearchSizes(mode);
    const bool skipSelected = mode / 4 == 1;
    Cnotch* best = nullptr;
    for (int i = 0; i < contour.GetPointCount(); ++i) {
        CContourPoint* p = contour.GetPointAt(i);
        for (Cnotch* notch : p->GetNotches()) {
            if (skipSelected && notch->Selected)
                continue;
            // Only the first-set shape is searched, whatever the mode.
            const CNotchShape& shape = notch->FirstSetShape;
            for (int s : sizes) {
                const double bx = shape.BaseX.GetAt(s), by = shape.BaseY.GetAt(s);
                const double ex = shape.EndX.GetAt(s), ey = shape.EndY.GetAt(s);
                const double db =
                    std::pow(view.WorldToDeviceXd(bx) - cx, 2) + std::pow(view.WorldToDeviceYd(by) - cy, 2);
                const double de =
                    std::pow(view.WorldToDeviceXd(ex) - cx, 2) + std::pow(view.WorldToDeviceYd(ey) - cy, 2);
                // A notch can be caught at its base or at its end, and the nearer one counts. The
                // values stay squared, matching limit.
                const double d = std::min(db, de);
                if (d < limit) {
                    // limit is the caller's variable, so after the call it holds the squared
                    // distance of the notch found.
                    limit = d;
                    best = notch;
                    size = s;
                    if (point)
                        *point = p;
                    if (position) {
                        // Picks the end that gets reported, this time measured in world units
                        // because position is a world point.
                        const bool end = std::hypot(ex - x, ey - y) < std::hypot(bx - x, by - y);
                        *position = end ? Cpoint_type(ex, ey) : Cpoint_type(bx, by);
                    }
                }
            }
        }
    }
    return best;
}

double NotchPickLimit()
{
    int p = CallHook(ModelHooks().PickMarginPixels, 5);
    if (p < 1 || p > 100)
        p = 5;
    // The squared diagonal of p by p pixels, so 5 gives 50, a reach of about 7.07 pixels. This is
    // the same reach as DefaultPickRadius, expressed in device units.
    return 2.0 * p * p;
}

}  // namespace

Cnotch* Celement::FindNotchNear(double x, double y, Cpoint_type* position, CContourPoint** point, int& size,
                                int mode)
{
    double limit = NotchPickLimit();
    return FindNotchOnContour(*this, x, y, mode, limit, position, point, size);
}

int Celement::PickAt(double x, double y, Cpoint_type* position, int flags, int& size, int mode)
{
    const CDesignContext& d = Design();
    const Celement* current = d.PieceArray ? d.PieceArray->GetAt(d.CurrentPieceIndex) : nullptr;
    // Leaving out selected items applies to the current piece alone; on another piece mode 5
    // becomes 1 and its selected points can be picked.
    if (current != this)
        mode %= 4;
    if (position)
        *position = Cpoint_type(x, y);
    // Cleared first, so a failed pick, or one that hits something other than a point or notch,
    // does not leave an earlier point or notch behind. PickedPosition is not cleared and keeps the
    // last picked point.
    PickResults().PickedPoint = nullptr;
    PickResults().PickedNotch = nullptr;
    // The flags are tried in a fixed order and the first hit ends the pick: 0x80 points, 0x40
    // notches, 0x20 internals, 0x10 attached objects. With 0xC0 a notch is found only if no point
    // is in reach, even when the notch is nearer.
    if (flags & 0x80) {
        double distance = 0;
        if (CContourPoint* p = FindPointNear(x, y, size, position, distance, mode, -1, 0, 0, nullptr, 0)) {
            PickResults().PickedPoint = p;
            PickResults().PickedPosition = p;
            return 1;
        }
    }
    if (flags & 0x40) {
        CContourPoint* owner = nullptr;
        if (Cnotch* notch = FindNotchNear(x, y, position, &owner, size, mode)) {
            PickResults().PickedNotch = notch;
            PickResults().PickedPoint = owner;
            return 1;
        }
        // Notches on internal contours need both 0x40 and 0x20.
        if (flags & 0x20)
            for (Ccont* contour : InternalContoursOf(*this)) {
                // The limit starts afresh for each contour, so the first contour with a notch in
                // reach wins, not the one with the nearest notch.
                double limit = NotchPickLimit();
                if (Cnotch* notch = FindNotchOnContour(*contour, x, y, mode, limit, position, &owner, size)) {
                    PickResults().PickedNotch = notch;
                    PickResults().PickedPoint = owner;
                    return 1;
                }
            }
    }
    if (flags & 0x20) {
        CSpecialPick pick;
        pick.point = Cpoint_type(x, y);
        pick.piece = this;
        pick.mode = mode;
        if (PickSpecialPointAllSizes(pick)) {
            // Size and position are taken from the pick record only on success.
            size = pick.outSize;
            if (position)
                *position = pick.outPoint;
            return 1;
        }
    }
    // Returns the first attached object within the radius, in order of points, then chain, then
    // sizes, without looking for a nearer one. The base size comes first in the list and so wins
    // for the same object.
    if (flags & 0x10) {
        const double r = DefaultPickRadius();
        const std::vector<int> sizes = SearchSizes(mode);
        for (CContourPoint* p : points)
            for (CAttachedObject* o = p->GetFirstAttached(); o; o = o->GetNextAttached())
                for (int s : sizes)
                    if (o->DistanceTo(*this, *p, s, x, y) < r) {
                        // Preset to the queried position, so the output is defined even if the
                        // call leaves px and py alone.
                        double px = x, py = y;
                        o->NearestPointTo(*this, *p, s, x, y, px, py);
                        if (position)
                            *position = Cpoint_type(px, py);
                        size = s;
                        return 1;
                    }
    }
    return 0;
}

CContourPoint* PickPointAt(int x, int y, int& size, int hint, int noActivate, double* distance)
{
    CDesignContext& d = Design();
    // The answer is -1 when no hook is there to find a piece, and then the current piece stays
    // current.
    const int index = CallHook(ModelHooks().PickPieceAt, -1, x, y, hint);
    if (!noActivate && index >= 0 && index != d.CurrentPieceIndex) {
        // The index is set before the hook runs, so the hook already sees the new piece as
        // current.
        d.CurrentPieceIndex = index;
        CallHook(ModelHooks().ActivatePiece, index);
    }
    // With noActivate set, the search still runs on the current piece, even if another one lies
    // under the position.
    Celement* current = d.PieceArray ? d.PieceArray->GetAt(d.CurrentPieceIndex) : nullptr;
    if (!current)
        return nullptr;
    const CDeviceMapping& view = BoardMapping();
    double found = 0;
    CContourPoint* p = current->FindPointNear(view.DeviceToWorldX(x), view.DeviceToWorldY(y), size, nullptr,
                                              found, 0, -1, 0, 0, nullptr, 0);
    // The caller's distance is written only on a hit, so it never receives the NoDistance start
    // value.
    if (p && distance)
        *distance = found;
    return p;
}

void Celement::UpdateFixedDimensions(double a, double b)
{
    // Passes both values unchanged to the hook for each special of the fixed dimension kind; other
    // kinds are skipped.
    for (Cspecial_list* s = specials; s; s = s->GetNextSpecial())
        if (s->GetSpecialKind() == SpecialKindFixedDim)
            CallHook(ModelHooks().UpdateFixedDimension, *s, a, b);
}

CContourPoint* FindPointNearAnyPieceDevice(int x, int y, int& size, Celement** piece, int skipTemplate,
                                           int internal, Ccont** internalContour, int visibleOnly)
{
    const CDeviceMapping& view = BoardMapping();
    // Pixels are converted here once, so the reach and the choice of piece are those of the world
    // version.
    return FindPointNearAnyPiece(view.DeviceToWorldX(x), view.DeviceToWorldY(y), size, piece, skipTemplate,
                                 internal, internalContour, visibleOnly);
}

CContourPoint* NearestContourPointAnyPieceDevice(int x, int y, Celement** piece, int skipTemplate,
                                                 int internal, Ccont** internalContour, int visibleOnly)
{
    const CDeviceMapping& view = BoardMapping();
    // The ten-pixel limit of the world version applies here too, so a click far from each contour
    // returns nullptr.
    return NearestContourPointAnyPiece(view.DeviceToWorldX(x), view.DeviceToWorldY(y), piece, skipTemplate,
                                       internal, internalContour, visibleOnly);
}
