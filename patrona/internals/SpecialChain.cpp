// Operations on whole chains of specials and on the specials of the current piece.

#include <cmath>
#include <vector>

#include "patrona/internals/Dimensions.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/SinglePointSpecial.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/piece/DeviceMapping.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PlaneGeometry.h"

namespace {

// Null when there is no current piece, so the loops below simply run zero times.
Cspecial_list* CurrentChain()
{
    Celement* piece = GetCurrentPiece();
    return piece ? static_cast<Cspecial_list*>(piece->GetSpecialChain()) : nullptr;
}

// DeleteSelectedSpecials asks this before it deletes anything, because the last dimension may be
// among the elements that go.
bool ChainHasDimensions(Cspecial_list* chain)
{
    for (Cspecial_list* s = chain; s; s = s->GetNextSpecial())
        if (s->GetSpecialKind() == SpecialKindFixedDim || s->GetSpecialKind() == SpecialKindBlockDim)
            return true;
    return false;
}

// Kind 0 matches any special. Asking for a line also finds base lines, but asking for a base line
// does not find plain lines.
bool KindMatches(const Cspecial_list& s, int kind)
{
    const int k = s.GetSpecialKind();
    return kind == 0 || k == kind || (kind == SpecialKindLine && k == SpecialKindBaseLine);
}

}  // namespace

bool DeselectAllSpecials()
{
    bool any = false;
    for (Cspecial_list* s = CurrentChain(); s; s = s->GetNextSpecial())
        if (s->GetSelection()) {
            // Select does its own redraw, so the flag must not be cleared directly here.
            s->Select(0, nullptr);
            any = true;
        }
    return any;
}

// True for exactly one selected base line. Selected specials of other kinds do not matter, while
// two selected base lines give false.
bool IsBaseLineSelected()
{
    int count = 0;
    for (Cspecial_list* s = CurrentChain(); s; s = s->GetNextSpecial())
        if (s->GetSelection() && s->GetSpecialKind() == SpecialKindBaseLine)
            ++count;
    return count == 1;
}

// Returns the successor so that a caller can go on walking the chain. With a null piece the
// special is still deleted and only the head update is left out.
Cspecial_list* DeleteSpecialFromPiece(Celement* piece, Cspecial_list* special)
{
    if (!special)
        return nullptr;
    // Read before the delete, since the link goes with the special.
    Cspecial_list* next = special->GetNextSpecial();
    // The piece holds a pointer to the head of its chain. If the head is the one deleted, that
    // pointer has to move on first or it would be left dangling.
    if (piece && static_cast<Cspecial_list*>(piece->GetSpecialChain()) == special)
        piece->SetSpecialChain(next);
    delete special;  // unlinks itself
    return next;
}

namespace {
// An internal contour with a point or a stretch selected loses just those points; the
// count it keeps, or -1 when its selection is no point selection (none, the whole
// contour or the whole loop) and the element itself goes.
int DeleteSelectedContourPoints(Cspecial_list& special)
{
    auto* contour = dynamic_cast<CspContour*>(&special);
    const int s = special.GetSelection();
    // Selection -1 counts as a stretch only when its two ends differ; 0, -2 and -1 with equal ends
    // all take the whole-element path.
    if (!contour || s == 0 || s == -2 || (s == -1 && contour->GetRangeStart() == contour->GetRangeEnd()))
        return -1;
    contour->DeleteSelection();
    return contour->GetPointCount();
}
}  // namespace

// Base lines are kept even when selected. With points set, a contour may lose just its selected
// points; otherwise each selected special goes as a whole. Returns true when anything was removed,
// in whole or in part.
bool DeleteSelectedSpecials(Celement* piece, int points)
{
    if (!piece)
        return false;
    bool deleted = false;
    // Noted before the loop: if the loop deletes the only dimension, the piece is still
    // recalculated afterwards.
    const bool hadDimensions = ChainHasDimensions(static_cast<Cspecial_list*>(piece->GetSpecialChain()));
    Cspecial_list* s = static_cast<Cspecial_list*>(piece->GetSpecialChain());
    while (s) {
        // s may be freed below, so its successor is fetched first.
        Cspecial_list* next = s->GetNextSpecial();
        if (s->GetSelection() && s->GetSpecialKind() != SpecialKindBaseLine) {
            // Must come while the old shape still exists, as the area to repaint is worked out
            // from it.
            s->Invalidate();
            int remaining = -1;
            if (points && s->GetSpecialKind() == SpecialKindContour)
                remaining = DeleteSelectedContourPoints(*s);  // -1: not a point selection
            // A contour needs two points to stay. Deleting 2 of 4 points leaves 2 and keeps it;
            // deleting 2 of 3 leaves 1, and the contour itself is deleted.
            if (remaining > 1) {
                // The old selection referred to points that are now gone.
                s->SetSelection(0);
            } else {
                DeleteSpecialFromPiece(piece, s);
            }
            deleted = true;
        }
        s = next;
    }
    if (hadDimensions && Design().PieceArray)
        RecalcPieceDimensions(Design().PieceArray->IndexOf(piece), 0);
    return deleted;
}

namespace {
// The SnapPixels setting in world units; 0 while there is no board.
double PickDistance()
{
    const CSpecialHooks& hooks = SpecialHooks();
    const int pixels = hooks.SnapPixels ? hooks.SnapPixels() : 5;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Mapping two device points and taking their distance makes the tolerance follow the zoom: at
    // 2 world units per pixel, 5 pixels give 10 units.
    if (BoardDeviceToWorld(0, 0, x0, y0) && BoardDeviceToWorld(pixels, 0, x1, y1))
        return std::fabs(x1 - x0);
    // With a tolerance of 0 the strict "closer than" tests of the pick functions cannot succeed on
    // distance.
    return 0.0;
}
}  // namespace

// The returned position belongs to the special and must not be deleted. Null for a special that is
// neither a single point nor a contour, and for a contour without points.
CPointPosition* PickedPositionOn(Cspecial_list& special, int size, const Cpoint_type& at)
{
    if (auto* single = dynamic_cast<CspSinglePoint*>(&special))
        return &single->Position();
    auto* contour = dynamic_cast<CspContour*>(&special);
    if (!contour)
        return nullptr;
    // The pick found a vertex of the contour's path: the contour point standing there.
    CPointPosition* nearest = nullptr;
    double best = 0.0;
    for (int i = 0; i < contour->GetPointCount(); ++i) {
        const Cpoint_type p = contour->GetPointAtSize(i, size);
        const double d = std::hypot(p.x - at.x, p.y - at.y);
        // The strict comparison keeps the lowest index when two contour points lie equally near.
        if (!nearest || d < best) {
            nearest = contour->GetPointAt(i);
            best = d;
        }
    }
    return nearest;
}

// Finds the special whose hit point lies nearest to pick.point within the snap distance. The
// outSize and outPoint fields are written only on a hit, so they mean nothing when the result is
// null.
Cspecial_list* PickSpecialPointAllSizes(CSpecialPick& pick)
{
    if (!pick.piece)
        return nullptr;
    const CDesignContext& design = Design();
    // The mode packs two choices. The remainder by 4 picks the sizes: 2 the base size only, 0 the
    // base and the enabled sizes, 1 or 3 all sizes. Modes 4 to 7 also skip selected specials. Mode
    // 6, for example, gives 6 % 4 = 2 and 6 / 4 = 1: base size only, unselected only.
    const int sizeMode = pick.mode % 4;
    const bool skipSelected = pick.mode / 4 == 1;
    // The base size goes first and is searched even when it is disabled. As a later size must be
    // strictly closer to win, a special whose sizes coincide is reported at the base size.
    std::vector<int> sizes{design.BaseSizeIndex};
    if (sizeMode != 2)
        for (int size = 0; size < design.SizeCount; ++size)
            if (size != design.BaseSizeIndex && (sizeMode != 0 || design.SizeTable[size].enabled))
                sizes.push_back(size);

    // Starting from the tolerance rather than from the first candidate rejects everything farther
    // away than the snap distance.
    double best = PickDistance();
    Cspecial_list* found = nullptr;
    for (Cspecial_list* s = static_cast<Cspecial_list*>(pick.piece->GetSpecialChain()); s;
         s = s->GetNextSpecial()) {
        if (skipSelected && s->GetSelection())
            continue;
        for (int size : sizes) {
            Cpoint_type near;
            int number = 0;
            s->HitTestPoint(near, size, pick.point, number);
            const double d = std::hypot(near.x - pick.point.x, near.y - pick.point.y);
            if (d < best) {
                best = d;
                found = s;
                pick.outSize = size;
                pick.outPoint = near;
            }
        }
    }
    // Resolved only once, for the final winner, from the size and point stored with it.
    if (found)
        PickResults().PickedPosition = PickedPositionOn(*found, pick.outSize, pick.outPoint);
    return found;
}

// Unlike PickSpecialPointAllSizes this looks at all sizes, enabled or not, and also accepts a
// special whose screen rectangle holds the point. Both output pointers may be null, and they are
// left untouched when nothing is found.
Cspecial_list* FindNearestSpecial(Cspecial_list* chain, int kind, const Cpoint_type& point, int* outSize,
                                  Cpoint_type* outPoint)
{
    const double pick = PickDistance();
    int dx = 0, dy = 0;
    const bool onDevice = BoardWorldToDevice(point.x, point.y, dx, dy);

    Cspecial_list* best = nullptr;
    double bestDistance = 0.0;
    for (Cspecial_list* s = chain; s; s = s->GetNextSpecial()) {
        if (!KindMatches(*s, kind))
            continue;
        for (int size = 0; size < Design().SizeCount; ++size) {
            Cpoint_type near;
            int number = 0;
            s->HitTestPoint(near, size, point, number);
            const double d = std::hypot(near.x - point.x, near.y - point.y);
            platform::Rect rect;
            // onDevice is tested first, so the rectangle test never runs on the placeholder
            // position 0, 0.
            const bool inRect = onDevice && s->HitTestRect(dx, dy, rect, size);
            // Either test admits a candidate, but the ranking is by distance alone: a rectangle
            // hit 30 units from its hit point loses to a point 4 units away.
            if (!inRect && !(d < pick))
                continue;
            if (!best || d < bestDistance) {
                best = s;
                bestDistance = d;
                if (outSize)
                    *outSize = size;
                if (outPoint)
                    *outPoint = near;
            }
        }
    }
    return best;
}

// Moves the selected specials, base lines included. When nothing is selected, the first base line
// of the chain moves instead, if there is one.
void MoveSelectedSpecials(double dx, double dy)
{
    Cspecial_list* chain = CurrentChain();
    if (!chain)
        return;
    auto move = [dx, dy](Cspecial_list* s) {
        // Redrawn before and after the move, so that both the old place and the new one are
        // repainted.
        s->Invalidate();
        s->Move(dx, dy, -1, 0);
        s->Invalidate();
    };
    bool any = false;
    for (Cspecial_list* s = chain; s; s = s->GetNextSpecial())
        if (s->GetSelection()) {
            move(s);
            any = true;
        }
    if (!any)
        if (Cspecial_list* base = Cspecial_list::FindKindOf(chain, SpecialKindBaseLine))
            move(base);
}

// Turns base lines too, unlike RotateSelectedSpecials.
void RotateAllSpecials(Cspecial_list* chain, double angle, double cx, double cy)
{
    for (Cspecial_list* s = chain; s; s = s->GetNextSpecial()) {
        s->Invalidate();
        s->Rotate(angle, cx, cy, -1, 0, 0, 0);
        s->Invalidate();
    }
}

void RotateSelectedSpecials(Cspecial_list* chain, double angle, double cx, double cy)
{
    for (Cspecial_list* s = chain; s; s = s->GetNextSpecial()) {
        // A base line stays put here even when it is selected.
        if (!s->GetSelection() || s->GetSpecialKind() == SpecialKindBaseLine)
            continue;
        s->Invalidate();
        s->Rotate(angle, cx, cy, -1, 0, 0, 0);
        s->Invalidate();
    }
}

void FlipAllSpecials(Cspecial_list* chain, int vertical, int size, int keepRuleLinks)
{
    for (Cspecial_list* s = chain; s; s = s->GetNextSpecial()) {
        s->Invalidate();
        s->Flip(vertical, 0, 0, size, keepRuleLinks);
        s->Invalidate();
    }
}

// Unlike RotateSelectedSpecials this does not leave out a selected base line.
void FlipSelectedSpecials(Cspecial_list* chain, int vertical, int aboutOwnPosition)
{
    for (Cspecial_list* s = chain; s; s = s->GetNextSpecial()) {
        if (!s->GetSelection())
            continue;
        s->Invalidate();
        s->Flip(vertical, aboutOwnPosition, 0, 0, 0);
        s->Invalidate();
    }
}

void ScaleAllSpecials(Cspecial_list* chain, double fx, double fy, int baseOnly)
{
    for (Cspecial_list* s = chain; s; s = s->GetNextSpecial()) {
        s->Invalidate();
        s->Scale(fx, fy, baseOnly);
        s->Invalidate();
    }
}

// Turns the specials in the sector about centre, or the whole chain when all is set, and returns 1
// when a base line turned with them. A negative size means the base size. It asks for no redraw
// itself.
int RotateSpecialsWithPiece(Celement* piece, double angle, const Cpoint_type& centre,
                            const Cpoint_type& sectorStart, const Cpoint_type& sectorEnd, int size, int all,
                            int keepBaseLine)
{
    if (!piece)
        return 0;
    const int base = Design().BaseSizeIndex;
    if (size < 0)
        size = base;
    int baseLineRotated = 0;
    for (Cspecial_list* s = static_cast<Cspecial_list*>(piece->GetSpecialChain()); s;
         s = s->GetNextSpecial()) {
        const bool isBaseLine = s->GetSpecialKind() == SpecialKindBaseLine;
        // A base line turns only at the base size or when all is set, and never with keepBaseLine.
        // At another size with all at 0 it is skipped before the sector is even tested.
        if (isBaseLine && (keepBaseLine || !(size == base || all)))
            continue;
        if (!all && !s->IsInSector(centre, sectorStart, sectorEnd, size))
            continue;
        s->Rotate(angle, centre.x, centre.y, size, 0, 0, 0);
        if (isBaseLine)
            baseLineRotated = 1;
    }
    // The piece stores its grain line separately, so it has to follow. With all set it turns even
    // if the chain holds no base line. Work at another size leaves it alone.
    if ((baseLineRotated || all) && size == base && !keepBaseLine) {
        CDoubleLine g = piece->GetGrainLine();
        const Cpoint_type a = RotatePointAbout(angle, centre.x, centre.y, g.x1, g.y1);
        const Cpoint_type b = RotatePointAbout(angle, centre.x, centre.y, g.x2, g.y2);
        piece->SetGrainLine(CDoubleLine{a.x, a.y, b.x, b.y});
    }
    return baseLineRotated;
}

// Returns the first survivor, or null when none is left. The piece is not known here, so the
// caller must store the result as the new head.
Cspecial_list* DeleteAllOfKind(Cspecial_list* chain, int kind)
{
    Cspecial_list* first = nullptr;
    for (Cspecial_list* s = chain; s;) {
        Cspecial_list* next = s->GetNextSpecial();
        // The test for 0 stops the wildcard of KindMatches from emptying the chain. Deleting lines
        // takes the base lines along.
        if (KindMatches(*s, kind) && kind != 0)
            delete s;
        else if (!first)
            first = s;
        s = next;
    }
    return first;
}

void RemoveInvalidSpecials(Cspecial_list* chain, Celement* piece)
{
    // Collected first and deleted afterwards, so every check sees the complete chain and the walk
    // never steps from a freed element.
    std::vector<Cspecial_list*> invalid;
    for (Cspecial_list* s = chain; s; s = s->GetNextSpecial())
        if (!s->CheckReferences(piece))
            invalid.push_back(s);
    for (Cspecial_list* s : invalid)
        DeleteSpecialFromPiece(piece, s);
}

// Brings each special in line with the design's size table after sizes were added or reordered.
void SyncSpecialSizes(Cspecial_list* chain, const std::vector<int>& map)
{
    for (Cspecial_list* s = chain; s; s = s->GetNextSpecial()) {
        // Missing sizes are added before the reordering, so that the map meets a full set: with 4
        // sizes held and 6 in the design, 2 are added. Surplus sizes are not trimmed here.
        if (s->GetSizeCount() < Design().SizeCount)
            s->AddSizes(Design().SizeCount - s->GetSizeCount());
        s->ReorderSizes(map);
    }
}
