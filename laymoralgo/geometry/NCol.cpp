/*
 * Copies column records, makes placed instances from their entries and hands them to a world.
 * Counts pass through Clamped before they bound a loop in the copy or in MakeInstances. Restore
 * runs MakeInstances first, so its own loop reads a count already cut to the arrays.
 */
#include "laymoralgo/geometry/NCol.h"

#include "laymoralgo/core/EngineServices.h"
#include "laymoralgo/core/NWorld.h"

namespace {
// A count of 250 is reported and becomes 200; a count of -3 becomes 0 without a report.
int Clamped(int n)
{
    if (n > NCol::kCapacity) {
        EngineFaultAt(1, "column record count beyond its capacity");
        return NCol::kCapacity;
    }
    return n < 0 ? 0 : n;
}
}  // namespace

NCol& NCol::operator=(const NCol& o)
{
    if (this == &o)
        return *this;
    // The counts are copied as they stand; only the loop limits nc and ni are cut.
    nofComps = o.nofComps;
    nofInsts = o.nofInsts;
    const int nc = Clamped(nofComps), ni = Clamped(nofInsts);
    for (int i = 0; i < nc; ++i) {
        comp[i] = o.comp[i];
        orient[i] = o.orient[i];
        fold[i] = o.fold[i];
        orientKind[i] = o.orientKind[i];
        extraA[i] = o.extraA[i];
        extraB[i] = o.extraB[i];
    }
    for (int i = 0; i < ni; ++i) {
        inst[i] = o.inst[i];
        pos[i] = o.pos[i];
        extraD[i] = o.extraD[i];
    }
    score = o.score;
    usedSpan = o.usedSpan;
    avgWidth = o.avgWidth;
    gapFactor = o.gapFactor;
    for (int k = 0; k < 4; ++k)
        totals[k] = o.totals[k];
    return *this;
}

void NCol::MakeInstances()
{
    nofInsts = Clamped(nofInsts);
    for (int i = 0; i < nofInsts; ++i) {
        if (!comp[i]) {
            EngineFaultAt(1, "column entry without a component");
            inst[i] = nullptr;
            continue;
        }
        inst[i] = new NInst(comp[i]);
        inst[i]->PlaceAt(pos[i], orient[i], fold[i]);
    }
}

int NCol::Restore(NWorld& world)
{
    MakeInstances();
    int added = 0;
    for (int i = 0; i < nofInsts; ++i) {
        if (!inst[i])
            continue;
        // A negative result means the world did not take the instance, so it still has to be
        // deleted here.
        if (world.AddInst(inst[i], false) < 0) {
            delete inst[i];
            inst[i] = nullptr;
            continue;
        }
        ++added;
    }
    return added;
}

// Needs a filled entry: neither i nor comp[i] is checked.
NBox NCol::EntryBox(int i) const { return comp[i]->GetPlacedBox(orient[i], fold[i]); }
double NCol::EntryWidth(int i) const { return comp[i]->GetPlacedWidth(orient[i], fold[i]); }
double NCol::EntryHeight(int i) const { return comp[i]->GetPlacedHeight(orient[i], fold[i]); }
