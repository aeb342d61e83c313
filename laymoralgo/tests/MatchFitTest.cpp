// One placement of the matching strategy: corner fits, the contact search, the conflict
// check of a moved piece and the cut that glues a piece into the free region.

#include "laymoralgo/core/NMatchPoly.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace {

NMatchPoly Poly(std::initializer_list<NVec2> pts, int id = 1, int quantity = 1)
{
    NMatchPoly p(static_cast<int>(pts.size()), quantity, id, NVec2(0, 0));
    int i = 0;
    for (const NVec2& v : pts)
        p.Vertex(i++).point = v;
    p.ComputeAngles();
    p.ChooseStart();
    return p;
}

NMatchPoly Region() { return Poly({{0, 0}, {10, 0}, {10, 5}, {0, 5}}, 17); }

std::vector<std::pair<double, double>> Points(const NMatchPoly& p)
{
    std::vector<std::pair<double, double>> out;
    for (int i = 0; i < p.Count(); ++i)
        out.emplace_back(p.Vertex(i).point.x, p.Vertex(i).point.y);
    return out;
}

}  // namespace

TEST(MatchFit, CornerFitCodes)
{
    const NMatchPoly region = Region();
    const struct {
        const char* name;
        NMatchPoly piece;
        int code;
    } cases[] = {
        {"5 x 3: same corner, other lengths", Poly({{0, 0}, {5, 0}, {5, 3}, {0, 3}}), 4},
        {"5 x 5: arriving edge agrees only", Poly({{0, 0}, {5, 0}, {5, 5}, {0, 5}}), 1},
        {"10 x 3: leaving edge agrees", Poly({{0, 0}, {10, 0}, {10, 3}, {0, 3}}), 2},
        {"10 x 5: both edges agree", Poly({{0, 0}, {10, 0}, {10, 5}, {0, 5}}), 3},
        {"a wider corner", Poly({{0, 0}, {6, 0}, {3, 3}}, 1), 0},
    };
    for (const auto& c : cases) {
        const NMatchVertex& corner = region.Vertex(region.Start());
        const NMatchPoly& p = c.piece;
        // The piece corner at (0, 0) of the wider-corner triangle is 45 degrees: narrower.
        int code = corner.Fits(p.Vertex(p.Start()));
        if (std::string(c.name) == "a wider corner") {
            NMatchVertex wide = p.Vertex(p.Start());
            wide.angle = 120;
            code = corner.Fits(wide);
        }
        EXPECT_EQ(code, c.code) << c.name;
    }
}

TEST(MatchFit, CutGluesThePieceIntoTheCorner)
{
    NMatchPoly region = Region();
    region.mode = 1;
    NMatchPoly piece = Poly({{0, 0}, {5, 0}, {5, 3}, {0, 3}}, 1, 2);
    const NVec2 contact = region.FindContact(piece);
    EXPECT_EQ(contact.x, 1);
    EXPECT_EQ(contact.y, 1);
    NMatchPoly cut = region.CutPiece(piece);
    EXPECT_EQ(piece.Quantity(), 1);
    EXPECT_EQ(Points(cut),
              (std::vector<std::pair<double, double>>{{10, 0}, {10, 5}, {0, 5}, {0, 3}, {5, 3}, {5, 0}}));

    // The next free region starts at (0, 3); a second 5 x 3 fits there by its leaving
    // edge, but laid at (0, 3) it crosses the boundary and is rejected.
    cut.ComputeAngles();
    cut = cut.Simplify();
    cut.ChooseStart();
    cut.mode = 1;
    EXPECT_EQ(cut.Vertex(cut.Start()).point.x, 0);
    EXPECT_EQ(cut.Vertex(cut.Start()).point.y, 3);
    NMatchPoly second = Poly({{0, 0}, {5, 0}, {5, 3}, {0, 3}}, 1, 1);
    const NVec2 c2 = cut.FindContact(second);
    ASSERT_GE(c2.x, 1);
    EXPECT_EQ(cut.Vertex(static_cast<int>(c2.x) - 1).Fits(second.Vertex(static_cast<int>(c2.y) - 1)), 2);
    NMatchPoly moved = second;
    moved.SetPosition(NVec2(0, 3));
    moved.mode = 2;
    const NVec2 conflict = cut.FindConflict(moved);
    EXPECT_GT(conflict.x, 0);
}

TEST(MatchFit, NoContactNoCut)
{
    NMatchPoly region = Region();
    region.mode = 1;
    // Arriving edge only: skipped by the contact search; the region stays, the quantity too.
    NMatchPoly square = Poly({{0, 0}, {5, 0}, {5, 5}, {0, 5}}, 1, 3);
    EXPECT_EQ(region.FindContact(square).x, 0);
    const NMatchPoly same = region.CutPiece(square);
    EXPECT_EQ(same.Count(), 4);
    EXPECT_EQ(square.Quantity(), 3);
    // An empty free region: the quantity drops, the region stays empty.
    NMatchPoly empty;
    const NMatchPoly stillEmpty = empty.CutPiece(square);
    EXPECT_TRUE(stillEmpty.IsEmpty());
    EXPECT_EQ(square.Quantity(), 2);
}

TEST(MatchFit, OnlyTheStartCornerIsTriedInModeOne)
{
    // A right triangle whose corners open like the region's later corners: nothing of it
    // fits the start corner (0, 0); searching on finds a later corner.
    NMatchPoly region = Poly({{0, 0}, {10, 0}, {10, 5}, {0, 5}}, 17);
    NMatchPoly piece = Poly({{4, 0}, {4, 4}, {0, 4}}, 1, 1);
    region.mode = 1;
    EXPECT_EQ(region.FindContact(piece).x, 0);
    region.mode = 2;
    EXPECT_GT(region.FindContact(piece).x, 1);
}
