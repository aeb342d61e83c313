/*
 * Converts the engine's layout into placements in the items' own coordinates, checks placements
 * against the instance, and writes them as JSON or as an SVG picture. WorldPlacements undoes the
 * base turn that LoadNestInstance applied, and PlacementsJson prints its result.
 * FindPlacementFault works without the engine's world: it rebuilds every piece from the instance's
 * rings, so it can judge any list of placements. MarkerSvg draws the outlines as the world holds
 * them.
 */
#include "laymoralgo/cli/NestOutput.h"

#include "laymoralgo/core/NWorld.h"
#include "laymoralgo/geometry/NExact.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

namespace {

// String escapes for the name written back.
std::string JsonText(const std::string& s)
{
    std::string out;
    // Read as unsigned so that bytes of 0x80 and above, as in UTF-8 text, do not look negative and
    // pass through unchanged.
    for (const unsigned char c : s) {
        if (c == '"' || c == '\\')
            out += '\\';
        if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace

std::string JsonNumber(double v)
{
    // JSON has no form for infinity or NaN.
    if (!std::isfinite(v))
        return "null";
    char buf[32];
    // Gives the shortest digits that read back as the same double, whatever the locale, so a
    // placement survives writing and reading unchanged. No terminator is written, hence the string
    // made from the two pointers.
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// ids, centres and angles run parallel to the engine's instances and must each hold at least
// `count` entries, since they are indexed unchecked. Angles are in radians, while the rotations
// returned are in degrees.
std::vector<NestPlacement> WorldPlacements(const NWorld& w, const NestInstance& inst, int count,
                                           const std::vector<int>& ids, const std::vector<NPoint>& centres,
                                           const std::vector<double>& angles)
{
    std::map<int, int> baseTurns;
    for (const NestItem& item : inst.items)
        baseTurns[item.id] = item.BaseTurn();
    const double quarter = std::acos(-1.0) / 2;
    std::vector<NestPlacement> out;
    for (int i = 0; i < count; ++i) {
        const NInst* p = w.GetInst(i);
        const NBox& b = p->GetComponent()->GetRect();
        // Translation of the item's own coordinates: its box centre went to centres[i].
        // A quarter turn is written and applied exactly: cos 90 degrees in doubles is not
        // 0, and the error would move the piece by a rounding into its neighbour.
        const double a = angles[i];
        const double cx = b.minx + b.Width() / 2, cy = b.miny + b.Height() / 2;
        // The nearest whole number of quarter turns, which may be negative.
        const long q = std::lround(a / quarter);
        const auto found = baseTurns.find(ids[i]);
        // An id that is not in the instance is treated as having no base turn.
        const int base = found != baseTurns.end() ? found->second : 0;
        NestPlacement placed;
        placed.itemId = ids[i];
        if (std::fabs(a - q * quarter) < 1e-9) {
            // Brings the count into 0..3, as % keeps the sign: -1 becomes 3.
            const int turn = static_cast<int>(((q % 4) + 4) % 4);
            // With the box centre at (2, 1) and one quarter turn, the turned centre is (-1, 2); if
            // the piece's centre landed at (10, 5), the translation is (11, 3).
            const NPoint c = QuarterTurn({cx, cy}, turn);
            placed.x = centres[i].x - c.x;
            placed.y = centres[i].y - c.y;
            // The base turn is added to the rotation only, because the box was already measured in
            // that turn. A base of 1 and a turn of 3 come back to 0 degrees.
            placed.rotation = 90.0 * ((turn + base) % 4);
        } else {
            // The same translation for an angle that is no quarter turn, through sine and cosine
            // and so with their rounding.
            placed.x = centres[i].x - (std::cos(a) * cx - std::sin(a) * cy);
            placed.y = centres[i].y - (std::sin(a) * cx + std::cos(a) * cy);
            placed.rotation = a * 180 / std::acos(-1.0) + 90.0 * base;
        }
        out.push_back(placed);
    }
    return out;
}

std::string PlacementFault(const NestInstance& inst, const std::vector<NestPlacement>& placements)
{
    return FindPlacementFault(inst, placements).text;
}

// Returns the first fault found; an empty text means none. Positions index `placements`: the
// second is -1 when a single piece is at fault, and the vector is the shift that brings a piece
// back into the strip.
PlacementFaultAt FindPlacementFault(const NestInstance& inst, const std::vector<NestPlacement>& placements)
{
    std::map<int, const NestItem*> items;
    for (const NestItem& item : inst.items)
        items[item.id] = &item;
    std::vector<NShape> shapes;
    std::vector<NBox> boxes;
    for (const NestPlacement& p : placements) {
        // Every earlier placement added exactly one shape, so this is the position of the current
        // one.
        const int at = static_cast<int>(shapes.size());
        const auto found = items.find(p.itemId);
        if (found == items.end())
            return {"item " + std::to_string(p.itemId) + " is not in the instance", at, -1, {}};
        const double r = p.rotation * std::acos(-1.0) / 180;
        double c = std::cos(r), s = std::sin(r);
        // In doubles the cosine of 90 degrees is about 6e-17 and the sine of 180 about 1.2e-16.
        // Left in, they would tilt straight edges slightly, and the exact test below could take
        // touching pieces for overlapping ones.
        if (std::fabs(c) < 2.5e-16)
            c = 0;
        if (std::fabs(s) < 2.5e-16)
            s = 0;
        std::vector<NPos> pts;
        for (const NPoint& q : found->second->ring) {
            // Adding 0.0 turns a negative zero into plain zero.
            const double x = c * q.x + -s * q.y + 0.0, y = s * q.x + c * q.y + 0.0;
            pts.emplace_back(x + p.x, y + p.y);
        }
        NPolygon ring(pts.data(), static_cast<int>(pts.size()));
        const NBox b = ring.BoundingBox();
        // No tolerance: a piece flush with an edge passes, and one beyond it by any amount does
        // not. The strip's length is not checked, as the instance has none. With height 10, a top
        // at 10.5 gives a shift of -0.5 in y.
        if (b.miny < 0 || b.maxy > inst.height || b.minx < 0)
            return {
                "item " + std::to_string(p.itemId) + " leaves the strip", at, -1,
                NVec2(b.minx < 0 ? -b.minx : 0, b.miny < 0 ? -b.miny : std::min(0.0, inst.height - b.maxy))};
        // Input rings may run either way, so all are brought to one direction before shapes are
        // made of them.
        ring.SetClockwise(true);
        shapes.emplace_back(ring);
        boxes.push_back(b);
    }
    std::vector<size_t> order(shapes.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Sorting by left edge lets the inner loop stop at the first box that starts at or past a's
    // right edge, as all later ones start no earlier. Among boxes spanning 0..4, 3..6 and 4..8 in
    // x, the first is compared with the second only.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return boxes[a].minx < boxes[b].minx; });
    for (size_t k = 0; k < order.size(); ++k) {
        const NBox& a = boxes[order[k]];
        for (size_t m = k + 1; m < order.size() && boxes[order[m]].minx < a.maxx; ++m) {
            const NBox& b = boxes[order[m]];
            // Boxes that merely touch in y cannot share interior, so the costlier exact test is
            // skipped.
            if (b.miny >= a.maxy || a.miny >= b.maxy)
                continue;
            // `order` leads back to positions in `placements`. The pair reported is the first in
            // left-edge order, not in list order.
            if (InteriorsMeetExactly(shapes[order[k]], shapes[order[m]]))
                return {"items " + std::to_string(placements[order[k]].itemId) + " and " +
                            std::to_string(placements[order[m]].itemId) + " overlap",
                        static_cast<int>(order[k]),
                        static_cast<int>(order[m]),
                        {}};
        }
    }
    return {};
}

std::string PlacementsJson(const NWorld& w, const NestInstance& inst, double length, double density,
                           int count, const std::vector<int>& ids, const std::vector<NPoint>& centres,
                           const std::vector<double>& angles)
{
    std::string out = "{\"name\": \"" + JsonText(inst.name) +
                      "\", \"strip_height\": " + JsonNumber(inst.height) +
                      ", \"length\": " + JsonNumber(length) + ", \"density\": " + JsonNumber(density) +
                      ", \"placements\": [\n";
    const std::vector<NestPlacement> placed = WorldPlacements(w, inst, count, ids, centres, angles);
    // The comma is left off after the last entry, as JSON allows none there; with no placements
    // the list is empty but still valid.
    for (size_t i = 0; i < placed.size(); ++i)
        out += "  {\"item_id\": " + std::to_string(placed[i].itemId) +
               ", \"rotation\": " + JsonNumber(placed[i].rotation) + ", \"translation\": [" +
               JsonNumber(placed[i].x) + ", " + JsonNumber(placed[i].y) + "]}" +
               (i + 1 < placed.size() ? "," : "") + "\n";
    out += "]}\n";
    return out;
}

namespace {

// Markup escapes for texts inside the picture.
std::string SvgText(const std::string& s)
{
    std::string out;
    for (const char c : s) {
        // Each input character is looked at once, so the ampersands written here are not escaped
        // again.
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string Fixed(double v, int decimals)
{
    char buf[64];
    // A text too long for the buffer is cut, not written past its end.
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

}  // namespace

std::string MarkerSvg(const NWorld& w, const NestInstance& inst, double length, double density, int count,
                      int pieces, const std::vector<int>& ids)
{
    // 1,000 pixels for the strip length; x along the marker, the fabric's y up.
    const double height = inst.height;
    // The lower bound keeps an empty marker of length 0 from dividing by zero. A length of 250
    // gives 4 pixels per unit.
    const double scale = 1000.0 / std::max(length, 1e-9);
    constexpr double margin = 10.0, titleHeight = 24.0;
    auto X = [&](double x) { return JsonNumber(margin + x * scale); };
    // SVG counts y downwards, so the height is mirrored: at 4 pixels per unit and height 10, y =
    // 10 lands at 34 and y = 0 at 74.
    auto Y = [&](double y) { return JsonNumber(titleHeight + margin + (height - y) * scale); };
    std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                      JsonNumber(length * scale + 2 * margin) + "\" height=\"" +
                      JsonNumber(height * scale + 2 * margin + titleHeight) + "\">\n";
    const std::string name = inst.name.empty() ? "marker" : inst.name;
    out += "<text x=\"" + JsonNumber(margin) + "\" y=\"16\" font-family=\"sans-serif\" font-size=\"14\">" +
           SvgText(name) + ": length " + Fixed(length, 3) + ", density " + Fixed(100 * density, 2) +
           " %, pieces " + std::to_string(count) + " of " + std::to_string(pieces) + "</text>\n";
    // The fabric and its two edges; the marker ends at the length used.
    out += "<rect x=\"" + X(0) + "\" y=\"" + Y(height) + "\" width=\"" + JsonNumber(length * scale) +
           "\" height=\"" + JsonNumber(height * scale) + "\" fill=\"#f4f1ea\" stroke=\"none\"/>\n";
    for (const double edge : {0.0, height})
        out += "<line class=\"fabric-edge\" x1=\"" + X(0) + "\" y1=\"" + Y(edge) + "\" x2=\"" + X(length) +
               "\" y2=\"" + Y(edge) + "\" stroke=\"black\" stroke-width=\"2\"/>\n";
    out += "<line class=\"marker-end\" x1=\"" + X(length) + "\" y1=\"" + Y(0) + "\" x2=\"" + X(length) +
           "\" y2=\"" + Y(height) + "\" stroke=\"black\" stroke-dasharray=\"6,4\"/>\n";
    // Stops at the world's own number of instances even if `count` is larger.
    for (int i = 0; i < count && i < w.GetNofInsts(); ++i) {
        const NShape& shape = w.GetInst(i)->GetPlacedOutline();
        std::string d;
        // Appends one closed subpath to d. The outer ring and holes share a single path, and its
        // even-odd fill leaves holes open whichever way their rings run.
        auto ring = [&](const NPolygon& p) {
            for (int k = 0; k < p.Count(); ++k)
                d += (k == 0 ? "M" : "L") + X(p[k].x) + "," + Y(p[k].y) + " ";
            if (p.Count() > 0)
                d += "Z ";
        };
        ring(shape.Outer());
        for (int h = 0; h < shape.HoleCount(); ++h)
            ring(shape.Hole(h));
        out += "<path class=\"piece\" fill=\"#8cb4d8\" fill-rule=\"evenodd\" stroke=\"#234\" d=\"" + d +
               "\"/>\n";
        // The id at the middle of the piece's box, as large as the box allows.
        const NPolygon& outer = shape.Outer();
        // Without points there is no box to put a label in.
        if (outer.Count() == 0)
            continue;
        double x0 = outer[0].x, x1 = x0, y0 = outer[0].y, y1 = y0;
        for (int k = 1; k < outer.Count(); ++k) {
            x0 = std::min(x0, outer[k].x);
            x1 = std::max(x1, outer[k].x);
            y0 = std::min(y0, outer[k].y);
            y1 = std::max(y1, outer[k].y);
        }
        // A third of the box's shorter side in pixels, kept within 6 to 16: a side of 30 gives 10,
        // anything under 18 gives 6 and anything over 48 gives 16.
        const double size = std::clamp(std::min(x1 - x0, y1 - y0) * scale / 3, 6.0, 16.0);
        // Falls back to the instance's index when `ids` is shorter than the list drawn.
        const int id = i < static_cast<int>(ids.size()) ? ids[static_cast<size_t>(i)] : i;
        out += "<text class=\"piece-id\" x=\"" + X((x0 + x1) / 2) + "\" y=\"" + Y((y0 + y1) / 2) +
               "\" font-family=\"sans-serif\" font-size=\"" + Fixed(size, 1) +
               "\" text-anchor=\"middle\" dominant-baseline=\"middle\">" + std::to_string(id) + "</text>\n";
    }
    out += "</svg>\n";
    return out;
}
