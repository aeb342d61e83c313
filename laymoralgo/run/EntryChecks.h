#pragma once
// What the flat entry takes: marker sizes, outlines and counts within the engine's
// limits. Each check answers an empty text when the input is fine, else the reason it
// is refused (the entry keeps it for NRefusal).

#include "laymoralgo/geometry/NPolygon.h"

#include <string>

struct NPoint;

// Coordinates and marker sizes beyond this are refused: the raster and the tolerance of
// 0.001 keep their counts within 32 bits.
inline constexpr double kMaxCoordinate = 1e6;
// A piece thinner than this (twice its area over its perimeter) is a sliver.
inline constexpr double kMinPieceThickness = 0.01;
inline constexpr int kMaxOutlinePoints = 100000;
inline constexpr int kMaxContours = 1000;
inline constexpr int kMaxLayers = 10000;
// A nest's rounds take time in proportion to the marker's length over its width (its
// raster has a fixed number of cells across): past this one round outlasts any limit.
inline constexpr double kMaxMarkerAspect = 10000;

std::string CheckMarkerSize(double length, double width, int layers);
// The marker a nest runs on: some width, and a length within kMaxMarkerAspect widths.
std::string CheckMarkerAspect(double length, double width);
// Every point finite and within kMaxCoordinate, counts within their limits.
std::string CheckContours(const NPoint* const* contours, const int* pointCounts, int contourCount);
// The outline as the engine keeps it (normalised, thinned): some area, not a sliver.
std::string CheckOutline(const NShape& outline);
// Turning, mirror and fold codes the engine knows, a quantity it can hold.
std::string CheckFreedoms(int quantity, int layers, int rotations, int flipAllowance, int foldMask);
// An instance's fold: 0 or one of 1, 2, 4, 8, 5, 6, 9, 10.
std::string CheckFoldCode(int fold);
