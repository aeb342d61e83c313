// Tools > Add point as a pattern maker uses it on the sample design: a click a little
// beside the front's straight left edge, the point dialog confirmed; the saved design read
// back must hold the new point on the edge itself, not where the pixel fell.
#include <cmath>
#include <string>

#include "patrona/canvas/PieceSnap.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/testing/ProgramTest.h"

namespace {

class ProgramScenarioAddPoint : public ProgramScreenTest {};

TEST_F(ProgramScenarioAddPoint, APointAddedBesideAStraightEdgeLiesOnTheEdge)
{
    Start(SamplePath());
    ClickCell(0);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    ASSERT_EQ(GetCurrentPieceIndex(), 0);
    // The front's left edge runs from (0, 0) up to (0, 60).
    ASSERT_EQ(Design().PieceArray->GetAt(0)->GetPointCount(), 7);
    ASSERT_TRUE(Choose({"Tools", "Add point"}));
    ASSERT_EQ(ToolModeState().ToolMode, ToolModeAddPoint);
    AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });
    Click(0.04, 45);
    ASSERT_EQ(Design().PieceArray->GetAt(0)->GetPointCount(), 8);

    const std::string path = env.Path("added.dsn");
    ASSERT_TRUE(SaveAs(path));
    ASSERT_TRUE(Open(path));
    Celement& front = *Design().PieceArray->GetAt(0);
    ASSERT_EQ(front.GetPointCount(), 8);
    const CContourPoint* added = nullptr;
    for (int i = 0; i < front.GetPointCount(); ++i)
        if (std::fabs(front.GetPointAt(i)->GetY() - 45) < 1)
            added = front.GetPointAt(i);
    ASSERT_NE(added, nullptr);
    EXPECT_NEAR(added->GetX(), 0, 1e-6) << "the new point sits on the edge: no kink in it";
}

}  // namespace
