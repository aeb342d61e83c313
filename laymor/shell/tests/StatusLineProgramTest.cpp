// The status bar's marker statistics as the program shows them for a marker it opened.
#include <string>

#include "laymor/markerfile/MarkerFile.h"
#include "laymor/shell/MainFrame.h"
#include "laymor/testing/LaymorProgramTest.h"
#include "platform/profile.h"

namespace {

class StatusLineProgramTest : public laymortest::LaymorProgramTest {
protected:
    std::string Status() { return main->GetPaneText(laymor::PaneMessage); }
    // A marker whose one placed piece ends usedLength cm along the sheet.
    std::string MarkerUsing(const std::string& name, double usedLength)
    {
        laymor::MarkerLayout layout = laymortest::ShirtLayout(name, 400, 150);
        layout.pieces = {{"Front", laymortest::Rect(0, 0, usedLength - 40, 30), 1}};
        layout.placements = {{0, 40, 20, 0, false}};
        return SavedMarkerFile(layout);
    }
};

// A used length a hair short of a whole metre or yard reads as the whole one: the rounded
// remainder is carried, the bar never shows "1m 100cm" or "1yd 36in".
TEST_F(StatusLineProgramTest, TheUsedLengthCarriesARemainderRoundedToAWholeStep)
{
    struct Case {
        const char* unit;
        double used;
        const char* shown;
    };
    for (const Case& c : {Case{"cm", 199.999, "Length:2m"}, Case{"yard", 182.87, "Length:2yd"}}) {
        SCOPED_TRACE(c.unit);
        const std::string path = MarkerUsing(std::string("used-") + c.unit, c.used);
        platform::WriteProfileString(platform::kVelmoraIni, "Units", "Linear", c.unit);
        Start(path);
        const std::string status = Status();
        EXPECT_NE((status + " ").find(std::string(c.shown) + " "), std::string::npos) << status;
        EXPECT_EQ(status.find("100cm"), std::string::npos) << status;
        EXPECT_EQ(status.find("36in"), std::string::npos) << status;
        TearDown();
        SetUp();
    }
}

}  // namespace
