/*
 * Checks what happens to internal elements when they change piece or are joined: copying onto a
 * piece, sharing them out after a cut, joining contours, rebuilding the base line and taking off a
 * reference grading. The pieces are rectangles in three sizes, with size 1 as the base.
 * MergeSpecialChain returns null when the source was absorbed into the target, and otherwise the
 * copy it put into the chain. Equal segments refer to contours and points by id and sit in a
 * global list, so they have to be entered before a join and are read from that list after it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "patrona/internals/tests/InternalsTestEnv.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/internals/LabelPlacement.h"
#include "patrona/internals/SpecialTransfer.h"
#include "patrona/internals/TextSpecial.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/EqualSegments.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/testing/PieceBuilder.h"

namespace {

class SpecialTransfer : public ThreeSizeTest {
protected:
    // A rectangle x0..x1 by 0..20 that grows by 5 cm to the right per size.
    Celement* Rectangle(double x0, double x1)
    {
        PieceBuilder piece({{x0, 0}, {x1, 0}, {x1, 20}, {x0, 20}});
        // Points 1 and 2 are the right-hand corners. Rectangle(0, 40) therefore ends at x 35, 40
        // and 45 in sizes 0, 1 and 2, while its left edge stays at 0.
        for (int k : {1, 2})
            piece.XAt(k, 0, x1 - 5).XAt(k, 2, x1 + 5);
        return piece.SizeCount(3).FreshPaths().Add();
    }
    static int CountKind(const Celement& piece, int kind)
    {
        int n = 0;
        for (Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial())
            n += s->GetSpecialKind() == kind;
        return n;
    }
};

TEST_F(SpecialTransfer, CopiesKeepStoredIdsOnlyWhereThePointsCarryThem)
{
    CspButton button(1, 1, 10020, nullptr, "movie", 0.4, -1, "");
    auto* text = new CspText(nullptr, "T", &button, 0, 1, 10001, -1, "");
    auto* base = new CspBaseLine(CGradedValueArray(), CGradedValueArray(), CGradedValueArray(),
                                 CGradedValueArray(), text, 1, "", -1, "");
    Celement* piece = Rectangle(0, 40);
    Cspecial_list* first = AddSpecialsToPiece(*piece, &button, true, false, true);
    ASSERT_EQ(first, piece->GetFirstSpecial());
    EXPECT_EQ(CountKind(*piece, SpecialKindBaseLine), 0);  // skipped
    auto* copiedButton = dynamic_cast<CspButton*>(first);
    ASSERT_NE(copiedButton, nullptr);
    // The button's point keeps its id, while the copied text gets a new one below under the same
    // flags.
    EXPECT_EQ(copiedButton->Position().GetId(), button.Position().GetId());
    EXPECT_EQ(copiedButton->GetMovieName(), "movie");
    auto* copiedText = dynamic_cast<CspText*>(first->GetNextSpecial());
    ASSERT_NE(copiedText, nullptr);
    EXPECT_NE(copiedText->Position().GetId(), text->Position().GetId());
    // The elements were copied, so the source chain is still the test's own; the button lies on
    // the stack and is not deleted.
    delete base;
    delete text;
}

TEST_F(SpecialTransfer, TheRebuiltBaseLineFitsEverySizeAndIsUngraded)
{
    Celement* piece = Rectangle(0, 40);
    piece->SetGrainLine(CDoubleLine{});  // zero length: along x
    // Run twice to show that a second run leaves no second base line: the count below must be 1.
    RebuildBaseLine(*piece);
    RebuildBaseLine(*piece);
    ASSERT_EQ(CountKind(*piece, SpecialKindBaseLine), 1);
    auto* base = Cspecial_list::FindKindOf<CspBaseLine>(piece->GetFirstSpecial());
    ASSERT_NE(base, nullptr);
    // The line has to fit the narrowest size, so its ends lie between 0 and 35 and are the same in
    // each size. Its y of 10 is the middle of the height 20.
    const double left[] = {0, 0, 0}, right[] = {35, 40, 45};
    for (int s = 0; s < 3; ++s)
        for (int which : {1, 2}) {
            const Cpoint_type p = base->EndAt(which, s);
            EXPECT_GT(p.x, left[s]) << s;
            EXPECT_LT(p.x, right[s]) << s;
            EXPECT_NEAR(p.y, 10.0, 1e-9);
            EXPECT_EQ(p.x, base->EndAt(which, 1).x);  // the same in every size
        }
    EXPECT_LT(base->EndAt(1, 1).x, base->EndAt(2, 1).x);
    const CDoubleLine grain = piece->GetGrainLine();
    // The piece's grain line is set along with the base line, with the same ends.
    EXPECT_EQ(grain.x1, base->EndAt(1, 0).x);
    EXPECT_EQ(grain.x2, base->EndAt(2, 0).x);
}

TEST_F(SpecialTransfer, ACutSharesTheBaseLineAndMovesWhatLiesInTheSecondPiece)
{
    Celement* first = Rectangle(0, 20);
    Celement* second = Rectangle(20, 40);
    RebuildBaseLine(*first);
    Cspecial_list* last = first->GetFirstSpecial();
    auto* stays = new CspButton(5, 5, 10020, last, "", 0.4, -1, "");
    new CspButton(30, 5, 10020, stays, "", 0.4, -1, "moves");
    // A line across the cut at x = 20 is split; its right part goes to the second piece.
    CGradedValueArray x1, y1, x2, y2;
    for (int s = 0; s < 3; ++s)
        x1[s] = 10, y1[s] = 10, x2[s] = 30, y2[s] = 10;
    auto* line = new CspLine(x1, y1, x2, y2, stays, 10001, "", -1, "L");
    (void)line;
    const double cx[] = {20, 20}, cy[] = {-5, 25};
    auto cut = CContourPath::FromWorld(cx, cy, 0);
    SplitSpecialsAfterCut(*first, *second, cut.get());
    EXPECT_EQ(CountKind(*first, SpecialKindBaseLine), 1);
    EXPECT_EQ(CountKind(*second, SpecialKindBaseLine), 1);
    EXPECT_EQ(CountKind(*first, SpecialKindButton), 1);
    ASSERT_EQ(CountKind(*second, SpecialKindButton), 1);
    EXPECT_EQ(Cspecial_list::FindKindOf<CspButton>(second->GetFirstSpecial())->GetName(), "moves");
    // Compares the kind itself, since a search for lines would also accept the base line that both
    // pieces now have.
    auto lineOf = [](Celement& piece) -> CspLine* {
        for (Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial())
            if (s->GetSpecialKind() == SpecialKindLine)
                return static_cast<CspLine*>(s);
        return nullptr;
    };
    CspLine* kept = lineOf(*first);
    CspLine* moved = lineOf(*second);
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(moved, nullptr);
    // The line from 10 to 30 becomes 10 to 20 and 20 to 30, in every size.
    for (int s = 0; s < 3; ++s) {
        EXPECT_NEAR(kept->EndAt(2, s).x, 20.0, 1e-9);
        EXPECT_NEAR(moved->EndAt(1, s).x, 20.0, 1e-9);
        EXPECT_NEAR(moved->EndAt(2, s).x, 30.0, 1e-9);
    }
}

TEST_F(SpecialTransfer, AReferenceGradingIsTakenOffEverySpecial)
{
    Celement* piece = Rectangle(0, 40);
    // SubtractGradingFromSpecials is given no piece and works on the current one.
    SetCurrentPieceIndex(0);
    auto* button = new CspButton(1, 1, 10020, nullptr, "", 0.4, -1, "");
    button->AddSizes(2);
    button->Position().SetDX(0, 2.0);
    button->Position().SetDY(2, 3.0);
    piece->SetFirstSpecial(button);
    CPointPosition reference;
    reference.SetSizeCount(3);
    reference.SetDX(0, 0.5);
    reference.SetDY(2, 1.0);
    // The flags choose the axis. With x only, DX becomes 2.0 - 0.5 = 1.5 and DY stays 3.0; the
    // second call takes off y, 3.0 - 1.0 = 2.0.
    SubtractGradingFromSpecials(reference, true, false);
    EXPECT_DOUBLE_EQ(button->Position().GetDX(0), 1.5);
    EXPECT_DOUBLE_EQ(button->Position().GetDY(2), 3.0);
    SubtractGradingFromSpecials(reference, false, true);
    EXPECT_DOUBLE_EQ(button->Position().GetDY(2), 2.0);
}

namespace merge {
std::unique_ptr<CspContour> Contour(std::initializer_list<Cpoint_type> points, bool closed)
{
    // Keeps the points alive while the contour is built from the raw pointers. They go when the
    // function returns, so the contour must hold copies of its own.
    std::vector<std::unique_ptr<CContourPoint>> owned;
    std::vector<const CContourPoint*> raw;
    for (const Cpoint_type& p : points) {
        owned.push_back(std::make_unique<CContourPoint>(p.x, p.y, 0, 0));
        owned.back()->SetSizeCount(3);
        raw.push_back(owned.back().get());
    }
    return std::make_unique<CspContour>(raw, closed, nullptr, 10001, -1, "");
}
std::vector<Cpoint_type> Points(const CspContour& c)
{
    std::vector<Cpoint_type> out;
    for (int i = 0; i < c.GetPointCount(); ++i)
        out.push_back(c.GetPointAtSize(i, 1));
    return out;
}
}  // namespace merge

// Two closed contours sharing an edge become one without the shared points twice, in
// either direction of the source.
TEST_F(SpecialTransfer, ClosedContoursSharingTwoPointsAreJoined)
{
    using merge::Contour;
    // Two contours of four points sharing two give 4 + 4 - 2 = 6. The source's (20,0) and (20,10)
    // go between the target's (10,0) and (10,10), also when the source runs the other way.
    const std::vector<Cpoint_type> joined = {{0, 0}, {10, 0}, {20, 0}, {20, 10}, {10, 10}, {0, 10}};
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed);
        auto target = Contour({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
        auto source = reversed ? Contour({{10, 10}, {20, 10}, {20, 0}, {10, 0}}, true)
                               : Contour({{10, 0}, {20, 0}, {20, 10}, {10, 10}}, true);
        EXPECT_EQ(MergeSpecialChain(source.get(), target.get()), nullptr);  // nothing copied
        const auto points = merge::Points(*target);
        ASSERT_EQ(points.size(), joined.size());
        for (size_t i = 0; i < joined.size(); ++i) {
            EXPECT_NEAR(points[i].x, joined[i].x, 1e-9) << i;
            EXPECT_NEAR(points[i].y, joined[i].y, 1e-9) << i;
        }
    }
    // The shared points at the target's ends: the far side goes in after the last point.
    auto around = Contour({{10, 0}, {0, 0}, {0, 10}, {10, 10}}, true);
    auto right = Contour({{10, 0}, {20, 0}, {20, 10}, {10, 10}}, true);
    // Here the shared edge is the one that closes the loop, from the last target point back to the
    // first, so the new points are added at the end.
    MergeSpecialChain(right.get(), around.get());
    const std::vector<Cpoint_type> loop = {{10, 0}, {0, 0}, {0, 10}, {10, 10}, {20, 10}, {20, 0}};
    const auto points = merge::Points(*around);
    ASSERT_EQ(points.size(), loop.size());
    for (size_t i = 0; i < loop.size(); ++i) {
        EXPECT_NEAR(points[i].x, loop[i].x, 1e-9) << i;
        EXPECT_NEAR(points[i].y, loop[i].y, 1e-9) << i;
    }
    // Sharing one point only: the source is copied after the target.
    auto target = Contour({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
    // Only (10,10) is common, and one shared point gives no edge to join on.
    auto source = Contour({{10, 10}, {20, 10}, {20, 20}}, true);
    Cspecial_list* copy = MergeSpecialChain(source.get(), target.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(target->GetNextSpecial(), copy);
    EXPECT_EQ(target->GetPointCount(), 4);
    delete copy;
}

TEST_F(SpecialTransfer, EqualSegmentsOfAJoinedSourceNameTheJoinedContour)
{
    using merge::Contour;
    auto target = Contour({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
    auto source = Contour({{10, 0}, {20, 0}, {20, 10}, {10, 10}}, true);
    auto* set = new CEqualSegmentSet("S", EqualSegmentShape);
    auto* member = new CEqualSegment;
    // This member measures the source's edge from (20,0) to (20,10), which is still there after
    // the join but now belongs to the target.
    member->Init(7, source->GetId(), source->GetPointAt(1)->GetId(), source->GetPointAt(2)->GetId(), 2, 0, 0,
                 0, -1.0);
    set->AppendMember(member);
    auto* other = new CEqualSegment;
    // Contour id 0 names neither contour, so the join must leave this member alone.
    other->Init(7, 0, 1, 2, 2, 0, 0, 0, -1.0);
    set->AppendMember(other);
    ASSERT_EQ(MergeSpecialChain(source.get(), target.get()), nullptr);
    EXPECT_EQ(member->ContourId, target->GetId());
    EXPECT_EQ(other->ContourId, 0);
}

TEST_F(SpecialTransfer, OpenContoursMeetingEndToEndAreJoined)
{
    using merge::Contour;
    // The target runs from x 0 to 10 in each row and keeps its direction. Where two starts or two
    // ends meet, the source is turned round first: x 0, -10 becomes -10, 0 and goes in front. The
    // common point is kept once, so 2 + 2 - 1 = 3 points remain.
    struct Case {
        std::initializer_list<Cpoint_type> source;
        std::vector<double> xs;  // the joined contour's x in order
    } cases[] = {
        {{{10, 0}, {20, 0}}, {0, 10, 20}},   // source start on target end
        {{{-10, 0}, {0, 0}}, {-10, 0, 10}},  // source end on target start
        {{{0, 0}, {-10, 0}}, {-10, 0, 10}},  // both starts
        {{{20, 0}, {10, 0}}, {0, 10, 20}},   // both ends
    };
    for (const Case& c : cases) {
        auto target = Contour({{0, 0}, {10, 0}}, false);
        auto source = Contour(c.source, false);
        EXPECT_EQ(MergeSpecialChain(source.get(), target.get()), nullptr);
        const auto points = merge::Points(*target);
        ASSERT_EQ(points.size(), c.xs.size());
        for (size_t i = 0; i < c.xs.size(); ++i)
            EXPECT_NEAR(points[i].x, c.xs[i], 1e-9) << i;
    }
}

// Equal segments on two closed contours that are joined: what measured the run that the
// join takes out goes, members ending at a matched point of the source end at its target
// partner, members ending at a deleted duplicate end at the point kept in its place.
namespace joined {
struct Member {
    bool onSource;
    int start, end;
};
// One set per member, named by its row; each row's ends afterwards, or nothing when gone.
std::vector<std::optional<std::pair<Cpoint_type, Cpoint_type>>> Join(CspContour& target, CspContour& source,
                                                                     const std::vector<Member>& rows)
{
    for (size_t i = 0; i < rows.size(); ++i) {
        const CspContour& c = rows[i].onSource ? source : target;
        // The row number goes into the name, because some sets vanish in the join and the place in
        // the list no longer tells which row a set came from.
        auto* set = new CEqualSegmentSet("J" + std::to_string(i), EqualSegmentShape);
        auto* m = new CEqualSegment;
        m->Init(7, c.GetId(), c.GetPointAt(rows[i].start)->GetId(), c.GetPointAt(rows[i].end)->GetId(), 2, 0,
                0, 0, -1.0);
        set->AppendMember(m);
    }
    EXPECT_EQ(MergeSpecialChain(&source, &target), nullptr);
    std::vector<std::optional<std::pair<Cpoint_type, Cpoint_type>>> out(rows.size());
    // Looks the id up among the target's points. An id that is no longer there gives (-1,-1),
    // which no row expects, so a stale end fails the check.
    auto at = [&](int id) {
        for (int i = 0; i < target.GetPointCount(); ++i)
            if (target.GetPointAt(i)->GetId() == id)
                return target.GetPointAtSize(i, 1);
        return Cpoint_type(-1, -1);
    };
    // A set whose only member was removed is not in the list any more, and its row stays empty.
    for (CEqualSegmentSet* set = EqualSegmentSets(); set; set = set->Next) {
        const size_t row = std::stoul(set->Name.substr(1));
        const CEqualSegment* m = set->Members;
        EXPECT_EQ(m->ContourId, target.GetId()) << row;
        out[row] = std::make_pair(at(m->StartPointId), at(m->EndPointId));
    }
    return out;
}
}  // namespace joined

TEST_F(SpecialTransfer, AJoinRevisesTheEqualSegmentsAtMatchedAndDeletedPoints)
{
    using merge::Contour;
    using P = Cpoint_type;
    // A member runs forward from start to end and wraps past the last point. On the target, 2 to 0
    // passes point 3 and avoids the shared edge, while 0 to 2 crosses it. On the source the shared
    // edge is 3 to 0, so 3 to 1 crosses it too. A member that has the edge in its run goes; one
    // that only ends there stays.
    struct Case {
        joined::Member member;
        bool kept;
        P start, end;
    };
    // Target (0,0) (10,0) (10,10) (0,10); source (10,0) (20,0) (20,10) (10,10): they share
    // the edge from (10,0) to (10,10), matched at target 1 and 2, source 0 and 3.
    const Case cases[] = {
        {{false, 0, 1}, true, {0, 0}, {10, 0}},    // ends at a matched point, outside the run
        {{false, 1, 2}, false, {}, {}},            // the shared edge
        {{false, 2, 0}, true, {10, 10}, {0, 0}},   // from a matched point round the kept side
        {{false, 0, 2}, false, {}, {}},            // over the shared edge
        {{true, 0, 1}, true, {10, 0}, {20, 0}},    // from the source's matched point
        {{true, 2, 3}, true, {20, 10}, {10, 10}},  // to the other one
        {{true, 3, 0}, false, {}, {}},             // the source's side of the shared edge
        {{true, 1, 2}, true, {20, 0}, {20, 10}},   // far from the join
        {{true, 3, 1}, false, {}, {}},             // over the source's shared edge
    };
    std::vector<joined::Member> rows;
    for (const Case& c : cases)
        rows.push_back(c.member);
    auto target = Contour({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
    auto source = Contour({{10, 0}, {20, 0}, {20, 10}, {10, 10}}, true);
    const auto result = joined::Join(*target, *source, rows);
    ASSERT_EQ(target->GetPointCount(), 6);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        ASSERT_EQ(result[i].has_value(), c.kept) << i;
        if (!c.kept)
            continue;
        EXPECT_NEAR(result[i]->first.x, c.start.x, 1e-9) << i;
        EXPECT_NEAR(result[i]->first.y, c.start.y, 1e-9) << i;
        EXPECT_NEAR(result[i]->second.x, c.end.x, 1e-9) << i;
        EXPECT_NEAR(result[i]->second.y, c.end.y, 1e-9) << i;
    }
    // The second Join numbers its sets from J0 again. Sets left in the global list would be taken
    // for its rows, and a number above 2 would write past the end of its three results.
    ClearEqualSegments();

    // Sharing (10,0) and (10,5): the source's far side brings (10,10) in once more, and the
    // duplicate with the notch point between goes; ends there move to the point kept.
    auto notched = Contour({{0, 0}, {10, 0}, {10, 5}, {10, 10}, {0, 10}}, true);
    auto right = Contour({{10, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 5}}, true);
    const auto moved = joined::Join(*notched, *right, {{false, 3, 4}, {false, 2, 3}, {false, 4, 0}});
    // With the far side put in, the path is (0,0) (10,0) (20,0) (20,10) (10,10) (10,5) (10,10)
    // (0,10). It runs to (10,5) and back, so that point and the second (10,10) go, and 8 points
    // become 6.
    ASSERT_EQ(notched->GetPointCount(), 6);
    ASSERT_TRUE(moved[0].has_value());
    EXPECT_NEAR(moved[0]->first.y, 10.0, 1e-9);  // on the (10,10) that came from the source
    EXPECT_NEAR(moved[0]->second.x, 0.0, 1e-9);
    EXPECT_FALSE(moved[1].has_value());  // ended at the notch point that went
    ASSERT_TRUE(moved[2].has_value());
}

TEST_F(SpecialTransfer, AJoinOnAPieceIsOneUndoStepWithItsEqualSegments)
{
    using merge::Contour;
    Celement* piece = Rectangle(0, 40);
    auto first = Contour({{5, 5}, {10, 5}, {10, 10}, {5, 10}}, true);
    AddSpecialsToPiece(*piece, first.get(), false, false, false);
    // The piece holds a copy of first, so the ids for the segment have to come from that copy.
    auto* target = dynamic_cast<CspContour*>(piece->GetFirstSpecial());
    ASSERT_NE(target, nullptr);
    auto* set = new CEqualSegmentSet("Edge", EqualSegmentShape);
    auto* m = new CEqualSegment;
    m->Init(piece->GetId(), target->GetId(), target->GetPointAt(1)->GetId(), target->GetPointAt(2)->GetId(),
            2, 0, 0, 0, -1.0);
    set->AppendMember(m);
    auto source = Contour({{10, 5}, {15, 5}, {15, 10}, {10, 10}}, true);
    CUndoManager* undo = GetUndoManager();
    undo->BeginStep("Join", 1);
    // Saved before the join, so that the step holds the piece as it was.
    undo->SavePiece(0, 0);
    // The added last argument asks for joining with a contour already on the piece.
    AddSpecialsToPiece(*piece, source.get(), false, false, false, true);
    undo->EndStep();
    EXPECT_EQ(EqualSegmentSets(), nullptr);  // the shared edge is inside now
    EXPECT_EQ(dynamic_cast<CspContour*>(Design().PieceArray->GetAt(0)->GetFirstSpecial())->GetPointCount(),
              6);
    undo->Undo();
    // The set comes back together with the piece, although the join had removed it. The piece is
    // fetched from the array again and not through the pointer from before.
    ASSERT_NE(EqualSegmentSets(), nullptr);
    EXPECT_EQ(EqualSegmentSets()->Name, "Edge");
    EXPECT_EQ(dynamic_cast<CspContour*>(Design().PieceArray->GetAt(0)->GetFirstSpecial())->GetPointCount(),
              4);
}

TEST_F(SpecialTransfer, ARebuiltBaseLineStoresTheDefaultLabelPlacementWhereNoneIsStored)
{
    Celement* piece = Rectangle(0, 40);
    // Pieces hang together in two ways here: over a seam partner and its linked piece, and over a
    // linked piece and its seam partner. The placement must reach all five.
    auto* partner = new Celement();
    partner->LinkPiece(new Celement());
    piece->SetSeamPartner(partner);
    auto* linked = new Celement();
    linked->SetSeamPartner(new Celement());
    piece->LinkPiece(linked);
    std::string names;
    LabelPlacementHooks().DefaultPlacement = [&](const Celement&, const std::string& sizes, double p[4]) {
        names = sizes;
        p[0] = 1.5, p[1] = 3.0, p[2] = 4.0, p[3] = 0.25;
        return true;
    };
    RebuildBaseLine(*piece);
    EXPECT_EQ(names, AllSizeNames());
    for (const Celement* each :
         {piece, partner, partner->GetLinkedPiece(), linked, linked->GetSeamPartner()}) {
        EXPECT_EQ(each->GetExtraValues()[0], 1.5);
        EXPECT_EQ(each->GetExtraValues()[3], 0.25);
    }
    // A stored placement stays; without output's answer nothing is stored.
    const double stored[4] = {2.0, 1.0, 1.0, 0.0};
    piece->SetExtraValues(stored);
    RebuildBaseLine(*piece);
    EXPECT_EQ(piece->GetExtraValues()[0], 2.0);
    Celement* other = Rectangle(50, 60);
    // Also drops the lambda, which refers to the local names and must not be called after this
    // test.
    LabelPlacementHooks().DefaultPlacement = nullptr;
    RebuildBaseLine(*other);
    EXPECT_EQ(other->GetExtraValues()[0], 0.0);
}

}  // namespace
