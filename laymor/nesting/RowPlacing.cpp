/*
 * Fills a marker area with copies of one piece in a regular pattern. Two seed copies are settled
 * first, the pair is stacked across the width into a column, and the column is repeated along the
 * length; six ways of placing the second seed compete and the densest layout wins. Trial copies
 * live at the end of the shared item table, from an index called start, and are saved, cut back or
 * restored there while the piece's cached counts are kept in step. The outer functions pick the
 * band and stretch of marker to fill and run this for one piece or the whole table.
 */
#include "laymor/nesting/RowPlacing.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "laymor/internals/BumpLines.h"
#include "laymor/marker/Bundles.h"
#include "laymor/marker/Counting.h"
#include "laymor/marker/Extents.h"
#include "laymor/marker/Flipping.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/NestingNeeds.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/Placing.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/marker/PlacementRules.h"
#include "laymor/marker/UndoSnapshots.h"
#include "laymor/nesting/EngineNesting.h"
#include "laymor/placement/Shooting.h"
#include "misc/DoubleRect.h"
#include "misc/Point.h"

namespace laymor {

namespace {

// Slack for comparing coordinates and shot results, so that rounding does not make an exact fit
// fail.
constexpr double kTol = 0.001;
constexpr int kMaxBands = 100;

MarkerState& M() { return Marker(); }
PlacedItem& Item(int i) { return M().Items.items[static_cast<std::size_t>(i)]; }
NestingWindowValues& Window() { return M().NestingWindow; }
// Never zero, even when the marker's piece gap is: the band search looks from the last line plus
// this value, and without a real step it could find the same line again.
double Gap() { return std::max(M().PieceGap, 0.01); }

void DeselectAll()
{
    for (int i = 0; i < M().Items.count; ++i)
        Item(i).flags &= ~ItemSelected;
}
// Selects the items from `from` up to but not including `to`, and drops the previous selection.
// The shooting helpers act on the selection, so callers select just before a shot and deselect
// after it.
void SelectRange(int from, int to)
{
    DeselectAll();
    for (int i = from; i < to && i < M().Items.count; ++i)
        Item(i).flags |= ItemSelected;
}
void SelectOne(int i) { SelectRange(i, i + 1); }

// The union of the items' boxes; nothing (minimum huge, maximum its negative) for none.
CDoubleRect BoxOf(int from, int to)
{
    // An empty range leaves this inverted box, so callers must know that the range holds items
    // before they use its edges.
    CDoubleRect b{1e300, 1e300, -1e300, -1e300};
    for (int i = from; i < to && i < M().Items.count; ++i) {
        const PlacedItem& it = Item(i);
        b.ResizeRect({it.minX, it.minY, it.maxX, it.maxY});
    }
    return b;
}

// The cached placed counts of the piece follow every trial copy, so that the order's rules
// (how many, which side, how many turned) judge the next one.
void NoteCopy(PieceRecord* piece, int index, int sign)
{
    const PlacedItem& it = Item(index);
    // A table item may stand for several pieces, so the counts move by its piece count and not by
    // one.
    const int k = sign * GetItemPieceCount(index);
    const bool flipped = it.transform.flipped != 0, turned = IsTurnedAngle(it.transform.angle) != 0;
    piece->placedCount += k;
    piece->placedFlipped += flipped ? k : 0;
    piece->placedRotated += turned ? k : 0;
    piece->placedRotatedFlipped += flipped && turned ? k : 0;
}

// Cuts the table back to `count` trial items; the piece's counts follow.
void TrimTo(int count, int pieceIndex)
{
    // Can only shorten the table. The recount replaces the running totals of NoteCopy, which would
    // otherwise still include the copies cut off.
    if (M().Items.count > count)
        M().Items.count = count;
    CountPlacedInstances(pieceIndex);
}

bool OrientationAllowed(const PieceRecord* piece, int flipped, double angle)
{
    return PlacementAllowed(piece, -1, flipped, angle, 0) != 0;
}

// A trial copy of the piece (no cut chain until it is kept); -1 when the table is full.
int AppendCopy(PieceRecord* piece, int flipped, double angle)
{
    MarkerState& m = M();
    // The last slot of the table stays free; AppendItemCopy and RepeatGroup test the same limit.
    if (m.Items.count >= kMaxPlacedItems - 1)
        return -1;
    const int n = m.Items.count;
    PlacedItem& it = Item(n);
    it = PlacedItem{};
    it.piece = piece;
    it.transform.angle = tfNormAngle(angle);
    it.transform.flipped = flipped ? 1 : 0;
    it.flags = piece->isBlock ? ItemIsBlock : 0;
    // The count is raised before the bounds are computed and taken back if that fails. NoteCopy
    // runs after this point, so a failed copy leaves the piece's counts untouched.
    m.Items.count = n + 1;
    if (!UpdateItemBounds(n, 0)) {
        m.Items.count = n;
        return -1;
    }
    NoteCopy(piece, n, 1);
    return n;
}

// A copy of item j moved by (dx, dy).
int AppendItemCopy(int j, double dx, double dy)
{
    MarkerState& m = M();
    if (m.Items.count >= kMaxPlacedItems - 1)
        return -1;
    const int n = m.Items.count;
    Item(n) = Item(j);
    // The new item starts with an empty cut chain instead of sharing the source's;
    // PlaceCopiesInArea builds the chains for the layout it keeps.
    Item(n).cutChain = CutSegment{};
    Item(n).flags &= ~ItemSelected;
    m.Items.count = n + 1;
    MoveItem(n, dx, dy);
    NoteCopy(Item(n).piece, n, 1);
    return n;
}

// Turns an item by a about its own box centre.
void TurnItem(int index, double a)
{
    PlacedItem& it = Item(index);
    const double cx = (it.minX + it.maxX) / 2, cy = (it.minY + it.maxY) / 2;
    // A flipped item turns the other way in its own angle: a quarter turn from 0 is stored as
    // minus a quarter turn.
    it.transform.angle = tfNormAngle(it.transform.angle + (it.transform.flipped ? -a : a));
    UpdateItemBounds(index, 0);
    // The new angle can shift the box, so the item is moved by the difference between the old
    // centre and the new one.
    MoveItem(index, cx - (it.minX + it.maxX) / 2, cy - (it.minY + it.maxY) / 2);
}

double ShootSelection(double angle, double fromX, double fromY, int slideMode = 1)
{
    return ShootSelectedItems(WindowShotRequest(angle, fromX, fromY, 0, slideMode));
}

double ShootRotating(double angle, int slideMode, int trialMask)
{
    double score = 0;
    return ShootSelectedItemsRotating(angle, 0, 0, slideMode, trialMask, 0, &score, 1, 1);
}

// Turns the flip mode into trial limits: 1 bars flipped trials, 2 bars plain ones, and other
// values leave both open.
int ModeBits(int mode) { return mode == 1 ? TrialNoFlipped : mode == 2 ? TrialNoPlain : 0; }

// Density of the items from start: copies per length used from the window's start.
double Density(int start)
{
    const int added = M().Items.count - start;
    // The -1 loses against the starting value of the searches, which also begin at -1 and want a
    // strictly greater density.
    if (added <= 0)
        return -1;
    // The gap after the last item counts as used length. Ten copies that end at 95, with a gap of
    // 5 and a window from 0, give 10 / 100 = 0.1.
    return added / (GetItemsMaxRight(start) + M().PieceGap - Window().x0);
}

using Layout = std::vector<PlacedItem>;
// A copy of the trial items from start to the end of the table. Restore must be given the same
// start to put them back in place.
Layout Save(int start)
{
    return Layout(M().Items.items.begin() + start, M().Items.items.begin() + M().Items.count);
}
void Restore(const Layout& l, int start, int pieceIndex)
{
    // Overwrites the trial items and sets the count to match, whether the table was longer or
    // shorter before. Items below start are not touched.
    std::copy(l.begin(), l.end(), M().Items.items.begin() + start);
    M().Items.count = start + static_cast<int>(l.size());
    CountPlacedInstances(pieceIndex);
}

// The seed copy's flip and angle, as the order asks for them; false when none is allowed.
bool SeedOrientation(PieceRecord* piece, int mode, int* flipped, double* angle)
{
    // In a free mode the copy is flipped while less than half of the placed ones are. With 3
    // placed and 1 flipped, 2 < 3 asks for a flipped copy; with none placed, 0 < 0 fails and the
    // copy is plain.
    const PlacedCounts c{piece->placedCount, piece->placedFlipped, piece->placedRotated,
                         piece->placedRotatedFlipped};
    *flipped = mode == 2                                                        ? 1
               : mode == 1                                                      ? 0
               : (GetOppositePieceMode(piece) != 0 && 2 * c.flipped < c.placed) ? 1
                                                                                : 0;
    const SizeEntry* size = GetPieceSizeEntry(piece);
    const int bundles = size != nullptr ? size->bundles : 0;
    const int turned = GetRotatedBundleCount(piece);
    bool some = false;
    if (turned < 1)
        *angle = 0;
    else if (bundles > 0 && turned >= bundles)
        *angle = M_PI;
    else {
        // Some bundles are turned and some are not, so the share of turned copies follows the
        // share of turned bundles. With 1 of 4 bundles turned and 8 copies placed, 1 turned copy
        // gives 4 < 8 and asks for a half turn; 2 give 8 < 8 and ask for none.
        some = true;
        *angle = c.rotated * bundles < c.placed * turned ? M_PI : 0.0;
    }
    if (OrientationAllowed(piece, *flipped, *angle))
        return true;
    // With no turned bundles, or with all of them turned, the angle is fixed and there is no other
    // to try. Otherwise the opposite angle gets a chance below.
    if (!some)
        return false;
    *angle = M_PI - *angle;
    return OrientationAllowed(piece, *flipped, *angle);
}

// Moves an item so that its top right corner lies at (x, y).
void PutTopRightAt(int index, double x, double y)
{
    const PlacedItem& it = Item(index);
    MoveItem(index, x - it.maxX, y - it.maxY);
}

}  // namespace

// Reverses the items from start as one run, a b c d to d c b a, or each half by itself, a b c d to
// b a d c. The second form suits a column sorted by InterleaveItems, where each half is a stack of
// its own.
void ReverseItemOrder(int start, bool whole)
{
    const int n = M().Items.count - start;
    if (n < 2)
        return;
    auto first = M().Items.items.begin() + start, last = M().Items.items.begin() + M().Items.count;
    if (whole) {
        std::reverse(first, last);
        return;
    }
    auto middle = first + n / 2;
    std::reverse(first, middle);
    std::reverse(middle, last);
}

// Sorts alternating pairs into two runs: a1 b1 a2 b2 becomes a1 a2 b1 b2. Fewer than three items
// would come out in the same order.
void InterleaveItems(int start)
{
    const int n = M().Items.count - start;
    if (n < 3)
        return;
    Layout items = Save(start), ordered;
    for (int k = 0; k < n; k += 2)
        ordered.push_back(items[static_cast<std::size_t>(k)]);
    for (int k = 1; k < n; k += 2)
        ordered.push_back(items[static_cast<std::size_t>(k)]);
    std::copy(ordered.begin(), ordered.end(), M().Items.items.begin() + start);
}

void ShootNewItemsLeft(int start)
{
    const int count = M().Items.count;
    if (start >= count)
        return;
    SelectRange(start, count);
    const PlacedItem& a = Item(start);
    const PlacedItem& b = Item(count - 1);
    // The shot starts midway between the centres of the first and the last new item, and the whole
    // group moves as one selection.
    ShootSelection(M_PI, ((a.minX + a.maxX) / 2 + (b.minX + b.maxX) / 2) / 2,
                   ((a.minY + a.maxY) / 2 + (b.minY + b.maxY) / 2) / 2);
    DeselectAll();
}

// Copies the items from start to the end of the table, once or until the window is full, along the
// length or across the width. Returns the number of items added, which may include a last group
// that is incomplete.
int RepeatGroup(int pieceIndex, int start, bool repeat, bool alongLength, bool shootFirst, int check)
{
    MarkerState& m = M();
    DeselectAll();
    const int end = m.Items.count;
    if (start >= end)
        return 0;
    const CDoubleRect group = BoxOf(start, end);
    // The first estimate keeps the bounding boxes one gap apart. With shootFirst, the first copy
    // is shot back towards the group and the distance it gains is taken off the step.
    double step = M().PieceGap + (alongLength ? group.Width() : group.Height());
    const NestingWindowValues& w = Window();
    const int size = end - start;
    for (int j = 1; j < kMaxPlacedItems; ++j) {
        const int stepStart = m.Items.count;
        bool ended = false;
        for (int k = start; k < end; ++k) {
            const PlacedItem& src = Item(k);
            const double dx = alongLength ? j * step : 0, dy = alongLength ? 0 : j * step;
            if (m.Items.count >= kMaxPlacedItems - 1 ||
                (alongLength ? src.maxX + dx > w.x1 + kTol : src.maxY + dy > w.y1 + kTol)) {
                // The group ends at the first item that does not fit. Copies already made in this
                // round stay, so the last group can be partial.
                ended = true;
                break;
            }
            if (check != 0 && !OrientationAllowed(src.piece, src.transform.flipped, src.transform.angle)) {
                ended = true;
                // With a negative check, a group stopped by the order's rules is dropped when less
                // than half of it was placed: of 4 items, 1 copy is removed while 2 are kept.
                if (check < 0 && 2 * (m.Items.count - stepStart) < size)
                    TrimTo(stepStart, pieceIndex);
                break;
            }
            AppendItemCopy(k, dx, dy);
        }
        if (j == 1 && shootFirst && m.Items.count > stepStart) {
            SelectRange(stepStart, m.Items.count);
            const PlacedItem& f = Item(stepStart);
            double d =
                ShootSelection(alongLength ? M_PI : -M_PI / 2, (f.minX + f.maxX) / 2, (f.minY + f.maxY) / 2);
            // A negative result is turned into a distance by -1 - d: -1 takes nothing off the step
            // and -6 takes off 5. With a step of 50 and a distance of 8, later groups lie 84, 126
            // and so on from the original.
            if (d < -kTol)
                d = -1 - d;
            step -= d;
            DeselectAll();
        }
        if (!repeat || ended)
            break;
    }
    return m.Items.count - end;
}

// Settles the last item of the table as the second seed. Variants 0 and 3 start at the left edge
// and go down, 1 and 4 start at the lower edge and go left, and -1 and 2 come in diagonally from
// the upper right. False means that this variant gives no usable pair.
bool PlaceSecondSeed(int v, int mode)
{
    if (v < 0 && mode >= 0)
        return false;
    const NestingWindowValues& w = Window();
    // The shorter side of the window bounds a square at its lower left corner, and the seed starts
    // inside it. This keeps a diagonal shot aimed at the corner in a long window; a seed longer or
    // higher than the square starts at the far window edge instead.
    const double s = std::min(w.y1 - w.y0, w.x1 - w.x0);
    const int n = M().Items.count - 1;
    SelectOne(n);
    PlacedItem& it = Item(n);
    const double h = it.maxY - it.minY, l = it.maxX - it.minX;
    double dy = 0, dx = 0;
    if (v == 1 || v == 4)
        dy = w.y0 - it.minY;
    else
        dy = (h > s ? w.y1 : w.y0 + s) - it.maxY;
    if (v == 0 || v == 3)
        dx = w.x0 - it.minX;
    else
        dx = (l > s ? w.x1 : w.x0 + s) - it.maxX;
    MoveItem(n, dx, dy);
    const double angle = (v == 0 || v == 3) ? -M_PI / 2 : (v == 1 || v == 4) ? M_PI : -3 * M_PI / 4;
    const double shot = ShootRotating(angle, v < 2 ? 1 : 0, ModeBits(mode));
    DeselectAll();
    if (shot < -kTol)
        return false;
    // From variant 2 on, the pair is wanted only if the second seed ends clear of both the left
    // and the lower edge by more than the piece gap.
    if (v >= 2) {
        const PlacedItem& after = Item(n);
        if (after.minX - w.x0 < M().PieceGap + kTol || after.minY - w.y0 < M().PieceGap + kTol)
            return false;
    }
    return true;
}

// Repeats the seed pair across the width and then tightens the column. Returns the number of items
// in it, or 0 when there are fewer than two.
int StackPairAcrossWidth(int v, int pieceIndex, int start)
{
    RepeatGroup(pieceIndex, start, true, false, true, 1);
    const int count = M().Items.count;
    if (count - start < 2)
        return 0;
    if (v == 1 || v == -1) {
        // Every second item comes from the second seed. Each is shot singly, nearly straight left,
        // to close up against the items of the first seed; the order must still be alternating
        // here.
        for (int k = start + 1; k < count; k += 2) {
            SelectOne(k);
            const PlacedItem& ref = Item(start + 1);
            ShootSelection(0.9 * M_PI, (ref.minX + ref.maxX) / 2,
                           (Item(start).minY + Item(count - 1).maxY) / 2);
            DeselectAll();
        }
    } else {
        // In the other variants just the last item is pushed down, to close what the common step
        // left open.
        SelectOne(count - 1);
        const PlacedItem& last = Item(count - 1);
        ShootSelection(-M_PI / 2, (last.minX + last.maxX) / 2, (last.minY + last.maxY) / 2);
        DeselectAll();
    }
    return M().Items.count - start;
}

// Adds the next column, or with v below 0 all further ones, and returns the box of what was added.
// When nothing was added the box is inverted, so the caller checks the item count first.
bool RepeatColumnAlongLength(int v, int mode, int pieceIndex, int start, double* x0, double* y0, double* x1,
                             double* y1)
{
    PieceRecord* piece = PieceAt(pieceIndex);
    int plain = 0, mirrored = 0;
    for (int i = 0; i < start; ++i)
        if (Item(i).piece == piece)
            ++(Item(i).transform.flipped ? mirrored : plain);
    const bool sameSeedFlip =
        M().Items.count - start >= 2 && Item(start).transform.flipped == Item(start + 1).transform.flipped;
    // The new column is mirrored when both seeds have the same flip and the copies placed before
    // start are evenly split, so that plain and mirrored columns can balance each other.
    const bool altFlip = plain == mirrored && mode < 1 && GetOppositePieceMode(piece) != 0 && sameSeedFlip;
    const SizeEntry* size = GetPieceSizeEntry(piece);
    const int turned = GetRotatedBundleCount(piece);
    const bool someTurned = turned > 0 && size != nullptr && turned < size->bundles;
    bool altTurn = false;
    // Considered only for the first copies of a piece with some of its bundles turned. Two seeds
    // at the same angle then call for a half-turned next column; where a negative opposite mode
    // meets seeds of unlike flip, it is seeds at different angles that do.
    if (plain + mirrored == 0 && someTurned && M().Items.count - start >= 2) {
        const double d =
            std::fabs(tfNormAngle(Item(start).transform.angle - Item(start + 1).transform.angle));
        const bool leftRight = GetOppositePieceMode(piece) < 0 && !sameSeedFlip;
        altTurn = (d < M_PI / 2) != leftRight;
    }
    if (v == 1 || v == -1)
        InterleaveItems(start);
    // A variant below 0 fills the length with identical columns and so cannot alternate them.
    if (v < 0 && (altFlip || altTurn))
        return false;
    const int before = M().Items.count;
    RepeatGroup(pieceIndex, start, v < 0, true, v < 0, 1);
    SelectRange(before, M().Items.count);
    if (v >= 0 && M().Items.count > before) {
        if (altFlip) {
            FlipSelectedItems(1, 0, 0, 1);
            // A mirrored column runs the other way, so its order is reversed. In variants 1 and -1
            // the column was interleaved above, and each half is reversed by itself.
            ReverseItemOrder(before, v != 1 && v != -1);
        }
        if (altTurn) {
            for (int i = before; i < M().Items.count; ++i)
                TurnItem(i, M_PI);
            ReverseItemOrder(before, true);
        }
        // NoteCopy counted the copies with their old flip and angle, so they are counted anew
        // after the change.
        CountPlacedInstances(pieceIndex);
    }
    const CDoubleRect b = BoxOf(before, M().Items.count);
    *x0 = b.xmin, *y0 = b.ymin, *x1 = b.xmax, *y1 = b.ymax;
    return true;
}

// Finds the densest pattern of one piece inside the given rectangle and appends it to the table. A
// false result can mean that the piece does not qualify, in which case nothing was touched, or
// that no copy was placed.
bool PlaceCopiesInArea(int pieceIndex, double x0, double y0, double x1, double y1, bool wholeSets, int mode)
{
    MarkerState& m = M();
    PieceRecord* piece = PieceAt(pieceIndex);
    if (piece == nullptr || piece->isBlock || IsComposite(piece))
        return false;
    PushUndoSnapshot(1);
    RemoveItemsOutsideWindow();
    // The lock may already be held by PlaceAllPiecesInRows; the earlier state is remembered so
    // that only the outermost call unlocks.
    const int wasLocked = LockAllPieces();
    const NestingWindowValues saved = Window();
    const int start = m.Items.count;
    CountPlacedInstances(pieceIndex);
    // In modes 1 and 2 the copies of one side are doubled, as that side is due half of the order:
    // with a quantity of 10, mode 1 stops taking part at 5 plain copies.
    const int placed = mode == 0   ? piece->placedCount
                       : mode == 1 ? 2 * (piece->placedCount - piece->placedFlipped)
                                   : 2 * piece->placedFlipped;
    double px0 = 0, py0 = 0, px1 = 0, py1 = 0;
    GetPieceExtents(piece, &px0, &py0, &px1, &py1, 0);
    // The pattern needs two copies side by side in either direction, so the piece must be smaller
    // than half the full window both ways.
    const bool takesPart = placed < piece->quantity && 2 * (px1 - px0) < saved.x1 - saved.x0 &&
                           2 * (py1 - py0) < saved.y1 - saved.y0;
    bool result = false;
    if (takesPart) {
        NestingWindowValues& w = Window();
        w.active = 0;
        // The area can shrink the window but not widen it. The helpers read the window from the
        // shared state, so it is narrowed in place and put back at the end.
        w.x0 = std::max(w.x0, x0);
        w.y0 = std::max(w.y0, y0);
        if (x1 < w.x1 - kTol)
            w.x1 = x1;
        if (y1 < w.y1 - kTol)
            w.y1 = y1;
        DeselectAll();
        double best = -1;
        Layout bestLayout;
        const double s = std::min(w.y1 - w.y0, w.x1 - w.x0);
        // Quarter turns get an attempt of their own, after the one with half turns, if the piece's
        // rotation allowance is above 2.
        const int attempts = piece->rotationAllowance > 2 ? 2 : 1;
        for (int attempt = 0; attempt < attempts; ++attempt) {
            TrimTo(start, pieceIndex);
            int flipped = 0;
            double angle = 0;
            if (!SeedOrientation(piece, mode, &flipped, &angle))
                break;
            const int first = AppendCopy(piece, flipped, angle);
            if (first < 0)
                break;
            const PlacedItem& f = Item(first);
            PutTopRightAt(first, f.maxX - f.minX > s ? w.x1 : w.x0 + s,
                          f.maxY - f.minY > s ? w.y1 : w.y0 + s);
            SelectOne(first);
            const double shot = ShootRotating(
                -3 * M_PI / 4, 0, (attempt == 0 ? TrialHalfTurnsOnly : TrialQuarterTurns) | ModeBits(mode));
            DeselectAll();
            // The rotating shot may have changed the first seed's angle, so the counts are
            // refreshed before the second seed's orientation is chosen from them.
            CountPlacedInstances(pieceIndex);
            if (shot < -kTol)
                continue;
            if (!SeedOrientation(piece, mode, &flipped, &angle))
                continue;
            const int second = AppendCopy(piece, flipped, angle);
            if (second < 0)
                continue;
            // The second seed is only parked here; PlaceSecondSeed gives it a start position for
            // each variant.
            PutTopRightAt(second, w.x1, w.y1);
            const Layout seeds = Save(start);
            for (int v = -1; v <= 4; ++v) {
                // The previous variant moved, added or removed items, so each one starts again
                // from the two saved seeds.
                Restore(seeds, start, pieceIndex);
                if (!PlaceSecondSeed(v, mode))
                    continue;
                CountPlacedInstances(pieceIndex);
                const int r = StackPairAcrossWidth(v, pieceIndex, start);
                if (r < 1)
                    continue;
                const int columnEnd = m.Items.count;
                double bx0 = 0, by0 = 0, bx1 = 0, by1 = 0;
                if (!RepeatColumnAlongLength(v, mode, pieceIndex, start, &bx0, &by0, &bx1, &by1))
                    continue;
                // With a second column in place, its flipped, turned and shifted forms are
                // compared before the pair of columns is repeated.
                if (v >= 0 && m.Items.count > columnEnd) {
                    const Layout column = Save(start);
                    const int mark = columnEnd;
                    double bestVariant = -1;
                    Layout kept;
                    // The bits of t choose the form: an odd t flips the column, t % 4 of 2 or 3
                    // turns it by half, and from 4 on it is moved to the upper edge first. So t =
                    // 6 is turned and shifted but not flipped.
                    for (int t = 0; t < 8; ++t) {
                        // Without at least one piece gap free above the column, shifting it is
                        // pointless, and the remaining forms are all shifted ones.
                        if (t >= 4 && Window().y1 - by1 < M().PieceGap)
                            break;
                        if ((t & 1) && (mode != 0 || piece->flipAllowance == 0))
                            continue;
                        if ((t % 4 == 2 || t % 4 == 3) && piece->rotationAllowance <= 1)
                            continue;
                        Restore(column, start, pieceIndex);
                        SelectRange(mark, m.Items.count);
                        if (t & 1) {
                            FlipSelectedItems(1, 0, 0, 1);
                            ReverseItemOrder(mark, v != 1 && v != -1);
                            SelectRange(mark, m.Items.count);
                        }
                        if (t % 4 == 2 || t % 4 == 3) {
                            for (int i = mark; i < m.Items.count; ++i)
                                TurnItem(i, M_PI);
                            ReverseItemOrder(mark, true);
                            SelectRange(mark, m.Items.count);
                        }
                        const CDoubleRect sel = BoxOf(mark, m.Items.count);
                        // The column starts at the right edge of the window and is shot left
                        // against the first one, so that its new shape finds its own distance.
                        MoveSelectedItems(w.x1 - sel.xmax, t >= 4 ? w.y1 - sel.ymax : 0.0);
                        ShootSelection(M_PI, w.x1 - sel.Width() / 2, (w.y0 + w.y1) / 2);
                        DeselectAll();
                        CountPlacedInstances(pieceIndex);
                        // A flipped or turned column may not take more than the order.
                        const bool sound = piece->placedCount <= piece->quantity;
                        const double d = sound ? Density(start) : -1;
                        if (d > bestVariant) {
                            bestVariant = d;
                            kept = Save(start);
                        }
                    }
                    // Nothing was kept when every form took more than the order; the variant is
                    // given up.
                    if (kept.empty())
                        continue;
                    Restore(kept, start, pieceIndex);
                    RepeatGroup(pieceIndex, start, true, true, true, 1);
                }
                if (wholeSets) {
                    // The set is one column of r items, or two columns in variants 1 and -1. With
                    // r = 6 and 20 items added, variant 2 keeps 18 and variant 1 keeps 12.
                    const int k = (v == 1 || v == -1) ? 2 * r : r;
                    const int added = m.Items.count - start;
                    TrimTo(start + added / k * k, pieceIndex);
                }
                if (m.Items.count > start) {
                    const double d = Density(start);
                    if (d > best) {
                        best = d;
                        bestLayout = Save(start);
                    }
                }
            }
        }
        // The table still holds the last variant tried. It is removed before the best layout goes
        // in, and stays removed when there is none.
        TrimTo(start, pieceIndex);
        if (best >= 0)
            Restore(bestLayout, start, pieceIndex);
        for (int i = start; i < m.Items.count; ++i) {
            Item(i).flags &= ~ItemSelected;
            // Trial copies carry no cut chain, so the items that stay get theirs now.
            InitItemCutChain(Item(i), piece);
        }
        result = m.Items.count > start;
    }
    Window() = saved;
    CountAllPlacedInstances(0);
    if (!wasLocked)
        UnlockAllPieces();
    m.MarkerModified = 1;
    return result;
}

// Places one piece in up to two passes: whole sets first, then the remainder behind them. True
// means that at least one pass placed something.
bool PlaceAllCopiesOfPiece(int pieceIndex, bool firstPassOnly)
{
    MarkerState& m = M();
    PieceRecord* piece = PieceAt(pieceIndex);
    if (pieceIndex < 0 || piece == nullptr)
        return false;
    const double g = Gap();
    double px0 = 0, py0 = 0, px1 = 0, py1 = 0;
    GetPieceExtents(piece, &px0, &py0, &px1, &py1, 0);
    // Smallest band height or stretch of length worth filling: a tenth of the marker width or
    // three piece heights, whichever is less. A width of 1500 and a height of 40 give 120.
    const double least = std::min(0.1 * m.MarkerWidth, 3 * (py1 - py0));
    const NestingWindowValues& w = Window();

    // The bands between the cut lines along the marker; the one whose items end first.
    double bandY0 = w.y0, bandY1 = w.y1;
    if (BumpLines().GetSize() > 0) {
        std::vector<std::pair<double, double>> bands;
        double from = w.y0;
        while (w.y1 - from > least && static_cast<int>(bands.size()) < kMaxBands) {
            const double top = BumpLines().NearestHorizontalAbove(from + g, true);
            if (top - from <= least) {
                // No line further up was found, so the search must end here or it would repeat
                // from the same place.
                if (top <= from + kTol)
                    break;
                from = top;
                continue;
            }
            bands.push_back({from, top});
            from = top;
        }
        if (m.Items.count > 0 && bands.size() >= 2) {
            double smallest = 1e300;
            for (const auto& band : bands) {
                // The band's fill is the right edge of the furthest item that reaches into it by
                // more than the gap. The band with the smallest edge wins, and an empty one ends
                // the search at once.
                double edge = w.x0;
                for (int i = 0; i < m.Items.count; ++i) {
                    const PlacedItem& it = Item(i);
                    if (std::min<double>(it.maxY, band.second) - std::max<double>(it.minY, band.first) > g)
                        edge = std::max<double>(edge, it.maxX);
                }
                if (edge < smallest) {
                    smallest = edge;
                    bandY0 = band.first, bandY1 = band.second;
                }
                if (edge - w.x0 < kTol)
                    break;
            }
        } else if (!bands.empty()) {
            bandY0 = bands[0].first, bandY1 = bands[0].second;
        }
    }

    bool result = false;
    double x = w.x0;
    for (int k = 0; k < 2; ++k) {
        for (int i = 0; i < m.Items.count; ++i) {
            const PlacedItem& it = Item(i);
            if (it.maxY < bandY0 + g || it.minY > bandY1 - g || it.maxX < x || it.minX > w.x1)
                continue;
            double ex0 = 0, ey0 = 0, ex1 = 0, ey1 = 0;
            GetItemExtentsWithNotches(i, &ex0, &ey0, &ex1, &ey1);
            // Extents with notches are used because a notch may reach beyond the item's box. The
            // edge carries over from the first pass, so x never moves back.
            x = std::max(x, ex1);
        }
        const bool moved = x - w.x0 > kTol;
        if (moved)
            x += k == 0 && m.NestingBusyState == 0 ? std::max(m.BlockBuffer, m.PieceGap) : m.PieceGap;
        double xe = BumpLines().NearestVerticalRight(x, true);
        // Behind existing items, the first pass starts at the next vertical cut line if enough
        // length remains there, and ends at a line at least `least` further on. The second pass
        // starts directly behind the items.
        if (k == 0 && moved && w.x1 - xe > least) {
            x = xe;
            xe = BumpLines().NearestVerticalRight(xe + least, true);
        }
        const int before = m.Items.count;
        if (!PlaceCopiesInArea(pieceIndex, x, bandY0, xe, bandY1, k == 0, 0))
            break;
        result = true;
        // New items are pulled left on the second pass, or on either pass during a run of
        // PlaceAllPiecesInRows, which sets the busy state.
        if (k == 1 || m.NestingBusyState != 0)
            ShootNewItemsLeft(before);
        if (firstPassOnly || (k == 1 && m.Items.count == before))
            break;
    }
    return result;
}

// Runs the row placing for every piece that is not excluded, until a stop is requested. With the
// engine, pieces get just the pass of whole sets and the engine's passes follow; without it, a
// second call fills in the rest.
void PlaceAllPiecesInRows(bool withEngine)
{
    MarkerState& m = M();
    EngineNestingState& s = EngineNesting();
    const int wasLocked = LockAllPieces();
    PushUndoSnapshot(1);
    RemoveItemsOutsideWindow();
    // Set before the loop because PlaceAllCopiesOfPiece reads it to choose the gap and to shoot
    // new items left. It must be back at 0 when the run ends.
    m.NestingBusyState = 9;
    CountAllPlacedInstances(0);
    for (int i = 0; i < m.Pieces.count && !s.StopRequested; ++i) {
        const PieceRecord* piece = PieceAt(i);
        if (IsPieceExcludedFromNesting(piece, s.SelectedPiecesRequested, 1, 1, 1))
            continue;
        bool placed = PlaceAllCopiesOfPiece(i, true);
        if (!withEngine)
            placed = PlaceAllCopiesOfPiece(i, false);
        if (placed) {
            UpdateItemBundleNumbers();
            NoteMarkerWindowsStale(1, 1, 1);
            // The rows fill the lower half of the progress scale: the sixth of ten pieces, i = 5,
            // reports 25.
            s.NestingProgress = i * 50 / m.Pieces.count;
            NoteMarkerChanged(kMarkerStatusChanged);
        }
    }
    if (withEngine) {
        SetNestingWorldStale(1);
        RunNestingPasses(0, -30, 100.0);
    }
    m.NestingBusyState = 0;
    s.NestingProgress = -1;
    NoteMarkerWindowsStale(1, 1, 1);
    NoteMarkerChanged(kMarkerUsedLengthChanged);
    if (!wasLocked)
        UnlockAllPieces();
    m.MarkerModified = 1;
}

}  // namespace laymor
