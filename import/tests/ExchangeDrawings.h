#pragma once
// Graded exchange drawings cut out of other systems' exports (import/tests/fixtures) as both
// programs must read them: what ezdxf reads in each size's block, and one check of a program's
// pieces against it, so that Patrona's and Laymor's imports of a drawing are held to the same
// pieces point for point.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "import/pipeline/ImportContext.h"
#include "platform/testing/SourceTree.h"
#include "platform/testing/TestEnv.h"

namespace importtest {

struct DrawnXY {
    double x = 0, y = 0;
};

// One drawing: its file under import/tests/fixtures, its format, the piece it holds with its
// sizes and what each size holds.
struct ExchangeDrawing {
    const char* file;
    int format;
    const char* piece;
    std::vector<std::string> sizes;
    const char* base;
    int notches, texts, buttons;
};

inline const std::vector<ExchangeDrawing>& ExchangeDrawings()
{
    static const std::vector<ExchangeDrawing> drawings = {
        {"aama-ho3-50-54.dxf", ImportFormatAama, "GMH2446F17HO3", {"50", "54"}, "50", 6, 6, 2},
        {"astm-sll-36-44.dxf", ImportFormatAstm, "GLX4802S19SLL", {"36", "44"}, "36", 5, 0, 0},
        {"astm-notches-first-block-26-36.dxf",
         ImportFormatAstm,
         "GLX4802S19SLL",
         {"26", "36"},
         "36",
         5,
         0,
         0},
    };
    return drawings;
}

inline std::string ExchangeDrawingPath(const ExchangeDrawing& d)
{
    return (platform::testing::SourceRoot() / "import" / "tests" / "fixtures" / d.file).string();
}

// What a size's block draws, in centimetres: its boundary vertices (layer 1) and the segments
// of its straight internal lines (a LINE on layer 8, or a layer-8 polyline whose validation
// curve on layer 85 has no point more than it: no curve between its vertices), and its drill holes (points on layer 13).
struct DrawnSize {
    std::vector<DrawnXY> boundary;
    std::vector<std::pair<DrawnXY, DrawnXY>> straightLines;
    std::vector<DrawnXY> drills;
};
using DrawnSizes = std::map<std::string, DrawnSize>;

constexpr const char* kDrawnSizesScript = R"(import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
with open(sys.argv[2], 'w') as f:
    for blk in doc.blocks:
        if blk.name.startswith('*') or '_' not in blk.name:
            continue
        f.write('size %s\n' % blk.name.rsplit('_', 1)[1])
        entities = list(blk)
        for i, e in enumerate(entities):
            if e.dxftype() == 'POINT' and e.dxf.layer == '13':
                f.write('h %r %r\n' % (e.dxf.location.x / 10, e.dxf.location.y / 10))
            if e.dxftype() == 'POLYLINE' and e.dxf.layer == '1':
                for v in e.vertices:
                    f.write('b %r %r\n' % (v.dxf.location.x / 10, v.dxf.location.y / 10))
            if e.dxf.layer != '8':
                continue
            if e.dxftype() == 'LINE':
                pts = [e.dxf.start, e.dxf.end]
            elif e.dxftype() == 'POLYLINE':
                pts = [v.dxf.location for v in e.vertices]
                check = next((c for c in entities[i + 1:] if c.dxftype() == 'POLYLINE' and c.dxf.layer == '85'), None)
                if check is None or len(list(check.vertices)) != len(pts):
                    continue
            else:
                continue
            for a, b in zip(pts, pts[1:]):
                f.write('l %r %r %r %r\n' % (a.x / 10, a.y / 10, b.x / 10, b.y / 10))
)";

// ezdxf's reading of the drawing; false when ezdxf is absent.
inline bool ReadDrawnSizes(platform::testing::TestEnv& env, const std::string& drawing, DrawnSizes* out)
{
    env.Write("drawn.py", kDrawnSizesScript);
    const std::string text = env.Path("drawn.txt");
    if (std::system(("/usr/bin/python3 " + env.Path("drawn.py") + " " + drawing + " " + text + " 2>/dev/null")
                        .c_str()) != 0)
        return false;
    out->clear();
    std::istringstream lines(platform::testing::TestEnv::ReadFile(text));
    DrawnSize* size = nullptr;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "size") {
            std::string name;
            words >> name;
            size = &(*out)[name];
        } else if (size && kind == "b") {
            DrawnXY p;
            words >> p.x >> p.y;
            size->boundary.push_back(p);
        } else if (size && kind == "h") {
            DrawnXY p;
            words >> p.x >> p.y;
            size->drills.push_back(p);
        } else if (size && kind == "l") {
            DrawnXY a, b;
            words >> a.x >> a.y >> b.x >> b.y;
            size->straightLines.emplace_back(a, b);
        }
    }
    return true;
}

// One size of an imported piece as a program holds it, in centimetres: its outline as drawn
// (curves flattened), the points it was made from (the design's points; none for a program
// that keeps only the outline), its notches' mouths, its internal lines between two ends, and
// its buttons' centres and its count of texts.
struct ImportedSize {
    std::string piece, size;
    std::vector<DrawnXY> outline;
    std::vector<DrawnXY> points;
    std::vector<DrawnXY> notches;
    std::vector<std::pair<DrawnXY, DrawnXY>> lines;
    std::vector<DrawnXY> buttons;
    int texts = 0;
};

inline double SegmentDistance(DrawnXY p, DrawnXY a, DrawnXY b)
{
    const double dx = b.x - a.x, dy = b.y - a.y, l = dx * dx + dy * dy;
    double t = l > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / l : 0;
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

inline double RingDistance(DrawnXY p, const std::vector<DrawnXY>& ring)
{
    double best = 1e300;
    for (size_t i = 0; i < ring.size(); ++i)
        best = std::min(best, SegmentDistance(p, ring[i], ring[(i + 1) % ring.size()]));
    return best;
}

// The program's pieces of the drawing against ezdxf's reading, within a hundredth of a
// millimetre: one piece of the drawing's name in each of its sizes; every drawn boundary
// vertex on the size's outline and every point of the piece on a drawn vertex (no vertex of
// one size taken from another), no outline vertex off the boundary (no spur); the sample's
// notches in every size, on its outline; every straight internal segment of an ASTM drawing
// an internal line between its two ends; the sample's texts and buttons in every size, each drawn drill hole a button, in every
// size.
inline void ExpectAsDrawn(const ExchangeDrawing& d, const std::vector<ImportedSize>& got, DrawnSizes& drawn)
{
    constexpr double within = 0.001;
    ASSERT_EQ(got.size(), d.sizes.size());
    for (size_t i = 0; i < got.size(); ++i) {
        const ImportedSize& s = got[i];
        SCOPED_TRACE("size " + s.size);
        EXPECT_EQ(s.piece, d.piece);
        EXPECT_EQ(s.size, d.sizes[i]);
        const DrawnSize& want = drawn[s.size];
        ASSERT_FALSE(want.boundary.empty());
        ASSERT_GE(s.outline.size(), 3u);
        for (const DrawnXY& v : want.boundary)
            EXPECT_LT(RingDistance(v, s.outline), within) << "drawn vertex " << v.x << ", " << v.y;
        // A curve through the drawn vertices leaves their chords by millimetres; a spur, by
        // centimetres.
        for (const DrawnXY& v : s.outline)
            EXPECT_LT(RingDistance(v, want.boundary), 0.5) << "outline vertex " << v.x << ", " << v.y;
        for (const DrawnXY& p : s.points) {
            double best = 1e300;
            for (const DrawnXY& v : want.boundary)
                best = std::min(best, std::hypot(v.x - p.x, v.y - p.y));
            EXPECT_LT(best, within) << "point " << p.x << ", " << p.y;
        }
        EXPECT_EQ(static_cast<int>(s.notches.size()), d.notches);
        for (const DrawnXY& n : s.notches)
            EXPECT_LT(RingDistance(n, s.outline), within) << "notch " << n.x << ", " << n.y;
        for (const auto& [a, b] :
             d.format == ImportFormatAstm ? want.straightLines : decltype(want.straightLines){}) {
            bool found = false;
            for (const auto& [p, q] : s.lines)
                found =
                    found ||
                    (std::hypot(p.x - a.x, p.y - a.y) < within &&
                     std::hypot(q.x - b.x, q.y - b.y) < within) ||
                    (std::hypot(p.x - b.x, p.y - b.y) < within && std::hypot(q.x - a.x, q.y - a.y) < within);
            EXPECT_TRUE(found) << "internal line " << a.x << ", " << a.y << " to " << b.x << ", " << b.y;
        }
        EXPECT_EQ(s.texts, d.texts);
        EXPECT_EQ(static_cast<int>(s.buttons.size()), d.buttons);
        for (const DrawnXY& h : want.drills) {
            double best = 1e300;
            for (const DrawnXY& b : s.buttons)
                best = std::min(best, std::hypot(b.x - h.x, b.y - h.y));
            EXPECT_LT(best, within) << "drill hole " << h.x << ", " << h.y;
        }
    }
}

}  // namespace importtest
