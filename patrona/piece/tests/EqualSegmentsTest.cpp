/*
 * Exercises sets of equal outline stretches: creating them, adding and validating members, saving,
 * loading, merging and undoing, colours, and grading along a fold. The sets form one shared linked
 * list, reached through EqualSegmentSets(), and a set holds its members in a linked list of their
 * own. Many tests build squares, mark a stretch on them, change the list and then compare its
 * names or the bytes of a fresh write. Members name their piece and points by id; the indices are
 * worked out from the ids, so after a load UpdateEqualSegments runs before the indices are
 * checked.
 */
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "PieceTestEnv.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/designfile/tests/DesignStreamTestUtil.h"
#include "patrona/piece/EqualSegments.h"
#include "patrona/piece/PieceArray.h"
#include "platform/profile.h"

namespace {

class EqualSegments : public PieceModelFixture {
protected:
    // A 4 x 4 square in the design with points 1 and 2 selected as the stretch.
    Celement* Square(double dx = 0.0)
    {
        Celement* piece = CreateRectanglePiece(4, 4, 0);
        // Only X is written, so the square shifts sideways and keeps its Y values. With dx = 10
        // points 0 and 1 stand at X 10 and points 2 and 3 at X 14. The selected edge from 1 to 2
        // has length 4 whatever dx is, so squares made here start out with equal stretches.
        piece->GetPointAt(0)->SetX(dx);
        piece->GetPointAt(1)->SetX(dx);
        piece->GetPointAt(2)->SetX(dx + 4);
        piece->GetPointAt(3)->SetX(dx + 4);
        Select(*piece, 1, 2);
        return piece;
    }
    static void Select(Celement& piece, int a, int b)
    {
        // The marks are how a stretch reaches the code under test: CreateEqualSegmentSet,
        // AddMember and the CEqualSegment constructor get a piece but no points. Marks therefore
        // have to be set before those calls, and changing them later selects the next stretch.
        piece.SetMarkedPointA(piece.GetPointAt(a));
        piece.SetMarkedPointB(piece.GetPointAt(b));
    }
    static std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        // Follows the list order and keeps repeats, so comparisons of the result check order and
        // duplicates as well as presence.
        for (CEqualSegmentSet* s = EqualSegmentSets(); s; s = s->Next)
            names.push_back(s->Name);
        return names;
    }
    static DesignBytes Written()
    {
        // A new temporary file per call keeps results independent, which lets two of them be
        // compared as whole blocks, leading block byte included.
        TempDesignFile file;
        WriteEqualSegments(file.get());
        return file.Bytes();
    }
};

}  // namespace

TEST_F(EqualSegments, SetRecordMatchesTheFixture)
{
    // The constructor itself links the set into the shared list; that is why the write below finds
    // it without any further call.
    auto* set = new CEqualSegmentSet("AB", EqualSegmentShape);
    auto* m = new CEqualSegment;
    m->Init(0x0102, 0, 5, 6, 2, 1, 0, 1, 0.5);
    set->AppendMember(m);
    // Numbers go low byte first: the piece id 0x0102 appears as 2, 1, 0, 0. Ids take four bytes,
    // while the count and the two flags take two each.
    const DesignBytes expected = {
        57,  ':', 'S', 'A', 'B', 0,           // block, set, kind, name
        ';', 2,   1,   0,   0,                // piece id
        0,   0,   0,   0,                     // contour id
        5,   0,   0,   0,   6,   0,    0, 0,  // point ids
        2,   0,   1,   0,   0,   0,           // count, mirrored, reversed
        'C', 'U', 0,   0,   0,   0x3F,        // anchor at the end, factor 0.5
        0,   0,                               // end of the set and of the block
    };
    EXPECT_EQ(Written(), expected);

    TempDesignFile file(expected);
    // The block byte belongs to the caller: it has to be consumed first, because ReadEqualSegments
    // starts at the first set.
    ASSERT_EQ(ReadDesignByte(file.get()), 57);
    // Loading replaces the list instead of adding to it, since the write at the end shows one set
    // again. From here on the test uses the loaded member, not set or m.
    ReadEqualSegments(file.get(), 0);
    ASSERT_NE(EqualSegmentSets(), nullptr);
    const CEqualSegment* back = EqualSegmentSets()->Members;
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->PieceId, 0x0102);
    EXPECT_EQ(back->Mirrored, 1);
    EXPECT_EQ(back->AnchorAtEnd, 1);
    EXPECT_EQ(back->Factor, 0.5);
    // No piece was created, so the id cannot be turned into an index. The member is still kept
    // with its ids, which is what allows the identical write below.
    EXPECT_EQ(back->PieceIndex, EqualMemberUnresolvable);
    EXPECT_EQ(Written(), expected);  // byte-exact round trip
}

TEST_F(EqualSegments, SetsOfPiecesSurviveASaveAndLoad)
{
    Celement* a = Square();
    Celement* b = Square(10);
    ASSERT_NE(CreateEqualSegmentSet("Side", EqualSegmentShape, a, nullptr), nullptr);
    CEqualSegmentSet* prop = CreateEqualSegmentSet("Prop", EqualSegmentBaseProportion, b, nullptr);
    ASSERT_NE(prop, nullptr);
    // For this kind the head's factor carries the reference length through the file, so it needs a
    // known value before saving.
    prop->Members->Factor = 1.0;
    // The three flags are mirrored, reversed and anchor at end, in that order. The last argument
    // names a member of the chain to join, and the stretch comes from the marks on the piece, here
    // points 1 and 2.
    auto* second = new CEqualSegment(a, nullptr, 1, 1, 1, 0.75, prop->Members);
    EXPECT_EQ(second->Prev, prop->Members);
    CreateEqualSegmentSet("Len", EqualSegmentAllLengths, b, nullptr);
    const DesignBytes saved = Written();

    TempDesignFile file(saved);
    ReadDesignByte(file.get());
    ReadEqualSegments(file.get(), 1);
    // Resolves the ids just read into piece and point indices and rebuilds the reference stretch,
    // which the checks below depend on.
    UpdateEqualSegments(1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Side", "Prop", "Len"}));
    CEqualSegmentSet* back = EqualSegmentSets()->Next;
    EXPECT_EQ(back->Kind, EqualSegmentBaseProportion);
    EXPECT_EQ(back->ReferenceLength, 1.0);  // from the head's factor
    ASSERT_EQ(back->MemberCount(), 2);
    const CEqualSegment* m = back->Members->Next;
    EXPECT_EQ(m->Mirrored, 1);
    EXPECT_EQ(m->Reversed, 1);
    EXPECT_EQ(m->AnchorAtEnd, 1);
    EXPECT_EQ(m->Factor, 0.75);
    EXPECT_EQ(m->PieceIndex, Design().PieceArray->IndexOf(a));
    EXPECT_EQ(m->StartIndex, 1);
    EXPECT_EQ(m->EndIndex, 2);
    EXPECT_EQ(back->Reference->GetPointCount(), 2);  // rebuilt from the head
    // Validation after a load must not alter anything that is saved, or merely opening a design
    // would change it.
    EXPECT_EQ(Written(), saved);
    EXPECT_EQ(a->HasEqualSegments(), 1);
}

TEST_F(EqualSegments, CreationRefusesBadNamesPiecesAndSelections)
{
    Celement* piece = Square();
    ASSERT_NE(CreateEqualSegmentSet("A", EqualSegmentShape, piece, nullptr), nullptr);
    // The name is already in the list, and creation refuses it rather than picking another one.
    EXPECT_EQ(CreateEqualSegmentSet("A", EqualSegmentShape, piece, nullptr), nullptr);
    EXPECT_EQ(CreateEqualSegmentSet("", EqualSegmentShape, piece, nullptr), nullptr);
    EXPECT_EQ(CreateEqualSegmentSet("B", EqualSegmentShape, nullptr, nullptr), nullptr);
    // Both marks on the same point leave no stretch to take.
    Select(*piece, 1, 1);
    EXPECT_EQ(CreateEqualSegmentSet("B", EqualSegmentShape, piece, nullptr), nullptr);
    piece->SetTemplate(1);
    // The good selection is restored and the name B is still free, so only the template flag is
    // left as the reason for the refusal.
    Select(*piece, 1, 2);
    EXPECT_EQ(CreateEqualSegmentSet("B", EqualSegmentShape, piece, nullptr), nullptr);
    // Refused calls must leave no half-made set in the list.
    EXPECT_EQ(Names(), std::vector<std::string>{"A"});
}

TEST_F(EqualSegments, ValidationDropsLostMembersAndReframesTheSet)
{
    Celement* a = Square();
    Celement* b = Square(10);
    Celement* c = Square(20);
    CEqualSegmentSet* set = CreateEqualSegmentSet("Fold", EqualSegmentShape, a, nullptr);
    new CEqualSegment(b, nullptr, 1, 0, 0, -1.0, set->Members);
    // Both calls pass the head, yet this member ends up behind b: joining a chain means going to
    // its end. The order matters, because b is to become the head once a is gone.
    new CEqualSegment(c, nullptr, 0, 1, 0, -1.0, set->Members);
    CreateEqualSegmentSet("Gone", EqualSegmentShape, a, nullptr);

    // RemoveAt hands the piece over, so it is deleted here. The members still carry its id until
    // the update below looks it up in vain.
    delete Design().PieceArray->RemoveAt(Design().PieceArray->IndexOf(a));
    // Fold loses its head but lives on with b and c. Gone had a as its sole member, so the set
    // goes with it.
    UpdateEqualSegments(1);
    // The new head was mirrored: it becomes the frame and the others follow.
    EXPECT_EQ(Names(), std::vector<std::string>{"Fold"});
    ASSERT_EQ(set->MemberCount(), 2);
    EXPECT_EQ(set->Members->PieceId, b->GetId());
    // As mirrored and reversed, b was (1, 0) and c was (0, 1). Taking b as the frame flips the
    // flag that was set on b in both: b becomes (0, 0) and c becomes (1, 1), so their relation to
    // each other is unchanged.
    EXPECT_EQ(set->Members->Mirrored, 0);
    EXPECT_EQ(set->Members->Reversed, 0);
    EXPECT_EQ(set->Members->Next->Mirrored, 1);
    EXPECT_EQ(set->Members->Next->Reversed, 1);
    EXPECT_EQ(b->HasEqualSegments(), 1);

    // A member whose point went is dropped too.
    c->RemovePoint(c->GetPointAt(2), 0, 1, 0);
    // Point 2 ended the stretch of c, so its id no longer leads anywhere although the piece still
    // exists. The piece's own flag has to follow, as c is in no other set.
    UpdateEqualSegments(0);
    EXPECT_EQ(set->MemberCount(), 1);
    EXPECT_EQ(c->HasEqualSegments(), 0);
}

TEST_F(EqualSegments, MergedSetsTakeTheNextFreeName)
{
    new CEqualSegmentSet("A", EqualSegmentShape);
    // Merging starts straight at the first set, with no block byte in front. The last zero closes
    // the block, the one before it the second set.
    TempDesignFile file({':', 'S', 'A', 0, 0, ':', 'B', 'A', '1', 0, 0, 0});
    MergeEqualSegments(file.get());
    // Names are checked against the list as it grows. The incoming A is taken and becomes A1; the
    // incoming A1 then collides with that new name and becomes A2.
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "A1", "A2"}));
    EXPECT_EQ(EqualSegmentSets()->Next->Next->Kind, EqualSegmentBaseLength);

    // Into an empty list the names stay, duplicates included.
    ClearEqualSegments();
    TempDesignFile same({':', 'S', 'A', 0, 0, ':', 'X', 'A', 0, 0, 0});
    MergeEqualSegments(same.get());
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "A"}));
    EXPECT_EQ(EqualSegmentSets()->Next->Kind, EqualSegmentShapeOld);

    struct Case {
        const char* name;
        const char* next;
    };
    // Trailing digits count as one number that goes up by one, so A9 grows a digit to A10. A name
    // without digits, even an empty one, gets a 1.
    for (const Case& c :
         {Case{"A", "A1"}, Case{"A9", "A10"}, Case{"B19", "B20"}, Case{"7", "8"}, Case{"", "1"}})
        EXPECT_EQ(MakeNextName(c.name), c.next) << c.name;
}

TEST_F(EqualSegments, SkippingAndBrokenRecordsLeaveTheListAlone)
{
    new CEqualSegmentSet("Keep", EqualSegmentShape);
    // The final 7 lies behind the block as a sentinel. Nothing in the block gives its length, so
    // skipping has to step through the member field by field, including the optional parts at its
    // end, to stop in front of it.
    const DesignBytes block = {':', 'S', 'Z', 0, ';', 1, 0, 0, 0, 2,   0,   0, 0, 3, 0,    0, 0, 4,
                               0,   0,   0,   2, 0,   0, 0, 0, 0, 'C', 'U', 0, 0, 0, 0x3F, 0, 0, 7};
    TempDesignFile file(block);
    SkipEqualSegments(file.get());
    EXPECT_EQ(ReadDesignByte(file.get()), 7);  // the block was consumed exactly
    EXPECT_EQ(Names(), std::vector<std::string>{"Keep"});

    // A set with an empty name yields no set; a record cut short ends the block.
    TempDesignFile broken({':', 'S', 0, ';', 1, 0, 0, 0, 2, 0, 0,   0,   3,   0, 0,   0, 4,
                           0,   0,   0, 2,   0, 0, 0, 0, 0, 0, ':', 'S', 'Q', 0, ';', 1, 0});
    // The nameless set's member must still be read over in full, or the start of Q would be
    // missed. Q's own member stops after two of the four id bytes, so Q arrives without members.
    MergeEqualSegments(broken.get());
    EXPECT_EQ(Names(), (std::vector<std::string>{"Keep", "Q"}));
    EXPECT_EQ(EqualSegmentSets()->Next->MemberCount(), 0);
}

TEST_F(EqualSegments, ColoursAreKeptPerWholeName)
{
    env.Write("velmora_equals.ini", "[Colors]\nKnown=1 2 3\n");
    // The entry lists the lowest byte first: 1 2 3 becomes 0x030201.
    EXPECT_EQ(ReadEqualSegmentColour("Known"), 0x030201u);

    // Two names alike in their first 15 characters keep colours of their own.
    const std::string a = "FrontPanelSeam-Left";
    const std::string b = "FrontPanelSeam-Right";
    // Both colours are written before either is read, so a key cut to 15 characters would show up
    // as the second overwriting the first.
    WriteEqualSegmentColour(0x0000FF, a);
    WriteEqualSegmentColour(0x00FF00, b);
    EXPECT_EQ(ReadEqualSegmentColour(a), 0x0000FFu);
    EXPECT_EQ(ReadEqualSegmentColour(b), 0x00FF00u);

    // A new name draws a cube colour and keeps it.
    const uint32_t fresh = ReadEqualSegmentColour("New");
    // Tests the three channels one by one: 0, 64, 128, 192 and 255 pass. The exact colour is left
    // open.
    for (int shift : {0, 8, 16})
        EXPECT_EQ(((fresh >> shift) & 0xFF) % 64 == 0 || ((fresh >> shift) & 0xFF) == 255, true);
    // The first read stores the colour it drew; without the entry a later read could give another
    // one.
    EXPECT_FALSE(platform::GetProfileString("velmora_equals.ini", "Colors", "New", "").empty());
    EXPECT_EQ(ReadEqualSegmentColour("New"), fresh);
    auto* set = new CEqualSegmentSet("New", EqualSegmentShape);
    EXPECT_EQ(set->Colour, fresh);
}

TEST_F(EqualSegments, LongNamesAreWrittenWholeAndReadCut)
{
    new CEqualSegmentSet("ABCDEFGHIJKLMNOPQ", EqualSegmentShape);
    const DesignBytes saved = Written();
    TempDesignFile file(saved);
    ReadDesignByte(file.get());
    ReadEqualSegments(file.get(), 0);
    // Loading keeps 15 of the 17 characters, so the name ends at O.
    EXPECT_EQ(Names(), std::vector<std::string>{"ABCDEFGHIJKLMNO"});
}

TEST_F(EqualSegments, UndoRestoresTheSetsAsTheyWere)
{
    Celement* a = Square();
    Celement* b = Square(10);
    CEqualSegmentSet* set = CreateEqualSegmentSet("S", EqualSegmentShape, a, nullptr);
    const DesignBytes before = Written();
    CUndoManager& undo = *GetUndoManager();
    undo.BeginStep("add member", 1);
    // The state must be saved inside the step and before the change, as this is what Undo puts
    // back.
    undo.SaveEqualSegments();
    new CEqualSegment(b, nullptr, 0, 0, 0, -1.0, set->Members);
    undo.EndStep();
    // Makes sure the added member shows in the bytes; otherwise the comparison after the undo
    // would prove nothing.
    EXPECT_NE(Written(), before);
    undo.Undo();
    EXPECT_EQ(Written(), before);
    ASSERT_NE(EqualSegmentSets(), nullptr);
    // The piece index is not part of the written block, so equal bytes say nothing about it and it
    // needs its own check. The list is fetched anew instead of going through set.
    EXPECT_EQ(EqualSegmentSets()->Members->PieceIndex, Design().PieceArray->IndexOf(a));
}

TEST_F(EqualSegments, MembersOnInternalContoursPassToTheCutLinePiece)
{
    Celement* piece = Square();
    Celement* seam = Square(10);
    auto* set = new CEqualSegmentSet("I", EqualSegmentShape);
    auto* inner = new CEqualSegment;
    // A contour id other than 0 places this member on an internal contour; the outer one below has
    // 0, the outline. That difference alone decides which of them moves to the other piece.
    inner->Init(piece->GetId(), 77, 1, 2, 2, 0, 0, 0, -1.0);
    auto* outer = new CEqualSegment;
    outer->Init(piece->GetId(), 0, 1, 2, 2, 0, 0, 0, -1.0);
    set->AppendMember(inner);
    set->AppendMember(outer);
    RetargetEqualSegments(*piece, *seam);
    EXPECT_EQ(inner->PieceId, seam->GetId());
    EXPECT_EQ(outer->PieceId, piece->GetId());
    EXPECT_EQ(seam->HasEqualSegments(), 1);
}

TEST_F(EqualSegments, FoldPointsGradeAlongTheFold)
{
    Sizes(2, 0);
    Celement* piece = Square();
    // A piece split in two halves between points 0 and 2.
    auto* set = new CEqualSegmentSet("Mirror", EqualSegmentShape);
    const int id0 = piece->GetPointAt(0)->GetId();
    const int id2 = piece->GetPointAt(2)->GetId();
    auto* q = new CEqualSegment;
    // The halves run 0, 1, 2 and 2, 3, 0, three points each, with the second one mirrored. They
    // share points 0 and 2, the ends of the fold.
    q->Init(piece->GetId(), 0, id0, id2, 3, 0, 0, 0, -1.0);
    auto* p = new CEqualSegment;
    p->Init(piece->GetId(), 0, id2, id0, 3, 1, 0, 0, -1.0);
    set->AppendMember(q);
    set->AppendMember(p);
    CContourPoint* partner = nullptr;
    ASSERT_EQ(FindEqualSegmentPartner(*piece, *piece->GetPointAt(0), partner), 1);
    EXPECT_EQ(partner, piece->GetPointAt(2));
    // Point 1 lies inside a half and not at its end, so it has no partner.
    EXPECT_EQ(FindEqualSegmentPartner(*piece, *piece->GetPointAt(1), partner), 0);

    // Point 1 (0, 4) with point 3 (4, 0) as its partner would grade along the diagonal;
    // make 0 and 1 the fold instead: the partner of point 0 straight above it.
    q->EndPointId = p->StartPointId = piece->GetPointAt(1)->GetId();
    CContourPoint* fold = piece->GetPointAt(0);
    fold->SetXAtSize(1, 0.5);
    fold->SetYAtSize(1, -1.0);
    // The fold now runs from (0, 0) to (0, 4), straight up. Of the movement (0.5, -1.0) just the
    // part along that line may stay, which gives (0, -1.0).
    ConstrainGradingToPartner(*piece, *fold);
    EXPECT_NEAR(fold->GetXAtSize(1), 0.0, 1e-12);
    EXPECT_NEAR(fold->GetYAtSize(1), -1.0, 1e-12);
}

TEST_F(EqualSegments, RebuildingAnEditedMirroredPieceGradesItsFoldAlongTheFold)
{
    Sizes(2, 0);
    Celement* piece = Square();
    // The halves of a piece folded between points 0 (0, 0) and 1 (0, 4).
    auto* set = new CEqualSegmentSet("Mirror", EqualSegmentShape);
    const int id0 = piece->GetPointAt(0)->GetId();
    const int id1 = piece->GetPointAt(1)->GetId();
    for (auto [start, end, mirrored] : {std::tuple{id0, id1, 0}, std::tuple{id1, id0, 1}}) {
        auto* member = new CEqualSegment;
        member->Init(piece->GetId(), 0, start, end, 2, mirrored, 0, 0, -1.0);
        // Init leaves the member unconnected to the piece; this mark asks the update below to look
        // up its indices.
        member->PieceIndex = EqualMemberToResolve;
        set->AppendMember(member);
    }
    UpdateEqualSegments(0);
    ASSERT_TRUE(piece->HasEqualSegments());
    CContourPoint* fold = piece->GetPointAt(0);
    fold->SetXAtSize(1, 0.5);
    fold->SetYAtSize(1, -1.0);
    // Nothing here calls ConstrainGradingToPartner directly: the rebuild has to apply it on its
    // own, turning (0.5, -1.0) into (0, -1.0).
    RebuildPieceGroup(Design().PieceArray->IndexOfExact(piece), 0);
    EXPECT_NEAR(fold->GetXAtSize(1), 0.0, 1e-12);
    EXPECT_NEAR(fold->GetYAtSize(1), -1.0, 1e-12);
}

TEST_F(EqualSegments, AddedMembersAreMadeEqualWhenTheyDiffer)
{
    Celement* a = Square();
    Celement* b = Square(10);
    CEqualSegmentSet* set = CreateEqualSegmentSet("S", EqualSegmentShape, a, nullptr);
    // Reads the points of b at the time of the call, so the same lambda measures before and after
    // the reshaping.
    const auto length = [&](int i, int j) {
        return std::hypot(b->GetPointAt(j)->GetX() - b->GetPointAt(i)->GetX(),
                          b->GetPointAt(j)->GetY() - b->GetPointAt(i)->GetY());
    };
    const auto corners = [&] {
        std::vector<double> xy;
        for (int i = 0; i < b->GetPointCount(); ++i)
            xy.insert(xy.end(), {b->GetPointAt(i)->GetX(), b->GetPointAt(i)->GetY()});
        return xy;
    };
    const std::vector<double> before = corners();
    EXPECT_EQ(set->AddMember(b, nullptr, 1, 0, 1), 1);
    EXPECT_EQ(corners(), before);  // already equal: left as it is
    // A stretch longer than the set's takes the set's shape.
    b->GetPointAt(3)->SetY(b->GetPointAt(3)->GetY() +
                           (b->GetPointAt(3)->GetY() > b->GetPointAt(2)->GetY() ? 2 : -2));
    // The point was moved directly, so paths worked out from the old outline must be discarded
    // before the piece is used again.
    b->InvalidatePaths();
    ASSERT_NEAR(length(2, 3), 6.0, 1e-9);
    Select(*b, 2, 3);
    EXPECT_EQ(set->AddMember(b, nullptr, 0, 1, 0), 1);
    // The set's stretch is the edge of a with length 4, so the new member shrinks from 6 to 4
    // instead of the set growing.
    EXPECT_NEAR(length(2, 3), 4.0, 1e-9);
    ASSERT_EQ(set->MemberCount(), 3);
    const CEqualSegment* m = set->Members->Next;
    EXPECT_EQ(m->Mirrored, 1);
    EXPECT_EQ(m->AnchorAtEnd, 1);
    EXPECT_EQ(m->Next->Reversed, 1);
    // The same piece may appear in a set more than once, here with the stretches 1 to 2 and 2 to
    // 3.
    EXPECT_EQ(m->Next->StartIndex, 2);
    EXPECT_EQ(b->HasEqualSegments(), 1);
    // No stretch selected: nothing added.
    Select(*b, 1, 1);
    EXPECT_EQ(set->AddMember(b, nullptr, 0, 0, 0), 0);
    EXPECT_EQ(set->MemberCount(), 3);
}

TEST_F(EqualSegments, SizeTableEditsRevalidateTheSets)
{
    Celement* a = Square();
    CreateEqualSegmentSet("S", EqualSegmentShape, a, nullptr);
    auto* lost = new CEqualSegment;
    // No piece here has this id, so the update has to drop the member while the one on a stays.
    lost->Init(999999, 0, 1, 2, 2, 0, 0, 0, -1.0);
    EqualSegmentSets()->AppendMember(lost);
    UpdateEqualSegments(1);
    EXPECT_EQ(EqualSegmentSets()->MemberCount(), 1);
    EXPECT_TRUE(ModelPieceHasEqualSegments(*a));
}

TEST_F(EqualSegments, TurningAPieceRoundTurnsItsOutlineMembers)
{
    Celement* piece = Square();
    Select(*piece, 0, 1);
    CEqualSegmentSet* set = CreateEqualSegmentSet("Turn", EqualSegmentShape, piece, nullptr);
    ASSERT_NE(set, nullptr);
    CEqualSegment* m = set->Members;
    ASSERT_NE(m, nullptr);
    // Copied beforehand, because turning the piece rewrites the member in place.
    const int startId = m->StartPointId, endId = m->EndPointId;
    const int mirrored = m->Mirrored, reversed = m->Reversed, anchorAtEnd = m->AnchorAtEnd;

    piece->EnsureClockwise(1);  // forced: the order is reversed
    // Reversing four points sends index i to 3 - i, so 0 and 1 become 3 and 2. Start and end then
    // swap to keep the stretch running forwards, from 2 to 3, and the ids and the three flags
    // change over with them.
    EXPECT_EQ(m->StartIndex, 2);
    EXPECT_EQ(m->EndIndex, 3);
    EXPECT_EQ(m->StartPointId, endId);
    EXPECT_EQ(m->EndPointId, startId);
    EXPECT_EQ(m->Mirrored, !mirrored);
    EXPECT_EQ(m->Reversed, !reversed);
    EXPECT_EQ(m->AnchorAtEnd, !anchorAtEnd);
    // Index and id must still name the same point, or the next lookup by id would move the
    // stretch.
    EXPECT_EQ(piece->GetPointAt(m->StartIndex)->GetId(), m->StartPointId);
    EXPECT_EQ(piece->GetPointAt(m->EndIndex)->GetId(), m->EndPointId);
}
