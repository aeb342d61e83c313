#include <gtest/gtest.h>

#include <memory>

#include "patrona/internals/tests/InternalsTestEnv.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/internals/SpecialTransfer.h"
#include "patrona/internals/TextSpecial.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/EqualSegments.h"
#include "patrona/piece/PieceArray.h"

namespace {

class SpecialTransfer : public ThreeSizeTest {
protected:
    // A rectangle x0..x1 by 0..20 that grows by 5 cm to the right per size.
    Celement* Rectangle(double x0, double x1)
    {
        auto* piece = new Celement();
        Design().PieceArray->AddPiece(piece);
        const double xs[] = {x0, x1, x1, x0}, ys[] = {0, 0, 20, 20};
        for (int k = 0; k < 4; ++k) {
            CContourPoint* p = piece->AppendNewPoint(xs[k], ys[k]);
            p->SetSizeCount(3);
            if (k == 1 || k == 2) {
                p->SetXAtSize(0, x1 - 5);
                p->SetXAtSize(2, x1 + 5);
            }
        }
        piece->InvalidatePaths();
        return piece;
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
    EXPECT_EQ(copiedButton->Position().GetId(), button.Position().GetId());
    EXPECT_EQ(copiedButton->GetMovieName(), "movie");
    auto* copiedText = dynamic_cast<CspText*>(first->GetNextSpecial());
    ASSERT_NE(copiedText, nullptr);
    EXPECT_NE(copiedText->Position().GetId(), text->Position().GetId());
    delete base;
    delete text;
}

TEST_F(SpecialTransfer, TheRebuiltBaseLineFitsEverySizeAndIsUngraded)
{
    Celement* piece = Rectangle(0, 40);
    piece->SetGrainLine(CDoubleLine{});  // zero length: along x
    RebuildBaseLine(*piece);
    RebuildBaseLine(*piece);
    ASSERT_EQ(CountKind(*piece, SpecialKindBaseLine), 1);
    auto* base = Cspecial_list::FindKindOf<CspBaseLine>(piece->GetFirstSpecial());
    ASSERT_NE(base, nullptr);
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
    for (int s = 0; s < 3; ++s) {
        EXPECT_NEAR(kept->EndAt(2, s).x, 20.0, 1e-9);
        EXPECT_NEAR(moved->EndAt(1, s).x, 20.0, 1e-9);
        EXPECT_NEAR(moved->EndAt(2, s).x, 30.0, 1e-9);
    }
}

TEST_F(SpecialTransfer, AReferenceGradingIsTakenOffEverySpecial)
{
    Celement* piece = Rectangle(0, 40);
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
    SubtractGradingFromSpecials(reference, true, false);
    EXPECT_DOUBLE_EQ(button->Position().GetDX(0), 1.5);
    EXPECT_DOUBLE_EQ(button->Position().GetDY(2), 3.0);
    SubtractGradingFromSpecials(reference, false, true);
    EXPECT_DOUBLE_EQ(button->Position().GetDY(2), 2.0);
}

namespace merge {
std::unique_ptr<CspContour> Contour(std::initializer_list<Cpoint_type> points, bool closed)
{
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
    member->Init(7, source->GetId(), source->GetPointAt(1)->GetId(), source->GetPointAt(2)->GetId(), 2, 0, 0, 0,
                 -1.0);
    set->AppendMember(member);
    auto* other = new CEqualSegment;
    other->Init(7, 0, 1, 2, 2, 0, 0, 0, -1.0);
    set->AppendMember(other);
    ASSERT_EQ(MergeSpecialChain(source.get(), target.get()), nullptr);
    EXPECT_EQ(member->ContourId, target->GetId());
    EXPECT_EQ(other->ContourId, 0);
}

TEST_F(SpecialTransfer, OpenContoursMeetingEndToEndAreJoined)
{
    using merge::Contour;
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

}  // namespace
