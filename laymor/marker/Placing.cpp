/*
 * Puts a piece or composite on the marker and pushes the selection against what lies around it.
 * PlacePieceOnMarker settles an anchor for the upper right corner of the piece's box, appends one
 * item or hands a composite to PlaceCompositeComponents, and then may shoot the new items into
 * place. The selection links these steps: new items are appended selected, and the shots, moves
 * and flips act on what is selected, so older items must be deselected first. Piece counts are
 * refreshed around the appends because the permission checks read them.
 */
#include "laymor/marker/Placing.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "laymor/internals/BumpLines.h"
#include "laymor/marker/Bundles.h"
#include "laymor/marker/Composites.h"
#include "laymor/marker/Counting.h"
#include "laymor/marker/Extents.h"
#include "laymor/marker/Flipping.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/OverlapTest.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/PlacementRules.h"
#include "laymor/marker/StripeAdjust.h"
#include "laymor/marker/UndoSnapshots.h"
#include "laymor/placement/Shooting.h"
#include "platform/messagebox.h"
#include "platform/types.h"

namespace laymor {

namespace {

constexpr const char* kPartialGroupQuestion = "Unable to place all groups on the marker.\nContinue anyway ?";

constexpr double kTolerance = 0.001;
constexpr double kPi = 3.14159265358979323846;

// A corner counts both as up/down and as left/right. The range tests need the corner values to lie
// together from DirLeftUp to DirRightDown.
bool HasUpDown(int side)
{
    return side == DirUp || side == DirDown || (side >= DirLeftUp && side <= DirRightDown);
}
bool HasLeftRight(int side)
{
    return side == DirLeft || side == DirRight || (side >= DirLeftUp && side <= DirRightDown);
}
bool IsCorner(int side) { return side >= DirLeftUp && side <= DirRightDown; }
bool TouchesLeft(int side) { return side == DirLeft || side == DirLeftUp || side == DirLeftDown; }
bool TouchesRight(int side) { return side == DirRight || side == DirRightUp || side == DirRightDown; }
bool TouchesUp(int side) { return side == DirUp || side == DirLeftUp || side == DirRightUp; }
bool TouchesDown(int side) { return side == DirDown || side == DirLeftDown || side == DirRightDown; }

// Whether a piece may be placed folded at a side.
bool FoldAccepted(const PieceRecord* piece, int side)
{
    const MarkerState& m = Marker();
    if (side == 0 || IsComposite(piece) || piece->isBlock || m.FabricLayers < 2 || m.FoldConfiguration < 2)
        return false;
    // Bit 2 of foldAllowance permits folds at the top and bottom, bit 1 at the left and right; a
    // corner needs both.
    if (HasUpDown(side) && !(piece->foldAllowance & 2))
        return false;
    if (HasLeftRight(side) && !(piece->foldAllowance & 1))
        return false;
    if (IsCorner(side) && (m.FabricLayers < 4 || m.FoldConfiguration != 4))
        return false;
    // Configuration 2 offers no fold at the top or bottom, and 3 none at the left or right.
    if (m.FoldConfiguration == 2 && (side == DirUp || side == DirDown))
        return false;
    if (m.FoldConfiguration == 3 && (side == DirLeft || side == DirRight))
        return false;
    const NestingWindowValues& w = m.NestingWindow;
    // The fold lies at the marker's edge, so an active window has to reach that edge, within
    // kTolerance, for a folded piece to fit there.
    if (w.active && ((TouchesLeft(side) && w.x0 > kTolerance) || (TouchesDown(side) && w.y0 > kTolerance) ||
                     (TouchesRight(side) && m.MarkerLength - w.x1 > kTolerance) ||
                     (TouchesUp(side) && m.MarkerWidth - w.y1 > kTolerance)))
        return false;
    return true;
}

}  // namespace

// Gives the right edge of the items from `start` on, capped at the marker length, or 0 when none
// qualifies. Items without a piece, or for which GetItemOutsideSide reports a side, are passed
// over.
double GetItemsMaxRight(int start)
{
    const MarkerState& m = Marker();
    double right = 0.0;
    bool any = false;
    for (int i = std::max(start, 0); i < m.Items.count; ++i) {
        if (ItemAt(i)->piece == nullptr || GetItemOutsideSide(i) != 0)
            continue;
        right = any ? std::max<double>(right, ItemAt(i)->maxX) : ItemAt(i)->maxX;
        any = true;
    }
    return any ? std::min(right, m.MarkerLength) : 0.0;
}

namespace {

// Takes the items from `first` on off the marker again.
void TakeOff(int first, int redraw)
{
    MarkerState& m = Marker();
    // Runs from the end so that the indices still to be visited stay valid.
    for (int i = m.Items.count - 1; i >= first; --i)
        RemovePlacedItem(i, redraw);
}

// Block items from an index on whose group holds no item that is not a block.
void RemoveOrphanBlockItems(int start, int redraw)
{
    MarkerState& m = Marker();
    for (int i = m.Items.count - 1; i >= std::max(start, 0); --i) {
        const PlacedItem& item = *ItemAt(i);
        if (!(item.flags & ItemIsBlock))
            continue;
        bool kept = false;
        // Only a negative foldCode is taken as a group code, so a block item with 0 or more finds
        // no companion and goes. The search covers the whole marker, not just the items from
        // `start`.
        for (int j = 0; item.foldCode < 0 && j < m.Items.count && !kept; ++j)
            kept = !(ItemAt(j)->flags & ItemIsBlock) && ItemAt(j)->foldCode == item.foldCode;
        if (!kept)
            RemovePlacedItem(i, redraw);
    }
}

// Middle of the box round all selected items, or (0, 0) when nothing is selected. `first` keeps
// the initial zeros from stretching the box.
void SelectionCentre(double* x, double* y)
{
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool first = true;
    const MarkerState& m = Marker();
    for (int i = 0; i < m.Items.count; ++i) {
        const PlacedItem& item = *ItemAt(i);
        if (!(item.flags & ItemSelected))
            continue;
        x0 = first ? item.minX : std::min<double>(x0, item.minX);
        y0 = first ? item.minY : std::min<double>(y0, item.minY);
        x1 = first ? item.maxX : std::max<double>(x1, item.maxX);
        y1 = first ? item.maxY : std::max<double>(y1, item.maxY);
        first = false;
    }
    *x = (x0 + x1) / 2.0;
    *y = (y0 + y1) / 2.0;
}

double Shoot(double angle, double fromX, double fromY, int redraw, int slideMode)
{
    ShotRequest request = WindowShotRequest(angle, fromX, fromY, redraw, slideMode);
    request.useBumpLineArea = 1;
    return ShootSelectedItems(request);
}

// The angle of a new single item: turned when that keeps the bundles balanced.
double ChooseAngle(const PieceRecord* piece, int index, int flip, int allowExtra, bool* balanced)
{
    const MarkerState& m = Marker();
    const bool zero = PlacementAllowed(piece, -1, flip, 0.0, allowExtra) != 0;
    const bool turned = PlacementAllowed(piece, -1, flip, kPi, allowExtra) != 0;
    // 0 is also the answer when neither turn is allowed.
    if (!turned)
        return 0.0;
    if (!zero)
        return kPi;
    if (m.Items.count <= 1)
        return 0.0;
    // The item is already in the list, so each angle is set on it in trial and then put back to 0;
    // the caller stores the angle returned.
    PlacedItem& item = *ItemAt(index);
    item.transform.angle = 0.0;
    const int bundleAtZero = ComputeItemBundleNumber(piece, index);
    item.transform.angle = kPi;
    const int bundleTurned = ComputeItemBundleNumber(piece, index);
    item.transform.angle = 0.0;
    if (bundleAtZero != bundleTurned) {
        *balanced = true;
        // The lower bundle number wins. `balanced` tells the caller that the turn was picked on
        // purpose, so an idle placing does not go on to try others.
        return bundleTurned < bundleAtZero ? kPi : 0.0;
    }
    // With equal bundle numbers, the pieces of the same style and size in that bundle decide: if
    // they lie in only one of the two turns, within the tilt limit, the new one follows them.
    bool foundZero = false, foundTurned = false;
    for (int i = 0; i < m.Items.count; ++i) {
        const PlacedItem& other = *ItemAt(i);
        if (i == index || other.piece == nullptr || !IsSameStyleSize(other.piece, piece))
            continue;
        const double a = std::fabs(other.transform.angle);
        if (a < piece->maxTilt + kTolerance && other.bundle == bundleAtZero)
            foundZero = true;
        if (kPi - a < piece->maxTilt + kTolerance && other.bundle == bundleTurned)
            foundTurned = true;
    }
    // Both turns found, or neither, settles nothing, so a piece with turned bundles takes the turn
    // with fewer placed: 3 turned against 5 plain gives pi. A tie gives 0 and leaves `balanced` as
    // it was.
    if (foundZero == foundTurned) {
        if (GetRotatedBundleCount(piece) != 0) {
            const int turnedCount = piece->placedRotated,
                      plainCount = piece->placedCount - piece->placedRotated;
            if (turnedCount != plainCount) {
                *balanced = true;
                return turnedCount < plainCount ? kPi : 0.0;
            }
        }
        return 0.0;
    }
    *balanced = true;
    return foundTurned ? kPi : 0.0;
}

}  // namespace

// Appends the components of a composite, shifted by (dx, dy), and returns 1 when all went on, -1
// when some did and 0 for none. A flipped group needs a piece with an opposite mode. That flip
// works through the selection, so nothing else may be selected on entry.
int PlaceCompositeComponents(const PieceRecord* piece, double dx, double dy, int checkAllowed, int redraw,
                             int flipped)
{
    if (piece == nullptr || !HasEntries(piece->components))
        return 0;
    const int mode = GetOppositePieceMode(piece);
    if (flipped && mode == 0)
        return 0;
    MarkerState& m = Marker();
    const int first = m.Items.count;
    int added = 0;
    for (const ComponentEntry& component : *piece->components) {
        // Components left out at the item limit count as missing, so the result becomes -1 if
        // others went on.
        if (m.Items.count >= kMaxPlacedItems - 1)
            break;
        const int pieceIndex = FindPieceIndex(component.piece);
        if (pieceIndex < 0)
            continue;
        PieceRecord* part = component.piece;
        const bool turn = flipped && mode == -1;  // a left/right opposite piece turns too
        // The group's flip cancels a component's own, hence the negation. Earlier components have
        // been counted by now, so two of the same piece cannot both claim the last place.
        if (checkAllowed &&
            !PlacementAllowed(part, -1, flipped ? !component.transform.flipped : component.transform.flipped,
                              component.transform.angle + (turn ? kPi : 0.0), 0))
            continue;
        PlacedItem item;
        item.piece = part;
        item.transform = component.transform;
        item.transform.dx += dx;
        item.transform.dy += dy;
        // The mirror axis has to travel with the piece, or a flipped component would land
        // elsewhere: an axis at 10 with dy = 5 moves to 15.
        item.transform.mirrorY += dy;
        item.flags = ItemSelected | (part->isBlock ? ItemIsBlock : 0);
        const int index = AppendPlacedItem(item);
        if (index < 0)
            break;
        InitItemCutChain(*ItemAt(index), part);
        UpdateItemBounds(index, 0);
        // The flip is set before the count below, so that the count sees the component on the side
        // it will have in the finished group.
        if (flipped) {
            ItemAt(index)->transform.flipped = !ItemAt(index)->transform.flipped;
            if (turn)
                ItemAt(index)->transform.angle += kPi;
        }
        if (!part->isBlock) {
            CountPlacedInstances(pieceIndex);
            NoteMarkerChanged(kMarkerPieceEntryChanged, pieceIndex);
        }
        if (!flipped && redraw)
            UpdateItemBundleNumbers();
        ++added;
    }
    const int components = static_cast<int>(piece->components->size());
    // Blocks left without a companion come off again. That changes the list, so `added` is taken
    // from it anew.
    if (added < components)
        RemoveOrphanBlockItems(first, redraw);
    added = m.Items.count - first;
    if (flipped && added > 0) {
        // Undo the single flips and mirror the whole group as one.
        for (int i = first; i < m.Items.count; ++i) {
            PlacedItem& item = *ItemAt(i);
            item.flags |= ItemSelected;
            item.transform.flipped = !item.transform.flipped;
            if (mode == -1)
                item.transform.angle -= kPi;
            UpdateItemBounds(i, 0);
        }
        // This acts on the selection, which is why the loop above marks the group's items as
        // selected and restores their transforms and bounds first.
        FlipSelectedItems(mode == 1 ? 1 : 0, 0, redraw, 0);
    }
    if (added == 0)
        return 0;
    // A component whose piece is not in the table was skipped, and counts as missing here too.
    return added < components ? -1 : 1;
}

// Places one piece or composite and returns 1 when something stayed on the marker. `point` packs
// screen coordinates, and 0 means no point; with autoPlace the piece is then shot into place.
// `side` asks for a fold or, failing that, for an edge of the window. The early returns all come
// before the wait cursor is shown; one added after that would leave it on.
int PlacePieceOnMarker(int pieceIndex, int point, int checkRemaining, int side, int redraw, int autoPlace)
{
    MarkerState& m = Marker();
    MarkerDisplayHooks& hooks = DisplayHooks();
    if (m.Items.count >= kMaxPlacedItems - 1 || pieceIndex < 0)
        return 0;
    PieceRecord* piece = LockedPiece(pieceIndex);
    if (piece == nullptr)
        return 0;
    const NestingWindowValues& w = m.NestingWindow;
    const bool idle = m.NestingBusyState == 0;
    const bool single = !IsComposite(piece);
    double bx0 = 0, by0 = 0, bx1 = 0, by1 = 0;
    // This first size serves to judge parking. The extents are read again below, once it is known
    // whether the remaining count matters.
    GetPieceExtents(piece, &bx0, &by0, &bx1, &by1, 0);
    const double width = bx1 - bx0, height = by1 - by0;
    double x = w.x1, y = w.y1;
    bool parking = false;
    if (point != 0) {
        if (!hooks.ScreenToWorldX || !hooks.ScreenToWorldY)
            return 0;
        // x is in the low 16 bits and y in the high ones, and the casts keep negative coordinates
        // negative: 0x00C80064 gives x = 100 and y = 200.
        x = hooks.ScreenToWorldX(static_cast<std::int16_t>(point & 0xFFFF));
        y = hooks.ScreenToWorldY(static_cast<std::int16_t>((point >> 16) & 0xFFFF));
        if (x < 0.0 || x > m.MarkerLength || y < 0.0 || y > m.MarkerWidth)
            return 0;
        // Parking means a single piece dropped beside the active window, where the strip to the
        // marker's edge is wide enough. With x0 = 100 and width 80, a drop at x = 70 parks.
        parking =
            single && w.active &&
            ((x < w.x0 && width < w.x0) || (y < w.y0 && height < w.y0) ||
             (x > w.x1 && width < m.MarkerLength - w.x1) || (y > w.y1 && height < m.MarkerWidth - w.y1));
    }
    // The flip and turn checks below read these counts, which are taken before the new item is
    // appended, so it is not held against itself.
    CountPlacedInstances(pieceIndex);
    if (!GetPieceExtents(piece, &bx0, &by0, &bx1, &by1, checkRemaining && !parking))
        return 0;
    CallDisplay(hooks.ShowWaitCursor, true);
    SelectOnlyItem(-1);
    const int fold = FoldAccepted(piece, side) ? side : 0;
    // Without an accepted fold, the side still stands for that edge of the window, but nesting and
    // parking drop it.
    if (side != 0 && fold == 0) {
        if (idle && !parking) {
            if (TouchesRight(side))
                x = w.x1;
            if (TouchesLeft(side))
                x = w.x0;
            if (TouchesUp(side))
                y = w.y1;
            if (TouchesDown(side))
                y = w.y0;
        } else {
            side = 0;
        }
    }
    double anchorX, anchorY;
    if (point != 0 || side != 0) {
        const double lowX = parking ? 0.0 : w.x0, highX = parking ? m.MarkerLength : w.x1;
        const double lowY = parking ? 0.0 : w.y0, highY = parking ? m.MarkerWidth : w.y1;
        if (parking) {
            // Keeps the parked box clear of the window: with x0 = 100, width 80 and x = 70 the
            // centre moves to 59.999.
            if (x < w.x0 && x + width / 2 >= w.x0)
                x = w.x0 - width / 2 - kTolerance;
            if (y < w.y0 && y + height / 2 >= w.y0)
                y = w.y0 - height / 2 - kTolerance;
            if (x > w.x1 && x - width / 2 <= w.x1)
                x = w.x1 + width / 2 + kTolerance;
            if (y > w.y1 && y - height / 2 <= w.y1)
                y = w.y1 + height / 2 + kTolerance;
        }
        // The low limit is applied last, so a piece too wide for the window lines up with its left
        // edge: a window from 0 to 50 and width 80 give a centre at 40.
        x = std::max(std::min(x, highX - width / 2), lowX + width / 2);
        y = std::max(std::min(y, highY - height / 2), lowY + height / 2);
        anchorX = x + width / 2;
        anchorY = y + height / 2;
    } else {
        anchorX = w.x1;
        if (autoPlace && fold == 0 && !m.StripeAdjust) {
            const double right = GetItemsMaxRight(0);
            // The nearest bump line at or before the window's end (its start when none).
            const double line = BumpLines().NearestVerticalLeft(w.x1, true);
            // The piece starts at the items' right edge if that bump line lies at least one width
            // before it, otherwise at the window's end. With the line at 0 and width 30, items
            // reaching 120 give 120, while items reaching 20 give the window's end.
            anchorX = line > right - width ? w.x1 - kTolerance : right;
        }
        anchorY = w.y1 - kTolerance;
    }
    const int first = m.Items.count;
    bool balanced = false;
    if (!single) {
        // The shift brings the upper right corner of the composite's box onto the anchor. The
        // flipped form is tried only when no component went on unflipped.
        const double dx = anchorX - bx1, dy = anchorY - by1;
        int placed = PlaceCompositeComponents(piece, dx, dy, checkRemaining, redraw, 0);
        if (placed == 0)
            placed = PlaceCompositeComponents(piece, dx, dy, checkRemaining, redraw, 1);
        if (placed == -1) {
            // During nesting a partial group comes off without a question; otherwise it stays
            // unless the user cancels.
            if (!idle || platform::ShowMessage(kPartialGroupQuestion, kMarkerSettingsSection,
                                               platform::MB_OKCANCEL | platform::MB_ICONQUESTION) ==
                             platform::IDCANCEL)
                TakeOff(first, redraw && idle);
        } else if (placed == 1 && idle) {
            FixItemsOnMarker(-1);
        }
    } else {
        PlacedItem item;
        item.piece = piece;
        item.flags = ItemSelected | (piece->isBlock ? ItemIsBlock : 0);
        item.foldCode = fold;
        const int index = AppendPlacedItem(item);
        if (index >= 0) {
            // Without checkRemaining the piece's extra allowance may be used as well.
            const int extra = checkRemaining ? 0 : 1;
            int flip = 0;
            // When both sides are allowed, a piece with an opposite takes the side that lags: 3
            // placed with 1 flipped gives 2 < 3, so flipped. An even split goes unflipped.
            if (PlacementAllowedAnyTurn(piece, -1, 1, extra))
                flip =
                    PlacementAllowedAnyTurn(piece, -1, 0, extra)
                        ? (piece->placedFlipped * 2 < piece->placedCount && GetOppositePieceMode(piece) != 0)
                        : 1;
            ItemAt(index)->transform.flipped = flip;
            ItemAt(index)->transform.angle = ChooseAngle(piece, index, flip, extra, &balanced);
            if (MoveItemTo(index, anchorX, anchorY, 1, 1, parking ? 1 : 0)) {
                InitItemCutChain(*ItemAt(index), piece);
                // Only now does the new item enter the piece's counts, after the choices that had
                // to leave it out.
                CountPlacedInstances(pieceIndex);
                UpdateItemBundleNumbers();
                if (m.AutoJump && idle && point != 0 && !SelectionIsFree())
                    CallDisplay(hooks.JumpSelectionToFreePlace);
            } else {
                // The counts have not taken the item in yet, so removing it from the list is
                // enough.
                RemovePlacedItem(index, 0);
            }
        }
    }
    // Measured from the list, because a partial group may have been taken off again.
    const int added = m.Items.count - first;
    if (added > 0) {
        if (point != 0 && redraw)
            for (int i = first; i < m.Items.count; ++i)
                TestItemOverlap(i, 0);
        if (point == 0 && autoPlace) {
            // A group, or when idle a turn chosen for balance, is shot as it stands. Otherwise the
            // rotating shot may try other orientations.
            const bool plain = added > 1 || (idle && balanced);
            const int modeBits = (m.StripeAdjust ? 4 : 0) | (single ? 0 : 1);
            auto shot = [&](double angle) {
                double cx, cy;
                SelectionCentre(&cx, &cy);
                if (plain)
                    return Shoot(angle, cx, cy, redraw, 0);
                // The mode bits are the trial mask: stripes keep 0 and pi, composites unmirrored.
                return ShootSelectedItemsRotating(angle, 0, 0, 0, modeBits, redraw, nullptr, 1, 1);
            };
            if (fold == 0 && !m.StripeAdjust && w.x1 - anchorX > m.PieceGap) {
                // Angles run from 0 at the right to pi/2 upward, so -0.7 pi points down and left.
                // A clearly negative result moves the selection to a new start just right of the
                // anchor for a second shot.
                if (shot(-0.7 * kPi) < -kTolerance) {
                    double x0, y0, x1, y1;
                    GetSelectionExtentsWithNotches(&x0, &y0, &x1, &y1);
                    // A hair beyond the anchor: a shot passes through an outline it starts
                    // on, and the anchor is the right edge of the items.
                    double dx = anchorX + kTolerance - x0;
                    // Past the window's end, the right edge goes a hair inside it instead: anchor
                    // 100, a box from 60 to 100 and an end at 130 give dx = 29.999 rather than
                    // 40.001.
                    if (x1 + dx >= w.x1)
                        dx = w.x1 - kTolerance - x1;
                    MoveSelectedItems(dx, w.y1 - kTolerance - y1);
                    shot(-0.8 * kPi);
                }
            } else if (fold == DirLeft || fold == DirRight) {
                // A folded piece has to stay on its fold, so it only slides along it: up and then
                // down here, right and then left for a fold at the top or bottom.
                ShootSelectionToSide(3);
                ShootSelectionToSide(4);
            } else if (fold == DirUp || fold == DirDown) {
                ShootSelectionToSide(2);
                ShootSelectionToSide(1);
            } else if (!IsCorner(fold)) {
                // Pieces folded at a corner get no shot, as any move would take them off a fold.
                // Unfolded ones go diagonally toward their side, or down and left when none was
                // asked for.
                double angle = -0.8 * kPi;
                switch (side) {
                case DirUp: angle = 0.75 * kPi; break;
                case DirDown: angle = -0.75 * kPi; break;
                case DirRight: angle = -0.25 * kPi; break;
                case DirLeft: angle = -0.75 * kPi; break;
                case DirLeftUp: angle = 0.75 * kPi; break;
                case DirLeftDown: angle = -0.75 * kPi; break;
                case DirRightUp: angle = 0.25 * kPi; break;
                case DirRightDown: angle = -0.25 * kPi; break;
                default: break;
                }
                // Without a side the piece first slides left with stripe adjustment off. The
                // setting has to be back before the main shot and the adjustment further down,
                // which both run under it.
                if (side == 0) {
                    const int stripes = m.StripeAdjust;
                    m.StripeAdjust = 0;
                    ShootSelectionToSide(1);
                    m.StripeAdjust = stripes;
                }
                shot(angle);
            }
        }
        if (autoPlace && m.StripeAdjust)
            AdjustSelectionToStripes();
        if (redraw)
            NoteMarkerChanged(kMarkerUsedLengthChanged);
        // A composite brings items of several pieces, so all are counted again, after the shots
        // and the stripe adjustment have settled them.
        CountAllPlacedInstances(redraw);
        if (redraw)
            CallDisplay(hooks.ShowPieceInBar, pieceIndex);
        m.MarkerModified = 1;
    }
    CallDisplay(hooks.ShowWaitCursor, false);
    return added > 0 ? 1 : 0;
}

namespace {

// The centre of the first selected item's bounds, the shots' reference; false without one.
bool FirstSelectedCentre(double* x, double* y)
{
    // Only the first selected item counts, so for a group this is not the middle of the whole, as
    // SelectionCentre gives.
    const MarkerState& m = Marker();
    for (int i = 0; i < m.Items.count; ++i) {
        const PlacedItem& item = *ItemAt(i);
        if (item.flags & ItemSelected) {
            *x = (item.minX + item.maxX) / 2.0;
            *y = (item.minY + item.maxY) / 2.0;
            return true;
        }
    }
    return false;
}

}  // namespace

// Slides the selection right for 2, up for 3, down for 4 and left for other values. Returns the
// shot's result as a distance, or 0 when nothing is selected.
double ShootSelectionToSide(int side)
{
    const MarkerState& m = Marker();
    double cx, cy;
    if (!FirstSelectedCentre(&cx, &cy))
        return 0.0;
    const double angle = side == 2 ? 0.0 : side == 3 ? kPi / 2 : side == 4 ? -kPi / 2 : kPi;
    double d = Shoot(angle, cx, cy, 1, 1);
    // A result of -1 or less carries its value as -(d + 1), so -3.5 becomes 2.5.
    if (d <= -1.0)
        d = -d - 1.0;
    if (m.NestingBusyState == 0) {
        NoteMarkerChanged(kMarkerStatusChanged);
        NoteMarkerChanged(kMarkerUsedLengthChanged);
    }
    return d;
}

// Shoots the selection along one of four diagonals, with slide mode 0 where the side shots use 1;
// left without up gives -0.75 pi, down and left. Returns 0 when nothing is selected or the shot
// gives -1 or less.
int ShootSelectionDiagonal(int left, int up)
{
    const MarkerState& m = Marker();
    double cx, cy;
    if (!FirstSelectedCentre(&cx, &cy))
        return 0;
    const double angle = left ? (up ? 0.75 * kPi : -0.75 * kPi) : (up ? 0.25 * kPi : -0.25 * kPi);
    const double d = Shoot(angle, cx, cy, 1, 0);
    if (m.NestingBusyState == 0) {
        // The stripe adjustment can move the selection again, so it comes before the notes on
        // status and used length.
        if (m.StripeAdjust)
            AdjustSelectionToStripes();
        NoteMarkerChanged(kMarkerStatusChanged);
        NoteMarkerChanged(kMarkerUsedLengthChanged);
    }
    return d > -1.0 ? 1 : 0;
}

namespace {

// Besides testing, this pushes the undo snapshot, so a command calls it once, before its change,
// and goes on only when it returns true. It refuses an empty marker, running nesting and the
// cut/plot order view, and then pushes nothing.
bool ShootCommandAllowed()
{
    const MarkerState& m = Marker();
    MarkerDisplayHooks& hooks = DisplayHooks();
    if (m.Items.count == 0 || m.NestingBusyState != 0 || (hooks.CutPlotOrderView && hooks.CutPlotOrderView()))
        return false;
    PushUndoSnapshot(1);
    return true;
}

}  // namespace

// The result 1 says that the command ran, not that something moved.
int ShootSelectionCommand(int side)
{
    if (!ShootCommandAllowed())
        return 0;
    ShootSelectionToSide(side);
    Marker().MarkerModified = 1;
    return 1;
}

// Keeps the same order as the side command: snapshot, then shot, then the modified mark.
int ShootSelectionDiagonalCommand(int left, int up)
{
    if (!ShootCommandAllowed())
        return 0;
    ShootSelectionDiagonal(left, up);
    Marker().MarkerModified = 1;
    return 1;
}

}  // namespace laymor
