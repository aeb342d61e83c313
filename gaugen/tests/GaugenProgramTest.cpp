// The standard-measure lookup on Qt's off-screen platform, as a caller runs it: the dialog
// shows the sample's lists, the crosstab appears in its grid when the three are chosen, and
// the picked cell reaches the caller.
#include "gaugen/testing/GaugenTest.h"
#include "gaugen/testing/ServerHands.h"
#include "platform/testing/ScreenDriver.h"
#include "resources/gaugen_res/gaugen_res.h"

namespace gaugen {
namespace {

class GaugenProgramTest : public testing::GaugenTest, protected platform::testing::ScreenDriver {
protected:
    void SetUp() override
    {
        SetUpScreen();
        MakeDatabase();
    }
    void TearDown() override
    {
        CheckScreenAnswers();
        TearDownScreen();
    }
};

TEST_F(GaugenProgramTest, PickingACellOnScreenHandsItsValueBack)
{
    testing::Caller caller;
    int changed = 0;
    AnswerDialog([&](platform::Dialog& d) {
        EXPECT_EQ(d.GetDlgItem(IDC_COUNTRY)->GetCount(), 2);
        platform::Window* grid = d.GetDlgItem(IDC_MEASURE_GRID);
        const platform::Bitmap empty = GrabOf(*grid);
        testing::ChooseItem(d, IDC_COUNTRY, "Germany");
        testing::ChooseItem(d, IDC_PATTERN_TYPE, "Women's dresses");
        Pump();
        changed = ChangedPixels(empty, GrabOf(*grid));
        testing::ClickCell(d, "Bust", "40");
        Pump();
        ShotOf(d, "gaugen-measure-server");
        testing::Press(d, platform::IDOK);
    });
    EXPECT_EQ(caller.Run(), 0);
    // The crosstab's texts were drawn into the grid.
    EXPECT_GT(changed, 200);
    EXPECT_EQ(caller.value, 92.0);
    EXPECT_EQ(caller.name, "Bust");
    EXPECT_EQ(caller.size, 3);
    EXPECT_EQ(caller.measure, 1);
}

}  // namespace
}  // namespace gaugen
