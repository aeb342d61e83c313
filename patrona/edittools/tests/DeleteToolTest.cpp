// The delete tool through scripted presses on a square piece: a dragged range of outline
// points, a point of an internal contour, a whole internal element and an axis, each
// asked first and made as one undo step; a No, a Cancel or a press on nothing changes
// nothing and leaves no step; base lines stay.
#include <gtest/gtest.h>

#include <deque>
#include <utility>
#include <vector>

#include "patrona/canvas/ToolCommands.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/testing/BoardEvents.h"
#include "patrona/testing/PieceBuilder.h"

#include "patrona/edittools/DeleteTool.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchKinds.h"
#include "patrona/notches/SeamValues.h"
#include "patrona/piece/Axis.h"
#include "patrona/piece/ContourPoint.h"
#include "platform/ui.h"

namespace {

class DeleteToolTest : public BoardEventTest {
protected:
    using P = std::pair<double, double>;

    void SetUp() override
    {
        BoardEventTest::SetUp();
        ModelHooks().AppMessageBox = [this](const std::string&, int flags) {
            m_boxes.push_back(flags);
            if (m_boxAnswers.empty())
                return int(platform::IDCANCEL);
            const int answer = m_boxAnswers.front();
            m_boxAnswers.pop_front();
            return answer;
        };
        // A square 10..50 with a fifth point below it, clockwise from its bottom-left corner.
        m_piece = PieceBuilder({{10, 10}, {10, 50}, {50, 50}, {50, 10}, {30, 5}})
                      .SyncSizes()
                      .OnBoard()
                      .Current()
                      .Add();
        m_piece->RecalcBounds(0);
        ASSERT_TRUE(RunToolCommand(191));
        ASSERT_EQ(ToolModeState().ToolMode, ToolModeDelete);
    }
    static int Steps() { return GetUndoManager()->GetStepCount(); }
    static std::vector<P> Points(const Ccont& contour)
    {
        std::vector<P> out;
        for (int i = 0; i < contour.GetPointCount(); ++i)
            out.emplace_back(contour.GetPointAt(i)->GetX(), contour.GetPointAt(i)->GetY());
        return out;
    }
    // An internal contour of the piece through the points (open).
    CspContour* AddContour(const std::vector<P>& at)
    {
        std::vector<CContourPoint> points;
        for (const auto& [x, y] : at)
            points.emplace_back(x, y, 1, 0);
        std::vector<const CContourPoint*> source;
        for (CContourPoint& p : points) {
            p.SyncSizes();
            source.push_back(&p);
        }
        CspContour contour(source, false, nullptr, 10001, -1, "");
        contour.SetSizeCount(Design().SizeCount);
        return static_cast<CspContour*>(m_piece->AddSpecial(&contour, 0, 0, 0, 0));
    }
    template <class Line>
    Line* AddLine(double x1, double y1, double x2, double y2)
    {
        CGradedValueArray ax, ay, bx, by;
        ax[0] = x1, ay[0] = y1, bx[0] = x2, by[0] = y2;
        Line line(ax, ay, bx, by, nullptr, 10001, "", -1, "");
        return static_cast<Line*>(m_piece->AddSpecial(&line, 0, 0, 0, 0));
    }
    // The current piece's elements (an undo puts a copy of the piece in its place).
    static int Specials()
    {
        int n = 0;
        for (const Cspecial_list* s = GetCurrentPiece()->GetFirstSpecial(); s; s = s->GetNextSpecial())
            ++n;
        return n;
    }

    Celement* m_piece = nullptr;
    std::deque<int> m_boxAnswers;
    std::vector<int> m_boxes;
};

TEST_F(DeleteToolTest, ADraggedRangeGoesAfterYesInOneUndoStep)
{
    const int steps = Steps();
    // No first: the range stays selected and nothing is deleted.
    m_boxAnswers = {platform::IDNO};
    Drag(10, 50, 50, 50);
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0] & 0xF, int(platform::MB_YESNO));
    EXPECT_EQ(m_piece->GetPointCount(), 5);
    EXPECT_EQ(Steps(), steps);

    // Yes: the two top corners go.
    m_boxAnswers = {platform::IDYES};
    Drag(10, 50, 50, 50);
    EXPECT_EQ(Points(*m_piece), (std::vector<P>{{10, 10}, {50, 10}, {30, 5}}));
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(GetUndoManager()->Undo(), 1);
    EXPECT_EQ(GetCurrentPiece()->GetPointCount(), 5);
}

TEST_F(DeleteToolTest, OnePointOfAThreePointContourGoesAloneATwoPointContourWhole)
{
    CspContour* three = AddContour({{20, 20}, {30, 30}, {40, 20}});
    const int steps = Steps();
    m_boxAnswers = {platform::IDOK};
    Click(30, 30);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0] & 0xF, int(platform::MB_OKCANCEL));
    ASSERT_EQ(Specials(), 1);
    EXPECT_EQ(three->GetPointCount(), 2);
    EXPECT_EQ(Steps(), steps + 1);

    // Its ends are now a two-point contour: a press on one takes the whole contour.
    m_boxAnswers = {platform::IDOK};
    Click(40, 20);
    EXPECT_EQ(Specials(), 0);
    EXPECT_EQ(Steps(), steps + 2);
    EXPECT_EQ(GetUndoManager()->Undo(), 1);
    ASSERT_EQ(Specials(), 1);
    EXPECT_EQ(static_cast<CspContour*>(GetCurrentPiece()->GetFirstSpecial())->GetPointCount(), 2);
}

TEST_F(DeleteToolTest, CancelNothingAndBaseLinesChangeNothingAndMakeNoStep)
{
    AddLine<CspLine>(20, 30, 40, 30);
    AddLine<CspBaseLine>(20, 40, 40, 40);
    const int steps = Steps();
    struct Case {
        double x, y;
        int answer;
        int asked;
    };
    const Case cases[] = {
        {30, 30, platform::IDCANCEL, 1},  // the line, declined
        {30, 40, platform::IDOK, 0},      // the base line is never deleted
        {30, 20, platform::IDOK, 0},      // nothing under the press
    };
    for (const Case& c : cases) {
        m_boxes.clear();
        m_boxAnswers = {c.answer};
        Click(c.x, c.y);
        EXPECT_EQ(int(m_boxes.size()), c.asked) << c.y;
        EXPECT_EQ(Specials(), 2) << c.y;
        EXPECT_EQ(Steps(), steps) << c.y;
        EXPECT_EQ(ToolDispatchState().ToolPath, nullptr);
        m_boxAnswers.clear();
    }
    // OK on the line deletes it and keeps the base line.
    m_boxAnswers = {platform::IDOK};
    Click(30, 30);
    ASSERT_EQ(Specials(), 1);
    EXPECT_EQ(m_piece->GetFirstSpecial()->GetSpecialKind(), SpecialKindBaseLine);
}

TEST_F(DeleteToolTest, APressOnANotchDeletesItAndKeepsThePoint)
{
    // On the left side, 10 below its top corner.
    ASSERT_NE(
        CreateNotch(m_piece->GetPointAt(1), NotchKindT, NotchModeDefault, 10.0, 40.0, Design().SizeCount),
        nullptr);
    const int steps = Steps();
    m_boxAnswers = {platform::IDCANCEL};
    Click(10, 40);
    EXPECT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_piece->GetPointAt(1)->GetNotches().GetSize(), 1);
    EXPECT_EQ(Steps(), steps);
    m_boxAnswers = {platform::IDOK};
    Click(10, 40);
    EXPECT_EQ(m_piece->GetPointAt(1)->GetNotches().GetSize(), 0);
    EXPECT_EQ(m_piece->GetPointCount(), 5);
    EXPECT_EQ(Steps(), steps + 1);
}

TEST_F(DeleteToolTest, AnAxisGoesAndTheSeamIsRebuiltWhileAutoReseamIsOn)
{
    for (int i = 0; i < m_piece->GetPointCount(); ++i)
        m_piece->GetPointAt(i)->SetSeamWidth(1.0);
    for (int reseam : {0, AutoReseamRebuild}) {
        SCOPED_TRACE(reseam);
        AutoReseamFlags() = reseam;
        CContourPoint* anchor = m_piece->GetPointAt(0);
        ASSERT_NE(CreateAxisBetween(anchor, m_piece->GetPointAt(2), *m_piece), nullptr);
        const int steps = Steps();
        m_boxAnswers = {platform::IDOK};
        Click(30, 30);
        EXPECT_EQ(anchor->GetFirstAttached(), nullptr);
        EXPECT_EQ(Steps(), steps + 1);
        EXPECT_EQ(m_piece->GetSeamPiece() != nullptr, reseam != 0);
    }
}

}  // namespace
