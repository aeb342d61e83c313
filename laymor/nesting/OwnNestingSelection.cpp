// The own strip nesting's selection: which piece goes next. The candidate comparisons and
// the same-style rule, the ranked candidate list, the lookahead over a few placements, and
// the choices for opening a column, filling it, the quick strategy and the tail.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "laymor/marker/Bundles.h"
#include "laymor/marker/Counting.h"
#include "laymor/internals/BumpLines.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/ItemReads.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/NestingNeeds.h"
#include "laymor/marker/OverlapTest.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/nesting/ColumnFill.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/marker/PlacementRules.h"
#include "laymor/marker/UndoSnapshots.h"
#include "laymor/markerfile/MarkerFileState.h"
#include "laymor/nesting/EngineNesting.h"
#include "laymor/nesting/OwnNesting.h"
#include "laymor/placement/FreeAreaFitting.h"
#include "laymor/placement/Shooting.h"
#include "misc/Point.h"
#include "platform/StateReset.h"
#include "platform/profile.h"
#include "laymor/nesting/OwnNestingParts.h"

namespace laymor {

using namespace own_nesting;

// ---------------------------------------------------------------- candidate comparisons

int ItemsShareRow(const PlacedItem& a, const PlacedItem& b)
{
    // The smaller height sets the tolerance, so two items still share a row when a gap of less
    // than a tenth of it parts them. With a at 0 to 10 and b from 10.5 to 30, h is 10, the margin
    // 1, and 11 <= 10.5 fails: same row. With b from 12 they are apart.
    const double h = std::min(Hgt(a), Hgt(b));
    return !(b.maxY + 0.1 * h <= a.minY || a.maxY + 0.1 * h <= b.minY) ? 1 : 0;
}

// Positive means a comes first. Items in one row are ordered only when one starts beyond the
// other's centre; with a at 0 to 10, a b starting at 6 gives 1, one starting at 4 may leave 0. A 0
// also stands for different rows, so callers go on to their next rule.
int CompareRowPosition(const PlacedItem& a, const PlacedItem& b)
{
    if (!ItemsShareRow(a, b))
        return 0;
    if (b.minX > CentreX(a))
        return 1;
    if (a.minX > CentreX(b))
        return -1;
    return 0;
}

// Prefers the candidate that closes its gap: first a gap below Gap(), then one below a tenth of
// the candidate's own item height. Each test decides only when exactly one side passes it.
int CompareGaps(const NestingCandidate& a, const NestingCandidate& b)
{
    const double ga = a.gapY1 - a.gapY0, gb = b.gapY1 - b.gapY0;
    const bool ca = ga < Gap(), cb = gb < Gap();
    if (ca != cb)
        return ca ? 1 : -1;
    const bool sa = ga < 0.1 * Hgt(a.item), sb = gb < 0.1 * Hgt(b.item);
    if (sa != sb)
        return sa ? 1 : -1;
    return 0;
}

// Growth of the strip, or the item's overhang over its row if that is larger, as a share of the
// item's length. A length of 20 that pushes the strip end from 100 to 105 gives at least 0.25. The
// phase is read from the shared state, so in LookaheadSearch the phase set for the trial counts,
// not that of the running step.
double GetWasteRatio(const NestingCandidate& c, int noOverhang)
{
    const NestingWindowValues& w = Win();
    const double len = Len(c.item), h = Hgt(c.item);
    // Items within a tenth of their height of either window edge count as waste free, and the
    // length test keeps the division below from running on nearly zero.
    if (c.item.minY - w.y0 < 0.1 * h || w.y1 - c.item.maxY < 0.1 * h || len < 0.001)
        return 0.0;
    // A piece that opens a column has to lengthen the strip, so in phase 1 that growth is not held
    // against it.
    double base = S().NestingPhase == 1 ? 0.0 : std::max(0.0, c.x1After - c.x1Before);
    if (!noOverhang)
        base = std::max(base, GetRowOverhang(&c.item, 0.1 * len));
    return base / len;
}

// The lower waste wins, but only by more than 0.2: 0.5 against 0.25 gives -1, while 0.4 against
// 0.25 is a tie and leaves the choice to the next rule.
int CompareWasteRatios(const NestingCandidate& a, const NestingCandidate& b, int noOverhang)
{
    const double ra = GetWasteRatio(a, noOverhang), rb = GetWasteRatio(b, noOverhang);
    if (ra > rb + 0.2)
        return -1;
    if (rb > ra + 0.2)
        return 1;
    return 0;
}

// Only a clear lead counts: 5 against 2 gives 1, 4 against 2 gives 0.
int CompareByFactorTwo(double x, double y)
{
    if (x > 2 * y)
        return 1;
    if (y > 2 * x)
        return -1;
    return 0;
}

// The first rule that tells the two apart decides: class, row position, waste, gap, a score twice
// as high, then the plain score. An empty b loses at once, which lets InsertCandidate fill blank
// slots. Full equality returns 0, so the entry already in the list keeps its place.
int IsBetterCandidate(const NestingCandidate& a, const NestingCandidate& b)
{
    if (b.piece < 0)
        return 1;
    if (a.piece < 0)
        return 0;
    const int ca = ClassOf(a.piece), cb = ClassOf(b.piece);
    if (ca != cb)
        return ca < cb ? 1 : 0;
    int r = CompareRowPosition(a.item, b.item);
    if (r == 0)
        r = CompareWasteRatios(a, b, 0);
    if (r == 0)
        r = CompareGaps(a, b);
    if (r == 0)
        r = CompareByFactorTwo(a.score, b.score);
    if (r != 0)
        return r > 0 ? 1 : 0;
    return a.score > b.score ? 1 : 0;
}

// Keeps near duplicates of one pattern out of the list. 0 is a conflict; 1 (nothing of the pattern
// ahead of pos) and -1 (a reference exists but differs enough) both let the candidate stay, and
// InsertCandidate tests only for 0.
int CheckSameStyleConflict(const NestingCandidate& cand, int pos, int skip, int n, const CandidateList& list)
{
    const PieceRecord* cp = PieceAt(cand.piece);
    if (cp == nullptr)
        return 1;
    const double area = std::fabs(cp->area);
    int ref = -1;
    bool refShares = false;
    for (int j = 0; j < n; ++j) {
        // Entries from pos on matter only once an entry ahead has become the reference; without
        // one the candidate is the best of its pattern and cannot conflict.
        if (j >= pos && ref < 0)
            break;
        const NestingCandidate& e = list[static_cast<std::size_t>(j)];
        if (j == skip || e.piece < 0 || !SamePattern(e.piece, cand.piece))
            continue;
        const bool shares = ItemsShareRow(e.item, cand.item) != 0;
        const double ea = std::fabs(PieceAt(e.piece)->area);
        // The same area in the same row is a repeat. It bars the candidate when the other entry
        // ranks ahead; when it ranks behind, it is passed over here and dropped later by
        // InsertCandidate's own check of that entry.
        if (shares && std::fabs(ea - area) < 0.001) {
            if (j < pos)
                return 0;
            continue;
        }
        if (j < pos && ref >= 0 && !refShares && shares)
            return 0;
        if (shares || (j < pos && ref < 0)) {
            if (ref < 0) {
                ref = j;
                refShares = shares;
            } else {
                // A size that lies between two listed ones adds nothing new: with the reference at
                // 120 and this entry at 80, a candidate of 100 is refused.
                const double ra = std::fabs(PieceAt(list[static_cast<std::size_t>(ref)].piece)->area);
                if ((area < ra && area >= ea) || (area > ra && area <= ea))
                    return 0;
            }
        }
    }
    if (ref < 0)
        return 1;
    const double ra = std::fabs(PieceAt(list[static_cast<std::size_t>(ref)].piece)->area);
    // In a shared row the reference must differ by at least 5 percent. For an area of 100, a
    // reference of 96 is a conflict and one of 90 is not.
    if (!refShares || ra >= 1.05 * area || ra <= 0.95 * area)
        return -1;
    return 0;
}

// Walks down from startPos until the new entry beats the one in the slot, and returns the slot it
// was written to, or -1 when it conflicts with the list or ranks below all n entries.
int InsertCandidate(int piece, const PlacedItem& item, double score, double x1Before, double x1After,
                    double gapY0, double gapY1, int startPos, int n, CandidateList& list)
{
    NestingCandidate e;
    e.piece = piece;
    e.item = item;
    e.score = score;
    e.x1Before = x1Before;
    e.x1After = x1After;
    e.gapY0 = gapY0;
    e.gapY1 = gapY1;
    for (int pos = startPos; pos < n; ++pos) {
        if (CheckSameStyleConflict(e, pos, -1, n, list) == 0)
            return -1;
        if (!IsBetterCandidate(e, list[static_cast<std::size_t>(pos)]))
            continue;
        // Moved from the back so that no entry is overwritten before it is copied; the last one
        // falls off the list.
        for (int k = n - 1; k > pos; --k)
            list[static_cast<std::size_t>(k)] = list[static_cast<std::size_t>(k - 1)];
        list[static_cast<std::size_t>(pos)] = e;
        // The new entry can turn older ones into conflicts, so the whole list is checked again,
        // each entry skipping itself.
        for (int k = 0; k < n;) {
            const NestingCandidate& c = list[static_cast<std::size_t>(k)];
            if (c.piece >= 0 && CheckSameStyleConflict(c, k, k, n, list) == 0) {
                for (int j = k; j < n - 1; ++j)
                    list[static_cast<std::size_t>(j)] = list[static_cast<std::size_t>(j + 1)];
                list[static_cast<std::size_t>(n - 1)] = NestingCandidate{};
                // k stays where it is because the next entry has just moved into this slot. The
                // blank put at the end makes sure the loop comes to an end.
                continue;
            }
            ++k;
        }
        return pos;
    }
    return -1;
}

// True when looking ahead could not change the choice: there are fewer than two candidates, or the
// first is of a strictly lower class than the second, and class outranks the other rules.
int IsCandidateDecisive(const CandidateList& list, int n)
{
    if (n < 2 || list[0].piece < 0 || list[1].piece < 0)
        return 1;
    return ClassOf(list[0].piece) < ClassOf(list[1].piece) ? 1 : 0;
}

// ---------------------------------------------------------------- ranking and lookahead

int RankCandidatePieces(int n, CandidateList& list, double xLimit)
{
    MarkerState& m = M();
    OwnNestingState& s = S();
    n = std::clamp(n, 1, kMaxCandidates);
    // Each successful trial moves the strip end and the gap, so the values on entry are kept and
    // put back before the next piece is tried.
    const double x1 = s.StripX1, g0 = s.GapY0, g1 = s.GapY1;
    for (int k = 0; k < n; ++k)
        list[static_cast<std::size_t>(k)] = NestingCandidate{};
    // Outside bundle runs, while the column's piece still has copies left, pieces of a lower class
    // number are passed over: with a class 1 piece in the column, class 0 pieces wait.
    const int columnClass =
        (!ByBundles() && PieceAt(s.ColumnPiece) != nullptr && GetRemainingCount(PieceAt(s.ColumnPiece)) > 0)
            ? ClassOf(s.ColumnPiece)
            : -1;
    const PlacedItem* last = ItemAt(m.Items.count - 1);
    // A quick bound that spares a full trial: with a gap of 20 and a last item 30 high, pieces
    // whose least height is over 50 are skipped.
    const double room = (s.GapY1 - s.GapY0) + (last != nullptr ? Hgt(*last) : 0.0);
    const NestingWindowValues& w = Win();
    for (int k = 0, count = OrderCount(); k < count; ++k) {
        const int i = OrderPiece(k);
        const PieceRecord* p = PieceAt(i);
        if (!IsSingle(p))
            continue;
        const int cls = p->nestClass;
        if ((s.NestingPhase == 3 || s.NestingPhase == 6) && cls != 0)
            continue;
        if (s.NestingPhase == 7 && cls == 0)
            continue;
        // Class comes first in the ranking, so a piece of a higher class than the current leader
        // could not win. Leaders found early therefore cut the work for the rest of the order.
        if (list[0].piece >= 0 && cls > ClassOf(list[0].piece))
            continue;
        if (cls == 2 && !(ByBundles() && (s.NestingPhase == 1 || s.NestingPhase == 2)) && s.NestingPhase != 7)
            continue;
        if (columnClass >= 0 && cls < columnClass)
            continue;
        if (!IsPieceNestable(i))
            continue;
        if (GetPieceMinHeight(p) > room)
            continue;
        if (list[0].piece >= 0) {
            const PieceRecord* f = PieceAt(list[0].piece);
            // Pieces with less than half the bounding box of the current leader are left out.
            // Against a leader of 40 by 30 (1200), a piece of 25 by 20 (500) is skipped. The
            // leader changes during the loop, so the piece order has an influence here.
            if (PieceW(p) * PieceH(p) < 0.5 * PieceW(f) * PieceH(f))
                continue;
        }
        double score = -1.0, second = -1.0, sx1 = 0, sg0 = 0, sg1 = 0;
        PlacedItem secondItem{};
        // The second placement is asked for only when the list has room for it. A failed trial
        // skips the restore at the end of the loop, so this relies on TryPlacePiece leaving the
        // strip end and gap alone when it returns 0.
        if (!TryPlacePiece(i, 0, s.AlternateSide, xLimit, &score, n >= 2 ? &second : nullptr, &secondItem,
                           &sx1, &sg0, &sg1))
            continue;
        // The trial is taken back at once, but its item stays readable in the slot just past the
        // count until the next trial writes there.
        --m.Items.count;
        CountPlacedInstances(i);
        const PlacedItem& item = m.Items.items[static_cast<std::size_t>(m.Items.count)];
        // In the later phases of a column strategy, pieces that are not of class 0 must have their
        // centre in the first two thirds of the column, measured with the strip end the trial
        // left. From 100 to 160 the limit is (320 + 100) / 3 = 140.
        if (ByBundles() || s.ColumnStrategy == 0 || cls == 0 || s.NestingPhase <= 2 ||
            CentreX(item) < (2 * s.StripX1 + s.StripX0) / 3) {
            const double box = PieceW(p) * PieceH(p), area = std::max(0.001, std::fabs(p->area));
            // Large pieces that fill their box badly are raised, so they go while there is still
            // choice: a box of 1200 with an area of 900 weighs 1600 instead of 1200.
            double e = cls == 0 ? box * box / area : box;
            // When strategy 1 opens a column, length counts more than size; a piece at least half
            // as high as the window is weighed by its longer side.
            if (s.ColumnStrategy == 1 && s.NestingPhase == 1)
                e = std::sqrt(e) *
                    (PieceH(p) >= 0.5 * (w.y1 - w.y0) ? std::max(PieceW(p), PieceH(p)) : PieceW(p));
            score *= e;
            if (second > 0.001)
                second *= e;
            const double ml = GetPieceMinLength(p);
            // If the window would have no room left for another such length, the score is
            // multiplied by a factor between 1.8 and 2.8. With a least length of 30 and a column
            // of 60 it is 30 / 90 + 1.8, about 2.13.
            if (w.x1 - s.StripX1 < ml)
                score *= ml / (ml + s.StripX1 - s.StripX0) + 1.8;
            if (second > 0.001 && w.x1 - sx1 < ml)
                second *= ml / (ml + sx1 - s.StripX0) + 1.8;
            const int at = InsertCandidate(i, item, score, x1, s.StripX1, s.GapY0, s.GapY1, 0, n, list);
            // The second placement of a piece enters only behind its first, and not at all when
            // the first was turned away.
            if (at >= 0 && second > 0.001)
                InsertCandidate(i, secondItem, second, x1, sx1, sg0, sg1, at + 1, n, list);
        }
        s.StripX1 = x1;
        s.GapY0 = g0;
        s.GapY1 = g1;
    }
    if (list[0].piece < 0)
        return 0;
    // The best candidate's strip end and gap are left in the state and its item in the slot past
    // the count. The count itself is not raised; Adopt does that.
    s.StripX1 = list[0].x1After;
    s.GapY0 = list[0].gapY0;
    s.GapY1 = list[0].gapY1;
    m.Items.items[static_cast<std::size_t>(m.Items.count)] = list[0].item;
    return 1;
}

namespace {

double PieceArea(int piece)
{
    const PieceRecord* p = PieceAt(piece);
    return p != nullptr ? std::fabs(p->area) : 0.0;
}

}  // namespace

// Plays each candidate out: it is placed for the moment, its followers are ranked and searched one
// level less deep, and the resulting sequences are compared. Returns the index of the best first
// placement, or -1 when none was tried. bestNext receives the followers ranked behind it,
// bestNextIndex the best of them, and bestLast the furthest placement seen.
int LookaheadSearch(CandidateList* bestNext, int* bestNextIndex, NestingCandidate* bestLast,
                    int* bestNextNext, double* product, double* areaSum, CandidateList& list,
                    double columnLength, int phase, double xLimit, int n, int depth)
{
    MarkerState& m = M();
    OwnNestingState& s = S();
    // Nearer placements weigh more: depth 2 gives 1.4, depth 1 gives 1.2 and depth 0 gives 1.0.
    // The weight multiplies areas and is the exponent for scores.
    const double w = depth / 5.0 + 1.0;
    for (NestingCandidate& c : *bestNext)
        c = NestingCandidate{};
    *bestNextIndex = -1;
    *bestNextNext = -1;
    *bestLast = list[0];
    *areaSum = 0.0;
    *product = 1.0;
    if (list[0].piece < 0)
        return -1;
    // Score to the power w. The floor keeps the logarithm finite for scores of zero or less.
    const auto power = [w](double score) { return std::exp(w * std::log(std::max(score, 1e-12))); };
    // End of the recursion: the ranking's first entry is taken as it is, and both follower indexes
    // stay -1 to show that nothing was searched beyond it.
    if (depth < 1 || IsCandidateDecisive(list, n)) {
        *areaSum = w * PieceArea(list[0].piece);
        *product = power(list[0].score);
        return 0;
    }
    int best = -1;
    // All the state a trial placement touches is kept here and restored at the end of each round;
    // a new field changed inside the loop has to be added in both places.
    const double x1 = s.StripX1, g0 = s.GapY0, g1 = s.GapY1;
    const int keptPiece = s.ColumnPiece, keptItem = s.ColumnItem, keptPhase = s.NestingPhase;
    const double keptLength = s.ColumnLength;
    for (int k = 0; k < n && list[static_cast<std::size_t>(k)].piece >= 0; ++k) {
        const NestingCandidate& c = list[static_cast<std::size_t>(k)];
        // The list is sorted by class, so no later entry can be of a better class than this one.
        if (best >= 0 && ClassOf(c.piece) > ClassOf(list[static_cast<std::size_t>(best)].piece))
            break;
        // A candidate to the right of the best one in the same row can still follow it later, so
        // it need not be tried as the first.
        if (best >= 0 && CompareRowPosition(list[static_cast<std::size_t>(best)].item, c.item) == 1)
            continue;
        // Leaves a slot for this item and one past it, where ranking the followers writes its
        // trials. Stopping here in the first round returns -1.
        if (m.Items.count >= kMaxPlacedItems - 2)
            break;
        m.Items.items[static_cast<std::size_t>(m.Items.count)] = c.item;
        s.StripX1 = c.x1After;
        s.GapY0 = c.gapY0;
        s.GapY1 = c.gapY1;
        s.ColumnPiece = c.piece;
        const int t = m.Items.count;
        ++m.Items.count;
        int nextPhase = phase;
        // Followers are ranked in the phase that filling would have. An edge start keeps phase 1,
        // because the column then opens again. The item must already be in the table, as
        // IsEdgeColumnStart reads it there.
        if (phase == 2 || phase == 3 || (phase == 1 && !IsEdgeColumnStart(t)))
            nextPhase = 6;
        s.NestingPhase = nextPhase;
        if (phase == 1)
            s.ColumnItem = t;
        s.ColumnLength = std::max(columnLength, Len(c.item));
        const double xl = std::max<double>(xLimit, c.item.maxX);
        // Counted before the ranking so that the copy just placed is no longer offered as its own
        // follower once none is left.
        CountPlacedInstances(c.piece);
        CandidateList next{};
        // Lower ranked candidates get a narrower search: with n at 6 the first sees six followers
        // and the third four.
        RankCandidatePieces(n - k, next, xl);
        CandidateList subNext{};
        NestingCandidate subLast;
        int subNextIndex = -1, subNextNext = -1;
        double subProduct = 1.0, subArea = 0.0;
        const int r = LookaheadSearch(&subNext, &subNextIndex, &subLast, &subNextNext, &subProduct, &subArea,
                                      next, s.ColumnLength, nextPhase, xl, n - k, depth - 1);
        subArea += w * PieceArea(c.piece);
        subProduct *= power(c.score);
        // The last placement known of this sequence: the candidate itself without followers, else
        // its follower, else the one after that. It refers to lists local to this round, so it is
        // copied before being kept.
        const NestingCandidate& seqLast = r < 0 ? c
                                          : subNextIndex < 0
                                              ? next[static_cast<std::size_t>(r)]
                                              : subNext[static_cast<std::size_t>(subNextIndex)];
        // Positive takes the new sequence, negative keeps the old one, and 0 hands over to the
        // next rule. The first candidate tried wins by default, which sets the values the others
        // are measured against.
        int better = 0;
        if (k == 0 || best < 0) {
            better = 1;
        } else if (r < 0 || *bestNextIndex < 0) {
            // With a follower missing on either side there are no classes or rows to compare, so
            // only the final gaps are judged here.
            better = CompareGaps(seqLast, *bestLast);
        } else {
            // The class of the next placement is decided before that of the last, and in both the
            // lower class wins; rows are compared only when the classes settle nothing.
            const int cn = ClassOf(next[static_cast<std::size_t>(r)].piece);
            const int cb = ClassOf((*bestNext)[static_cast<std::size_t>(*bestNextIndex)].piece);
            if (cn != cb)
                better = cn < cb ? 1 : -1;
            else if (*bestNextNext >= 0 && subNextIndex >= 0 &&
                     ClassOf(bestLast->piece) != ClassOf(seqLast.piece))
                better = ClassOf(bestLast->piece) > ClassOf(seqLast.piece) ? 1 : -1;
            else
                better = CompareRowPosition(next[static_cast<std::size_t>(r)].item,
                                            (*bestNext)[static_cast<std::size_t>(*bestNextIndex)].item);
        }
        if (better == 0 && s.RestFitsStrip) {
            if (seqLast.x1After > bestLast->x1After + Gap())
                better = 1;
            else if (seqLast.x1After < bestLast->x1After - Gap())
                better = -1;
        }
        // From here on the new sequence has a follower, so next can be indexed with r.
        if (better == 0 && r < 0)
            better = -1;
        // Only the new sequence goes on. It needs more than twice the weighted area to win
        // outright; otherwise a follower wasting over 0.2 loses and then the larger area decides.
        // The result is never 0, so the rules below can count on followers on both sides.
        if (better == 0 && *bestNextIndex < 0) {
            better = CompareByFactorTwo(subArea, *areaSum);
            if (better == 0)
                better = GetWasteRatio(next[static_cast<std::size_t>(r)], 0) > 0.2 ? -1
                         : subArea > *areaSum                                      ? 1
                                                                                   : -1;
        }
        const NestingCandidate* nb =
            *bestNextIndex >= 0 ? &(*bestNext)[static_cast<std::size_t>(*bestNextIndex)] : nullptr;
        if (better == 0 && *bestNextNext >= 0 && subNextIndex >= 0)
            better = CompareRowPosition(seqLast.item, bestLast->item);
        if (better == 0 && nb != nullptr)
            better = CompareWasteRatios(next[static_cast<std::size_t>(r)], *nb, 0);
        if (better == 0)
            better = CompareGaps(seqLast, *bestLast);
        if (better == 0)
            better = CompareByFactorTwo(subProduct, *product);
        if (better == 0 && *bestNextNext >= 0 && subNextIndex >= 0)
            better = CompareWasteRatios(seqLast, *bestLast, 1);
        // On an exact tie the earlier, higher ranked candidate stays.
        if (better == 0)
            better = subProduct > *product ? 1 : -1;
        // The followers are copied because ChooseNextPieceInColumn keeps them as the ranking for
        // its next call.
        if (better > 0) {
            *bestNext = next;
            best = k;
            *bestNextIndex = r;
            *bestNextNext = subNextIndex;
            *bestLast = seqLast;
            *product = subProduct;
            *areaSum = subArea;
        }
        // The count goes down before the copies are counted again, so that the next candidate
        // starts from the same board as this one.
        --m.Items.count;
        CountPlacedInstances(c.piece);
        s.StripX1 = x1;
        s.GapY0 = g0;
        s.GapY1 = g1;
        s.ColumnPiece = keptPiece;
        s.ColumnItem = keptItem;
        s.NestingPhase = keptPhase;
        s.ColumnLength = keptLength;
    }
    return best;
}

// ---------------------------------------------------------------- choosing the next piece

int FindLongestNestablePiece(double* extent, int sizeClass, double maxLength, double maxHeight, int byHeight)
{
    const MarkerState& m = M();
    OwnNestingState& s = S();
    // By height the search starts just above maxHeight and takes the lowest piece, so one exactly
    // maxHeight high still qualifies. By length it starts at 0 and takes the longest.
    double best = byHeight ? maxHeight + 0.001 : 0.0;
    int chosen = -1;
    double chosenH = 0.0, chosenArea = 0.0;
    for (int i = 0; i < m.Pieces.count; ++i) {
        const PieceRecord* p = PieceAt(i);
        if (p == nullptr || p->nestClass != sizeClass || !IsPieceNestable(i))
            continue;
        double L = PieceW(p), h = PieceH(p);
        if (L <= 0.0 && h <= 0.0)
            continue;
        int turned = 0;
        // A piece free to turn is laid with its longer side along the strip, unless that side does
        // not fit; one too long as it stands is turned to its shorter side. At maxLength 50, 70 by
        // 30 becomes 30 by 70, while 40 by 60 stays.
        if (p->rotationAllowance >= 3 && h <= maxLength && (h > L || L > maxLength)) {
            std::swap(L, h);
            turned = 1;
        }
        const double area = std::fabs(p->area);
        // Lengths within 0.001 of each other count as equal, and then the larger area wins.
        const bool beats = byHeight ? h < best
                                    : (chosen < 0 || L > best + 0.001 ||
                                       (std::fabs(L - best) <= 0.001 && area > chosenArea + 0.001));
        // maxLength is strict, maxHeight is not: a piece that is too high is accepted while
        // nothing else is chosen, or when it is lower than the one chosen. Callers can thus get a
        // piece higher than the gap and must still try it.
        if (beats && L <= maxLength && (chosen < 0 || h <= maxHeight || h < chosenH)) {
            best = byHeight ? h : L;
            chosen = i;
            chosenH = h;
            chosenArea = area;
            // Kept in the shared state, since the extent below and QuickColumnOpener read it; it
            // stays as it was when no piece is found.
            s.ColumnTurned = turned;
        }
    }
    *extent = chosen >= 0 ? (byHeight ? chosenH : best) : 0.0;
    if (chosen >= 0 && byHeight) {
        // The caller expects a length along the strip in both modes, so the height used for
        // choosing is replaced here.
        const PieceRecord* p = PieceAt(chosen);
        *extent = s.ColumnTurned ? PieceH(p) : PieceW(p);
    }
    return chosen;
}

int GetCandidateCount() { return S().ColumnStrategy != 0 ? 6 : 1; }

namespace {

// The engine may fill columns of a fresh column-strategy run on one marker whose items lie
// on no ply of their own, and in the first phase only when no large piece could go on the
// fold.
bool EngineColumnFillAllowed()
{
    const MarkerState& m = M();
    const OwnNestingState& s = S();
    if (s.MultipleMarkerRun || !s.FromScratch || s.ColumnStrategy == 0)
        return false;
    for (int i = 0; i < m.Items.count; ++i)
        if (m.Items.items[static_cast<std::size_t>(i)].layers > 0)
            return false;
    if (s.NestingPhase == 1 && FoldLayout())
        for (int i = 0; i < m.Pieces.count; ++i) {
            const PieceRecord* p = PieceAt(i);
            if (p != nullptr && p->nestClass == 0 && MayLieOnFold(p))
                return false;
        }
    return true;
}

// The column's gap filled by the engine in widening tries while each adds pieces and the
// column has room; 1 when anything was placed (the gap as the last fill left it).
int FillColumnThroughEngine(int* piece)
{
    const MarkerState& m = M();
    OwnNestingState& s = S();
    const NestingWindowValues& w = Win();
    // With room to spare, the tries begin at 0.5 and widen to 0.8; otherwise a gap clear of both
    // window edges starts at 0.1 and one touching an edge at 0.3.
    const bool room = s.RestFitsStrip || s.RestFitsNextColumn;
    const bool inside = s.GapY0 - w.y0 >= Gap() && w.y1 - s.GapY1 >= Gap();
    const double stop = room ? 0.8 : inside ? 0.6 : 0.7;
    double f = room ? 0.5 : inside ? 0.1 : 0.3;
    const double entryX0 = s.StripX0, entryY0 = s.GapY0, entryY1 = s.GapY1;
    double keptY0 = entryY0, keptY1 = entryY1;
    bool placed = false;
    for (;;) {
        // Each try starts from the gap on entry, not from what the try before left. Only the gap
        // of the last try that added items is kept.
        s.GapY0 = entryY0;
        s.GapY1 = entryY1;
        const int added = FillColumnByEngine(f);
        if (added <= 0)
            break;
        placed = true;
        keptY0 = s.GapY0;
        keptY1 = s.GapY1;
        if (s.NestingPhase == 1 || s.GapY1 - s.GapY0 > s.SmallestPieceHeight)
            break;
        // How far the items of this try reach, never less than the current strip start.
        double right = s.StripX0;
        for (int i = m.Items.count - added; i < m.Items.count; ++i)
            right = std::max<double>(right, m.Items.items[static_cast<std::size_t>(i)].maxX);
        // Ends the tries once the reach passes the stop share of the column. With a column from
        // 100 to 200 and a share of 0.8 that is 180.
        if (right > stop * s.StripX1 + (1 - stop) * entryX0)
            break;
        // The next try starts where this one ended. The caller's strip start is put back after the
        // loop.
        s.StripX0 = right;
        f = room ? 0.8 : inside ? 0.3 : 0.6;
    }
    s.StripX0 = entryX0;
    if (!placed) {
        s.GapY0 = entryY0;
        s.GapY1 = entryY1;
        return 0;
    }
    s.GapY0 = keptY0;
    s.GapY1 = keptY1;
    // The cached followers were ranked for a board without these items, so they no longer hold.
    s.CachePiece = -1;
    *piece = -1;
    // The piece is reported as -1 because several may have gone in, and FinishStep records the
    // last piece only for an index of 0 or more; hence it is set here.
    s.LastPlacedPiece = FindPieceIndex(m.Items.items[static_cast<std::size_t>(m.Items.count - 1)].piece);
    return 1;
}

}  // namespace

// How deep ChooseNextPieceInColumn looks ahead: 0 takes the best ranked piece, 1 and 2 are search
// depths. A negative value -1 - d means the engine may fill first and d is the depth if it places
// nothing, so -3 stands for depth 2.
int GetColumnFillMode()
{
    const MarkerState& m = M();
    const OwnNestingState& s = S();
    if (s.ColumnStrategy == 0 || ByBundles())
        return 0;
    if (s.NestingPhase == 2)
        return 2;
    const double gapH = s.GapY1 - s.GapY0;
    // A closed gap gets depth 1 without looking at the pieces, which also keeps a vanishing height
    // out of the division below.
    if (gapH < Gap())
        return 1;
    int d = 0;
    for (int i = 0; i < m.Pieces.count; ++i) {
        const PieceRecord* p = PieceAt(i);
        if (!IsSingle(p) || p->nestClass >= 2 || !IsPieceNestable(i))
            continue;
        const double r = GetPieceMaxHeight(p) / gapH;
        if (r >= 0.33)
            d = std::max(d, 1);
        // A large piece that would fit the gap two or three times over makes the order matter
        // most. In a gap of 60, a class 0 piece 25 high (0.42) gives depth 2, one 40 high (0.67)
        // gives 1, and one 15 high (0.25) gives nothing.
        if (p->nestClass == 0 && r >= 0.33 && r <= 0.5) {
            d = 2;
            break;
        }
    }
    return EngineColumnFillAllowed() ? -1 - d : d;
}

int IsEdgeColumnStart(int item)
{
    const OwnNestingState& s = S();
    const PlacedItem* it = ItemAt(item);
    if (it == nullptr || s.ColumnStrategy != 1 || ByBundles() || it->foldCode > 0)
        return 0;
    const NestingWindowValues& w = Win();
    // The item ends before, or less than a tenth of its length beyond, the strip start and lies
    // near the top or bottom edge. With a start of 100 and a length of 50, its right end is below
    // 105. The column is then still to be opened, so the phase stays 1.
    return it->maxX - s.StripX0 < 0.1 * Len(*it) &&
                   (w.y1 - it->maxY < 2 * Gap() || it->minY - w.y0 < 2 * Gap())
               ? 1
               : 0;
}

namespace {

// Whether a piece bar row holds more than one size: any style with two sizes or more.
bool SeveralSizesInRows()
{
    const MarkerState& m = M();
    for (int i = 0; i < m.Styles.count; ++i)
        if (m.Styles.styles[static_cast<std::size_t>(i)].sizeCount > 1)
            return true;
    return false;
}

// Turns a ranked candidate into a placed item together with the strip end and gap measured in its
// trial. These values hold only if the board is the one the trial ran on. Copies are not counted
// here; FinishStep does that for the chosen piece.
void Adopt(NestingCandidate& c)
{
    MarkerState& m = M();
    OwnNestingState& s = S();
    m.Items.items[static_cast<std::size_t>(m.Items.count)] = c.item;
    s.StripX1 = c.x1After;
    s.GapY0 = c.gapY0;
    s.GapY1 = c.gapY1;
    s.ColumnLength = std::max(s.ColumnLength, Len(c.item));
    ++m.Items.count;
    UpdateItemScreenRect(m.Items.count - 1);
}

}  // namespace

// Only lowers what it is given: a fast run looks one placement ahead over three candidates, or
// five when sizes are mixed.
void LimitSearch(int* n, int* depth)
{
    if (!S().FastNest)
        return;
    *n = std::min(*n, SeveralSizesInRows() ? 5 : 3);
    *depth = std::min(*depth, 1);
}

// On 1 the item is already on the board, and piece is its index, or -1 after an engine fill. On 0
// nothing was placed and the step moves to another phase.
int ChooseNextPieceInColumn(int* piece)
{
    OwnNestingState& s = S();
    const double x = ClampedUsedLength(0);
    // Drops the length OpenNextColumn estimated, so that Adopt sets it from the piece really
    // placed.
    if (s.NestingPhase == 1)
        s.ColumnLength = 1.0;
    if (s.ColumnStrategy == 0)
        return ChoosePieceQuick(piece, x);
    int n = GetCandidateCount(), d = GetColumnFillMode();
    if (d < 0) {
        if (FillColumnThroughEngine(piece))
            return 1;
        // The engine placed nothing; undoing the encoding gives the depth for the own search.
        d = -1 - d;
    }
    CandidateList list{};
    // Without a lookahead one ranked candidate is enough, and the cache is dropped because no
    // followers were worked out for this placement.
    if (d < 1 || n < 2) {
        s.CachePiece = -1;
        if (!RankCandidatePieces(1, list, x))
            return 0;
        *piece = list[0].piece;
        Adopt(list[0]);
        return 1;
    }
    LimitSearch(&n, &d);
    // The followers kept from the last lookahead serve as this step's ranking only if the piece
    // they were ranked behind is the column's current one, their first entry is of a class this
    // phase takes, and copies of it may still be placed.
    const bool useCache = s.CachePiece >= 0 && s.CachePiece == s.ColumnPiece && s.Cache[0].piece >= 0 &&
                          !((s.NestingPhase == 3 || s.NestingPhase == 6) && ClassOf(s.Cache[0].piece) > 0) &&
                          !(s.NestingPhase == 7 && ClassOf(s.Cache[0].piece) == 0) &&
                          IsPieceNestable(s.Cache[0].piece);
    bool found;
    if (useCache) {
        list = s.Cache;
        found = true;
    } else {
        s.Cache = CandidateList{};
        found = RankCandidatePieces(n, list, x) != 0;
    }
    // A cache is good for one placement; it becomes valid again only if the lookahead below runs.
    s.CachePiece = -1;
    if (!found || list[0].piece < 0)
        return 0;
    if (IsCandidateDecisive(list, n)) {
        *piece = list[0].piece;
        Adopt(list[0]);
        return 1;
    }
    CandidateList bestNext{};
    NestingCandidate bestLast;
    int bestNextIndex = -1, bestNextNext = -1;
    double product = 1.0, areaSum = 0.0;
    int k = LookaheadSearch(&bestNext, &bestNextIndex, &bestLast, &bestNextNext, &product, &areaSum, list,
                            s.ColumnLength, s.NestingPhase, x, n, d);
    // The search could try nothing, as when the item table is nearly full, so the best ranked
    // candidate is taken.
    if (k < 0)
        k = 0;
    *piece = list[static_cast<std::size_t>(k)].piece;
    Adopt(list[static_cast<std::size_t>(k)]);
    s.Cache = bestNext;
    s.CachePiece = *piece;
    return 1;
}

// Repeats the column's piece first, then tries others of its pattern, and last the piece
// FindLongestNestablePiece picks from the class the phase works on. A successful TryPlacePiece
// leaves its item on the board, so each success returns at once.
int ChoosePieceQuick(int* piece, double x)
{
    MarkerState& m = M();
    OwnNestingState& s = S();
    const NestingWindowValues& w = Win();
    const int phase = s.NestingPhase;
    const bool byWindow = phase == 8 || phase == 10;
    const int wanted = phase == 11 ? 2 : (phase == 9 || phase == 10) ? 1 : 0;
    if (s.ColumnPiece >= 0 && PieceAt(s.ColumnPiece) != nullptr) {
        const PlacedItem* ci = ItemAt(s.ColumnItem);
        const bool samePair =
            s.AlternateSide == 0 && ci != nullptr && SamePattern(FindPieceIndex(ci->piece), s.ColumnPiece);
        const int reverse =
            (phase == 2 || phase == 3 || phase == 6 || phase == 7 || phase == 9 || phase == 11) && !samePair
                ? 1
                : 0;
        // The whole marker's area serves as no limit at all. After a failed trial the limit falls
        // to that piece's area, so only smaller pieces of the pattern are tried next.
        double limit = m.MarkerLength * m.MarkerWidth;
        const PlacedItem* last = ItemAt(m.Items.count - 1);
        const int flipPref = last != nullptr && last->transform.flipped ? 1 : -1;
        const PieceRecord* cp = PieceAt(s.ColumnPiece);
        if (PlacementAllowedBy(cp, flipPref, 0, 0) && IsPieceNestable(s.ColumnPiece)) {
            if (TryPlacePiece(s.ColumnPiece, 0, reverse, x, nullptr, nullptr, nullptr, nullptr, nullptr,
                              nullptr)) {
                *piece = s.ColumnPiece;
                return 1;
            }
            limit = std::fabs(cp->area);
        }
        // The first pass takes pieces that agree with the flip of the last item and leaves out the
        // column's own piece, which has had its turn. The second takes those that do not agree and
        // starts again without a limit.
        for (int pass = 0; pass < 2; ++pass) {
            const int count = OrderCount();
            for (int j = 0; j < count; ++j) {
                // Runs forward when a piece order is set and reverse is 1, or when neither holds;
                // otherwise from the end.
                const int k = (reverse != 0) == !S().Order.empty() ? j : count - 1 - j;
                const int i = OrderPiece(k);
                const PieceRecord* p = PieceAt(i);
                if (!IsSingle(p) || !SamePattern(i, s.ColumnPiece) || (pass == 0 && i == s.ColumnPiece) ||
                    std::fabs(p->area) > limit - 0.001)
                    continue;
                if ((PlacementAllowedBy(p, flipPref, 0, 0) != 0) != (pass == 0) || !IsPieceNestable(i))
                    continue;
                if (TryPlacePiece(i, 0, reverse, x, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)) {
                    *piece = i;
                    return 1;
                }
                limit = std::fabs(p->area);
            }
            limit = m.MarkerLength * m.MarkerWidth;
        }
    }
    double len = 0.0;
    const double maxHeight = byWindow ? w.y1 - w.y0 : s.GapY1 - s.GapY0;
    const int chosen = FindLongestNestablePiece(&len, wanted, w.x1 - s.StripX0, maxHeight, byWindow ? 1 : 0);
    if (chosen < 0)
        return 0;
    // A piece less than half as long as the column does not need its full length, so the strip end
    // is drawn back to what the column's items use before the trial.
    if ((phase == 3 || phase == 6 || phase == 7) && 2 * len < s.StripX1 - s.StripX0)
        s.StripX1 = ClampedUsedLength(s.ColumnFirstItem);
    if (TryPlacePiece(chosen, 0, 1, x, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)) {
        *piece = chosen;
        return 1;
    }
    const PieceRecord* cp = PieceAt(chosen);
    if (byWindow && s.ColumnPiece < 0 && GetOppositePieceMode(cp) != 0) {
        // If the chosen piece is allowed with 0 here, its counterpart is looked for with 1, and
        // the other way round, so that the opposite of a pair can go where the chosen piece did
        // not.
        const bool wantFlipped = PlacementAllowedAnyTurn(cp, -1, 0, 0) != 0;
        for (int k = OrderCount() - 1; k >= 0; --k) {
            const int i = OrderPiece(k);
            const PieceRecord* p = PieceAt(i);
            if (i == chosen || !IsSingle(p) || !SamePattern(i, chosen) ||
                !PlacementAllowedAnyTurn(p, -1, wantFlipped ? 1 : 0, 0) || !IsPieceNestable(i))
                continue;
            if (TryPlacePiece(i, 0, 1, x, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)) {
                *piece = i;
                return 1;
            }
        }
    }
    return 0;
}

int FillTail(int* piece)
{
    MarkerState& m = M();
    OwnNestingState& s = S();
    const NestingWindowValues& w = Win();
    const double x = ClampedUsedLength(0);
    const PlacedItem* last = ItemAt(m.Items.count - 1);
    // With nothing placed, or the last item within 1.0 of the window's far corner, the tail is
    // over. The cursor returns to -1 so that a later scan begins at the first piece.
    if (last == nullptr || (last->maxX > w.x1 - 1.0 && last->maxY > w.y1 - 1.0)) {
        s.TailCursor = -1;
        return 0;
    }
    const int count = OrderCount();
    while (++s.TailCursor < count) {
        const int i = OrderPiece(s.TailCursor);
        const PieceRecord* p = PieceAt(i);
        if (!IsSingle(p) || !IsPieceNestable(i))
            continue;
        if (TryPlacePiece(i, 0, 1, x, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)) {
            *piece = i;
            // The cursor is raised before use, so one step back lets the next call try this piece
            // again while it has copies. Pieces that failed before it are not tried again in this
            // scan.
            --s.TailCursor;
            return 1;
        }
    }
    s.TailCursor = -1;
    return 0;
}

namespace {

// The quick strategy opens with the piece that opened the last column (turned as it was),
// else with another of its pattern that still fits the free length.
int QuickColumnOpener(OwnNestingState& s, double free, double* len)
{
    const PlacedItem* ci = ItemAt(s.ColumnItem);
    const int refPiece = ci != nullptr ? FindPieceIndex(ci->piece) : -1;
    if (ci != nullptr) {
        // Half turns are folded away, so 270 degrees counts as 90. Within 36 degrees of upright,
        // from 54 to 126, the opener counts as turned.
        const double a = std::fmod(std::fabs(ci->transform.angle), kPi);
        s.ColumnTurned = std::fabs(a - kPi / 2) <= 0.2 * kPi ? 1 : 0;
    }
    const PieceRecord* rp = PieceAt(refPiece);
    if (rp == nullptr)
        return -1;
    *len = s.ColumnTurned ? PieceH(rp) : PieceW(rp);
    if (*len < free && IsPieceNestable(refPiece))
        return refPiece;
    for (int k = 0, count = OrderCount(); k < count; ++k) {
        const int i = s.Order.empty() ? count - 1 - k : OrderPiece(k);
        const PieceRecord* p = PieceAt(i);
        if (i == refPiece || !IsSingle(p) || !SamePattern(i, refPiece) || !IsPieceNestable(i))
            continue;
        const double l = s.ColumnTurned ? PieceH(p) : PieceW(p);
        if (l < free) {
            *len = l;
            return i;
        }
    }
    return -1;
}

// On a folded spread: the longest piece that may lie on the fold and fits the free length
// (of the style of the piece on the lower fold first); -1 for none.
int ChooseFoldPiece(const OwnNestingState& s, double free)
{
    const MarkerState& m = M();
    if (!FoldLayout() || Win().x0 >= 0.001)
        return -1;
    bool anyLarge = false;
    // While a large piece can still be placed, smaller ones may not take the fold.
    for (int i = 0; i < m.Pieces.count && !anyLarge; ++i)
        anyLarge = ClassOf(i) == 0 && IsPieceNestable(i);
    const PlacedItem* down = ItemAt(s.FoldDownItem);
    int fold = -1;
    for (int i = 0; i < m.Pieces.count; ++i) {
        const PieceRecord* p = PieceAt(i);
        if (!IsSingle(p) || !MayLieOnFold(p) || GetRemainingCount(p) <= 0 ||
            !(p->nestClass == 0 || !anyLarge) || !IsPieceInCurrentBundle(i) || GetPieceMaxLength(p) >= free)
            continue;
        if (fold < 0) {
            fold = i;
            continue;
        }
        const double lf = GetPieceMaxLength(PieceAt(fold)), lp = GetPieceMaxLength(p);
        if (down != nullptr) {
            const bool pSame = IsSameStylePiece(p, down->piece),
                       fSame = IsSameStylePiece(PieceAt(fold), down->piece);
            // Sharing the style of the lower fold's piece beats length: a matching piece of 30
            // replaces another of 50, and from then on only a longer matching one replaces it.
            if ((pSame && (lp > lf || !fSame)) || (!pSame && !fSame && lp > lf))
                fold = i;
        } else if (lp > lf) {
            fold = i;
        }
    }
    return fold;
}

// The column opened on the lower fold, and on the upper one too when the copies left do
// not share out evenly over the plies.
int OpenFoldColumn(OwnNestingState& s, int fold, int* piece)
{
    MarkerState& m = M();
    s.AlternateSide = 1;
    s.ColumnTurned = 0;
    s.ColumnItem = -1;
    if (!TryPlacePiece(fold, DirDown, 1, s.StripX0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)) {
        s.FoldDownItem = s.FoldUpItem = -1;
        return 0;
    }
    *piece = fold;
    // Counted now, because the copies left after this placement decide whether the upper fold is
    // used as well.
    CountPlacedInstances(fold);
    s.FoldDownItem = m.Items.count - 1;
    const PieceRecord* p = PieceAt(fold);
    const int plies = std::max(1, m.FabricLayers);
    const int remaining = GetRemainingCount(p);
    // With 2 plies, 4 copies left share out evenly and the lower fold is enough; 3 leave one over,
    // so the upper fold is tried too.
    if (ByBundles() || !s.FoldBothSides || remaining <= 0 || remaining % plies == 0)
        return 1;
    const double g0 = s.GapY0, g1 = s.GapY1;
    s.ColumnEndItem = m.Items.count;
    if (TryPlacePiece(fold, DirUp, 1, s.StripX0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)) {
        s.FoldUpItem = m.Items.count - 1;
        // FinishStep numbers only the last item, which is now the one on the upper fold, so the
        // lower one gets its bundle here.
        m.Items.items[static_cast<std::size_t>(s.FoldDownItem)].bundle =
            ComputeItemBundleNumber(p, s.FoldDownItem);
        // What remains to fill lies between the two fold pieces: the lower end from the first
        // placement, the upper end at the second item's bottom edge.
        s.GapY0 = g0;
        s.GapY1 = m.Items.items[static_cast<std::size_t>(s.FoldUpItem)].minY;
    } else {
        s.FoldUpItem = -1;
        s.GapY0 = g0;
        s.GapY1 = g1;
    }
    return 1;
}

// The quick strategy's column: sides of a pattern's sizes alternate, a smaller size of the
// pattern goes on the other side while other large pieces wait; a column at the bottom
// edge may open with the longest piece instead.
int OpenQuickColumn(OwnNestingState& s, int chosen, double free, int* piece)
{
    MarkerState& m = M();
    const NestingWindowValues& w = Win();
    const PlacedItem* ci = ItemAt(s.ColumnItem);
    const int refPiece = ci != nullptr ? FindPieceIndex(ci->piece) : -1;
    const PieceRecord* p = PieceAt(chosen);
    if (!ByBundles() && refPiece >= 0 && p->nestClass == 0 && StyleSizes(p) >= 2) {
        if (!SamePattern(chosen, refPiece))
            s.AlternateSide = 1;
        else
            s.AlternateSide = !s.AlternateSide;
    } else {
        s.AlternateSide = 1;
    }
    // Side 0 is worth using only while another pattern has large pieces to place. The loop below
    // then moves on to the smallest size of the pattern still nestable; with no other pattern
    // waiting, the side goes back to 1.
    if (s.AlternateSide == 0) {
        bool other = false;
        for (int i = 0; i < m.Pieces.count && !other; ++i)
            other = IsSingle(PieceAt(i)) && ClassOf(i) == 0 && !SamePattern(i, chosen) && IsPieceNestable(i);
        if (other) {
            for (int i = 0; i < m.Pieces.count; ++i)
                if (IsSingle(PieceAt(i)) && SamePattern(i, chosen) && IsPieceNestable(i) &&
                    std::fabs(PieceAt(i)->area) < std::fabs(PieceAt(chosen)->area))
                    chosen = i;
        } else {
            s.AlternateSide = 1;
        }
    } else if (m.Items.count > 0 && s.GapY0 - w.y0 < Gap()) {
        double l = 0.0;
        const int longest = FindLongestNestablePiece(&l, 0, free, w.y1 - s.GapY0, 0);
        const int before = m.Items.count;
        if (longest >= 0 && longest != chosen &&
            TryPlacePiece(longest, 0, 1, s.StripX0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)) {
            // The strip end may grow to take in the longer opener but is never pulled back; only
            // the item just added is measured.
            s.StripX1 = std::max(s.StripX1, ClampedUsedLength(before));
            s.ColumnItem = m.Items.count - 1;
            *piece = longest;
            return 1;
        }
    }
    const int ok =
        TryPlacePiece(chosen, 0, 1, s.StripX0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    // Without an item the column has no opener, and -1 keeps later columns from comparing against
    // an old one.
    s.ColumnItem = ok ? m.Items.count - 1 : -1;
    if (ok)
        *piece = chosen;
    return ok;
}

// A column strategy's side: pairs of a pattern alternate while the column's piece has no
// copies left.
void ChooseColumnSide(OwnNestingState& s)
{
    const MarkerState& m = M();
    const PlacedItem* ci = ItemAt(s.ColumnItem);
    if (s.ColumnStrategy == 1 || ByBundles() || ci == nullptr || s.ColumnItem == m.Items.count - 1 ||
        ci->maxX < s.StripX0) {
        s.AlternateSide = 1;
        return;
    }
    const PlacedItem* nx = ItemAt(s.ColumnItem + 1);
    const int a = FindPieceIndex(ci->piece), b = nx != nullptr ? FindPieceIndex(nx->piece) : -1;
    if (a < 0 || b < 0)
        s.AlternateSide = 1;
    else if (!IsPieceNestable(a)) {
        // The opener's piece is used up. The side changes only if the new column starts within
        // Gap() of the opener's end and the item placed after it is of the same pattern. While the
        // opener's piece can still be placed, the side stays as it was.
        if (s.StripX0 > ci->maxX + Gap() || !SamePattern(a, b))
            s.AlternateSide = 1;
        else
            s.AlternateSide = !s.AlternateSide;
    }
}

}  // namespace

// Resets the gap to the full window height, sets the column's start and estimated end, and places
// the first piece by the fold, quick or column route. A 0 tells StepOpenColumn that nothing was
// opened.
int OpenNextColumn(int* piece)
{
    MarkerState& m = M();
    OwnNestingState& s = S();
    const NestingWindowValues& w = Win();
    *piece = -1;
    s.GapY1 = w.y1;
    s.GapY0 = w.y0;
    s.StripX0 = ClampedUsedLength(0);
    const double free = w.x1 - s.StripX0;
    double len = 0.0;
    int chosen = s.ColumnStrategy == 0 ? QuickColumnOpener(s, free, &len) : -1;
    if (chosen < 0) {
        len = 0.0;
        // Classes are tried in turn, so a class 1 or 2 piece sets the length only when no piece of
        // a lower class fits.
        for (int k = 0; k < 3 && chosen < 0; ++k)
            chosen = FindLongestNestablePiece(&len, k, free, w.y1 - s.GapY0, 0);
    }
    if (chosen < 0) {
        s.StripX1 = w.x1;
        s.GapY0 = w.y0;
        return 0;
    }
    const int fold = ChooseFoldPiece(s, free);
    if (fold >= 0) {
        chosen = fold;
        len = GetPieceMaxLength(PieceAt(fold));
    }
    s.ColumnLength = len;
    // A remainder under 1.0 goes to this column, being too short for another: from 100 with a
    // length of 60 and a Gap() of 0.5 the end is 160.5, and a window ending at 161 moves it to
    // 161.
    s.StripX1 = s.StripX0 + len + Gap();
    if (w.x1 - s.StripX1 < 1.0)
        s.StripX1 = w.x1;
    s.ColumnFirstItem = s.ColumnEndItem = m.Items.count;
    if (fold >= 0)
        return OpenFoldColumn(s, fold, piece);
    s.FoldDownItem = s.FoldUpItem = -1;
    if (s.ColumnStrategy == 0)
        return OpenQuickColumn(s, chosen, free, piece);
    ChooseColumnSide(s);
    // Column strategies use the piece found above only for the column's length; which piece really
    // opens it is settled by the ranking or the engine.
    const int ok = ChooseNextPieceInColumn(piece);
    s.ColumnItem = ok ? m.Items.count - 1 : -1;
    return ok;
}

}  // namespace laymor
