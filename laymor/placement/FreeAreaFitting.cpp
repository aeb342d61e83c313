/*
 * Puts regions of pieces into free pixels by shifting a rasterised region about a target rectangle
 * until it meets no obstacle, and builds a resumable hole filler on that. A restart of the filler
 * rasterises the unselected items into one occupied region and derives the free areas from it.
 * Later calls walk the pieces, or the placed items once compaction reaches its second pass, and
 * try them area by area and orientation by orientation. A pixel hit is just a candidate: the item
 * is then nudged, settled by shots and tested for overlaps before it stays. Cursors, occupied
 * region and area list live on between calls, so a fill must begin with a restart.
 */
#include "laymor/placement/FreeAreaFitting.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "laymor/marker/Bundles.h"
#include "laymor/marker/Counting.h"
#include "laymor/marker/Extents.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/NestingNeeds.h"
#include "laymor/marker/OverlapGeometry.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/marker/Placement.h"
#include "laymor/marker/PlacementRules.h"
#include "laymor/markerfile/MarkerFileState.h"
#include "laymor/nesting/OwnNesting.h"
#include "laymor/placement/FitRaster.h"
#include "laymor/placement/FreeAreas.h"
#include "laymor/placement/Shooting.h"
#include "misc/Point.h"
#include "platform/StateReset.h"
#include "platform/keys.h"

namespace laymor {

FillState& FillFreeAreasState()
{
    static FillState state;
    return state;
}

VELMORA_STATE_STRUCT(Document, FillFreeAreasState);

namespace {

constexpr double kTol = 0.001;
constexpr double kPi = 3.14159265358979323846;

}  // namespace

// Small searches, and interactive ones with a variant below 8, go through ScanFreePlaces and visit
// the places in turn. The others draw random places, so there 0 means that no trial hit, not that
// no place exists. When nesting with a scratch piece its outline is the moving region and the
// variant merely steers the number and spread of the trials; otherwise the variant also selects
// the shape built from the selected items.
int FitRegionByTrials(const platform::Region* obstacles, const platform::Rect& target, int* x, int* y,
                      int* cx, int* cy, int variant, const PieceRecord* scratch, int growth)
{
    MarkerState& m = Marker();
    const bool nesting = m.NestingBusyState != 0;
    std::unique_ptr<platform::Region> moving;
    if (nesting && scratch != nullptr)
        moving = CreatePieceMinusHolesRegion(scratch, -1, FitPixels());
    else
        moving = CreateItemsRegion(variant == 9999 ? 9999 : variant % 8);
    if (moving == nullptr || moving->IsEmpty())
        return 0;
    // Growing comes before the box is taken, so the margin counts both in the fit against the
    // target and in the reported centre. Growth is the same on both sides, which keeps the centre
    // where it was.
    if (growth != 0)
        moving->Inflate(growth, growth);
    const platform::Rect box = moving->Box();
    *cx = (box.left + box.right) / 2;
    *cy = (box.top + box.bottom) / 2;
    *x = (target.left + target.right) / 2;
    *y = (target.top + target.bottom) / 2;
    if (obstacles == nullptr)
        return 1;
    const int bw = box.right - box.left, bh = box.bottom - box.top;
    const int sx = (target.right - target.left) - bw, sy = (target.bottom - target.top) - bh;
    if (sx < 0 || sy < 0)
        return 0;
    // About one trial for eight places. With 8 by 8 spare pixels n is 8, which is not above 8, so
    // the 81 places are scanned instead; with 20 by 10 it is 25 and is raised to 100 trials below.
    int n = sx * sy / 8;
    if (!nesting)
        platform::EscapeKeyPressed();
    // The region with its box's corner at (left, top): free of the obstacles?
    int at = box.left, atTop = box.top;
    // Offset is relative, so the corner where the region now stands has to be recorded after a
    // miss as well as after a hit; otherwise the next shift would start from the wrong place.
    auto freeAt = [&](int left, int top) {
        moving->Offset(left - at, top - atTop);
        at = left;
        atTop = top;
        return !moving->Meets(*obstacles);
    };
    // Halving rounds down here as it does for (cx, cy): a box from 3 to 8 has its centre at 5 by
    // both formulas. The caller's difference of the two centres is therefore a shift by whole
    // pixels.
    auto answer = [&](int left, int top) {
        *x = left + bw / 2;
        *y = top + bh / 2;
        return 1;
    };
    if (n > 8 && (nesting || variant >= 8)) {
        bool centred = true;
        if (n < 100) {
            n = 100;
        } else {
            const FitRasterState& fit = FitRaster();
            const NestingWindowValues& w = m.NestingWindow;
            // When the fit window spans the height of the nesting window, busy state 1 with a
            // method other than the quick standard one may use up to 3000 trials. With 200 by 300
            // spare pixels n starts at 7500 and becomes 3000 in that case, 1000 otherwise.
            const bool fullHeight = !(fit.windowY0 - w.y0 >= kTol) && !(w.y1 - fit.windowY1 >= kTol);
            if (fullHeight && MarkerFile().NestingMethod != NestStandardQuick && variant < 8 &&
                m.NestingBusyState == 1)
                n = std::min(n, 3000);
            else if (n > 1000 && (nesting || variant >= 8))
                n = 1000;
        }
        // A random angle gets an eighth of the trials, at the cap 1000 / 8 = 125, but keeps the
        // centred spread. Other variants from 8 up get half of them, spread evenly.
        if (variant == 9999) {
            n /= 8;
        } else if (variant >= 8) {
            n /= 2;
            centred = false;
        }
        for (int t = 0; t < n; ++t) {
            // Two draws are used per trial, from the same sequence that OrientationAngle uses, so
            // an added or dropped draw changes the trials that follow until the next seeding.
            const double r1 = FitRandom() / 32767.0, r2 = FitRandom() / 32767.0;
            int i, j;
            if (centred) {
                // Squaring with the sign kept crowds the places towards the middle of the target.
                // With sx = 80, r1 = 0.75 gives u = 0.25, then 2 * 0.0625 + 0.5 = 0.625 and i =
                // 50, where an even spread would give 60.
                const double u = r1 - 0.5, w = r2 - 0.5;
                i = static_cast<int>((2 * u * std::fabs(u) + 0.5) * sx);
                j = static_cast<int>((2 * w * std::fabs(w) + 0.5) * sy);
            } else {
                i = static_cast<int>(r1 * sx);
                j = static_cast<int>(r2 * sy);
            }
            if (freeAt(target.left + 1 + i, target.top + 1 + j))
                return answer(target.left + 1 + i, target.top + 1 + j);
            if (!nesting && platform::EscapeKeyPressed())
                return -1;
        }
        return 0;
    }
    int left = 0, top = 0;
    const int found = ScanFreePlaces(moving.get(), *obstacles, target, FreePlaceOrder{}, [&](int l, int t) {
        left = l;
        top = t;
        return true;
    });
    return found == 1 ? answer(left, top) : found;
}

int ScanFreePlaces(platform::Region* moving, const platform::Region& obstacles, const platform::Rect& target,
                   const FreePlaceOrder& order, const std::function<bool(int left, int top)>& take)
{
    const bool nesting = Marker().NestingBusyState != 0;
    const platform::Rect box = moving->Box();
    const int sx = (target.right - target.left) - (box.right - box.left);
    const int sy = (target.bottom - target.top) - (box.bottom - box.top);
    // Zero spare pixels still leave one place, hence the inclusive loops below: a target 10 wide
    // and a box 7 wide give sx = 3 and four places.
    if (sx < 0 || sy < 0)
        return 0;
    int at = box.left, atTop = box.top;
    auto offer = [&](int left, int top) {
        moving->Offset(left - at, top - atTop);
        at = left;
        atTop = top;
        // `take` is asked after the obstacle test has passed, and may refuse a free place, in
        // which case the scan goes on to the next one.
        return !moving->Meets(obstacles) && take(left, top);
    };
    if (order.strategy != 0) {
        const bool up = order.strategy < 0;
        for (int k = 0; k <= sx; ++k) {
            const int i = up ? k : sx - k;
            for (int l = 0; l <= sy; ++l)
                if (offer(target.left + i, target.top + (up ? l : sy - l)))
                    return 1;
            if (!nesting && platform::EscapeKeyPressed())
                return -1;
        }
        return 0;
    }
    // Nearest first: every place by its box centre's squared distance from the pixel.
    struct Place {
        long long d;
        int i, j;
    };
    std::vector<Place> places;
    // The places are all held at once: 300 by 200 spare pixels make 301 * 201 = 60501 records.
    places.reserve(static_cast<std::size_t>(sx + 1) * static_cast<std::size_t>(sy + 1));
    const int hw = (box.right - box.left) / 2, hh = (box.bottom - box.top) / 2;
    for (int i = 0; i <= sx; ++i)
        for (int j = 0; j <= sy; ++j) {
            const long long ex = target.left + i + hw - order.x, ey = target.top + j + hh - order.y;
            places.push_back({ex * ex + ey * ey, i, j});
        }
    // The sort must be stable, as places at equal distance have to stay in the column order in
    // which they were added.
    std::stable_sort(places.begin(), places.end(), [](const Place& a, const Place& b) { return a.d < b.d; });
    for (std::size_t k = 0; k < places.size(); ++k) {
        if (offer(target.left + places[k].i, target.top + places[k].j))
            return 1;
        // There are no columns to pause at in this order, so the Escape key is polled once in 256
        // places.
        if (!nesting && k % 256 == 255 && platform::EscapeKeyPressed())
            return -1;
    }
    return 0;
}

namespace {

void ResetFill(FillState& s, int* cursor)
{
    // The occupied region is kept here; the cleanup call or a restart replaces or drops it.
    s.areaCursor = 0;
    s.cursor = 0;
    s.firstPass = 1;
    s.lastPiece = -1;
    *cursor = -1;
    FitRaster().gridMode = 0;
}

int OrientationCount(const PieceRecord* piece)
{
    if (piece->rotationAllowance < 3)
        return HasTurnedPlacements(piece) ? 4 : 2;
    return piece->rotationAllowance == 3 ? 8 : 60;
}

double OrientationAngle(int k)
{
    // Orientations come in pairs that share an angle, the even one plain and the odd one mirrored:
    // k = 4 and 5 both give a quarter turn. From 8 up the angle is drawn at random between minus
    // pi and pi.
    static constexpr double kAngles[4] = {0.0, kPi, kPi / 2, -kPi / 2};
    return k < 8 ? kAngles[k / 2] : FitRandom() * 2 * kPi / 32767 - kPi;
}

// The item's region (placed, less its holes) into the fill's occupied region.
void Occupy(FillState& s, int index)
{
    // The union only adds pixels. An item that was moved leaves its former place marked as
    // occupied until a restart builds the region anew.
    std::unique_ptr<platform::Region> region = CreateItemRegion(index, 0);
    if (region != nullptr && s.occupied != nullptr)
        *s.occupied = s.occupied->Union(*region);
}

}  // namespace

// A result of 1 with a cursor of 0 or more names the item just placed or moved; 1 with -1 means
// that nothing was placed but the fill is not finished. Grid mode is switched on for the duration
// of a call, and the exits behind that point switch it off again.
int FillFreeAreas(int restart, int* cursor, int mode, int selection)
{
    MarkerState& m = Marker();
    FillState& s = FillFreeAreasState();
    FitRasterState& fit = FitRaster();
    if (*cursor == -99) {
        s.occupied.reset();
        return 0;
    }
    const bool compacting = m.NestingBusyState == 4;
    bool skipFirst = false;
    // The first pass is then skipped, so a compaction goes straight to moving placed items. The
    // shifted mode has its usual meaning: -5 becomes 0, -4 becomes 1 and -8 becomes -3.
    if (compacting && mode < -3) {
        skipFirst = true;
        mode += 5;
    }
    const NestingWindowValues& w = m.NestingWindow;
    if (restart) {
        SeedFitRandom(1);
        // The minima start at the window's own size, so they stay usable when no piece passes the
        // filters below.
        fit.minPieceLength = w.x1 - w.x0;
        fit.minPieceWidth = w.y1 - w.y0;
        fit.minPieceArea = fit.minPieceLength * fit.minPieceWidth;
        for (int i = 0; i < m.Pieces.count; ++i) {
            const PieceRecord* p = PieceAt(i);
            if (p == nullptr || p->componentCount > 0 || p->isBlock || p->pointCount <= 2)
                continue;
            const bool any = compacting && !selection;
            if (!any && (IsPieceExcludedFromNesting(p, selection, 1, 1, 1) || GetRemainingCount(p) <= 0 ||
                         !IsPieceInCurrentBundle(i)))
                continue;
            fit.minPieceLength = std::min(fit.minPieceLength, GetMinLengthExtent(p));
            fit.minPieceWidth = std::min(fit.minPieceWidth, GetMinWidthExtent(p));
            fit.minPieceArea = std::min(fit.minPieceArea, std::fabs(p->area));
        }
        fit.gridMode = 1;
        int columnOpen = 0;
        if (!SetUpFitWorld(&s.raster, 0, &columnOpen)) {
            s.occupied.reset();
            *cursor = -1;
            fit.gridMode = 0;
            return 0;
        }
        if (!compacting)
            s.trimAllowed = columnOpen;
        s.areaCursor = 0;
        s.cursor = 0;
        s.firstPass = skipFirst ? 0 : 1;
        s.lastPiece = -1;
        // A third of the smallest length and a quarter of the smallest width, in pixels and at
        // least 2: 62.7 by 62.7 pixels give 62 / 3 = 20 and 62 / 4 = 15. This needs the pixel
        // size, so it follows SetUpFitWorld.
        s.openingX = std::max(2, static_cast<int>(fit.minPieceLength / fit.pixelX) / 3);
        s.openingY = std::max(2, static_cast<int>(fit.minPieceWidth / fit.pixelY) / 4);
        std::unique_ptr<platform::Region> occupied = CreateItemsRegion(-1);
        s.occupied = occupied ? std::shared_ptr<platform::Region>(std::move(occupied)) : nullptr;
    }
    if (s.occupied == nullptr) {
        ResetFill(s, cursor);
        return 0;
    }
    fit.gridMode = 1;
    if (!compacting && !IsBundleNestingActive())
        s.firstPass = 0;
    if (skipFirst)
        s.firstPass = 0;
    // The loop raises c before using it, so it starts at the stored cursor.
    int c = s.cursor - 1;
    const bool holes = AnyHoleItem();
    // After a call that placed nothing the occupied region is unchanged, so its area list still
    // holds and is used again. After a placement areaCursor is not -1 and the areas are found
    // afresh.
    if (s.areaCursor == -1) {
        s.areaCursor = 0;
    } else {
        s.areaRect = s.raster;
        const bool trim = s.trimAllowed && restart && w.x1 > fit.windowX1 + m.PieceGap;
        FindFreeAreas(s.occupied.get(), &s.areaRect, s.openingX, s.openingY, 1, trim ? 1 : 0);
    }
    const OwnNestingState& own = OwnNesting();
    FreeAreaList& areas = FreeAreas();
    // In its second pass a compaction walks the item table instead of the pieces, so c and the
    // limit then count items.
    const bool replacing = compacting && s.firstPass == 0;
    const int limit =
        replacing ? m.Items.count : (own.Order.empty() ? m.Pieces.count : static_cast<int>(own.Order.size()));
    while (areas.count > 0 && !(replacing && selection)) {
        ++c;
        if (c >= limit)
            break;
        const int pieceIndex = replacing
                                   ? FindPieceIndex(ItemAt(c)->piece)
                                   : (own.Order.empty() ? c : own.Order[static_cast<std::size_t>(c)].piece);
        PieceRecord* piece = PieceAt(pieceIndex);
        if (pieceIndex < 0 || piece == nullptr)
            continue;
        if (replacing) {
            const PlacedItem& item = *ItemAt(c);
            // Items marked as overlapping are candidates wherever they lie. Others must be
            // unfolded, reach at least to the fit window's right end and lie wholly past that end,
            // above the window or below it.
            if (!(item.flags & ItemOverlaps)) {
                const bool outside =
                    item.minX > fit.windowX1 || item.minY > fit.windowY1 || item.maxY < fit.windowY0;
                if (item.foldCode != 0 || item.maxX < fit.windowX1 || !outside)
                    continue;
            }
            if ((item.flags & ItemIsBlock) || (holes && FindEnclosingHoleItem(c) >= 0))
                continue;
        } else {
            if (piece->pointCount < 2)
                continue;
            // A piece of the same style with nearly the area of the last one tried is passed over:
            // after an area of 500, one of 495 is skipped and one of 480 is tried. The last piece
            // itself is exempt, so that further copies of it can follow.
            if (s.lastPiece >= 0) {
                const PieceRecord* last = PieceAt(s.lastPiece);
                if (last != nullptr && last != piece && IsSameStylePiece(last, piece) &&
                    std::fabs(piece->area) > 0.98 * std::fabs(last->area) && GetOppositePieceMode(last) == 0)
                    continue;
            }
            const int remaining = GetRemainingCount(piece);
            // Below mode 1 a copy must still be due. In mode 1 the regular copies must be used up
            // and an extra one left: with two extras allowed, a remaining count of -1 passes and
            // -2 does not.
            if (mode < 1 ? remaining <= 0 : (remaining > 0 || remaining + piece->extraAllowed < 1))
                continue;
            if (IsPieceExcludedFromNesting(piece, selection, 1, 1, 1) || !IsPieceInCurrentBundle(pieceIndex))
                continue;
        }
        s.lastPiece = -1;
        const double px = fit.pixelX, py = fit.pixelY;
        const int cells = static_cast<int>(std::ceil(std::fabs(piece->area) / (px * py)));
        const double ex = piece->points[static_cast<std::size_t>(piece->maxXIndex)].x -
                          piece->points[static_cast<std::size_t>(piece->minXIndex)].x;
        const double ey = piece->points[static_cast<std::size_t>(piece->maxYIndex)].y -
                          piece->points[static_cast<std::size_t>(piece->minYIndex)].y;
        const int width = static_cast<int>(ex / px), height = static_cast<int>(ey / py);
        const int orientations = OrientationCount(piece);
        // The trial item after the last one.
        PlacedItem trial;
        if (replacing) {
            trial = *ItemAt(c);
        } else {
            trial.piece = piece;
        }
        // The region builder and the nudges work on the selection, so the trial has to be selected
        // while it is being fitted.
        trial.flags |= ItemSelected;
        const int t = AppendPlacedItem(trial);
        if (t < 0)
            break;
        bool foundArea = false, placed = false;
        PieceRecord* scratch = AllocScratchPiece();
        for (int a = 0; a < areas.count && !placed; ++a) {
            if (!GetFreeArea(a, &s.areaRect, width, height, cells, piece->rotationAllowance > 2))
                continue;
            if (!foundArea && !replacing && !selection) {
                // The piece bar recounts the piece's copies: the trial is none of them yet.
                --m.Items.count;
                CallDisplay(DisplayHooks().ShowPieceInBar, pieceIndex);
                ++m.Items.count;
            }
            foundArea = true;
            for (int k = 0; k < orientations && !placed; ++k) {
                PlacedItem& ti = *ItemAt(t);
                const int flipped = k % 2;
                const double angle = OrientationAngle(k);
                if (replacing) {
                    const PlacedItem& own = *ItemAt(c);
                    const int f = (own.transform.flipped != 0) != (flipped != 0) ? 1 : 0;
                    const bool isOwn =
                        f == 0 && std::fabs(tfNormAngle(angle - own.transform.angle)) < piece->maxTilt + kTol;
                    ti.transform.flipped = (own.transform.flipped != 0) != (flipped != 0);
                    ti.transform.angle = isOwn ? own.transform.angle : angle;
                    if (!isOwn && !PlacementAllowed(piece, c, ti.transform.flipped, angle, mode == 1))
                        continue;
                } else {
                    ti.transform.flipped = flipped;
                    ti.transform.angle = angle;
                    if (!PlacementAllowed(piece, -1, flipped, angle, mode == 1))
                        continue;
                }
                // This is just a starting position inside the grid's frame; the hit is applied
                // below as the difference between two pixel centres, so the start drops out.
                ti.transform.dx = fit.windowX0;
                ti.transform.dy = fit.windowY1;
                ti.transform.mirrorY = 0.0;
                ti.foldCode = 0;
                UpdateItemBounds(t, 0);
                GetPlacedOutline(scratch, t, 0);
                const int variant = (k > 7 || (piece->rotationAllowance == 15 && k > 3)) ? 9999 : k;
                int x, y, cx, cy;
                const int found =
                    FitRegionByTrials(s.occupied.get(), s.areaRect, &x, &y, &cx, &cy, variant, scratch, 0);
                if (found < 0)
                    break;
                if (found == 0)
                    continue;
                MoveItem(t, FitPixelToWorldX(x) - FitPixelToWorldX(cx),
                         FitPixelToWorldY(y) - FitPixelToWorldY(cy));
                const double settleLimit =
                    compacting ? fit.windowX1 + (ItemAt(t)->maxX - ItemAt(t)->minX) : w.x1;
                const int trialMask = k >= 8 ? TrialRandomAngles : 0;
                if (replacing) {
                    // A copy is needed because slot c is overwritten next. The trial slot has to
                    // go before the overlap tests, or the item would be tested against its own
                    // double. On failure the old item is put back and the trial appended again for
                    // the next orientation.
                    const PlacedItem keptItem = *ItemAt(c);
                    PlacedItem moved = *ItemAt(t);
                    moved.flags = keptItem.flags | ItemSelected;
                    *ItemAt(c) = moved;
                    --m.Items.count;  // the trial slot goes; the item stands in its own
                    NudgeSelectedFree(c, 3);
                    SettleItemByShots(c, settleLimit, 0, 0, fit.windowX0, fit.windowY0, fit.windowX1,
                                      fit.windowY1, 0);
                    if (!NudgeSelectedFree(c, 0)) {
                        *ItemAt(c) = keptItem;
                        UpdateItemBounds(c, 0);
                        AppendPlacedItem(trial);
                        continue;
                    }
                    ItemAt(c)->flags &= ~ItemSelected;
                    s.cursor = c + 1;
                    placed = true;
                } else {
                    NudgeSelectedFree(t, 3);
                    SettleItemByShots(t, settleLimit, trialMask, compacting ? 0 : -1, fit.windowX0,
                                      fit.windowY0, fit.windowX1, fit.windowY1, 0);
                    // The result of the first nudge is not used, since settling moves the item
                    // afterwards; this test without steps decides. On failure the trial stays in
                    // the table and the next orientation sets its transform anew.
                    if (!NudgeSelectedFree(t, 0))
                        continue;
                    ItemAt(t)->flags &= ~ItemSelected;
                    InitItemCutChain(*ItemAt(t), piece);
                    CountPlacedInstances(pieceIndex);
                    if (compacting && mode == -3) {
                        CallDisplay(DisplayHooks().ShowPieceInBar, pieceIndex);
                        UpdateItemBundleNumbers();
                    }
                    s.cursor = c;
                    placed = true;
                }
            }
        }
        // Reached on the normal and the broken-off way out of the area loop alike; a return from
        // inside that loop would leave the scratch piece allocated.
        ReleaseScratchPiece();
        if (!placed && m.Items.count > t)
            m.Items.count = t;  // the trial item goes
        s.lastPiece = pieceIndex;
        if (placed) {
            const int index = replacing ? c : t;
            // The cursor otherwise stays on the piece, so the next call tries another copy of it.
            if (!compacting && !replacing && GetRemainingCount(piece) <= m.FabricLayers)
                s.cursor = c + 1;
            if (replacing || s.cursor < limit)
                Occupy(s, index);
            fit.gridMode = 0;
            *cursor = index;
            return 1;
        }
        // Areas were large enough but no orientation held. The call ends here with the area list
        // kept, and the next one goes on with the following piece; a piece without any matching
        // area is passed over within the same call.
        if (foundArea) {
            s.cursor = c + 1;
            s.areaCursor = -1;
            *cursor = -1;
            fit.gridMode = 0;
            return 1;
        }
    }
    // The second pass starts again from the head of its list, and it takes another call to begin
    // it.
    if (s.firstPass) {
        s.firstPass = 0;
        s.lastPiece = -1;
        s.cursor = 0;
        s.areaCursor = 0;
        *cursor = -1;
        fit.gridMode = 0;
        return 1;
    }
    ResetFill(s, cursor);
    return 0;
}

}  // namespace laymor
