// A rectangle of the marker as the board keeps it: one view of the zoom history, or the
// world rectangle the block placer works in. Its corners need not be ordered.
#pragma once

namespace laymor {

// Left, bottom, right, top in world centimetres.
struct CZoom {
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
    CZoom() = default;
    CZoom(double left, double bottom, double right, double top) : x0(left), y0(bottom), x1(right), y1(top) {}
    void Copy(const CZoom& other) { *this = other; }
};

}  // namespace laymor
