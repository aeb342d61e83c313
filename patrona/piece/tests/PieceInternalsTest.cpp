// The piece model working with the real internal elements (no hooks installed).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PieceTestEnv.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/internals/CircleSpecial.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/internals/SpecialFactory.h"
#include "patrona/internals/TextSpecial.h"
#include "patrona/notches/Dart.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/piece/EqualPoints.h"
#include "patrona/piece/EqualSegments.h"
#include "patrona/testing/PieceBuilder.h"
#include "patrona/testing/ReplaceSpecials.h"

namespace {

// Base of the tests on outlines, internal elements and darts. Elements are created with new and
// then either handed to a unique_ptr or linked into a piece's list.
class PieceInternals : public PieceModelFixture {
protected:
    // An internal contour through the points (all grade points), open.
    static CspContour* Inner(const Points& points)
    {
        // The points go through a temporary contour, which is emptied once the new contour is
        // made. The tests read points from the result afterwards, so it has to hold its own.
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
    // The same square in both directions. Making the contour turns the piece itself where needed,
    // so its direction has to be noted before the call; afterwards both pieces are clockwise.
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
        // Closed and open contours carry the same code, so only IsClosed tells them apart.
        EXPECT_EQ(contour->GetCode(), 10001);
        EXPECT_TRUE(contour->IsClosed());
        EXPECT_TRUE(piece->IsClockwise());
        ASSERT_EQ(contour->GetPointCount(), 4);
        // Compared with the piece after the call, index by index: if the piece had turned but the
        // contour had not, the points would no longer pair up.
        for (int i = 0; i < 4; ++i) {
            double x = 0, y = 0;
            contour->GetPointBaseXY(i, &x, &y);
            EXPECT_EQ(x, piece->GetPointAt(i)->GetX());
            EXPECT_EQ(y, piece->GetPointAt(i)->GetY());
        }
        // The contour comes back unlinked, neither in a list nor hung on the piece, so the caller
        // has to keep and free it. That is why a unique_ptr takes it.
        EXPECT_EQ(made->GetPrev(), nullptr);
        EXPECT_EQ(piece->GetFirstSpecial(), nullptr);
    }
    EXPECT_NE(wasClockwise[0], wasClockwise[1]);  // one of them had to turn
}

TEST_F(PieceInternals, AnOpenOutlineKeepsItsOrderAndLosesEndCurves)
{
    auto piece = MakePiece({{0, 0}, {3, 0}});
    // Both points are ends of an open line, with no neighbour on one side. The curve flags set
    // here must be gone from the contour.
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
    // An x of 3 at index 1 shows the order was kept.
    contour->GetPointBaseXY(1, &x, &y);
    EXPECT_EQ(x, 3.0);
}

TEST_F(PieceInternals, EqualPointsTakeRealButtonsWithinTheirRadiusAndInternalContourPoints)
{
    Sizes(2, 0);
    Celement* piece = CreateRectanglePiece(4, 4, 0);
    // The button's centre lies 0.3 from the corner (4, 4), inside its radius of 0.5, so it counts
    // as being at that point although the coordinates differ.
    auto* button = new CspButton(4.3, 4, 10090, nullptr, "", 0.5, 0, "");  // radius 0.5
    CspContour* inner = Inner({{4, 4}, {0, 0}});
    // The list runs button, then contour, so the button is what ReplaceSpecials gets as its first
    // element. The members come out with the outline's own point first, then in this list order.
    inner->InsertAfter(button);
    ReplaceSpecials(*piece, button);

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
    CEqualPointSet* narrow =
        CreateEqualPointSet(Design().PieceArray->IndexOf(piece), piece, 4, 4, nullptr, 1, nullptr);
    ASSERT_NE(narrow, nullptr);
    EXPECT_EQ(narrow->MemberCount(), 2);
}

TEST_F(PieceInternals, EqualSegmentsTakeAnInternalContoursSelectedRange)
{
    struct Case {
        int first, last;  // -1: no range selected
        int start, end, count;
    };
    // The count includes both ends: 1 to 2 gives 2 points, 2 to 2 gives 1. Without marks the whole
    // contour is taken, 0 to 3, which is 4 points.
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
        ReplaceSpecials(*piece, inner);
        inner->SetSelection(-1);
        // The marks are set after the selection is reset. The last case skips this step and so
        // goes in with no range.
        if (c.first >= 0) {
            inner->Contour().SetMarkedPointA(inner->GetPointAt(c.first));
            inner->Contour().SetMarkedPointB(inner->GetPointAt(c.last));
        }
        // The counter gives every set its own name: In0, In1, In2.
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

TEST_F(PieceInternals, ElementsAnchorTheWorkingOrderWhereItReachesAndLeavesThem)
{
    // A record at (x, y) with a second pair (base line end) and a radius.
    const auto data = [](double x, double y, double x2, double y2, double radius) {
        CSpecialData d;
        d.x = x;
        d.y = y;
        d.value3 = x2;
        d.value4 = y2;
        d.value5 = radius;
        return d;
    };
    struct Case {
        const char* what;
        // A maker instead of a finished element: each one is built in its own turn of the loop and
        // freed by the unique_ptr there.
        std::function<Cspecial_list*()> make;
        Cpoint_type start, end;
    };
    // A single point or circle is reached and left at the same place; for the circle that is
    // centre x minus radius, 5 - 2 = 3. A base line or an open contour is left at its far end,
    // while a closed contour leads back to its first point, so (4, 9) is not its end.
    const Case cases[] = {
        {"button", [] { return new CspButton(2, 3, 10090, nullptr, "", 0.5, 0, ""); }, {2, 3}, {2, 3}},
        {"text", [&] { return new CspText(data(7, 8, 0, 0, 0)); }, {7, 8}, {7, 8}},
        {"circle: leftmost point", [&] { return new CspCircle(data(5, 5, 0, 0, 2)); }, {3, 5}, {3, 5}},
        {"base line", [&] { return new CspBaseLine(data(1, 2, 6, 2, 0)); }, {1, 2}, {6, 2}},
        {"open contour",
         [] {
             return Inner({{1, 1}, {4, 4}, {4, 9}});
         },
         {1, 1},
         {4, 9}},
        {"closed contour",
         [] {
             CspContour* c = Inner({{1, 1}, {4, 4}, {4, 9}});
             c->SetClosed(true);
             return c;
         },
         {1, 1},
         {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Cspecial_list> element(c.make());
        // No expected coordinate is -1, so a start anchor that was never written would show.
        double x = -1, y = -1;
        // The second argument picks the side: 1 asks where the element is reached, 0 where it is
        // left.
        GetSpecialAnchor(element.get(), 1, &x, &y);
        EXPECT_NEAR(x, c.start.x, 1e-9);
        EXPECT_NEAR(y, c.start.y, 1e-9);
        GetSpecialAnchor(element.get(), 0, &x, &y);
        EXPECT_NEAR(x, c.end.x, 1e-9);
        EXPECT_NEAR(y, c.end.y, 1e-9);
    }
}

TEST_F(PieceInternals, ButtonsAreWorkedNearestFirstFromThePiecesFirstPoint)
{
    auto piece = MakePiece({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    // Built out of order as far, near, middle; the fourth argument is the element the new one is
    // linked behind. From the first point (0, 0) they lie about 11.3, 1.4 and 5.7 away, so sorting
    // has to move far to the end and change the first element too.
    auto* far = new CspButton(8, 8, 10090, nullptr, "", 0.5, 0, "far");
    auto* near = new CspButton(1, 1, 10090, far, "", 0.5, 0, "near");
    new CspButton(4, 4, 10090, near, "", 0.5, 0, "middle");  // linked after near
    piece->SetFirstSpecial(far);
    EXPECT_EQ(piece->SortSpecials(), 1);
    std::string order;
    for (Cspecial_list* s = piece->GetFirstSpecial(); s; s = s->GetNextSpecial())
        order += s->GetName() + " ";
    EXPECT_EQ(order, "near middle far ");
    // DeleteSpecial returns the element to go on with, so the loop never reads a deleted one.
    for (Cspecial_list* s = piece->GetFirstSpecial(); s;)
        s = piece->DeleteSpecial(s, 0);
}

TEST_F(PieceInternals, TurningAPieceRoundLeavesEveryDartOnItsStartPoint)
{
    struct Case {
        int offset;   // of the dart hung on point 1 of the square
        int hungOn;   // old index of the point it hangs on after the turn, -1: gone
        int reaches;  // old index of its end point
    };
    // The end point is the start index plus the offset. Offset 1 runs from point 1 to 2; in the
    // reversed order 2 comes before 1, so the dart moves to 2 and reaches 1. Offset -1 runs back
    // from 1 to 0, which is forward after the turn, so that dart stays on 1.
    const Case cases[] = {{1, 2, 1}, {2, 3, 1}, {-1, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        auto piece = MakePiece({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
        // Remembers the points by address, since the turn gives them new indexes. The numbers in
        // the table are positions in this vector.
        std::vector<CContourPoint*> old;
        for (int i = 0; i < 4; ++i)
            old.push_back(piece->GetPointAt(i));
        CDartRecord record;
        record.x.SetAt(0, 5);
        record.y.SetAt(0, 5);
        record.pointOffset = c.offset;
        old[1]->SetFirstAttached(new Cmatper(record));

        // The square is clockwise already, so without the force argument there would be nothing to
        // turn.
        piece->EnsureClockwise(1);  // forced: the order is reversed
        int darts = 0;
        for (int i = 0; i < 4; ++i)
            for (CAttachedObject* o = old[static_cast<size_t>(i)]->GetFirstAttached(); o;
                 o = o->GetNextAttached()) {
                auto* dart = dynamic_cast<Cmatper*>(o);
                ASSERT_NE(dart, nullptr);
                ++darts;
                EXPECT_EQ(i, c.hungOn);
                // Whatever the sign was before, the offset has to count forward after the turn.
                EXPECT_GT(dart->GetPointOffset(), 0);
                EXPECT_EQ(dart->FindEndPoint(*piece, *old[static_cast<size_t>(i)]),
                          old[static_cast<size_t>(c.reaches)]);
            }
        // Exactly one: the dart was neither lost nor left on both points.
        EXPECT_EQ(darts, 1);
    }
}
