/*
 * Parses the whole plot text in the constructor, carrying pen position, character size and writing
 * direction from one instruction to the next. Pen-down moves become segments and labels keep a
 * copy of the state they were met in, so the results depend on instruction order. Instructions it
 * does not handle are skipped up to their semicolon. DrawnShareOf then measures how much of an
 * expected line those segments cover.
 */
#pragma once
// What an HP-GL plot file draws, read back for tests: its pen-down segments, its labels
// and its page feeds, in plotter units (40 a millimetre).

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

struct HpglPlot {
    struct Segment {
        double x0, y0, x1, y1;
    };
    struct Label {
        double x, y, width, height, run, rise;
        std::string text;
    };
    std::vector<Segment> segments;
    std::vector<Label> labels;
    int pages = 1;

    // The box of the drawn segments (x0, y0, x1, y1); all 0 without any.
    std::vector<double> Bounds() const
    {
        if (segments.empty())
            return {0, 0, 0, 0};
        // Seeded from a real point, not zeros, so a drawing away from the origin does not get a
        // box stretched to it.
        std::vector<double> b{segments[0].x0, segments[0].y0, segments[0].x0, segments[0].y0};
        for (const Segment& s : segments)
            for (auto [x, y] : {std::pair{s.x0, s.y0}, std::pair{s.x1, s.y1}}) {
                b[0] = std::min(b[0], x), b[1] = std::min(b[1], y);
                b[2] = std::max(b[2], x), b[3] = std::max(b[3], y);
            }
        return b;
    }

    explicit HpglPlot(const std::string& text)
    {
        double x = 0, y = 0, width = 0, height = 0, run = 1, rise = 0;
        size_t at = 0;
        while (at < text.size()) {
            while (at < text.size() && (text[at] == '\n' || text[at] == ' ' || text[at] == ';'))
                ++at;
            if (at + 2 > text.size())
                break;
            const std::string op = text.substr(at, 2);
            at += 2;
            if (op == "LB") {
                // A label runs to the \x03 character, so semicolons inside it stay text; without
                // that character it takes the rest of the input.
                const size_t end = text.find('\x03', at);
                labels.push_back({x, y, width, height, run, rise, text.substr(at, end - at)});
                at = end == std::string::npos ? text.size() : end + 1;
                continue;
            }
            const size_t end = std::min(text.find(';', at), text.size());
            std::vector<double> v;
            for (size_t p = at; p < end;) {
                char* stop = nullptr;
                v.push_back(std::strtod(text.c_str() + p, &stop));
                p = size_t(stop - text.c_str());
                if (p < end && text[p] == ',')
                    ++p;
                else
                    break;
            }
            at = end;
            if (op == "PU" && v.size() >= 2) {
                // Only the last pair counts, since moves with the pen up draw nothing: PU0,0,40,80
                // leaves the pen at 40,80.
                x = v[v.size() - 2];
                y = v.back();
            } else if (op == "PD") {
                for (size_t i = 0; i + 1 < v.size(); i += 2) {
                    // Each pair starts where the previous one ended: from 0,0, PD10,0,10,5 gives
                    // 0,0 to 10,0 and then 10,0 to 10,5.
                    segments.push_back({x, y, v[i], v[i + 1]});
                    x = v[i];
                    y = v[i + 1];
                }
            } else if (op == "SI" && v.size() == 2) {
                width = v[0];
                height = v[1];
            } else if (op == "DI" && v.size() == 2) {
                run = v[0];
                rise = v[1];
            } else if (op == "PG") {
                ++pages;
            }
        }
    }
};

// The length of the drawn segments that lie along the segment a-b (both ends within tol of
// it), as a share of its length.
inline double DrawnShareOf(const HpglPlot& plot, double ax, double ay, double bx, double by, double tol)
{
    const double l = std::hypot(bx - ax, by - ay);
    if (l <= 0.0)
        return 0.0;
    auto near = [&](double x, double y) {
        // Clamping t measures distance to the segment itself, not to its endless line, so strokes
        // beyond a or b are left out.
        const double t = std::clamp(((x - ax) * (bx - ax) + (y - ay) * (by - ay)) / (l * l), 0.0, 1.0);
        return std::hypot(x - (ax + t * (bx - ax)), y - (ay + t * (by - ay))) <= tol;
    };
    double drawn = 0.0;
    for (const HpglPlot::Segment& s : plot.segments)
        if (near(s.x0, s.y0) && near(s.x1, s.y1))
            drawn += std::hypot(s.x1 - s.x0, s.y1 - s.y0);
    // Overlapping strokes each add their full length, so the share can exceed 1; one stroke of 50
    // along a line of 100 gives 0.5.
    return drawn / l;
}
