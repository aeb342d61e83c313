// Stripe and plaid lines over the marker, clipped to the stripe area (the nesting window);
// fabric pictures tiled over a region by the material's repeat (or the stripes'); and the
// marker file's preview picture block.
#pragma once

#include <cstdio>
#include <optional>
#include <vector>

#include "misc/Material.h"
#include "platform/gdi.h"

struct PlotParms;

namespace laymor {

struct StripeDisplayState {
    // Set while the View menu's Stripe Lines is unchecked: an upright family shows only
    // marks at the edges of the stripe area.
    bool StripeMarksOnly = false;
};
StripeDisplayState& StripeDisplay();

// The marker program's fabric materials; entry 0 is the default.
CMaterialArray& MarkerMaterials();

// Both families over the stripe area, with the caller's pen or (alternatePens) two dotted
// pens taking turns line by line.
void DrawStripes(platform::DC& dc, int alternatePens);

// The stripe lines inside the box sent to a plot job with the pen, consecutive lines in
// alternating directions; only the edge marks of an upright family when marks alone show.
void PlotStripes(::PlotParms* job, double x0, double y0, double x1, double y1);

// One stripe line given by its x at the lower and upper edge (ClipStripeLineX) or its y at
// the left and right edge (ClipStripeLineY), clipped to the area.
void ClipStripeLineX(double* sx, double* sy, double* ex, double* ey, double xLow, double xHigh, double x0,
                     double y0, double x1, double y1);
void ClipStripeLineY(double* sx, double* sy, double* ex, double* ey, double yLeft, double yRight, double x0,
                     double y0, double x1, double y1);

// The material's picture scaled to one repeat in pixels; nothing when a repeat is below
// 0.001 or there is no picture.
std::optional<platform::Bitmap> ScaleFabricImage(int material, int useStripes);
// The scaled picture once per repeat over the world rectangle; stripeOrigin (x, y), when
// given, sets the tiling's origin and the repeats come from the stripes.
void DrawFabricTiles(const platform::Bitmap& bitmap, platform::DC& dc, int material, double x0, double y0,
                     double x1, double y1, const double* stripeOrigin);
// The material's own picture stretched into each repeat's pixel rectangle.
void DrawFabricTilesClipped(platform::DC& dc, int material, int displayMode, double x0, double y0, double x1,
                            double y1, const double* stripeOrigin);

// The preview picture of a marker (a drawing of at most 300 by 100 pixels) as PNG bytes;
// empty when it cannot be encoded. The marker file's preview slot
// (PreviewSlots().PreviewPictureBytes, markerfile/MarkerPreview.h) takes them from the
// drawing of MarkerPreviewPictureBytes (MarkerPicture.h).
std::vector<unsigned char> PreviewPictureBytes(const platform::Bitmap& bitmap);
// Writes the preview block (the marker stream's blob: byte 124, the 4-byte length, the
// picture's bytes, the 2-byte kind 1 and byte 125); 1 on success, 0 (nothing written) when
// the picture cannot be made.
int WritePreviewImageBlock(std::FILE* file, const platform::Bitmap& bitmap);

}  // namespace laymor
