#include "patrona/edittools/BuildPieceCells.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "patrona/canvas/ToolDispatch.h"
#include "patrona/edittools/BuildPieceNotches.h"
#include "patrona/edittools/BuildPiecePick.h"
#include "patrona/edittools/BuildPieceRegion.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PathIntersection.h"

Celement* ToolSavedScratchPiece = nullptr;

void ResetBuildPieceCells()
{
    delete ToolSavedScratchPiece;
    ToolSavedScratchPiece = nullptr;
}

namespace {

constexpr int NewCell = 0;
constexpr int OldRegion = 1;

double Chord(const CContourPath& path, int i)
{
    const int n = path.GetCount();
    const int j = (i + 1) % n;
    return std::hypot(path.GetX(j) - path.GetX(i), path.GetY(j) - path.GetY(i));
}

// Where a crossing lies on one of the two outlines: a segment and the straight distance
// from its start; a crossing within sigma of a vertex sits on that vertex (distance 0).
struct Place {
    int segment = 0;
    double along = 0;
    double fraction = 0;
    int vertex = -1;
    double Position() const { return segment + fraction; }
};

Place Locate(const CContourPath& path, int segment, double x, double y, double sigma)
{
    const int n = path.GetCount();
    Place p;
    p.segment = CContourPath::Wrap(segment, n);
    const int next = (p.segment + 1) % n;
    const double length = Chord(path, p.segment);
    p.along = std::hypot(x - path.GetX(p.segment), y - path.GetY(p.segment));
    if (std::hypot(x - path.GetX(next), y - path.GetY(next)) < sigma)
        p.vertex = next;
    else if (p.along < sigma)
        p.vertex = p.segment;
    if (p.vertex >= 0) {
        p.segment = p.vertex;
        p.along = 0;
    } else {
        p.fraction = length > 0 ? std::min(p.along / length, 0.999999) : 0.0;
    }
    return p;
}

struct Spot {
    double x = 0, y = 0;
    Place on[2];  // on the new cell, on the old region
};

void CopySeam(CContourPoint& to, const CContourPoint& from)
{
    to.SetCornerType(from.GetCornerType());
    to.SetSeamWidth(from.GetSeamWidth());
    to.SetCornerParam(from.GetCornerParam());
    to.SetSeamOption(from.GetSeamOption());
    to.SetHasSecondSeamWidth(from.HasSecondSeamWidth());
    to.SetSecondSeamWidth(from.GetSecondSeamWidth());
}

// The combined outline as it is filled: its arrays and its scratch piece.
class CCombined {
public:
    CCombined(CContourPath* newPath, CContourPath* oldPath, Celement* newScratch, Celement* oldScratch)
        : path{newPath, oldPath}, scratch{newScratch, oldScratch}, made(CreateNewPiece(0))
    {
    }
    ~CCombined() { delete made; }

    Celement* Release()
    {
        Celement* e = made;
        made = nullptr;
        return e;
    }
    bool Valid() const { return made != nullptr; }
    int Count() const { return int(x.size()); }
    Celement& Piece() { return *made; }

    // The crossing as a point of the combined outline, starting the stretch of `walked`
    // in the given direction: the new cell's vertex there, else the old region's, else a
    // new corner waiting to be graded.
    CContourPoint* AddCrossing(const Spot& s, int walked, bool forward)
    {
        const int from = s.on[NewCell].vertex >= 0 ? NewCell : s.on[OldRegion].vertex >= 0 ? OldRegion : -1;
        CContourPoint* point = nullptr;
        if (from >= 0) {
            const CContourPoint& source = *scratch[from]->GetPointAt(s.on[from].vertex);
            point = made->AppendPointCopy(source, 0);
            point->SetCurve(0);
            point->SetPendingGradePoint(source.GetPendingGradePoint());
            point->SetGradePoint(source.GetPendingGradePoint() ? 0 : 1);
        } else {
            const CContourPoint* before = made->GetPointCount() > 0 ? made->GetLastPoint() : nullptr;
            point = made->AppendNewPoint(s.x, s.y);
            point->SyncSizes();
            point->SetGradePoint(0);
            point->SetPendingGradePoint(1);
            if (before)
                CopySeam(*point, *before);
        }
        // The notches of the stretch that starts here.
        const CContourPoint& segmentStart = *scratch[walked]->GetPointAt(s.on[walked].segment);
        if (from != walked) {
            if (from >= 0)
                DropNotchesBeyond(*point, nullptr);
            if (s.on[walked].vertex >= 0)
                CopyNotchesAtPoint(*point, segmentStart);
            if (forward)
                CarryNotchesForward(*point, segmentStart);
            else if (s.on[walked].vertex < 0)
                CarryNotchesReversed(*point, segmentStart);
        } else {
            const int other = 1 - walked;
            if (s.on[other].vertex >= 0)
                CopyNotchesAtPoint(*point, *scratch[other]->GetPointAt(s.on[other].vertex));
            if (!forward)
                DropNotchesBeyond(*point, nullptr);  // they lie off the stretch
        }
        Append(point);
        return point;
    }

    // The stretch of outline k from crossing a to crossing b, both left out: a support
    // point after a, the points between, a support point before b. Returns the number of
    // points copied from the outline.
    int AddStretch(int k, const Spot& a, const Spot& b, bool forward, bool afterNewCrossing)
    {
        CContourPath& p = *path[k];
        const int n = p.GetCount();
        const Place& pa = a.on[k];
        const Place& pb = b.on[k];
        std::vector<int> between;
        if (forward) {
            double p2 = pb.Position();
            if (p2 <= pa.Position())
                p2 += n;
            for (int j = int(std::floor(pa.Position())) + 1; j < p2; ++j)
                between.push_back(j % n);
        } else {
            double p2 = pb.Position();
            if (p2 >= pa.Position())
                p2 -= n;
            for (int j = int(std::ceil(pa.Position())) - 1; j > p2; --j)
                between.push_back(CContourPath::Wrap(j, n));
        }
        const Support first = forward ? After(p, pa) : Before(p, pa);
        const Support last = forward ? Before(p, pb) : After(p, pb);
        if (between.empty() && first.wanted && last.wanted && pa.segment == pb.segment && pa.vertex < 0 &&
            pb.vertex < 0) {
            AddSupport(p, pa.segment, (pa.along + pb.along) / 2);
            return 0;
        }
        if (first.wanted)
            AddSupport(p, first.from, first.distance);
        bool firstCopy = true;
        for (int j : between) {
            const CContourPoint& source = *scratch[k]->GetPointAt(j);
            CContourPoint* copy = made->AppendPointCopy(source, 0);
            copy->SetPendingGradePoint(source.GetPendingGradePoint());
            if (!forward) {
                if (firstCopy && afterNewCrossing)
                    DropNotchesBeyond(*copy, nullptr);
                else
                    ReverseNotchesToPrevious(*copy, *made);
            }
            firstCopy = false;
            Append(copy);
        }
        if (!forward && made->GetPointCount() > 0) {
            // Notches of the last segment that lie past the ending crossing.
            const CContourPoint& source = *scratch[k]->GetPointAt(pb.segment);
            if (!between.empty())
                CarryNotchesReversedBeyond(*made->GetLastPoint(), source, *made->GetFirstPoint());
        }
        if (last.wanted)
            AddSupport(p, last.from, last.distance);
        return int(between.size());
    }

    std::vector<double> x, y;
    std::vector<int> curve;

private:
    struct Support {
        bool wanted = false;
        int from = 0;
        double distance = 0;
    };
    bool Curved(const CContourPath& p, int i) const { return p.IsCurveAt(CContourPath::Wrap(i, p.GetCount())); }
    // Halfway from the crossing to the end of its segment (the next segment from a vertex).
    Support After(const CContourPath& p, const Place& c) const
    {
        const int i = c.segment;
        const double length = Chord(p, i);
        return {Curved(p, i) || Curved(p, i + 1), i, c.along + (length - c.along) / 2};
    }
    // Halfway from the start of its segment to the crossing (back along the previous one
    // from a vertex).
    Support Before(const CContourPath& p, const Place& c) const
    {
        const int i = c.segment;
        if (c.vertex >= 0) {
            const int prev = CContourPath::Wrap(i - 1, p.GetCount());
            return {Curved(p, i) || Curved(p, prev), i, -Chord(p, prev) / 2};
        }
        return {Curved(p, i) || Curved(p, i + 1), i, c.along / 2};
    }
    void AddSupport(CContourPath& p, int from, double distance)
    {
        const Cpoint_type at = p.PointAtPolylineDistance(from, distance);
        const CContourPoint* before = made->GetPointCount() > 0 ? made->GetLastPoint() : nullptr;
        CContourPoint* point = made->AppendNewPoint(at.x, at.y);
        point->SyncSizes();
        point->SetCurve(1);
        point->SetGradePoint(0);
        if (before)
            CopySeam(*point, *before);
        Append(point);
    }
    void Append(const CContourPoint* point)
    {
        x.push_back(point->GetX());
        y.push_back(point->GetY());
        curve.push_back(point->IsCurve());
    }

    CContourPath* path[2];
    Celement* scratch[2];
    Celement* made;
};

// The first point of the new cell (or, failing that, the middle of one of its segments,
// inserted into the path and the scratch piece) whose test against the old region gives
// want; -1 when there is none.
int FindAnchor(CContourPath& newPath, Celement& newScratch, const CSampledOutline& oldOutline, int want,
               double radius)
{
    const int n = newPath.GetCount();
    for (int i = 0; i < n; ++i)
        if (oldOutline.TestPoint(newPath.GetX(i), newPath.GetY(i), radius) == want)
            return i;
    for (int i = 0; i < n; ++i) {
        const Cpoint_type mid = newPath.PointAtPolylineDistance(i, Chord(newPath, i) / 2);
        if (oldOutline.TestPoint(mid.x, mid.y, radius) != want)
            continue;
        const int next = (i + 1) % n;
        const int curve = newPath.IsCurveAt(i) || newPath.IsCurveAt(next) ? 1 : 0;
        newPath.InsertPoint(mid.x, mid.y, curve, i + 1 < n ? i + 1 : -1);
        CContourPoint* point = newScratch.AppendNewPoint(mid.x, mid.y);
        point->SyncSizes();
        point->SetGradePoint(0);
        point->SetCurve(curve);
        CopySeam(*point, *newScratch.GetPointAt(i));
        newScratch.RemoveAt(newScratch.GetPointCount() - 1);
        newScratch.InsertPointsAt(i + 1, {point});
        newScratch.InvalidatePaths();
        return i + 1;
    }
    return -1;
}

// The crossings of the two outlines, coinciding ones (within sigma) counted once.
std::vector<Spot> Crossings(CContourPath& oldPath, CContourPath& newPath, double sigma)
{
    std::vector<Spot> spots;
    CPathIntersection* chain = oldPath.Intersect(newPath);
    for (CPathIntersection* r = chain; r; r = r->Next()) {
        const bool known = std::any_of(spots.begin(), spots.end(), [&](const Spot& s) {
            return std::hypot(s.x - r->GetX(), s.y - r->GetY()) < sigma;
        });
        if (known)
            continue;
        Spot s;
        s.x = r->GetX();
        s.y = r->GetY();
        s.on[NewCell] = Locate(newPath, r->GetSegmentIndex(), s.x, s.y, sigma);
        s.on[OldRegion] = Locate(oldPath, r->GetOtherIndex(), s.x, s.y, sigma);
        spots.push_back(s);
    }
    if (chain)
        chain->DeleteChain();
    return spots;
}

// Straight length of the old outline walked forward from a to b (once round when they
// meet with b not ahead).
double ForwardLength(const CContourPath& path, const Place& a, const Place& b)
{
    const int n = path.GetCount();
    double length = -a.along;
    int i = a.segment;
    const bool round = b.Position() <= a.Position();
    for (int steps = 0; steps <= n && (i != b.segment || (round && steps == 0)); ++steps) {
        length += Chord(path, i);
        i = (i + 1) % n;
    }
    return length + b.along;
}

}  // namespace

CContourPath* CombineRegions(CContourPath* oldPath, CContourPath* newPath, const CSampledOutline* oldOutline,
                             const CSampledOutline* newOutline, int remove)
{
    return CombineRegions(oldPath, newPath, oldOutline, newOutline, remove, RegionPickRadius());
}

CContourPath* CombineRegions(CContourPath* oldPath, CContourPath* newPath, const CSampledOutline* oldOutline,
                             const CSampledOutline* newOutline, int remove, double radius)
{
    if (!oldPath || !newPath || !oldOutline || !newOutline || oldPath->GetCount() <= 2 || newPath->GetCount() <= 2)
        return nullptr;
    if (!ToolSavedScratchPiece || ToolSavedScratchPiece->GetPointCount() != oldPath->GetCount() ||
        !ToolScratchPiece || ToolScratchPiece->GetPointCount() != newPath->GetCount())
        return nullptr;
    const double sigma = RegionSpacing(radius);
    const int want = remove ? 1 : 0;
    const int anchor = FindAnchor(*newPath, *ToolScratchPiece, *oldOutline, want, radius);
    if (anchor < 0)
        return nullptr;

    const std::vector<Spot> spots = Crossings(*oldPath, *newPath, sigma);
    if (spots.empty())
        return nullptr;
    // The two crossings round the anchor along the new cell.
    auto position = [](const Spot& s) { return s.on[NewCell].Position(); };
    const double e = anchor;
    const Spot* m = nullptr;  // the first at or after the anchor, else the first of all
    const Spot* o = nullptr;  // the last before the anchor, else the last of all
    for (const Spot& s : spots) {
        if (position(s) >= e && (!m || position(s) < position(*m)))
            m = &s;
        if (position(s) < e && (!o || position(s) > position(*o)))
            o = &s;
    }
    for (const Spot& s : spots) {
        if (!m && std::all_of(spots.begin(), spots.end(), [&](const Spot& t) { return position(s) <= position(t); }))
            m = &s;
        if (!o && std::all_of(spots.begin(), spots.end(), [&](const Spot& t) { return position(s) >= position(t); }))
            o = &s;
    }
    if (!m || !o || m == o)
        return nullptr;

    // Along the old region the combined outline keeps the part that lies outside the new
    // cell, whether the cell is added or taken out.
    const Place& om = m->on[OldRegion];
    const double half = ForwardLength(*oldPath, om, o->on[OldRegion]) / 2;
    const Cpoint_type probe = oldPath->PointAtPolylineDistance(om.segment, om.along + half);
    const bool forward = newOutline->TestPoint(probe.x, probe.y, radius) == 0;

    CCombined combined(newPath, oldPath, ToolScratchPiece, ToolSavedScratchPiece);
    if (!combined.Valid())
        return nullptr;
    Celement& made = combined.Piece();
    combined.AddCrossing(*o, NewCell, true);
    combined.AddStretch(NewCell, *o, *m, true, false);
    CContourPoint* lastOfNew = made.GetLastPoint();
    CContourPoint* mPoint = combined.AddCrossing(*m, OldRegion, forward);
    DropNotchesBeyond(*lastOfNew, mPoint);
    combined.AddStretch(OldRegion, *m, *o, forward, om.vertex < 0);
    if (forward)
        DropNotchesBeyond(*made.GetLastPoint(), made.GetFirstPoint());
    if (combined.Count() != made.GetPointCount() || combined.Count() < 3)
        return nullptr;

    std::unique_ptr<CContourPath> result =
        CContourPath::FromWorld(combined.x, combined.y, 1, combined.curve.data());
    Celement* e2 = combined.Release();
    e2->SetClosed(1);
    e2->InvalidatePaths();
    if (e2->EnsureClockwise(0)) {
        // The path follows the scratch piece's points again.
        if (CContourPath* turned = e2->GetSizePath(Design().BaseSizeIndex))
            result = std::make_unique<CContourPath>(*turned);
    }
    delete ToolScratchPiece;
    ToolScratchPiece = e2;
    return result.release();
}
