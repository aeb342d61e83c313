// The marker as a picture for other programs: drawn by the marker painting in the board's
// pixels, from the marker's start to its used length, and put on the clipboard as a vector
// drawing (SVG) and a raster picture (PNG) at once.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/types.h"

namespace laymor {

struct MarkerPicture {
    platform::Size size;       // pixels: the right edge less the marker start, plus 1; the width likewise
    std::vector<uint8_t> svg;  // the vector drawing
    std::vector<uint8_t> png;  // the same on the marker background
};

// The marker drawn up to a right edge (cm) in the board's pixels; nothing when the marker
// is not defined (length or width at most 0.001) or no picture surface can be made.
std::optional<MarkerPicture> MakeMarkerPicture(double rightEdge);

// The Copy Marker command (freeOnly 0) and the shutdown (1): a picture made earlier but
// not handed over is let go; then, unless freeOnly, the marker up to its used length goes
// onto the clipboard. The picture is made before the clipboard is touched, so a failure
// leaves what the clipboard held. 1 on success (and for freeOnly), 0 on failure.
int CopyMarkerPicture(int freeOnly);

// The marker file's preview picture as PNG bytes: the used part of the nesting window
// (1.05 times the placed items' right edge, at most the window's right) drawn at most 300
// by 100 pixels on the marker background in a frame of the marker borders' colour. Empty
// when the used part has no extent. The board's transform is as it was afterwards.
std::vector<unsigned char> MarkerPreviewPictureBytes();

// Whether a picture made by the last copy waits for the next one (the clipboard refused it).
bool MarkerPictureKept();

}  // namespace laymor
