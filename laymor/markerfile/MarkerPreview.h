// The preview picture a marker file opens with (the file dialogs and the finder show it).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace laymor {

// The picture's bytes when the file starts with its sync record and preview blob; the
// buffer has room for 256 kB more (large) or 10 kB more beyond them. Nothing when there is
// no picture, or when its stored length is more than the file holds.
std::optional<std::vector<unsigned char>> ReadPreviewPicture(const std::string& path, bool large);

}  // namespace laymor
