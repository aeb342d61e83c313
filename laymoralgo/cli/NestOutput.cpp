#include "laymoralgo/cli/NestOutput.h"

#include "laymoralgo/core/NWorld.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

// String escapes for the name written back.
std::string JsonText(const std::string& s)
{
    std::string out;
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
    if (!std::isfinite(v))
        return "null";
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string PlacementsJson(const NWorld& w, const NestInstance& inst, double length, double density,
                           int count, const std::vector<int>& ids, const std::vector<NPoint>& centres,
                           const std::vector<double>& angles)
{
    std::string out = "{\"name\": \"" + JsonText(inst.name) +
                      "\", \"strip_height\": " + JsonNumber(inst.height) +
                      ", \"length\": " + JsonNumber(length) + ", \"density\": " + JsonNumber(density) +
                      ", \"placements\": [\n";
    for (int i = 0; i < count; ++i) {
        const NInst* p = w.GetInst(i);
        const NBox& b = p->GetComponent()->GetRect();
        // Translation of the item's own coordinates: its box centre went to centres[i].
        const double a = angles[i];
        const double cx = b.minx + b.Width() / 2, cy = b.miny + b.Height() / 2;
        const double tx = centres[i].x - (std::cos(a) * cx - std::sin(a) * cy);
        const double ty = centres[i].y - (std::sin(a) * cx + std::cos(a) * cy);
        out += "  {\"item_id\": " + std::to_string(ids[i]) +
               ", \"rotation\": " + JsonNumber(a * 180 / std::acos(-1.0)) + ", \"translation\": [" +
               JsonNumber(tx) + ", " + JsonNumber(ty) + "]}" + (i + 1 < count ? "," : "") + "\n";
    }
    out += "]}\n";
    return out;
}

namespace {

// Markup escapes for texts inside the picture.
std::string SvgText(const std::string& s)
{
    std::string out;
    for (const char c : s) {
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
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

}  // namespace

std::string MarkerSvg(const NWorld& w, const NestInstance& inst, double length, double density, int count,
                      int pieces, const std::vector<int>& ids)
{
    // 1,000 pixels for the strip length; x along the marker, the fabric's y up.
    const double height = inst.height;
    const double scale = 1000.0 / std::max(length, 1e-9);
    constexpr double margin = 10.0, titleHeight = 24.0;
    auto X = [&](double x) { return JsonNumber(margin + x * scale); };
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
    for (int i = 0; i < count && i < w.GetNofInsts(); ++i) {
        const NShape& shape = w.GetInst(i)->GetPlacedOutline();
        std::string d;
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
        if (outer.Count() == 0)
            continue;
        double x0 = outer[0].x, x1 = x0, y0 = outer[0].y, y1 = y0;
        for (int k = 1; k < outer.Count(); ++k) {
            x0 = std::min(x0, outer[k].x);
            x1 = std::max(x1, outer[k].x);
            y0 = std::min(y0, outer[k].y);
            y1 = std::max(y1, outer[k].y);
        }
        const double size = std::clamp(std::min(x1 - x0, y1 - y0) * scale / 3, 6.0, 16.0);
        const int id = i < static_cast<int>(ids.size()) ? ids[static_cast<size_t>(i)] : i;
        out += "<text class=\"piece-id\" x=\"" + X((x0 + x1) / 2) + "\" y=\"" + Y((y0 + y1) / 2) +
               "\" font-family=\"sans-serif\" font-size=\"" + Fixed(size, 1) +
               "\" text-anchor=\"middle\" dominant-baseline=\"middle\">" + std::to_string(id) + "</text>\n";
    }
    out += "</svg>\n";
    return out;
}
