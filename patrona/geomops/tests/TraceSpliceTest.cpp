// The traced stretch splice and the circular range tests.

#include <gtest/gtest.h>

#include <memory>

#include "patrona/geomops/TraceSplice.h"
#include "patrona/geomops/tests/ContourTestEnv.h"

namespace {

class TraceSpliceTest : public ContourFixture {
protected:
    static std::unique_ptr<Celement> Open(const Points& points)
    {
        auto contour = MakePiece(points);
        contour->SetClosed(0);
        return contour;
    }
};

TEST_F(TraceSpliceTest, IndexRanges)
{
    struct Case {
        int k, u, p;
        bool between;
    };
    const Case cases[] = {
        {2, 5, 2, true}, {2, 5, 5, true}, {2, 5, 3, true}, {2, 5, 6, false}, {2, 5, 1, false},
        {8, 1, 9, true}, {8, 1, 0, true}, {8, 1, 1, true}, {8, 1, 5, false}, {4, 4, 7, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsIndexBetween(c.k, c.u, c.p, 10), c.between) << c.k << " " << c.u << " " << c.p;
    auto piece = MakePiece({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    EXPECT_TRUE(IsPointBetween(*piece, piece->GetPointAt(3), piece->GetPointAt(0), piece->GetPointAt(0)));
    EXPECT_FALSE(IsPointBetween(*piece, piece->GetPointAt(3), piece->GetPointAt(0), piece->GetPointAt(2)));
    EXPECT_TRUE(IsPointBetween(*piece, piece->GetPointAt(1), piece->GetPointAt(1), piece->GetPointAt(3)));
}

TEST_F(TraceSpliceTest, StretchBetweenTheCrossingsIsReplaced)
{
    struct Case {
        const char* name;
        Points piece;
        Points other;
    };
    // A bump of the traced line into the bottom edge, walked either way; a piece point
    // inside the replaced stretch goes, one on a crossing is reused.
    const Case cases[] = {
        {"forward", {{0, 0}, {0, 10}, {10, 10}, {10, 0}}, {{5, -3}, {5, 3}, {7, 3}, {7, -3}}},
        {"backward", {{0, 0}, {0, 10}, {10, 10}, {10, 0}}, {{7, -3}, {7, 3}, {5, 3}, {5, -3}}},
        {"point inside goes",
         {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {6, 0}},
         {{5, -3}, {5, 3}, {7, 3}, {7, -3}}},
        {"point on crossing reused",
         {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {5, 0}},
         {{5, -3}, {5, 3}, {7, 3}, {7, -3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto piece = MakePiece(c.piece);
        auto other = Open(c.other);
        other->GetPointAt(1)->SetTraceMark(1);
        CContourPoint* clicked = other->GetPointAt(1);
        const Cpoint_type clickedAt(clicked->GetX(), clicked->GetY());
        SpliceTracedStretch(*piece, piece->GetPointAt(1), *other, clicked);
        ExpectXY(*piece, {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {7, 0}, {7, 3}, {5, 3}, {5, 0}});
        // The clicked point now designates its copy in the piece, mark and all.
        ASSERT_GE(clicked->GetIndex(), 0);
        EXPECT_EQ(piece->GetPointAt(clicked->GetIndex()), clicked);
        EXPECT_EQ(clicked->GetX(), clickedAt.x);
        EXPECT_EQ(clicked->GetTraceMark(), 1);
        EXPECT_TRUE(piece->GetPointAt(4)->IsGradePoint());
        EXPECT_FALSE(piece->GetPointAt(7)->IsCurvePoint());
        EXPECT_EQ(other->GetPointCount(), 4);
    }
}

TEST_F(TraceSpliceTest, ReferenceOnTheOtherSideKeepsThatSide)
{
    auto piece = MakePiece({{0, 0}, {0, 10}, {10, 10}, {10, 0}, {6, 0}});
    auto other = Open({{5, -3}, {5, 3}, {7, 3}, {7, -3}});
    CContourPoint* clicked = other->GetPointAt(1);
    // The reference is the piece point between the crossings: the rest of the outline is
    // replaced, leaving the small loop round the bump.
    SpliceTracedStretch(*piece, piece->GetPointAt(4), *other, clicked);
    ExpectXY(*piece, {{7, 0}, {6, 0}, {5, 0}, {5, 3}, {7, 3}});
}

TEST_F(TraceSpliceTest, NoCrossingOrOneCrossingChangesNothing)
{
    for (const Points& line : {Points{{20, 20}, {30, 30}}, Points{{5, -3}, {5, 3}}}) {
        auto piece = MakePiece({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
        auto other = Open(line);
        CContourPoint* clicked = other->GetPointAt(1);
        SpliceTracedStretch(*piece, piece->GetPointAt(1), *other, clicked);
        ExpectXY(*piece, {{0, 0}, {0, 10}, {10, 10}, {10, 0}});
        EXPECT_EQ(clicked, other->GetPointAt(1));
    }
}

}  // namespace
