#pragma once
// The run time's classic generator (214013, 2531011; 0..32767) for seeded test scenes.

namespace laymortest {

struct ClassicRandom {
    unsigned state;
    int Next()
    {
        state = state * 214013u + 2531011u;
        return static_cast<int>((state >> 16) & 0x7FFF);
    }
    double Uniform(double lo, double hi) { return lo + (hi - lo) * Next() / 32767.0; }
};

}  // namespace laymortest
