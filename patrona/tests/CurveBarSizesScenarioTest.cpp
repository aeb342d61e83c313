// The curve bar lists the sizes of the design that is open: at a start with a design named
// on the command line, after File > Open and after File > New; the curves measured on the
// design that was open go with it. Judged by the rows of the bar's grid.
#include <string>
#include <vector>

#include "patrona/dialogs/CurveBar.h"
#include "patrona/testing/GradedJacket.h"
#include "patrona/testing/ProgramTest.h"

namespace {

class ProgramScenarioCurveBarSizes : public ProgramScreenTest {
protected:
    static std::vector<std::string> BarSizes()
    {
        std::vector<std::string> names;
        for (int row = 1; row <= ToolWindows().CurveBar->Grid().GetRowCount(); ++row)
            names.push_back(ToolWindows().CurveBar->Grid().GetValueRowCol(row, 0));
        return names;
    }
    static std::vector<std::string> DesignSizes()
    {
        std::vector<std::string> names;
        for (int i = 0; i < Design().SizeCount; ++i)
            names.push_back(Design().SizeTable[i].GetName());
        return names;
    }
};

TEST_F(ProgramScenarioCurveBarSizes, TheBarListsTheOpenDesignsSizes)
{
    const std::string jacket = env.Path("jacket.dsn");
    ASSERT_TRUE(gradedjacket::Write(jacket));
    const std::string sample = SamplePath();
    Start(jacket);
    ASSERT_NE(ToolWindows().CurveBar, nullptr);
    // The bar may be left shown from the last run: it shows the sizes from the start.
    EXPECT_EQ(BarSizes(), (std::vector<std::string>{"36", "38", "40", "42"})) << "a start with a design";
    ASSERT_TRUE(Choose({"View", "Curve bar"}));

    ClickCell(0);
    ToolWindows().CurveBar->SendCommand(curvebar::AddPlus);
    ASSERT_EQ(ToolWindows().CurveBar->PlusList().GetCount(), 1);
    AnswerMessageBox(platform::IDNO);  // the placed piece is not kept
    ASSERT_TRUE(Open(sample));
    ASSERT_NE(DesignSizes(), (std::vector<std::string>{"36", "38", "40", "42"}));
    EXPECT_EQ(BarSizes(), DesignSizes()) << "after File > Open";
    EXPECT_EQ(ToolWindows().CurveBar->PlusList().GetCount(), 0) << "the jacket's curve went with it";

    ClickCell(0);
    ToolWindows().CurveBar->SendCommand(curvebar::AddMinus);
    ASSERT_EQ(ToolWindows().CurveBar->MinusList().GetCount(), 1);
    AnswerMessageBox(platform::IDNO);
    ASSERT_TRUE(NewEmptyDesign());
    EXPECT_EQ(BarSizes(), DesignSizes()) << "after File > New";
    EXPECT_EQ(ToolWindows().CurveBar->MinusList().GetCount(), 0);
}

}  // namespace
