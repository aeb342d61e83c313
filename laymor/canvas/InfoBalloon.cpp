/*
 * Shows one balloon at a time for a placed item, with its position, size and area. ShowInfoBalloon
 * closes the old balloon, gets the text from InfoBalloonLines and opens a new one at a board point
 * found by the transform. The shared state records which item it belongs to, so repeated calls for
 * that item do nothing.
 */
#include "laymor/canvas/InfoBalloon.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/canvas/BoardWindow.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PlacedItem.h"
#include "misc/Buble.h"
#include "platform/StateReset.h"

namespace laymor {

namespace {

// Owns the open balloon: resetting or replacing the pointer destroys it.
std::unique_ptr<CBuble>& OpenBalloon()
{
    static std::unique_ptr<CBuble> balloon;
    return balloon;
}

// The factor is the number of centimetres in one unit: with 2.54, 25.4 cm read as 10.0. A factor
// of zero or less leaves centimetres.
double Linear(double cm)
{
    const double f = GetLinearUnitFactor();
    return f > 0.0 ? cm / f : cm;
}

double Area(double cm2)
{
    const double f = GetAreaUnitFactor();
    return f > 0.0 ? cm2 / f : cm2;
}

bool IsBlockItem(const PlacedItem& item) { return (item.flags & ItemIsBlock) != 0; }

}  // namespace

InfoBalloonState& InfoBalloon()
{
    static InfoBalloonState state;
    return state;
}

std::vector<std::string> InfoBalloonLines(int itemIndex)
{
    const PlacedItem* item = ItemAt(itemIndex);
    if (item == nullptr || item->piece == nullptr)
        return {};
    // The piece laid out with its placement: without a layout there is nothing to tell.
    PieceRecord* scratch = AllocScratchPiece();
    if (scratch == nullptr)
        return {};
    // The copy serves only as a test that the piece can be laid out, so it is released at once;
    // the figures below come from the item itself.
    const int laidOut = GetItemPieceCopy(scratch, itemIndex, 0);
    ReleaseScratchPiece();
    if (!laidOut)
        return {};
    const double left = GetItemLeft(itemIndex), bottom = GetItemBottom(itemIndex);
    const double right = GetItemRight(itemIndex), top = GetItemTop(itemIndex);
    const bool block = IsBlockItem(*item);
    // A block counts with its full rectangle, other pieces with their recorded area without its
    // sign. A block of 20 by 5 shows 100.00 when the area factor is 1.
    const double area = block ? (right - left) * (top - bottom) : std::fabs(item->piece->area);
    char first[160], second[160];
    std::snprintf(first, sizeof first, "(%.1f,%.1f) - (%.1f,%.1f)", Linear(left), Linear(bottom),
                  Linear(right), Linear(top));
    std::snprintf(second, sizeof second, "%.1f * %.1f   [%.2f]%s", Linear(right - left), Linear(top - bottom),
                  Area(area), block ? "  Block" : "");
    return {first, second};
}

void ShowInfoBalloon(int itemIndex)
{
    InfoBalloonState& s = InfoBalloon();
    // Lines of an open balloon are therefore not renewed when its item changes; pass -1 first for
    // that.
    if (itemIndex == s.InfoBalloonItem)
        return;
    // Cleared before the checks below, so a call that ends early leaves the state saying that no
    // balloon is open.
    s.InfoBalloonItem = -1;
    s.lines.clear();
    OpenBalloon().reset();
    if (s.HilightPlacedPieces == 0 || itemIndex < 0 || itemIndex >= Marker().Items.count)
        return;
    std::vector<std::string> lines = InfoBalloonLines(itemIndex);
    if (lines.empty())
        return;
    s.InfoBalloonItem = itemIndex;
    const PlacedItem& item = *ItemAt(itemIndex);
    const double midX = 0.5 * (item.minX + item.maxX);
    // A block gets its balloon at the middle of its top edge, other pieces at the centre of their
    // bounds.
    const double midY = IsBlockItem(item) ? GetItemTop(itemIndex) : 0.5 * (item.minY + item.maxY);
    s.x = WorldToScreenX(midX);
    s.y = WorldToScreenY(midY);
    s.lines = lines;
    if (platform::Window* board = Board().board)
        OpenBalloon() = std::make_unique<CBuble>(platform::Point{s.x, s.y}, lines, board);
}

namespace {
void ResetInfoBalloon()
{
    // The switch for showing balloons also returns to 0, so none opens until it is set again.
    OpenBalloon().reset();
    InfoBalloon() = InfoBalloonState{};
}
}  // namespace
VELMORA_STATE_RESET(Tools, ResetInfoBalloon);

}  // namespace laymor
