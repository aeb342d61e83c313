#include "bench/laymor_nest/NestOutput.h"

#include "laymoralgo/core/NWorld.h"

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
