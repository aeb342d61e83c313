#pragma once
// Garment-like piece outlines for the nesting tests and benchmarks: bodices, sleeves
// with a curved cap, trouser legs, collars, pockets and cuffs, in centimetres.

#include <algorithm>
#include <cmath>
#include <vector>

namespace laymortest {

struct Pt {
    double x, y;
};

// Outline kind k (0..5) scaled by s; clockwise, first point not repeated.
inline std::vector<Pt> GarmentOutline(int k, double s)
{
    std::vector<Pt> p;
    const double pi = 3.14159265358979323846;
    switch (k % 6) {
    case 0:  // bodice: shoulder slope, neck and armhole cut
        p = {{0, 0}, {0, 60}, {8, 62}, {14, 58}, {22, 61}, {26, 48}, {24, 40}, {28, 30}, {28, 0}};
        break;
    case 1:  // sleeve: bell-shaped cap over a tapered arm
        p.push_back({0, 0});
        for (int i = 0; i <= 12; ++i) {
            const double t = i / 12.0;
            p.push_back({2 + 36 * t, 40 + 14 * std::sin(pi * t)});
        }
        p.push_back({40, 0});
        break;
    case 2:  // trouser leg: long, wider at the top, a crotch curve
        p = {{0, 0}, {0, 22}, {70, 26}, {90, 30}, {96, 26}, {100, 20}, {100, 0}, {70, 2}};
        break;
    case 3:  // collar: a curved band
        for (int i = 0; i <= 8; ++i) {
            const double a = pi * i / 8;
            p.push_back({20 - 20 * std::cos(a), 10 * std::sin(a)});
        }
        for (int i = 8; i >= 0; --i) {
            const double a = pi * i / 8;
            p.push_back({20 - 14 * std::cos(a), 4 + 5 * std::sin(a)});
        }
        break;
    case 4:  // pocket: a rounded bottom
        p = {{0, 4}, {0, 18}, {16, 18}, {16, 4}, {13, 0.5}, {8, 0}, {3, 0.5}};
        break;
    default:  // cuff
        p = {{0, 0}, {0, 8}, {24, 8}, {24, 0}};
        break;
    }
    for (Pt& q : p) {
        q.x *= s;
        q.y *= s;
    }
    return p;
}

}  // namespace laymortest
