/*
 * Turns a click into a region by finding one closed outline round it and cutting that outline
 * down. PickRegionAt clears the held results, takes a seed from FindSeed, hands the holder's base
 * line to the scratch piece, and repeats RefinePass until a pass changes nothing. The region path,
 * the scratch piece and the sampled outline are kept in the shared tool states and replaced
 * together. A pass ends at its first cut, because the region's piece list was built from the
 * region as it stood before that cut.
 */
#include "patrona/edittools/BuildPiecePick.h"

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "patrona/canvas/Board.h"
#include "patrona/canvas/Guides.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/edittools/BuildPieceRegion.h"
#include "patrona/grading/AttachedChains.h"
#include "patrona/internals/CircleSpecial.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/piece/Axis.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PathPieces.h"
#include "patrona/piece/PieceArray.h"

namespace {

// The whole list is released through FreePathPieceList, so a PieceList can be left by any early
// return.
struct PieceListDeleter {
    void operator()(CPathPieceNode* list) const { FreePathPieceList(list); }
};
using PieceList = std::unique_ptr<CPathPieceNode, PieceListDeleter>;

struct Pick {
    double x = 0, y = 0;  // the click in world coordinates
    double radius = 0;    // rho
    double spacing = 0;   // sigma
};

int BaseSize() { return Design().BaseSizeIndex; }

// A closed base-size path round the click (not within rho of it) becomes the seed: its
// sampled outline is kept in ToolPathOutline; false (outline dropped) otherwise.
bool SeedFromPath(CContourPath& path, const Pick& pick)
{
    // A cheap rejection before the outline is sampled. The box is shrunk by the radius: with a box
    // from 0 to 10 and a radius of 1, x has to lie between 1 and 9.
    double x0, y0, x1, y1;
    path.GetBounds(x0, y0, x1, y1);
    if (pick.x < x0 + pick.radius || pick.x > x1 - pick.radius || pick.y < y0 + pick.radius ||
        pick.y > y1 - pick.radius)
        return false;
    auto outline = std::make_unique<CSampledOutline>(path, pick.spacing);
    // Only 1, inside and clear of the outline, is accepted; 2 means the click is too close to the
    // outline itself.
    if (outline->TestPoint(pick.x, pick.y, pick.radius) != 1)
        return false;
    // The held outline is replaced only once the new one has passed, so a rejected candidate
    // leaves it as it was.
    delete BuildPieceState().ToolPathOutline;
    BuildPieceState().ToolPathOutline = outline.release();
    return true;
}

// The seed among the piece's shown internal contours and circles, in chain order.
CContourPath* SeedFromInternals(Celement& piece, const Pick& pick)
{
    // The first fitting object wins, even if a smaller one follows in the chain; the later cuts
    // narrow the region. The returned path is a new object that belongs to the caller.
    for (Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial()) {
        if (!s->IsVisible())
            continue;
        if (auto* contour = dynamic_cast<CspContour*>(s)) {
            if (!contour->IsClosed() || contour->GetPointCount() < 3)
                continue;
            CContourPath* path = contour->Contour().GetSizePath(BaseSize());
            if (path && SeedFromPath(*path, pick)) {
                ToolDispatchState().ToolScratchPiece = MakeScratchFromContour(contour->Contour());
                return new CContourPath(*path);
            }
        } else if (auto* circle = dynamic_cast<CspCircle*>(s)) {
            const Cpoint_type c = circle->PositionAt(-1);
            const double r = std::fabs(circle->GetRadius());
            // The circle's box is tested before its outline is created, with the same inward
            // margin as for paths.
            if (pick.x < c.x - r + pick.radius || pick.x > c.x + r - pick.radius ||
                pick.y < c.y - r + pick.radius || pick.y > c.y + r - pick.radius)
                continue;
            std::unique_ptr<CContourPath> path(circle->CreateOutline(BaseSize()));
            if (!path)
                continue;
            auto outline = std::make_unique<CSampledOutline>(*path, pick.spacing);
            if (outline->TestPoint(pick.x, pick.y, pick.radius) != 1)
                continue;
            delete BuildPieceState().ToolPathOutline;
            BuildPieceState().ToolPathOutline = outline.release();
            ToolDispatchState().ToolScratchPiece = MakeScratchFromCircle(*circle);
            return path.release();
        }
    }
    return nullptr;
}

// Here the box grows by the radius, because this only rules out pieces that are clearly elsewhere.
// The exact test on each outline follows in FindSeed.
bool NearBounds(const Celement& piece, const Pick& pick)
{
    double x0, y0, x1, y1;
    piece.GetWorldBounds(x0, y0, x1, y1);
    return x0 - pick.radius <= pick.x && pick.x <= x1 + pick.radius && y0 - pick.radius <= pick.y &&
           pick.y <= y1 + pick.radius;
}

// The seed and the piece it was found in; seedPiece is that piece's index when its own
// outline is the seed.
CContourPath* FindSeed(const Pick& pick, Celement*& holder, int& seedPiece)
{
    CPieceArray& pieces = *Design().PieceArray;
    for (int i = 0; i < pieces.GetSize(); ++i) {
        Celement* piece = pieces.GetAt(i);
        if (!piece || !piece->IsOnBoard() || !NearBounds(*piece, pick))
            continue;
        // Set before the internals are tried, since a seed found in one of them also needs its
        // piece for the base line. If no piece yields a seed, it is set back to null.
        holder = piece;
        // Internals come before the piece's own outline, so a click inside an internal contour
        // starts from that contour and not from the piece round it.
        if (CContourPath* seed = SeedFromInternals(*piece, pick))
            return seed;
        CContourPath* path = piece->GetSizePath(BaseSize());
        if (path && path->GetCount() >= 3 && SeedFromPath(*path, pick)) {
            ToolDispatchState().ToolScratchPiece = MakeScratchFromContour(*piece);
            // Set only when the piece outline is the seed, so that CutByPiece does not use this
            // outline as a cutter. For an internal seed it keeps the caller's -1, and the holder's
            // outline may then cut.
            seedPiece = i;
            return new CContourPath(*path);
        }
    }
    holder = nullptr;
    return nullptr;
}

// The seed piece's base line goes with the scratch piece, and its ends become the grain.
void TakeBaseLine(const Celement& holder)
{
    auto* base = dynamic_cast<CspLine*>(holder.FindBaseLine());
    if (!base || !ToolDispatchState().ToolScratchPiece)
        return;
    // Clears every base line already on the scratch piece, so that the holder's is the only one
    // left.
    while (Cspecial_list* old = ToolDispatchState().ToolScratchPiece->FindBaseLine())
        ToolDispatchState().ToolScratchPiece->DeleteSpecial(old, 0);
    std::unique_ptr<Cspecial_list> clone(base->Clone(0));
    if (clone)
        ToolDispatchState().ToolScratchPiece->AddSpecial(clone.get(), 0, 0, 0, 0);
    const Cpoint_type a = base->EndAt(1, 0), b = base->EndAt(2, 0);
    ToolDispatchState().ToolScratchPiece->SetGrainLine({a.x, a.y, b.x, b.y});
}

// One cut by a contour path; its scratch piece is made only when a stretch of it cuts.
// The used-cutter list learns a cutter that crossed exactly twice. Above 0 when the
// region changed.
int CutByOutline(CContourPath*& region, CPathPieceNode* regionPieces, CContourPath& cutter,
                 const std::function<Celement*()>& makePoints, const Pick& pick, const void* object,
                 std::vector<const void*>& used)
{
    PieceList list(cutter.BuildPieceList());
    if (!list)
        return 0;
    // Declared outside the callback so that the scratch piece outlives the split call that uses
    // its points. It is freed on return, and never made when the callback is not called.
    std::unique_ptr<Celement> scratch;
    const int result =
        SplitRegionByOutline(region, regionPieces, list.get(), pick.x, pick.y, pick.radius, cutter, [&] {
            scratch.reset(makePoints());
            return scratch.get();
        });
    // A cutter listed here is skipped in later passes. One that cut with another result stays in
    // play and may cut the smaller region again.
    if (result == 2)
        used.push_back(object);
    return result;
}

// Boxes that merely touch count as overlapping, so a piece sharing an edge with the region is
// still tried.
bool BoundsOverlap(CContourPath& region, const Celement& piece)
{
    double rx0, ry0, rx1, ry1, px0, py0, px1, py1;
    region.GetBounds(rx0, ry0, rx1, ry1);
    piece.GetWorldBounds(px0, py0, px1, py1);
    return rx0 <= px1 && px0 <= rx1 && ry0 <= py1 && py0 <= ry1;
}

// The piece's axes, internal contours, circles and own outline against the region; true
// when one of them cut it (the pass ends there).
bool CutByPiece(CContourPath*& region, CPathPieceNode* regionPieces, Celement& piece, int index,
                int seedPiece, const Pick& pick, std::vector<const void*>& used)
{
    CContourPath* outline = piece.GetSizePath(BaseSize());
    // A piece without a base-size outline counts as apart. That rules out its axes and its outline
    // as cutters, but its internals are still tried below, each against its own box.
    const bool apart = !outline || PathBoxesApart(*region, *outline, pick.radius);
    if (!apart) {
        for (int i = 0; i < piece.GetPointCount(); ++i) {
            const CContourPoint& point = *piece.GetPointAt(i);
            for (CAttachedObject* o = point.GetFirstAttached(); o; o = o->GetNextAttached()) {
                const auto* axis = dynamic_cast<const Caxe*>(o);
                if (!axis || !IsAttachedObjectVisible(*o))
                    continue;
                // The axis is turned into path pieces at the base size and cuts as a line, without
                // a scratch piece and without entering the used list.
                PieceList list(axis->MakePathPieces(BaseSize(), point, piece));
                if (list && SplitRegionByLine(region, regionPieces, list.get(), pick.x, pick.y, pick.radius))
                    return true;
            }
        }
    }
    for (Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial()) {
        if (!s->IsVisible() || ArrayHoldsObject(used, s))
            continue;
        if (auto* contour = dynamic_cast<CspContour*>(s)) {
            CContourPath* path = contour->Contour().GetSizePath(BaseSize());
            // Two points are enough for a cutter, while a seed needs three and a closed contour.
            // The coincidence test keeps a contour from cutting a region that still has its own
            // shape, as right after it served as the seed.
            if (!path || path->GetCount() < 2 || PathBoxesApart(*region, *path, pick.radius) ||
                PathsCoincide(*region, *path, pick.radius))
                continue;
            const Ccont& points = contour->Contour();
            if (CutByOutline(
                    region, regionPieces, *path, [&] { return MakeScratchFromContour(points); }, pick, s,
                    used))
                return true;
        } else if (auto* circle = dynamic_cast<CspCircle*>(s)) {
            if (CircleBoxApart(*region, *circle, pick.radius))
                continue;
            std::unique_ptr<CContourPath> path(circle->CreateOutline(BaseSize()));
            if (path && CutByOutline(
                            region, regionPieces, *path, [&] { return MakeScratchFromCircle(*circle); }, pick,
                            s, used))
                return true;
        }
    }
    // The outline comes last, and is left out when it is the seed or is already in the used list.
    if (apart || index == seedPiece || ArrayHoldsObject(used, &piece))
        return false;
    return CutByOutline(
               region, regionPieces, *outline, [&] { return MakeScratchFromContour(piece); }, pick, &piece,
               used) > 0;
}

// A guide's segment whose box stands clear of the region's box cannot cross the region; a
// small slack covers the tolerances of the crossing search.
bool GuideMissesBox(const CPathPiece& guide, double x0, double y0, double x1, double y1)
{
    // For a region box ending at x = 10, a guide at 10.005 is still tried and one at 10.02 is
    // skipped.
    constexpr double slack = 0.01;
    return guide.maxX < x0 - slack || guide.minX > x1 + slack || guide.maxY < y0 - slack ||
           guide.minY > y1 + slack;
}

// One pass over every cutter; true when one of them cut the region.
bool RefinePass(CContourPath*& region, int seedPiece, const Pick& pick, std::vector<const void*>& used)
{
    // Built once per pass and handed to every cutter. After a cut it no longer describes the
    // region, so each successful cut returns at once and the next pass builds a new list.
    PieceList regionPieces(region->BuildPieceList());
    if (!regionPieces)
        return false;
    double x0, y0, x1, y1;
    region->GetBounds(x0, y0, x1, y1);
    // Guides are tried before any piece. They have no entry in the used list, so they are tried
    // again in every pass.
    for (const CBoardGuide& guide : BoardGuides().GetAll()) {
        PieceList list(CreateGuidePathPiece(guide));
        if (list && !GuideMissesBox(*list->piece, x0, y0, x1, y1) &&
            SplitRegionByLine(region, regionPieces.get(), list.get(), pick.x, pick.y, pick.radius))
            return true;
    }
    CPieceArray& pieces = *Design().PieceArray;
    for (int i = 0; i < pieces.GetSize(); ++i) {
        Celement* piece = pieces.GetAt(i);
        if (!piece || !piece->IsOnBoard() || !BoundsOverlap(*region, *piece))
            continue;
        if (CutByPiece(region, regionPieces.get(), *piece, i, seedPiece, pick, used))
            return true;
    }
    // Every cutter was tried on the same region and none changed it, which ends the loop in
    // PickRegionAt.
    return false;
}

}  // namespace

double RegionPickRadius()
{
    // Taking differences cancels the scroll offset and leaves only the scale. At 0.5 world units
    // per pixel both sides are 1 and the radius is about 1.41.
    return std::hypot(
        BoardViewState().ViewTransform.DeviceToWorldX(2) - BoardViewState().ViewTransform.DeviceToWorldX(0),
        BoardViewState().ViewTransform.DeviceToWorldY(2) - BoardViewState().ViewTransform.DeviceToWorldY(0));
}

void PickRegionAt(int x, int y)
{
    const CBoardWaitCursor wait;
    Pick pick;
    pick.x = BoardViewState().ViewTransform.DeviceToWorldX(x);
    pick.y = BoardViewState().ViewTransform.DeviceToWorldY(y);
    pick.radius = RegionPickRadius();
    pick.spacing = RegionSpacing(pick.radius);
    // The pointers are set to null as well as freed, since the search writes new objects into them
    // and the seed code deletes whatever outline it finds there.
    delete ToolDispatchState().ToolScratchPiece;
    ToolDispatchState().ToolScratchPiece = nullptr;
    delete BuildPieceState().ToolPathOutline;
    BuildPieceState().ToolPathOutline = nullptr;

    Celement* holder = nullptr;
    int seedPiece = -1;
    CContourPath* region = FindSeed(pick, holder, seedPiece);
    if (!region) {
        delete ToolDispatchState().ToolScratchPiece;
        ToolDispatchState().ToolScratchPiece = nullptr;
        delete BuildPieceState().ToolPathOutline;
        BuildPieceState().ToolPathOutline = nullptr;
        ToolDispatchState().ToolPath = nullptr;
        return;
    }
    // A found seed implies a holder, so the dereference holds. This runs before the first cut,
    // while the scratch piece still has the seed's full shape.
    TakeBaseLine(*holder);
    // Holds bare addresses for comparison only and starts empty with each click.
    std::vector<const void*> used;
    // Every cut leaves a smaller region; the bound only guards against a cutter that
    // keeps finding a sliver to cut off.
    for (int pass = 0; pass < 10000 && RefinePass(region, seedPiece, pick, used); ++pass) {}
    ToolDispatchState().ToolPath = region;
}
