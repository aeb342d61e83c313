#pragma once
// Helpers shared by the contour path's sources that edit points (not a public API).

class CContourPath;

namespace pathedit {

// World point with its device coordinates; the caller drops the curve caches once.
void StoreWorld(CContourPath& path, int index, double x, double y);
// Corners bound curve runs; the ends of an open path count as corners.
bool IsCorner(const CContourPath& path, int i);
// Widens a span to the corners round it (a closed path without corners: 0 to 0).
void ExtendToCorners(const CContourPath& path, int& from, int& to);
// Span drawing on the live window (nothing without one), widened to whole curve runs.
void DrawLive(CContourPath& path, int from, int to, int checkVisibility);
void DrawWholeLive(CContourPath& path);
// The span from `before` points before index to `after` points after it, clamped to the
// ends of an open path and the whole loop when it would cover a closed one.
void DrawAround(CContourPath& path, int index, int before, int after);

}  // namespace pathedit
