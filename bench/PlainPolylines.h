#pragma once
// The plain-polyline peer of the drawing benchmarks: as many device points as a recorded
// drawing holds (a text counted as its four corners), as polylines of 16 points spread
// over a 2000 by 1500 device, for drawing into the same context in the same run.

#include <vector>

#include "platform/gdi.h"

inline std::vector<std::vector<platform::Point>> PlainLinesLike(const platform::RecordingDC& dc)
{
    size_t points = 0;
    for (const auto& r : dc.Records())
        points += r.pts.size() + (r.op == platform::RecordingDC::Op::TextOut ? 4 : 0);
    std::vector<std::vector<platform::Point>> lines;
    for (size_t i = 0; i < points; i += 16) {
        std::vector<platform::Point> line;
        for (int k = 0; k < 16; ++k)
            line.push_back(
                {static_cast<int>((i * 7 + k * 13) % 2000), static_cast<int>((i * 3 + k * 11) % 1500)});
        lines.push_back(std::move(line));
    }
    return lines;
}
