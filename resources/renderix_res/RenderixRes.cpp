#include "resources/renderix_res/renderix_res.h"

#include <memory>
#include <string>

namespace {

// A picture drawn from rows of characters: '#' the figure's colour, '.' its light
// edge, anything else the background. The mask is black on the figure, white around it.
platform::Bitmap Figure(const char* const* rows, int height, uint32_t colour, bool mask)
{
    platform::Bitmap b;
    b.width = static_cast<int>(std::char_traits<char>::length(rows[0]));
    b.height = height;
    b.pixels.assign(static_cast<size_t>(b.width) * height, 0xFFFFFFFFu);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < b.width; ++x) {
            const char c = rows[y][x];
            uint32_t& p = b.pixels[static_cast<size_t>(y) * b.width + x];
            if (c == '#' || c == '.')
                p = mask ? 0xFF000000u : (c == '#' ? colour : 0xFFFFFFFFu);
            else
                p = mask ? 0xFFFFFFFFu : 0xFF000000u;
        }
    return b;
}

// A pin 7 pixels wide and 29 tall: its point is the bottom of the needle, one pixel
// in from the left edge of the picture's needle column.
const char* const kPin[] = {
    "..###..", ".#####.", "#######", "#######", "#######", ".#####.", "..###..", "...#...",
    "...#...", "...#...", "...#...", "...#...", "...#...", "...#...", "...#...", "...#...",
    "...#...", "...#...", "...#...", "...#...", "...#...", "...#...", "...#...", "...#...",
    "...#...", "...#...", "...#...", "...#...", "...#...",
};

// A cross in a ring, 31 by 31, centred on its middle pixel: geometry with too many dimensions.
std::vector<std::string> OverDefinedRows()
{
    std::vector<std::string> rows(31, std::string(31, ' '));
    for (int y = 0; y < 31; ++y)
        for (int x = 0; x < 31; ++x) {
            const int dx = x - 15, dy = y - 15, r2 = dx * dx + dy * dy;
            if ((r2 >= 12 * 12 && r2 <= 14 * 14) || ((dx == dy || dx == -dy) && r2 < 12 * 12))
                rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = '#';
        }
    return rows;
}

}  // namespace

platform::ResModule LoadRenderixRes()
{
    if (platform::ResModule m = platform::GetModuleHandle("renderix_res"))
        return m;
    auto m = std::make_unique<platform::ResourceModule>("renderix_res");
    m->AddString(IDS_HORIZONTAL_TO_HORIZONTAL,
                 "Attempting to connect a horizontal dimension to a horizontal line");
    m->AddString(IDS_VERTICAL_TO_VERTICAL, "Attempting to connect a vertical dimension to a vertical line");
    m->AddString(IDS_DIAGONAL_TO_LINE, "Attempting to connect a diagonal dimension to a line");
    m->AddString(
        IDS_NOT_GRADE_DIMENSION,
        "Cannot change this point to non grade because there is a dimension attached to it. Remove the "
        "dimension first.");
    constexpr int kPinRows = static_cast<int>(sizeof kPin / sizeof kPin[0]);
    m->AddBitmap(IDB_PIN, Figure(kPin, kPinRows, 0xFFE03020u, false));
    m->AddBitmap(IDB_PIN_MASK, Figure(kPin, kPinRows, 0, true));
    const std::vector<std::string> rows = OverDefinedRows();
    std::vector<const char*> lines;
    for (const std::string& row : rows)
        lines.push_back(row.c_str());
    m->AddBitmap(IDB_OVERDEF, Figure(lines.data(), static_cast<int>(lines.size()), 0xFFFF0000u, false));
    m->AddBitmap(IDB_OVERDEF_MASK, Figure(lines.data(), static_cast<int>(lines.size()), 0, true));
    AddRenderixDialogs(*m);
    return platform::RegisterResourceModule(std::move(m));
}
