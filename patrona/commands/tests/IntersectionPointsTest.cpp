// Points at piece intersections: the crossings of the current piece with the other pieces
// on the board, walked one by one in the dialog, each inserted into one piece, the other
// or both.

#include <cmath>
#include <vector>

#include "PieceCommandTestEnv.h"
#include "patrona/canvas/PointMarkers.h"
#include "patrona/dialogs/IntersectionPointsDlg.h"
#include "patrona/piece/PathIntersection.h"
#include "patrona/piece/PlaneGeometry.h"

namespace {

using platform::Dialog;

// Size s of a graded piece is the base size under this map (size 1 is the base), the same
// for every piece: crossings of straight sides map onto crossings.
Cpoint_type SizeMap(double x, double y, int s)
{
    // g is -1, 0 or 1, and 0 leaves the point as it is. For (10, 5) in size 2, x is 11 + 1 + 1 =
    // 13 and y is 5.25 - 0.5 = 4.75. The map is affine, so a point on a side keeps its share of
    // that side in each size.
    const double g = s - 1;
    return {x * (1 + 0.1 * g) + 0.2 * g * y + g, y * (1 + 0.05 * g) - 0.5 * g};
}

// Fixture for walking the crossings in a design of three sizes with size 1 as the base. Graded
// builds the pieces, Answer queues a reply for one dialog before the command runs, and Outline
// with GapToOutline measures where the resulting points lie.
class IntersectionPoints : public PieceCommandTest {
protected:
    void SetUp() override
    {
        PieceCommandTest::SetUp();
        Design().SizeCount = 3;
        Design().BaseSizeIndex = 1;
    }
    static Celement* Graded(const std::vector<PieceBuilder::XY>& at, bool current)
    {
        PieceBuilder b(at);
        // The builder first gives the sizes their common state; the loop then overwrites sizes 0
        // and 2 with mapped positions, so it has to come after SyncSizes.
        b.AsNewPiece().Grade(1).OnBoard().SyncSizes();
        for (int i = 0; i < static_cast<int>(at.size()); ++i)
            for (int s : {0, 2}) {
                const Cpoint_type p =
                    SizeMap(at[static_cast<size_t>(i)].first, at[static_cast<size_t>(i)].second, s);
                b.At(i, s, p.x, p.y);
            }
        if (current)
            b.Current();
        return b.Add();
    }
    // Every outline segment of a size.
    using Polygon = std::vector<Cpoint_type>;
    // Returns the corners in order without repeating the first; GapToOutline supplies the closing
    // side by wrapping its index.
    static Polygon Outline(const Celement& piece, int size)
    {
        Polygon out;
        for (int i = 0; i < piece.GetPointCount(); ++i)
            out.push_back(PositionAt(*piece.GetPointAt(i), size));
        return out;
    }
    static double GapToOutline(const Polygon& outline, const Cpoint_type& p)
    {
        // Takes the smallest distance to a side, so a point on the outline gives about 0. An
        // outline without points would leave the large start value.
        double best = 1e30;
        for (size_t i = 0; i < outline.size(); ++i) {
            const Cpoint_type& a = outline[i];
            const Cpoint_type& b = outline[(i + 1) % outline.size()];
            best = std::min(best, DistancePointSegment(a.x, a.y, b.x, b.y, p.x, p.y));
        }
        return best;
    }
    // The dialog answered by pressing one button until it closes.
    static void Answer(int button, int* crossingsSeen = nullptr, bool intoCurrent = true,
                       bool intoOther = true)
    {
        // The handler runs later, when the command opens the dialog, so it captures by value. The
        // counter behind crossingsSeen must therefore live until the command has returned.
        platform::headless::PushDialogHandler([=](Dialog& d) {
            d.CheckDlgButton(CIntersectionPointsDlg::InsertIntoCurrentCheck,
                             intoCurrent ? platform::BST_CHECKED : platform::BST_UNCHECKED);
            // Ticking a box from code sends no notification, so the command is sent by hand to let
            // the dialog take up the new state.
            d.SendCommand(CIntersectionPointsDlg::InsertIntoCurrentCheck);
            d.CheckDlgButton(CIntersectionPointsDlg::InsertIntoOtherCheck,
                             intoOther ? platform::BST_CHECKED : platform::BST_UNCHECKED);
            d.SendCommand(CIntersectionPointsDlg::InsertIntoOtherCheck);
            int seen = 0;
            // Each press handles one crossing, so the number of presses is the number of
            // crossings. The limit of 50 ends the loop if the dialog does not close.
            while (!d.ModalEnded() && seen < 50) {
                ++seen;
                d.SendCommand(button);
            }
            if (crossingsSeen)
                *crossingsSeen = seen;
        });
    }
};

TEST_F(IntersectionPoints, EveryNewPointLiesOnBothOutlinesInEverySize)
{
    // A zigzag across a box: eight crossings, four on each long side of the box and two on
    // each leg of the zigzag.
    Celement* other = Graded({{2, -2}, {3, 7}, {4, -1}, {6, -1}, {7, 7}, {8, -2}}, false);
    Celement* current = Graded({{0, 0}, {0, 5}, {10, 5}, {10, 0}}, true);
    // The outlines are taken before the command, because it adds points to these same pieces and
    // the checks need the shapes as they were.
    std::vector<Polygon> a, b;
    for (int s = 0; s < 3; ++s) {
        a.push_back(Outline(*current, s));
        b.push_back(Outline(*other, s));
    }
    ASSERT_TRUE(State(IntersectionPointsCommandId).enabled);
    int seen = 0;
    Answer(CIntersectionPointsDlg::InsertButton, &seen);
    ASSERT_TRUE(CommandTable().Run(IntersectionPointsCommandId));
    EXPECT_EQ(seen, 8);
    // Each piece gains the eight crossings: 4 + 8 = 12 points for the box and 6 + 8 = 14 for the
    // zigzag. The whole walk is one undo step.
    ASSERT_EQ(current->GetPointCount(), 12);
    ASSERT_EQ(other->GetPointCount(), 14);
    EXPECT_EQ(Steps(), 1);
    EXPECT_EQ(PointMarkerList(), nullptr) << "the markers go when the walk ends";
    int fresh = 0;
    for (Celement* piece : {current, other}) {
        const std::vector<Polygon>& own = piece == current ? a : b;
        const std::vector<Polygon>& theirs = piece == current ? b : a;
        for (int s = 0; s < 3; ++s) {
            const Polygon& was = own[static_cast<size_t>(s)];
            // The outline keeps its shape: it still passes its old corners in order...
            const Polygon now = Outline(*piece, s);
            // Advances only when the next expected corner turns up, so reaching the end proves
            // that the old corners are all there in their old order, with new points allowed
            // between them.
            size_t next = 0;
            for (const Cpoint_type& p : now)
                if (next < was.size() && Distance(p, was[next]) < 1e-9)
                    ++next;
            EXPECT_EQ(next, was.size()) << "size " << s;
            for (const Cpoint_type& p : now) {
                // ... every point lies on it, and a new point on the other outline too.
                EXPECT_LT(GapToOutline(was, p), 1e-9) << "size " << s;
                bool old = false;
                for (const Cpoint_type& q : was)
                    old = old || Distance(q, p) < 1e-9;
                // Old corners need not lie on the other outline, so they leave the loop here and
                // just the inserted points are counted and checked.
                if (old)
                    continue;
                ++fresh;
                EXPECT_LT(GapToOutline(theirs[static_cast<size_t>(s)], p), 1e-9)
                    << "a new point off the other outline in size " << s;
            }
        }
    }
    // Eight crossings in two pieces make 16 new points, each seen once in each of the three sizes.
    EXPECT_EQ(fresh, 16 * 3);
    // Points lying on the sides leave the area of the 10 by 5 box at 50. The sign depends on the
    // direction of the outline, hence the absolute value.
    EXPECT_NEAR(std::fabs(current->GetArea(1)), 50.0, 1e-6);
    Undo();
    // After the undo the pieces are read by index: the zigzag was added first, the current box
    // second.
    EXPECT_EQ(At(1)->GetPointCount(), 4);
    EXPECT_EQ(At(0)->GetPointCount(), 6);
}

TEST_F(IntersectionPoints, ASecondPieceFindsTheCurrentPieceWithThePointsTheFirstGaveIt)
{
    // Two boxes across the current box's corners, one after the other in the array.
    Celement* first = Graded({{-2, 3}, {-2, 8}, {3, 8}, {3, 3}}, false);
    Celement* second = Graded({{7, -3}, {7, 2}, {12, 2}, {12, -3}}, false);
    Celement* current = Graded({{0, 0}, {0, 5}, {10, 5}, {10, 0}}, true);
    const Polygon box = Outline(*current, 1);
    // One answer is queued for each of the two other pieces, as each gets its own dialog.
    Answer(CIntersectionPointsDlg::InsertButton);
    Answer(CIntersectionPointsDlg::InsertButton);
    CommandTable().Run(IntersectionPointsCommandId);
    // The points from the first piece shift the indices of the corners after them. The second
    // piece's crossings must be found on the outline as it is then, or its two points would go
    // into the wrong sides.
    ASSERT_EQ(current->GetPointCount(), 8);
    EXPECT_EQ(first->GetPointCount(), 6);
    EXPECT_EQ(second->GetPointCount(), 6);
    // Each new point between the corners of its own side: the outline runs round the box.
    const Polygon now = Outline(*current, 1);
    size_t next = 0;
    for (const Cpoint_type& p : now)
        if (next < box.size() && Distance(p, box[next]) < 1e-9)
            ++next;
    EXPECT_EQ(next, box.size());
    // The order of the corners alone would not show a new point placed between the wrong two; such
    // a point would change the area.
    EXPECT_NEAR(std::fabs(current->GetArea(1)), 50.0, 1e-6);
    for (size_t i = 0; i < now.size(); ++i)
        EXPECT_LT(GapToOutline(box, now[i]), 1e-9);
}

TEST_F(IntersectionPoints, OnlyTheTickedPieceGetsThePointAndSkipInsertsNothing)
{
    Celement* other = Graded({{6, 2}, {6, 8}, {14, 8}, {14, 2}}, false);
    Celement* current = Graded({{0, 0}, {0, 5}, {10, 5}, {10, 0}}, true);
    // The outlines cross at (6, 5) and (10, 2). With just the other piece ticked it grows from 4
    // to 6 points while the current one stays at 4.
    Answer(CIntersectionPointsDlg::InsertButton, nullptr, false, true);
    CommandTable().Run(IntersectionPointsCommandId);
    EXPECT_EQ(current->GetPointCount(), 4);
    EXPECT_EQ(other->GetPointCount(), 6);
    int seen = 0;
    Answer(CIntersectionPointsDlg::SkipButton, &seen);
    // Read after the first walk, which did insert points, so that its step is not counted against
    // the skipping one.
    const int steps = Steps();
    CommandTable().Run(IntersectionPointsCommandId);
    EXPECT_EQ(current->GetPointCount(), 4);
    EXPECT_EQ(other->GetPointCount(), 6);
    EXPECT_EQ(Steps(), steps) << "a walk that inserted nothing leaves no step";
}

TEST_F(IntersectionPoints, AddIsDisabledWithNeitherBoxTicked)
{
    Graded({{6, 2}, {6, 8}, {14, 8}, {14, 2}}, false);
    Graded({{0, 0}, {0, 5}, {10, 5}, {10, 0}}, true);
    bool addEnabled = true, skipEnabled = false;
    platform::headless::PushDialogHandler([&](Dialog& d) {
        skipEnabled = d.GetDlgItem(CIntersectionPointsDlg::SkipButton)->IsWindowEnabled();
        // Add depends on both boxes, so its state is read after the second has been cleared as
        // well.
        for (int id :
             {CIntersectionPointsDlg::InsertIntoCurrentCheck, CIntersectionPointsDlg::InsertIntoOtherCheck}) {
            d.CheckDlgButton(id, platform::BST_UNCHECKED);
            d.SendCommand(id);
        }
        addEnabled = d.GetDlgItem(CIntersectionPointsDlg::InsertButton)->IsWindowEnabled();
    });
    CommandTable().Run(IntersectionPointsCommandId);
    EXPECT_TRUE(skipEnabled) << "a second crossing follows";
    EXPECT_FALSE(addEnabled);
}

TEST_F(IntersectionPoints, PiecesThatDoNotMeetAreToldSoAndLeaveNoStep)
{
    Graded({{20, 20}, {20, 25}, {30, 25}, {30, 20}}, false);
    Celement* current = Graded({{0, 0}, {0, 5}, {10, 5}, {10, 0}}, true);
    // No answer is queued: without a crossing there is no walk, and the user gets one message box
    // instead.
    CommandTable().Run(IntersectionPointsCommandId);
    ASSERT_EQ(platform::headless::MessageBoxes().size(), 1u);
    EXPECT_FALSE(platform::headless::MessageBoxes()[0].text.empty());
    EXPECT_EQ(current->GetPointCount(), 4);
    EXPECT_EQ(Steps(), 0);
}

TEST_F(IntersectionPoints, AlonePieceDisablesTheCommandAndTouchingCornersAddNoPoint)
{
    Celement* current = Graded({{0, 0}, {0, 5}, {10, 5}, {10, 0}}, true);
    EXPECT_FALSE(State(IntersectionPointsCommandId).enabled);
    // The disabled command can still be reached by calling the function directly, and with no
    // other piece that returns 1.
    EXPECT_EQ(IntersectWithPieces(), 1);
    // A box standing on the first one's corner: one crossing, at a point both already have.
    Celement* other = Graded({{10, 5}, {10, 9}, {15, 9}, {15, 5}}, false);
    // Adding a piece that is not marked current must not change the current one, or the roles in
    // the checks below would be swapped.
    ASSERT_EQ(GetCurrentPiece(), current);
    ASSERT_TRUE(State(IntersectionPointsCommandId).enabled);
    int seen = 0;
    Answer(CIntersectionPointsDlg::InsertButton, &seen);
    CommandTable().Run(IntersectionPointsCommandId);
    EXPECT_EQ(seen, 1) << "one crossing; after Add the dialog closes";
    // The crossing at (10, 5) is a corner of both boxes, so Add finds a point there in each and
    // inserts none, even with both boxes ticked.
    EXPECT_EQ(current->GetPointCount(), 4);
    EXPECT_EQ(other->GetPointCount(), 4);
}

TEST(IntersectionChain, CrossingsWithinTheToleranceReduceToTheFirst)
{
    CPathIntersection* head = new CPathIntersection(1, 1, 0, 0, 0.1, 0.1);
    // The second and third lie 0.01 and 0.001 from the first and count as the same place, although
    // their other values differ; the one at (5, 5) is a separate crossing.
    CPathIntersection* second = new CPathIntersection(1.01, 1, 1, 1, 0.2, 0.2);
    CPathIntersection* third = new CPathIntersection(1, 1.001, 2, 2, 0.3, 0.3);
    CPathIntersection* far = new CPathIntersection(5, 5, 3, 3, 0.4, 0.4);
    second->InsertAfter(head);
    third->InsertAfter(second);
    far->InsertAfter(third);
    RemoveDuplicateIntersections(head);
    // The head survives as the representative of its group, so the caller's pointer stays valid.
    // The two removed entries are not touched again.
    ASSERT_EQ(head->Next(), far);
    EXPECT_EQ(far->Next(), nullptr);
    head->DeleteChain();
}

}  // namespace
