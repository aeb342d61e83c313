// Our HP-GL output as an outside reader sees it: hp2xx renders it, and the picture's
// extent is the plotted outline's.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>

#include "platform/testing/TestEnv.h"
#include "plotter/job/PlotMotion.h"
#include "plotter/job/PlotParms.h"

namespace {

using platform::testing::TestEnv;

TEST(PlotPeer, Hp2xxRendersTheOutlineAtItsSize)
{
    ASSERT_EQ(std::system("command -v hp2xx >/dev/null"), 0) << "hp2xx is not installed";
    TestEnv env{"velmora-hp2xx"};
    for (int device : {30, 40}) {
        SCOPED_TRACE(device);
        const std::string plot = env.Path("outline.plt"), eps = env.Path("outline.eps");
        char name[] = "None";
        PlotParms* job = pStart(plot.c_str(), device, 1, 1, 1, 0, 0, 0, 0, 0, 1, 100, 200, 1, 1, 1, "", 0,
                                name, nullptr, 0.01, 0, 0, 0, 1);
        ASSERT_NE(job, nullptr);
        // A 10 by 5 cm piece with a notch-like step on its top edge.
        const double outline[][2] = {{2, 2},   {12, 2}, {12, 7}, {8, 7}, {8, 6.5},
                                     {7, 6.5}, {7, 7},  {2, 7},  {2, 2}};
        pMoveTo(job, outline[0][0], outline[0][1], 0);
        for (const auto& p : outline)
            pLineTo(job, p[0], p[1]);
        ASSERT_GE(pEnd(job, nullptr), 0);
        const std::string command = "hp2xx -q -t -N -m eps -f '" + eps + "' '" + plot + "' 2>/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
        const std::string picture = TestEnv::ReadFile(eps);
        std::smatch m;
        ASSERT_TRUE(
            std::regex_search(picture, m, std::regex(R"(%%BoundingBox: (-?\d+) (-?\d+) (-?\d+) (-?\d+))")));
        const double points = 72.0 / 2.54;  // per cm
        EXPECT_NEAR(std::stod(m[3]) - std::stod(m[1]), 10 * points, 2.0);
        EXPECT_NEAR(std::stod(m[4]) - std::stod(m[2]), 5 * points, 2.0);
    }
}

}  // namespace
