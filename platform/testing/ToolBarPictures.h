#pragma once
// A tool-bar button's picture as the bars draw it: SVG Tiny without texts, fonts or outside
// references; at 16 and 24 pixels enough ink to be read and not so much that it is a blot,
// spanning the button; and (through `seen`, the 24-pixel pictures so far) unlike the other
// buttons'. A program's test walks its bars' buttons through it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/picture.h"

namespace platform::testing {

inline void ExpectReadableToolBarPicture(const std::string& svg, int id,
                                         std::map<std::vector<uint32_t>, int>* seen)
{
    for (const char* banned : {"<text", "<image", "href", "url(", "<script", "<style", "Gradient"})
        EXPECT_EQ(svg.find(banned), std::string::npos) << id << ": " << banned;
    for (int side : {16, 24}) {
        const auto picture = RenderSvgPicture(svg, {side, side});
        ASSERT_TRUE(picture.has_value()) << id << " at " << side;
        int ink = 0, top = side, bottom = -1, left = side, right = -1;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                if ((picture->pixels[size_t(y * side + x)] >> 24) > 128) {
                    ++ink;
                    top = std::min(top, y), bottom = std::max(bottom, y);
                    left = std::min(left, x), right = std::max(right, x);
                }
        EXPECT_GT(ink, side * side / 12) << id << " at " << side;
        EXPECT_LT(ink, side * side * 9 / 10) << id << " at " << side;
        // It spans the button, in one direction at least.
        EXPECT_GE(std::max(bottom - top, right - left), side * 2 / 3) << id << " at " << side;
        EXPECT_GE(std::min(bottom - top, right - left), side / 4) << id << " at " << side;
        if (side == 24 && seen != nullptr) {
            const auto [at, fresh] = seen->emplace(picture->pixels, id);
            EXPECT_TRUE(fresh) << id << " looks like " << at->second;
        }
    }
}

}  // namespace platform::testing
