// The piece model working with the real internal elements (no hooks installed).

#include <memory>
#include <vector>

#include "PieceTestEnv.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/piece/EqualPoints.h"
#include "patrona/piece/EqualSegments.h"

namespace {

class PieceInternals : public PieceModelFixture {
protected:
    // An internal contour through the points (all grade points), open.
    static CspContour* Inner(const Points& points)
    {
        Ccont source;
        for (const auto& [x, y] : points)
            source.AppendNewPoint(x, y)->SetGradePoint(1);
        CspContour* contour = NewInternalContourFrom(source, 0);
        source.DeleteAll();
        return contour;
    }
};

}  // namespace

TEST_F(PieceInternals, AClosedOutlineBecomesAClockwiseInternalContour)
{
    const Points square = {{0, 0}, {0, 4}, {4, 4}, {4, 0}};
    const Points reversed = {{4, 0}, {4, 4}, {0, 4}, {0, 0}};
    std::vector<bool> wasClockwise;
    for (const Points& points : {square, reversed}) {
        SCOPED_TRACE(points.front().first);
        auto piece = MakePiece(points);
        wasClockwise.push_back(piece->IsClockwise());
        std::unique_ptr<Cspecial_list> made(piece->MakeInternalContour(1));
        auto* contour = dynamic_cast<CspContour*>(made.get());
        ASSERT_NE(contour, nullptr);
        EXPECT_EQ(contour->GetCode(), 10001);
        EXPECT_TRUE(contour->IsClosed());
        EXPECT_TRUE(piece->IsClockwise());
        ASSERT_EQ(contour->GetPointCount(), 4);
        for (int i = 0; i < 4; ++i) {
            double x = 0, y = 0;
            contour->GetPointBaseXY(i, &x, &y);
            EXPECT_EQ(x, piece->GetPointAt(i)->GetX());
            EXPECT_EQ(y, piece->GetPointAt(i)->GetY());
        }
        EXPECT_EQ(made->GetPrev(), nullptr);
        EXPECT_EQ(piece->GetFirstSpecial(), nullptr);
    }
    EXPECT_NE(wasClockwise[0], wasClockwise[1]);  // one of them had to turn
}

TEST_F(PieceInternals, AnOpenOutlineKeepsItsOrderAndLosesEndCurves)
{
    auto piece = MakePiece({{0, 0}, {3, 0}});
    piece->GetPointAt(0)->SetCurve(1);
    piece->GetPointAt(1)->SetCurve(1);
    std::unique_ptr<Cspecial_list> made(piece->MakeInternalContour(0));
    auto* contour = dynamic_cast<CspContour*>(made.get());
    ASSERT_NE(contour, nullptr);
    EXPECT_FALSE(contour->IsClosed());
    EXPECT_EQ(contour->GetCode(), 10001);
    ASSERT_EQ(contour->GetPointCount(), 2);
    EXPECT_FALSE(contour->IsCurvePoint(0));
    EXPECT_FALSE(contour->IsCurvePoint(1));
    double x = 0, y = 0;
    contour->GetPointBaseXY(1, &x, &y);
    EXPECT_EQ(x, 3.0);
}

TEST_F(PieceInternals, EqualPointsTakeRealButtonsWithinTheirRadiusAndInternalContourPoints)
{
    Sizes(2, 0);
    Celement* piece = CreateRectanglePiece(4, 4, 0);
    auto* button = new CspButton(4.3, 4, 10090, nullptr, "", 0.5, 0, "");  // radius 0.5
    CspContour* inner = Inner({{4, 4}, {0, 0}});
    inner->InsertAfter(button);
    piece->SetFirstSpecial(button);

    CEqualPointSet* set =
        CreateEqualPointSet(Design().PieceArray->IndexOf(piece), piece, 4, 4, nullptr, 0, nullptr);
    ASSERT_NE(set, nullptr);
    std::vector<int> kinds;
    for (CEqualPoint* m = set->Members; m; m = m->Next)
        kinds.push_back(m->Kind);
    EXPECT_EQ(kinds, (std::vector<int>{EqualPointContour, EqualPointButton, EqualPointInternal}));
    EXPECT_EQ(set->Members->Next->Next->Contour, &inner->Contour());

    // Beyond the radius the button stays out.
    button->SetSize(0.2, false);
    CEqualPointSet* narrow = CreateEqualPointSet(Design().PieceArray->IndexOf(piece), piece, 4, 4, nullptr, 1, nullptr);
    ASSERT_NE(narrow, nullptr);
    EXPECT_EQ(narrow->MemberCount(), 2);
}

TEST_F(PieceInternals, EqualSegmentsTakeAnInternalContoursSelectedRange)
{
    struct Case {
        int first, last;  // -1: no range selected
        int start, end, count;
    };
    const Case cases[] = {
        {1, 2, 1, 2, 2},
        {2, 2, 2, 2, 1},
        {-1, -1, 0, 3, 4},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        Celement* piece = CreateRectanglePiece(4, 4, 0);
        CspContour* inner = Inner({{1, 1}, {1, 3}, {3, 3}, {3, 1}});
        piece->SetFirstSpecial(inner);
        inner->SetSelection(-1);
        if (c.first >= 0) {
            inner->Contour().SetMarkedPointA(inner->GetPointAt(c.first));
            inner->Contour().SetMarkedPointB(inner->GetPointAt(c.last));
        }
        CEqualSegmentSet* set =
            CreateEqualSegmentSet("In" + std::to_string(n++), EqualSegmentShape, piece, inner);
        ASSERT_NE(set, nullptr);
        ASSERT_NE(set->Members, nullptr);
        EXPECT_EQ(set->Members->ContourId, inner->GetId());
        EXPECT_EQ(set->Members->StartIndex, c.start);
        EXPECT_EQ(set->Members->EndIndex, c.end);
        EXPECT_EQ(set->Members->PointCount, c.count);
    }
}
