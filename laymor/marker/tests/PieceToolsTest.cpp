// Mirrored and hole pieces, joining pieces, and the cutting order of internals and holes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "laymor/marker/Internals.h"
#include "laymor/marker/InternalsSequence.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/MirroredPieces.h"
#include "laymor/marker/PieceJoining.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/testing/MarkerTest.h"
#include "platform/types.h"

using namespace laymor;
using laymortest::AddInternal;
using laymortest::AddStyle;
using laymortest::MakePiece;
using laymortest::Rect;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Fixture for the piece commands: a question they raise is caught in `questions` and gets the
// reply held in `answer`, so no test waits for a user.
class PieceToolsTest : public laymortest::EditingMarkerTest, protected laymortest::QuestionSink {
protected:
    void SetUp() override
    {
        EditingMarkerTest::SetUp();
        ListenForQuestions();
        // No is the reply until a test sets another. For a flip of a styled piece, No mirrors that
        // piece alone, Yes mirrors it in every size, and Cancel adds nothing.
        answer = platform::IDNO;
    }
    // Puts the piece in the table and returns the record itself, so a test can go on to select it
    // or give it internals. The quantity of 2 makes a joined pair show up as 4.
    PieceRecord* Add(std::vector<InterfacePoint> outline, int style, int size, int number)
    {
        PieceRecord* p = MakePiece(outline);
        p->styleIndex = style;
        p->sizeIndex = size;
        p->pieceNumber = number;
        p->quantity = 2;
        AppendPiece(p);
        return p;
    }
    // Unlike Add, this leaves the record out of the piece table, because it is meant to hang on an
    // internal object as its contour.
    PieceRecord* Contour(std::vector<InterfacePoint> outline)
    {
        PieceRecord* c = MakePiece(outline);
        return c;
    }
};

// The five sides have different lengths (10, 2, about 8.06, 3 and 6), so no mirror or turn maps
// the outline onto itself and a wrong flip or angle shows up in the points.
const std::vector<InterfacePoint> kAsymmetric = {{0, 0}, {10, 0}, {10, 2}, {3, 6}, {0, 6}};

// Every point of `before` is a point of the item's placed outline now.
void ExpectSameOutline(int item, const std::vector<InterfacePoint>& before, double tolerance)
{
    // Points are matched by position and not by index, since a joined item draws another record
    // whose outline may start elsewhere or run the other way round.
    const std::vector<InterfacePoint> now = laymortest::PlacedOutlinePoints(item);
    for (const InterfacePoint& p : before) {
        bool found = false;
        for (const InterfacePoint& q : now)
            found = found || (std::fabs(q.x - p.x) < tolerance && std::fabs(q.y - p.y) < tolerance);
        EXPECT_TRUE(found) << p.x << " " << p.y;
    }
}

// The table starts with piece number 0 in three sizes and piece number 1 in one size. Number 2 is
// therefore the next free one for the first mirrored piece, and 3 for the set made by the second
// flip.
TEST_F(PieceToolsTest, FlipAddsOneMirroredPieceOrOneForEverySize)
{
    const int style = AddStyle("Shirt", 3, 1);
    for (int size = 0; size < 3; ++size)
        Add(kAsymmetric, style, size, 0);
    Add(Rect(0, 0, 4, 4), style, 0, 1);
    // The flip acts on the selected record, here size 1 of piece number 0, which is why the copy
    // at index 4 has size index 1.
    PieceAt(1)->selected = 1;
    FlipPieceInBar(0);
    ASSERT_EQ(Marker().Pieces.count, 5);
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_EQ(PieceAt(4)->pieceNumber, 2);
    EXPECT_EQ(PieceAt(4)->sizeIndex, 1);
    // Mirrored horizontally within its own box: x becomes min x + max x - x.
    for (int k = 0; k < 5; ++k) {
        EXPECT_NEAR(PieceAt(4)->points[static_cast<std::size_t>(k)].x,
                    10 - kAsymmetric[static_cast<std::size_t>(k)].x, 1e-12);
        EXPECT_NEAR(PieceAt(4)->points[static_cast<std::size_t>(k)].y,
                    kAsymmetric[static_cast<std::size_t>(k)].y, 1e-12);
    }
    EXPECT_EQ(PieceAt(4)->placedCount, 0);
    answer = platform::IDYES;
    // Argument 1 mirrors the heights where 0 mirrored the widths. The fourth point (3, 6) goes to
    // y = 0 + 6 - 6 = 0.
    FlipPieceInBar(1);
    ASSERT_EQ(Marker().Pieces.count, 8);
    for (int k = 5; k < 8; ++k) {
        EXPECT_EQ(PieceAt(k)->pieceNumber, 3);
        EXPECT_EQ(PieceAt(k)->sizeIndex, k - 5);
        EXPECT_NEAR(PieceAt(k)->points[3].y, 0.0, 1e-12) << "mirrored about its middle height";
    }
    answer = platform::IDCANCEL;
    FlipPieceInBar(1);
    EXPECT_EQ(Marker().Pieces.count, 8);
}

TEST_F(PieceToolsTest, APieceWithoutAStyleIsNotAsked)
{
    // Style and size -1 mean that the piece belongs to no style. There are no other sizes to
    // offer, so the single copy is made without a question.
    Add(kAsymmetric, -1, -1, 0)->selected = 1;
    FlipPieceInBar(0);
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(Marker().Pieces.count, 2);
}

TEST_F(PieceToolsTest, AMirroredCopyIsRefusedAtAFullTable)
{
    const int style = AddStyle("Shirt", 1, 1);
    Add(kAsymmetric, style, 0, 0);
    // The loop ends on the table's count and not on k, which only supplies distinct piece numbers.
    // It stops one short of kMaxPieces, and the refusal below shows that a mirrored copy does not
    // take that last place.
    for (int k = 1; Marker().Pieces.count < kMaxPieces - 1; ++k)
        Add(Rect(0, 0, 1, 1), style, 0, k);
    EXPECT_EQ(AddMirroredPiece(0, 0, 5000), 0);
    EXPECT_EQ(Marker().Pieces.count, kMaxPieces - 1);
}

// The result is a locked rectangle with the piece as its hole, and the closed cut contours of the
// piece become holes of that hole. ButtonSetting is added to the width and to the height: 10 + 2 =
// 12 and 4 + 2 = 6.
TEST_F(PieceToolsTest, MakeHoleGivesARectangleRoundThePiece)
{
    Marker().ButtonSetting = 2.0;
    const int style = AddStyle("Shirt", 1, 1);
    PieceRecord* piece = Add(Rect(0, 0, 10, 4), style, 0, 0);
    AddInternal(piece, InternalContour, 1, 1, 0, 0).contour = Contour(Rect(1, 1, 3, 3));
    AddInternal(piece, InternalContour, 5, 1, 0, 0).contour = Contour(Rect(5, 1, 7, 3));
    AddInternal(piece, InternalContour, 8, 1, 0, 0).contour = Contour(Rect(8, 1, 9, 3));
    // The mode is set on the internal just added, the 1 by 2 contour. Being drawn and not cut, it
    // must not turn into a hole; if it did, the area below would be 40 - 10 = 30 and not 32.
    piece->internals->back().modeCode = MakeInternalModeCode(0, 0, OpDraw, 0, 0);  // drawn only
    MakeHolePiece(0);
    ASSERT_EQ(Marker().Pieces.count, 2);
    const PieceRecord* hole = PieceAt(1);
    double minX, minY, maxX, maxY;
    GetPieceBounds(hole, &minX, &minY, &maxX, &maxY);
    EXPECT_NEAR(maxX - minX, 12, 1e-12);
    EXPECT_NEAR(maxY - minY, 6, 1e-12);
    EXPECT_EQ(hole->locked, 1);
    EXPECT_EQ(hole->quantity, 1);
    EXPECT_STREQ(hole->name, "...");
    EXPECT_EQ(hole->pieceNumber, 1);
    ASSERT_EQ(hole->holeCount, 1);
    const PieceRecord* inner = (*hole->holes)[0];
    EXPECT_EQ(inner->pointCount, 4);
    // The two cut contours measure 2 by 2 each, so 40 - 4 - 4 = 32 remains. The absolute value is
    // taken because the sign of an area can depend on the direction of the outline.
    EXPECT_NEAR(std::fabs(inner->area), 40 - 8, 1e-9) << "less its own two holes";
    EXPECT_EQ(inner->holeCount, 2) << "the two closed cut contours";
    EXPECT_EQ(inner->holeSlot, -1);
    EXPECT_EQ(inner->internals, nullptr);
    EXPECT_EQ((*inner->holes)[1]->holeSlot, 2);
}

TEST_F(PieceToolsTest, JoiningAMirrorImageTogglesTheFlipAndKeepsTheItemsInPlace)
{
    const int style = AddStyle("Shirt", 1, 1);
    PieceRecord* left = Add(kAsymmetric, style, 0, 0);
    std::vector<InterfacePoint> mirror;
    // Mirrors x within the 10 wide box and leaves y alone: (3, 6) becomes (7, 6).
    for (const InterfacePoint& p : kAsymmetric)
        mirror.push_back({10 - p.x, p.y});
    PieceRecord* right = Add(mirror, style, 0, 1);
    // An unrelated item goes down first, so the joined item is not the only one on the marker.
    const int a = laymortest::PlacePiece(MakePiece(Rect(0, 0, 1, 1)), 150, 100);
    (void)a;
    PlacedItem item;
    item.piece = right;
    item.transform.dx = 40;
    item.transform.dy = 30;
    const int r = AppendPlacedItem(item);
    UpdateItemBounds(r, 0);
    // Taken before the join, because the join exchanges the item's piece. From then on the
    // transform alone has to make up for the difference between the two outlines.
    const std::vector<InterfacePoint> before = laymortest::PlacedOutlinePoints(r);
    left->selected = right->selected = 1;
    EXPECT_EQ(JoinSelectedPieces(), 1);
    EXPECT_EQ(ItemAt(r)->piece, left);
    EXPECT_EQ(ItemAt(r)->transform.flipped, 1);
    EXPECT_EQ(left->quantity, 4);
    // The joined piece must permit flipped placements, either by its flip allowance or by one of
    // the flag bits in 0xC, or its own item would break the placement rules.
    EXPECT_EQ(left->flipAllowance != 0 || (left->flags & 0xC) != 0, true);
    // The same shape in the same place.
    ExpectSameOutline(r, before, 1e-9);
}

TEST_F(PieceToolsTest, JoiningAHalfTurnedCopyKeepsTheItemsShape)
{
    // The direction codes tell a half turn from a mirror image (a quarter turn of a piece
    // whose centre lies in a quadrant reads as a mirror image: they are not told apart).
    const int style = AddStyle("Shirt", 1, 1);
    PieceRecord* a = Add(kAsymmetric, style, 0, 0);
    // A half turn sends (x, y) to (-x, -y), so (10, 2) becomes (-10, -2) and the copy lies on the
    // other side of the origin. The joined item has to make up for that shift as well as for the
    // angle.
    for (double turn : {kPi}) {
        std::vector<InterfacePoint> turned;
        for (const InterfacePoint& p : kAsymmetric)
            turned.push_back(
                {p.x * std::cos(turn) - p.y * std::sin(turn), p.x * std::sin(turn) + p.y * std::cos(turn)});
        PieceRecord* b = Add(turned, style, 0, 1);
        PlacedItem item;
        item.piece = b;
        item.transform.dx = 60;
        item.transform.dy = 60;
        const int r = AppendPlacedItem(item);
        UpdateItemBounds(r, 0);
        const std::vector<InterfacePoint> before = laymortest::PlacedOutlinePoints(r);
        a->selected = b->selected = 1;
        ASSERT_EQ(JoinSelectedPieces(), 1) << turn;
        ASSERT_EQ(ItemAt(r)->piece, a);
        ExpectSameOutline(r, before, 1e-6);
        RemovePlacedItem(r, 0);
    }
}

// Joining needs two selected pieces: with none or one it returns 0. Once it succeeds, the first
// piece carries both quantities (2 + 2 = 4), the second leaves the table, and the item keeps its
// transform because the outlines already agree.
TEST_F(PieceToolsTest, JoiningIdenticalPiecesAddsQuantities)
{
    const int style = AddStyle("Shirt", 1, 1);
    PieceRecord* a = Add(kAsymmetric, style, 0, 0);
    PieceRecord* b = Add(kAsymmetric, style, 0, 1);
    PlacedItem item;
    item.piece = b;
    item.transform.angle = 0.5;
    const int r = AppendPlacedItem(item);
    UpdateItemBounds(r, 0);
    EXPECT_EQ(JoinSelectedPieces(), 0) << "nothing selected";
    a->selected = 1;
    EXPECT_EQ(JoinSelectedPieces(), 0) << "no second piece";
    b->selected = 1;
    EXPECT_EQ(JoinSelectedPieces(), 1);
    EXPECT_EQ(a->quantity, 4);
    EXPECT_NEAR(ItemAt(r)->transform.angle, 0.5, 1e-12);
    EXPECT_EQ(ItemAt(r)->transform.flipped, 0);
    EXPECT_EQ(Marker().Pieces.count, 1);
}

// Codes 1 to 4 are the quadrants counted counterclockwise from the upper right, and -1 to -4 are
// the half axes +x, +y, -x and -y. A point very close to the centre gets 0, which means no
// direction can be told.
TEST_F(PieceToolsTest, QuadrantCodesAndTheirCombination)
{
    struct Case {
        double px, py;
        int code;
    } points[] = {{1, 1, 1},  {-1, 1, 2},  {-1, -1, 3}, {1, -1, 4},     {1, 0, -1},
                  {0, 1, -2}, {-1, 0, -3}, {0, -1, -4}, {0.01, 0.01, 0}};
    for (const Case& c : points)
        EXPECT_EQ(ClassifyPointAroundCentre(0, 0, c.px, c.py), c.code) << c.px << " " << c.py;
    // The result maps the second code onto the first. For (1, 2) a flip reverses y and takes
    // quadrant 2 to 3, then the half turn takes 3 to 1. For (-1, -2) a turn by -90 degrees brings
    // +y onto +x.
    struct Pair {
        int a, b, mirrored;
        double angle;
    } pairs[] = {{1, 2, 1, kPi},   {1, 4, 1, 0},          {1, 3, 0, kPi},      {1, 1, 0, 0},
                 {-1, -3, 0, kPi}, {-1, -2, 0, -kPi / 2}, {-2, -1, 0, kPi / 2}};
    for (const Pair& p : pairs) {
        // Neither starting value occurs among the expected results, so an output that the call
        // leaves unwritten fails the checks.
        int m = -1;
        double angle = -9;
        CombineQuadrants(p.a, p.b, &m, &angle, 0);
        EXPECT_EQ(m, p.mirrored) << p.a << " " << p.b;
        EXPECT_NEAR(angle, p.angle, 1e-12) << p.a << " " << p.b;
    }
    // A piece centred in its box is compared by its holes.
    PieceRecord* centred = MakePiece(Rect(0, 0, 10, 10));
    // The square's own centre of area coincides with its box centre (5, 5), which gives code 0.
    // The hole is centred at (7, 7), up and to the right, which gives code 1.
    AddInternal(centred, InternalContour, 0, 0, 0, 0).contour = MakePiece(Rect(6, 6, 8, 8));
    EXPECT_EQ(GetPieceQuadrant(centred), 0);
    EXPECT_EQ(GetHolesQuadrant(centred), 1);
    FreePieceRecord(centred, 1);
}

// Drawing comes first, then drilling, then cutting, and within a phase the object nearest to the
// head follows. The list is filled in a different order, so leaving it as it stands would fail.
TEST_F(PieceToolsTest, InternalsGoByPhaseClassThenDistance)
{
    PieceRecord* piece = MakePiece(Rect(0, 0, 50, 50));
    AddInternal(piece, InternalLine, 40, 40, 45, 45).modeCode = MakeInternalModeCode(0, 0, OpCut, 0, 0);
    AddInternal(piece, InternalButton, 30, 30, 0, 0).modeCode = MakeInternalModeCode(0, 0, OpDrill, 0, 0);
    AddInternal(piece, InternalButton, 12, 12, 0, 0).modeCode = MakeInternalModeCode(0, 0, OpDrill, 0, 0);
    // Its far end (1, 1) is nearer to the origin than its start, so it is drawn backwards and
    // leaves the head at (20, 20). From there the drill at 12 is about 11.3 away and the one at 30
    // about 14.1.
    AddInternal(piece, InternalLine, 20, 20, 1, 1).modeCode = MakeInternalModeCode(0, 0, OpDraw, 0, 0);
    SequenceInternalsForCutting(piece);
    const InternalBlock& list = *piece->internals;
    EXPECT_EQ(list[0].kind, InternalLine) << "the draw line first";
    EXPECT_EQ(GetOperationMode(list[0].modeCode), OpDraw);
    EXPECT_NEAR(list[0].x, 1, 1e-12) << "turned round: its far end was nearer to the head";
    EXPECT_NEAR(list[1].x, 12, 1e-12) << "the nearer drill";
    EXPECT_NEAR(list[2].x, 30, 1e-12);
    EXPECT_EQ(list[3].kind, InternalLine);
    FreePieceRecord(piece, 1);
}

TEST_F(PieceToolsTest, AnArcIsReversedByAnglesAndRadius)
{
    PieceRecord* piece = MakePiece(Rect(0, 0, 50, 50));
    // It is a cut like the arc, so the kind of operation does not separate the two. It is added
    // first but lies about 56.6 from the origin, against 5 for the near end of the arc.
    AddInternal(piece, InternalButton, 40, 40, 0, 0).modeCode = MakeInternalModeCode(0, 0, OpCut, 0, 0);
    // For an arc the second pair of values holds the start and end angles, not a point, and the
    // last value is the radius.
    InternalObject& arc = AddInternal(piece, InternalArc, 10, 0, 0, kPi, 5);
    arc.modeCode = MakeInternalModeCode(0, 0, OpCut, 0, 0);
    // The arc's end (at angle pi: (5, 0)) is nearer to the head at (0, 0) than its start (15, 0).
    SequenceInternalsForCutting(piece);
    const InternalObject& first = (*piece->internals)[0];
    EXPECT_EQ(first.kind, InternalArc);
    // A negative radius measures from the opposite side of the centre, so the new start at angle 0
    // is x = 10 - 5 = 5, the old end. The sign of the end angle is left open by the check below.
    EXPECT_NEAR(first.size, -5, 1e-12);
    EXPECT_NEAR(first.x2, 0.0, 1e-12);
    EXPECT_NEAR(std::fabs(first.y2), kPi, 1e-12);
    FreePieceRecord(piece, 1);
}

TEST_F(PieceToolsTest, ASingleContourStaysButGetsItsDirection)
{
    PieceRecord* piece = MakePiece(Rect(0, 0, 50, 50));
    PieceRecord* contour = MakePiece(Rect(10, 10, 20, 20));
    AddInternal(piece, InternalContour, 10, 10, 0, 0).contour = contour;
    SequenceInternalsForCutting(piece);
    // With a single internal there is nothing to reorder, yet the cut direction is still chosen:
    // -1 when the contour runs the same way round as the piece, 0 when it runs the other way.
    EXPECT_EQ(contour->cutChain.start, contour->clockwise == piece->clockwise ? -1 : 0);
    FreePieceRecord(piece, 1);
}

TEST_F(PieceToolsTest, HolesGoByToolThenDistance)
{
    PieceRecord* piece = MakePiece(Rect(0, 0, 50, 50));
    piece->holes = new HoleBlock;
    // The tool outranks the distance, so the hole at 40 with tool 1 comes first although it is the
    // farthest from the origin. From there 20 is nearer than 5, which reverses the order a start
    // at the origin would give.
    for (auto [x, tool] : std::vector<std::pair<double, int>>{{5, 2}, {40, 1}, {20, 2}}) {
        PieceRecord* h = MakePiece(Rect(x, 5, x + 3, 8));
        h->toolLayer = tool;
        piece->holes->push_back(h);
    }
    // The record keeps its count beside the block, and push_back does not update it.
    piece->holeCount = 3;
    SequenceHolesForCutting(piece);
    EXPECT_EQ((*piece->holes)[0]->toolLayer, 1);
    EXPECT_NEAR((*piece->holes)[1]->points[0].x, 20, 1e-12) << "nearer to the head, now at the first hole";
    EXPECT_NEAR((*piece->holes)[2]->points[0].x, 5, 1e-12);
    FreePieceRecord(piece, 1);
}

// The distance is measured to the drawn curve and not to the area inside it, so the centre of a
// circle with radius 5 is 5 away.
TEST_F(PieceToolsTest, DistancesToInternalsForPicking)
{
    InternalObject circle;
    circle.kind = InternalCircle;
    circle.x = 0, circle.y = 0, circle.size = 5;
    EXPECT_NEAR(DistanceToInternal(circle, nullptr, 6, 0), 1, 1e-12);
    EXPECT_NEAR(DistanceToInternal(circle, nullptr, 0, 0), 5, 1e-12);
    InternalObject arc;
    arc.kind = InternalArc;
    // A quarter circle from (5, 0) to (0, 5). The point (5, -3) lies outside its sweep, so the
    // distance goes to the end (5, 0) and is 3; measured to the full circle it would be about
    // 0.83.
    arc.x = 0, arc.y = 0, arc.x2 = 0, arc.y2 = kPi / 2, arc.size = 5;
    EXPECT_NEAR(DistanceToInternal(arc, nullptr, 0, 6), 1, 1e-12) << "within the sweep";
    EXPECT_NEAR(DistanceToInternal(arc, nullptr, 5, -3), 3, 1e-12) << "beyond the sweep: the nearer end";
    InternalObject text;
    text.kind = InternalText;
    // Text gets a very large distance in place of a measured one, so anything close to the pointer
    // is picked ahead of it.
    EXPECT_EQ(DistanceToInternal(text, nullptr, 0, 0), 1000000.0);
    InternalObject line;
    line.kind = InternalLine;
    line.x2 = 10;
    EXPECT_NEAR(DistanceToInternal(line, nullptr, 5, 2), 2, 1e-12);
}

}  // namespace
