/*
 * Draws each stroke by stepping along its longer axis, so steep and flat lines alike come out
 * without gaps.
 */
#include "patrona/dialogs/LineDrawing.h"

#include <algorithm>
#include <cstdlib>

platform::Bitmap LineDrawing(std::initializer_list<CStroke> strokes, int side)
{
    platform::Bitmap b;
    b.width = b.height = side;
    b.pixels.assign(size_t(side) * size_t(side), 0xFFFFFFFFu);
    for (const CStroke& s : strokes) {
        const int n = std::max(std::abs(s.x1 - s.x0), std::abs(s.y1 - s.y0));
        for (int i = 0; i <= n; ++i) {
            // A stroke of a single point has n = 0; the test avoids a division by zero.
            const int x = s.x0 + (n ? (s.x1 - s.x0) * i / n : 0), y = s.y0 + (n ? (s.y1 - s.y0) * i / n : 0);
            if (x >= 0 && x < side && y >= 0 && y < side)
                b.pixels[size_t(y) * size_t(side) + size_t(x)] = 0xFF000000u;
        }
    }
    return b;
}
