/*
 * Checks how CBaseChain measures, edits and indexes its points, how CBaseCont builds and caches
 * one chain per size, and how CBaseChainArray holds chains. Curved outlines are flattened to fine
 * polylines, whose length is summed directly and whose area comes from GEOS. A chain got through
 * GetChain comes from the contour's cache, so the contour must stay alive while the chain is used,
 * and SetChanged is called after points are edited. Negative sizes select the Par set: -1 - k asks
 * for Par size k.
 */
#include <gtest/gtest.h>

#include <geos_c.h>

#include <array>

#include <cmath>
#include <memory>
#include <vector>

#include "basix/base/Contour.h"
#include "basix/curves/Chain.h"
#include "basix/curves/Spline.h"

namespace {

// The chain walked finely: chords for straight segments, 64 steps of each spline piece.
std::vector<CBasePointType> Flatten(CBaseChain& c)
{
    // The first point is not repeated at the end; callers close the outline themselves with a
    // modulo.
    std::vector<CBasePointType> out;
    const int n = c.get_vertexs_num();
    for (int i = 0; i < n; ++i) {
        double x, y;
        c.get_point(&x, &y, i);
        out.emplace_back(x, y);
        if (!c.is_curved_segment(i))
            continue;
        CBaseSpline* s = c.GetSingleSec(i);
        for (int k = 1; k < 64; ++k)
            out.emplace_back(s->si_x(k / 64.0), s->si_y(k / 64.0));
    }
    return out;
}

// Area of the polygon through the given points, with the ring closed here. It needs at least three
// points, since the modulo fails on an empty ring and GEOS rejects shorter ones.
double GeosArea(const std::vector<CBasePointType>& ring)
{
    GEOSContextHandle_t h = GEOS_init_r();
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h, static_cast<unsigned>(ring.size() + 1), 2);
    for (size_t i = 0; i <= ring.size(); ++i)
        GEOSCoordSeq_setXY_r(h, seq, static_cast<unsigned>(i), ring[i % ring.size()].x,
                             ring[i % ring.size()].y);
    GEOSGeometry* poly = GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, seq), nullptr, 0);
    // Starts at -1, which is no possible area, so a failed GEOS call cannot pass for a result.
    double area = -1;
    GEOSArea_r(h, poly, &area);
    GEOSGeom_destroy_r(h, poly);
    GEOS_finish_r(h);
    return area;
}

// A contour from a table of (x, y, curve) rows, with sizes (n, base) and Par (parN, 0).
std::unique_ptr<CBaseCont> Contour(const std::vector<std::array<double, 3>>& rows, int n = 1, int base = 0,
                                   int parN = 1)
{
    auto c = std::make_unique<CBaseCont>();
    for (const auto& r : rows) {
        // The point lives for one pass only, so the contour cannot depend on its address after
        // append_point.
        CBasePoint p(n, base, parN, 0);
        p.set_xy(r[0], r[1]);
        p.set_splined(r[2] != 0);
        c->append_point(&p, 0, 0);
    }
    return c;
}

TEST(Chain, CornerLengthsAreaAndEdits)
{
    const double x[3] = {0, 3, 3}, y[3] = {0, 0, 4};
    // A 3-4-5 triangle stored as an open chain. Its area is still that of the closed shape, 3 * 4
    // / 2 = 6.
    CBaseChain c(x, y, 3, 0, nullptr, nullptr);
    EXPECT_DOUBLE_EQ(c.len(0, 2), 7.0);
    EXPECT_DOUBLE_EQ(c.len(1, 1), 12.0);  // the whole loop, the closing segment included
    EXPECT_DOUBLE_EQ(c.area(), 6.0);
    c.set_length_in_float_attr();
    // The attribute of point i holds the length of the segment that ends there: point 0 gets the
    // closing segment, 5, and point 2 the one coming from point 1, 4.
    EXPECT_DOUBLE_EQ(c.get_float_attr(0), 5.0);
    EXPECT_DOUBLE_EQ(c.get_float_attr(2), 4.0);

    const double sx[2] = {0, 0.01}, sy[2] = {0, 0};
    CBaseChain shortChord(sx, sy, 2, 0, nullptr, nullptr);
    // A chord as short as 0.01 counts as having no length at all, hence the exact comparison with
    // zero.
    EXPECT_EQ(shortChord.length(1), 0.0);

    struct Case {
        int index, at;
    };
    // An index of -1 or of exactly n appends at the end, while a larger one wraps round: 7 - 5 =
    // 2. The chain is rebuilt for each row because every insertion changes n.
    for (const Case& k : std::vector<Case>{{-1, 5}, {7, 2}, {0, 0}, {5, 5}}) {
        const double px[5] = {0, 1, 2, 3, 4}, py[5] = {0, 0, 0, 0, 0};
        CBaseChain e(px, py, 5, 0, nullptr, nullptr);
        e.insert_point_to_chain(9, 9, 0, k.index, 1);
        ASSERT_EQ(e.get_vertexs_num(), 6);
        double qx, qy;
        e.get_point(&qx, &qy, k.at);
        EXPECT_EQ(qx, 9) << k.index;
        EXPECT_EQ(e.get_flags(k.at), 1);
        EXPECT_EQ(e.get_last_index(), 5);
    }
    CBaseChain d(x, y, 3, 0, nullptr, nullptr);
    d.delete_first();
    EXPECT_EQ(d.get_vertexs_num(), 2);
    EXPECT_EQ(d.get_last_index(), 1);
    CBaseChain r(x, y, 3, 0, nullptr, nullptr);
    // The points are rotated to (3, 0), (3, 4), (0, 0).
    r.set_first_point(1);
    EXPECT_EQ(r.get_float_point(0).x, 3);
    EXPECT_EQ(r.get_float_point(-1).y, 0);  // raised by n: raw point 2 is now (0, 0)
    // The arguments are changes in percent, not factors: +100 doubles x from 3 to 6, and -50
    // halves y from 4 to 2.
    r.ScaleChain(100, -50);
    EXPECT_EQ(r.get_float_point(0).x, 6);
    EXPECT_EQ(r.get_float_point(1).y, 2);

    // A missing coordinate array gives an empty chain, although the count says 3, and its area is
    // 0.
    CBaseChain empty(nullptr, y, 3, 0, nullptr, nullptr);
    EXPECT_EQ(empty.get_vertexs_num(), 0);
    EXPECT_EQ(empty.area(), 0.0);
}

TEST(Chain, CurvedRunsAgainstGeos)
{
    // A circle of radius 5 in 16 curve points, a half-round hem on a rectangle, a
    // square: true length and area against the flattened chain.
    std::vector<std::array<double, 3>> circle, hem;
    for (int i = 0; i < 16; ++i)
        circle.push_back({5 * std::cos(2 * M_PI * i / 16), 5 * std::sin(2 * M_PI * i / 16), 1});
    hem = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}};
    // The end angles 0 and π are left out because (10, 10) and (0, 10) are already there as
    // corners, where the curve must meet the straight sides.
    for (int i = 1; i < 8; ++i)
        hem.push_back({5 + 5 * std::cos(M_PI * i / 8), 10 + 5 * std::sin(M_PI * i / 8), 1});
    hem.push_back({0, 10, 0});
    struct Case {
        const char* what;
        std::vector<std::array<double, 3>> rows;
        double length, area;  // analytic, loosely
    };
    const std::vector<Case> cases = {
        {"circle", circle, 2 * M_PI * 5, M_PI * 25},
        {"hem", hem, 30 + M_PI * 5, 100 + M_PI * 12.5},
        {"square", {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}, 16, 16},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        auto cont = Contour(k.rows);
        CBaseChain* chain = cont->GetChain(0);
        ASSERT_NE(chain, nullptr);
        EXPECT_EQ(chain->get_vertexs_num(), static_cast<int>(k.rows.size()));
        EXPECT_EQ(chain->get_closed(), 1);
        const std::vector<CBasePointType> flat = Flatten(*chain);
        double polyLength = 0;
        for (size_t i = 0; i < flat.size(); ++i) {
            const CBasePointType& a = flat[i];
            const CBasePointType& b = flat[(i + 1) % flat.size()];
            polyLength += std::hypot(b.x - a.x, b.y - a.y);
        }
        // Equal start and end mean the whole loop, not a length of zero.
        const double length = chain->len(0, 0);
        // This tighter limit is what proves that curves are measured. Sixteen chords of the circle
        // add up to about 31.21 against 31.42, an error of 0.64 percent, which the looser check
        // below would let through.
        EXPECT_NEAR(length, polyLength, 1e-3 * polyLength);
        EXPECT_NEAR(length, k.length, 0.01 * k.length);
        const double geos = GeosArea(flat);
        EXPECT_NEAR(chain->area(), geos, 1e-3 * geos);
        EXPECT_NEAR(chain->area(), k.area, 0.01 * k.area);
        // Each piece runs from its segment's start point to its end point.
        for (int i = 0; i < chain->get_vertexs_num(); ++i) {
            if (!chain->is_curved_segment(i))
                continue;
            CBaseSpline* s = chain->GetSingleSec(i);
            double ax, ay, bx, by;
            chain->get_point(&ax, &ay, i);
            chain->get_point(&bx, &by, (i + 1) % chain->get_vertexs_num());
            EXPECT_NEAR(s->si_x(0), ax, 1e-9) << i;
            EXPECT_NEAR(s->si_y(1), by, 1e-9) << i;
        }
    }
}

TEST(Chain, ContourChainsPerSizeAndCache)
{
    // Three main sizes (base 1) and two Par sizes; size s of the main set is moved by s.
    auto cont = Contour({{0, 0, 0}, {10, 0, 0}, {10, 10, 1}, {5, 12, 1}, {0, 10, 0}}, 3, 1, 2);
    for (int i = 0; i < cont->GetSize(); ++i) {
        CBasePoint* p = (*cont)[i];
        for (int s = 0; s < 3; ++s)
            p->set_one_point(s, p->get_x() + (s - 1), p->get_y());
        p->GetParData().SetDY(1, 2.0);
    }
    // The points were changed behind the contour's back, so it is told before any chain is asked
    // for.
    cont->SetChanged();
    for (int s = 0; s < 3; ++s) {
        CBaseChain* c = cont->GetChain(s);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->get_float_point(1).x, 10 + (s - 1)) << s;
        EXPECT_EQ(cont->GetChain(s), c);  // cached
    }
    CBaseChain* par = cont->GetChain(-1 - 1);
    ASSERT_NE(par, nullptr);
    // The base y of point 0 is 0, so the 2.0 seen here comes from the offset set for Par size 1.
    EXPECT_EQ(par->get_float_point(0).y, 2.0);
    // Both sets end in a null answer: Par sizes run from 0 to 1 and main sizes from 0 to 2.
    EXPECT_EQ(cont->GetChain(-1 - 2), nullptr);
    EXPECT_EQ(cont->GetChain(3), nullptr);

    (*cont)[1]->set_x(20);
    cont->SetChanged();
    EXPECT_EQ(cont->GetChain(1)->get_float_point(1).x, 20);

    cont->SetClosed(0);
    // SetClosed is enough by itself to make the next GetChain return an open chain; no SetChanged
    // is needed.
    CBaseChain* open = cont->GetChain(1);
    EXPECT_EQ(open->get_closed(), 0);
    EXPECT_EQ(open->get_last_index(), 4);

    // A stretch that starts on a curve point begins at the corner before it.
    CBaseChain stretch(cont.get(), (*cont)[3], (*cont)[4], 1, 0);
    // Going back from curve point 3 passes curve point 2 and stops at corner 1, so points 1 to 4
    // are taken. Point 3 is then raw index 2, and logical -2 leads back to raw 0, the corner at x
    // = 20.
    EXPECT_EQ(stretch.get_vertexs_num(), 4);
    EXPECT_EQ(stretch.get_first_index(), 2);
    EXPECT_EQ(stretch.get_last_index(), 3);
    EXPECT_EQ(stretch.get_float_point(0).x, 5);  // logical 0 is the point asked for
    EXPECT_EQ(stretch.get_float_point(-2).x, 20);

    // The same point at both ends asks for the full outline, which is closed even though the
    // contour was opened above.
    CBaseChain whole(cont.get(), (*cont)[2], (*cont)[2], 1, 0);
    EXPECT_EQ(whole.get_closed(), 1);
    EXPECT_EQ(whole.get_first_index(), 2);
    whole.set_closed(1);
    // In a closed chain the last index equals the first, since the loop ends where it began.
    EXPECT_EQ(whole.get_last_index(), 2);

    CBaseCont one;
    CBasePoint p(1, 1);
    one.append_point(&p, 0, 0);
    EXPECT_EQ(one.GetChain(0), nullptr);
}

TEST(ChainArray, SlotsAndOwnership)
{
    const double x[2] = {0, 1}, y[2] = {0, 0};
    CBaseChainArray a;
    // The const reference selects the const operator[], so both overloads get tested.
    const CBaseChainArray& ca = a;
    EXPECT_EQ(ca[0], nullptr);
    std::vector<CBaseChain*> made;
    for (int i = 0; i < 3; ++i) {
        made.push_back(new CBaseChain(x, y, 2, 0, nullptr, nullptr));
        EXPECT_EQ(a.Add(made.back()), i);
    }
    // An index past the end yields the last chain. It does not wrap, for 99 % 3 would give
    // made[0].
    EXPECT_EQ(a[99], made[2]);
    EXPECT_EQ(ca[99], made[2]);
    a.RemoveAt(1);
    // The removed chain is only detached: it can still be read, and its array index falls back to
    // -1.
    EXPECT_EQ(made[1]->get_array_index(), -1);
    CBaseChainArray b;
    b.CBasePtrArray::Add(made[1]);  // not owned: left alone
    b.Add(new CBaseChain(x, y, 2, 0, nullptr, nullptr));
    b.RemoveAll();
    EXPECT_EQ(made[1]->get_vertexs_num(), 2);
    // Copying an array copies its chains, so each array holds objects of its own.
    CBaseChainArray copy(a);
    ASSERT_EQ(copy.GetSize(), 2);
    EXPECT_NE(copy[0], made[0]);
    // The chains pass from a to b. With made[1] gone, made[2] takes the second place there.
    a.move_array(&b);
    EXPECT_EQ(a.GetSize(), 0);
    EXPECT_EQ(made[2]->get_array_index(), 1);
    // No array owns this chain any more, so the test has to release it itself.
    delete made[1];
}

}  // namespace
