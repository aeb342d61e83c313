/*
 * Drives the notch picking functions against a square piece held in the design, with notches put
 * at hand-chosen places. A pick goes from a world or device position to a notch and the point it
 * hangs on. Selecting then leaves its mark in several places that have to agree: the notch's own
 * flag, the shared pick state and, for an internal contour, the contour's selected notch and
 * selection code. The tests read these back after each pick, toggle, deselect or delete. The last
 * test moves selected notches along their segment by changing their stored distance.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "patrona/internals/InternalContour.h"
#include "patrona/internals/SpecialTransfer.h"
#include "patrona/internals/tests/InternalsTestEnv.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchPicking.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/testing/PieceBuilder.h"

namespace {

// A square piece 2..18 on the board of 10 pixels per cm, current, in three sizes.
class NotchPicking : public ThreeSizeTest {
protected:
    void SetUp() override
    {
        ThreeSizeTest::SetUp();
        // Corner 0 is (2, 2), corner 1 (2, 18) and corner 2 (18, 18); the notches below hang on
        // the corner where their side begins.
        piece = PieceBuilder().Box(2, 2, 18, 18).SizeCount(3).FreshPaths().Current().Add();
    }
    // A notch on point i with base and end at (x, y) in every size.
    static Cnotch* NotchAt(CContourPoint* point, double x, double y)
    {
        Cnotch* notch = CreateNotch(point, NotchKindT, NotchModeDefault, x, y, 3);
        // Base and end are written straight into each size, so a pick meets known coordinates
        // without any placement from distances. A test that places the notches again would lose
        // them.
        for (int s = 0; s < 3; ++s) {
            notch->FirstSetShape.BaseX.SetAt(s, x), notch->FirstSetShape.BaseY.SetAt(s, y);
            notch->FirstSetShape.EndX.SetAt(s, x), notch->FirstSetShape.EndY.SetAt(s, y);
        }
        return notch;
    }
    // An open internal contour (6, 6) - (6, 12) - (12, 12) added to the piece.
    CspContour* AddOpenContour()
    {
        std::vector<std::unique_ptr<CContourPoint>> owned;
        std::vector<const CContourPoint*> raw;
        for (auto [x, y] : {std::pair{6.0, 6.0}, {6.0, 12.0}, {12.0, 12.0}}) {
            owned.push_back(std::make_unique<CContourPoint>(x, y, 0, 0));
            owned.back()->SetSizeCount(3);
            raw.push_back(owned.back().get());
        }
        // The contour made here and the points it was built from die when this method returns, so
        // tests must use the returned pointer, which belongs to the piece.
        CspContour made(raw, false, nullptr, 10001, -1, "");
        return static_cast<CspContour*>(AddSpecialsToPiece(*piece, &made, false, false, false));
    }
    ScopedBoard board;
    Celement* piece = nullptr;
};

TEST_F(NotchPicking, APointWinsOverANotchOnTheSameSpot)
{
    NotchAt(piece->GetPointAt(1), 2.0, 18.0);
    CContourPoint* point = nullptr;
    Cpoint_type at;
    int size = -1;
    // Point and notch are both 0.05 away, and the tie goes to the point. A null result therefore
    // does not mean a miss: the caller has to look at the point as well.
    EXPECT_EQ(PickContourPointOrNotch(piece, 2.0, 18.05, &at, &point, &size), nullptr);
    EXPECT_EQ(point, piece->GetPointAt(1));
    EXPECT_EQ(size, 1);  // the base size first
    // A notch clearly nearer than any point is picked with its point.
    Cnotch* mid = NotchAt(piece->GetPointAt(1), 10.0, 18.0);
    // The notch is 0.1 away and the nearest corner, (18, 18), is 7.9 away. The point handed back
    // is still corner 1, because it carries the notch.
    EXPECT_EQ(PickContourPointOrNotch(piece, 10.1, 18.0, &at, &point, &size), mid);
    EXPECT_EQ(point, piece->GetPointAt(1));
    // Beyond the widened extent nothing is found.
    EXPECT_EQ(PickContourPointOrNotch(piece, 40.0, 40.0, &at, &point, &size), nullptr);
    // The point was set by the pick before, so a miss has to clear it.
    EXPECT_EQ(point, nullptr);
}

TEST_F(NotchPicking, PickSelectsOneAndCountsStopAboveOne)
{
    Cnotch* a = NotchAt(piece->GetPointAt(0), 2.0, 10.0);
    Cnotch* b = NotchAt(piece->GetPointAt(1), 10.0, 18.0);
    Cnotch* c = NotchAt(piece->GetPointAt(2), 18.0, 10.0);
    const CDeviceMapping& view = BoardMapping();
    int size = -1;
    // PickNotch takes device pixels, hence the mapping from world coordinates.
    ASSERT_TRUE(PickNotch(nullptr, view.WorldToDeviceX(10.0), view.WorldToDeviceY(18.0), false, &size, false,
                          nullptr, nullptr, nullptr));
    EXPECT_TRUE(b->Selected);
    EXPECT_EQ(NotchPickState().selectedPoint, piece->GetPointAt(1));
    EXPECT_EQ(CountSelectedNotches(), 1);
    // With these flags set by hand three notches are selected, yet the count below is 2: read it
    // as "more than one", not as a total.
    a->Selected = c->Selected = 1;
    EXPECT_EQ(CountSelectedNotches(), 2);
    EXPECT_TRUE(DeselectPieceNotches(nullptr, true));
    EXPECT_EQ(CountSelectedNotches(), 0);
    // Far from every notch: nothing, and the flag says so.
    EXPECT_FALSE(PickNotch(nullptr, 0, 0, false, &size, false, nullptr, nullptr, nullptr));
    EXPECT_FALSE(NotchPickState().notchSelected);

    b->Selected = 1;
    EXPECT_TRUE(DeleteSelectedNotchesOfPoint(piece->GetPointAt(1)));
    EXPECT_EQ(piece->GetPointAt(1)->GetNotches().GetSize(), 0);
    Cnotch* got = nullptr;
    CContourPoint* on = nullptr;
    GetNotchByIndex(&got, &on, 2, 0, 0, false, piece);
    EXPECT_EQ(got, c);
    // Point 2 carries one notch, so index 1 is past its end: the notch comes back null while the
    // point is still reported.
    GetNotchByIndex(&got, &on, 2, 1, 0, false, piece);
    EXPECT_EQ(got, nullptr);
    EXPECT_EQ(on, piece->GetPointAt(2));
}

// Selecting a notch by hand tells the delete tool, as a pick does.
TEST_F(NotchPicking, SelectingANotchMarksANotchPicked)
{
    Cnotch* notch = NotchAt(piece->GetPointAt(1), 10.0, 18.0);
    // The pick state is reached through a global function, so this makes sure that the flag seen
    // later was raised by SelectNotch.
    ASSERT_FALSE(NotchPickState().notchSelected);
    SelectNotch(notch, true, nullptr, 0);
    EXPECT_TRUE(notch->Selected);
    EXPECT_TRUE(NotchPickState().notchSelected);
}

TEST_F(NotchPicking, ToggleOnAnInternalContoursSelectedNotchClearsItsSelection)
{
    CspContour* contour = AddOpenContour();
    Cnotch* notch = NotchAt(contour->GetPointAt(1), 9.0, 12.0);
    const CDeviceMapping& view = BoardMapping();
    const int x = view.WorldToDeviceX(9.0), y = view.WorldToDeviceY(12.0);
    CspContour* in = nullptr;
    // The fourth argument turns the pick into a toggle; the other picks pass false and simply
    // select.
    ASSERT_TRUE(PickNotch(nullptr, x, y, true, nullptr, false, nullptr, nullptr, &in));
    EXPECT_EQ(in, contour);
    EXPECT_EQ(contour->SelectedNotch, notch);
    EXPECT_EQ(contour->GetSelection(), 2);
    // A selected notch on an internal contour gives -1, apart from the 0, 1 and 2 of the outline.
    EXPECT_EQ(CountSelectedNotches(), -1);
    // The second toggle still returns true, since a notch was hit, although its effect is to
    // deselect.
    ASSERT_TRUE(PickNotch(nullptr, x, y, true, nullptr, false, nullptr, nullptr, nullptr));
    EXPECT_EQ(contour->SelectedNotch, nullptr);
    EXPECT_EQ(contour->GetSelection(), 0);
    EXPECT_FALSE(notch->Selected);
}

TEST_F(NotchPicking, ANotchSelectedOnAnInternalContourIsFoundThroughTheContour)
{
    CspContour* contour = AddOpenContour();
    Cnotch* notch = NotchAt(contour->GetPointAt(1), 9.0, 12.0);
    SelectNotch(notch, true, contour, 1);
    EXPECT_EQ(contour->SelectedNotch, notch);
    EXPECT_EQ(contour->GetSelection(), 2);
    CContourPoint* point = nullptr;
    int count = 0;
    Cspecial_list* in = nullptr;
    EXPECT_EQ(FindSelectedNotches(&point, &count, nullptr, nullptr, &in), notch);
    EXPECT_EQ(point, contour->GetPointAt(1));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(in, contour);
    // The contour is passed again when deselecting, because its own SelectedNotch has to be
    // cleared along with the flag on the notch.
    SelectNotch(notch, false, contour, 1);
    EXPECT_EQ(contour->SelectedNotch, nullptr);
    EXPECT_EQ(FindSelectedNotches(&point, &count, nullptr, nullptr, &in), nullptr);
}

}  // namespace

namespace {

class NotchMoving : public ThreeSizeTest {};

TEST_F(NotchMoving, SelectedNotchesMoveAndSnapToTheirSegmentEnds)
{
    Celement* piece = PieceBuilder().Box(0, 0, 10, 10).SizeCount(3).FreshPaths().Current().Add();
    Cnotch* notch = CreateNotch(piece->GetPointAt(0), NotchKindT, NotchModeDefault, 0.0, 2.0, 3);
    // Just size 1 gets a distance, and the checks read that size alone.
    notch->FirstSetShape.PointDistance.SetAt(1, 2.0);
    notch->Selected = 1;
    MoveSelectedNotches(3.0);
    EXPECT_NEAR(notch->FirstSetShape.PointDistance.GetAt(1), 5.0, 1e-9);
    // 5 + 4.99 = 9.99 lies 0.01 short of the side's end at 10, so the distance snaps. The exact
    // comparison shows that it becomes 10 and not merely something close.
    MoveSelectedNotches(4.99);
    EXPECT_EQ(notch->FirstSetShape.PointDistance.GetAt(1), 10.0);
    notch->Selected = 0;
    MoveSelectedNotches(-10.0);
    EXPECT_EQ(notch->FirstSetShape.PointDistance.GetAt(1), 10.0);
}

}  // namespace
