/*
 * Cuts a pattern piece along a line and checks that everything on it ends up in the right part.
 * The fixture makes a graded rectangle with the two cut ends a and b; a test may add darts,
 * notches or internal objects, then passes the ends and an open path to CutAlongLine. The piece
 * keeps one part and the other comes back as a new piece owned by the caller, or null if there is
 * none. A cut changes the piece, so tests that loop build a fresh one each round.
 */
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "patrona/piece/EqualSegments.h"
#include "PieceTestEnv.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/NotchCarry.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/testing/StubSpecial.h"
#include "platform/profile.h"

namespace {

// An internal object anchored at one spot.
class AnchoredSpecial : public StubSpecial {
public:
    // The kind is not SpecialKindBaseLine, so these objects don't disturb the later count of base
    // lines.
    AnchoredSpecial(double x, double y) : StubSpecial(nullptr, 0, SpecialKindButton), x(x), y(y) {}
    Cspecial_list* Clone(int) const override { return new AnchoredSpecial(x, y); }
    Cpoint_type GetAnchor(Cpoint_type& out, int, int) const override
    {
        out = Cpoint_type(x, y);
        return out;
    }
    double x, y;
};

// The anchors of a piece's internal objects, in chain order.
std::vector<double> AnchorXs(const Celement& piece)
{
    std::vector<double> xs;
    // The chain may also hold objects of other classes, such as a base line; the cast yields null
    // for those and they are passed over.
    for (Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial())
        if (auto* anchored = dynamic_cast<AnchoredSpecial*>(s))
            xs.push_back(anchored->x);
    return xs;
}

class PieceCutTest : public PieceModelFixture {
protected:
    // A 10 by 4 rectangle with A in the middle of the top edge and B below it; size 0 and
    // 2 (base 1) are 10 % narrower and wider.
    void SetUp() override
    {
        PieceModelFixture::SetUp();
        MakeFront();
    }
    // Kept apart from SetUp so that a looping test can call it again. It replaces the piece, which
    // makes earlier values of a and b stale, so both are set anew at the end.
    void MakeFront()
    {
        Sizes(3, 1);
        // Points 0 to 5 run up the left side, along the top and back along the bottom, with A at
        // index 2 and B at index 5. Grading scales x only: A lies at 4.5, 5 and 5.5 in sizes 0, 1
        // and 2.
        const Points pts = {{0, 0}, {0, 4}, {5, 4}, {10, 4}, {10, 0}, {5, 0}};
        PieceBuilder front(pts);
        for (int i = 0; i < 6; ++i)
            front.At(i, 0, pts[i].first * 0.9, pts[i].second).At(i, 2, pts[i].first * 1.1, pts[i].second);
        piece = front.Loose();
        piece->SetName("Front");
        a = piece->GetPointAt(2);
        b = piece->GetPointAt(5);
    }
    std::unique_ptr<CContourPath> Line(std::vector<std::pair<double, double>> pts)
    {
        std::vector<double> xs, ys;
        for (auto [x, y] : pts) {
            xs.push_back(x);
            ys.push_back(y);
        }
        return CContourPath::FromWorld(xs, ys, 0);
    }
    std::unique_ptr<Celement> piece;
    CContourPoint* a = nullptr;
    CContourPoint* b = nullptr;
};

}  // namespace

TEST_F(PieceCutTest, NextNamesAndSteps)
{
    // The digits at the end are counted up, or 1 is added when there are none. Leading zeros are
    // not kept: 007 becomes 8, and 09 becomes 10 merely because the number grew. The long row of
    // nines exceeds a signed 64-bit integer, so the counting can't rest on one.
    struct Case {
        const char* name;
        const char* next;
    } cases[] = {{"Front", "Front1"}, {"Front1", "Front2"},
                 {"Back2", "Back3"},  {"Yoke09", "Yoke10"},
                 {"", "1"},           {"A007", "A8"},
                 {"Cut0", "Cut1"},    {"N99999999999999999999", "N100000000000000000000"}};
    for (const Case& c : cases)
        EXPECT_EQ(MakeNextName(c.name), c.next);
    // Counts the steps from the second argument to the first, going no further than the third.
    // From point 0 to point 4 that is 4; the walk 3, 4, 5 does not meet point 1 and gives -1.
    EXPECT_EQ(CountStepsTo(piece->GetPointAt(4), piece->GetFirstPoint(), piece->GetLastPoint(), *piece), 4);
    EXPECT_EQ(CountStepsTo(piece->GetPointAt(1), piece->GetPointAt(3), piece->GetPointAt(5), *piece), -1);
}

TEST_F(PieceCutTest, ARectangleCutInTwoWithGradedEnds)
{
    auto line = Line({{5, 4}, {5, 0}});
    // Before this the cut ends lie at x = 4.5 and 5.5 in the outer sizes. Grading them to the
    // given places puts both at 5 in every size, so the cut falls at the same spot throughout.
    piece->GradeCutEnds(a, b, Cpoint_type(5, 0), Cpoint_type(5, 4));
    for (int s = 0; s < 3; ++s) {
        EXPECT_NEAR(At(*a, s).x, 5, 1e-9) << s;
        EXPECT_NEAR(At(*b, s).x, 5, 1e-9) << s;
    }
    // The number passed is the count of segments in the line: 1 for two points, 2 for the
    // three-point line in the next test.
    std::unique_ptr<Celement> right(piece->CutAlongLine(a, b, 1, *line, nullptr));
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->GetName(), "Front1");
    // The piece keeps points 0 and 1, the new one gets 3 and 4, and each has its own copy of both
    // cut ends, which makes four points apiece. Both must keep running clockwise.
    ASSERT_EQ(piece->GetPointCount(), 4);
    ASSERT_EQ(right->GetPointCount(), 4);
    EXPECT_EQ(piece->IsClockwise(), 1);
    EXPECT_EQ(right->IsClockwise(), 1);
    for (int s = 0; s < 3; ++s) {
        SCOPED_TRACE(s);
        // Width factor of the size. The kept part spans 0 to 5 in all of them, so the grading
        // shows only in the new part, whose far edge lies at 9, 10 and 11.
        const double f = s == 0 ? 0.9 : (s == 2 ? 1.1 : 1.0);
        double x0 = 1e9, x1 = -1e9;
        for (int i = 0; i < 4; ++i) {
            x0 = std::min(x0, At(*piece->GetPointAt(i), s).x);
            x1 = std::max(x1, At(*piece->GetPointAt(i), s).x);
        }
        EXPECT_NEAR(x0, 0, 1e-9);
        EXPECT_NEAR(x1, 5, 1e-9);
        x0 = 1e9, x1 = -1e9;
        for (int i = 0; i < 4; ++i) {
            x0 = std::min(x0, At(*right->GetPointAt(i), s).x);
            x1 = std::max(x1, At(*right->GetPointAt(i), s).x);
        }
        EXPECT_NEAR(x0, 5, 1e-9);
        EXPECT_NEAR(x1, 10 * f, 1e-9);
    }
}

TEST_F(PieceCutTest, ACutLineWithInnerPointsBecomesBothNewEdges)
{
    auto line = Line({{5, 4}, {6, 2}, {5, 0}});
    std::unique_ptr<Celement> right(piece->CutAlongLine(a, b, 2, *line, nullptr));
    ASSERT_NE(right, nullptr);
    // The four points of a straight cut plus the one inside the line, which has to appear in both
    // parts.
    ASSERT_EQ(piece->GetPointCount(), 5);
    ASSERT_EQ(right->GetPointCount(), 5);
    // True only if a point lies exactly at the given place and is not a grade point. Exact
    // comparison works because the coordinates are expected to come over from the line unchanged.
    auto has = [](const Celement& e, double x, double y) {
        for (int i = 0; i < e.GetPointCount(); ++i)
            if (e.GetPointAt(i)->GetX() == x && e.GetPointAt(i)->GetY() == y)
                return !e.GetPointAt(i)->IsGradePoint();
        return false;
    };
    EXPECT_TRUE(has(*piece, 6, 2));
    EXPECT_TRUE(has(*right, 6, 2));
}

TEST_F(PieceCutTest, CutsThatCannotBeMade)
{
    auto line = Line({{5, 4}, {5, 0}});
    // Refused: both ends are the same point. The next call is refused because the line has no
    // segments.
    EXPECT_EQ(piece->CutAlongLine(a, a, 1, *line, nullptr), nullptr);
    EXPECT_EQ(piece->CutAlongLine(a, b, 0, *line, nullptr), nullptr);
    // Moves A's neighbour to within 0.1 of it, so the two cut ends are almost one. The six points
    // counted at the end show that none of the refusals altered the contour.
    CContourPoint* near = piece->GetPointAt(3);
    near->SetX(5.1);
    EXPECT_EQ(piece->CutAlongLine(a, near, 1, *line, nullptr), nullptr);
    EXPECT_EQ(piece->GetPointCount(), 6);
}

TEST_F(PieceCutTest, DartsAndAxesCrossingTheCutGo)
{
    // A dart from point 0 to point 1 lies in the part the piece keeps; one from point 3
    // to point 4 in the new piece's part; one from point 1 over A to point 3 crosses.
    auto dart = [](CContourPoint& p, int offset) {
        CDartRecord r;
        r.x.SetAt(0, p.GetX());
        r.y.SetAt(0, p.GetY());
        r.pointOffset = offset;
        // The dart is linked in front of an existing chain first and then made the point's first
        // object; the point's pointer does not follow the insertion by itself.
        auto* d = new Cmatper(r);
        if (CAttachedObject* head = p.GetFirstAttached())
            d->InsertBefore(head);
        p.SetFirstAttached(d);
        return d;
    };
    // The darts are given coordinates for size 0 only, so the design is reduced to that one size.
    Sizes(1, 0);
    auto plain = std::make_unique<Celement>();
    for (auto [x, y] :
         std::vector<std::pair<double, double>>{{0, 0}, {0, 4}, {5, 4}, {10, 4}, {10, 0}, {5, 0}})
        plain->AppendNewPoint(x, y);
    Cmatper* kept = dart(*plain->GetPointAt(0), 1);
    dart(*plain->GetPointAt(3), 1);
    dart(*plain->GetPointAt(1), 2);
    auto line = Line({{5, 4}, {5, 0}});
    std::unique_ptr<Celement> right(
        plain->CutAlongLine(plain->GetPointAt(2), plain->GetPointAt(5), 1, *line, nullptr));
    ASSERT_NE(right, nullptr);
    // Three darts went in and two must be left, one on each part; the one from point 1 to point 3
    // spans the cut end at point 2 and is deleted.
    int inPiece = 0, inRight = 0;
    for (int i = 0; i < plain->GetPointCount(); ++i)
        for (CAttachedObject* o = plain->GetPointAt(i)->GetFirstAttached(); o; o = o->GetNextAttached())
            ++inPiece;
    for (int i = 0; i < right->GetPointCount(); ++i)
        for (CAttachedObject* o = right->GetPointAt(i)->GetFirstAttached(); o; o = o->GetNextAttached())
            ++inRight;
    EXPECT_EQ(inPiece, 1);
    EXPECT_EQ(inRight, 1);
    // Compares addresses: the dart on the kept side has to be the original object moved along with
    // its point, not a clone.
    bool keptThere = false;
    for (int i = 0; i < plain->GetPointCount(); ++i)
        keptThere = keptThere || plain->GetPointAt(i)->GetFirstAttached() == kept;
    EXPECT_TRUE(keptThere);
}

TEST_F(PieceCutTest, EqualSegmentKindFromTheSetting)
{
    // The first letter decides, in either case: y gives kind 1, l gives kind 2, and anything else
    // tried here gives none. The row without a value has to come first, because a setting written
    // by one row stays in place for the next.
    struct Case {
        const char* value;
        int kind;
    } cases[] = {{nullptr, 0}, {"yes", 1}, {"Y", 1}, {"L", 2}, {"lo", 2}, {"NO", 0}};
    for (const Case& c : cases) {
        MakeFront();
        if (c.value)
            platform::WriteProfileString(platform::kVelmoraIni, "Patrona", "EquSegmentCut", c.value);
        // Cleared before the cut so that a set found afterwards can only come from it.
        ClearEqualSegments();
        auto line = Line({{5, 4}, {5, 0}});
        std::unique_ptr<Celement> right(piece->CutAlongLine(a, b, 1, *line, nullptr));
        ASSERT_NE(right, nullptr);
        // The two cut edges become a set of that kind.
        const CEqualSegmentSet* set = EqualSegmentSets();
        EXPECT_EQ(set ? set->Kind : 0, c.kind) << (c.value ? c.value : "absent");
        if (set) {
            EXPECT_EQ(set->Name, "Cut");
        }
        // Done while both parts still exist: the new one goes at the end of this round, and
        // MakeFront replaces the other in the next.
        ClearEqualSegments();
    }
}

TEST_F(PieceCutTest, APartWithTwoPointsIsDroppedFromTheDesign)
{
    Sizes(1, 0);
    // CreateRectanglePiece enters the piece in the design's array, as the count below shows, so
    // the pointer is plain here and is not deleted by the test.
    Celement* inDesign = CreateRectanglePiece(10, 4, 0);
    ASSERT_EQ(Design().PieceArray->GetSize(), 1);
    auto line = Line({{0, 0}, {0, 4}});
    // Neighbouring cut ends: the new part would be the edge alone.
    EXPECT_EQ(inDesign->CutAlongLine(inDesign->GetPointAt(0), inDesign->GetPointAt(1), 1, *line, nullptr),
              nullptr);
    // The two-point part must leave no trace: null is returned, the array holds just the first
    // piece, and that one keeps its four points.
    EXPECT_EQ(Design().PieceArray->GetSize(), 1);
    EXPECT_EQ(Design().PieceArray->GetAt(0), inDesign);
    EXPECT_EQ(inDesign->GetPointCount(), 4);
}

TEST_F(PieceCutTest, CurveEndsGetSupportAndTangentPoints)
{
    Sizes(1, 0);
    // A long gentle curve along the top; A is one of its curve points.
    auto curved = MakePiece({{0, 0}, {0, 10}, {10, 11}, {20, 10}, {20, 0}});
    for (int i : {1, 2, 3})
        curved->GetPointAt(i)->SetCurve(1);
    CContourPoint* a = curved->GetPointAt(2);
    CContourPoint* b = curved->GetPointAt(4);
    // A lies between two curve segments and gets two points on each side, 5 + 4 = 9. B is a corner
    // already and gets none. A itself turns into a corner, moving from index 2 to 4.
    ASSERT_EQ(curved->AddCurveSupportPoints(a, b), 1);
    EXPECT_EQ(a->IsCurve(), 0);
    ASSERT_EQ(curved->GetPointCount(), 9);
    const double t = Design().Tolerance;
    // Before A: the support point (curve) then the tangent point (corner); after A the
    // tangent point then the support point.
    const int ia = a->GetIndex();
    CContourPoint* before = curved->GetPointAt(ia - 1);
    CContourPoint* after = curved->GetPointAt(ia + 1);
    EXPECT_EQ(before->IsCurve(), 0);
    EXPECT_EQ(after->IsCurve(), 0);
    // The tangent points sit 20 tolerances from the cut end, which keeps them distinct from it.
    EXPECT_NEAR(std::hypot(before->GetX() - a->GetX(), before->GetY() - a->GetY()), 20 * t, 1e-9);
    EXPECT_NEAR(std::hypot(after->GetX() - a->GetX(), after->GetY() - a->GetY()), 20 * t, 1e-9);
    EXPECT_EQ(curved->GetPointAt(ia - 2)->IsCurve(), 1);
    EXPECT_EQ(curved->GetPointAt(ia + 2)->IsCurve(), 1);
    EXPECT_EQ(curved->GetPointAt(ia - 2)->IsGradePoint(), 0);
    // Corner ends: nothing to do.
    auto plain = MakePiece({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    // Returns 0 when neither end is a curve point.
    EXPECT_EQ(plain->AddCurveSupportPoints(plain->GetPointAt(1), plain->GetPointAt(3)), 0);
}

TEST_F(PieceCutTest, NeighbouringCurveEndsShareTheirLongSegment)
{
    Sizes(1, 0);
    // The second cut end right after the first, and right before it.
    const struct {
        int a, b;
    } cases[] = {{1, 2}, {2, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " to " + std::to_string(c.b));
        auto curved = MakePiece({{0, 0}, {0, 10}, {10, 11}, {20, 10}, {20, 0}});
        for (int i : {1, 2, 3})
            curved->GetPointAt(i)->SetCurve(1);
        CContourPoint* a = curved->GetPointAt(c.a);
        CContourPoint* b = curved->GetPointAt(c.b);
        // Puts the ends in contour order, so the same checks hold whichever of them is passed
        // first.
        CContourPoint* first = c.a < c.b ? a : b;
        CContourPoint* second = c.a < c.b ? b : a;
        ASSERT_EQ(curved->AddCurveSupportPoints(a, b), 1);
        // The shared segment once: the first end's tangent point, the support point, the
        // second end's tangent point; the two outer segments two points each.
        EXPECT_EQ(curved->GetPointCount(), 12);
        // Three points between the ends make an index difference of 4.
        ASSERT_EQ(second->GetIndex() - first->GetIndex(), 4);
        const double t = Design().Tolerance;
        CContourPoint* afterFirst = curved->GetPointAt(first->GetIndex() + 1);
        CContourPoint* beforeSecond = curved->GetPointAt(second->GetIndex() - 1);
        EXPECT_NEAR(std::hypot(afterFirst->GetX() - first->GetX(), afterFirst->GetY() - first->GetY()),
                    20 * t, 1e-9);
        EXPECT_NEAR(std::hypot(beforeSecond->GetX() - second->GetX(), beforeSecond->GetY() - second->GetY()),
                    20 * t, 1e-9);
        EXPECT_EQ(curved->GetPointAt(first->GetIndex() + 2)->IsCurve(), 1);
        // No two points at one place.
        for (int i = 0; i < curved->GetPointCount(); ++i) {
            const CContourPoint* p = curved->GetPointAt(i);
            // The modulo pairs the last point with the first, so the closing edge is checked too.
            const CContourPoint* q = curved->GetPointAt((i + 1) % curved->GetPointCount());
            EXPECT_GT(std::hypot(p->GetX() - q->GetX(), p->GetY() - q->GetY()), t) << i;
        }
    }
}

TEST_F(PieceCutTest, InternalObjectsGoToThePartTheyLieIn)
{
    auto* left = new AnchoredSpecial(2, 2);
    auto* right = new AnchoredSpecial(8, 2);
    // The objects are chained first and the head is then given to the piece. They lie at x = 2 and
    // x = 8, one on each side of the cut at x = 5.
    right->InsertAfter(left);
    piece->SetFirstSpecial(left);
    const double label[4] = {1.0, 5.0, 2.0, 0.0};
    piece->SetExtraValues(label);
    auto line = Line({{5, 4}, {5, 0}});
    std::unique_ptr<Celement> other(piece->CutAlongLine(a, b, 1, *line, nullptr));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(AnchorXs(*piece), std::vector<double>{2});
    EXPECT_EQ(AnchorXs(*other), std::vector<double>{8});
    // Each part has its own base line and no stored label placement left from the whole.
    for (const Celement* part : {piece.get(), other.get()}) {
        int baseLines = 0;
        // Adds 1 for each base line. Exactly one per part is wanted, so a missing one and a
        // doubled one both fail.
        for (Cspecial_list* s = part->GetFirstSpecial(); s; s = s->GetNextSpecial())
            baseLines += s->GetSpecialKind() == SpecialKindBaseLine;
        EXPECT_EQ(baseLines, 1);
        EXPECT_EQ(part->GetExtraValues()[0], 0.0);
    }
}

namespace {

// A notch with its base point at (x, y) in every size, off any point.
Cnotch* LooseNotch(double x, double y)
{
    auto* notch = new Cnotch();
    // Fills all three sizes of the fixture, so the notch has a place in each of them; the end lies
    // 0.5 below the base point.
    for (int s = 0; s < 3; ++s) {
        notch->FirstSetShape.SetAt(s, 2);
        notch->FirstSetShape.BaseX.SetAt(s, x);
        notch->FirstSetShape.BaseY.SetAt(s, y);
        notch->FirstSetShape.EndX.SetAt(s, x);
        notch->FirstSetShape.EndY.SetAt(s, y - 0.5);
    }
    return notch;
}

int NotchesOn(const Celement& piece)
{
    int n = 0;
    for (int i = 0; i < piece.GetPointCount(); ++i)
        n += piece.GetPointAt(i)->GetNotches().GetSize();
    return n;
}

}  // namespace

TEST_F(PieceCutTest, TheToolsNotchesGoToThePartTheyLieOn)
{
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused);
        MakeFront();
        // Point 1 lies on the part the piece keeps, 3 and 4 on the part that is cut off, hence the
        // expected 1 and 2 below. CopyNotchToPoint makes its own copy, so the loose notch may die
        // at the end of each round.
        for (int i : {1, 3, 4}) {
            std::unique_ptr<Cnotch> notch(
                LooseNotch(piece->GetPointAt(i)->GetX(), piece->GetPointAt(i)->GetY()));
            CopyNotchToPoint(piece->GetPointAt(i), notch.get(), false);
        }
        CNotchArray list;
        // Moves all three notches off the piece into the list, which is then handed to the cut for
        // distribution.
        DetachAllNotches(piece.get(), &list, false);
        ASSERT_EQ(list.GetSize(), 3);
        auto line = Line({{5, 4}, {5, 0}});
        // Passing 0 segments makes the cut refuse. The list must come back empty either way,
        // because after a refusal the notches return to the piece, which then holds all 3 again.
        std::unique_ptr<Celement> right(piece->CutAlongLine(a, b, refused ? 0 : 1, *line, &list));
        EXPECT_EQ(list.GetSize(), 0);
        if (refused) {
            EXPECT_EQ(right, nullptr);
            EXPECT_EQ(NotchesOn(*piece), 3);
            // There is no second part after a refusal, so the checks that read it have to be
            // skipped.
            continue;
        }
        ASSERT_NE(right, nullptr);
        EXPECT_EQ(NotchesOn(*piece), 1);
        EXPECT_EQ(NotchesOn(*right), 2);
    }
}
