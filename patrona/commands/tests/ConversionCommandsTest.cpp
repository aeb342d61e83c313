// Pieces moved into the piece around them as internal contours and back, and notches
// turned into points, run through the command table: what each does to the pieces, the
// equal segments and the layer sections, that each is one undo step and Undo takes it
// back, and when the commands are disabled.

#include <memory>
#include <vector>

#include "patrona/commands/ConversionCommands.h"
#include "patrona/commands/tests/PieceCommandTestEnv.h"
#include "patrona/dialogs/PieceScopeDlg.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/notches/NotchesToPoints.h"
#include "patrona/piece/EqualSegments.h"

namespace {

class ConversionCommandsTest : public PieceCommandTest {
protected:
    void SetUp() override
    {
        PieceCommandTest::SetUp();
        Design().SizeCount = 2;
        Design().BaseSizeIndex = 0;
        outer = Box(0, 0, 20, 20);
        // The inner piece grows by 1 up and right in size 1.
        inner = PieceBuilder()
                    .AsNewPiece()
                    .Box(5, 5, 8, 8)
                    .Grade(1)
                    .SizeCount(2)
                    .At(1, 1, 5, 9)
                    .At(2, 1, 9, 9)
                    .At(3, 1, 9, 5)
                    .OnBoard()
                    .Current()
                    .Add();
        inner->SetLayer(4);
        inner->AddLayerSection(0, 2, 7);
    }
    // The base and size-1 places of a contour's points, in order.
    static std::vector<Cpoint_type> Places(const Ccont& contour)
    {
        std::vector<Cpoint_type> places;
        for (int i = 0; i < contour.GetPointCount(); ++i)
            for (int s = 0; s < 2; ++s)
                places.push_back(PositionAt(*contour.GetPointAt(i), s));
        return places;
    }
    static void ExpectSamePlaces(const std::vector<Cpoint_type>& a, const std::vector<Cpoint_type>& b)
    {
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i) {
            EXPECT_NEAR(a[i].x, b[i].x, 1e-9) << i;
            EXPECT_NEAR(a[i].y, b[i].y, 1e-9) << i;
        }
    }
    static CspContour* OnlyContour(const Celement& piece)
    {
        CspContour* found = nullptr;
        for (Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial())
            if (auto* c = dynamic_cast<CspContour*>(s)) {
                EXPECT_EQ(found, nullptr) << "one internal contour";
                found = c;
            }
        return found;
    }
    // A set whose member runs along the first side of the inner piece.
    CEqualSegmentSet* EqualSides()
    {
        auto* set = new CEqualSegmentSet("Sides", EqualSegmentShape);
        for (Celement* piece : {inner}) {
            auto* member = new CEqualSegment();
            member->Init(piece->GetId(), 0, piece->GetPointAt(0)->GetId(), piece->GetPointAt(1)->GetId(), 2,
                         0, 0, 0, -1.0);
            member->PieceIndex = EqualMemberToResolve;
            set->AppendMember(member);
        }
        UpdateEqualSegments(1);
        EXPECT_EQ(EqualSegmentSets(), set);
        EXPECT_EQ(set->MemberCount(), 1);
        return set;
    }
    static void AnswerScope(int choice)
    {
        platform::headless::PushDialogHandler([choice](platform::Dialog& d) {
            for (int id : {1512, 1513, 1514, 1515, 1517})
                d.CheckDlgButton(id, id == choice);
            d.SendCommand(choice ? platform::IDOK : platform::IDCANCEL);
        });
    }

    Celement* outer = nullptr;
    Celement* inner = nullptr;
};

}  // namespace

TEST_F(ConversionCommandsTest, TheEnclosingPieceHoldsTheCentreAndNotItsOwnFirstPointInside)
{
    EXPECT_EQ(FindEnclosingPiece(1), 0);
    EXPECT_EQ(FindEnclosingPiece(0), -1) << "the outer piece lies in no other";
    // A piece over the outer one whose first point lies inside it cannot take it.
    Celement* over = Box(4, 4, 30, 30);
    EXPECT_EQ(FindEnclosingPiece(0), -1);
    over->SetOnBoard(0);
    EXPECT_EQ(FindEnclosingPiece(1), 0);
    // Pieces off the board enclose nothing.
    outer->SetOnBoard(0);
    EXPECT_EQ(FindEnclosingPiece(1), -1);
}

TEST_F(ConversionCommandsTest, TheConversionsAreEnabledOnlyWhereTheyCanWork)
{
    SetCurrentPieceIndex(1);
    EXPECT_TRUE(State(MovePieceIntoEnclosingCommandId).enabled);
    EXPECT_TRUE(State(CopyPieceIntoEnclosingCommandId).enabled);
    SetCurrentPieceIndex(0);
    EXPECT_FALSE(State(MovePieceIntoEnclosingCommandId).enabled) << "no piece around the outer one";
    // The template piece neither moves nor takes a piece.
    SetCurrentPieceIndex(1);
    outer->SetTemplate(1);
    EXPECT_FALSE(State(CopyPieceIntoEnclosingCommandId).enabled);
    outer->SetTemplate(0);

    // An internal contour of more than two points, selected, can become a piece.
    EXPECT_FALSE(State(InternalContourToPieceCommandId).enabled);
    SetCurrentPieceIndex(0);
    CspContour* line = AddInternalContour(*outer, {{1, 1}, {3, 1}}, false);
    line->SetSelection(-2);
    EXPECT_FALSE(State(InternalContourToPieceCommandId).enabled) << "two points";
    line->SetSelection(0);
    CspContour* loop = AddInternalContour(*outer, {{1, 1}, {1, 3}, {3, 3}}, true);
    loop->SetSelection(-2);
    EXPECT_TRUE(State(InternalContourToPieceCommandId).enabled);
    EXPECT_TRUE(State(CopyInternalContourToPieceCommandId).enabled);
}

TEST_F(ConversionCommandsTest, APieceMovedIntoTheEnclosingPieceAndBackKeepsItsPointsAndGrading)
{
    CEqualSegmentSet* set = EqualSides();
    inner->GetPointAt(2)->SetMarked(1);  // a member of a set of equal points of its own piece
    const std::vector<Cpoint_type> before = Places(*inner);
    const int innerId = inner->GetId();
    SetCurrentPieceIndex(1);
    ASSERT_TRUE(CommandTable().Run(MovePieceIntoEnclosingCommandId));
    EXPECT_EQ(Steps(), 1);
    ASSERT_EQ(Design().PieceArray->GetCount(1), 1);
    EXPECT_EQ(GetCurrentPiece(), outer) << "the enclosing piece is current";
    CspContour* contour = OnlyContour(*outer);
    ASSERT_NE(contour, nullptr);
    ExpectSamePlaces(Places(contour->Contour()), before);
    EXPECT_FALSE(contour->GetPointAt(2)->IsMarked()) << "the copies belong to no set of equal points";
    EXPECT_EQ(contour->GetLayer(), 4);
    ASSERT_NE(contour->Contour().GetLayerSections(), nullptr);
    EXPECT_EQ(contour->Contour().GetLayerSections()->layer, 7);
    EXPECT_EQ(contour->Contour().GetLayerSections()->startId, contour->GetPointAt(0)->GetId());
    // The equal segment that ran along the inner piece runs along the contour now.
    ASSERT_EQ(set->Members->PieceId, outer->GetId());
    EXPECT_EQ(set->Members->ContourId, contour->GetId());
    EXPECT_EQ(set->Members->StartPointId, contour->GetPointAt(0)->GetId());
    EXPECT_EQ(set->Members->EndPointId, contour->GetPointAt(1)->GetId());
    EXPECT_EQ(set->Members->Resolve(), 1);

    // And back: a new piece with the same points and grading, clockwise, with a base line.
    contour->SetSelection(-2);
    ASSERT_TRUE(CommandTable().Run(InternalContourToPieceCommandId));
    EXPECT_EQ(Steps(), 2);
    ASSERT_EQ(Design().PieceArray->GetCount(1), 2);
    Celement* back = At(1);
    ExpectSamePlaces(Places(*back), before);
    EXPECT_TRUE(back->IsClockwise());
    EXPECT_NE(back->FindBaseLine(), nullptr);
    EXPECT_EQ(back->GetLayer(), 4);
    ASSERT_NE(back->GetLayerSections(), nullptr);
    EXPECT_EQ(back->GetLayerSections()->layer, 7);
    EXPECT_EQ(OnlyContour(*outer), nullptr) << "the contour went";
    EXPECT_EQ(set->Members->PieceId, back->GetId());
    EXPECT_EQ(set->Members->ContourId, 0);
    EXPECT_EQ(set->Members->StartPointId, back->GetPointAt(0)->GetId());

    // Each Undo takes one conversion back.
    Undo();
    ASSERT_EQ(Design().PieceArray->GetCount(1), 1);
    ASSERT_NE(OnlyContour(*At(0)), nullptr);
    Undo();
    ASSERT_EQ(Design().PieceArray->GetCount(1), 2);
    EXPECT_EQ(At(1)->GetId(), innerId);
    ExpectSamePlaces(Places(*At(1)), before);
    EXPECT_EQ(OnlyContour(*At(0)), nullptr);
    EXPECT_EQ(EqualSegmentSets()->Members->PieceId, innerId);
}

TEST_F(ConversionCommandsTest, TheCopyingFormsKeepThePieceAndTheContour)
{
    SetCurrentPieceIndex(1);
    ASSERT_TRUE(CommandTable().Run(CopyPieceIntoEnclosingCommandId));
    ASSERT_EQ(Design().PieceArray->GetCount(1), 2);
    EXPECT_EQ(At(1), inner);
    EXPECT_EQ(inner->GetLayerSections(), nullptr) << "the sections went with the contour";
    CspContour* contour = OnlyContour(*outer);
    ASSERT_NE(contour, nullptr);
    SetCurrentPieceIndex(0);
    contour->SetSelection(-2);
    ASSERT_TRUE(CommandTable().Run(CopyInternalContourToPieceCommandId));
    ASSERT_EQ(Design().PieceArray->GetCount(1), 3);
    EXPECT_NE(OnlyContour(*outer), nullptr);
    ExpectSamePlaces(Places(*At(2)), Places(*inner));
    EXPECT_EQ(Steps(), 2);
    Undo();
    Undo();
    ASSERT_EQ(Design().PieceArray->GetCount(1), 2);
    EXPECT_EQ(OnlyContour(*At(0)), nullptr);
    EXPECT_NE(At(1)->GetLayerSections(), nullptr) << "Undo gives the kept piece its sections back";
}

TEST_F(ConversionCommandsTest, NotchesToPointsInsertsGradedPointsAndDecliningTheQuestionChangesNothing)
{
    // A notch half-way up the inner piece's first side in both sizes.
    Cnotch* half = CreateNotch(inner->GetPointAt(0), NotchKindT, NotchModeDefault, 5, 6.5, 2);
    ASSERT_NE(half, nullptr);
    half->FirstSetShape.PointDistance.SetAt(0, 1.5);
    half->FirstSetShape.PointDistance.SetAt(1, 2.0);
    UpdateContourNotches(*inner, 0);
    AnswerScope(PieceScopeAllPieces);
    ASSERT_TRUE(CommandTable().Run(NotchesToPointsCommandId));
    EXPECT_EQ(Steps(), 1);
    ASSERT_EQ(inner->GetPointCount(), 5);
    EXPECT_EQ(inner->GetPointAt(1)->GetNotches().GetSize(), 1);
    EXPECT_NEAR(PositionAt(*inner->GetPointAt(1), 1).y, 7.0, 1e-9);
    EXPECT_EQ(Design().DocumentModified, 1);

    // Nothing left to do: no step.
    AnswerScope(PieceScopeAllPieces);
    CommandTable().Run(NotchesToPointsCommandId);
    EXPECT_EQ(Steps(), 1);

    // The outer piece (first in the array) gets a notch that needs a point, the inner one a
    // notch that drifts off its point in size 1, which asks first: Cancel takes back the
    // outer piece's change too.
    Cnotch* first = CreateNotch(outer->GetPointAt(0), NotchKindT, NotchModeDefault, 0, 5, 2);
    first->FirstSetShape.PointDistance.SetAt(0, 5.0);
    first->FirstSetShape.PointDistance.SetAt(1, 5.0);
    UpdateContourNotches(*outer, 0);
    Cnotch* drift = CreateNotch(inner->GetPointAt(4), NotchKindT, NotchModeDefault, 8, 5, 2);
    drift->FirstSetShape.PointDistance.SetAt(0, 0.0);
    drift->FirstSetShape.PointDistance.SetAt(1, 1.0);
    UpdateContourNotches(*inner, 0);
    const std::vector<Cpoint_type> outerBefore = Places(*outer);
    const std::vector<Cpoint_type> innerBefore = Places(*inner);
    AnswerScope(PieceScopeAllPieces);
    platform::headless::PushMessageBoxAnswer(platform::IDCANCEL);
    CommandTable().Run(NotchesToPointsCommandId);
    EXPECT_EQ(Steps(), 1);
    ASSERT_EQ(At(0)->GetPointCount(), 4);
    ExpectSamePlaces(Places(*At(0)), outerBefore);
    ExpectSamePlaces(Places(*At(1)), innerBefore);
    // OK regrades the drifting notch's point and gives the outer piece its point.
    AnswerScope(PieceScopeAllPieces);
    platform::headless::PushMessageBoxAnswer(platform::IDOK);
    CommandTable().Run(NotchesToPointsCommandId);
    EXPECT_EQ(Steps(), 2);
    EXPECT_EQ(At(0)->GetPointCount(), 5);
    EXPECT_NEAR(PositionAt(*At(1)->GetPointAt(4), 1).x, 8.0, 1e-9);

    // A cancelled scope does nothing.
    AnswerScope(0);
    CommandTable().Run(NotchesToPointsCommandId);
    EXPECT_EQ(Steps(), 2);
}

TEST_F(ConversionCommandsTest, AContourDrawnCounterClockwiseBecomesAClockwisePiece)
{
    SetCurrentPieceIndex(0);
    CspContour* loop = AddInternalContour(*outer, {{1, 1}, {4, 1}, {4, 4}, {1, 4}}, true);
    ASSERT_FALSE(loop->Contour().IsClockwise());
    loop->SetSelection(-2);
    ASSERT_TRUE(CommandTable().Run(CopyInternalContourToPieceCommandId));
    Celement* made = At(2);
    ASSERT_EQ(made->GetPointCount(), 4);
    EXPECT_TRUE(made->IsClockwise());
    EXPECT_NE(made->FindBaseLine(), nullptr);
    EXPECT_TRUE(made->IsOnBoard());
}
