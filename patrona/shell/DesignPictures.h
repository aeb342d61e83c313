#pragma once
// Pictures of pieces drawn as the board shows them: the preview picture that a design
// file keeps (200 x 200 pixels of the pieces on the board at the base size), and the two
// pictures a copy puts on the clipboard beside the piece streams: a PNG of the copied
// pieces on the board's background, and an SVG drawing of them that other programs can
// scale. Without a picture surface (no GUI backend) there are no pictures.

#include <optional>
#include <vector>

#include "platform/clipboard.h"

constexpr int DesignPreviewSide = 200;

// Rebuilds DesignRecords().DesignPicture (PNG bytes; empty when there is no current
// piece or no surface to draw on).
void BuildDesignPreview();
// The square world window of the preview: the board's window made square around its
// centre and widened by a twentieth of its side on every side.
void PreviewWorldWindow(const double board[4], double out[4]);

// The pictures of a copy's scope (see PieceScope): nullopt when nothing is drawn.
std::optional<platform::ClipboardBytes> ScopePicturePng(int scope);
std::optional<platform::ClipboardBytes> ScopePictureSvg(int scope);

// Installs the clipboard pictures into the piece clipboard's hooks.
void InstallDesignPictures();
