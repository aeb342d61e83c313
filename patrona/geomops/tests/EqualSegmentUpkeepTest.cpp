// Equal-segment sets kept consistent while pieces are copied, cut, mirrored and edited.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "patrona/geomops/EqualSegmentUpkeep.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/EqualSegments.h"
#include "platform/profile.h"
#include "patrona/geomops/tests/EqualSegmentTestEnv.h"

namespace {

// Checks that equal-segment sets stay consistent while the pieces beneath them are cut, mirrored,
// copied, folded or renumbered. The tests build members by hand or through the cut and mirror
// helpers, run one upkeep function, and then read the sets back from the global list that starts
// at EqualSegmentSets(). Members hold point ids as well as indices, so several tests check both.
// The order of members matters too: the first is the head, whose frame the others are described
// in. Tests that loop over cases delete their sets and pieces before the next round.
class EqualSegmentUpkeep : public EqualSegmentFixture {
protected:
    // A regular n-gon of radius 10 in the design.
    static Celement* Ring(int n)
    {
        Points points;
        // The angle is negative, so the points run clockwise from (10, 0), the same way round as
        // the rectangles used in these tests.
        for (int i = 0; i < n; ++i)
            points.emplace_back(10 * std::cos(-6.283185307179586 * i / n),
                                10 * std::sin(-6.283185307179586 * i / n));
        return AddPiece(points);
    }
    // Gives the names in list order, so a comparison with it checks both which sets exist and how
    // they follow one another.
    static std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (CEqualSegmentSet* s = EqualSegmentSets(); s; s = s->Next)
            names.push_back(s->Name);
        return names;
    }
};

TEST_F(EqualSegmentUpkeep, CutMakesTheNextFreeNameWithTheHeadAnchoredAtItsEnd)
{
    // These two sets have no members but still occupy their names, so the next free one is Cut2.
    // They stay throughout the loop, while Cut2 is deleted each time and becomes free again.
    new CEqualSegmentSet("Cut", EqualSegmentShape);
    new CEqualSegmentSet("Cut1", EqualSegmentShape);
    // Without swapB the member on b starts at point 0, (5, 0), while the head starts at (5, 10),
    // so it has to be reversed. With swapB it starts at point 1, (5, 10), like the head, and
    // Reversed is 0.
    struct SwapCase {
        int swapB;
        int wantReversed;
    };
    for (const SwapCase& c : std::vector<SwapCase>{{0, 1}, {1, 0}}) {
        SCOPED_TRACE(c.swapB);
        Celement* a = AddPiece({{0, 0}, {0, 10}, {5, 10}, {5, 0}});
        Celement* b = AddPiece({{5, 0}, {5, 10}, {10, 10}, {10, 0}});
        CEqualSegmentSet* set =
            CreateCutEqualSegments(*a, a->GetPointAt(2), a->GetPointAt(3), *b, b->GetPointAt(0),
                                   b->GetPointAt(1), EqualSegmentBaseLength, 0, c.swapB);
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->Name, "Cut2");
        EXPECT_EQ(set->Kind, EqualSegmentBaseLength);
        ASSERT_EQ(set->MemberCount(), 2);
        const CEqualSegment* head = set->Members;
        EXPECT_EQ(head->PieceId, a->GetId());
        // The head runs from (5, 10) to (5, 0) and is held at its end. Without swapB the other
        // member starts at (5, 0) and is held at its start, so both keep the same end of the cut
        // in place.
        EXPECT_EQ(head->AnchorAtEnd, 1);
        EXPECT_EQ(head->Reversed, 0);
        EXPECT_EQ(head->StartPointId, a->GetPointAt(2)->GetId());
        // The cut edge is one straight line, so the reference consists of its two ends.
        EXPECT_EQ(set->Reference->GetPointCount(), 2);
        const CEqualSegment* other = head->Next;
        EXPECT_EQ(other->PieceId, b->GetId());
        EXPECT_EQ(other->AnchorAtEnd, 0);
        EXPECT_EQ(other->Reversed, c.wantReversed);
        EXPECT_EQ(other->StartPointId, b->GetPointAt(c.swapB ? 1 : 0)->GetId());
        DeleteEqualSegmentSet(set);
        Design().PieceArray->DeleteAll();
    }
}

TEST_F(EqualSegmentUpkeep, MirroringTwiceLeavesOneMirrorSet)
{
    // Points 2 and 5 lie on the fold line x = 5 and split the outline into two halves, 2 3 4 5 and
    // 5 0 1 2.
    Celement* piece = AddPiece({{0, 0}, {0, 10}, {5, 12}, {10, 10}, {10, 0}, {5, -2}});
    CEqualSegmentSet* first =
        CreateMirrorEqualSegments(*piece, piece->GetPointAt(2), piece->GetPointAt(5), 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->MemberCount(), 2);
    // Just one Mirror set is left after this call, so the pointer from the first call is not used
    // again.
    CEqualSegmentSet* second =
        CreateMirrorEqualSegments(*piece, piece->GetPointAt(2), piece->GetPointAt(5), 1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Names(), std::vector<std::string>{"Mirror"});
    EXPECT_EQ(second->Kind, EqualSegmentBaseLength);
    const CEqualSegment* head = second->Members;
    const CEqualSegment* other = head->Next;
    // The halves share the two fold points, but both follow the outline, so one half starts where
    // the other ends.
    EXPECT_EQ(head->StartPointId, other->EndPointId);
    EXPECT_EQ(head->EndPointId, other->StartPointId);
    // The second half is the first one flipped and passed through in the opposite direction. Its
    // end is the head's start, which is why it is anchored at the end.
    EXPECT_EQ(other->Mirrored, 1);
    EXPECT_EQ(other->Reversed, 1);
    EXPECT_EQ(other->AnchorAtEnd, 1);
}

TEST_F(EqualSegmentUpkeep, MirrorPairIsFoundAndSplitOff)
{
    Celement* piece = AddPiece({{0, 0}, {0, 10}, {5, 12}, {10, 10}, {10, 0}, {5, -2}});
    CEqualSegmentSet* mirror =
        CreateMirrorEqualSegments(*piece, piece->GetPointAt(2), piece->GetPointAt(5), 0);
    CEqualSegmentSet* set = nullptr;
    CEqualSegment* first = nullptr;
    CEqualSegment* second = nullptr;
    // On success the set and its two members come back through the references, and the split below
    // needs all three.
    ASSERT_EQ(FindMirrorSetOfPiece(piece->GetId(), set, first, second), 1);
    EXPECT_EQ(set, mirror);
    SplitMirrorSet(*piece, *set, *first, *second);
    // The old set keeps its name and its place in the list but is emptied; both members move on to
    // the new one behind it.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Mirror", "Mirror1"}));
    EXPECT_EQ(mirror->MemberCount(), 0);
    // The member objects themselves are moved, so the pointers found above stay usable after the
    // split.
    EXPECT_EQ(EqualSegmentSets()->Next->Members, first);
    EXPECT_EQ(first->Mirrored, 0);
    EXPECT_EQ(second->Mirrored, 1);

    // A third member on the outline: no longer a plain mirror pair.
    AddRawMember(EqualSegmentSets()->Next, piece, 0, 1);
    EXPECT_EQ(FindMirrorSetOfPiece(piece->GetId(), set, first, second), 0);
}

TEST_F(EqualSegmentUpkeep, FoldPointsKeepOneNotchSquaredToTheFold)
{
    Celement* piece = AddPiece({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    // foldA is point 0, foldB point 2 (20 cm along). Two notches on the neighbouring
    // points mean the spot at foldB.
    Cnotch* onB = AddNotch(*piece->GetPointAt(1), {9.99});
    onB->Angle = -30;
    // The negative distance runs back from point 3 at (10, 0) and gives (10, 9.99), so this notch
    // marks the same spot from the other side.
    Cnotch* after = AddNotch(*piece->GetPointAt(3), {-9.99});
    after->Angle = 135;
    // Half way along the edge and far from both fold points, so neither its place nor its angle
    // may change.
    Cnotch* away = AddNotch(*piece->GetPointAt(1), {5.0});
    away->Angle = 45;
    MergeFoldNotches(*piece, piece->GetPointAt(0), piece->GetPointAt(2));
    ASSERT_EQ(piece->GetPointAt(2)->GetNotches().GetSize(), 1);
    const Cnotch* kept = piece->GetPointAt(2)->GetNotches()[0];
    // The surviving notch is the same object, moved to the fold point with distance 0. The other
    // one is gone, so its pointer is not followed any more.
    EXPECT_EQ(kept, onB);
    EXPECT_EQ(kept->FirstSetShape.PointDistance.GetAt(0), 0.0);
    EXPECT_EQ(kept->Angle, 0.0);
    EXPECT_EQ(piece->GetPointAt(3)->GetNotches().GetSize(), 0);
    ASSERT_EQ(piece->GetPointAt(1)->GetNotches().GetSize(), 1);
    EXPECT_EQ(piece->GetPointAt(1)->GetNotches()[0], away);
    EXPECT_EQ(away->Angle, 45);
}

struct AngleCase {
    double angle;
    double want;
};

TEST_F(EqualSegmentUpkeep, FoldNotchAnglesBecomeZeroOr180)
{
    // The angle goes to whichever of 0 and 180 is nearer, whatever its sign: -30 gives 0 and -91
    // gives 180. Exactly 90 counts as 0.
    for (const AngleCase& c : std::vector<AngleCase>{{135, 180}, {-30, 0}, {-91, 180}, {90, 0}}) {
        SCOPED_TRACE(c.angle);
        Celement* piece = AddPiece({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
        // Half the tolerance short of foldB, so the notch is near enough to be pulled onto the
        // fold point.
        Cnotch* notch = AddNotch(*piece->GetPointAt(1), {10.0 - Design().Tolerance / 2});
        notch->Angle = c.angle;
        MergeFoldNotches(*piece, piece->GetPointAt(0), piece->GetPointAt(2));
        ASSERT_EQ(piece->GetPointAt(2)->GetNotches().GetSize(), 1);
        EXPECT_EQ(piece->GetPointAt(2)->GetNotches()[0]->Angle, c.want);
        Design().PieceArray->DeleteAll();
    }
}

TEST_F(EqualSegmentUpkeep, MirroredCopyRunsTheOtherWayRound)
{
    Celement* source = Ring(20);
    Celement* target = Ring(20);
    auto* set = new CEqualSegmentSet("S", EqualSegmentShape);
    // Reversed is set here so that the mirrored copy shows the flag being flipped and the plain
    // copy shows it being kept.
    CEqualSegment* m = AddRawMember(set, source, 3, 7, 0, 1);
    CEqualSegment* copy = CopyMemberToPiece(*source, *target, 1, *m);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(m->Next, copy);
    // Mirroring turns the point order round, so index i becomes 20 - i. The old end 7 becomes the
    // new start 13 and the old start 3 the new end 17; swapping them keeps the stretch on the same
    // five points.
    EXPECT_EQ(copy->StartIndex, 13);
    EXPECT_EQ(copy->EndIndex, 17);
    EXPECT_EQ(copy->StartPointId, target->GetPointAt(13)->GetId());
    EXPECT_EQ(copy->Mirrored, 1);
    EXPECT_EQ(copy->Reversed, 0);
    EXPECT_EQ(copy->PieceId, target->GetId());
    // The copy still has to be resolved against its new piece before its piece index can be used.
    EXPECT_EQ(copy->PieceIndex, EqualMemberToResolve);

    CEqualSegment* plain = CopyMemberToPiece(*source, *target, 0, *m);
    ASSERT_NE(plain, nullptr);
    // Without mirroring the order is unchanged, so indices and direction are taken over as they
    // are.
    EXPECT_EQ(plain->StartIndex, 3);
    EXPECT_EQ(plain->Reversed, 1);
    EXPECT_EQ(set->MemberCount(), 3);
}

// The index of the deleted point on the first ring and how many of the two members survive. The
// first member covers 3..6, so points 4 and 3 hit it and point 9 does not.
struct DeleteCase {
    std::string name;
    int point;
    int membersLeft;
};

TEST_F(EqualSegmentUpkeep, DeletingAPointDropsTheMembersThatHoldIt)
{
    const std::vector<DeleteCase> cases = {
        {"inside the stretch", 4, 1},
        {"its start", 3, 1},
        {"outside", 9, 2},
    };
    for (const DeleteCase& c : cases) {
        SCOPED_TRACE(c.name);
        Celement* a = Ring(12);
        Celement* b = Ring(12);
        auto* set = new CEqualSegmentSet("S", EqualSegmentShape);
        AddRawMember(set, a, 3, 6);
        // Mirrored relative to the first member, to show what happens to the flag when this member
        // becomes the head.
        AddRawMember(set, b, 0, 2, 1, 0);
        // The function takes the point's id and needs no piece. The point is still on the ring
        // here; the members are dropped on account of the id alone.
        DropEqualSegmentsAtPoint(a->GetPointAt(c.point)->GetId());
        ASSERT_EQ(set->MemberCount(), c.membersLeft);
        // A new head is the frame of the set: its mirror flag moves onto the others.
        EXPECT_EQ(set->Members->Mirrored, 0);
        // With nobody dropped the head is the same as before, so the second member must still be
        // mirrored relative to it.
        if (c.membersLeft == 2) {
            EXPECT_EQ(set->Members->Next->Mirrored, 1);
        }
        DeleteEqualSegmentSet(set);
        Design().PieceArray->DeleteAll();
    }
    // The only member goes with its set.
    Celement* a = Ring(12);
    auto* set = new CEqualSegmentSet("Alone", EqualSegmentShape);
    AddRawMember(set, a, 3, 6);
    DropEqualSegmentsAtPoint(a->GetPointAt(5)->GetId());
    // A set left without members must not stay in the list.
    EXPECT_EQ(EqualSegmentSets(), nullptr);
}

TEST_F(EqualSegmentUpkeep, CutDropsTheMembersHoldingACutEnd)
{
    Celement* a = Ring(12);
    Celement* b = Ring(12);
    auto* set = new CEqualSegmentSet("S", EqualSegmentShape);
    // The head lies on the ring that is not cut, so it survives and the remaining member can be
    // read from Next.
    AddRawMember(set, b, 0, 2);
    AddRawMember(set, a, 3, 6);   // holds point 4
    AddRawMember(set, a, 8, 10);  // its end point 10 is not part of the stretch
    DropEqualSegmentsAcrossCut(*a, a->GetPointAt(4), a->GetPointAt(10));
    ASSERT_EQ(set->MemberCount(), 2);
    // Of the two members on ring a, the one from 8 is left: point 4 lies within 3..6, and a cut at
    // the end point 10 does not break 8..10.
    EXPECT_EQ(set->Members->Next->StartIndex, 8);
}

TEST_F(EqualSegmentUpkeep, CutLinePieceMembersAreShadowsUntilClaimed)
{
    Celement* a = Ring(8);
    // The partner is a local piece that is never added to the design. Its points match those of a
    // by index, and the distances from the centre are 1.1 times as long.
    Celement partner;
    for (int i = 0; i < a->GetPointCount(); ++i)
        partner.AppendNewPoint(a->GetPointAt(i)->GetX() * 1.1, a->GetPointAt(i)->GetY() * 1.1);
    auto* set = new CEqualSegmentSet("S", EqualSegmentShape);
    AddRawMember(set, a, 1, 3);
    AddSeamPartnerEqualSegments(*a, partner);
    ASSERT_EQ(set->MemberCount(), 2);
    const CEqualSegment* shadow = set->Members->Next;
    // The negated id keeps the new member from counting as one of the partner's, which the query
    // below confirms with 0. The end points are the partner's own, found at the same indices 1 and
    // 3.
    EXPECT_EQ(shadow->PieceId, -partner.GetId());
    EXPECT_EQ(shadow->StartPointId, partner.GetPointAt(1)->GetId());
    EXPECT_EQ(shadow->EndPointId, partner.GetPointAt(3)->GetId());
    EXPECT_EQ(PieceHasEqualSegmentMembers(partner.GetId()), 0);
    // Claiming turns the id positive again on the same member object, and from then on the query
    // finds it.
    ClaimSeamPartnerEqualSegments(partner.GetId());
    EXPECT_EQ(shadow->PieceId, partner.GetId());
    EXPECT_EQ(PieceHasEqualSegmentMembers(partner.GetId()), 1);
}

TEST_F(EqualSegmentUpkeep, IdsAreReplacedEverywhere)
{
    Celement* a = Ring(8);
    auto* first = new CEqualSegmentSet("A", EqualSegmentShape);
    auto* second = new CEqualSegmentSet("B", EqualSegmentShape);
    CEqualSegment* m1 = AddRawMember(first, a, 0, 2);
    CEqualSegment* m2 = AddRawMember(second, a, 3, 5);
    // Both sets refer to this piece, so the replacement has to go through the whole list and not
    // stop at the first match.
    ReplacePieceIdInEqualSegments(a->GetId(), 4242);
    EXPECT_EQ(m1->PieceId, 4242);
    EXPECT_EQ(m2->PieceId, 4242);
    // The member is moved to a contour id by hand; no such contour has to exist, since these
    // functions work on the ids stored in the members.
    m2->ContourId = 77;
    EXPECT_EQ(ContourHasEqualSegments(77), 1);
    ReplaceContourIdInEqualSegments(77, 78);
    EXPECT_EQ(ContourHasEqualSegments(77), 0);
    EXPECT_EQ(m2->ContourId, 78);
    // A member with contour id 0 must be left alone when a different id is replaced.
    EXPECT_EQ(m1->ContourId, 0);
}

}  // namespace

namespace {

TEST_F(EqualSegmentUpkeep, CuttingAPieceMakesTheCutSetOnBothNewEdges)
{
    // This setting decides the kind of set made by a cut, so it has to be written before
    // CutAlongLine runs. LENGTH leads to the base-length kind checked below.
    platform::WriteProfileString(platform::kVelmoraIni, "Patrona", "EquSegmentCut", "LENGTH");
    Celement* piece = AddPiece({{0, 0}, {0, 4}, {5, 4}, {10, 4}, {10, 0}, {5, 0}});
    CContourPoint* a = piece->GetPointAt(2);
    CContourPoint* b = piece->GetPointAt(5);
    // The line goes straight down from a at (5, 4) to b at (5, 0) by way of (5, 2). That middle
    // point is why both members must count three points.
    const std::vector<double> xs{5, 5, 5}, ys{4, 2, 0};
    auto line = CContourPath::FromWorld(xs, ys, 0);
    // The piece keeps one part and the other part is returned. The set's head must lie on the kept
    // part and its second member on the returned one.
    Celement* right = piece->CutAlongLine(a, b, 2, *line, nullptr);
    ASSERT_NE(right, nullptr);
    ASSERT_EQ(Names(), std::vector<std::string>{"Cut"});
    CEqualSegmentSet* set = EqualSegmentSets();
    EXPECT_EQ(set->Kind, EqualSegmentBaseLength);
    ASSERT_EQ(set->MemberCount(), 2);
    EXPECT_EQ(set->Members->PieceId, piece->GetId());
    EXPECT_EQ(set->Members->AnchorAtEnd, 1);
    EXPECT_EQ(set->Members->Next->PieceId, right->GetId());
    EXPECT_EQ(set->Members->PointCount, 3);
    EXPECT_EQ(set->Members->Next->PointCount, 3);
    // Both members run over the cut line: their stretches hold its middle point.
    for (CEqualSegment* m = set->Members; m; m = m->Next) {
        Celement* on = nullptr;
        Ccont* contour = nullptr;
        int s = 0, e = 0;
        ASSERT_EQ(m->Locate(on, contour, s, e), 1);
        const int n = contour->GetPointCount();
        // The middle of three points is one after the start, whichever way the stretch runs along
        // the line. The remainder is needed because the stretch may pass the contour's last point.
        const CContourPoint* middle = contour->GetPointAt((s + 1) % n);
        EXPECT_NEAR(middle->GetX(), 5.0, 1e-9);
        EXPECT_NEAR(middle->GetY(), 2.0, 1e-9);
    }
}

}  // namespace

namespace {

TEST_F(EqualSegmentUpkeep, TurningAClosedInternalContourKeepsItsMembersOnTheSameStretch)
{
    auto holder = MakePiece({{0, 0}, {10, 0}, {10, -10}, {5, -15}, {0, -10}});
    std::vector<const CContourPoint*> points;
    for (int i = 0; i < holder->GetPointCount(); ++i)
        points.push_back(holder->GetPointAt(i));
    CspContour contour(points, true, nullptr, 0, 0, "");
    std::vector<int> ids;
    // Known ids make it possible to follow each point through the change of order.
    for (int i = 0; i < 5; ++i) {
        contour.GetPointAt(i)->SetId(9100 + i);
        ids.push_back(9100 + i);
    }
    auto* set = new CEqualSegmentSet("A", EqualSegmentShape);
    auto* member = new CEqualSegment();
    // The member is tied to the internal contour by its id, and ends are given both as indices and
    // as point ids, since the turn has to update the two together.
    member->ContourId = contour.GetId();
    member->StartIndex = 1;
    member->EndIndex = 3;
    member->StartPointId = ids[1];
    member->EndPointId = ids[3];
    set->AppendMember(member);
    contour.AdjustAfterMirror();
    // Order now 0 4 3 2 1: the stretch 1 2 3 runs from 3 (index 2) to 1 (index 4).
    ASSERT_EQ(contour.GetPointAt(2)->GetId(), ids[3]);
    EXPECT_EQ(member->StartPointId, ids[3]);
    EXPECT_EQ(member->EndPointId, ids[1]);
    // Index i moves to (5 - i) % 5, so 1 goes to 4 and 3 goes to 2. Start and end must also change
    // places: a stretch from 4 to 2 would run through 4, 0, 1, 2 and cover the wrong part of the
    // contour.
    EXPECT_EQ(member->StartIndex, 2);
    EXPECT_EQ(member->EndIndex, 4);
}

}  // namespace
