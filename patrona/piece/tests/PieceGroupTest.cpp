/*
 * Checks how neighbouring pieces in the design's piece array act as one group, which is written
 * into their quantities. A positive quantity n is a piece with no copies out; once copies are
 * made, the head carries -n and the copies behind it carry 0. The tests fill the array through the
 * fixture, call the group functions with an array index and read quantities, pointers and the
 * current piece index back. Copies come and go in the middle of the array, so later indexes shift,
 * and a rebuild puts new objects in the place of the members it did not start from.
 */
#include <cmath>
#include <utility>
#include <cstdlib>

#include "patrona/notches/NotchPlacement.h"
#include "PieceTestEnv.h"

namespace {
class PieceGroupTest : public PieceModelFixture {
protected:
    // Adds a right triangle 5 wide and 5 high with its right angle at (x, 0). Its left and right
    // sides differ, so a mirrored copy can be told from a plain one.
    Celement* AddPiece(int quantity, double x = 0.0)
    {
        return PieceBuilder({{x, 0}, {x, 5}, {x + 5, 0}}).AsNewPiece().Quantity(quantity).Add();
    }
    CPieceArray& Pieces() { return *Design().PieceArray; }
    // Raw quantities in array order: {1, -3, 0, 1} reads as a single piece, a head of three with
    // one copy made, and another single piece.
    std::vector<int> Quantities()
    {
        std::vector<int> q;
        for (int i = 0; i < Pieces().GetSize(); ++i)
            q.push_back(Pieces().GetAt(i)->GetQuantity());
        return q;
    }
};
}  // namespace

TEST_F(PieceGroupTest, TemplatePieceStaysLastAndCurrent)
{
    AddPiece(1);
    Celement* templ = AddPiece(1);
    templ->SetTemplate(1);
    // GetCount(1) leaves the template out, so two pieces count as one. Once the flag is cleared at
    // the end, the count is 3.
    EXPECT_EQ(Pieces().GetCount(1), 1);
    Design().CurrentPieceIndex = 1;
    // The new piece goes in at index 1, in front of the template, which moves to 2. The current
    // index has to move with it, or it would name the new piece.
    Celement* added = AddPiece(1);
    EXPECT_EQ(Pieces().IndexOf(added), 1);
    EXPECT_EQ(Pieces().GetAt(2), templ);
    EXPECT_EQ(GetCurrentPieceIndex(), 2);
    EXPECT_EQ(GetCurrentPiece(), templ);
    templ->SetTemplate(0);
    EXPECT_EQ(Pieces().GetCount(1), 3);
}

TEST_F(PieceGroupTest, GroupHeadsAndOrdinals)
{
    // Makes four groups: index 0, index 1, indexes 2 to 4, and index 5. The head of three at 2
    // holds -3, its copies at 3 and 4 hold 0.
    for (int q : {2, 1, -3, 0, 0, 1})
        AddPiece(q);
    EXPECT_EQ(GetGroupCount(), 4);
    // Ordinals count groups from 0, so the copy at index 4 gives 2. An index past the end gives
    // the last ordinal, 3, whereas the head search below answers -1.
    EXPECT_EQ(GetGroupOrdinal(4), 2);
    EXPECT_EQ(GetGroupOrdinal(99), 3);
    EXPECT_EQ(FindPieceGroupHead(4), 2);
    EXPECT_EQ(FindPieceGroupHead(6), -1);
    // Works from a head as well as from a copy. Behind the last group it gives 6, the array size,
    // and not -1.
    EXPECT_EQ(FindNextPieceGroup(2), 5);
    EXPECT_EQ(FindNextPieceGroup(3), 5);
    EXPECT_EQ(FindNextPieceGroup(5), 6);
    EXPECT_EQ(GetGroupHeadByOrdinal(2), 2);
    EXPECT_EQ(GetGroupHeadByOrdinal(4), -1);
    Design().CurrentPieceIndex = 3;
    EXPECT_EQ(GetCurrentGroupHead(), Pieces().GetAt(2));
    EXPECT_EQ(Pieces().HasQuantities(7), 7);
}

TEST_F(PieceGroupTest, CopiesMaterialiseOneAtATimeAndGoAgain)
{
    AddPiece(1);
    Celement* head = AddPiece(3, 10.0);
    AddPiece(1);
    std::vector<int> undo;
    // Packs kind and index into one number. The first copy yields {1, 202}: the head saved as kind
    // 0 at index 1, then the new piece as kind 2 at index 2.
    ModelHooks().SavePieceForUndo = [&](int index, int kind, Celement*) {
        undo.push_back(kind * 100 + index);
    };

    AddGroupCopy(1);
    EXPECT_EQ(Quantities(), (std::vector<int>{1, -3, 0, 1}));
    EXPECT_TRUE(Pieces().GetAt(2)->IsOnBoard());
    EXPECT_EQ(undo, (std::vector<int>{1, 202}));
    EXPECT_TRUE(Pieces().GetAt(2)->GetPointAt(2)->IsSameAs(*head->GetPointAt(2), 0, 0));
    AddGroupCopy(1);
    EXPECT_EQ(Quantities(), (std::vector<int>{1, -3, 0, 0, 1}));
    // The quantity of 3 is used up by the head and two copies, so this call adds nothing and the
    // size stays 1 + 3 + 1 = 5.
    AddGroupCopy(1);
    EXPECT_EQ(Pieces().GetSize(), 5);
    // A copy taken off the board comes back instead of a new one.
    Pieces().GetAt(3)->SetOnBoard(0);
    AddGroupCopy(1);
    EXPECT_EQ(Pieces().GetSize(), 5);
    EXPECT_TRUE(Pieces().GetAt(3)->IsOnBoard());

    // Index 4 is the single piece behind the group. When a copy in front of it goes, it moves to 3
    // and the current index must follow.
    Design().CurrentPieceIndex = 4;
    RemoveGroupCopy(1);
    EXPECT_EQ(Quantities(), (std::vector<int>{1, -3, 0, 1}));
    EXPECT_EQ(GetCurrentPieceIndex(), 3);
    // With its last copy gone the head turns from -3 back to 3. The next call finds no copy to
    // remove and changes nothing.
    RemoveGroupCopy(1);
    EXPECT_EQ(Quantities(), (std::vector<int>{1, 3, 1}));
    RemoveGroupCopy(1);
    EXPECT_EQ(Pieces().GetSize(), 3);

    AddGroupCopy(1);
    AddGroupCopy(1);
    Design().CurrentPieceIndex = 4;
    // Both copies go at once, so the current index drops by two, from 4 to 2, and still names the
    // same piece.
    DissolvePieceGroup(1);
    EXPECT_EQ(Quantities(), (std::vector<int>{1, 3, 1}));
    EXPECT_EQ(GetCurrentPieceIndex(), 2);
    AddGroupCopy(0);  // quantity 1: nothing
    AddGroupCopy(9);
    EXPECT_EQ(Pieces().GetSize(), 3);
}

TEST_F(PieceGroupTest, RebuildCarriesAnEditIntoEveryMemberAndMirrorsPairs)
{
    Celement* head = AddPiece(4, 10.0);
    head->SetOrientationFlags(4);
    for (int i = 0; i < 3; ++i)
        AddGroupCopy(0);
    ASSERT_EQ(Quantities(), (std::vector<int>{-4, 0, 0, 0}));
    // The triangle's top corner: over its right angle on the left, mirrored on the right
    // (the point order may change with a flip, so corners are found by place).
    const auto top = [&](int i) {
        CContourPoint* best = Pieces().GetAt(i)->GetPointAt(0);
        for (int k = 1; k < Pieces().GetAt(i)->GetPointCount(); ++k)
            if (Pieces().GetAt(i)->GetPointAt(k)->GetY() > best->GetY())
                best = Pieces().GetAt(i)->GetPointAt(k);
        return best;
    };
    auto mirrored = [&](int i) {
        double x0, y0, x1, y1;
        Pieces().GetAt(i)->GetExtents(1, x0, y0, x1, y1, 0, 0, 0, 0);
        return std::fabs(top(i)->GetX() - x1) < 1e-9;
    };
    EXPECT_EQ((std::vector<bool>{mirrored(0), mirrored(1), mirrored(2), mirrored(3)}),
              (std::vector<bool>{false, true, false, true}));

    Celement* edited = Pieces().GetAt(3);
    top(3)->SetY(7.0);
    edited->InvalidatePaths();
    // Only compared by address later. The rebuild puts new objects in these three places, so the
    // old pointers, head among them, must not be followed after it.
    std::vector<Celement*> before{Pieces().GetAt(0), Pieces().GetAt(1), Pieces().GetAt(2)};
    RebuildPieceGroup(3, 0);
    // Quantities belong to the places, not to the source of the edit: index 0 keeps -4 although
    // the shape came from the copy at index 3.
    EXPECT_EQ(Quantities(), (std::vector<int>{-4, 0, 0, 0}));
    EXPECT_EQ(Pieces().GetAt(3), edited);
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(Pieces().GetAt(i), before[static_cast<size_t>(i)]);
    for (int i = 0; i < 4; ++i) {
        double x0, y0, x1, y1;
        Pieces().GetAt(i)->GetExtents(1, x0, y0, x1, y1, 0, 0, 0, 0);
        EXPECT_DOUBLE_EQ(y1 - y0, 7.0) << i;
    }
    // Odd distance from the edited (mirrored) copy flips again: 0 and 2 stay unmirrored.
    EXPECT_EQ((std::vector<bool>{mirrored(0), mirrored(1), mirrored(2), mirrored(3)}),
              (std::vector<bool>{false, true, false, true}));
}

// A copy moved and turned on the board keeps its place and angle when the group is
// rebuilt from an edit of its head.
TEST_F(PieceGroupTest, RebuiltCopiesKeepTheirPlaceAndAngle)
{
    const auto centre = [](const Celement& p) {
        double x0, y0, x1, y1;
        const_cast<Celement&>(p).GetExtents(1, x0, y0, x1, y1, 0, 0, 0, 0);
        return std::pair<double, double>{(x0 + x1) / 2, (y0 + y1) / 2};
    };
    Celement* head = AddPiece(3);
    AddGroupCopy(0);
    AddGroupCopy(0);
    Celement* copy = Pieces().GetAt(2);
    copy->Move(50, 20, 1);
    const auto [cx, cy] = centre(*copy);
    // A quarter turn (acos(-1) is pi) about the centre of the 5 by 5 bounding box leaves that
    // centre in place, so cx and cy still hold afterwards.
    copy->Rotate(std::acos(-1.0) / 2, cx, cy, nullptr, nullptr, -1, 1, 0);
    // Read before the rebuild, which replaces the copy.
    const double angle = copy->GetGrainAngle();

    head->GetPointAt(1)->SetY(7.0);
    head->InvalidatePaths();
    RebuildPieceGroup(0, 0);
    const Celement* rebuilt = Pieces().GetAt(2);
    const auto [rx, ry] = centre(*rebuilt);
    // The edit makes the shape 5 by 7, so corners cannot all match; the centre of the extents is
    // what has to stay.
    EXPECT_NEAR(rx, cx, 1e-9);
    EXPECT_NEAR(ry, cy, 1e-9);
    EXPECT_NEAR(rebuilt->GetGrainAngle(), angle, 1e-9);
    // The edit came along: the copy's side that was 5 long is 7 long now.
    const double dx = rebuilt->GetPointAt(1)->GetX() - rebuilt->GetPointAt(0)->GetX();
    const double dy = rebuilt->GetPointAt(1)->GetY() - rebuilt->GetPointAt(0)->GetY();
    EXPECT_NEAR(std::hypot(dx, dy), 7.0, 1e-9);
}

TEST_F(PieceGroupTest, SyncCarriesNotchesIntoTheCopies)
{
    Celement* head = AddPiece(3);
    AddGroupCopy(0);
    AddGroupCopy(0);
    // Selected so that the checks can tell the difference: the copies get the notch and its
    // distance, but not the selection.
    AddNotch(*head->GetPointAt(1), {2.5})->Selected = 1;
    CNotchPlacementBatch batch;  // the placements asked for, held back
    SyncPieceGroup(0);
    for (int i = 1; i < 3; ++i) {
        const CNotchArray& notches = Pieces().GetAt(i)->GetPointAt(1)->GetNotches();
        ASSERT_EQ(notches.GetSize(), 1);
        EXPECT_EQ(notches[0]->FirstSetShape.PointDistance.GetAt(0), 2.5);
        EXPECT_EQ(notches[0]->Selected, 0);
        EXPECT_EQ(notches[0]->IndexInPoint, 0);
    }
    EXPECT_EQ(batch.Requests(), 2);
    head->SetQuantity(5);
    AddPiece(1);
    SyncPieceGroup(0);  // a lone head: nothing to do
    EXPECT_EQ(batch.Requests(), 2);
}

TEST_F(PieceGroupTest, SizesAreAddedToEveryPieceWithinTheLimit)
{
    Design().SizeCount = 598;
    Celement* piece = AddPiece(1);
    auto* linked = new Celement();
    linked->AppendNewPoint(1, 1);
    piece->LinkPiece(linked);
    // 598 + 2 goes over the limit and is refused as a whole: the count stays 598 and is not filled
    // up to 599. One more size still fits, and it also reaches the linked piece.
    Design().PieceArray->AddSizesToAll(2);
    EXPECT_EQ(piece->GetPointAt(0)->GetSizeCount(), 598);
    Design().PieceArray->AddSizesToAll(1);
    EXPECT_EQ(piece->GetPointAt(0)->GetSizeCount(), 599);
    EXPECT_EQ(linked->GetPointAt(0)->GetSizeCount(), 599);
}
