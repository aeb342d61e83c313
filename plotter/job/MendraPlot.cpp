/*
 * Collects lines and texts in memory and writes them in the order they were added when Save is
 * called. Save changes nothing in the plot and leaves the file open.
 */
#include "plotter/job/MendraPlot.h"

#include <cstring>
#include <string>

namespace {

void PutLE(std::string& out, uint64_t v, int width)
{
    // Shifting the value makes the byte order independent of the machine: 258 in width 4 gives 2,
    // 1, 0, 0.
    for (int i = 0; i < width; ++i)
        out.push_back(static_cast<char>(v >> (8 * i)));
}

void PutDouble(std::string& out, double d)
{
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    PutLE(out, bits, 8);
}

}  // namespace

void CMendraPlot::AddLine(double x1, double y1, double x2, double y2, int head, int lineType)
{
    lines.push_back({x1, y1, x2, y2, head, lineType});
}

void CMendraPlot::AddText(const std::string& text, double x, double y, double height, double angle,
                          double slant, unsigned colour)
{
    texts.push_back({text, x, y, height, angle, slant, colour});
}

bool CMendraPlot::Save(std::FILE* file) const
{
    if (!file)
        return false;
    // The whole image is built first, so a single fwrite result tells whether everything was
    // accepted.
    std::string out = "MDR1";
    PutDouble(out, originX);
    PutDouble(out, originY);
    out.push_back(mirrored ? 1 : 0);
    PutLE(out, lines.size(), 4);
    for (const Line& l : lines) {
        PutDouble(out, l.x1);
        PutDouble(out, l.y1);
        PutDouble(out, l.x2);
        PutDouble(out, l.y2);
        PutLE(out, static_cast<uint32_t>(l.head), 4);
        PutLE(out, static_cast<uint32_t>(l.lineType), 4);
    }
    // Without texts not even a zero count is written; the data then ends after the last line.
    if (!texts.empty()) {
        PutLE(out, texts.size(), 4);
        for (const Text& t : texts) {
            for (double d : {t.x, t.y, t.height, t.angle, t.slant})
                PutDouble(out, d);
            PutLE(out, t.colour, 4);
            PutLE(out, t.text.size(), 4);
            out += t.text;
        }
    }
    return std::fwrite(out.data(), 1, out.size(), file) == out.size();
}
