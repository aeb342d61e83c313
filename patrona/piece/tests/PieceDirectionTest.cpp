/*
 * Checks turning a contour round, mirroring it, and comparing pieces up to a translation.
 * Mirroring flips the sense of a contour, so the point order then has to be turned back to
 * clockwise, and seams, corner codes, darts and notches must follow. The tests therefore record
 * ids, pointers or positions first and look the points up by them afterwards. Coordinates are read
 * with y upwards, so (0,0), (0,2), (3,2), (3,0) runs clockwise.
 */
#include <cmath>
#include <memory>
#include <vector>

#include "PieceTestEnv.h"
#include "patrona/notches/Dart.h"
#include "platform/profile.h"

namespace {

class PieceDirectionTest : public PieceModelFixture {
protected:
    // Links the old head behind the new dart before making the dart the head; the other way round
    // the existing chain would be lost. The offset counts contour points from this point to the
    // dart's other end and may be negative.
    static Cmatper* AddDart(CContourPoint& point, int offset)
    {
        CDartRecord r;
        r.x.SetAt(0, point.GetX() + 0.5);
        r.y.SetAt(0, point.GetY() + 0.5);
        r.pointOffset = offset;
        auto* dart = new Cmatper(r);
        if (CAttachedObject* head = point.GetFirstAttached())
            dart->InsertBefore(head);
        point.SetFirstAttached(dart);
        return dart;
    }
    // Ids stay with their points when the order turns, so two such lists show a reversal without
    // looking at coordinates.
    static std::vector<int> Ids(const Ccont& c)
    {
        std::vector<int> ids;
        for (int i = 0; i < c.GetPointCount(); ++i)
            ids.push_back(c.GetPointAt(i)->CPointPosition::GetId());
        return ids;
    }
};

// Summing x[i]*y[i+1] - x[i+1]*y[i] gives 0 - 6 - 6 + 0 = -12 here and +12 for the other order; a
// negative sum means clockwise.
const Points Clockwise = {{0, 0}, {0, 2}, {3, 2}, {3, 0}};
const Points CounterClockwise = {{0, 0}, {3, 0}, {3, 2}, {0, 2}};

}  // namespace

TEST_F(PieceDirectionTest, ClockwiseByTheShoelaceSum)
{
    // Two points, or points on one line, enclose no area. Their sum is 0, which counts as
    // clockwise, so the unforced call leaves them alone.
    struct Case {
        Points points;
        int clockwise;
    } cases[] = {
        {Clockwise, 1},
        {CounterClockwise, 0},
        {{{0, 0}, {5, 5}}, 1},
        {{{0, 0}, {1, 0}, {2, 0}}, 1},
    };
    for (const Case& c : cases) {
        auto piece = MakePiece(c.points);
        EXPECT_EQ(piece->IsClockwise(), c.clockwise) << c.points.size();
        // The return value tells whether the contour was turned, hence the complement of the first
        // answer.
        EXPECT_EQ(piece->EnsureClockwise(0), 1 - c.clockwise);
        EXPECT_EQ(piece->IsClockwise(), 1);
    }
    // Two points count as clockwise and turn round only when forced.
    auto two = MakePiece({{0, 0}, {5, 5}});
    const std::vector<int> before = Ids(*two);
    EXPECT_EQ(two->EnsureClockwise(1), 1);
    EXPECT_EQ(Ids(*two), (std::vector<int>{before[1], before[0]}));
}

TEST_F(PieceDirectionTest, ReversalShiftsSeamValuesAndReadsCornerTypesTheOtherWay)
{
    auto piece = MakePiece(Clockwise);
    struct Seam {
        double width, second;
        int option, hasSecond, corner;
    } seams[] = {{1.0, 0.0, 0, 0, 104}, {1.5, 2.5, 1, 1, 106}, {2.0, 0.0, 0, 0, 3}, {0.5, 0.0, 0, 0, 0}};
    for (int i = 0; i < 4; ++i) {
        CContourPoint* p = piece->GetPointAt(i);
        p->SetSeamWidth(seams[i].width);
        p->SetSecondSeamWidth(seams[i].second);
        p->SetSeamFlag(seams[i].option);
        p->SetHasSecondSeamWidth(seams[i].hasSecond);
        p->SetCornerType(seams[i].corner);
    }
    const std::vector<int> ids = Ids(*piece);
    ASSERT_EQ(piece->EnsureClockwise(1), 1);
    EXPECT_EQ(Ids(*piece), (std::vector<int>{ids[3], ids[2], ids[1], ids[0]}));
    // Old point k held the seam of segment k -> k + 1, which now starts at old point
    // k + 1; a taken seam with option and second width swaps its two widths.
    const struct Expect {
        // New point 0 is old point 3 and takes old point 2's seam, 2.0. New point 1 is old point 2
        // and takes old point 1's pair 1.5/2.5, swapped. New point 3 is old point 0 and takes 0.5
        // from old point 3, across the closing segment.
        double width, second;
        // Unlike seams, corner codes stay on their own point and are only translated: 104 becomes
        // 105, 106 becomes 107, and 3 stays as it is.
        int corner;
    } expected[] = {
        {2.0, 0.0, 100},  // corner 0 with a seam now
        {2.5, 1.5, 3},
        {1.0, 0.0, 107},
        {0.5, 0.0, 105},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(piece->GetPointAt(i)->GetSeamWidth(), expected[i].width);
        EXPECT_DOUBLE_EQ(piece->GetPointAt(i)->GetSecondSeamWidth(), expected[i].second);
        EXPECT_EQ(piece->GetPointAt(i)->GetCornerType(), expected[i].corner);
    }
}

TEST_F(PieceDirectionTest, ForcedReversalTwiceRestoresOrderSeamsCornersSpansAndNotches)
{
    Sizes(3, 1);
    auto piece = MakePiece({{0, 0}, {0, 2}, {2, 3}, {3, 2}, {3, 0}});
    const double widths[] = {0.5, 1.0, 1.5, 2.0, 2.5};
    // These codes survive a double turn: 104 and 105 change into each other, so do 106 and 107,
    // and 3 stays. A 0 would already have become 100 on the first turn.
    const int corners[] = {104, 105, 106, 107, 3};
    for (int i = 0; i < 5; ++i) {
        piece->GetPointAt(i)->SetSeamWidth(widths[i]);
        piece->GetPointAt(i)->SetCornerType(corners[i]);
        // Size 2 shifts by 0.1 per index, so segment lengths differ between sizes and a notch
        // distance has to be converted size by size.
        piece->GetPointAt(i)->SetXYAtSize(2, piece->GetPointAt(i)->GetX() + 0.1 * i,
                                          piece->GetPointAt(i)->GetY());
    }
    AddDart(*piece->GetPointAt(1), 2);
    Cnotch* notch = AddNotch(*piece->GetPointAt(3), {0.5, 0.5, 0.5});
    const std::vector<int> ids = Ids(*piece);

    // The dart (a copy of it) moves to its other end and reaches back to where it began,
    // hanging on its start point with a positive offset.
    const auto dartOn = [&](int index) {
        return dynamic_cast<Cmatper*>(piece->GetPointAt(index)->GetFirstAttached());
    };
    piece->EnsureClockwise(1);
    CContourPoint* anchor = nullptr;
    for (int i = 0; i < 5; ++i)
        if (dartOn(i))
            anchor = piece->GetPointAt(i);
    ASSERT_NE(anchor, nullptr);
    // The dart ran from old point 1 to old point 3. In the turned order these sit at indices 3 and
    // 1, so +2 from old point 3 reaches the former start.
    EXPECT_EQ(anchor->CPointPosition::GetId(), ids[3]);
    Cmatper* turned = dynamic_cast<Cmatper*>(anchor->GetFirstAttached());
    EXPECT_EQ(turned->GetPointOffset(), 2);
    EXPECT_EQ(turned->FindEndPoint(*piece, *anchor)->CPointPosition::GetId(), ids[1]);

    piece->EnsureClockwise(1);
    EXPECT_EQ(Ids(*piece), ids);
    for (int i = 0; i < 5; ++i) {
        EXPECT_DOUBLE_EQ(piece->GetPointAt(i)->GetSeamWidth(), widths[i]) << i;
        EXPECT_EQ(piece->GetPointAt(i)->GetCornerType(), corners[i]) << i;
        EXPECT_EQ(dartOn(i) != nullptr, i == 1) << i;
    }
    ASSERT_NE(dartOn(1), nullptr);
    EXPECT_EQ(dartOn(1)->GetPointOffset(), 2);
    ASSERT_EQ(piece->GetPointAt(3)->GetNotches().GetSize(), 1);
    // The notch object itself is carried along, so its pointer still holds, whereas the dart has
    // to be looked up again.
    EXPECT_EQ(piece->GetPointAt(3)->GetNotches()[0], notch);
    for (int s = 0; s < 3; ++s)
        EXPECT_NEAR(notch->FirstSetShape.PointDistance.GetAt(s), 0.5, 1e-12) << s;
}

TEST_F(PieceDirectionTest, NotchAtANonGradePointGoesToTheGradePointBeforeItInTheNewOrder)
{
    // With the setting at N the notch is hung on another point; at Y it keeps its point, distance
    // and direction code.
    for (bool angleDirection : {false, true}) {
        SCOPED_TRACE(angleDirection);
        platform::WriteProfileString(platform::kVelmoraIni, "Import", "NotchAngleDirection",
                                     angleDirection ? "Y" : "N");
        auto piece = MakePiece({{0, 0}, {2, 0}, {4, 0}, {4, 3}, {0, 3}});  // counter-clockwise
        CContourPoint* nonGrade = piece->GetPointAt(1);
        nonGrade->SetGradePoint(0);
        CContourPoint* before = piece->GetPointAt(2);  // the grade point before it once reversed
        // Distance 0 puts the notch at (2,0). The turned order comes from (4,0), so the same spot
        // is 2.0 along from there.
        Cnotch* notch = AddNotch(*nonGrade, {0.0});
        notch->FirstSetShape.SetAt(0, 2);
        ASSERT_EQ(piece->EnsureClockwise(0), 1);
        if (angleDirection) {
            ASSERT_EQ(nonGrade->GetNotches().GetSize(), 1);
            EXPECT_EQ(notch->FirstSetShape.PointDistance.GetAt(0), 0.0);
            EXPECT_EQ(notch->FirstSetShape.GetAt(0), 2);
            continue;
        }
        ASSERT_EQ(before->GetNotches().GetSize(), 1);
        EXPECT_EQ(before->GetNotches()[0], notch);
        EXPECT_NEAR(notch->FirstSetShape.PointDistance.GetAt(0), 2.0, 1e-12);
        EXPECT_EQ(notch->FirstSetShape.GetAt(0), 3);  // direction code read the other way
    }
}

TEST_F(PieceDirectionTest, SpansTurnForwardAndWrap)
{
    auto piece = MakePiece({{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 4}, {1, 3}, {1, 2}, {1, 1}, {1, 0}});
    Cmatper* back = AddDart(*piece->GetPointAt(5), -2);
    Cmatper* keep = AddDart(*piece->GetPointAt(5), 1);
    EXPECT_EQ(piece->MakeSpansForward(), 10);
    // Only the backward dart moves: -2 from point 5 becomes +2 from point 3. The forward one
    // stays, now alone in its chain.
    EXPECT_EQ(piece->GetPointAt(5)->GetFirstAttached(), back == keep ? nullptr : keep);
    EXPECT_EQ(keep->GetNextAttached(), nullptr);
    auto* moved = dynamic_cast<Cmatper*>(piece->GetPointAt(3)->GetFirstAttached());
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->GetPointOffset(), 2);
    EXPECT_EQ(moved->FindEndPoint(*piece, *piece->GetPointAt(3)), piece->GetPointAt(5));

    struct Case {
        // The span is reduced to its remainder by the ten points with the sign kept, as with the %
        // operator: 12 gives 2 and -13 gives -3. Negative spans are not turned forward here.
        int span, wrapped;
    } cases[] = {{12, 2}, {-13, -3}, {10, 0}, {4, 4}, {-4, -4}};
    for (const Case& c : cases) {
        keep->SetSpan(c.span);
        piece->WrapSpans();
        EXPECT_EQ(keep->GetSpan(), c.wrapped) << c.span;
    }
}

TEST_F(PieceDirectionTest, MirrorKeepsTheBoxTheFirstPointAndTogglesNameMarks)
{
    Sizes(2, 0);
    for (bool keepNames : {false, true}) {
        SCOPED_TRACE(keepNames);
        auto piece = MakePiece({{1, 1}, {1, 3}, {5, 4}, {5, 1}});
        CContourPoint* first = piece->GetFirstPoint();
        first->SetName("A");
        piece->GetPointAt(2)->SetName("C/fX");
        // At size 1 the point lies outside the box of size 0, x from 1 to 5. Its mirrored x of 6 -
        // 6 = 0 shows that the axis comes from size 0 for both sizes.
        piece->GetPointAt(2)->SetXYAtSize(1, 6, 4.5);
        piece->Mirror(0, keepNames);
        double x0, y0, x1, y1;
        piece->GetExtents(0, x0, y0, x1, y1, 0, 0, 0, 0);
        EXPECT_NEAR(x0, 1, 1e-12);
        EXPECT_NEAR(y0, 1, 1e-12);
        EXPECT_NEAR(x1, 5, 1e-12);
        // Unlike a plain forced reversal, mirroring keeps the start point, so in a contour of four
        // the point at index 2 also stays the same one.
        EXPECT_EQ(piece->GetFirstPoint(), first);
        EXPECT_EQ(piece->IsClockwise(), 1);
        EXPECT_EQ(first->GetName(), keepNames ? "A" : "A/fX");
        // The order runs A, D, C, B; mirrored in x about the box: x' = 6 - x.
        CContourPoint* c = piece->GetPointAt(2);
        EXPECT_EQ(c->GetName(), keepNames ? "C/fX" : "C");
        double x = 0, y = 0;
        c->GetXYAtSize(0, &x, &y);
        EXPECT_NEAR(x, 1, 1e-12);
        c->GetXYAtSize(1, &x, &y);
        EXPECT_NEAR(x, 0, 1e-12);
        EXPECT_NEAR(y, 4.5, 1e-12);
    }
}

TEST_F(PieceDirectionTest, MirrorAcrossALinePerSizeKeepsGradingAndNotchesOnTheirPoints)
{
    Sizes(3, 1);
    auto piece = MakePiece({{0, 0}, {0, 2}, {3, 2}, {3, 0}});
    for (int i = 0; i < 4; ++i) {
        CContourPoint* p = piece->GetPointAt(i);
        // The shift depends on both index and size, so a point mixed up with another or read at
        // the wrong size would show. Point 3, for example, has x 1.5, 3 and 3.75 in the three
        // sizes.
        p->SetXYAtSize(0, p->GetX() - 0.5 * i, p->GetY());
        p->SetXYAtSize(2, p->GetX() + 0.25 * i, p->GetY() + 0.1);
    }
    Cnotch* notch = AddNotch(*piece->GetPointAt(0), {1.0, 1.0, 1.0});
    // Taken before mirroring, because afterwards the same index can mean another point.
    std::vector<CContourPoint*> old;
    std::vector<std::vector<std::pair<double, double>>> before;
    for (int i = 0; i < 4; ++i) {
        old.push_back(piece->GetPointAt(i));
        before.emplace_back();
        for (int s = 0; s < 3; ++s) {
            double x, y;
            old[i]->GetXYAtSize(s, &x, &y);
            before[i].push_back({x, y});
        }
    }
    // A different vertical mirror line in every size: x = 10 + s.
    CGradedValueArray x1, y1, x2, y2;
    for (int s = 0; s < 3; ++s) {
        x1.SetAt(s, 10 + s);
        y1.SetAt(s, 0);
        x2.SetAt(s, 10 + s);
        y2.SetAt(s, 5);
    }
    piece->MirrorAcrossLinePerSize(x1, y1, x2, y2);
    EXPECT_EQ(piece->IsClockwise(), 1);
    for (int i = 0; i < 4; ++i)
        for (int s = 0; s < 3; ++s) {
            double x, y;
            old[i]->GetXYAtSize(s, &x, &y);
            // Point 3 at size 0 goes from 1.5 to 2 * 10 - 1.5 = 18.5.
            EXPECT_NEAR(x, 2 * (10 + s) - before[i][s].first, 1e-9) << i << " " << s;
            EXPECT_NEAR(y, before[i][s].second, 1e-9) << i << " " << s;
        }
    // The notch 1 along the first segment now hangs on that segment's other end,
    // counted back from it.
    ASSERT_EQ(old[1]->GetNotches().GetSize(), 1);
    EXPECT_EQ(old[1]->GetNotches()[0], notch);
    for (int s = 0; s < 3; ++s) {
        // Mirroring keeps lengths within a size, so the mirrored ends still give the segment's
        // length. At the base size that is 2 - 1 = 1; at size 0, where point 1 is shifted by -0.5,
        // it is about 2.0616 - 1 = 1.0616.
        double ax, ay, bx, by;
        old[0]->GetXYAtSize(s, &ax, &ay);
        old[1]->GetXYAtSize(s, &bx, &by);
        EXPECT_NEAR(notch->FirstSetShape.PointDistance.GetAt(s), std::hypot(bx - ax, by - ay) - 1.0, 1e-9)
            << s;
    }
}

TEST_F(PieceDirectionTest, SameAsUpToATranslation)
{
    auto piece = MakePiece({{0, 0}, {0, 2}, {3, 2}, {3, 0}});
    piece->SetName("Front");
    piece->SetCode("F1");
    struct Case {
        const char* what;
        void (*change)(Celement&);
        int same;
    } cases[] = {
        {"translated", [](Celement&) {}, 1},
        {"name in another case", [](Celement& c) { c.SetName("FRONT"); }, 1},
        {"other code", [](Celement& c) { c.SetCode("F2"); }, 0},
        {"other quantity", [](Celement& c) { c.SetQuantity(2); }, 0},
        {"a point moved", [](Celement& c) { c.GetPointAt(2)->SetX(c.GetPointAt(2)->GetX() + 0.5); }, 0},
        {"a point fewer", [](Celement& c) { c.RemovePoint(c.GetPointAt(1), 0, 0, 0, 0); }, 0},
    };
    for (const Case& c : cases) {
        Celement copy(*piece, 1, nullptr, 0);
        // Displaced before the change, so even the unchanged case has to look past an offset.
        copy.Move(7, -3, 1);
        c.change(copy);
        EXPECT_EQ(copy.IsSameAs(piece.get(), 0, 0, 0), c.same) << c.what;
    }
    Celement copy(*piece, 1, nullptr, 0);
    copy.Move(7, -3, 1);
    // With the flag set, the offset must be exactly the one given, so (0, 0) fails. A null piece
    // compares as different.
    EXPECT_EQ(copy.IsSameAs(piece.get(), 1, 7, -3), 1);
    EXPECT_EQ(copy.IsSameAs(piece.get(), 1, 0, 0), 0);
    EXPECT_EQ(copy.IsSameAs(nullptr, 0, 0, 0), 0);
}
