#pragma once
// The improvement after a complete marker: strip shrinking with overlap minimisation.
// The strip is cut shorter than the best marker, the pieces that stick out are pushed
// back inside, and a guided local search moves and turns single pieces to the places of
// least weighted overlap (the weights of pairs that stay overlapped grow round by round)
// until no two pieces overlap: the shorter marker is the new best. A search that gives up
// goes back to the best marker and tries a smaller cut. Random choices use the engine's
// generator, so seeds explore differently.

#include <functional>

class NWorld;

struct NShrinkLimits {
    // Asked between moves: true ends the search (the best marker stays in the world).
    std::function<bool()> stop;
    // Cuts tried; 0: until stop says so.
    int maxAttempts = 0;
    // The first cut, a share of the length.
    double firstCut = 0.01;
};

struct NShrinkResult {
    double startLength = 0;
    double length = 0;
    int attempts = 0;
    int shortened = 0;
    bool ran = false;  // false: the world holds nothing the search can work on
};

// Shortens the world's marker (every loose piece laid, none overlapping, on a plain
// rectangular marker); the world ends holding the shortest sound marker found, never a
// longer one than it started with, its pieces clear of each other by the engine's exact
// relation and on the fabric.
NShrinkResult ShrinkStrip(NWorld& world, const NShrinkLimits& limits);
