// The mirror piece command: a half piece with a fold line becomes one symmetric piece.

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "PieceCommandTestEnv.h"
#include "patrona/commands/MirrorPieceCommand.h"
#include "patrona/commands/PieceCommandHooks.h"
#include "patrona/dialogs/EqualSegmentsDlg.h"
#include "patrona/geomops/MirrorPiece.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/EqualPoints.h"
#include "patrona/piece/EqualSegments.h"
#include "patrona/testing/PieceBuilder.h"
#include "platform/types.h"

namespace {

class MirrorPieceCommand : public PieceCommandTest {
protected:
    // The half (0,0) (0,2) (1,2) (1,0) in three sizes (base 1): size k is g = k - 1 wider
    // by g/2 and higher by g; the fold line x = 0 runs from point 0 to point 1.
    Celement* Half(double offFold = 0.0)
    {
        Design().SizeCount = 3;
        Design().BaseSizeIndex = 1;
        Celement* half = Box(0, 0, 1, 2);
        for (int s : {0, 2}) {
            const double g = s - 1;
            half->GetPointAt(1)->SetXYAtSize(s, s == 0 ? offFold : 0, 2 + g);
            half->GetPointAt(2)->SetXYAtSize(s, 1 + g * 0.5, 2 + g);
            half->GetPointAt(3)->SetXYAtSize(s, 1 + g * 0.5, 0);
        }
        half->GetPointAt(0)->SetSelected(1);
        half->GetPointAt(1)->SetSelected(1);
        return half;
    }
    void SetUp() override
    {
        PieceCommandTest::SetUp();
        ModelHooks().AppMessageBox = [this](const std::string&, int) {
            ++boxes;
            return answer;
        };
    }
    int boxes = 0;
    int answer = platform::IDOK;
};

TEST_F(MirrorPieceCommand, AHalfBecomesOneSymmetricPieceInEverySize)
{
    WriteEqualSegmentSettings({0, 2});
    Celement* half = Half();
    half->SetQuantity(2);
    // A notch on the fold at the top, seen from the half's top edge.
    auto* notch = new Cnotch();
    notch->Angle = 135;
    half->GetPointAt(1)->GetNotches().Add(notch);
    int placed = -1;
    PieceCommandHooks().PutOnBoard = [&](int index) { placed = index; };
    ASSERT_TRUE(State(MirrorPieceCommandId).enabled);
    ASSERT_TRUE(CommandTable().Run(MirrorPieceCommandId));
    EXPECT_EQ(placed, 1);
    EXPECT_EQ(Design().DocumentModified, 1);
    EXPECT_EQ(boxes, 0);  // the sizes already lie on the fold line
    ASSERT_EQ(Design().PieceArray->GetCount(1), 2);
    Celement* whole = At(1);
    EXPECT_EQ(GetCurrentPieceIndex(), 1);
    EXPECT_EQ(whole->GetQuantity(), 2);
    EXPECT_EQ(whole->IsTemplate(), 0);
    ASSERT_EQ(whole->GetPointCount(), 6);
    for (int s = 0; s < 3; ++s) {
        SCOPED_TRACE(s);
        const double g = s - 1, w = 1 + g * 0.5, h = 2 + g;
        const double expected[6][2] = {{0, 0}, {-w, 0}, {-w, h}, {0, h}, {w, h}, {w, 0}};
        for (int i = 0; i < 6; ++i) {
            EXPECT_NEAR(PositionAt(*whole->GetPointAt(i), s).x, expected[i][0], 1e-9) << i;
            EXPECT_NEAR(PositionAt(*whole->GetPointAt(i), s).y, expected[i][1], 1e-9) << i;
        }
    }
    // The two halves are linked as one mirror set, the fold notch squared onto the fold.
    CEqualSegmentSet* set = EqualSegmentSets();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->Name, "Mirror");
    EXPECT_EQ(set->Kind, EqualSegmentShape);
    EXPECT_EQ(set->MemberCount(), 2);
    int foldNotches = 0;
    for (int i = 0; i < 6; ++i)
        for (const Cnotch* n : whole->GetPointAt(i)->GetNotches())
            foldNotches += n->Angle == 0 || n->Angle == 180;
    EXPECT_EQ(foldNotches, 1);
    // One undo step takes the new piece and its set away.
    EXPECT_EQ(Steps(), 1);
    Undo();
    EXPECT_EQ(Design().PieceArray->GetCount(1), 1);
    EXPECT_EQ(EqualSegmentSets(), nullptr);
}

TEST_F(MirrorPieceCommand, SettingDecidesAlignmentAndLink)
{
    struct Case {
        int mode;  // 0 YES, 1 LENGTH, 2 NO
        int answer;
        int boxes;
        bool made;
        int kind;  // -1: no set
    };
    for (const Case& c : std::vector<Case>{{0, platform::IDCANCEL, 1, false, -1},
                                           {0, platform::IDOK, 1, true, EqualSegmentShape},
                                           {1, platform::IDOK, 0, true, EqualSegmentBaseLength},
                                           {2, platform::IDOK, 0, true, -1}}) {
        SCOPED_TRACE(c.mode * 10 + c.answer);
        ResetPatronaState();
        PieceCommandTest::SetUp();
        boxes = 0;
        answer = c.answer;
        ModelHooks().AppMessageBox = [this](const std::string&, int) {
            ++boxes;
            return answer;
        };
        WriteEqualSegmentSettings({c.mode, 2});
        Celement* half = Half(0.5);  // size 0 leaves the fold line at the top
        EXPECT_FALSE(SizesAlignedOnLine(half->GetPointAt(0), half->GetPointAt(1)));
        EXPECT_EQ(CommandTable().Run(MirrorPieceCommandId), c.made);
        EXPECT_EQ(boxes, c.boxes);
        EXPECT_EQ(Design().PieceArray->GetCount(1), c.made ? 2 : 1);
        EXPECT_EQ(Steps(), c.made ? 1 : 0);
        EXPECT_EQ(EqualSegmentSets() ? EqualSegmentSets()->Kind : -1, c.kind);
        // The half itself is never turned.
        EXPECT_NEAR(PositionAt(*half->GetPointAt(1), 0).x, 0.5, 1e-12);
        if (c.made && c.mode == 0) {
            // Aligned first: the fold stays straight in size 0, so both halves meet on it.
            const Celement* whole = At(1);
            for (int i = 0; i < whole->GetPointCount(); ++i) {
                if (std::fabs(PositionAt(*whole->GetPointAt(i), 1).x) < 1e-9) {
                    EXPECT_NEAR(PositionAt(*whole->GetPointAt(i), 0).x, 0.0, 1e-9) << i;
                }
            }
        }
    }
}

TEST_F(MirrorPieceCommand, GroupQuantityAndANegativeSeamSide)
{
    // A head of three materialised pieces: the new piece stands for three.
    WriteEqualSegmentSettings({1, 2});
    Celement* half = Half();
    half->SetQuantity(-3);
    for (int i = 0; i < 2; ++i)
        PieceBuilder().Point(5, 5).AsNewPiece().Quantity(0).Add();
    half->SetSeamSide(-1);
    SetCurrentPieceIndex(0);
    ASSERT_TRUE(CommandTable().Run(MirrorPieceCommandId));
    Celement* whole = At(Design().PieceArray->GetCount(1) - 1);
    EXPECT_EQ(GetCurrentPieceIndex(), 3);
    EXPECT_EQ(whole->GetQuantity(), 3);
    // The seam on the negative side: the user is told, and the halves stay unlinked.
    ASSERT_LT(whole->GetSeamSide(), 0);
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(EqualSegmentSets(), nullptr);
}

TEST_F(MirrorPieceCommand, EqualPointSetsReachTheNewPieceInTheSameStep)
{
    WriteEqualSegmentSettings({2, 2});
    Celement* half = Half();
    ASSERT_NE(CreateEqualPointSet(0, half, 1, 2, nullptr, 0, nullptr), nullptr);
    ASSERT_TRUE(PieceHasEqualPoints(half));
    ASSERT_TRUE(CommandTable().Run(MirrorPieceCommandId));
    auto setsOf = [](const Celement* piece) {
        int n = 0;
        for (CEqualPointSet* s = EqualPointSets(); s; s = s->Next)
            n += std::abs(s->PieceId) == piece->GetId();
        return n;
    };
    EXPECT_EQ(setsOf(At(1)), 1);
    EXPECT_EQ(Steps(), 1);
    const int wholeId = At(1)->GetId();
    Undo();
    EXPECT_EQ(Design().PieceArray->GetCount(1), 1);
    for (CEqualPointSet* s = EqualPointSets(); s; s = s->Next)
        EXPECT_NE(std::abs(s->PieceId), wholeId);
}

TEST_F(MirrorPieceCommand, DisabledWithoutMirrorLineAndAFailedMirrorLeavesNothing)
{
    Celement* half = Half();
    for (const std::vector<int>& selected : std::vector<std::vector<int>>{{}, {0}, {0, 2}, {0, 1, 2}}) {
        for (int i = 0; i < 4; ++i)
            half->GetPointAt(i)->SetSelected(0);
        for (int i : selected)
            half->GetPointAt(i)->SetSelected(1);
        EXPECT_FALSE(State(MirrorPieceCommandId).enabled) << selected.size();
    }
    // The last and the first point make a line too, in contour order.
    for (int i = 0; i < 4; ++i)
        half->GetPointAt(i)->SetSelected(0);
    half->GetPointAt(3)->SetSelected(1);
    half->GetPointAt(0)->SetSelected(1);
    CContourPoint* a = nullptr;
    CContourPoint* b = nullptr;
    ASSERT_EQ(GetMirrorLine(*half, a, b), 1);
    EXPECT_EQ(a, half->GetPointAt(3));
    EXPECT_EQ(b, half->GetPointAt(0));
    // A straight marked stretch over three points would unfold elsewhere: nothing is made.
    Celement* longer = PieceBuilder({{0, 0}, {0, 1}, {0, 2}, {1, 2}, {1, 0}}).AsNewPiece().Grade(1).Add();
    longer->SetMarkedPointA(longer->GetPointAt(0));
    longer->SetMarkedPointB(longer->GetPointAt(2));
    longer->GetPointAt(2)->SetSelected(1);
    longer->GetPointAt(3)->SetSelected(1);
    SetCurrentPieceIndex(Design().PieceArray->IndexOfExact(longer));
    ASSERT_TRUE(State(MirrorPieceCommandId).enabled);
    const int count = Design().PieceArray->GetCount(1);
    EXPECT_FALSE(CommandTable().Run(MirrorPieceCommandId));
    EXPECT_EQ(Design().PieceArray->GetCount(1), count);
    EXPECT_EQ(Steps(), 0);
    EXPECT_FALSE(GetUndoManager()->IsStepOpen());
}

}  // namespace
