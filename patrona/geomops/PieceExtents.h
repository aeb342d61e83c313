#pragma once
// What a piece draws besides its contour widens its bounds: internal elements, darts and
// notches, in every shown size. The unions of device rectangles that the plot and tool
// code use live here too; each answers 1 when it found a rectangle (the first one found
// is copied, later ones united), else 0 with the output left as it was.

#include "platform/types.h"

class Celement;
class CDeviceMapping;
class CViewTransform;

// Widens (never resets) the four values by the internal elements' world extents: every
// size when allSizes is set (only the shown ones with shownOnly), else the base size.
// Base lines count at the base size only.
void GetSpecialsExtents(const Celement& piece, int allSizes, double* minX, double* minY, double* maxX,
                        double* maxY, int shownOnly);
// Widens (never resets) the two values by the farthest the piece reaches from the origin
// along each axis in any size: its outline, its cut-line piece's and its internal elements.
// What moves or copies it by an offset stays within the lengths a design file keeps
// (platform::kReaderNumberLimit) while the reach plus the offset does.
void GrowPieceReach(const Celement& piece, double& reachX, double& reachY);
int GetSpecialsScreenRect(const Celement& piece, CViewTransform& transform, platform::Rect& rect);
int GetSpecialsCanvasRect(const Celement& piece, platform::Rect& rect);
// Over the shown sizes: every notch's symbol (inflated by 3 pixels), every dart.
int GetNotchesScreenRect(const CDeviceMapping& view, platform::Rect& rect, const Celement& piece);
int GetNotchesCanvasRect(platform::Rect& rect, const Celement& piece);
int GetDartsScreenRect(platform::Rect& rect, const Celement& piece);

// The union of two device rectangles (MFC's UnionRect: an empty one adds nothing).
void UnionRect(platform::Rect& into, const platform::Rect& other);
// The piece's world bounds widened to hold a device rectangle of the view.
void WidenBoundsByDeviceRect(Celement& piece, const CDeviceMapping& view, const platform::Rect& rect);
// The world bounds widened by internal elements (all shown sizes), darts and notches on
// the board's mapping, then the device rectangle recomputed.
void UpdateBoundingBox(Celement& piece);

// The piece label's frame: centre, angle (radians), half length along the text and half
// height across it.
struct CPieceLabelFrame {
    double cx = 0.0;
    double cy = 0.0;
    double angle = 0.0;
    double halfLength = 0.0;
    double halfHeight = 0.0;
};
// The world bounds widened by everything drawn with the piece through a view: internal
// elements (when a transform is given), darts and notches; on a screen the room of the
// rule-number labels (fontHeight the measurement font's height); the label frame (when
// given, shown, and the piece has a base line and is no cut-line piece); the point labels
// of a piece that is no cut-line piece, to whole device units with one unit of margin.
void ComputeDisplayBounds(Celement& piece, CViewTransform* transform, const CDeviceMapping& view,
                          int isScreen, double fontHeight, const CPieceLabelFrame* frame);
// Whether ComputeDisplayBounds widens the piece's bounds by a label frame given to it: a
// caller can leave out working out a frame that would not count.
bool LabelFrameWidensBounds(const Celement& piece);
