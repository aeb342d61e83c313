/*
 * Packs a finished marker towards its start and splits a run's seconds between nesting and
 * finishing. PackMarker repeats the runner's Pack and checks each pass, with copies of the loose
 * pieces to fall back on. Instances before GetNofStays stay out of the checks and copies.
 */
#include "laymoralgo/run/NFinishing.h"

#include "laymoralgo/core/NInstList.h"
#include "laymoralgo/core/NScores.h"
#include "laymoralgo/core/NWorld.h"
#include "laymoralgo/run/NLaymorRun.h"

#include <algorithm>

bool MarkerIsComplete(const NWorld& w)
{
    int wanted = 0;
    for (int i = 0; i < w.GetNofComps(); ++i)
        wanted += w.GetComp(i)->quantity;
    return w.GetNofInsts() - w.GetNofStays() >= wanted && wanted > 0;
}

bool MarkerIsSound(const NWorld& w)
{
    for (int i = w.GetNofStays(); i < w.GetNofInsts(); ++i)
        if (!IsPlaceFree(w, *w.GetInst(i)))
            return false;
    return true;
}

double PackMarker(NWorld& w, NLaymorRun& run, const std::function<bool()>& stop)
{
    if (w.GetNofInsts() <= w.GetNofStays())
        return 0;
    const double start = w.GetLength(-1);
    double length = start;
    // Each pass moves a piece by a tenth of the length at most: enough passes to cross it.
    for (int pass = 0; pass < 40; ++pass) {
        if (stop && stop())
            break;
        NInstList before;
        w.CopyInstsFrom(before, w.GetNofStays());
        run.Pack(w.GetNofStays());
        const double now = w.GetLength(-1);
        if (!MarkerIsSound(w) || now > length) {
            w.DeleteLooseInstsFrom(w.GetNofStays());
            w.PutInstCopies(before);
            break;
        }
        const bool gained = now < length - 1e-6;
        length = now;
        if (!gained)
            break;
    }
    // The packer judges to the tolerance: what it left poking out of the fabric goes back.
    SettleOnFabric(w);
    // The pieces have moved since the raster was painted, so it is rebuilt from empty.
    run.UpdateRegion(0);
    return start - length;
}

double RunShareOfTime(double seconds)
{
    // 60 s gives the run 18 s, 200 s the cap of 30, 5 s the floor of 3, and 2 s all 2.
    return std::min(seconds, std::max(std::min(3.0, seconds), std::min(0.3 * seconds, 30.0)));
}

double RunShareOfTime(double seconds, int pieces)
{
    if (pieces >= kSearchingOrderPieces)
        return RunShareOfTime(seconds);
    // Below 40 pieces, 60 s gives 9 s instead of 18.
    return std::min(seconds, std::max(std::min(2.0, seconds), RunShareOfTime(seconds) / 2));
}
