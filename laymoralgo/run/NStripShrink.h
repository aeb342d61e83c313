#pragma once
// The improvement after a complete marker: strip shrinking with overlap minimisation.
// The strip is cut shorter than the best marker, the pieces that stick out are pushed
// back inside, and a guided local search moves and turns single pieces to the places of
// least weighted overlap (the weights of pairs that stay overlapped grow round by round)
// until no two pieces overlap: the shorter marker is the new best. Exploring (most of the
// time), a length that does not separate is worked on again from one of the markers that
// failed there, two large pieces swapped; compressing (the rest), the best marker is cut by
// small shares. At the end a host may move the best marker as one (limits.compact). Random
// choices use the search's own generator, seeded from the engine's, so seeds explore
// differently and searches on other threads can run side by side.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "laymoralgo/geometry/NValues.h"

class NWorld;

// A marker of the search handed to a host that moves every piece at once: the strip's height
// and the pieces' outlines as they lie, x from the strip's start and y from its lower edge,
// the fixed ones flagged.
struct NShrinkMarker {
    double height = 0;
    std::vector<std::vector<NPos>> outlines;
    std::vector<char> fixed;
};

struct NShrinkLimits {
    // Asked between moves: true ends the search (the best marker stays in the world).
    std::function<bool()> stop;
    // The share of the caller's time spent (0..1); from 0.8 on the search compresses (small
    // cuts of the best marker). With maxAttempts the last fifth of the attempts compresses
    // instead, whatever the clock says.
    std::function<double()> progress;
    // Cuts tried (separations started); 0: until stop says so.
    int maxAttempts = 0;
    // The search's own generator's seed; without it the seed is drawn from the engine's
    // generator. Searches on other threads (each on a world of its own) take seeds of their own.
    std::optional<uint32_t> seed;
    // The cut while exploring, a share of the length.
    double firstCut = 0.005;
    // Asked of every marker the search would keep, laid in the world and sound by the
    // engine's relation: false refuses it (the world is put back). A host that judges the
    // pieces by its own arithmetic may move them a rounding clear in the world first.
    std::function<bool(NWorld&)> accept;
    // Moves the whole marker at once (a compaction by linear programs, every piece pushed
    // towards the start together): one displacement per piece into moves, true when it has
    // some. Asked once of the best marker at the end; the search keeps the moved marker only
    // when it is shorter, on the strip and sound (a pair left a rounding into each other is
    // parted by a separation at the new length while there is time).
    std::function<bool(const NShrinkMarker&, std::vector<NVec2>& moves)> compact;
    // The height the pieces' size is judged against where the search decides whether they are
    // small beside the strip (and so whether it works on jammed rows of whole-unit sides and
    // weighs the corners' depth); 0: the strip's own. The same pieces on a strip turned jam in
    // rows as they did on the strip it was turned from, though they stand tall beside it.
    double judgedHeight = 0;
};

struct NShrinkResult {
    double startLength = 0;
    double length = 0;
    int attempts = 0;
    int shortened = 0;
    bool ran = false;  // false: the world holds nothing the search can work on
};

// A seed for a search's own generator, drawn from the engine's generator (two draws).
uint32_t ShrinkSeed();

// Shortens the world's marker (every loose piece laid, none overlapping, on a plain
// rectangular marker); the world ends holding the shortest sound marker found, never a
// longer one than it started with, its pieces clear of each other by the engine's exact
// relation, sharing no interior to the last digit of their outlines, and on the fabric.
NShrinkResult ShrinkStrip(NWorld& world, const NShrinkLimits& limits);
