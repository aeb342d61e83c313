#pragma once
// Strategy 3, irregular: the lattice of the first component still to place, learnt in a
// trial world, paves one fixed rectangle of the marker.

class NWorld;
class NLaymorRun;

struct NRectangleList;

void laymorDIrregularInterface(int reserved, NWorld* world, NLaymorRun* run, double* result);
// One lattice item (kind 8, its pattern measured in a trial world) per component.
void BuildLatticeItems(NRectangleList& list, NWorld& world);
