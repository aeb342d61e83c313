// The Fold Out tool through scripted presses: a hem drawn folded up inside a rectangle is
// folded out below its bottom edge in every size, with its buttons copied and its
// seam corners set, as one undo step; refusals and cancels leave the piece alone.
#include "patrona/edittools/tests/ConstructionToolFixture.h"

#include "patrona/edittools/FoldOutTool.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/internals/InternalContour.h"

namespace {

class FoldOutToolTest : public ConstructionToolTest {
protected:
    void SetUp() override
    {
        ConstructionToolTest::SetUp();
        Design().SizeCount = 2;
        Design().BaseSizeIndex = 0;
        // A rectangle 10..40 x 10..40 whose bottom edge lies at y = 8 in size 1, and a hem
        // line at y = 15 that stops short of both sides.
        m_piece = AddPiece({{10, 10}, {10, 40}, {40, 40}, {40, 10}});
        for (int i : {0, 3})
            m_piece->GetPointAt(i)->SetXYAtSize(1, m_piece->GetPointAt(i)->GetX(), 8);
        std::vector<CContourPoint> pts{{12, 15, 0, 0}, {38, 15, 0, 0}};
        std::vector<const CContourPoint*> refs{&pts[0], &pts[1]};
        CspContour line(refs, false, nullptr, 10001, -1, "");
        line.SetSizeCount(2);
        m_line = static_cast<CspContour*>(m_piece->AddSpecial(&line, 0, 0, 0, 0));
        ASSERT_TRUE(RunToolCommand(564));
        ASSERT_EQ(ToolModeState().ToolMode, ToolModeFoldOut);
    }
    Celement* m_piece = nullptr;
    CspContour* m_line = nullptr;
};

TEST_F(FoldOutToolTest, TheHemIsMirroredBelowTheFoldInEverySize)
{
    CspButton button(25, 12, 12345, nullptr, "", 1.0, -1, "");
    m_piece->AddSpecial(&button, 0, 0, 0, 0);
    const int steps = Steps();
    Press(25, 10);  // the bottom edge
    ASSERT_EQ(ToolModeState().ToolSubState, FoldWaitsForLine);
    Press(25, 15.5);  // the hem line
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(ToolModeState().ToolMode, ToolModeSelect);
    EXPECT_EQ(Design().DocumentModified, 1);
    EXPECT_POINTS_NEAR(
        Points(*m_piece, 0),
        (std::vector<P>{{10, 10}, {10, 15}, {10, 40}, {40, 40}, {40, 15}, {40, 10}, {40, 5}, {10, 5}}));
    // Size 1 folds across its own bottom edge at y = 8.
    EXPECT_POINTS_NEAR(
        Points(*m_piece, 1),
        (std::vector<P>{{10, 8}, {10, 15}, {10, 40}, {40, 40}, {40, 15}, {40, 8}, {40, 1}, {10, 1}}));
    // The line's ends now stand on the outline; the mirrored ends are corners of kind PP.
    EXPECT_POINTS_NEAR(Points(m_line->Contour(), 0), (std::vector<P>{{10, 15}, {40, 15}}));
    EXPECT_EQ(m_piece->GetPointAt(6)->GetCornerType(), 101);
    EXPECT_EQ(m_piece->GetPointAt(7)->GetCornerType(), 101);
    EXPECT_DOUBLE_EQ(m_piece->GetPointAt(6)->GetSeamWidth(), 0.0);
    // The button inside the hem gets a mirrored copy with the tens and hundreds of its code.
    std::vector<std::pair<P, int>> buttons;
    for (Cspecial_list* s = m_piece->GetFirstSpecial(); s; s = s->GetNextSpecial())
        if (dynamic_cast<CspButton*>(s)) {
            Cpoint_type at;
            s->GetPointPosition(at, 0, 1);
            buttons.push_back({{at.x, at.y}, s->GetCode()});
        }
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_NEAR(buttons[1].first.second, 8, 1e-6);
    EXPECT_EQ(buttons[1].second, 340);
    GetUndoManager()->Undo();
    EXPECT_EQ(Design().PieceArray->GetAt(0)->GetPointCount(), 4);
}

TEST_F(FoldOutToolTest, TheSecondSizeSetFoldsAcrossItsOwnLine)
{
    Design().SecondSizeSetEnabled = 1;
    Design().SecondSetSizeCount = 2;
    Design().SecondSetBaseIndex = 0;
    for (int i = 0; i < 4; ++i)
        m_piece->GetPointAt(i)->SyncSizes();
    for (int i : {0, 3}) {  // the bottom edge at y = 6 in the second set's size 1
        CGradedValueArray xs, ys;
        xs.SetAt(0, m_piece->GetPointAt(i)->GetX()), xs.SetAt(1, m_piece->GetPointAt(i)->GetX());
        ys.SetAt(0, 10), ys.SetAt(1, 6);
        m_piece->GetPointAt(i)->SetPositionsPerSizeSecondSet(xs, ys);
    }
    Press(25, 10);
    Press(25, 15.5);
    ASSERT_EQ(m_piece->GetPointCount(), 8);
    double x = 0, y = 0;
    m_piece->GetPointAt(6)->GetXYAtSize(1, &x, &y, nullptr, true);  // the mirror of (40, 15)
    EXPECT_NEAR(x, 40, 1e-6);
    EXPECT_NEAR(y, -3, 1e-6);
}

TEST_F(FoldOutToolTest, ARangeAsksFirstAndARefusalChangesNothing)
{
    m_piece->InsertPointCopyAt(3, CContourPoint(25, 10, 0, 0), 1)->SyncSizes();
    for (int answer : {2, 1}) {
        SCOPED_TRACE(answer);
        RunToolCommand(564);
        m_answers = {answer};
        m_questions.clear();
        const int steps = Steps();
        // A drag from (40, 10) to (10, 10) selects the bottom edge as a range.
        Mouse(platform::MouseEvent::LDown, 40, 10, platform::MK_LBUTTON);
        Mouse(platform::MouseEvent::LUp, 10, 10, 0);
        ASSERT_EQ(ToolModeState().ToolSubState, FoldWaitsForLine);
        Press(25, 15.5);
        EXPECT_EQ(m_questions, (std::vector<int>{60565}));
        EXPECT_EQ(ToolModeState().ToolMode, ToolModeSelect);
        EXPECT_EQ(Steps(), steps + (answer == 1 ? 1 : 0));
        EXPECT_EQ(m_piece->GetPointCount(), answer == 1 ? 8 : 5);
    }
}

TEST_F(FoldOutToolTest, MissesKeepTheToolWaitingAndEscapeStepsBack)
{
    const int steps = Steps();
    Press(25, 25);  // inside, far from the outline
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    Press(25, 10);
    Press(25, 30);  // no line there
    EXPECT_EQ(ToolModeState().ToolSubState, FoldWaitsForLine);
    EXPECT_EQ(Steps(), steps);
    ToolKeyDown(VkEscape);
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    EXPECT_EQ(ToolModeState().ToolMode, ToolModeFoldOut);
    ToolKeyDown(VkEscape);
    EXPECT_EQ(ToolModeState().ToolMode, ToolModeSelect);
}

TEST(FoldOutGeometry, SidesAndMirroredCornerTypes)
{
    EXPECT_EQ(SideOfLine(0, 0, 10, 0, 5, 1), 1);
    EXPECT_EQ(SideOfLine(0, 0, 10, 0, 5, -1), -1);
    EXPECT_EQ(SideOfLine(0, 0, 10, 0, 20, 0), 0);
    const int table[][3] = {{104, 0, 105}, {105, 0, 104}, {106, 0, 107}, {107, 0, 106},
                            {0, 1, 100},   {0, 0, 0},     {103, 1, 103}};
    for (const auto& row : table)
        EXPECT_EQ(MirrorSeamCornerType(row[0], row[1]), row[2]) << row[0];
}

}  // namespace
