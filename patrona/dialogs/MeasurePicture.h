#pragma once
// The picture of one body measure beside a measure grid: a framed white area with the
// picture centred at its own pixel size, or a black cross while there is none.

#include <optional>
#include <string>

#include "platform/resources.h"
#include "platform/types.h"

namespace platform {
class DC;
}

class CMeasurePicture {
public:
    // Drops the picture held; an empty path, or a file that does not load, leaves none.
    void Load(const std::string& path);
    bool HasPicture() const { return picture.has_value(); }
    // Into the window's client rectangle.
    void Paint(platform::DC& dc, const platform::Rect& client) const;

private:
    std::optional<platform::Bitmap> picture;
};
