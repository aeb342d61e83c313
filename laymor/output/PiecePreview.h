// Pictures of one piece in a dialog's frame: the board transform fitted to the piece (whole
// with a margin, or zoomed about a centre and kept inside the piece's box), the fixed test
// transform of the hole relations, and the internals as the Internals dialog shows them.
#pragma once

#include "laymor/marker/MarkerRecords.h"
#include "platform/gdi.h"

namespace laymor {

// The board transform for a preview of the record in the frame: zoom 0 the whole record
// with 5 % on every side, else a window of 1 / (1 + zoom) of the record's size about the
// centre, moved to stay inside the record's box.
void SetPiecePreviewTransform(const platform::DC& dc, const platform::Rect& frame, const PieceRecord* record,
                              double centreX, double centreY, double zoom);
// The world window a preview shows (the rule above).
void PiecePreviewWindow(const PieceRecord* record, double centreX, double centreY, double zoom, double* x0,
                        double* y0, double* x1, double* y1);
// 10 pixels a centimetre on the world window 0..100 cm (the relation tests' raster).
void SetHoleTestTransform();
// The zoom after a click: Ctrl the whole piece, Shift 20 % more of (1 + zoom).
double NextPreviewZoom(double zoom, unsigned keyFlags);

// A preview's zoom: the centre (world cm) and the factor (0 the whole piece).
struct PreviewZoom {
    double centreX = 0, centreY = 0, factor = 0;
};
// A click in a preview frame: with Ctrl or Shift the zoom changes (true; Shift centres it on
// the click); otherwise the clicked world point is given back (false). The board's transform
// is set again afterwards.
bool PreviewClick(const platform::DC& dc, const platform::Rect& frame, const PieceRecord* record,
                  PreviewZoom& zoom, platform::Point point, unsigned keyFlags, double* worldX,
                  double* worldY);

// One internal as the Internals dialog draws it; an arrow of size `arrow` (cm, 0 none)
// shows its direction.
void DrawPreviewInternal(platform::DC& dc, const InternalObject& o, double arrow);

}  // namespace laymor
