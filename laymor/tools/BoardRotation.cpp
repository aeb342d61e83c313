/*
 * Turns selected items on the board, either by a given angle at once or by dragging a lever.
 * One-shot orders go through RotateSelectedItems, and the wrappers around the turn, flip and tilt
 * ask afterwards whether a placement rule was the reason for a failure and then name the piece in
 * a message. The lever runs as BeginRotate, repeated RotateDragStep and EndRotate, which share the
 * RotateTool state and the ghost from DragGhost. During the drag the items keep their placement
 * and just the inverted ghost turns; EndRotate applies the angle to the items. Angles are radians
 * throughout.
 */
#include "laymor/tools/BoardRotation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "laymor/canvas/BoardSelection.h"
#include "laymor/canvas/BoardTransform.h"
#include "laymor/canvas/BoardWindow.h"
#include "laymor/marker/BundleOrientation.h"
#include "laymor/marker/Bundles.h"
#include "laymor/marker/Flipping.h"
#include "laymor/marker/Internals.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/OverlapTest.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/Placement.h"
#include "laymor/marker/PlacementRules.h"
#include "laymor/marker/StripeAdjust.h"
#include "laymor/marker/UndoSnapshots.h"
#include "laymor/placement/OutlineGeometry.h"
#include "laymor/tools/BoardMoves.h"
#include "laymor/tools/BoardTools.h"
#include "misc/Point.h"
#include "platform/StateReset.h"
#include "platform/cursor.h"
#include "platform/messagebox.h"
#include "platform/resources.h"
#include "platform/ui.h"

namespace laymor {

RotateToolState& RotateTool()
{
    static RotateToolState state;
    return state;
}
VELMORA_STATE_STRUCT(Tools, RotateTool);

namespace {

constexpr double kTol = 0.001;
constexpr double kPi = 3.14159265358979323846;
constexpr double kSixDegrees = 0.10471975511965977;
constexpr int kAppNameString = 10051;
constexpr int kTurnRefused = 10345;
constexpr int kFlipRefused = 10346;
constexpr int kTiltRefused = 10347;
constexpr int kUnnamedPiece = 10348;

bool Selected(const PlacedItem& item) { return item.piece != nullptr && (item.flags & ItemSelected); }

// The world point of an item's box centre.
void BoxCentre(const PlacedItem& item, double* x, double* y)
{
    *x = (item.minX + item.maxX) / 2.0;
    *y = (item.minY + item.maxY) / 2.0;
}

// Turns one item by a about the world point (cx, cy), the point staying where it is.
void TurnItemAbout(int index, double a, double cx, double cy, bool inPlace)
{
    PlacedItem* item = ItemAt(index);
    item->flags &= ~ItemLegalIntersection;
    double oldX, oldY;
    BoxCentre(*item, &oldX, &oldY);
    // The fixed point is taken back into the item's own coordinates while the old angle still
    // holds. Mapped forward again with the new angle it lands elsewhere, and the difference is the
    // shift that puts it back on (cx, cy). Changing the angle first would lose the point.
    double px = inPlace ? oldX : cx, py = inPlace ? oldY : cy;
    ApplyInversePlacement(&px, &py, 1, &item->transform);
    // A flipped item takes the angle with the opposite sign, so that a mixed selection turns the
    // same way on the board.
    item->transform.angle = tfNormAngle(item->transform.angle + (item->transform.flipped ? -a : a));
    UpdateItemBounds(index, 0);
    if (inPlace) {
        // The box of a turned shape can have another centre than before, so the bounds must be
        // refreshed before this second reading; the shift then cancels the difference.
        double newX, newY;
        BoxCentre(*item, &newX, &newY);
        MoveItem(index, oldX - newX, oldY - newY);
    } else {
        double qx = px, qy = py;
        PlacementTransform t = item->transform;
        ApplyPlacement(&qx, &qy, 1, &t, 0);
        MoveItem(index, cx - qx, cy - qy);
    }
}

// Inverts the pixels under the line, so a second call with the same end points erases it, and
// leverShown flips with each drawing. Erase before changing leverX or leverY, or the old line
// stays on the board.
void DrawLever(platform::Window* window)
{
    RotateToolState& r = RotateTool();
    if (window == nullptr)
        return;
    if (std::unique_ptr<platform::DC> dc = window->GetDC()) {
        platform::PenScope penScope(dc.get(), platform::Pen{platform::PS_SOLID, 1, platform::RGB(0, 0, 0)});
        penScope.SetROP2(platform::R2_NOT);
        dc->Polyline({{r.startX, r.startY}, {r.leverX, r.leverY}});
        r.leverShown = !r.leverShown;
    }
}

// The ghost turned by the rotation about the centre.
void DrawGhostRotated(platform::Window* window, double rotation)
{
    // Works by inversion like the lever: erasing needs the same rotation as the drawing did, since
    // ghostShown just flips.
    RotateToolState& r = RotateTool();
    const DragGhostState& g = DragGhost();
    if (window == nullptr || g.ghost.empty())
        return;
    std::unique_ptr<platform::DC> dc = window->GetDC();
    if (!dc)
        return;
    UpdateBoardTransform(nullptr);
    const double c = std::cos(rotation), s = std::sin(rotation);
    std::vector<platform::Point> turned;
    turned.reserve(g.ghost.size());
    for (const platform::Point& p : g.ghost) {
        if (p.x == kGhostSeparator && p.y == kGhostSeparator) {
            turned.push_back(p);
            continue;
        }
        // Standard rotation about the centre: with a quarter turn (c = 0, s = 1) an offset of (10,
        // 0) becomes (0, 10). It is done in world units, and the separators are passed through
        // untouched above because they are markers and not pixels.
        const double wx = ScreenToWorldX(p.x) - r.centreX, wy = ScreenToWorldY(p.y) - r.centreY;
        turned.push_back(
            {WorldToScreenX(r.centreX + wx * c - wy * s), WorldToScreenY(r.centreY + wx * s + wy * c)});
    }
    DragGhostState copy;
    copy.ghost = std::move(turned);
    // DrawDragGhost takes no points, so the turned ones are swapped in for the call and the
    // unturned ones swapped back. Each step therefore starts from the original outline, and pixel
    // rounding does not add up over a long drag.
    std::swap(DragGhost().ghost, copy.ghost);
    DrawDragGhost(*dc);
    std::swap(DragGhost().ghost, copy.ghost);
    r.ghostShown = !r.ghostShown;
}

}  // namespace

// Index of the first selected item whose rules forbid the turn, or -1 when none does; 0 is a valid
// index, so callers compare with >= 0. The rules are consulted when LimitRotation is set or
// nesting is busy, and items for which GetItemOutsideSide is not 0 are exempt.
int RefusedTurnItem(double a)
{
    const MarkerState& m = Marker();
    if (!m.LimitRotation && m.NestingBusyState == 0)
        return -1;
    for (int i = 0; i < m.Items.count; ++i) {
        const PlacedItem& item = m.Items.items[static_cast<std::size_t>(i)];
        if (!Selected(item) || GetItemOutsideSide(i) != 0)
            continue;
        const double next = item.transform.angle + (item.transform.flipped ? -a : a);
        if (!PlacementAllowedForItemPiece(i, item.transform.flipped, next, 1))
            return i;
    }
    return -1;
}

// Stays silent while nesting is busy. `what` picks the text: 0 turn, 1 flip, 2 tilt, with other
// values clamped into that range. The resource text is used as the format and gets the piece name
// as its sole argument, so a translation may hold one %s at most.
void SayOrderRefused(int item, int what)
{
    const PlacedItem* placed = ItemAt(item);
    if (placed == nullptr || placed->piece == nullptr || Marker().NestingBusyState != 0)
        return;
    const int texts[] = {kTurnRefused, kFlipRefused, kTiltRefused};
    std::string name = GetPieceName(placed->piece);
    if (name.empty())
        name = platform::ResText(kUnnamedPiece);
    char text[512];
    std::snprintf(text, sizeof text, platform::ResText(texts[std::clamp(what, 0, 2)]).c_str(), name.c_str());
    platform::ShowMessage(text, platform::ResText(kAppNameString),
                          platform::MB_OK | platform::MB_ICONWARNING);
}

int TurnSelection(double a, int update, int inPlace)
{
    // A 0 can also mean an empty selection or a negligible angle, so the rules are asked again to
    // find out whether one of them was the cause. A refused turn leaves the items as they were, so
    // the second check sees the same state.
    const int done = RotateSelectedItems(a, 1, update, inPlace);
    if (!done)
        if (const int refused = RefusedTurnItem(a); refused >= 0)
            SayOrderRefused(refused, 0);
    return done;
}

int FlipSelection(int vertical, int redraw, int inPlace)
{
    const int done = FlipSelectedItems(vertical, 1, redraw, inPlace);
    if (!done)
        if (const int refused = RefusedFlipItem(vertical); refused >= 0)
            SayOrderRefused(refused, 1);
    return done;
}

int TiltSelection(int decrease)
{
    int refused = 0;
    const int done = TiltSelectedItem(decrease, &refused);
    if (refused)
        for (int i = 0; i < Marker().Items.count; ++i)
            if (Selected(Marker().Items.items[static_cast<std::size_t>(i)])) {
                SayOrderRefused(i, 2);
                break;
            }
    return done;
}

// Returns 0 before any item is changed if the angle is negligible, nothing is selected, a folded
// item is selected together with others, or `check` is set and a rule refuses. One refusing item
// thus stops the whole turn. With update 0 the clean-up, overlap tests and repainting are skipped.
int RotateSelectedItems(double a, int check, int update, int inPlace)
{
    MarkerState& m = Marker();
    if (std::fabs(a) < kTol)
        return 0;
    int count = 0;
    bool folded = false;
    for (int i = 0; i < m.Items.count; ++i) {
        const PlacedItem& item = m.Items.items[static_cast<std::size_t>(i)];
        if (!Selected(item))
            continue;
        ++count;
        folded = folded || item.foldCode > 0;
    }
    if (count == 0 || (count > 1 && folded))
        return 0;
    if (check && RefusedTurnItem(a) >= 0)
        return 0;
    double l = 0, b = 0, r = 0, t = 0;
    bool first = true;
    for (int i = 0; i < m.Items.count; ++i) {
        const PlacedItem& item = m.Items.items[static_cast<std::size_t>(i)];
        if (!Selected(item))
            continue;
        if (first) {
            l = item.minX;
            b = item.minY;
            r = item.maxX;
            t = item.maxY;
            first = false;
        }
        l = std::min<double>(l, item.minX);
        b = std::min<double>(b, item.minY);
        r = std::max<double>(r, item.maxX);
        t = std::max<double>(t, item.maxY);
    }
    if (r - l < kTol)
        return 0;
    // Centre of the box around the whole selection: boxes spanning 0 to 10 and 20 to 40 in x turn
    // about x = 20. With inPlace each item uses its own centre instead.
    const double cx = (l + r) / 2.0, cy = (b + t) / 2.0;
    std::vector<BoardRect> old;
    for (int i = 0; i < m.Items.count; ++i) {
        if (!Selected(m.Items.items[static_cast<std::size_t>(i)]))
            continue;
        // The board rectangle must be saved before the turn, because the area the item leaves has
        // to be repainted too.
        old.push_back(m.Items.items[static_cast<std::size_t>(i)].boardRect);
        TurnItemAbout(i, a, cx, cy, inPlace != 0);
    }
    if (update) {
        // Comes before the overlap tests, so that they see the items where they finally lie.
        BringSelectionIntoMarker(0);
        for (int i = 0; i < m.Items.count; ++i)
            if (Selected(m.Items.items[static_cast<std::size_t>(i)]) && GetItemOutsideSide(i) == 0 &&
                m.NestingBusyState == 0)
                TestItemOverlap(i, 1);
        for (BoardRect rect : old) {
            rect.left -= 2;
            rect.top -= 2;
            rect.right += 2;
            rect.bottom += 2;
            NoteBoardChanged(rect);
        }
        for (int i = 0; i < m.Items.count; ++i)
            if (Selected(m.Items.items[static_cast<std::size_t>(i)]))
                RepaintItem(i);
        if (StripeAdjustOn() && count == 1)
            AdjustSelectionToStripes();
        UpdateItemBundleNumbers();
        RefreshStatusAndLength();
    }
    m.MarkerModified = 1;
    return 1;
}

// Under LimitRotation the allowance decides the steps: 2 gives half turns, 3 quarter turns, above
// 3 any angle, and the rest no turn. For example 100 degrees is b = 0.56, which becomes 180
// degrees with allowance 2 and 90 with allowance 3.
double SnapRotationAngle(double a, int allowance)
{
    if (!Marker().LimitRotation || allowance > 3)
        return a;
    const double b = tfNormAngle(a) / kPi;
    if (allowance == 2)
        return (b > 0.5 || b < -0.5) ? kPi : 0.0;
    if (allowance == 3) {
        if (b > 0.25 && b < 0.75)
            return kPi / 2.0;
        if (b >= 0.75 || b <= -0.75)
            return kPi;
        if (b > -0.75 && b < -0.25)
            return -kPi / 2.0;
        return 0.0;
    }
    return 0.0;
}

// Pulls an angle within six degrees (about 0.105) of a multiple of 90 onto it and returns others
// normalised. 1.50 is 0.07 from a quarter turn and becomes 1.571; 1.40 is 0.17 away and stays.
// Angles near -180 degrees come back as +180.
double SnapNearRightAngle(double a)
{
    a = tfNormAngle(a);
    if (std::fabs(a) <= kSixDegrees)
        return 0.0;
    if (std::fabs(std::fabs(a) - kPi) <= kSixDegrees)
        return kPi;
    if (std::fabs(a - kPi / 2.0) <= kSixDegrees)
        return kPi / 2.0;
    if (std::fabs(a + kPi / 2.0) <= kSixDegrees)
        return -kPi / 2.0;
    return a;
}

// Returns 0 with pivot -1 for a missing, empty or folded item. Otherwise the centre is the given
// pixel or the item's box centre, and the cursor is moved to the lever's free end, 40 pixels to
// the right.
int BeginRotate(platform::Window* window, int index, int x, int y, int aroundPoint)
{
    RotateToolState& r = RotateTool();
    r.firstStep = 1;
    r.pivot = index;
    r.referenceSet = false;
    r.rotation = 0.0;
    r.haveGhost = false;
    r.ghostShown = false;
    r.leverShown = false;
    const PlacedItem* item = ItemAt(index);
    if (item == nullptr || item->piece == nullptr || item->foldCode > 0) {
        r.pivot = -1;
        return 0;
    }
    r.allowance = item->piece->rotationAllowance;
    UpdateBoardTransform(nullptr);
    if (aroundPoint) {
        r.centreX = ScreenToWorldX(x);
        r.centreY = ScreenToWorldY(y);
    } else {
        BoxCentre(*item, &r.centreX, &r.centreY);
        x = WorldToScreenX(r.centreX);
        y = WorldToScreenY(r.centreY);
    }
    r.startX = x;
    r.startY = y;
    r.leverX = x + 40;
    r.leverY = y;
    if (window != nullptr)
        platform::SetCursorPosition(*window, {r.leverX, r.leverY});
    r.baseAngle = item->transform.angle;
    r.shownAngle = r.baseAngle;
    DrawLever(window);
    return 1;
}

// firstStep is 1 after BeginRotate, -1 once a reference was set before the ghost exists, and 0
// while the ghost follows the pointer. Returns the angle the pivot item would have.
double RotateDragStep(platform::Window* window, int x, int y, int setReference)
{
    RotateToolState& r = RotateTool();
    const PlacedItem* item = ItemAt(r.pivot);
    if (item == nullptr)
        return 0.0;
    if (r.firstStep == 0 && x == r.leverX && y == r.leverY)
        return r.shownAngle;
    UpdateBoardTransform(nullptr);
    const double wx = ScreenToWorldX(x) - r.centreX, wy = ScreenToWorldY(y) - r.centreY;
    // On the centre the pointer gives no direction, so the step is dropped before the lever is
    // touched.
    if (std::hypot(wx, wy) < kTol)
        return r.shownAngle;
    const double mAngle = std::atan2(wy, wx);
    if (r.leverShown)
        DrawLever(window);
    r.leverX = x;
    r.leverY = y;
    const bool first = r.firstStep != 0;
    if (first && r.firstStep == 1)
        r.baseAngle = item->transform.angle;
    if (setReference) {
        DrawLever(window);
        // Subtracting the rotation reached so far keeps the ghost from jumping: with rotation 0.5
        // and the pointer at 1.2 the reference becomes 0.7, and the next step at 1.2 yields 0.5
        // again.
        r.reference = r.firstStep != 0 ? mAngle : mAngle - r.rotation;
        r.referenceSet = true;
        if (r.firstStep != 0)
            r.firstStep = -1;
        r.shownAngle = r.baseAngle + r.rotation;
        return r.shownAngle;
    }
    if (first) {
        r.rotation = 0.0;
        // The selection is widened to whole groups before the fold check and the ghost, so both
        // cover the group members that turn along.
        SelectWholeGroups();
        bool folded = false;
        const MarkerState& m = Marker();
        for (int i = 0; i < m.Items.count; ++i)
            if (Selected(m.Items.items[static_cast<std::size_t>(i)]) &&
                m.Items.items[static_cast<std::size_t>(i)].foldCode > 0)
                folded = true;
        r.haveGhost = !folded && BeginDragGhost(nullptr) != 0;
        // firstStep keeps its value here, so the next pointer move tries again to build the ghost.
        if (!r.haveGhost) {
            DrawLever(window);
            r.shownAngle = r.baseAngle;
            return r.baseAngle;
        }
        if (!r.referenceSet)
            r.reference = 0.0;
        r.referenceSet = true;
        r.firstStep = 0;
    } else if (r.haveGhost && r.ghostShown) {
        // Erases the ghost at the old rotation, which must happen before r.rotation is overwritten
        // below.
        DrawGhostRotated(window, r.rotation);
    }
    if (r.haveGhost) {
        r.rotation = SnapRotationAngle(mAngle - r.reference, r.allowance);
        DrawGhostRotated(window, r.rotation);
    }
    DrawLever(window);
    r.shownAngle = r.baseAngle + r.rotation;
    return r.shownAngle;
}

// Without a ghost it just ends the tool and no item changes. Otherwise lever and ghost are erased
// first, while the state they were drawn with is intact.
void EndRotate(platform::Window* window)
{
    RotateToolState& r = RotateTool();
    MarkerState& m = Marker();
    if (r.leverShown)
        DrawLever(window);
    if (!r.haveGhost || DragGhost().ghost.empty()) {
        r.pivot = -1;
        return;
    }
    if (r.ghostShown)
        DrawGhostRotated(window, r.rotation);
    const PlacedItem* pivot = ItemAt(r.pivot);
    if (pivot != nullptr && r.firstStep == 0) {
        double shown = r.shownAngle;
        double d = shown - pivot->transform.angle;
        // The undo step has to be taken before the items turn; it is pushed even when the angle
        // turns out to be negligible.
        PushUndoSnapshot(1);
        if (BoardTools().RoundAfterRotation) {
            // Rounding works on the pivot item's final angle and not on the amount turned, so an
            // item that started at 10 degrees and is dragged to 87 ends at 90, a turn of 80.
            const double snapped = SnapNearRightAngle(shown);
            if (std::fabs(tfNormAngle(snapped - shown)) > kTol) {
                shown = snapped;
                d = shown - pivot->transform.angle;
            }
        }
        d = tfNormAngle(d);
        if (std::fabs(d) > kTol) {
            std::vector<BoardRect> old;
            for (int i = 0; i < m.Items.count; ++i) {
                PlacedItem& item = m.Items.items[static_cast<std::size_t>(i)];
                if (!Selected(item) || item.foldCode > 0)
                    continue;
                old.push_back(item.boardRect);
                // The pivot's sense: a mirrored item turns the other way.
                TurnItemAbout(i, pivot->transform.flipped ? -d : d, r.centreX, r.centreY, false);
            }
            for (const BoardRect& rect : old)
                NoteBoardChanged(rect);
        }
        BringSelectionIntoMarker(1);
        if (StripeAdjustOn())
            AdjustSelectionToStripes();
        RefreshStatusAndLength();
        // The lever of a piece that may not turn at all stays where it was: said.
        if (m.LimitRotation && r.allowance <= 1 && std::fabs(d) <= kTol)
            SayOrderRefused(r.pivot, 0);
    }
    FreeDragGhost();
    r.haveGhost = false;
    r.pivot = -1;
    m.MarkerModified = 1;
}

// Resets the lever state alone: it draws nothing and leaves the drag ghost as it is, whereas
// EndRotate erases and frees.
void ResetRotateTool() { RotateTool() = RotateToolState{}; }

}  // namespace laymor
