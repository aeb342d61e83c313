// The preview picture a marker file opens with (the file dialogs and the finder show it).
#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace laymor {

// What the marker file asks of the display for its preview.
struct MarkerPreviewHooks {
    // The picture of the placed pieces as image file bytes (PNG); empty when there is
    // nothing to draw.
    std::function<std::vector<unsigned char>()> PreviewPictureBytes;
};

MarkerPreviewHooks& PreviewSlots();

// Writes the preview block (tag 124, the picture's length and bytes, Short 1, tag 125)
// of the current marker; 1 when a picture was written, 0 when there was none to write.
int WritePreviewBlock(std::FILE* file);

// The picture's bytes when the file starts with its sync record and preview blob; the
// buffer has room for 256 kB more (large) or 10 kB more beyond them. Nothing when there is
// no picture, or when its stored length is more than the file holds.
std::optional<std::vector<unsigned char>> ReadPreviewPicture(const std::string& path, bool large);

}  // namespace laymor
