// The measurement tools through scripted presses: two points of one piece, then the place
// of the dimension line; the rule dialog answered by a stand-in. Each dimension added is
// one undo step, a cancelled dialog leaves none, and a rule set that cannot be solved is
// reported while the dimension stays.
#include "patrona/edittools/tests/ConstructionToolFixture.h"

#include <algorithm>
#include <string>
#include <vector>

#include "patrona/canvas/BoardMouse.h"
#include "patrona/edittools/MeasurementTool.h"
#include "patrona/internals/Dimensions.h"
#include "patrona/output/ToolPreviews.h"
#include "patrona/rules/ParamRules.h"

namespace {

class MeasurementToolTest : public ConstructionToolTest {
protected:
    void SetUp() override
    {
        ConstructionToolTest::SetUp();
        // Picking reads the board's world window.
        BoardViewState().ViewTransform.GetWorldWindow(
            BoardViewState().BoardWorldWindow[0], BoardViewState().BoardWorldWindow[1],
            BoardViewState().BoardWorldWindow[2], BoardViewState().BoardWorldWindow[3]);
        ToolHandlers().statusText = [this](int id) { m_status.push_back(id); };
        ModelHooks().AppMessageBox = [this](const std::string&, int flags) {
            m_messages.push_back(flags);
            return 1;
        };
        ParamRuleHooks().EditFixedRule = [this](CFixedRuleValues& v) {
            m_asked.push_back(v);
            if (!m_confirm)
                return false;
            v.formula = m_formula;
            v.name = "m1";
            return true;
        };
        Design().ShowModePiece |= DimensionShowBit;
        // A square 10..30 and another piece beside it.
        m_square = AddPiece({{10, 10}, {10, 30}, {30, 30}, {30, 10}});
        m_other = AddPiece({{60, 10}, {60, 30}, {80, 30}, {80, 10}});
        for (Celement* piece : {m_square, m_other})
            piece->Recalc(-1, 1, 0);
        SetCurrentPieceIndex(0);
    }
    void Choose(int command)
    {
        ASSERT_TRUE(RunToolCommand(command));
        ASSERT_EQ(ToolModeState().ToolMode, command == 311 ? 30 : command - 256 + 27);
    }
    void Move(double x, double y) { Mouse(platform::MouseEvent::Move, x, y, 0); }
    static std::vector<CspFixedDim*> Dimensions(Celement* piece)
    {
        std::vector<CspFixedDim*> out;
        for (Cspecial_list* s = piece->GetFirstSpecial(); s; s = s->GetNextSpecial())
            if (s->GetSpecialKind() == SpecialKindFixedDim)
                out.push_back(static_cast<CspFixedDim*>(s));
        return out;
    }

    Celement* m_square = nullptr;
    Celement* m_other = nullptr;
    std::vector<int> m_status;
    std::vector<int> m_messages;
    std::vector<CFixedRuleValues> m_asked;
    bool m_confirm = true;
    std::string m_formula = "20";
};

TEST(MeasurementPlacement, KindAndOffsetFollowTheToolAndTheCursor)
{
    const CPdPoint a{10, 10}, b{30, 10};
    const struct {
        int mode;
        CPdPoint a, b, p;
        int kind;
        double offset;
    } cases[] = {
        {27, a, b, {15, 12}, 1, 2.0},   // 2 cm above the first point
        {28, a, b, {7, 40}, 2, -3.0},   // 3 cm left of it
        {29, a, b, {20, 10}, 3, 0.0},   // on the line through the points
        {30, a, b, {40, 10}, 4, 0.0},   // on that line beyond the second point
        {29, a, b, {20, 15}, 3, -5.0},  // left of the direction a to b
        {30, a, b, {20, 6}, 4, 4.0},    // right of it
        {29, a, a, {20, 15}, 3, 0.0},   // one point twice: their distance
        {29, {0, 0}, {1, 0}, {0, 1}, 3, -1.0},
    };
    for (const auto& c : cases) {
        const CDimensionPlacement place = ComputeDimensionPlacement(c.a, c.b, c.p, c.mode);
        EXPECT_EQ(place.kind, c.kind) << c.mode;
        EXPECT_NEAR(place.offset, c.offset, 1e-9) << c.mode << " " << c.p.x << "," << c.p.y;
    }
}

TEST_F(MeasurementToolTest, ThreePressesAddAHorizontalDimensionInOneUndoStep)
{
    Choose(256);
    const int steps = Steps();
    Press(10, 10);
    EXPECT_EQ(ToolModeState().ToolSubState, MeasureFirstPicked);
    EXPECT_EQ(m_status.back(), 60233);
    Press(30, 30);
    EXPECT_EQ(ToolModeState().ToolSubState, MeasureSecondPicked);
    EXPECT_EQ(m_status.back(), 60234);
    ASSERT_NE(MeasurementToolState().ToolPreviewDimension, nullptr);
    EXPECT_EQ(ToolPreviewSlots().ToolPreviewSpecial, MeasurementToolState().ToolPreviewDimension);
    EXPECT_EQ(ToolDispatchState().ToolPath, nullptr) << "the rubber line gives way to the live dimension";
    // The live dimension follows the mouse.
    Move(20, 34);
    ASSERT_NE(MeasurementToolState().ToolPreviewDimension, nullptr);
    EXPECT_NEAR(MeasurementToolState().ToolPreviewDimension->GetRule().GetOffset(), 24.0, 0.5);
    EXPECT_TRUE(Dimensions(m_square).empty()) << "the live dimension is not in the piece";
    Press(20, 12);
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    EXPECT_EQ(MeasurementToolState().ToolPreviewDimension, nullptr);
    EXPECT_EQ(ToolPreviewSlots().ToolPreviewSpecial, nullptr);
    EXPECT_EQ((std::vector<int>(m_status.end() - 2, m_status.end())), (std::vector<int>{60235, 60236}));

    // The dialog saw the points at the base size, the kind and the length along the outline.
    ASSERT_EQ(m_asked.size(), 1u);
    EXPECT_EQ(m_asked[0].kind, 1);
    EXPECT_EQ(m_asked[0].formula, "");
    EXPECT_NEAR(m_asked[0].first.x, 10, 1e-9);
    EXPECT_NEAR(m_asked[0].second.y, 30, 1e-9);
    EXPECT_NEAR(m_asked[0].contourLength, 40, 1e-6);

    const std::vector<CspFixedDim*> dims = Dimensions(m_square);
    ASSERT_EQ(dims.size(), 1u);
    EXPECT_EQ(dims[0]->GetRule().GetKind(), 1);
    EXPECT_EQ(dims[0]->GetRule().GetFormula(), "20");
    EXPECT_NEAR(dims[0]->GetRule().GetOffset(), 2.0, 0.5);
    EXPECT_EQ(dims[0]->GetRule().GetFirstElement().GetIndex(), 0);
    EXPECT_EQ(dims[0]->GetRule().GetSecondElement().GetIndex(), 2);
    EXPECT_EQ(dims[0]->GetName(), "m1");
    EXPECT_EQ(Design().DocumentModified, 1);
    EXPECT_TRUE(m_messages.empty());
    EXPECT_EQ(Steps(), steps + 1);

    GetUndoManager()->Undo();
    EXPECT_TRUE(Dimensions(Design().PieceArray->GetAt(0)).empty());
}

TEST_F(MeasurementToolTest, EachToolMakesItsOwnKind)
{
    const struct {
        int command, kind;
    } cases[] = {{256, 1}, {257, 2}, {258, 3}, {311, 4}};
    for (const auto& c : cases) {
        Choose(c.command);
        Press(10, 10);
        Press(30, 10);
        Press(20, 5);
    }
    std::vector<int> kinds;
    for (CspFixedDim* d : Dimensions(m_square))
        kinds.push_back(d->GetRule().GetKind());
    std::sort(kinds.begin(), kinds.end());
    EXPECT_EQ(kinds, (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(MeasurementToolTest, ACancelledDialogLeavesThePieceAndTheUndoListAlone)
{
    // A dimension made and undone: Redo could bring it back.
    Choose(258);
    Press(10, 10);
    Press(30, 10);
    Press(20, 5);
    GetUndoManager()->Undo();
    m_square = Design().PieceArray->GetAt(0);
    ASSERT_TRUE(GetUndoManager()->CanRedo());
    m_asked.clear();

    m_confirm = false;
    const int steps = Steps();
    Press(10, 10);
    Press(30, 10);
    Press(20, 5);
    EXPECT_EQ(m_asked.size(), 1u);
    EXPECT_TRUE(Dimensions(m_square).empty());
    EXPECT_EQ(MeasurementToolState().ToolPreviewDimension, nullptr);
    EXPECT_EQ(ToolPreviewSlots().ToolPreviewSpecial, nullptr);
    EXPECT_EQ(Steps(), steps);
    EXPECT_FALSE(GetUndoManager()->IsStepOpen());
    EXPECT_TRUE(GetUndoManager()->CanRedo()) << "a cancelled dimension keeps the redo list";
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
}

TEST_F(MeasurementToolTest, ASecondPointOnAnotherPieceIsRefused)
{
    Choose(258);
    Press(10, 10);
    Press(60, 10);
    EXPECT_EQ(ToolModeState().ToolSubState, MeasureFirstPicked);
    EXPECT_EQ(GetCurrentPieceIndex(), 0);
    EXPECT_EQ(MeasurementToolState().ToolPreviewDimension, nullptr);
    // Inside the other piece, away from its points: the first piece stays current.
    Press(70, 20);
    EXPECT_EQ(ToolModeState().ToolSubState, MeasureFirstPicked);
    EXPECT_EQ(GetCurrentPieceIndex(), 0);
    // The tool still waits for its second point.
    Press(30, 30);
    EXPECT_EQ(ToolModeState().ToolSubState, MeasureSecondPicked);
}

TEST_F(MeasurementToolTest, APressAwayFromAnyPointPicksNothing)
{
    Choose(256);
    Press(50, 90);
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    EXPECT_EQ(ToolDispatchState().ToolPath, nullptr);
}

TEST_F(MeasurementToolTest, EscapeTakesTheLiveDimensionAway)
{
    Choose(257);
    Press(10, 10);
    Press(10, 30);
    ASSERT_NE(MeasurementToolState().ToolPreviewDimension, nullptr);
    const int steps = Steps();
    ToolKeyDown(VkEscape);
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    EXPECT_EQ(MeasurementToolState().ToolPreviewDimension, nullptr);
    EXPECT_EQ(ToolPreviewSlots().ToolPreviewSpecial, nullptr);
    EXPECT_EQ(Steps(), steps);
    EXPECT_TRUE(Dimensions(m_square).empty());
}

TEST_F(MeasurementToolTest, AContradictoryRuleSetIsReportedAndTheDimensionStaysUndoable)
{
    // Two lengths along the outline between the same points cannot both hold.
    Choose(311);
    for (int i = 0; i < 2; ++i) {
        Press(10, 10);
        Press(30, 30);
        Press(15, 25);
    }
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0] & 0xF0, static_cast<int>(platform::MB_ICONEXCLAMATION));
    EXPECT_EQ(Dimensions(m_square).size(), 2u);
    EXPECT_FALSE(GetUndoManager()->IsStepOpen());
    GetUndoManager()->Undo();
    EXPECT_EQ(Dimensions(Design().PieceArray->GetAt(0)).size(), 1u);
}

}  // namespace
