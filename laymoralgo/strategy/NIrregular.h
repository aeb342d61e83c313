#pragma once
// Strategy 3, irregular: the lattice of the first component still to place, learnt in a
// trial world, paves one fixed rectangle of the marker.

class NWorld;
class NLaymorRun;

void laymorDIrregularInterface(int reserved, NWorld* world, NLaymorRun* run, double* result);
