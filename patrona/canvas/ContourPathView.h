#pragma once
// Drawing contour paths into a view: visibility against the view's window and clip
// rectangle, the path's runs through the view's pen, and point markers.

class CContourPath;
class CCurvePiece;
class CPathMarkerOwner;
class CViewTransform;

// 1 when the path's bounds, widened by 20 pixels, meet the view's window and clip.
int PathIsInView(CContourPath& path, CViewTransform& view);
// Within 20 pixels of the view's window.
int PathCurveMeetsView(CContourPath& path, CViewTransform& view, CCurvePiece* piece);
// Draws the span from point `from` to point `to`; 0 when nothing was drawn.
int DrawPathRange(CContourPath& path, CViewTransform& view, int from, int to, int checkVisibility = 0,
                  CContourPath* basePath = nullptr);
// Draws the whole path, even while its drawing is switched off.
int DrawPathWhole(CContourPath& path, CViewTransform& view, int checkVisibility = 0,
                  CContourPath* basePath = nullptr);
// Markers of points the owner shows (null owner: every point; grade points from
// GradeFlags).
void DrawPathMarkers(CContourPath& path, int from, int to, CViewTransform& view, int size,
                     const CPathMarkerOwner* owner);
void DrawAllPathMarkers(CContourPath& path, CViewTransform& view, int size, const CPathMarkerOwner* owner);
