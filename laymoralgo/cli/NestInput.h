#pragma once
// The strip-packing instances laymor-nest reads, and handing one to the engine's flat
// entry. A function of its own so that the fuzz target drives the same reading.
//
// Input: {"name": ..., "strip_height": H, "items": [{"id": i, "demand": n,
// "allowed_orientations": [0, 180, ...], "shape": {"type": "simple_polygon",
// "data": [[x, y], ...]}}]}; angles in degrees ("orientation": {"rotation": {"angles":
// [...]}} is read too). The strip's height is the marker's width.

#include "laymoralgo/run/LaymorMain.h"

#include <string>
#include <vector>

struct NestItem {
    int id = 0;
    int demand = 0;
    std::vector<double> angles;
    std::vector<NPoint> ring;
    double area = 0;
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
// turns; other angles are not offered by the engine.
int NestRotations(const std::vector<double>& angles);

// Makes the engine's world for the instance (NInit, then NAddComp item by item):
// empty when the engine took every item, else why not, naming the item and the limit.
std::string LoadNestInstance(const NestInstance& inst);
