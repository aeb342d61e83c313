// laymor-nest's JSON: numbers read back to the doubles written, and the placements read
// back put every item where the engine laid it.

#include "laymoralgo/cli/NestInput.h"
#include "laymoralgo/cli/NestOutput.h"
#include "laymoralgo/core/EngineServices.h"
#include "laymoralgo/core/NWorld.h"
#include "laymoralgo/run/LaymorMain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

TEST(NestOutput, NumbersReadBackToTheSameDouble)
{
    const double cases[] = {0.0,
                            -0.0,
                            1.0,
                            0.1,
                            1.0 / 3,
                            -2.0 / 3,
                            39.99999999999999,
                            123456.78901234567,
                            1e-300,
                            std::numeric_limits<double>::denorm_min(),
                            std::numeric_limits<double>::max(),
                            9007199254740993.0,
                            std::nextafter(40.0, 41.0)};
    for (const double v : cases) {
        const std::string text = JsonNumber(v);
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), v) << text;
        EXPECT_EQ(std::signbit(std::strtod(text.c_str(), nullptr)), std::signbit(v)) << text;
    }
    EXPECT_EQ(JsonNumber(std::numeric_limits<double>::infinity()), "null");
    EXPECT_EQ(JsonNumber(std::nan("")), "null");
}

namespace {

// The numbers after key in text, from position at on: [x, y] or one value.
std::vector<double> NumbersAfter(const std::string& text, const std::string& key, size_t& at, int n)
{
    std::vector<double> out;
    at = text.find("\"" + key + "\"", at);
    if (at == std::string::npos)
        return out;
    const char* p = text.c_str() + at + key.size() + 2;
    while (static_cast<int>(out.size()) < n && *p) {
        if ((*p >= '0' && *p <= '9') || *p == '-') {
            char* end = nullptr;
            out.push_back(std::strtod(p, &end));
            p = end;
        } else {
            ++p;
        }
    }
    return out;
}

}  // namespace

TEST(NestOutput, PlacementsReadBackOntoThePlacedOutlines)
{
    ResetLaymorAlgoState();
    // Awkward coordinates and turns: pieces laid against the strip's edges.
    NestInstance inst;
    inst.name = "edge \"case\"";
    inst.height = 40.123456789;
    NestItem a;
    a.id = 7;
    a.demand = 2;
    a.angles = {0, 90, 180, 270};
    a.ring = {{0.1234567, 0.7654321},
              {0.1234567, 20.987654321},
              {13.33333333, 20.987654321},
              {13.33333333, 0.7654321}};
    NestItem b = a;
    b.id = 9;
    b.ring = {{5.5, 1.0 / 3}, {17.0 / 7, 12.25}, {30.000001, 2.0 / 3}};
    inst.items = {a, b};
    ASSERT_EQ(LoadNestInstance(inst), "");
    // A clock that moves one second a read: a few rounds, no wall time.
    auto now = std::make_shared<long long>(0);
    SetEngineClock([now] { return (*now)++; });
    const int n = NWorld::kMaxInsts;
    std::vector<int> ids(n), flips(n), folds(n);
    std::vector<NPoint> centres(n);
    std::vector<double> angles(n);
    double length = 0;
    int count = 0;
    ASSERT_EQ(NAutoNest(0, 6, 100.0, 1, &length, ids.data(), centres.data(), angles.data(), flips.data(),
                        folds.data(), &count),
              1);
    const NWorld& w = *LaymorWorld();
    ASSERT_EQ(w.GetNofInsts(), 4);
    ASSERT_EQ(count, 4);
    const std::string json = PlacementsJson(w, inst, length, 0.123456789, count, ids, centres, angles);
    EXPECT_NE(json.find("\"name\": \"edge \\\"case\\\"\""), std::string::npos) << json;
    size_t pos = 0;
    EXPECT_EQ(NumbersAfter(json, "strip_height", pos, 1).at(0), inst.height);
    for (int i = 0; i < count; ++i) {
        const double deg = NumbersAfter(json, "rotation", pos, 1).at(0);
        const std::vector<double> t = NumbersAfter(json, "translation", pos, 2);
        ASSERT_EQ(t.size(), 2u);
        const NestItem& item = ids[i] == 7 ? a : b;
        const double r = deg * std::acos(-1.0) / 180;
        NBox moved(1e300, 1e300, -1e300, -1e300);
        for (const NPoint& q : item.ring) {
            const double x = std::cos(r) * q.x - std::sin(r) * q.y + t[0];
            const double y = std::sin(r) * q.x + std::cos(r) * q.y + t[1];
            moved.minx = std::min(moved.minx, x);
            moved.miny = std::min(moved.miny, y);
            moved.maxx = std::max(moved.maxx, x);
            moved.maxy = std::max(moved.maxy, y);
        }
        // The engine's outline is the item's own polygon (no hair around it: tight fits
        // stay possible): the written placement lays the item onto the placed box to a
        // rounding (this test turns it by cosines, not exactly).
        const NBox& placed = w.GetInst(i)->GetPlacedBox();
        const double rounding = 1e-12 * inst.height;
        EXPECT_NEAR(moved.minx, placed.minx, rounding) << i;
        EXPECT_NEAR(moved.miny, placed.miny, rounding) << i;
        EXPECT_NEAR(moved.maxx, placed.maxx, rounding) << i;
        EXPECT_NEAR(moved.maxy, placed.maxy, rounding) << i;
    }

    // The picture of the same marker: its title, the fabric's two edges and the end, each
    // piece with its id, all of it on the fabric.
    const std::string svg = MarkerSvg(w, inst, length, 0.123456789, count, 4, ids);
    auto occurrences = [&](const std::string& what) {
        int n = 0;
        for (size_t at = svg.find(what); at != std::string::npos; at = svg.find(what, at + 1))
            ++n;
        return n;
    };
    EXPECT_NE(svg.find("edge &quot;case&quot;: length " + std::to_string(length).substr(0, 5)),
              std::string::npos)
        << svg;
    EXPECT_NE(svg.find("density 12.35 %, pieces 4 of 4"), std::string::npos) << svg;
    EXPECT_EQ(occurrences("class=\"fabric-edge\""), 2);
    EXPECT_EQ(occurrences("class=\"marker-end\""), 1);
    EXPECT_EQ(occurrences("class=\"piece\""), 4);
    EXPECT_EQ(occurrences(">7</text>") + occurrences(">9</text>"), 4);
    // Every piece point within the fabric drawn 1,000 pixels long below the title.
    const double scale = 1000.0 / length;
    for (size_t at = svg.find(" d=\""); at != std::string::npos; at = svg.find(" d=\"", at + 1)) {
        const char* p = svg.c_str() + at + 4;
        while (*p && *p != '"') {
            if (*p == 'M' || *p == 'L') {
                char* end = nullptr;
                const double x = std::strtod(p + 1, &end);
                const double y = std::strtod(end + 1, &end);
                EXPECT_GE(x, 10 - 1e-6);
                EXPECT_LE(x, 10 + 1000 + 1e-6);
                EXPECT_GE(y, 34 - 1e-6);
                EXPECT_LE(y, 34 + inst.height * scale + 1e-6);
                p = end;
            } else {
                ++p;
            }
        }
    }
    ResetLaymorAlgoState();
}
