// The run by time: whole runs repeated in rounds until a time, round or efficiency
// limit, the world kept at the best marker and the five best remembered.

#include "laymoralgo/core/EngineServices.h"
#include "laymoralgo/core/NScores.h"
#include "laymoralgo/run/NLaymorRun.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

double NLaymorRun::RunByTime(double stopEfficiency, int limit)
{
    DebugLine("*DO NLaymorRun::RunByTime - maxTime:%d, stopEfficiency:%f \n", limit, stopEfficiency);
    maxTime = limit;
    startTime = EngineTime();
    return RunSimpleByTime(-1.0, 0.0, stopEfficiency, limit, -1, -1, -1, nullptr);
}

double NLaymorRun::RunSimpleByTime(double length, double best, double stopEfficiency, int limit, int lateTime,
                                   int maxRounds, int minRounds, int* outRounds)
{
    DebugLine("*DO NLaymorRun::RunSimpleByTime \n");
    bestMarkers.Clear();
    const int startNofInsts = world->GetNofInsts();
    if (world->GetNofComps() == 0)
        return 17.0;
    if (best == 0.0)
        best = -1e9;
    const long long t0 = EngineTime();
    int prevStays = -1;
    bool isFresh = false;
    int cycle = 0;
    const bool useCycle = GetMode(*world) != 0;
    int round = 0;
    for (;; ++round) {
        int nofStays = startNofInsts;
        if (prevStays == startNofInsts) {
            nofStays = GetNofStays(startNofInsts, useCycle ? cycle : 0);
            cycle = (cycle + 1) % 4;
        }
        if (nofStays <= prevStays)
            isFresh = !isFresh;
        prevStays = nofStays;
        DebugLine("       *****   Before RunOne. nofStays = %d\n", nofStays);
        NInstList kept;
        world->TakeInstsFrom(kept, nofStays);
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
            if (world->IsAllPlaced())
                length = world->GetLength(-1) * 0.9975;
            auto* snap = new NInstList;
            world->CopyInstsFrom(*snap, 0);
            bestMarkers.Insert(snap, r);
        } else {
            go = UpdateCB(false);
            world->DeleteLooseInstsFrom(nofStays);
            world->PutInsts(kept);
        }
        if (!go)
            break;
        ReportProgress();
        const long long now = EngineTime();
        if (r >= 0)
            break;
        if (world->IsAllPlaced() && world->GetEfficiency() > stopEfficiency / 100)
            break;
        if (limit > 0 && now > t0 + limit)
            break;
        if (maxRounds > 0 && round >= maxRounds)
            break;
        if (lateTime > 0 && minRounds > 0 && now > t0 + lateTime && round >= minRounds)
            break;
    }
    if (outRounds)
        *outRounds = round;
    return best;
}

int NLaymorRun::GetNofStays(int startNofInsts, int cycle)
{
    DebugLine("*DO NLaymorRun::GetNofStays - startNofInsts:%d \n", startNofInsts);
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
        if (0.75 * b.minx + 0.25 * b.maxx - base > limit)
            break;
        ++count;
    }
    return ChooseStays(startNofInsts, count);
}

int NLaymorRun::ChooseStays(int start, int target)
{
    const int window = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(world->GetTotalQuantity()))));
    int cut = -1;
    double cutScore = -1e9;
    int prevTag = 0;
    for (int i = start; i < world->GetNofInsts(); ++i) {
        const int tag = world->GetInst(i)->GetRound();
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
            cutScore = -1e9;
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

void NLaymorRun::DivideWaist(const NBox& cell)
{
    double covered = 0;
    NBox cut;
    for (int i = 0; i < world->GetNofInsts(); ++i)
        if (OverlapOf(world->GetInst(i)->GetPlacedBox(), cell, cut))
            covered += cut.Width() * cut.Height();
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
