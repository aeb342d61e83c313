#pragma once
// The strip-packing instances laymor-nest reads, and handing one to the engine's flat
// entry. A function of its own so that the fuzz target drives the same reading.
//
// Input: {"name": ..., "strip_height": H, "items": [{"id": i, "demand": n,
// "allowed_orientations": [0, 180, ...], "shape": {"type": "simple_polygon",
// "data": [[x, y], ...]}}]}; angles in degrees, quarter turns only, kept as listed (none
// listed: 0 alone; "orientation": {"rotation": {"angles": [...]}} is read too). A shape of
// type "polygon" has "data": {"outer": [[x, y], ...], "inner": [[[x, y], ...], ...]}.
// The strip's height is the marker's width.

#include "laymoralgo/run/LaymorMain.h"

#include <string>
#include <vector>

struct NestItem {
    int id = 0;
    int demand = 0;
    std::vector<double> angles;
    std::vector<NPoint> ring;
    double area = 0;
    // The quarter turns listed: bit q for q × 90 degrees counter-clockwise.
    int turns = 1;
    // Holes of a polygon shape: left out, the piece laid by its outer ring (`ring`).
    int holes = 0;
    // The turn the item is handed to the engine in: its lowest listed one. The engine's
    // turns count from there, and every reported rotation adds it back.
    int BaseTurn() const;
};

struct NestInstance {
    std::string name;
    double height = 0;
    std::vector<NestItem> items;
    int Pieces() const;
    double PieceArea() const;
};

// Both throw std::runtime_error with the byte or the item at fault.
NestInstance ParseNestInstance(const std::string& text);
NestInstance ReadNestInstance(const std::string& path);

// The placements laymor-nest writes (--json): {"name", "strip_height", "length",
// "density", "placements": [{"item_id", "rotation" (degrees), "translation": [x, y]}]};
// an item's own coordinates turned about the origin, then moved by the translation.
struct NestPlacement {
    int itemId = 0;
    double rotation = 0;
    double x = 0, y = 0;
};
struct NestResult {
    std::string name;
    double height = 0, length = 0, density = 0;
    std::vector<NestPlacement> placements;
};
NestResult ParseNestResult(const std::string& text);
NestResult ReadNestResult(const std::string& path);

// The engine's turning allowance from the allowed angles: the half turn, the quarter
// turns; other angles are not offered by the engine. The marker program's count, which
// widens a list to its class; laymor-nest keeps the list itself (NestTurns).
int NestRotations(const std::vector<double>& angles);

// The quarter turns a list of angles names (bit q for q × 90 degrees); an empty list is
// 0 alone. Throws std::runtime_error, naming `what`, for an angle that is no quarter turn.
int NestTurns(const std::vector<double>& angles, const std::string& what);

// p turned by q quarter turns counter-clockwise about the origin, exactly.
NPoint QuarterTurn(const NPoint& p, int q);

// Makes the engine's world for the instance (NInit, then NAddComp item by item):
// empty when the engine took every item, else why not, naming the item and the limit.
std::string LoadNestInstance(const NestInstance& inst);
