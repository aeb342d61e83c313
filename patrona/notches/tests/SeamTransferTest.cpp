/*
 * Checks how darts, axes and notches of a piece are carried out to its cut line. Each carrying
 * case builds a 10 by 10 square and a second square standing one unit outside it, hangs an object
 * on the piece, runs a carry function on the pair and reads the result from the cut line's points.
 * The corners of both squares come in the same order, so an edge of the piece and its cut edge
 * share an index and expected coordinates follow from similar triangles. The last case works on
 * the cut line alone.
 */
#include <cmath>
#include <memory>
#include <numbers>
#include <utility>

#include "patrona/notches/Dart.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/notches/SeamTransfer.h"
#include "patrona/piece/Axis.h"
#include "patrona/piece/tests/PieceTestEnv.h"
#include "patrona/testing/PieceBuilder.h"

namespace {

using XY = std::pair<double, double>;

class SeamTransfer : public PieceModelFixture {
protected:
    static std::unique_ptr<Celement> Piece(std::initializer_list<XY> points, double width)
    {
        return PieceBuilder(points).AsNewPiece().Grade(1).Seam(width).Loose();
    }
    // The square (0, 0)-(10, 10), clockwise, and its cut line 1 outside.
    static std::unique_ptr<Celement> Square(std::initializer_list<XY> extra = {})
    {
        // Corners are indexed 0 to 3 in this order, so the closing edge from point 3 back to point
        // 0 is the bottom one. Extra points are appended after corner 3 and therefore lie on that
        // edge, from index 4 on.
        auto piece = Piece({{0, 0}, {0, 10}, {10, 10}, {10, 0}}, 1.0);
        for (auto [x, y] : extra)
            piece->AppendNewPoint(x, y)->SetSeamWidth(1.0);
        return piece;
    }
    static std::unique_ptr<Celement> CutLine()
    {
        return Piece({{-1, -1}, {-1, 11}, {11, 11}, {11, -1}}, -1.0);
    }
    // A dart on point 4 to the next point, its own point at (5, 3).
    static void HangDart(Celement& piece)
    {
        // Needs a piece with points 4 and 5, that is, a Square with two extra points. The offset
        // of 1 makes point 5 the end of the second leg.
        CDartRecord record;
        record.x.SetAt(0, 5);
        record.y.SetAt(0, 3);
        record.pointOffset = 1;
        piece.GetPointAt(4)->SetFirstAttached(new Cmatper(record));
    }
};

}  // namespace

TEST_F(SeamTransfer, DartLegsAreContinuedToTheSeamLine)
{
    // A dart on the bottom edge from (6, 0) to (4, 0) with its point at (5, 3).
    auto piece = Square({{6, 0}, {4, 0}});
    HangDart(*piece);
    auto cut = CutLine();
    CarryDartsAndAxes(*cut, *piece);

    // The bottom cut edge runs from corner 3 at (11, -1) to corner 0, so the three new points
    // follow as 4, 5 and 6, from right to left.
    ASSERT_EQ(cut->GetPointCount(), 7);  // two leg points and one between them
    const CContourPoint* p1 = cut->GetPointAt(4);
    const CContourPoint* mid = cut->GetPointAt(5);
    const CContourPoint* p2 = cut->GetPointAt(6);
    // The leg from (5, 3) through (6, 0) moves 1/3 sideways per unit down. Reaching y = -1 takes 4
    // units, hence 5 + 4/3; the other leg mirrors it.
    EXPECT_NEAR(p1->GetX(), 5 + 4.0 / 3.0, 1e-9);
    EXPECT_NEAR(p1->GetY(), -1, 1e-9);
    EXPECT_NEAR(mid->GetX(), 5, 1e-9);
    EXPECT_NEAR(p2->GetX(), 5 - 4.0 / 3.0, 1e-9);
    EXPECT_TRUE(p1->IsGradePoint());
    const auto* dart = dynamic_cast<const Cmatper*>(p1->GetFirstAttached());
    ASSERT_NE(dart, nullptr);
    // The offset grows from 1 to 2 because the middle point now stands between the legs: 4 + 2 =
    // 6.
    EXPECT_EQ(dart->GetPointOffset(), 2);
    EXPECT_EQ(dart->DartPoint().GetX(), 5.0);
    EXPECT_EQ(dart->DartPoint().GetY(), 3.0);
}

TEST_F(SeamTransfer, AxesAreStretchedFromTheirMiddleToTheSeamLine)
{
    struct Case {
        int span;
        int cutPoints;  // 4: the axis stayed behind
    };
    // Span 3 joins (0, 0) to (10, 0) across the square, and each end adds a cut point: 4 + 2 = 6.
    // Span 1 only joins the neighbours on the left edge. Spans 1 and -1 must leave the cut line
    // untouched.
    const Case cases[] = {{3, 6}, {-1, 4}, {1, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.span);
        // An axis on the bottom edge's start (0, 0), curved, reaching c.span points on.
        auto piece = Square();
        CContourPoint* anchor = piece->GetPointAt(0);
        anchor->SetCurve(1);
        anchor->SetFirstAttached(new Caxe(c.span, 1, nullptr, 4, "grain"));
        auto cut = CutLine();
        CarryDartsAndAxes(*cut, *piece);

        ASSERT_EQ(cut->GetPointCount(), c.cutPoints);
        if (c.cutPoints == 4) {
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(cut->GetPointAt(i)->GetFirstAttached(), nullptr);
            continue;
        }
        // The axis meets the left cut edge at (-1, 0), between corners 0 and 1, which shifts the
        // later corners up by one. Its other end (11, 0) falls after the shifted corner 3, at
        // index 4.
        const CContourPoint* p1 = cut->GetPointAt(1);
        const CContourPoint* p2 = cut->GetPointAt(4);
        EXPECT_NEAR(p1->GetX(), -1, 1e-9);
        EXPECT_NEAR(p1->GetY(), 0, 1e-9);
        EXPECT_NEAR(p2->GetX(), 11, 1e-9);
        EXPECT_NEAR(p2->GetY(), 0, 1e-9);
        EXPECT_TRUE(p1->IsCurve());  // each end takes its piece point's curve flag
        EXPECT_FALSE(p2->IsCurve());
        EXPECT_TRUE(p1->IsGradePoint());
        const auto* axis = dynamic_cast<const Caxe*>(p1->GetFirstAttached());
        ASSERT_NE(axis, nullptr);
        EXPECT_EQ(axis->GetSpan(), 3);
        EXPECT_EQ(axis->GetKind(), 1);
        EXPECT_EQ(axis->GetPlotPen(), 4);
        EXPECT_EQ(axis->GetName(), "");
        EXPECT_EQ(axis->GetEndPoint(*p1, *cut), p2);
    }
}

TEST_F(SeamTransfer, DartsWhoseEndsCoincideStayBehind)
{
    // Both leg points sit at (6, 0), so the dart has no width although its offset still names a
    // different point.
    auto piece = Square({{6, 0}, {6, 0}});
    HangDart(*piece);
    auto cut = CutLine();
    CarryDartsAndAxesToSeamPiece(*cut, *piece);
    EXPECT_EQ(cut->GetPointCount(), 4);
}

TEST_F(SeamTransfer, NotchesReachTheSeamLineAlongTheirOwnSlant)
{
    struct Case {
        double angle;
        double y;  // where the notch meets the cut line's left edge x = -1
    };
    // The notch sits at (0, 5). Going one unit out at 30 degrees shifts it by tan 30 = 0.577 along
    // the edge, to y = 4.423.
    const Case cases[] = {{0.0, 5.0}, {30.0, 5.0 - std::tan(std::numbers::pi / 6.0)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        auto piece = Square();
        Cnotch* notch = AddNotch(*piece->GetPointAt(0), {5.0});
        notch->Length = 1.0;
        notch->Angle = c.angle;
        notch->Kind = NotchKindV;
        // Runs after length, angle and kind are set, since the comparison at the end reads the
        // shape of the piece's own notch.
        UpdateContourNotches(*piece, 0);
        auto cut = CutLine();
        TransferNotchesToSeamPiece(*cut, *piece);
        const CNotchArray& notches = cut->GetPointAt(0)->GetNotches();
        ASSERT_EQ(notches.GetSize(), 1);
        const Cnotch* carried = notches[0];
        EXPECT_EQ(carried->Kind, NotchKindV);
        EXPECT_NEAR(carried->FirstSetShape.BaseX.GetAt(0), -1.0, 1e-9);
        EXPECT_NEAR(carried->FirstSetShape.BaseY.GetAt(0), c.y, 1e-9);
        EXPECT_NEAR(carried->Angle, c.angle, 1e-9);
        // The carried notch points the way the piece's notch points.
        const double dx = carried->FirstSetShape.EndX.GetAt(0) - carried->FirstSetShape.BaseX.GetAt(0);
        const double dy = carried->FirstSetShape.EndY.GetAt(0) - carried->FirstSetShape.BaseY.GetAt(0);
        EXPECT_NEAR(dx, notch->FirstSetShape.EndX.GetAt(0) - notch->FirstSetShape.BaseX.GetAt(0), 1e-9);
        EXPECT_NEAR(dy, notch->FirstSetShape.EndY.GetAt(0) - notch->FirstSetShape.BaseY.GetAt(0), 1e-9);
    }
}

TEST_F(SeamTransfer, NotchesBeforeTheirPointAndDeletingThemAll)
{
    auto piece = Square();
    Cnotch* notch = AddNotch(*piece->GetPointAt(1), {-3.0});  // 3 down the left edge
    notch->Length = 1.0;
    UpdateContourNotches(*piece, 0);
    auto cut = CutLine();
    TransferNotchesToSeamPiece(*cut, *piece);
    int count = 0;
    // Every point is searched, so the test doesn't depend on which cut point the notch is attached
    // to, only that it arrives exactly once.
    for (int i = 0; i < cut->GetPointCount(); ++i)
        for (const Cnotch* n : cut->GetPointAt(i)->GetNotches()) {
            ++count;
            EXPECT_NEAR(n->FirstSetShape.BaseX.GetAt(0), -1.0, 1e-9);
            EXPECT_NEAR(n->FirstSetShape.BaseY.GetAt(0), 7.0, 1e-9);
        }
    EXPECT_EQ(count, 1);
    EXPECT_EQ(DeleteAllPieceNotches(*cut), 1);
    EXPECT_EQ(DeleteAllPieceNotches(*cut), 0);
}

TEST_F(SeamTransfer, PointsOnTheCutLineAreFoundOrInserted)
{
    auto cut = CutLine();
    CContourPoint* corner = cut->GetPointAt(1);
    // The position is 0.01 away from the corner, so the corner itself comes back and no
    // near-duplicate is inserted.
    EXPECT_EQ(InsertSeamPointAt(*cut, -1.01, 11), corner);
    CContourPoint* added = InsertSeamPointAt(*cut, 5, 11.2);  // projected onto the top edge
    EXPECT_EQ(added->GetIndex(), 2);
    EXPECT_EQ(added->GetY(), 11.0);
    EXPECT_EQ(added->GetX(), 5.0);
    EXPECT_EQ(cut->GetPointCount(), 5);
}
