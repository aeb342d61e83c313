// The pattern program's own pictures, drawn here pixel by pixel: the splash picture
// 16389 (a pattern piece with its seam line, grain line and notches, and the name).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "resources/patrona_res/patrona_res.h"

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 300;

struct Canvas {
    platform::Bitmap b;
    void Put(int x, int y, uint32_t c)
    {
        if (x >= 0 && y >= 0 && x < b.width && y < b.height)
            b.pixels[size_t(y) * size_t(b.width) + size_t(x)] = c;
    }
    void Dot(int x, int y, int r, uint32_t c)
    {
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx)
                if (dx * dx + dy * dy <= r * r)
                    Put(x + dx, y + dy, c);
    }
    // A line of radius r; with dash > 0 every other dash of that many steps is left out.
    void Line(double x0, double y0, double x1, double y1, int r, uint32_t c, int dash = 0)
    {
        const int steps = std::max(1, int(std::ceil(std::max(std::abs(x1 - x0), std::abs(y1 - y0)))));
        for (int i = 0; i <= steps; ++i) {
            if (dash > 0 && (i / dash) % 2 == 1)
                continue;
            const double t = double(i) / steps;
            Dot(int(std::lround(x0 + (x1 - x0) * t)), int(std::lround(y0 + (y1 - y0) * t)), r, c);
        }
    }
};

// Block letters of five columns and seven rows, one string per row.
const std::vector<std::pair<char, std::vector<const char*>>>& Glyphs()
{
    static const std::vector<std::pair<char, std::vector<const char*>>> g = {
        {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
        {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
        {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
        {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
        {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
        {'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"}},
    };
    return g;
}

void Word(Canvas& c, const char* text, int x, int y, int scale, uint32_t colour)
{
    for (const char* p = text; *p; ++p, x += 6 * scale)
        for (const auto& [letter, rows] : Glyphs())
            if (letter == *p)
                for (int row = 0; row < 7; ++row)
                    for (int col = 0; col < 5; ++col)
                        if (rows[size_t(row)][col] == '#')
                            for (int dy = 0; dy < scale; ++dy)
                                for (int dx = 0; dx < scale; ++dx)
                                    c.Put(x + col * scale + dx, y + row * scale + dy, colour);
}

platform::Bitmap SplashPicture()
{
    Canvas c;
    c.b.width = kWidth;
    c.b.height = kHeight;
    c.b.pixels.resize(size_t(kWidth) * kHeight);
    // Paper: a light wash from cream at the top to pale blue at the bottom.
    for (int y = 0; y < kHeight; ++y) {
        const double t = double(y) / (kHeight - 1);
        const uint32_t r = uint32_t(std::lround(250 - 26 * t)), g = uint32_t(std::lround(246 - 14 * t)),
                       b = uint32_t(std::lround(236 + 12 * t));
        for (int x = 0; x < kWidth; ++x)
            c.Put(x, y, 0xFF000000u | (r << 16) | (g << 8) | b);
    }
    // A bodice front: outline, seam line inside it, grain line and two notches.
    const std::vector<std::pair<double, double>> outline = {
        {40, 40}, {92, 30}, {130, 58}, {196, 44}, {214, 118}, {200, 176}, {226, 262}, {46, 262}, {58, 150}};
    const uint32_t ink = 0xFF1E3250, seam = 0xFF5A7896, accent = 0xFFB4462D;
    const double cx = 130, cy = 150;
    for (size_t i = 0; i < outline.size(); ++i) {
        const auto [x0, y0] = outline[i];
        const auto [x1, y1] = outline[(i + 1) % outline.size()];
        c.Line(x0, y0, x1, y1, 1, ink);
        // The seam line runs a little inside the cut line.
        auto in = [&](double x, double y) { return std::pair{cx + (x - cx) * 0.9, cy + (y - cy) * 0.92}; };
        const auto [a0, b0] = in(x0, y0);
        const auto [a1, b1] = in(x1, y1);
        c.Line(a0, b0, a1, b1, 0, seam, 5);
    }
    c.Line(130, 90, 130, 230, 1, accent);
    c.Line(130, 90, 122, 104, 1, accent);
    c.Line(130, 90, 138, 104, 1, accent);
    c.Line(130, 230, 122, 216, 1, accent);
    c.Line(130, 230, 138, 216, 1, accent);
    c.Line(205, 147, 216, 149, 1, ink);
    c.Line(51, 206, 62, 206, 1, ink);
    Word(c, "PATRONA", 252, 120, 5, ink);
    c.Line(252, 170, 452, 170, 1, accent);
    // A thin frame keeps the picture apart from whatever lies behind it.
    for (int x = 0; x < kWidth; ++x) {
        c.Put(x, 0, ink);
        c.Put(x, kHeight - 1, ink);
    }
    for (int y = 0; y < kHeight; ++y) {
        c.Put(0, y, ink);
        c.Put(kWidth - 1, y, ink);
    }
    return c.b;
}

}  // namespace

void AddPatronaShellPictures(platform::ResourceModule& m) { m.AddBitmap(16389, SplashPicture()); }
