#pragma once
// The pen-down runs of an HP-GL plot file, in plot units, as the plot tests judge them.
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace renderix::testing {

inline std::vector<std::vector<std::pair<long, long>>> HpglStrokes(const std::string& hpgl)
{
    std::vector<std::vector<std::pair<long, long>>> strokes;
    const std::regex command(R"((PU|PD)(-?\d+),(-?\d+))");
    std::pair<long, long> at{0, 0};
    for (auto it = std::sregex_iterator(hpgl.begin(), hpgl.end(), command); it != std::sregex_iterator();
         ++it) {
        const std::pair<long, long> p{std::stol((*it)[2]), std::stol((*it)[3])};
        if ((*it)[1] == "PD") {
            if (strokes.empty() || strokes.back().back() != at)
                strokes.push_back({at});
            strokes.back().push_back(p);
        }
        at = p;
    }
    return strokes;
}

}  // namespace renderix::testing
