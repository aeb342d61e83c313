// The marker a nesting run left, from laymor-nest's instance and placements: one style of
// one size, each item a piece with its demand, each placement an item placed.
#pragma once

#include <string>
#include <vector>

#include "laymoralgo/cli/NestInput.h"
#include "laymor/markerfile/MarkerFile.h"

namespace laymor {

// The marker piece's rotation allowance for the turns an item lists: 1 one way, 2 half turns,
// 3 quarter turns (never 4 and above, which the marker reads as any angle).
int RotationAllowanceOfTurns(const std::vector<double>& angles);

// The layout of the placements over the instance's items; throws std::runtime_error when a
// placement names an item the instance does not have.
MarkerLayout NestLayout(const NestInstance& instance, const NestResult& result, const std::string& name);

}  // namespace laymor
