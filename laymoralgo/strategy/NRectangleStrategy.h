#pragma once
// Strategy 2, rectangles: every component is an axis-parallel rectangle; blocks of equal
// pieces go into the lower-left corners of free rectangles by guillotine cuts, and what
// is left beside and above each block becomes new free rectangles and cut lines.

#include "laymoralgo/core/NPattern.h"
#include "laymoralgo/geometry/NWork.h"

class NWorld;
class NLaymorRun;
class NMatchSet;

void laymorDRectangleInterface(int reserved, NWorld* world, NLaymorRun* run, double* result);
// Strategy 4, rectangles and irregular pieces: the same fill with the components taken by
// the ordering rule; a step that lays nothing ends it without handing anything over. On a
// marker with irregular pieces every component enters as a block of its lattice.
void laymorDRectIrrInterface(int reserved, NWorld* world, NLaymorRun* run, double* result);

// The component items of the world's match set, each knowing whether its component may
// lie turned a quarter.
NRectangleList RectangleItems(const NWorld& world, const NMatchSet& set);
// Strategy 4's items: rectangle items when every outline is a rectangle, else one lattice
// item (kind 9, learnt in a scratch world) per component.
NRectangleList RectIrrItems(NWorld& world, const NMatchSet& set);

// The fill machinery. Component items carry one piece's size (w, h) and the pieces
// still to place (quantity); free rectangles their corner and size.
//
// Rows of c that fit across a: (rows of unturned pieces, rows of turned pieces).
NVec2 CountRows(const NRectangle& c, const NRectangle& a);
// Up to two blocks of c in a's lower-left corner (unturned rows below turned ones);
// c's quantity goes down by the pieces laid and a is marked used. Empty when none fit.
NRectangleList FitComp(NRectangle& c, NRectangle& a);
// The free rectangles (list 1) and cut lines (list 2) left in a beside and above the
// blocks, relative to a's corner.
NFillResult SplitFree(const NRectangle& a, const NRectangleList& blocks);
// At most one component placed in a, in whichever orientation leaves the tighter free
// rectangles; list 0 the blocks, 1 the free rectangles, 2 the cut lines.
NFillResult FillRect(NRectangle& a, NRectangleList& comps);
// The first free rectangle (in the list's order) that takes a component.
NFillResult FillStep(NRectangleList& comps, NRectangleList& free);
// Fills the marker (w x h) from its empty state; the blocks, free rectangles and cut
// lines it leaves.
struct NRectangleLayout {
    NRectangleList placed, free, cuts;
};
NRectangleLayout LayRectangles(NRectangleList comps, double w, double h);
// The same with the components in the order of the ordering rule, sorted again after
// every step; ok is cleared when a step lays no block.
NRectangleLayout LayByOrderingRule(NRectangleList comps, double w, double h, bool& ok);
