/*
 * Works out what the order still asks of nesting. A piece first passes the exclusion test; its
 * ordered quantity is then split into four groups by flipped and turned, reduced by what already
 * lies in the marker, and converted from pieces to placements, one placement cutting a piece from
 * each fabric layer. The result can be narrowed to a pair of groups or to one group. The item
 * classifier uses the same group numbers, and the area total sums the outstanding placements over
 * the table.
 */
#include "laymor/marker/NestingNeeds.h"

#include <algorithm>
#include <cmath>

#include "laymor/marker/Counting.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"

namespace laymor {

namespace {

constexpr int kOppositeLeftRight = 0x8;
constexpr int kFoldUpDown = 0x2;

bool MatchesMaterial(const PieceRecord* piece)
{
    // Without a hook every piece counts as matching.
    const MarkerDisplayHooks& hooks = DisplayHooks();
    return !hooks.PieceMatchesMaterials || hooks.PieceMatchesMaterials(piece);
}

// The group a Left/Right piece of 1-way rotation mirrors into: its mirror turns it over.
int OppositeGroup(const PieceRecord* piece)
{
    // Group 1 is flipped only, group 3 flipped and turned. With o as the result, 4 - o is the
    // other flipped group.
    return (piece->flags & kOppositeLeftRight) && piece->rotationAllowance <= 1 ? 3 : 1;
}

int PlacementsFor(int pieces)
{
    const int plies = std::max(Marker().FabricLayers, 1);
    // Division rounds up: 7 pieces on 2 layers take 4 placements. Overfilled groups come in
    // negative and give 0.
    return pieces <= 0 ? 0 : (pieces + plies - 1) / plies;
}

void KeepOnePair(const PieceRecord* piece, int needs[4], int choice, int* chosen, int o)
{
    const int plain[2] = {0, o};
    const int turned[2] = {2, 4 - o};
    const int plainSum = needs[0] + needs[o], turnedSum = needs[2] + needs[4 - o];
    bool keepTurned = false;
    // A choice of 1000 + g keeps the pair that contains group g. Other positive choices keep the
    // pair with the larger sum, then the one whose smaller member is larger, and the plain pair on
    // a full tie.
    if (choice == 1000 || choice == 1000 + o)
        keepTurned = false;
    else if (choice == 1002 || choice == 1004 - o)
        keepTurned = true;
    else if (turnedSum != plainSum)
        keepTurned = turnedSum > plainSum;
    else
        keepTurned = std::min(needs[2], needs[4 - o]) > std::min(needs[0], needs[o]);
    const int* kept = keepTurned ? turned : plain;
    const int* dropped = keepTurned ? plain : turned;
    *chosen = keepTurned ? 2 : 0;
    needs[dropped[0]] = needs[dropped[1]] = 0;
    const int q = std::max(piece->quantityPerGarment, 1);
    if (needs[kept[0]] + needs[kept[1]] <= q)
        return;
    // The pair is cut down to one garment, as evenly as the needs allow: with q of 2, needs of 5
    // and 3 become 1 and 1, while 5 and 0 become 2 and 0.
    const int smaller = needs[kept[0]] < needs[kept[1]] ? kept[0] : kept[1];
    const int other = smaller == kept[0] ? kept[1] : kept[0];
    needs[smaller] = std::min(needs[smaller], q / 2);
    needs[other] = q - needs[smaller];
}

}  // namespace

int IsPieceExcludedFromNesting(const PieceRecord* piece, int minSelected, int testLength, int testWidth,
                               int nested)
{
    if (piece == nullptr || piece->locked || piece->pointCount < 2 || piece->isBlock ||
        piece->selected < minSelected)
        return 1;
    // Components are tested with nested set, so a composite inside a composite is refused and the
    // recursion ends after one level.
    if (IsComposite(piece) && nested)
        return 1;
    if (testLength || testWidth) {
        double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
        GetPieceExtents(piece, &x0, &y0, &x1, &y1, 0);
        double wx0 = 0.0, wy0 = 0.0, wx1 = 0.0, wy1 = 0.0;
        GetWorkingArea(&wx0, &wy0, &wx1, &wy1);
        const double dx = x1 - x0, dy = y1 - y0;
        // A piece that may turn is judged by its shorter side: 30 by 80 fits a window 50 wide, but
        // without turning its 80 would not.
        const bool anyTurn = piece->rotationAllowance >= 3;
        if (testLength && (anyTurn ? std::min(dx, dy) : dx) > wx1 - wx0)
            return 1;
        const MarkerState& m = Marker();
        // A piece allowed over the fold may use twice the width: a window of 60 then admits 120.
        const bool overFold = m.FabricLayers >= 2 && (piece->foldAllowance & kFoldUpDown) &&
                              (m.FoldConfiguration == 3 || m.FoldConfiguration == 4);
        if (testWidth && (anyTurn ? std::min(dx, dy) : dy) > (wy1 - wy0) * (overFold ? 2.0 : 1.0))
            return 1;
    }
    if (!MatchesMaterial(piece))
        return 1;
    if (!IsComposite(piece))
        return 0;
    for (const ComponentEntry& entry : *piece->components)
        if (entry.piece != nullptr && !entry.piece->isBlock &&
            IsPieceExcludedFromNesting(entry.piece, 0, testLength, testWidth, 1))
            return 1;
    return 0;
}

void GetOrientationNeeds(int pieceIndex, int needs[4], int choice, int* chosen)
{
    *chosen = -1;
    needs[0] = needs[1] = needs[2] = needs[3] = 0;
    const PieceRecord* piece = PieceAt(pieceIndex);
    if (IsPieceExcludedFromNesting(piece, 0, 1, 1, 1))
        return;
    const int o = OppositeGroup(piece);
    const int mode = GetOppositePieceMode(piece);
    const int r = GetRotatedBundleCount(piece);
    needs[0] = piece->quantity;
    if (mode != 0) {
        // An odd piece stays in group 0: a quantity of 5 gives 3 plain and 2 opposite.
        needs[o] = piece->quantity / 2;
        needs[0] -= needs[o];
    }
    const SizeEntry* size = GetPieceSizeEntry(piece);
    if (r > 0 && size != nullptr && size->bundles > 0) {
        // Turned bundles take their proportion, rounded down: with 1 of 3 bundles turned, a group
        // of 3 hands over 1 and a group of 2 none.
        auto share = [&](int g) { return r >= size->bundles ? g : g * r / size->bundles; };
        const int fromPlain = share(needs[0]);
        const int fromOpposite = share(needs[o]);
        needs[0] -= fromPlain;
        needs[2] += fromPlain;
        needs[o] -= fromOpposite;
        needs[4 - o] += fromOpposite;
    }
    const MarkerState& m = Marker();
    for (int i = 0; i < m.Items.count; ++i) {
        const PlacedItem& item = m.Items.items[static_cast<std::size_t>(i)];
        if (item.piece != piece)
            continue;
        const int flipped = mode != 0 && item.transform.flipped ? 1 : 0;
        const int turned = r != 0 && IsTurnedAngle(item.transform.angle) ? 1 : 0;
        // Items are counted in pieces, so this must come before the conversion to placements. A
        // group may go below zero; its surplus doesn't relieve another group.
        needs[flipped + 2 * turned] -= GetItemPieceCount(i);
    }
    for (int g = 0; g < 4; ++g)
        needs[g] = PlacementsFor(needs[g]);
    if (choice > 0) {
        KeepOnePair(piece, needs, choice, chosen, o);
    } else if (choice < 0) {
        int largest = 0;
        // The strict comparison leaves ties with the lower group: 2, 5, 5, 0 picks group 1.
        for (int g = 1; g < 4; ++g)
            largest = needs[g] > needs[largest] ? g : largest;
        // Nothing needed stays nothing needed: no group is asked for then.
        const bool any = needs[largest] > 0;
        needs[0] = needs[1] = needs[2] = needs[3] = 0;
        if (any) {
            needs[largest] = 1;
            *chosen = largest;
        }
    }
}

int GetItemOrientationClass(int pieceIndex, int item, int* remaining, int* orientationClass)
{
    const PieceRecord* piece = PieceAt(pieceIndex);
    const PlacedItem* placed = ItemAt(item);
    if (piece == nullptr || placed == nullptr || placed->piece != piece)
        return 0;
    const int mode = GetOppositePieceMode(piece);
    const bool flipped = mode != 0 && placed->transform.flipped;
    bool turned = GetRotatedBundleCount(piece) != 0 && IsTurnedAngle(placed->transform.angle);
    // In this mode a flipped item has the opposite sense: an angle near 0 counts as turned, one
    // near half a turn doesn't.
    if (GetRotatedBundleCount(piece) != 0 && flipped && mode == -1)
        turned = std::fabs(placed->transform.angle) < M_PI / 2.0;
    *orientationClass = (flipped ? 1 : 0) | (turned ? 2 : 0);
    *remaining = PlacementsFor(*remaining - GetItemPieceCount(item));
    return 1;
}

double GetNeededArea(int style, int size, int materialOnly)
{
    const MarkerState& m = Marker();
    double area = 0.0;
    for (int i = 0; i < m.Pieces.count; ++i) {
        const PieceRecord* piece = PieceAt(i);
        // A negative style or size admits all of them.
        if (piece == nullptr || piece->isBlock || IsComposite(piece) ||
            (style >= 0 && piece->styleIndex != style) || (size >= 0 && piece->sizeIndex != size) ||
            (materialOnly && !MatchesMaterial(piece)))
            continue;
        area += GetPlacementsNeeded(piece) * piece->area;
    }
    return area;
}

}  // namespace laymor
