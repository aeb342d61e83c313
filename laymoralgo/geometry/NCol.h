#pragma once
// A column of the marker under construction: up to 200 entries (component, orientation,
// fold, position, and the instance made for each), copied by value.

#include "laymoralgo/geometry/NValues.h"

class NComp;
class NInst;
class NWorld;

struct NCol {
    static constexpr int kCapacity = 200;

    NComp* comp[kCapacity] = {};  // null until filled, so a stray count finds no garbage
    NInst* inst[kCapacity] = {};
    NPos pos[kCapacity];
    int orient[kCapacity];
    int fold[kCapacity];
    // 0: only lengthwise turns fit, 1: both, 2: only crosswise turns.
    int orientKind[kCapacity];
    int extraA[kCapacity];
    int extraB[kCapacity];
    double extraD[kCapacity];
    int nofComps = 0;
    int nofInsts = 0;
    double score = 0;
    double usedSpan = 0;
    double avgWidth = 0;
    double gapFactor = 0;
    double totals[4] = {0, 0, 0, 0};

    NCol() = default;
    NCol(const NCol& other) { *this = other; }
    // Copies the counts, the first nofComps component entries and the first nofInsts
    // instance entries, and the five doubles; entries beyond the counts keep theirs.
    NCol& operator=(const NCol& other);

    // A new placed instance per entry, laid at its position, orientation and fold.
    // Counts beyond the capacity are cut to it, and entries without a component are
    // left without an instance (both reported).
    void MakeInstances();
    // MakeInstances, then adds them to the world in entry order. An instance the world
    // refuses (full) is deleted and its entry cleared; returns the number added.
    int Restore(NWorld& world);
    NBox EntryBox(int i) const;
    double EntryWidth(int i) const;
    double EntryHeight(int i) const;
};
