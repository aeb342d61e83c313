/*
 * Edits the notches and buttons of a placed piece from a click on the board. EditNotchOrButtonAt
 * finds the internal under the click, or else the outline segment there, and hands over to
 * RunNotchEditDialog, which works on the shared NotchEdit state. An existing internal is written
 * back by the dialog routine, while adding and deleting are left to the caller, which owns the
 * list's count. Afterwards the list is ordered and normalised, and the piece and its net outline
 * are brought back to the same block. Clicks are pixels, outline and internals are in the piece's
 * own coordinates, and the placement links the two.
 */
#include "laymor/tools/NotchEditing.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/commands/MarkerCommands.h"
#include "laymor/dialogs/EditNotchDialog.h"
#include "laymor/internals/InternalsEditing.h"
#include "laymor/marker/Internals.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/Placement.h"
#include "misc/Point.h"
#include "platform/CallHook.h"
#include "platform/messagebox.h"
#include "platform/resources.h"

namespace laymor {

namespace {

constexpr double kTol = 0.001;
constexpr int kPickPixels = 8;
constexpr int kDuplicateNumber = 10063;
constexpr int kNoMemory = 10069;
constexpr int kAppName = 10051;
constexpr double kPi = 3.14159265358979323846;

// Turns the point by the usual rotation formula, from the x axis towards the y axis: (1, 0) about
// the origin by 90 degrees becomes (0, 1). Angles under 0.001 degrees leave it exactly as it was.
void TurnAbout(const InterfacePoint& centre, double degrees, InterfacePoint* p)
{
    if (std::fabs(degrees) < kTol)
        return;
    const double a = degrees * kPi / 180.0, c = std::cos(a), s = std::sin(a);
    const double dx = p->x - centre.x, dy = p->y - centre.y;
    p->x = centre.x + dx * c - dy * s;
    p->y = centre.y + dx * s + dy * c;
}

void Place(PlacementTransform* t, double* x, double* y) { ApplyPlacement(x, y, 1, t, 0); }

// The internal under the click: a button's centre or a notch's box of point and tip, placed
// and taken to pixels, widened by 8 pixels.
int HitNotchOrButton(const InternalBlock& list, int count, PlacementTransform* t, int x, int y)
{
    // The first match in list order wins, not the nearest. Other kinds are skipped but still
    // counted, so the result indexes the whole list.
    for (int i = 0; i < count; ++i) {
        const InternalObject& o = list[static_cast<std::size_t>(i)];
        if (o.kind != InternalButton && !IsNotchType(o.kind))
            continue;
        double px = o.x, py = o.y;
        Place(t, &px, &py);
        int x0 = WorldToScreenX(px), y0 = WorldToScreenY(py), x1 = x0, y1 = y0;
        if (IsNotchType(o.kind)) {
            // For a notch x2 and y2 are the tip. For a button x2 holds the diameter, so it must
            // not be placed as a point.
            double tx = o.x2, ty = o.y2;
            Place(t, &tx, &ty);
            const int sx = WorldToScreenX(tx), sy = WorldToScreenY(ty);
            x0 = std::min(x0, sx);
            x1 = std::max(x1, sx);
            y0 = std::min(y0, sy);
            y1 = std::max(y1, sy);
        }
        if (x >= x0 - kPickPixels && x <= x1 + kPickPixels && y >= y0 - kPickPixels && y <= y1 + kPickPixels)
            return i;
    }
    return -1;
}

// Tells whether another internal of the same kind already has the stripe number now in the edit
// state. A number of 0 or less never clashes, and the edited internal itself is left out by its
// index; a new one passes -1 and is compared with the whole list.
bool StripeNumberTaken(const InternalBlock& list, int count, int index)
{
    const NotchEditState& s = NotchEdit();
    const int n = GetStripeAdjustNumber(s.modeCode);
    if (n <= 0)
        return false;
    for (int i = 0; i < count; ++i) {
        const InternalObject& o = list[static_cast<std::size_t>(i)];
        if (i != index && o.kind == s.kind && GetStripeAdjustNumber(o.modeCode) == n)
            return true;
    }
    return false;
}

std::string AppName() { return platform::ResText(kAppName); }

}  // namespace

// Fills the edit state from the internal at the index, or with values for a new one when there is
// no such internal. For a new one the state left by the previous edit is itself an input, so
// targetSegment must be set beforehand.
void LoadNotchEditState(const InternalBlock* internals, int count, int index)
{
    NotchEditState& s = NotchEdit();
    const MarkerState& m = Marker();
    const bool existing = internals != nullptr && index >= 0 && index < count;
    if (existing) {
        const InternalObject& o = (*internals)[static_cast<std::size_t>(index)];
        s.kind = o.kind;
        s.modeCode = o.modeCode;
        s.toolLayer = o.toolLayer;
        s.width = (o.kind == InternalButton || o.kind == NotchI) ? 0.0 : o.size;
        // A button's radius is half its stored diameter; a notch's depth is the distance from
        // point to tip, so (0, 0) to (3, 4) gives 5.
        s.depthOrRadius = o.kind == InternalButton ? o.x2 / 2.0 : std::hypot(o.x2 - o.x, o.y2 - o.y);
    } else {
        // No segment under the click means a button. On a segment the last kind used is offered
        // again if it was a notch, otherwise NotchT.
        const int kind =
            s.targetSegment == -1 ? InternalButton : (IsNotchType(s.lastKind) ? s.lastKind : NotchT);
        // When the kind repeats, operation, cut time, layer, width and depth carry over from the
        // last edit. Otherwise they start from defaults: a button is drilled, a notch is cut.
        const bool same = kind == s.lastKind;
        const int operation =
            same ? GetOperationMode(s.modeCode) : (kind == InternalButton ? OpDrill : OpCut);
        const int time = same ? GetCutTime(s.modeCode) : 0;
        s.modeCode = MakeInternalModeCode(0, 0, operation, 0, time);
        s.toolLayer = same ? s.toolLayer : -1;
        if (!same) {
            s.width = kind == NotchI || kind == InternalButton ? 0.0 : m.DefaultNotchWidth;
            s.depthOrRadius = kind == InternalButton ? m.DefaultButtonRadius : m.DefaultNotchDepth;
        }
        s.kind = kind;
    }
    // A depth or radius of practically nothing is replaced by the marker's default, and the state
    // is marked as changed so that the replacement counts as an edit.
    if (s.depthOrRadius < kTol) {
        s.depthOrRadius = s.kind == InternalButton ? m.DefaultButtonRadius : m.DefaultNotchDepth;
        s.changed = 1;
    }
}

// Shows the dialog until its values can be accepted, then writes them to an existing internal. It
// returns 0 only when an index is given but the block is null or too short; a cancelled dialog
// also returns 1, so the caller has to look at the state's cancelled flag.
int RunNotchEditDialog(InternalBlock* internals, int count, int index, int item)
{
    NotchEditState& s = NotchEdit();
    s.changed = 0;
    const bool existing = index >= 0;
    if (existing && (internals == nullptr || index >= count))
        return 0;
    s.existing = existing ? 1 : 0;
    LoadNotchEditState(internals, count, index);
    // Taken after loading and before the dialog, these are the base for the change test and for
    // scaling the notch below.
    const double oldDepth = s.depthOrRadius, oldWidth = s.width;
    for (;;) {
        int result = 0;
        {
            const platform::ResModule res =
                platform::CallHook(CommandHooks().ResourceModule, platform::ResModule{});
            platform::ResourceScope scope(res);
            CEditNotchDlg dialog(nullptr, s.kind == InternalButton ? IddEditButton : IddEditNotch, res);
            result = dialog.DoModal();
        }
        // Deleting can end the dialog with a result other than IDOK, so the request is tested too.
        // On a real cancel the state is loaded again, which drops what the dialog had put there.
        if (result != platform::IDOK && !s.deleteRequested) {
            s.cancelled = 1;
            LoadNotchEditState(internals, count, index);
            break;
        }
        // The stripe number matters only for an internal that will remain in the list, so a
        // deletion or a new one that is not to be added skips the test.
        if (s.deleteRequested || (!existing && !s.addAsNew))
            break;
        if (internals != nullptr && StripeNumberTaken(*internals, count, index)) {
            platform::ShowMessage(platform::ResText(kDuplicateNumber), AppName(),
                                  platform::MB_OK | platform::MB_ICONWARNING);
            // The dialog opens again without reloading the state, so the values entered so far
            // stay in it.
            continue;
        }
        break;
    }
    if (!s.cancelled) {
        const MarkerState& m = Marker();
        if (item >= 0 && item < m.Items.count)
            NoteBoardChanged(m.Items.items[static_cast<std::size_t>(item)].boardRect);
        Marker().MarkerModified = 1;
        if (!s.deleteRequested)
            s.lastKind = s.kind;
    }
    // A new internal has no entry to write to yet; the caller builds it from the state.
    if (!existing)
        return 1;
    if (s.cancelled)
        return 1;
    InternalObject& o = (*internals)[static_cast<std::size_t>(index)];
    if (s.deleteRequested)
        return 1;
    // This comparison has to run before the fields are overwritten below. Width counts for notches
    // only, as a button has none.
    s.changed = s.changed || s.kind != o.kind || s.modeCode != o.modeCode ||
                std::fabs(s.depthOrRadius - oldDepth) > kTol ||
                (IsNotchType(s.kind) && std::fabs(s.width - oldWidth) > kTol);
    o.kind = s.kind;
    o.modeCode = s.modeCode;
    o.toolLayer = s.toolLayer;
    if (o.kind == InternalButton) {
        o.x2 = 2.0 * s.depthOrRadius;
    } else {
        o.size = s.width;
        if (oldDepth > kTol) {
            // The tip moves along its own direction by the ratio of new to old depth: from depth 4
            // to 6, a tip 4 above the point ends 6 above it. A depth near zero is not divided by.
            o.x2 = o.x + (o.x2 - o.x) * s.depthOrRadius / oldDepth;
            o.y2 = o.y + (o.y2 - o.y) * s.depthOrRadius / oldDepth;
        }
        InterfacePoint tip{o.x2, o.y2};
        // Turning comes after scaling and goes about the notch's point, so the new depth is kept.
        TurnAbout({o.x, o.y}, s.relativeAngle, &tip);
        o.x2 = tip.x;
        o.y2 = tip.y;
    }
    return 1;
}

// Returns the first outline segment, in outline order, whose nearest point to the given world
// position lies within 8 pixels on both axes, or -1. The ends and the foot are handed back in
// placed world coordinates, and the out values stay untouched when nothing is found.
int FindPlacedSegmentAt(const PieceRecord* record, PlacementTransform* placement, double x, double y,
                        InterfacePoint* start, InterfacePoint* end, double* footX, double* footY)
{
    const int n = record != nullptr ? record->pointCount : 0;
    const int cx = WorldToScreenX(x), cy = WorldToScreenY(y);
    // Segment i runs from point i to the next and the last one closes the outline: with 4 points,
    // segment 3 joins points 3 and 0.
    for (int i = 0; i < n && n >= 2; ++i) {
        double xs[2] = {record->Points()[i].x, record->Points()[(i + 1) % n].x};
        double ys[2] = {record->Points()[i].y, record->Points()[(i + 1) % n].y};
        ApplyPlacement(xs, ys, 2, placement, 0);
        double fx = 0.0, fy = 0.0;
        tfDistPointLine(xs[0], ys[0], xs[1], ys[1], x, y, &fx, &fy, nullptr, kTol);
        if (std::abs(WorldToScreenX(fx) - cx) > kPickPixels ||
            std::abs(WorldToScreenY(fy) - cy) > kPickPixels)
            continue;
        // The foot must lie between the ends. For ends 0 and 10, a foot at 4 gives 6 * -4 = -24
        // and passes, while one at 12 gives -2 * -12 = 24 and is skipped.
        if ((xs[1] - fx) * (xs[0] - fx) >= kTol || (ys[1] - fy) * (ys[0] - fy) >= kTol)
            continue;
        if (start != nullptr)
            *start = {xs[0], ys[0]};
        if (end != nullptr)
            *end = {xs[1], ys[1]};
        if (footX != nullptr)
            *footX = fx;
        if (footY != nullptr)
            *footY = fy;
        return i;
    }
    return -1;
}

// Works out a notch's point and tip in the outline's own coordinates: the point lies `along` from
// the segment's start, and a vector back to the start, scaled to the depth, is turned a quarter to
// give the tip. For a segment (0, 0) to (10, 0), along 4 and depth 2, the point is (4, 0), the
// vector (-2, 0), and the tip (4, -2) on a clockwise record or (4, 2) otherwise. The record must
// not be null and needs at least one point.
void NewNotchGeometry(const PieceRecord* record, int segment, double along, double depth, double angleDegrees,
                      InterfacePoint* position, InterfacePoint* tip)
{
    const int n = record->pointCount;
    const InterfacePoint& p = record->Points()[segment];
    const InterfacePoint& q = record->Points()[(segment + 1) % n];
    const double len = Distance(p, q);
    const double t = len < kTol ? 1.0 : std::clamp(along / len, 0.0, 1.0);
    const InterfacePoint nPos{p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)};
    // With `along` near zero the vector back to the start vanishes and gives no direction; the 1.0
    // avoids the division, and the branch below supplies the direction from the segment itself.
    const double k = along < kTol ? 1.0 : depth / along;
    double vx = k * (p.x - nPos.x), vy = k * (p.y - nPos.y);
    if (along < kTol && len >= kTol) {
        // A click on the segment's start: the depth along the segment backwards.
        vx = -(q.x - p.x) / len * depth;
        vy = -(q.y - p.y) / len * depth;
    }
    InterfacePoint end = record->clockwise ? InterfacePoint{nPos.x - vy, nPos.y + vx}
                                           : InterfacePoint{nPos.x + vy, nPos.y - vx};
    TurnAbout(nPos, angleDegrees, &end);
    *position = nPos;
    *tip = end;
}

// Sorts by swapping neighbours until a pass moves nothing: notches by ascending kind, buttons
// after notches, and equal kinds that carry stripe numbers by ascending number. Button, notch 2,
// notch 1 (the notches of one kind) becomes notch 1, notch 2, button. Neighbours that compare
// equal stay put, which is what lets the loop end. Internals of other kinds are not passed by
// notches or buttons, so each run between them is sorted by itself.
void OrderNotchesAndButtons(InternalBlock& list, int count)
{
    count = std::min<int>(count, static_cast<int>(list.size()));
    auto swapWanted = [](const InternalObject& a, const InternalObject& b) {
        if (IsNotchType(a.kind) && IsNotchType(b.kind) && b.kind < a.kind)
            return true;
        if (a.kind == InternalButton && IsNotchType(b.kind))
            return true;
        return a.kind == b.kind && HasStripeAdjust(a.kind) &&
               GetStripeAdjustNumber(b.modeCode) < GetStripeAdjustNumber(a.modeCode);
    };
    for (bool moved = true; moved;) {
        moved = false;
        for (int i = count - 1; i > 0; --i) {
            InternalObject& a = list[static_cast<std::size_t>(i - 1)];
            InternalObject& b = list[static_cast<std::size_t>(i)];
            if (swapWanted(a, b)) {
                std::swap(a, b);
                moved = true;
            }
        }
    }
}

void EditNotchOrButtonAt(int x, int y, int item)
{
    MarkerState& m = Marker();
    if (item < 0 || item >= m.Items.count)
        return;
    // Hit testing converts between pixels and world, so the transform has to be current before the
    // click is used.
    CallDisplay(DisplayHooks().UpdateBoardTransform);
    PlacedItem& placed = m.Items.items[static_cast<std::size_t>(item)];
    PieceRecord* piece = placed.piece;
    if (piece == nullptr)
        return;
    // With a net outline, the edit goes to that record's internals; the piece receives the same
    // pointer and count at the end.
    PieceRecord* record = piece->netOutline != nullptr ? piece->netOutline : piece;
    // The dialog and the hit test need a list to work on, so an empty block is made here. It is
    // deleted again below if nothing was added, also after a cancel.
    if (record->internals == nullptr) {
        record->internals = new (std::nothrow) InternalBlock();
        record->internalCount = 0;
        if (record->internals == nullptr)
            return;
    }
    NotchEditState& s = NotchEdit();
    InternalsEdit().EditedItemIndex = item;
    InternalBlock& list = *record->internals;
    int count = std::min<int>(record->internalCount, static_cast<int>(list.size()));
    const int hit = HitNotchOrButton(list, count, &placed.transform, x, y);
    s.targetSegment = -1;
    double fx = 0.0, fy = 0.0;
    InterfacePoint start{}, end{};
    const double wx = ScreenToWorldX(x), wy = ScreenToWorldY(y);
    // The outline is tried only when no notch or button was hit, so an existing internal takes
    // precedence over the segment it sits on.
    if (hit < 0)
        s.targetSegment = FindPlacedSegmentAt(record, &placed.transform, wx, wy, &start, &end, &fx, &fy);
    InternalsEdit().CurrentInternalIndex = hit;
    if (RunNotchEditDialog(&list, count, hit, item) == 1 && !s.cancelled) {
        if (hit < 0 && s.addAsNew) {
            InternalObject o;
            o.kind = s.kind;
            o.modeCode = s.modeCode;
            o.toolLayer = s.toolLayer;
            if (s.targetSegment >= 0) {
                InterfacePoint pos{}, tip{};
                // The distance is measured between placed points but used along the unplaced
                // segment, so this relies on the placement keeping lengths.
                NewNotchGeometry(record, s.targetSegment, std::hypot(fx - start.x, fy - start.y),
                                 s.depthOrRadius, s.relativeAngle, &pos, &tip);
                o.x = pos.x;
                o.y = pos.y;
                o.x2 = tip.x;
                o.y2 = tip.y;
                // A notch of a kind that has a width gets the default when the state holds
                // practically none; NotchI keeps its zero.
                o.size =
                    IsNotchType(o.kind) && o.kind != NotchI && s.width < kTol ? m.DefaultNotchWidth : s.width;
            } else {
                // Away from the outline the new internal is a button centred on the click, taken
                // back into the piece's coordinates.
                double px = wx, py = wy;
                ApplyInversePlacement(&px, &py, 1, &placed.transform);
                o.kind = InternalButton;
                o.x = px;
                o.y = py;
                o.x2 = 2.0 * s.depthOrRadius;
            }
            try {
                // Entries beyond the count are dropped first, so that the new internal lands at
                // index count.
                list.resize(static_cast<std::size_t>(count));
                list.push_back(o);
                // The count rises only once push_back has succeeded; if memory runs out, count and
                // list still agree.
                record->internalCount = ++count;
            } catch (const std::bad_alloc&) {
                // No room for one more internal: say so rather than lose the new one quietly.
                platform::ShowMessage(platform::ResText(kNoMemory), AppName(),
                                      platform::MB_OK | platform::MB_ICONSTOP);
            }
        } else if (hit >= 0 && s.deleteRequested) {
            list.erase(list.begin() + hit);
            record->internalCount = --count;
        }
        // A new or altered stripe number can break the order, so the list is sorted again. This
        // may change the indices, so the hit index is not used after it.
        if (!s.deleteRequested && GetStripeAdjustNumber(s.modeCode) > 0)
            OrderNotchesAndButtons(list, count);
        if (s.changed || s.deleteRequested || s.addAsNew)
            RepaintPieceCopies(piece, false);
    }
    s.existing = 0;
    InternalsEdit().CurrentInternalIndex = -1;
    for (int i = 0; i < count; ++i)
        NormalizeInternalModeCode(list[static_cast<std::size_t>(i)]);
    // An empty list is stored as a null pointer with count 0. The block is deleted through the
    // record, and the copy below then clears the piece's pointer as well, which would otherwise
    // still point to the deleted block.
    if (count == 0) {
        delete record->internals;
        record->internals = nullptr;
        record->internalCount = 0;
    }
    if (record != piece) {
        piece->internalCount = record->internalCount;
        piece->internals = record->internals;
    }
    // Counted last, after additions, deletions and notch changes are in place, so that the stored
    // number fits the final list.
    record->offOutlineNotchCount = CountProtrudingNotches(record);
    if (record != piece)
        piece->offOutlineNotchCount = record->offOutlineNotchCount;
}

}  // namespace laymor
