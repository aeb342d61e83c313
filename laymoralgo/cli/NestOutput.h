#pragma once
// What laymor-nest writes of a marker: the placements as JSON, every number with the
// digits that read back to the same double (six significant digits once put a piece
// that lies on the strip's edge a thousandth past it).

#include "laymoralgo/cli/NestInput.h"
#include "laymoralgo/geometry/NValues.h"

#include <string>
#include <vector>

class NWorld;

// The shortest text that reads back to v; JSON has no infinities or NaN: null.
std::string JsonNumber(double v);

// {"name", "strip_height", "length", "density", "placements": [{"item_id", "rotation" (degrees),
// "translation": [x, y]}]}: each item's own outline, turned by rotation about its origin
// and moved by translation, lies where the engine placed instance i of the world.
std::string PlacementsJson(const NWorld& w, const NestInstance& inst, double length, double density,
                           int count, const std::vector<int>& ids, const std::vector<NPoint>& centres,
                           const std::vector<double>& angles);

// The placements of the world's first count instances (ids, centres, angles as NGetNest
// gives them), as PlacementsJson writes them.
std::vector<NestPlacement> WorldPlacements(const NWorld& w, const NestInstance& inst, int count,
                                           const std::vector<int>& ids, const std::vector<NPoint>& centres,
                                           const std::vector<double>& angles);

// What an outside checker finds wrong with the placements, empty when nothing: it turns
// each item's own polygon by the rotation about the origin and moves it by the
// translation, in doubles as shapely does (a cosine or sine below 2.5e-16 is 0), and then
// judges exactly: a piece past the strip's edges or before its start, two pieces that
// share any interior.
std::string PlacementFault(const NestInstance& inst, const std::vector<NestPlacement>& placements);

// PlacementFault's first finding with the placements it names: first and second share
// interior, or first leaves the strip (second -1, and back the move that brings its box
// onto the strip); an empty text and -1, -1 when nothing.
struct PlacementFaultAt {
    std::string text;
    int first = -1;
    int second = -1;
    NVec2 back;
};
PlacementFaultAt FindPlacementFault(const NestInstance& inst, const std::vector<NestPlacement>& placements);

// The marker as a picture a marker maker can read: a title line with the name, the strip
// length used, the density and the pieces placed; the fabric between its two edges over
// that length, the end of the marker dashed; every placed piece (holes left open) with
// its item id at the middle of its box. Coordinates keep the digits of the JSON.
std::string MarkerSvg(const NWorld& w, const NestInstance& inst, double length, double density, int count,
                      int pieces, const std::vector<int>& ids);
