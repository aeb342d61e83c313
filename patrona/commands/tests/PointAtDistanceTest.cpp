// Command 123: chains of notches a measured distance apart along the contour from a
// selected point, the question before a notch lands on another one, and the dialog's
// rule that a notch always goes along the contour.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "patrona/canvas/ToolDispatch.h"
#include "patrona/commands/PointAtDistance.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/grading/PointSelection.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/testing/DialogInput.h"
#include "patrona/testing/PatronaTest.h"
#include "patrona/testing/PieceBuilder.h"
#include "platform/ui.h"

namespace {

using P = std::pair<double, double>;

class PointAtDistanceTest : public PatronaTest {
protected:
    void SetUp() override
    {
        PatronaTest::SetUp();
        m_piece = PieceBuilder().Box(10, 10, 50, 50).SyncSizes().OnBoard().Current().Add();
        ToolHandlers().question = [this](int id) {
            m_questions.push_back(id);
            return m_answer;
        };
    }
    // The notches of the piece: place and whether selected.
    std::vector<std::pair<P, int>> Notches() const
    {
        std::vector<std::pair<P, int>> out;
        Celement* piece = GetCurrentPiece();
        for (int i = 0; i < piece->GetPointCount(); ++i)
            for (Cnotch* n : piece->GetPointAt(i)->GetNotches())
                out.push_back(
                    {{n->FirstSetShape.BaseX.GetAt(0), n->FirstSetShape.BaseY.GetAt(0)}, n->Selected});
        return out;
    }
    static int Steps() { return GetUndoManager()->GetStepCount(); }

    Celement* m_piece = nullptr;
    // The command with a notch at m_distance typed into its window.
    void Run()
    {
        enum : int { NotchRadio = 139, FirstEdit = 23484 };
        AnswerDialog([this](platform::Dialog& d) {
            d.SendCommand(NotchRadio);
            DlgType(d, FirstEdit, FormatLength(m_distance));
            d.SendCommand(platform::IDOK);
            EXPECT_TRUE(d.ModalEnded());
        });
        OnPointAtDistance();
    }
    double m_distance = 3.0;
    int m_answer = 7;
    std::vector<int> m_questions;
};

TEST_F(PointAtDistanceTest, RepeatedRunsChainNotchesAlongTheContour)
{
    SelectContourPointRange(m_piece->GetPointAt(0), m_piece->GetPointAt(0), 0, 1, 0);
    EXPECT_TRUE(OnUpdatePointAtDistance());
    const int steps = Steps();
    Run();
    Run();
    EXPECT_EQ(Steps(), steps + 2);
    const auto notches = Notches();
    ASSERT_EQ(notches.size(), 2u);
    EXPECT_NEAR(notches[0].first.second, 13, 1e-6);
    EXPECT_NEAR(notches[1].first.second, 16, 1e-6);
    EXPECT_EQ(notches[0].second, 0);  // only the newest stays selected
    EXPECT_EQ(notches[1].second, 1);
    EXPECT_TRUE(OnUpdatePointAtDistance());
    EXPECT_NE(Design().ShowModeInternal & 0x2u, 0u);
}

TEST_F(PointAtDistanceTest, ANotchOnAnotherAsksAndGoesOnNo)
{
    SelectContourPointRange(m_piece->GetPointAt(0), m_piece->GetPointAt(0), 0, 1, 0);
    Run();
    SelectContourPointRange(m_piece->GetPointAt(0), m_piece->GetPointAt(0), 0, 1, 0);
    const int steps = Steps();
    Run();  // 3 cm again from the same point
    EXPECT_EQ(m_questions, (std::vector<int>{60507}));
    EXPECT_EQ(Notches().size(), 1u);
    EXPECT_EQ(Steps(), steps);  // nothing placed, no step
    EXPECT_FALSE(GetUndoManager()->IsStepOpen());
}

TEST_F(PointAtDistanceTest, WithoutAStartNothingHappens)
{
    EXPECT_FALSE(OnUpdatePointAtDistance());
    const int steps = Steps();
    OnPointAtDistance();
    EXPECT_EQ(Steps(), steps);
    EXPECT_TRUE(Notches().empty());
}

TEST(PointAtDistanceDialog, ANotchAlwaysGoesAlongTheContour)
{
    CPointAtDistanceDlg d;
    d.ChooseOffset();
    EXPECT_FALSE(d.AlongContour);
    EXPECT_TRUE(d.SecondFieldShown());
    d.ChooseNotch();
    EXPECT_TRUE(d.AlongContour);
    EXPECT_FALSE(d.OffsetChoiceShown());
    d.ChooseOffset();
    EXPECT_TRUE(d.AlongContour);
}

}  // namespace
