// PDF pages as a person sees them: rendered with pdftoppm (poppler) into grey pixels, and
// two renderings compared pixel by pixel.
#pragma once
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/process.h"

namespace platform::testing {

// A page in grey levels, rows top down; empty when it could not be rendered.
struct GreyPage {
    int width = 0, height = 0;
    std::vector<unsigned char> px;
    bool Empty() const { return px.empty(); }
    unsigned char At(int x, int y) const { return px[size_t(y) * size_t(width) + size_t(x)]; }
    bool Dark(int x, int y, int below = 160) const { return At(x, y) < below; }
};

inline bool HasPdfRenderer() { return platform::RunAndWait({"pdftoppm", "-v"}) == 0; }

// Renders one page at dpi into stem.pgm.
inline GreyPage RenderGrey(const std::string& pdf, int page, int dpi, const std::string& stem)
{
    GreyPage g;
    if (platform::RunAndWait({"pdftoppm", "-gray", "-r", std::to_string(dpi), "-f", std::to_string(page),
                              "-l", std::to_string(page), "-singlefile", pdf, stem}) != 0)
        return g;
    std::ifstream in(stem + ".pgm", std::ios::binary);
    std::string magic;
    int max = 0;
    in >> magic >> g.width >> g.height >> max;
    in.get();
    g.px.resize(size_t(g.width) * size_t(g.height));
    in.read(reinterpret_cast<char*>(g.px.data()), std::streamsize(g.px.size()));
    if (magic != "P5" || !in)
        g.px.clear();
    return g;
}

// How two renderings of a page differ: the pixels that differ by more than the smoothing
// of edges accounts for, and the largest difference. Smoothing may put the edge of a line
// that runs along the middle of a pixel on either side of it, or spread it over both: a
// pixel matches when the other rendering has its grey (within the tolerance) at most a
// pixel away, or when the mean greys of the three by three pixels about it agree.
struct PageDifference {
    long long pixels = 0;  // -1: the pages are of different sizes or not rendered
    int largest = 0;       // of the pixels that differ
};

inline PageDifference ComparePages(const GreyPage& a, const GreyPage& b, int tolerance)
{
    PageDifference d;
    if (a.Empty() || a.width != b.width || a.height != b.height) {
        d.pixels = -1;
        return d;
    }
    const auto nearest = [](const GreyPage& in, int x, int y, int grey) {
        int best = 255;
        for (int j = std::max(0, y - 1); j <= std::min(in.height - 1, y + 1); ++j)
            for (int i = std::max(0, x - 1); i <= std::min(in.width - 1, x + 1); ++i)
                best = std::min(best, std::abs(int(in.At(i, j)) - grey));
        return best;
    };
    const auto mean = [](const GreyPage& in, int x, int y) {
        int sum = 0, n = 0;
        for (int j = std::max(0, y - 1); j <= std::min(in.height - 1, y + 1); ++j)
            for (int i = std::max(0, x - 1); i <= std::min(in.width - 1, x + 1); ++i, ++n)
                sum += in.At(i, j);
        return sum / n;
    };
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            if (a.At(x, y) == b.At(x, y))
                continue;
            const int shifted = std::max(nearest(b, x, y, a.At(x, y)), nearest(a, x, y, b.At(x, y)));
            const int diff = std::min(shifted, std::abs(mean(a, x, y) - mean(b, x, y)));
            if (diff > tolerance) {
                ++d.pixels;
                d.largest = std::max(d.largest, diff);
            }
        }
    }
    return d;
}

}  // namespace platform::testing
