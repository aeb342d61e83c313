// The outline NAddComp makes of a piece holds the piece as the host gave it, whole, and
// with an outline hair asked for, that far clear: the thinning skips corners that turn
// less than its tolerance sees, and a piece laid against the fabric's edge or a neighbour
// by its thinned outline poked past them. GEOS is the judge.

#include "laymoralgo/core/NWorld.h"
#include "laymoralgo/run/LaymorMain.h"

#include <geos_c.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

class Judge {
public:
    Judge() : m_h(GEOS_init_r()) {}
    ~Judge() { GEOS_finish_r(m_h); }
    Judge(const Judge&) = delete;
    Judge& operator=(const Judge&) = delete;

    GEOSGeometry* Polygon(const std::vector<std::vector<NPos>>& rings) const
    {
        std::vector<GEOSGeometry*> made;
        for (const std::vector<NPos>& r : rings) {
            GEOSCoordSequence* seq = GEOSCoordSeq_create_r(m_h, static_cast<unsigned>(r.size() + 1), 2);
            for (size_t i = 0; i <= r.size(); ++i)
                GEOSCoordSeq_setXY_r(m_h, seq, static_cast<unsigned>(i), r[i % r.size()].x,
                                     r[i % r.size()].y);
            made.push_back(GEOSGeom_createLinearRing_r(m_h, seq));
        }
        return GEOSGeom_createPolygon_r(m_h, made[0], made.data() + 1,
                                        static_cast<unsigned>(made.size() - 1));
    }
    GEOSGeometry* Polygon(const NShape& s) const
    {
        std::vector<std::vector<NPos>> rings;
        const auto take = [&](const NPolygon& p) {
            rings.emplace_back();
            for (int i = 0; i < p.Count(); ++i)
                rings.back().push_back(p[i]);
        };
        take(s.Outer());
        for (int h = 0; h < s.HoleCount(); ++h)
            take(s.Hole(h));
        return Polygon(rings);
    }
    // Whether outline, shrunk by inset (0: as it is), covers piece.
    bool Covers(const GEOSGeometry* outline, const GEOSGeometry* piece, double inset) const
    {
        GEOSGeometry* core =
            inset > 0 ? GEOSBuffer_r(m_h, outline, -inset, 8) : GEOSGeom_clone_r(m_h, outline);
        const bool c = GEOSCovers_r(m_h, core, piece) == 1;
        GEOSGeom_destroy_r(m_h, core);
        return c;
    }
    double Area(const GEOSGeometry* g) const
    {
        double a = 0;
        GEOSArea_r(m_h, g, &a);
        return a;
    }
    void Destroy(GEOSGeometry* g) const { GEOSGeom_destroy_r(m_h, g); }

private:
    GEOSContextHandle_t m_h;
};

std::vector<NPos> Arc(double cx, double cy, double r, int n, bool clockwise)
{
    std::vector<NPos> out;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * kPi * i / n * (clockwise ? -1 : 1);
        out.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    return out;
}

}  // namespace

TEST(OutlineHold, TheCleanedOutlineHoldsThePieceAsGiven)
{
    // A garment's curves come in many points turning a little each: thinned by chords
    // longer than their bends, they lost up to the thinning tolerance.
    std::vector<NPos> bulge = {{0, 0}, {0, 40}};
    for (int i = 1; i < 400; ++i) {
        const double t = i / 400.0;
        bulge.emplace_back(60 * t, 40 + 6 * std::sin(kPi * t));
    }
    bulge.emplace_back(60, 40);
    bulge.emplace_back(60, 0);
    std::vector<NPos> thinSpike = {{0, 0}, {0, 10}, {10, 10}, {10, 5.0004}, {30, 5}, {10, 4.9996}, {10, 0}};
    std::vector<NPos> frame = {{0, 0}, {0, 50}, {50, 50}, {50, 0}};
    const struct {
        const char* name;
        std::vector<std::vector<NPos>> rings;
    } cases[] = {
        {"a fine circle", {Arc(30, 30, 25, 1200, true)}},
        {"a fine circle given counter-clockwise", {Arc(30, 30, 25, 1200, false)}},
        {"a long shallow bulge", {bulge}},
        {"a spike of a thousandth", {thinSpike}},
        {"a frame with a fine round hole", {frame, Arc(25, 25, 15, 900, false)}},
    };
    Judge judge;
    for (const double share : {0.0, 1e-9}) {
        for (const auto& c : cases) {
            ResetLaymorAlgoState();
            NSetOutlineHair(share);
            ASSERT_EQ(NInit(1.0, 80, 1, 2), 1);
            std::vector<std::vector<NPoint>> given;
            for (const std::vector<NPos>& r : c.rings) {
                given.emplace_back();
                for (const NPos& p : r)
                    given.back().push_back({p.x, p.y});
            }
            std::vector<NPoint*> contours;
            std::vector<int> counts;
            for (std::vector<NPoint>& r : given) {
                contours.push_back(r.data());
                counts.push_back(static_cast<int>(r.size()));
            }
            ASSERT_GE(NAddComp(1, contours.data(), counts.data(), static_cast<int>(given.size()), 1, -1, 1, 1,
                               0, 0, 0, 0, 0),
                      0)
                << c.name << ": " << NRefusal();
            const NShape& outline = LaymorWorld()->GetComp(0)->GetOutline();
            GEOSGeometry* piece = judge.Polygon(c.rings);
            GEOSGeometry* held = judge.Polygon(outline);
            const double hair = share * 80;
            EXPECT_TRUE(judge.Covers(held, piece, 0)) << c.name << " (hair " << hair << ")";
            if (hair > 0) {
                EXPECT_TRUE(judge.Covers(held, piece, hair / 2)) << c.name << ": not a hair clear";
            }
            // Held, not swollen, and still thinned where there was much to thin.
            EXPECT_LT(judge.Area(held) - judge.Area(piece), 0.01 * judge.Area(piece)) << c.name;
            if (c.rings[0].size() > 100) {
                EXPECT_LT(outline.Outer().Count(), static_cast<int>(c.rings[0].size()) / 2) << c.name;
            }
            judge.Destroy(piece);
            judge.Destroy(held);
        }
    }
    ResetLaymorAlgoState();
}
