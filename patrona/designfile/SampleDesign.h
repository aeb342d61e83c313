#pragma once
// Designs that the program builds itself: the bundled sample garment (a small graded
// design that samples/designs/sample.dsn holds) and synthetic designs of a chosen size
// for timing the design file.

#include <vector>

class Celement;

// One point of a built piece: its base-size position, its grade step per size away from
// the base, and whether it is a curve point (else a grade point).
struct CPointSpec {
    double x, y;
    double gx, gy;
    int curve;
};
// A new piece of these points in the design's sizes, not yet in the design.
Celement* NewGradedPiece(const std::vector<CPointSpec>& points);
// A notch of the kind at the piece's point, in every size, 0.6 cm deep.
void AddNotchAtPoint(Celement& piece, int pointIndex, int kind);

// Replaces the document by the sample: a graded top in sizes S, M and L (base M) with a
// front, a back, a sleeve and a collar, notches, an internal line and a text.
void BuildSampleDesign();
// Replaces the document by `pieces` pieces of `points` points each, graded over `sizes`
// sizes, each with a notch and an internal line.
void BuildSyntheticDesign(int pieces, int points, int sizes);
// Every piece of the design on the board, worked out in every size, and every size shown.
void ShowEveryPieceInEverySize();

// Builds the sample and saves it as "sample.dsn" in the current folder (the name the
// summary carries). 1 on success.
int WriteSampleDesignFile();
