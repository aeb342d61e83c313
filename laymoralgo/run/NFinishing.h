#pragma once
// Finishing a marker after a run: the packer pushes the loose pieces towards the marker's
// start pass after pass, then strip shrinking cuts the strip shorter for the rest of the
// time. laymor-nest finishes each method's marker this way, and a timed run of NAutoNest
// gives its time's remainder to it.

#include <functional>

class NWorld;
class NLaymorRun;

// Every loose piece the components ask for lies in the world, clear of the others and on
// the fabric.
bool MarkerIsComplete(const NWorld& world);
bool MarkerIsSound(const NWorld& world);

// Pushes the loose pieces towards the marker's start with the packer until a pass stops
// shrinking; a pass that leaves two pieces meeting or a piece off the fabric is undone.
// `stop` (may be empty) ends the passes early. The length taken off.
double PackMarker(NWorld& world, NLaymorRun& run, const std::function<bool()>& stop);

// The share of a timed run's seconds the run itself gets; the rest finishes its marker.
// The runs find their best markers in the first seconds; shrinking keeps gaining.
double RunShareOfTime(double seconds);
// From this many pieces an order's searches keep improving its marker through their
// share; a smaller order's quick searches stop within seconds and take half the share (at
// least 2 s), the shrinking gaining from the rest.
inline constexpr int kSearchingOrderPieces = 40;
double RunShareOfTime(double seconds, int pieces);
