/*
 * Turns the engine's results into text lines and passes them to the host's callback. Both
 * summaries and both dumps go through Trace, which formats one line on the stack and calls the
 * callback before it returns. The dumps only read the world or column they are given.
 */
#include "laymoralgo/core/NTrace.h"

#include "laymoralgo/geometry/NCol.h"
#include "laymoralgo/core/NWorld.h"

#include <cstdarg>
#include <cstdio>

void NTracer::Trace(const char* format, ...)
{
    if (!m_cb)
        return;
    // The buffer dies with this call, so a callback that needs the text later must copy it.
    char line[kLineBytes];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    DebugLine(line);
    m_cb(line);
}

void NTracer::RunSummary(int nofInsts, double score, double efficiency)
{
    Trace("NLaymorRun::Run nofInsts = %d, score = %f, e=%f\n", nofInsts, score, efficiency);
}

void NTracer::RunSummary(int itter, int steps, int nofInsts, double score, double efficiency)
{
    Trace("NLaymorRun::Run itter: %d, steps: %d,  nofInsts = %d, score = %f, eff.=%f\n", itter, steps,
          nofInsts, score, efficiency);
}

void NTracer::DumpWorld(const char* label, const NWorld& world)
{
    // Trace would drop each line anyway; leaving here also spares the walk over the instances.
    if (!m_cb)
        return;
    Trace("---------------------- %s -----------------------------\n", label);
    for (int i = 0; i < world.GetNofInsts(); ++i) {
        const NInst* inst = world.GetInst(i);
        const NComp* comp = inst->GetComponent();
        const NBox& b = inst->GetPlacedBox();
        Trace("id=%d, Area:%f, rect=[(%f,%f)-(%f,%f)] o=%d s=%d\n", comp ? comp->index : -1,
              comp ? comp->GetArea() : 0.0, b.minx, b.miny, b.maxx, b.maxy, inst->GetOrient(),
              inst->GetRound());
    }
}

void NTracer::DumpCol(const char* label, const NCol& col)
{
    if (!m_cb)
        return;
    Trace("- Column --------------------- %s -----------------------------\n", label);
    Trace("nofComps=%d, nofInsts=%d \n", col.nofComps, col.nofInsts);
    for (int i = 0; i < col.nofComps && i < NCol::kCapacity; ++i) {
        const NComp* comp = col.comp[i];
        if (!comp)
            continue;
        NBox b = col.EntryBox(i);
        // The box is moved so that its minimum corner lies on pos: a box (2,3)-(6,8) with pos
        // (10,0) prints as (10,0)-(14,5).
        if (i < col.nofInsts) {  // placed entries show where they lie
            const double dx = col.pos[i].x - b.minx, dy = col.pos[i].y - b.miny;
            b = NBox(b.minx + dx, b.miny + dy, b.maxx + dx, b.maxy + dy);
        }
        Trace("id=%d, Area:%f, rect=[(%f,%f)-(%f,%f)] \n", comp->index, comp->GetArea(), b.minx, b.miny,
              b.maxx, b.maxy);
    }
}
