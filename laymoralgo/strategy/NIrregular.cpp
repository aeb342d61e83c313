#include "laymoralgo/strategy/NIrregular.h"

#include "laymoralgo/core/ContactSlide.h"
#include "laymoralgo/core/NTrace.h"
#include "laymoralgo/core/NWorld.h"

#include <memory>

void laymorDIrregularInterface(int, NWorld* world, NLaymorRun*, double* result)
{
    DebugLine("*DO laymorDIrregularInterface \n");
    if (!world || !result)
        return;
    // Lattice pieces touch: the slide keeps almost no gap while the pattern is learnt.
    // The spacing is given back afterwards so that later nests slide as before.
    const double spacing = GetSpacing();
    SetSpacing(0.000001);
    // Fixed pieces are no longer counted as such; none is taken out.
    world->DeleteInstsFrom(world->GetNofInsts());
    const std::vector<NComp*> comps = world->GetCompsToPlace();
    if (!comps.empty() && world->GetBoundsInst()) {
        NWorld scratch;
        scratch.CopyFrom(*world);
        scratch.RemoveAllInsts();
        scratch.RemoveCompsFrom(0);
        NComp trial(*comps[0]);
        scratch.MakeTrialPattern(&trial);
        NPattern pattern;
        pattern.Measure(scratch);
        pattern.MeasureBoth();
        pattern.SetFlatDirection();
        NRectangle block;
        block.kind = 9;
        block.nx = 3;
        block.ny = 5;
        block.x0 = 10;
        block.y0 = 10;
        block.w = 50;
        block.h = 50;
        block.pattern = &pattern;
        world->AddPave(block);
        scratch.FreeAll(true);
    }
    *result = world->GetEfficiency() * 100;
    SetSpacing(spacing);
}
