#include "patrona/edittools/BuildPieceCells.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "patrona/canvas/ToolDispatch.h"
#include "patrona/edittools/BuildPiecePick.h"
#include "patrona/edittools/BuildPieceRegion.h"
#include "patrona/edittools/BuildPieceSides.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PathIntersection.h"

namespace {

using namespace buildpiece;

// The first point of the new cell (or, failing that, the middle of one of its segments,
// inserted into the path and the scratch piece) whose test against the old region gives
// want; -1 when there is none.
int FindAnchor(const Track& cell, const CSampledOutline& oldOutline, int want, double radius)
{
    CContourPath& path = *cell.path;
    for (int i = 0; i < cell.n; ++i)
        if (oldOutline.TestPoint(path.GetX(i), path.GetY(i), radius) == want)
            return i;
    for (int i = 0; i < cell.n; ++i) {
        const Cpoint_type mid = path.PointAtPolylineDistance(i, cell.Chord(i) / 2);
        if (oldOutline.TestPoint(mid.x, mid.y, radius) != want)
            continue;
        const int curve = cell.Curve(i) || cell.Curve(i + 1) ? 1 : 0;
        path.InsertPoint(mid.x, mid.y, curve, i + 1 < cell.n ? i + 1 : -1);
        Celement& points = *cell.points;
        CContourPoint* point = points.AppendNewPoint(mid.x, mid.y);
        point->SyncSizes();
        point->SetGradePoint(0);
        point->SetCurve(curve);
        CopySeam(*point, *points.GetPointAt(i));
        points.RemoveAt(points.GetPointCount() - 1);
        points.InsertPointsAt(i + 1, {point});
        points.InvalidatePaths();
        return i + 1;
    }
    return -1;
}

// The crossings of the two outlines, coinciding ones (within sigma) counted once; region
// places on the new cell, cutter places on the old region.
std::vector<Crossing> Crossings(const Split& s)
{
    std::vector<Crossing> crossings;
    CPathIntersection* chain = s.cutter.path->Intersect(*s.region.path);
    for (CPathIntersection* r = chain; r; r = r->Next()) {
        const bool known = std::any_of(crossings.begin(), crossings.end(), [&](const Crossing& c) {
            return std::hypot(c.x - r->GetX(), c.y - r->GetY()) < s.sigma;
        });
        if (known)
            continue;
        Crossing c;
        c.x = r->GetX();
        c.y = r->GetY();
        c.region = s.region.Locate(r->GetSegmentIndex(), c.x, c.y, s.sigma);
        c.cutter = s.cutter.Locate(r->GetOtherIndex(), c.x, c.y, s.sigma);
        crossings.push_back(c);
    }
    if (chain)
        chain->DeleteChain();
    return crossings;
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
    if (!oldPath || !newPath || !oldOutline || !newOutline || oldPath->GetCount() <= 2 ||
        newPath->GetCount() <= 2)
        return nullptr;
    if (!BuildPieceState().ToolSavedScratchPiece ||
        BuildPieceState().ToolSavedScratchPiece->GetPointCount() != oldPath->GetCount() ||
        !ToolDispatchState().ToolScratchPiece ||
        ToolDispatchState().ToolScratchPiece->GetPointCount() != newPath->GetCount())
        return nullptr;
    Split s;
    s.sigma = RegionSpacing(radius);
    s.region = {newPath, ToolDispatchState().ToolScratchPiece, newPath->GetCount()};
    s.cutter = {oldPath, BuildPieceState().ToolSavedScratchPiece, oldPath->GetCount()};
    const int want = remove ? 1 : 0;
    const int anchor = FindAnchor(s.region, *oldOutline, want, radius);
    if (anchor < 0)
        return nullptr;
    s.region.n = newPath->GetCount();

    const std::vector<Crossing> crossings = Crossings(s);
    // The two crossings round the anchor along the new cell.
    auto position = [&s](const Crossing& c) { return std::fmod(c.region.Position(), double(s.region.n)); };
    const double e = anchor;
    const Crossing* m = nullptr;  // the first at or after the anchor, else the first of all
    const Crossing* o = nullptr;  // the last before the anchor, else the last of all
    for (const Crossing& c : crossings) {
        if (position(c) >= e && (!m || position(c) < position(*m)))
            m = &c;
        if (position(c) < e && (!o || position(c) > position(*o)))
            o = &c;
    }
    for (const Crossing& c : crossings) {
        if (!m && std::all_of(crossings.begin(), crossings.end(),
                              [&](const Crossing& t) { return position(c) <= position(t); }))
            m = &c;
        if (!o && std::all_of(crossings.begin(), crossings.end(),
                              [&](const Crossing& t) { return position(c) >= position(t); }))
            o = &c;
    }
    if (!m || !o || m == o)
        return nullptr;

    // Along the old region the combined outline keeps the part that lies outside the new
    // cell, whether the cell is added or taken out.
    const double half = CutterLength(s.cutter, m->cutter, o->cutter) / 2;
    const Cpoint_type probe = oldPath->PointAtPolylineDistance(m->cutter.segment, m->cutter.along + half);
    const bool forward = newOutline->TestPoint(probe.x, probe.y, radius) == 0;

    Side side;
    side.scratch = CreateNewPiece(0);
    if (!side.scratch)
        return nullptr;
    std::unique_ptr<Celement> made(side.scratch);
    AddRegionStretch(side, s, *o, *m);
    if (forward)
        AddCutterReturn(side, s, *m, *o, true);
    else
        AddCutterReturn(side, s, *o, *m, false);
    if (int(side.x.size()) != made->GetPointCount() || made->GetPointCount() < 3)
        return nullptr;

    std::unique_ptr<CContourPath> result = CContourPath::FromWorld(side.x, side.y, 1, side.curve.data());
    made->SetClosed(1);
    made->InvalidatePaths();
    if (made->EnsureClockwise(0)) {
        // The path follows the scratch piece's points again.
        if (CContourPath* turned = made->GetSizePath(Design().BaseSizeIndex))
            result = std::make_unique<CContourPath>(*turned);
    }
    delete ToolDispatchState().ToolScratchPiece;
    ToolDispatchState().ToolScratchPiece = made.release();
    return result.release();
}
