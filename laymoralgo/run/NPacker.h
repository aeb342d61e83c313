#pragma once
// Pushes the instances from an index on towards the marker's start by at most one step,
// keeping a small gap to everything behind them.

class NWorld;
class NInst;

#include <vector>

class NPacker {
public:
    NPacker(NWorld* world, int first) : m_world(world), m_first(first) {}
    void Pack(double step);

private:
    struct Pair {
        NInst* a;
        NInst* b;
        double offset;  // a's target stays at least b's target + offset
    };
    void SwapAxes();

    NWorld* m_world;
    int m_first;
};
