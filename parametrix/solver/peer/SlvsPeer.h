#pragma once
// The peer of the solve benchmark: the same generated style written straight into libslvs and
// solved as one system, as a caller of the library alone would. Built into the benchmark only.

namespace slvspeer {

struct DragFigures {
    double meanMs = 0;
    double worstMs = 0;
    int notOkay = 0;
};

// pieces of 8 points on a circle, 7 straight distances along each, point 4 fixed, and x
// distances between the first points of the first cross + 1 pieces; steps drags of piece 0's
// first point by 0.1 cm.
DragFigures DragWholeSystem(int pieces, int cross, int steps);

}  // namespace slvspeer
