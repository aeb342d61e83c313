// Editing a contour's point list: inserting, removing and swapping points,
// cleaning up coincident and back-tracking points, respacing stretches and
// subdividing long segments.

#include <algorithm>
#include <cmath>
#include <vector>

#include "datrix/AllData.h"
#include "datrix/Contour.h"
#include "datrix/DimensionArray.h"
#include "datrix/GradeVal.h"
#include "geomcore/shared/PlaneVector.h"

namespace {

// Changes the contour's ring of points in place while keeping the objects that refer to those
// points in step. Segment ends and dimensions hold plain pointers, so a merge first calls
// RedirectPoint to hand them to the surviving point, then RemovePoints, which unlinks the slots
// and lets DestroyPoints clear what still refers to the point. Coincident points are merged before
// back-tracking is judged, since that step divides by segment lengths. Respacing and subdividing
// hold on to point pointers rather than indexes, because each insertion or removal shifts the
// slots. Edits set m_changed, which Refresh needs before it recomputes the handles.
bool Coincide(const CPointType& a, const CPointType& b)
{
    return std::fabs(a.x - b.x) < CContour::kCoincidence && std::fabs(a.y - b.y) < CContour::kCoincidence;
}

// The plane product of two model points: a CPointType is a model object (z, handles, grades),
// not the plane point record, so it takes the product on its coordinates.
double Dot(const CPointType& a, const CPointType& b) { return ::Dot(a.x, a.y, b.x, b.y); }

// Twice the area of the triangle p0, p1, p2.
double TwiceArea(const CPointType& p0, const CPointType& p1, const CPointType& p2)
{
    // Sums trapezoids under the three edges, so no edge length is divided by and coincident points
    // simply give 0. For (0,0), (2,0), (0,2) the terms are 0, 4 and 0, twice the area of 2.
    return std::fabs((p0.y - p2.y) * (p2.x + p0.x) + (p2.y - p1.y) * (p2.x + p1.x) +
                     (p1.y - p0.y) * (p1.x + p0.x));
}

}  // namespace

// ---- helpers ----

void CContour::RedirectPoint(CPointType* from, CPointType* to, CAllData* doc)
{
    // A null target is allowed: the ends that matched become null with id -1, and the dimensions
    // are told to replace the point with null.
    if (!from || from == to)
        return;
    const int id = from->GetID();
    for (int k = 0; k < m_segments.GetSize(); ++k) {
        CSegment* s = m_segments.GetAt(k);
        if (!s)
            continue;
        // By pointer, or by id for a segment not connected yet (never by id -1).
        const bool start = s->GetStart() == from || (id != -1 && !s->GetStart() && s->GetIdStart() == id);
        const bool end = s->GetEnd() == from || (id != -1 && !s->GetEnd() && s->GetIdEnd() == id);
        // Start and end are handled separately, as one segment may both begin and end at the
        // point.
        if (start) {
            s->SetStart(to);
            s->SetIdStart(to ? to->GetID() : -1);
        }
        if (end) {
            s->SetEnd(to);
            s->SetIdEnd(to ? to->GetID() : -1);
        }
    }
    if (!doc)
        doc = m_pData;
    if (doc && doc->GetDimensionArray())
        doc->GetDimensionArray()->ReplaceGeometry(from, to);
}

// Expects the points to be out of the array already. Pointers held by the hit fields, the segments
// and the dimensions are cleared before the delete, as they would dangle after it.
void CContour::DestroyPoints(const std::vector<CQRObject*>& gone, CAllData* doc)
{
    if (!doc)
        doc = m_pData;
    for (CQRObject* p : gone) {
        if (!p)
            continue;
        if (p == m_pHitStart)
            m_pHitStart = nullptr;
        if (p == m_pHitEnd)
            m_pHitEnd = nullptr;
        for (int k = 0; k < m_segments.GetSize(); ++k) {
            CSegment* s = m_segments.GetAt(k);
            // Only the pointer is cleared here; unlike RedirectPoint, this does not write the
            // segment's stored id.
            if (s && s->GetStart() == p)
                s->SetStart(nullptr);
            if (s && s->GetEnd() == p)
                s->SetEnd(nullptr);
        }
        if (doc) {
            doc->RemoveQRObjectFromMap(p);
            if (doc->GetDimensionArray())
                if (auto* g = dynamic_cast<CGeometry*>(p))
                    doc->GetDimensionArray()->ReplaceGeometry(g, nullptr);
        }
        // An array that does not own its points leaves the object alive, merely detached from the
        // contour and the document.
        if (GetAutoDelete())
            delete p;
    }
    m_changed = 1;
}

// ---- inserting, removing, swapping ----

CQRObject* CContour::InsertPoint(CQRObject* source, CQRObject* prev, CQRObject* next)
{
    auto* src = dynamic_cast<CGeometry*>(source);
    CGeometry* made = src ? CreateNewGeometry(src, OBJ_BASE) : nullptr;
    auto* p = dynamic_cast<CPointInfo*>(made);
    if (!p)
        delete made;  // a button of a point group: not a point this operation grades
    // When the source is no CPointType either, the new point keeps the position its constructor
    // gave it.
    if (!p && HoldsContourPoints()) {
        // A plain point gives a new contour point its place.
        p = new CPointInfo();
        if (auto* pt = dynamic_cast<CPointType*>(source))
            p->Set(pt->x, pt->y, pt->z);
    }
    if (!p)
        return nullptr;
    auto* a = dynamic_cast<CPointInfo*>(prev);
    auto* b = dynamic_cast<CPointInfo*>(next);
    if ((a && a->GetCurvePoint()) || (b && b->GetCurvePoint()))
        p->SetCurvePoint(1);
    // One grade neighbour is enough to make the new point a grade point, but the grading itself is
    // copied from the previous point only.
    if ((a && a->GetGradePoint()) || (b && b->GetGradePoint())) {
        p->SetGradePoint(1);
        if (a && a->GetGradeArray())
            p->SetGrading(*a->GetGradeArray());
        p->SetAbsVals();
    }
    if (a) {
        p->SetSeamCode(a->GetSeamCode());
        // The seam value is the mean of both neighbours: 1.0 and 0.5 give 0.75. Without a next
        // contour point the previous value is averaged with itself and so kept.
        p->SetSeamValue(((a->GetSeamValue()) + (b ? b->GetSeamValue() : a->GetSeamValue())) / 2.0);
    }
    // The new point goes straight after prev; an index of -1 becomes slot 0, the front.
    const int at = IndexOf(prev) + 1;
    InsertAt(std::min(at, GetSize()), p);
    m_changed = 1;
    // Handles are recomputed on each insertion, so a caller adding many points pays for a refresh
    // every time.
    Refresh(1);
    return p;
}

// Removes from through to, both included, going forward round the ring: with 6 points, from 4 to 1
// takes slots 4, 5, 0 and 1. An index out of range removes nothing.
void CContour::RemovePoints(int from, int to)
{
    const int n = Count();
    if (from < 0 || from >= n || to < 0 || to >= n)
        return;
    if (from != to && Next(to) == from)
        return;  // the range would take every point
    std::vector<int> slots;
    for (int i = from;; i = Next(i)) {
        slots.push_back(i);
        if (i == to)
            break;
    }
    // Slots are emptied from the highest down, so a removal never shifts one still to come: 4, 5,
    // 0, 1 is removed as 5, 4, 1, 0.
    std::sort(slots.begin(), slots.end());
    std::vector<CQRObject*> gone;
    for (auto it = slots.rbegin(); it != slots.rend(); ++it) {
        gone.push_back(CPointrArray::GetAt(*it));
        RemoveAt(*it);
    }
    ResetIndexes();
    DestroyPoints(gone, nullptr);
}

// Exchanges the slots, not the coordinates, so references held by pointer follow each point to its
// new place in the order.
void CContour::SwapPoints(CPointInfo* a, CPointInfo* b)
{
    const int i = IndexOf(a), j = IndexOf(b);
    if (i < 0 || j < 0 || i == j)
        return;
    SetAt(i, b);
    SetAt(j, a);
    ResetIndexes();
    m_changed = 1;
}

// Merges neighbours that coincide and returns 1 if any went. The second of a pair goes, unless it
// is a grade point, in which case the first goes even if it is one too. The last remaining point
// is never removed.
int CContour::RemovePtOnPt()
{
    if (!HoldsContourPoints())
        return 0;
    int removed = 0;
    // A full round without a coincident pair ends the walk.
    int clean = 0;
    CPointInfo* p = GetP(0);
    while (p && Count() >= 2 && clean < Count()) {
        CPointInfo* q = GetNextPoint(p);
        if (!q || !Coincide(*p, *q)) {
            p = q;
            ++clean;
            continue;
        }
        if (q->IsGrade()) {
            // p goes; its predecessor is looked at against q next.
            CPointInfo* before = GetPrevPoint(p);
            const int i = IndexOf(p);
            // References move before the removal; the other way round, DestroyPoints would null
            // the segment ends and dimensions instead of passing them on.
            RedirectPoint(p, q, nullptr);
            RemovePoints(i, i);
            p = before == p ? q : before;
        } else {
            // p stays current after its successor goes, so three plain points in one place
            // collapse into the first, one round at a time.
            const int i = IndexOf(q);
            RedirectPoint(q, p, nullptr);
            RemovePoints(i, i);
        }
        removed = 1;
        clean = 0;
    }
    return removed;
}

int CContour::SwapNonCWPoints()
{
    // Coincident neighbours must go first: the division by na below needs p0 and p1 apart.
    int result = RemovePtOnPt();
    if (!HoldsContourPoints() || Count() < 3)
        return result;
    CPointInfo* first = GetP(0);
    CPointInfo* p0 = first;
    // Swaps move points about: the walk is bounded however they fall.
    for (int guard = 4 * Count() + 8; p0 && guard > 0; --guard) {
        CPointInfo* p1 = GetNextPoint(p0);
        CPointInfo* p2 = GetNextPoint(p1);
        const CPointType a = *p1 - *p0;
        const CPointType b = *p2 - *p1;
        // A negative product means the path turns back by more than a right angle at p1, which is
        // either a real sharp corner or a fold along the same line.
        if (Dot(a, b) < 0.0) {
            const double t = TwiceArea(*p0, *p1, *p2);
            const double na = a.Norm(), nb = b.Norm();
            // t / na is the distance of p2 from the line p0 p1, so this asks that half that
            // distance, and the area, be large enough for a real corner. The fold may then still
            // lie one point further on.
            if (t >= kBackTrack && t * 0.5 / na >= kBackTrack) {
                CPointInfo* p3 = GetNextPoint(p2);
                const CPointType a2 = *p2 - *p1;
                const CPointType b2 = *p3 - *p2;
                // Tests whether p1, p2, p3 are nearly in line with p3 falling back to p1 or behind
                // it. With x at 0, 10 and -2 the products are -120 and -24, so the points are out
                // of order.
                if (Dot(a2, b2) < 0.0 && TwiceArea(*p1, *p2, *p3) < kBackTrack &&
                    Dot(*p3 - *p1, *p2 - *p3) <= 0.0) {
                    if (a2.Norm() <= b2.Norm())
                        SwapPoints(p1, p2);
                    else
                        SwapPoints(p2, p3);
                    result = 1;
                }
            } else {
                // Swapping across the shorter leg undoes the fold. For x at 0, 10, 8, 20 the legs
                // are 10 and 2, so p1 and p2 change places and the order becomes 0, 8, 10, 20.
                if (na <= nb)
                    SwapPoints(p0, p1);
                else
                    SwapPoints(p1, p2);
                result = 1;
            }
        }
        p0 = GetNextPoint(p0);
        if (p0 == first)
            break;
    }
    return result;
}

void CContour::RemoveEqualPoints(CAllData* doc)
{
    if (!HoldsContourPoints())
        return;
    bool any = false;
    // The grading and the id of the point that goes pass to the one that stays.
    auto transfer = [&](CPointInfo* gone, CPointInfo* kept) {
        // Read now because RemovePoints may delete the point before the id is needed for the map.
        const int goneId = gone->GetID();
        if (gone->GetGradePoint()) {
            kept->SetCurvePoint(0);
            kept->SetGrade(0);
            if (!kept->GetGradePoint() && gone->GetGradeArray())
                *kept = *gone;
            kept->SetGradePoint(1);
        }
        RedirectPoint(gone, kept, doc);
        const int i = IndexOf(gone);
        RemovePoints(i, i);
        // The id of the point that went now finds the one that stayed.
        if (doc && goneId >= 0)
            doc->GetMap().SetAt(goneId, kept);
        any = true;
    };
    for (int i = 0; i < Count() && Count() >= 2; ++i) {
        CPointInfo* a = GetP(i);
        CPointInfo* b = GetP(Next(i));
        if (!a || !b || !Coincide(*a, *b))
            continue;
        // The first of the pair goes unless it is a notch, which is kept at the cost of the
        // second.
        if (a->GetType() != OBJ_NOTCH)
            transfer(a, b);
        else
            transfer(b, a);
        // Cancels the loop's increment, since slot i now holds the kept point, whose new neighbour
        // may coincide as well.
        --i;  // the same place again
    }
    if (any)
        ResetIndexes();
}

// ---- respacing ----

int CContour::RearrangePoints(int count, CPointType* a, CPointType* b, double step)
{
    // Replaces the points strictly between a and b with count - 1 evenly spaced ones and returns
    // that number. With a equal to b the stretch is the whole ring. A count of 0 or less is
    // derived from step.
    int ia = IndexOf(a);
    const int ib = IndexOf(b);
    const int n = Count();
    if (ia < 0 || ib < 0 || !HoldsContourPoints())
        return 0;
    if (count <= 0 && !(step > 0.0))
        return 0;  // no spacing to derive a count from
    // The stretch as it is now: the positions and segment lengths of its points.
    const double length = Length(ia, ib);
    // Positions are copied because the points themselves are removed below. pos ends up one longer
    // than keys, which keeps pos[k + 1] valid for the last segment.
    std::vector<CPointType> pos;
    std::vector<double> keys;
    for (int i = ia;;) {
        pos.emplace_back(GetPoint(i)->x, GetPoint(i)->y, GetPoint(i)->z);
        // The segment's own length: sort keys left over from another operation
        // would put every new point in one place.
        keys.push_back(Length(i));
        i = Next(i);
        if (i == ib || i == ia || static_cast<int>(pos.size()) > n)
            break;
    }
    pos.emplace_back(GetPoint(ib)->x, GetPoint(ib)->y, GetPoint(ib)->z);

    if (a == b) {
        if (n >= 2)
            RemovePoints(Next(ia), Prev(ia));
    } else if (Next(ia) != ib) {
        RemovePoints(Next(ia), Prev(ib));
    }
    double spacing;
    if (count <= 0) {
        // Truncation makes the spacing at least step: length 10 with step 3 gives 3 pieces of
        // 3.33. A stretch shorter than step gives 0 and ends up with just its two ends.
        count = static_cast<int>(length / step);
        spacing = count > 0 ? length / count : 0.0;
    } else {
        spacing = length / count;
    }
    if (count < 1)
        return 0;

    CPointrArray added;
    // This array only carries the points to InsertAt; owning them would delete them when it goes
    // out of scope.
    added.SetAutoDelete(0);
    for (int j = 1; j < count; ++j) {
        const double target = j * spacing;
        double sum = 0.0;
        size_t k = 0;
        for (; k < keys.size(); ++k) {
            sum += keys[k];
            if (sum >= target)
                break;
        }
        // Rounding can leave the running sum just short of the target, so the last segment is
        // used.
        if (k >= keys.size())
            k = keys.size() - 1;
        const double key = keys[k];
        // The share of segment k that lies before the target. For lengths 4 and 6 and target 5, k
        // is 1, sum is 10 and f is (5 - 4) / 6. The point is then placed on the straight line
        // between the old positions, even where the length was measured along a curve.
        const double f = key > 0.0 ? (target - (sum - key)) / key : 0.0;
        const CPointType& P = pos[k];
        const CPointType& N = pos[k + 1];
        auto* q = new CPointInfo();
        q->Set(P.x + (N.x - P.x) * f, P.y + (N.y - P.y) * f, P.z + (N.z - P.z) * f);
        added.Add(q);
    }
    // Looked up again because removals before a shift it: with 6 points, a at 4 and b at 1,
    // dropping slots 5 and 0 leaves a at 3.
    ia = IndexOf(a);
    InsertAt(ia + 1, &added);
    m_changed = 1;
    return count - 1;
}

int CContour::AddPoints(double step, int from, int to)
{
    const int n = Count();
    if (!(step > 0.0) || from < 0 || from >= n || to < 0 || to >= n || !HoldsContourPoints())
        return 0;
    // The ends are held as pointers, since inserting shifts the indexes. Equal ends lead the walk
    // once round the ring.
    CPointInfo* p = GetP(from);
    CPointInfo* end = GetP(to);
    int total = 0;
    for (int guard = n; guard > 0; --guard) {
        CPointInfo* q = GetNextPoint(p);
        if (!p || !q)
            break;
        const CPointType d = *q - *p;
        const double len = d.Norm();
        const int k = static_cast<int>(len / step);
        if (k >= 1 && len > 0.0) {
            const CPointType dir = d / len;
            // With step 10, a length of 35 becomes 3 pieces, 15 is halved although the halves fall
            // below step, and anything under 10 stays whole.
            const int pieces = k == 1 ? 2 : k;
            CQRObject* prev = p;
            for (int j = 1; j < pieces; ++j) {
                CPointInfo at(p->x + dir.x * j * len / pieces, p->y + dir.y * j * len / pieces);
                at.SetZ(p->z + dir.z * j * len / pieces);
                // Passing the new point on as prev keeps the inserted points in order; q was
                // fetched beforehand, so the walk does not revisit them.
                prev = InsertPoint(&at, prev, q);
                ++total;
            }
        }
        p = q;
        if (p == end)
            break;
    }
    return total;
}

int CContour::AddPointsToNonStitchSegs(double step)
{
    if (Count() == 0 || !HoldsContourPoints())
        return 0;
    MarkSegPoints();
    SetBag1Ptr(nullptr);
    m_segments.SetPtPointers();
    // Without segments the whole ring is respaced, with point 0 as the fixed point.
    if (m_segments.GetSize() == 0)
        return RearrangePoints(0, GetPoint(0), GetPoint(0), step);
    CSegment* firstSeg = m_segments.GetAt(0);
    CPointInfo* S = firstSeg ? dynamic_cast<CPointInfo*>(firstSeg->GetStart()) : nullptr;
    CPointInfo* E = firstSeg ? dynamic_cast<CPointInfo*>(firstSeg->GetEnd()) : nullptr;
    if (!S || !E)
        return 0;
    // The walk sets out from the end of the first segment and stops on coming back to that
    // segment's end or start.
    CPointInfo* p = E;
    int total = 0;
    // Bounded: each round respaces one stretch or passes a stitched segment.
    for (int guard = 2 * (Count() + m_segments.GetSize()) + 4; guard > 0; --guard) {
        // Hops over consecutive segments whose stitch has at least two entries; their points are
        // left untouched.
        for (int hops = 0; hops <= m_segments.GetSize(); ++hops) {
            CSegment* s = m_segments.IsSegEdge(p, 1);
            if (!s || !s->GetStitch() || s->GetStitch()->GetSize() < 2 || !s->GetEnd())
                break;
            p = dynamic_cast<CPointInfo*>(s->GetEnd());
            if (!p || p == E)
                return total;
        }
        // The search starts one point further on so that p, if flagged itself, is not found again
        // at once.
        CPointInfo* q = GetNextFlagPoint(GetNextPoint(p), 1);
        if (!q)
            break;
        total += RearrangePoints(0, p, q, step);
        // q is still valid here, as RearrangePoints removes only points strictly between its two
        // ends.
        p = q;
        if (p == E || p == S)
            break;
    }
    return total;
}
