// The run by time: whole runs repeated in rounds until a time, round or efficiency
// limit, the world kept at the best marker and the five best remembered.

#include "laymoralgo/core/EngineServices.h"
#include "laymoralgo/core/NScores.h"
#include "laymoralgo/run/NLaymorRun.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// The time limit, the round limit, and the late time once the least rounds are done.
bool PastRoundLimits(long long elapsed, int round, int limit, int maxRounds, int lateTime, int minRounds)
{
    // A limit of zero or less is switched off. The callers test after a round has run, with its
    // index counted from 0, so maxRounds 5 lets rounds 0 to 5 run.
    return (limit > 0 && elapsed > limit) || (maxRounds > 0 && round >= maxRounds) ||
           (lateTime > 0 && minRounds > 0 && elapsed > lateTime && round >= minRounds);
}

}  // namespace

double NLaymorRun::RunByTime(double stopEfficiency, int limit, int maxRounds)
{
    DebugLine("*DO NLaymorRun::RunByTime - maxTime:%d, stopEfficiency:%f \n", limit, stopEfficiency);
    maxTime = limit;
    startTime = EngineTime();
    // The best score 0.0 stands for no score to beat, and the two -1 values around the round limit
    // switch the late time and the least rounds off.
    return RunSimpleByTime(-1.0, 0.0, stopEfficiency, limit, -1, maxRounds > 0 ? maxRounds : -1, -1, nullptr);
}

double NLaymorRun::RunSimpleByTime(double length, double best, double stopEfficiency, int limit, int lateTime,
                                   int maxRounds, int minRounds, int* outRounds)
{
    DebugLine("*DO NLaymorRun::RunSimpleByTime \n");
    bestMarkers.Clear();
    const int startNofInsts = world->GetNofInsts();
    // This return comes before outRounds is written, so a caller has to initialise its counter.
    if (world->GetNofComps() == 0)
        return 17.0;
    if (best == 0.0)
        best = kNoScore;
    const long long t0 = EngineTime();
    int prevStays = -1;
    bool isFresh = false;
    int cycle = 0;
    const bool useCycle = GetMode(*world) != 0;
    int round = 0;
    for (;; ++round) {
        int nofStays = startNofInsts;
        // Whole runs from startNofInsts alternate with reruns that keep a longer head of the
        // marker. When GetNofStays finds too little to place it returns startNofInsts again, and
        // the rounds are then all whole runs.
        if (prevStays == startNofInsts) {
            nofStays = GetNofStays(startNofInsts, useCycle ? cycle : 0);
            cycle = (cycle + 1) % 4;
        }
        // The flag flips when the head does not grow, so a whole run and the tail rerun after it
        // share one value, and the next whole run gets the other.
        if (nofStays <= prevStays)
            isFresh = !isFresh;
        prevStays = nofStays;
        DebugLine("       *****   Before RunOne. nofStays = %d\n", nofStays);
        NInstList kept;
        world->TakeInstsFrom(kept, nofStays);
        // The end improvement takes up whatever lies past its shorter length, the pieces
        // the round starts from among them: a round that is not kept puts those back
        // from copies, or the kept tail would go back over the pieces laid in their place.
        NInstList base;
        world->CopyInstsFrom(base, world->GetNofStays());
        const double r = RunAndImprove(length, isFresh, nofStays == startNofInsts);
        DebugLine("      *****     After RunOne\n");
        bool go;
        if (r > best) {
            go = UpdateCB(true);
            best = r;
            cycle = 0;
            const long long el = EngineTime() - t0;
            DebugLine("round=%d, start=%d, insts=%d, efficiency=%f, time=%d:%d\n", round, nofStays,
                      world->GetNofInsts(), world->GetEfficiency(), static_cast<int>(el / 60),
                      static_cast<int>(el % 60));
            // Once everything is placed, later rounds are given a length a quarter of a percent
            // shorter: a marker of 1000 sets 997.5. An incomplete marker leaves the length alone.
            if (world->IsAllPlaced())
                length = world->GetLength(-1) * 0.9975;
            auto* snap = new NInstList;
            world->CopyInstsFrom(*snap, 0);
            bestMarkers.Insert(snap, r);
        } else {
            go = UpdateCB(false);
            // The order restores the world's sequence: the failed round goes first, then the
            // copies of the head, then the tail taken out before the round. Cuts are instance
            // indexes, so a different order would change what they keep.
            world->DeleteLooseInstsFrom(0);
            world->PutInstCopies(base);
            world->PutInsts(kept);
        }
        if (!go)
            break;
        ReportProgress();
        const long long now = EngineTime();
        if (r >= 0)
            break;
        // The efficiency is a fraction and the limit a percentage, so 85 is compared as 0.85. A
        // marker with pieces left over does not end the search here, however dense it is.
        if (world->IsAllPlaced() && world->GetEfficiency() > stopEfficiency / 100)
            break;
        if (PastRoundLimits(now - t0, round, limit, maxRounds, lateTime, minRounds))
            break;
    }
    if (outRounds)
        *outRounds = round;
    return best;
}

int NLaymorRun::GetNofStays(int startNofInsts, int cycle)
{
    DebugLine("*DO NLaymorRun::GetNofStays - startNofInsts:%d \n", startNofInsts);
    // Counted per layer. Above 80 the cut aims at 75, 65, 55 or 45 percent of the length added
    // since the start, for cycles 0 to 3; above 40 it aims at 50 down to 20 percent; otherwise the
    // whole run is repeated.
    const int toPlace = world->GetTotalQuantity() / world->GetLayers() - startNofInsts;
    const double lenStart = world->GetLength(startNofInsts);
    const double lenAll = world->GetLength(-1);
    double share;
    if (toPlace > 80)
        share = 0.75 - 0.1 * cycle;
    else if (toPlace > 40)
        share = 0.5 - 0.1 * cycle;
    else
        return startNofInsts;
    const double limit = lenStart + (lenAll - lenStart) * share;
    const double base = world->GetBoundsInst() ? world->GetBoundsInst()->GetPlacedBox().minx : 0.0;
    int count = 0;
    while (count < world->GetNofInsts()) {
        const NBox& b = world->GetInst(count)->GetPlacedBox();
        // An instance counts by the point a quarter of the way across its box. With a limit of
        // 650, one from 600 to 800 lies exactly on it and is still counted. The first instance
        // past the limit ends the count, whatever follows it.
        if (0.75 * b.minx + 0.25 * b.maxx - base > limit)
            break;
        ++count;
    }
    return ChooseStays(startNofInsts, count);
}

// Moves the target to a cut between rounds, so that instances laid in one round are kept or
// removed together. Near the target the best score of the instances before the cut wins; further
// off, the nearest cut does. The result is the number of instances to keep.
int NLaymorRun::ChooseStays(int start, int target)
{
    // The window grows with the square root of the quantity: 100 pieces allow cuts up to 10
    // instances either side of the target.
    const int window = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(world->GetTotalQuantity()))));
    int cut = -1;
    double cutScore = kNoScore;
    int prevTag = 0;
    for (int i = start; i < world->GetNofInsts(); ++i) {
        const int tag = world->GetInst(i)->GetRound();
        // Neighbours with the same tag, whatever its sign, belong to one round, so only the first
        // of them is a candidate. Tag 0 does not group: such an instance is a candidate by itself.
        if (tag != 0 && std::abs(tag) == prevTag)
            continue;
        if (std::abs(i - target) <= window) {
            const double score = ScoreOfFirst(*world, i);
            if (score > cutScore) {
                cut = i;
                cutScore = score;
            }
        } else if (std::abs(cut - target) > std::abs(i - target)) {
            cut = i;
            // Resetting the score lets a later candidate inside the window replace this fallback
            // on its score alone.
            cutScore = kNoScore;
        }
        prevTag = std::abs(tag);
    }
    return std::max(cut, 0);
}

void NLaymorRun::DivideMarkerWaist()
{
    DebugLine("*DO NLaymorRun::DivideMarkerWaist \n");
    DivideWaistInGrid(100, 1);
}

void NLaymorRun::DivideMarkerInstsWaist()
{
    DebugLine("*DO NLaymorRun::DivideMarkerInstsWaist \n");
    DivideWaistInGrid(10, 10);
}

void NLaymorRun::DivideWaistInGrid(int columns, int rows)
{
    const double len = world->GetLength(-1);
    const double h = WorldRect().Height();
    const double x0 = WorldRect().minx, y0 = WorldRect().miny;
    for (int i = 0; i < columns; ++i)
        for (int j = 0; j < rows; ++j)
            DivideWaist(NBox(x0 + i * len / columns, y0 + j * h / rows, x0 + (i + 1) * len / columns,
                             y0 + (j + 1) * h / rows));
}

namespace {

// Positive-area overlap of two boxes (a shared edge alone is none).
bool OverlapOf(const NBox& a, const NBox& b, NBox& out)
{
    if (!(a.minx < a.maxx && a.miny < a.maxy && b.minx < b.maxx && b.miny < b.maxy))
        return false;
    out = NBox(std::max(a.minx, b.minx), std::max(a.miny, b.miny), std::min(a.maxx, b.maxx),
               std::min(a.maxy, b.maxy));
    return out.minx < out.maxx && out.miny < out.maxy;
}

}  // namespace

// Shares a cell's free area among the instances in proportion to how much of the cell their boxes
// cover. With 30 free and overlaps of 60 and 40, they get 18 and 12. Boxes may overlap one
// another, so covered can exceed the cell's area, yet the shares still add up to the free area.
void NLaymorRun::DivideWaist(const NBox& cell)
{
    double covered = 0;
    NBox cut;
    for (int i = 0; i < world->GetNofInsts(); ++i)
        if (OverlapOf(world->GetInst(i)->GetPlacedBox(), cell, cut))
            covered += cut.Width() * cut.Height();
    // A cell that no box reaches has nobody to charge, and the division below needs a covered area
    // above zero.
    if (covered < 0.001)
        return;
    const double free = cell.Width() * cell.Height() - compRun.OccupiedArea(cell);
    if (free < 0.001)
        return;
    for (int i = 0; i < world->GetNofInsts(); ++i) {
        NInst* inst = world->GetInst(i);
        if (OverlapOf(inst->GetPlacedBox(), cell, cut))
            inst->AddWaste(cut.Width() * cut.Height() / covered * free);
    }
}

int NLaymorRun::RunByTimeStaged(double stopEfficiency, int limit, int maxRounds)
{
    DebugLine("*DO NLaymorRun::RunByTimeStaged \n");
    // With fewer than 40 pieces per layer left to place, the stages are skipped and the plain run
    // by time gets the whole limit.
    if (world->GetTotalQuantity() - world->GetPlacedPieces() < 40 * world->GetLayers()) {
        RunByTime(stopEfficiency, limit, maxRounds);
        return 1;
    }
    maxTime = limit;
    startTime = EngineTime();
    const int n = world->GetNofInsts();
    int rounds = 0;
    double best, budget;
    if (maxRounds > 0) {
        // A limit of 100 rounds gives 25 to this part; if it stops at that limit, 75 remain as the
        // budget.
        best = RunSimpleByTime(-1.0, 0.0, stopEfficiency, limit, -1, std::max(5, maxRounds / 4), -1, &rounds);
        budget = maxRounds - rounds;
    } else {
        best = RunSimpleByTime(-1.0, 0.0, stopEfficiency, limit, limit / 4, -1, 5, &rounds);
        const long long elapsed = EngineTime() - startTime;
        if (elapsed < 1)
            return 1;
        // The pace so far is projected over the full limit: 20 rounds in 100 of 400 time units
        // project to 80, leaving a budget of 60. The check above keeps the divisor from being
        // zero.
        budget = static_cast<double>(limit) * rounds / elapsed - rounds;
    }
    if (budget < 0)
        return 1;
    NInstList kept;
    // The first part's marker is taken out from n on, so that the stages begin without it and it
    // can be put back if it scores higher. On equal scores the staged result stays.
    world->TakeInstsFrom(kept, n);
    const double r = RunStaged(budget);
    if (best > r) {
        world->DeleteLooseInstsFrom(n);
        world->PutInsts(kept);
        UpdateRegion(0);
    }
    return 1;
}

// A beam search: every stage extends the markers held in list to a larger placed share and
// collects the best results in next, which becomes the following stage's list. The last stage has
// a beam of one, and that entry ends in the world.
double NLaymorRun::RunStaged(double budget)
{
    DebugLine("*DO NLaymorRun::RunStaged \n");
    static constexpr double kStep[4] = {0.25, 0.25, 0.25, 0.25};
    static constexpr double kTries[4] = {0.125, 0.125, 0.25, 0.5};
    static constexpr double kBeam[4] = {0.25, 0.25, 0.5, 0.0};
    // Snapshots hold the loose instances only: the stays never leave the world.
    const int stays = world->GetNofStays();
    const auto snapshot = [&]() {
        auto* snap = new NInstList;
        world->CopyInstsFrom(*snap, stays);
        return snap;
    };
    auto list = std::make_unique<NBestList>(1);
    list->Insert(snapshot(), 0.0);
    const double total = world->GetTotalQuantity();
    double placed = total > 0 ? world->GetPlacedPieces() / total : 1.0;
    // The extra 0.01 carries the last stage past 1.0 despite rounding. Starting from 0.2, the
    // shares are 0.4025, 0.605, 0.8075 and 1.01.
    const double rest = 1.01 - placed;
    double length = -1.0;
    bool go = true;
    for (int s = 0; s < 4 && go; ++s) {
        placed += kStep[s] * rest;
        const int width = std::max(1, static_cast<int>(std::floor(budget * kBeam[s])));
        auto next = std::make_unique<NBestList>(width);
        const int entries = list->Count();
        // Dividing by the step turns whole runs into partial ones. A budget of 80 gives the first
        // stage 40 tries on its single entry; with 20 entries the second gets 2 tries for each.
        const int tries =
            std::max(1, static_cast<int>(std::floor(kTries[s] / kStep[s] * budget / std::max(entries, 1))));
        for (int e = 0; e < entries && go; ++e) {
            world->DeleteLooseInstsFrom(0);
            world->PutInstCopies(list->Snapshot(e));
            for (int t = 0; t < tries && go; ++t) {
                const int first = world->GetNofInsts();
                const double r = Run(0, false, placed >= 1.0, length, placed);
                if (world->IsAllPlaced())
                    length = world->GetLength(-1) * 0.9975;
                go = UpdateCB(true);
                // The snapshot has to be made before the deletion below, which takes the world
                // back to the entry for the next try.
                if (next->WouldEnter(*world, r))
                    next->Insert(snapshot(), r);
                world->DeleteLooseInstsFrom(first);
            }
        }
        // A stage that yields no entry leaves the previous list in force, so there is still a
        // marker to put back at the end.
        if (next->Count() > 0)
            list = std::move(next);
    }
    world->DeleteLooseInstsFrom(0);
    world->PutInstCopies(list->Snapshot(0));
    UpdateRegion(0);
    return list->Score(0);
}

void NLaymorRun::DivideFrontWaist(NFront& front)
{
    DebugLine("*DO NLaymorRun::DivideFrontWaist \n");
    while (front.GetStepCount() > 1) {
        const int s = front.NextStepUp(-1);
        if (s < 0)
            break;
        const int before = front.GetStepCount();
        const NBox closed = front.ClosePocket(s);
        // Rounds of instances (in the world's order, by tag) that touch the closed area.
        std::vector<NInst*> chosen;
        const int n = world->GetNofInsts();
        for (int i = 0, j = 1; i < n; ++j) {
            std::vector<NInst*> group;
            bool touches = false;
            // Instances up to tag j are gathered into one group; negative tags are passed over.
            // The group is charged as a whole as soon as one member touches.
            for (; i < n && world->GetInst(i)->GetRound() <= j; ++i) {
                NInst* inst = world->GetInst(i);
                if (inst->GetRound() < 0)
                    continue;
                group.push_back(inst);
                NBox grown = inst->GetPlacedBox();
                // Growing the box up and down lets an instance that merely borders the closed area
                // count. The overlap must also exceed half the width of either the area or the
                // instance, so a corner contact is not enough.
                grown.miny -= 0.01;
                grown.maxy += 0.01;
                NBox cut;
                if (OverlapOf(grown, closed, cut) &&
                    (cut.Width() > closed.Width() / 2 || cut.Width() > grown.Width() / 2))
                    touches = true;
            }
            if (touches)
                chosen.insert(chosen.end(), group.begin(), group.end());
            // No instance of this round: go on with the next tag present.
            if (i < n && group.empty())
                j = std::max(j, world->GetInst(i)->GetRound() - 1);
        }
        const double area = closed.Width() * closed.Height();
        for (NInst* inst : chosen)
            inst->AddWaste(area / static_cast<double>(chosen.size()));
        // Without a drop in the step count the loop would not end.
        if (front.GetStepCount() >= before)
            break;
    }
}

double NLaymorRun::RunByTimeThree(double length, int limit, int maxRounds, int lateTime, int minRounds,
                                  int* outRounds)
{
    DebugLine("*DO NLaymorRun::RunByTimeThree \n");
    struct Slot {
        std::unique_ptr<NInstList> snapshot = std::make_unique<NInstList>();
        double score = kNoScore;
        double length = -1.0;
    };
    Slot slots[3];
    for (Slot& s : slots)
        s.length = length;
    const int start = world->GetNofInsts();
    const long long t0 = EngineTime();
    const auto weakest = [&slots]() {
        int w = 0;
        for (int i = 1; i < 3; ++i)
            if (slots[i].score < slots[w].score)
                w = i;
        return w;
    };
    double best = kNoScore;
    int current = 0, plain = 0, round = 0;
    for (;; ++round) {
        // Reruns fall on rounds 3, 5, 7 and so on. As current advances every round, they take
        // slots 0, 2 and 1 in turn, while plain rounds go to the weakest slot.
        const bool kept = round >= 3 && round % 2 == 1;
        if (kept) {
            // The slot's marker must be in the world before GetNofStays is called, because the cut
            // is measured on the instances present.
            world->PutInstCopies(*slots[current].snapshot);
            world->DeleteLooseInstsFrom(GetNofStays(start, 0));
        }
        const int weak = weakest();
        const bool isFresh = !kept && plain % 2 == 1;
        if (!kept)
            ++plain;
        const double r = RunAndImprove(slots[weak].length, isFresh, !kept);
        const bool better = r > best;
        const bool go = UpdateCB(better);
        if (better)
            best = r;
        Slot& owner = slots[kept ? current : weak];
        // A rerun competes with the slot its marker came from, a plain round with the weakest
        // slot. A slot can therefore improve without beating the overall best.
        if (r > owner.score) {
            owner.snapshot = std::make_unique<NInstList>();
            world->CopyInstsFrom(*owner.snapshot, start);
            owner.score = r;
            if (world->IsAllPlaced())
                owner.length = world->GetLength(-1) * 0.9975;
        }
        // Removing everything past start gives the next round the same starting point; the markers
        // survive as the slots' snapshots.
        world->DeleteLooseInstsFrom(start);
        current = (current + 1) % 3;
        ReportProgress();
        if (!go)
            break;
        if (PastRoundLimits(EngineTime() - t0, round, limit, maxRounds, lateTime, minRounds))
            break;
    }
    if (outRounds)
        *outRounds = round;
    int top = 0;
    for (int i = 1; i < 3; ++i)
        if (slots[i].score > slots[top].score)
            top = i;
    world->PutInstCopies(*slots[top].snapshot);
    UpdateRegion(0);
    return slots[top].score;
}
