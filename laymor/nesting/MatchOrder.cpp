// Pavro's selection: which instance goes next. A pass's order (a prefix of the best marker
// kept, then by bundles or sizes or at random by size class and group), the twins of a
// piece by bundle, and the pass that places the instances in that order.
#include "laymor/nesting/MatchNesting.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <utility>

#include "laymor/internals/BumpLines.h"
#include "laymor/marker/Bundles.h"
#include "laymor/marker/Counting.h"
#include "laymor/marker/Extents.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/Internals.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/NestingNeeds.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/Placement.h"
#include "laymor/marker/UndoSnapshots.h"
#include "laymor/markerfile/MarkerFileState.h"
#include "laymor/nesting/EngineNesting.h"
#include "laymor/nesting/OwnNesting.h"
#include "laymor/placement/CompactArrangement.h"
#include "laymor/placement/FitRaster.h"
#include "laymor/placement/StripeMatching.h"
#include "platform/HookSlots.h"
#include "platform/StateReset.h"
#include "platform/profile.h"
#include "laymor/nesting/MatchNestingParts.h"

namespace laymor {

using namespace match_nesting;

namespace {

// Gives 0 for a null piece or a style index outside the table, so the size ordering can take the
// larger count of two pieces and let the known one win.
int SizeCountOf(const PieceRecord* p)
{
    const MarkerState& m = Marker();
    if (p == nullptr || p->styleIndex < 0 || p->styleIndex >= m.Styles.count)
        return 0;
    return m.Styles.styles[static_cast<std::size_t>(p->styleIndex)].sizeCount;
}

}  // namespace

// Positions 1, 4 and 6 of one piece and class holding bundles 3, 1 and 2 end up holding 1, 2 and
// 3; equal bundles keep their relative order. Entries may be complemented indices, hence the
// decoding on lookup.
void SortTwinsByBundle()
{
    // The positions of each piece and class keep their places in the order; the instances
    // on them go in ascending bundle order.
    MatchRunState& r = R();
    const auto instance = [&](int entry) -> const MatchInstance& {
        return r.inst[static_cast<std::size_t>(entry < 0 ? ~entry : entry)];
    };
    std::map<std::pair<int, int>, std::vector<std::size_t>> positions;
    for (std::size_t k = 0; k < r.order.size(); ++k) {
        const MatchInstance& in = instance(r.order[k]);
        positions[{in.piece, in.cls}].push_back(k);
    }
    for (const auto& [key, at] : positions) {
        if (at.size() < 2)
            continue;
        std::vector<int> entries;
        for (std::size_t k : at)
            entries.push_back(r.order[k]);
        std::stable_sort(entries.begin(), entries.end(),
                         [&](int a, int b) { return instance(a).bundle < instance(b).bundle; });
        for (std::size_t k = 0; k < at.size(); ++k)
            r.order[at[k]] = entries[k];
    }
}

// Returns the number of instances placed, or 0 as soon as one fails once a full marker has been
// reached. The limit is read throughout the pass and rewritten only when all n are placed.
int RunMatchPass(int* lengthLimit)
{
    MatchRunState& r = R();
    const MarkerState& m = Marker();
    const int n = r.n;
    const bool byBundles = MarkerFile().NestByBundles != 0;
    int prefix = 0;
    // With n = 10 the prefix is 2 plus 0 to 4, so 2 to 6 instances; with n below 4 it comes out 0.
    // The draws are short-circuited, so how many random numbers a pass uses depends on the state.
    if (m.NestingBusyState != 0 && !byBundles && r.everAllPlaced && n >= 2 && Rand() % 4 == 0)
        prefix = std::min(n, n / 4 + Rand() % std::max(1, n / 2));
    const bool light = r.everAllPlaced && Rand() % 3 == 0;
    const bool bundleOrder = byBundles || Rand() % 6 == 0;
    const bool sizeDistance = bundleOrder && (Rand() & 1);
    // The free runs describe the working raster, so they are built after it is reset. Remembered
    // ranges hold only while cells are added, so this reset makes them stale.
    r.work = r.base;
    BuildFreeRuns();
    // One list per profile and orientation, indexed by profile * 4 + orientation in the placer.
    r.noFit.resize(r.profiles.size() * 4);
    ForgetNoFit();
    r.order.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        r.order[static_cast<std::size_t>(i)] = i;
        MatchInstance& in = r.inst[static_cast<std::size_t>(i)];
        const int g = in.group == 1 ? 0 : in.group > 1 ? 2 : 4;
        // Higher priority goes first. Size class 2 loses 2 * 4095 = 8190 in group 1 but 6 * 4095 =
        // 24570 in group 0; a light pass subtracts only 30 and 90, leaving far more to chance.
        in.priority = Rand() - (light ? 15 : 4095) * (SizeClassOf(in) + g);
    }
    // Ordered by a merge sort on the pass's comparison (never undefined, whatever the mix
    // of rules gives).
    const auto pairwise = [&](int from, auto better) {
        std::stable_sort(r.order.begin() + from, r.order.end(), [&](int a, int b) {
            return better(r.inst[static_cast<std::size_t>(a)], r.inst[static_cast<std::size_t>(b)], a, b);
        });
    };
    if (prefix > 0) {
        pairwise(0, [&](const MatchInstance& a, const MatchInstance& b, int, int) {
            const int ax0 = static_cast<int>(a.bestX * r.scale), bx0 = static_cast<int>(b.bestX * r.scale);
            const int aw = r.profiles[static_cast<std::size_t>(a.profile)].width;
            const int bw = r.profiles[static_cast<std::size_t>(b.profile)].width;
            // Position decides only when both edges agree: 10 to 30 precedes 15 to 45, but 10 to
            // 30 against 12 to 17 falls through to the width, where the wider goes first.
            if (ax0 < bx0 && ax0 + aw < bx0 + bw)
                return true;
            if (bx0 < ax0 && bx0 + bw < ax0 + aw)
                return false;
            if (aw != bw)
                return aw > bw;
            if ((a.group != 0) != (b.group != 0))
                return a.group != 0;
            return SizeClassOf(a) < SizeClassOf(b);
        });
    }
    // Sorts only the tail, so the prefix chosen above stays put.
    pairwise(prefix, [&](const MatchInstance& a, const MatchInstance& b, int ia, int ib) {
        // Copies lying the same way keep index order whatever their bundle or priority. Class 1 in
        // orientation 1 gives (5 - 1) % 4 = 0, so it matches class 0 in orientation 0. The
        // orientations are those held on entry; the best ones are restored further down.
        if (a.piece == b.piece &&
            AbsoluteOrientation(a.cls, a.orient) == AbsoluteOrientation(b.cls, b.orient))
            return ia < ib;
        if (bundleOrder) {
            if (a.bundle != b.bundle)
                return a.bundle < b.bundle;
            const PieceRecord* pa = PieceAt(a.piece);
            const PieceRecord* pb = PieceAt(b.piece);
            if (pa->sizeIndex == pb->sizeIndex) {
                if (pa->styleIndex != pb->styleIndex)
                    return pa->styleIndex < pb->styleIndex;
            } else if (sizeDistance) {
                const int count = std::max(SizeCountOf(pa), SizeCountOf(pb));
                // Distance from the middle size, doubled to stay whole: with 5 sizes, indices 0, 2
                // and 4 give 4, 0 and 4. The outermost sizes go first, and equal distances fall to
                // the priority.
                const int da = std::abs(2 * pa->sizeIndex - count + 1),
                          db = std::abs(2 * pb->sizeIndex - count + 1);
                if (da != db)
                    return da > db;
            } else {
                return pa->sizeIndex > pb->sizeIndex;
            }
        }
        return a.priority > b.priority;
    });
    // The prefix is 0 whenever this runs, so the exchange cannot disturb kept places.
    if (!r.everAllPlaced)
        SortTwinsByBundle();
    int used = r.startLen;
    int placed = 0;
    if (prefix > 0) {
        for (MatchInstance& in : r.inst) {
            in.wx = in.bestX;
            in.wy = in.bestY;
            in.orient = in.bestOrient;
        }
        // The prefix goes back to its kept places without a collision test, and must be in the
        // raster before the placer tries the rest.
        for (int k = 0; k < prefix; ++k) {
            MatchInstance& in = r.inst[static_cast<std::size_t>(r.order[static_cast<std::size_t>(k)])];
            const MatchProfile& pr = r.profiles[static_cast<std::size_t>(in.profile)];
            const int xc = static_cast<int>(std::lround(in.wx * r.scale)),
                      yc = static_cast<int>(std::lround(in.wy * r.scale));
            MarkProfileCells(pr, xc, yc, r.work, ReflectsY(in.orient), ReflectsX(in.orient), 1);
            in.px = xc;
            in.py = yc;
            in.placed = true;
            used = std::max(used, xc + pr.width);
            ++placed;
        }
    }
    // After an early return, instances not reached then read as unplaced.
    for (int k = prefix; k < n; ++k)
        r.inst[static_cast<std::size_t>(r.order[static_cast<std::size_t>(k)])].placed = false;
    for (int k = prefix; k < n; ++k) {
        if (PlaceMatchInstance(&used, k, *lengthLimit)) {
            ++placed;
        } else {
            // A full marker already exists, so a pass that leaves anything out is abandoned at
            // once.
            if (r.everAllPlaced)
                return 0;
            // The complement marks a failure even for index 0 (~0 is -1), keeps the index
            // recoverable, and makes the partner, twin and orientation searches skip the entry.
            r.order[static_cast<std::size_t>(k)] = ~r.order[static_cast<std::size_t>(k)];
        }
    }
    // The placer accepts an instance only while the used length is below the limit, so with n
    // above 0 each full pass lowers the limit and the next must be strictly shorter.
    if (placed == n)
        *lengthLimit = used;
    return placed;
}

}  // namespace laymor
