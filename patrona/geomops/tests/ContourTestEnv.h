#pragma once
// Fixture of the contour operation tests: a contour's points checked against the
// expected ones, and closed internal contours added to a piece.

#include <gtest/gtest.h>

#include <span>
#include <vector>

#include "patrona/internals/InternalContour.h"
#include "patrona/piece/tests/PieceTestEnv.h"

class ContourFixture : public PieceModelFixture {
protected:
    static void ExpectXY(const Ccont& c, const Points& expected, double tolerance = 1e-9)
    {
        const Points got = ContourXY(c);
        ASSERT_EQ(got.size(), expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].first, expected[i].first, tolerance) << i;
            EXPECT_NEAR(got[i].second, expected[i].second, tolerance) << i;
        }
    }
    // An internal contour through the points, closed or open, added to the piece.
    static CspContour* AddContour(Celement& piece, const Points& points, bool closed, int code = 0)
    {
        auto run = MakePiece(points);
        std::vector<const CContourPoint*> list;
        for (int i = 0; i < run->GetPointCount(); ++i)
            list.push_back(run->GetPointAt(i));
        CspContour contour(std::span<const CContourPoint* const>(list), closed, nullptr, code, -1, "");
        return dynamic_cast<CspContour*>(piece.AddSpecial(&contour, 0, 0, 0, 0));
    }
    static CspContour* AddLoop(Celement& piece, const Points& points)
    {
        return AddContour(piece, points, true);
    }
};
