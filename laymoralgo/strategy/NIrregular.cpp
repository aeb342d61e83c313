#include "laymoralgo/strategy/NIrregular.h"

#include "laymoralgo/core/ContactSlide.h"
#include "laymoralgo/core/NTrace.h"
#include "laymoralgo/core/NWorld.h"
#include "laymoralgo/core/NPattern.h"

#include <memory>

namespace {

// The lattice of comp learnt in a scratch copy of the world and measured.
NPattern LearnLattice(const NWorld& world, const NComp& comp)
{
    NWorld scratch;
    scratch.CopyFrom(world);
    scratch.RemoveAllInsts();
    scratch.RemoveCompsFrom(0);
    NComp trial(comp);
    scratch.MakeTrialPattern(&trial);
    NPattern pattern;
    pattern.Measure(scratch);
    pattern.MeasureBoth();
    pattern.SetFlatDirection();
    // The arrangement is learnt without quarter turns; the pattern's component says what
    // the pieces may do when the lattice is laid, so it takes the component's own turns.
    if (pattern.comp) {
        pattern.comp->rotations = comp.rotations;
        pattern.comp->turnMask = comp.turnMask;
    }
    scratch.FreeAll(true);
    return pattern;
}

}  // namespace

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
        NPattern pattern = LearnLattice(*world, *comps[0]);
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
    }
    *result = world->GetEfficiency() * 100;
    SetSpacing(spacing);
}

void BuildLatticeItems(NRectangleList& list, NWorld& world)
{
    DebugLine("*DO laymorDIrregularInterface \n");
    world.DeleteInstsFrom(world.GetNofInsts());
    list = NRectangleList();
    for (int k = 0; k < world.GetNofComps(); ++k) {
        const NComp& c = *world.GetComp(k);
        NRectangle item;
        item.kind = 8;
        item.compId = c.itsID;
        item.quantity = c.quantity;
        item.w = c.GetRect().Width();
        item.h = c.GetRect().Height();
        item.nx = item.ny = 0;
        item.x0 = item.y0 = 0;
        item.lattice = std::make_shared<const NPattern>(LearnLattice(world, c));
        item.pattern = item.lattice.get();
        list.Add(item);
    }
}
