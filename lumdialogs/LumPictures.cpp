// The pictures of LumDialogs' resource module, drawn in the 16-colour palette the
// buttons and the icon were designed for.
#include <utility>

#include "lumdialogs/LumDialogsDLL.h"

namespace lumres {

namespace {

using platform::Bitmap;

enum : uint32_t {
    kTransparent = 0x00000000,
    kBlack = 0xFF000000,
    kGray = 0xFF808080,
    kSilver = 0xFFC0C0C0,
    kWhite = 0xFFFFFFFF,
    kDarkGreen = 0xFF008000,
    kRed = 0xFFFF0000,
    kNavy = 0xFF000080,
    kYellow = 0xFFFFFF00,
};

struct Canvas {
    Bitmap b;
    Canvas(int w, int h, uint32_t fill)
    {
        b.width = w;
        b.height = h;
        b.pixels.assign(size_t(w) * size_t(h), fill);
    }
    void Set(int x, int y, uint32_t c)
    {
        if (x >= 0 && y >= 0 && x < b.width && y < b.height)
            b.pixels[size_t(y) * size_t(b.width) + size_t(x)] = c;
    }
    void Fill(int l, int t, int r, int bt, uint32_t c)
    {
        for (int y = t; y < bt; ++y)
            for (int x = l; x < r; ++x)
                Set(x, y, c);
    }
    void HLine(int l, int r, int y, uint32_t c) { Fill(l, y, r, y + 1, c); }
    void VLine(int x, int t, int bt, uint32_t c) { Fill(x, t, x + 1, bt, c); }
    // A stroke of the given half width along a segment, by pixel centres.
    void Stroke(double x0, double y0, double x1, double y1, double halfWidth, uint32_t c)
    {
        double dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
        for (int y = 0; y < b.height; ++y)
            for (int x = 0; x < b.width; ++x) {
                double px = x + 0.5, py = y + 0.5;
                double t = len2 > 0 ? ((px - x0) * dx + (py - y0) * dy) / len2 : 0;
                t = t < 0 ? 0 : t > 1 ? 1 : t;
                double ex = px - (x0 + t * dx), ey = py - (y0 + t * dy);
                if (ex * ex + ey * ey <= halfWidth * halfWidth)
                    Set(x, y, c);
            }
    }
};

// A push-button face: raised when up, sunk when down, with a dotted focus frame.
// Returns the offset of the picture drawn on it (a pressed face shifts it).
int ButtonFaceFrame(Canvas& c, ButtonFace face)
{
    const int w = c.b.width, h = c.b.height;
    const bool down = face == ButtonFace::Down;
    const uint32_t light = down ? kBlack : kWhite, dark = down ? kWhite : kBlack;
    c.HLine(0, w, 0, light);
    c.VLine(0, 0, h, light);
    c.HLine(0, w, h - 1, dark);
    c.VLine(w - 1, 0, h, dark);
    if (down) {
        c.HLine(1, w - 1, 1, kGray);
        c.VLine(1, 1, h - 1, kGray);
    } else {
        c.HLine(1, w - 1, h - 2, kGray);
        c.VLine(w - 2, 1, h - 1, kGray);
    }
    if (face == ButtonFace::Focus) {
        for (int x = 4; x < w - 4; x += 2) {
            c.Set(x, 4, kBlack);
            c.Set(x, h - 5, kBlack);
        }
        for (int y = 4; y < h - 4; y += 2) {
            c.Set(4, y, kBlack);
            c.Set(w - 5, y, kBlack);
        }
    }
    return down ? 1 : 0;
}

}  // namespace

Bitmap DrawOkButton(ButtonFace face)
{
    Canvas c(kButtonWidth, kButtonHeight, kSilver);
    const double d = ButtonFaceFrame(c, face);
    c.Stroke(20 + d, 19 + d, 28 + d, 27 + d, 2.5, kDarkGreen);
    c.Stroke(28 + d, 27 + d, 43 + d, 11 + d, 2.5, kDarkGreen);
    return std::move(c.b);
}

Bitmap DrawCancelButton(ButtonFace face)
{
    Canvas c(kButtonWidth, kButtonHeight, kSilver);
    const double d = ButtonFaceFrame(c, face);
    c.Stroke(23 + d, 10 + d, 40 + d, 28 + d, 2.5, kRed);
    c.Stroke(40 + d, 10 + d, 23 + d, 28 + d, 2.5, kRed);
    return std::move(c.b);
}

// A small dialog window with a tape measure in it.
Bitmap DrawDialogIcon()
{
    Canvas c(kIconSize, kIconSize, kTransparent);
    c.Fill(2, 4, 30, 28, kWhite);
    c.HLine(2, 30, 4, kBlack);
    c.HLine(2, 30, 27, kBlack);
    c.VLine(2, 4, 28, kBlack);
    c.VLine(29, 4, 28, kBlack);
    c.Fill(3, 5, 29, 9, kNavy);
    c.Fill(5, 15, 27, 22, kYellow);
    c.HLine(5, 27, 15, kBlack);
    c.HLine(5, 27, 21, kBlack);
    c.VLine(5, 15, 22, kBlack);
    c.VLine(26, 15, 22, kBlack);
    for (int x = 8; x < 26; x += 3)
        c.VLine(x, 16, x % 2 ? 18 : 19, kBlack);
    return std::move(c.b);
}

}  // namespace lumres
