// The turns an order allows, in the running program: a nesting run's marker whose pieces
// may lie at 0 and 180 degrees opened, Piece Information showing 2-Way, and the turn,
// flip and tilt commands of the keys, bars and mouse obeying the allowance, a refusal said in a
// message that names the piece.
#include <cmath>

#include "laymor/dialogs/PieceInfoDialog.h"
#include "laymor/dsptools/NestLayout.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/shell/ClassicLayer.h"
#include "laymor/testing/BoardMouseEvents.h"
#include "laymor/testing/LaymorProgramTest.h"
#include "misc/Point.h"
#include "platform/qt/QtBackend.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kF2 = 0x71, kF3 = 0x72, kF4 = 0x73, kF11 = 0x7A;

class AllowedTurnsProgramTest : public laymortest::LaymorProgramTest {
protected:
    void SetUp() override
    {
        LaymorProgramTest::SetUp();
        // The suite's sample order (every item may lie at 0 and 180 degrees), but P4 may take
        // quarter turns and P5 no turn; P5 placed beside P0 where P0 turned by a quarter
        // would overlap it.
        NestInstance instance = ReadNestInstance((SourceRoot() / "samples/markers/garments.json").string());
        instance.items[4].angles = {0, 90, 180, 270};
        instance.items[5].angles = {0};
        NestResult result;
        result.placements = {{0, 0, 10, 10}, {5, 0, 45, 30}};
        result.length = 200;
        const laymor::MarkerLayout layout = laymor::NestLayout(instance, result, "garments");
        marker = env.Path("garments.dsp");
        ASSERT_EQ(laymor::SaveMarkerLayout(marker.c_str(), layout), 1);
        platform::ResetRegisteredState();
        Start(marker);
    }
    laymor::PlacedItem& First() { return laymor::Marker().Items.items[0]; }
    // The first item selected with a click on the board.
    void SelectFirst()
    {
        laymortest::ClickOnBoard(laymor::ClassicLayer().BoardWindow, laymortest::BoardPixel(20, 40));
        Pump();
        ASSERT_TRUE(First().flags & laymor::ItemSelected);
        ASSERT_FALSE(laymor::Marker().Items.items[1].flags & laymor::ItemSelected);
    }
    std::string marker;
};

TEST_F(AllowedTurnsProgramTest, PieceInformationShowsTheTurnsTheOrderAllows)
{
    const struct {
        int record;
        const char* name;
        int checked;
    } cases[] = {{0, "P0", laymor::IdcInfoTwoWay},
                 {4, "P4", laymor::IdcInfoFourWay},
                 {5, "P5", laymor::IdcInfoOneWay}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::Window* info = PieceInformation(c.record);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->GetDlgItemText(laymor::IdcInfoName), c.name);
        for (int id :
             {laymor::IdcInfoOneWay, laymor::IdcInfoTwoWay, laymor::IdcInfoFourWay, laymor::IdcInfoAnyWay})
            EXPECT_EQ(info->IsDlgButtonChecked(id),
                      id == c.checked ? platform::BST_CHECKED : platform::BST_UNCHECKED);
        info->SendCommand(platform::IDCANCEL);
    }
}

TEST_F(AllowedTurnsProgramTest, TurnsFlipsAndTiltsTheOrderRefusesAreRefusedWithAWord)
{
    laymor::MarkerState& m = laymor::Marker();
    if (!m.LimitRotation) {
        ASSERT_TRUE(Choose({"Options", "Limit Rotation"}));
    }
    ASSERT_EQ(m.LimitRotation, 1);
    SelectFirst();
    const struct {
        const char* what;
        std::function<bool()> act;
        double angle;      // the first item's angle after it
        const char* said;  // the message, or none
    } cases[] = {
        {"Ctrl+F3", [this] { return Key(kF3, platform::MK_CONTROL); }, 0.0,
         "The order of P0 does not allow this turn"},
        {"Rotate 90 Deg on the bar", [this] { return Press(5006); }, 0.0,
         "The order of P0 does not allow this turn"},
        {"Ctrl+F2", [this] { return Key(kF2, platform::MK_CONTROL); }, 0.0,
         "The order of P0 does not allow this flip"},
        {"F11", [this] { return Key(kF11); }, 0.0, "The order of P0 does not allow it to be tilted further"},
        {"Ctrl+F4", [this] { return Key(kF4, platform::MK_CONTROL); }, kPi, nullptr},
        // The lever's click turns a piece that may lie both ways by a half turn.
        {"a right click on it",
         [] {
             laymortest::RightClickOnBoard(laymor::ClassicLayer().BoardWindow,
                                           laymortest::BoardPixel(20, 40));
             return true;
         },
         0.0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform::qt::ClearAnswers();
        if (c.said != nullptr)
            AnswerMessageBox(platform::IDOK);
        ASSERT_TRUE(c.act());
        EXPECT_EQ(platform::qt::AnsweredMessageBoxText(), c.said != nullptr ? c.said : "");
        EXPECT_NEAR(std::fabs(First().transform.angle), c.angle, 1e-9);
        EXPECT_FALSE(First().transform.flipped);
        EXPECT_TRUE(First().flags & laymor::ItemSelected);
    }

    // The lever's click on a piece that may neither turn nor flip says so.
    laymortest::ClickOnBoard(laymor::ClassicLayer().BoardWindow, laymortest::BoardPixel(57, 34));
    Pump();
    ASSERT_TRUE(m.Items.items[1].flags & laymor::ItemSelected);
    platform::qt::ClearAnswers();
    AnswerMessageBox(platform::IDOK);
    laymortest::RightClickOnBoard(laymor::ClassicLayer().BoardWindow, laymortest::BoardPixel(57, 34));
    Pump();
    EXPECT_EQ(platform::qt::AnsweredMessageBoxText(), "The order of P5 does not allow this turn");
    EXPECT_EQ(platform::qt::PendingAnswers(), 0);
    EXPECT_NEAR(m.Items.items[1].transform.angle, 0.0, 1e-12);
    // So does the rotate tool's lever dragged round it.
    ASSERT_TRUE(Press(5008));
    platform::qt::ClearAnswers();
    AnswerMessageBox(platform::IDOK);
    laymortest::DragOnBoard(laymor::ClassicLayer().BoardWindow, laymortest::BoardPixel(57, 34),
                            laymortest::BoardPixel(57, 80));
    Pump();
    EXPECT_EQ(platform::qt::AnsweredMessageBoxText(), "The order of P5 does not allow this turn");
    EXPECT_EQ(platform::qt::PendingAnswers(), 0);
    EXPECT_NEAR(m.Items.items[1].transform.angle, 0.0, 1e-12);
    ASSERT_TRUE(Press(5000));
    SelectFirst();

    // Limit Rotation off lifts the limit of the turns, not of the tilt.
    ASSERT_TRUE(Choose({"Options", "Limit Rotation"}));
    ASSERT_EQ(m.LimitRotation, 0);
    platform::qt::ClearAnswers();
    ASSERT_TRUE(Key(kF3, platform::MK_CONTROL));
    EXPECT_EQ(platform::qt::AnsweredMessageBoxText(), "");
    EXPECT_NEAR(std::fabs(tfNormAngle(First().transform.angle)), kPi / 2, 1e-9);
    EXPECT_TRUE(First().flags & laymor::ItemOverlaps) << "the overlap it makes is marked";
    AnswerMessageBox(platform::IDOK);
    ASSERT_TRUE(Key(kF11));
    EXPECT_EQ(platform::qt::AnsweredMessageBoxText(),
              "The order of P0 does not allow it to be tilted further");
}

}  // namespace
