#pragma once
// The unselected point markers of one walk over a contour, gathered while the board
// paints into its memory picture and drawn at the walk's end (or before anything else
// draws) as the pixels they cover: each marker is a hollow square of one-pixel lines in
// the pen's colour, and on a picture the markers of one colour drawn over each other leave
// the union of their pixels, whatever their order. A contour of a thousand points marks
// hundreds of overlapping squares a repaint; their union is a few dozen rows of pixels.

#include "platform/types.h"

class CViewTransform;
struct CPathMarkCalls;

// While a scope lives, markers drawn within a marker walk on the board's memory picture
// are gathered (the board's off-screen paint opens one around its drawing).
class CPointMarkBatchScope {
public:
    CPointMarkBatchScope();
    ~CPointMarkBatchScope();
    CPointMarkBatchScope(const CPointMarkBatchScope&) = delete;
    CPointMarkBatchScope& operator=(const CPointMarkBatchScope&) = delete;
};

// Off: every marker is drawn line by line at once, as on any other device (the pictures
// are the same; the tests compare both ways).
void SetPointMarkBatchingAllowed(bool allowed);
// The program's reset: nothing gathered, batching allowed.
void ResetPointMarkBatch();

// Takes the marker of an unselected point at device (x, y): a 3-pixel square, with a
// 5-pixel square around it for a grade point, in colour. False when it must be drawn at
// once (no scope, another raster operation or a clip polygon on the view's device).
bool GatherPointMarker(CViewTransform& view, platform::Color colour, int x, int y, bool grade);
// Draws what was gathered; everything that draws on the device during a walk calls it
// first, so that the drawing order stays as it was.
void FlushPointMarkers();

// Keeping the markers of one walk: from Begin the markers gathered go to the device as
// before and into `into` as well; End draws what is still gathered and answers whether
// the walk drew nothing but gathered markers (else `into` holds nothing usable).
void BeginPointMarkRecord(CPathMarkCalls& into);
bool EndPointMarkRecord();
// True when markers drawn on the view now would be gathered (so that kept ones may be
// handed over instead).
bool PointMarkersGatherOn(CViewTransform& view);
// Hands a kept walk's markers to the view's device as the walk drew them.
void ReplayPointMarks(CViewTransform& view, const CPathMarkCalls& kept);
