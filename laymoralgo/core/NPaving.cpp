// Paving areas of the marker with the 2 x 2 motif of a learnt 3 x 3 pattern.

#include "laymoralgo/core/NScores.h"
#include "laymoralgo/core/NTrace.h"
#include "laymoralgo/core/NWorld.h"

#include <algorithm>
#include <cmath>

namespace {

// Place of copy (l, m) of the motif from origin o.
NPos MotifCell(const NPattern& p, int l, int m, const NPos& o)
{
    return NPos(o.x + p.At(NPattern::kLeft, 0, 2) * (l / 2) + p.At(NPattern::kLeft, 0, 1) * (l % 2),
                o.y + p.At(NPattern::kBottom, 2, 0) * (m / 2) + p.At(NPattern::kBottom, 1, 0) * (m % 2));
}

}  // namespace

int NPattern::CellOrient(int l, int m) const
{
    int t = 1, u = 1;
    switch (repeat) {
    case 2:
        t = 4;
        u = 1;
        break;
    case 3:
        t = 2;
        u = 2;
        break;
    case 4:
        t = 4;
        u = 2;
        break;
    default: return static_cast<int>(At(kOrient, l % 2, m % 2));
    }
    const int o00 = static_cast<int>(At(kOrient, 0, 0));
    const int o01 = static_cast<int>(At(kOrient, 0, 1));
    const int table[8] = {o00, MirroredOrient(o00, 1), o01, MirroredOrient(o01, 1), MirroredOrient(o01, 0),
                          o00, MirroredOrient(o00, 0), o01};
    return table[(2 * (m % t) + (l % u)) & 7];
}

void NWorld::MakeTrialPattern(NComp* comp)
{
    const int rotations = comp->rotations;
    comp->rotations = 1;
    LearnPattern(comp);
    comp->rotations = rotations;
    patRows = 3;
    patCols = 3;
    mode = 4;
}

void NWorld::AddPave(NRectangle rect)
{
    DebugLine("*DO NWorld& NWorld::AddPave(rectangle rect)   \n");
    const NPattern* p = rect.pattern;
    if (!p || p->rows != 3 || p->cols != 3 || p->direction != 4 || !p->IsMeasured() || !m_boundsInst)
        return;
    const NBox b = m_boundsInst->GetPlacedBox();
    if (rect.x0 < -0.001 || rect.y0 < -0.001 || rect.x0 + rect.w > b.Width() + 0.001 ||
        rect.y0 + rect.h > b.Height() + 0.001)
        return;
    if (rect.kind != 9 && rect.kind != 10)
        return;
    if (rect.kind == 10 && rect.nx <= 0.001 && rect.ny <= 0.001)
        return;
    const bool transposed = rect.PavedTransposed();
    if (transposed)
        rect.Transpose();
    NComp* comp = GetCompById(p->compId);
    if (!comp)
        return;
    PaveMotif(comp, *p, static_cast<int>(std::ceil(rect.nx)), static_cast<int>(std::ceil(rect.ny)),
              NPos(rect.x0, rect.y0), transposed);
}

void NWorld::MakePave(const NPattern& pat)
{
    DebugLine("*DO NWorld& NWorld::MakePave(pattern pat)   \n");
    if (pat.rows != 3 || pat.cols != 3 || pat.direction != 4 || !pat.IsMeasured() || !m_boundsInst)
        return;
    NComp* comp = GetCompById(pat.compId);
    if (!comp)
        return;
    // Motif cells that fit the bounds: along x with the x lattice, along y with the y one.
    NPattern along(pat);
    along.MeasureBoth();
    const NBox b = m_boundsInst->GetPlacedBox();
    along.direction = 3;
    const int nx = along.CountAlong(b.Width());
    along.direction = 2;
    const int ny = along.CountAlong(b.Height());
    if (nx <= 0 || ny <= 0)
        return;
    PaveMotif(comp, pat, nx, ny, NPos(0, 0), false);
}

void NWorld::PaveMotif(NComp* comp, const NPattern& pat, int nx, int ny, const NPos& origin, bool transposed)
{
    // A turned block is the motif turned a quarter clockwise as one rigid piece of cloth:
    // its copies' places along the motif's x run backwards along y from the far edge of
    // the block, so pieces that interlock in the motif interlock the same way turned.
    double reach = 0;
    if (transposed)
        for (int l = 0; l < nx; ++l)
            for (int m = 0; m < ny; ++m) {
                const NPos at = MotifCell(pat, l, m, origin);
                reach = std::max(reach, at.x - origin.x + comp->GetBox(pat.CellOrient(l, m), 0).Width());
            }
    const NBox& marker = m_boundsInst->GetPlacedBox();
    for (int l = 0; l < nx; ++l)
        for (int m = 0; m < ny; ++m) {
            NPos at = MotifCell(pat, l, m, origin);
            int orient = pat.CellOrient(l, m);
            if (transposed) {
                const double w = comp->GetBox(orient, 0).Width();
                at = NPos(origin.y + (at.y - origin.y), origin.x + reach - (at.x - origin.x) - w);
                orient = OrientTurnBack(orient);
            }
            // A copy the record's counts push past the marker is not laid.
            const NBox b = comp->GetBox(orient, 0);
            if (at.x + b.Width() > marker.maxx + 0.001 || at.y + b.Height() > marker.maxy + 0.001 ||
                at.x < marker.minx - 0.001 || at.y < marker.miny - 0.001)
                continue;
            // A lattice learnt by sampled slides can interlock sharp pieces too far: a copy
            // goes in only where the exact test finds it free.
            auto* inst = new NInst(comp);
            inst->PlaceAt(at, orient, 0);
            inst->owned = 1;
            if (!IsPlaceFree(*this, *inst)) {
                delete inst;
                continue;
            }
            if (AddInst(inst, false) < 0) {
                delete inst;
                return;
            }
        }
}
