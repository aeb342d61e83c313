/*
 * Tests sets of equal points: places where an outline corner, buttons and internal contour points
 * coincide and must stay together in the graded sizes. A set is created at a position, linked into
 * one global list and tied to its piece by id, where a negative id means suspended. The tests
 * follow the sets through saving, reading, validation, copying, cutting and undo, and then let a
 * changed member pass its positions to the others. That last step needs the changed member's
 * grade-changed mark, which the tests set by hand after moving a point.
 */
#include <cmath>
#include <utility>
#include <vector>

#include "PieceTestEnv.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/designfile/tests/DesignStreamTestUtil.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/EqualPoints.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/testing/PieceBuilder.h"
#include "patrona/testing/ReplaceSpecials.h"

namespace {

// A button of radius 0.2 in step with the size table.
CspButton* NewButton(double x, double y)
{
    auto* button = new CspButton(x, y, 0, nullptr, "", 0.2, 0, "");
    // Brings the position in step with the size table, so the table has to be set up before a
    // button is made.
    button->Position().SyncSizes();
    return button;
}

class EqualPoints : public PieceModelFixture {
protected:
    void SetUp() override
    {
        PieceModelFixture::SetUp();
        // Two sizes with 0 as the base, so size 1 is the one graded size the tests move.
        Sizes(2, 0);
    }
    // A 4 x 4 square (all grade points) with a button at its corner (4, 4) and an open
    // internal contour from (4, 4) over a non-grade point to (0, 0).
    Celement* PieceWithExtras()
    {
        Celement* piece = CreateRectanglePiece(4, 4, 0);
        // The button lies 0.1 beside the corner on purpose: a set made at (4, 4) must still take
        // it.
        button = NewButton(4.1, 4);
        Ccont points;
        points.AppendNewPoint(4, 4)->SetGradePoint(1);
        points.AppendNewPoint(2, 3)->SetGradePoint(0);
        points.AppendNewPoint(0, 0)->SetGradePoint(1);
        inner = NewInternalContourFrom(points, 0);
        // The internal contour has points of its own by now, so the source points can go.
        points.DeleteAll();
        inner->InsertAfter(button);
        ReplaceSpecials(*piece, button);
        return piece;
    }
    static int Index(const Celement* piece) { return Design().PieceArray->IndexOf(piece); }
    // The sets as they would stand in a design file. Comparing these bytes before and after a step
    // compares the whole saved content at once.
    static DesignBytes Written()
    {
        TempDesignFile file;
        WriteEqualPoints(file.get());
        return file.Bytes();
    }
    // Walks the global list, so empty and suspended sets count too.
    static int SetCount()
    {
        int n = 0;
        for (CEqualPointSet* s = EqualPointSets(); s; s = s->Next)
            ++n;
        return n;
    }

    CspButton* button = nullptr;
    CspContour* inner = nullptr;
};

}  // namespace

TEST_F(EqualPoints, ASetTakesOutlineButtonsAndInternalPointsInThatOrder)
{
    Celement* piece = PieceWithExtras();
    CEqualPointSet* set = CreateEqualPointSet(Index(piece), piece, 4, 4, nullptr, 0, nullptr);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(EqualPointSets(), set);
    std::vector<int> kinds;
    for (CEqualPoint* m = set->Members; m; m = m->Next)
        kinds.push_back(m->Kind);
    // The order is outline, button, internal contour, whatever the place of an element in the
    // piece's list.
    EXPECT_EQ(kinds, (std::vector<int>{EqualPointContour, EqualPointButton, EqualPointInternal}));
    // The rectangle's corners are (0, 0), (0, 4), (4, 4), (4, 0), so (4, 4) is index 2.
    EXPECT_EQ(set->Members->Index, 2);
    EXPECT_EQ(set->Members->Contour, piece);
    EXPECT_EQ(set->Members->Next->Next->OwnerId, inner->GetId());
    EXPECT_TRUE(piece->GetPointAt(2)->IsMarked());
    EXPECT_TRUE(button->Position().IsGradeChanged());

    // Marked points are taken only when asked.
    CEqualPointSet* again = CreateEqualPointSet(Index(piece), piece, 4, 4, set, 0, nullptr);
    // All three points are marked by the first set, so nothing is left to take; the empty set is
    // still made and linked in after the first.
    EXPECT_EQ(again->MemberCount(), 0);
    EXPECT_EQ(set->Next, again);
    CEqualPointSet* marked = CreateEqualPointSet(Index(piece), piece, 4, 4, nullptr, 1, nullptr);
    EXPECT_EQ(marked->MemberCount(), 3);
    EXPECT_EQ(EqualPointSets(), marked);  // no `after`: the new head
}

TEST_F(EqualPoints, MembersGoInByKindWhateverTheOrderTheyCome)
{
    CEqualPointSet set;
    CPointPosition a, b, c, d, e;
    set.AddMember(&a, EqualPointInternal, nullptr, 1, 0);
    set.AddMember(&b, EqualPointButton, nullptr, 0, -1);
    set.AddMember(&c, EqualPointContour, nullptr, 5, 0);
    set.AddMember(&d, EqualPointContour, nullptr, 5, 1);
    set.AddMember(&e, EqualPointButton, nullptr, 0, -1);
    std::vector<CPointPosition*> order;
    for (CEqualPoint* m = set.Members; m; m = m->Next)
        order.push_back(m->Position);
    // Outline members go before buttons and buttons before internal points. Within a kind the
    // order of arrival stays: c before d, b before e.
    EXPECT_EQ(order, (std::vector<CPointPosition*>{&c, &d, &b, &e, &a}));
    // Insertion in the middle must mend both directions, so each Prev is checked against the Next
    // that leads here, or against the head.
    for (CEqualPoint* m = set.Members; m; m = m->Next)
        EXPECT_EQ(m->Prev ? m->Prev->Next : set.Members, m);
}

TEST_F(EqualPoints, TheBlockMatchesTheFixtureAndKeepsSuspendedSets)
{
    Celement* piece = CreateRectanglePiece(4, 4, 0);
    // This id and the piece id below each have two different low bytes, so a swapped byte order
    // would change the written bytes.
    piece->GetPointAt(2)->SetId(0x0203);
    CEqualPointSet* set = CreateEqualPointSet(0, piece, 4, 4, nullptr, 0, nullptr);
    set->PieceId = 0x0102;
    const DesignBytes active = {'j', 'k', 0, 2, 1, 0, 0, 0xFF, 0xFF, 'l', 'E', 0, 0, 0, 0, 3, 2, 0, 0, 0, 0};
    set->Members->OwnerId = 0;
    EXPECT_EQ(Written(), active);

    // Taken off the board, the piece's set is still saved (and read back suspended).
    set->PieceId = -0x0102;
    const DesignBytes saved = Written();
    FreeEqualPointSets();
    TempDesignFile file(saved);
    // The opening letter is consumed by the caller; ReadEqualPoints starts behind it, as the byte
    // rows in the next test do.
    ASSERT_EQ(ReadDesignByte(file.get()), 'j');
    ReadEqualPoints(file.get());
    ASSERT_EQ(SetCount(), 1);
    EXPECT_EQ(EqualPointSets()->PieceId, -0x0102);
    EXPECT_EQ(EqualPointSets()->Members->PointId, 0x0203);
    EXPECT_EQ(Written(), saved);
}

TEST_F(EqualPoints, ReadingAcceptsLowerCaseLettersAndDropsPieceIdZero)
{
    const DesignBytes upper = {'k', 0, 9, 0,   0,   0, 0xFF, 0xFF, 'l', 'E', 1, 0, 0, 0, 2,
                               0,   0, 0, 'l', 'B', 0, 0,    0,    0,   3,   0, 0, 0, 0, 0};
    DesignBytes lower = upper;
    // These two places hold the kind letters of the two members; all other bytes stay the same.
    lower[9] = 'e';
    lower[19] = 'b';
    std::vector<std::vector<int>> kinds;
    for (const DesignBytes& bytes : {upper, lower}) {
        TempDesignFile file(bytes);
        ReadEqualPoints(file.get());
        // The second round also finds one set, so ReadEqualPoints replaces the sets there instead
        // of adding to them.
        ASSERT_EQ(SetCount(), 1);
        std::vector<int> k;
        for (CEqualPoint* m = EqualPointSets()->Members; m; m = m->Next)
            k.push_back(m->Kind);
        kinds.push_back(k);
    }
    EXPECT_EQ(kinds[0], (std::vector<int>{EqualPointContour, EqualPointButton}));
    EXPECT_EQ(kinds[0], kinds[1]);

    // Piece id 0 is dropped; another letter gives a member that never resolves; merging
    // appends after the sets there.
    TempDesignFile more({'k', 0, 0, 0, 0, 0,    0xFF, 0xFF, 'l', 'E', 1, 0, 0, 0, 2, 0, 0, 0, 0, 'k',
                         0,   8, 0, 0, 0, 0xFF, 0xFF, 'l',  'Q', 1,   0, 0, 0, 2, 0, 0, 0, 0, 0});
    ReadMoreEqualPoints(more.get());
    // Two sets were read, but the one with piece id 0 is gone; the other follows the set left from
    // the loop.
    ASSERT_EQ(SetCount(), 2);
    EXPECT_EQ(EqualPointSets()->Next->PieceId, 8);
    EXPECT_EQ(EqualPointSets()->Next->Members->Kind, EqualPointUnknown);
}

TEST_F(EqualPoints, ValidationRemovesDuplicatesLoneMembersAndLostPieces)
{
    Celement* piece = PieceWithExtras();
    Celement* other = CreateRectanglePiece(4, 4, 0);
    CreateEqualPointSet(Index(piece), piece, 4, 4, nullptr, 0, nullptr);
    CreateEqualPointSet(Index(piece), piece, 4, 4, EqualPointSets(), 1, nullptr);  // a duplicate
    // At (0, 0) only the outline and the internal contour's end: then the contour goes.
    CEqualPointSet* lone = CreateEqualPointSet(Index(piece), piece, 0, 0, EqualPointSets()->Next, 0, nullptr);
    ASSERT_EQ(lone->MemberCount(), 2);
    CreateEqualPointSet(Index(other), other, 0, 0, nullptr, 0, nullptr);
    // Takes the corner already marked by the set above and gives its member a kind that cannot be
    // resolved.
    CreateEqualPointSet(Index(other), other, 0, 0, nullptr, 1, nullptr)->Members->Kind = EqualPointUnknown;
    ASSERT_EQ(SetCount(), 5);

    // The contour's end no longer qualifies once it is not a grade point, so the set at (0, 0) is
    // down to the outline corner. One point cannot be equal to anything, so that set has to go.
    inner->Contour().GetPointAt(2)->SetGradePoint(0);
    delete Design().PieceArray->RemoveAt(Index(other));
    ValidateEqualPoints();
    ASSERT_EQ(SetCount(), 1);
    // What remains is the first set, with its outline corner, button and internal point.
    EXPECT_EQ(EqualPointSets()->MemberCount(), 3);
    EXPECT_FALSE(piece->GetPointAt(0)->IsMarked());  // the lone member was unmarked
    EXPECT_TRUE(piece->GetPointAt(2)->IsMarked());
}

TEST_F(EqualPoints, PieceUpkeepFindsTogglesRetargetsAndDeletes)
{
    Celement* piece = PieceWithExtras();
    Celement* seam = CreateNewPiece(0);
    piece->LinkPiece(seam);
    Celement* other = CreateRectanglePiece(4, 4, 0);
    CEqualPointSet* set = CreateEqualPointSet(Index(piece), piece, 4, 4, nullptr, 0, nullptr);
    EXPECT_EQ(PieceHasEqualPoints(piece), 1);
    EXPECT_EQ(PieceHasEqualPoints(other), 0);
    EXPECT_EQ(PieceHasEqualPoints(nullptr), 0);
    // Toggling flips the sign of the stored piece id, so a second call brings the set back.
    ToggleEqualPointsOfPiece(piece);
    EXPECT_TRUE(set->IsSuspended());
    EXPECT_EQ(PieceHasEqualPoints(piece), 1);  // suspended sets count
    ToggleEqualPointsOfPiece(piece);
    RetargetEqualPoints(piece->GetId(), seam->GetId());
    EXPECT_EQ(set->PieceId, seam->GetId());
    EXPECT_EQ(PieceHasEqualPoints(piece), 1);  // through its cut-line piece
    // The set is stored under the cut-line piece's id by now, and deleting for the main piece must
    // reach it there.
    DeleteEqualPointsOfPiece(piece);
    EXPECT_EQ(SetCount(), 0);
}

TEST_F(EqualPoints, CopiesMakeSuspendedSetsAtTheSameSpot)
{
    Celement* piece = PieceWithExtras();
    Celement* copy = CreateRectanglePiece(4, 4, 0);
    // The copy's corners become (10, 0), (10, 4), (14, 4) and (14, 0).
    for (int i = 0; i < 4; ++i)
        copy->GetPointAt(i)->SetX(copy->GetPointAt(i)->GetX() + 10);
    CreateEqualPointSet(Index(piece), piece, 4, 4, nullptr, 0, nullptr);
    CopyEqualPoints(piece, copy, nullptr);
    ASSERT_EQ(SetCount(), 2);
    const CEqualPointSet* made = EqualPointSets()->Next;
    EXPECT_EQ(made->PieceId, -copy->GetId());
    // The copy has neither button nor internal contour, so only its outline corner can join: point
    // 2, the counterpart of (4, 4).
    ASSERT_EQ(made->MemberCount(), 1);
    EXPECT_EQ(made->Members->Position, copy->GetPointAt(2));

    // Mirrored left to right about the first point: (4, 4) from (0, 0) lands at (-4, 4),
    // shifted by 14: the copy's point (10, 4).
    const double dx = 14, dy = 0;
    ShiftCopyEqualPoints(piece, copy, Index(copy), &dx, &dy, 1);
    ASSERT_EQ(SetCount(), 3);
    // The new set is linked in right after the one it was made from, ahead of the set from the
    // first copy.
    EXPECT_EQ(EqualPointSets()->Next->Members->Position, copy->GetPointAt(1));
}

TEST_F(EqualPoints, CutPiecesGetTheirSetsBack)
{
    Celement* piece = PieceWithExtras();
    CreateEqualPointSet(Index(piece), piece, 4, 4, nullptr, 0, nullptr);
    // Notes where the sets lie, then with 1 as the second argument deletes them and takes the
    // marks off. Coordinates survive a cut, while indices and pointers into the contour do not.
    const CEqualPointPositions positions(*piece, 1);
    ASSERT_EQ(positions.Count(), 1);
    EXPECT_EQ(positions.X[0], 4.0);
    EXPECT_EQ(SetCount(), 0);
    EXPECT_FALSE(piece->GetPointAt(2)->IsMarked());
    Celement* half = CreateRectanglePiece(4, 4, 0);
    // Both pieces have a corner at (4, 4), so the one noted position yields a set on each.
    RecreateEqualPoints(positions, Index(piece), piece, Index(half), half);
    ASSERT_EQ(SetCount(), 2);
    EXPECT_EQ(EqualPointSets()->PieceId, piece->GetId());
    EXPECT_EQ(EqualPointSets()->Next->PieceId, half->GetId());
}

TEST_F(EqualPoints, ACutMakesTheSetsAgainOnThePartThatKeepsTheirPoints)
{
    // An 8 x 4 rectangle cut down the middle at x = 4; the piece keeps the left half.
    auto made = MakePiece({{0, 0}, {0, 4}, {4, 4}, {8, 4}, {8, 0}, {4, 0}});
    Celement* piece = made.release();
    Design().PieceArray->AddPiece(piece);
    auto* left = NewButton(0, 4);
    auto* right = NewButton(8, 4);
    right->InsertAfter(left);
    piece->SetFirstSpecial(left);
    // One set lies on each side of the coming cut, each joining a corner and its button.
    ASSERT_NE(CreateEqualPointSet(Index(piece), piece, 0, 4, nullptr, 0, nullptr), nullptr);
    ASSERT_NE(CreateEqualPointSet(Index(piece), piece, 8, 4, EqualPointSets(), 0, nullptr), nullptr);
    ASSERT_EQ(SetCount(), 2);

    const std::vector<double> xs{4, 4}, ys{4, 0};
    auto line = CContourPath::FromWorld(xs, ys, 0);
    const DesignBytes before = Written();
    // The pieces are recorded as the program records them.
    ModelHooks().SavePieceForUndo = [](int index, int kind, Celement* p) {
        GetUndoManager()->SavePiece(index, kind, p);
    };
    GetUndoManager()->BeginStep("cut", 1);
    // The cut runs from point 2 at (4, 4) to point 5 at (4, 0), along the line built above.
    Celement* half = piece->CutAlongLine(piece->GetPointAt(2), piece->GetPointAt(5), 1, *line, nullptr);
    GetUndoManager()->EndStep();
    ASSERT_NE(half, nullptr);
    // The corner (8, 4) went to the new part with its button: that set is made again on the
    // new part, and no set is left naming a point the piece lost.
    ASSERT_EQ(SetCount(), 2);
    CEqualPointSet* kept = EqualPointSets();
    CEqualPointSet* moved = kept->Next;
    // The order of the two sets in the list is not part of the promise, so they are told apart by
    // piece id.
    if (kept->PieceId != piece->GetId())
        std::swap(kept, moved);
    EXPECT_EQ(moved->PieceId, half->GetId());
    CEqualPointSet& set = *kept;
    EXPECT_EQ(set.PieceId, piece->GetId());
    // Resolving finds the members' positions again in the piece as it now is, so it comes before
    // they are read.
    EXPECT_EQ(ResolveEqualPointSet(set, *piece), 1);
    ASSERT_NE(set.Members->Position, nullptr);
    EXPECT_EQ(set.Members->Position->GetX(), 0.0);
    EXPECT_EQ(set.Members->Position->GetY(), 4.0);
    // The step kept the sets as they were before the cut.
    GetUndoManager()->Undo();
    EXPECT_EQ(SetCount(), 2);
    EXPECT_EQ(Written(), before);
}

TEST_F(EqualPoints, UndoRestoresTheSets)
{
    Celement* piece = PieceWithExtras();
    CreateEqualPointSet(Index(piece), piece, 4, 4, nullptr, 0, nullptr);
    const DesignBytes before = Written();
    CUndoManager& undo = *GetUndoManager();
    undo.BeginStep("delete", 1);
    // The sets must be saved inside the step and before they are freed, or Undo would have nothing
    // to bring back.
    undo.SaveEqualPoints();
    FreeEqualPointSets();
    undo.EndStep();
    EXPECT_EQ(SetCount(), 0);
    undo.Undo();
    EXPECT_EQ(Written(), before);
    EXPECT_EQ(EqualPointSets()->PieceIndex, Index(piece));
}

TEST_F(EqualPoints, TheChangedMemberPassesItsPositionsToTheOthers)
{
    Celement* piece = PieceWithExtras();
    CreateEqualPointSet(Index(piece), piece, 4, 4, nullptr, 0, nullptr);
    ResolveAllEqualPoints();  // the end of the creating step
    // The corner moves by (1, 1) at size 1.
    CContourPoint* corner = piece->GetPointAt(2);
    corner->SetXAtSize(1, 5);
    corner->SetYAtSize(1, 5);
    // The mark tells which member moved. Without it nothing says whose positions the others should
    // take.
    corner->SetGradeChanged(1);
    EXPECT_EQ(EnforceEqualPoints(Index(piece)), 1);
    EXPECT_NEAR(button->Position().GetXAtSize(1), 5, 1e-9);
    EXPECT_NEAR(button->Position().GetYAtSize(1), 5, 1e-9);
    // The button was made at x = 4.1, so 4 here also shows that it was drawn to the common place
    // in the base size.
    EXPECT_NEAR(button->Position().GetX(), 4, 1e-9);  // the base size stays
    CContourPoint* end = inner->Contour().GetPointAt(0);
    EXPECT_NEAR(end->GetXAtSize(1), 5, 1e-9);
    EXPECT_NEAR(end->GetYAtSize(1), 5, 1e-9);
    // The non-grade point turns and stretches about the next grade point (0, 0): its
    // place relative to the segment stays.
    const CContourPoint* mid = inner->Contour().GetPointAt(1);
    // The segment from (0, 0) grows from (4, 4) to (5, 5), a factor of 1.25 without a turn, so (2,
    // 3) goes to (2.5, 3.75).
    EXPECT_NEAR(mid->GetXAtSize(1), 2.5, 1e-9);
    EXPECT_NEAR(mid->GetYAtSize(1), 3.75, 1e-9);
    // The mark is used up, so the second call finds no changed member and returns 0.
    EXPECT_FALSE(corner->IsGradeChanged());
    EXPECT_EQ(EnforceEqualPoints(Index(piece)), 0);  // nothing left to do
    EXPECT_EQ(EnforceEqualPoints(-1), 0);
}

TEST_F(EqualPoints, TheOnlyGradePointMovesItsContourRigidly)
{
    Celement* piece = PieceWithExtras();
    // Leaves the contour's point at (4, 4) as its one grade point. There is no second fixed point
    // to turn or stretch about.
    inner->Contour().GetPointAt(2)->SetGradePoint(0);
    CreateEqualPointSet(Index(piece), piece, 4, 4, nullptr, 0, nullptr);
    ResolveAllEqualPoints();
    CContourPoint* corner = piece->GetPointAt(2);
    corner->SetXAtSize(1, 6);
    corner->SetGradeChanged(1);
    EnforceEqualPoints(Index(piece));
    for (int i = 0; i < 3; ++i) {
        const CContourPoint* p = inner->Contour().GetPointAt(i);
        // The corner goes from x = 4 to 6 at size 1, so the three points all move by (2, 0) and
        // the contour keeps its shape.
        EXPECT_NEAR(p->GetXAtSize(1) - p->GetX(), 2.0, 1e-9) << i;
        EXPECT_NEAR(p->GetYAtSize(1) - p->GetY(), 0.0, 1e-9) << i;
    }
}

TEST_F(EqualPoints, PositionsDifferByBaseOrBySizeSteps)
{
    CPointPosition a, b;
    EXPECT_EQ(EqualPointPositionsDiffer(a, b), 0);
    b.SetX(0.01);
    EXPECT_EQ(EqualPointPositionsDiffer(a, b), 0);  // within the tolerance
    b.SetX(1);
    EXPECT_EQ(EqualPointPositionsDiffer(a, b), 1);
    b.SetX(0);
    // The base positions agree again here; the half unit at size 1 alone makes the two differ.
    b.SetXAtSize(1, 0.5);
    EXPECT_EQ(EqualPointPositionsDiffer(a, b), 1);
}

TEST_F(EqualPoints, RebuildingThePieceGroupEnforcesTheSets)
{
    Celement* piece = PieceWithExtras();
    CreateEqualPointSet(Index(piece), piece, 4, 4, nullptr, 0, nullptr);
    ResolveAllEqualPoints();
    CContourPoint* corner = piece->GetPointAt(2);
    corner->SetYAtSize(1, 7);
    corner->SetGradeChanged(1);
    // Nothing calls EnforceEqualPoints directly here: the rebuild has to do it, so an edit that
    // ends in a rebuild keeps the points together.
    RebuildPieceGroup(Index(piece), 0);
    EXPECT_NEAR(inner->Contour().GetPointAt(0)->GetYAtSize(1), 7, 1e-9);
}

TEST_F(EqualPoints, PiecesTakeTheirSetsAlongAndAway)
{
    Celement* piece = PieceWithExtras();
    CreateEqualPointSet(Index(piece), piece, 4, 4, nullptr, 0, nullptr);
    // A saved copy of the piece gets its sets too, suspended.
    Celement* holder = CreateRectanglePiece(4, 4, 0);
    holder->CopySeamPartner(piece, 0);
    const Celement* saved = holder->GetSeamPartner();
    ASSERT_NE(saved, nullptr);
    ASSERT_EQ(SetCount(), 2);
    EXPECT_EQ(EqualPointSets()->Next->PieceId, -saved->GetId());
    // A piece that goes takes its sets with it.
    delete Design().PieceArray->RemoveAt(Index(piece));
    // The set left over belongs to the saved copy, which has an id of its own and does not depend
    // on the original.
    EXPECT_EQ(SetCount(), 1);
    // The holder's removal takes its saved partner along, and with it the partner's suspended set.
    delete Design().PieceArray->RemoveAt(Index(holder));
    EXPECT_EQ(SetCount(), 0);
}
