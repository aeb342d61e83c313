/*
 * Works out how two pieces differ by turn and mirror, then folds the selected pieces into the
 * first of them. Direction codes tell on which side of a piece's box centre its outline centre or
 * its holes lie; CombineQuadrants turns two such codes into a mirror flag and an angle.
 * JoinSelectedPieces picks the target and hands the others one at a time to MergePieceIntoPiece,
 * which re-points the items and deletes the emptied record. Piece indexes go stale with each
 * deletion, so the target is held by pointer and the search restarts.
 */
#include "laymor/marker/PieceJoining.h"

#include <algorithm>
#include <cmath>

#include "laymor/marker/Bundles.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/OutlineOps.h"
#include "laymor/marker/PieceDeletion.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/SelectionRules.h"
#include "misc/Point.h"

namespace laymor {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kAngleEps = 0.001;

void BoxCentre(const PieceRecord* r, double* cx, double* cy)
{
    double minX, minY, maxX, maxY;
    GetPieceBounds(r, &minX, &minY, &maxX, &maxY);
    *cx = (minX + maxX) / 2;
    *cy = (minY + maxY) / 2;
}

}  // namespace

int ClassifyPointAroundCentre(double cx, double cy, double px, double py)
{
    // The comparisons are strict, so a point exactly at the tolerance still counts as centred on
    // that axis. Diagonals are tested first; after them a single true flag means the other axis is
    // within tolerance. With centre (0, 0) and tolerance 1, point (5, 2) gives 1 and (5, 0.5)
    // gives -1.
    const double t = Marker().FlatteningTolerance;
    const bool right = px > cx + t, above = py > cy + t, left = px < cx - t, below = py < cy - t;
    if (right && above)
        return 1;
    if (left && above)
        return 2;
    if (left && below)
        return 3;
    if (right && below)
        return 4;
    if (right)
        return -1;
    if (above)
        return -2;
    if (left)
        return -3;
    if (below)
        return -4;
    return 0;
}

int GetPieceQuadrant(const PieceRecord* piece)
{
    if (piece == nullptr || piece->pointCount <= 0)
        return 0;
    double x = 0, y = 0, cx, cy;
    GetOutlineCentre(piece, &x, &y);
    BoxCentre(piece, &cx, &cy);
    // Code 0 covers both an unusable record and an outline centre within tolerance of the box
    // centre; either way no direction is known.
    return ClassifyPointAroundCentre(cx, cy, x, y);
}

int GetHolesQuadrant(const PieceRecord* piece)
{
    if (piece == nullptr || piece->pointCount <= 0)
        return 0;
    double cx, cy;
    BoxCentre(piece, &cx, &cy);
    double sx = 0, sy = 0;
    bool any = false;
    if (HasEntries(piece->holes))
        for (const PieceRecord* hole : *piece->holes) {
            if (hole == nullptr || hole->pointCount <= 0)
                continue;
            double hx, hy;
            BoxCentre(hole, &hx, &hy);
            // Offsets are weighted by area, so a large hole outweighs a small one and equal holes
            // on opposite sides cancel out.
            sx += (hx - cx) * hole->area;
            sy += (hy - cy) * hole->area;
            any = true;
        }
    if (HasEntries(piece->internals))
        for (const InternalObject& o : *piece->internals) {
            const PieceRecord* c = o.contour;
            if (std::abs(o.kind) != 9 || c == nullptr || c->pointCount <= 0)
                continue;
            double minX, minY, maxX, maxY;
            GetPieceBounds(c, &minX, &minY, &maxX, &maxY);
            const double w = c->isOpen ? (maxX - minX) * (maxY - minY) / 2 : c->area;
            sx += ((minX + maxX) / 2 - cx) * w;
            sy += ((minY + maxY) / 2 - cy) * w;
            any = true;
        }
    // The sums are already relative to the box centre, hence the origin as the centre here.
    return any ? ClassifyPointAroundCentre(0, 0, sx, sy) : 0;
}

void CombineQuadrants(int a, int b, int* mirroredOut, double* angleOut, int refine)
{
    *mirroredOut = a > 0 && b > 0 && (a + b) % 2 != 0 ? 1 : 0;
    double angle = 0.0;
    if (a == 0 || b == 0 || a == b) {
        angle = 0.0;
    } else if (a < 0 && b < 0) {
        // For a = -1 and b = -4, h is 1 and the angle a positive quarter turn; b = -2 gives h = 3
        // and a negative one. Opposite sides such as -1 and -3 have an even sum and get a half
        // turn.
        const int h = ((b - a + 4) % 4 + 4) % 4;
        if ((a + b) % 2 != 0)
            angle = h == 1 ? kPi / 2 : -kPi / 2;
        else
            angle = kPi;
    } else if (a < 0 || b < 0) {
        // One side against one diagonal: no turn if the diagonal lies on that side, else a half
        // turn. Codes -1 and 1 give 7 % 4 = 3, so 0; codes -1 and 2 give 8 % 4 = 0, so kPi.
        angle = (((a + b + 7) % 4) + 4) % 4 > 1 ? 0.0 : kPi;
    } else {
        // Only 1 with 4 and 2 with 3 add up to 5: one above the other, where the mirror alone is
        // enough. 1 with 2 needs mirror and half turn, 1 with 3 the half turn alone.
        angle = a + b == 5 ? 0.0 : kPi;
    }
    if (refine && a != 0 && b != 0 && (a < 0 || b < 0)) {
        *mirroredOut = 1;
        // The mirror swaps above and below, so a piece lying to one of those sides needs a further
        // half turn to come back to it.
        if (b == -2 || b == -4 || (b > 0 && (a == -2 || a == -4)))
            angle = tfNormAngle(angle + kPi);
    }
    *angleOut = angle;
}

void GetJoinOrientation(const PieceRecord* A, const PieceRecord* B, int* mirroredOut, double* angleOut,
                        int refine)
{
    const int a = GetPieceQuadrant(A), b = GetPieceQuadrant(B);
    CombineQuadrants(a, b, mirroredOut, angleOut, 0);
    if (!refine || (a > 0 && b > 0))
        return;
    const bool oneCentred = a == 0 || b == 0;
    const int c = GetHolesQuadrant(A), d = GetHolesQuadrant(B);
    if (c == 0 || d == 0 || (!oneCentred && (c < 0 || d < 0)))
        return;
    int refinedMirror = *mirroredOut;
    double refinedAngle = *angleOut;
    if (!oneCentred)
        CombineQuadrants(a, b, &refinedMirror, &refinedAngle, 1);
    int holesMirror = 0;
    double holesAngle = 0.0;
    CombineQuadrants(c, d, &holesMirror, &holesAngle, 0);
    // With one outline centred the holes decide alone. Otherwise their answer counts only if it
    // confirms the mirrored candidate; failing that, the plain turn from above stands.
    if (oneCentred || (holesMirror == refinedMirror && std::fabs(holesAngle - refinedAngle) < kAngleEps)) {
        *mirroredOut = holesMirror;
        *angleOut = holesAngle;
    }
}

void GetJoinOrientationOfHandles(const PieceRecord* a, const PieceRecord* b, int* mirroredOut,
                                 double* angleOut, int refine)
{
    GetJoinOrientation(a, b, mirroredOut, angleOut, refine);
}

void MergePieceIntoPiece(PieceRecord* target, int k, int* mirrorModeOut, double* angleOut)
{
    MarkerState& m = Marker();
    PieceRecord* piece = PieceAt(k);
    int mirrored = 0;
    double angle = 0.0;
    GetJoinOrientationOfHandles(target, piece, &mirrored, &angle, 0);
    *mirrorModeOut = mirrored ? (std::fabs(angle) > kPi / 2 ? 2 : 1) : 0;
    *angleOut = angle;
    for (int i = 0; i < m.Items.count; ++i) {
        PlacedItem& item = *ItemAt(i);
        if (item.piece != piece)
            continue;
        // The centre must be read before UpdateItemBounds overwrites the box; MoveItem then shifts
        // the item back onto it.
        const double cx = (item.minX + item.maxX) / 2, cy = (item.minY + item.maxY) / 2;
        FreeCutChain(&item.cutChain);
        item.piece = target;
        // An item already mirrored takes the turn with the opposite sign. The test needs the old
        // flipped state, so the toggle comes afterwards.
        item.transform.angle = tfNormAngle(item.transform.angle + (item.transform.flipped ? -angle : angle));
        if (mirrored)
            item.transform.flipped = item.transform.flipped ? 0 : 1;
        UpdateItemBounds(i, 0);
        MoveItem(i, cx - (item.minX + item.maxX) / 2, cy - (item.minY + item.maxY) / 2);
    }
    // Deletion comes last because the loop still compares items with this record's pointer.
    DeletePieceRecord(k, 0, 0, 0);
}

int JoinSelectedPieces()
{
    MarkerState& m = Marker();
    UnlockAllPieces();
    PieceRecord* target = nullptr;
    for (int k = 0; k < m.Pieces.count && target == nullptr; ++k)
        if (PieceAt(k)->selected && !IsComposite(PieceAt(k)))
            target = PieceAt(k);
    if (target == nullptr)
        return 0;
    int flipMode = 0, rotationMode = 1, merged = 0, quantity = 0;
    for (bool found = true; found;) {
        found = false;
        for (int k = 0; k < m.Pieces.count; ++k) {
            PieceRecord* p = PieceAt(k);
            if (p == target || !p->selected || IsComposite(p))
                continue;
            // Both values are read now because the merge deletes p.
            const int q = p->quantity, allowance = p->flipAllowance;
            int mirrorMode = 0;
            double angle = 0.0;
            MergePieceIntoPiece(target, k, &mirrorMode, &angle);
            // Values above 10 carry an allowance taken over from a merged piece, 11 for 1 and 12
            // for more, and outrank the modes 1 and 2 that come from the measured mirror.
            if (allowance == 1 || flipMode == 11)
                flipMode = 11;
            else if (allowance > 1 || flipMode > 11)
                flipMode = 12;
            else if (mirrorMode == 1 || flipMode == 1)
                flipMode = 1;
            else
                flipMode = mirrorMode <= 1 && flipMode < 2 ? 0 : 2;
            const double a = std::fabs(angle);
            if (rotationMode <= 2 && std::fabs(a - kPi / 2) <= kPi / 4)
                rotationMode = 3;
            else if (rotationMode < 2 && std::fabs(a - kPi) <= kPi / 4)
                rotationMode = 2;
            quantity += q;
            ++merged;
            found = true;
            break;
        }
    }
    if (merged == 0)
        return 0;
    target->quantity += quantity;
    if (flipMode != 0 && target->flipAllowance == 0) {
        if (flipMode > 10 || !m.GarmentEdition) {
            if (flipMode > 10)
                target->flipAllowance = flipMode - 10;
            else
                target->flipAllowance = (target->flags & 0x4) || target->rotationAllowance > 1 ? 1 : 2;
            target->flags &= ~(0x4 | 0x8);
        } else if (rotationMode == 2 && !(target->flags & 0x4) && target->rotationAllowance < 2) {
            // The half turn is expressed by this flag, so rotationMode falls back to 1 and does
            // not widen the rotation allowance as well.
            target->flags = (target->flags | 0x8) & ~0x4;
            rotationMode = 1;
        } else {
            target->flags = (target->flags | 0x4) & ~0x8;
        }
    }
    target->rotationAllowance = std::max(target->rotationAllowance, rotationMode);
    NoteMarkerWindowsStale(-1, 1, 1);
    UpdateItemBundleNumbers();
    RefreshStatusAndUsedLength();
    m.MarkerModified = 1;
    return merged;
}

}  // namespace laymor
