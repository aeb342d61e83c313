// The screen side of turned text rectangles: pixel polygons through a preview's world
// context (the rectangles themselves are the model's, laymor/internals/GlobalRect.h).
#include <vector>

#include "laymor/internals/GlobalRect.h"
#include "misc/WorldDC.h"

namespace laymor {

namespace {

// Even-odd test of a pixel against a closed pixel polygon.
bool InsidePolygon(const std::vector<platform::Point>& poly, double x, double y)
{
    bool inside = false;
    // With no points, n - 1 wraps round to a huge index, but the loop body never runs and the
    // answer is false. The repeated closing point from PixelPolygon adds an edge of no length,
    // which toggles nothing.
    const std::size_t n = poly.size();
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const double xi = poly[i].x, yi = poly[i].y, xj = poly[j].x, yj = poly[j].y;
        // The first test holds only when the edge's ends lie on different sides of y, so the
        // division never meets yj equal to yi.
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
            inside = !inside;
    }
    return inside;
}

}  // namespace

std::vector<platform::Point> CGlobalRect::PixelPolygon(const cWorldDC& world) const
{
    std::vector<platform::Point> poly;
    for (const CDoublePt& c : m_corners)
        poly.push_back({world.conv_x(c.x), world.conv_y(c.y)});
    // Repeating the first corner lets Draw close the outline with plain lines.
    if (!poly.empty())
        poly.push_back(poly.front());
    return poly;
}

bool CGlobalRect::HitTest(platform::Point pixel, const cWorldDC& world, int tolerance) const
{
    if (m_corners.empty())
        return false;
    const std::vector<platform::Point> poly = PixelPolygon(world);
    if (InsidePolygon(poly, pixel.x, pixel.y))
        return true;
    if (tolerance <= 0)
        return false;
    const int t = tolerance;
    // Only the four diagonal shifts are tried: with tolerance 3, pixel (10, 10) is also tested as
    // (13, 7), (7, 7), (7, 13) and (13, 13).
    const int shifts[4][2] = {{-t, t}, {t, t}, {t, -t}, {-t, -t}};
    for (const auto& s : shifts)
        if (InsidePolygon(poly, pixel.x - s[0], pixel.y - s[1]))
            return true;
    return false;
}

std::vector<platform::Point> CGlobalRect::MakeEnlargedRegion(const cWorldDC& world) const
{
    CGlobalRect copy(*this);
    copy.ScaleAboutCentre(1.8);
    return copy.PixelPolygon(world);
}

void CGlobalRect::Draw(platform::DC& dc, const cWorldDC& world) const
{
    if (m_corners.empty())
        return;
    const std::vector<platform::Point> poly = PixelPolygon(world);
    dc.MoveTo(poly[0]);
    for (std::size_t i = 1; i < poly.size(); ++i)
        dc.LineTo(poly[i]);
}

}  // namespace laymor
