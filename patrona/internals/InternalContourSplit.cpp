// Splitting an internal contour between the two pieces of a piece cut: a closed contour
// crossed twice is cut at the two crossings and each part closed along the cut; an open
// contour crossed once is cut in two; a contour the cut misses goes to the piece it lies
// in. Grading, notches and equal-segment members go with the parts.

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "patrona/internals/InternalContour.h"
#include "patrona/internals/SpecialTransfer.h"
#include "patrona/notches/NotchCarry.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/EqualSegments.h"
#include "patrona/piece/PathIntersection.h"
#include "patrona/piece/PlaneGeometry.h"

namespace {

// Shares one contour between the two sides of a cut, working by point ids so that copies, pieces
// and equal-segment members stay matched while indices shift. SplitByPath sends closed and open
// contours down separate routes. Both find crossings at the base size, add support points on
// curves and find the crossings again, then take the notches off and make two full copies, each
// thinned to its own points. The parts are then put into their pieces, and after that come notches
// and equal segments, which need the parts in their final order. Both routes change the contour
// itself along the way.
constexpr double Coincide = 1.0 / 30.0;
// A limit for each coordinate, not a distance: two places 0.001 apart in both x and y are about
// 0.0014 apart and still match.
constexpr double SameCoordinate = 0.001;
constexpr double AtStart = 0.001;

struct Crossing {
    double x = 0.0, y = 0.0;
    int segment = 0;  // the crossed contour segment (its start point)
    double paramA = 0.0, paramB = 0.0;
};

// 1 strictly inside the piece's base-size outline, 2 on it, 0 outside.
int PieceSide(Celement& piece, const Cpoint_type& p)
{
    // The distance to the outline is tested first, so a point within tolerance gives 2 whichever
    // side it lies on. Callers that compare with 1 therefore pass over points on the outline,
    // while those that compare with 0 count them as belonging.
    CContourPath* path = piece.GetSizePath(Design().BaseSizeIndex);
    if (path && path->GetCount() > 1 && path->NearestPoint(p.x, p.y) <= Design().Tolerance)
        return 2;
    // A hook, when set, takes the place of the built-in chord test; it has no effect on the answer
    // 2 above.
    if (SpecialHooks().HitTestContour)
        return SpecialHooks().HitTestContour(piece, p.x, p.y) ? 1 : 0;
    return path && path->ContainsPointChords(p.x, p.y) != 0 ? 1 : 0;
}

// Counts links from the head of the piece's chain, the first being 0. A special that is not in the
// chain gives -1, so the part must be in the piece before its position is asked for.
int ChainPosition(const Celement& piece, const Cspecial_list* special)
{
    int i = 0;
    for (const Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial(), ++i)
        if (s == special)
            return i;
    return -1;
}

// Ids survive the removal and insertion of points where indices do not. A missing id gives -1.
int IndexOfPointId(const CspContour& c, int id)
{
    for (int i = 0; i < c.GetPointCount(); ++i)
        if (c.GetPointAt(i)->GetId() == id)
            return i;
    return -1;
}

// The part added to the piece: a clone taking the part's point ids; turned clockwise
// when the part was not. Null for a closed part of two points or fewer (an open part of
// two points is still a line and stays).
CspContour* AddPart(Celement& piece, CspContour& part)
{
    if (part.GetPointCount() < (part.IsClosed() ? 3 : 2))
        return nullptr;
    // Open contours count as clockwise, so an open part is not turned and keeps its direction.
    const bool clockwise = part.IsClockwise();
    auto* added = dynamic_cast<CspContour*>(AddSpecialsToPiece(piece, &part, false, false, false));
    if (!added)
        return nullptr;
    // The clone must carry the part's ids before the equal segments are repointed, because Repoint
    // looks up the member ends by id.
    CspContour::CopyPointIds(&part, added);
    // Turning moves the point objects with their ids, so the ids copied above stay right. It comes
    // before ShareOutNotches, so the notches are hung on the final point order.
    if (!clockwise)
        added->AdjustAfterMirror();
    return added;
}

// Thins a contour to the given points by pulling all of them out and putting the wanted ones back.
// Ids not found are skipped. Each id must be given once, since a repeated one would put the same
// point object in twice.
void KeepOnly(CspContour& c, const std::vector<int>& ids)
{
    // ids in the order wanted; every point is matched by id (the copy kept them).
    std::vector<CContourPoint*> kept;
    Ccont& points = c.Contour();
    for (int id : ids) {
        const int i = IndexOfPointId(c, id);
        if (i >= 0)
            kept.push_back(points.GetPointAt(i));
    }
    // Going from the last index down keeps the indices still to visit valid. Removal leaves the
    // point object alive, so those not kept are deleted here and the others go back below.
    for (int i = points.GetPointCount() - 1; i >= 0; --i) {
        CContourPoint* p = points.GetPointAt(i);
        points.RemoveAt(i);
        if (std::find(kept.begin(), kept.end(), p) == kept.end())
            delete p;
    }
    for (CContourPoint* p : kept)
        points.Add(p);
    // The marks and the selection may refer to points just deleted or moved, so they are cleared
    // along with the caches.
    points.SetMarkedPointA(nullptr);
    points.SetMarkedPointB(nullptr);
    c.SetSelection(0);
    c.InvalidateCaches();
}

// A copy holding the same point ids as the source.
std::unique_ptr<CspContour> CopyWithIds(const CspContour& source)
{
    auto copy = std::make_unique<CspContour>(source);
    CspContour::CopyPointIds(&source, copy.get());
    copy->SetLayer(source.GetLayer());
    return copy;
}

// A non-grade corner at the cut point in every size, inserted at index.
void InsertCutPoint(CspContour& c, int index, const Cpoint_type& p, int curve)
{
    auto point = std::make_unique<CContourPoint>(p.x, p.y, 0, 0);
    point->SetSizeCount(std::max(c.GetSizeCount(), 1));
    for (int s = 0; s < point->GetSizeCount(); ++s) {
        // The cut has one shape for all sizes, so the point starts at the same place in each of
        // them.
        point->SetXAtSize(s, p.x);
        point->SetYAtSize(s, p.y);
    }
    point->SetGradePoint(0);
    point->SetCurve(curve);
    // Ownership passes to the contour here.
    c.InsertPointAt(index, point.release());
}

// Whether point i lies on the given place in every size (each coordinate within 0.001).
bool OnPointInEverySize(const CspContour& c, int i, const std::vector<Cpoint_type>& at)
{
    // One size out of place is enough to refuse the point; reusing it would put the split off the
    // crossing in that size.
    for (int size = 0; size < static_cast<int>(at.size()); ++size) {
        const Cpoint_type p = c.GetPointAtSize(i, size);
        if (std::fabs(p.x - at[size_t(size)].x) > SameCoordinate ||
            std::fabs(p.y - at[size_t(size)].y) > SameCoordinate)
            return false;
    }
    return true;
}

// Each notch hung on whichever part its base point lies nearer to (dropped when there is
// no part); the list is emptied.
void ShareOutNotches(CNotchArray& notches, CspContour* first, CspContour* second)
{
    CNotchArray toFirst, toSecond;
    const int base = Design().BaseSizeIndex;
    // A missing part or path counts as 1e300 away, so the other part wins. When both distances are
    // equal the notch goes to the first part.
    auto distance = [&](CspContour* part, const Cnotch* notch) {
        if (!part)
            return 1e300;
        // The size index is held within the part's own sizes: with base index 4 and a part of 3
        // sizes, index 2 is used.
        CContourPath* path =
            part->Contour().GetSizePath(std::min(base, std::max(part->GetSizeCount() - 1, 0)));
        return path ? path->NearestPoint(notch->FirstSetShape.BaseX.GetAt(base),
                                         notch->FirstSetShape.BaseY.GetAt(base))
                    : 1e300;
    };
    for (Cnotch* notch : notches) {
        if (!first && !second) {
            delete notch;
            continue;
        }
        (distance(first, notch) <= distance(second, notch) ? toFirst : toSecond).Add(notch);
    }
    // Empties the list without deleting the notches, whose pointers are now held by toFirst and
    // toSecond.
    notches.RemoveAt(0, notches.GetSize());
    // Already measured nearest: hang within any distance.
    if (first)
        ReattachNotches(&first->Contour(), &toFirst, 1e30, false, true, !first->IsClosed());
    if (second)
        ReattachNotches(&second->Contour(), &toSecond, 1e30, false, true, !second->IsClosed());
    // Notches still in the two lists are deleted, so ReattachNotches has to take out of them the
    // ones it hangs.
    toFirst.DeleteAll();
    toSecond.DeleteAll();
}

}  // namespace

std::vector<CspContour::CutCrossing> CspContour::CutCrossings(CContourPath& cut, int size)
{
    std::vector<CutCrossing> out;
    CContourPath* path = contour.GetSizePath(ClampSize(size));
    if (!path)
        return out;
    // The results are copied out as plain values and the chain is then freed, so the returned list
    // does not depend on it. A contour without a path gives an empty list, the same as no
    // crossing.
    CPathIntersection* chain = path->Intersect(cut);
    for (CPathIntersection* r = chain; r; r = r->Next())
        out.push_back(
            {r->GetX(), r->GetY(), r->GetOtherIndex(), r->GetSegmentIndex(), r->GetParamA(), r->GetParamB()});
    if (chain)
        chain->DeleteChain();
    return out;
}

// Settles the side by the first point strictly inside either piece, asking b before a. Inside b
// gives a copy for the caller and sets removeOld; inside a gives null and leaves removeOld alone,
// so the contour stays where it is. Points on an outline or outside both decide nothing. Here a
// may be null, b may not.
CspContour* CspContour::CopyIfInside(Celement* a, Celement* b, bool* removeOld)
{
    const int s = ClampSize(Design().BaseSizeIndex);
    Cpoint_type centre(0.0, 0.0);
    const int n = GetPointCount();
    for (int i = 0; i < n; ++i) {
        const Cpoint_type p = GetPointAtSize(i, s);
        // The sum is the mean only once the loop has run to its end: x values 0, 3 and 6 add 0, 1
        // and 2, giving 3. An early return leaves it unused.
        centre.x += p.x / n;
        centre.y += p.y / n;
        if (PieceSide(*b, p) == 1) {
            *removeOld = true;
            return new CspContour(*this);
        }
        if (a && PieceSide(*a, p) == 1)
            return nullptr;
    }
    // Reached when no point was decisive, for example when all of them lie on the outline; the
    // mean of the points is then tried against b.
    if (n > 0 && PieceSide(*b, centre) == 1) {
        *removeOld = true;
        return new CspContour(*this);
    }
    return nullptr;
}

// Three outcomes are possible. A returned contour is a whole copy for b, with removeOld set. Null
// with removeOld set means the parts were dealt with here and the original is to go. Null with
// removeOld false means the original stays. The flag is cleared before the argument checks, so it
// is valid on early returns too.
CspContour* CspContour::SplitByPath(Celement* a, Celement* b, CContourPath* cut, bool* removeOld)
{
    InvalidateCaches();
    *removeOld = false;
    if (!a || !b || !cut || GetPointCount() < 2)
        return nullptr;
    return IsClosed() ? SplitClosed(*a, *b, *cut, *removeOld) : SplitOpen(*a, *b, *cut, *removeOld);
}

// ---- closed contours --------------------------------------------------------------------

namespace {

// The best pair of crossings: the farthest apart, with a bonus for crossings at segment
// starts (byDistanceOnly leaves it out). False when below the coincide distance.
bool ChoosePair(const std::vector<CspContour::CutCrossing>& c, bool byDistanceOnly, int& d, int& f)
{
    // Starting below zero lets the first pair in even at distance 0. With fewer than two crossings
    // it stays -1, the result is false and d and f are untouched.
    double best = -1.0;
    for (size_t h = 0; h < c.size(); ++h)
        for (size_t t = h + 1; t < c.size(); ++t) {
            // Each of the pair's four parameters below 0.001 adds 1/30. A pair 9.95 apart with two
            // such parameters scores about 10.017 and beats a plain pair 10.00 apart, so
            // near-equal pairs are settled in favour of existing points.
            double score = Distance(c[h].x, c[h].y, c[t].x, c[t].y);
            if (!byDistanceOnly)
                for (double param : {c[h].paramA, c[h].paramB, c[t].paramA, c[t].paramB})
                    if (param < AtStart)
                        score += Coincide;
            // The strict comparison keeps the earlier pair when scores are equal.
            if (score > best) {
                best = score;
                d = static_cast<int>(h);
                f = static_cast<int>(t);
            }
        }
    return best >= Coincide;
}

}  // namespace

// Cuts at the chosen pair of crossings and builds two closed parts. Until the notches are detached
// it can still give up, in which case the whole contour is copied to b and the original stays.
// After that point it carries through, puts the parts in the pieces itself and returns null with
// removeOld set.
CspContour* CspContour::SplitClosed(Celement& a, Celement& b, CContourPath& cut, bool& removeOld)
{
    const int s = ClampSize(Design().BaseSizeIndex);
    std::vector<CutCrossing> crossings = CutCrossings(cut, s);
    // A single crossing cannot divide a closed contour, so it is copied whole to b and removeOld
    // stays false. With no crossing, CopyIfInside picks the piece.
    if (crossings.size() < 2) {
        if (crossings.size() == 1)
            CopySpecialToPiece(*this, b);
        return crossings.empty() ? CopyIfInside(&a, &b, &removeOld) : nullptr;
    }
    auto abandon = [&]() -> CspContour* {
        CopySpecialToPiece(*this, b);
        return nullptr;
    };
    int d = 0, f = 1;
    if (!ChoosePair(crossings, false, d, f))
        return abandon();

    // Curves near the cut get support points halfway to the crossing, so the parts keep
    // their shape once the curve is broken there.
    int n = GetPointCount();
    std::vector<Cpoint_type> support;
    for (const CutCrossing& x : {crossings[size_t(d)], crossings[size_t(f)]}) {
        const int t0 = x.segment, t1 = (x.segment + 1) % n;
        const Cpoint_type p0 = GetPointAtSize(t0, s), p1 = GetPointAtSize(t1, s);
        // A segment end that lies on the crossing is no use for a midpoint, as the support point
        // would fall on the crossing too, so the next point outwards is taken. The index wraps:
        // with n = 5 and t0 = 0 it becomes 4.
        const int nearIndex = Distance(p0.x, p0.y, x.x, x.y) < Coincide ? (t0 + n - 1) % n : t0;
        const int farIndex = Distance(p1.x, p1.y, x.x, x.y) < Coincide ? (t1 + 1) % n : t1;
        if (IsCurvePointChecked(t0) || IsCurvePointChecked(nearIndex) || IsCurvePointChecked(t1)) {
            const Cpoint_type pn = GetPointAtSize(nearIndex, s), pf = GetPointAtSize(farIndex, s);
            support.push_back({(pn.x + x.x) / 2.0, (pn.y + x.y) / 2.0});
            support.push_back({(pf.x + x.x) / 2.0, (pf.y + x.y) / 2.0});
        }
    }
    if (!support.empty()) {
        // AddPointNear gives a point number counted from 1, and nothing above 0 when no point was
        // added, hence the test and the number - 1.
        for (const Cpoint_type& p : support)
            if (const int number = AddPointNear(p.x, p.y, true, false, true); number > 0)
                SetCurvePoint(number - 1, true);
        // The new points shift the segment numbers, so the crossings and n must be read again
        // before either is used below. The pair is now chosen by distance alone.
        crossings = CutCrossings(cut, s);
        if (crossings.size() < 2 || !ChoosePair(crossings, true, d, f))
            return abandon();
        n = GetPointCount();
    }
    // From here on cd lies on the lower segment and cf on the higher one; locate and the insertion
    // order rely on it.
    if (crossings[size_t(d)].segment > crossings[size_t(f)].segment)
        std::swap(d, f);
    const CutCrossing& cd = crossings[size_t(d)];
    const CutCrossing& cf = crossings[size_t(f)];
    // Two crossings on one segment have no contour point between them, so the contour is left
    // whole.
    if (cd.segment == cf.segment)
        return abandon();

    // Per-size places of the two crossings.
    const int sizes = std::max(GetSizeCount(), 1);
    // Every size starts with the base crossing places and keeps them when its own crossings cannot
    // be matched below.
    std::vector<Cpoint_type> atD(size_t(sizes), {cd.x, cd.y}), atF(size_t(sizes), {cf.x, cf.y});
    // Steps between two segments round the closed contour, whichever way is shorter: with n = 10,
    // segments 9 and 0 are min(9, 1) = 1 apart. It holds its own copy of n, so it must be made
    // after n is read again.
    auto cyclic = [n](int i, int j) {
        const int k = std::abs(i - j) % n;
        return std::min(k, n - k);
    };
    for (int size = 0; size < sizes; ++size) {
        if (size == s)
            continue;
        const std::vector<CutCrossing> here = CutCrossings(cut, size);
        int nd = -1, nf = -1;
        // Each base crossing takes the crossing of this size whose segment is nearest by number,
        // the earlier one when equal.
        for (int i = 0; i < static_cast<int>(here.size()); ++i) {
            if (nd < 0 ||
                cyclic(here[size_t(i)].segment, cd.segment) < cyclic(here[size_t(nd)].segment, cd.segment))
                nd = i;
            if (nf < 0 ||
                cyclic(here[size_t(i)].segment, cf.segment) < cyclic(here[size_t(nf)].segment, cf.segment))
                nf = i;
        }
        // Both places are taken together or not at all. If one crossing matched both, the two
        // split points would fall together in this size.
        if (nd >= 0 && nf >= 0 && nd != nf) {
            atD[size_t(size)] = {here[size_t(nd)].x, here[size_t(nd)].y};
            atF[size_t(size)] = {here[size_t(nf)].x, here[size_t(nf)].y};
        }
    }

    // Existing points reused where the crossing lies on them in every size.
    auto onPointEverywhere = [&](int i, const std::vector<Cpoint_type>& at) {
        return OnPointInEverySize(*this, i, at);
    };
    struct SplitPoint {
        int index;
        bool reused;
    };
    // The segment's start is tried before its end. The end wraps, so on the last of 6 segments a
    // reused end is point 0. A new point goes in before the segment's end point, which on the last
    // segment means at the very end.
    auto locate = [&](const CutCrossing& x, const std::vector<Cpoint_type>& at) -> SplitPoint {
        if (onPointEverywhere(x.segment, at))
            return {x.segment, true};
        if (onPointEverywhere((x.segment + 1) % n, at))
            return {(x.segment + 1) % n, true};
        return {x.segment + 1, false};  // a new point goes in here
    };
    SplitPoint sd = locate(cd, atD), sf = locate(cf, atF);
    // Both crossings resting on one existing point would leave a part with nothing in it.
    if (sd.reused && sf.reused && sd.index == sf.index)
        return abandon();
    std::vector<int> ids;
    ids.reserve(size_t(n));
    // New points, the later one first so the earlier index stays right.
    auto insertSplit = [&](SplitPoint& p, const std::vector<Cpoint_type>& at, SplitPoint& other) {
        if (p.reused) {
            if (sd.reused && sf.reused)
                SetGradePoint(p.index, true);
            return;
        }
        auto point = std::make_unique<CContourPoint>(at[size_t(s)].x, at[size_t(s)].y, 0, 0);
        point->SetSizeCount(sizes);
        for (int size = 0; size < sizes; ++size) {
            point->SetXAtSize(size, at[size_t(size)].x);
            point->SetYAtSize(size, at[size_t(size)].y);
        }
        point->SetGradePoint(1);
        point->SetCurve(0);
        InsertPointAt(p.index, point.release());
        // An insertion pushes later points up by one, so the other index follows. With sd at 2 and
        // sf at 5, the insertion at 5 leaves sd alone and the one at 2 moves sf to 6.
        if (other.index >= p.index)
            ++other.index;
    };
    if (sf.index >= sd.index) {
        insertSplit(sf, atF, sd);
        insertSplit(sd, atD, sf);
    } else {
        insertSplit(sd, atD, sf);
        insertSplit(sf, atF, sd);
    }
    n = GetPointCount();
    // The order can turn round although cd had the lower segment: if cf reuses point 0 while cd is
    // a new point at 3, then G = 0 and H = 3. The crossing places and cut segments must be swapped
    // with them.
    const bool dFirst = sd.index <= sf.index;
    const int G = std::min(sd.index, sf.index), H = std::max(sd.index, sf.index);
    const Cpoint_type crossG = dFirst ? Cpoint_type(cd.x, cd.y) : Cpoint_type(cf.x, cf.y);
    const Cpoint_type crossH = dFirst ? Cpoint_type(cf.x, cf.y) : Cpoint_type(cd.x, cd.y);
    const int cutG = dFirst ? cd.cutSegment : cf.cutSegment;
    const int cutH = dFirst ? cf.cutSegment : cd.cutSegment;

    // The notches come off before the copies and are shared out by distance afterwards.
    CNotchArray notches;
    // Taken off before copying, so that each notch exists once rather than in both copies.
    DetachAllNotches(&contour, &notches, false);

    auto P = CopyWithIds(*this);
    auto Q = CopyWithIds(*this);
    for (CspContour* part : {P.get(), Q.get()}) {
        // The split points become corners in the parts, since the outline turns there into the
        // cut.
        part->SetCurvePoint(G, false);
        part->SetCurvePoint(H, false);
    }
    // Both parts keep the two split points, with the same ids. With G = 2, H = 6 and n = 8, P gets
    // 2 to 6 and Q gets 0, 1, 2, 6, 7, so Q keeps the contour's first point.
    std::vector<int> idsP, idsQ;
    for (int i = G; i <= H; ++i)
        idsP.push_back(GetPointAt(i)->GetId());
    for (int i = 0; i <= G; ++i)
        idsQ.push_back(GetPointAt(i)->GetId());
    for (int i = H; i < n; ++i)
        idsQ.push_back(GetPointAt(i)->GetId());
    KeepOnly(*P, idsP);
    KeepOnly(*Q, idsQ);

    // The cut's own points strictly between the crossings close both parts.
    std::vector<int> between;
    // Cut segment k starts at cut point k, so crossings on cut segments 2 and 5 have cut points 3,
    // 4 and 5 between them. The loop runs from lo + 1 to hi for that reason, and the same segment
    // gives none.
    const int lo = std::min(cutG, cutH), hi = std::max(cutG, cutH);
    auto sameAs = [](const Cpoint_type& p, const Cpoint_type& q) {
        return std::fabs(p.x - q.x) <= SameCoordinate && std::fabs(p.y - q.y) <= SameCoordinate;
    };
    for (int k = lo + 1; k <= hi && k < cut.GetCount(); ++k) {
        const Cpoint_type p(cut.GetX(k), cut.GetY(k));
        // A cut point lying on a crossing is left out, because the split point already stands
        // there.
        if (!sameAs(p, crossG) && !sameAs(p, crossH))
            between.push_back(k);
    }
    // Along the cut from G's crossing to H's crossing.
    std::vector<int> gToH = between;
    if (cutG > cutH)
        std::reverse(gToH.begin(), gToH.end());
    // P: after H, from H back to G.
    for (auto it = gToH.rbegin(); it != gToH.rend(); ++it)
        InsertCutPoint(*P, P->GetPointCount(), {cut.GetX(*it), cut.GetY(*it)}, cut.IsCurveAt(*it));
    // Q: after G, from G on to H.
    for (size_t k = 0; k < gToH.size(); ++k)
        InsertCutPoint(*Q, G + 1 + static_cast<int>(k), {cut.GetX(gToH[k]), cut.GetY(gToH[k])},
                       cut.IsCurveAt(gToH[k]));
    // P begins with G, so its corner H is at H - G, for example 6 - 2 = 4. In Q the corner G keeps
    // its index, as the cut points went in after it. Without added points there is nothing to
    // grade.
    if (!gToH.empty()) {
        P->GradeAroundPoint(H - G, true, false);
        Q->GradeAroundPoint(G, true, false);
    }

    // 1 means P belongs to b, -1 means Q does. Points on b's outline are passed over, which
    // matters because both parts share the corners on the cut.
    int side = 0;
    for (int i = 0; i < P->GetPointCount() && side == 0; ++i)
        if (PieceSide(b, P->GetPointAtSize(i, s)) == 1)
            side = 1;
    for (int i = 0; i < Q->GetPointCount() && side == 0; ++i)
        if (PieceSide(b, Q->GetPointAtSize(i, s)) == 1)
            side = -1;
    if (side == 0) {
        Cpoint_type c(0.0, 0.0);
        for (int i = 0; i < P->GetPointCount(); ++i) {
            c.x += P->GetPointAtSize(i, s).x / P->GetPointCount();
            c.y += P->GetPointAtSize(i, s).y / P->GetPointCount();
        }
        // PieceSide can give 0, 1 or 2 here. The test side < 1 below sends P to a for 0 and to b
        // for both other answers.
        side = PieceSide(b, c);
    }
    Celement& pieceP = side < 1 ? a : b;
    Celement& pieceQ = side < 1 ? b : a;
    CspContour* addedP = AddPart(pieceP, *P);
    CspContour* addedQ = AddPart(pieceQ, *Q);
    // Must follow both AddPart calls, as the notches are measured against the contours now in the
    // pieces, not the temporary copies. A part too small to be added is null, and its notches go
    // to the other one.
    ShareOutNotches(notches, addedP, addedQ);
    // The members still carry this contour's id, which is how they are found.
    RepointEqualSegmentsAfterSplit(GetId(), pieceP, addedP, pieceQ, addedQ);
    removeOld = true;
    return nullptr;
}

// ---- open contours ------------------------------------------------------------------------

CspContour* CspContour::SplitOpen(Celement& a, Celement& b, CContourPath& cut, bool& removeOld)
{
    const int s = ClampSize(Design().BaseSizeIndex);
    // The first crossing that is not at an end of the contour in the size.
    auto firstInner = [&](int size, CutCrossing& out) {
        const int n = GetPointCount();
        const Cpoint_type p0 = GetPointAtSize(0, size), pn = GetPointAtSize(n - 1, size);
        // A crossing at either end would leave one part with no length, so it is passed over and
        // the next one is tried.
        for (const CutCrossing& x : CutCrossings(cut, size))
            if (Distance(x.x, x.y, p0.x, p0.y) >= Coincide && Distance(x.x, x.y, pn.x, pn.y) >= Coincide) {
                out = x;
                return true;
            }
        return false;
    };
    CutCrossing d;
    if (!firstInner(s, d))
        return CopyIfInside(&a, &b, &removeOld);
    int n = GetPointCount();
    int f = d.segment;
    Cpoint_type D(d.x, d.y);
    auto coincides = [&](int i) {
        const Cpoint_type p = GetPointAtSize(i, s);
        return Distance(p.x, p.y, D.x, D.y) < Coincide;
    };
    // Works as for closed contours but without wrapping: at f = 0 there is no earlier point, so f
    // itself is used.
    int nearIndex = coincides(f) && f > 0 ? f - 1 : f;
    bool pointsAdded = false;
    if (f + 1 < n &&
        (IsCurvePointChecked(f) || IsCurvePointChecked(nearIndex) || IsCurvePointChecked(f + 1))) {
        const int farIndex = coincides(f + 1) && f + 2 < n ? f + 2 : f + 1;
        const Cpoint_type pn = GetPointAtSize(nearIndex, s), pf = GetPointAtSize(farIndex, s);
        for (const Cpoint_type& m : {Cpoint_type((pn.x + D.x) / 2, (pn.y + D.y) / 2),
                                     Cpoint_type((pf.x + D.x) / 2, (pf.y + D.y) / 2)})
            if (const int number = AddPointNear(m.x, m.y, true, false, true); number > 0)
                SetCurvePoint(number - 1, true);
        pointsAdded = true;
        // The added points shift the segments, so the crossing, n, f and D are all read again.
        if (!firstInner(s, d))
            return CopyIfInside(&a, &b, &removeOld);
        n = GetPointCount();
        f = d.segment;
        D = {d.x, d.y};
    }

    const int sizes = std::max(GetSizeCount(), 1);
    // A size with no inner crossing of its own keeps the base place.
    std::vector<Cpoint_type> at(size_t(sizes), D);
    for (int size = 0; size < sizes; ++size) {
        CutCrossing x;
        if (size != s && firstInner(size, x))
            at[size_t(size)] = {x.x, x.y};
    }
    auto onPointEverywhere = [&](int i) { return OnPointInEverySize(*this, i, at); };
    bool reused = onPointEverywhere(f);
    if (!reused && f + 1 < n && onPointEverywhere(f + 1)) {
        reused = true;
        // The crossing lies on the segment's end, so f is moved to name that point. From here f
        // means the split point when reused, and the start of the crossed segment otherwise.
        ++f;
    }

    CNotchArray notches;
    DetachAllNotches(&contour, &notches, false);
    auto g = CopyWithIds(*this);
    auto h = CopyWithIds(*this);
    auto ontoCrossing = [&](CspContour& part, int i) {
        for (int size = 0; size < sizes; ++size)
            part.GetPointAt(i)->SetXAtSize(size, at[size_t(size)].x),
                part.GetPointAt(i)->SetYAtSize(size, at[size_t(size)].y);
        part.GetPointAt(i)->SetCurve(0);
        part.GetPointAt(i)->SetGradePoint(1);
        part.InvalidateCaches();
    };
    std::vector<int> idsG, idsH;
    // With n = 5 and an unreused crossing on segment 1, the front part keeps points 0, 1, 2 and
    // the rest keeps 1, 2, 3, 4. With point 2 reused they are 0, 1, 2 and 2, 3, 4.
    const int lastG = reused ? f : f + 1;
    for (int i = 0; i <= lastG && i < n; ++i)
        idsG.push_back(GetPointAt(i)->GetId());
    for (int i = f; i < n; ++i)
        idsH.push_back(GetPointAt(i)->GetId());
    if (reused) {
        g->SetGradePoint(f, true);
        h->SetGradePoint(f, true);
    } else {
        // The front part's last point and the rest's first point are moved onto the crossing. This
        // has to come before KeepOnly, while the copies still have the contour's indices.
        ontoCrossing(*g, f + 1);
        ontoCrossing(*h, f);
    }
    KeepOnly(*g, idsG);
    KeepOnly(*h, idsH);

    int side = 0;
    // Being on the outline counts here, and b is asked first, so a first point on both outlines
    // sends the front part to b.
    const Cpoint_type g0 = g->GetPointAtSize(0, s);
    if (PieceSide(b, g0) != 0)
        side = 1;
    else if (PieceSide(a, g0) != 0)
        side = -1;
    if (side == 0) {
        Cpoint_type c(0.0, 0.0);
        // The front part has f + 2 points when its end was moved and f + 1 when a point was
        // reused; the smaller count keeps the loop in range.
        const int k = std::min(f + 2, g->GetPointCount());
        for (int i = 0; i < k; ++i) {
            c.x += g->GetPointAtSize(i, s).x / k;
            c.y += g->GetPointAtSize(i, s).y / k;
        }
        side = PieceSide(b, c);
    }
    Celement& pieceG = side < 1 ? a : b;
    Celement& pieceH = side < 1 ? b : a;
    CspContour* addedG = AddPart(pieceG, *g);
    CspContour* addedH = AddPart(pieceH, *h);
    ShareOutNotches(notches, addedG, addedH);
    RepointEqualSegmentsAfterOpenSplit(GetId(), pieceG, addedG, pieceH, addedH, f, reused, pointsAdded);
    removeOld = true;
    return nullptr;
}

// ---- equal segments -------------------------------------------------------------------------

namespace {

// Contour id and chain position change in any case. The indices change when both end points are
// found in the part; otherwise they stay as they were.
void Repoint(CEqualSegment& m, const Celement& piece, const CspContour& part)
{
    m.ContourId = part.GetId();
    m.ContourIndex = ChainPosition(piece, &part);
    const int first = IndexOfPointId(part, m.StartPointId), last = IndexOfPointId(part, m.EndPointId);
    if (first >= 0 && last >= 0) {
        m.StartIndex = first;
        m.EndIndex = last;
    }
}

}  // namespace

// A member is matched by the old contour id together with the id of the piece receiving the part.
// When that piece's part is null, the member is left as it is.
void RepointEqualSegmentsAfterSplit(int contourId, const Celement& firstPiece, const CspContour* first,
                                    const Celement& secondPiece, const CspContour* second)
{
    for (CEqualSegmentSet* set = EqualSegmentSets(); set; set = set->Next)
        for (CEqualSegment* m = set->Members; m; m = m->Next) {
            if (m->ContourId != contourId)
                continue;
            if (first && m->PieceId == firstPiece.GetId())
                Repoint(*m, firstPiece, *first);
            else if (second && m->PieceId == secondPiece.GetId())
                Repoint(*m, secondPiece, *second);
        }
}

// Works by index rather than by id, because the split has moved points and may have added two,
// while the members still count from before that. If either part is missing nothing is changed.
void RepointEqualSegmentsAfterOpenSplit(int contourId, const Celement& gPiece, const CspContour* g,
                                        const Celement& hPiece, const CspContour* h, int f, bool reused,
                                        bool pointsAdded)
{
    if (!g || !h)
        return;
    // With n = 5, a cut on segment 1 and no added points, f = 1: c = 2, hFrom = 1, shift = 1, so
    // old point 2 becomes index 1 of h. With two support points f = 2: c = 1, hFrom = 1, shift =
    // 0, and old point 2 is index 2 of h, after the moved point and a support point.
    const int c = f + (reused ? 0 : 1) - (pointsAdded ? 2 : 0);
    const int hFrom = f - (pointsAdded ? 1 : 0);
    const int shift = pointsAdded ? f - 2 : f;
    auto idAt = [](const CspContour* part, int i) {
        return i >= 0 && i < part->GetPointCount() ? part->GetPointAt(i)->GetId() : 0;
    };
    for (CEqualSegmentSet* set = EqualSegmentSets(); set; set = set->Next)
        for (CEqualSegment* m = set->Members; m; m = m->Next) {
            if (m->ContourId != contourId)
                continue;
            // Indices in g need no shift, as it starts at the contour's first point. A member with
            // one end on each side of the cut meets neither condition and is left alone.
            if (m->PieceId == gPiece.GetId() && m->StartIndex <= c && m->EndIndex <= c) {
                m->ContourId = g->GetId();
                m->ContourIndex = ChainPosition(gPiece, g);
                m->StartPointId = idAt(g, m->StartIndex);
                m->EndPointId = idAt(g, m->EndIndex);
            } else if (m->PieceId == hPiece.GetId() && m->StartIndex > hFrom && m->EndIndex > hFrom) {
                m->ContourId = h->GetId();
                m->ContourIndex = ChainPosition(hPiece, h);
                // The shift comes before the id lookup, since idAt reads positions in h.
                m->StartIndex -= shift;
                m->EndIndex -= shift;
                m->StartPointId = idAt(h, m->StartIndex);
                m->EndPointId = idAt(h, m->EndIndex);
            }
        }
}
