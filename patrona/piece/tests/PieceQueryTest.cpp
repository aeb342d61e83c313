/*
 * Checks the questions a piece can answer about its outline: which point, segment, notch or axis
 * lies near a position, where a walk or a line ends up, and what lengths, counts and area come
 * out. Small shapes with simple coordinates keep the expected values easy to work out by hand. The
 * tests ask the piece directly, or search over the pieces listed in the design's array. Design
 * data, model hooks and pick results are shared state, set up before the query that depends on
 * them.
 */
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "PieceTestEnv.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/notches/Dart.h"
#include "patrona/piece/Axis.h"
#include "patrona/piece/DeviceMapping.h"
#include "patrona/testing/StubSpecial.h"

namespace {

// Adds small ready-made shapes to the model fixture. A segment has the index of the point it
// starts at, so on the rectangle segment 0 is the left side, 1 the top, 2 the right side and 3 the
// bottom, which closes the contour back to point 0.
class PieceQueryTest : public PieceModelFixture {
protected:
    static std::unique_ptr<Celement> MakePiece(const Points& points)
    {
        auto piece = PieceModelFixture::MakePiece(points);
        // A search can turn a position down by the stored bounds alone, so they have to match the
        // new points before a test asks anything.
        piece->RecalcBounds(0);
        return piece;
    }
    // Clockwise rectangle 4 by 2: (0,0) (0,2) (4,2) (4,0).
    static std::unique_ptr<Celement> Rectangle() { return MakePiece({{0, 0}, {0, 2}, {4, 2}, {4, 0}}); }
    // A piece with a dart from point 2 (1, 2) to point 4 (3, 2), its tip at (1.5, 1).
    static std::unique_ptr<Celement> PieceWithDart()
    {
        auto piece = MakePiece({{0, 0}, {0, 2}, {1, 2}, {2, 2}, {3, 2}, {3, 0}});
        CDartRecord r;
        r.x.SetAt(0, 1.5);
        r.y.SetAt(0, 1.0);
        // The end is stored as a count of points from the owner: 2 + 2 = 4. Taking out a point
        // between the two changes what this count has to be.
        r.pointOffset = 2;
        piece->GetPointAt(2)->SetFirstAttached(new Cmatper(r));
        return piece;
    }
};

}  // namespace

TEST_F(PieceQueryTest, PointSearchRadiusSizesAndModes)
{
    Sizes(3, 1);
    auto piece = Rectangle();
    CContourPoint* corner = piece->GetPointAt(2);  // (4, 2)
    corner->SetXYAtSize(0, 4, 2);                  // size 0 where the base is
    corner->SetXYAtSize(2, 5, 3);
    struct Case {
        const char* what;
        double x, y;
        int mode;
        double radius;
        bool found;
        int size;
    } cases[] = {
        {"exactly at the radius", 4.5, 2, 1, 0.5, false, 0}, {"inside the radius", 4.4, 2, 1, 0.5, true, 1},
        {"tie with the base size", 4, 2, 1, 0.5, true, 1},   {"only size 2", 5, 3, 1, 0.5, true, 2},
        {"base size only", 5, 3, 2, 0.5, false, 0},
    };
    // The radius is exclusive: at 4.5 the distance is 0.5 and fails, at 4.4 it is 0.4 and passes.
    // At (4, 2) sizes 0 and 1 both lie at distance 0 and the base wins. Mode 2 looks at the base
    // alone, whose corner is about 1.41 away from (5, 3).
    for (const Case& c : cases) {
        int size = -7;
        double distance = 0;
        Cpoint_type at;
        CContourPoint* p =
            piece->FindPointNear(c.x, c.y, size, &at, distance, c.mode, c.radius, 1, 0, nullptr, 0);
        EXPECT_EQ(p != nullptr, c.found) << c.what;
        if (!c.found) {
            EXPECT_EQ(distance, 1e10) << c.what;
            continue;
        }
        EXPECT_EQ(p, corner) << c.what;
        EXPECT_EQ(size, c.size) << c.what;
    }
    // Mode 0 never searches a disabled size.
    Design().SizeTable[2].enabled = 0;
    int size = 0;
    double distance = 0;
    // Mode 1 found the corner here at size 2; with that size disabled the nearest position left,
    // (4, 2), is too far.
    EXPECT_EQ(piece->FindPointNear(5, 3, size, nullptr, distance, 0, 0.5, 1, 0, nullptr, 0), nullptr);
    // The bounds test rejects positions beyond the piece's bounds and the radius before
    // visiting points.
    piece->SetWorldBounds(0, 0, 1, 1);
    // The argument after the radius turns the bounds test off. The made-up bounds end at (1, 1),
    // far from (4, 2) for a radius of 0.5: 0 gives nothing, while 1 reaches the corner that is
    // there.
    EXPECT_EQ(piece->FindPointNear(4, 2, size, nullptr, distance, 2, 0.5, 0, 0, nullptr, 0), nullptr);
    EXPECT_EQ(piece->FindPointNear(4, 2, size, nullptr, distance, 2, 0.5, 1, 0, nullptr, 0), corner);
}

TEST_F(PieceQueryTest, WalkingADistanceAlongTheContour)
{
    auto piece = Rectangle();
    struct Case {
        int start;
        double distance;
        int point;
        double remainder, x, y;
    } cases[] = {
        {0, 0, 0, 0, 0, 0},   // no distance: the start
        {0, 2, 1, 0, 0, 2},   // exactly the next segment: its end, nothing left
        {0, 3, 1, 1, 1, 2},   // one into the second segment
        {0, 11, 3, 3, 1, 0},  // round the corner onto the closing segment
        {0, -1, 3, 3, 1, 0},  // backward: the start of the segment holding it
        {2, -5, 0, 1, 0, 1},
    };
    // The sides measure 2, 4, 2 and 4. From point 0 a walk of 11 uses up 2 + 4 + 2 = 8 and has 3
    // left on the bottom edge, ending at (1, 0). Backward, the remainder is still counted from the
    // start of the segment: 5 back from (4, 2) takes the 4 of the top and 1 of the left side,
    // which is (0, 1), 1 past point 0.
    for (const Case& c : cases) {
        double remainder = -1;
        Cpoint_type at;
        CContourPoint* p =
            piece->PointAtDistanceFrom(piece->GetPointAt(c.start), 0, c.distance, remainder, at);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetIndex(), c.point) << c.start << " " << c.distance;
        EXPECT_NEAR(remainder, c.remainder, 1e-9) << c.start << " " << c.distance;
        EXPECT_NEAR(at.x, c.x, 1e-9) << c.start << " " << c.distance;
        EXPECT_NEAR(at.y, c.y, 1e-9) << c.start << " " << c.distance;
    }
    // Several rounds are walked on a contour with length; one without length answers
    // the start.
    double remainder = 0;
    Cpoint_type at;
    // Twice round is 24 of the 27; the last 3 cover the left side and 1 unit of the top.
    EXPECT_EQ(piece->PointAtDistanceFrom(piece->GetPointAt(0), 0, 27, remainder, at), piece->GetPointAt(1));
    EXPECT_NEAR(remainder, 1, 1e-9);
    auto dot = MakePiece({{1, 1}, {1, 1}, {1, 1}});
    // With all points in one place no round uses up any distance, so the walk cannot rely on the
    // distance running out.
    EXPECT_EQ(dot->PointAtDistanceFrom(dot->GetPointAt(1), 0, 5, remainder, at), dot->GetPointAt(1));
    EXPECT_EQ(remainder, 0);
}

TEST_F(PieceQueryTest, LineIntersectionsOnTheContour)
{
    auto piece = Rectangle();
    double x = 0, y = 0;
    // A vertical line through x = 1 meets segment 1 (the top) and segment 3 (the bottom).
    CContourPoint* hit =
        piece->FindLineIntersection(1, -5, 1, 5, x, y, 0, nullptr, nullptr, 0, 0, nullptr, nullptr, 0);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->GetIndex(), 1);
    EXPECT_NEAR(y, 2, 1e-9);
    // The 1 passes over one hit. Hits are counted in contour order, top before bottom, although
    // the line comes from y = -5 and crosses the bottom first.
    hit = piece->FindLineIntersection(1, -5, 1, 5, x, y, 0, nullptr, nullptr, 0, 1, nullptr, nullptr, 0);
    EXPECT_EQ(hit->GetIndex(), 3);
    EXPECT_NEAR(y, 0, 1e-9);

    // Ray from A = (1, 1) through B = (1, 1.5): the top edge lies beyond B, the start is
    // never taken.
    hit = piece->FindLineIntersection(1, 1, 1, 1.5, x, y, 0, nullptr, nullptr, 1, 0, nullptr, nullptr, 0);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->GetIndex(), 1);
    EXPECT_NEAR(y, 2, 1e-9);
    hit = piece->FindLineIntersection(1, 0, 1, -1, x, y, 0, nullptr, nullptr, 1, 0, nullptr, nullptr, 0);
    EXPECT_EQ(hit, nullptr);

    // Nearest a reference point.
    const double rx = 1, ry = -0.5;
    hit = piece->FindLineIntersection(1, -5, 1, 5, x, y, 0, nullptr, nullptr, 0, 0, &rx, &ry, -1);
    // The bottom hit at (1, 0) is 0.5 from the reference and the top hit at (1, 2) is 2.5, so
    // distance decides over contour order.
    EXPECT_EQ(hit->GetIndex(), 3);
    // On a stretch: from point 2 to point 0 only the bottom edge (segment 3) is there.
    hit = piece->FindLineIntersection(1, -5, 1, 5, x, y, 0, piece->GetPointAt(2), piece->GetPointAt(0), 0, 0,
                                      nullptr, nullptr, 0);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->GetIndex(), 3);
}

TEST_F(PieceQueryTest, CountsLengthsAndArea)
{
    auto piece = Rectangle();
    piece->GetPointAt(1)->SetGradePoint(0);
    struct Case {
        int from, to, gradeOnly, count;
    } cases[] = {{0, 2, 0, 3}, {2, 0, 0, 3}, {0, 0, 0, 1}, {0, 2, 1, 2}, {3, 1, 1, 2}};
    // Both ends count, and the way follows the contour past its last point: 2 to 0 takes in 2, 3
    // and 0. With gradeOnly set, point 1 drops out, so 3 to 1 leaves 3 and 0.
    for (const Case& c : cases)
        EXPECT_EQ(piece->CountPointsBetween(piece->GetPointAt(c.from), piece->GetPointAt(c.to), c.gradeOnly),
                  c.count)
            << c.from << " " << c.to << " " << c.gradeOnly;
    EXPECT_NEAR(piece->LengthBetweenPoints(0, piece->GetPointAt(0), piece->GetPointAt(2), 0), 6, 1e-9);
    // The same point at both ends means once round, 2 + 4 + 2 + 4, and not a length of 0.
    EXPECT_NEAR(piece->LengthBetweenPoints(0, piece->GetPointAt(1), piece->GetPointAt(1), 0), 12, 1e-9);
    EXPECT_NEAR(piece->LengthBetweenPoints(0, piece->GetPointAt(1), piece->GetPointAt(1), 1), 12, 1e-9);
    EXPECT_NEAR(piece->GetArea(0), 8, 1e-9);
}

TEST_F(PieceQueryTest, NearestContourPointSkipsCoincidentPoints)
{
    auto piece = MakePiece({{0, 0}, {0, 2}, {2, 2}, {4, 2}, {4, 2}, {4, 0}});
    double distance = 0;
    CContourPoint* p = piece->NearestContourPoint(3, 2.1, distance, nullptr, 0);
    ASSERT_NE(p, nullptr);
    // The answer is the point the nearest segment starts at, not the nearest corner: points 2 and
    // 3 are equally far from (3, 2.1).
    EXPECT_EQ(p->GetIndex(), 2);
    EXPECT_NEAR(distance, 0.1, 1e-9);
    // The nearest segment starts at point 3, which coincides with point 4.
    p = piece->NearestContourPoint(4.1, 1, distance, nullptr, 0);
    EXPECT_EQ(p->GetIndex(), 4);

    // Over the board: 11 pixels away (the board maps 1 pixel to 1 unit) finds nothing.
    Design().PieceArray->AddPiece(piece.get());
    piece->SetOnBoard(1, 1);
    Celement* found = nullptr;
    EXPECT_NE(NearestContourPointAnyPiece(2, 5, &found, 0, 0, nullptr, 0), nullptr);
    EXPECT_EQ(found, piece.get());
    EXPECT_EQ(NearestContourPointAnyPiece(2, 13, &found, 0, 0, nullptr, 0), nullptr);
    EXPECT_EQ(found, nullptr);
    // The array is given a plain pointer, so the entry goes before the unique_ptr deletes the
    // piece.
    Design().PieceArray->RemoveAt(0);
}

TEST_F(PieceQueryTest, RuleNamesOnceEachPerSizeSet)
{
    auto piece = Rectangle();
    piece->GetPointAt(0)->SetRuleLink("Hip", 0, 1, 1, "");
    piece->GetPointAt(1)->SetRuleLink("Waist", 0, 1, 1, "");
    piece->GetPointAt(2)->SetRuleLink("Hip", 0, 1, 1, "");
    piece->GetPointAt(3)->SetRuleLink("hip", 0, 1, 1, "");
    std::vector<std::string> names{"Waist"};
    piece->CollectRuleNames(names, 1);
    // Waist was in the list beforehand and Hip sits on two points, yet each stands once. Case
    // counts, so hip is a name of its own.
    EXPECT_EQ(names, (std::vector<std::string>{"Waist", "Hip", "hip"}));
    std::vector<std::string> second;
    piece->CollectRuleNames(second, 0);
    EXPECT_TRUE(second.empty());
}

TEST_F(PieceQueryTest, PicksOfPointsNotchesAndAxes)
{
    ModelHooks().PickMarginPixels = [] { return 1; };  // one board pixel is one cm here
    auto piece = Rectangle();
    Cnotch* notch = AddNotch(*piece->GetPointAt(0), {1.0});
    // The reference points are set by hand, the base at (0, 1) on the left side and the inner end
    // at (0.5, 1). From (0.4, 1.1) they are about 0.41 and 0.14 away.
    notch->FirstSetShape.BaseX[0] = 0;
    notch->FirstSetShape.BaseY[0] = 1;
    notch->FirstSetShape.EndX[0] = 0.5;
    notch->FirstSetShape.EndY[0] = 1;
    auto* axis = new Caxe(2, 1, nullptr, -1, "");  // from (0, 2) across to (4, 0)
    piece->GetPointAt(1)->SetFirstAttached(axis);

    int size = -1;
    Cpoint_type at;
    CContourPoint* owner = nullptr;
    EXPECT_EQ(piece->FindNotchNear(0.4, 1.1, &at, &owner, size, 0), notch);
    EXPECT_EQ(owner, piece->GetPointAt(0));
    EXPECT_EQ(at.x, 0.5);  // the nearer reference point: the inner end
    EXPECT_EQ(piece->FindNotchNear(20, 20, &at, &owner, size, 0), nullptr);
    notch->Selected = 1;
    EXPECT_EQ(piece->FindNotchNear(0.4, 1.1, &at, &owner, size, 4), nullptr);
    notch->Selected = 0;

    struct Case {
        const char* what;
        double x, y;
        int flags;
        int result;
        bool point, notch;
    } cases[] = {
        {"a point", 4, 2, 0x80, 1, true, false},
        {"a notch", 0.4, 1.1, 0x40, 1, false, true},
        {"the axis", 2, 1, 0x10, 1, false, false},
        {"nothing", 2, 1, 0x80 | 0x40, 0, false, false},
    };
    // The flags name the kinds that may be picked: 0x80 points, 0x40 notches, 0x10 axes. The last
    // case asks at the axis's own position without 0x10 and gets 0.
    for (const Case& c : cases) {
        PickResults().PickedPoint = piece->GetPointAt(3);  // an old result goes
        const int r = piece->PickAt(c.x, c.y, &at, c.flags, size, 0);
        EXPECT_EQ(r, c.result) << c.what;
        EXPECT_EQ(PickResults().PickedPoint != nullptr, c.point || c.notch) << c.what;
        EXPECT_EQ(PickResults().PickedNotch != nullptr, c.notch) << c.what;
    }
    // The last pick found nothing and left PickedPoint null, yet this field names the corner (4,
    // 2) from the first case.
    EXPECT_EQ(PickResults().PickedPosition, piece->GetPointAt(2));
}

namespace {
class Dimension : public StubSpecial {
public:
    using StubSpecial::StubSpecial;
    Cspecial_list* Clone(int) const override { return new Dimension(nullptr, GetCode(), GetSpecialKind()); }
};
}  // namespace

TEST_F(PieceQueryTest, FixedDimensionsGetTheValuesInChainOrder)
{
    auto piece = Rectangle();
    auto* first = new Dimension(nullptr, 1, SpecialKindFixedDim);
    auto* text = new Dimension(nullptr, 2, SpecialKindText);
    auto* second = new Dimension(nullptr, 3, SpecialKindFixedDim);
    text->InsertAfter(first);
    second->InsertAfter(text);
    piece->SetFirstSpecial(first);
    std::vector<int> updated;
    ModelHooks().UpdateFixedDimension = [&](Cspecial_list& d, double a, double b) {
        EXPECT_EQ(a, 1.5);
        EXPECT_EQ(b, -2);
        updated.push_back(d.GetCode());
    };
    piece->UpdateFixedDimensions(1.5, -2);
    // Code 2 is missing: the walk passes the text element and goes on to the one behind it.
    EXPECT_EQ(updated, (std::vector<int>{1, 3}));
}

// A point inside a dart's span leaves the contour: the dart spans one point less.
TEST_F(PieceQueryTest, RemovingAPointInsideADartShortensIt)
{
    auto piece = PieceWithDart();
    auto* dart = static_cast<Cmatper*>(piece->GetPointAt(2)->GetFirstAttached());
    // The qualified name calls the contour's own version. The old point 4 moves to index 3, so an
    // offset left at 2 would end the dart one corner too far, at (3, 0).
    piece->Ccont::RemovePoint(piece->GetPointAt(3), 0, 0, 0);
    ASSERT_EQ(piece->GetPointAt(2)->GetFirstAttached(), dart);
    EXPECT_EQ(dart->GetPointOffset(), 1);
}

TEST_F(PieceQueryTest, TheDartEndingAtAPoint)
{
    auto piece = PieceWithDart();
    struct Case {
        int point;
        int found;
    } cases[] = {{4, 1}, {3, 0}, {2, 0}, {1, 0}};
    for (const Case& c : cases) {
        Cpoint_type at;
        EXPECT_EQ(piece->GetDartPointEndingAt(piece->GetPointAt(c.point), at), c.found) << c.point;
        if (c.found) {
            EXPECT_EQ(at.x, 1.5);
            EXPECT_EQ(at.y, 1.0);
        }
    }
    // The board search also takes pixels.
    Design().PieceArray->AddPiece(piece.get());
    piece->SetOnBoard(1, 1);
    const CDeviceMapping& view = BoardMapping();
    int size = -1;
    Celement* found = nullptr;
    EXPECT_EQ(FindPointNearAnyPieceDevice(view.WorldToDeviceX(3), view.WorldToDeviceY(0), size, &found, 0, 0,
                                          nullptr, 0),
              piece->GetPointAt(5));
    EXPECT_EQ(found, piece.get());
    found = nullptr;
    EXPECT_NE(NearestContourPointAnyPieceDevice(view.WorldToDeviceX(1), view.WorldToDeviceY(1), &found, 0, 0,
                                                nullptr, 0),
              nullptr);
    EXPECT_EQ(found, piece.get());
    Design().PieceArray->RemoveAt(0);
}

TEST_F(PieceQueryTest, InternalContourPointsFollowTheContoursOwnSelection)
{
    Sizes(1, 0);
    auto piece = MakePiece({{0, 0}, {0, 4}, {10, 4}, {10, 0}});
    auto line = MakePiece({{3, 2}, {5, 2}, {7, 2}});
    CspContour* inner = NewInternalContourFrom(*line, 0);
    piece->SetFirstSpecial(inner);
    // mode 4 leaves selected objects out; mode 0 takes everything.
    const auto find = [&](double x, int mode) {
        int size = 0;
        double distance = 0;
        Ccont* contour = nullptr;
        CContourPoint* p = piece->FindPointNear(x, 2, size, nullptr, distance, mode, 0.5, 1, 1, &contour, 0);
        EXPECT_EQ(contour, p ? &inner->Contour() : nullptr);
        return p ? p->GetIndex() + 1 : 0;  // the contour's own point number
    };
    EXPECT_EQ(find(5.1, 0), 2);
    EXPECT_EQ(find(5.1, 4), 2);
    struct Case {
        int first, last;  // the selection: a point, a range (last > 0) or the whole (-2)
        int found[3];     // what mode 4 finds near points 1, 2 and 3
    } cases[] = {{2, 0, {1, 0, 3}}, {1, 2, {0, 0, 3}}, {-2, 0, {0, 0, 0}}};
    // Point numbers in a selection start at 1, as in the result of find. The probes at x = 3.1,
    // 5.1 and 7.1 are 0.1 from one point and at least 1.9 from the others, so with a radius of 0.5
    // a skipped point cannot be replaced by its neighbour.
    for (const Case& c : cases) {
        inner->SetSelection(c.first, false);
        if (c.last > 0)
            inner->SetSelection(c.last, true);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(find(3.1 + 2 * i, 4), c.found[i]) << c.first << " " << i;
            EXPECT_EQ(find(3.1 + 2 * i, 0), i + 1) << c.first << " " << i;
        }
    }
}
